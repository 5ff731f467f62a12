// An empty text is NULL wherever it arises: written in a statement, stored,
// or computed by an expression.
#include <gtest/gtest.h>

#include "tests/engine/sql/query/CaseTables.h"

namespace {

class EmptyText : public CaseTablesTest {};

const CaseTable kT{"t", "a INTEGER, s VARCHAR(5)", {{"1", "p"}, {"2", "NULL"}}};
// The same with an index on s, which a search for NULL walks.
const CaseTable kIndexed{"t", "a INTEGER, s VARCHAR(5)", {{"1", "p"}, {"2", "NULL"}}, {"CREATE INDEX t_s ON t (s)"}};

TEST_F(EmptyText, IsNullAsALiteralAStoredValueAndAResult) {
  ExpectRows({
      {{kT}, {}, "SELECT a FROM t WHERE '' IS NULL ORDER BY a", {"1", "2"}},
      {{kT}, {}, "SELECT a, '' FROM t ORDER BY a", {"1|NULL", "2|NULL"}},
      // a comparison with NULL holds only for "<>"
      {{kT}, {}, "SELECT a FROM t WHERE s > '' ORDER BY a", {}},
      {{kT}, {}, "SELECT COUNT(*) FROM t WHERE '' = ''", {"0"}},
      // stored
      {{kT}, {"INSERT INTO t (a, s) VALUES (3, '')"}, "SELECT a FROM t WHERE s IS NULL ORDER BY a", {"2", "3"}},
      {{kIndexed}, {"INSERT INTO t (a, s) VALUES (3, '')"}, "SELECT a FROM t WHERE s IS NULL ORDER BY a", {"2", "3"}},
      {{kT}, {"UPDATE t SET s = '' WHERE a = 1"}, "SELECT COUNT(s), COUNT(*) FROM t", {"0|2"}},
      {{kT}, {"INSERT INTO t (a, s) VALUES (3, '')"}, "SELECT s, COUNT(*) FROM t GROUP BY s ORDER BY s",
       {"NULL|2", "p|1"}},
      // computed
      {{kT}, {}, "SELECT a FROM t WHERE SUBSTRING(s FROM 5 FOR 2) IS NULL ORDER BY a", {"1", "2"}},
      {{kT}, {}, "SELECT COUNT(*) FROM t WHERE TRIM('  ') IS NULL", {"2"}},
      {{kT}, {}, "SELECT a FROM t WHERE CAST(s AS VARCHAR(0)) IS NULL ORDER BY a", {"1", "2"}},
  });
}

}  // namespace
