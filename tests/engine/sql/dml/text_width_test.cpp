// A text goes into a text field that holds its characters, whatever the
// width of the column or expression it was read from; a text longer than the
// field is refused and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/sql/dml/DmlFixture.h"

namespace {

using Texts = std::vector<std::string>;

class TextWidths : public DmlTest {
 protected:
  TextWidths() {
    Run("CREATE TABLE t (a INTEGER, s VARCHAR(10)); INSERT INTO t VALUES (1, 'x')");
    Run("CREATE TABLE u (a INTEGER, s VARCHAR(2), w VARCHAR(10))");
  }
};

TEST_F(TextWidths, ATextGoesIntoANarrowerFieldThatHoldsIt) {
  struct Case {
    const char* sql;
    Texts rows;
  };
  const Case cases[] = {
      {"INSERT INTO u (a, s) SELECT a, s || 'y' FROM t", {"1|xy|-"}},
      {"INSERT INTO u (a, s) SELECT a, s FROM t", {"1|x|-"}},
      {"INSERT INTO u (a, s) VALUES (2, (SELECT s FROM t WHERE a = 1))", {"2|x|-"}},
      {"INSERT INTO u (a, w) VALUES (3, 'ab'); UPDATE u SET s = w", {"3|ab|ab"}},
      {"INSERT INTO u (a, w) VALUES (4, 'q'); UPDATE u SET s = (SELECT s || 'y' FROM t WHERE a = 1)",
       {"4|xy|q"}},
  };
  for (const Case& c : cases) {
    Run("DELETE FROM u");
    EXPECT_EQ(ErrorOf(c.sql), "") << c.sql;
    EXPECT_EQ(Rows("u"), c.rows) << c.sql;
  }
}

TEST_F(TextWidths, ATextLongerThanItsFieldIsRefusedAndChangesNothing) {
  Run("INSERT INTO u (a, s, w) VALUES (1, 'p', 'abc')");
  for (const char* sql : {"INSERT INTO u (a, s) SELECT a, s || 'yz' FROM t",
                          "INSERT INTO u (a, s) SELECT a, w FROM u", "UPDATE u SET s = w"}) {
    EXPECT_EQ(ErrorOf(sql), "Buffer size exceeded - Native error: 20056") << sql;
    EXPECT_EQ(Rows("u"), Texts{"1|p|abc"}) << sql;
  }
}

}  // namespace
