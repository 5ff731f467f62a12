/*
 * Keeps the target table components of a query's data-changing statements from one run to the
 * next, and hands each statement either a kept component or one of its own. Take finds an entry by
 * owner, session, alias and table name. A free entry is taken back through its local cursor and
 * reopened if its shape changed; otherwise a new component is opened and recorded as in use. Give
 * clears the in-use mark and parks or releases the cursor, or closes and drops a table that cannot
 * be kept. TVTRTargetTable wraps either kind of table, and Finish gives back or closes it at most
 * once.
 */
#include "engine/sql/dml/StatementTables.h"

#include <algorithm>
#include <utility>

#include "engine/access/LocalCursor.h"
#include "engine/access/Table.h"
#include "engine/sql/processor/QueryContext.h"
#include "engine/storage/disk/DiskTableData.h"
#include "engine/storage/fields/FieldManager.h"

namespace {

TVTRLocalCursor* LocalCursorOf(const TVTRTable& table) {
  return AsLocalCursor(table.Handle());
}

}  // namespace

bool KeepableBetweenRuns(const TVTRTable& table) {
  const TVTRLocalCursor* cursor = LocalCursorOf(table);
  // A closed table, a handle that is not a local cursor, or an exclusive open is never kept, and
  // neither is a non-disk table or one with BLOB fields.
  if (!table.Active() || cursor == nullptr || cursor->Exclusive) return false;
  const TVTRDiskTableData* disk = cursor->TableData ? cursor->TableData->AsDiskTable() : nullptr;
  return disk != nullptr && !disk->FieldManager->HasBlobFields();
}

void ReleaseBetweenRuns(TVTRTable& table) {
  // The pending edit is cancelled before the cursor lets go. The handle must be a local cursor,
  // because the result of LocalCursorOf is used without a check.
  table.Cancel();
  LocalCursorOf(table)->ReleaseTable();
}

bool RetakenAfterRelease(TVTRTable& table) {
  TVTRLocalCursor* cursor = LocalCursorOf(table);
  // Errors from RetakeTable propagate; a closed table or a non-local handle gives false.
  return table.Active() && cursor != nullptr && cursor->RetakeTable();
}

TVTRStatementTables::~TVTRStatementTables() {
  Clear();
}

TVTRStatementTables::Kept* TVTRStatementTables::Find(const TVTRQueryContext& query, const std::string& alias,
                                                     std::string_view table_name) {
  // All four keys must match, so the same alias and table under another owner or session gets its
  // own entry.
  const auto kept = std::ranges::find_if(kept_, [&](const Kept& entry) {
    return entry.owner == query.Owner && entry.table_name == table_name && entry.alias == alias &&
           entry.session == query.SessionName;
  });
  // The pointer points into kept_ and stays valid only until kept_ next grows or shrinks.
  return kept == kept_.end() ? nullptr : &*kept;
}

TVTRTable* TVTRStatementTables::Take(const TVTRQueryContext& query, const std::string& alias,
                                     std::string_view table_name, bool& same_shape) {
  same_shape = false;
  if (Kept* kept = Find(query, alias, table_name)) {
    // A busy entry yields null rather than a second component, and the caller then opens a table
    // of its own.
    if (kept->in_use) return nullptr;
    TVTRTable* table = kept->table;
    try {
      same_shape = RetakenAfterRelease(*table);
      if (!same_shape) {
        table->Close();
        table->Open();
      }
    } catch (...) {
      // A failed retake or reopen forgets and frees the component, so a later run never receives
      // it, and the error still reaches the caller.
      Drop(table);
      throw;
    }
    kept->in_use = true;
    return table;
  }
  // The new component is opened before it is recorded, so a failing Open leaves kept_ unchanged
  // and the unique_ptr frees the component.
  std::unique_ptr<TVTRTable> table = query.NewTable(alias, table_name, false);
  table->Open();
  // If the owner frees the table first, Notification removes its entry.
  table->FreeNotification(this);
  kept_.push_back({.session = query.SessionName,
                   .alias = alias,
                   .table_name = std::string(table_name),
                   .owner = query.Owner,
                   .table = table.release(),
                   .in_use = true});
  // A new entry starts in use, and same_shape stays false, so its fields are resolved from
  // scratch.
  return kept_.back().table;
}

void TVTRStatementTables::Give(TVTRTable& table) {
  // A table that this keeper did not hand out is left alone.
  const auto kept = std::ranges::find(kept_, &table, &Kept::table);
  if (kept == kept_.end()) return;
  kept->in_use = false;
  try {
    if (!KeepableBetweenRuns(table)) {
      table.Close();
      Drop(&table);
      return;
    }
    table.Cancel();
    // Inside a transaction that changed the table it stays taken.
    TVTRLocalCursor* cursor = LocalCursorOf(table);
    // ParkTable returning false means the cursor may let go of the table, so it is released.
    if (!cursor->ParkTable()) cursor->ReleaseTable();
  } catch (...) {
    Drop(&table);
    throw;
  }
}

void TVTRStatementTables::Drop(TVTRTable* table) {
  // The entry is erased and the notification removed before the delete, so deleting the table
  // touches neither kept_ nor Notification.
  std::erase_if(kept_, [&](const Kept& kept) { return kept.table == table; });
  RemoveFreeNotification(table);
  delete table;
}

// Each Drop removes at least the back entry, so the loop ends.
void TVTRStatementTables::Clear() {
  while (!kept_.empty()) Drop(kept_.back().table);
}

void TVTRStatementTables::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The entry is only erased and the table is not deleted, because its owner has already freed it.
  if (operation == opRemove) std::erase_if(kept_, [&](const Kept& kept) { return kept.table == component; });
}

TVTRTargetTable::TVTRTargetTable(const TVTRQueryContext& query, const std::string& alias,
                                 std::string_view table_name, bool in_memory) {
  // A table reached through another database component (another file's)
  // goes with that component, which the statement made for itself.
  if (query.Tables != nullptr && !in_memory && !query.InMemory && alias == query.DatabaseName) {
    // A kept table is tried only when the query has a keeper, neither side is in memory, and the
    // alias is the query's own database name.
    table_ = query.Tables->Take(query, alias, table_name, same_shape_);
    if (table_ != nullptr) {
      tables_ = query.Tables;
      return;
    }
  }
  // This component belongs to the object: Finish closes it and the unique_ptr frees it.
  own_ = query.NewTable(alias, table_name, in_memory);
  own_->Open();
  table_ = own_.get();
}

TVTRTargetTable::~TVTRTargetTable() {
  try {
    Finish();
  } catch (...) {
    // The statement's own failure is the one reported.
  }
}

void TVTRTargetTable::Finish() {
  // Because of the exchange, a second Finish, such as the destructor's after an explicit call,
  // does nothing.
  TVTRTable* table = std::exchange(table_, nullptr);
  if (table == nullptr) return;
  if (tables_ != nullptr)
    tables_->Give(*table);
  else
    own_->Close();
}
