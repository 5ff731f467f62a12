#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/base/ResultCodes.h"
#include "engine/storage/disk/DiskTableData.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/FileSeam.h"
#include "tests/engine/access/DonateTable.h"
#include "tests/engine/storage/CounterReads.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

bool Holds(const std::vector<Donation>& donations, int32_t id) {
  return std::ranges::any_of(donations, [id](const Donation& donation) { return donation.id == id; });
}

// The reads of pages' version fields (four bytes) in one file, by position.
class VersionReads : public TVTRFileSeam {
 public:
  explicit VersionReads(std::string file) : file_(std::move(file)) {}
  void BeforeRead(const std::string& file, int64_t position, int64_t count) override {
    if (file == file_ && count == 4) ++reads_[position];
  }
  int64_t Total() const {
    int64_t total = 0;
    for (const auto& entry : reads_) total += entry.second;
    return total;
  }
  int64_t MostOfOnePage() const {
    int64_t most = 0;
    for (const auto& entry : reads_) most = std::max(most, entry.second);
    return most;
  }
  void Clear() { reads_.clear(); }

 private:
  std::string file_;
  std::map<int64_t, int64_t> reads_;
};

// This process and an access helper process on one database file, each
// with a multi-user session and a cursor on "Donate" holding record 1.
class TwoProcesses : public ::testing::Test {
 protected:
  TwoProcesses() {
    CreateDonateDatabase(name_);
    session_->SetConnected(true);
    donations_ = std::make_unique<DonateCursor>(*session_);
    EXPECT_EQ(donations_->Insert({1, "Anan", 100}), kResultOK);
  }

  HelperProcess& Other() {
    if (!other_) {
      other_ = std::make_unique<HelperProcess>(VTR_ACCESS_HELPER, std::vector<std::string>{name_});
      EXPECT_EQ(other_->Answer(), "ready");
    }
    return *other_;
  }
  std::string Ask(const std::string& line) {
    Other().Send(line);
    return Other().Answer();
  }

  ScopedRetryCaps caps_{{0, 2}};
  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
  std::unique_ptr<TVTRLocalSession> session_ = DonateSession(name_);
  std::unique_ptr<DonateCursor> donations_;
  std::unique_ptr<HelperProcess> other_;
};

TEST_F(TwoProcesses, TheSecondEditOfARecordFindsItLockedAndHoldsNothingAfterwards) {
  ASSERT_TRUE(donations_->Find(1));
  ASSERT_EQ(donations_->Edit(), kResultOK);
  EXPECT_EQ(Ask("edit 1"), "-12");
  EXPECT_EQ(Ask("delete 1"), "-12");
  EXPECT_EQ(donations_->Post(150), kResultOK);
  EXPECT_EQ(Ask("update 1 175"), "0");
  ASSERT_TRUE(donations_->Find(1));
  EXPECT_EQ(donations_->Current().amount, 175);
}

// The reads of one file that fall within a range of positions.
class RangeReads : public TVTRFileSeam {
 public:
  RangeReads(std::string file, int64_t from, int64_t to) : file_(std::move(file)), from_(from), to_(to) {}
  void BeforeRead(const std::string& file, int64_t position, int64_t count) override {
    if (file == file_ && position < to_ && position + count > from_) ++reads_;
  }
  int64_t Take() { return std::exchange(reads_, 0); }

 private:
  std::string file_;
  int64_t from_;
  int64_t to_;
  int64_t reads_ = 0;
};

