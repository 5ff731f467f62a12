/*
 * Base behaviour of the database object that sessions share: the list of attached sessions, the
 * owned table objects, and transaction steps passed first to the page manager and then to each
 * table. Every public method holds the section through TVTRDatabaseDataGuard. Because the section
 * is re-entrant, methods call one another while holding it, as GetTableData does with
 * FindTableData and TableExists with GetTableNames. Lock and Unlock also keep a per-thread count
 * of held sections in t_database_sections_held.
 */
#include "engine/storage/database/DatabaseData.h"

#include <algorithm>
#include <exception>

#include "engine/storage/pager/PageManager.h"
#include "engine/storage/base/Cursor.h"
#include "engine/storage/database/DatabaseDataList.h"
#include "engine/storage/base/LockOrder.h"
#include "platform/rtl/TextCase.h"

TVTRDatabaseData::TVTRDatabaseData(std::string database_file_name, bool lives_for_process)
    : DatabaseFileName(std::move(database_file_name)), lives_for_process_(lives_for_process) {}

TVTRDatabaseData::~TVTRDatabaseData() {
  // Table objects may still use the section while they go.
  TableDataList.clear();
}

void TVTRDatabaseData::ConnectSession(TVTRBaseSession& session) {
  TVTRDatabaseDataGuard guard(*this);
  Sessions.push_back(&session);
  // In the base, every session shares session ID 0.
  session.SessionID = 0;
}

void TVTRDatabaseData::DisconnectSession(TVTRBaseSession& session) {
  TVTRDatabaseDataGuard guard(*this);
  CloseSessionCursors(session);
  // If closing a cursor fails, the session stays in Sessions, because the erase is not reached.
  std::erase(Sessions, &session);
}

