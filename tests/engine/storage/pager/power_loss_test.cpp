// A power loss, played by a file seam that keeps every write, size change
// and flush of a database file, its journal and its unflushed mark in order:
// the disk after the power went at event k holds, of each file, what its last
// flush before k forced to it, and of what was written since nothing when it
// keeps the order of writes, any choice when it reorders them. The files are
// rebuilt so for every k (and choice) of a run of commits, or of the rollback
// of a commit that a kill cut short, and opened as the next user would after
// the machine started again. A kill keeps every write, and the machine runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/FileSeam.h"
#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/BootIdentity.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/common/DiskHistory.h"
#include "tests/engine/storage/common/MapsCheck.h"

namespace {

// The first data byte of each live page after a commit.
using PageContents = std::map<int32_t, uint8_t>;

class PowerLoss : public ::testing::Test {
 protected:
  // Commits that change, add and give back pages, each flushed when
  // `flushed` says so for its number, recorded by the seam with the closes
  // after them; made by `writers` file objects of the file in turn, each with
  // its own cache (several share the file in multi-user mode).
  void RunCommits(bool (*flushed)(int), int writers = 1) {
    CreateDatabaseFile(name_);
    start_ = FileBytes(name_);
    std::vector<std::unique_ptr<TVTRDiskPageManager>> managers;
    for (int i = 0; i < writers; ++i) managers.push_back(OpenDatabaseFile(name_, writers > 1));
    ScopedFileSeam installed(seam_);
    std::mt19937 random(25);
    states_.emplace_back();
    for (int commit = 1; commit <= kCommits; ++commit) {
      TVTRDiskPageManager& manager = *managers[static_cast<size_t>(commit - 1) % managers.size()];
      PageContents pages = states_.back();
      const auto value = static_cast<uint8_t>(commit);
      for (const auto& [page_no, content] : states_.back()) {
        if (random() % 3 == 0) {
          ChangePage(manager, 0, page_no, value);
          pages[page_no] = value;
        }
      }
      if (commit % 4 == 0 && !pages.empty()) {
        auto victim = std::next(pages.begin(), static_cast<long>(random() % pages.size()));
        manager.DeletePage(0, victim->first);
        pages.erase(victim);
      }
      for (uint32_t added = random() % 3 + 1; added > 0; --added) AddPage(manager, pages, value);
      Commit(manager, pages, flushed(commit));
    }
    managers.clear();
    closed_at_ = seam_.events.size();
  }

  // Flushed commits of several pages each: the first adds pages to the new
  // file, the second changes some, gives one back and adds more, the third
  // gives back the pages at the file's end, so that the file is cut.
  void RunCommitsOfSeveralPages(bool multi_user = false) {
    CreateDatabaseFile(name_);
    start_ = FileBytes(name_);
    auto manager = OpenDatabaseFile(name_, multi_user);
    ScopedFileSeam installed(seam_);
    states_.emplace_back();
    PageContents pages;
    for (int i = 0; i < 6; ++i) AddPage(*manager, pages, 1);
    Commit(*manager, pages, true);
    std::vector<int32_t> first(pages.size());
    std::transform(pages.begin(), pages.end(), first.begin(), [](const auto& page) { return page.first; });
    for (const int32_t page_no : {first[0], first[2], first[3]}) {
      ChangePage(*manager, 0, page_no, 2);
      pages[page_no] = 2;
    }
    manager->DeletePage(0, first[4]);
    pages.erase(first[4]);
    for (int i = 0; i < 10; ++i) AddPage(*manager, pages, 2);
    Commit(*manager, pages, true);
    ChangePage(*manager, 0, first[1], 3);
    pages[first[1]] = 3;
    while (pages.rbegin()->first > first.back()) {
      manager->DeletePage(0, pages.rbegin()->first);
      pages.erase(std::prev(pages.end()));
    }
    Commit(*manager, pages, true);
  }

