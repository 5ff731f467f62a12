/*
 * A local-engine cursor over one TVTRTableData, taken from the database data of its session.
 * SetTableData is the only way the table object changes; it also caches the disk or temporary view
 * and forces the next InitFieldDefs to read the table again. Most operations get the open table
 * through OpenedTable, hold a TVTRDatabaseDataGuard on its database, then call the table. Delete,
 * empty and rename go through ChangeTable, which closes the cursor before and after. ParkTable and
 * RetakeTable keep a disk table attached across a transaction, and HasKeptShape decides whether
 * the cursor's definitions still fit it.
 */
#include "engine/access/LocalCursor.h"

#include <cstring>
#include <utility>

#include "engine/access/LocalSession.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/constraints/ConstraintManager.h"
#include "engine/storage/disk/DiskTableData.h"
#include "engine/storage/disk/DiskDatabaseData.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/index/IndexPositionCache.h"
#include "engine/storage/temp/TemporaryDatabaseData.h"
#include "platform/rtl/TextCase.h"

TVTRLocalCursor::TVTRLocalCursor() : position_cache_(std::make_unique<TVTRIndexPositionCache>()) {
  // PositionCache points into the owned cache, which lives as long as the cursor.
  PositionCache = position_cache_.get();
}

TVTRLocalCursor::~TVTRLocalCursor() {
  try {
    // Errors from closing are swallowed here, so destruction always completes.
    CloseTable();
  } catch (...) {
    // The table object lets go of the cursor all the same.
  }
}

TVTRDatabaseData& TVTRLocalCursor::SessionDatabase() {
  // Every session of the local engine is a local session.
  DatabaseData = Session ? static_cast<TVTRLocalSession*>(Session)->DatabaseData : nullptr;
  if (!DatabaseData) throw EVTRException(20151, "Pointer is nil");
  return *DatabaseData;
}

void TVTRLocalCursor::SetTableData(TVTRTableData* table_data) {
  TableData = table_data;
  // Any change of table object voids the definitions that CreateOpenTable marked as current.
  field_defs_current_ = false;
  disk_table_ = table_data ? table_data->AsDiskTable() : nullptr;
  temporary_table_ = table_data && table_data->IsTemporaryTable();
}

TVTRTableData& TVTRLocalCursor::OpenedTable(int32_t native_error, const char* message) const {
  if (!TableData) throw EVTRException(native_error, message);
  return *TableData;
}

void TVTRLocalCursor::FreeTableName(TVTRDatabaseData& database) {
  CloseTable();
  // DeleteTable goes through ChangeTable, which looks the table object up again.
  if (database.TableExists(TableName)) DeleteTable();
}

void TVTRLocalCursor::CreateTable(const TVTRFieldDefs& field_defs, const TVTRIndexDefs& index_defs,
                                  const TVTRConstraintDefs& constraint_defs) {
  TVTRDatabaseData& database = SessionDatabase();
  TVTRDatabaseDataGuard guard(database);
  FreeTableName(database);
  // The table of that name is replaced. The cursor is left closed whether creation succeeds or
  // fails.
  SetTableData(database.GetTableData(*this));
  try {
    TVTRFieldDefs fields;
    // The engine works on copies, because the caller's definitions are const.
    fields.Assign(field_defs);
    TVTRIndexDefs indexes;
    indexes.Assign(index_defs);
    TVTRConstraintDefs constraints;
    constraints.Assign(constraint_defs);
    TableData->CreateTable(*this, fields, indexes, constraints);
  } catch (...) {
    CloseTable();
    throw;
  }
  CloseTable();
}

