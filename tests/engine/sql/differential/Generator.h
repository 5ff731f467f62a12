#pragma once
// Random tables and statements from one seed. The tables "ta", "tb" and "tc"
// have the same columns: k INTEGER (never NULL, unique in "ta"), n INTEGER,
// f FLOAT (quarters, so sums are exact), s and w VARCHAR(30) (Thai and Latin
// words, no two of which differ in letter case only), d DATE; the other
// columns hold NULLs too. Statements are SELECTs of every shape of Shapes.h,
// UPDATEs, DELETEs and INSERT ... SELECTs; none holds a shape the run holds
// back. INSERT ... SELECT never writes "ta" and UPDATE never writes k, so k
// stays unique in "ta" and never NULL.
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/sql/differential/QueryTree.h"

namespace differential {

struct ColumnDef {
  std::string name;
  Kind kind;
};

struct TableData {
  std::string name;
  std::vector<std::vector<Literal>> rows;  // one literal per column of Columns()
  // Index columns, as CREATE INDEX writes them ("k", "s NOCASE", "s, n", ...),
  // and whether the index is unique.
  std::vector<std::pair<std::string, bool>> indexes;
};

const std::vector<ColumnDef>& Columns();
const std::vector<std::string>& TableNames();
std::vector<std::string> ColumnsOfKind(Kind kind);
// The columns of the kind that a FROM item shows: a stored table's, or the
// items of that kind of a subquery in FROM.
std::vector<std::string> ColumnsOf(const TableRef& table, Kind kind);

class Generator {
 public:
  explicit Generator(uint64_t seed);

  std::vector<TableData> MakeTables();
  Statement Next();

  // The tables an expression may name. An UPDATE's SET names the target's
  // columns without a qualifier.
  struct Scope {
    std::vector<TableRef> tables;
    bool bare = false;
  };
  // The SELECT being made, as a parent of the subqueries in it.
  struct Frame {
    // The statement's own SELECT of one table, with no grouping and no set operation.
    bool plain = true;
  };
  // Where an expression stands.
  struct Place {
    const Scope* scope = nullptr;
    const Scope* outer = nullptr;  // the enclosing query's tables, which `correlate` lets it name
    Frame* frame = nullptr;
    int depth = 0;                 // subquery nesting: 0 in the statement itself
    bool subqueries = true;
    bool outputs = true;           // a value a result shows: no date literal, which would show as text
    bool correlate = false;
  };

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }
  std::string NewAlias() { return "a" + std::to_string(++aliases_); }

  Literal MakeLiteral(Kind kind, bool in_data);
  std::string Word();

  ExprPtr Value(Kind kind, const Place& place, int budget, bool leading = false);
  ExprPtr ColumnOf(Kind kind, const Place& place);
  // A table of the scope that shows a column of the kind.
  const TableRef& TableWith(const Scope& scope, Kind kind);
  ExprPtr Constant(Kind kind, const Place& place);
  ExprPtr Condition(const Place& place, int budget);
  ExprPtr Comparison(const Place& place, int budget);
  ExprPtr Predicate(const Place& place, int budget);
  ExprPtr SubqueryPredicate(const Place& place);
  ExprPtr ScalarSubquery(Kind kind, const Place& place);
  ExprPtr Aggregate(Kind kind, const Place& place);
  ExprPtr Conjunction(std::vector<ExprPtr> conjuncts);

  enum class Purpose { Exists, In, Scalar };
  SelectPtr Subquery(Purpose purpose, Kind kind, const Place& outer);
  void SubqueryCorrelation(const Place& outer, Frame& frame, const Scope& scope, std::vector<ExprPtr>& conjuncts);

  // A SELECT of the given item kinds (any when empty).
  struct SelectOptions {
    std::vector<Kind> kinds;
    bool set_operand = false;
    bool order_by = false;
    bool insert_source = false;  // first item never NULL, no grouping
    bool repeat_column = false;  // the second item shows the first item's column again
    bool correlated_subquery = false;  // the WHERE holds a correlated subquery predicate
  };
  SelectPtr MakeSelect(const SelectOptions& options);
  // With `derived`, one of the tables, either one, is a subquery (DerivedTable).
  From MakeFrom(size_t tables, bool explicit_joins, Scope& scope, std::vector<ExprPtr>& join_conditions,
                bool derived = false);
  // A subquery in FROM over one stored table: a WHERE mostly, its items the
  // table's columns under aliases or values computed from them, the first of
  // a kind a join can pair on.
  TableRef DerivedTable();
  ExprPtr JoinEquality(const Scope& scope, size_t right);
  QueryPtr MakeQuery();
  Statement MakeUpdate();
  Statement MakeDelete();
  Statement MakeInsert();

  // Text after an UPDATE's or DELETE's condition, its subquery predicate's
  // scalar subquery followed by arithmetic at times.
  void AddTrailingText(Statement& statement, const Place& place, std::vector<ExprPtr>& conjuncts);

  std::mt19937_64 random_;
  // The next subquery made correlates with its enclosing query.
  bool force_correlation_ = false;
  // The next FROM made starts with this table, when named.
  std::string next_from_table_;
  // Aggregates keep to values already stored (MIN, MAX) and counts, for an
  // UPDATE's SET, which repeated UPDATEs would otherwise grow without end.
  bool bounded_aggregates_ = false;
  std::set<std::string>* shapes_ = nullptr;  // of the statement being made
  int aliases_ = 0;
};

}  // namespace differential
