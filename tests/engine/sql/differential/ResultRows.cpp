/*
 * Puts both sides' cells into one comparable form. Canonical renders a cell, SortedRows renders
 * and sorts whole rows so that two results compare as multisets, and OrderBreak walks adjacent
 * rows through the ORDER BY keys with CompareCells.
 */
#include "tests/engine/sql/differential/ResultRows.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Collation.h"

namespace differential {

std::string Canonical(const Cell& cell) {
  switch (cell.type) {
    case Cell::Type::Null:
      return "NULL";
    case Cell::Type::Number: {
      char text[40];
      // Negative zero is mapped to 0, so both print "0"; %.10g keeps ten significant digits, so
      // 1/3 prints as 0.3333333333.
      std::snprintf(text, sizeof text, "%.10g", cell.number == 0 ? 0.0 : cell.number);
      return text;
    }
    case Cell::Type::Text:
      return "'" + cell.text + "'";
  }
  return {};
}

std::vector<std::string> SortedRows(const std::vector<Row>& rows) {
  std::vector<std::string> texts;
  for (const Row& row : rows) {
    std::string text;
    for (size_t i = 0; i < row.size(); ++i) text += (i ? " | " : "") + Canonical(row[i]);
    texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

namespace {

// < 0, 0 or > 0 as a sorts before, with or after b in ascending order.
int CompareCells(const Cell& a, const Cell& b, Kind kind) {
  // NULL sorts before any value: a NULL against 5 gives 0 - 1 = -1.
  if (a.type == Cell::Type::Null || b.type == Cell::Type::Null)
    return (a.type != Cell::Type::Null) - (b.type != Cell::Type::Null);
  if (a.type == Cell::Type::Number && b.type == Cell::Type::Number)
    return (a.number > b.number) - (a.number < b.number);
  if (kind == Kind::Text) return CollateText(Utf8ToCp874(a.text), Utf8ToCp874(b.text), false);
  return a.text.compare(b.text);
}

}  // namespace

long OrderBreak(const std::vector<Row>& rows, const std::vector<OrderKey>& keys, const std::vector<Kind>& kinds) {
  // For ascending rows 1, 3, 2, the pair (3, 2) has order > 0 at i = 2, so 2 is returned. A key
  // with order < 0 settles its pair, and the later keys are skipped.
  for (size_t i = 1; i < rows.size(); ++i) {
    for (const OrderKey& key : keys) {
      int order = CompareCells(rows[i - 1][key.item], rows[i][key.item], kinds[key.item]);
      if (key.descending) order = -order;
      if (order < 0) break;
      if (order > 0) return static_cast<long>(i);
    }
  }
  return -1;
}

}  // namespace differential
