#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "StorageFixtures.h"
#include "engine/storage/pager/BootRegister.h"
#include "engine/storage/pager/FileSeam.h"
#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/FileSystem.h"

namespace {

class TwoProcesses : public ::testing::Test {
 protected:
  TwoProcesses() {
    CreateDatabaseFile(name_);
    auto manager = OpenDatabaseFile(name_);
    page_no_ = AddCommittedPage(*manager, 0, 1);
  }

  ScratchFolder folder_;
  std::string name_ = folder_.File("shared.vtr");
  int32_t page_no_ = -1;
};

TEST_F(TwoProcesses, ACommitWaitsForTheHeaderLockAndGivesUpWithoutWriting) {
  auto manager = OpenDatabaseFile(name_, true);
  HelperProcess holder({name_, "hold-header"});
  ASSERT_EQ(holder.Answer(), "locked");
  ChangePage(*manager, 0, page_no_, 2);
  const std::vector<uint8_t> before = FileBytes(name_);
  {
    ScopedRetryCaps caps({3, 1});
    try {
      manager->Commit(0);
      FAIL() << "committed under another process's header lock";
    } catch (const EVTRException& e) {
      EXPECT_EQ(e.Message(), "Database is locked - Native error: 20213");
    }
  }
  EXPECT_EQ(FileBytes(name_), before);
  holder.Wait();
  manager->Commit(0);
  EXPECT_EQ(PageContent(*OpenDatabaseFile(name_), 0, page_no_), 2);
}

// A rollback that cannot give its new pages back to the maps, because
// another process holds the header lock past the wait, still ends the
// transaction: the changes are gone, the session can go on, and the pages
// stay marked used, named by nothing, for a repair to find.
TEST_F(TwoProcesses, ARollbackThatCannotFreeItsNewPagesStillEndsTheTransaction) {
  std::vector<int32_t> used{page_no_};
  {
    auto manager = OpenDatabaseFile(name_, true);
    ChangePage(*manager, 0, page_no_, 2);
    for (int i = 0; i < 3; ++i) {
      HeldPage page(manager->AddPage(0, ptTableRecord));
      page->Data()[0] = 5;
      used.push_back(page->PageNo());
    }
    HelperProcess holder({name_, "hold-header"});
    ASSERT_EQ(holder.Answer(), "locked");
    {
      ScopedRetryCaps caps({3, 1});
      manager->Rollback(0);
    }
    EXPECT_FALSE(manager->HasSessionChanges(0));
    holder.Wait();
    EXPECT_EQ(PageContent(*manager, 0, page_no_), 1);
    ChangePage(*manager, 0, page_no_, 3);
    manager->Commit(0);
  }
  auto manager = OpenDatabaseFile(name_);
  EXPECT_EQ(PageContent(*manager, 0, page_no_), 3);
  std::sort(used.begin(), used.end());
  EXPECT_EQ(manager->FreeSpaceManager().UsedDataPages(), used) << "new pages neither used nor leaked";
}

TEST_F(TwoProcesses, AChangeOfAnotherProcessShowsOnlyAfterItsCommit) {
  auto manager = OpenDatabaseFile(name_, true);
  EXPECT_EQ(PageContent(*manager, 0, page_no_), 1);
  HelperProcess writer({name_, "change", std::to_string(page_no_), "7"});
  ASSERT_EQ(writer.Answer(), "changed");
  EXPECT_EQ(PageContent(*manager, 0, page_no_), 1);
  writer.Send("commit");
  ASSERT_EQ(writer.Answer(), "committed");
  EXPECT_EQ(PageContent(*manager, 0, page_no_), 7);
}

// Writes of a flushed commit of one changed page: the journal, the header
// with state 1, the page, the header with state 2, the journal's invalidation.
TEST_F(TwoProcesses, ACommitKilledAtAnyWriteOrMidWriteIsRolledBackWhole) {
  const std::vector<uint8_t> whole = FileBytes(name_);
  for (const char* action : {"kill", "cut"}) {
    int32_t writes = 0;
    std::vector<uint8_t> contents;  // what a reopen finds after a kill at write 1, 2, ...
    for (int32_t write = 1; writes == 0 && write < 20; ++write) {
      SCOPED_TRACE(std::string(action) + " at write " + std::to_string(write));
      WriteFileBytes(name_, whole);
      DeleteFileIfPresent(JournalFileName(name_));
      HelperProcess committer({name_, "stop-commit", std::to_string(page_no_), "9", std::to_string(write), action});
      if (committer.Answer() == "committed") {
        writes = write - 1;
        break;
      }
      const int status = committer.Wait();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      OpenResult result{};
      auto manager = OpenDatabaseFile(name_, true, &result);
      EXPECT_FALSE(result.needs_repair);
      EXPECT_EQ(FileBytes(name_)[42], 2);
      EXPECT_EQ(FileBytes(name_).size(), whole.size());
      contents.push_back(PageContent(*manager, 0, page_no_));
    }
    ASSERT_EQ(writes, 5) << action;
    // Only a kill at the journal's invalidation leaves the commit in place.
    EXPECT_EQ(contents, (std::vector<uint8_t>{1, 1, 1, 1, 9})) << action;
  }
}

// Writes of the rollback, at the open after a commit was killed past its page
// write: the page put back, the header, the journal's cleared header. Killed
// at any of them, the rollback is finished by the next open, which removes
// the journal of the spent commit and sets nothing aside.
TEST_F(TwoProcesses, ARollbackKilledAtAnyWriteIsFinishedByTheNextOpen) {
  const std::vector<uint8_t> whole = FileBytes(name_);
  int32_t writes = 0;
  for (int32_t write = 1; writes == 0 && write < 20; ++write) {
    SCOPED_TRACE("rollback killed at write " + std::to_string(write));
    WriteFileBytes(name_, whole);
    DeleteFileIfPresent(JournalFileName(name_));
    HelperProcess committer({name_, "stop-commit", std::to_string(page_no_), "9", "4", "kill"});
    ASSERT_TRUE(WIFSIGNALED(committer.Wait()));
    ASSERT_EQ(FileBytes(name_)[42], 1);
    HelperProcess opener({name_, "stop-open", std::to_string(write)});
    if (opener.Answer() == "opened") {
      writes = write - 1;
      break;
    }
    const int status = opener.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    OpenResult result{};
    auto manager = OpenDatabaseFile(name_, true, &result);
    EXPECT_FALSE(result.needs_repair);
    EXPECT_EQ(PageContent(*manager, 0, page_no_), 1);
    // Beside the file only the register of its open writer's boot marker.
    EXPECT_EQ(folder_.Files(), (std::vector<std::string>{name_, BootRegisterFileName(name_)}))
        << "the journal stayed or was set aside";
  }
  EXPECT_EQ(writes, 3);
}

TEST_F(TwoProcesses, AnOpenWaitsForACommitAndRollsBackOneWhoseProcessDied) {
  auto reader = OpenDatabaseFile(name_, true);
  EXPECT_EQ(PageContent(*reader, 0, page_no_), 1);
  {
    // Paused before its page write: the header says state 1.
    HelperProcess committer({name_, "stop-commit", std::to_string(page_no_), "9", "3", "pause"});
    ASSERT_EQ(committer.Answer(), "paused");
    EXPECT_EQ(FileBytes(name_)[42], 1);
    {
      ScopedRetryCaps caps({3, 1});
      EXPECT_EQ(NativeErrorOf([&] { OpenDatabaseFile(name_, true); }), 20230) << "the open did not wait";
    }
    committer.Send("go on");
    ASSERT_EQ(committer.Answer(), "committed");
    OpenResult result{};
    auto manager = OpenDatabaseFile(name_, true, &result);
    EXPECT_FALSE(result.needs_repair);
    EXPECT_EQ(PageContent(*manager, 0, page_no_), 9);
  }
  EXPECT_EQ(PageContent(*reader, 0, page_no_), 9);

  // Killed after its page write, before the header's state 2.
  HelperProcess victim({name_, "stop-commit", std::to_string(page_no_), "5", "4", "pause"});
  ASSERT_EQ(victim.Answer(), "paused");
  victim.Kill();
  EXPECT_TRUE(FileExists(JournalFileName(name_)));
  OpenResult result{};
  auto opener = OpenDatabaseFile(name_, true, &result);
  EXPECT_FALSE(result.needs_repair);
  EXPECT_EQ(FileBytes(name_)[42], 2);
  EXPECT_FALSE(FileExists(JournalFileName(name_))) << "the rolled-back journal stayed";
  EXPECT_EQ(PageContent(*reader, 0, page_no_), 9) << "the other process read the cut commit's page";
  EXPECT_EQ(PageContent(*opener, 0, page_no_), 9);
}

// A committer keeps its journal open from one commit to the next. Once
// another process has set that file aside, and perhaps left a new file under
// its name, the committer journals under the name again: killed in its next
// commit after the page write, it leaves a file that rolls back whole.
TEST_F(TwoProcesses, ACommitterWhoseJournalWasSetAsideJournalsUnderItsNameAgain) {
  const std::string journal = JournalFileName(name_);
  const std::vector<uint8_t> whole = FileBytes(name_);
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "a new file under the name" : "no file under the name");
    WriteFileBytes(name_, whole);
    DeleteFileIfPresent(journal);
    DeleteFileIfPresent(journal + ".1");
    HelperProcess committer({name_, "commits", std::to_string(page_no_)});
    committer.Send("2");
    ASSERT_EQ(committer.Answer(), "committed");
    RenameFile(journal, journal + ".1");
    if (replaced) WriteFileBytes(journal, {});
    // Writes: the journal, the header with state 1, the page, the header with state 2.
    committer.Send("3 4");
    const int status = committer.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    OpenResult result{};
    auto manager = OpenDatabaseFile(name_, true, &result);
    EXPECT_FALSE(result.needs_repair);
    EXPECT_EQ(PageContent(*manager, 0, page_no_), 2) << "the cut commit stands";
  }
}

