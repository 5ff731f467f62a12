#pragma once
// The layout of a printed register list: every row of the register's table,
// sorted by its number or by its name, printed by "รายงาน".
#include <string>

#include "app/core/ReportWindow.h"

struct RegisterList {
  std::string alias;    // the window's own connection
  std::string caption;  // the window's
  std::string title;    // the printed title
  std::string table;
  std::string number_field;
  std::string name_field;
};

ReportLayout RegisterListLayout(const RegisterList& list);
