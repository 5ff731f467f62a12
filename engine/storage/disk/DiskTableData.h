#pragma once
// TVTRDiskTableData: the table object of a table stored in a database file.
// One exists per open table and process; all cursors of the process that
// open the table share it. It keeps the table's three internal files (the
// metadata file, the counters file and the lock area; layouts in
// DiskTableFiles.cpp and TableLocksFile.h), creates, opens, closes, empties,
// renames and drops the table, and writes records by the table layer's
// contract with its BLOB values and counters. In multi-user mode every read
// is bracketed by a shared table lock and refreshes the counters.
//
// Table locks: 0 while a cursor has the table open (6 when it asked for
// exclusive use), 1 around one read, and the write types the local cursor
// takes through LockTable. Each open remembers the lock it took and its
// close gives back exactly that one.
//
// Every operation that changes the table or reads it in multi-user mode
// holds the database's critical section itself; the lock wrappers, the
// position conversions and the single-user reads rely on their callers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/table/TableData.h"
#include "engine/storage/base/TableLockType.h"
#include "engine/storage/blob/DiskBlobManager.h"
#include "engine/storage/locks/TableLocksFile.h"
#include "engine/storage/system/TransactedFile.h"

class TVTRDiskDatabaseData;
class TVTRDiskRecordManager;

// Waits of the table locks the table object takes itself.
inline constexpr int32_t kOpenLockTries = 50;
inline constexpr int32_t kOpenLockDelayMs = 100;
inline constexpr int32_t kReadLockTries = 2250;
inline constexpr int32_t kReadLockDelayMs = 40;

class TVTRDiskTableData : public TVTRTableData {
 public:
  explicit TVTRDiskTableData(TVTRDiskDatabaseData& database);
  ~TVTRDiskTableData() override;
  TVTRDiskTableData* AsDiskTable() override { return this; }

  // ---- The internal files ----

  // Creates the lock area for the database's connection slots and the
  // metadata and counters files, all in the system session.
  void CreateInternalFiles();
  void OpenInternalFiles(int32_t metadata_start, int32_t most_updated_start, int32_t locks_start);
  // Deletes the pages of all three files in the system session.
  void DeleteInternalFiles();
  void FreeInternalFiles();
  // The definitions and storage roots, in the session's view of the file.
  void LoadMetadata(int32_t session_id);
  void SaveMetadata(int32_t session_id);
  // The autoincrement and record counters; 20176 without a counters file.
  // In single-user mode nothing but this process writes the file, so the
  // counters in memory serve the session whose view of the file they were
  // last loaded from or saved to, until they change or that view is rolled back.
  // In multi-user mode they serve it so only while the session's slot keeps
  // the read hold (see ReadHeldSince) under which they were loaded or saved:
  // no other process commits to the table during that hold.
  void LoadMostUpdated(int32_t session_id);
  void SaveMostUpdated(int32_t session_id);
  // The counters in memory are about to change: they match the file again
  // only once saved.
  void CountersChanging() { counters_view_.reset(); }
  // Bytes of a stored record; 20142 for a table without fields.
  int32_t GetDiskRecordSize() const;
  void CreateBlobManager();

  // ---- Locks: in multi-user mode through the database's lock manager, else granted ----

  // Without an open table they raise the lock area's "Nil pointer occured" codes.
  bool LockTable(int32_t session_id, TVTRTableLockType type, int32_t tries, int32_t delay_ms);
  // only_if_held: a lock the session does not hold is no error.
  bool UnlockTable(int32_t session_id, TVTRTableLockType type, bool only_if_held = false);
  // While the session's slot holds a lock in the area under which no other
  // process commits to the table: how many change-counter reads the page
  // manager had made when that hold began.
  std::optional<int64_t> ReadHeldSince(int32_t session_id) const;
  bool LockRecord(int32_t session_id, const TVTRRecordID& id, int32_t tries, int32_t delay_ms);
  bool UnlockRecord(int32_t session_id, const TVTRRecordID& id);
  // Whether the session's slot holds a lock of that type on the table in the area.
  bool LockedInArea(int32_t session_id, TVTRTableLockType type) const;
  // TVTRDatabaseTableLockManager::RecordFreeForStatement.
  bool RecordFreeForStatement(int32_t session_id, const TVTRRecordID& id, int32_t tries, int32_t delay_ms);
  // Whether a cursor holds the table open exclusively.
  bool ExclusiveOpen() const;

  // Frees this object through its database when no cursor has it open and
  // it keeps no load for the next; the caller must not touch it afterwards then.
  void FreeIfUnused();
  // Whether the table's lock area serves the commit's locks in it as its
  // open found it: while a cursor has it open, or kept loaded after its last
  // close (the slot's locks in it keep drops and restructures out).
  bool LendsLockArea() const;
  // Drops the cached BLOB values of a record, written or not (an edit is cancelled).
  void FreeRecordBlobs(uint8_t* record);

  // ---- The table layer's operations ----

