#include "engine/storage/locks/TableLockManager.h"

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/system/OwnLockScope.h"

namespace {

// The area's own byte is tried once per attempt; the attempts carry the wait.
using AreaLock = OwnLockScope<TVTRTableLocksFile>;

}  // namespace

// Holds the manager's section for a scope, unless the caller holds it already.
class TVTRDatabaseTableLockManager::SectionScope {
 public:
  SectionScope(TCriticalSection& section, bool enter) : section_(section), entered_(enter) {
    if (entered_) section_.Enter();
  }
  ~SectionScope() {
    if (entered_) section_.Leave();
  }
  SectionScope(const SectionScope&) = delete;
  SectionScope& operator=(const SectionScope&) = delete;

  // Calls attempt() up to retry's tries, sleeping between them outside the
  // section (when this scope entered it); whether an attempt succeeded.
  template <typename Attempt>
  bool Retry(const RetryPolicy& retry, Attempt&& attempt) {
    const int32_t tries = retry.Tries();
    for (int32_t i = 0; i < tries; ++i) {
      if (i > 0) {
        Outside outside(*this);
        retry.Pause();
      }
      if (attempt()) return true;
    }
    return false;
  }

 private:
  struct Outside {
    explicit Outside(SectionScope& scope) : scope_(scope) {
      if (scope_.entered_) scope_.section_.Leave();
    }
    ~Outside() {
      if (scope_.entered_) scope_.section_.Enter();
    }
    SectionScope& scope_;
  };

  TCriticalSection& section_;
  bool entered_;
};

TVTRDatabaseTableLockManager::TVTRDatabaseTableLockManager(TVTRDiskPageManager& manager, int32_t slot_count)
    : lists_(static_cast<size_t>(slot_count)), manager_(manager) {}

TVTRTableLockList& TVTRDatabaseTableLockManager::ListOf(int32_t slot) {
  if (slot < 0 || slot >= SlotCount()) {
    throw EVTRException(
        20200, "Cannot set table lock. Try to repair database or to increase number of allowed connections");
  }
  return lists_[static_cast<size_t>(slot)];
}

const TVTRTableLockList& TVTRDatabaseTableLockManager::LocksOf(int32_t slot) {
  return ListOf(slot);
}

void TVTRDatabaseTableLockManager::CheckAllReleased() {
  TCriticalSectionGuard guard(section_);
  for (const TVTRTableLockList& list : lists_) list.CheckEmpty();
}

bool TVTRDatabaseTableLockManager::LockTable(TVTRTableLocksFile& locks, int32_t slot, TVTRTableLockType type,
                                             int32_t tries, int32_t delay_ms, bool section_held) {
  if (manager_.Exclusive()) return true;
  SectionScope section(section_, !section_held);
  TVTRTableLockList& list = ListOf(slot);
  const int32_t key = locks.StartPage();
  if (list.HasLock(type, key)) {
    if (type == tltEdit) return false;
    list.AddLock(type, key, true);
    return true;
  }
  if (list.HasCoveringLock(key, type)) {
    list.AddLock(type, key, false);
    return true;
  }
  if (list.KeepsOthersFromWhatItExamines(key, type)) {
    // Nothing to examine, and nothing an examination elsewhere could miss.
    if (!locks.LockType(slot, type)) throw EVTRException(20203, "Cannot set table lock");
    list.AddLock(type, key, true);
    return true;
  }
  return section.Retry(RetryPolicy{tries, delay_ms, true}, [&] {
    AreaLock area(locks, kOneTry);
    if (!area.Held()) return false;
    if (!locks.CanLock(slot, type)) return false;
    if (type == tltExclusive) {
      list.AddLock(type, key, true);
      area.Keep();
      return true;
    }
    if (!locks.LockType(slot, type)) throw EVTRException(20203, "Cannot set table lock");
    list.AddLock(type, key, true);
    return true;
  });
}

bool TVTRDatabaseTableLockManager::UnlockTable(TVTRTableLocksFile& locks, int32_t slot,
                                               TVTRTableLockType type, bool force, bool only_if_held) {
  if (manager_.Exclusive()) return true;
  SectionScope section(section_, true);
  TVTRTableLockList& list = ListOf(slot);
  const int32_t key = locks.StartPage();
  const TableLockEntry* entry = list.Find(type, key);
  if (entry == nullptr && only_if_held) return true;
  if (entry == nullptr || !entry->InFile || (entry->Count > 1 && !force)) {
    list.RemoveLock(type, key, force);
    return true;
  }
  // What was granted in memory under this lock stays held: it is recorded in
  // the area while this lock still keeps every conflicting request out.
  for (const TVTRTableLockType covered : list.CoveredOnlyBy(type, key)) {
    if (!locks.LockType(slot, covered)) throw EVTRException(20203, "Cannot set table lock");
    list.SetInFile(covered, key);
  }
  // A type byte goes back without the area's own byte: giving a lock back can
  // only make an examination running elsewhere refuse once more, never grant
  // a lock that conflicts. The exclusive lock is the area's byte itself.
  const bool unlocked = type == tltExclusive ? locks.UnlockFile() : locks.UnlockType(slot, type);
  if (!unlocked) throw EVTRException(20204, "Cannot unlock table");
  list.RemoveLock(type, key, true);
  return true;
}