void TVTRLocalCursor::CreateOpenTable(TVTRFieldDefs& field_defs, TVTRIndexDefs& index_defs,
                                      TVTRConstraintDefs& constraint_defs) {
  TVTRDatabaseData& database = SessionDatabase();
  TVTRDatabaseDataGuard guard(database);
  // Only a cursor that drops its table when closed, in a temporary database, may be handed a kept
  // table. When it is, no table is created.
  TVTRTemporaryDatabaseData* temporary = DropsTableWhenClosed ? database.AsTemporaryDatabase() : nullptr;
  FreeTableName(database);
  TVTRTableData* kept =
      temporary ? temporary->TakeKeptTable(*this, field_defs, index_defs, constraint_defs) : nullptr;
  SetTableData(kept ? kept : database.GetTableData(*this));
  try {
    if (!kept) TableData->CreateTable(*this, field_defs, index_defs, constraint_defs);
    OpenOnTableData(*TableData, field_defs);
    // Nothing but this cursor knows the table yet: the definitions just taken
    // are those the next reading would find.
    field_defs_current_ = true;
  } catch (...) {
    CloseTable();
    throw;
  }
}

template <typename Change>
void TVTRLocalCursor::ChangeTable(int32_t missing_code, Change&& change) {
  TVTRDatabaseData& database = SessionDatabase();
  TVTRDatabaseDataGuard guard(database);
  CloseTable();
  // Parked cursors on the table are let go first, so they do not hold it during the change.
  database.ReleaseParkedCursors(TableName);
  if (!database.TableExists(TableName))
    throw EVTRException::CreateFmt(missing_code, "Table '%s' not found", TableName);
  SetTableData(database.GetTableData(*this));
  try {
    change(*TableData);
  } catch (...) {
    CloseTable();
    throw;
  }
  CloseTable();
}

void TVTRLocalCursor::DeleteTable() {
  // The missing-table codes are 20132 for delete, 20133 for empty and 20134 for rename.
  ChangeTable(20132, [this](TVTRTableData& table) {
    table.DeleteTable(this, false);
    // The memory and temporary engines free their table object with the table.
    if (!disk_table_) SetTableData(nullptr);
  });
}

void TVTRLocalCursor::EmptyTable() {
  ChangeTable(20133, [this](TVTRTableData& table) { table.EmptyTable(this); });
}

void TVTRLocalCursor::RenameTable(std::string_view new_name) {
  ChangeTable(20134, [this, new_name](TVTRTableData& table) {
    // Checked first: the table itself holds its name in other letters.
    if (SameText(new_name, TableName))
      throw EVTRException::CreateFmt(30452, "Cannot rename table '%s' into itself", TableName);
    if (table.Database.TableExists(new_name))
      throw EVTRException::CreateFmt(30451, "Table %s already exists", std::string(new_name));
    table.RenameTable(new_name, this);
  });
  // Reached only when the rename succeeded, so a failure keeps the old name.
  TableName = new_name;
}

void TVTRLocalCursor::InitFieldDefs() {
  // A flag set by CreateOpenTable is used once, and the table is skipped. Every later call copies
  // from the field manager.
  if (std::exchange(field_defs_current_, false)) return;
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  TableFieldDefs.Assign(table.FieldManager->FieldDefs);
  ShowTableFieldDefs();
}

void TVTRLocalCursor::ShowTableFieldDefs() {
  TableFieldDefs.CalcOffsets();
  CalcSizeFields();
  // With a projection, FieldDefs are kept. Otherwise they are the distinct table fields, numbered
  // from 0.
  if (!ProjectionSet) {
    FieldDefs.AssignDistinct(TableFieldDefs);
    for (int32_t i = 0; i < FieldDefs.GetCount(); ++i) FieldDefs.GetFieldDef(i).FieldNo = i;
  }
  ReloadConstraintDefs();
}

void TVTRLocalCursor::OpenTable(const TVTRFieldDefs* field_defs, const TVTRIndexDefs* index_defs,
                                const TVTRConstraintDefs* constraint_defs) {
  // Does nothing on an open cursor, and index definitions are not reloaded then.
  if (TableOpened) return;
  TVTRDatabaseDataGuard guard(SessionDatabase());
  OpenTableObject(field_defs, index_defs, constraint_defs);
  ReloadIndexDefs();
}

