/*
 * Projects one child: each of its columns reads a child column, and First, Next, Eof and the
 * record count are passed to the child. Columns are added on demand when a parent reads a child
 * column not yet shown. Before executing over a base table, the filter is pushed down to the table
 * when an indexed IN conjunct qualifies. A table whose filter passes one record at most ends after
 * that record.
 */
#include "engine/sql/operators/AOTableExpr.h"

#include <algorithm>

#include "engine/access/Table.h"
#include "engine/sql/nodes/ExprNodeBoolean.h"
#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "engine/sql/nodes/ScanKeys.h"
#include "engine/sql/operators/AOTable.h"
#include "engine/sql/operators/ConvertedColumn.h"
#include "platform/rtl/TextCase.h"

TVTRAOTableExpr::TVTRAOTableExpr(TVTRAOPtr child) : TVTRAO(std::move(child), nullptr, "", "") {
  IsMaterialized = false;
  Columns.reserve(Left->HasProjection ? Left->SelectedColumns.size() : Left->Columns.size());
  if (Left->HasProjection) {
    for (const int32_t selected : Left->SelectedColumns)
      AddColumnReading(selected, Left->Column(selected).DisplayName);
  } else {
    for (int32_t i = 0; i < Left->ColumnCount(); ++i) AddColumnReading(i, Left->Column(i).Name);
  }
}

void TVTRAOTableExpr::AddColumnReading(int32_t child_column, const std::string& name) {
  const TVTRFieldLink& source = Left->Column(child_column);
  TVTRFieldLink& column = Columns.emplace_back();
  column.Name = name;
  column.CopyShape(source);
  column.Hidden = true;
  column.SourceNode = Left.get();
  column.SourceFieldNo = child_column;
}

int32_t TVTRAOTableExpr::ColumnReading(int32_t child_column) {
  const int32_t found = ProjectedColumn(*this, child_column);
  if (found >= 0) return found;
  AddColumnReading(child_column, Left->Column(child_column).Name);
  // AddColumnReading marks the column hidden; it then takes the child's own Hidden flag, so a
  // child column that is shown stays shown here.
  Columns.back().Hidden = Left->Column(child_column).Hidden;
  // The child's plain name may equal the name of a column already here, so it is made unique.
  MakeNameUnique(Columns.size() - 1);
  return ColumnCount() - 1;
}

void TVTRAOTableExpr::TakeOrderOfChild() {
  SortFields = std::move(Left->SortFields);
  SortOrders = std::move(Left->SortOrders);
  SortCases = std::move(Left->SortCases);
  if (!SortFields) return;
  for (int i = 0; i < SortFields->Count(); ++i) {
    const auto sorted = std::ranges::find_if(
        Left->Columns, [&](const TVTRFieldLink& column) { return SameText(column.Name, (*SortFields)[i]); });
    // A sort name that matches no child column by case-insensitive name stays as it is.
    if (sorted == Left->Columns.end()) continue;
    SortFields->Put(i, Columns[ColumnReading(static_cast<int32_t>(sorted - Left->Columns.begin()))].Name);
  }
}

void TVTRAOTableExpr::Execute(bool is_root, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  // The push-down happens before TVTRAO::Execute runs for this node, and only for an
  // unmaterialised node whose child is a base table.
  if (!IsMaterialized && Filter && Filter->Root() && Left->IsBaseTable)
    HandIndexedInsToTable(outer_ao, outer_cursor);
  TVTRAO::Execute(is_root, outer_ao, outer_cursor);
}

void TVTRAOTableExpr::HandIndexedInsToTable(TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  const TVTRCursor& table = *Left->Result().Handle();
  bool kept = false;
  const auto keep = [&](TVTRExprNode& conjunct) {
    if (conjunct.Operator() != eoIn || conjunct.OperandCount() != 2) return;
    const TVTRExprNodeField* field = InnerField(conjunct.Operand(0));
    auto* subquery = dynamic_cast<TVTRExprNodeSubquery*>(&conjunct.Operand(1));
    if (!field || !subquery || subquery->Correlated()) return;
    const int32_t field_no = table.TableFieldDefs.IndexOf(field->FieldName());
    // The field must be one of the table cursor's fields and lead one of its stored indexes.
    if (field_no < 0 || StoredIndexLedBy(table, table.TableFieldDefs.GetFieldDef(field_no)).empty()) return;
    // HoldValues is evaluated before kept, so the values of every qualifying subquery are held,
    // even after kept is already true.
    kept = subquery->HoldValues() || kept;
  };
  TVTRExprNode& root = *Filter->Root();
  if (AsAnd(root)) {
    for (int32_t i = 0; i < root.OperandCount(); ++i) keep(root.Operand(i));
  } else {
    keep(root);
  }
  // The filter goes to the child only when at least one subquery holds its values.
  if (kept) Filter->PushDown(Left.get(), outer_ao, outer_cursor);
}

void TVTRAOTableExpr::First() {
  past_only_record_ = false;
  Left->FirstResult();
}

void TVTRAOTableExpr::Next() {
  const auto* table = dynamic_cast<const TVTRAOTable*>(Left.get());
  // With a filter that passes one record at most, Next only marks the end, and Eof then reports
  // true without asking the child.
  if (table != nullptr && table->PassesOneRecordAtMost()) {
    past_only_record_ = true;
    return;
  }
  Left->NextResult();
}
