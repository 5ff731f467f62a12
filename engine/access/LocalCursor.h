#pragma once
// TVTRLocalCursor: the cursor of the local engine. It carries every cursor
// operation into the shared table object of its session's database and runs
// the multi-user record protocol around record changes: which table lock
// each change takes and how long it waits, when the record lock is taken and
// given back, and how a change of another process is detected.
//
//   change                  table lock                         waits          record lock
//   Edit                    2, kept for Post or Cancel         900 × 100 ms   15 × 100 ms, kept
//   Post                    4, for the post                    2250 × 40 ms   released by an update
//   Delete                  4, for the delete                  900 × 100 ms   15 × 100 ms
//   OpenBlob (multi-user)   1, for the open                    2250 × 40 ms   -
//
// Inside a session transaction, or an automatic one, every change takes
// type 3 instead and keeps it until the commit (which raises it to 4) or the
// rollback: the changes are not in the file before then.
//
// Conflicts end as result codes in LastResult (ResultCodes.h), never as
// exceptions; structural failures raise EVTRException. On -4 to -7
// CurrentRecord holds again what the caller had in it. Every operation runs
// under the database object's critical section; the waits sleep while it
// stays held.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/storage/base/Cursor.h"
#include "engine/storage/database/DatabaseData.h"
#include "engine/storage/table/TableData.h"
#include "engine/storage/index/IndexPositionCache.h"
#include "platform/os/RetryPolicy.h"

class TVTRDiskTableData;

inline constexpr RetryPolicy kEditTableLockRetry{900, 100};
inline constexpr RetryPolicy kPostTableLockRetry{2250, 40};
inline constexpr RetryPolicy kDeleteTableLockRetry{900, 100};
inline constexpr RetryPolicy kBlobTableLockRetry{2250, 40};
inline constexpr RetryPolicy kRecordLockRetry{15, 100};

class TVTRLocalCursor final : public TVTRCursor {
 public:
  TVTRLocalCursor();
  // Closes the table without reporting errors.
  ~TVTRLocalCursor() override;

