#pragma once
// TVTRBTreeRecordIndex: a table index as one B-tree whose leaf entries map a
// compact key to the RecordID of a record. Entries are ordered by key, then
// by RecordID, so an ordinary index holds any number of equal keys and every
// (key, RecordID) pair at most once. Nulls compare equal to each other, so
// in a unique index two keys with nulls in the same columns collide.
//
// The tree lives in the page manager the index manager picks (the temporary
// one for a temporary index); its root page is Def.RootPage, -1 while the
// tree does not exist, and never moves.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/storage/btree/KeyPlace.h"
#include "engine/storage/btree/RecordKeyRef.h"
#include "engine/storage/index/Index.h"
#include "engine/storage/index/IndexTable.h"
#include "engine/storage/pager/PageManager.h"

class TVTRBTreeRecordIndex : public TVTRIndex {
 public:
  explicit TVTRBTreeRecordIndex(TVTRBaseIndexManager& manager);

  void CreateIndex(TVTRCursor* cursor, TVTRIndexDef& def) override;
  void DropIndex(int32_t session_id) override;
  void EmptyIndex(int32_t session_id) override;
  void OpenIndex(const TVTRIndexDef& def) override;
  void RebuildIndex(TVTRCursor& cursor) override;
  void GetRecord(int32_t session_id, NavigationRequest& request, int32_t change_count,
                 TVTRIndexPositionCache* cache) override;
  bool FindRecordKey(int32_t session_id, const TVTRRecordID& id, TVTRKeyPath& path,
                     const uint8_t* record) override;
  int ComparePaths(const TVTRKeyPath* path1, const TVTRKeyPath* path2) override;
  int64_t GetRecNo(int32_t session_id, const TVTRRecordID& id, const uint8_t* record) override;
  void SetRecNo(int32_t session_id, TVTRRecordID& id, int64_t rec_no) override;
  void RemoveDuplicateKeys(int32_t session_id, TVTRRecordBitmap* bitmap) override;
  bool ScanNext(int32_t session_id, bool restart, TVTRIndexScanState* state, TVTRRecordID& id,
                const uint8_t* record, const TVTRScanSearchCondition* end_bound,
                const TVTRScanSearchCondition* start_bound, bool forward) override;
  int CompareRecordKeys(const uint8_t* record1, const uint8_t* record2, int32_t column_count) override;
  int GetBoundKind(const TVTRScanSearchCondition& bound) override;
  int64_t EstimateRangeCount(int32_t session_id, const TVTRScanSearchCondition& bound1,
                             const TVTRScanSearchCondition& bound2, int64_t total) override;
  bool IsKeyFree(int32_t session_id, const uint8_t* record) override;
  bool IsKeyFreeForUpdate(int32_t session_id, const uint8_t* old_record, const uint8_t* new_record) override;
  void InsertKey(TVTRCursor& cursor) override;
  void DeleteKey(TVTRCursor& cursor) override;
  void UpdateKey(TVTRCursor& cursor) override;
  int32_t GetFanOut() override;
  int32_t GetEntrySize() override;
  void GetRecordIDAtPath(int32_t session_id, const TVTRKeyPath& path, TVTRRecordID& id) override;
  bool KeyHoldsFields(std::span<const int32_t> field_nos) const override;
  void VisitKeys(int32_t session_id, uint8_t* record,
                 const std::function<bool(const TVTRKeyPath&)>& visit) override;

  // Path operations: First and Last clear the path (20121, 20122 without a
  // tree); Next and Prior move it one entry and are false at the ends.
  bool First(int32_t session_id, TVTRKeyPath& path);
  bool Last(int32_t session_id, TVTRKeyPath& path);
  bool Next(int32_t session_id, TVTRKeyPath& path);
  bool Prior(int32_t session_id, TVTRKeyPath& path);
  // The RecordID of the entry a path ends at (20068 for an empty path).
  void GetValueAtPath(int32_t session_id, const TVTRKeyPath& path, TVTRRecordID& id);
  // The record ID at the path, read from `kept` once a second read on the
  // path's leaf copied the IDs of its entries from `low` to `high` (clamped
  // to the leaf; they must take in the path's position). A first read on a
  // leaf copies nothing.
  TVTRRecordID RecordIDAlongLeaf(int32_t session_id, const TVTRKeyPath& path, TVTRLeafRecordIDs& kept,
                                 int32_t low, int32_t high);

