/*
 * The database object for a disk file. It opens the file when its first session connects and
 * closes it when its last session leaves. OpenDatabase builds the page manager, then the system
 * directory, the active-sessions file, the table list and the table lock manager, each resting on
 * the ones before it. CloseDatabase drops the table objects first and the page manager last. In
 * multi-user mode each session takes a slot as its ID. In single-user mode sessions share ID 0 and
 * the process locks every slot. In multi-user mode, commit and rollback also take and release the
 * transaction's table locks.
 */
#include "engine/storage/disk/DiskDatabaseData.h"

#include <algorithm>
#include <exception>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/pager/FreeSpaceManager.h"
#include "engine/storage/base/Cursor.h"
#include "engine/storage/disk/DiskTableData.h"
#include "engine/storage/locks/TableLockManager.h"
#include "engine/storage/system/ActiveSessionsFile.h"
#include "engine/storage/system/SystemDirectory.h"

TVTRDiskDatabaseData::TVTRDiskDatabaseData(std::string database_file_name)
    : TVTRDatabaseData(std::move(database_file_name), false) {}

TVTRDiskDatabaseData::~TVTRDiskDatabaseData() {
  // The table objects use the file while they go.
  TableDataList.clear();
  // A destructor must not throw, so failures of CloseDatabase are swallowed.
  try {
    CloseDatabase();
  } catch (...) {
    // The page manager's destructor closes the file quietly.
  }
}

void TVTRDiskDatabaseData::OpenDatabase(const TVTRBaseSession& session, bool exclusive, bool& needs_repair) {
  TVTRDatabaseDataGuard guard(*this);
  MultiUser = session.MultiUser;
  // Any failure tears down whatever was built, so the object is left with no page manager.
  try {
    disk_page_manager_ = std::make_unique<TVTRDiskPageManager>();
    // PageManager is the base's non-owning view; disk_page_manager_ owns the object.
    PageManager = disk_page_manager_.get();
    disk_page_manager_->OpenDatabase(DatabaseFileName, Password, MultiUser, exclusive, needs_repair,
                                     ReadOnly);
    // Password, page size and extent size come from the opened file, replacing the values set
    // before.
    Password = disk_page_manager_->GetPassword();
    PageSize = disk_page_manager_->PageSize();
    PagesPerExtent = disk_page_manager_->GetDatabaseHeader().PagesPerExtent;
    SystemDirectory = std::make_unique<TVTRSystemDirectory>(*disk_page_manager_);
    SystemDirectory->Load();
    ActiveSessionsFile = std::make_unique<TVTRActiveSessionsFile>(*disk_page_manager_);
    ActiveSessionsFile->OpenFile(SystemDirectory->FindEntry(sdkActiveSessions));
    // The file's slot count becomes MaxConnections, which also sizes the lock manager.
    MaxConnections = ActiveSessionsFile->SlotCount();
    TableListFile = std::make_unique<TVTRTableListFile>(*disk_page_manager_);
    TableListFile->OpenFile(SystemDirectory->FindEntry(sdkTableList));
    // Read right after the open made sure the file holds no commit cut short.
    TableListFile->Load();
    TableLockManager = std::make_unique<TVTRDatabaseTableLockManager>(*disk_page_manager_, MaxConnections);
  } catch (...) {
    CloseDatabase();
    throw;
  }
}

// Also runs on a closed object: the resets do nothing and it returns at the page manager check.
void TVTRDiskDatabaseData::CloseDatabase() {
  TVTRDatabaseDataGuard guard(*this);
  TableDataList.clear();
  SystemDirectory.reset();
  TableListFile.reset();
  ActiveSessionsFile.reset();
  TableLockManager.reset();
  AllSlotsLocked = false;
  if (!disk_page_manager_) return;
  // The manager is moved out and PageManager cleared before the close. If the close throws, the
  // object already holds no manager, and the local unique_ptr frees it.
  std::unique_ptr<TVTRDiskPageManager> manager = std::move(disk_page_manager_);
  PageManager = nullptr;
  if (manager->IsOpen()) manager->CloseDatabase();
}

void TVTRDiskDatabaseData::ConnectSession(TVTRBaseSession& session) {
  TVTRDatabaseDataGuard guard(*this);
  try {
    // Only the first session opens the file. Its Exclusive flag and MultiUser mode decide how the
    // file opens, and its MultiUser is then set to the database's, so AttachSession accepts it.
    if (!IsOpen()) {
      bool needs_repair = false;
      OpenDatabase(session, session.Exclusive, needs_repair);
      session.NeedsRepair = needs_repair;
      session.MultiUser = MultiUser;
    }
    AttachSession(session);
  } catch (...) {
    // A failed connect closes the file only when no other session is attached.
    if (Sessions.empty()) CloseDatabase();
    throw;
  }
}

void TVTRDiskDatabaseData::AttachSession(TVTRBaseSession& session) {
  // Later sessions must match the mode the first session opened with.
  if (session.MultiUser != MultiUser)
    throw EVTRException(20235, "Cannot open database in multi-user and signle-user mode at the same time");
  if (MultiUser) {
    session.SessionID = ActiveSessionsFile->Connect();
  } else {
    session.SessionID = 0;
    // Only the first single-user session tries the slot lock. If it fails, the whole database
    // object becomes read-only for every session.
    if (!AllSlotsLocked) {
      AllSlotsLocked = ActiveSessionsFile->LockAllSlots();
      // Another process uses the file in multi-user mode: look, do not touch.
      if (!AllSlotsLocked) ReadOnly = true;
    }
  }
  // A session joins Sessions only after its mode and slot checks pass.
  Sessions.push_back(&session);
}