bool TVTRDatabaseTableLockManager::LockRecord(TVTRTableLocksFile& locks, int32_t slot, const TVTRRecordID& id,
                                              int32_t tries, int32_t delay_ms) {
  SectionScope section(section_, true);
  TVTRTableLockList& list = ListOf(slot);
  const int32_t key = locks.StartPage();
  if (list.HasLock(tltRecord, key)) return false;
  if (list.HasLock(tltExclusive, key)) {
    list.AddLock(tltRecord, key, false);
    return true;
  }
  return section.Retry(RetryPolicy{tries, delay_ms}, [&] {
    AreaLock area(locks, kOneTry);
    if (!area.Held() || locks.IsRecordLockedByOthers(slot, id)) return false;
    if (!locks.LockRecord(slot, id)) throw EVTRException(20205, "Cannot lock record");
    list.AddLock(tltRecord, key, true);
    return true;
  });
}

bool TVTRDatabaseTableLockManager::RecordFreeForStatement(TVTRTableLocksFile& locks, int32_t slot,
                                                          const TVTRRecordID& id, int32_t tries,
                                                          int32_t delay_ms) {
  SectionScope section(section_, true);
  if (ListOf(slot).HasLock(tltRecord, locks.StartPage())) return false;
  // Only a slot holding the edit lock can take a record lock meanwhile; one
  // it takes on `id` after this probe finds the record as committed and its
  // post, which waits for the write lock, finds it changed, exactly as one
  // taken after the post that a record lock would have held it off until.
  return section.Retry(RetryPolicy{tries, delay_ms}, [&] { return !locks.IsRecordLockedByOthers(slot, id); });
}

bool TVTRDatabaseTableLockManager::UnlockRecord(TVTRTableLocksFile& locks, int32_t slot,
                                                const TVTRRecordID&) {
  SectionScope section(section_, true);
  TVTRTableLockList& list = ListOf(slot);
  const int32_t key = locks.StartPage();
  const TableLockEntry* entry = list.Find(tltRecord, key);
  if (entry == nullptr) return false;
  // As a table lock, a record lock goes back without the area's own byte: an
  // examination running elsewhere finds the byte still held (and the
  // RecordID, which stays, still ours) and refuses once more, or finds it
  // free; a new RecordID is only ever written under the area's byte.
  if (entry->InFile && !locks.UnlockRecord(slot)) throw EVTRException(20206, "Cannot unlock record");
  list.RemoveLock(tltRecord, key, false);
  return true;
}

template <typename Use>
auto TVTRDatabaseTableLockManager::WithArea(int32_t key, const TVTROpenLockAreas& open_areas, Use&& use) {
  // An open table's area has the file's geometry: its own open lock keeps
  // every drop and restructure out.
  if (TVTRTableLocksFile* open = open_areas ? open_areas(key) : nullptr) return use(*open);
  TVTRTableLocksFile locks(manager_);
  locks.OpenFile(key);
  return use(locks);
}

bool TVTRDatabaseTableLockManager::LockTablesForCommit(int32_t slot, const TVTROpenLockAreas& open_areas) {
  SectionScope section(section_, true);
  TVTRTableLockList& list = ListOf(slot);
  if (list.Empty()) return true;
  bool locked = true;
  for (const int32_t key : list.KeysOf(tltTransactionWrite)) {
    if (list.HasCoveringLock(key, tltWrite)) continue;
    if (!WithArea(key, open_areas, [&](TVTRTableLocksFile& locks) {
          return LockTable(locks, slot, tltWrite, kCommitLockRetry.tries, kCommitLockRetry.delay_ms, true);
        })) {
      locked = false;
      break;
    }
  }
  if (locked) return true;
  for (const int32_t key : list.KeysOf(tltWrite)) {
    WithArea(key, open_areas,
             [&](TVTRTableLocksFile& locks) { return UnlockTable(locks, slot, tltWrite, false, false); });
    if (list.HasLock(tltWrite, key)) throw EVTRException(20234, "Some table locks still exist");
  }
  return false;
}

bool TVTRDatabaseTableLockManager::ReleaseTransactionLocks(int32_t slot, const TVTROpenLockAreas& open_areas) {
  SectionScope section(section_, true);
  TVTRTableLockList& list = ListOf(slot);
  // A record still locked after the commit is edited outside a transaction
  // from now on, and its post or cancel gives back an edit lock.
  for (const int32_t key : list.KeysOf(tltRecord)) {
    if (list.HasLock(tltEdit, key)) continue;
    if (!WithArea(key, open_areas, [&](TVTRTableLocksFile& locks) {
          return LockTable(locks, slot, tltEdit, kCommitLockRetry.tries, kCommitLockRetry.delay_ms, true);
        })) {
      return false;
    }
  }
  const std::vector<TableLockEntry> entries = list.Entries();
  for (const TableLockEntry& entry : entries) {
    if (entry.Type != tltTransactionWrite && entry.Type != tltWrite) continue;
    WithArea(entry.Key, open_areas,
             [&](TVTRTableLocksFile& locks) { return UnlockTable(locks, slot, entry.Type, true, false); });
  }
  return true;
}
