// Construction and destruction of a node, reading its columns, and the table
// locks of a tree.
#include "engine/sql/operators/AO.h"

#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/base/Cursor.h"
#include "platform/rtl/TextCase.h"

namespace {

// Handed to LockTable by LockBaseTables as the retry count and the delay in milliseconds for each
// read lock; a lock still not obtained after them makes LockBaseTables return false.
constexpr int32_t kQueryLockRetries = 2;
constexpr int32_t kQueryLockDelayMs = 20;

// The children's session; the default one when there is no child.
std::string ChildSession(const TVTRAO* left, const TVTRAO* right) {
  // With two children the left one decides, so a join opens its result in its left input's
  // session.
  if (left) return left->SessionName;
  return right ? right->SessionName : std::string();
}

}  // namespace

// A null child never matches, and a column that owns an expression is not counted even when its
// SourceNode is the child.
bool LinksTo(const TVTRFieldLink& column, const TVTRAO* child) {
  return child && column.SourceNode == child && !column.OwnsExpression();
}

bool Repeats(const TVTRFieldLink& column, const TVTRAO& node) {
  return column.SourceNode == &node && !column.OwnsExpression();
}

// Members initialise in declaration order, not list order: DisableTempFiles reads the parameters
// before Left and Right take them, and SessionName reads the members after they have.
TVTRAO::TVTRAO(TVTRAOPtr left, TVTRAOPtr right, std::string alias, std::string table_name)
    : TableName(std::move(table_name)),
      Alias(std::move(alias)),
      ResultTable(std::make_unique<TVTRTable>(nullptr)),
      DisableTempFiles((left && left->DisableTempFiles) || (right && right->DisableTempFiles)),
      Left(std::move(left)),
      Right(std::move(right)),
      SessionName(ChildSession(Left.get(), Right.get())) {
  SelectedColumns.reserve(100);
}

// A node without children keeps the defaults: an empty SessionName and DisableTempFiles false.
TVTRAO::TVTRAO(std::unique_ptr<TVTRTable> result_table, std::string alias, std::string table_name)
    : TableName(std::move(table_name)), Alias(std::move(alias)), ResultTable(std::move(result_table)) {
  SelectedColumns.reserve(100);
}

TVTRAO::~TVTRAO() {
  // Columns may compute from this node's result: free them first.
  Columns.clear();
  // Runs after the columns are gone, so no column expression can still read the table while it
  // closes or is deleted.
  DropResultTable();
}

void TVTRAO::ReleaseTableLock() noexcept {
  try {
    // Only a base table's node takes the lock, so only it releases it; if UnlockTable throws,
    // TableLocked keeps its value.
    if (IsBaseTable && TableLocked && ResultTable->Active()) ResultTable->Handle()->UnlockTable(tltRead, true);
    TableLocked = false;
  } catch (...) {
    // A failing unlock must not stop the tree from being freed.
  }
}

void TVTRAO::DropResultTable() noexcept {
  if (!ResultTable) return;
  // The lock goes before the table closes, and the apart cursor before Close, so closing never
  // runs with the lock held or that cursor still open.
  ReleaseTableLock();
  result_cursor_apart_.reset();
  try {
    ResultTable->Close();
    // Only an unnamed-free temporary result is deleted: a stored base table, a table with no name,
    // or one that goes with its handed-over cursor is only closed.
    if (ResultTable->Temporary() && !ResultTable->TableName().empty() && !IsBaseTable &&
        !result_dropped_with_cursor_)
      ResultTable->DeleteTable();
  } catch (...) {
    // The tree is freed whatever its temporary tables do.
  }
}

TVTRCursor& TVTRAO::ResultCursor() const {
  // Once HandOverResult has moved the apart cursor out, this falls back to the result table's own
  // handle, which raises 10308 when the table has none.
  if (result_cursor_apart_) return *result_cursor_apart_;
  TVTRCursor* cursor = ResultTable->Handle();
  if (cursor == nullptr) throw EVTRException(10308, "Nil pointer occured");
  return *cursor;
}

std::unique_ptr<TVTRCursor> TVTRAO::HandOverResult() {
  return result_cursor_apart_ ? std::move(result_cursor_apart_) : ResultTable->HandOverCursor();
}

int64_t TVTRAO::GetRecordCount() {
  // The base version counts nothing before materialising; GetResultRecordCount then asks this
  // virtual, which nodes with children override.
  return IsMaterialized ? ResultTable->RecordCount() : 0;
}

