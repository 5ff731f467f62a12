/*
 * Keeps a table's index definitions in IndexDefs and the index objects opened from them in
 * OpenIndexes; GetIndexByID opens B-tree record indexes on first use. Adding an index takes a new
 * object ID, lists the definition, then builds storage; a failure removes the listed definition
 * again. Each record change passes through InsertKeys, UpdateKeys or DeleteKeys, which visit every
 * definition and bump its ChangeStamp. Temporary indexes compare that stamp with the table's
 * change count to decide whether they need a rebuild. GetRecord reads the current stored record
 * before the index walk, so a key that cannot then be found is reported as index damage.
 */
#include "engine/storage/index/IndexManager.h"

#include <algorithm>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/containers/UniqueName.h"
#include "engine/storage/index/IndexPositionCache.h"
#include "engine/storage/index/RecordIndex.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TextCase.h"

TVTRBaseIndexManager::TVTRBaseIndexManager(TVTRIndexTable& table_data,
                                           TVTRPageManager* temporary_page_manager)
    : TableData(table_data),
      PageManager(table_data.GetPageManager()),
      TemporaryPageManager(temporary_page_manager) {}

TVTRPageManager& TVTRBaseIndexManager::GetIndexPageManager(const TVTRIndex& index) {
  // Temporary indexes use the temporary page manager when one was given, otherwise the table's own
  // page manager.
  return index.Def.Temporary && TemporaryPageManager != nullptr ? *TemporaryPageManager : PageManager;
}

TVTRIndexDef& TVTRBaseIndexManager::DefinitionOf(int32_t id) {
  const int32_t position = IndexDefs.IndexOfObjectID(id);
  if (position < 0) throw EVTRException(20018, "Index not found");
  return IndexDefs.GetIndexDef(position);
}

TVTRIndex& TVTRBaseIndexManager::GetIndexByID(int32_t id) {
  // Linear search by object ID; a miss opens the index from its definition.
  for (const std::unique_ptr<TVTRIndex>& index : OpenIndexes) {
    if (index->Def.ObjectID == id) return *index;
  }
  return OpenIndex(id);
}

TVTRIndex& TVTRBaseIndexManager::OpenIndex(int32_t id) {
  const TVTRIndexDef& def = DefinitionOf(id);
  // Every opened index is a B-tree record index.
  auto index = std::make_unique<TVTRBTreeRecordIndex>(*this);
  index->OpenIndex(def);
  // The object stays owned by OpenIndexes until CloseIndex destroys it, which also invalidates any
  // reference returned earlier.
  OpenIndexes.push_back(std::move(index));
  return *OpenIndexes.back();
}

void TVTRBaseIndexManager::CloseIndex(int32_t id) {
  std::erase_if(OpenIndexes,
                [id](const std::unique_ptr<TVTRIndex>& index) { return index->Def.ObjectID == id; });
}

int32_t TVTRBaseIndexManager::AddIndex(TVTRCursor* cursor, TVTRIndexDef& def) {
  // The new ID is also written into the caller's definition.
  def.ObjectID = TableData.GetNextObjectID();
  TVTRIndexDef& listed = IndexDefs.AddIndexDef();
  // The definition is listed before storage is built, so that CreateIndexStorage's DefinitionOf
  // can find it.
  listed.Assign(def);
  CreateIndexStorage(cursor, def);
  return def.ObjectID;
}

void TVTRBaseIndexManager::CreateIndexStorage(TVTRCursor* cursor, TVTRIndexDef& def) {
  const int32_t id = def.ObjectID;
  try {
    // A local object used only to build the storage; a later GetIndexByID opens a fresh one from
    // the listed definition.
    TVTRBTreeRecordIndex index(*this);
    index.CreateIndex(cursor, def);
    // CreateIndex wrote RootPage into `def`; copying it back gives the listed definition the new
    // root.
    DefinitionOf(id).Assign(def);
  } catch (...) {
    // On any failure the listed definition is removed and the exception is passed on.
    const int32_t position = IndexDefs.IndexOfObjectID(id);
    if (position >= 0) IndexDefs.Delete(position);
    throw;
  }
}