  // Drops a table of that name first; the cursor is closed afterwards.
  void CreateTable(const TVTRFieldDefs& field_defs, const TVTRIndexDefs& index_defs,
                   const TVTRConstraintDefs& constraint_defs) override;
  // Creates the table as CreateTable does and stays open on it, its field
  // definitions taken from `field_defs` (left empty); a failure leaves the
  // cursor closed with the definitions perhaps changed.
  void CreateOpenTable(TVTRFieldDefs& field_defs, TVTRIndexDefs& index_defs, TVTRConstraintDefs& constraint_defs);
  // A missing table raises 20132.
  void DeleteTable() override;
  // A missing table raises 20133.
  void EmptyTable() override;
  // 20134 for a missing table, 30451 when the new name is taken, 30452 for
  // the same name in other letters.
  void RenameTable(std::string_view new_name) override;
  // Reads the table's field definitions; right after CreateOpenTable, which
  // read them, it reads nothing.
  void InitFieldDefs() override;
  // A table of "MEMORY" or "TEMP" that does not exist raises 10028 unless
  // DesignMode, which creates it from the definitions. A failed open leaves
  // the cursor closed.
  void OpenTable(const TVTRFieldDefs* field_defs, const TVTRIndexDefs* index_defs,
                 const TVTRConstraintDefs* constraint_defs) override;
  void CloseTable() override;
  // Lets go of the table object as CloseTable does (its open lock and its
  // place among the table's cursors, so that DDL, exclusive opens and other
  // processes see no cursor) but keeps the definitions, the record buffer
  // sizes and the projection, for RetakeTable. A filter goes, and so does
  // the expression a statement searched by (SetFilterExpression).
  void ReleaseTable();
  // Between a statement's runs, instead of ReleaseTable: stays attached to
  // the table, its open lock held, while the session's transaction holds
  // the table's transaction write lock in the lock area. That lock keeps
  // every other session's DDL and exclusive use off the table, in this
  // process or another, until the transaction ends, so the open lock keeps
  // nobody out. Anything of this process that wants the table with no
  // cursor on it (an exclusive open, a drop, rename or emptying) and the end
  // of the transaction make the cursor let go of it first
  // (LeaveParkedTable). Leaves what a release and retake would: no filter,
  // no streams, a new record bitmap. False, doing nothing, outside those
  // conditions.
  bool ParkTable();
  void LeaveParkedTable() override { ReleaseTable(); }
  // Opens the table again after ReleaseTable (or takes it back parked), with
  // the errors of OpenTable.
  // True when it still is the table the definitions came from: the same
  // table object ID, the same fields (object ID and name, in order), indexes
  // and constraints (object IDs and names). False when it changed shape
  // meanwhile (DDL of this or another process): the cursor has then let go
  // of it again, and must be closed and opened anew.
  bool RetakeTable();
  // 10260 / 10261 while closed.
  void LockDatabaseData() override;
  void UnlockDatabaseData() override;
  // Disk tables only; the others are never locked. 20221 / 20222 while closed.
  bool LockTable(TVTRTableLockType lock_type, int32_t retries, int32_t retry_delay_ms) override;
  bool UnlockTable(TVTRTableLockType lock_type, bool only_if_held) override;
  void RenameField(std::string_view old_name, std::string_view new_name) override;
  // Reloaded from the table.
  TVTRIndexDefs& GetIndexDefs() override;
  // 20022 for a name already taken.
  void AddIndex(const TVTRIndexDef& index_def) override;
  // 20021 for an unknown name.
  void DeleteIndex(std::string_view index_name) override;
  void DeleteAllIndexes() override;
  // Output names of the projection stand for their table fields.
  void CreateTemporaryIndex(const TStringList& field_names, const TStringList& directions,
                            const TStringList& case_options, std::string& index_name) override;
  void InitRecord(uint8_t* record, bool apply_defaults) override;
  // The table drops the BLOB values it cached for the record first.
  void FreeRecordBuffer(uint8_t*& record) override;
  int64_t GetRecordCount() override;
  // A record read leaves its RecordID in the buffer's trailer.
  TVTRGetRecordResult GetRecord(TVTRFetchMode mode) override;
  void SetRecNo(int64_t rec_no) override;
  int64_t GetRecNo() override;
  void First() override;
  void Last() override;
  void Insert() override {}
  void Edit() override;
  void Cancel(bool was_insert) override;
  void Post(bool is_insert) override;
  void Delete() override;
  void ActivateTemporaryIndex(const TStringList& field_names, const TStringList& directions,
                              const TStringList& case_options) override;
  void SetFilterText(std::string_view text, bool case_insensitive, bool partial_compare) override;
  void ClearFilter() override;
  bool Locate(std::string_view field_names, const Variant& key_values, bool case_insensitive,
              bool partial_key) override;
  bool GotoKey(bool search_mode) override;
  bool SearchByFieldValue(std::string_view field_name, uint8_t comparison_operator,
                          const TVTRVariant& value) override;
  // Nil when the read lock or, in browse state, the re-read of the record
  // fails. A second writer of one field raises 10115.
  TVTRStream* OpenBlob(bool is_insert, bool is_edit, int32_t field_no, TVTRBlobOpenMode mode) override;
  // Stores what was written into the record buffer and frees the streams of the field.
  void CloseBlob(int32_t field_no) override;
  // Closes the fields of every stream (or of the writing ones) as CloseBlob
  // does. Closing a stream detaches its Owner (which must not use it any
  // more) without freeing it.
  void FreeBlobStreams(bool write_modes_only) override;
  int64_t GetLastAutoincValue(int32_t field_no) override;
  // Outside a session transaction the changes made until the commit or
  // rollback below are committed together.
  void StartAutoTransaction() override;
  void CommitAutoTransaction() override;
  void RollbackAutoTransaction() override;
  bool ValidateConstraints(bool is_insert) override;

  // Opens the cursor on a table object without looking it up, one it has
  // just created from `created_fields`, which become its table fields.
  void OpenOnTableData(TVTRTableData& table_data, TVTRFieldDefs& created_fields);
  // The rest of InitFieldDefs once TableFieldDefs hold the table's fields.
  void ShowTableFieldDefs();

