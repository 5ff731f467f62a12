// Running a search plan: a walk in the cursor's order, or a range scan of
// one index in one of three ways, as that index relates to the cursor's
// order. Every strategy tests records in one work record, to which the
// expressions are bound.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRMemory.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/storage/table/TableData.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/index/IndexPositionCache.h"
#include "engine/storage/table/search/RecordSearch.h"

namespace {

// The error number tells apart the check that failed, and the message gives the index and the
// record's page and slot.
[[noreturn]] void RaisePositionNotFound(int32_t native_error, int32_t index_id, const TVTRRecordID& id) {
  throw EVTRException::CreateFmt(native_error, "Cannot find record position in index %d, RecordID = %d %d",
                                 index_id, id.PageNo, id.SlotNo);
}

// Appends the fields that the conditions read; false when one is no
// expression or reads more than fields of its table (ReadsOnlyTableFields).
bool ConditionsReadOnlyFields(const TVTRScanSearchConditionArray& conditions, std::vector<int32_t>& field_nos) {
  // Stops at the first failing condition, so field_nos may then hold a partial list. An empty
  // array gives true with no fields added.
  for (int32_t i = 0; i < conditions.GetCount(); ++i) {
    const TVTRExpression* expression = conditions.GetItem(i).Expression;
    if (expression == nullptr || !expression->ReadsOnlyTableFields(field_nos)) return false;
  }
  return true;
}

// Whether `candidate` lies beyond `from` in the direction of the search.
bool Beyond(int order, bool forward) {
  // order compares the candidate with the reference, and 0, the same position, is never beyond.
  // Forward with order 1 is beyond; backward with order 1 is not.
  return forward ? order > 0 : order < 0;
}

}  // namespace

// Sizes the work record and binds the expressions to it, then picks a strategy. With no index
// condition chosen, it scans the cursor's index keys when they answer every condition, or else
// walks the table. With one chosen, it scans that index for storage order, for the cursor's own
// index, or for another index's order. Each branch records its strategy in the trace.
bool TVTRTableData::ExecutePlan(TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  // A reused work record of the right size is kept; otherwise a new one of the record size
  // replaces it.
  if (search.WorkRecordSize != RecordManager->RecordSize) {
    search.WorkRecord.reset(static_cast<uint8_t*>(EngineMemoryManager().GetMem(RecordManager->RecordSize)));
    search.WorkRecordSize = RecordManager->RecordSize;
  }
  BindToWorkRecord(search);

  TVTRSearchTrace& trace = search.Trace;
  if (search.Start == -1) {
    if (KeysAnswerConditions(search)) {
      trace.Strategy = TVTRSearchStrategy::kScanIndexKeys;
      return ScanIndexKeys(search);
    }
    trace.Strategy = TVTRSearchStrategy::kScanTable;
    return ScanTable(search);
  }
  // Start must name an existing condition; End is not checked here.
  if (search.Start >= conditions.GetCount())
    throw EVTRException::CreateFmt(10382, "Invalid condition number = %d, count = %d", search.Start,
                                   conditions.GetCount());
  if (!search.Cursor.HasIndex()) {
    trace.Strategy = TVTRSearchStrategy::kScanIndexForStorageOrder;
    return ScanIndexForStorageOrder(search);
  }
  if (search.Cursor.IndexID == conditions.GetItem(search.Start).IndexID) {
    trace.Strategy = TVTRSearchStrategy::kScanCursorIndex;
    return ScanCursorIndex(search);
  }
  trace.Strategy = TVTRSearchStrategy::kScanIndexForOtherIndex;
  return ScanIndexForOtherIndex(search);
}

// CheckConditions rebinds each expression to the record it tests, so this restores the work record
// as their buffer.
void TVTRTableData::BindToWorkRecord(TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  for (int32_t i = 0; i < conditions.GetCount(); ++i)
    if (TVTRExpression* expression = conditions.GetItem(i).Expression)
      expression->AssignRecordBuffer(search.WorkRecord.get(), 0);
}