  // Raises 20028 to 20034 or 20194 at the first fault of the tree.
  void CheckIntegrity(int32_t session_id);

 private:
  TVTRIndexTable& Table();
  TVTRPageManager& Pages();
  // The key reference for Def, over the table's fields.
  void MakeKeyRef();
  // Enters the key of every record of the table into the new, empty tree.
  // Keys without prefix columns are sorted in memory and built bottom-up
  // when they fit the temporary memory budget, else inserted one sorted run
  // of that budget at a time; cut keys are inserted record by record.
  void LoadKeys(TVTRCursor& cursor);
  // Raises `native_error` "Invalid page number" while the tree does not exist.
  void CheckRoot(int32_t native_error) const;
  // Runs `operation` on the root page object, its pages taken as `take` says.
  template <typename Operation>
  auto WithRoot(int32_t session_id, Operation operation, TVTRPageTake take = TVTRPageTake::kToChange);
  // The key of a bound's key buffer over its KeyFieldCount columns, searched
  // with FindKey into a cleared path.
  bool FindBound(int32_t session_id, const TVTRScanSearchCondition& bound, bool forward, TVTRKeyPath& path,
                 int32_t compared_columns);
  // The entries equal to an equality bound's key, from the first in the
  // walk's direction (`start`) to the last (`end`). The end is followed from
  // the start over the start's leaf and up to kRunLeavesFollowed further
  // leaves; only a longer run takes a second descent. The leaf of `start` is
  // taken once after the descent: `start_id`, when given, receives the
  // RecordID of the start entry from it. False when no entry is equal.
  bool FindEqualRun(int32_t session_id, const TVTRScanSearchCondition& bound, bool forward,
                    TVTRKeyPath& start, TVTRKeyPath& end, std::optional<TVTRRecordID>* start_id);
  // Moves `end`, at an entry equal to the key on the held leaf, to the last
  // equal entry in the walk's direction when it lies on that leaf or on one
  // of the next kRunLeavesFollowed leaves. False, `end` then undefined, when
  // the run may go on past them or the page is no leaf.
  bool FollowRunToItsEnd(int32_t session_id, TVTRBTreePage& leaf, TVTRKeyPath& end, bool forward,
                         uint8_t* key);
  // A run over more leaves than this beyond its start's is cheaper to end by a descent.
  static constexpr int32_t kRunLeavesFollowed = 2;
  // The RecordID of the held leaf's entry at `position` (20068 when the page
  // is no leaf or holds no such entry).
  static TVTRRecordID LeafRecordID(const TVTRBTreePage& leaf, int32_t position);

  // Whether the key is free in a unique index; remembers where an absent key
  // would go for the insert that follows the check.
  bool ProbeFreeKey(int32_t session_id, uint8_t* key);
  // Inserts at the place the last check left for this key, when it still
  // holds; the place is used at most once. While the tree is as the check
  // left it (checked_view_), the leaf is taken without the route.
  bool InsertAtCheckedPlace(int32_t session_id, uint8_t* key, const uint8_t* record_id);
  // The tree changes through this object: the check's place may no longer hold.
  void ForgetCheckedPlace() { checked_key_.clear(); }

  std::unique_ptr<TVTRRecordKeyRef> key_ref_;
  TVTRKeyPlace checked_place_;
  std::vector<uint8_t> checked_key_;  // the key of checked_place_; empty when there is none
  // The session of the check that found checked_key_ free, and the page
  // manager's ViewChanges then: while both stand and checked_key_ is kept,
  // the tree is as the check saw it.
  struct CheckedView {
    int32_t SessionID = -1;
    uint64_t ViewChanges = 0;
  };
  CheckedView checked_view_;
};
