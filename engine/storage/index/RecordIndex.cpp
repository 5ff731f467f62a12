// The record index's life (create, open, drop, empty, rebuild) and its key
// upkeep and key tests.
#include "engine/storage/index/RecordIndex.h"

#include <algorithm>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/PageHeader.h"
#include "engine/storage/btree/BTreeBuild.h"
#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/index/RecordIndexSupport.h"
#include "engine/storage/index/SortedKeyRun.h"
#include "engine/storage/temp/TemporaryMemoryBudget.h"

namespace {

// A node must take two entries for splits to end, and so must a leaf.
constexpr int32_t kMinEntriesPerPage = 2;

}  // namespace

TVTRBTreeRecordIndex::TVTRBTreeRecordIndex(TVTRBaseIndexManager& manager) : TVTRIndex(manager) {}

TVTRIndexTable& TVTRBTreeRecordIndex::Table() {
  return Manager.TableData;
}

// Asked of the manager on every call, so a temporary index reaches the page manager its manager
// keeps for temporary indexes and a stored one the table's.
TVTRPageManager& TVTRBTreeRecordIndex::Pages() {
  return Manager.GetIndexPageManager(*this);
}

void TVTRBTreeRecordIndex::CheckRoot(int32_t native_error) const {
  if (Def.RootPage == -1) throw EVTRException(native_error, "Invalid page number");
}

// A key is refused when two of its largest entries and the page header overflow a page's data. For
// example, with a page data size of 4096 and a 32-byte header, each entry, key plus the larger of
// the two value sizes, may take at most 2032 bytes.
void TVTRBTreeRecordIndex::MakeKeyRef() {
  auto key_ref = std::make_unique<TVTRRecordKeyRef>(&Table());
  key_ref->Init(Def, Table().GetFieldDefs());
  // Leaf entries carry a record ID value and node entries a child value, so the larger of the two
  // bounds every entry of the tree.
  const int32_t largest_entry = key_ref->KeyLength + std::max<int32_t>(kRecordIDValueSize, kNodeValueSize);
  // A key longer than 65535 bytes is refused whatever the page size.
  if (key_ref->KeyLength > UINT16_MAX ||
      kMinEntriesPerPage * largest_entry + kBTreePageHeaderSize > Pages().PageDataSize()) {
    throw EVTRException(
        20026,
        "Cannot create index. Key is too large to fit in current database page. Please increase "
        "page size of database file or decrease key size");
  }
  // key_ref_ is replaced only after the check passes. The remembered place and key were laid out
  // by the previous key reference, so they are dropped.
  key_ref_ = std::move(key_ref);
  checked_place_ = {};
  checked_key_.clear();
}

void TVTRBTreeRecordIndex::CreateIndex(TVTRCursor* cursor, TVTRIndexDef& def) {
  TVTRIndex::CreateIndex(cursor, def);
  // A key too large for the page raises 20026 here, before any page is allocated.
  MakeKeyRef();
  {
    TVTRBTreePage root(Pages(), *key_ref_);
    root.NewPage(SessionOf(cursor));
    root.InitRootLeaf();
    root.SetDirty();
    // The root page number goes both into Def and into the caller's definition, so the caller can
    // record it.
    def.RootPage = Def.RootPage = root.PageNo();
  }
  // Without a cursor the tree stays an empty root leaf.
  if (cursor != nullptr) LoadKeys(*cursor);
}

void TVTRBTreeRecordIndex::LoadKeys(TVTRCursor& cursor) {
  // Ties of cut keys are settled by reading records: one key at a time, the
  // inserted one's record is at hand.
  if (!key_ref_->KeysDecideAlone()) {
    Table().ScanRecords(cursor, [this](TVTRCursor& reader) { InsertKey(reader); });
    return;
  }
  const int32_t session_id = SessionOf(&cursor);
  TVTRSortedKeyRun run(*key_ref_, TemporaryMemoryBudget());
  // Set once a full run has been inserted. From then on every later run, the last partial one
  // included, is inserted entry by entry. The bottom-up build is used only when no run ever
  // filled.
  bool tree_has_keys = false;
  const auto insert_run = [&]() {
    run.Sort();
    for (int32_t i = 0; i < run.Count(); ++i) {
      uint8_t* entry = run.Entry(i);
      TVTRKeyPath path;
      WithRoot(session_id, [&](TVTRBTreePage& root) {
        // Each entry holds its value right after its KeyLength key bytes, and each insert descends
        // from the root with a fresh path.
        root.Insert(session_id, entry, path, entry + key_ref_->KeyLength);
      });
    }
    run.Clear();
    tree_has_keys = true;
  };
  Table().ScanRecords(cursor, [&](TVTRCursor& reader) {
    {
      BuiltKey key(*key_ref_, reader.CurrentRecord);
      run.Add(key.Get(), reader.CurrentRecordID);
    }
    // A full run is sorted, inserted and cleared, so memory never holds more than one budget of
    // keys.
    if (run.Full()) insert_run();
  });
  if (tree_has_keys) {
    insert_run();
    return;
  }
  // Every key fitted one run, so the sorted entries are built bottom-up into the still empty root.
  run.Sort();
  WithRoot(session_id, [&](TVTRBTreePage& root) {
    BuildTreeFromSortedEntries(root, session_id, run.Entries(), run.Count());
  });
}