// Only a successful read counts in the trace; any other result is a plain false.
bool TVTRTableData::ReadSearchRecord(TVTRRecordSearch& search, const TVTRRecordID& id) {
  NavigationRequest request;
  request.RecordID = id;
  request.Buffer = search.WorkRecord.get();
  RecordManager->GetRecord(search.SessionID, request);
  if (request.Result != grOK) return false;
  ++search.Trace.RecordsRead;
  return true;
}

void TVTRTableData::ReadScannedRecord(TVTRRecordSearch& search, const TVTRRecordID& id,
                                      const TVTRIndex& index) {
  // A record named by an index entry must be readable. If it is not, the search raises an error
  // naming the table and the index.
  if (!ReadSearchRecord(search, id)) RaiseUnretrievableRecord(TableName, index.Def.Name);
}

// True when records must be read to finish the test. That is the case when a filter callback
// exists, or when a condition other than the range bounds is neither marked FromExpression nor an
// empty expression. With a range of conditions 0 and 1 and a nonempty expression at 2, the answer
// is true.
bool TVTRTableData::NeedsRecordCheck(const TVTRRecordSearch& search, int32_t start, int32_t end) {
  if (search.Cursor.OnFilterRecord) return true;
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  for (int32_t i = 0; i < conditions.GetCount(); ++i) {
    if (i == start || i == end) continue;
    const TVTRScanSearchCondition& condition = conditions.GetItem(i);
    if (condition.FromExpression) continue;
    if (condition.Expression != nullptr && condition.Expression->IsEmpty()) continue;
    return true;
  }
  return false;
}

// Tests a record against every condition except the range bounds. Expressions are first rebound to
// record, key conditions are compared through their index, and the filter callback runs last.
// Unlike NeedsRecordCheck, it also tests FromExpression conditions.
bool TVTRTableData::CheckConditions(TVTRRecordSearch& search, const uint8_t* record, int32_t start,
                                    int32_t end) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  for (int32_t i = 0; i < conditions.GetCount(); ++i) {
    if (i == start || i == end) continue;
    const TVTRScanSearchCondition& condition = conditions.GetItem(i);
    if (TVTRExpression* expression = condition.Expression) {
      if (expression->IsEmpty()) continue;
      expression->AssignRecordBuffer(record, 0);
      if (!expression->GetBooleanValue()) return false;
    } else if (!KeyMatchesCondition(record, condition)) {
      return false;
    }
  }
  return !search.Cursor.OnFilterRecord || search.Cursor.OnFilterRecord(record);
}

// c compares the record's key with the condition's key over KeyFieldCount fields. With c at -1,
// scBefore and scNotAfter pass and scEqual fails. scEqualAny, and any other comparison, never
// match here.
bool TVTRTableData::KeyMatchesCondition(const uint8_t* record, const TVTRScanSearchCondition& condition) {
  const int c = IndexManager->GetIndexByID(condition.IndexID)
                    .CompareRecordKeys(record, condition.KeyBuffer(), condition.KeyFieldCount);
  switch (condition.Comparison) {
    case scEqual:
      return c == 0;
    case scBefore:
      return c < 0;
    case scAfter:
      return c > 0;
    case scNotAfter:
      return c <= 0;
    case scNotBefore:
      return c >= 0;
    default:
      return false;
  }
}

// Lets WalkStoredRecords take the search when it can. Otherwise it reads record by record in the
// cursor's order, marking each passing record in the bitmap by key path or by record ID, as the
// bitmap is ordered. A collecting search runs to the end and returns false.
bool TVTRTableData::ScanTable(TVTRRecordSearch& search) {
  TVTRCursor& cursor = search.Cursor;
  if (bool hit; WalkStoredRecords(search, hit)) return hit;
  NavigationRequest request;
  request.Direction = search.Forward ? fmNext : fmPrior;
  request.IndexID = cursor.IndexID;
  request.RecordID = cursor.CurrentRecordID;
  request.Buffer = search.WorkRecord.get();
  // From an end, the walk starts at Bof going forward or at Eof going backward. Otherwise both are
  // false and it steps from the current record.
  request.Bof = search.Forward && search.FromStart;
  request.Eof = !search.Forward && search.FromStart;
  TVTRIndexPositionCache cache;
  while (true) {
    ReadRecord(search.SessionID, request, GetChangeCount(), &cache);
    if (request.Result != grOK) return false;
    ++search.Trace.RecordsRead;
    if (!CheckConditions(search, search.WorkRecord.get(), -1, -1)) continue;
    if (search.Bitmap != nullptr) {
      if (search.Bitmap->IndexOrdered)
        search.Bitmap->AddPath(cursor.IndexID, cache.KeyPath);
      else
        search.Bitmap->AddRecord(request.RecordID);
    }
    if (!search.Collect) {
      search.Found = request.RecordID;
      return true;
    }
  }
}