void TVTRLocalCursor::OpenTableObject(const TVTRFieldDefs* field_defs, const TVTRIndexDefs* index_defs,
                                      const TVTRConstraintDefs* constraint_defs) {
  TVTRDatabaseData& database = SessionDatabase();
  TVTRDatabaseDataGuard guard(database);
  // An exclusive open first lets go of cursors parked on the table.
  if (Exclusive) database.ReleaseParkedCursors(TableName);
  TVTRTableData* table = database.FindTableData(*this);
  if (!table) {
    // A table object missing outside a disk database exists only at design time. It is then
    // created from the given definitions, with nullptr meaning none; otherwise 10028 is raised.
    if (!dynamic_cast<TVTRDiskDatabaseData*>(&database)) {
      if (!DesignMode) throw EVTRException::CreateFmt(10028, "Table not found, table name = %s", TableName);
      table = database.CreateTableData(*this);
      TVTRFieldDefs fields;
      if (field_defs) fields.Assign(*field_defs);
      TVTRIndexDefs indexes;
      if (index_defs) indexes.Assign(*index_defs);
      TVTRConstraintDefs constraints;
      if (constraint_defs) constraints.Assign(*constraint_defs);
      table->CreateTable(*this, fields, indexes, constraints);
    } else {
      table = database.CreateTableData(*this);
    }
  }
  try {
    table->OpenTable(*this);
  } catch (...) {
    // A disk table object that failed to open is freed if no cursor uses it.
    if (TVTRDiskTableData* disk = table->AsDiskTable()) disk->FreeIfUnused();
    throw;
  }
  AttachTable(*table);
}

void TVTRLocalCursor::OpenOnTableData(TVTRTableData& table_data, TVTRFieldDefs& created_fields) {
  // DatabaseData is taken from the table rather than the session here.
  DatabaseData = &table_data.Database;
  TVTRDatabaseDataGuard guard(table_data.Database);
  table_data.OpenTable(*this);
  AttachTable(table_data);
  ReloadIndexDefs();
  // The table copied these, numbered, into its field manager: they are what
  // a reading would copy back.
  TableFieldDefs.TakeFrom(created_fields);
  ShowTableFieldDefs();
}

void TVTRLocalCursor::AttachTable(TVTRTableData& table_data) {
  SetTableData(&table_data);
  // Attaching puts the position before the first record and makes a fresh record bitmap for the
  // table.
  Bof = true;
  Eof = false;
  BlobStreams.clear();
  RecordBitmap = std::make_unique<TVTRRecordBitmap>(&table_data);
  TableOpened = true;
}

void TVTRLocalCursor::CloseTable() {
  ReleaseTable();
  TableFieldDefs.Clear();
  // FieldDefs survive closing when a projection is set.
  if (!ProjectionSet) FieldDefs.Clear();
  IndexDefs.Clear();
  ConstraintDefs.Clear();
}

bool TVTRLocalCursor::ParkTable() {
  // Parks only a disk table, inside a transaction, whose transaction write lock this session
  // holds; otherwise returns false and changes nothing.
  if (disk_table_ == nullptr || !Session->InTransaction ||
      !disk_table_->LockedInArea(Session->SessionID, tltTransactionWrite))
    return false;
  TVTRDatabaseDataGuard guard(TableData->Database);
  FreeBlobStreams(false);
  // The table stays attached and TableOpened is untouched. Streams, filters and the bitmap are
  // reset, and the table ID is kept for HasKeptShape.
  RecordBitmap = std::make_unique<TVTRRecordBitmap>(TableData);
  FilterExpression.reset();
  SearchExpression = nullptr;
  released_table_id_ = disk_table_->TableID;
  ParkedOnTable = true;
  return true;
}

