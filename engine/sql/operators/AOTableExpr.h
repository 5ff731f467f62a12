#pragma once
// TVTRAOTableExpr: the projection node. It passes its child's rows through
// unchanged; its own select list can add computed columns over them, which
// it then materialises.
#include "engine/sql/operators/AO.h"

class TVTRAOTableExpr : public TVTRAO {
 public:
  // One hidden column per selected column of the child (or per column when
  // the child has no select list), named as the child shows it.
  explicit TVTRAOTableExpr(TVTRAOPtr child);

  // A conjunct "field IN (uncorrelated subquery)" of the filter whose
  // field leads a stored index of the table below goes to that table's
  // filter once the subquery's values are kept in memory (HeldValues),
  // where the table's search can look each value up in the index instead of
  // testing every record. The rows, and their storage order, stay those the
  // filter here would pass; the subquery runs before the table is read.
  void Execute(bool is_root, TVTRAO* outer_ao, TVTRCursor* outer_cursor) override;
  void First() override;
  // A stored table whose filter passes one record at most has nothing after
  // that record: the projection ends there without searching for another.
  void Next() override;
  bool Eof() override { return past_only_record_ || Left->EofResult(); }
  int64_t GetRecordCount() override { return Left->GetResultRecordCount(); }

  // The column that reads the child's column; where none does (a parent
  // reads a column the child's select list does not show), one is added,
  // hidden as the child's, under the child's name made unique here.
  int32_t ColumnReading(int32_t child_column);
  // Takes over the order the child was to sort by, which then sorts
  // nothing: the child's order names the child's columns, and each becomes
  // the name of the column here that reads it, which shows the column under
  // the alias the child's select list gave it.
  void TakeOrderOfChild();

 private:
  void HandIndexedInsToTable(TVTRAO* outer_ao, TVTRCursor* outer_cursor);
  // Appends a hidden column reading the child's column under that name.
  void AddColumnReading(int32_t child_column, const std::string& name);

  bool past_only_record_ = false;
};