  void CreateRecordManager() override;
  void CreateFields(TVTRFieldDefs& field_defs) override;
  void CreateIndexes(TVTRIndexDefs& index_defs) override;
  // Constraint kinds other than primary key, unique, not null and check raise 30040.
  void CreateConstraints(TVTRConstraintDefs& constraint_defs) override;
  // Outside a transaction as the base does; the temporary index pages of
  // the session in every case.
  void AutoCommit(int32_t session_id, bool in_transaction) override;
  void AutoRollback(int32_t session_id, bool in_transaction) override;
  // Creates the table in the file under the table directory lock and
  // commits it; a failure leaves nothing behind. 20128 without fields.
  void CreateTable(TVTRCursor& cursor, TVTRFieldDefs& field_defs, TVTRIndexDefs& index_defs,
                   TVTRConstraintDefs& constraint_defs) override;
  // The three need a cursor, which opens the table exclusively meanwhile.
  void DeleteTable(TVTRCursor* cursor, bool force) override;
  void EmptyTable(TVTRCursor* cursor) override;
  void RenameTable(std::string_view new_name, TVTRCursor* cursor) override;
  // The first open reads the table from the file. Then the cursor takes
  // the open lock of its request: 20242 for an exclusive request while other
  // cursors of the process have the table open, 20208 or 20209 when the lock
  // cannot be had (the cursor is then not open).
  void OpenTable(TVTRCursor& cursor) override;
  // The last close frees the managers and the file objects.
  void CloseTable(TVTRCursor& cursor) override;
  void RenameField(std::string_view old_name, std::string_view new_name) override;
  void AddIndex(TVTRIndexDef& index_def, TVTRCursor& cursor) override;
  void DeleteIndex(int32_t index_id, TVTRCursor* cursor) override;
  // With N slots per record page, record (page P, slot S) is at P × N + S.
  int64_t GetPositionCount() override;
  int64_t RecordIDToPosition(const TVTRRecordID& id) override;
  TVTRRecordID PositionToRecordID(int64_t position) override;
  // Called before a cursor frees a record buffer; of the table engines only
  // a disk table keeps anything for one (its BLOBs' cache).
  void FreeRecordBuffer(uint8_t* record) { ReleaseRecordBlobs(record); }
  // Multi-user: the read bracket; GetRecord answers grError when the read
  // lock cannot be had, the others raise "Table is locked".
  TVTRGetRecordResult GetRecord(TVTRCursor& cursor, TVTRFetchMode direction) override;
  bool Locate(TVTRCursor& cursor, TVTRExpression* expression) override;
  bool GotoKey(TVTRCursor& cursor, TVTRScanComparison comparison) override;
  // `blob` is a stream this table's OpenBlob gave.
  void SaveBlob(TVTRCursor& cursor, int32_t field_no, TVTRStream& blob) override;
  void ReleaseBlob(uint8_t* record, int32_t field_no) override;
  // A stream over the field's value in the cursor's record: empty for
  // writing, for a record without buffer or a null field. 20149 for a block
  // size of 0, 20248 for a stored negative size.
  std::unique_ptr<TVTRStream> OpenBlob(TVTRCursor& cursor, bool is_insert, int32_t field_no,
                                       TVTRBlobOpenMode mode) override;
  // The table layer's record operations, with the stored values of the
  // record's BLOB fields settled by the outcome: a write that does not stand
  // leaves the record buffer naming its old values and its new ones still
  // waiting in the cache, so that it can be posted again.
  bool InsertRecord(TVTRCursor& cursor) override;
  bool DeleteRecord(TVTRCursor& cursor) override;
  bool UpdateRecord(TVTRCursor& cursor) override;
  void SetRecNo(TVTRCursor& cursor, int64_t rec_no) override;
  int64_t GetRecNo(TVTRCursor& cursor) override;
  void SetNaturalRecNo(TVTRCursor& cursor, int64_t rec_no) override;
  int64_t GetNaturalRecNo(TVTRCursor& cursor) override;
  int64_t GetTableRecordCount(TVTRCursor& cursor) override;
  // The records the cursor sees (GetRecordCount), counted in multi-user mode
  // under one read bracket with the counters and temporary indexes current.
  int64_t CountCursorRecords(TVTRCursor& cursor);
  int32_t UnlistedRecordPageCount(TVTRCursor& cursor) override;
  int64_t GetLastAutoincValue(int32_t session_id, int32_t field_no) override;
  // Reloads the counters the rollback may have taken back; a table kept
  // loaded with no cursor is unloaded, as it may hold what was taken back.
  void AfterRollback(int32_t session_id) override;
  void RollbackToMark(int32_t session_id) override { AfterRollback(session_id); }

  TVTRDiskRecordManager& DiskRecords() const;

