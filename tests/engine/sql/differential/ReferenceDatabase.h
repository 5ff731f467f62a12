#pragma once
// SQLite in memory, the reference the engine's answers are held against. It
// knows our text order as the collations THAI and THAI_NOCASE, which call the
// engine's own comparison, and compares LIKE patterns with letter case.
#include <string>
#include <vector>

#include "tests/engine/sql/differential/ResultRows.h"

struct sqlite3;

namespace differential {

class ReferenceDatabase {
 public:
  ReferenceDatabase();
  ~ReferenceDatabase();
  ReferenceDatabase(const ReferenceDatabase&) = delete;
  ReferenceDatabase& operator=(const ReferenceDatabase&) = delete;

  // Runs a statement; std::runtime_error with SQLite's message when it fails.
  void Execute(const std::string& sql);
  // The rows of a query.
  std::vector<Row> Rows(const std::string& sql);
  // The rows the last statement changed.
  int Changes() const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace differential
