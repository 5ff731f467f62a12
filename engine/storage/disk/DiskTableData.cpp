/*
 * Builds a disk table's managers over the database's page manager and passes its table and record
 * locks to the database's table lock manager. In single-user mode every lock is granted at once.
 * In multi-user mode LockTable also starts a read hold for the session's slot: it checks the
 * change counter, and a later CurrentReadHold accepts the hold only while the slot's locks in the
 * area still cover a read. This file also converts between record IDs and bitmap positions, and
 * after a rollback it reloads or unloads what the rollback may have taken back.
 */
#include "engine/storage/temp/TemporaryMemoryBudget.h"
#include "engine/storage/temp/TemporaryPageManager.h"
#include "engine/storage/disk/DiskTableData.h"

#include <algorithm>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/constraints/ConstraintManager.h"
#include "engine/storage/disk/DiskDatabaseData.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/locks/TableLockManager.h"
#include "engine/storage/records/DiskRecordManager.h"

TVTRDiskTableData::TVTRDiskTableData(TVTRDiskDatabaseData& database)
    : TVTRTableData(database), disk_database_(database) {
  // Nil while the file is closed; CreateManagers takes the pointer again, so a table loaded after
  // the file opens gets the live page manager.
  PageManager = database.DiskPageManager();
}

TVTRDiskTableData::~TVTRDiskTableData() {
  // In the order the managers refer to each other, before the base frees what is left.
  UnloadTable();
}

TVTRDiskRecordManager& TVTRDiskTableData::DiskRecords() const {
  // Relies on RecordManager having been made by CreateRecordManager; any other record manager type
  // would make this cast undefined.
  return static_cast<TVTRDiskRecordManager&>(*RecordManager);
}

int32_t TVTRDiskTableData::GetDiskRecordSize() const {
  // A table whose field manager is missing gets the same 20142 as one with no fields.
  if (!FieldManager || FieldManager->FieldDefs.GetCount() == 0)
    throw EVTRException(20142, "Error creating table - no fields were specified");
  return FieldManager->FieldDefs.GetDiskRecordSize();
}

void TVTRDiskTableData::CreateManagers() {
  PageManager = DiskDatabase().DiskPageManager();
  FieldManager = std::make_unique<TVTRBaseFieldManager>(this);
  // The order matters: the index manager gets the temporary page manager's pointer, and the
  // constraint manager keeps a reference to the index manager, so each must exist before the next.
  TemporaryPageManager = std::make_unique<TVTRTemporaryPageManager>(KeepInMemory, TemporaryMemoryBudget());
  IndexManager = std::make_unique<TVTRBaseIndexManager>(*this, TemporaryPageManager.get());
  ConstraintManager = std::make_unique<TVTRBaseConstraintManager>(*this, *IndexManager);
}

void TVTRDiskTableData::CreateRecordManager() {
  auto records =
      std::make_unique<TVTRDiskRecordManager>(*DiskDatabase().DiskPageManager(), *FieldManager, TableID);
  // Storage is set up before the new manager replaces RecordManager, so a throw here (such as
  // 20142) frees only the new one and keeps the old one.
  records->InitStorage(GetRecordBufferSize(), GetDiskRecordSize());
  RecordManager = std::move(records);
}

void TVTRDiskTableData::CreateBlobManager() {
  BlobManager = std::make_unique<TVTRDiskBlobManager>(*PageManager, *FieldManager, *RecordManager);
}

void TVTRDiskTableData::CreateFields(TVTRFieldDefs& field_defs) {
  FieldManager = std::make_unique<TVTRBaseFieldManager>(this);
  TVTRTableData::CreateFields(field_defs);
}

void TVTRDiskTableData::CreateIndexes(TVTRIndexDefs& index_defs) {
  TemporaryPageManager = std::make_unique<TVTRTemporaryPageManager>(KeepInMemory, TemporaryMemoryBudget());
  // The temporary page manager must be in place first, because the index manager takes its
  // pointer.
  IndexManager = std::make_unique<TVTRBaseIndexManager>(*this, TemporaryPageManager.get());
  TVTRTableData::CreateIndexes(index_defs);
}

