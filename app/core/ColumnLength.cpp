#include "app/core/ColumnLength.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/core/TempleSchema.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"

int ColumnLength(std::string_view table, std::string_view column) {
  const std::vector<TableDefinition>& schema = TempleSchema();
  const auto stored = std::find_if(schema.begin(), schema.end(), [table](const TableDefinition& definition) {
    return SameText(definition.Name, table);
  });
  if (stored == schema.end()) throw std::invalid_argument("no table " + std::string(table));
  const auto found = std::find_if(
      stored->Columns.begin(), stored->Columns.end(),
      [column](const ColumnDefinition& definition) { return SameText(definition.Name, column); });
  if (found == stored->Columns.end())
    throw std::invalid_argument("no column " + std::string(column) + " in " + std::string(table));
  return found->DataType == adtString ? found->Size : 0;
}

void LimitToColumn(TEdit& box, std::string_view table, std::string_view column) {
  const int length = ColumnLength(table, column);
  if (length == 0) return;
  box.SetMaxLength(box.MaxLength() == 0 ? length : std::min(box.MaxLength(), length));
}

bool TextFitsColumn(std::string_view text, std::string_view table, std::string_view column,
                    std::string_view message) {
  const int length = ColumnLength(table, column);
  if (length == 0 || Utf8ToCp874(text).size() <= static_cast<size_t>(length)) return true;
  ShowMessage(Format(message, length));
  return false;
}

void LimitToColumns(std::string_view table, std::initializer_list<BoxColumn> boxes) {
  for (const BoxColumn& stored : boxes) LimitToColumn(*stored.box, table, stored.column);
}
