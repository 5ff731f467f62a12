// The index nested loop of a join: the outer (left) input walked once, the
// inner (right) input's rows of each outer row found through its index.
#include <algorithm>
#include <utility>

#include "engine/access/Table.h"
#include "engine/sql/operators/AOJoin.h"
#include "engine/sql/operators/SortSpec.h"
#include "engine/storage/base/Cursor.h"
#include "platform/rtl/TextCase.h"

namespace {

// The nested loop searches the inner table once per outer row, each search
// a descent of its index and a record read; the merge sorts the outer
// input and walks the inner table once. The loop is taken only where the
// outer input has at most one row per this many rows of the inner table.
constexpr int64_t kRowsPerSearch = 8;

// The rows a not yet executed input gives at most: a stored table's record
// count (its filter is not applied yet); -1 for other nodes, which have yet
// to run.
int64_t RowsAtMost(TVTRAO& input) {
  return input.IsBaseTable ? input.Result().RecordCount() : -1;
}

// Whether walking `outer` and searching `inner` costs less than merging.
bool SearchPays(TVTRAO& outer, TVTRAO& inner) {
  const int64_t outer_rows = RowsAtMost(outer);
  return outer_rows >= 0 && outer_rows * kRowsPerSearch <= RowsAtMost(inner);
}

}  // namespace

void TVTRAOJoin::ChooseLookUp() {
  if ((JoinType != jtInner && JoinType != jtLeft) || Distinct || Left->Distinct || Right->Distinct) return;
  const auto index_of = [this](TVTRAO& inner, const std::vector<int32_t>& inner_keys, TVTRAO& outer,
                               const std::vector<int32_t>& outer_keys) {
    const TVTRFieldLink& key = Columns[inner_keys.front()];
    if (!LinksTo(key, &inner)) return std::string();
    const std::string name = TVTRJoinLookUp::KeyIndexName(inner, key.SourceFieldNo, Columns[outer_keys.front()]);
    return name.empty() || !SearchPays(outer, inner) ? std::string() : name;
  };
  std::string index_name = index_of(*Right, RightKeys, *Left, LeftKeys);
  const std::string left_index =
      JoinType == jtInner ? index_of(*Left, LeftKeys, *Right, RightKeys) : std::string();
  if (index_name.empty() && left_index.empty()) return;
  if (index_name.empty()) {
    std::swap(Left, Right);
    std::swap(LeftKeys, RightKeys);
    index_name = left_index;
  }
  lookup_ = std::make_unique<TVTRJoinLookUp>(*Right, Columns[RightKeys.front()].SourceFieldNo, index_name);
  Left->ClearSortLists();
  Left->ReadsEveryRow = true;
  if (!GivesOrder(*Left)) return;
  Left->SortFields = std::make_unique<TStringList>();
  OrderFieldsOf(*Left, *Left->SortFields);
  Left->SortOrders = std::move(SortOrders);
  Left->SortCases = std::move(SortCases);
  ClearSortLists();
}

bool TVTRAOJoin::OrderFieldsOf(const TVTRAO& input, TStringList& fields) const {
  for (int i = 0; i < SortFields->Count(); ++i) {
    const auto found = std::ranges::find_if(
        Columns, [&](const TVTRFieldLink& column) { return SameText(column.Name, (*SortFields)[i]); });
    if (found == Columns.end() || !LinksTo(*found, &input)) return false;
    fields.Add(input.Column(found->SourceFieldNo).Name);
  }
  return true;
}

bool TVTRAOJoin::GivesOrder(const TVTRAO& input) const {
  if (!HasSortLists() || !input.IsBaseTable || input.Distinct) return false;
  TStringList fields;
  return OrderFieldsOf(input, fields) &&
         StoredIndexGivesOrder(*input.Result().Handle(), fields, *SortOrders, *SortCases);
}

bool TVTRAOJoin::NextLookedUp() {
  LeftIsNull = RightIsNull = false;
  if (advance_left_) {
    advance_left_ = false;
    Left->NextResult();
  }
  for (;;) {
    if (in_run_) {
      in_run_ = lookup_->Next();
    } else {
      if (Left->EofResult()) return false;
      left_matched_ = false;
      if (!LeftHasNullKey()) {
        GetColumnValue(left_value_, LeftKeys.front(), true);
        in_run_ = lookup_->Seek(left_value_);
      }
    }
    // The run of the first key ends at the first record of another key.
    if (in_run_ && ComparePair(0) != crEqual) in_run_ = false;
    if (in_run_) {
      if (CompareKeys() == crEqual && ConditionHolds()) {
        left_matched_ = true;
        return Emit(false, false);
      }
      continue;
    }
    if (!left_matched_ && PreservesLeft()) {
      advance_left_ = true;
      return Emit(false, true);
    }
    Left->NextResult();
  }
}