// Lets a committer paused mid-commit go on once a process that opened the
// file read-only has met its header lock and tries it a second time.
class GoOnAtTheSecondTryOfTheHeaderLock : public TVTRFileSeam {
 public:
  GoOnAtTheSecondTryOfTheHeaderLock(std::string file, HelperProcess& committer)
      : file_(std::move(file)), committer_(committer) {}
  bool LockingUnavailable(const std::string& file, int64_t offset, int64_t) override {
    if (file == file_ && offset == kLockBlockOffset + kHeaderLockByteInBlock && ++tries_ == 2)
      committer_.Send("go on");
    return false;
  }

 private:
  int tries_ = 0;
  std::string file_;
  HelperProcess& committer_;
};

// A process that opened the file read-only takes no lock, but it sees a
// committer's header lock and waits for it as a writer does: at its open,
// and at a read that no lock guards. It reads the commit whole once it ended.
TEST_F(TwoProcesses, AReadOnlyProcessWaitsForACommitUnderWayAndReadsItWhole) {
  for (const bool opened_before : {false, true}) {
    SCOPED_TRACE(opened_before ? "a guarded read" : "an open");
    const uint8_t value = opened_before ? 7 : 9;
    std::unique_ptr<TVTRDiskPageManager> reader;
    if (opened_before) reader = OpenDatabaseFile(name_, true, nullptr, true);
    // Paused before its page write: the header says state 1.
    HelperProcess committer({name_, "stop-commit", std::to_string(page_no_), std::to_string(value), "3", "pause"});
    ASSERT_EQ(committer.Answer(), "paused");
    GoOnAtTheSecondTryOfTheHeaderLock seam(name_, committer);
    {
      ScopedFileSeam installed(seam);
      if (!opened_before) {
        OpenResult result{};
        reader = OpenDatabaseFile(name_, true, &result, true);
        EXPECT_FALSE(result.needs_repair) << "the open took the file mid-commit for one cut short";
      }
      const GuardedReadScope guarded(*reader);
      uint8_t found = 0;
      EXPECT_NO_THROW(found = PageContent(*reader, 0, page_no_));
      EXPECT_EQ(found, value);
    }
    // Once more for a reader that never waited; after its commit the committer reads on to the end.
    committer.Send("go on");
    EXPECT_EQ(committer.Answer(), "committed");
  }
}

