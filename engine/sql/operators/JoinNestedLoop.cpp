// The index nested loop of a join: the outer (left) input walked once, the
// inner (right) input's rows of each outer row found through its index.
#include <algorithm>
#include <utility>

#include "engine/access/LocalCursor.h"
#include "engine/access/Table.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/sql/operators/AOJoin.h"
#include "engine/sql/operators/JoinLookUp.h"
#include "engine/sql/operators/ResultWriting.h"
#include "engine/sql/operators/SortSpec.h"
#include "engine/storage/base/Cursor.h"
#include "platform/rtl/TextCase.h"

namespace {

// The nested loop searches the inner table once per outer row, each search
// a descent of its index and a record read; the merge sorts the outer
// input and walks the inner table once. The loop is taken where the outer
// input has at most one row per this many rows of the inner table.
constexpr int64_t kRowsPerSearch = 8;
// It is taken too, whatever the outer input's size, where the inner table's
// records fill at most this share of its page cache: its searches then read
// cached pages, and cost less than copying and sorting the outer input.
constexpr int64_t kCacheShareOfInner = 2;

// The rows a not yet executed input gives at most: a stored table's record
// count (its filter is not applied yet); -1 for other nodes, which have yet
// to run.
int64_t RowsAtMost(TVTRAO& input) {
  return input.IsBaseTable ? input.Result().RecordCount() : -1;
}

// Whether the stored table's records fit in its share of the page cache.
bool StaysCached(TVTRAO& table) {
  const auto* cursor = dynamic_cast<const TVTRLocalCursor*>(table.Result().Handle());
  if (cursor == nullptr || cursor->TableData == nullptr || cursor->TableData->PageManager == nullptr)
    return false;
  const TVTRPageManager& pages = *cursor->TableData->PageManager;
  const int64_t cache_bytes = static_cast<int64_t>(pages.CacheCapacity()) * pages.PageSize();
  return RowsAtMost(table) * cursor->RecordSize * kCacheShareOfInner <= cache_bytes;
}

}  // namespace

TVTRAOJoin::TSearchRoad TVTRAOJoin::SearchRoad(TVTRAO& outer, TVTRAO& inner) {
  const int64_t outer_rows = RowsAtMost(outer);
  if (outer_rows < 0) return TSearchRoad::kNone;
  if (outer_rows * kRowsPerSearch <= RowsAtMost(inner)) return TSearchRoad::kOuterInAnyOrder;
  return StaysCached(inner) ? TSearchRoad::kOuterInStorageOrder : TSearchRoad::kNone;
}

void TVTRAOJoin::ChooseLookUp() {
  if ((JoinType != jtInner && JoinType != jtLeft) || Distinct || Left->Distinct || Right->Distinct) return;
  // The index searching the inner input and the road it allows; no index
  // where searching does not pay.
  const auto index_of = [this](TVTRAO& inner, const std::vector<int32_t>& inner_keys, TVTRAO& outer,
                               const std::vector<int32_t>& outer_keys, TSearchRoad& road) {
    road = TSearchRoad::kNone;
    const TVTRFieldLink& key = Columns[inner_keys.front()];
    if (!LinksTo(key, &inner)) return std::string();
    const std::string name =
        TVTRJoinLookUp::KeyIndexName(inner, key.SourceFieldNo, Columns[outer_keys.front()]);
    if (!name.empty()) road = SearchRoad(outer, inner);
    return road == TSearchRoad::kNone ? std::string() : name;
  };
  TSearchRoad road, left_road = TSearchRoad::kNone;
  std::string index_name = index_of(*Right, RightKeys, *Left, LeftKeys, road);
  const std::string left_index =
      JoinType == jtInner ? index_of(*Left, LeftKeys, *Right, RightKeys, left_road) : std::string();
  if (index_name.empty() && left_index.empty()) return;
  // Searching the smaller input from the larger one's rows is the cheaper
  // of two roads that both pay.
  const bool search_left =
      index_name.empty() || (!left_index.empty() && left_road == TSearchRoad::kOuterInAnyOrder &&
                             road == TSearchRoad::kOuterInStorageOrder);
  if (search_left) {
    std::swap(Left, Right);
    std::swap(LeftKeys, RightKeys);
    index_name = left_index;
    road = left_road;
  }
  lookup_ = std::make_unique<TVTRJoinLookUp>(*Right, Columns[RightKeys.front()].SourceFieldNo, index_name);
  Left->ClearSortLists();
  Left->ReadsEveryRow = true;
  // An outer table many times the inner one's size is read in storage
  // order: walking one of its indexes would read its pages at random.
  if (road != TSearchRoad::kOuterInAnyOrder || !GivesOrder(*Left)) return;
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
      if (!SeekLeftKeyBytes() && ReadLeftKeys()) in_run_ = lookup_->Seek(left_value_);
    }
    // The run of the first key ends at the first record of another key; a
    // record holding the searched key's bytes is of that key.
    if (in_run_ && !lookup_->HoldsSearchedKey() && ComparePair(0) != crEqual) in_run_ = false;
    if (in_run_) {
      // The first pair was settled just above; the others are checked here.
      if (CompareKeys(1) == crEqual && ConditionHolds()) {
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

bool TVTRAOJoin::SeekLeftKeyBytes() {
  if (LeftKeys.size() != 1 || !lookup_->KeepsWhatKeysFind()) return false;
  TFieldSource source;
  if (!GetColumnSource(LeftKeys.front(), source) || source.record == nullptr) return false;
  if (source.cursor != left_key_cursor_ || source.field_no != left_key_field_) {
    left_key_cursor_ = source.cursor;
    left_key_field_ = source.field_no;
    const TVTRFieldDefs& fields = source.cursor->TableFieldDefs;
    left_key_bytes_serve_ = false;
    if (source.field_no >= 0 && source.field_no < fields.GetCount()) {
      const TVTRFieldDef& field = fields.GetFieldDef(source.field_no);
      left_key_bytes_serve_ = CopiesAsBytes(field, lookup_->KeyField());
      left_key_offset_ = field.MemoryOffset;
    }
  }
  if (!left_key_bytes_serve_) return false;
  // A NULL key pairs with nothing, as ReadLeftKeys decides.
  if (GetBufferBit(source.field_no, source.record)) {
    in_run_ = false;
    return true;
  }
  bool found = false;
  if (!lookup_->SeekKept(source.record + left_key_offset_, found)) return false;
  in_run_ = found;
  return true;
}
