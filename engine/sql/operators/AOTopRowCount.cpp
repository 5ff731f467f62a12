#include "engine/sql/operators/AOTopRowCount.h"

TVTRAOSQLTopRowCount::TVTRAOSQLTopRowCount(TVTRAOPtr child) : TVTRAO(std::move(child), nullptr, "", "") {
  IsMaterialized = false;
  MirrorChildColumns();
}

void TVTRAOSQLTopRowCount::MirrorChildColumns() {
  Columns.clear();
  for (int32_t i = 0; i < Left->ColumnCount(); ++i) {
    const TVTRFieldLink& source = Left->Column(i);
    TVTRFieldLink& column = Columns.emplace_back();
    column.Name = source.Name;
    column.DisplayName = source.DisplayName;
    column.CopyShape(source);
    column.Hidden = source.Hidden;
    // A column the child repeats is repeated here too: it sorts as the
    // column it repeats, and takes a field of its own in the result.
    const bool repeated = Repeats(source, *Left);
    column.SourceNode = repeated ? static_cast<TVTRAO*>(this) : Left.get();
    column.SourceFieldNo = repeated ? source.SourceFieldNo : i;
    if (repeated) MakeNameUnique(static_cast<size_t>(i));
  }
}

void TVTRAOSQLTopRowCount::ApplySelectList(std::span<TVTRSelectListItem> items, bool distinct) {
  Left->ApplySelectList(items, distinct);
  MirrorChildColumns();
  SelectedColumns = Left->SelectedColumns;
  HasProjection = true;
}
