#pragma once
// TVTRIndexPositionCache: where a cursor last read a record in index order,
// so that the next step from the same record skips the key search while the
// table is unchanged.
#include <cstdint>

#include "engine/storage/base/RecordID.h"
#include "engine/storage/btree/KeyPath.h"
#include "engine/storage/index/LeafRecordIDs.h"

class TVTRIndexPositionCache {
 public:
  // Whether the cache holds the position of `id` in index `index_id`, taken
  // at the table's change count `change_count`.
  bool Holds(int32_t index_id, const TVTRRecordID& id, int32_t change_count) const {
    return IndexID != -1 && IndexID == index_id && RecordID == id && ChangeCount == change_count;
  }

  // The record IDs of the leaf last read, with the index and change count
  // they were read at: steps along one leaf read them instead of the page.
  TVTRLeafRecordIDs& LeafAt(int32_t index_id, int32_t change_count) {
    if (LeafIndexID != index_id || LeafChangeCount != change_count) {
      Leaf = {};
      LeafIndexID = index_id;
      LeafChangeCount = change_count;
    }
    return Leaf;
  }

  TVTRKeyPath KeyPath;
  int32_t IndexID = -1;  // -1: empty
  TVTRRecordID RecordID;
  int32_t ChangeCount = -1;  // -1: empty

 private:
  TVTRLeafRecordIDs Leaf;
  int32_t LeafIndexID = -1;
  int32_t LeafChangeCount = -1;
};
