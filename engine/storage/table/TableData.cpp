/*
 * Implements the part of a table object that is the same for every engine: it builds the field,
 * index and constraint managers from definitions, refuses drops and renames while cursors have the
 * table open, and passes record reads, counts and change stamps to the record manager. Definitions
 * take fresh object IDs from the database before their manager receives them. CreateConstraints
 * needs the index manager to exist already, because it dereferences it. Helpers that work on a
 * caller's cursor save its position and give it back through a scope guard or catch block, so a
 * throw from a manager still restores it.
 */
#include "engine/storage/table/TableData.h"

#include <algorithm>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/foundation/stream/VTRStreamMessages.h"
#include "engine/storage/blob/LocalBlobStream.h"
#include "engine/storage/database/DatabaseData.h"
#include "engine/storage/constraints/ConstraintManager.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/meta/DefImage.h"
#include "platform/rtl/ScopeExit.h"

namespace {

// Keeps at most kMaxShortStringLength bytes; substr clamps, so shorter text comes back whole.
// Constraint table names and renamed field names are stored through it.
std::string ShortString(std::string_view text) {
  return std::string(text.substr(0, kMaxShortStringLength));
}

}  // namespace

TVTRTableData::TVTRTableData(TVTRDatabaseData& database) : Database(database) {}

TVTRTableData::~TVTRTableData() {
  // The constraint manager refers to the index manager.
  ConstraintManager.reset();
  IndexManager.reset();
  FieldManager.reset();
  RecordManager.reset();
}

void TVTRTableData::AssignObjectIDs(TVTRMetaObjectDefs& defs) {
  // IDs are drawn one per item in list order, so a list of three takes the next three database
  // IDs.
  for (int32_t i = 0; i < defs.GetCount(); ++i) defs.GetItem(i).ObjectID = Database.GetNextObjectID();
  defs.Touch();
}

int32_t TVTRTableData::GetRecordBufferSize() const {
  // A missing field manager and an empty field list both raise 10131, so any size returned comes
  // from a defined field list.
  if (!FieldManager || FieldManager->FieldDefs.GetCount() == 0)
    throw EVTRException(10131, "Error creating table - no fields were specified");
  return FieldManager->FieldDefs.GetRecordBufferSize();
}

void TVTRTableData::CreateFields(TVTRFieldDefs& field_defs) {
  AssignObjectIDs(field_defs);
  // The engine may already have made its own field manager; the base one is made only when it has
  // not.
  if (!FieldManager) FieldManager = std::make_unique<TVTRBaseFieldManager>(this);
  FieldManager->DefineFields(field_defs);
}

void TVTRTableData::CreateIndexes(TVTRIndexDefs& index_defs) {
  AssignObjectIDs(index_defs);
  if (!IndexManager) IndexManager = std::make_unique<TVTRBaseIndexManager>(*this, nullptr);
  IndexManager->AssignIndexDefs(index_defs);
}

void TVTRTableData::CreateConstraints(TVTRConstraintDefs& constraint_defs) {
  AssignObjectIDs(constraint_defs);
  // The list holds primary key, unique, not null and check constraints only.
  for (int32_t i = 0; i < constraint_defs.GetCount(); ++i)
    constraint_defs.GetConstraintDef(i).TableName = ShortString(TableName);
  // IndexManager is dereferenced here, so CreateIndexes (or the engine) must have made it first.
  if (!ConstraintManager)
    ConstraintManager = std::make_unique<TVTRBaseConstraintManager>(*this, *IndexManager);
  ConstraintManager->ConstraintDefs.Assign(constraint_defs);
  ConstraintManager->ResolveAll();
  ConstraintManager->NameUnnamedConstraints();
}

void TVTRTableData::InitCursorSizes(TVTRCursor& cursor) {
  const TVTRFieldDefs* fields = GetFieldDefs();
  // The null flags fill the bytes before the first field's memory offset: a first field at offset
  // 4 gives NullFlagsSize 4.
  cursor.NullFlagsSize =
      fields != nullptr && fields->GetCount() > 0 ? fields->GetFieldDef(0).MemoryOffset : 0;
  // Throws 10131 for a table without fields, after NullFlagsSize was already set to 0.
  cursor.RecordCompareSize = GetRecordBufferSize();
}

void TVTRTableData::AutoCommit(int32_t session_id, bool in_transaction) {
  // Inside a transaction the pages wait for the session's own commit; without a page manager
  // nothing happens.
  if (!in_transaction && PageManager != nullptr) PageManager->Commit(session_id);
}

void TVTRTableData::AutoRollback(int32_t session_id, bool in_transaction) {
  if (!in_transaction && PageManager != nullptr) PageManager->Rollback(session_id);
}