void TVTRDiskTableData::CreateConstraints(TVTRConstraintDefs& constraint_defs) {
  // Every definition is checked before the current constraint manager is reset, so one unsupported
  // kind leaves the table's constraints as they were.
  for (int32_t i = 0; i < constraint_defs.GetCount(); ++i) {
    const TVTRConstraintType type = constraint_defs.GetConstraintDef(i).ConstraintType;
    if (type != ctPrimaryKey && type != ctUnique && type != ctNotNull && type != ctCheck)
      throw EVTRException(30040, "Not implemented yet");
  }
  ConstraintManager.reset();
  TVTRTableData::CreateConstraints(constraint_defs);
}

void TVTRDiskTableData::AutoCommit(int32_t session_id, bool in_transaction) {
  TVTRTableData::AutoCommit(session_id, in_transaction);
  // The base commit runs first, then the session's temporary index pages; tables without a
  // temporary page manager skip that step.
  if (TemporaryPageManager) TemporaryPageManager->Commit(session_id);
}

void TVTRDiskTableData::AutoRollback(int32_t session_id, bool in_transaction) {
  TVTRTableData::AutoRollback(session_id, in_transaction);
  if (TemporaryPageManager) TemporaryPageManager->Rollback(session_id);
}

bool TVTRDiskTableData::LockTable(int32_t session_id, TVTRTableLockType type, int32_t tries,
                                  int32_t delay_ms) {
  // Single-user mode grants every table lock without touching a lock area.
  if (!Database.MultiUser) return true;
  // Read before the lock is taken: after it, the new lock itself would cover a read, and an ended
  // entry of the slot could pass for a running hold.
  const bool read_held = CurrentReadHold(session_id) != nullptr;
  // Made room for first, so that nothing can fail once the lock is taken.
  const auto slot = static_cast<size_t>(session_id);
  if (session_id >= 0 && read_holds_.size() <= slot) read_holds_.resize(slot + 1);
  if (!DiskDatabase().TableLockManager->LockTable(*LocksFile, session_id, type, tries, delay_ms))
    return false;
  // Under a read hold no other process committed to the table. Outside one
  // another may have, and died in the middle: nothing is read under the new
  // lock before that commit is rolled back. Nothing is read under an open or
  // edit lock alone (a first open loads the table in guarded reads).
  if (read_held || type == tltEdit || type == tltOpen) return true;
  // The check works on the page manager, which the database's section guards.
  const TVTRDatabaseDataGuard guard(Database);
  const int64_t counter_reads = PageManager->CounterReads();
  bool whole = false;
  try {
    whole = PageManager->ReadCounterBeforeReads();
  } catch (...) {
    // Whether the counter read throws or is incomplete, the lock just taken is given back, so the
    // caller never keeps a lock it was told failed.
    UnlockTable(session_id, type);
    throw;
  }
  if (!whole) {
    UnlockTable(session_id, type);
    return false;
  }
  // The counter read just now stands for the hold's reads.
  if (HoldsReadInArea(session_id)) read_holds_[slot] = ReadHold{counter_reads, ++read_holds_begun_};
  return true;
}

bool TVTRDiskTableData::HoldsReadInArea(int32_t session_id) const {
  return DiskDatabase()
      .TableLockManager->LocksOf(session_id)
      .HasCoveringLockInArea(LocksFile->StartPage(), tltRead);
}

const TVTRDiskTableData::ReadHold* TVTRDiskTableData::CurrentReadHold(int32_t session_id) const {
  const auto slot = static_cast<size_t>(session_id);
  // No hold in single-user mode, for a slot never recorded, or once the slot's locks stop covering
  // a read. A negative session_id cast to size_t is far beyond the vector's size, so it also
  // yields nullptr.
  if (!Database.MultiUser || slot >= read_holds_.size() || !read_holds_[slot] || !HoldsReadInArea(session_id))
    return nullptr;
  return &*read_holds_[slot];
}

std::optional<int64_t> TVTRDiskTableData::ReadHeldSince(int32_t session_id) const {
  const ReadHold* hold = CurrentReadHold(session_id);
  if (hold == nullptr) return std::nullopt;
  return hold->counter_reads_since;
}

std::optional<int64_t> TVTRDiskTableData::ReadHoldNumber(int32_t session_id) const {
  const ReadHold* hold = CurrentReadHold(session_id);
  if (hold == nullptr) return std::nullopt;
  return hold->number;
}

bool TVTRDiskTableData::UnlockTable(int32_t session_id, TVTRTableLockType type, bool only_if_held) {
  if (!Database.MultiUser) return true;
  return DiskDatabase().TableLockManager->UnlockTable(*LocksFile, session_id, type, false, only_if_held);
}

