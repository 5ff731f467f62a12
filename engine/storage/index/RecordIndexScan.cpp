// Ranges over a record index: bound searches, range scans, range estimates
// from the tree's shape, and the distinct rule over an index-ordered bitmap.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/PathMoves.h"
#include "engine/storage/index/RecordIndex.h"
#include "engine/storage/index/RecordIndexSupport.h"

// Every search runs under WithRoot from the tree's root, with a BuiltKey holding the bound's
// compact key and a ComparedColumnsScope limiting comparison to its leading columns for that one
// call. ScanNext keeps its place in a TVTRIndexScanState: its first call finds the start path and,
// given a start bound, an end path; each later call steps with Next or Prior and stops once the
// path passes EndPath. RecordIDAlongLeaf caches the RecordIDs of the range's stretch of one leaf
// in the state's Leaf, so steps within that leaf read them from memory. RemoveDuplicateKeys and
// VisitKeys walk every entry from First onward.
bool TVTRBTreeRecordIndex::FindBound(int32_t session_id, const TVTRScanSearchCondition& bound, bool forward,
                                     TVTRKeyPath& path, int32_t compared_columns) {
  path.Clear();
  // A bound without a key has no key condition.
  if (bound.KeyBuffer() == nullptr) {
    return WithRoot(session_id, [&](TVTRBTreePage& root) {
      return root.FindKey(session_id, forward, path, scNone, nullptr);
    });
  }
  // Both scopes end with the function, after the search: the key reference then forgets the record
  // and compares all its columns again.
  BuiltKey key(*key_ref_, bound.KeyBuffer());
  // The count is clamped to 0..ColumnCount, so a count above the key's columns compares all of
  // them.
  ComparedColumnsScope compared(*key_ref_, compared_columns);
  return WithRoot(session_id, [&](TVTRBTreePage& root) {
    return root.FindKey(session_id, forward, path, bound.Comparison, key.Get());
  });
}

bool TVTRBTreeRecordIndex::FindEqualRun(int32_t session_id, const TVTRScanSearchCondition& bound,
                                        bool forward, TVTRKeyPath& start, TVTRKeyPath& end,
                                        std::optional<TVTRRecordID>* start_id) {
  start.Clear();
  end.Clear();
  BuiltKey key(*key_ref_, bound.KeyBuffer());
  ComparedColumnsScope compared(*key_ref_, bound.KeyFieldCount);
  return WithRoot(session_id, [&](TVTRBTreePage& root) {
    // The start is the first equal entry in the scan's direction; no equal entry means no run.
    if (!root.FindKey(session_id, forward, start, scEqual, key.Get())) return false;
    {
      TVTRBTreePage leaf(Pages(), *key_ref_);
      leaf.GetPage(session_id, start.Deepest().PageNo);
      // The RecordID is read while this leaf is held, so a restarted scan needs no second read of
      // it.
      if (start_id != nullptr) *start_id = LeafRecordID(leaf, start.Deepest().Position);
      end.Assign(start);
      // On success end holds the run's last entry in the direction; on false the leaf object ends
      // with the block and a search from the other side finds that end instead.
      if (FollowRunToItsEnd(session_id, leaf, end, forward, key.Get())) return true;
    }
    end.Clear();
    return root.FindKey(session_id, !forward, end, scEqual, key.Get());
  });
}

bool TVTRBTreeRecordIndex::FollowRunToItsEnd(int32_t session_id, TVTRBTreePage& leaf, TVTRKeyPath& end,
                                             bool forward, uint8_t* key) {
  for (int32_t leaves_followed = 0; leaf.Leaf(); ++leaves_followed) {
    TVTRBTreePageController& entries = leaf.Controller();
    int32_t& position = end.Deepest().Position;
    // The run's end on this leaf is searched from the current position, not from the leaf's start.
    position = forward ? entries.RunEnd(true, session_id, key, position)
                       : entries.RunStart(true, session_id, key, 0, position);
    // Example: forward on a leaf of Count 10, a run ending at 5 is done; one ending at 9 touches
    // the edge and may go on.
    if (forward ? position < leaf.Count() - 1 : position > 0) return true;
    // Gives up after kRunLeavesFollowed steps to further leaves, leaving the caller's second
    // search to find the end.
    if (leaves_followed == kRunLeavesFollowed) return false;
    // The run reaches the leaf's edge: it goes on only if the next leaf starts with it.
    leaf.ReleasePage();
    // Stepping a copy keeps end on the edge entry when the neighbour does not continue the run.
    TVTRKeyPath beside(end);
    // No neighbouring leaf: the run ends at the tree's edge, which end already holds.
    if (!(forward ? Next(session_id, beside) : Prior(session_id, beside))) return true;
    leaf.GetPage(session_id, beside.Deepest().PageNo);
    if (leaf.Controller().CompareEntryKey(true, session_id, beside.Deepest().Position, key) != 0) return true;
    end.Assign(beside);
  }
  // A page that is not a leaf also ends the loop with false.
  return false;
}

