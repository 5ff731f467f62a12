#pragma once
// One generated statement as a small tree, rendered twice: once in our
// dialect and once for SQLite (Dialects.h). The tree holds typed values, so
// that every comparison, union column and assignment joins values of one kind.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace differential {

// The kinds of value; a boolean is only ever a condition.
enum class Kind { Int, Float, Text, Date, Bool };

struct Date {
  int year = 0, month = 0, day = 0;
};

struct Literal {
  Kind kind = Kind::Int;
  bool null = false;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // UTF-8; empty only for the literal '' (which is NULL)
  Date date;
};

struct Select;
struct Expr;
using ExprPtr = std::shared_ptr<const Expr>;
using SelectPtr = std::shared_ptr<const Select>;

struct Expr {
  enum class Op {
    Column,      // qualifier.column, or the bare column in an UPDATE's SET
    Constant,    // literal
    Add,         // args[0] + args[1]
    Subtract,    // args[0] - args[1]
    Multiply,    // args[0] * args[1]
    Concat,      // args joined with ||
    Compare,     // args[0] comparison args[1]
    And,
    Or,
    Not,
    IsNull,      // negated: IS NOT NULL
    InList,      // args[0] IN (args[1..])
    Between,     // args[0] BETWEEN args[1] AND args[2]
    Like,        // args[0] LIKE args[1]
    Exists,      // EXISTS (sub)
    InSubquery,  // args[0] IN (sub)
    Scalar,      // (sub), one row of one column
    Aggregate,   // function(args[0]), or COUNT(*) without args
  };
  Op op = Op::Constant;
  Kind kind = Kind::Bool;
  std::string qualifier, column;  // Column
  Literal literal;                // Constant
  std::string comparison;         // Compare: = <> < > <= >=
  std::string function;           // Aggregate: COUNT SUM AVG MIN MAX
  bool negated = false;           // IsNull, InList, Between, Like, Exists, InSubquery
  std::vector<ExprPtr> args;
  SelectPtr sub;                  // Exists, InSubquery, Scalar
};

struct TableRef {
  std::string table, alias;
  // A subquery in FROM in place of a stored table (`table` is then empty).
  SelectPtr derived;
};

// FROM: the first table, then each further one either in the comma list
// (joined by equalities of WHERE) or by an explicit JOIN with its ON.
struct From {
  bool explicit_joins = false;
  std::vector<TableRef> tables;
  std::vector<std::string> join_types;  // per further table: "INNER", "LEFT", "CROSS"
  std::vector<ExprPtr> on;              // per further table; null for CROSS
};

struct Item {
  ExprPtr expr;
  std::string alias;
};

struct OrderKey {
  size_t item = 0;
  bool descending = false;
  bool by_position = false;  // written as the item's place (1, 2, ...), not its alias
};

struct Select {
  bool distinct = false;
  std::vector<Item> items;
  From from;
  ExprPtr where;                  // may be null
  std::vector<ExprPtr> group_by;  // columns
  ExprPtr having;                 // may be null
  std::vector<OrderKey> order_by;
  // Grouped by a list, with an aggregate item: an empty input gives one row.
  bool GroupsWithEmptyRow() const;
};

// A query expression: one SELECT, or a set operation of two.
struct Query {
  enum class Op { Leaf, Union, UnionAll, Intersect, Except };
  Op op = Op::Leaf;
  SelectPtr select;  // Leaf
  std::shared_ptr<const Query> left, right;
  std::vector<OrderKey> order_by;  // of the whole set operation
  const Select& FirstSelect() const { return op == Op::Leaf ? *select : left->FirstSelect(); }
};
using QueryPtr = std::shared_ptr<const Query>;

struct Statement {
  enum class Kind { Select, Update, Delete, InsertSelect };
  Kind kind = Kind::Select;
  QueryPtr query;                                    // Select
  TableRef target;                                   // Update, Delete, InsertSelect (no alias)
  std::vector<std::pair<std::string, ExprPtr>> set;  // Update, in order
  ExprPtr where;                                     // Update, Delete; may be null
  // Update, Delete with a WHERE: text after its condition in our dialect
  // only (a word, a condition, or both), which ours must refuse.
  std::string trailing_word;
  ExprPtr trailing_condition;
  std::vector<std::string> columns;                  // InsertSelect; empty: every column by position
  SelectPtr source;                                  // InsertSelect
  // The shapes the statement holds (Shapes.h), for the closing figures.
  std::set<std::string> shapes;
};

}  // namespace differential
