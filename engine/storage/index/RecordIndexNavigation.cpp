// Moving through a record index: key paths, record reads in index order and
// record numbers. Record numbers walk the leaf links, one page read per leaf,
// and stop at links that run in a circle (20032).
#include <algorithm>
#include <climits>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/PathMoves.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/index/RecordIndex.h"
#include "engine/storage/index/RecordIndexSupport.h"
#include "platform/rtl/ScopeExit.h"

namespace {

[[noreturn]] void RaiseInvalidPosition() {
  // Shared by every path check in this file that meets a position no entry has.
  throw EVTRException(20068, "Index error: invalid position");
}

}  // namespace

bool TVTRBTreeRecordIndex::First(int32_t session_id, TVTRKeyPath& path) {
  CheckRoot(20121);
  // The path is cleared first. The result is false on an empty tree.
  path.Clear();
  return WithRoot(session_id, [&](TVTRBTreePage& root) { return root.First(session_id, path); });
}

bool TVTRBTreeRecordIndex::Last(int32_t session_id, TVTRKeyPath& path) {
  CheckRoot(20122);
  path.Clear();
  return WithRoot(session_id, [&](TVTRBTreePage& root) { return root.Last(session_id, path); });
}

bool TVTRBTreeRecordIndex::Next(int32_t session_id, TVTRKeyPath& path) {
  // The error pairs of Next and Prior differ only in their second code: 20070 forward, 20071
  // backward.
  return MovePath(Pages(), *key_ref_, session_id, path, true, {20069, 20070});
}

bool TVTRBTreeRecordIndex::Prior(int32_t session_id, TVTRKeyPath& path) {
  return MovePath(Pages(), *key_ref_, session_id, path, false, {20069, 20071});
}

void TVTRBTreeRecordIndex::GetValueAtPath(int32_t session_id, const TVTRKeyPath& path, TVTRRecordID& id) {
  if (path.Empty()) RaiseInvalidPosition();
  TVTRBTreePage leaf(Pages(), *key_ref_);
  // Only the deepest page is read, at the page number the path holds. LeafRecordID then checks
  // that it is a leaf and that the position is in range.
  leaf.GetPage(session_id, path.Deepest().PageNo);
  id = LeafRecordID(leaf, path.Deepest().Position);
}

TVTRRecordID TVTRBTreeRecordIndex::LeafRecordID(const TVTRBTreePage& leaf, int32_t position) {
  if (!leaf.Leaf() || position < 0 || position >= leaf.Count()) RaiseInvalidPosition();
  return LoadRecordID(leaf.EntryValue(position));
}

void TVTRBTreeRecordIndex::GetRecordIDAtPath(int32_t session_id, const TVTRKeyPath& path, TVTRRecordID& id) {
  if (path.Empty()) RaiseInvalidPosition();
  TVTRBTreePage page(Pages(), *key_ref_);
  // Unlike GetValueAtPath, the path is walked again from the root by its positions alone. Each
  // position must lie in range, and only the last level may be a leaf, so a stale path raises
  // 20068 instead of reading another page.
  page.GetPage(session_id, Def.RootPage);
  for (int32_t level = 0;; ++level) {
    const int32_t position = path.At(level).Position;
    if (position < 0 || position >= page.Count()) RaiseInvalidPosition();
    const bool deepest = level == path.Depth() - 1;
    if (deepest != page.Leaf()) RaiseInvalidPosition();
    if (deepest) {
      id = LoadRecordID(page.EntryValue(position));
      return;
    }
    page.DescendTo(session_id, page.ChildPage(position));
  }
}

bool TVTRBTreeRecordIndex::FindRecordKey(int32_t session_id, const TVTRRecordID& id, TVTRKeyPath& path,
                                         const uint8_t* record) {
  CheckRoot(20124);
  path.Clear();
  // The exact (key, record ID) pair is searched, so among equal keys the path ends at this
  // record's own entry.
  BuiltKey key(*key_ref_, record, id);
  uint8_t value[kRecordIDSize];
  StoreRecordID(value, id);
  return WithRoot(session_id,
                  [&](TVTRBTreePage& root) { return root.FindEntry(session_id, key.Get(), path, value); });
}

int TVTRBTreeRecordIndex::ComparePaths(const TVTRKeyPath* path1, const TVTRKeyPath* path2) {
  if (path1 == nullptr) throw EVTRException(10384, "Nil pointer occured");
  if (path2 == nullptr) throw EVTRException(10385, "Nil pointer occured");
  return path1->Compare(*path2);
}

