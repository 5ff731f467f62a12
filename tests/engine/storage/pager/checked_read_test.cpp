// Multi-user reads inside a checked read: one read of the file's change
// counter stands for every cached page until another process commits, and a
// page another process changed is never served stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/common/ReadCounter.h"

namespace {

class CheckedReads : public ::testing::Test {
 protected:
  CheckedReads() {
    CreateDatabaseFile(name_);
    auto writer = OpenDatabaseFile(name_);
    for (uint8_t content = 1; content <= 3; ++content) pages_.push_back(AddCommittedPage(*writer, 0, content));
  }

  // The pages' first bytes, read in one checked read; `reads` gets the file reads it made.
  std::vector<uint8_t> ReadChecked(TVTRPageManager& manager, int64_t& reads) {
    counter_.Take();
    std::vector<uint8_t> contents;
    {
      CheckedReadScope checked(manager);
      for (const int32_t page_no : pages_) contents.push_back(PageContent(manager, 0, page_no));
    }
    reads = counter_.Take();
    return contents;
  }

  ScratchFolder folder_;
  std::string name_ = folder_.File("shared.vtr");
  std::vector<int32_t> pages_;
  ReadCounter counter_{name_};
};

TEST_F(CheckedReads, CachedPagesCostOneCounterReadUntilAnotherProcessCommits) {
  auto reader = OpenDatabaseFile(name_, true);
  const ScopedFileSeam installed(counter_);
  int64_t reads = 0;
  EXPECT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(reads, 4) << "the counter and the three pages";
  EXPECT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(reads, 1) << "nothing changed: only the counter";

  // Outside a checked read each cached page's version is read.
  counter_.Take();
  EXPECT_EQ(PageContent(*reader, 0, pages_[0]), 1);
  EXPECT_EQ(counter_.Take(), 1);

  HelperProcess writer({name_, "change", std::to_string(pages_[1]), "7"});
  ASSERT_EQ(writer.Answer(), "changed");
  EXPECT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(reads, 1) << "an uncommitted change counts for nothing";
  writer.Send("commit");
  ASSERT_EQ(writer.Answer(), "committed");
  EXPECT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 7, 3}));
  EXPECT_EQ(reads, 5) << "the counter, the three versions and the changed page";
  EXPECT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 7, 3}));
  EXPECT_EQ(reads, 1);

  // This process's own commit leaves what it had checked current.
  ChangePage(*reader, 0, pages_[2], 9);
  reader->Commit(0);
  EXPECT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 7, 9}));
  EXPECT_EQ(reads, 1);
}

// Pages a transaction wrote to the file before its commit (past its bound
// of changed pages) join the cache as its committed pages do: once the
// transaction is committed, a checked read serves them for the counter.
TEST_F(CheckedReads, PagesWrittenEarlyAreServedAfterTheCommitForTheCounterAlone) {
  auto writer = OpenDatabaseFile(name_, true);
  writer->SetEarlyWriteBound(8);
  int64_t reads = 0;
  ASSERT_EQ(ReadChecked(*writer, reads), (std::vector<uint8_t>{1, 2, 3}));
  std::vector<int32_t> added;
  for (uint8_t i = 0; i < 64; ++i) {
    HeldPage page(writer->AddPage(0, ptTableRecord));
    page->Data()[0] = i;
    added.push_back(page->PageNo());
  }
  std::vector<int32_t> written_early;
  std::copy_if(added.begin(), added.end(), std::back_inserter(written_early),
               [&](int32_t page_no) { return writer->SharedPageList().Find(page_no) != nullptr; });
  ASSERT_GE(written_early.size(), 32u) << "too few pages went early to show anything";
  writer->Commit(0);
  const ScopedFileSeam installed(counter_);
  counter_.Take();
  {
    CheckedReadScope checked(*writer);
    for (size_t i = 0; i < added.size(); ++i)
      ASSERT_EQ(PageContent(*writer, 0, added[i]), i) << "page " << added[i];
  }
  EXPECT_EQ(counter_.Take(), 1) << "only the counter";

  HelperProcess other({name_, "change", std::to_string(written_early.front()), "99"});
  ASSERT_EQ(other.Answer(), "changed");
  other.Send("commit");
  ASSERT_EQ(other.Answer(), "committed");
  CheckedReadScope checked(*writer);
  EXPECT_EQ(PageContent(*writer, 0, written_early.front()), 99) << "another process's commit is seen";
}

// A checked read begun inside another, under a hold whose counter read
// stands, reads nothing more itself, and leaves the outer read's state as it
// was: an outer read that has not read the counter yet still reads it, and
// sees another process's commit.
TEST_F(CheckedReads, AReadInsideAnotherUnderAStandingHoldKeepsTheOuterReadsState) {
  auto reader = OpenDatabaseFile(name_, true);
  const ScopedFileSeam installed(counter_);
  int64_t reads = 0;
  const int64_t held_since = reader->CounterReads();
  ASSERT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 2, 3}));
  {
    CheckedReadScope outer(*reader);
    EXPECT_EQ(PageContent(*reader, 0, pages_[0]), 1);
    counter_.Take();
    {
      CheckedReadScope inner(*reader, held_since);
      EXPECT_EQ(PageContent(*reader, 0, pages_[1]), 2);
    }
    EXPECT_EQ(PageContent(*reader, 0, pages_[2]), 3);
    EXPECT_EQ(counter_.Take(), 0) << "the outer read's counter read stands for the inner one";
  }

  HelperProcess writer({name_, "change", std::to_string(pages_[1]), "7"});
  ASSERT_EQ(writer.Answer(), "changed");
  writer.Send("commit");
  ASSERT_EQ(writer.Answer(), "committed");
  {
    CheckedReadScope outer(*reader);
    { CheckedReadScope inner(*reader, held_since); }
    EXPECT_EQ(PageContent(*reader, 0, pages_[1]), 7) << "the outer read still reads the counter";
  }
}

// A reader that read a page while another process's commit stood half
// written, and that commit was then rolled back, must not keep what it read.
TEST_F(CheckedReads, APageReadFromACommitCutShortIsReadAgainOnceItIsRolledBack) {
  auto reader = OpenDatabaseFile(name_, true);
  const int32_t page_no = pages_[0];
  {
    CheckedReadScope checked(*reader);
    ASSERT_EQ(PageContent(*reader, 0, pages_[1]), 2);
    // Killed after its page write, before the header's state 2.
    HelperProcess victim({name_, "stop-commit", std::to_string(page_no), "5", "4", "pause"});
    ASSERT_EQ(victim.Answer(), "paused");
    ASSERT_EQ(FileBytes(name_)[42], 1);
    // Not cached yet: the reader reads what the commit wrote.
    EXPECT_EQ(PageContent(*reader, 0, page_no), 5);
    victim.Kill();
  }
  OpenResult result{};
  OpenDatabaseFile(name_, true, &result);
  ASSERT_FALSE(result.needs_repair);
  int64_t reads = 0;
  EXPECT_EQ(ReadChecked(*reader, reads), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