void TVTRTableData::DeleteTable(TVTRCursor* cursor, bool force) {
  if (!force && !Cursors.empty())
    throw EVTRException::CreateFmt(20017, "Cannot delete table '%s'. Table is open by another dataset",
                                   TableName);
}

void TVTRTableData::EmptyTable(TVTRCursor* cursor) {
  if (FieldManager) FieldManager->InitAutoincValues();
  EmptyIndexes(SessionOf(cursor));
}

void TVTRTableData::RenameTable(std::string_view new_name, TVTRCursor* cursor) {
  if (!Cursors.empty())
    throw EVTRException::CreateFmt(10150, "Cannot rename table '%s'. Table is open by another dataset",
                                   TableName);
  TableName = new_name;
}

void TVTRTableData::OpenTable(TVTRCursor& cursor) {
  Cursors.push_back(&cursor);
}

void TVTRTableData::CloseTable(TVTRCursor& cursor) {
  // Removes every entry equal to this cursor, so a cursor opened twice is dropped entirely by one
  // close.
  std::erase(Cursors, &cursor);
}

void TVTRTableData::RenameField(std::string_view old_name, std::string_view new_name) {
  TVTRFieldDef* field = FieldManager ? FieldManager->FieldDefs.GetFieldDefByName(old_name) : nullptr;
  if (field == nullptr) throw EVTRException::CreateFmt(30343, "Field '%s' not found", old_name);
  if (FieldManager->FieldDefs.GetFieldDefByName(new_name) != nullptr)
    throw EVTRException::CreateFmt(30344, "Cannot rename field '%s'. Field '%s' already exists", old_name,
                                   new_name);
  // The name may be shortened here, and the index manager receives the stored name rather than
  // new_name, so index columns match the field exactly.
  field->Name = ShortString(new_name);
  FieldManager->FieldDefs.Touch();
  if (IndexManager) IndexManager->RenameFieldInIndexes(old_name, field->Name);
}

void TVTRTableData::AddIndex(TVTRIndexDef& index_def, TVTRCursor& cursor) {
  const TVTRCursorPosition position = cursor.SavePosition();
  // The guard puts the cursor back even when AddIndex or the constraint step throws.
  const ScopeExit restore([&cursor, position]() noexcept { cursor.RestorePosition(position); });
  IndexManager->AddIndex(&cursor, index_def);
  // Only a permanent index opened through a permanent cursor gets a constraint.
  if (!index_def.Temporary && !cursor.Temporary && ConstraintManager)
    ConstraintManager->AddIndexConstraint(index_def);
}

void TVTRTableData::DeleteIndex(int32_t index_id, TVTRCursor* cursor) {
  if (cursor != nullptr && !cursor->Temporary && ConstraintManager) {
    // The definition is read before DropIndex runs, while the index is still listed; a temporary
    // index keeps no constraint to drop.
    const auto* def = static_cast<const TVTRIndexDef*>(IndexManager->IndexDefs.GetDefByObjectID(index_id));
    if (def != nullptr && !def->Temporary) ConstraintManager->DropIndexConstraint(index_id);
  }
  IndexManager->DropIndex(SessionOf(cursor), index_id);
}

std::string TVTRTableData::CreateTemporaryIndex(TVTRCursor& cursor, const TStringList& field_names,
                                                const TStringList& directions,
                                                const TStringList& case_flags) {
  // Holds the database's critical section for the whole call, including the rollback path.
  TVTRDatabaseDataGuard lock(Database);
  const TVTRCursorPosition position = cursor.SavePosition();
  const int32_t session_id = SessionOf(&cursor);
  std::string name;
  try {
    const int32_t id = IndexManager->FindOrCreateTemporaryIndex(cursor, field_names, case_flags, directions);
    const TVTRMetaObjectDef* def = IndexManager->IndexDefs.GetDefByObjectID(id);
    if (def == nullptr) throw EVTRException::CreateFmt(10324, "Cannot find index by ID = %d", id);
    name = def->Name;
    // The commit sits inside the try, so a failing commit is also rolled back and the position
    // restored before rethrowing.
    AutoCommit(session_id, SessionInTransaction(cursor));
  } catch (...) {
    AutoRollback(session_id, SessionInTransaction(cursor));
    cursor.RestorePosition(position);
    throw;
  }
  // The position is restored on the success path too, since the index search may have moved the
  // cursor.
  cursor.RestorePosition(position);
  return name;
}

void TVTRTableData::ReleaseRecordBlobs(uint8_t* record) {
  if (!FieldManager || !FieldManager->HasBlobFields()) return;
  const TVTRFieldDefs& fields = FieldManager->FieldDefs;
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    if (IsBlobBaseType(fields.GetFieldDef(i).BaseType)) ReleaseBlob(record, i);
}