// A record lock writes its RecordID into the lock area of the open table
// where the open found the area, without reading the area's size and page
// links again (the table's open lock keeps drops and restructures out): the
// other process reads it there and is kept off that record, and only that one.
TEST_F(TwoProcesses, ARecordLockReachesTheOtherProcessWithoutReadingTheLockAreaAgain) {
  ASSERT_EQ(donations_->Insert({2, "Somchai", 50}), kResultOK);
  auto& table = dynamic_cast<TVTRDiskTableData&>(*donations_->Cursor().TableData);
  auto& pages = dynamic_cast<TVTRDiskPageManager&>(*table.PageManager);
  const int64_t area = pages.GetPageOffset(table.LocksFile->StartPage());
  RangeReads reads(name_, area, area + pages.PageSize());
  const ScopedFileSeam installed(reads);
  for (const int32_t id : {1, 2}) {
    SCOPED_TRACE(id);
    const int32_t other_id = 3 - id;
    ASSERT_TRUE(donations_->Find(id));
    reads.Take();
    ASSERT_EQ(donations_->Edit(), kResultOK);
    EXPECT_EQ(reads.Take(), 0) << "the record lock read the lock area";
    EXPECT_EQ(Ask("edit " + std::to_string(id)), "-12");
    EXPECT_EQ(Ask("edit " + std::to_string(other_id)), "0");
    EXPECT_EQ(Ask("cancel"), "0");
    EXPECT_EQ(donations_->Post(100 + id), kResultOK);
    EXPECT_EQ(Ask("update " + std::to_string(id) + " " + std::to_string(200 + id)), "0");
  }
  EXPECT_EQ(Ask("ids"), "ids 1 2");
}

TEST_F(TwoProcesses, ARecordChangedOrDeletedElsewhereIsReportedAndTheCallersValuesStay) {
  ASSERT_TRUE(donations_->Find(1));
  EXPECT_EQ(Ask("update 1 200"), "0");
  EXPECT_EQ(donations_->Edit(), kResultUpdateModified);
  EXPECT_EQ(donations_->Current().amount, 100) << "the record as the caller had it";
  EXPECT_EQ(Ask("edit 1"), "0") << "a refused edit keeps no lock";
  EXPECT_EQ(Ask("cancel"), "0");

  ASSERT_TRUE(donations_->Find(1));
  EXPECT_EQ(Ask("delete 1"), "0");
  EXPECT_EQ(donations_->Edit(), kResultUpdateDeleted);
  EXPECT_EQ(donations_->Current().amount, 200);
  EXPECT_EQ(donations_->Delete(), kResultDeleteDeleted);
  EXPECT_TRUE(donations_->All().empty());
}

// A read lock the session keeps (as a statement keeps the locks of its
// tables) makes one change-counter read stand for every read until it is
// given back; a read under a lock taken again, or under no kept lock, sees
// what the other process committed meanwhile.
TEST_F(TwoProcesses, ReadsUnderAKeptReadLockCheckTheCounterOnceAndSeeCommitsMadeAfterItIsGivenBack) {
  for (int32_t id = 2; id <= 40; ++id) ASSERT_EQ(donations_->Insert({id, "Anan", 100}), kResultOK);
  TVTRLocalCursor& cursor = donations_->Cursor();
  CounterReads reads(name_);
  const ScopedFileSeam installed(reads);
  const auto amount_of_first = [&] {
    EXPECT_TRUE(donations_->Find(1));
    return donations_->Current().amount;
  };

  ASSERT_TRUE(cursor.LockTable(tltRead, 1, 0));
  EXPECT_EQ(donations_->All().size(), 40u);
  reads.Take();
  EXPECT_EQ(donations_->All().size(), 40u);
  EXPECT_EQ(reads.Take(), 0) << "40 record reads under the lock kept";
  ASSERT_TRUE(cursor.UnlockTable(tltRead, false));

  EXPECT_EQ(Ask("update 1 555"), "0");
  ASSERT_TRUE(cursor.LockTable(tltRead, 1, 0));
  EXPECT_EQ(amount_of_first(), 555) << "committed before the lock was taken again";
  ASSERT_TRUE(cursor.UnlockTable(tltRead, false));

  EXPECT_EQ(Ask("update 1 777"), "0");
  EXPECT_EQ(amount_of_first(), 777) << "committed between two reads under no kept lock";
  reads.Take();
  amount_of_first();
  EXPECT_EQ(reads.Take(), 1) << "a read under no kept lock checks the counter once, when its lock is taken";
}

