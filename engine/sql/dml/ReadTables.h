#pragma once
// TVTRReadTables: the table components a query's SELECTs read its stored
// tables through, kept from one statement to the next, so that a look-up
// run again does not build its table component (cursor, field and index
// definitions, fields) anew. Between statements a kept component holds
// nothing of the table in the engine: its cursor has let go of the table
// object, its open lock and its place among the table's cursors
// (TVTRLocalCursor::ReleaseTable), as a kept target's does. A statement
// takes it back only when the table has the same object ID, fields, indexes
// and constraints; otherwise the component is freed and the statement opens
// one anew, with the errors of an open.
//
// Only disk tables without BLOB fields, opened for shared use, whose
// statement left them in their natural order (no index, temporary or
// stored, made active) and showing their own fields (no projection), are
// kept; at most one per table.
#include <memory>
#include <string_view>
#include <vector>

class TVTRTable;

class TVTRReadTables {
 public:
  TVTRReadTables();
  ~TVTRReadTables();
  TVTRReadTables(const TVTRReadTables&) = delete;
  TVTRReadTables& operator=(const TVTRReadTables&) = delete;

  // The kept component of the table (UTF-8 names) taken back and open on
  // the table, for the caller to own; nil when none is kept or the table
  // changed shape. A failing retake frees the component and raises.
  std::unique_ptr<TVTRTable> Take(std::string_view session_name, std::string_view database_name,
                                  std::string_view table_name);
  // Keeps a component a statement is done with, letting go of its table,
  // when it can be kept; frees it otherwise. Never raises.
  void Give(std::unique_ptr<TVTRTable> table) noexcept;
  // Frees every kept component.
  void Clear();

 private:
  using TKept = std::vector<std::unique_ptr<TVTRTable>>;
  // The kept component of the table, or end.
  TKept::iterator Find(std::string_view session_name, std::string_view database_name, std::string_view table_name);

  TKept kept_;
};