void TVTRBTreeRecordIndex::OpenIndex(const TVTRIndexDef& def) {
  TVTRIndex::OpenIndex(def);
  // The key reference is rebuilt on open, so a definition whose key no longer fits the page raises
  // 20026 here as well.
  MakeKeyRef();
}

void TVTRBTreeRecordIndex::DropIndex(int32_t session_id) {
  ForgetCheckedPlace();
  CheckRoot(20119);
  // Raises 20119 when there is no tree. false frees the root page with the rest, unlike
  // EmptyIndex.
  WithRoot(session_id, [&](TVTRBTreePage& root) { root.FreePages(session_id, false); });
}

void TVTRBTreeRecordIndex::EmptyIndex(int32_t session_id) {
  ForgetCheckedPlace();
  CheckRoot(20120);
  WithRoot(session_id, [&](TVTRBTreePage& root) {
    // true keeps the root page, which is then made an empty leaf again, so Def.RootPage stays
    // valid.
    root.FreePages(session_id, true);
    root.InitRootLeaf();
    root.SetDirty();
  });
}

void TVTRBTreeRecordIndex::RebuildIndex(TVTRCursor& cursor) {
  DropIndex(SessionOf(&cursor));
  // CreateIndex allocates a fresh root and reloads every key through the cursor. The new page
  // number is written back into Def.
  CreateIndex(&cursor, Def);
}

void TVTRBTreeRecordIndex::CheckIntegrity(int32_t session_id) {
  TVTRKeyPath path;
  WithRoot(session_id, [&](TVTRBTreePage& root) { root.CheckIntegrity(session_id, path); });
}

bool TVTRBTreeRecordIndex::IsKeyFree(int32_t session_id, const uint8_t* record) {
  CheckRoot(20126);
  // An index that is neither unique nor primary admits any key.
  if (!Def.Unique && !Def.Primary) return true;
  BuiltKey key(*key_ref_, record);
  return ProbeFreeKey(session_id, key.Get());
}

bool TVTRBTreeRecordIndex::ProbeFreeKey(int32_t session_id, uint8_t* key) {
  // Cleared first, so a present or undecided key leaves no place for the insert that follows.
  checked_key_.clear();
  return WithRoot(
      session_id,
      [&](TVTRBTreePage& root) {
        // A place left at the tree's end by the last check is tried first. When it shows the key
        // past the end, the key counts as absent without the full probe.
        const bool past_end = checked_place_.AtTreeEnd && ProbeTreeEnd(root, session_id, key, checked_place_);
        switch (past_end ? TVTRKeyProbe::kAbsent : ProbeKey(root, session_id, key, checked_place_)) {
          case TVTRKeyProbe::kAbsent:
            checked_key_.assign(key, key + key_ref_->KeyLength);
            // The session and the page manager's ViewChanges are kept so that InsertAtCheckedPlace
            // can tell whether the tree is still as this check saw it.
            checked_view_ = {session_id, Pages().ViewChanges()};
            return true;
          case TVTRKeyProbe::kPresent:
            return false;
          case TVTRKeyProbe::kUndecided:
            break;
        }
        TVTRKeyPath path;
        // An undecided probe falls back to a full equality search, and no place is remembered.
        return !root.FindKey(session_id, true, path, scEqual, key);
      },
      TVTRPageTake::kToRead);
}

bool TVTRBTreeRecordIndex::InsertAtCheckedPlace(int32_t session_id, uint8_t* key, const uint8_t* record_id) {
  // False makes the caller insert by an ordinary descent.
  if (checked_key_.empty()) return false;
  const bool same_key = std::equal(checked_key_.begin(), checked_key_.end(), key);
  // Cleared before use, so the place serves at most one insert even when the insert below throws.
  checked_key_.clear();
  const bool as_checked =
      checked_view_.SessionID == session_id && checked_view_.ViewChanges == Pages().ViewChanges();
  // Same key in an unchanged tree: the probed leaf is written directly, without walking down from
  // the root.
  if (same_key && as_checked && checked_place_.Nodes.Depth() > 0)
    return InsertAtProbedLeaf(Pages(), *key_ref_, session_id, key, record_id, checked_place_);
  // Only the leaf of the place is changed, and the pages a split changes are
  // taken to change them then: the nodes above the leaf are passed reading.
  const TVTRPageTake root_take =
      checked_place_.Nodes.Depth() > 0 ? TVTRPageTake::kToRead : TVTRPageTake::kToChange;
  return same_key && WithRoot(
                         session_id,
                         [&](TVTRBTreePage& root) {
                           return InsertAtPlace(root, session_id, key, record_id, checked_place_);
                         },
                         root_take);
}

