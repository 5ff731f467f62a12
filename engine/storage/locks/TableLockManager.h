#pragma once
// TVTRDatabaseTableLockManager: the table and record locks of every
// connection slot of one open database file in this process. It keeps what
// each slot holds, grants at once what a slot's own stronger lock covers, and
// otherwise examines and changes the table's lock area under the area's own
// lock byte, retrying within the bounds it is given. A wait leaves the
// manager's critical section while it sleeps, so that other sessions of the
// process can release locks meanwhile.
//
// Every byte lock taken under the area's own byte is given back, and the
// area's byte itself released, on every path, exceptions included. Table
// and record locks are given back without the area's byte.
//
// A database opened exclusive needs no table locks: LockTable and UnlockTable
// answer true at once.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/storage/base/RecordID.h"
#include "engine/storage/locks/TableLockList.h"
#include "engine/storage/locks/TableLocksFile.h"
#include "platform/os/CriticalSection.h"
#include "platform/os/RetryPolicy.h"

class TVTRDiskPageManager;

// The lock area of a table this process has open, by its key (start page);
// nil for a table that none is open of.
using TVTROpenLockAreas = std::function<TVTRTableLocksFile*(int32_t key)>;

// The commit's upgrade of type 3 to type 4, and the edit locks kept over a
// commit for records still locked: 900 tries 100 ms apart.
inline constexpr RetryPolicy kCommitLockRetry{900, 100};

class TVTRDatabaseTableLockManager {
 public:
  TVTRDatabaseTableLockManager(TVTRDiskPageManager& manager, int32_t slot_count);

  // Raises 20200 for a slot outside 0 .. slot count - 1. A slot asking again
  // for a type it holds counts one more use, except type 2, which answers
  // false. section_held: the caller holds the manager's section (it then
  // stays held while the wait sleeps).
  bool LockTable(TVTRTableLocksFile& locks, int32_t slot, TVTRTableLockType type, int32_t tries,
                 int32_t delay_ms, bool section_held = false);
  // Counts one use less (all of them with force); the lock leaves the area
  // with the last, at once, without the area's own byte (20204 when its byte
  // was not held). only_if_held: a lock the slot does not hold is no error
  // (20202 otherwise). Answers true.
  bool UnlockTable(TVTRTableLocksFile& locks, int32_t slot, TVTRTableLockType type, bool force,
                   bool only_if_held);
  // A slot locks at most one record per table: a second answers false.
  bool LockRecord(TVTRTableLocksFile& locks, int32_t slot, const TVTRRecordID& id, int32_t tries,
                  int32_t delay_ms);
  // Whether a slot that edits and posts a record at once, under the table's
  // write lock inside its automatic transaction, may change `id`: it holds
  // no record lock in the table and no other slot holds one on `id` (retried
  // as LockRecord waits). Takes nothing and leaves the area's own byte alone.
  bool RecordFreeForStatement(TVTRTableLocksFile& locks, int32_t slot, const TVTRRecordID& id, int32_t tries,
                              int32_t delay_ms);
  // False when the slot holds no record lock in the table.
  bool UnlockRecord(TVTRTableLocksFile& locks, int32_t slot, const TVTRRecordID& id);
  // Before a commit: adds type 4 to every table the slot holds with type 3.
  // On failure gives back the type-4 locks and answers false (20234 when one
  // of them stays). Both work on the area an open table lends (open_areas),
  // else on one read from the file for the moment.
  bool LockTablesForCommit(int32_t slot, const TVTROpenLockAreas& open_areas = {});
  // After a commit or before a rollback: keeps an edit lock on every table
  // where the slot still holds a record lock, then drops all its type-3 and
  // type-4 locks. False (with nothing dropped) when an edit lock could not be had.
  bool ReleaseTransactionLocks(int32_t slot, const TVTROpenLockAreas& open_areas = {});

  int32_t SlotCount() const { return static_cast<int32_t>(lists_.size()); }
  const TVTRTableLockList& LocksOf(int32_t slot);
  // 20201 while any slot still holds a lock.
  void CheckAllReleased();

 private:
  class SectionScope;

  TVTRTableLockList& ListOf(int32_t slot);
  // Calls use(area) with the lock area of the table of the key.
  template <typename Use>
  auto WithArea(int32_t key, const TVTROpenLockAreas& open_areas, Use&& use);

  std::vector<TVTRTableLockList> lists_;
  TCriticalSection section_;
  TVTRDiskPageManager& manager_;
};