void TVTRBaseIndexManager::CreateAllIndexes(TVTRCursor* cursor) {
  // Each definition is created from a copy, since a failure removes it from the list.
  for (int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
    TVTRIndexDef def;
    def.Assign(IndexDefs.GetIndexDef(i));
    CreateIndexStorage(cursor, def);
  }
}

void TVTRBaseIndexManager::DropIndex(int32_t session_id, int32_t id) {
  // Opens the index if needed, drops its storage, then removes both the open object and the
  // definition.
  GetIndexByID(id).DropIndex(session_id);
  CloseIndex(id);
  IndexDefs.Delete(IndexDefs.IndexOfObjectID(id));
}

void TVTRBaseIndexManager::EmptyIndex(int32_t session_id, int32_t id) {
  GetIndexByID(id).EmptyIndex(session_id);
  // Closed after emptying, so the next use opens the index again from its definition.
  CloseIndex(id);
}

void TVTRBaseIndexManager::EmptyAllIndexes(int32_t session_id) {
  for (int32_t i = 0; i < IndexDefs.GetCount(); ++i)
    EmptyIndex(session_id, IndexDefs.GetIndexDef(i).ObjectID);
}

int32_t TVTRBaseIndexManager::FindIndex(const TStringList* field_names, const TStringList* directions,
                                        const TVTRFieldDefs& field_defs, int32_t session_id,
                                        const TStringList* case_flags) const {
  return IndexDefs.FindIndex(field_names, directions, field_defs, session_id, case_flags);
}

int32_t TVTRBaseIndexManager::CreateTemporaryIndex(TVTRCursor& cursor, const TStringList& field_names,
                                                   const TStringList& case_flags,
                                                   const TStringList& directions) {
  TVTRIndexDef def;
  // Picks a name with this prefix that no listed index has yet.
  def.Name = MakeUniqueName("TEMPORARY_INDEX_",
                            [this](const std::string& name) { return IndexDefs.IndexOf(name) >= 0; });
  def.Temporary = true;
  def.Kind = 0;
  def.Unique = false;
  def.Primary = false;
  def.SetColumnsFromLists(field_names, directions, case_flags);
  def.OwnerSessionID = SessionOf(&cursor);
  // The stamp equals the current change count, so RebuildTemporaryIndexes skips this index until
  // the table changes.
  def.ChangeStamp = TableData.GetChangeCount();
  return AddIndex(&cursor, def);
}

int32_t TVTRBaseIndexManager::FindOrCreateTemporaryIndex(TVTRCursor& cursor, const TStringList& field_names,
                                                         const TStringList& case_flags,
                                                         const TStringList& directions) {
  const int32_t id =
      FindIndex(&field_names, &directions, cursor.TableFieldDefs, SessionOf(&cursor), &case_flags);
  // -1 from FindIndex means no matching index exists.
  return id != -1 ? id : CreateTemporaryIndex(cursor, field_names, case_flags, directions);
}

void TVTRBaseIndexManager::InsertKeys(TVTRCursor& cursor) {
  for (int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
    TVTRIndexDef& def = IndexDefs.GetIndexDef(i);
    TVTRIndex& index = GetIndexByID(def.ObjectID);
    index.InsertKey(cursor);
    ++def.ChangeStamp;
    // Inserting may give the tree a new root; the listed definition takes it over.
    def.RootPage = index.Def.RootPage;
  }
}

void TVTRBaseIndexManager::UpdateKeys(TVTRCursor& cursor) {
  for (int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
    TVTRIndexDef& def = IndexDefs.GetIndexDef(i);
    GetIndexByID(def.ObjectID).UpdateKey(cursor);
    ++def.ChangeStamp;
  }
}