// A write under a kept write lock (as a statement keeps its table's) lets the
// change-counter read made under that lock stand, as a read does; the first
// write under a lock taken again checks the counter, so what the other
// process committed meanwhile stays.
TEST_F(TwoProcesses, WritesUnderAKeptWriteLockShareItsCounterReadAndKeepTheOtherProcessesCommits) {
  TVTRLocalCursor& cursor = donations_->Cursor();
  CounterReads reads(name_);
  const ScopedFileSeam installed(reads);

  EXPECT_EQ(Ask("update 1 555"), "0");
  ASSERT_TRUE(cursor.LockTable(tltWrite, 1, 0));
  ASSERT_TRUE(donations_->Find(1));
  EXPECT_EQ(donations_->Current().amount, 555) << "committed before the lock was taken";
  ASSERT_EQ(donations_->Edit(), kResultOK);
  reads.Take();
  EXPECT_EQ(donations_->Post(600), kResultOK);
  EXPECT_EQ(reads.Take(), 0) << "the counter read under the kept lock stands for the write";
  ASSERT_TRUE(cursor.UnlockTable(tltWrite, false));

  EXPECT_EQ(Ask("insert 2 Somchai 50"), "0");
  reads.Take();
  ASSERT_TRUE(cursor.LockTable(tltWrite, 1, 0));
  EXPECT_EQ(donations_->Insert({3, "Malee", 60}), kResultOK);
  EXPECT_EQ(reads.Take(), 1) << "a lock taken again checks the counter once for the writes under it";
  ASSERT_TRUE(cursor.UnlockTable(tltWrite, false));
  EXPECT_EQ(Ask("ids"), "ids 1 2 3");
  ASSERT_TRUE(donations_->Find(1));
  EXPECT_EQ(donations_->Current().amount, 600);
}

// The table's counters read under a kept read lock stand until it is given
// back; read again under a new lock, or under none, they show the rows the
// other process inserted meanwhile.
TEST_F(TwoProcesses, CountersReadUnderAKeptReadLockShowInsertsMadeAfterItIsGivenBack) {
  TVTRLocalCursor& cursor = donations_->Cursor();
  ASSERT_TRUE(cursor.LockTable(tltRead, 1, 0));
  EXPECT_EQ(cursor.GetRecordCount(), 1);
  EXPECT_EQ(cursor.GetRecordCount(), 1);
  ASSERT_TRUE(cursor.UnlockTable(tltRead, false));

  EXPECT_EQ(Ask("insert 2 Somchai 50"), "0");
  ASSERT_TRUE(cursor.LockTable(tltRead, 1, 0));
  EXPECT_EQ(cursor.GetRecordCount(), 2) << "inserted before the lock was taken again";
  ASSERT_TRUE(cursor.UnlockTable(tltRead, false));

  for (int32_t id = 3; id <= 4; ++id) {
    EXPECT_EQ(Ask("insert " + std::to_string(id) + " Malee 60"), "0");
    EXPECT_EQ(cursor.GetRecordCount(), id) << "inserted between two counts under no kept lock";
  }
}

// A filtered count reads the table under one read lock with its counters
// current, so it counts what the other process committed since the last one.
TEST_F(TwoProcesses, AFilteredCountCountsTheOtherProcessesCommittedInserts) {
  ASSERT_EQ(donations_->Insert({2, "Anan", 100}), kResultOK);
  TVTRLocalCursor& cursor = donations_->Cursor();
  cursor.OnFilterRecord = [](const uint8_t*) { return true; };
  EXPECT_EQ(cursor.GetRecordCount(), 2);
  EXPECT_EQ(Ask("insert 3 Somchai 50"), "0");
  EXPECT_EQ(cursor.GetRecordCount(), 3);
}

// A table whose last cursor here closed stays loaded for the next open, but
// serves it only while the file shows no other process's commit since: here
// the other process drops it and makes it anew, a field longer, in between.
TEST_F(TwoProcesses, ATableOpenedAgainShowsWhatTheOtherProcessMadeOfItSinceItsLastClose) {
  EXPECT_EQ(Ask("ids"), "ids 1");
  donations_.reset();
  EXPECT_EQ(Ask("remake"), "ok");
  EXPECT_EQ(Ask("insert 7 Somchai 20"), "0");
  donations_ = std::make_unique<DonateCursor>(*session_);
  EXPECT_EQ(donations_->Cursor().TableFieldDefs.GetCount(), 4);
  const std::vector<Donation> seen = donations_->All();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].id, 7);
  EXPECT_EQ(donations_->Insert({8, "Anan", 5}), kResultOK);
  EXPECT_EQ(Ask("ids"), "ids 7 8");
}