void TVTRLocalCursor::ReleaseTable() {
  ParkedOnTable = false;
  // The ID, or -1 without a disk table, is what HasKeptShape later compares against.
  released_table_id_ = disk_table_ ? disk_table_->TableID : -1;
  if (TableData) {
    TVTRDatabaseDataGuard guard(TableData->Database);
    // The streams store what was written while the table is still there.
    FreeBlobStreams(false);
    TVTRTableData* table = TableData;
    TVTRDiskTableData* disk = disk_table_;
    SetTableData(nullptr);
    table->CloseTable(*this);
    // Design-time or drop-on-close cursors on memory or temporary tables drop the table. A
    // temporary database that drops on close takes it back through DropResultTable; otherwise the
    // table is deleted.
    if ((DesignMode || DropsTableWhenClosed) && (InMemory || Temporary)) {
      TVTRTemporaryDatabaseData* temporary =
          DropsTableWhenClosed ? table->Database.AsTemporaryDatabase() : nullptr;
      if (temporary)
        temporary->DropResultTable(*table);
      else
        table->DeleteTable(this, true);
    } else if (disk)
      disk->FreeIfUnused();
  }
  RecordBitmap.reset();
  FilterExpression.reset();
  // The statement's filter goes with the statement.
  SearchExpression = nullptr;
  BlobStreams.clear();
  TableOpened = false;
}

bool TVTRLocalCursor::RetakeTable() {
  TVTRDatabaseDataGuard guard(SessionDatabase());
  // A parked cursor only goes back to the start. Any other cursor opens the table object again.
  if (std::exchange(ParkedOnTable, false)) {
    Bof = true;
    Eof = false;
  } else {
    OpenTableObject(nullptr, nullptr, nullptr);
  }
  // A position taken before means nothing now.
  *position_cache_ = TVTRIndexPositionCache{};
  if (HasKeptShape()) return true;
  // The buffers made for the old shape must not meet the new table object.
  ReleaseTable();
  return false;
}

std::array<uint64_t, 6> TVTRLocalCursor::ShapeStamps() const {
  const TVTRBaseConstraintManager* constraints = TableData->ConstraintManager.get();
  return {TableFieldDefs.Stamp(),
          IndexDefs.Stamp(),
          ConstraintDefs.Stamp(),
          TableData->FieldManager->FieldDefs.Stamp(),
          TableData->IndexManager->IndexDefs.Stamp(),
          constraints ? constraints->ConstraintDefs.Stamp() : 0};
}

bool TVTRLocalCursor::HasKeptShape() {
  // Only the same disk table, identified by its ID, can keep the shape. Memory and temporary
  // tables never do.
  if (disk_table_ == nullptr || disk_table_->TableID != released_table_id_) return false;
  // Stamps no list held before: equal ones are the same lists, unchanged.
  const std::array<uint64_t, 6> stamps = ShapeStamps();
  if (stamps == same_shape_stamps_) return true;
  // Otherwise IDs and names are compared list by list. A match records the stamps, so the next
  // call can take the fast path.
  if (!TableFieldDefs.SameIDsAndNames(TableData->FieldManager->FieldDefs)) return false;
  if (!IndexDefs.SameIDsAndNames(TableData->IndexManager->IndexDefs)) return false;
  const bool same = TableData->ConstraintManager
                        ? ConstraintDefs.SameIDsAndNames(TableData->ConstraintManager->ConstraintDefs)
                        : ConstraintDefs.GetCount() == 0;
  if (same) same_shape_stamps_ = stamps;
  return same;
}

void TVTRLocalCursor::LockDatabaseData() {
  OpenedTable(10260, "Nil pointer occured").Lock();
}

void TVTRLocalCursor::UnlockDatabaseData() {
  OpenedTable(10261, "Nil pointer occured").Unlock();
}

bool TVTRLocalCursor::LockTable(TVTRTableLockType lock_type, int32_t retries, int32_t retry_delay_ms) {
  OpenedTable(20221, "Pointer is nil");
  // Tables that are not on disk report success without locking.
  return !disk_table_ || disk_table_->LockTable(Session->SessionID, lock_type, retries, retry_delay_ms);
}

