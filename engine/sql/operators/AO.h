#pragma once
// TVTRAO: a relational operator node. A SELECT runs as a tree of them. A
// node's output columns read a child's columns, a field of a dataset or an
// expression the node computes. A node with children is materialised when it
// executes: it walks its input rows, evaluates its columns and writes every
// row into its result table ("TEMPORARY_TABLE_n" in "TEMP", or the INTO
// table), then drops its children, so an intermediate result lives only
// until its parent has read it (a root kept to run again keeps them,
// KeepsInputs). A node over a stored table never materialises: its result
// table is the stored table itself.
//
// Destroying a node closes its result table and drops it when it is a
// temporary one, so a tree freed after a failure leaves nothing behind; a
// root's result written apart goes with its cursor instead.
//
// The parts: AO.cpp (construction, column values and names, locks),
// AOExecute.cpp (execution, materialisation, sorting, DISTINCT),
// AOFields.cpp (naming, the select list, name resolution).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sql/SelectListItem.h"
#include "engine/sql/expression/SQLExpression.h"
#include "engine/sql/operators/FieldLink.h"
#include "platform/db/DBTypes.h"
#include "platform/rtl/StringList.h"

class TVTRCursor;
class TVTRTable;

using TVTRAOPtr = std::unique_ptr<TVTRAO>;

class TVTRAO {
 public:
  // DisableTempFiles is the OR of the children's. A node with children
  // starts unmaterialised.
  TVTRAO(TVTRAOPtr left, TVTRAOPtr right, std::string alias, std::string table_name);
  // A node without children over the result table given (nil: set by the
  // node's own constructor).
  TVTRAO(std::unique_ptr<TVTRTable> result_table, std::string alias, std::string table_name);
  virtual ~TVTRAO();
  TVTRAO(const TVTRAO&) = delete;
  TVTRAO& operator=(const TVTRAO&) = delete;

  // ---- The virtual operations, in slot order.
  // The node's own input rows (overridden by the nodes with children).
  virtual void First() {}
  virtual void Next() {}
  virtual bool Eof() { return false; }
  virtual int64_t GetRecordCount();
  // What a parent reads: the result table once materialised (from its end
  // back when ReadsBackwards), else the input.
  virtual void FirstResult();
  virtual void NextResult();
  virtual bool EofResult();
  virtual int64_t GetResultRecordCount();
  // Every column gets a name unique within the node: a, a_1, a_12, ...;
  // a column without name "Expr" and a random number.
  virtual void MakeFieldNames();
  // Binds the filter, executes the children, puts the smaller input of an
  // inner or full join on the left, materialises and sorts.
  virtual void Execute(bool is_root, TVTRAO* outer_ao, TVTRCursor* outer_cursor);
  // Selects the columns of the select list, adding one computed column per
  // expression item. A column takes ownership of its item's expression (the
  // item's Expression becomes nil and the item names the new column).
  // Unknown fields raise 10305.
  virtual void ApplySelectList(std::span<TVTRSelectListItem> items, bool distinct);
  // The columns named so (Name or DisplayName, ignoring case; "*" for all)
  // under the qualifier (table name or alias; empty for any). Matches are
  // appended to `columns` when given and, with `unhide` and not
  // `keep_hidden`, made visible. Returns how many matched.
  virtual int32_t FindFields(std::string_view name, std::string_view qualifier, bool keep_hidden,
                             std::vector<int32_t>* columns, bool unhide);
  // The fields (";"-separated) become the sort order; those named in the
  // other two lists sort descending or ignore case.
  virtual void Sort(std::string_view fields, std::string_view desc_fields, std::string_view no_case_fields);
  // No sort order any more.
  void ClearSortLists();

  // ---- Building the tree.
  // Adds the conjuncts to the filter with AND; the node owns them.
  void SetFilter(std::unique_ptr<TVTRSQLExpression> expression);
  void SetInto(bool in_memory, bool immediate, std::string database_name, std::string table_name);
  // A negative first row counts as 1.
  void SetTopRowCount(int64_t first_row, int64_t count);
  // The columns named in the list (";"-separated) make rows equal; an empty
  // list switches DISTINCT off. A join passes it on to its inputs as it
  // executes, where that drops no row anything above could tell apart.
  void SetDistinct(std::string_view field_list);

