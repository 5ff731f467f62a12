#pragma once
// TVTRSortedKeyRun: leaf entries of a record index (compact key, then
// RecordID) gathered in memory and sorted in the tree's order, key then
// RecordID, for filling a tree without a descent per key. Only for keys that
// order themselves without reading records (KeysDecideAlone). The entries
// and the sort's order are blocks of the engine memory manager: a large run
// takes its large blocks, where memory freed before is already in place.
#include <cstdint>
#include <vector>

#include "engine/foundation/EngineAllocator.h"
#include "engine/storage/base/RecordID.h"
#include "engine/storage/btree/RecordKeyRef.h"

class TVTRSortedKeyRun {
 public:
  // A run holding at most about byte_budget bytes, entries and sort order together.
  TVTRSortedKeyRun(TVTRRecordKeyRef& key_ref, int64_t byte_budget);

  void Add(const uint8_t* key, const TVTRRecordID& id);
  // Whether the run has reached its budget.
  bool Full() const;
  int32_t Count() const { return count_; }
  int32_t EntrySize() const { return entry_size_; }
  // Entry i: the key, then the stored RecordID.
  uint8_t* Entry(int32_t i) { return entries_.data() + static_cast<size_t>(i) * static_cast<size_t>(entry_size_); }
  const VTREngineVector<uint8_t>& Entries() const { return entries_; }

  void Sort();
  void Clear();

 private:
  // Whether entry a comes before entry b in the tree: key, then RecordID.
  bool Before(uint32_t a, uint32_t b);
  // The entries' places in the tree's order, for keys of one integer column
  // sorted by their values read once, for any other key by comparing entries.
  VTREngineVector<uint32_t> IntegerOrder();
  VTREngineVector<uint32_t> ComparedOrder();

  TVTRRecordKeyRef& key_ref_;
  int64_t byte_budget_;
  int32_t entry_size_;
  // Bytes a sort takes beside each entry: an entry number, or for keys of
  // one integer column the key's value, the RecordID and the entry number.
  int64_t order_bytes_;
  int32_t count_ = 0;
  VTREngineVector<uint8_t> entries_;
};
