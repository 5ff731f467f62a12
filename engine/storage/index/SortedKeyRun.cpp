#include "engine/storage/index/SortedKeyRun.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/foundation/Invariant.h"

namespace {

// The sort moves 4-byte entry numbers, not the entries.
constexpr int64_t kOrderBytesPerEntry = sizeof(uint32_t);
constexpr int32_t kNoSession = -1;

}  // namespace

TVTRSortedKeyRun::TVTRSortedKeyRun(TVTRRecordKeyRef& key_ref, int64_t byte_budget)
    : key_ref_(key_ref), byte_budget_(byte_budget), entry_size_(key_ref.KeyLength + kRecordIDSize) {
  VTR_ASSERT(key_ref.KeysDecideAlone() && key_ref.ValueSize == kRecordIDSize);
}

void TVTRSortedKeyRun::Add(const uint8_t* key, const TVTRRecordID& id) {
  entries_.resize(entries_.size() + static_cast<size_t>(entry_size_));
  uint8_t* entry = Entry(count_++);
  std::memcpy(entry, key, static_cast<size_t>(key_ref_.KeyLength));
  StoreRecordID(entry + key_ref_.KeyLength, id);
}

bool TVTRSortedKeyRun::Full() const {
  return static_cast<int64_t>(count_) * (entry_size_ + kOrderBytesPerEntry) >= byte_budget_;
}

void TVTRSortedKeyRun::Sort() {
  const int32_t key_length = key_ref_.KeyLength;
  const auto before = [&](uint32_t a, uint32_t b) {
    uint8_t* entry_a = Entry(static_cast<int32_t>(a));
    const uint8_t* entry_b = Entry(static_cast<int32_t>(b));
    const int c = key_ref_.Compare(entry_a, entry_b, false, kNoSession, nullptr, nullptr);
    if (c != 0) return c < 0;
    return TVTRBTreeKeyRef::CompareEntryValues(entry_a + key_length, entry_b + key_length, kRecordIDSize) < 0;
  };
  // Keys gathered in the tree's order already (rows read through an index
  // on the same columns) stay as they are; the first pair out of order ends
  // the check, so a run in any other order pays about nothing for it.
  uint32_t placed = 1;
  while (placed < static_cast<uint32_t>(count_) && before(placed - 1, placed)) ++placed;
  if (placed >= static_cast<uint32_t>(count_)) return;
  std::vector<uint32_t> order(static_cast<size_t>(count_));
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), before);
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

void TVTRSortedKeyRun::Clear() {
  entries_.clear();
  count_ = 0;
}
