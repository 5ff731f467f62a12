// Correlated subqueries under every parent of the outer query: they read the
// row their outer node stands on, whatever groups, unites or joins above it.
#include <string>
#include <vector>

#include "tests/engine/sql/query/SelectFixture.h"

namespace {

class CorrelatedSubquery : public SelectTest {
 protected:
  CorrelatedSubquery() {
    MakeTable("t", "a INTEGER, s VARCHAR(10)", {{"1", "x"}, {"2", "y"}});
    MakeTable("u", "b INTEGER, v VARCHAR(10)", {{"1", "x"}, {"3", "z"}});
    MakeTable("w", "c INTEGER", {{"1"}, {"2"}, {"2"}});
    MakeTable("x", "id INTEGER, g FLOAT", {{"2", "1.0"}, {"2", "9.0"}, {"3", "4.0"}});
    MakeTable("y", "id INTEGER, h INTEGER", {{"2", "5"}, {"3", "6"}});
    MakeTable("z", "b INTEGER, c VARCHAR(5)", {{"2", "k"}, {"3", "m"}});
    MakeTable("t2", "a INTEGER, g FLOAT", {{"2", "1.0"}, {"3", "7.0"}});
  }
};

TEST_F(CorrelatedSubquery, ReadsTheOuterInputRowUnderEveryParent) {
  const QueryCase cases[] = {
      // Grouped.
      {"SELECT o.s AS c0, COUNT(*) AS c1 FROM t o WHERE EXISTS (SELECT * FROM u q WHERE q.b = o.a) GROUP BY "
       "o.s",
       {"x|1"}},
      {"SELECT o.s, COUNT(*) AS n FROM t o WHERE o.s IN (SELECT q.v FROM u q WHERE q.b = o.a) GROUP BY o.s",
       {"x|1"}},
      // An operand of a set operation.
      {"SELECT o.s AS c0 FROM t o WHERE EXISTS (SELECT * FROM u q WHERE q.b = o.a) UNION SELECT p.v AS c0 "
       "FROM u p",
       {"x", "z"}},
      {"SELECT o.s FROM t o WHERE NOT EXISTS (SELECT * FROM w q WHERE q.c = o.a + 1) INTERSECT "
       "SELECT r.s FROM t r",
       {"y"}},
      {"SELECT o.s FROM t o WHERE EXISTS (SELECT * FROM w q WHERE q.c = o.a + 1) EXCEPT "
       "SELECT p.v FROM u p WHERE p.b = 3",
       {"x"}},
      {"SELECT p.v FROM u p EXCEPT SELECT o.s FROM t o WHERE 1 = (SELECT COUNT(*) FROM w q WHERE q.c = o.a)",
       {"z"}},
      // Three tables joined: the outer columns read lie below a join already written.
      {"SELECT x.g FROM x INNER JOIN y ON y.id = x.id INNER JOIN z ON z.b = x.id "
       "WHERE NOT EXISTS (SELECT * FROM t2 q WHERE q.a = z.b AND q.g > x.g) ORDER BY x.g",
       {"1", "9"}},
      // The join below takes the outer column it shows only for the subquery.
      {"SELECT y.h FROM x INNER JOIN y ON y.id = x.id INNER JOIN z ON z.b = y.id "
       "WHERE EXISTS (SELECT * FROM t2 q WHERE q.a = y.id AND q.g < x.g)",
       {"5"}},
      // A scalar subquery in the select list of an explicit join whose input is filtered.
      {"SELECT (SELECT COUNT(*) FROM w q WHERE q.c = x.a) AS c0 FROM t x INNER JOIN u y ON x.a = y.b WHERE "
       "x.s = 'x'",
       {"1"}},
      {"SELECT x.s, (SELECT COUNT(*) FROM w q WHERE q.c = x.a) AS c0 FROM t x, u y WHERE x.a = y.b AND x.s "
       "<> 'q'",
       {"x|1"}},
      // The bare a is the subquery's second table's, though the outer row holds an a too.
      {"SELECT o.s, (SELECT COUNT(*) FROM w k, t2 q WHERE q.a = k.c AND a = 2) AS c0 FROM t o", {"x|2", "y|2"}},
  };
  ExpectRowsOfEach(cases);
  EXPECT_TRUE(TemporaryTables().empty());
}

}  // namespace
