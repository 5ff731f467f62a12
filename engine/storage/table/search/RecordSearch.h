#pragma once
// The state of one TVTRTableData::FindRecord: what is asked, the
// conditions, the chosen plan and the answer.
#include <cstdint>
#include <memory>

#include "engine/foundation/ValueBuffer.h"
#include "engine/storage/base/Cursor.h"
#include "engine/storage/base/RecordBitmap.h"
#include "engine/storage/base/RecordID.h"
#include "engine/storage/base/ScanSearchCondition.h"
#include "engine/storage/table/SearchTrace.h"

struct TVTRRecordSearch {
  TVTRRecordSearch(TVTRCursor& cursor, int32_t session_id, bool collect, TVTRRecordBitmap* bitmap,
                   bool forward, bool from_start, TVTRSearchTrace& trace)
      : Cursor(cursor),
        SessionID(session_id),
        Collect(collect),
        Bitmap(bitmap),
        Forward(forward),
        FromStart(from_start),
        Trace(trace) {}

  TVTRCursor& Cursor;
  const int32_t SessionID;
  const bool Collect;              // mark every passing record in Bitmap
  TVTRRecordBitmap* const Bitmap;  // the cursor's bitmap, or nullptr
  const bool Forward;
  const bool FromStart;  // from an end of the cursor's order, not from its record
  TVTRSearchTrace& Trace;
  std::unique_ptr<TVTRScanSearchConditionArray> Conditions;  // empty at the start
  int32_t Start = -1;  // the plan: conditions bounding an index range, -1 when absent
  int32_t End = -1;
  TVTRRecordID Found;
  // The record under test, of WorkRecordSize bytes; every expression condition reads it.
  VTRBufferPtr WorkRecord;
  int32_t WorkRecordSize = 0;
};

// A comparison of index keys, as opposed to an expression.
inline bool IsIndexCondition(const TVTRScanSearchCondition& condition) {
  return condition.Expression == nullptr && condition.IndexID != -1;
}

// The equality condition that searches one value of the key set `set` at a
// time, reading the set's own key; WriteKeySetValue puts each value there.
inline void StartKeySetEquality(const TVTRScanSearchCondition& set, TVTRScanSearchCondition& key) {
  key.SetBorrowedKey(set.KeyBuffer(), set.KeyBufferLength());
  key.Comparison = scEqual;
  key.KeyFieldCount = set.KeyFieldCount;
  key.IndexID = set.IndexID;
}

inline void WriteKeySetValue(const TVTRCursor& cursor, const TVTRScanSearchCondition& set, size_t value_no) {
  cursor.SetFieldFromValue((*set.KeyValues)[value_no], set.KeyFieldNo, true, set.KeyBuffer());
}
