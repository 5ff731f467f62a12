/*
 * Builds immutable Expr nodes behind shared pointers to const, so one node may sit in several
 * trees; each maker fills only the fields its Op reads.
 */
#pragma once
// Small makers of the tree's nodes, shared by the generator's parts.
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/sql/differential/QueryTree.h"

namespace differential {

inline ExprPtr Make(Expr expr) { return std::make_shared<const Expr>(std::move(expr)); }

inline ExprPtr Binary(Expr::Op op, Kind kind, ExprPtr left, ExprPtr right) {
  Expr expr;
  expr.op = op;
  expr.kind = kind;
  expr.args = {std::move(left), std::move(right)};
  return Make(std::move(expr));
}

// The kind is left at its default, Bool, since a comparison is only ever a condition.
inline ExprPtr Compare(std::string comparison, ExprPtr left, ExprPtr right) {
  Expr expr;
  expr.op = Expr::Op::Compare;
  expr.comparison = std::move(comparison);
  expr.args = {std::move(left), std::move(right)};
  return Make(std::move(expr));
}

inline ExprPtr ColumnRef(const std::string& qualifier, const std::string& column, Kind kind) {
  Expr expr;
  expr.op = Expr::Op::Column;
  expr.kind = kind;
  expr.qualifier = qualifier;
  expr.column = column;
  return Make(std::move(expr));
}

// The node takes its kind from the literal, so a constant's kind always agrees with its value.
inline ExprPtr ConstantOf(Literal literal) {
  Expr expr;
  expr.op = Expr::Op::Constant;
  expr.kind = literal.kind;
  expr.literal = std::move(literal);
  return Make(std::move(expr));
}

}  // namespace differential
