/*
 * Helpers for windows that build their parts in code. They lay out grid columns, make Enter move
 * the cursor between controls, and make each window's database connection component, owned by the
 * window it is made for.
 */
#include "app/core/WindowParts.h"

#include <string_view>

#include "app/core/DocumentNumber.h"
#include "app/core/WorkingFolder.h"
#include "engine/access/Database.h"
#include "platform/rtl/TextCase.h"

namespace {

bool IsNumberField(std::string_view field) {
  constexpr std::string_view suffix = "_no";
  // True only when the name is longer than "_no" and ends with it in any letter case: "bill_no"
  // and "BILL_NO" match, but "_no" alone does not.
  return field.size() > suffix.size() && SameText(field.substr(field.size() - suffix.size()), suffix);
}

}  // namespace

void ShowColumns(TDBGrid& grid, const std::vector<GridColumn>& columns) {
  // Clearing first drops any columns the grid had, so a repeated call leaves exactly the given
  // list.
  grid.Columns().Clear();
  for (const GridColumn& shown : columns) {
    TColumn* column = grid.Columns().Add();
    column->SetFieldName(shown.field);
    column->SetTitle(shown.title);
    column->SetVisible(shown.visible);
    if (IsNumberField(shown.field)) column->SetNumbers(kSeriesPrefixLength);
    // A positive width is set after SetNumbers, so an explicit width has the last word.
    if (shown.width > 0) column->SetWidth(shown.width);
  }
}

void EnterMovesTo(TWinControl& from, TWinControl& to) {
  // This replaces any earlier OnKeyPress of `from`. The handler holds a reference to `to`, so `to`
  // must live as long as `from` can get keys; setting the key to 0 swallows the Enter.
  from.OnKeyPress = [&to](TObject*, char32_t& key) {
    if (key != U'\r') return;
    key = 0;
    to.SetFocus();
  };
}

void EnterMovesOn(TWinControl& from) {
  // This likewise replaces any earlier OnKeyPress of `from`.
  from.OnKeyPress = [&from](TObject*, char32_t& key) {
    if (key != U'\r') return;
    key = 0;
    from.SelectNextTabStop();
  };
}

TVTRDatabase& MakeWindowDatabase(TComponent& owner, const std::string& name, const std::string& alias) {
  auto* database = new TVTRDatabase(&owner);
  database->SetName(name);
  database->SetDatabaseName(alias);
  database->SetDatabaseFileName(WorkingPath(kDatabaseFileName));
  database->SetSessionName("Default");
  database->Exclusive = false;
  database->MultiUser = true;
  database->MaxConnections = 500;
  return *database;
}