  void AddPage(TVTRDiskPageManager& manager, PageContents& pages, uint8_t value) {
    HeldPage page(manager.AddPage(0, ptTableRecord));
    page->Data()[0] = value;
    pages[page->PageNo()] = value;
  }

  void Commit(TVTRDiskPageManager& manager, const PageContents& pages, bool flushed) {
    started_at_.push_back(seam_.events.size());
    manager.Commit(0, flushed);
    states_.push_back(pages);
    returned_at_.push_back(seam_.events.size());
    was_flushed_.push_back(flushed);
  }

  // For each power loss: the files rebuilt as the disk holds them then are
  // opened after the machine started again. The open holds the pages of a
  // commit between the last flushed one that returned and the one then in
  // flight, with its header and maps agreeing; or asks for a repair, but only
  // where a commit that syncs nothing began after that flushed one.
  void ExpectEveryPowerLossLeavesACommit(const std::vector<PowerCut>& cuts,
                                         const std::string& boot_after = "the boot after the power loss") {
    const ScopedBootIdentity restarted(boot_after);
    for (const PowerCut& cut : cuts) {
      SCOPED_TRACE(Where(cut));
      size_t returned = 0;
      size_t durable = 0;
      for (size_t c = 0; c < returned_at_.size(); ++c) {
        if (returned_at_[c] > cut.end) break;
        returned = c + 1;
        // Closed, the file is flushed.
        if (was_flushed_[c] || cut.end >= closed_at_) durable = c + 1;
      }
      bool unflushed_since = false;
      for (size_t c = durable; c < started_at_.size() && started_at_[c] < cut.end; ++c)
        unflushed_since = unflushed_since || !was_flushed_[c];
      PutFiles(*OnDisk(start_, seam_.events, cut, DiskFile::kDatabase),
               OnDisk({}, seam_.events, cut, DiskFile::kJournal),
               OnDisk({}, seam_.events, cut, DiskFile::kUnflushedMark));
      // Where an unflushed commit was lost, the journal on the disk may be
      // of a later commit, which describes nothing of the file: it is set aside.
      const Opened opened =
          OpenedState(durable, std::min(returned + 1, states_.size() - 1), durable == returned);
      if (opened.repair) {
        EXPECT_TRUE(unflushed_since) << "a repair asked where every commit since the last flush was flushed";
        ++repairs_;
      } else {
        ASSERT_TRUE(opened.commit) << "the pages are of no commit from " << durable << " on";
        ++(*opened.commit > returned ? after_ : before_);
      }
      if (HasFailure()) return;
    }
  }

  // For each kill between two of the seam's events: the machine runs on and
  // its cache kept every write, so the next open asks no repair and holds the
  // pages of the last commit returned, or of the one then in flight.
  void ExpectEveryKillLeavesACommit() {
    for (size_t end = 0; end <= seam_.events.size(); ++end) {
      SCOPED_TRACE("killed before event " + std::to_string(end));
      const auto returned = static_cast<size_t>(
          std::count_if(returned_at_.begin(), returned_at_.end(), [end](size_t at) { return at <= end; }));
      LeaveKilledFiles(name_, start_, seam_.events, end);
      const Opened opened = OpenedState(returned, std::min(returned + 1, states_.size() - 1), true);
      ASSERT_FALSE(opened.repair) << "a kill asked for a repair";
      ASSERT_TRUE(opened.commit) << "the pages are of no commit from " << returned << " on";
      ++(*opened.commit > returned ? after_ : before_);
      if (HasFailure()) return;
    }
  }

  // Records the rollback of the next open of the files a kill left, as the
  // seam sees it.
  void RecordRollback() {
    killed_database_ = FileBytes(name_);
    killed_journal_ = FileBytes(journal_);
    rollback_.events.clear();
    ScopedFileSeam installed(rollback_);
    OpenDatabaseFile(name_);
  }

