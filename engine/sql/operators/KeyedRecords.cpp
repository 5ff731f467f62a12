/*
 * Keeps key bytes, records and a "finds none" flag under a key, in an open-addressing hash table
 * with linear probing. Each new entry is appended at the same index to keys_, records_ and
 * has_record_, and slots_ holds that index plus one. The slot count is always a power of two,
 * starting at 64, and at least half the slots stay empty.
 */
#include "engine/sql/operators/KeyedRecords.h"

#include <algorithm>
#include <functional>

namespace {

constexpr size_t kFirstSlots = 64;

}  // namespace

TVTRKeyedRecords::TVTRKeyedRecords(int32_t key_size, int32_t record_size)
    : key_size_(static_cast<size_t>(key_size)), record_size_(static_cast<size_t>(record_size)) {}

TVTRKeyedRecords::Kept TVTRKeyedRecords::Find(std::string_view key) const {
  if (slots_.empty()) return {};
  const int32_t slot = slots_[SlotOf(key)];
  if (slot == 0) return {};
  const auto entry = static_cast<size_t>(slot - 1);
  return {true, has_record_[entry] ? records_.data() + entry * record_size_ : nullptr};
}

void TVTRKeyedRecords::Keep(std::string_view key, const uint8_t* record) {
  // Grows before probing, because a slot depends on the table size. For example, the 33rd key in
  // 64 slots gives 66 > 64, so the table becomes 128 slots; on an empty table 2 > 0 gives 64.
  if (static_cast<size_t>(count_ + 1) * 2 > slots_.size()) Rehash(std::max(kFirstSlots, slots_.size() * 2));
  const size_t slot = SlotOf(key);
  if (slots_[slot] != 0) return;
  keys_.insert(keys_.end(), key.begin(), key.end());
  if (record != nullptr)
    records_.insert(records_.end(), record, record + record_size_);
  else
    records_.resize(records_.size() + record_size_);
  has_record_.push_back(record != nullptr);
  // The new entry's index is the old count_, so the slot stores count_ after the increment.
  slots_[slot] = ++count_;
}

void TVTRKeyedRecords::Reserve(int64_t keys) {
  const auto entries = static_cast<size_t>(std::max<int64_t>(keys, count_));
  keys_.reserve(entries * key_size_);
  records_.reserve(entries * record_size_);
  has_record_.reserve(entries);
  size_t slots = std::max(kFirstSlots, slots_.size());
  while (slots < entries * 2) slots *= 2;
  if (slots != slots_.size()) Rehash(slots);
}

size_t TVTRKeyedRecords::SlotOf(std::string_view key) const {
  const size_t mask = slots_.size() - 1;
  // Masking needs a power-of-two size. The probe always ends, since some slot is empty.
  for (size_t slot = std::hash<std::string_view>{}(key)&mask;; slot = (slot + 1) & mask)
    if (slots_[slot] == 0 || KeyAt(slots_[slot] - 1) == key) return slot;
}

std::string_view TVTRKeyedRecords::KeyAt(int32_t entry) const {
  return {keys_.data() + static_cast<size_t>(entry) * key_size_, key_size_};
}

void TVTRKeyedRecords::Rehash(size_t slots) {
  slots_.assign(slots, 0);
  // Reinserts in entry order into the cleared slots; SlotOf reads the new size.
  for (int32_t entry = 0; entry < count_; ++entry) slots_[SlotOf(KeyAt(entry))] = entry + 1;
}
