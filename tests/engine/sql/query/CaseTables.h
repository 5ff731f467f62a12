#pragma once
// Tables of cases whose every case brings its own small tables: each case
// makes them anew, runs its statements and reads its query, so the cases of
// one test share a database file and nothing else.
#include <string>
#include <vector>

#include "tests/engine/sql/query/SelectFixture.h"

// A table of a case: CREATE TABLE name (columns), then the rows ("NULL" for
// none), then the indexes, each "CREATE INDEX ..." text.
struct CaseTable {
  std::string name;
  std::string columns;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> indexes = {};
};

struct TableCase {
  std::vector<CaseTable> tables;
  // Run before the query, in order.
  std::vector<std::string> statements;
  std::string query;
  std::vector<std::string> rows;
};

class CaseTablesTest : public SelectTest {
 protected:
  // The rows the case's query gives over its tables after its statements;
  // the tables of an earlier case of the same names go first.
  std::vector<std::string> CaseRows(const TableCase& c) {
    for (const CaseTable& table : c.tables) {
      Run("DROP TABLE IF EXISTS " + table.name);
      MakeTable(table.name, table.columns, table.rows);
      for (const std::string& index : table.indexes) Run(index);
    }
    for (const std::string& statement : c.statements) Run(statement);
    return RowsFor(c.query);
  }

  // Every case gives its rows; a failing one names its query, an error its message.
  void ExpectRows(const std::vector<TableCase>& cases) {
    for (const TableCase& c : cases) {
      try {
        EXPECT_EQ(CaseRows(c), c.rows) << c.query;
      } catch (const Exception& error) {
        ADD_FAILURE() << c.query << ": " << error.Message();
      }
    }
  }
};