  // For each power loss in the rollback recorded, on a disk that reorders
  // writes: the next open finds the file without a repair as it was before
  // the commit `commit` that the kill cut short.
  void ExpectEveryPowerLossInTheRollbackLeavesTheCommitBefore(size_t commit) {
    const ScopedBootIdentity restarted("the boot after the power loss");
    for (const PowerCut& cut : ReorderedPowerCuts(rollback_.events)) {
      SCOPED_TRACE("rollback, " + Where(cut));
      PutFiles(*OnDisk(killed_database_, rollback_.events, cut, DiskFile::kDatabase),
               OnDisk(killed_journal_, rollback_.events, cut, DiskFile::kJournal), std::nullopt);
      const Opened opened = OpenedState(commit - 1, commit - 1, true);
      ASSERT_TRUE(!opened.repair && opened.commit) << "the pages are not those before the cut commit";
      if (HasFailure()) return;
    }
  }

  static std::string Where(const PowerCut& cut) {
    std::string where = "power lost before event " + std::to_string(cut.end);
    if (cut.kept.empty()) return where;
    where += ", kept since the last flushes:";
    for (const size_t event : cut.kept) where += " " + std::to_string(event);
    return where;
  }

  // The folder holds these files and no other.
  void PutFiles(const std::vector<uint8_t>& database, const std::optional<std::vector<uint8_t>>& journal,
                const std::optional<std::vector<uint8_t>>& mark) {
    for (const std::string& file : folder_.Files()) std::filesystem::remove(file);
    WriteFileBytes(name_, database);
    if (journal) WriteFileBytes(journal_, *journal);
    if (mark) WriteFileBytes(mark_, *mark);
  }

  // What the next open found: a repair asked for, or else the commit whose
  // pages the file holds (none when they are of no commit looked for).
  struct Opened {
    bool repair = false;
    std::optional<size_t> commit;
  };

  // Opens the file as the next user does and answers whether it asks for a
  // repair, and if not, the commit from `first` to `last` whose pages the
  // file holds, the first first. A repair asked is asked again by the next
  // open, the unflushed mark gone. Pages allocated then are none of that
  // commit's, and once they are given back the header agrees with the maps:
  // an allocation that a power loss cut short may leave the file's size or
  // its maps ahead of the header until the next growth. Where `journal_goes`,
  // the open leaves no journal, neither in place nor set aside.
  Opened OpenedState(size_t first, size_t last, bool journal_goes) {
    Opened opened;
    {
      OpenResult result{};
      auto manager = OpenDatabaseFile(name_, false, &result);
      opened.repair = result.needs_repair;
      for (size_t c = first; c <= last && !opened.repair && !opened.commit; ++c)
        if (Holds(*manager, states_[c])) opened.commit = c;
      if (opened.commit) ExpectAllocationsMiss(*manager, states_[*opened.commit]);
    }
    if (opened.repair) {
      OpenResult again{};
      OpenDatabaseFile(name_, false, &again);
      EXPECT_TRUE(again.needs_repair) << "the next open asks no repair";
      EXPECT_FALSE(FileExists(mark_)) << "the unflushed mark stayed";
    }
    if (!opened.commit) return opened;
    if (journal_goes)
      EXPECT_EQ(folder_.Files(), std::vector<std::string>{name_}) << "a journal stayed or was set aside";
    ExpectHeaderAgreesWithMaps(name_);
    return opened;
  }

  // Allocates pages, none of them one of the live ones, and gives them back.
  static void ExpectAllocationsMiss(TVTRDiskPageManager& manager, const PageContents& live) {
    try {
      for (int i = 0; i < kPagesAllocatedAfter; ++i) {
        HeldPage page(manager.AddPage(0, ptTableRecord));
        EXPECT_EQ(live.count(page->PageNo()), 0u) << "live page " << page->PageNo() << " handed out";
      }
    } catch (const EVTRException& e) {
      ADD_FAILURE() << "an allocation failed: " << e.Message();
    }
    manager.Rollback(0);
  }

