/*
 * Builds the random table contents and the expression pieces (values, conditions, predicates,
 * scalar and predicate subqueries, aggregates) from which statements are assembled. All randomness
 * goes through random_ by way of Chance, Below and Pick, so one seed replays one sequence of
 * tables and statements. Each expression method records the shapes it makes into shapes_, which
 * must point at a live set while they run. A Place limits what a method may make: subqueries only
 * while allowed and depth is below 2, enclosing-query columns only when correlate is set, and no
 * date literal where outputs is set.
 */
#include "tests/engine/sql/differential/Generator.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "tests/engine/sql/differential/Shapes.h"
#include "tests/engine/sql/differential/TextPieces.h"
#include "tests/engine/sql/differential/TreeBuilders.h"

namespace differential {

// The order here is the order of the literals in each row of TableData.rows.
const std::vector<ColumnDef>& Columns() {
  static const std::vector<ColumnDef> columns{{"k", Kind::Int},  {"n", Kind::Int},  {"f", Kind::Float},
                                              {"s", Kind::Text}, {"w", Kind::Text}, {"d", Kind::Date}};
  return columns;
}

const std::vector<std::string>& TableNames() {
  static const std::vector<std::string> names{"ta", "tb", "tc"};
  return names;
}

namespace {

const std::vector<Date> kDates{{2003, 1, 15}, {2003, 12, 31}, {2004, 2, 29}, {2004, 7, 4},
                               {2004, 12, 25}, {2005, 1, 1},  {2005, 6, 15}};

const std::vector<std::string> kComparisons{"=", "<>", "<", ">", "<=", ">="};

}  // namespace

// Names follow the order of Columns(); Kind::Int, for instance, gives {"k", "n"}.
std::vector<std::string> ColumnsOfKind(Kind kind) {
  std::vector<std::string> names;
  for (const ColumnDef& column : Columns())
    if (column.kind == kind) names.push_back(column.name);
  return names;
}

// For a subquery in FROM this lists the aliases of its items of the kind, for instance {"e0",
// "e2"}, and may be empty, which lets TableWith pass over that table.
std::vector<std::string> ColumnsOf(const TableRef& table, Kind kind) {
  if (!table.derived) return ColumnsOfKind(kind);
  std::vector<std::string> names;
  for (const Item& item : table.derived->items)
    if (item.expr->kind == kind) names.push_back(item.alias);
  return names;
}

// True only with a non-empty GROUP BY and at least one aggregate item, the case in which our
// dialect still gives one row for an empty input.
bool Select::GroupsWithEmptyRow() const {
  return !group_by.empty() &&
         std::any_of(items.begin(), items.end(), [](const Item& item) { return item.expr->op == Expr::Op::Aggregate; });
}

Generator::Generator(uint64_t seed) : random_(seed) {}

std::string Generator::Word() { return Pick(Words()); }

// Table data and query constants use different ranges. Data ints run from -3 to 12 and constants
// from 0 to 15. Data floats are quarters from -4.0 to 10.0 ((0..56 - 16) * 0.25) and constants are
// quarters from 0 to 10.0. Only constants get a case-flipped word, 30% of the time. Bool leaves
// the literal at its defaults.
Literal Generator::MakeLiteral(Kind kind, bool in_data) {
  Literal literal;
  literal.kind = kind;
  switch (kind) {
    case Kind::Int:
      literal.integer = in_data ? static_cast<int64_t>(Below(16)) - 3 : static_cast<int64_t>(Below(16));
      break;
    case Kind::Float:
      literal.real = in_data ? (static_cast<double>(Below(57)) - 16) * 0.25 : static_cast<double>(Below(41)) * 0.25;
      break;
    case Kind::Text:
      literal.text = in_data || Chance(0.7) ? Word() : FlipCase(Word());
      break;
    case Kind::Date:
      literal.date = Pick(kDates);
      break;
    case Kind::Bool:
      break;
  }
  return literal;
}

std::vector<TableData> Generator::MakeTables() {
  std::vector<TableData> tables;
  for (const std::string& name : TableNames()) {
    TableData table;
    table.name = name;
    // A table is empty 8% of the time and otherwise has 1 to 10 rows. The shuffled keys 1..20 give
    // "ta" distinct k values. Other tables draw k from 1 to 15 and may repeat it. Only non-k
    // columns can become NULL.
    const size_t count = Chance(0.08) ? 0 : 1 + Below(10);
    std::vector<int64_t> keys(20);
    std::iota(keys.begin(), keys.end(), 1);
    std::shuffle(keys.begin(), keys.end(), random_);
    for (size_t row = 0; row < count; ++row) {
      std::vector<Literal> values;
      for (const ColumnDef& column : Columns()) {
        Literal value = MakeLiteral(column.kind, true);
        if (column.name == "k")
          value.integer = name == "ta" ? keys[row] : static_cast<int64_t>(1 + Below(15));
        else
          value.null = Chance(0.15);
        values.push_back(value);
      }
      table.rows.push_back(std::move(values));
    }
    // A unique index goes only on "ta", the one table whose k values are distinct.
    if (name == "ta" && Chance(0.5)) table.indexes.push_back({"k", true});
    // Each index spec is added on its own 25% draw, so a table may get none or several.
    for (const char* columns : {"k", "n", "s", "s NOCASE", "d", "s, n", "w DESC"})
      if (Chance(0.25)) table.indexes.push_back({columns, false});
    tables.push_back(std::move(table));
  }
  return tables;
}

const TableRef& Generator::TableWith(const Scope& scope, Kind kind) {
  std::vector<const TableRef*> tables;
  for (const TableRef& table : scope.tables)
    if (!ColumnsOf(table, kind).empty()) tables.push_back(&table);
  return *Pick(tables);
}

ExprPtr Generator::ColumnOf(Kind kind, const Place& place) {
  // An enclosing-query column needs both correlate and an outer scope, plus a 35% draw. A bare
  // scope, as in an UPDATE's SET, leaves the qualifier empty.
  const bool outer = place.correlate && place.outer && Chance(0.35);
  const Scope& scope = outer ? *place.outer : *place.scope;
  const TableRef& table = TableWith(scope, kind);
  return ColumnRef(scope.bare ? std::string() : table.alias, Pick(ColumnsOf(table, kind)), kind);
}

ExprPtr Generator::Constant(Kind kind, const Place& place) {
  // A date literal where a result shows it would show as text, so a date column is used there
  // instead.
  if (kind == Kind::Date && place.outputs) return ColumnOf(kind, place);
  // An empty text literal is made 8% of the time. Its shape is recorded because our dialect reads
  // '' as NULL.
  if (kind == Kind::Text && Chance(0.08)) {
    shapes_->insert(shapes::kEmptyText);
    Literal empty;
    empty.kind = Kind::Text;
    return ConstantOf(empty);
  }
  return ConstantOf(MakeLiteral(kind, false));
}

// `leading`: the value starts a predicate, where our dialect would read a
// leading "(" as the start of a parenthesised condition, or an operation,
// which a scalar subquery there would end where the operand stands (our
// dialect reads an operand that begins with a subquery as that subquery
// alone); no scalar subquery stands there, and a date there is a column.
ExprPtr Generator::Value(Kind kind, const Place& place, int budget, bool leading) {
  // Two date literals would compare as the texts they are.
  if (kind == Kind::Date && leading) return ColumnOf(kind, place);
  // This makes a leaf when the budget is spent, for any date (there is no date arithmetic), or on
  // a 50% draw. A leaf may be a scalar subquery only off a leading position and above depth 2.
  if (budget <= 0 || kind == Kind::Date || Chance(0.5)) {
    if (place.subqueries && !leading && place.depth < 2 && Chance(0.08)) return ScalarSubquery(kind, place);
    return Chance(0.7) ? ColumnOf(kind, place) : Constant(kind, place);
  }
  if (kind == Kind::Text) {
    Expr concat;
    concat.op = Expr::Op::Concat;
    concat.kind = Kind::Text;
    // Both operands get budget 0, so a concatenation never nests another. The left operand is
    // leading.
    concat.args = {Value(Kind::Text, place, 0, true), Value(Kind::Text, place, 0)};
    shapes_->insert("concatenation");
    return Make(std::move(concat));
  }
  const Expr::Op op = Pick(std::vector<Expr::Op>{Expr::Op::Add, Expr::Op::Subtract, Expr::Op::Multiply});
  // A float operation takes an int second operand half the time.
  const Kind second = kind == Kind::Float && Chance(0.5) ? Kind::Int : kind;
  shapes_->insert("arithmetic");
  // Each level takes one from the budget, so budget 2 allows two nested operations at most.
  return Binary(op, kind, Value(kind, place, budget - 1, true), Value(second, place, budget - 1));
}

ExprPtr Generator::Conjunction(std::vector<ExprPtr> conjuncts) {
  // No conjuncts gives nullptr, which callers store as an absent WHERE. A single conjunct is
  // returned without an AND around it.
  if (conjuncts.empty()) return nullptr;
  if (conjuncts.size() == 1) return conjuncts.front();
  Expr expr;
  expr.op = Expr::Op::And;
  expr.args = std::move(conjuncts);
  return Make(std::move(expr));
}

ExprPtr Generator::Condition(const Place& place, int budget) {
  // With budget left, 20% of conditions become NOT, AND or OR over smaller conditions, each level
  // costing one.
  if (budget > 0 && Chance(0.2)) {
    Expr expr;
    if (Chance(0.25)) {
      expr.op = Expr::Op::Not;
      expr.args = {Condition(place, budget - 1)};
    } else {
      expr.op = Chance(0.5) ? Expr::Op::And : Expr::Op::Or;
      expr.args = {Condition(place, budget - 1), Condition(place, budget - 1)};
    }
    return Make(std::move(expr));
  }
  return Predicate(place, budget);
}

ExprPtr Generator::Comparison(const Place& place, int budget) {
  const Kind kind = Pick(std::vector<Kind>{Kind::Int, Kind::Int, Kind::Float, Kind::Text, Kind::Text, Kind::Date});
  ExprPtr left = Value(kind, place, budget, true);
  ExprPtr right;
  // A typed NULL right side, 5% of the time, exercises the rule that a comparison is never NULL.
  if (Chance(0.05)) {
    Literal null;
    null.kind = kind;
    null.null = true;
    right = ConstantOf(null);
  } else if (place.subqueries && place.depth < 2 && Chance(0.12)) {
    right = ScalarSubquery(kind, place);
  } else {
    right = Value(kind, place, budget);
  }
  return Compare(Pick(kComparisons), std::move(left), std::move(right));
}

ExprPtr Generator::Predicate(const Place& place, int budget) {
  // Without subqueries allowed, the draw stops below 80, so subquery predicates (80..99) never
  // appear. The bands are: comparison below 40, IS NULL 40–47, IN list 48–59, BETWEEN 60–69, LIKE
  // 70–79.
  const size_t choice = Below(place.subqueries && place.depth < 2 ? 100 : 80);
  if (choice < 40) return Comparison(place, budget);
  if (choice >= 80) return SubqueryPredicate(place);
  const Kind kind = Pick(std::vector<Kind>{Kind::Int, Kind::Float, Kind::Text, Kind::Text, Kind::Date});
  Expr expr;
  expr.negated = Chance(0.3);
  if (choice < 48) {
    expr.op = Expr::Op::IsNull;
    expr.args = {Value(kind, place, 1, true)};
    shapes_->insert("is-null");
  } else if (choice < 60) {
    expr.op = Expr::Op::InList;
    expr.args = {Value(kind, place, 1, true)};
    for (size_t i = 1 + Below(4); i > 0; --i) {
      Literal element = MakeLiteral(kind, false);
      element.null = Chance(0.12);
      // Elements are mostly literals, 12% of them NULL. On a 10% draw an element comes from
      // Constant instead, which may give the empty text.
      expr.args.push_back(Chance(0.1) ? Constant(kind, place) : ConstantOf(element));
    }
    shapes_->insert("in-list");
  } else if (choice < 70) {
    expr.op = Expr::Op::Between;
    expr.args = {Value(kind, place, 1, true)};
    for (int bound = 0; bound < 2; ++bound) {
      Literal literal = MakeLiteral(kind, false);
      literal.null = Chance(0.06);
      // A bound is a column 20% of the time, and a literal bound is NULL 6% of the time.
      expr.args.push_back(Chance(0.2) ? ColumnOf(kind, place) : ConstantOf(literal));
    }
    shapes_->insert("between");
  } else {
    expr.op = Expr::Op::Like;
    Literal pattern;
    pattern.kind = Kind::Text;
    pattern.text = LikePattern(Word(), random_);
    expr.args = {Value(Kind::Text, place, 1, true),
                 Chance(0.05) ? Constant(Kind::Text, place) : ConstantOf(pattern)};
    shapes_->insert("like");
  }
  return Make(std::move(expr));
}

ExprPtr Generator::SubqueryPredicate(const Place& place) {
  Expr expr;
  // Negation applies to EXISTS and IN alike.
  expr.negated = Chance(0.4);
  if (Chance(0.4)) {
    expr.op = Expr::Op::Exists;
    expr.sub = Subquery(Purpose::Exists, Kind::Int, place);
    shapes_->insert("exists");
    return Make(std::move(expr));
  }
  expr.op = Expr::Op::InSubquery;
  const Kind kind = Pick(std::vector<Kind>{Kind::Int, Kind::Int, Kind::Float, Kind::Text, Kind::Date});
  expr.args = {Value(kind, place, 1, true)};
  // Every IN subquery is marked with the NULL-probe shape.
  shapes_->insert(shapes::kNullProbe);
  expr.sub = Subquery(Purpose::In, kind, place);
  shapes_->insert("in-subquery");
  return Make(std::move(expr));
}

ExprPtr Generator::ScalarSubquery(Kind kind, const Place& place) {
  Expr expr;
  expr.op = Expr::Op::Scalar;
  expr.kind = kind;
  expr.sub = Subquery(Purpose::Scalar, kind, place);
  shapes_->insert("scalar-subquery");
  return Make(std::move(expr));
}

ExprPtr Generator::Aggregate(Kind kind, const Place& place) {
  // Aggregate arguments hold neither subqueries nor correlated columns.
  Place argument = place;
  argument.subqueries = false;
  argument.correlate = false;
  Expr expr;
  expr.op = Expr::Op::Aggregate;
  expr.kind = kind;
  switch (kind) {
    case Kind::Int:
      // Bounded aggregates leave out SUM. "COUNT(*)" is stored as COUNT with no argument.
      expr.function = bounded_aggregates_ ? Pick(std::vector<std::string>{"COUNT(*)", "COUNT", "MIN", "MAX"})
                                          : Pick(std::vector<std::string>{"COUNT(*)", "COUNT", "SUM", "MIN", "MAX"});
      if (expr.function == "COUNT(*)") {
        expr.function = "COUNT";
      } else if (expr.function == "COUNT") {
        const Kind counted = Pick(std::vector<Kind>{Kind::Int, Kind::Float, Kind::Text, Kind::Date});
        expr.args = {ColumnOf(counted, argument)};
      } else {
        // Bounded MIN and MAX take a bare column, so their result is a value already stored.
        expr.args = {bounded_aggregates_ ? ColumnOf(Kind::Int, argument) : Value(Kind::Int, argument, 1)};
      }
      break;
    case Kind::Float:
      if (bounded_aggregates_) {
        expr.function = Chance(0.5) ? "MIN" : "MAX";
        expr.args = {ColumnOf(Kind::Float, argument)};
        break;
      }
      expr.function = Pick(std::vector<std::string>{"SUM", "AVG", "MIN", "MAX"});
      // AVG takes an int argument half the time, and the aggregate's kind stays Float.
      expr.args = {Value(expr.function == "AVG" && Chance(0.5) ? Kind::Int : Kind::Float, argument, 1)};
      break;
    case Kind::Text:
    // Text and dates only get MIN or MAX over a column.
    case Kind::Date:
      expr.function = Chance(0.5) ? "MIN" : "MAX";
      expr.args = {ColumnOf(kind, argument)};
      break;
    case Kind::Bool:
      break;
  }
  shapes_->insert("aggregate");
  return Make(std::move(expr));
}

}  // namespace differential