  int32_t TableID = -1;
  std::unique_ptr<TVTRTableLocksFile> LocksFile;
  std::unique_ptr<TVTRInternalDBTransactedAccessFile> MetadataFile;
  std::unique_ptr<TVTRInternalDBTransactedAccessFile> MostUpdatedFile;
  std::unique_ptr<TVTRDiskBlobManager> BlobManager;
  // The pages of the table's temporary indexes, kept out of the file.
  std::unique_ptr<TVTRPageManager> TemporaryPageManager;
  // Set while a drop or rename holds the table directory lock, so that the
  // open inside it does not take it again.
  bool DirectoryLocked = false;

 protected:
  TVTRRecordOperationCodes RecordOperationCodes() const override;
  void BeforeRecordWrite(TVTRCursor& cursor, TVTRRecordOperation operation) override;
  void SaveRecordBlobs(TVTRCursor& cursor) override;
  // Drops the record's cached values; the stored ones go after the record
  // (AfterRecordWrite), so that a refused delete leaves them in place.
  void DeleteRecordBlobs(TVTRCursor& cursor) override { FreeRecordBlobs(cursor.CurrentRecord); }
  void AfterRecordWrite(TVTRCursor& cursor) override;
  bool DefersCommit(const TVTRCursor& cursor) const override { return cursor.InAutoTransaction; }

 private:
  class ReadBracket;
  class DirectoryLock;

  TVTRDiskDatabaseData& DiskDatabase() const { return disk_database_; }
  // The lock area; "Nil pointer occured" with native_error while the table is not open.
  TVTRTableLocksFile& Locks(int32_t native_error) const;
  // Whether the session's slot holds, in the lock area, a lock that covers a read.
  bool HoldsReadInArea(int32_t session_id) const;
  // Reads the table from the file for its first cursor.
  void LoadTable(TVTRCursor& cursor);
  // Frees the managers and the file objects.
  void UnloadTable();
  // For the first cursor: the table its last cursor left loaded when the
  // file shows no change since, else read from the file again.
  void LoadUnlessKept(TVTRCursor& cursor);
  // Whether the table may stay loaded after this cursor, its last, closes.
  bool MayStayLoaded(const TVTRCursor& cursor) const;
  void CreateManagers();
  // Gives back the open lock the cursor took, if it took one.
  void ReleaseOpenLock(const TVTRCursor& cursor);
  // Runs an open, close and change of the table for a cursor that asks for
  // exclusive use meanwhile.
  template <typename Change>
  void WithExclusiveOpen(TVTRCursor& cursor, Change&& change);
  // Runs a read under the read bracket; native_error "Table is locked" when
  // the bracket cannot be had.
  template <typename Read>
  auto Bracketed(TVTRCursor& cursor, int32_t native_error, Read&& read);
  // Runs a record write and settles its BLOB values by the outcome.
  template <typename Write>
  bool WriteWithBlobs(TVTRCursor& cursor, Write&& write);
  void SettleBlobs(TVTRCursor& cursor, bool written);

  TVTRDiskDatabaseData& disk_database_;
  // The open lock each cursor took.
  std::vector<std::pair<const TVTRCursor*, TVTRTableLockType>> open_locks_;
  // Where the file's reads stood when the last cursor closed with the table
  // left loaded; none while a cursor has it open or it is not loaded.
  std::optional<TVTRPageManager::ReadStamp> kept_load_;
  TVTRRecordOperation operation_ = TVTRRecordOperation::kInsert;
  // The BLOB values of the record write under way, and the record store's
  // change count before its record was written.
  std::optional<TVTRRecordBlobWrite> pending_blobs_;
  int32_t change_count_before_ = 0;
  // The session whose view of the counters file the counters in memory hold,
  // and the number of the read hold it kept when they were loaded or saved.
  struct CountersView {
    int32_t session_id = 0;
    std::optional<int64_t> read_hold;
  };
  std::optional<CountersView> counters_view_;
  // The counters' image SaveMostUpdated writes, kept for the next write.
  std::vector<uint8_t> counters_image_;
  // A slot's unbroken hold, in the lock area, of a lock under which it reads
  // the table (read, transaction write, write or exclusive): the page
  // manager's count of change-counter reads when it began, and its number
  // among the holds this object saw begin.
  struct ReadHold {
    int64_t counter_reads_since = 0;
    int64_t number = 0;
  };
  // The session's read hold while it lasts; none for a hold that began
  // before this object was loaded.
  const ReadHold* CurrentReadHold(int32_t session_id) const;
  std::optional<int64_t> ReadHoldNumber(int32_t session_id) const;
  // LoadMostUpdated for a session whose read hold's number (ReadHoldNumber)
  // the caller found under the database's section it still holds.
  void LoadMostUpdatedUnder(int32_t session_id, std::optional<int64_t> read_hold);
  // Whether the counters in memory stand for the session's view of the file,
  // read_hold being its ReadHoldNumber.
  bool CountersCurrentFor(int32_t session_id, std::optional<int64_t> read_hold) const;

  // Per slot: the read hold it last began. Valid only while that hold lasts;
  // every hold begins through LockTable.
  std::vector<std::optional<ReadHold>> read_holds_;
  int64_t read_holds_begun_ = 0;
};