  // False as well when a page cannot be read (it lies past the file's end).
  static bool Holds(TVTRPageManager& manager, const PageContents& pages) {
    try {
      return std::all_of(pages.begin(), pages.end(),
                         [&](const auto& page) { return PageContent(manager, 0, page.first) == page.second; });
    } catch (const EVTRException&) {
      return false;
    }
  }

  static constexpr int kCommits = 16;
  static constexpr int kPagesAllocatedAfter = 20;
  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
  std::string journal_ = JournalFileName(name_);
  std::string mark_ = UnflushedMarkFileName(name_);
  DiskCacheSeam seam_{name_};
  std::vector<uint8_t> start_;
  std::vector<PageContents> states_;  // after commit 0, 1, ...
  std::vector<size_t> started_at_;    // the events recorded when commit 1, 2, ... began
  std::vector<size_t> returned_at_;   // and when it returned
  std::vector<bool> was_flushed_;
  size_t closed_at_ = SIZE_MAX;       // the events recorded when the file was closed after the commits
  DiskCacheSeam rollback_{name_};
  std::vector<uint8_t> killed_database_;
  std::vector<uint8_t> killed_journal_;
  // What the opens found: the commit in flight absent, or whole, or a repair asked.
  int before_ = 0;
  int after_ = 0;
  int repairs_ = 0;
};

TEST_F(PowerLoss, FlushedCommitsSurviveWholeAndNothingHalfWrittenIsFound) {
  RunCommits([](int) { return true; });
  ExpectEveryPowerLossLeavesACommit(InOrderPowerCuts(seam_.events));
}

// Unflushed commits may be lost, but only whole, back to an earlier commit;
// where they may be on their way, the open after the power loss asks for a
// repair, since it cannot tell a disk that keeps the order of writes.
TEST_F(PowerLoss, UnflushedCommitsBetweenFlushedOnesAreLostOnlyWholeOrAskForARepair) {
  RunCommits([](int commit) { return commit % 3 == 0; });
  ExpectEveryPowerLossLeavesACommit(InOrderPowerCuts(seam_.events));
  EXPECT_GT(repairs_, 0);
  EXPECT_GT(before_, 0);
}

// A process that cannot tell the boot of its system (no proc file system)
// cannot leave a mark a later open could tell from its own: it flushes every
// commit, so a power loss loses none that returned and asks for no repair,
// also where the next boot cannot tell its own either.
TEST_F(PowerLoss, WithoutABootIdentityEveryCommitIsFlushed) {
  {
    const ScopedBootIdentity unknown("");
    RunCommits([](int) { return false; });
  }
  // Flushed all the same.
  std::fill(was_flushed_.begin(), was_flushed_.end(), true);
  ExpectEveryPowerLossLeavesACommit(ReorderedPowerCuts(seam_.events), "");
  EXPECT_EQ(repairs_, 0);
  EXPECT_GT(before_, 0);
}

// A disk that reorders the writes since the last flush may keep any of them:
// the flushes of a flushed commit still leave it whole or absent. From the
// second commit on, in a file whose maps exist.
TEST_F(PowerLoss, AFlushedCommitOnADiskThatReordersWritesIsFoundWholeOrAbsent) {
  RunCommitsOfSeveralPages();
  const auto cut = std::find_if(seam_.events.begin() + static_cast<long>(started_at_[2]), seam_.events.end(),
                                [](const DiskEvent& event) { return event.kind == DiskEvent::kSetSize; });
  ASSERT_NE(cut, seam_.events.end()) << "the last commit did not cut the file";
  ExpectEveryPowerLossLeavesACommit(ReorderedPowerCuts(seam_.events, started_at_[1]));
  EXPECT_GT(before_, 0);
  EXPECT_GT(after_, 0);
}

// A new file's first allocations make its first map pages. On a disk that
// reorders writes its header never stands there counting map pages that are
// not, so wherever the power goes in its first two commits, the allocations
// after it find them: allocations held until the commit (single-user) and
// runs (multi-user) alike.
class FirstAllocations : public PowerLoss, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstAllocations, OfANewFileOnADiskThatReordersWritesLeaveTheMapsTheNextOnesFind) {
  RunCommitsOfSeveralPages(GetParam());
  ExpectEveryPowerLossLeavesACommit(ReorderedPowerCuts(seam_.events, 0, returned_at_[1]));
  EXPECT_GT(before_, 0);
  EXPECT_GT(after_, 0);
}