// Gives the stored bytes the conditions read, when they can be tested in place. That needs no
// filter callback, only expressions reading table fields, and fields stored as in memory. Fields
// at disk offsets 8 (4 bytes) and 20 (10 bytes) give a start of 8 and a length of 22.
std::optional<TVTRStoredBytesRead> TVTRTableData::StoredBytesConditionsRead(const TVTRRecordSearch& search) {
  std::vector<int32_t> field_nos;
  if (search.Cursor.OnFilterRecord || !ConditionsReadOnlyFields(*search.Conditions, field_nos) ||
      !FieldManager->StoredAsInMemory(field_nos))
    return std::nullopt;
  if (field_nos.empty()) return TVTRStoredBytesRead{};
  int32_t from = INT32_MAX;
  int32_t end = 0;
  for (const int32_t field_no : field_nos) {
    const TVTRFieldDef& field = FieldManager->FieldDefs.GetFieldDef(field_no);
    from = std::min(from, field.DiskOffset);
    end = std::max(end, field.DiskOffset + field.DiskDataSize);
  }
  return TVTRStoredBytesRead{from, end - from};
}

// Returns false, leaving the search to ScanTable, unless the search goes forward in storage order
// and no index-ordered bitmap is in use. Otherwise it returns what WalkForward returns. The
// visitor tests the stored bytes directly when in place, or else a converted copy in the work
// record, and returns true to stop at a hit. hit comes from the request's result.
bool TVTRTableData::WalkStoredRecords(TVTRRecordSearch& search, bool& hit) {
  TVTRCursor& cursor = search.Cursor;
  if (!search.Forward || cursor.HasIndex() || (search.Bitmap != nullptr && search.Bitmap->IndexOrdered))
    return false;
  NavigationRequest request;
  request.Direction = fmNext;
  request.RecordID = cursor.CurrentRecordID;
  request.Bof = search.FromStart;
  uint8_t* const record = search.WorkRecord.get();
  const std::optional<TVTRStoredBytesRead> tested_bytes = StoredBytesConditionsRead(search);
  const bool in_place = tested_bytes.has_value();
  const std::optional<TVTRTextTest> text_test = SearchTextTest(search);
  search.Trace.TextTested = text_test.has_value();
  const auto visit = [&](const TVTRRecordID& id, const uint8_t* stored) {
    ++search.Trace.RecordsRead;
    const uint8_t* tested = stored;
    if (!in_place) {
      FieldManager->DiskToMemoryRecord(stored, record);
      tested = record;
    }
    if (!(text_test ? TextPasses(tested, *text_test) : CheckConditions(search, tested, -1, -1))) return false;
    if (search.Bitmap != nullptr) search.Bitmap->AddRecord(id);
    if (search.Collect) return false;
    search.Found = id;
    return true;
  };
  bool walked;
  try {
    walked = RecordManager->WalkForward(search.SessionID, request, visit,
                                        tested_bytes.value_or(TVTRStoredBytesRead{0, FieldManager->FieldDefs.GetDiskRecordSize()}));
  } catch (...) {
    // The expressions are bound again on a throw as well.
    BindToWorkRecord(search);
    throw;
  }
  // The expressions read the stored bytes of a page last: bound again to a record of their own.
  BindToWorkRecord(search);
  hit = request.Result == grOK;
  return walked;
}

