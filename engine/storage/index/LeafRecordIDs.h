#pragma once
// TVTRLeafRecordIDs: the record IDs of some entries of one index leaf, copied
// so that the steps along the leaf take no page. Valid only while the tree is
// unchanged; whoever keeps it forgets it when the tree may have changed.
#include <cstdint>
#include <vector>

#include "engine/storage/base/RecordID.h"

struct TVTRLeafRecordIDs {
  int32_t PageNo = -1;  // the leaf the last read was on; -1: none
  int32_t First = 0;    // the position of IDs[0] on that leaf
  std::vector<TVTRRecordID> IDs;
};
