#pragma once
// SQLite's side of the statements: our collation of text keys, prepared
// statements freed with their owner, text read back, and the windows' texts
// joined and bound by name.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "bench/compare/Workload.h"

// Registers "THAI", a collation that calls our engine's collation of text
// (CollateText) on the code page 874 text ours holds: SQLite's UTF-8 text is
// converted first unless it is ASCII, which the code page keeps as is.
// Raises when SQLite refuses it.
void RegisterThaiCollation(sqlite3* db);

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The column's text, empty for NULL.
std::string Text(sqlite3_stmt* statement, int column);

// A window's statement lines as one text.
std::string Joined(const auto& lines) {
  std::string text;
  for (const auto& line : lines) text += line;
  return text;
}

// Bound by parameter name (":name"); the value must outlive the step.
void BindText(sqlite3_stmt* statement, const char* name, const std::string& value);
void BindDouble(sqlite3_stmt* statement, const char* name, double value);
// The 23 parameters of the donation window's line statements.
void BindLine(sqlite3_stmt* statement, const DonationLine& line);
