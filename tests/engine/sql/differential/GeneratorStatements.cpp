// The generator's statements: SELECTs with their FROM and subqueries, set
// operations, UPDATE, DELETE and INSERT ... SELECT.
#include <algorithm>
#include <numeric>
#include <utility>

#include "tests/engine/sql/differential/Generator.h"
#include "tests/engine/sql/differential/Shapes.h"
#include "tests/engine/sql/differential/TreeBuilders.h"

namespace differential {

namespace {

const std::vector<Kind> kItemKinds{Kind::Int, Kind::Int, Kind::Float, Kind::Text, Kind::Text, Kind::Date};

// The tables a SELECT's FROM names.
std::set<std::string> TablesOf(const Select& select) {
  std::set<std::string> tables;
  for (const TableRef& table : select.from.tables) tables.insert(table.table);
  return tables;
}

// A place in the scope that holds no subquery, for a value no result shows.
Generator::Place PlainPlace(const Generator::Scope& scope, Generator::Frame& frame) {
  Generator::Place place;
  place.scope = &scope;
  place.frame = &frame;
  place.subqueries = false;
  place.outputs = false;
  return place;
}

}  // namespace

ExprPtr Generator::JoinEquality(const Scope& scope, size_t right) {
  const size_t left = Below(right);
  const TableRef& first = scope.tables[left];
  const TableRef& second = scope.tables[right];
  std::vector<Kind> kinds;
  for (const Kind kind : {Kind::Int, Kind::Int, Kind::Int, Kind::Text, Kind::Text, Kind::Date})
    if (!ColumnsOf(first, kind).empty() && !ColumnsOf(second, kind).empty()) kinds.push_back(kind);
  const Kind kind = Pick(kinds);
  ExprPtr a = ColumnRef(first.alias, Pick(ColumnsOf(first, kind)), kind);
  ExprPtr b = ColumnRef(second.alias, Pick(ColumnsOf(second, kind)), kind);
  return Chance(0.5) ? Compare("=", a, b) : Compare("=", b, a);
}

TableRef Generator::DerivedTable() {
  auto select = std::make_shared<Select>();
  Scope scope;
  scope.tables.push_back({Pick(TableNames()), NewAlias()});
  select->from.tables = scope.tables;
  Frame frame;
  const Place place = PlainPlace(scope, frame);
  Place item_place = place;
  item_place.outputs = true;
  // The names e0, e1, ... are none of the stored columns' and none of the
  // statement's own items' (c0, ...), where our engine reads a name otherwise
  // than SQLite: it finds a name of a subquery over one stored table among the
  // table's columns and the subquery's aliases alike, the first it meets
  // winning, so an alias that is another column's name reads that column; and
  // a name in WHERE, ON or HAVING that is an alias of the statement's own
  // select list, under that item's qualifier, reads the item's column.
  std::vector<Kind> kinds{Pick(std::vector<Kind>{Kind::Int, Kind::Int, Kind::Text, Kind::Date})};
  for (size_t i = Below(3); i > 0; --i) kinds.push_back(Pick(kItemKinds));
  for (size_t i = 0; i < kinds.size(); ++i) {
    ExprPtr item = Chance(0.6) ? ColumnOf(kinds[i], item_place) : Value(kinds[i], item_place, 1);
    if (item->op != Expr::Op::Column) shapes_->insert("from-subquery-computed");
    select->items.push_back({item, "e" + std::to_string(i)});
  }
  if (Chance(0.8)) {
    select->where = Condition(place, 1);
    shapes_->insert("from-subquery-where");
  }
  shapes_->insert(shapes::kFromSubquery);
  return {"", NewAlias(), select};
}

From Generator::MakeFrom(size_t tables, bool explicit_joins, Scope& scope,
                         std::vector<ExprPtr>& join_conditions, bool derived) {
  From from;
  from.explicit_joins = explicit_joins;
  const size_t derived_at = derived ? Below(tables) : tables;
  for (size_t i = 0; i < tables; ++i) {
    if (i == derived_at) {
      scope.tables.push_back(DerivedTable());
      if (i > 0) shapes_->insert("from-subquery-second");
      continue;
    }
    std::string table = Pick(TableNames());
    if (i == 0 && !next_from_table_.empty()) table = std::exchange(next_from_table_, std::string());
    scope.tables.push_back({table, NewAlias()});
  }
  from.tables = scope.tables;
  for (size_t i = 1; i < tables; ++i) {
    if (!explicit_joins) {
      if (Chance(0.85)) join_conditions.push_back(JoinEquality(scope, i));
      if (derived) shapes_->insert("from-subquery-comma-join");
      continue;
    }
    // A CROSS JOIN only joins the last table: our dialect reads the joins
    // after one as joins of the table it crosses with, not of the whole.
    const bool last = i + 1 == tables;
    const std::string type = last && Chance(0.1) ? "CROSS" : Chance(derived ? 0.3 : 0.12) ? "LEFT" : "INNER";
    from.join_types.push_back(type);
    const std::string join = type == "INNER" ? "inner-join" : type == "LEFT" ? "left-join" : "cross-join";
    shapes_->insert(join);
    if (derived) shapes_->insert("from-subquery-" + join);
    if (type == "CROSS") {
      from.on.push_back(nullptr);
      continue;
    }
    std::vector<ExprPtr> on{JoinEquality(scope, i)};
    if (type == "INNER" && Chance(0.3)) {
      // A further condition on the tables joined so far.
      Scope joined;
      joined.tables.assign(scope.tables.begin(), scope.tables.begin() + static_cast<long>(i) + 1);
      Frame frame;
      on.push_back(Condition(PlainPlace(joined, frame), 1));
    }
    from.on.push_back(Conjunction(std::move(on)));
  }
  shapes_->insert(tables == 1 ? "one-table" : tables == 2 ? "join-2" : "join-3");
  if (tables > 1) shapes_->insert(explicit_joins ? "explicit-join" : "implicit-join");
  return from;
}

// The correlation of a subquery: a comparison of one of its columns with one
// of the enclosing query's, mostly an equality.
void Generator::SubqueryCorrelation(const Place& outer, Frame& frame, const Scope& scope,
                                    std::vector<ExprPtr>& conjuncts) {
  const Kind kind = Pick(std::vector<Kind>{Kind::Int, Kind::Int, Kind::Int, Kind::Float, Kind::Text, Kind::Date});
  const TableRef& inner = TableWith(scope, kind);
  const TableRef& enclosing = TableWith(*outer.scope, kind);
  ExprPtr mine = ColumnRef(inner.alias, Pick(ColumnsOf(inner, kind)), kind);
  ExprPtr theirs =
      ColumnRef(outer.scope->bare ? std::string() : enclosing.alias, Pick(ColumnsOf(enclosing, kind)), kind);
  conjuncts.push_back(Compare(Chance(0.7) ? "=" : Pick(std::vector<std::string>{"<>", "<", ">="}), mine, theirs));
  shapes_->insert("correlated");
  if (!outer.frame->plain) shapes_->insert(shapes::kCorrelatedUnderAnyParent);
}

SelectPtr Generator::Subquery(Purpose purpose, Kind kind, const Place& outer) {
  auto select = std::make_shared<Select>();
  Scope scope;
  Frame frame;
  std::vector<ExprPtr> conjuncts;
  const bool grouped = purpose != Purpose::Scalar && Chance(0.1);
  select->from = MakeFrom(Chance(0.2) ? 2 : 1, false, scope, conjuncts);
  Place place;
  place.scope = &scope;
  place.outer = outer.scope;
  place.frame = &frame;
  place.depth = outer.depth + 1;
  place.subqueries = place.depth < 2;
  place.outputs = false;
  place.correlate = std::exchange(force_correlation_, false) || Chance(0.7);
  // A subquery is no plain parent: a correlated subquery inside one counts
  // as correlated under any parent.
  frame.plain = false;
  if (place.correlate) SubqueryCorrelation(outer, frame, scope, conjuncts);
  for (size_t i = Below(3); i > 0; --i) conjuncts.push_back(Condition(place, 1));
  select->where = Conjunction(std::move(conjuncts));

  // Items and groups name the subquery's own tables only.
  Place item_place = place;
  item_place.subqueries = false;
  item_place.correlate = false;
  item_place.outputs = true;
  switch (purpose) {
    case Purpose::Exists:
      if (grouped) {
        // Grouping with an aggregate: an empty input still gives its one row.
        select->group_by.push_back(ColumnOf(Pick(kItemKinds), item_place));
        select->items.push_back({Aggregate(Kind::Int, item_place), "c0"});
        if (Chance(0.5)) select->having = Compare(">", Aggregate(Kind::Int, item_place), ConstantOf(MakeLiteral(Kind::Int, false)));
        shapes_->insert("group-by");
      } else if (Chance(0.5)) {
        select->items.push_back({Value(Pick(kItemKinds), item_place, 1), "c0"});
      }
      break;
    case Purpose::In: {
      ExprPtr item = Value(kind, item_place, 1);
      if (grouped && item->op == Expr::Op::Column) {
        select->group_by.push_back(item);
        shapes_->insert("group-by");
      }
      select->distinct = select->group_by.empty() && Chance(0.15);
      select->items.push_back({item, "c0"});
      break;
    }
    case Purpose::Scalar:
      select->items.push_back({Aggregate(kind, item_place), "c0"});
      break;
  }
  shapes_->insert("subquery");
  return select;
}

SelectPtr Generator::MakeSelect(const SelectOptions& options) {
  auto select = std::make_shared<Select>();
  Scope scope;
  Frame frame;
  std::vector<ExprPtr> conjuncts;
  const size_t tables = options.insert_source ? 1 + Below(2) : std::vector<size_t>{1, 1, 1, 2, 2, 2, 3, 3}[Below(8)];
  const bool explicit_joins = tables > 1 && Chance(0.5);
  // A subquery in FROM stands beside one stored table.
  const bool derived = tables == 2 && !options.insert_source && Chance(0.3);
  select->from = MakeFrom(tables, explicit_joins, scope, conjuncts, derived);
  const bool grouped = !options.insert_source && !options.repeat_column && Chance(0.28);
  frame.plain = !grouped && !options.set_operand && tables == 1;
  Place place;
  place.scope = &scope;
  place.frame = &frame;
  place.outputs = false;
  Place item_place = place;
  item_place.outputs = !options.insert_source;
  const bool distinct =
      !grouped && Chance(tables < 3 ? 0.2 : 0.4);
  // DISTINCT over three tables that shows the last one's columns only and
  // compares a column of the first with one of the last: the rows of the first
  // that differ in the compared column only must all meet the comparison.
  Scope last;
  if (distinct && tables == 3 && Chance(0.5)) {
    last.tables = {scope.tables.back()};
    item_place.scope = &last;
    const Kind kind = Pick(std::vector<Kind>{Kind::Int, Kind::Float, Kind::Text});
    conjuncts.push_back(Compare(Pick(std::vector<std::string>{"<", ">", "<>"}),
                                ColumnRef(scope.tables.front().alias, Pick(ColumnsOfKind(kind)), kind),
                                ColumnRef(scope.tables.back().alias, Pick(ColumnsOfKind(kind)), kind)));
  }

  std::vector<Kind> kinds = options.kinds;
  if (kinds.empty())
    for (size_t i = 1 + Below(4); i > 0; --i) kinds.push_back(Pick(kItemKinds));
  if (options.repeat_column) {
    if (kinds.size() < 2) kinds.push_back(kinds.front());
    kinds[1] = kinds[0];
  }
  // Whether an item shows a stored column an earlier item shows.
  auto repeats = [&](const ExprPtr& item) {
    return item->op == Expr::Op::Column && std::any_of(select->items.begin(), select->items.end(), [&](const Item& shown) {
             return shown.expr->op == Expr::Op::Column && shown.expr->qualifier == item->qualifier &&
                    shown.expr->column == item->column;
           });
  };
  for (size_t i = 0; i < kinds.size(); ++i) {
    ExprPtr item;
    if (options.repeat_column && i < 2) {
      item = i == 0 ? ColumnOf(kinds[0], item_place) : select->items[0].expr;
    } else if (options.insert_source && i == 0) {
      // k of the first table, which is never a missing join side.
      item = ColumnRef(scope.tables.front().alias, "k", Kind::Int);
      if (Chance(0.3)) item = Binary(Expr::Op::Add, Kind::Int, item, ConstantOf(MakeLiteral(Kind::Int, false)));
    } else if (grouped) {
      Place group_place = item_place;
      group_place.subqueries = false;
      if (Chance(0.5)) item = ColumnOf(kinds[i], group_place);
      if (!item)
        item = Aggregate(kinds[i], group_place);
      else
        select->group_by.push_back(item);
    } else {
      item = Value(kinds[i], item_place, 2);
      if (options.insert_source && item->op == Expr::Op::Concat) shapes_->insert(shapes::kInsertWideText);
    }
    if (repeats(item)) shapes_->insert(shapes::kRepeatedColumn);
    select->items.push_back({item, "c" + std::to_string(i)});
  }
  if (grouped) {
    shapes_->insert(select->group_by.empty() ? "aggregate-only" : "group-by");
    if (Chance(0.3)) {
      Place having_place = place;
      having_place.subqueries = false;
      const Kind kind = Chance(0.7) ? Kind::Int : Kind::Float;
      ExprPtr right = Chance(0.7) ? ConstantOf(MakeLiteral(kind, false)) : Aggregate(kind, having_place);
      select->having = Compare(Pick(std::vector<std::string>{"=", "<>", "<", ">", ">="}),
                               Aggregate(kind, having_place), right);
      shapes_->insert("having");
    }
  }
  if (distinct) {
    select->distinct = true;
    shapes_->insert("distinct");
    if (tables == 3) shapes_->insert(shapes::kDistinctJoinOfJoins);
  }
  if (options.correlated_subquery) {
    force_correlation_ = true;
    conjuncts.push_back(SubqueryPredicate(place));
  }
  if (Chance(0.75))
    for (size_t i = 1 + Below(3); i > 0; --i) conjuncts.push_back(Condition(place, 2));
  select->where = Conjunction(std::move(conjuncts));
  if (options.order_by && Chance(0.35)) {
    // Each item once: our ORDER BY takes the direction of a name it lists
    // twice from the list of descending names, for both places.
    std::vector<size_t> order(select->items.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random_);
    for (size_t i = 0; i < order.size() && (i == 0 || Chance(0.4)); ++i)
      select->order_by.push_back({order[i], Chance(0.4)});
    shapes_->insert("order-by");
  }
  return select;
}

QueryPtr Generator::MakeQuery() {
  auto leaf = [](SelectPtr select) {
    auto query = std::make_shared<Query>();
    query->select = std::move(select);
    return query;
  };
  if (!Chance(0.15)) {
    shapes_->insert("select");
    return leaf(MakeSelect({.order_by = true}));
  }
  shapes_->insert("set-operation");
  const bool repeated_left = Chance(0.25);
  if (repeated_left) shapes_->insert(shapes::kRepeatedLeftCorrelatedRight);
  SelectPtr first = MakeSelect({.set_operand = true, .repeat_column = repeated_left});
  std::vector<Kind> kinds;
  for (const Item& item : first->items) kinds.push_back(item.expr->kind);
  auto op = [&] {
    return Pick(std::vector<Query::Op>{Query::Op::Union, Query::Op::UnionAll, Query::Op::Intersect, Query::Op::Except});
  };
  auto combine = [&](QueryPtr left, QueryPtr right) {
    auto query = std::make_shared<Query>();
    query->op = op();
    query->left = std::move(left);
    query->right = std::move(right);
    return QueryPtr(query);
  };
  QueryPtr result = combine(
      leaf(first), leaf(MakeSelect({.kinds = kinds, .set_operand = true, .correlated_subquery = repeated_left})));
  if (Chance(0.3)) {
    QueryPtr third = leaf(MakeSelect({.kinds = kinds, .set_operand = true}));
    result = Chance(0.5) ? combine(result, third) : combine(third, result);
  }
  if (Chance(0.35)) {
    auto ordered = std::make_shared<Query>(*result);
    ordered->order_by.push_back({Below(kinds.size()), Chance(0.4), Chance(0.5)});
    result = ordered;
    shapes_->insert(ordered->order_by.back().by_position ? shapes::kSetOrderByPosition : "order-by");
  }
  return result;
}

Statement Generator::MakeUpdate() {
  Statement statement;
  statement.kind = Statement::Kind::Update;
  statement.target = {Pick(TableNames()), NewAlias()};
  Scope set_scope;
  set_scope.tables = {statement.target};
  set_scope.bare = true;
  Frame frame;
  const Place set_place = PlainPlace(set_scope, frame);
  std::vector<std::string> columns{"n", "f", "s", "w", "d"};
  std::shuffle(columns.begin(), columns.end(), random_);
  for (size_t i = 1 + Below(3); i > 0; --i) {
    const std::string& column = columns[i - 1];
    const Kind kind = std::find_if(Columns().begin(), Columns().end(), [&](const ColumnDef& c) {
                        return c.name == column;
                      })->kind;
    // Numbers move by a constant at most, so that repeated UPDATEs stay far
    // from any overflow.
    ExprPtr value = Value(kind, set_place, kind == Kind::Text ? 1 : 0);
    if (Chance(0.3)) {
      // A subquery, mostly over the changed table, correlated with the
      // changed row through the target's alias at times.
      Scope row_scope;
      row_scope.tables = {statement.target};
      Place row_place = set_place;
      row_place.scope = &row_scope;
      row_place.subqueries = true;
      if (Chance(0.6)) next_from_table_ = statement.target.table;
      bounded_aggregates_ = true;
      value = ScalarSubquery(kind, row_place);
      bounded_aggregates_ = false;
      next_from_table_.clear();
      shapes_->insert("set-subquery");
      if (TablesOf(*value->sub).count(statement.target.table)) shapes_->insert(shapes::kSetSubqueryOverTarget);
    } else if ((kind == Kind::Int || kind == Kind::Float) && Chance(0.5))
      value = Binary(Chance(0.5) ? Expr::Op::Add : Expr::Op::Subtract, kind, ColumnOf(kind, set_place),
                     ConstantOf(MakeLiteral(kind, false)));
    statement.set.push_back({column, value});
  }
  shapes_->insert("update");
  return statement;
}

Statement Generator::MakeDelete() {
  Statement statement;
  statement.kind = Statement::Kind::Delete;
  statement.target = {Pick(TableNames()), NewAlias()};
  shapes_->insert("delete");
  return statement;
}

Statement Generator::MakeInsert() {
  Statement statement;
  statement.kind = Statement::Kind::InsertSelect;
  statement.target = {Chance(0.5) ? "tb" : "tc", ""};
  std::vector<Kind> kinds;
  if (Chance(0.5)) {
    for (const ColumnDef& column : Columns()) kinds.push_back(column.kind);
  } else {
    statement.columns.push_back("k");
    kinds.push_back(Kind::Int);
    for (const ColumnDef& column : Columns())
      if (column.name != "k" && Chance(0.5)) {
        statement.columns.push_back(column.name);
        kinds.push_back(column.kind);
      }
  }
  statement.source = MakeSelect({.kinds = kinds, .insert_source = true});
  shapes_->insert("insert-select");
  return statement;
}

void Generator::AddTrailingText(Statement& statement, const Place& place, std::vector<ExprPtr>& conjuncts) {
  shapes_->insert(shapes::kTextAfterWhere);
  if (Chance(0.3)) {
    // value < (subquery) * 0: a scalar subquery ends its comparison.
    conjuncts.push_back(Compare(Pick(std::vector<std::string>{"=", "<", ">="}), ColumnOf(Kind::Int, place),
                                ScalarSubquery(Kind::Int, place)));
    statement.trailing_word = Chance(0.5) ? "* 0" : "+ 5";
    return;
  }
  const size_t choice = Below(3);
  if (choice != 1) statement.trailing_word = "OOPS";
  if (choice != 0) statement.trailing_condition = Condition(place, 1);
}

Statement Generator::Next() {
  Statement statement;
  aliases_ = 0;
  std::set<std::string> shapes;
  shapes_ = &shapes;
  const size_t choice = Below(100);
  if (choice < 78) {
    statement.query = MakeQuery();
  } else if (choice < 94) {
    statement = choice < 88 ? MakeUpdate() : MakeDelete();
    if (Chance(0.85)) {
      // The WHERE names the target by its alias; its subqueries may refer to it.
      Scope scope;
      scope.tables = {statement.target};
      Frame frame;
      Place place;
      place.scope = &scope;
      place.frame = &frame;
      place.subqueries = true;
      place.outputs = false;
      std::vector<ExprPtr> conjuncts;
      if (place.subqueries && Chance(0.5)) conjuncts.push_back(SubqueryPredicate(place));
      for (size_t i = 1 + Below(2); i > 0; --i) conjuncts.push_back(Condition(place, 2));
      if (Chance(0.08)) AddTrailingText(statement, place, conjuncts);
      statement.where = Conjunction(std::move(conjuncts));
      if (shapes.count("subquery")) shapes.insert(shapes::kDmlSubquery);
    }
  } else {
    statement = MakeInsert();
  }
  statement.shapes = std::move(shapes);
  shapes_ = nullptr;
  return statement;
}

}  // namespace differential