void TVTRTableData::DropAllIndexes(TVTRCursor* cursor) {
  if (!IndexManager) return;
  // Always deletes the first remaining definition; each DeleteIndex shortens the list, which ends
  // the loop.
  while (IndexManager->IndexDefs.GetCount() > 0)
    DeleteIndex(IndexManager->IndexDefs.GetIndexDef(0).ObjectID, cursor);
}

void TVTRTableData::EmptyIndexes(int32_t session_id) {
  if (IndexManager) IndexManager->EmptyAllIndexes(session_id);
}

bool TVTRTableData::IsDuplicateKey(int32_t session_id, int32_t index_id, const TVTRRecordID& id,
                                   bool is_insert, const uint8_t* old_record, const uint8_t* new_record) {
  return IndexManager->IsDuplicateKey(session_id, index_id, id, is_insert, old_record, new_record);
}

TVTRIndex& TVTRTableData::CursorIndex(const TVTRCursor& cursor) {
  return IndexManager->GetIndexByID(cursor.IndexID);
}

const TVTRFieldDefs* TVTRTableData::GetFieldDefs() {
  return FieldManager ? &FieldManager->FieldDefs : nullptr;
}

TVTRPageManager& TVTRTableData::GetPageManager() {
  VTR_ASSERT(PageManager != nullptr);  // the engine sets it before it makes any manager
  return *PageManager;
}

int64_t TVTRTableData::GetRecordCount() {
  return RecordManager ? RecordManager->RecordCount : 0;
}

int32_t TVTRTableData::GetChangeCount() {
  return RecordManager ? RecordManager->ChangeCount : 0;
}

int32_t TVTRTableData::GetNextObjectID() {
  return Database.GetNextObjectID();
}

void TVTRTableData::GetRecord(int32_t session_id, NavigationRequest& request) {
  if (!RecordManager) throw EVTRException(10015, "Nil pointer occured");
  RecordManager->GetRecord(session_id, request);
}

void TVTRTableData::ScanRecords(TVTRCursor& cursor, const std::function<void(TVTRCursor&)>& visit) {
  const TVTRCursorPosition position = cursor.SavePosition();
  uint8_t* const record = cursor.CurrentRecord;
  // A separate buffer keeps the cursor's own record untouched while the visitor sees each stored
  // record.
  std::vector<uint8_t> buffer(static_cast<size_t>(GetRecordBufferSize()));
  // CurrentRecord is pointed back at the cursor's own buffer on every exit, because the local
  // vector it points at during the walk is freed on return.
  const ScopeExit give_back([&cursor, record, position]() noexcept {
    cursor.CurrentRecord = record;
    cursor.RestorePosition(position);
  });
  NavigationRequest request;
  request.Direction = fmNext;
  // The same request is reused on every step; Bof makes the first call start at the first record
  // in storage order.
  request.Bof = true;
  request.Buffer = buffer.data();
  while (true) {
    // Resetting the result before each call means a store that leaves it unset ends the loop
    // instead of visiting the previous record again.
    request.Result = grError;
    GetRecord(SessionOf(&cursor), request);
    if (request.Result != grOK) break;
    cursor.CurrentRecord = buffer.data();
    cursor.CurrentRecordID = request.RecordID;
    visit(cursor);
  }
}

std::unique_ptr<TVTRStream> TVTRTableData::OpenFieldBlob(TVTRCursor& cursor, int32_t field_no,
                                                         TVTRBlobOpenMode mode, bool keep_in_memory,
                                                         const StoredBlobOpener& open_stored) {
  const TVTRFieldDef& field = FieldManager->FieldDefs.GetFieldDef(field_no);
  // A field with block size 0 cannot hold a BLOB stream, so 20149 is raised before anything is
  // allocated.
  if (field.BlobBlockSize == 0) throw EVTRException(20149, kBlockSizeZeroMessage);
  TVTRBLOBDescriptor descriptor;
  descriptor.block_size = field.BlobBlockSize;
  descriptor.algorithm = static_cast<TVTRCompressionMethod>(field.BlobCompressionAlgorithm);
  descriptor.mode = field.BlobCompressionMode;
  auto stored = std::make_unique<TVTRTemporaryStream>(keep_in_memory);
  uint8_t* record = cursor.CurrentRecord;
  // Writing, a cursor without a record, and a set null bit for the field all start from an empty
  // value instead of reading the stored one.
  if (mode == bomWrite || record == nullptr || GetBufferBit(field_no, record))
    return std::make_unique<TVTRLocalBLOBStream>(std::move(stored), descriptor, true, &cursor, mode,
                                                 field_no);
  // The opener receives the working stream and the descriptor, whose block settings come from the
  // field's definition.
  return open_stored(record, std::move(stored), descriptor);
}
