#include "app/core/WindowParts.h"

#include "app/core/WorkingFolder.h"
#include "engine/access/Database.h"

void ShowColumns(TDBGrid& grid, const std::vector<GridColumn>& columns) {
  grid.Columns().Clear();
  for (const GridColumn& shown : columns) {
    TColumn* column = grid.Columns().Add();
    column->SetFieldName(shown.field);
    column->SetTitle(shown.title);
    column->SetVisible(shown.visible);
  }
}

void EnterMovesTo(TWinControl& from, TWinControl& to) {
  from.OnKeyPress = [&to](TObject*, char32_t& key) {
    if (key != U'\r') return;
    key = 0;
    to.SetFocus();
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