template <typename Which, typename Leave>
void TVTRDatabaseData::LeaveTables(Which which, Leave leave) {
  TVTRDatabaseDataGuard guard(*this);
  std::vector<TVTRCursor*> leaving;
  for (const auto& table : TableDataList) {
    for (TVTRCursor* cursor : table->Cursors)
      if (which(*table, *cursor)) leaving.push_back(cursor);
  }
  // One failed leave does not stop the others. Only the first exception is kept and rethrown after
  // all cursors have been tried.
  std::exception_ptr failure;
  for (TVTRCursor* cursor : leaving) {
    try {
      leave(*cursor);
    } catch (...) {
      // A cursor leaves its table even when giving back its lock fails.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void TVTRDatabaseData::CloseSessionCursors(const TVTRBaseSession& session) {
  LeaveTables([&](const TVTRTableData&, const TVTRCursor& cursor) { return cursor.Session == &session; },
              [](TVTRCursor& cursor) { cursor.CloseTable(); });
}

void TVTRDatabaseData::ReleaseParkedCursors(int32_t session_id) {
  LeaveTables(
      [&](const TVTRTableData&, const TVTRCursor& cursor) {
        // Sessions are matched by ID, so every session that shares the ID (in single-user mode,
        // all of them use 0) lets go of its parked cursors.
        return cursor.ParkedOnTable && cursor.Session->SessionID == session_id;
      },
      [](TVTRCursor& cursor) { cursor.LeaveParkedTable(); });
}

void TVTRDatabaseData::ReleaseParkedCursors(std::string_view table_name) {
  LeaveTables(
      [&](const TVTRTableData& table, const TVTRCursor& cursor) {
        return cursor.ParkedOnTable && SameText(table.TableName, table_name);
      },
      [](TVTRCursor& cursor) { cursor.LeaveParkedTable(); });
}

bool TVTRDatabaseData::FreeIfNoSessions() {
  TVTRDatabaseDataList& list = DatabaseDataList();
  // The list's lock is taken before this object's section, as the lock order requires. The section
  // is let go before list.Free, which may destroy this object.
  TVTRDatabaseDataListGuard list_guard(list);
  bool unused;
  {
    TVTRDatabaseDataGuard guard(*this);
    unused = Sessions.empty() && !lives_for_process_;
  }
  // Free is called only when the object is unused. Once it returns true, this must not be touched.
  return unused && list.Free(this);
}

void TVTRDatabaseData::GetTableNames(TStringList& names) {
  TVTRDatabaseDataGuard guard(*this);
  for (const auto& table : TableDataList) names.Add(table->TableName);
}

TVTRTableData* TVTRDatabaseData::FindTableData(const TVTRCursor& cursor) {
  TVTRDatabaseDataGuard guard(*this);
  // Linear, case-insensitive search; the first match wins.
  const auto found = std::ranges::find_if(
      TableDataList, [&](const auto& table) { return SameText(table->TableName, cursor.TableName); });
  return found == TableDataList.end() ? nullptr : found->get();
}

TVTRTableData* TVTRDatabaseData::GetTableData(TVTRCursor& cursor) {
  // Find and create run under one guard, so no other thread can create the same table in between.
  TVTRDatabaseDataGuard guard(*this);
  TVTRTableData* table = FindTableData(cursor);
  return table ? table : CreateTableData(cursor);
}

// flush is ignored here, and nothing happens while there is no page manager.
void TVTRDatabaseData::Commit(int32_t session_id, bool flush) {
  TVTRDatabaseDataGuard guard(*this);
  if (PageManager) PageManager->Commit(session_id);
}

void TVTRDatabaseData::Rollback(int32_t session_id) {
  TVTRDatabaseDataGuard guard(*this);
  if (PageManager) PageManager->Rollback(session_id);
  for (const auto& table : TableDataList) table->AfterRollback(session_id);
}

void TVTRDatabaseData::MarkSession(int32_t session_id) {
  TVTRDatabaseDataGuard guard(*this);
  // Pages are marked first and then the tables; RollbackToMark and ReleaseMark follow the same
  // order.
  if (PageManager) PageManager->MarkSession(session_id);
  for (const auto& table : TableDataList) table->MarkSession(session_id);
}

void TVTRDatabaseData::RollbackToMark(int32_t session_id) {
  TVTRDatabaseDataGuard guard(*this);
  if (PageManager) PageManager->RollbackToMark(session_id);
  for (const auto& table : TableDataList) table->RollbackToMark(session_id);
}

void TVTRDatabaseData::ReleaseMark(int32_t session_id) {
  TVTRDatabaseDataGuard guard(*this);
  if (PageManager) PageManager->ReleaseMark(session_id);
  for (const auto& table : TableDataList) table->ReleaseMark(session_id);
}

void TVTRDatabaseData::Lock() {
  critical_section_.Enter();
  // The count goes up only after Enter succeeds, and Unlock lowers it before Leave, so it never
  // counts a section that is not held.
  ++t_database_sections_held;
}

void TVTRDatabaseData::Unlock() {
  --t_database_sections_held;
  critical_section_.Leave();
}

bool TVTRDatabaseData::TableExists(std::string_view table_name) {
  TVTRDatabaseDataGuard guard(*this);
  TStringList names;
  // Goes through the virtual GetTableNames, so a derived database's own table list is searched,
  // not just the open table objects.
  GetTableNames(names);
  for (int32_t i = 0; i < names.Count(); ++i)
    if (SameText(names[i], table_name)) return true;
  return false;
}

TVTRTableData* TVTRDatabaseData::AddTableData(std::unique_ptr<TVTRTableData> table) {
  TVTRDatabaseDataGuard guard(*this);
  TableDataList.push_back(std::move(table));
  return TableDataList.back().get();
}

void TVTRDatabaseData::FreeTableData(TVTRTableData* table) {
  TVTRDatabaseDataGuard guard(*this);
  // Erasing destroys the table object, so the caller's pointer is no longer valid afterwards.
  std::erase_if(TableDataList, [table](const auto& held) { return held.get() == table; });
}

void TVTRTableData::Lock() {
  // Tables have no section of their own; they use their database's.
  Database.Lock();
}

void TVTRTableData::Unlock() {
  Database.Unlock();
}