void TVTRAO::FirstResult() {
  // FirstResult, NextResult and EofResult must agree on direction: backwards starts at Last, steps
  // with Prior and ends at Bof.
  if (!IsMaterialized)
    First();
  else if (ReadsBackwards)
    ResultTable->Last();
  else
    ResultTable->First();
}

void TVTRAO::NextResult() {
  if (!IsMaterialized)
    Next();
  else if (ReadsBackwards)
    ResultTable->Prior();
  else
    ResultTable->Next();
}

bool TVTRAO::EofResult() {
  if (!IsMaterialized) return Eof();
  return ReadsBackwards ? ResultTable->Bof() : ResultTable->Eof();
}

int64_t TVTRAO::GetResultRecordCount() {
  return IsMaterialized ? ResultTable->RecordCount() : GetRecordCount();
}

void TVTRAO::SetFilter(std::unique_ptr<TVTRSQLExpression> expression) {
  if (Filter)
    Filter->AddConjuncts(*expression);
  else
    Filter = std::move(expression);
}

void TVTRAO::SetInto(bool in_memory, bool immediate, std::string database_name, std::string table_name) {
  IntoInMemory = in_memory;
  IntoImmediate = immediate;
  IntoDatabaseName = std::move(database_name);
  IntoTableName = std::move(table_name);
}

void TVTRAO::SetTopRowCount(int64_t first_row, int64_t count) {
  TopLimit = count;
  // Only a negative row becomes 1: SetTopRowCount(-5, 10) keeps from row 1, while
  // SetTopRowCount(0, 10) keeps TopFirstRow at 0.
  TopFirstRow = first_row < 0 ? 1 : first_row;
}

void TVTRAO::CheckColumnNo(int32_t column_no, int32_t code) const {
  // The valid range is 0 to ColumnCount()-1; each caller passes its own error code, so
  // GetColumnSize raises 10377 where GetColumnPrecision raises 10378.
  if (column_no < 0 || column_no >= ColumnCount())
    throw EVTRException::CreateFmt(code, "Invalid field number - FieldNo = %d, FieldCount = %d", column_no,
                                   ColumnCount());
}

void TVTRAO::GetColumnValue(TVTRVariant& value, int32_t column_no, bool allow_hidden) {
  CheckColumnNo(column_no, 10307);
  // Set before any check can return, so every early return below leaves NULL: a null computed
  // value, a missing join side, or a table on no row.
  value.SetNull();
  TVTRFieldLink& column = Columns[column_no];
  if (!column.SourceDataSet && !column.SourceNode)
    throw EVTRException::CreateFmt(10309, "Invalid field link: table name = %s, FieldNo = %d", TableName,
                                   column_no);
  if (column.Hidden && !allow_hidden)
    throw EVTRException::CreateFmt(
        10310, "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d",
        TableName, column.Name, column.DisplayName, column_no);
  if (column.Expression) {
    const TVTRVariant* computed = column.Expression->GetValue(true);
    if (computed) value.Assign(*computed, true);
    return;
  }
  if (column.SourceNode) {
    if ((LeftIsNull && column.SourceNode == Left.get()) || (RightIsNull && column.SourceNode == Right.get()))
      return;
    column.SourceNode->GetColumnValue(value, column.SourceFieldNo, true);
    return;
  }
  TVTRTable& table = *column.SourceDataSet;
  if (FetchedRecord) {
    TVTRCursor& cursor = *table.Handle();
    // The cursor's CurrentRecord is overwritten and left pointing at the fetched record after the
    // read.
    cursor.CurrentRecord = FetchedRecord;
    cursor.GetFieldValue(value, column.SourceFieldNo, true);
    return;
  }
  // Both Bof and Eof means the table has no current row, so the column reads NULL.
  if (table.Bof() && table.Eof()) return;
  table.GetFieldVariant(value, column.SourceFieldNo, true);
}

// Follows the same branches as GetColumnValue, but has no hidden check, and returns false where
// GetColumnValue would raise or compute.
bool TVTRAO::GetColumnSource(int32_t column_no, TFieldSource& source) {
  if (column_no < 0 || column_no >= ColumnCount()) return false;
  const TVTRFieldLink& column = Columns[column_no];
  if (column.Expression) return false;
  if (column.SourceNode) {
    if ((LeftIsNull && column.SourceNode == Left.get()) || (RightIsNull && column.SourceNode == Right.get())) {
      source = {};
      return true;
    }
    return column.SourceNode->GetColumnSource(column.SourceFieldNo, source);
  }
  // A missing dataset or a closed table (no handle) gives false instead of the 10309 or nil
  // dereference a read would meet.
  if (!column.SourceDataSet || column.SourceDataSet->Handle() == nullptr) return false;
  TVTRTable& table = *column.SourceDataSet;
  source.cursor = table.Handle();
  source.field_no = column.SourceFieldNo;
  if (FetchedRecord) {
    source.record = FetchedRecord;
  } else if (table.Bof() && table.Eof()) {
    source.record = nullptr;
  } else {
    source.record = table.FieldVariantRecord();
    if (source.record == nullptr) return false;
  }
  return true;
}