bool TVTRBTreeRecordIndex::IsKeyFreeForUpdate(int32_t session_id, const uint8_t* old_record,
                                              const uint8_t* new_record) {
  // Keys equal over every column cannot collide with another record, so the update needs no probe.
  if (CompareRecordKeys(old_record, new_record, key_ref_->ColumnCount()) == 0) return true;
  return IsKeyFree(session_id, new_record);
}

int TVTRBTreeRecordIndex::CompareRecordKeys(const uint8_t* record1, const uint8_t* record2,
                                            int32_t column_count) {
  // Full keys are built and compared, limited by the scope to the first column_count columns,
  // rather than the compact keys stored in the tree.
  VTRBufferPtr full1 = key_ref_->AllocFullKey(), full2 = key_ref_->AllocFullKey();
  key_ref_->BuildFullKey(record1, full1.get());
  key_ref_->BuildFullKey(record2, full2.get());
  ComparedColumnsScope compared(*key_ref_, column_count);
  return key_ref_->CompareFullKeys(full1.get(), full2.get());
}

void TVTRBTreeRecordIndex::InsertKey(TVTRCursor& cursor) {
  CheckRoot(20127);
  const int32_t session_id = SessionOf(&cursor);
  // The record ID is part of the key as well as the value, which keeps equal keys apart in the
  // tree.
  BuiltKey key(*key_ref_, cursor.CurrentRecord, cursor.CurrentRecordID);
  uint8_t value[kRecordIDSize];
  StoreRecordID(value, cursor.CurrentRecordID);
  // For a unique index, IsKeyFree has usually just left the place for this very key.
  if (InsertAtCheckedPlace(session_id, key.Get(), value)) return;
  TVTRKeyPath path;
  WithRoot(session_id, [&](TVTRBTreePage& root) { root.Insert(session_id, key.Get(), path, value); });
}

void TVTRBTreeRecordIndex::DeleteKey(TVTRCursor& cursor) {
  // The tree is about to change, so the place of an earlier check may no longer hold.
  ForgetCheckedPlace();
  const int32_t session_id = SessionOf(&cursor);
  BuiltKey key(*key_ref_, cursor.CurrentRecord, cursor.CurrentRecordID);
  uint8_t value[kRecordIDSize];
  StoreRecordID(value, cursor.CurrentRecordID);
  TVTRKeyPath path;
  if (!WithRoot(session_id,
                [&](TVTRBTreePage& root) { return root.Delete(session_id, key.Get(), path, value); })) {
    // The entry is found by key and record ID together, so among equal keys only this record's
    // entry is removed.
    throw EVTRException(20027, "Index error: cannot delete entry. Entry not found");
  }
}

void TVTRBTreeRecordIndex::UpdateKey(TVTRCursor& cursor) {
  ForgetCheckedPlace();
  // Nothing moves when the old and new records give equal keys.
  if (CompareRecordKeys(cursor.OldRecord, cursor.CurrentRecord, key_ref_->ColumnCount()) == 0) return;
  const int32_t session_id = SessionOf(&cursor);
  uint8_t value[kRecordIDSize];
  StoreRecordID(value, cursor.CurrentRecordID);
  TVTRKeyPath path;
  {
    BuiltKey old_key(*key_ref_, cursor.OldRecord, cursor.CurrentRecordID);
    if (!WithRoot(session_id,
                  [&](TVTRBTreePage& root) { return root.Delete(session_id, old_key.Get(), path, value); })) {
      throw EVTRException(20250, "Index error: cannot delete entry. Entry not found");
    }
  }
  // The delete left the path on the old entry, so it is cleared before the new key's descent.
  path.Clear();
  BuiltKey new_key(*key_ref_, cursor.CurrentRecord, cursor.CurrentRecordID);
  WithRoot(session_id, [&](TVTRBTreePage& root) { root.Insert(session_id, new_key.Get(), path, value); });
}

int32_t TVTRBTreeRecordIndex::GetFanOut() {
  // Node entries per page, rounded down and without subtracting the header. For example, a page
  // data size of 4000 with a key plus node value of 40 bytes gives 100.
  return Pages().PageDataSize() / (key_ref_->KeyLength + kNodeValueSize);
}

int32_t TVTRBTreeRecordIndex::GetEntrySize() {
  // The size of one leaf entry: the key plus the leaf's value.
  return key_ref_->KeyLength + key_ref_->ValueSize;
}