TEST_F(TwoProcesses, ATransactionsInsertsShowOnlyAfterItsCommit) {
  EXPECT_EQ(Ask("start"), "ok");
  EXPECT_EQ(Ask("insert 5 Somchai 50"), "0");
  EXPECT_EQ(Ask("insert 6 Malee 60"), "0");
  EXPECT_FALSE(Holds(donations_->All(), 5));
  EXPECT_EQ(Ask("commit"), "ok");
  EXPECT_TRUE(Holds(donations_->All(), 5));
  EXPECT_TRUE(Holds(donations_->All(), 6));

  EXPECT_EQ(Ask("start"), "ok");
  EXPECT_EQ(Ask("insert 7 Wichai 70"), "0");
  EXPECT_EQ(Ask("rollback"), "ok");
  EXPECT_EQ(Ask("ids"), "ids 1 5 6");
  EXPECT_FALSE(Holds(donations_->All(), 7));
  EXPECT_EQ(donations_->Cursor().GetRecordCount(), 3);
}

// A post under the table's write lock trusts the pages it checked while no
// other process committed; the other process's rows, and the index and record
// pages its inserts changed and split, are still never written over stale.
TEST_F(TwoProcesses, PostsReadNoPageVersionUntilTheOtherProcessCommitsAndLoseNoneOfItsRows) {
  VersionReads reads(name_);
  const ScopedFileSeam installed(reads);
  std::vector<int32_t> expected{1};
  for (int32_t round = 0; round < 4; ++round) {
    const int32_t theirs = 5000 + 100 * round;
    ASSERT_EQ(Ask("fill " + std::to_string(theirs) + " 100"), "0");
    const int32_t mine = 1000 + 100 * round;
    reads.Clear();
    ASSERT_EQ(donations_->Insert({mine, "mine", 2}), kResultOK);
    EXPECT_GT(reads.Total(), 0) << "the other process committed: cached pages are checked again";
    for (int32_t id = mine + 1; id < mine + 100; ++id) ASSERT_EQ(donations_->Insert({id, "mine", 2}), kResultOK);
    EXPECT_EQ(reads.MostOfOnePage(), 1) << "a page's version read again while only this process committed";
    for (int32_t id = 0; id < 100; ++id) expected.insert(expected.end(), {mine + id, theirs + id});
  }
  std::ranges::sort(expected);
  std::vector<int32_t> found;
  for (const Donation& donation : donations_->All()) found.push_back(donation.id);
  std::ranges::sort(found);
  EXPECT_EQ(found, expected);
  std::istringstream answer(Ask("ids"));
  std::string word;
  answer >> word;
  std::vector<int32_t> theirs_found{std::istream_iterator<int32_t>(answer), std::istream_iterator<int32_t>()};
  std::ranges::sort(theirs_found);
  EXPECT_EQ(theirs_found, expected) << "what the other process finds";
}

TEST_F(TwoProcesses, AnExclusiveOpenKeepsTheOtherProcessOut) {
  HelperProcess refused(VTR_ACCESS_HELPER, {name_, "exclusive"});
  EXPECT_EQ(refused.Answer(), "error 30364");
  donations_.reset();
  session_->SetConnected(false);

  HelperProcess owner(VTR_ACCESS_HELPER, {name_, "exclusive"});
  ASSERT_EQ(owner.Answer(), "ready");
  EXPECT_EQ(NativeErrorOf([&] { session_->SetConnected(true); }), 30364);
  EXPECT_FALSE(session_->GetConnected());
  owner.Wait();
  session_->SetConnected(true);
}

TEST_F(TwoProcesses, ACancelAfterARefusedUpdateGivesBackWhatIsLeftAndNothingMore) {
  ASSERT_TRUE(donations_->Find(1));
  ASSERT_EQ(donations_->Edit(), kResultOK);
  // The dataset's old copy no longer matches what is stored.
  donations_->Cursor().OldRecord[donations_->Cursor().RecordSize - 1] ^= 0xFF;
  EXPECT_EQ(donations_->Post(300), kResultUpdateModified);
  EXPECT_EQ(donations_->Cancel(), kResultOK);
  EXPECT_EQ(Ask("update 1 400"), "0");
  EXPECT_NO_THROW(donations_->Cursor().CloseTable());
}

}  // namespace