// True when the cursor's index key holds every field the conditions read, so records need not be
// read. This also needs a search from an end, a cursor with an index and no filter callback. The
// search must either collect into an index-ordered bitmap, or find the first record forward with
// no bitmap or an index-ordered one.
bool TVTRTableData::KeysAnswerConditions(const TVTRRecordSearch& search) {
  const TVTRCursor& cursor = search.Cursor;
  const bool index_ordered = search.Bitmap != nullptr && search.Bitmap->IndexOrdered;
  const bool counts = search.Collect && index_ordered;
  const bool finds_first = !search.Collect && search.Forward && (search.Bitmap == nullptr || index_ordered);
  if (!search.FromStart || !(counts || finds_first) || !cursor.HasIndex() || cursor.OnFilterRecord)
    return false;
  std::vector<int32_t> field_nos;
  return ConditionsReadOnlyFields(*search.Conditions, field_nos) &&
         CursorIndex(cursor).KeyHoldsFields(field_nos);
}

// Visits the cursor's index keys with the work record. The callback tests the work record, marks
// passing paths, and returns false to stop at the first hit. found is set only by a finding
// search's first hit; while it is Empty the answer is false, and otherwise the record ID at its
// path is the answer.
bool TVTRTableData::ScanIndexKeys(TVTRRecordSearch& search) {
  const int32_t index_id = search.Cursor.IndexID;
  TVTRIndex& index = CursorIndex(search.Cursor);
  uint8_t* const record = search.WorkRecord.get();
  const std::optional<TVTRTextTest> text_test = SearchTextTest(search);
  search.Trace.TextTested = text_test.has_value();
  TVTRKeyPath found;
  index.VisitKeys(search.SessionID, record, [&](const TVTRKeyPath& path) {
    ++search.Trace.KeysScanned;
    if (!(text_test ? TextPasses(record, *text_test) : CheckConditions(search, record, -1, -1))) return true;
    if (search.Bitmap != nullptr) search.Bitmap->AddPath(index_id, path);
    if (search.Collect) return true;
    found = path;
    return false;
  });
  if (found.Empty()) return false;
  index.GetRecordIDAtPath(search.SessionID, found, search.Found);
  return true;
}

// A text test is used only for a single nonempty expression with no filter callback. It must also
// name a string field that exists.
std::optional<TVTRTextTest> TVTRTableData::SearchTextTest(const TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  TVTRExpression* const expression = conditions.GetCount() == 1 ? conditions.GetItem(0).Expression : nullptr;
  if (expression == nullptr || expression->IsEmpty() || search.Cursor.OnFilterRecord) return std::nullopt;
  std::optional<TVTRTextTest> test = expression->TextTest();
  const TVTRFieldDefs& fields = FieldManager->FieldDefs;
  if (test && (test->FieldNo < 0 || test->FieldNo >= fields.GetCount() ||
               fields.GetFieldDef(test->FieldNo).BaseType != bdtString))
    return std::nullopt;
  return test;
}

// A null field never passes. Without Anywhere, a test of "app" passes a field holding "apple" by
// comparing its first 3 bytes. With Anywhere, the field's text up to its first zero byte, or to
// the field size, is searched.
bool TVTRTableData::TextPasses(const uint8_t* record, const TVTRTextTest& test) const {
  if (GetBufferBit(test.FieldNo, record)) return false;  // null
  const TVTRFieldDef& field = FieldManager->FieldDefs.GetFieldDef(test.FieldNo);
  const auto* start = reinterpret_cast<const char*>(record + field.MemoryOffset);
  // The text ends inside its field, and the bytes hold no zero byte: a
  // shorter text differs from them at its terminator.
  if (!test.Anywhere)
    return static_cast<int64_t>(test.Bytes.size()) <= field.MemoryDataSize &&
           std::memcmp(start, test.Bytes.data(), test.Bytes.size()) == 0;
  const std::string_view text(start, strnlen(start, static_cast<size_t>(field.MemoryDataSize)));
  return text.find(test.Bytes) != std::string_view::npos;
}