void TVTRBTreeRecordIndex::GetRecord(int32_t session_id, NavigationRequest& request, int32_t change_count,
                                     TVTRIndexPositionCache* cache) {
  if (request.Direction == fmCurrent)
    throw EVTRException(20053, "Invalid get record mode for index: grmCurrent");
  CheckRoot(20123);
  const bool forward = request.Direction == fmNext;
  TVTRKeyPath path;
  bool moved;
  if (request.Bof || request.Eof) {
    // From an end the first or last entry is the record itself; moving away
    // from the index (prior before the first, next after the last) finds none.
    const bool into_index = request.Bof ? forward : !forward;
    // For example, Bof with fmNext takes the first entry, while Bof with fmPrior finds none and
    // ends as grBOF.
    moved = into_index && (request.Bof ? First(session_id, path) : Last(session_id, path));
  } else {
    bool found;
    // The search is skipped only when index, record and change count all match the cache, so any
    // table change sends the read back to FindRecordKey.
    if (cache != nullptr && cache->Holds(Def.ObjectID, request.RecordID, change_count)) {
      path.Assign(cache->KeyPath);
      found = true;
    } else {
      found = FindRecordKey(session_id, request.RecordID, path, request.Buffer);
    }
    if (!found) {
      // The request's record has no entry in this index.
      request.Result = grError;
      return;
    }
    moved = forward ? Next(session_id, path) : Prior(session_id, path);
  }
  if (!moved) {
    request.Result = forward ? grEOF : grBOF;
    // The end reached is flagged, so the next call in the other direction starts there through
    // First or Last.
    request.Bof = !forward;
    request.Eof = forward;
    return;
  }
  request.Result = grOK;
  request.Bof = request.Eof = false;
  if (cache != nullptr) {
    // The full range, clamped to the leaf, makes a second read on the same leaf copy all its IDs
    // for the following steps.
    request.RecordID = RecordIDAlongLeaf(session_id, path, cache->LeafAt(Def.ObjectID, change_count), 0, INT32_MAX);
  } else {
    GetValueAtPath(session_id, path, request.RecordID);
  }
  {
    const TVTRFetchMode direction = request.Direction;
    const ScopeExit restore([&request, direction]() noexcept { request.Direction = direction; });
    // The table reads the record by its ID with fmCurrent. The caller's direction comes back even
    // when the read throws.
    request.Direction = fmCurrent;
    Table().GetRecord(session_id, request);
  }
  // An entry that names no stored record is damage, never the end of the walk.
  if (request.Result != grOK) RaiseUnretrievableRecord(Table().IndexedTableName(), Def.Name);
  if (cache != nullptr && request.Result == grOK) {
    // The cache is filled only after the record was read, ready for the next step from this
    // record.
    cache->IndexID = Def.ObjectID;
    cache->ChangeCount = change_count;
    cache->RecordID = request.RecordID;
    cache->KeyPath.Assign(path);
  }
}

int64_t TVTRBTreeRecordIndex::GetRecNo(int32_t session_id, const TVTRRecordID& id, const uint8_t* record) {
  TVTRKeyPath path;
  if (!FindRecordKey(session_id, id, path, record)) return -1;
  TVTRBTreePage leaf(Pages(), *key_ref_);
  leaf.GetPage(session_id, path.Deepest().PageNo);
  // One-based number: position on the leaf plus one, plus the counts of all earlier leaves. For
  // example, position 2 on a leaf preceded by leaves of 10 and 12 entries gives 3 + 12 + 10 = 25.
  // The result is -1 when the record has no entry.
  int64_t rec_no = path.Deepest().Position + 1;
  LinkCycleGuard walk(leaf.PageNo());
  while (leaf.PrevPage() != -1) {
    leaf.StepToLeaf(session_id, leaf.PrevPage(), walk);
    rec_no += leaf.Count();
  }
  return rec_no;
}

void TVTRBTreeRecordIndex::SetRecNo(int32_t session_id, TVTRRecordID& id, int64_t rec_no) {
  // Numbers below 1 are taken as 1.
  rec_no = std::max<int64_t>(rec_no, 1);
  TVTRKeyPath path;
  if (!First(session_id, path)) throw EVTRException(20074, "Cannot retreive record from empty index");
  TVTRBTreePage leaf(Pages(), *key_ref_);
  leaf.GetPage(session_id, path.Deepest().PageNo);
  LinkCycleGuard walk(leaf.PageNo());
  int64_t sum = 0;
  // Counts are summed leaf by leaf until the leaf holding rec_no is reached. For example, with
  // leaves of 10 and 12 entries, rec_no 15 passes the first leaf (sum 10) and takes position 15 -
  // 10 - 1 = 4 of the second. A number past the last leaf raises 20075.
  while (sum + leaf.Count() < rec_no) {
    sum += leaf.Count();
    if (leaf.NextPage() == -1) throw EVTRException(20075, "Cannot set RecNo greater than RecordCount");
    leaf.StepToLeaf(session_id, leaf.NextPage(), walk);
  }
  id = LoadRecordID(leaf.EntryValue(static_cast<int32_t>(rec_no - sum - 1)));
}
