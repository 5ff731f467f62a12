#pragma once
// The names of the shapes a generated statement holds where our engine once
// answered wrong, counted apart in the closing figures; the generator names
// its other shapes in place.
#include <string>

namespace differential::shapes {

// A correlated subquery in a SELECT that joins tables, groups or is an
// operand of a set operation, or inside another subquery.
inline const std::string kCorrelatedUnderAnyParent = "correlated-any-parent";
// EXISTS, IN or a scalar subquery in the WHERE of an UPDATE or a DELETE.
inline const std::string kDmlSubquery = "dml-subquery";
// DISTINCT over a join whose input is itself a join (three tables).
inline const std::string kDistinctJoinOfJoins = "distinct-join-of-joins";
// value IN (subquery) where the value may be NULL.
inline const std::string kNullProbe = "null-probe";
// The literal '' anywhere.
inline const std::string kEmptyText = "empty-text";

// One stored column shown twice in a select list, under two aliases (an ORDER BY
// of either alias, or an INSERT ... SELECT of the list).
inline const std::string kRepeatedColumn = "repeated-column";
// INSERT ... SELECT of a computed text declared wider than the column it goes
// into, whose value fits (it raised 20056 "Buffer size exceeded").
inline const std::string kInsertWideText = "insert-wide-text";

// An UPDATE or DELETE with text after its WHERE's condition, which ours must
// refuse (20260) without changing a row; SQLite runs nothing.
inline const std::string kTextAfterWhere = "text-after-where";
// A scalar subquery in an UPDATE's SET that reads the table the UPDATE changes.
inline const std::string kSetSubqueryOverTarget = "set-subquery-over-target";
// A set operation whose left operand shows one column twice and whose right
// operand's WHERE holds a correlated subquery.
inline const std::string kRepeatedLeftCorrelatedRight = "repeated-left-correlated-right";
// ORDER BY a position after a parenthesised set operation.
inline const std::string kSetOrderByPosition = "set-order-by-position";
// A subquery in FROM joined to a stored table, on either side and by any
// join, filtered by a WHERE of its own and showing its columns under aliases
// or computing them.
inline const std::string kFromSubquery = "from-subquery";

}  // namespace differential::shapes
