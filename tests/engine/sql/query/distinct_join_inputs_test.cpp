// DISTINCT over a join whose input is itself a join: the input may drop rows
// only where nothing above it tells them apart.
#include <gtest/gtest.h>

#include "tests/engine/sql/query/CaseTables.h"

namespace {

class DistinctJoinInputs : public CaseTablesTest {};

// Two rows of x share the key the joins link by and differ in g, which a
// condition above the inner join reads.
const CaseTable kX{"x", "id INTEGER, g FLOAT", {{"2", "1.0"}, {"2", "9.0"}}};
const CaseTable kY{"y", "id INTEGER, h INTEGER", {{"2", "5"}}};
const CaseTable kZ{"z", "b INTEGER, c VARCHAR(5)", {{"2", "k"}}};
const CaseTable kW{"w", "b INTEGER, e VARCHAR(5)", {{"2", "m"}}};

TEST_F(DistinctJoinInputs, KeepEveryRowAConditionOrColumnAboveReads) {
  ExpectRows({
      // the WHERE of the outer join
      {{kX, kY, kZ},
       {},
       "SELECT DISTINCT z.c FROM x INNER JOIN y ON y.id = x.id INNER JOIN z ON z.b = x.id WHERE x.g > z.b",
       {"k"}},
      {{kX, kY, kZ},
       {},
       "SELECT DISTINCT y.h FROM x INNER JOIN y ON y.id = x.id INNER JOIN z ON z.b = x.id "
       "WHERE x.g + z.b > y.h + 5",
       {"5"}},
      // the ON condition of an outer join beyond its key pair
      {{kX, kY, kZ},
       {},
       "SELECT DISTINCT z.c FROM x INNER JOIN y ON y.id = x.id LEFT JOIN z ON z.b = x.id AND z.b < x.g "
       "ORDER BY z.c",
       {"NULL", "k"}},
      // two joins down
      {{kX, kY, kZ, kW},
       {},
       "SELECT DISTINCT w.e FROM x INNER JOIN y ON y.id = x.id INNER JOIN z ON z.b = x.id "
       "INNER JOIN w ON w.b = z.b WHERE x.g > w.b",
       {"m"}},
  });
}

}  // namespace