void TVTRBaseIndexManager::DeleteKeys(TVTRCursor& cursor) {
  NavigationRequest request;
  request.Direction = fmCurrent;
  request.RecordID = cursor.CurrentRecordID;
  request.Buffer = cursor.CurrentRecord;
  // Reads the stored record into the cursor's CurrentRecord, so DeleteKey works from the stored
  // key values; if no record is found, there are no keys to delete.
  TableData.GetRecord(SessionOf(&cursor), request);
  if (request.Result == grError) return;
  for (int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
    TVTRIndexDef& def = IndexDefs.GetIndexDef(i);
    GetIndexByID(def.ObjectID).DeleteKey(cursor);
    ++def.ChangeStamp;
  }
}

void TVTRBaseIndexManager::RebuildTemporaryIndexes(TVTRCursor& cursor) {
  // Keeps one rebuild from starting another while it runs.
  if (Rebuilding) return;
  const int32_t change_count = TableData.GetChangeCount();
  for (int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
    TVTRIndexDef& def = IndexDefs.GetIndexDef(i);
    // Only temporary indexes whose stamp lags the table's change count are rebuilt.
    if (!def.Temporary || def.ChangeStamp == change_count) continue;
    {
      Rebuilding = true;
      // Clears the flag even when the rebuild throws.
      const ScopeExit rebuilt([this]() noexcept { Rebuilding = false; });
      TVTRIndex& index = GetIndexByID(def.ObjectID);
      index.RebuildIndex(cursor);
      // The rebuilt tree has a new root; an index opened again from the list must find it.
      def.RootPage = index.Def.RootPage;
    }
    // The stamp is set only after a rebuild that succeeded.
    def.ChangeStamp = change_count;
  }
}

void TVTRBaseIndexManager::GetRecord(int32_t session_id, NavigationRequest& request, int32_t change_count,
                                     TVTRIndexPositionCache* cache) {
  // A Bof or Eof request starts from an end of the index and needs no stored record.
  const bool from_record = !request.Bof && !request.Eof;
  TVTRIndex& index = GetIndexByID(request.IndexID);
  // The index finds the record's key from the record, unless the cursor's
  // cache keeps its place under this change count: no change since, so the
  // record stands there and need not be read.
  if (from_record &&
      (cache == nullptr || !cache->Holds(index.Def.ObjectID, request.RecordID, change_count))) {
    // A copy, so the caller's request keeps its direction and its result.
    NavigationRequest current = request;
    current.Direction = fmCurrent;
    TableData.GetRecord(session_id, current);
    // A record gone (deleted by another process since) is no damage.
    if (current.Result != grOK) return;
  }
  index.GetRecord(session_id, request, change_count, cache);
  // The walk starts from the stored record just read: an index that does not
  // find that record's key is damaged.
  if (from_record && request.Result == grError)
    RaiseUnretrievableRecord(TableData.IndexedTableName(), index.Def.Name);
}

void TVTRBaseIndexManager::RenameFieldInIndexes(std::string_view old_name, std::string_view new_name) {
  for (int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
    for (TVTRIndexColumn& column : IndexDefs.GetIndexDef(i).Columns) {
      // Field names match without regard to case.
      if (SameText(column.FieldName, old_name)) column.FieldName = new_name;
    }
  }
}

bool TVTRBaseIndexManager::IsDuplicateKey(int32_t session_id, int32_t index_id, const TVTRRecordID& id,
                                          bool is_insert, const uint8_t* old_record,
                                          const uint8_t* new_record) {
  // An empty table holds no key that could clash.
  if (TableData.GetRecordCount() == 0) return false;
  TVTRIndex& index = GetIndexByID(index_id);
  return is_insert ? !index.IsKeyFree(session_id, new_record)
                   : !index.IsKeyFreeForUpdate(session_id, old_record, new_record);
}