// Pages a process added, by number, with the value they hold.
using AddedPages = std::map<int32_t, uint8_t>;

AddedPages PagesAnswered(const std::string& answer, uint8_t value) {
  std::istringstream words(answer);
  std::string word;
  words >> word;
  EXPECT_EQ(word, "pages");
  AddedPages pages;
  for (int32_t page_no = 0; words >> page_no;) pages[page_no] = value;
  return pages;
}

// Both processes allocate in runs at once, each holding pages of its runs
// that the other must not get. After commits and rollbacks on both sides,
// every committed page holds its value, no page was handed out twice, and
// the pages of rolled-back transactions and unused runs are free again.
TEST_F(TwoProcesses, AllocatingInRunsAtOnceHandsNoPageOutTwiceAndGivesTheRestBack) {
  AddedPages committed{{page_no_, 1}};
  {
    auto manager = OpenDatabaseFile(name_, true);
    HelperProcess other({name_, "allocate"});
    for (uint8_t round = 0; round < 3; ++round) {
      AddedPages mine;
      AddedPages theirs;
      for (const int count : {1, 3, 6, 12, 24}) {
        other.Send("add " + std::to_string(count) + " " + std::to_string(100 + round));
        for (int i = 0; i < count; ++i) {
          HeldPage page(manager->AddPage(0, ptTableRecord));
          page->Data()[0] = round;
          ASSERT_EQ(committed.count(page->PageNo()) + theirs.count(page->PageNo()), 0u)
              << "page " << page->PageNo() << " handed out twice";
          ASSERT_TRUE(mine.emplace(page->PageNo(), round).second);
        }
        for (const auto& [page_no, value] : PagesAnswered(other.Answer(), 100 + round)) {
          ASSERT_EQ(committed.count(page_no) + mine.count(page_no), 0u) << "page " << page_no << " handed out twice";
          theirs[page_no] = value;
        }
      }
      const bool mine_stay = round != 1;
      if (mine_stay) {
        manager->Commit(0, false);
        other.Send("rollback");
        EXPECT_EQ(other.Answer(), "rolled back");
      } else {
        manager->Rollback(0);
        other.Send("commit");
        EXPECT_EQ(other.Answer(), "committed");
      }
      committed.merge(mine_stay ? mine : theirs);
    }
    other.Wait();
  }
  auto manager = OpenDatabaseFile(name_);
  for (const auto& [page_no, value] : committed) EXPECT_EQ(PageContent(*manager, 0, page_no), value) << page_no;
  std::vector<int32_t> live;
  for (const auto& entry : committed) live.push_back(entry.first);
  EXPECT_EQ(manager->FreeSpaceManager().UsedDataPages(), live) << "pages left marked used";
}

}  // namespace
