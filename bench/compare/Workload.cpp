/*
 * Builds the benchmark data from row numbers alone, so every engine writes and checks the same
 * values in every run. Scramble spreads a number into a 32-bit value, from which each generator
 * takes its text, amounts, dates and keys. LookupOrder and DonorLookupOrder shuffle with a fixed
 * seed, and FillBlob gives incompressible bytes that ReadBlobs can recompute. Checksum equality
 * compares counts exactly and amounts within a relative tolerance, and WorkloadSizes scales all
 * counts together.
 */
#include "bench/compare/Workload.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// A fixed scrambling of 32-bit numbers (a bijection), for values that look
// random but are the same in every run.
uint32_t Scramble(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Six categories, picked by a value modulo their count.
const char* const kCategories[] = {"Building fund", "Monks' food", "Kathina", "School", "Lamps", "General"};

}  // namespace

// Applies change to each count in a copy, leaving any other member as it was.
template <typename Change>
WorkloadSizes WorkloadSizes::EachCount(Change change) const {
  WorkloadSizes changed = *this;
  changed.bulk_rows = change(bulk_rows);
  changed.single_commits = change(single_commits);
  changed.lookups = change(lookups);
  changed.blobs = change(blobs);
  changed.donors = change(donors);
  changed.donation_lines = change(donation_lines);
  changed.donor_lookups = change(donor_lookups);
  changed.line_updates = change(line_updates);
  changed.register_donors = change(register_donors);
  changed.saved_donations = change(saved_donations);
  return changed;
}

WorkloadSizes WorkloadSizes::Scaled(int64_t divisor) const {
  // Integer division with a floor of one, so no count becomes zero: 10 / 4 gives 2, and 3 / 4
  // gives 1.
  return EachCount([divisor](int64_t value) { return std::max<int64_t>(1, value / divisor); });
}

WorkloadSizes WorkloadSizes::Multiplied(int64_t factor) const {
  // No floor and no overflow check; each count is simply multiplied.
  return EachCount([factor](int64_t value) { return value * factor; });
}

// Example: n = 5 gives bill_no "D6700000005" and bill_date 45005. Dates cycle through 365 days
// from 45000, qty runs 1 to 9 and price 0.00 to 999.99, and total is their product.
DonationLine MakeLine(int32_t n) {
  const uint32_t mix = Scramble(static_cast<uint32_t>(n));
  DonationLine line;
  char text[96];
  std::snprintf(text, sizeof text, "D67%08d", n % 100000000);
  line.bill_no = text;
  line.bill_date = 45000 + n % 365;
  std::snprintf(text, sizeof text, "C%06u", mix % 1000000);
  line.cust_no = text;
  std::snprintf(text, sizeof text, "P%04u", mix % 500);
  line.accessory_no = text;
  line.accessory_name = std::string(kCategories[mix % std::size(kCategories)]) + " line " + std::to_string(n);
  line.unit_name = "baht";
  line.qty = 1 + mix % 9;
  line.price = (mix % 100000) / 100.0;
  line.total = line.qty * line.price;
  line.sale_no = "007";
  return line;
}

// Every field depends only on id: amount runs 0.00 to 9,999.99, donated_on 738,000 to 741,649 and
// quantity 1 to 50, and verified comes from the mix's lowest bit. The donor text ends with id %
// 97, so ids 1 and 98 share that tail.
DonationRow MakeRow(int32_t id) {
  const uint32_t mix = Scramble(static_cast<uint32_t>(id));
  DonationRow row;
  row.id = id;
  char text[96];
  std::snprintf(text, sizeof text, "Donor %08X %u", mix, static_cast<unsigned>(id % 97));
  row.donor = text;
  row.amount = static_cast<double>(mix % 1'000'000) / 100.0;
  row.donated_on = 738'000 + static_cast<int32_t>(mix % 3650);
  row.receipt = static_cast<int32_t>(mix >> 8);
  row.category = kCategories[mix % std::size(kCategories)];
  row.quantity = static_cast<int16_t>(1 + mix % 50);
  std::snprintf(text, sizeof text, "Receipt %d of donor %08X, given in person", id, mix);
  row.note = text;
  row.verified = (mix & 1) != 0;
  row.reference = static_cast<int64_t>(mix) * 1'000'003 + id;
  return row;
}

bool Checksum::operator==(const Checksum& other) const {
  // Amounts may differ by one millionth of the larger of 1 and this side's |amounts|: a total of
  // 500,000 allows 0.5, and totals under 1 allow 0.000001.
  return rows == other.rows && text_bytes == other.text_bytes && counts == other.counts &&
         std::fabs(amounts - other.amounts) <= 1e-6 * std::max(1.0, std::fabs(amounts));
}