bool TVTRDiskTableData::LockRecord(int32_t session_id, const TVTRRecordID& id, int32_t tries,
                                   int32_t delay_ms) {
  if (!Database.MultiUser) return true;
  return DiskDatabase().TableLockManager->LockRecord(*LocksFile, session_id, id, tries, delay_ms);
}

bool TVTRDiskTableData::UnlockRecord(int32_t session_id, const TVTRRecordID& id) {
  if (!Database.MultiUser) return true;
  return DiskDatabase().TableLockManager->UnlockRecord(*LocksFile, session_id, id);
}

bool TVTRDiskTableData::LockedInArea(int32_t session_id, TVTRTableLockType type) const {
  if (!Database.MultiUser) return false;
  // A lock the manager lists counts only when its entry is marked InFile.
  const TableLockEntry* lock =
      DiskDatabase().TableLockManager->LocksOf(session_id).Find(type, LocksFile->StartPage());
  return lock != nullptr && lock->InFile;
}

bool TVTRDiskTableData::RecordFreeForStatement(int32_t session_id, const TVTRRecordID& id, int32_t tries,
                                               int32_t delay_ms) {
  if (!Database.MultiUser) return true;
  return DiskDatabase().TableLockManager->RecordFreeForStatement(*LocksFile, session_id, id, tries, delay_ms);
}

bool TVTRDiskTableData::ExclusiveOpen() const {
  // Only open locks that cursors of this process recorded are checked.
  return std::ranges::any_of(open_locks_, [](const auto& open) { return open.second == tltExclusive; });
}

void TVTRDiskTableData::FreeIfUnused() {
  if (Cursors.empty() && !kept_load_) Database.FreeTableData(this);
}

int64_t TVTRDiskTableData::GetPositionCount() {
  // Positions only size a bitmap, which grows for records beyond them.
  const int32_t last_page = DiskRecords().GetLastPageNo(kSystemSessionID);
  // Example: with 20 records per page and last page 3, the count is 4 × 20 = 80. A table with no
  // record page (-1) gives 0.
  return last_page == -1 ? 0 : (int64_t{last_page} + 1) * DiskRecords().RecordsPerPage;
}

int64_t TVTRDiskTableData::RecordIDToPosition(const TVTRRecordID& id) {
  // Example: with 20 slots per page, page 3 slot 5 gives 3 × 20 + 5 = 65.
  return int64_t{id.PageNo} * DiskRecords().RecordsPerPage + id.SlotNo;
}

TVTRRecordID TVTRDiskTableData::PositionToRecordID(int64_t position) {
  const int32_t slots = DiskRecords().RecordsPerPage;
  // The inverse of RecordIDToPosition: with 20 slots, position 65 gives page 65 / 20 = 3 and slot
  // 65 % 20 = 5.
  return {static_cast<int32_t>(position / slots), static_cast<uint16_t>(position % slots)};
}

int64_t TVTRDiskTableData::GetLastAutoincValue(int32_t session_id, int32_t field_no) {
  TVTRBaseSession* session = nullptr;
  // Every attached session is scanned, and the last one with that ID wins. When no attached
  // session has the ID, the result is 0.
  for (TVTRBaseSession* attached : Database.Sessions) {
    if (attached->SessionID == session_id) session = attached;
  }
  if (session == nullptr) return 0;
  return FieldManager->GetLastAutoincValue(*session, field_no);
}

void TVTRDiskTableData::AfterRollback(int32_t session_id) {
  // The counters in memory are marked stale before anything else, so they are never taken as
  // current for the rolled-back view.
  CountersChanging();
  // A table kept loaded may hold what the rollback took back.
  if (Cursors.empty()) {
    UnloadTable();
    return;
  }
  // Counters are reloaded only when the counters file and the managers they go into exist.
  if (MostUpdatedFile && FieldManager && RecordManager) LoadMostUpdated(session_id);
}

bool TVTRDiskTableData::LendsLockArea() const {
  // A missing LocksFile lends nothing, even while cursors have the table open.
  return (!Cursors.empty() || kept_load_) && LocksFile != nullptr;
}

TVTRRecordOperationCodes TVTRDiskTableData::RecordOperationCodes() const {
  return {20135, 20136, 20138, 20139, 20137};
}
