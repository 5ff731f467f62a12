#include "engine/sql/operators/AOTableExpr.h"

#include "engine/sql/operators/AOTable.h"

TVTRAOTableExpr::TVTRAOTableExpr(TVTRAOPtr child) : TVTRAO(std::move(child), nullptr, "", "") {
  IsMaterialized = false;
  const auto add = [this](int32_t child_column) {
    const TVTRFieldLink& source = Left->Column(child_column);
    TVTRFieldLink& column = Columns.emplace_back();
    column.Name = Left->HasProjection ? source.DisplayName : source.Name;
    column.CopyShape(source);
    column.Hidden = true;
    column.SourceNode = Left.get();
    column.SourceFieldNo = child_column;
  };
  Columns.reserve(Left->HasProjection ? Left->SelectedColumns.size() : Left->Columns.size());
  if (Left->HasProjection) {
    for (const int32_t selected : Left->SelectedColumns) add(selected);
  } else {
    for (int32_t i = 0; i < Left->ColumnCount(); ++i) add(i);
  }
}

void TVTRAOTableExpr::First() {
  past_only_record_ = false;
  Left->FirstResult();
}

void TVTRAOTableExpr::Next() {
  const auto* table = dynamic_cast<const TVTRAOTable*>(Left.get());
  if (table != nullptr && table->PassesOneRecordAtMost()) {
    past_only_record_ = true;
    return;
  }
  Left->NextResult();
}