// IDs 1 to rows are shuffled with a fixed seed, so every run and every engine looks them up in the
// same order. When count exceeds rows the list repeats; rows 3 and count 5 take shuffled entries
// 0, 1, 2, 0, 1. rows must be above zero.
std::vector<int32_t> LookupOrder(int64_t rows, int64_t count) {
  std::vector<int32_t> ids(static_cast<size_t>(rows));
  for (int64_t i = 0; i < rows; ++i) ids[static_cast<size_t>(i)] = static_cast<int32_t>(i + 1);
  std::mt19937 generator(20240611);
  std::shuffle(ids.begin(), ids.end(), generator);
  std::vector<int32_t> order(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = ids[static_cast<size_t>(i % rows)];
  return order;
}

void FillBlob(int64_t n, std::vector<uint8_t>& bytes) {
  // splitmix64: random enough that nothing compresses, and cheap, so that
  // checking every value read back costs little beside the engines' work.
  uint64_t state = static_cast<uint64_t>(n);
  const auto next = [&state] {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  // Started from the value's number scrambled, so that no value's bytes are
  // another's shifted by a word or two.
  state = next();
  // Whole 8-byte words come first, then the leading bytes of one more word for any remainder: 20
  // bytes take two words and 4 bytes of a third. An empty vector is left as it is.
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    const uint64_t word = next();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  if (i < bytes.size()) {
    const uint64_t word = next();
    std::memcpy(bytes.data() + i, &word, bytes.size() - i);
  }
}

namespace {

// Seven zero-padded digits after C: 42 gives "C0000042".
std::string DonorNumber(int64_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "C%07lld", static_cast<long long>(n));
  return text;
}

}  // namespace

CustomerRow MakeCustomer(int32_t n) {
  // The added offset makes this mix differ from MakeRow's for the same number.
  const uint32_t mix = Scramble(static_cast<uint32_t>(n) + 0x9e3779b9U);
  CustomerRow row;
  row.cust_no = DonorNumber(n);
  char text[64];
  std::snprintf(text, sizeof text, "Donor %08X of the temple", mix);
  row.cust_name = text;
  // Day 1 to 28, month 1 to 12 and year 1940 to 1999, written as dd/mm/yyyy, so every date exists.
  std::snprintf(text, sizeof text, "%02u/%02u/%04u", 1 + mix % 28, 1 + (mix >> 5) % 12, 1940 + (mix >> 9) % 60);
  row.cust_birth = text;
  std::snprintf(text, sizeof text, "08%08u", mix % 100'000'000);
  row.cust_tel = text;
  return row;
}

DonateLine MakeLine(int32_t n, int64_t donors) {
  const uint32_t mix = Scramble(static_cast<uint32_t>(n) + 0x51ed27U);
  DonateLine line;
  char text[64];
  std::snprintf(text, sizeof text, "ABCD5%06d", (n + 2) / 3);
  line.bill_no = text;
  line.bill_date = kFirstLineDay + static_cast<int32_t>(mix % 731);
  // Numbers past the register's end name donors that were deleted.
  line.cust_no = DonorNumber(1 + static_cast<int64_t>(mix >> 3) % (donors + std::max<int64_t>(1, donors / 100)));
  // Forty purposes, P000 to P039, each named after category purpose % 6.
  const uint32_t purpose = (mix >> 12) % 40;
  std::snprintf(text, sizeof text, "P%03u", purpose);
  line.accessory_no = text;
  std::snprintf(text, sizeof text, "%s for the temple, purpose %u", kCategories[purpose % std::size(kCategories)],
                purpose);
  line.accessory_name = text;
  line.qty = 1 + mix % 5;
  line.price = static_cast<double>((mix >> 4) % 100'000) / 100.0;
  line.total = line.qty * line.price;
  return line;
}

// LookupOrder's shuffled order written as register numbers. Every number lies in 1 to donors, so
// each one exists in the customer table.
std::vector<std::string> DonorLookupOrder(int64_t donors, int64_t count) {
  std::vector<std::string> numbers;
  numbers.reserve(static_cast<size_t>(count));
  for (const int32_t n : LookupOrder(donors, count)) numbers.push_back(DonorNumber(n));
  return numbers;
}

namespace {

// Fifteen first names, chosen by number modulo 15.
const char* const kFirstNames[] = {"สมชาย", "สมศรี", "ประเสริฐ", "วิไลวรรณ", "บุญมี", "มาลี", "สุรชัย", "อรุณี",
                                   "ชัยวัฒน์", "ทองดี", "พรทิพย์", "สมบัติ", "จันทร์เพ็ญ", "วีระ", "นงลักษณ์"};

std::string FirstName(int64_t n) {
  return kFirstNames[static_cast<size_t>(n) % std::size(kFirstNames)];
}

}  // namespace

// Example: n = 7 gives cust_no "DONR000007", address number 8 and tel "021000007".
RegisterDonor MakeRegisterDonor(int32_t n) {
  RegisterDonor donor;
  char text[32];
  std::snprintf(text, sizeof text, "DONR%06d", n);
  donor.cust_no = text;
  donor.cust_name = "คุณ" + FirstName(n) + " " + std::to_string(n);
  donor.cust_add1 = std::to_string(n % 400 + 1) + " ถนนพระราม 4";
  donor.cust_tel = "02" + std::to_string(1'000'000 + n % 9'000'000);
  return donor;
}

// Example: 1000 donors give halfway 500 and the part FirstName(500) followed by " 500", the tail
// of donor 500's name. No other number up to 1000 has "500" right after that name and space, so
// the search finds exactly one donor. A single donor gives halfway 1.
std::string SearchedNamePart(int64_t donors) {
  const int64_t halfway = std::max<int64_t>(1, donors / 2);
  return FirstName(halfway) + " " + std::to_string(halfway);
}

int64_t StoredDonations(int64_t donation_lines) {
  // Capped at 999,000: 2,000,000 lines store 999,000 donations, and 10,000 lines store 10,000.
  return std::min<int64_t>(donation_lines, 999'000);
}

// Example: n = 1001 gives date 45271, the donor MakeRegisterDonor(2), and a total of 1 times
// kLinesPerSavedDonation.
DonationHeader MakeDonationHeader(int64_t n) {
  DonationHeader header;
  char text[32];
  std::snprintf(text, sizeof text, "%s%06lld", kDonationSeriesHead, static_cast<long long>(n));
  header.bill_no = text;
  header.bill_date = 45000 + static_cast<double>(n % 365);
  header.donor = MakeRegisterDonor(static_cast<int32_t>(n % 1000 + 1));
  header.total = static_cast<double>(n % 1000) * kLinesPerSavedDonation;
  return header;
}