bool TVTRBTreeRecordIndex::ScanNext(int32_t session_id, bool restart, TVTRIndexScanState* state,
                                    TVTRRecordID& id, const uint8_t* record,
                                    const TVTRScanSearchCondition* end_bound,
                                    const TVTRScanSearchCondition* start_bound, bool forward) {
  if (state == nullptr) throw EVTRException(20077, "Pointer is nil");
  if (restart && state->Started) throw EVTRException(20078, "Index error: invalid params");
  // The RecordID of the first entry of an equality run, read from the leaf
  // its search held; only a scan that stays on that entry takes it.
  std::optional<TVTRRecordID> run_start_id;
  if (!state->Started) {
    if (start_bound != nullptr) {
      // A start bound given alone bounds the range at both ends.
      const TVTRScanSearchCondition& end = end_bound != nullptr ? *end_bound : *start_bound;
      TVTRKeyPath end_path;
      if (&end == start_bound && end.Comparison == scEqual && end.KeyBuffer() != nullptr) {
        // The run's first RecordID is taken only on restart, the one case with no step at the
        // bottom that would move the path off that entry.
        if (!FindEqualRun(session_id, end, forward, state->Path, end_path, restart ? &run_start_id : nullptr))
          return false;
      } else if (!FindBound(session_id, *start_bound, forward, state->Path, start_bound->KeyFieldCount) ||
                 !FindBound(session_id, end, !forward, end_path, end.KeyFieldCount)) {
        return false;
      }
      if (!restart) {
        TVTRKeyPath current;
        // Resuming from a record: its key path is found from the record's own key.
        if (!FindRecordKey(session_id, id, current, record)) return false;
        const int c = current.Compare(state->Path);
        // Example: forward, the record lies before the range's first entry; stepping back one lets
        // the Next below land on that entry.
        if (forward ? c < 0 : c > 0) {
          // The current record lies before the range: the step below lands on its first entry.
          if (forward) {
            Prior(session_id, state->Path);
          } else {
            Next(session_id, state->Path);
          }
        } else {
          // Otherwise the scan resumes at the record, and the step below moves past it.
          state->Path.Assign(current);
        }
      }
      state->EndPath.emplace().Assign(end_path);
    } else if (restart) {
      if (!(forward ? First(session_id, state->Path) : Last(session_id, state->Path))) return false;
    } else if (!FindRecordKey(session_id, id, state->Path, record)) {
      return false;
    }
  }
  // A restarted scan takes the entry it found; any other call moves one entry first.
  if (!restart && !(forward ? Next(session_id, state->Path) : Prior(session_id, state->Path))) return false;
  if (state->EndPath) {
    const int c = state->Path.Compare(*state->EndPath);
    // Past EndPath in the scan's direction: the range is done.
    if (forward ? c > 0 : c < 0) return false;
  }
  if (run_start_id) {
    id = *run_start_id;
  } else {
    // The range's entries on this leaf: from here to its end, or to the leaf's edge.
    const TVTRKeyPathLevel& at = state->Path.Deepest();
    const bool ends_here = state->EndPath && state->EndPath->Deepest().PageNo == at.PageNo;
    // Example: forward at position 3 with the range ending on another leaf gives 3..INT32_MAX,
    // which RecordIDAlongLeaf clamps to the leaf's last entry; backward at 7 gives 0..7.
    const int32_t end = ends_here ? state->EndPath->Deepest().Position : forward ? INT32_MAX : 0;
    id = RecordIDAlongLeaf(session_id, state->Path, state->Leaf, std::min(at.Position, end),
                           std::max(at.Position, end));
  }
  // The state counts as started only after a first success, so a failed first call can be
  // repeated.
  if (!state->Started) {
    state->Forward = forward;
    state->Started = true;
  }
  return true;
}

TVTRRecordID TVTRBTreeRecordIndex::RecordIDAlongLeaf(int32_t session_id, const TVTRKeyPath& path,
                                                     TVTRLeafRecordIDs& kept, int32_t low, int32_t high) {
  TVTRRecordID id;
  // A cached leaf counts only when the path is on that same page.
  const bool on_kept_leaf = !path.Empty() && path.Deepest().PageNo == kept.PageNo;
  const int32_t position = on_kept_leaf ? path.Deepest().Position : -1;
  // The IDs are read only once the page is recorded without IDs: the first call on a new leaf
  // reads one ID and records the page, and the next call there fills the cache.
  if (on_kept_leaf && kept.IDs.empty()) {
    TVTRBTreePage leaf(Pages(), *key_ref_);
    leaf.GetPage(session_id, kept.PageNo);
    // The stretch takes in the path's own position and is clamped to the leaf: position 3, low 3,
    // high INT32_MAX on a leaf of Count 10 caches entries 3..9.
    const int32_t first = std::max(0, std::min(position, low));
    const int32_t last = std::min(leaf.Count() - 1, std::max(position, high));
    if (leaf.Leaf() && first <= last) {
      kept.First = first;
      kept.IDs.resize(static_cast<size_t>(last - first + 1));
      for (int32_t i = first; i <= last; ++i) kept.IDs[static_cast<size_t>(i - first)] = LoadRecordID(leaf.EntryValue(i));
    }
  }
  // A position outside the cached stretch falls through to a direct read.
  const int32_t at = position - kept.First;
  if (on_kept_leaf && at >= 0 && at < static_cast<int32_t>(kept.IDs.size())) return kept.IDs[static_cast<size_t>(at)];
  // A path off its leaf raises here.
  GetValueAtPath(session_id, path, id);
  kept.PageNo = path.Deepest().PageNo;
  kept.IDs.clear();
  return id;
}

