#pragma once
// Results of both sides in one form: each value NULL, a number or a text
// (dates as yyyy-mm-dd), compared as multisets of rows with numbers taken to
// ten significant digits; and the check that our rows stand in the order an
// ORDER BY asks for.
#include <string>
#include <vector>

#include "tests/engine/sql/differential/QueryTree.h"

namespace differential {

struct Cell {
  enum class Type { Null, Number, Text };
  Type type = Type::Null;
  double number = 0;
  std::string text;
};
using Row = std::vector<Cell>;

std::string Canonical(const Cell& cell);
// The rows, each "v1 | v2 | ...", in sorted order.
std::vector<std::string> SortedRows(const std::vector<Row>& rows);
// Where the rows first break the order of the keys (the index of the second
// row of the pair), or -1. NULL sorts first, texts in Thai dictionary order
// with letter case, descending keys the other way round.
long OrderBreak(const std::vector<Row>& rows, const std::vector<OrderKey>& keys, const std::vector<Kind>& kinds);

}  // namespace differential
