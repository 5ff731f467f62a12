// The record search: the cursor's requirements become scan search
// conditions, which are simplified, planned and run (see the other files of
// this folder for each step).
#include <utility>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/database/DatabaseData.h"
#include "engine/storage/table/TableData.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/table/search/RecordSearch.h"
#include "platform/rtl/ScopeExit.h"

// Answers from a complete bitmap when it can. Otherwise it builds a search on borrowed scratch
// buffers, then collects, simplifies, plans and runs its conditions. The database guard is held
// throughout, and the trace is reset even when the caller keeps none.
bool TVTRTableData::FindRecord(TVTRCursor& cursor, TVTRExpression* expression, bool collect,
                               TVTRRecordBitmap* bitmap, TVTRRecordID* found, bool forward, bool from_start,
                               const TVTRScanSearchCondition* key_condition) {
  TVTRDatabaseDataGuard lock(Database);
  TVTRSearchTrace unused_trace;
  TVTRSearchTrace& trace = SearchTrace != nullptr ? *SearchTrace : unused_trace;
  trace = {};
  // An empty table answers false before IndexManager is checked.
  if (!RecordManager || RecordManager->RecordCount == 0) return false;
  if (!IndexManager) throw EVTRException(10380, "Nil pointer occured");
  const int32_t session_id = SessionOf(&cursor);
  // A bitmap emptied for another order must not take positions of this one.
  if (bitmap != nullptr && (collect || bitmap->IsStale() || bitmap->IndexOrdered != cursor.HasIndex()))
    ResetRecordBitmap(*bitmap, cursor.IndexID);
  // A complete bitmap already holds every passing record, so the answer comes from it without
  // testing any condition.
  if (bitmap != nullptr && bitmap->Complete) {
    trace.Strategy = TVTRSearchStrategy::kRecordBitmap;
    TVTRRecordID answer;
    if (!FindInRecordBitmap(session_id, from_start, cursor.IndexID, *bitmap, answer, cursor.CurrentRecordID,
                            forward))
      return false;
    if (found != nullptr) *found = answer;
    return true;
  }

  TVTRRecordSearch search(cursor, session_id, collect, bitmap, forward, from_start, trace);
  LendSearchScratch(search);
  // The scratch buffers go back on every exit, including throws from the steps below.
  const ScopeExit give_back([&]() noexcept { TakeBackSearchScratch(search); });
  CollectConditions(search, expression, key_condition);
  search.Conditions->PrepareForIndexes(IndexManager->IndexDefs, session_id);
  // False means the conditions cannot all hold. A collecting search then leaves a complete, empty
  // bitmap for later calls.
  if (!SimplifyConditions(search)) {
    trace.Strategy = TVTRSearchStrategy::kNothingMatches;
    if (collect && bitmap != nullptr) bitmap->Complete = true;  // the whole of an empty view
    return false;
  }
  trace.ConditionCount = search.Conditions->GetCount();
  ChoosePlan(search);
  search.Conditions->RemoveUnusedConditions(search.Start, search.End);
  if (search.Start != -1) {
    const TVTRScanSearchCondition& start = search.Conditions->GetItem(search.Start);
    trace.IndexID = start.IndexID;
    trace.StartComparison = start.Comparison;
    trace.StartKeyFieldCount = start.KeyFieldCount;
    if (search.End != -1) trace.EndComparison = search.Conditions->GetItem(search.End).Comparison;
  }

  // The expressions test only what the index range does not guarantee.
  search.Conditions->BindConditions(search.Start, search.End);
  // ApplyConditions must follow BindConditions on every exit, so the catch undoes the binding
  // before rethrowing.
  bool hit;
  try {
    hit = ExecutePlan(search);
  } catch (...) {
    search.Conditions->ApplyConditions(search.Start, search.End);
    throw;
  }
  search.Conditions->ApplyConditions(search.Start, search.End);

  if (collect && bitmap != nullptr) bitmap->Complete = true;
  // Only a complete bitmap of a distinct view, searched from an end, has its duplicate keys
  // removed.
  if (from_start && bitmap != nullptr && bitmap->Complete && cursor.HasTemporaryIndex())
    CursorIndex(cursor).RemoveDuplicateKeys(session_id, bitmap);
  if (hit && found != nullptr) *found = search.Found;
  return hit;
}