bool TVTRLocalCursor::UnlockTable(TVTRTableLockType lock_type, bool only_if_held) {
  OpenedTable(20222, "Pointer is nil");
  // As with LockTable, tables that are not on disk report success.
  return !disk_table_ || disk_table_->UnlockTable(Session->SessionID, lock_type, only_if_held);
}

void TVTRLocalCursor::RenameField(std::string_view old_name, std::string_view new_name) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  table.RenameField(old_name, new_name);
}

void TVTRLocalCursor::ReloadIndexDefs() {
  IndexDefs.Assign(TableData->IndexManager->IndexDefs);
}

void TVTRLocalCursor::ReloadConstraintDefs() {
  if (TableData->ConstraintManager)
    ConstraintDefs.Assign(TableData->ConstraintManager->ConstraintDefs);
  else
    ConstraintDefs.Clear();
}

TVTRIndexDefs& TVTRLocalCursor::GetIndexDefs() {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  ReloadIndexDefs();
  return IndexDefs;
}

void TVTRLocalCursor::AddIndex(const TVTRIndexDef& index_def) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  // The duplicate check uses the cursor's IndexDefs, which are reloaded after every index change.
  if (IndexDefs.GetIndexDefByName(index_def.Name))
    throw EVTRException::CreateFmt(20022, "Cannot create index '%s'. Index already exists", index_def.Name);
  // The table takes a non-const definition, so it gets a copy.
  TVTRIndexDef added;
  added.Assign(index_def);
  table.AddIndex(added, *this);
  // Constraints are reloaded too, since an index can bring a key or unique constraint.
  ReloadIndexDefs();
  ReloadConstraintDefs();
}

void TVTRLocalCursor::DeleteIndex(std::string_view index_name) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  const TVTRIndexDef* index = IndexDefs.GetIndexDefByName(index_name);
  if (!index)
    throw EVTRException::CreateFmt(20021, "Cannot delete index '%s'. Index not found",
                                   std::string(index_name));
  table.DeleteIndex(index->ObjectID, this);
  ReloadIndexDefs();
  ReloadConstraintDefs();
}

void TVTRLocalCursor::DeleteAllIndexes() {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  table.DropAllIndexes(this);
  ReloadIndexDefs();
  ReloadConstraintDefs();
}

void TVTRLocalCursor::CreateTemporaryIndex(const TStringList& field_names, const TStringList& directions,
                                           const TStringList& case_options, std::string& index_name) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  TStringList table_names;
  for (int32_t i = 0; i < field_names.Count(); ++i) {
    const std::string& name = field_names[i];
    // A name that a table field has is used as is. Otherwise a shown field of that name maps, by
    // its FieldNo, to a table field's name. An unknown name passes unchanged.
    const TVTRFieldDef* shown =
        TableFieldDefs.GetFieldDefByName(name) ? nullptr : FieldDefs.GetFieldDefByName(name);
    table_names.Add(shown ? TableFieldDefs.GetFieldDef(shown->FieldNo).Name : name);
  }
  index_name = table.CreateTemporaryIndex(*this, table_names, directions, case_options);
  // Only the index definitions are reloaded; temporary indexes leave constraints as they were.
  ReloadIndexDefs();
}

void TVTRLocalCursor::ActivateTemporaryIndex(const TStringList& field_names, const TStringList& directions,
                                             const TStringList& case_options) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  std::string index_name;
  CreateTemporaryIndex(field_names, directions, case_options, index_name);
  SetIndexName(index_name);
  // The count of fields in the active temporary index is recorded, and the record bitmap is
  // cleared because the order changed.
  TemporaryIndexFieldCount = field_names.Count();
  ClearRecordBitmap();
}

void TVTRLocalCursor::InitRecord(uint8_t* record, bool apply_defaults) {
  const int32_t null_flags = TableFieldDefs.GetNullFlagsSize();
  // For example, with 2 null-flag bytes and RecordSize 10, bytes 0 and 1 get all bits set and
  // bytes 2 to 9 are zero.
  std::memset(record, 0xFF, static_cast<size_t>(null_flags));
  std::memset(record + null_flags, 0, static_cast<size_t>(RecordSize - null_flags));
  // Defaults are applied only when asked, on a non-temporary cursor with a table attached.
  if (apply_defaults && !Temporary && TableData) TableData->FieldManager->ApplyDefaults(record);
}

