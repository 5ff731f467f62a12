#pragma once
// TVTRSQLUpdate: UPDATE [MEMORY] table [alias] [PASSWORD 'text'] SET column
// = value {, column = value} [WHERE condition]. Only the table's own name
// qualifies a column (UPDATE t SET t.a = 1); the rows are those of
// SELECT * FROM table [alias] WHERE condition (RowsStatement.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/sql/dml/RowsStatement.h"
#include "engine/sql/expression/SQLExpression.h"

class TVTRSQLUpdate final : public TVTRSQLRowsStatement {
 public:
  using TVTRSQLRowsStatement::TVTRSQLRowsStatement;
  ~TVTRSQLUpdate() override;

  void Parse() override;
  void ReloadParameters() override;

  std::string TableName;
  std::string Password;  // read and not used
  std::vector<std::string> FieldNames;
  std::vector<std::unique_ptr<TVTRSQLExpression>> Values;
  std::string Alias;

 private:
  void ParseAssignments();
  // A SET column the table lacks raises "Field '%s' not found" here,
  // before any row changes. The columns are resolved by name again unless
  // the table is the kept one of the last run, its shape unchanged.
  void PrepareChanges(TVTRTable& table, bool same_shape) override;
  // SET values that hold a subquery are computed for every row first: a
  // subquery reads the table as the statement found it, an uncorrelated one
  // runs once.
  bool ComputesChangesFirst() const override { return sets_subqueries_; }
  void ComputeChanges(TVTRTable& table, const std::vector<TBookmark>& rows) override;
  // Each SET value in turn, written before the next is computed, so that a
  // value sees the columns set before it; or the row's computed values.
  void ChangeRow(TVTRTable& table, size_t row) override;
  // Edits the current row and writes the SET values into it.
  void AssignValues(TVTRTable& table);

  std::vector<int32_t> targets_;  // the visible field of each SET column; empty until found
  bool sets_subqueries_ = false;  // a SET value holds a subquery
  // From ComputeChanges: each row's new values, by SET column.
  std::vector<std::vector<TVTRVariant>> computed_;
  TToken table_token_;
  TToken alias_token_;
  bool memory_written_ = false;
};