  // ---- Reading the node.
  // Writes the column's current value into `value` in place. Out of range
  // 10307, a column without source 10309, a hidden one without permission
  // 10310. The columns of a missing join side read NULL.
  void GetColumnValue(TVTRVariant& value, int32_t column_no, bool allow_hidden);
  // Where GetColumnValue (hidden columns allowed) would read the column's
  // value for the current row when it reads a stored field as it is: the
  // cursor, the record and the table field; a nil record where it reads
  // NULL (a missing join side, a table on no row). False when the column
  // computes its value, or GetColumnValue would raise.
  struct TFieldSource {
    const TVTRCursor* cursor = nullptr;
    const uint8_t* record = nullptr;
    int32_t field_no = -1;
  };
  bool GetColumnSource(int32_t column_no, TFieldSource& source);
  // The column's field name here (at_this_node) or at its source. 10306
  // out of range.
  std::string GetColumnFieldName(int32_t column_no, bool at_this_node);
  // The columns the node gives as a query's result: its select list, else
  // (a set operation, which selects none) its visible columns.
  std::vector<int32_t> OutputColumns() const;
  // The DisplayName (else the Name) of the output column at that position
  // (from 0); 20243 beyond them.
  const std::string& GetOrderByColumnName(int32_t position) const;
  int32_t GetSelectedColumn(int32_t i) const { return SelectedColumns.at(i); }
  TVTRAdvancedDataType GetColumnDataType(int32_t column_no) const;
  int32_t GetColumnSize(int32_t column_no) const;
  int32_t GetColumnPrecision(int32_t column_no) const;

  // ---- Execution steps.
  // Writes the input rows into the result table; nothing once materialised.
  // A failure leaves the node unmaterialised.
  void Materialize();
  // Makes the sort order the result table's active order unless it already
  // is; 10308 without a result table.
  void ApplySort(bool free_lists);
  // A stored table shows one row per distinct key, in the sort order.
  void ApplyDistinctOrder();

  // ---- Table locks over the tree; each stops at the first failure.
  bool OpenBaseTables();
  bool LockBaseTables();
  bool UnlockBaseTables();

  TVTRTable& Result() const { return *ResultTable; }
  // The cursor of the statement's result: the one it was written through
  // when the root's result table stays closed (see ResultWrittenApart),
  // otherwise the result table's own.
  TVTRCursor& ResultCursor() const;
  // Gives the result's cursor to the caller (the query component), which
  // must free it before the node goes.
  std::unique_ptr<TVTRCursor> HandOverResult();
  TVTRAO* LeftNode() const { return Left.get(); }
  TVTRAO* RightNode() const { return Right.get(); }
  int32_t ColumnCount() const { return static_cast<int32_t>(Columns.size()); }
  const TVTRFieldLink& Column(int32_t column_no) const { return Columns.at(column_no); }
  bool HasSortLists() const { return SortFields != nullptr; }
  virtual bool IsOuterJoin() const { return false; }
  // "Expr" and a number no column has as its name.
  std::string NewExpressionName() const;

  bool IsRoot = false;
  bool IsBaseTable = false;
  bool IsGrouping = false;
  std::unique_ptr<TVTRSQLExpression> Filter;
  int64_t TopLimit = -1;
  int64_t TopFirstRow = -1;
  bool HasProjection = false;
  std::string IntoTableName;
  bool IntoInMemory = false;
  bool IntoImmediate = false;
  std::string IntoDatabaseName;
  std::string TableName;
  std::string Alias;
  bool IsMaterialized = true;
  // The parent reads the result table from its last row to its first.
  bool ReadsBackwards = false;
  // The parent reads every row the node gives: a filtered stored table
  // then collects its rows in one search before they are walked.
  bool ReadsEveryRow = false;
  // With ReadsEveryRow: the rows are collected before the first is read,
  // which then comes from the collection (a row selection walked whole
  // once); otherwise the first is searched for and the collection follows.
  bool CollectsBeforeFirst = false;
  // Set by a statement that hands the root's result to the query component
  // and copies it nowhere: the result may then be written apart (see
  // ResultWrittenApart), to be taken with HandOverResult.
  bool HandsResultOver = false;
  // Set by a statement that keeps the tree to run it again: once its result
  // is written apart the node keeps its inputs and its columns reading them,
  // and stays unmaterialised, instead of reading its result table.
  bool KeepsInputs = false;
  // Set by UPDATE and DELETE on a root that is a projection over the stored
  // table they change, testing what the table's own filter cannot (a
  // subquery): the root writes no result and keeps its input; it collects
  // the bookmarks of the table's rows its filter passes, in PassedRows.
  bool CollectsPassedRows = false;
  std::vector<TBookmark> PassedRows;
  std::unique_ptr<TVTRTable> ResultTable;
  std::vector<int32_t> SelectedColumns;
  bool LeftIsNull = false;
  bool RightIsNull = false;
  bool Distinct = false;
  std::string DistinctFieldList;
  int32_t DistinctFieldCount = 0;
  std::vector<int32_t> DistinctColumns;
  std::unique_ptr<TStringList> SortFields, SortOrders, SortCases;
  bool HasExpressionColumns = false;
  bool TableLocked = false;
  bool DisableTempFiles = false;
  std::vector<TVTRFieldLink> Columns;
  // While set, the columns reading the node's table read this record of it
  // instead of the table component's current one (a join searching the
  // table through an index reads the records itself).
  uint8_t* FetchedRecord = nullptr;
  TVTRAOPtr Left, Right;
  // The session of the tables below; the result table opens in it.
  std::string SessionName;

