// New pages past a session's bound of changed pages are written to their
// place before the commit and read back when needed; the pages of committed
// structures stay in the session's list until its commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/common/MapsCheck.h"
#include "tests/engine/storage/common/ReadCounter.h"
#include "tests/engine/storage/common/RecordingFileSeam.h"

namespace {

constexpr int32_t kBound = 32;
constexpr int64_t kPagesOffset = 380;
constexpr uint64_t kNeverCold = std::numeric_limits<uint64_t>::max() / 2;

class EarlyWrites : public ::testing::Test {
 protected:
  EarlyWrites() {
    CreateDatabaseFile(name_);
    Reopen();
  }
  void Reopen() {
    manager_.reset();
    manager_ = OpenDatabaseFile(name_);
    manager_->SetEarlyWriteBound(kBound);
    // The pages past the bound alone: ColdWrites below has the cold ones.
    manager_->SetColdUses(kNeverCold);
  }
  // New pages holding content + their index in their first data bytes.
  std::vector<int32_t> Add(int count, uint8_t content, uint16_t type = ptTableRecord) {
    std::vector<int32_t> added;
    for (int i = 0; i < count; ++i) {
      HeldPage page(manager_->AddPage(0, type));
      page->Data()[0] = content;
      page->Data()[1] = static_cast<uint8_t>(i);
      added.push_back(page->PageNo());
    }
    return added;
  }
  void ExpectContents(const std::vector<int32_t>& pages, uint8_t content) {
    for (size_t i = 0; i < pages.size(); ++i) {
      HeldPage page(manager_->GetPage(0, pages[i], ptTableRecord));
      ASSERT_EQ(page->Data()[0], content) << "page " << pages[i];
      ASSERT_EQ(page->Data()[1], static_cast<uint8_t>(i)) << "page " << pages[i];
    }
  }
  // How often each page was written among the seam's events.
  static std::map<int32_t, int> PageWrites(const std::vector<FileEvent>& events, size_t end) {
    std::map<int32_t, int> writes;
    for (size_t i = 0; i < end; ++i) {
      const FileEvent& event = events[i];
      if (event.kind == FileEvent::kWrite && event.position >= kPagesOffset && event.bytes.size() == 4096)
        ++writes[static_cast<int32_t>((event.position - kPagesOffset) / 4096)];
    }
    return writes;
  }

  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
  std::unique_ptr<TVTRDiskPageManager> manager_;
};

TEST_F(EarlyWrites, NewPagesPastTheBoundReachTheFileOnceBeforeTheCommitAndAreReadBack) {
  const int32_t committed = AddCommittedPage(*manager_, 0, 1);
  RecordingFileSeam seam(name_);
  std::vector<int32_t> added;
  size_t before_commit = 0;
  {
    ScopedFileSeam installed(seam);
    ChangePage(*manager_, 0, committed, 2);
    added = Add(10 * kBound, 3);
    before_commit = seam.events.size();
    ExpectContents(added, 3);
    manager_->Commit(0);
  }
  const std::map<int32_t, int> early = PageWrites(seam.events, before_commit);
  EXPECT_GE(early.size(), 8u * kBound) << "new pages kept in memory past the bound";
  EXPECT_EQ(early.count(committed), 0u) << "a committed page went out before its commit";
  const std::map<int32_t, int> all = PageWrites(seam.events, seam.events.size());
  for (const int32_t page_no : added) EXPECT_EQ(all.at(page_no), 1) << "page " << page_no;
  Reopen();
  ExpectContents(added, 3);
  EXPECT_EQ(PageContent(*manager_, 0, committed), 2);
}

// The disk starts on each batch of BLOB pages written early while the
// transaction goes on, so the commit's flush does not wait for the whole
// value. Other pages written early may change and go out again: they are
// left to the flush, so the disk writes each once.
TEST_F(EarlyWrites, OnlyBatchesOfBlobPagesAreHandedToTheDiskRightAfterTheirWrite) {
  for (const uint16_t type : {ptTableBlob, ptTableRecord}) {
    SCOPED_TRACE(type == ptTableBlob ? "BLOB pages" : "record pages");
    RecordingFileSeam seam(name_);
    size_t before_commit = 0;
    {
      ScopedFileSeam installed(seam);
      Add(10 * kBound, 3, type);
      before_commit = seam.events.size();
      manager_->Commit(0);
    }
    const auto commit = seam.events.begin() + static_cast<std::ptrdiff_t>(before_commit);
    const auto is_write_back = [](const FileEvent& event) { return event.kind == FileEvent::kWriteBack; };
    int early_pages = 0;
    for (auto write = seam.events.begin(); write != commit; ++write) {
      if (write->kind != FileEvent::kWrite || write->position < kPagesOffset) continue;
      ++early_pages;
      if (type != ptTableBlob) continue;
      const auto write_back = std::find_if(write, commit, is_write_back);
      ASSERT_NE(write_back, commit) << "the write at " << write->position << " was not handed to the disk";
      EXPECT_LE(write_back->position, write->position);
      EXPECT_GE(write_back->position + write_back->count, write->position + 4096);
    }
    EXPECT_GE(early_pages, 8 * kBound);
    if (type != ptTableBlob) EXPECT_EQ(std::ranges::count_if(seam.events, is_write_back), 0);
  }
}

// What a session keeps changed must not creep up with every early write:
// a transaction ten times as long keeps no more pages in memory, and the
// pages it keeps past its bound take places the clean cache gave up. A BLOB
// value takes its pages several at a time before it releases them, so the
// list passes the bound by more than a page between two early writes.
TEST_F(EarlyWrites, ALongTransactionKeepsAtMostTheBoundOfNewPagesInMemory) {
  struct Case {
    uint16_t type;
    int held;  // pages taken before the first of them is released
  };
  for (const Case& test : {Case{ptTableRecord, 1}, Case{ptTableBlob, 5}, Case{ptTableRecord, 7}}) {
    SCOPED_TRACE(test.held);
    Reopen();
    RecordingFileSeam seam(name_);
    size_t added = 0;
    size_t before_commit = 0;
    int32_t cached = 0;
    {
      ScopedFileSeam installed(seam);
      for (int group = 0; group < 200 * kBound / test.held; ++group) {
        std::vector<HeldPage> pages;
        for (int i = 0; i < test.held; ++i) pages.emplace_back(manager_->AddPage(0, test.type));
        added += pages.size();
      }
      before_commit = seam.events.size();
      cached = manager_->SharedPageList().Count();
      manager_->Commit(0);
    }
    const size_t kept = added - PageWrites(seam.events, before_commit).size();
    EXPECT_LE(kept, static_cast<size_t>(2 * kBound)) << "pages kept until the commit";
    EXPECT_LE(kept + static_cast<size_t>(cached), static_cast<size_t>(manager_->CacheCapacity() + kBound))
        << "pages in memory past the cache and the bound";
  }
}

// Past its bound a session keeps its changed pages in places the clean cache
// gives up (its least recently used pages leave), at most its bound more and
// at most seven eighths of the cache, before it writes any early; its commit
// or rollback gives the places back.
TEST_F(EarlyWrites, PagesPastTheBoundTakePlacesOfTheCleanCacheBeforeAnyGoesEarly) {
  struct Case {
    int32_t capacity;
    int32_t places;  // what the session may take
    bool commit;     // or else roll back
  };
  for (const Case& test : {Case{4 * kBound, kBound, true}, Case{kBound, kBound - kBound / 8, false}}) {
    SCOPED_TRACE(test.capacity);
    Reopen();
    manager_->SetCacheCapacity(test.capacity);
    std::vector<int32_t> committed;
    for (int i = 0; i < test.capacity; ++i) committed.push_back(AddCommittedPage(*manager_, 0, 27));
    ASSERT_EQ(manager_->SharedPageList().Count(), test.capacity);
    RecordingFileSeam seam(name_);
    {
      ScopedFileSeam installed(seam);
      Add(kBound + test.places, 28);
      EXPECT_TRUE(PageWrites(seam.events, seam.events.size()).empty()) << "pages went early";
      EXPECT_EQ(manager_->SharedPageList().Count(), test.capacity - test.places);
      Add(1, 28);
      EXPECT_FALSE(PageWrites(seam.events, seam.events.size()).empty()) << "no page went early";
      test.commit ? manager_->Commit(0) : manager_->Rollback(0);
    }
    for (const int32_t page_no : committed) PageContent(*manager_, 0, page_no);
    EXPECT_EQ(manager_->SharedPageList().Count(), test.capacity) << "places kept past the commit or rollback";
  }
}

// The leaves of a B-tree filled in one transaction are changed again and
// again while the record pages beside them fill once: the pages used least
// recently go early, so the leaves stay in memory until the commit.
TEST_F(EarlyWrites, PagesChangedAgainStayInMemoryWhileThoseLeftAloneGoEarly) {
  RecordingFileSeam seam(name_);
  std::vector<int32_t> leaves;
  size_t before_commit = 0;
  {
    ScopedFileSeam installed(seam);
    leaves = Add(kBound / 8, 18);
    for (int round = 0; round < 10 * kBound; ++round) {
      Add(1, 19);
      ChangePage(*manager_, 0, leaves[static_cast<size_t>(round) % leaves.size()], 20);
    }
    before_commit = seam.events.size();
    manager_->Commit(0);
  }
  const std::map<int32_t, int> early = PageWrites(seam.events, before_commit);
  for (const int32_t page_no : leaves) EXPECT_EQ(early.count(page_no), 0u) << "page " << page_no << " went early";
  EXPECT_GE(early.size(), 8u * kBound) << "pages left alone kept in memory";
  Reopen();
  for (const int32_t page_no : leaves) EXPECT_EQ(PageContent(*manager_, 0, page_no), 20);
}

// The data pages of a BLOB value are written once: they go early before
// pages allocated earlier that the transaction may change again.
TEST_F(EarlyWrites, BlobPagesGoEarlyBeforeOlderPagesOfOtherKinds) {
  RecordingFileSeam seam(name_);
  std::vector<int32_t> records;
  size_t before_commit = 0;
  {
    ScopedFileSeam installed(seam);
    records = Add(kBound / 2, 21);
    Add(8 * kBound, 22, ptTableBlob);
    before_commit = seam.events.size();
    manager_->Commit(0);
  }
  const std::map<int32_t, int> early = PageWrites(seam.events, before_commit);
  EXPECT_GE(early.size(), 7u * kBound) << "BLOB pages kept in memory";
  for (const int32_t page_no : records) EXPECT_EQ(early.count(page_no), 0u) << "page " << page_no << " went early";
}

// BLOB pages are not used again once written: a batch of them goes early
// whatever the bound, so a transaction writing long values keeps less than a
// batch of them in memory, while the other pages below the bound stay.
TEST_F(EarlyWrites, BlobPagesGoEarlyABatchAtATimeBelowTheBound) {
  constexpr size_t kBatch = kBound / 2;
  RecordingFileSeam seam(name_);
  std::vector<int32_t> records;
  size_t blobs = 0;
  size_t before_commit = 0;
  {
    ScopedFileSeam installed(seam);
    records = Add(kBound / 4, 29);
    blobs += Add(kBatch - 1, 30, ptTableBlob).size();
    EXPECT_TRUE(PageWrites(seam.events, seam.events.size()).empty()) << "less than a batch went early";
    blobs += Add(1, 30, ptTableBlob).size();
    EXPECT_EQ(PageWrites(seam.events, seam.events.size()).size(), kBatch);
    blobs += Add(10 * kBound, 30, ptTableBlob).size();
    EXPECT_LT(blobs - PageWrites(seam.events, seam.events.size()).size(), kBatch) << "BLOB pages kept in memory";
    {
      // A BLOB page in use leaves a batch short, which the other pages below
      // the bound do not fill.
      HeldPage in_use(manager_->AddPage(0, ptTableBlob));
      Add(kBatch, 30, ptTableBlob);
    }
    before_commit = seam.events.size();
    manager_->Commit(0);
  }
  const std::map<int32_t, int> early = PageWrites(seam.events, before_commit);
  for (const int32_t page_no : records) EXPECT_EQ(early.count(page_no), 0u) << "page " << page_no << " went early";
}

// Pages written early take the place of the coldest clean pages of a full
// cache, so those used again soon are served without a read of the file;
// the cache keeps no more than its capacity less the places the session took.
TEST_F(EarlyWrites, PagesWrittenEarlyTakeThePlaceOfTheColdestCleanPagesOfAFullCache) {
  constexpr int32_t kCapacity = 4 * kBound;
  manager_->SetCacheCapacity(kCapacity);
  for (int i = 0; i < kCapacity; ++i) AddCommittedPage(*manager_, 0, 23);
  ASSERT_EQ(manager_->SharedPageList().Count(), kCapacity);
  RecordingFileSeam seam(name_);
  std::vector<int32_t> added;
  {
    ScopedFileSeam installed(seam);
    added = Add(10 * kBound, 24);
  }
  const std::map<int32_t, int> early = PageWrites(seam.events, seam.events.size());
  ASSERT_GE(early.size(), static_cast<size_t>(6 * kBound));
  const int32_t cached = manager_->SharedPageList().Count();
  EXPECT_EQ(cached, kCapacity - kBound);
  ReadCounter reads(name_);
  {
    ScopedFileSeam installed(reads);
    // Newest first: the pages written last are the ones the cache keeps.
    for (size_t i = added.size(); i-- > 0;) {
      HeldPage page(manager_->GetPage(0, added[i], ptTableRecord));
      ASSERT_EQ(page->Data()[1], static_cast<uint8_t>(i)) << "page " << added[i];
    }
  }
  EXPECT_EQ(reads.Take(), static_cast<int64_t>(early.size()) - cached) << "pages written early read back at once";
  manager_->Commit(0);
}

// BLOB pages written early only fill room a cache has: a transaction
// writing long values leaves the clean pages of a full cache where they are.
TEST_F(EarlyWrites, BlobPagesWrittenEarlyLeaveAFullCacheAsItWas) {
  constexpr int32_t kCapacity = 2 * kBound;
  manager_->SetCacheCapacity(kCapacity);
  std::vector<int32_t> committed;
  for (int i = 0; i < kCapacity; ++i) committed.push_back(AddCommittedPage(*manager_, 0, 25));
  Add(6 * kBound, 26, ptTableBlob);
  for (const int32_t page_no : committed)
    EXPECT_NE(manager_->SharedPageList().Find(page_no), nullptr) << "page " << page_no << " left the cache";
  EXPECT_EQ(manager_->SharedPageList().Count(), kCapacity);
  manager_->Commit(0);
}

TEST_F(EarlyWrites, APageWrittenEarlyAndChangedAgainIsWrittenAgainAtTheCommit) {
  const std::vector<int32_t> added = Add(4 * kBound, 4);
  ChangePage(*manager_, 0, added.front(), 5);
  manager_->Commit(0);
  Reopen();
  EXPECT_EQ(PageContent(*manager_, 0, added.front()), 5);
  EXPECT_EQ(PageContent(*manager_, 0, added.back()), 4);
}

TEST_F(EarlyWrites, ARollbackGivesBackPagesWrittenEarly) {
  AddCommittedPage(*manager_, 0, 1);
  const std::vector<int32_t> added = Add(4 * kBound, 6);
  manager_->Rollback(0);
  const int32_t again = Add(1, 7).front();
  EXPECT_EQ(again, added.front()) << "the first page given back is the next one handed out";
  EXPECT_EQ(PageContent(*manager_, 0, again), 7) << "the copy written early was served";
  manager_->Rollback(0);
  manager_.reset();
  ExpectHeaderAgreesWithMaps(name_);
}

// Under a mark only pages allocated since the mark go early, so a rollback
// to the mark brings back every page as it stood at the mark.
TEST_F(EarlyWrites, ARollbackToAMarkBringsBackPagesChangedSinceWhateverWentEarly) {
  const std::vector<int32_t> before = Add(4 * kBound, 8);
  manager_->MarkSession(0);
  for (const int32_t page_no : before) ChangePage(*manager_, 0, page_no, 9);
  const std::vector<int32_t> since = Add(4 * kBound, 10);
  manager_->RollbackToMark(0);
  ExpectContents(before, 8);
  manager_->Commit(0);
  Reopen();
  ExpectContents(before, 8);
  const int32_t next = Add(1, 11).front();
  EXPECT_NE(std::find(since.begin(), since.end(), next), since.end()) << "the pages since the mark are free again";
  manager_->Rollback(0);
}

// A transaction of many small statements, each under its own mark as SQL
// runs them: the pages earlier statements allocated go early as in a
// transaction without marks, each written once.
TEST_F(EarlyWrites, PagesOfEarlierStatementsGoEarlyUnderLaterMarks) {
  RecordingFileSeam seam(name_);
  std::vector<int32_t> added;
  size_t before_commit = 0;
  {
    ScopedFileSeam installed(seam);
    for (int statement = 0; statement < 10 * kBound; ++statement) {
      manager_->MarkSession(0);
      // Each statement fills the page the one before it started, as rows do.
      if (!added.empty()) ChangePage(*manager_, 0, added.back(), 12);
      added.push_back(Add(1, 12).front());
      manager_->ReleaseMark(0);
    }
    before_commit = seam.events.size();
    manager_->Commit(0);
  }
  EXPECT_GE(PageWrites(seam.events, before_commit).size(), 8u * kBound) << "the statements' pages stayed in memory";
  const std::map<int32_t, int> all = PageWrites(seam.events, seam.events.size());
  for (const int32_t page_no : added) EXPECT_EQ(all.at(page_no), 1) << "page " << page_no;
  Reopen();
  for (const int32_t page_no : added) ASSERT_EQ(PageContent(*manager_, 0, page_no), 12) << "page " << page_no;
}

// A statement late in a long transaction changes every other page of the
// earlier statements (some read back after going early, some still in
// memory) and adds enough pages to write early under its mark, then fails:
// every page is back as the earlier statements left it.
TEST_F(EarlyWrites, AFailedStatementLateInALongTransactionUndoesOnlyItself) {
  std::vector<int32_t> earlier;
  for (int statement = 0; statement < 8 * kBound; ++statement) {
    manager_->MarkSession(0);
    earlier.push_back(Add(1, 13).front());
    manager_->ReleaseMark(0);
  }
  manager_->MarkSession(0);
  // Newest first, so that the pages still in memory are changed before
  // those read back make the list grow past the bound.
  const auto change_every_other = [&](uint8_t content) {
    for (size_t i = earlier.size(); i >= 2; i -= 2) ChangePage(*manager_, 0, earlier[i - 1], content);
  };
  change_every_other(14);
  const std::vector<int32_t> since = Add(4 * kBound, 15);
  change_every_other(16);
  manager_->RollbackToMark(0);
  const auto expect_earlier = [&] {
    for (const int32_t page_no : earlier) ASSERT_EQ(PageContent(*manager_, 0, page_no), 13) << "page " << page_no;
  };
  expect_earlier();
  manager_->Commit(0);
  Reopen();
  expect_earlier();
  const int32_t next = Add(1, 17).front();
  EXPECT_NE(std::find(since.begin(), since.end(), next), since.end()) << "the pages since the mark are free again";
  manager_->Rollback(0);
}

// Below a bound the transaction never reaches, its new pages left alone for
// the span go early a batch at a time, and the disk starts on each batch,
// so the commit's flush waits for little; pages changed again stay.
class ColdWrites : public EarlyWrites {
 protected:
  static constexpr int32_t kHighBound = 400;  // a batch is 64 pages
  static constexpr int kRounds = 150;         // each adds two pages at most, below the bound
  static constexpr uint64_t kSpan = 64;       // uses of the session's pages: about 20 rounds
  ColdWrites() {
    manager_->SetEarlyWriteBound(kHighBound);
    manager_->SetColdUses(kSpan);
  }
  // The pages written before the commit, each checked to be handed to the
  // disk right after its write.
  static std::map<int32_t, int> WrittenAndHandedOver(const std::vector<FileEvent>& events, size_t end) {
    const auto last = events.begin() + static_cast<std::ptrdiff_t>(end);
    for (auto write = events.begin(); write != last; ++write) {
      if (write->kind != FileEvent::kWrite || write->position < kPagesOffset) continue;
      const auto write_back =
          std::find_if(write, last, [](const FileEvent& event) { return event.kind == FileEvent::kWriteBack; });
      EXPECT_NE(write_back, last) << "the write at " << write->position << " was not handed to the disk";
      if (write_back == last) continue;
      EXPECT_LE(write_back->position, write->position);
      EXPECT_GE(write_back->position + write_back->count, write->position + 4096);
    }
    return PageWrites(events, end);
  }
};

TEST_F(ColdWrites, NewPagesLeftAloneGoEarlyBelowTheBoundAndAreHandedToTheDisk) {
  RecordingFileSeam seam(name_);
  std::vector<int32_t> leaves;
  std::vector<int32_t> records;
  size_t before_commit = 0;
  {
    ScopedFileSeam installed(seam);
    leaves = Add(4, 31);
    for (int round = 0; round < kRounds; ++round) {
      records.push_back(Add(1, 32).front());
      ChangePage(*manager_, 0, leaves[static_cast<size_t>(round) % leaves.size()], 33);
    }
    before_commit = seam.events.size();
    manager_->Commit(0);
  }
  const std::map<int32_t, int> early = WrittenAndHandedOver(seam.events, before_commit);
  EXPECT_GE(early.size(), 64u) << "pages left alone kept in memory";
  for (const int32_t page_no : leaves) EXPECT_EQ(early.count(page_no), 0u) << "page " << page_no << " went early";
  const std::map<int32_t, int> all = PageWrites(seam.events, seam.events.size());
  for (const int32_t page_no : records) EXPECT_EQ(all.at(page_no), 1) << "page " << page_no;
  Reopen();
  for (const int32_t page_no : records) ASSERT_EQ(PageContent(*manager_, 0, page_no), 32) << "page " << page_no;
  for (const int32_t page_no : leaves) ASSERT_EQ(PageContent(*manager_, 0, page_no), 33) << "page " << page_no;
}

// Cold pages between pages still in use would go in a write call each: they
// wait for the commit, which writes each once.
TEST_F(ColdWrites, ColdPagesStrewnBetweenPagesInUseWaitForTheCommit) {
  RecordingFileSeam seam(name_);
  std::vector<int32_t> records;
  size_t before_commit = 0;
  {
    ScopedFileSeam installed(seam);
    std::vector<HeldPage> in_use;
    for (int round = 0; round < kRounds; ++round) {
      records.push_back(Add(1, 34).front());
      in_use.emplace_back(manager_->AddPage(0, ptTableIndex));
    }
    before_commit = seam.events.size();
  }
  EXPECT_TRUE(PageWrites(seam.events, before_commit).empty()) << "strewn pages went early";
  manager_->Commit(0);
  Reopen();
  for (const int32_t page_no : records) ASSERT_EQ(PageContent(*manager_, 0, page_no), 34) << "page " << page_no;
}

}  // namespace
