#pragma once
// The statements of a register over a catalogue table in the accessory
// layout (the donation purposes, the temple's halls, land, ceremony articles
// and public utilities): code, name, type, unit, zone, quantity, cost, five
// price levels, stock flag, VAT flag and, in some tables, live. Only the
// first price level is kept: every save empties levels 2 to 5.
#include <string>

#include "app/core/SqlRegisterRows.h"

struct CatalogueLayout {
  std::string table;
  // The unit's column; its parameter is the column's name after a "p".
  std::string unit_column;
  // Without one the zone is written empty.
  bool zone_column;
  bool live_column;
  // The update's parameter for the code the row had when the edit began.
  std::string update_key_param;
};

RegisterSql CatalogueSql(const CatalogueLayout& layout);