void TVTRLocalCursor::FreeRecordBuffer(uint8_t*& record) {
  // The disk table frees its part of the buffer under the guard before the base class frees the
  // rest.
  if (record && disk_table_) {
    TVTRDatabaseDataGuard guard(disk_table_->Database);
    disk_table_->FreeRecordBuffer(record);
  }
  TVTRCursor::FreeRecordBuffer(record);
}

int64_t TVTRLocalCursor::GetRecordCount() {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  // Disk tables count through CountCursorRecords; other tables through GetRecordCount.
  return disk_table_ ? disk_table_->CountCursorRecords(*this) : table.GetRecordCount(*this);
}

TVTRGetRecordResult TVTRLocalCursor::GetRecord(TVTRFetchMode mode) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  const TVTRGetRecordResult result = table.GetRecord(*this, mode);
  // The record ID is stored right after the record data, at offset RecordSize in the buffer.
  if (result == grOK) StoreRecordID(CurrentRecord + RecordSize, CurrentRecordID);
  return result;
}

void TVTRLocalCursor::SetRecNo(int64_t rec_no) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  table.SetRecNo(*this, rec_no);
}

int64_t TVTRLocalCursor::GetRecNo() {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  return table.GetRecNo(*this);
}

void TVTRLocalCursor::First() {
  // Only the flags change. No table is needed, and nothing is read.
  Bof = true;
  Eof = false;
}

void TVTRLocalCursor::Last() {
  Bof = false;
  Eof = true;
}

void TVTRLocalCursor::SetFilterText(std::string_view text, bool case_insensitive, bool partial_compare) {
  // The old filter goes first. If parsing throws, the cursor has no filter and the bitmap is left
  // as it was.
  FilterExpression.reset();
  std::unique_ptr<TVTRExpression> filter = CreateExpression();
  filter->ParseFilter(*this, text, partial_compare, case_insensitive);
  FilterExpression = std::move(filter);
  ClearRecordBitmap();
}

void TVTRLocalCursor::ClearFilter() {
  FilterExpression.reset();
  ClearRecordBitmap();
}

bool TVTRLocalCursor::Locate(std::string_view field_names, const Variant& key_values, bool case_insensitive,
                             bool partial_key) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  // The condition lives only for this call.
  std::unique_ptr<TVTRExpression> condition = CreateExpression();
  condition->BuildLocateCondition(*this, field_names, key_values, case_insensitive, partial_key);
  return table.Locate(*this, condition.get());
}

bool TVTRLocalCursor::GotoKey(bool search_mode) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  // The flag is the comparison: the table component passes 1, equal.
  return table.GotoKey(*this, search_mode ? scEqual : scNone);
}

bool TVTRLocalCursor::SearchByFieldValue(std::string_view field_name, uint8_t comparison_operator,
                                         const TVTRVariant& value) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  std::unique_ptr<TVTRExpression> condition = CreateExpression();
  condition->BuildFieldComparison(this, field_name, value, comparison_operator);
  return table.Locate(*this, condition.get());
}

int64_t TVTRLocalCursor::GetLastAutoincValue(int32_t field_no) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  return table.GetLastAutoincValue(Session->SessionID, field_no);
}

bool TVTRLocalCursor::ValidateConstraints(bool is_insert) {
  TVTRTableData& table = OpenedTable(20151, "Pointer is nil");
  TVTRDatabaseDataGuard guard(table.Database);
  // A table without a constraint manager always passes.
  return !table.ConstraintManager ||
         table.ConstraintManager->CheckRecord(Session->SessionID, CurrentRecord, false, CurrentRecordID,
                                              is_insert, OldRecord);
}
