/*
 * Helpers that give a key column a stated type. CommonKeyType picks a type for two key types, or
 * adtUnknown when both are of one type family. ProjectedColumn finds the projection column that
 * reads a given column of its left node. AddConvertedColumn wraps a node in a projection and
 * appends a column that casts one of the child's columns to the given type.
 */
#include "engine/sql/operators/ConvertedColumn.h"

#include "engine/foundation/ValueConversion.h"
#include "engine/sql/nodes/ExprNodeCast.h"
#include "engine/sql/nodes/ExprNodeField.h"
#include "engine/sql/nodes/ScanKeys.h"
#include "engine/sql/operators/AOTableExpr.h"

TVTRAdvancedDataType CommonKeyType(TVTRAdvancedDataType first, TVTRAdvancedDataType second) {
  // Keys of one type family need no converted column, and adtUnknown tells the caller so.
  if (SameTypeFamily(AdvancedTypeToBaseType(first), AdvancedTypeToBaseType(second))) return adtUnknown;
  return ChooseResultDataType(first, second, false);
}

int32_t ProjectedColumn(const TVTRAO& projection, int32_t child_column) {
  for (int32_t i = 0; i < projection.ColumnCount(); ++i)
    if (LinksTo(projection.Column(i), projection.LeftNode()) &&
        projection.Column(i).SourceFieldNo == child_column)
      return i;
  return -1;
}

int32_t AddConvertedColumn(TVTRAOPtr& input, int32_t child_column, TVTRAdvancedDataType type) {
  TVTRAO* child = input.get();
  auto projection = std::make_unique<TVTRAOTableExpr>(std::move(input));
  // Each projection column copies the Hidden flag of the child column it reads, so the child's
  // hidden columns stay hidden.
  for (int32_t i = 0; i < projection->ColumnCount(); ++i)
    projection->Columns[i].Hidden = child->Column(projection->Column(i).SourceFieldNo).Hidden;
  const int32_t key = projection->ColumnReading(child_column);
  // Bound by its number: another column may answer to the key column's name.
  auto key_field = std::make_unique<TVTRExprNodeField>("", projection->Column(key).Name, nullptr);
  key_field->BindToColumn(*projection, key);
  auto converted = std::make_unique<TVTRSQLExpression>(
      std::make_unique<TVTRExprNodeCast>(type, std::move(key_field), nullptr));
  TVTRFieldLink& column = projection->Columns.emplace_back();
  column.Name = projection->NewExpressionName();
  column.DataType = type;
  column.Size = converted->GetDataSize();
  column.SourceNode = projection.get();
  column.Expression = std::move(converted);
  // `input` now owns the projection, which owns the child, so `child` stays valid; the new column
  // was appended last, so its index is the count minus one.
  input = std::move(projection);
  return input->ColumnCount() - 1;
}
