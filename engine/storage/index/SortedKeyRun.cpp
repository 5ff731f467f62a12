#include "engine/storage/index/SortedKeyRun.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "engine/foundation/Invariant.h"

namespace {

constexpr int32_t kNoSession = -1;

// An entry of a key of one integer column as the sort orders it: the value's
// rank (NULL first, reversed when descending), then the RecordID.
struct IntegerSortItem {
  int64_t rank;
  int32_t page_no;
  uint16_t slot_no;
  uint32_t entry;
  friend bool operator<(const IntegerSortItem& a, const IntegerSortItem& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.page_no != b.page_no) return a.page_no < b.page_no;
    return a.slot_no < b.slot_no;
  }
};

bool SortsByInteger(const TVTRRecordKeyRef& key_ref) {
  const TVTRInlineKeyOrder order = key_ref.InlineOrder();
  return key_ref.ComparedColumns > 0 &&
         (order == TVTRInlineKeyOrder::kInteger || order == TVTRInlineKeyOrder::kIntegerDescending);
}

}  // namespace

TVTRSortedKeyRun::TVTRSortedKeyRun(TVTRRecordKeyRef& key_ref, int64_t byte_budget)
    : key_ref_(key_ref),
      byte_budget_(byte_budget),
      entry_size_(key_ref.KeyLength + kRecordIDSize),
      // The sort moves entry numbers (with their values for integer keys), not the entries.
      order_bytes_(sizeof(uint32_t) + (SortsByInteger(key_ref) ? sizeof(IntegerSortItem) : 0)) {
  VTR_ASSERT(key_ref.KeysDecideAlone() && key_ref.ValueSize == kRecordIDSize);
}

void TVTRSortedKeyRun::Add(const uint8_t* key, const TVTRRecordID& id) {
  entries_.resize(entries_.size() + static_cast<size_t>(entry_size_));
  uint8_t* entry = Entry(count_++);
  std::memcpy(entry, key, static_cast<size_t>(key_ref_.KeyLength));
  StoreRecordID(entry + key_ref_.KeyLength, id);
}

bool TVTRSortedKeyRun::Full() const {
  return static_cast<int64_t>(count_) * (entry_size_ + order_bytes_) >= byte_budget_;
}

bool TVTRSortedKeyRun::Before(uint32_t a, uint32_t b) {
  const int32_t key_length = key_ref_.KeyLength;
  uint8_t* entry_a = Entry(static_cast<int32_t>(a));
  const uint8_t* entry_b = Entry(static_cast<int32_t>(b));
  const int c = key_ref_.Compare(entry_a, entry_b, false, kNoSession, nullptr, nullptr);
  if (c != 0) return c < 0;
  return TVTRBTreeKeyRef::CompareEntryValues(entry_a + key_length, entry_b + key_length, kRecordIDSize) < 0;
}

void TVTRSortedKeyRun::Sort() {
  // Keys gathered in the tree's order already (rows read through an index
  // on the same columns) stay as they are; the first pair out of order ends
  // the check, so a run in any other order pays about nothing for it.
  uint32_t placed = 1;
  while (placed < static_cast<uint32_t>(count_) && Before(placed - 1, placed)) ++placed;
  if (placed >= static_cast<uint32_t>(count_)) return;
  VTREngineVector<uint32_t> order = SortsByInteger(key_ref_) ? IntegerOrder() : ComparedOrder();
  // Entry order[i] moves to place i, cycle by cycle through one spare entry;
  // a placed entry's order becomes its own place.
  std::vector<uint8_t> spare(static_cast<size_t>(entry_size_));
  const auto size = static_cast<size_t>(entry_size_);
  for (uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    std::memcpy(spare.data(), Entry(static_cast<int32_t>(start)), size);
    uint32_t place = start;
    while (order[place] != start) {
      const uint32_t from = order[place];
      std::memcpy(Entry(static_cast<int32_t>(place)), Entry(static_cast<int32_t>(from)), size);
      order[place] = place;
      place = from;
    }
    std::memcpy(Entry(static_cast<int32_t>(place)), spare.data(), size);
    order[place] = place;
  }
}

VTREngineVector<uint32_t> TVTRSortedKeyRun::IntegerOrder() {
  const bool descending = key_ref_.InlineOrder() == TVTRInlineKeyOrder::kIntegerDescending;
  const int32_t key_length = key_ref_.KeyLength;
  VTREngineVector<IntegerSortItem> items(static_cast<size_t>(count_));
  for (int32_t i = 0; i < count_; ++i) {
    const uint8_t* entry = Entry(i);
    const int64_t rank = key_order_detail::IntegerPartRank(entry, descending);
    const TVTRRecordID id = LoadRecordID(entry + key_length);
    items[static_cast<size_t>(i)] = {rank, id.PageNo, id.SlotNo, static_cast<uint32_t>(i)};
  }
  std::sort(items.begin(), items.end());
  VTREngineVector<uint32_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].entry;
  return order;
}

VTREngineVector<uint32_t> TVTRSortedKeyRun::ComparedOrder() {
  VTREngineVector<uint32_t> order(static_cast<size_t>(count_));
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return Before(a, b); });
  return order;
}

void TVTRSortedKeyRun::Clear() {
  entries_.clear();
  count_ = 0;
}