int TVTRBTreeRecordIndex::GetBoundKind(const TVTRScanSearchCondition& bound) {
  switch (bound.Comparison) {
    case scAfter:
    case scNotBefore:
      // After and not-before bound from below, before and not-after from above; equality and
      // others count as 0.
      return -1;
    case scBefore:
    case scNotAfter:
      return 1;
    default:
      return 0;
  }
}

int64_t TVTRBTreeRecordIndex::EstimateRangeCount(int32_t session_id, const TVTRScanSearchCondition& bound1,
                                                 const TVTRScanSearchCondition& bound2, int64_t total) {
  CheckRoot(20125);
  // Unless bound1 is a lower bound, bound2 is taken as the low one, including when both are kind
  // 0.
  const bool first_is_low = GetBoundKind(bound1) < 0;
  const TVTRScanSearchCondition& low = first_is_low ? bound1 : bound2;
  const TVTRScanSearchCondition& high = first_is_low ? bound2 : bound1;
  TVTRKeyPath path;
  if (!FindBound(session_id, low, true, path, low.KeyFieldCount)) return 0;
  const double from = path.GetFraction();
  if (!FindBound(session_id, high, false, path, low.KeyFieldCount)) return 0;
  const double to = path.GetFraction();
  // Example: fractions 0.25 and 0.40 with total 1000 give 150; a reversed range gives 0, and a
  // negative total gives 0.
  return std::clamp<int64_t>(std::llround((to - from) * static_cast<double>(total)), 0,
                             std::max<int64_t>(total, 0));
}

void TVTRBTreeRecordIndex::RemoveDuplicateKeys(int32_t session_id, TVTRRecordBitmap* bitmap) {
  if (bitmap == nullptr) throw EVTRException(20076, "Pointer is nil");
  TVTRKeyPath path;
  if (!First(session_id, path)) return;
  key_ref_->ForgetRecord();
  VTRBufferPtr kept_key = key_ref_->AllocKey();
  uint8_t kept_id[kRecordIDSize];
  bool kept = false;
  TVTRPathWalk walk(path);
  do {
    walk.Moved(path);
    // Unmarked entries leave the kept key as it is, so marked duplicates with unmarked entries
    // between them are still removed.
    if (!bitmap->HasPath(Def.ObjectID, path)) continue;
    TVTRBTreePage leaf(Pages(), *key_ref_);
    leaf.GetPage(session_id, path.Deepest().PageNo);
    const uint8_t* key = leaf.EntryKey(path.Deepest().Position);
    const uint8_t* value = leaf.EntryValue(path.Deepest().Position);
    // Each later marked entry equal to the kept key is taken out, so only the first marked entry
    // of each key stays.
    if (kept && key_ref_->CompareKeys(kept_key.get(), key, true, session_id, kept_id, value) == 0) {
      bitmap->RemovePath(Def.ObjectID, path);
    } else {
      // The first marked entry of a new key becomes the one later entries are compared with.
      std::memcpy(kept_key.get(), key, static_cast<size_t>(key_ref_->KeyLength));
      std::memcpy(kept_id, value, kRecordIDSize);
      kept = true;
    }
  } while (Next(session_id, path));
}

bool TVTRBTreeRecordIndex::KeyHoldsFields(std::span<const int32_t> field_nos) const {
  // False when the index has no key reference.
  return key_ref_ != nullptr && key_ref_->HoldsWholeFields(field_nos);
}

void TVTRBTreeRecordIndex::VisitKeys(int32_t session_id, uint8_t* record,
                                     const std::function<bool(const TVTRKeyPath&)>& visit) {
  TVTRKeyPath path;
  const TVTRPageManager::TreeWalk tree_walk(Pages(), Def.RootPage);
  if (!First(session_id, path)) return;
  TVTRPathWalk walk(path);
  do {
    walk.Moved(path);
    // The leaf is held over all its entries: a visit reads no page.
    TVTRBTreePage leaf(Pages(), *key_ref_);
    leaf.GetPage(session_id, path.Deepest().PageNo);
    // The position advances inside path itself, so each visit sees the path at its entry.
    for (int32_t& position = path.Deepest().Position; position < leaf.Count(); ++position) {
      key_ref_->WriteWholeColumns(leaf.EntryKey(position), record);
      // The leaf a walk ends on is not passed: its caller reads there next.
      if (!visit(path)) return;
    }
    Pages().LeafPassed(*leaf.Page());
    // The loop leaves the position at Count; stepping back to the last entry lets Next move to the
    // next leaf's first entry, e.g. 8 back to 7.
    --path.Deepest().Position;
  } while (Next(session_id, path));
}