std::string TVTRAO::GetColumnFieldName(int32_t column_no, bool at_this_node) {
  CheckColumnNo(column_no, 10306);
  const TVTRFieldLink& column = Columns[column_no];
  if (column.SourceDataSet) {
    // A column reading the node's own result table has its field named as the column, so its Name
    // is returned.
    if (column.SourceDataSet == ResultTable.get()) return column.Name;
    return column.SourceDataSet->Handle()->TableFieldDefs.GetFieldDef(column.SourceFieldNo).Name;
  }
  // A repeated column holds the values of the column it repeats, and sorts as that one.
  if (Repeats(column, *this)) return GetColumnFieldName(column.SourceFieldNo, at_this_node);
  // At this node, or for a column that computes, the column's own name is the answer; otherwise
  // the lookup recurses down to the source's name.
  if (at_this_node || !column.SourceNode || column.OwnsExpression()) return column.Name;
  return column.SourceNode->GetColumnFieldName(column.SourceFieldNo, false);
}

std::vector<int32_t> TVTRAO::OutputColumns() const {
  if (!SelectedColumns.empty()) return SelectedColumns;
  std::vector<int32_t> visible;
  for (int32_t i = 0; i < ColumnCount(); ++i)
    if (!Columns[i].Hidden) visible.push_back(i);
  return visible;
}

const std::string& TVTRAO::GetOrderByColumnName(int32_t position) const {
  const std::vector<int32_t> outputs = OutputColumns();
  // The position counts from 0 but the message shows it from 1 as ORDER BY writes it: position 3
  // among three outputs reports 4.
  if (position < 0 || position >= static_cast<int32_t>(outputs.size()))
    throw EVTRException::CreateFmt(20243, "Invalid field number in ORDER BY clause: %d", position + 1);
  const TVTRFieldLink& column = Columns[outputs[position]];
  return column.DisplayName.empty() ? column.Name : column.DisplayName;
}

TVTRAdvancedDataType TVTRAO::GetColumnDataType(int32_t column_no) const {
  CheckColumnNo(column_no, 10376);
  return Columns[column_no].DataType;
}

int32_t TVTRAO::GetColumnSize(int32_t column_no) const {
  CheckColumnNo(column_no, 10377);
  return Columns[column_no].Size;
}

int32_t TVTRAO::GetColumnPrecision(int32_t column_no) const {
  CheckColumnNo(column_no, 10378);
  return Columns[column_no].Precision;
}

bool TVTRAO::OpenBaseTables() {
  // Children open first, left before right; a failure stops the walk and leaves the tables already
  // opened open.
  if (Left && !Left->OpenBaseTables()) return false;
  if (Right && !Right->OpenBaseTables()) return false;
  if (!IsBaseTable) return true;
  try {
    ResultTable->Open();
    return true;
  } catch (...) {
    ResultTable->Close();
    return false;
  }
}

bool TVTRAO::LockBaseTables() {
  // Stops at the first lock that fails, leaving the locks taken before it held until
  // UnlockBaseTables or the nodes' destruction releases them.
  if (Left && !Left->LockBaseTables()) return false;
  if (Right && !Right->LockBaseTables()) return false;
  if (!IsBaseTable || !ResultTable->Active()) return true;
  TableLocked = ResultTable->Handle()->LockTable(tltRead, kQueryLockRetries, kQueryLockDelayMs);
  return TableLocked;
}

bool TVTRAO::UnlockBaseTables() {
  if (Left && !Left->UnlockBaseTables()) return false;
  if (Right && !Right->UnlockBaseTables()) return false;
  if (!IsBaseTable || !TableLocked || !ResultTable->Active()) return true;
  // UnlockTable reports success, so a failed unlock leaves TableLocked true and the walk stops
  // there.
  TableLocked = !ResultTable->Handle()->UnlockTable(tltRead, true);
  return !TableLocked;
}