// Takes the spare conditions array and work record, leaving the spares empty. With no spare array
// a new one is made. A missing work record comes with size 0, which ExecutePlan replaces when it
// differs from the record size.
void TVTRTableData::LendSearchScratch(TVTRRecordSearch& search) {
  search.Conditions = spare_conditions_ ? std::move(spare_conditions_)
                                        : std::make_unique<TVTRScanSearchConditionArray>();
  search.WorkRecord = std::move(spare_work_record_);
  search.WorkRecordSize = std::exchange(spare_work_record_size_, 0);
}

// Keeps the search's buffers as spares only where the spare slot is empty; otherwise they are
// released with the search. The conditions are cleared first, so a later search starts with none.
void TVTRTableData::TakeBackSearchScratch(TVTRRecordSearch& search) noexcept {
  if (spare_conditions_ == nullptr && search.Conditions != nullptr) {
    search.Conditions->Clear();
    spare_conditions_ = std::move(search.Conditions);
  }
  if (spare_work_record_ == nullptr && search.WorkRecord != nullptr) {
    spare_work_record_ = std::move(search.WorkRecord);
    spare_work_record_size_ = search.WorkRecordSize;
  }
}

// Conditions are added in this order: the key condition, the expression argument, the cursor's
// filter and search expressions, the cursor's range bounds, and the skip key of a distinct view.
void TVTRTableData::CollectConditions(TVTRRecordSearch& search, TVTRExpression* expression,
                                      const TVTRScanSearchCondition* key_condition) {
  TVTRCursor& cursor = search.Cursor;
  TVTRScanSearchConditionArray& conditions = *search.Conditions;
  if (key_condition != nullptr) {
    if (key_condition->IndexID == -1)
      throw EVTRException(20258,
                          "No active index is set for Key search. Set Table.IndexName to the index on search "
                          "fields.");
    // The cursor's key buffers stay as they are for the whole search.
    conditions.AddSharingKey(*key_condition);
  }
  for (TVTRExpression* each : {expression, cursor.FilterExpression.get(), cursor.SearchExpression})
    if (each != nullptr) conditions.AddExpression(each);

  // Every key condition made here is on the cursor's index and reads the first field_count fields
  // of the given buffer.
  const auto add_key = [&](uint8_t* key, uint32_t length, int32_t field_count, TVTRScanComparison comparison,
                           bool share_key) {
    TVTRScanSearchCondition condition;
    condition.SetBorrowedKey(key, length);
    condition.KeyFieldCount = field_count;
    condition.Comparison = comparison;
    condition.IndexID = cursor.IndexID;
    if (share_key)
      conditions.AddSharingKey(condition);
    else
      conditions.AddCondition(condition);
  };
  const auto key_buffer_size = static_cast<uint32_t>(cursor.KeyBufferSize);
  // An exclusive low bound becomes scAfter and an inclusive one scNotBefore. The high bound maps
  // to scBefore or scNotAfter in the same way.
  if (cursor.RangeLowKey != nullptr)
    add_key(cursor.RangeLowKey, key_buffer_size, cursor.RangeLowFieldCount,
            cursor.RangeLowExclusive ? scAfter : scNotBefore, true);
  if (cursor.RangeHighKey != nullptr)
    add_key(cursor.RangeHighKey, key_buffer_size, cursor.RangeHighFieldCount,
            cursor.RangeHighExclusive ? scBefore : scNotAfter, true);
  // A distinct view moving from a record skips the records of its key. A
  // search from an end starts from no record, so it skips nothing. The
  // cursor's record buffer may change while the search runs: copied.
  if (cursor.HasTemporaryIndex() && !cursor.Bof && !cursor.Eof && !search.FromStart &&
      cursor.WorkRecord != nullptr)
    add_key(cursor.WorkRecord, static_cast<uint32_t>(cursor.RecordBufferSize),
            cursor.TemporaryIndexFieldCount, search.Forward ? scAfter : scBefore, false);
}
