/*
 * Lays out the journal's bytes: the header in the current layout, the decoding of either layout,
 * entry heads, and a seeded checksum. The header's checksum covers the bytes before it, with seed
 * 0. An entry's checksum covers its head and image, seeded with the header's salt. Decoding
 * recomputes these checksums and compares them with the stored ones.
 */
#include "engine/storage/pager/JournalFormat.h"

#include <algorithm>
#include <bit>

#include "engine/storage/pager/ByteOrder.h"

namespace {

// In the current layout the counters take bytes 32 to 47, and the checksum at 48 ends the 52-byte
// header.
constexpr int32_t kCountersOffset = 32;  // change counter, page count, file size
constexpr int32_t kHeaderChecksumOffset = 48;
// The earlier layout: the device and inode of the database file at 32 and
// 40 pushed the counters back by 16 bytes.
constexpr int32_t kEarlierCountersOffset = 48;
constexpr int32_t kEarlierHeaderChecksumOffset = 64;
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

uint64_t MixWord(uint64_t lane, uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

}  // namespace

std::string JournalFileName(const std::string& database_file_name) {
  return database_file_name + "-journal";
}

uint32_t JournalChecksum(uint32_t seed, const uint8_t* bytes, int64_t size) {
  std::array<uint64_t, 4> lanes = {seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
  const uint8_t* p = bytes;
  // A negative size hashes as an empty input.
  const uint8_t* const end = bytes + std::max<int64_t>(size, 0);
  // Consumes whole 32-byte blocks, one 64-bit word per lane. For example, 100 bytes give 3 blocks
  // (96 bytes), and the 4 bytes left go to the tail loop.
  for (; end - p >= 32; p += 32) {
    for (size_t i = 0; i < lanes.size(); ++i) lanes[i] = MixWord(lanes[i], LoadU64(p + 8 * i));
  }
  uint64_t hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
                  std::rotl(lanes[3], 18) + static_cast<uint64_t>(end - bytes);
  for (; p < end; ++p) hash = std::rotl(hash ^ (*p * kPrime3), 11) * kPrime1;
  // Shifts and multiplies spread the high bits into the low 32 bits that are returned.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return static_cast<uint32_t>(hash);
}

void EncodeJournalHeader(const JournalHeader& header, std::span<uint8_t, kJournalHeaderSize> out) {
  uint8_t* p = out.data();
  std::copy(kJournalSignature.begin(), kJournalSignature.end(), p);
  StoreU32(p + 16, header.Salt);
  StoreI32(p + 20, header.PageSize);
  StoreU64(p + 24, static_cast<uint64_t>(header.HeaderOffset));
  StoreI32(p + 32, header.ChangeCounter);
  StoreI32(p + 36, header.PageCount);
  StoreU64(p + 40, static_cast<uint64_t>(header.FileSize));
  // The checksum covers bytes 0 to 47, the signature and fields, and is stored at 48.
  StoreU32(p + kHeaderChecksumOffset, JournalChecksum(0, p, kHeaderChecksumOffset));
}

std::optional<JournalHeader> DecodeJournalHeader(std::span<const uint8_t> in) {
  const uint8_t* p = in.data();
  const auto signed_as = [&](std::string_view signature) {
    return in.size() >= signature.size() && std::equal(signature.begin(), signature.end(), p);
  };
  JournalHeader header;
  header.EarlierLayout = signed_as(kEarlierJournalSignature);
  // A header must begin with one of the two signatures; the earlier one sets EarlierLayout, which
  // picks the checksum and counter offsets.
  if (!header.EarlierLayout && !signed_as(kJournalSignature)) return std::nullopt;
  const int32_t checksum_offset = header.EarlierLayout ? kEarlierHeaderChecksumOffset : kHeaderChecksumOffset;
  // Size is tested before the checksum is read, so a short span is never read past. For example,
  // 40 bytes of a current-layout header fail because 40 < 52.
  if (in.size() < static_cast<size_t>(header.Size()) ||
      LoadU32(p + checksum_offset) != JournalChecksum(0, p, checksum_offset)) {
    return std::nullopt;
  }
  // Bytes 16 to 31 are the same in both layouts; only the counters and the checksum move.
  header.Salt = LoadU32(p + 16);
  header.PageSize = LoadI32(p + 20);
  header.HeaderOffset = static_cast<int64_t>(LoadU64(p + 24));
  const uint8_t* counters = p + (header.EarlierLayout ? kEarlierCountersOffset : kCountersOffset);
  header.ChangeCounter = LoadI32(counters);
  header.PageCount = LoadI32(counters + 4);
  header.FileSize = static_cast<int64_t>(LoadU64(counters + 8));
  if (header.Salt == 0) return std::nullopt;
  return header;
}

void EncodeJournalEntryHead(const JournalEntryHead& head, std::span<uint8_t, kJournalEntryHeadSize> out) {
  StoreI32(out.data(), head.PageNo);
  StoreI32(out.data() + 4, head.Length);
}

void SealJournalEntry(uint32_t salt, uint8_t* entry) {
  // The length comes from the entry's own head, so the head must be encoded before sealing. With
  // length 4096, the checksum covers 4104 bytes and is stored at 4104.
  const int64_t covered = int64_t{kJournalEntryHeadSize} + LoadI32(entry + 4);
  StoreU32(entry + covered, JournalChecksum(salt, entry, covered));
}

JournalEntryHead DecodeJournalEntryHead(std::span<const uint8_t, kJournalEntryHeadSize> in) {
  return JournalEntryHead{LoadI32(in.data()), LoadI32(in.data() + 4)};
}

bool IsJournalEntryIntact(uint32_t salt, const uint8_t* entry, int32_t length) {
  const int64_t covered = int64_t{kJournalEntryHeadSize} + length;
  return length >= 0 && LoadI32(entry + 4) == length &&
         LoadU32(entry + covered) == JournalChecksum(salt, entry, covered);
}
