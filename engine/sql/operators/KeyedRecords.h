#pragma once
// TVTRKeyedRecords: record buffers of one table kept by the bytes of a key,
// and keys kept as finding no record, for a join's look-ups through a unique
// index (TVTRJoinLookUp). The keys, the records and their hash table each
// live in one block of the engine memory manager, grown by doubling, not in
// a heap block a record: a join that keeps thousands of records touches few
// fresh pages of memory, and their large blocks come back for the next
// statement (TVTRLargeBlocks).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/foundation/EngineAllocator.h"

class TVTRKeyedRecords {
 public:
  TVTRKeyedRecords(int32_t key_size, int32_t record_size);

  // Every key is this many bytes.
  size_t KeySize() const { return key_size_; }

  // What is kept under a key: nothing, a record, or that it finds none.
  struct Kept {
    bool known = false;
    const uint8_t* record = nullptr;  // nullptr when known to find none
  };
  Kept Find(std::string_view key) const;
  // Keeps the record (record_size bytes) under the key, or, with nullptr,
  // the key as finding none; a key kept already keeps what it had.
  void Keep(std::string_view key, const uint8_t* record);
  // Room for this many kept keys in all, taken at once.
  void Reserve(int64_t keys);

 private:
  // The slot of the key in slots_: the one holding it, or the empty one
  // where it would go.
  size_t SlotOf(std::string_view key) const;
  std::string_view KeyAt(int32_t entry) const;
  void Rehash(size_t slots);

  const size_t key_size_;
  const size_t record_size_;
  int32_t count_ = 0;
  VTREngineVector<char> keys_;           // key_size_ bytes an entry
  VTREngineVector<uint8_t> records_;     // record_size_ bytes an entry
  VTREngineVector<uint8_t> has_record_;  // 0 for a key that finds none
  VTREngineVector<int32_t> slots_;       // entry + 1, 0 for an empty slot
};
