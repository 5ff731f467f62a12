/*
 * Exercises table and record locks kept in a lock area of a database file, through a
 * TVTRDatabaseTableLockManager that tracks each slot's locks in memory and mirrors them into the
 * area's bytes. The TableLocks fixture creates a fresh file, creates and commits an area of kSlots
 * slots, opens it, and pairs it with a manager over the same page manager. Tests lock and unlock
 * for different slots, then check both the manager's per-slot lists and the area, usually ending
 * with ExpectAreaFree. Another examiner is imitated by holding the area's byte with LockFile, and
 * a real second process is started with HelperProcess.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/pager/ByteOrder.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/common/ReadCounter.h"

namespace {

// The components' slot count: a lock area of 6000 bytes over two pages.
constexpr int32_t kSlots = 500;
// Used both when creating the file and when turning page numbers into byte offsets in the
// record-layout test.
constexpr int32_t kPageSize = 4096;

// Returns the name after creating the file so that a member initializer can create the file before
// a later member opens it.
std::string Created(const std::string& name) {
  CreateDatabaseFile(name, kPageSize);
  return name;
}

// Commits under the system session so that the area's pages exist in the file before the fixture
// opens it; the returned start page also serves as the table's key in the slot lock lists.
int32_t CreateArea(TVTRDiskPageManager& manager) {
  TVTRTableLocksFile created(manager);
  const int32_t start = created.CreateFile(kSlots);
  manager.Commit(kSystemSessionID);
  return start;
}

// Members are built in declaration order: folder, file name (file created), page manager, area,
// lock manager. Reordering them would open the file before it exists.
class TableLocks : public ::testing::Test {
 protected:
  // Runs after every member is built, so manager_ is already open when the area is created and
  // opened.
  TableLocks() { area_.OpenFile(CreateArea(*manager_)); }

  // Byte 0 of the area's start page is the byte that LockFile takes, and that an exclusive lock
  // holds (see the exclusive test).
  bool AreaByteLocked() { return manager_->IsPageByteLocked(area_.StartPage(), 0); }
  // Whether any slot but `except` holds a byte of the type in the area.
  bool TypeHeld(TVTRTableLockType type, int32_t except = kSlots - 1) {
    // The default `except` is the last slot, which no test locks, so every slot the tests use is
    // counted.
    return area_.IsTypeLockedByOthers(except, type);
  }
  // Checks the manager's lists, the area byte and the first six types, so that a lock left behind
  // by one loop iteration fails there and not in a later one.
  void ExpectAreaFree() {
    locks_.CheckAllReleased();
    EXPECT_FALSE(AreaByteLocked());
    for (int type = 0; type < 6; ++type) EXPECT_FALSE(TypeHeld(static_cast<TVTRTableLockType>(type))) << type;
  }

  ScratchFolder folder_;
  std::string name_ = Created(folder_.File("locks.vtr"));
  std::unique_ptr<TVTRDiskPageManager> manager_ = OpenDatabaseFile(name_, true);
  TVTRTableLocksFile area_{*manager_};
  TVTRDatabaseTableLockManager locks_{*manager_, kSlots};
  ScopedRetryCaps caps_{{3, 1}};
};

// Rows: the type slot 0 holds; columns: the type slot 1 asks for.
constexpr std::array<const char*, 7> kGranted = {
    "1111110",  //
    "1111010",  //
    "1111110",  // a type-3 request ignores others' type 2
    "1100010",  //
    "1010010",  //
    "1111110",  //
    "0000000",  //
};

// Slot 0 holds one type and slot 1 asks for another. The expected answer is read from
// kGranted[held][requested]: for example, row 2 "1111110" refuses column 6 and grants columns 0 to
// 5.
TEST_F(TableLocks, TwoSlotsShareATableAsTheLockTypesAllow) {
  for (int held = 0; held < kTableLockTypeCount; ++held) {
    for (int requested = 0; requested < kTableLockTypeCount; ++requested) {
      SCOPED_TRACE(testing::Message() << "held " << held << ", requested " << requested);
      const auto held_type = static_cast<TVTRTableLockType>(held);
      const auto requested_type = static_cast<TVTRTableLockType>(requested);
      // ASSERT stops the loop at once, before a missing lock can skew every later pair.
      ASSERT_TRUE(locks_.LockTable(area_, 0, held_type, 1, 0));
      EXPECT_EQ(locks_.LockTable(area_, 1, requested_type, 1, 0), kGranted[held][requested] == '1');
      // The last argument true lets this unlock return true even when the request was refused
      // (compare the two tltWrite unlocks in the counting test).
      EXPECT_TRUE(locks_.UnlockTable(area_, 1, requested_type, true, true));
      EXPECT_TRUE(locks_.UnlockTable(area_, 0, held_type, true, false));
      ExpectAreaFree();
    }
  }
}

// A slot that holds a lock skips the examination of a request whose
// conflicts its lock keeps out: in every state two slots can reach, a third
// request of the first is granted exactly as the other slot's lock allows.
TEST_F(TableLocks, ARequestBesideAnotherSlotsLockIsGrantedAsThatLockAllowsWhateverTheSlotHolds) {
  // Both orders of taking the two locks are tried. If the second lock is refused, `reached` is
  // false and the request loop is skipped, but the cleanup below still runs.
  for (int held = 0; held < tltExclusive; ++held) {
    for (int other = 0; other < tltExclusive; ++other) {
      for (const bool other_first : {false, true}) {
        const auto held_type = static_cast<TVTRTableLockType>(held);
        const auto other_type = static_cast<TVTRTableLockType>(other);
        const bool reached =
            other_first
                ? locks_.LockTable(area_, 1, other_type, 1, 0) && locks_.LockTable(area_, 0, held_type, 1, 0)
                : locks_.LockTable(area_, 0, held_type, 1, 0) && locks_.LockTable(area_, 1, other_type, 1, 0);
        for (int requested = 0; reached && requested < kTableLockTypeCount; ++requested) {
          // A repeat of the held type is counted or refused by the slot's own list (see the
          // counting test), not decided by the other slot's lock.
          if (requested == held) continue;
          SCOPED_TRACE(testing::Message()
                       << "held " << held << ", other " << other << ", requested " << requested);
          const auto requested_type = static_cast<TVTRTableLockType>(requested);
          // The expectation depends only on the other slot's row, whatever slot 0 already holds.
          EXPECT_EQ(locks_.LockTable(area_, 0, requested_type, 1, 0), kGranted[other][requested] == '1');
          EXPECT_TRUE(locks_.UnlockTable(area_, 0, requested_type, true, true));
        }
        // The last argument true is needed because either lock may never have been granted when
        // `reached` is false.
        EXPECT_TRUE(locks_.UnlockTable(area_, 0, held_type, true, true));
        EXPECT_TRUE(locks_.UnlockTable(area_, 1, other_type, true, true));
        ExpectAreaFree();
      }
    }
  }
}

TEST_F(TableLocks, TheExclusiveLockCoversEveryOtherLockWithoutTouchingTheArea) {
  const TVTRRecordID record{9, 1};
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltExclusive, 1, 0));
  // Only the exclusive lock marks the area byte; the locks taken under it below stay in memory.
  EXPECT_TRUE(AreaByteLocked());
  for (int type = 0; type < 5; ++type)
    EXPECT_TRUE(locks_.LockTable(area_, 0, static_cast<TVTRTableLockType>(type), 1, 0));
  EXPECT_TRUE(locks_.LockRecord(area_, 0, record, 1, 0));
  // Every entry except the exclusive one reports InFile false: the covered locks never reached the
  // area.
  for (const TableLockEntry& entry : locks_.LocksOf(0).Entries())
    EXPECT_EQ(entry.InFile, entry.Type == tltExclusive);
  for (int type = 0; type < 6; ++type) EXPECT_FALSE(TypeHeld(static_cast<TVTRTableLockType>(type))) << type;
  // Another slot is refused even the open lock while the exclusive lock holds the area byte.
  EXPECT_FALSE(locks_.LockTable(area_, 1, tltOpen, 1, 0));

  EXPECT_TRUE(locks_.UnlockRecord(area_, 0, record));
  for (int type = 0; type < 5; ++type)
    EXPECT_TRUE(locks_.UnlockTable(area_, 0, static_cast<TVTRTableLockType>(type), false, false));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltExclusive, false, false));
  ExpectAreaFree();
}

// A lock granted in memory under a stronger one of its slot holds on after
// that one goes: another slot is then granted exactly what it allows.
TEST_F(TableLocks, ALockGrantedUnderAStrongerOneStillHoldsWhenThatOneGoes) {
  for (int stronger = 0; stronger < kTableLockTypeCount; ++stronger) {
    for (int covered = 0; covered < tltRecord; ++covered) {
      const auto stronger_type = static_cast<TVTRTableLockType>(stronger);
      const auto covered_type = static_cast<TVTRTableLockType>(covered);
      // Only pairs where the stronger type covers the other are tried; Covers is tested directly
      // in the TableLockList test.
      if (covered == stronger || !TVTRTableLockList::Covers(stronger_type, covered_type)) continue;
      SCOPED_TRACE(testing::Message() << "stronger " << stronger << ", covered " << covered);
      ASSERT_TRUE(locks_.LockTable(area_, 0, stronger_type, 1, 0));
      ASSERT_TRUE(locks_.LockTable(area_, 0, covered_type, 1, 0));
      // The covered lock was granted in memory only, so only the later release of the stronger
      // lock can push it into the area.
      ASSERT_FALSE(locks_.LocksOf(0).Find(covered_type, area_.StartPage())->InFile);
      EXPECT_TRUE(locks_.UnlockTable(area_, 0, stronger_type, false, false));
      for (int requested = 0; requested < kTableLockTypeCount; ++requested) {
        SCOPED_TRACE(testing::Message() << "requested " << requested);
        const auto requested_type = static_cast<TVTRTableLockType>(requested);
        // Slot 1 now sees exactly the covered type's row, which shows that the covered lock
        // reached the area when the stronger lock went.
        EXPECT_EQ(locks_.LockTable(area_, 1, requested_type, 1, 0), kGranted[covered][requested] == '1');
        EXPECT_TRUE(locks_.UnlockTable(area_, 1, requested_type, true, true));
      }
      EXPECT_TRUE(locks_.UnlockTable(area_, 0, covered_type, false, false));
      ExpectAreaFree();
    }
  }
}

TEST_F(TableLocks, ALockTakenTwiceIsCountedExceptTheEditLock) {
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltOpen, 1, 0));
  // A second open lock adds a use: after one unlock, TypeHeld still reports the type, and it
  // clears only after the second unlock.
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltOpen, 1, 0));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltOpen, false, false));
  EXPECT_TRUE(TypeHeld(tltOpen));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltOpen, false, false));
  EXPECT_FALSE(TypeHeld(tltOpen));

  ASSERT_TRUE(locks_.LockTable(area_, 0, tltEdit, 1, 0));
  // The edit lock is refused to its own slot a second time rather than counted.
  EXPECT_FALSE(locks_.LockTable(area_, 0, tltEdit, 1, 0));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltEdit, false, false));

  // Unlocking a type that is not held, with the last argument false, raises native error 20202;
  // with true (next line) it returns true.
  EXPECT_EQ(NativeErrorOf([&] { locks_.UnlockTable(area_, 0, tltWrite, false, false); }), 20202);
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltWrite, false, true));
  // A slot number equal to kSlots is outside the manager's range and raises 20200.
  EXPECT_EQ(NativeErrorOf([&] { locks_.LockTable(area_, kSlots, tltOpen, 1, 0); }), 20200);
  ExpectAreaFree();
}

TEST_F(TableLocks, ARecordIsLockedByOneSlotAndItsRecordIDStoredForTheOthers) {
  const TVTRRecordID first{7, 3};
  const TVTRRecordID second{7, 4};
  // A second record for the same slot is refused, as is the same record for another slot, while
  // slot 200 locks a different record on the same table.
  ASSERT_TRUE(locks_.LockRecord(area_, 0, first, 15, 100));
  EXPECT_FALSE(locks_.LockRecord(area_, 0, second, 15, 100)) << "a slot locks one record per table";
  EXPECT_FALSE(locks_.LockRecord(area_, 1, first, 15, 100));
  EXPECT_TRUE(locks_.LockRecord(area_, 200, second, 15, 100));

  // Slot s keeps its RecordID at content position 6 × 500 + 6 × s.
  const std::vector<uint8_t> bytes = FileBytes(name_);
  const int64_t first_page = 380 + int64_t{area_.StartPage()} * kPageSize;
  // The second page of the area is found by following the next-page link stored in the first
  // page's bytes, not by assuming that the pages are adjacent.
  const int64_t second_page =
      380 + int64_t{NextPageOf(&bytes.at(static_cast<size_t>(first_page)))} * kPageSize;
  const uint8_t* slot0 = &bytes.at(static_cast<size_t>(first_page + 40 + 3010));
  const uint8_t* slot200 = &bytes.at(static_cast<size_t>(second_page + 40 + 4210 - 4056));
  // The stored RecordID is a 32-bit field followed by a 16-bit field, matching the two numbers of
  // TVTRRecordID{7, 3}.
  EXPECT_EQ(LoadI32(slot0), 7);
  EXPECT_EQ(LoadU16(slot0 + 4), 3);
  EXPECT_EQ(LoadI32(slot200), 7);
  EXPECT_EQ(LoadU16(slot200 + 4), 4);

  EXPECT_TRUE(locks_.UnlockRecord(area_, 0, first));
  // A second unlock of a record that is already given back returns false rather than raising an
  // error.
  EXPECT_FALSE(locks_.UnlockRecord(area_, 0, first));
  // Once slot 0 gives the record back, slot 1 can lock it.
  EXPECT_TRUE(locks_.LockRecord(area_, 1, first, 15, 100));
  EXPECT_TRUE(locks_.UnlockRecord(area_, 1, first));
  EXPECT_TRUE(locks_.UnlockRecord(area_, 200, second));
  ExpectAreaFree();
}

TEST_F(TableLocks, AnErrorInsideTheAreaGivesTheAreaBack) {
  // The wider manager accepts slot kSlots, so the call gets past the manager's own range check and
  // fails inside the area, which has only kSlots slots. The area byte must be free afterwards.
  TVTRDatabaseTableLockManager wider(*manager_, kSlots + 1);
  EXPECT_EQ(NativeErrorOf([&] { wider.LockTable(area_, kSlots, tltOpen, 1, 0); }), 20200);
  EXPECT_EQ(NativeErrorOf([&] { wider.LockRecord(area_, kSlots, TVTRRecordID{1, 1}, 1, 0); }), 20200);
  EXPECT_FALSE(AreaByteLocked());

  // Locks given up behind the manager's back.
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltOpen, 1, 0));
  ASSERT_TRUE(locks_.LockRecord(area_, 0, TVTRRecordID{1, 1}, 1, 0));
  // These give back the area's bytes directly, so the manager's list still records both locks.
  ASSERT_TRUE(area_.UnlockType(0, tltOpen));
  ASSERT_TRUE(area_.UnlockRecord(0));
  // The manager finds its lock missing from the area and raises 20204 for a table lock or 20206
  // for a record lock, again without leaving the area byte held.
  EXPECT_EQ(NativeErrorOf([&] { locks_.UnlockTable(area_, 0, tltOpen, false, false); }), 20204);
  EXPECT_EQ(NativeErrorOf([&] { locks_.UnlockRecord(area_, 0, TVTRRecordID{1, 1}); }), 20206);
  EXPECT_FALSE(AreaByteLocked());
  // Slot 1 gets the exclusive lock, which shows that nothing of slot 0's remains in the area.
  EXPECT_TRUE(locks_.LockTable(area_, 1, tltExclusive, 1, 0));
  EXPECT_TRUE(locks_.UnlockTable(area_, 1, tltExclusive, false, false));
}

// Another process examining the area holds its byte meanwhile: a table lock
// or a record lock still goes back at once, and the other sees it gone.
TEST_F(TableLocks, ALockGoesBackWhileAnotherExaminesTheArea) {
  for (int type = 0; type < 5; ++type) {
    SCOPED_TRACE(type);
    const auto lock_type = static_cast<TVTRTableLockType>(type);
    ASSERT_TRUE(locks_.LockTable(area_, 0, lock_type, 1, 0));
    // Holding the area byte imitates another process examining the area.
    ASSERT_TRUE(area_.LockFile());
    // The unlock still succeeds while the byte is held, and the type is gone at once.
    EXPECT_TRUE(locks_.UnlockTable(area_, 0, lock_type, false, false));
    EXPECT_FALSE(TypeHeld(lock_type));
    ASSERT_TRUE(area_.UnlockFile());
    ExpectAreaFree();
  }
  const TVTRRecordID record{4, 2};
  ASSERT_TRUE(locks_.LockRecord(area_, 0, record, 1, 0));
  ASSERT_TRUE(area_.LockFile());
  // Slot 1 sees slot 0's record locked before the unlock and free after it, while the byte is
  // still held.
  EXPECT_TRUE(area_.IsRecordLockedByOthers(1, record));
  EXPECT_TRUE(locks_.UnlockRecord(area_, 0, record));
  EXPECT_FALSE(area_.IsRecordLockedByOthers(1, record));
  EXPECT_FALSE(TypeHeld(tltRecord));
  ASSERT_TRUE(area_.UnlockFile());
  EXPECT_TRUE(locks_.LockRecord(area_, 1, record, 1, 0)) << "the record is free for another slot";
  EXPECT_TRUE(locks_.UnlockRecord(area_, 1, record));
  ExpectAreaFree();
}

// Another process examining the area holds its byte meanwhile. Rows: the
// type the slot holds; columns: the type it asks for. Granted are the types
// its lock covers, and the one whose examination its lock makes certain and
// which an examination elsewhere may miss unharmed: a transaction lock under
// the write lock. Every other request waits for the area.
constexpr std::array<const char*, 6> kGrantedWhileAnotherExamines = {
    "1000010",  //
    "1100010",  //
    "1000010",  // an edit lock is never taken twice
    "1111010",  //
    "1111110",  //
    "1000010",  //
};

TEST_F(TableLocks, OnlyARequestItsLockMakesCertainIsGrantedWhileAnotherExaminesTheArea) {
  for (int held = 0; held < tltExclusive; ++held) {
    for (int requested = 0; requested < kTableLockTypeCount; ++requested) {
      SCOPED_TRACE(testing::Message() << "held " << held << ", requested " << requested);
      const auto held_type = static_cast<TVTRTableLockType>(held);
      const auto requested_type = static_cast<TVTRTableLockType>(requested);
      ASSERT_TRUE(locks_.LockTable(area_, 0, held_type, 1, 0));
      // While the byte is held, a request must be settled from the slot's own lock; the row in
      // kGrantedWhileAnotherExamines tells which requests can be.
      ASSERT_TRUE(area_.LockFile());
      const bool granted = locks_.LockTable(area_, 0, requested_type, 1, 0);
      EXPECT_EQ(granted, kGrantedWhileAnotherExamines[held][requested] == '1');
      ASSERT_TRUE(area_.UnlockFile());
      // The requested lock is given back only when it was granted as a type other than the held
      // one; the held type's unlock follows either way.
      if (granted && requested != held)
        EXPECT_TRUE(locks_.UnlockTable(area_, 0, requested_type, true, false));
      EXPECT_TRUE(locks_.UnlockTable(area_, 0, held_type, true, false));
      ExpectAreaFree();
    }
  }
}

TEST_F(TableLocks, AnExclusiveHolderGivesBackItsEarlierLocksAtOnce) {
  const TVTRRecordID record{5, 5};
  // The transaction-write and record locks are taken before the exclusive lock, so they are in the
  // area; their unlocks below must clear the area even while the exclusive lock stays.
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltTransactionWrite, 1, 0));
  ASSERT_TRUE(locks_.LockRecord(area_, 0, record, 1, 0));
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltExclusive, 1, 0));
  EXPECT_TRUE(locks_.UnlockRecord(area_, 0, record));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltTransactionWrite, false, false));
  EXPECT_FALSE(TypeHeld(tltTransactionWrite));
  EXPECT_FALSE(TypeHeld(tltRecord));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltExclusive, false, false));
  ExpectAreaFree();
}

TEST_F(TableLocks, ACommitRaisesTransactionLocksToWriteLocksOrGivesThemUp) {
  // With nothing held, the commit's locking succeeds.
  EXPECT_TRUE(locks_.LockTablesForCommit(0));
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltTransactionWrite, 1, 0));
  ASSERT_TRUE(locks_.LockTable(area_, 1, tltRead, 1, 0));
  // Slot 1's read lock keeps the raise to a write lock out: the call returns false, and no write
  // lock is left in slot 0's list or in the area.
  EXPECT_FALSE(locks_.LockTablesForCommit(0));
  EXPECT_FALSE(locks_.LocksOf(0).HasLock(tltWrite, area_.StartPage()));
  EXPECT_FALSE(TypeHeld(tltWrite));

  ASSERT_TRUE(locks_.UnlockTable(area_, 1, tltRead, false, false));
  // With the read lock gone, the same call raises the lock, and the area shows a write lock until
  // ReleaseTransactionLocks.
  EXPECT_TRUE(locks_.LockTablesForCommit(0));
  EXPECT_TRUE(TypeHeld(tltWrite));
  EXPECT_TRUE(locks_.ReleaseTransactionLocks(0));
  ExpectAreaFree();
}

TEST_F(TableLocks, ARecordLockedOverACommitKeepsAnEditLockOnItsTable) {
  const int32_t key = area_.StartPage();
  const TVTRRecordID record{3, 0};
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltTransactionWrite, 1, 0));
  ASSERT_TRUE(locks_.LockRecord(area_, 0, record, 1, 0));
  // The record still held over the commit leaves slot 0 with an edit lock in its list. The area
  // keeps the record type and drops the transaction-write and write types.
  ASSERT_TRUE(locks_.LockTablesForCommit(0));
  EXPECT_TRUE(locks_.ReleaseTransactionLocks(0));
  EXPECT_TRUE(locks_.LocksOf(0).HasLock(tltEdit, key));
  EXPECT_FALSE(locks_.LocksOf(0).HasLock(tltTransactionWrite, key));
  EXPECT_TRUE(TypeHeld(tltRecord));
  EXPECT_FALSE(TypeHeld(tltTransactionWrite));
  EXPECT_FALSE(TypeHeld(tltWrite));
  EXPECT_TRUE(locks_.UnlockRecord(area_, 0, record));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltEdit, false, false));

  // Under an exclusive lock that already covers the edit.
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltExclusive, 1, 0));
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltEdit, 1, 0));
  ASSERT_TRUE(locks_.LockRecord(area_, 0, record, 1, 0));
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltTransactionWrite, 1, 0));
  EXPECT_TRUE(locks_.ReleaseTransactionLocks(0));
  EXPECT_FALSE(locks_.LocksOf(0).HasLock(tltTransactionWrite, key));
  EXPECT_TRUE(locks_.UnlockRecord(area_, 0, record));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltEdit, false, false));
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltExclusive, false, false));
  ExpectAreaFree();
}

// The edit lock kept over a commit was granted under the transaction's lock
// that covered it; it reaches the area as that lock goes. Another process
// is refused exactly what it refuses (type 6 only: a type-3 request ignores
// type 2) until the record and the edit are given back.
TEST_F(TableLocks, AnotherProcessIsKeptOffARecordEditedOverACommitByItsRecordLock) {
  const TVTRRecordID record{3, 0};
  ASSERT_TRUE(locks_.LockTable(area_, 0, tltTransactionWrite, 1, 0));
  ASSERT_TRUE(locks_.LockRecord(area_, 0, record, 1, 0));
  ASSERT_TRUE(locks_.LockTablesForCommit(0));
  ASSERT_TRUE(locks_.ReleaseTransactionLocks(0));
  EXPECT_TRUE(TypeHeld(tltEdit));

  // The helper opens the same file and answers each type number it is sent with "granted" or
  // "refused" for a lock on the table keyed by the area's start page.
  HelperProcess other({name_, "lock-table", std::to_string(area_.StartPage())});
  const auto ask = [&](TVTRTableLockType type) {
    other.Send(std::to_string(type));
    return other.Answer();
  };
  for (int type = 0; type < kTableLockTypeCount; ++type) {
    // Only the exclusive request is refused while slot 0 keeps its record and the edit lock.
    EXPECT_EQ(ask(static_cast<TVTRTableLockType>(type)), type == tltExclusive ? "refused" : "granted") << type;
  }
  EXPECT_TRUE(locks_.UnlockRecord(area_, 0, record));
  // After the record goes, the edit lock alone still refuses the exclusive request; only after the
  // edit lock goes is the exclusive request granted.
  EXPECT_EQ(ask(tltExclusive), "refused") << "the edit lock still holds";
  EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltEdit, false, false));
  EXPECT_EQ(ask(tltExclusive), "granted");
  other.Wait();
  ExpectAreaFree();
}

// A process that opened the file read-only cannot take an exclusive lock:
// it holds its read lock as a shared one, which keeps a writer's lock off the
// table as another process's read lock does. So a process committing to two
// pages again and again never commits while the reader reads them, and the
// reader never finds the one page of a commit beside the other of an earlier one.
TEST_F(TableLocks, AReadOnlyProcessReadsNoCommitOfAnotherProcessInPart) {
  const int32_t first = AddCommittedPage(*manager_, 0, 0);
  const int32_t second = AddCommittedPage(*manager_, 0, 0);
  // The fourth argument opens the reader separately from manager_; it gets its own area and lock
  // manager on the same start page.
  auto reader = OpenDatabaseFile(name_, true, nullptr, true);
  TVTRTableLocksFile area(*reader);
  area.OpenFile(area_.StartPage());
  TVTRDatabaseTableLockManager locks(*reader, kSlots);
  HelperProcess writer(
      {name_, "write-pairs", std::to_string(area_.StartPage()), std::to_string(first), std::to_string(second)});
  // Waiting for "writing" ensures that the reads below overlap the writer's commits.
  ASSERT_EQ(writer.Answer(), "writing");
  // Reads the first content byte after the page header, the value that the writer commits to both
  // pages.
  const auto stored = [&](int32_t page_no) {
    uint8_t value = 0;
    reader->ReadPageBytes(&value, page_no, 1, reader->PageHeaderSize());
    return value;
  };
  std::set<uint8_t> seen;
  for (int read = 0; read < 60; ++read) {
    int tries = 0;
    // Retries every 100 microseconds, up to 20000 tries (about two seconds), before failing.
    while (!locks.LockTable(area, 0, tltRead, 1, 0)) {
      ASSERT_LT(++tries, 20000) << "the read lock never came";
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const uint8_t one = stored(first);
    // The pause between the two pages widens the window in which a commit could land between the
    // reads, if the read lock did not keep it out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const uint8_t other = stored(second);
    ASSERT_TRUE(locks.UnlockTable(area, 0, tltRead, true, false));
    // Both pages must show the same value, one commit's pair.
    ASSERT_EQ(one, other) << "read " << read << " found a commit in part";
    seen.insert(one);
    // The pause after unlocking gives the writer a chance to commit before the next read.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // More than five distinct values show that commits really happened between reads, so the
  // equality check did not pass simply because no commits occurred.
  EXPECT_GT(seen.size(), 5u) << "the writer hardly committed between the reads";
}

TEST(TableLocksExclusive, ADatabaseOpenedExclusiveTakesNoTableLocks) {
  ScratchFolder folder;
  const std::string name = Created(folder.File("alone.vtr"));
  TVTRDiskPageManager manager;
  bool multi_user = true;
  bool needs_repair = false;
  bool read_only = false;
  manager.OpenDatabase(name, TVTRPassword{}, multi_user, true, needs_repair, read_only);
  TVTRDatabaseTableLockManager locks(manager, 2);
  TVTRTableLocksFile never_opened(manager);
  // The area is never opened, yet the exclusive lock is granted. An unlock of a type that was
  // never taken returns true, and the slot's list stays empty.
  EXPECT_TRUE(locks.LockTable(never_opened, 0, tltExclusive, 1, 0));
  EXPECT_TRUE(locks.UnlockTable(never_opened, 0, tltOpen, false, false));
  EXPECT_TRUE(locks.LocksOf(0).Empty());
}

TEST(TableLocksFileClosed, EveryOperationNamesItsPlace) {
  ScratchFolder folder;
  auto manager = OpenDatabaseFile(Created(folder.File("closed.vtr")));
  TVTRTableLocksFile area(*manager);
  const TVTRRecordID record{1, 1};
  // Each operation on an unopened area raises its own native error code, so the code alone tells
  // which operation was attempted.
  EXPECT_EQ(NativeErrorOf([&] { area.LockType(0, tltOpen); }), 10483);
  EXPECT_EQ(NativeErrorOf([&] { area.UnlockType(0, tltOpen); }), 10489);
  EXPECT_EQ(NativeErrorOf([&] { area.CanLock(0, tltOpen); }), 10490);
  EXPECT_EQ(NativeErrorOf([&] { area.LockRecord(0, record); }), 10491);
  EXPECT_EQ(NativeErrorOf([&] { area.UnlockRecord(0); }), 10492);
  EXPECT_EQ(NativeErrorOf([&] { area.IsRecordLockedByOthers(0, record); }), 10493);
  EXPECT_EQ(NativeErrorOf([&] { area.LockFile(); }), 10494);
}

TEST(TableLockList, CoverageAndCountsFollowTheLockTypes) {
  const struct {
    TVTRTableLockType held;
    TVTRTableLockType requested;
    bool covers;
  } cases[] = {{tltExclusive, tltOpen, true},
               {tltExclusive, tltRecord, true},
               {tltWrite, tltRead, true},
               {tltRead, tltWrite, false},
               {tltTransactionWrite, tltEdit, true},
               {tltEdit, tltTransactionWrite, false},
               {tltOpen, tltRecord, true},
               {tltOpen, tltRead, false},
               {tltRead, tltExclusive, false}};
  for (const auto& c : cases) {
    // Covers is one-directional: write covers read, but read does not cover write;
    // transaction-write covers edit, but not the reverse.
    EXPECT_EQ(TVTRTableLockList::Covers(c.held, c.requested), c.covers)
        << int{c.held} << " " << int{c.requested};
  }

  TVTRTableLockList list;
  // Two uses of the open lock on key 4. Removing one returns false, and CheckEmpty raises 20201
  // while the remaining use is still listed.
  list.AddLock(tltOpen, 4, true);
  list.AddLock(tltOpen, 4, false);
  EXPECT_FALSE(list.RemoveLock(tltOpen, 4, false)) << "one use is left";
  EXPECT_EQ(NativeErrorOf([&] { list.CheckEmpty(); }), 20201);
  EXPECT_TRUE(list.RemoveLock(tltOpen, 4, false));
  // Two adds with the third argument true are undone by a single removal with true, which empties
  // the list.
  list.AddLock(tltRead, 4, true);
  list.AddLock(tltRead, 4, true);
  EXPECT_TRUE(list.RemoveLock(tltRead, 4, true));
  EXPECT_TRUE(list.Empty());
  // Removing an absent lock with the third argument false raises 20202, the same code the manager
  // raises for an unheld unlock.
  EXPECT_EQ(NativeErrorOf([&] { list.RemoveLock(tltRead, 4, false); }), 20202);
}

}  // namespace

// The commit raises and gives back the locks of a table this process has open
// through the area that table lends, without reading the area from the file;
// a table it does not have open is read as before. Another slot sees the same
// locks either way.
TEST_F(TableLocks, ACommitUsesTheLockAreaAnOpenTableLendsAndReadsOnlyTheOthers) {
  const int32_t key = area_.StartPage();
  const TVTRRecordID record{3, 0};
  // The installed seam counts reads of the file, so each case can tell whether the commit read the
  // area from disk.
  ReadCounter reads(name_);
  const ScopedFileSeam installed(reads);
  struct Case {
    const char* name;
    TVTROpenLockAreas open_areas;
    bool reads_file;
  };
  // The cases are an area lent for this table's key, a lender that lends no table, and a
  // default-constructed, empty lender.
  const Case cases[] = {
      {"lent", [&](int32_t asked) { return asked == key ? &area_ : nullptr; }, false},
      {"another table lent", [](int32_t) -> TVTRTableLocksFile* { return nullptr; }, true},
      {"none given", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(locks_.LockTable(area_, 0, tltTransactionWrite, 1, 0));
    ASSERT_TRUE(locks_.LockRecord(area_, 0, record, 1, 0));
    // Take resets the count, so only reads made by the commit and the release are counted.
    reads.Take();
    ASSERT_TRUE(locks_.LockTablesForCommit(0, c.open_areas));
    EXPECT_TRUE(TypeHeld(tltWrite));
    // While the raised write lock holds, slot 1's read request is refused in every case.
    EXPECT_FALSE(locks_.LockTable(area_, 1, tltRead, 1, 0)) << "the raised lock keeps readers out";
    ASSERT_TRUE(locks_.ReleaseTransactionLocks(0, c.open_areas));
    // The file is read only when no area is lent for the table's key.
    EXPECT_EQ(reads.Take() > 0, c.reads_file);
    EXPECT_FALSE(TypeHeld(tltTransactionWrite));
    EXPECT_FALSE(TypeHeld(tltWrite));
    // The record still locked keeps an edit lock in slot 0's list, and slot 1 may read again once
    // the write lock has gone.
    EXPECT_TRUE(locks_.LocksOf(0).HasLock(tltEdit, key)) << "the record still locked keeps an edit lock";
    EXPECT_TRUE(TypeHeld(tltRecord));
    EXPECT_TRUE(locks_.LockTable(area_, 1, tltRead, 1, 0));
    EXPECT_TRUE(locks_.UnlockTable(area_, 1, tltRead, false, false));
    EXPECT_TRUE(locks_.UnlockRecord(area_, 0, record));
    EXPECT_TRUE(locks_.UnlockTable(area_, 0, tltEdit, false, false));
    ExpectAreaFree();
  }
}