// Scans the cursor's own index range in the cursor's order, so the first passing entry is the
// answer. Records are read only when NeedsRecordCheck asks for it, and passing entries mark the
// bitmap by key path.
bool TVTRTableData::ScanCursorIndex(TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  const TVTRScanSearchCondition& start = conditions.GetItem(search.Start);
  const TVTRScanSearchCondition* end = search.End != -1 ? &conditions.GetItem(search.End) : nullptr;
  TVTRIndex& index = IndexManager->GetIndexByID(start.IndexID);
  TVTRRecordID id = search.Cursor.CurrentRecordID;
  // When continuing from the cursor, its record is read into the work record that ScanNext
  // receives with the record ID. A record that cannot be read gives no hit.
  if (!search.FromStart && !ReadSearchRecord(search, id)) return false;
  const bool check = NeedsRecordCheck(search, search.Start, search.End);
  TVTRIndexScanState state;
  // restart is true only on the first call, and only for a search from an end.
  for (bool restart = search.FromStart; index.ScanNext(search.SessionID, restart, &state, id,
                                                       search.WorkRecord.get(), end, &start, search.Forward);
       restart = false) {
    ++search.Trace.KeysScanned;
    if (check) {
      ReadScannedRecord(search, id, index);
      if (!CheckConditions(search, search.WorkRecord.get(), search.Start, search.End)) continue;
    }
    if (search.Bitmap != nullptr) search.Bitmap->AddPath(start.IndexID, state.Path);
    if (!search.Collect) {
      search.Found = id;
      return true;
    }
  }
  return false;
}

// Index entries come in key order, while the answer is the nearest passing record beyond the
// current one in storage order. So the whole range is scanned and the best candidate kept, except
// that a one-column equality stops at its first record. A key set scans the equality run of each
// value from its start.
bool TVTRTableData::ScanIndexForStorageOrder(TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  const TVTRScanSearchCondition& start = conditions.GetItem(search.Start);
  const TVTRScanSearchCondition* end = search.End != -1 ? &conditions.GetItem(search.End) : nullptr;
  TVTRIndex& index = IndexManager->GetIndexByID(start.IndexID);
  const TVTRRecordID current = search.Cursor.CurrentRecordID;
  const bool key_set = start.Comparison == scEqualAny;
  // Equal keys of a one-column index lie in storage order, so the first
  // record found beyond the current one is the answer.
  const bool unique_hit = start.Comparison == scEqual && index.Def.GetColumnCount() == 1;
  // Continuing from the current record needs it among the equal keys;
  // otherwise the range is scanned from its start.
  const bool restart = !(unique_hit && !search.FromStart && ReadSearchRecord(search, current) &&
                         KeyMatchesCondition(search.WorkRecord.get(), start));
  // Passing -1 resets the bitmap for storage order.
  if (search.Bitmap != nullptr && search.FromStart) ResetRecordBitmap(*search.Bitmap, -1);
  // Only a search that leaves the bitmap whole marks it: an incomplete one
  // is never read, and a mark sizes the bitmap to the record's position in
  // the file, which a look-up by a unique key must not pay for.
  TVTRRecordBitmap* const bitmap =
      search.Collect || (search.FromStart && !unique_hit) ? search.Bitmap : nullptr;
  const bool check = NeedsRecordCheck(search, search.Start, search.End);
  bool have = false;
  // Takes a record of the range; true when the search ends with it.
  const auto take = [&](const TVTRRecordID& id) {
    ++search.Trace.KeysScanned;
    if (check) {
      ReadScannedRecord(search, id, index);
      if (!CheckConditions(search, search.WorkRecord.get(), search.Start, search.End)) return false;
    }
    if (bitmap != nullptr) bitmap->AddRecord(id);
    if (search.Collect) return false;
    // When continuing, a record whose comparison with the current one is not beyond it in the
    // search direction is skipped.
    if (!search.FromStart && !Beyond(RecordManager->CompareRecordIDs(id, current), search.Forward)) return false;
    // A new candidate replaces the kept one when the kept one lies beyond it, so the nearest
    // record wins.
    if (!have || Beyond(RecordManager->CompareRecordIDs(search.Found, id), search.Forward)) {
      search.Found = id;
      have = true;
    }
    return unique_hit;
  };
  // Runs the range from `bound` (or from the current record) and `last`.
  const auto scan = [&](const TVTRScanSearchCondition& bound, const TVTRScanSearchCondition* last,
                        bool from_bound) {
    TVTRIndexScanState state;
    TVTRRecordID id = current;
    for (bool first_step = from_bound; index.ScanNext(search.SessionID, first_step, &state, id,
                                                      search.WorkRecord.get(), last, &bound, search.Forward);
         first_step = false) {
      if (take(id)) return;
    }
  };
  if (key_set) {
    TVTRScanSearchCondition key;
    StartKeySetEquality(start, key);
    for (size_t i = 0; i < start.KeyValues->size(); ++i) {
      WriteKeySetValue(search.Cursor, start, i);
      scan(key, nullptr, true);
    }
  } else {
    scan(start, end, restart);
  }
  if (bitmap != nullptr && !search.Collect) bitmap->Complete = true;
  return have;
}

