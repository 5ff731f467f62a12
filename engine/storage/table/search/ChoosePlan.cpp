// Choosing how a search runs: a plain walk in the cursor's order, a range of
// one index or the equality runs of a key set, the one whose estimated page
// reads are fewest.
#include <algorithm>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/table/TableData.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/table/search/RecordSearch.h"

// A range pair is reordered so that Start is the bound the scan begins from. For condition 2 (x >=
// 5) with a negative bound kind and condition 3 (x < 10), a forward search gets Start 2 and End 3,
// and a backward one gets Start 3 and End 2.
void TVTRTableData::ChoosePlan(TVTRRecordSearch& search) {
  search.Start = -1;
  search.End = -1;
  if (ChooseQuickPlan(search)) {
    search.Trace.QuickPlan = true;
    return;
  }
  ChooseCheapestPlan(search);
  if (search.End == -1) return;
  const TVTRScanSearchCondition& start = search.Conditions->GetItem(search.Start);
  // The search fails with error 20059 when IndexDefs does not know the index.
  if (IndexManager->IndexDefs.IndexOfObjectID(start.IndexID) < 0)
    throw EVTRException(20059, "Pointer is nil");
  const bool start_is_lower = IndexManager->GetIndexByID(start.IndexID).GetBoundKind(start) < 0;
  const int32_t lower = start_is_lower ? search.Start : search.End;
  const int32_t upper = start_is_lower ? search.End : search.Start;
  search.Start = search.Forward ? lower : upper;
  search.End = search.Forward ? upper : lower;
}

// Sets only Start, without estimating any cost. It picks the first equality on a unique one-column
// index, or else the only index condition when that condition is on the cursor's index and is not
// a key set.
bool TVTRTableData::ChooseQuickPlan(TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  int32_t index_conditions = 0;
  int32_t last_index_condition = -1;
  for (int32_t i = 0; i < conditions.GetCount(); ++i) {
    const TVTRScanSearchCondition& condition = conditions.GetItem(i);
    if (!IsIndexCondition(condition)) continue;
    ++index_conditions;
    last_index_condition = i;
    if (condition.Comparison != scEqual || !IsUniqueIndex(condition.IndexID)) continue;
    const auto* def =
        static_cast<const TVTRIndexDef*>(IndexManager->IndexDefs.GetDefByObjectID(condition.IndexID));
    if (def->GetColumnCount() == 1) {
      search.Start = i;
      return true;
    }
  }
  if (index_conditions != 1) return false;
  const TVTRScanSearchCondition& only = conditions.GetItem(last_index_condition);
  if (only.IndexID != search.Cursor.IndexID || only.Comparison == scEqualAny) return false;
  search.Start = last_index_condition;
  return true;
}

// An unknown index gives false and a Unique or Primary flag gives true. Otherwise the first
// column's field type decides, which needs columns and a FieldManager.
bool TVTRTableData::IsUniqueIndex(int32_t index_id) {
  const auto* def = static_cast<const TVTRIndexDef*>(IndexManager->IndexDefs.GetDefByObjectID(index_id));
  if (def == nullptr) return false;
  if (def->Unique || def->Primary) return true;
  if (def->GetColumnCount() == 0 || !FieldManager) return false;
  const TVTRFieldDef* field = FieldManager->FieldDefs.GetFieldDefByName(def->GetColumn(0).FieldName);
  return field != nullptr && IsAutoincAdvancedType(field->DataType);
}

// The record count is the cost to beat, so an index plan not estimated below it leaves Start at
// -1. Each index condition is costed alone, or with the next one as a range, and only a strictly
// lower cost replaces the choice. For 1000 records, costs of 40 for condition 0 and 12 for range
// 1..2 give Start 1 and End 2.
void TVTRTableData::ChooseCheapestPlan(TVTRRecordSearch& search) {
  const TVTRScanSearchConditionArray& conditions = *search.Conditions;
  double best = static_cast<double>(GetRecordCount());
  for (int32_t i = 0; i < conditions.GetCount(); ++i) {
    const TVTRScanSearchCondition& first = conditions.GetItem(i);
    if (!IsIndexCondition(first)) continue;
    // A key set's records come in no order but storage order.
    if (first.Comparison == scEqualAny && search.Cursor.HasIndex()) continue;
    const int32_t a = i;
    // Only a lower and an upper bound make a range; any other neighbour on
    // the index stays a condition to check.
    if (i + 1 < conditions.GetCount()) {
      const TVTRScanSearchCondition& second = conditions.GetItem(i + 1);
      if (IsIndexCondition(second) && second.IndexID == first.IndexID &&
          IndexManager->IndexDefs.IndexOfObjectID(first.IndexID) >= 0) {
        TVTRIndex& index = IndexManager->GetIndexByID(first.IndexID);
        // The product is negative only for one lower and one upper bound. The ++i keeps the second
        // condition from starting a candidate of its own.
        if (index.GetBoundKind(first) * index.GetBoundKind(second) < 0) ++i;
      }
    }
    const double cost = PlanCost(search, a, i);
    if (cost < best) {
      search.Start = a;
      search.End = a == i ? -1 : i;
      best = cost;
    }
  }
  // The chosen plan still yields to a cheaper walk. A zero page data size skips this comparison,
  // since PlainWalkCost divides by it.
  if (search.Start != -1 && PageManager->PageDataSize() != 0 && PlainWalkCost(search) < best) {
    search.Start = -1;
    search.End = -1;
  }
}

