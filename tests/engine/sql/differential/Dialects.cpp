/*
 * Renders a statement tree as SQL text in either our engine's dialect or SQLite's, and builds the
 * CREATE, INDEX and INSERT statements that load a test table. Renderer walks from Statement
 * through Query and Select down to FromText and Expression, and each step branches on the dialect.
 * Our text relies on operator precedence and adds parentheses only where needed. SQLite's text is
 * rewritten so that its results follow our rules for NULL arithmetic, concatenation, comparison,
 * IN, BETWEEN, letter case and the grouping row of an empty input. While an UPDATE's SET is
 * written for SQLite, the Renderer holds the target, the values assigned so far and a flag showing
 * that a snapshot copy must be made.
 */
#include "tests/engine/sql/differential/Dialects.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace differential {

namespace {

// Each single quote inside the text is doubled, so it's becomes 'it''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// Pads to two digits: 7 gives "07" and 12 gives "12".
std::string Two(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string LiteralText(const Literal& literal, Dialect dialect) {
  if (literal.null) return "NULL";
  switch (literal.kind) {
    case Kind::Int:
      return std::to_string(literal.integer);
    case Kind::Float: {
      char text[32];
      // Reals are written with two decimals, so 1.5 gives 1.50 and 2.345 is rounded.
      std::snprintf(text, sizeof text, "%.2f", literal.real);
      return text;
    }
    case Kind::Text:
      // SQLite gets NULL for an empty text, which matches the Concat rendering below where an
      // empty result becomes NULL.
      return literal.text.empty() && dialect == Dialect::Sqlite ? "NULL" : Quote(literal.text);
    case Kind::Date: {
      const Date& d = literal.date;
      // Ours writes day/month/year, so 1 March 2024 is '01/03/2024'. SQLite gets '2024-03-01',
      // which keeps dates in order when they are compared as text.
      return dialect == Dialect::Ours ? Quote(Two(d.day) + "/" + Two(d.month) + "/" + std::to_string(d.year))
                                      : Quote(std::to_string(d.year) + "-" + Two(d.month) + "-" + Two(d.day));
    }
    case Kind::Bool:
      // A Bool has no literal text and falls through to NULL.
      break;
  }
  return "NULL";
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  // The separator goes only between parts, so {"a", "b"} joined by ", " gives "a, b".
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

// SQLite's copy of a table as an UPDATE found it.
std::string SnapshotOf(const std::string& table) { return table + "_before"; }

// Addition and subtraction bind looser than multiplication, so these operands are parenthesised
// where they appear as operands.
bool IsAdditive(const Expr& expr) { return expr.op == Expr::Op::Add || expr.op == Expr::Op::Subtract; }

class Renderer {
 public:
  explicit Renderer(Dialect dialect) : dialect_(dialect) {}

  std::string Statement(const differential::Statement& statement);
  std::string Query(const differential::Query& query, bool leftmost);
  std::string Select(const differential::Select& select);

 private:
  bool Ours() const { return dialect_ == Dialect::Ours; }
  std::string Expression(const Expr& expr);
  std::string OursExpression(const Expr& expr);
  std::string SqliteExpression(const Expr& expr);
  // Our dialect reads a predicate that starts with "(" as a parenthesised
  // condition; a numeric value that would is written 1 * (...).
  std::string Leading(const Expr& expr);
  std::string SelectBody(const differential::Select& select, bool empty_group_row);
  std::string FromText(const From& from);

  Dialect dialect_;
  // SQLite's UPDATE: the columns set so far and their new values.
  std::map<std::string, std::string> assigned_;
  // SQLite's UPDATE while its SET is written: the target, whose columns are
  // written with its alias (a SET value may stand inside a subquery of a
  // later one) and whose table a subquery reads as the statement found it,
  // from a copy made before the UPDATE.
  const TableRef* set_target_ = nullptr;
  bool snapshot_read_ = false;  // a subquery of the SET read the copy
};

std::string Renderer::Expression(const Expr& expr) { return Ours() ? OursExpression(expr) : SqliteExpression(expr); }

std::string Renderer::Leading(const Expr& expr) {
  std::string text = OursExpression(expr);
  // Only numeric operands get the prefix; for example (n + f) = 3 becomes 1 * (n + f) = 3.
  if (!text.empty() && text.front() == '(' && (expr.kind == Kind::Int || expr.kind == Kind::Float))
    return "1 * " + text;
  return text;
}

std::string Renderer::OursExpression(const Expr& e) {
  const std::string no = e.negated ? " NOT" : "";
  // A nested AND or OR is parenthesised, so an OR inside an AND keeps its grouping.
  auto conditions = [&](const std::string& separator) {
    std::vector<std::string> parts;
    for (const ExprPtr& arg : e.args) {
      const bool nested = arg->op == Expr::Op::And || arg->op == Expr::Op::Or;
      parts.push_back(nested ? "(" + OursExpression(*arg) + ")" : OursExpression(*arg));
    }
    return Join(parts, separator);
  };
  switch (e.op) {
    case Expr::Op::Column:
      return e.qualifier.empty() ? e.column : e.qualifier + "." + e.column;
    case Expr::Op::Constant:
      return LiteralText(e.literal, dialect_);
    case Expr::Op::Add:
    case Expr::Op::Subtract: {
      // Only the right operand needs parentheses, since a - (b + c) differs from a - b + c while a
      // left operand already groups first.
      const std::string right = OursExpression(*e.args[1]);
      return OursExpression(*e.args[0]) + (e.op == Expr::Op::Add ? " + " : " - ") +
             (IsAdditive(*e.args[1]) ? "(" + right + ")" : right);
    }
    case Expr::Op::Multiply: {
      std::string left = OursExpression(*e.args[0]);
      std::string right = OursExpression(*e.args[1]);
      if (IsAdditive(*e.args[0])) left = "(" + left + ")";
      if (IsAdditive(*e.args[1]) || e.args[1]->op == Expr::Op::Multiply) right = "(" + right + ")";
      // Multiplication commutes, so a left operand that starts with "(" is moved to the right and
      // the text never starts with "(". For example, (a + b) * c becomes c * (a + b). If both
      // sides start with "(", a leading 1 * is added instead.
      if (left.front() == '(') {
        if (right.front() != '(') return right + " * " + left;
        return "1 * " + left + " * " + right;
      }
      return left + " * " + right;
    }
    case Expr::Op::Concat: {
      std::vector<std::string> parts;
      for (const ExprPtr& arg : e.args) parts.push_back(OursExpression(*arg));
      return Join(parts, " || ");
    }
    case Expr::Op::Compare:
      // Only the left operand can start the predicate, so it alone goes through Leading.
      return Leading(*e.args[0]) + " " + e.comparison + " " + OursExpression(*e.args[1]);
    case Expr::Op::And:
      return conditions(" AND ");
    case Expr::Op::Or:
      return conditions(" OR ");
    case Expr::Op::Not:
      return "NOT (" + OursExpression(*e.args[0]) + ")";
    case Expr::Op::IsNull:
      return Leading(*e.args[0]) + " IS" + no + " NULL";
    case Expr::Op::InList: {
      std::vector<std::string> elements;
      for (size_t i = 1; i < e.args.size(); ++i) elements.push_back(OursExpression(*e.args[i]));
      return Leading(*e.args[0]) + no + " IN (" + Join(elements, ", ") + ")";
    }
    case Expr::Op::Between:
      return Leading(*e.args[0]) + no + " BETWEEN " + OursExpression(*e.args[1]) + " AND " +
             OursExpression(*e.args[2]);
    case Expr::Op::Like:
      return Leading(*e.args[0]) + no + " LIKE " + OursExpression(*e.args[1]);
    case Expr::Op::Exists:
      return (e.negated ? "NOT EXISTS (" : "EXISTS (") + Select(*e.sub) + ")";
    case Expr::Op::InSubquery:
      return Leading(*e.args[0]) + no + " IN (" + Select(*e.sub) + ")";
    case Expr::Op::Scalar:
      return "(" + Select(*e.sub) + ")";
    case Expr::Op::Aggregate:
      // An aggregate with no argument is COUNT(*).
      return e.function + "(" + (e.args.empty() ? std::string("*") : OursExpression(*e.args[0])) + ")";
  }
  return {};
}

// Every text this gives is one token, a call or in parentheses, so that its
// operands need none of their own: SQLite's parser has a bounded depth.
std::string Renderer::SqliteExpression(const Expr& e) {
  // Each call renders one operand afresh, so an operand used twice in a CASE is written twice.
  auto arg = [&](size_t i) { return SqliteExpression(*e.args[i]); };
  auto negate = [&](const std::string& text) { return e.negated ? "(NOT " + text + ")" : text; };
  // Text compares in our collation; IN lists and BETWEEN ignore letter case.
  auto collated = [&](size_t i, bool ignore_case) {
    if (e.args[i]->kind != Kind::Text) return arg(i);
    return arg(i) + (ignore_case ? " COLLATE THAI_NOCASE" : " COLLATE THAI");
  };
  switch (e.op) {
    case Expr::Op::Column: {
      // Within SQLite's SET, a target column that an earlier SET item assigned is replaced by that
      // value. With SET n = 1, f = n * 2, the value of f is written as ((1) * 2). Target columns
      // are otherwise qualified with the target's alias.
      const bool target = set_target_ && (e.qualifier.empty() || e.qualifier == set_target_->alias);
      const auto assigned = assigned_.find(e.column);
      if (target && assigned != assigned_.end()) return assigned->second;
      if (target) return set_target_->alias + "." + e.column;
      return e.qualifier.empty() ? e.column : e.qualifier + "." + e.column;
    }
    case Expr::Op::Constant:
      return LiteralText(e.literal, dialect_);
    case Expr::Op::Add:
      // A NULL left operand yields the right one, so NULL + 3 gives 3. A NULL right operand still
      // gives NULL.
      return "(CASE WHEN " + arg(0) + " IS NULL THEN " + arg(1) + " ELSE " + arg(0) + " + " + arg(1) + " END)";
    case Expr::Op::Subtract:
      // A NULL left operand yields the negated right one, so NULL - 3 gives -3.
      return "(CASE WHEN " + arg(0) + " IS NULL THEN -(" + arg(1) + ") ELSE " + arg(0) + " - " + arg(1) + " END)";
    case Expr::Op::Multiply:
      return "(" + arg(0) + " * " + arg(1) + ")";
    case Expr::Op::Concat: {
      std::vector<std::string> parts;
      // NULLs concatenate as empty text, and an empty result becomes NULL: NULL || 'a' gives 'a',
      // and NULL || NULL gives NULL.
      for (size_t i = 0; i < e.args.size(); ++i) parts.push_back("coalesce(" + arg(i) + ", '')");
      return "NULLIF(" + Join(parts, " || ") + ", '')";
    }
    case Expr::Op::Compare:
      // A comparison with NULL gives 0, except <> which gives 1. So NULL = 5 is 0 and NULL <> 5 is
      // 1.
      return "coalesce(" + collated(0, false) + " " + e.comparison + " " + arg(1) + ", " +
             (e.comparison == "<>" ? "1" : "0") + ")";
    case Expr::Op::And:
    case Expr::Op::Or: {
      std::vector<std::string> parts;
      for (size_t i = 0; i < e.args.size(); ++i) parts.push_back(arg(i));
      return "(" + Join(parts, e.op == Expr::Op::And ? " AND " : " OR ") + ")";
    }
    case Expr::Op::Not:
      return "(NOT " + arg(0) + ")";
    case Expr::Op::IsNull:
      return "(" + arg(0) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case Expr::Op::InList: {
      std::vector<std::string> matches;
      for (size_t i = 1; i < e.args.size(); ++i)
        matches.push_back("coalesce(" + collated(0, true) + " = " + arg(i) + ", 0)");
      return negate("(CASE WHEN " + arg(0) + " IS NULL THEN NULL WHEN " + Join(matches, " OR ") +
                    " THEN 1 ELSE 0 END)");
    }
    case Expr::Op::Between:
      // Any NULL among the value and its bounds gives NULL. Otherwise both bounds compare without
      // regard to letter case.
      return negate("(CASE WHEN " + arg(0) + " IS NULL OR " + arg(1) + " IS NULL OR " + arg(2) +
                    " IS NULL THEN NULL ELSE (" + collated(0, true) + " >= " + arg(1) + " AND " +
                    collated(0, true) + " <= " + arg(2) + ") END)");
    case Expr::Op::Like:
      return "(" + arg(0) + (e.negated ? " NOT LIKE " : " LIKE ") + arg(1) + ")";
    case Expr::Op::Exists:
      return negate("(EXISTS (" + Select(*e.sub) + "))");
    case Expr::Op::InSubquery: {
      const std::string sub = Select(*e.sub);
      // A NULL left operand is true only when the subquery yields a NULL in its column c0, so the
      // subquery's first item must carry that alias. Otherwise an IN that finds no match gives 0,
      // never NULL.
      return negate("(CASE WHEN " + arg(0) + " IS NULL THEN EXISTS (SELECT 1 FROM (" + sub +
                    ") WHERE c0 IS NULL) ELSE coalesce(" + arg(0) + " IN (" + sub + "), 0) END)");
    }
    case Expr::Op::Scalar:
      return "(" + Select(*e.sub) + ")";
    case Expr::Op::Aggregate:
      if (e.args.empty()) return e.function + "(*)";
      // MIN and MAX over text ignore letter case, so of 'a' and 'B' the maximum is 'B'.
      if (e.args[0]->kind == Kind::Text && (e.function == "MIN" || e.function == "MAX"))
        return e.function + "(" + arg(0) + " COLLATE THAI_NOCASE)";
      return e.function + "(" + arg(0) + ")";
  }
  return {};
}

std::string Renderer::FromText(const From& from) {
  // Derived tables are written as subqueries. While SQLite's SET is written, the target's table is
  // read from its snapshot, and the flag records that the copy is needed.
  const auto name = [&](const TableRef& table) {
    if (table.derived) return "(" + Select(*table.derived) + ")";
    if (!set_target_ || table.table != set_target_->table) return table.table;
    snapshot_read_ = true;
    return SnapshotOf(table.table);
  };
  std::string text = name(from.tables[0]) + " " + from.tables[0].alias;
  for (size_t i = 1; i < from.tables.size(); ++i) {
    const TableRef& table = from.tables[i];
    // Comma joins need no join type. Explicit joins take their type and ON condition from index i
    // - 1, and a missing condition writes no ON.
    if (!from.explicit_joins) {
      text += ", " + name(table) + " " + table.alias;
      continue;
    }
    text += " " + from.join_types[i - 1] + " JOIN " + name(table) + " " + table.alias;
    if (from.on[i - 1]) text += " ON " + Expression(*from.on[i - 1]);
  }
  return text;
}

std::string Renderer::SelectBody(const differential::Select& select, bool empty_group_row) {
  std::vector<std::string> items;
  for (const Item& item : select.items) {
    // The one row of an empty input shows its group columns NULL: SQLite
    // would show a column that a subquery in FROM computes as computed from
    // no row (a constant as itself).
    const bool group_column = empty_group_row && item.expr->op != Expr::Op::Aggregate;
    items.push_back((group_column ? std::string("NULL") : Expression(*item.expr)) + " AS " + item.alias);
  }
  std::string text = std::string("SELECT ") + (select.distinct ? "DISTINCT " : "") +
                     (items.empty() ? std::string("*") : Join(items, ", ")) + " FROM " + FromText(select.from);
  if (select.where) text += " WHERE " + Expression(*select.where);
  if (empty_group_row) {
    // The one row an empty input gives: no GROUP BY, kept only when empty.
    text += " HAVING COUNT(*) = 0";
    if (select.having) text += " AND " + Expression(*select.having);
    return text;
  }
  if (!select.group_by.empty()) {
    std::vector<std::string> columns;
    for (const ExprPtr& column : select.group_by) columns.push_back(Expression(*column));
    text += " GROUP BY " + Join(columns, ", ");
  }
  if (select.having) text += " HAVING " + Expression(*select.having);
  // Only our text is ordered. Each key names the alias of the item at its index.
  if (Ours() && !select.order_by.empty()) {
    std::vector<std::string> keys;
    for (const OrderKey& key : select.order_by)
      keys.push_back(select.items[key.item].alias + (key.descending ? " DESC" : ""));
    text += " ORDER BY " + Join(keys, ", ");
  }
  return text;
}

// SQLite's text needs no ORDER BY: the order of our result is checked on its own.
std::string Renderer::Select(const differential::Select& select) {
  if (Ours() || !select.GroupsWithEmptyRow()) return SelectBody(select, false);
  // For a select that reports GroupsWithEmptyRow, SQLite also gets the one-row variant. That part
  // yields a row only when no input row passes WHERE, so on an empty table COUNT(*) gives one row
  // with 0 and NULL group columns.
  return SelectBody(select, false) + " UNION ALL " + SelectBody(select, true);
}

// SQLite joins set operations from the left, all alike: an operand that is
// itself one (or a grouping's two parts) is read as a table unless it stands
// leftmost, where reading from the left gives it its place anyway.
std::string Renderer::Query(const differential::Query& query, bool leftmost) {
  if (query.op == Query::Op::Leaf) {
    const std::string text = Select(*query.select);
    // A leaf that is not leftmost and carries the empty-row UNION ALL is wrapped, so the later set
    // operation applies to both of its parts together.
    return !Ours() && !leftmost && query.select->GroupsWithEmptyRow() ? "SELECT * FROM (" + text + ")" : text;
  }
  const char* op = query.op == Query::Op::Union      ? " UNION "
                   : query.op == Query::Op::UnionAll ? " UNION ALL "
                   : query.op == Query::Op::Intersect ? " INTERSECT "
                                                      : " EXCEPT ";
  auto operand = [&](const differential::Query& side, bool side_leftmost) {
    const std::string text = Query(side, side_leftmost);
    if (side.op == Query::Op::Leaf) return text;
    // Ours keeps a nested set operation in parentheses, whatever its place.
    if (Ours()) return "(" + text + ")";
    return side_leftmost ? text : "SELECT * FROM (" + text + ")";
  };
  std::string text = operand(*query.left, leftmost) + op + operand(*query.right, false);
  if (Ours() && !query.order_by.empty()) {
    std::vector<std::string> keys;
    for (const OrderKey& key : query.order_by)
      keys.push_back((key.by_position ? std::to_string(key.item + 1) : query.FirstSelect().items[key.item].alias) +
                     (key.descending ? " DESC" : ""));
    text = "(" + text + ") ORDER BY " + Join(keys, ", ");
  }
  return text;
}

std::string Renderer::Statement(const differential::Statement& statement) {
  // Ours writes "t a", SQLite "t AS a".
  const std::string alias = Ours() ? " " + statement.target.alias : " AS " + statement.target.alias;
  // WHERE is written before the SET state is set, so it reads the target's columns as they were,
  // not the assigned values.
  std::string where = statement.where ? " WHERE " + Expression(*statement.where) : "";
  if (Ours() && !statement.trailing_word.empty()) where += " " + statement.trailing_word;
  if (Ours() && statement.trailing_condition) where += " " + Expression(*statement.trailing_condition);
  // SQLite may test an UPDATE's rows one by one as it changes them, so that
  // a subquery reading the target sees the rows already changed: the rows
  // are chosen first, as ours are.
  if (!Ours() && !where.empty())
    where = " WHERE rowid IN (SELECT " + statement.target.alias + ".rowid FROM " + statement.target.table + alias +
            where + ")";
  switch (statement.kind) {
    case Statement::Kind::Select:
      return Query(*statement.query, true);
    case Statement::Kind::Update: {
      std::vector<std::string> set;
      // Each value is recorded only after it is written, so an item never sees its own assignment,
      // only those before it.
      if (!Ours()) set_target_ = &statement.target;
      for (const auto& [column, value] : statement.set) {
        const std::string text = Expression(*value);
        set.push_back(column + " = " + text);
        if (!Ours()) assigned_[column] = "(" + text + ")";
      }
      // The UPDATE state is dropped, so later text in this Renderer reads columns and tables
      // plainly again.
      assigned_.clear();
      set_target_ = nullptr;
      const std::string update = "UPDATE " + statement.target.table + alias + " SET " + Join(set, ", ") + where;
      // The exchange clears the flag and reports whether any SET subquery read the snapshot.
      if (!std::exchange(snapshot_read_, false)) return update;
      // The SET's subqueries read the copy, made anew before each UPDATE.
      const std::string snapshot = SnapshotOf(statement.target.table);
      // A table with only a name gives just its CREATE TABLE, with the same columns, from the
      // front of TableStatements. The copy is then refilled from the target before the UPDATE
      // runs.
      TableData copy;
      copy.name = snapshot;
      return "DROP TABLE IF EXISTS " + snapshot + "; " + TableStatements(copy, Dialect::Sqlite).front() +
             "; INSERT INTO " + snapshot + " SELECT * FROM " + statement.target.table + "; " + update;
    }
    case Statement::Kind::Delete:
      return "DELETE FROM " + statement.target.table + alias + where;
    case Statement::Kind::InsertSelect:
      // The source is a single Select, so SQLite's empty-row variant may follow it with UNION ALL.
      return "INSERT INTO " + statement.target.table +
             (statement.columns.empty() ? "" : " (" + Join(statement.columns, ", ") + ")") + " " +
             Select(*statement.source);
  }
  return {};
}

}  // namespace

// A new Renderer per call means each statement starts with no UPDATE state.
std::string Render(const Statement& statement, Dialect dialect) { return Renderer(dialect).Statement(statement); }

std::vector<std::string> TableStatements(const TableData& table, Dialect dialect) {
  const bool ours = dialect == Dialect::Ours;
  // Both dialects get the same six columns. SQLite stores text with the THAI collation and dates
  // as TEXT, relying on the ISO form to keep them in order.
  std::vector<std::string> statements{
      "CREATE TABLE " + table.name +
      (ours ? " (k INTEGER, n INTEGER, f FLOAT, s VARCHAR(30), w VARCHAR(30), d DATE)"
            : " (k INTEGER, n INTEGER, f REAL, s TEXT COLLATE THAI, w TEXT COLLATE THAI, d TEXT)")};
  // Indexes are created only for ours, named after the table as name_i0, name_i1 and so on, and
  // UNIQUE where the pair's flag is set.
  if (ours)
    for (size_t i = 0; i < table.indexes.size(); ++i)
      statements.push_back(std::string("CREATE ") + (table.indexes[i].second ? "UNIQUE " : "") + "INDEX " +
                           table.name + "_i" + std::to_string(i) + " ON " + table.name + " (" +
                           table.indexes[i].first + ")");
  for (const std::vector<Literal>& row : table.rows) {
    std::vector<std::string> values;
    // Each value is written with the same literal rules as expressions, so an empty text is NULL
    // in SQLite.
    for (const Literal& value : row) values.push_back(LiteralText(value, dialect));
    statements.push_back("INSERT INTO " + table.name + " VALUES (" + Join(values, ", ") + ")");
  }
  return statements;
}

}  // namespace differential