// Scans the range of one index while the cursor follows another index, order. For each passing
// record it finds the key path in order and keeps the nearest path beyond the cursor's. Every
// entry's record is read, because its key in order needs the record.
bool TVTRTableData::ScanIndexForOtherIndex(TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  const TVTRScanSearchCondition& start = conditions.GetItem(search.Start);
  const TVTRScanSearchCondition* end = search.End != -1 ? &conditions.GetItem(search.End) : nullptr;
  TVTRIndex& index = IndexManager->GetIndexByID(start.IndexID);
  const int32_t order_id = search.Cursor.IndexID;
  TVTRIndex& order = IndexManager->GetIndexByID(order_id);
  const TVTRRecordID current = search.Cursor.CurrentRecordID;
  TVTRKeyPath current_path;
  // Continuing from the cursor needs its record and its path in order, and that path must lead
  // back to the same record. Each failure raises its own error.
  if (!search.FromStart) {
    NavigationRequest request;
    request.RecordID = current;
    request.Buffer = search.WorkRecord.get();
    RecordManager->GetRecord(search.SessionID, request);
    if (request.Result != grOK) RaisePositionNotFound(10387, order_id, current);
    if (request.RecordID != current) RaisePositionNotFound(10415, order_id, current);
    ++search.Trace.RecordsRead;
    if (!order.FindRecordKey(search.SessionID, current, current_path, search.WorkRecord.get()))
      RaisePositionNotFound(10386, order_id, current);
    TVTRRecordID at_path;
    order.GetRecordIDAtPath(search.SessionID, current_path, at_path);
    if (at_path != current) RaisePositionNotFound(10414, order_id, current);
  }
  if (search.Bitmap != nullptr && search.FromStart) ResetRecordBitmap(*search.Bitmap, order_id);
  TVTRIndexScanState state;
  TVTRRecordID id = current;
  TVTRKeyPath path;
  TVTRKeyPath found_path;
  bool have = false;
  // first_step starts the scan at the bound every time, since the scanned index gives no position
  // in the cursor's order.
  for (bool first_step = true; index.ScanNext(search.SessionID, first_step, &state, id,
                                              search.WorkRecord.get(), end, &start, search.Forward);
       first_step = false) {
    ++search.Trace.KeysScanned;
    ReadScannedRecord(search, id, index);
    if (!CheckConditions(search, search.WorkRecord.get(), search.Start, search.End)) continue;
    if (!order.FindRecordKey(search.SessionID, id, path, search.WorkRecord.get()))
      RaisePositionNotFound(10432, order_id, id);
    if (search.Bitmap != nullptr) search.Bitmap->AddPath(order_id, path);
    if (search.Collect) continue;
    if (!search.FromStart && !Beyond(order.ComparePaths(&path, &current_path), search.Forward)) continue;
    if (!have || Beyond(order.ComparePaths(&found_path, &path), search.Forward)) {
      search.Found = id;
      found_path = path;
      have = true;
    }
  }
  // The bitmap is whole only for a finding search from an end, which marks every passing record of
  // the range.
  if (search.Bitmap != nullptr && !search.Collect && search.FromStart) search.Bitmap->Complete = true;
  return have;
}