// Costs are in page reads. 100 keys of 20-byte entries on 4000-byte pages cost 0.5. Needed
// 200-byte records, or another cursor order, add 5. Another order also adds 0.5 for its own
// entries, giving 6.0 in all.
double TVTRTableData::PlanCost(TVTRRecordSearch& search, int32_t first, int32_t last) {
  TVTRScanSearchConditionArray& conditions = *search.Conditions;
  const TVTRScanSearchCondition& start = conditions.GetItem(first);
  if (IndexManager->IndexDefs.IndexOfObjectID(start.IndexID) < 0)
    throw EVTRException(20058, "Pointer is nil");
  TVTRIndex& index = IndexManager->GetIndexByID(start.IndexID);
  const bool key_set = start.Comparison == scEqualAny;
  const double keys =
      key_set ? EstimateKeySetCount(search, index, start)
              : static_cast<double>(index.EstimateRangeCount(search.SessionID, start, conditions.GetItem(last),
                                                             GetRecordCount()));
  const double entry = index.GetEntrySize();
  const double data_size = std::max(1, PageManager->PageDataSize());
  // Each value of a key set is a search of its own, which reads at least the
  // entry it ends at.
  const double entries_read = keys + (key_set ? static_cast<double>(start.KeyValues->size()) : 0.0);
  double cost = entries_read * entry / data_size;

  const int32_t end = last == first ? -1 : last;
  // ApplyConditions undoes this binding on every exit, a throw included.
  conditions.BindConditions(first, end);
  bool needs_record;
  try {
    needs_record = NeedsRecordCheck(search, first, end);
  } catch (...) {
    conditions.ApplyConditions(first, end);
    throw;
  }
  conditions.ApplyConditions(first, end);

  const bool other_order = search.Cursor.HasIndex() && search.Cursor.IndexID != start.IndexID;
  if (needs_record || other_order) cost += keys * (FieldManager->FieldDefs.GetDiskRecordSize() / data_size);
  if (other_order) cost += keys * entry / data_size;
  return cost;
}

// Counts the records after the cursor's estimated position: of 1000 records at position 200, 800
// remain. In storage order, with 100-byte records on 4000-byte pages, they cost 800 × 0.025 = 20.
double TVTRTableData::PlainWalkCost(TVTRRecordSearch& search) {
  const auto remaining = static_cast<double>(
      GetRecordCount() - RecordManager->EstimateRecordNo(search.SessionID, search.Cursor.CurrentRecordID));
  if (search.Cursor.HasIndex()) return remaining;  // a page per record, in the order of another index
  return remaining *
         (FieldManager->FieldDefs.GetDiskRecordSize() / static_cast<double>(PageManager->PageDataSize()));
}

// The step is the count over 32, and at least 1. 100 values sample values 0, 3, ..., 99, 34 in
// all, and 68 records found scale to 68 × 100 / 34 = 200. An empty set returns 0 before dividing.
double TVTRTableData::EstimateKeySetCount(TVTRRecordSearch& search, TVTRIndex& index,
                                          const TVTRScanSearchCondition& set) {
  // The runs of values spread evenly over the set, taken for all of them.
  constexpr size_t kSampledValues = 32;
  const size_t count = set.KeyValues->size();
  if (count == 0) return 0;
  const size_t step = std::max<size_t>(1, count / kSampledValues);
  TVTRScanSearchCondition key;
  StartKeySetEquality(set, key);
  double found = 0;
  size_t sampled = 0;
  for (size_t i = 0; i < count; i += step, ++sampled) {
    // The key borrows the set's key buffer, so each value written there is what the next estimate
    // compares against. The last sampled value stays in the buffer afterwards.
    WriteKeySetValue(search.Cursor, set, i);
    found += static_cast<double>(index.EstimateRangeCount(search.SessionID, key, key, GetRecordCount()));
  }
  return found * static_cast<double>(count) / static_cast<double>(sampled);
}
