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

namespace {

// A column whose value a window copies as it is into another column.
struct ColumnCopy {
  std::string_view table;
  std::string_view column;
  std::string_view into_table;
  std::string_view into_column;
};

// The copies into a shorter column, of values typed into a register or set
// by a window. Every other copy between the tables (a donor into a donation,
// a purpose into a donation line, a party's or staff member's number into a
// document, an item's name into a voucher line...) goes into a column at
// least as long as its source.
constexpr ColumnCopy kCopiesIntoShorterColumns[] = {
    // A goods item into a sale or purchase line.
    {"product", "pro_name", "outstock", "accessory_name"},
    {"product", "pro_name", "instock", "accessory_name"},
    {"product", "pro_type", "outstock", "accessory_type"},
    {"product", "pro_type", "instock", "accessory_type"},
    // A purpose into a donation line, an item into a voucher line.
    {"m_donate", "accessory_type", "donate", "accessory_type"},
    {"g_room", "accessory_type", "h_temple", "accessory_type"},
    {"g_land", "accessory_type", "h_temple", "accessory_type"},
    {"g_accessory", "accessory_type", "h_temple", "accessory_type"},
    {"g_public", "accessory_type", "h_temple", "accessory_type"},
    // A hall's or land's code names the site of a voucher and of its lines.
    {"g_room", "accessory_no", "g_temple_2", "work_room"},
    {"g_room", "accessory_no", "h_temple", "work_room"},
    {"g_land", "accessory_no", "g_temple_2", "work_room"},
    {"g_land", "accessory_no", "h_temple", "work_room"},
    // A site's renter is the voucher's member.
    {"g_rent", "rent_no", "g_temple_2", "mem_no"},
    {"g_rent", "rent_no", "h_temple", "mem_no"},
    // A document's staff member and supplier go into each of its lines.
    {"g_donate_2", "sale_no", "donate", "sale_no"},
    {"g_buy_2", "cust_no", "instock", "cust_no"},
};

}  // namespace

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

int TypedLength(std::string_view table, std::string_view column) {
  int length = ColumnLength(table, column);
  for (const ColumnCopy& copy : kCopiesIntoShorterColumns) {
    if (length != 0 && SameText(copy.table, table) && SameText(copy.column, column))
      length = std::min(length, ColumnLength(copy.into_table, copy.into_column));
  }
  return length;
}

void LimitToColumn(TEdit& box, std::string_view table, std::string_view column) {
  const int length = TypedLength(table, column);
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
