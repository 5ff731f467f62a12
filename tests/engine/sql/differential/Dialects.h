#pragma once
// A statement's text in our dialect, and in SQLite's made to follow our
// engine's rules where SQLite's own differ:
// - a comparison is never NULL: with a NULL side "<>" is true and the others false;
// - NULL + x is x and NULL - x is -x, while x + NULL is NULL;
// - || drops a NULL side, and a text that comes out empty is NULL; so is the literal '';
// - text compares in Thai dictionary order (the collation THAI, which calls the
//   engine's own), case-sensitively; IN lists and BETWEEN ignore ASCII letter
//   case (THAI_NOCASE), and so do MIN and MAX;
// - IN and BETWEEN are NULL when the value (or, for BETWEEN, a bound) is NULL;
//   a NULL element of an IN list matches nothing;
// - value IN (subquery) is never NULL: a NULL value is in the subquery when the
//   subquery has a NULL row, any other value when some row equals it;
// - INTERSECT binds tighter than UNION and EXCEPT;
// - a SELECT that groups by a list and shows an aggregate gives one row (group
//   columns NULL) for an empty input;
// - an UPDATE's SET values see the new values of the columns set before them;
// - an UPDATE or DELETE judges every row against the table as it was before
//   its first change, and an UPDATE's SET subqueries read it so too (from a
//   copy SQLite makes before the UPDATE);
// - dates are written dd/mm/yyyy in our dialect and compared as dates; SQLite
//   keeps them as yyyy-mm-dd texts.
// LIKE is case-sensitive in both (SQLite's case_sensitive_like is set on).
#include <string>

#include "tests/engine/sql/differential/Generator.h"
#include "tests/engine/sql/differential/QueryTree.h"

namespace differential {

enum class Dialect { Ours, Sqlite };

std::string Render(const Statement& statement, Dialect dialect);
// CREATE TABLE, its CREATE INDEX statements (ours only) and one INSERT per row.
std::vector<std::string> TableStatements(const TableData& table, Dialect dialect);

}  // namespace differential