  TVTRTableData* TableData = nullptr;  // owned by the database object
  // A table of "MEMORY" or "TEMP" goes when the cursor lets go of it (a
  // result table that is this cursor's alone); "TEMP" may keep its structure
  // for the next such table that CreateOpenTable creates from the same
  // definitions (TVTRTemporaryDatabaseData).
  bool DropsTableWhenClosed = false;
  TVTRDatabaseData* DatabaseData = nullptr;

 private:
  // The session's database object, kept in DatabaseData; a session that is
  // not connected raises 20151.
  TVTRDatabaseData& SessionDatabase();
  void SetTableData(TVTRTableData* table_data);
  TVTRTableData& OpenedTable(int32_t native_error, const char* message) const;
  // Closes the cursor and drops a table named TableName (under the caller's
  // database guard).
  void FreeTableName(TVTRDatabaseData& database);
  // Finds or makes the table object and opens it for the cursor.
  void OpenTableObject(const TVTRFieldDefs* field_defs, const TVTRIndexDefs* index_defs,
                       const TVTRConstraintDefs* constraint_defs);
  // Attaches to the table object and sets the per-open state; the index
  // definitions are the caller's to load.
  void AttachTable(TVTRTableData& table_data);
  // Whether the open table object still has the definitions the cursor
  // kept: compared only when a stamp moved since the last compare found them so.
  bool HasKeptShape();
  // The stamps of the cursor's definition lists and the table's (0 for no
  // constraint manager), in that order.
  std::array<uint64_t, 6> ShapeStamps() const;
  void ReloadIndexDefs();
  void ReloadConstraintDefs();
  // Runs a change of the table named TableName on a short-lived attachment;
  // a missing table raises missing_code.
  template <typename Change>
  void ChangeTable(int32_t missing_code, Change&& change);

  // The record protocol (LocalCursorRecords.cpp).
  bool MultiUserDisk() const;
  bool InAnyTransaction() const;
  // The lock a change takes: type 3 inside a session or automatic
  // transaction, else `outside`.
  TVTRTableLockType WriteLockType(TVTRTableLockType outside) const;
  // Whether an Edit is a statement's, posted at once under the table's write
  // lock: it then probes the record's lock instead of taking it.
  bool EditsUnderStatementLock() const;
  // Gives back the record lock the last Edit took, if it took one.
  void GiveRecordLockBack(const TVTRRecordID& locked);
  // Re-reads the stored record into CurrentRecord, keeping the caller's
  // record in saved_record_; false when the record is gone.
  bool RereadCurrent();
  void RestoreSaved();
  // Whether `record` (nil: nothing to compare) holds what CurrentRecord holds.
  bool StoredEquals(const uint8_t* record) const;
  void WriteRecord(bool is_insert);
  void DeleteCurrent();

  // BLOB streams (LocalCursorBlobs.cpp).
  TVTRStream* OpenBlobStream(bool is_insert, int32_t field_no, TVTRBlobOpenMode mode);
  int32_t TableFieldOf(int32_t field_no, int32_t invalid_code) const;
  void CloseTableFieldBlobs(int32_t table_field);

  std::unique_ptr<TVTRIndexPositionCache> position_cache_;
  TVTRDiskTableData* disk_table_ = nullptr;  // TableData, when it is a disk table
  bool temporary_table_ = false;             // TableData is a table of "TEMP"
  // The cursor created its table and read its definitions: the next
  // InitFieldDefs finds them as they are and reads nothing. Cleared by that
  // reading and by every change of TableData.
  bool field_defs_current_ = false;
  int32_t released_table_id_ = -1;           // the disk table's object ID at ReleaseTable
  std::array<uint64_t, 6> same_shape_stamps_{};  // ShapeStamps when definitions last compared the same
  std::vector<uint8_t> saved_record_;        // the caller's record while the stored one is re-read (sized then)
  bool record_lock_taken_ = false;           // the last Edit holds its record's lock until Post or Cancel
};

// The cursor as the local engine's, nil for a cursor of another kind. The
// class is final: its own type is the only one to look for, without a search
// of the class hierarchy.
inline TVTRLocalCursor* AsLocalCursor(TVTRCursor* cursor) {
  return cursor != nullptr && typeid(*cursor) == typeid(TVTRLocalCursor) ? static_cast<TVTRLocalCursor*>(cursor)
                                                                         : nullptr;
}