INSTANTIATE_TEST_SUITE_P(PowerLoss, FirstAllocations, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MultiUser" : "SingleUser"; });

// Commits that sync nothing, several between flushed ones, made by one file
// object or by two sharing the file, the second flushing every other one of
// its commits (after which the first must stand the unflushed mark again).
struct UnflushedRun {
  const char* name;
  int writers;
  bool (*flushed)(int);
};

class UnflushedCommits : public PowerLoss, public ::testing::WithParamInterface<UnflushedRun> {};

// On a disk that reorders writes, a power loss may keep any part of the
// commits since the last flush: the open after it finds a commit whole or
// asks for a repair, never the pages of part of a commit.
TEST_P(UnflushedCommits, APowerLossOnADiskThatReordersWritesFindsACommitWholeOrAsksForARepair) {
  RunCommits(GetParam().flushed, GetParam().writers);
  ExpectEveryPowerLossLeavesACommit(ReorderedPowerCuts(seam_.events));
  EXPECT_GT(before_, 0);
  EXPECT_GT(after_, 0);
  EXPECT_GT(repairs_, 0);
}

// A kill keeps every write in the system's cache: never a repair.
TEST_P(UnflushedCommits, AKillAtAnyEventFindsACommitWholeWithoutARepair) {
  RunCommits(GetParam().flushed, GetParam().writers);
  ExpectEveryKillLeavesACommit();
  EXPECT_GT(before_, 0);
  EXPECT_GT(after_, 0);
}

INSTANTIATE_TEST_SUITE_P(PowerLoss, UnflushedCommits,
                         ::testing::Values(UnflushedRun{"OneWriter", 1, [](int commit) { return commit % 4 == 0; }},
                                           UnflushedRun{"TwoWriters", 2,
                                                        [](int commit) { return commit % 4 == 0; }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rollback of a commit that a kill cut short, at the next open, on a
// disk that reorders writes: wherever the power goes, the open after it
// finds the file as it was before that commit, never with a page of it.
TEST_F(PowerLoss, ARollbackOnADiskThatReordersWritesLeavesTheFileAsBeforeTheCutCommit) {
  RunCommitsOfSeveralPages();
  for (size_t commit = 2; commit <= 3; ++commit) {
    // The kills before a write that find the file at state 1: the first
    // leaves no page of the commit written, the last every page.
    std::vector<size_t> kills;
    for (size_t end = started_at_[commit - 1]; end < returned_at_[commit - 1]; ++end) {
      if (seam_.events[end].kind != DiskEvent::kWrite) continue;
      LeaveKilledFiles(name_, start_, seam_.events, end);
      if (FileBytes(name_).at(kDatabaseStateOffset) == 1) kills.push_back(end);
    }
    ASSERT_GT(kills.size(), 2u) << "too few kills left commit " << commit << " to roll back";
    for (const size_t end : {kills.front(), kills[kills.size() / 2], kills.back()}) {
      SCOPED_TRACE("commit " + std::to_string(commit) + " killed before event " + std::to_string(end));
      LeaveKilledFiles(name_, start_, seam_.events, end);
      RecordRollback();
      ExpectEveryPowerLossInTheRollbackLeavesTheCommitBefore(commit);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