 protected:
  // Orders the input of a TOP with ORDER BY so that its first rows are the
  // ones kept.
  void OrderInputForTop();
  // The last step of Execute: materialises a node with children and sorts.
  void MaterializeAndSort();
  // Between the children's execution and the materialisation (a join
  // puts its smaller input on the left).
  virtual void PrepareInputs() {}
  // A name that an earlier column has gets the suffix _1, then 2, 12, ...
  void MakeNamesUnique();
  // The same for one column, against the columns before it.
  void MakeNameUnique(size_t column_no);
  // After the materialisation, before the children are freed (a grouping
  // node closes its second cursor on the child's result).
  virtual void ReleaseInputs() {}
  // The fields the result table shows and the names it shows them under
  // (an empty display name keeps the field's name).
  struct OutputNames {
    TStringList names, display_names;
  };
  // Shows the fields under those names through the result's cursor, when
  // ShowsProjection.
  void ShowOutputNames(const OutputNames& output);
  // Whether the result's fields, as created, need a projection to show so:
  // other names, another order or fewer of them.
  bool ShowsProjection(const OutputNames& output) const;
  void ShowProjection(const OutputNames& output);
  // Releases the table lock and closes the result table, dropping it when
  // it is a temporary one; never raises.
  void DropResultTable() noexcept;
  // Releases the read lock a stored table's node holds; never raises.
  void ReleaseTableLock() noexcept;

 private:
  // Whether the result table is written and handed over through a cursor
  // of its own while its component stays closed: the statement asked for it
  // and the component adds no sort order or DISTINCT index.
  bool ResultWrittenApart() const;
  // Materialize of a root that KeepsInputs: the result's names, fields and
  // projection are made at its first run and kept for the next.
  void MaterializeKeptRoot();
  // Materialize of a root that CollectsPassedRows.
  void CollectPassedRows();
  // The result table's field definitions, one per visible column, and the
  // names the result shows; 10312 for a hidden column selected.
  OutputNames DefineResultFields();
  // Creates the result table from its field definitions, with the sort or
  // DISTINCT index the node needs: apart (ResultWrittenApart) or open.
  void CreateResultTable();
  void FillResultTable();
  void FinishResultTable(const OutputNames& output, bool had_top_limit);
  // A column computing the item's expression, which it takes over.
  void AddComputedColumn(TVTRSelectListItem& item);
  // A visible column reading the given column of this node, for a select-list
  // item that shows a column an earlier item already shows: each shown column
  // keeps the name its own item gives it. Its number.
  int32_t AddRepeatedColumn(int32_t column_no);
  void CheckColumnNo(int32_t column_no, int32_t code) const;

  // With ResultWrittenApart, from the table's creation until it is handed over.
  std::unique_ptr<TVTRCursor> result_cursor_apart_;
  // The result table was created apart: it goes with the cursor, here or
  // wherever it was handed, and is never dropped by name.
  bool result_dropped_with_cursor_ = false;
  // A root that KeepsInputs, from its first run that created its result:
  // the names shown and whether they need a projection (the result table's
  // field definitions stay in its component).
  struct KeptOutput {
    OutputNames output;
    bool shows_projection = false;
  };
  std::optional<KeptOutput> kept_output_;
};

// The node's columns that read the child, in the child's numbering.
bool LinksTo(const TVTRFieldLink& column, const TVTRAO* child);
// Whether the column of the node repeats another column of the same node
// (AddRepeatedColumn).
bool Repeats(const TVTRFieldLink& column, const TVTRAO& node);
