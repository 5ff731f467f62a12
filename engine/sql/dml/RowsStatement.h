#pragma once
// TVTRSQLRowsStatement: the base of UPDATE and DELETE. Each turns its text
// into an internal SELECT * FROM the table with the statement's WHERE,
// runs it as a live query, takes the bookmarks of every matching row first
// and only then changes the rows one by one through a second table
// component. A changed row can therefore never come back into the rows
// still to visit, whatever the order or filter of the live result.
//
// A WHERE that the table's filter cannot test whole (a subquery) is tested
// by a projection over the table, which collects the bookmarks of the rows
// it passes instead of writing them (TVTRAO::CollectsPassedRows): every row
// is chosen before any changes, so a subquery reading the changed table
// sees it as the statement found it. Changes that run subqueries (an
// UPDATE's SET) are likewise computed for every row before the first one
// is written.
//
// The whole statement holds the database's section (LockDatabaseData) and
// is all or nothing (StatementChange.h).
//
// Between runs of a prepared query the statement holds no cursor on the
// table (DROP, RENAME and exclusive opens would be refused). A selection
// that is one stored table of the query's database keeps its tree, its table
// component let go of the table as a kept target's is (StatementTables.h);
// the next run reloads the filter's parameters, takes the table back and
// searches again. When the table changed shape or went, or the selection is
// another, the SELECT is parsed again from its tokens and built anew.
#include <memory>
#include <vector>

#include "engine/sql/processor/SQLCommand.h"
#include "engine/sql/query/SQLUnion.h"

class TVTRTable;

class TVTRSQLRowsStatement : public TVTRSQLCommand {
 public:
  using TVTRSQLCommand::TVTRSQLCommand;
  ~TVTRSQLRowsStatement() override;

  // RowsAffected: the rows changed. Outside a transaction 20223 "Table is
  // locked" when the table's write lock cannot be had.
  void Execute(const TVTRQueryContext& query, bool is_top, bool request_live, bool& read_only,
               TVTRAO* outer_ao, TVTRCursor* outer_cursor) override;
  // The internal SELECT's tokens point at the lexer's rebound values, and so
  // do the parameters of its kept filter.
  bool CanRunAgain() const override { return true; }
  void ReloadParameters() override;

  // Holds the internal SELECT's tokens.
  std::unique_ptr<TVTRLexer> SelectLexer;
  std::unique_ptr<TVTRSQLUnion> Select;

 protected:
  // Starts the internal SELECT's command with the tokens select and *.
  void StartSelect();
  // Parses Select from the first token of SelectLexer.
  void ParseSelect();
  // Readies the second component, open, before any row changes;
  // `same_shape`: it is the statement's kept component, taken back with the
  // shape its last run found (TVTRTargetTable::SameShapeAsLastRun).
  virtual void PrepareChanges(TVTRTable& table, bool same_shape) {}
  // Whether the changes run subqueries, and so are computed for every row by
  // ComputeChanges before the first change, outside the database's section
  // (a subquery opens tables, which the section forbids).
  virtual bool ComputesChangesFirst() const { return false; }
  virtual void ComputeChanges(TVTRTable& table, const std::vector<TBookmark>& rows) {}
  // Changes or deletes the table's current row, the `row`th chosen.
  virtual void ChangeRow(TVTRTable& table, size_t row) = 0;

 private:
  class SelectionLock;

  // Runs the internal SELECT, its kept tree when it still stands on the
  // same table (under `locked`); the live result.
  TVTRTable& RunSelect(const TVTRQueryContext& query, SelectionLock& locked);
  // Takes the kept selection's table back: false when it must be built anew.
  bool RetakeSelection();
  // Collects the bookmarks of the result's rows under `locked`, gives a
  // read lock back and changes each row.
  void ChangeSelectedRows(const TVTRQueryContext& query, TVTRTable& result, SelectionLock& locked);
  // After a run: keeps the selection's tree, its table let go of, or frees it.
  void EndSelect();

  bool selection_kept_ = false;  // Select->Root is kept, its table let go of
};
