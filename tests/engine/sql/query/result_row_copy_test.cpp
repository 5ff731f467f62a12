// A result row takes the stored fields it shows as their bytes, a table's
// fields laid out alike copied as one block: whatever order the columns
// take, however the tables' fields interleave, with NULLs, a missing join
// side and computed columns between them, each row holds its own values.
#include <gtest/gtest.h>

#include "tests/engine/sql/query/SelectFixture.h"

namespace {

using Rows = std::vector<std::string>;

class ResultRowCopies : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    MakeTable(
        "t", "a INTEGER, b VARCHAR(6), c FLOAT, e DATE",
        {{"1", "x", "1.5", "01/03/2026"}, {"2", "NULL", "NULL", "NULL"}, {"3", "zz", "3.25", "02/03/2026"}});
    MakeTable("u", "k INTEGER, name VARCHAR(10)", {{"1", "one"}, {"3", "three"}, {"4", "four"}});
  }
};

TEST_F(ResultRowCopies, EveryRowHoldsItsOwnValuesWhateverTheColumnsLayout) {
  struct Case {
    const char* sql;
    Rows rows;
  };
  const Case cases[] = {
      {"SELECT t.*, u.* FROM t, u WHERE t.a = u.k ORDER BY t.a",
       {"1|x|1.5|01/03/2026|1|one", "3|zz|3.25|02/03/2026|3|three"}},
      {"SELECT t.a, u.name, t.b, t.c FROM t LEFT JOIN u ON t.a = u.k ORDER BY t.a",
       {"1|one|x|1.5", "2|NULL|NULL|NULL", "3|three|zz|3.25"}},
      {"SELECT u.name, t.e, t.b FROM u LEFT JOIN t ON t.a = u.k ORDER BY u.k",
       {"one|01/03/2026|x", "three|02/03/2026|zz", "four|NULL|NULL"}},
      {"SELECT c, b, a FROM t ORDER BY a", {"1.5|x|1", "NULL|NULL|2", "3.25|zz|3"}},
      {"SELECT a + 1, b, a * 2, c FROM t ORDER BY a", {"2|x|2|1.5", "3|NULL|4|NULL", "4|zz|6|3.25"}},
      {"SELECT x.a, y.a, x.b, y.b FROM t x, t y WHERE x.a = y.a + 1 ORDER BY x.a",
       {"2|1|NULL|x", "3|2|zz|NULL"}},
      {"SELECT b, a FROM t", {"x|1", "NULL|2", "zz|3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsFor(c.sql), c.rows) << c.sql;
}

}  // namespace