void TVTRDiskDatabaseData::DisconnectSession(TVTRBaseSession& session) {
  TVTRDatabaseDataGuard guard(*this);
  // A session that is not attached is ignored.
  if (std::ranges::find(Sessions, &session) == Sessions.end()) return;
  std::exception_ptr failure;
  // Order: cursors, then rollback, then slot. A failure skips the later steps.
  try {
    CloseSessionCursors(session);
    RollbackLeavingSession(session);
    ReleaseSlot(session);
  } catch (...) {
    // A slot whose cursors or rollback failed stays taken until the file
    // closes, so that no later session inherits what is left of them.
    failure = std::current_exception();
  }
  // The session is detached and its ID cleared even when a step failed. The file closes with the
  // last session, and the first failure is raised after that.
  std::erase(Sessions, &session);
  session.SessionID = kInvalidSessionID;
  if (Sessions.empty()) {
    try {
      CloseDatabase();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void TVTRDiskDatabaseData::RollbackLeavingSession(TVTRBaseSession& session) {
  // Single-user sessions share session ID 0: the pages are the others' too
  // while they stay, unless this session's own transaction made them.
  const bool own_pages = MultiUser || Sessions.size() == 1;
  if (session.InTransaction || (own_pages && disk_page_manager_->HasSessionChanges(session.SessionID))) {
    Rollback(session.SessionID);
    session.InTransaction = false;
  }
}

void TVTRDiskDatabaseData::ReleaseSlot(const TVTRBaseSession& session) {
  if (MultiUser) {
    ActiveSessionsFile->Disconnect(session.SessionID);
  } else if (AllSlotsLocked && Sessions.size() == 1) {
    ActiveSessionsFile->UnlockAllSlots();
    AllSlotsLocked = false;
  }
}

void TVTRDiskDatabaseData::GetTableNames(TStringList& names) {
  TVTRDatabaseDataGuard guard(*this);
  // Lists the file's table list rather than the open table objects; a closed database lists
  // nothing.
  if (!TableListFile) return;
  const GuardedReadScope guarded(*disk_page_manager_);
  TableListFile->GetTableNames(names);
}

int32_t TVTRDiskDatabaseData::GetNextObjectID() {
  TVTRDatabaseDataGuard guard(*this);
  if (!disk_page_manager_) throw EVTRException(30399, "Error - database file is not opened.");
  return disk_page_manager_->GetNextObjectID();
}

void TVTRDiskDatabaseData::Commit(int32_t session_id, bool flush) {
  TVTRDatabaseDataGuard guard(*this);
  // Parked only while the transaction's locks keep others off their tables.
  ReleaseParkedCursors(session_id);
  if (!disk_page_manager_) return;
  // The engine's own session holds no table locks.
  const bool locks = MultiUser && session_id != kSystemSessionID;
  const TVTROpenLockAreas open_areas = [this](int32_t key) { return OpenLockArea(key); };
  // If the commit locks fail, no page is committed and 20233 is raised. Transaction locks are
  // released only after the pages are committed.
  if (locks && !TableLockManager->LockTablesForCommit(session_id, open_areas))
    throw EVTRException(20233, "Cannot commit changes. Locks of modified tables failed");
  disk_page_manager_->Commit(session_id, flush);
  if (locks) TableLockManager->ReleaseTransactionLocks(session_id, open_areas);
}

void TVTRDiskDatabaseData::Rollback(int32_t session_id) {
  TVTRDatabaseDataGuard guard(*this);
  ReleaseParkedCursors(session_id);
  // Transaction locks are released before the pages are rolled back, and the base then tells each
  // table.
  if (MultiUser && TableLockManager && session_id != kSystemSessionID)
    TableLockManager->ReleaseTransactionLocks(session_id, [this](int32_t key) { return OpenLockArea(key); });
  TVTRDatabaseData::Rollback(session_id);
}

// Looks up the open lock area with the given start page among the open disk tables; nullptr when
// there is none. Commit and rollback pass it to the lock manager.
TVTRTableLocksFile* TVTRDiskDatabaseData::OpenLockArea(int32_t key) {
  TVTRDatabaseDataGuard guard(*this);
  for (const std::unique_ptr<TVTRTableData>& table : TableDataList) {
    const auto* disk_table = dynamic_cast<const TVTRDiskTableData*>(table.get());
    if (disk_table == nullptr || !disk_table->LendsLockArea()) continue;
    TVTRTableLocksFile& area = *disk_table->LocksFile;
    if (area.IsOpen() && area.StartPage() == key) return &area;
  }
  return nullptr;
}

void TVTRDiskDatabaseData::FlushFile() {
  TVTRDatabaseDataGuard guard(*this);
  if (disk_page_manager_) disk_page_manager_->DatabaseFile().FlushFileBuffers();
}

bool TVTRDiskDatabaseData::GetRepairMode() {
  TVTRDatabaseDataGuard guard(*this);
  return disk_page_manager_ && disk_page_manager_->FreeSpaceManager().RepairMode();
}

void TVTRDiskDatabaseData::SetRepairMode(bool repair_mode) {
  TVTRDatabaseDataGuard guard(*this);
  if (disk_page_manager_) disk_page_manager_->FreeSpaceManager().SetRepairMode(repair_mode);
}

void TVTRDiskDatabaseData::TruncateFile() {
  TVTRDatabaseDataGuard guard(*this);
  if (disk_page_manager_) disk_page_manager_->TruncateFreeTail();
}

TVTRTableData* TVTRDiskDatabaseData::CreateTableData(TVTRCursor& cursor) {
  TVTRDatabaseDataGuard guard(*this);
  // The new disk table object gets the cursor's TableName, and AddTableData takes ownership of it.
  auto table = std::make_unique<TVTRDiskTableData>(*this);
  table->TableName = cursor.TableName;
  return AddTableData(std::move(table));
}
