#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/VTRPage.h"
#include "engine/storage/pager/PageTable.h"
#include "platform/os/Random.h"
#include "tests/engine/storage/StorageFixtures.h"

namespace {

// Pages kept in memory, with a log of the writes and frees and switches
// that make reads and writes fail.
class FakePageManager : public TVTRPageManager {
 public:
  static constexpr int32_t kPageSize = 64;

  FakePageManager() : TVTRPageManager(kPageSize, kPageHeaderSize) {}

  void Put(int32_t page_no, uint16_t type, uint8_t content) {
    std::vector<uint8_t>& image = store_[page_no];
    image.assign(kPageSize, 0);
    image[0] = 'V';
    SetPageTypeOf(image.data(), type);
    image[kPageHeaderSize] = content;
    next_page_ = std::max(next_page_, page_no + 1);
  }
  uint8_t Stored(int32_t page_no) const { return store_.at(page_no)[kPageHeaderSize]; }
  // The before-images the session's mark keeps.
  size_t MarkImages(int32_t session) const {
    const SessionPageSet* set = PendingChanges(session);
    return set != nullptr && set->Mark ? set->Mark->ImageCount : 0;
  }

  void AllocatePage(TVTRPage& page) override {
    page.SetPageNo(hand_out_ >= 0 ? hand_out_ : next_page_++);
    page.AllocBuffer();
  }
  void FreePage(int32_t page_no) override {
    if (!freed_.insert(page_no).second)
      throw EVTRException::CreateFmt(30427, "Page: %d already free", page_no);
    log_.push_back("free " + std::to_string(page_no));
  }
  bool ReadPage(TVTRPage& page) override {
    ++reads_;
    if (fail_reads_) return false;
    const std::vector<uint8_t>& image = store_.at(page.PageNo());
    std::copy(image.begin(), image.end(), page.Buffer());
    return true;
  }
  void WritePage(TVTRPage& page) override {
    if (writes_left_ == 0) throw EVTRException(10469, "write failed");
    if (writes_left_ > 0) --writes_left_;
    store_[page.PageNo()].assign(page.Buffer(), page.Buffer() + kPageSize);
    log_.push_back("write " + std::to_string(page.PageNo()));
  }

  std::vector<std::string> log_;
  std::set<int32_t> freed_;
  int reads_ = 0;
  bool fail_reads_ = false;
  int writes_left_ = -1;  // -1: no limit
  int32_t hand_out_ = -1;  // the number every allocation gives, as a damaged map may; -1: the next one

 private:
  std::map<int32_t, std::vector<uint8_t>> store_;
  int32_t next_page_ = 0;
};

// Sets the first data byte of a page of the session and releases it dirty.
void Change(TVTRPageManager& manager, int32_t session, int32_t page_no, uint8_t value) {
  HeldPage page(manager.GetPage(session, page_no, kAnyPageType));
  page->Data()[0] = value;
  page->SetDirty(true);
}

uint8_t Read(TVTRPageManager& manager, int32_t session, int32_t page_no) {
  HeldPage page(manager.GetPage(session, page_no, kAnyPageType));
  return page->Data()[0];
}

class PageCache : public ::testing::Test {
 protected:
  PageCache() {
    for (int32_t page_no = 0; page_no < 20; ++page_no) pages_.Put(page_no, ptTableRecord, 100);
  }
  FakePageManager pages_;
};

TEST_F(PageCache, AChangeStaysInvisibleToOtherSessionsUntilItsCommit) {
  EXPECT_EQ(Read(pages_, 1, 10), 100);  // session 1 has the page cached
  Change(pages_, 0, 10, 7);
  EXPECT_EQ(Read(pages_, 0, 10), 7);
  EXPECT_EQ(Read(pages_, 1, 10), 100);
  EXPECT_EQ(pages_.Stored(10), 100);
  pages_.Commit(0);
  EXPECT_EQ(pages_.Stored(10), 7);
  EXPECT_EQ(Read(pages_, 1, 10), 7) << "a stale copy was served after the commit";
  EXPECT_FALSE(pages_.HasSessionChanges(0));
}

TEST_F(PageCache, APageInUseIsRefusedToAnotherSession) {
  HeldPage held(pages_.GetPage(0, 5, kAnyPageType));
  EXPECT_EQ(NativeErrorOf([&] { pages_.GetPage(1, 5, kAnyPageType); }), 20090);
  HeldPage again(pages_.GetPage(0, 5, kAnyPageType));
  EXPECT_EQ(held->UseCount(), 2);
  again.Release();
  held.Release();
  EXPECT_EQ(Read(pages_, 1, 5), 100);
  EXPECT_EQ(NativeErrorOf([&] { pages_.GetPage(kInvalidSessionID, 5, kAnyPageType); }), 20186);
}

TEST_F(PageCache, CommitWritesNewPagesFirstThenChangedPagesInOrderThenFreesTheDeletedPages) {
  Change(pages_, 0, 12, 1);
  Change(pages_, 0, 3, 1);
  Change(pages_, 0, 8, 1);
  pages_.DeletePage(0, 8);  // changed, then deleted: never written
  pages_.DeletePage(0, 15);
  HeldPage added(pages_.AddPage(0, ptTableIndex));
  const int32_t added_no = added->PageNo();
  EXPECT_TRUE(added->Dirty());
  added.Release();
  pages_.Commit(0);
  const std::vector<std::string> expected = {"write " + std::to_string(added_no), "write 3", "write 12",
                                             "free 8", "free 15"};
  EXPECT_EQ(pages_.log_, expected);
  HeldPage reread(pages_.GetPage(1, added_no, ptTableIndex));
  EXPECT_EQ(reread->PageType(), ptTableIndex);
}

TEST_F(PageCache, AFailedCommitKeepsEveryChangeForARetry) {
  Change(pages_, 0, 1, 11);
  Change(pages_, 0, 2, 22);
  pages_.DeletePage(0, 9);
  pages_.writes_left_ = 1;
  EXPECT_EQ(NativeErrorOf([&] { pages_.Commit(0); }), 10469);
  EXPECT_TRUE(pages_.freed_.empty()) << "a page was freed before the changes were written";
  EXPECT_TRUE(pages_.HasSessionChanges(0));
  EXPECT_EQ(Read(pages_, 0, 2), 22);
  pages_.writes_left_ = -1;
  pages_.Commit(0);
  EXPECT_EQ(pages_.Stored(2), 22);
  EXPECT_EQ(pages_.freed_, std::set<int32_t>{9});
  EXPECT_FALSE(pages_.HasSessionChanges(0));
}

// A damaged map may call free a page that the session holds changed: the
// new page is refused with an engine error and the change stays as it was.
TEST_F(PageCache, AnAllocationOfAPageTheSessionHoldsIsRefused) {
  Change(pages_, 0, 7, 70);
  pages_.hand_out_ = 7;
  EXPECT_EQ(NativeErrorOf([&] { pages_.AddPage(0, ptTableBlob); }), 30425);
  pages_.Commit(0);
  EXPECT_EQ(pages_.Stored(7), 70);
}

TEST_F(PageCache, RollbackDropsTheChangesAndFreesTheAddedPages) {
  Change(pages_, 0, 4, 44);
  HeldPage added(pages_.AddPage(0, ptTableBlob));
  const int32_t added_no = added->PageNo();
  added.Release();
  pages_.DeletePage(0, 6);
  pages_.Rollback(0);
  EXPECT_EQ(pages_.freed_, std::set<int32_t>{added_no});
  EXPECT_FALSE(pages_.HasSessionChanges(0));
  EXPECT_EQ(Read(pages_, 0, 4), 100);
  pages_.Commit(0);
  EXPECT_TRUE(pages_.log_ == std::vector<std::string>{"free " + std::to_string(added_no)});
}

// A statement inside a transaction that fails goes back to its mark: what
// the transaction changed before the statement stays, the rest is undone.
TEST_F(PageCache, RollbackToTheMarkKeepsTheChangesMadeBeforeIt) {
  Change(pages_, 0, 1, 11);  // before the mark, changed again after it
  Change(pages_, 0, 2, 22);  // before the mark, only read after it
  pages_.DeletePage(0, 9);
  pages_.MarkSession(0);
  Change(pages_, 0, 1, 111);
  EXPECT_EQ(Read(pages_, 0, 2), 22);
  Change(pages_, 0, 3, 33);  // clean at the mark
  HeldPage added(pages_.AddPage(0, ptTableBlob));
  const int32_t added_no = added->PageNo();
  added.Release();
  pages_.DeletePage(0, 5);
  pages_.RollbackToMark(0);

  EXPECT_EQ(pages_.freed_, std::set<int32_t>{added_no});
  EXPECT_EQ(Read(pages_, 0, 1), 11);
  EXPECT_EQ(Read(pages_, 0, 2), 22);
  EXPECT_EQ(Read(pages_, 0, 3), 100);
  pages_.freed_.clear();
  pages_.log_.clear();
  pages_.Commit(0);
  EXPECT_EQ(pages_.log_, (std::vector<std::string>{"write 1", "write 2", "free 9"}));
  EXPECT_EQ(pages_.Stored(1), 11);
}

TEST_F(PageCache, AReleasedMarkKeepsEveryChangeAndAPageHeldAcrossTheMarkIsRestored) {
  Change(pages_, 0, 4, 44);
  pages_.MarkSession(0);
  Change(pages_, 0, 4, 45);
  pages_.ReleaseMark(0);
  pages_.RollbackToMark(0);  // no mark: nothing
  EXPECT_EQ(Read(pages_, 0, 4), 45);

  HeldPage held(pages_.GetPage(0, 4, kAnyPageType));
  pages_.MarkSession(0);
  held->Data()[0] = 46;  // changed without being taken again
  EXPECT_EQ(NativeErrorOf([&] { pages_.RollbackToMark(0); }), 20088);
  held.Release();
  pages_.RollbackToMark(0);
  EXPECT_EQ(Read(pages_, 0, 4), 45);
}

// Each mark keeps a page's content of its own start once, however often the
// page is taken under it, whichever session's mark imaged the page before,
// and however many pages it takes (more than the images kept between marks).
TEST_F(PageCache, EveryMarkRestoresThePagesAsTheyStoodAtItsOwnStart) {
  Change(pages_, 0, 1, 11);
  pages_.MarkSession(0);
  Change(pages_, 0, 1, 12);
  Change(pages_, 0, 1, 13);  // taken again under the same mark
  pages_.RollbackToMark(0);
  EXPECT_EQ(Read(pages_, 0, 1), 11) << "the second take replaced the mark's image";

  pages_.MarkSession(0);
  Change(pages_, 0, 1, 14);  // imaged under this mark
  pages_.ReleaseMark(0);
  pages_.MarkSession(0);
  Change(pages_, 0, 1, 15);
  pages_.RollbackToMark(0);
  EXPECT_EQ(Read(pages_, 0, 1), 14) << "an earlier mark's image stood for the later mark";

  // Session 2 images page 2 under a mark of the generation of session 1's below.
  Change(pages_, 2, 2, 21);
  pages_.MarkSession(2);
  pages_.MarkSession(2);
  Change(pages_, 2, 2, 22);
  pages_.ReleaseMark(2);
  pages_.Commit(2);
  Change(pages_, 1, 2, 23);
  pages_.MarkSession(1);
  pages_.MarkSession(1);
  Change(pages_, 1, 2, 24);
  pages_.RollbackToMark(1);
  EXPECT_EQ(Read(pages_, 1, 2), 23) << "another session's image stood for this session's mark";

  for (int32_t page_no = 0; page_no < 20; ++page_no) Change(pages_, 0, page_no, 30);
  pages_.MarkSession(0);
  for (int32_t page_no = 0; page_no < 20; ++page_no) Change(pages_, 0, page_no, 31);
  pages_.RollbackToMark(0);
  for (int32_t page_no = 0; page_no < 20; ++page_no) EXPECT_EQ(Read(pages_, 0, page_no), 30) << page_no;
}

// A take to read keeps no image of a page the session changed before the
// mark; a take to change it, while that one is held or after, keeps the
// content of the mark.
TEST_F(PageCache, APageTakenToReadIsImagedOnlyWhenTakenToChange) {
  Change(pages_, 0, 3, 30);
  Change(pages_, 0, 4, 40);
  pages_.MarkSession(0);
  {
    HeldPage read(pages_.GetPageToRead(0, 3, kAnyPageType));
    EXPECT_EQ(read->Data()[0], 30);
    EXPECT_EQ(pages_.MarkImages(0), 0u);
    Change(pages_, 0, 3, 31);
  }
  HeldPage(pages_.GetPageToRead(0, 4, kAnyPageType)).Release();
  Change(pages_, 0, 4, 41);
  EXPECT_EQ(pages_.MarkImages(0), 2u);
  pages_.RollbackToMark(0);
  EXPECT_EQ(Read(pages_, 0, 3), 30) << "the take to change found the page imaged by the take to read";
  EXPECT_EQ(Read(pages_, 0, 4), 40) << "the take to change after the take to read kept no image";
}

// A take with a layout keeps under a mark only the bytes the layout calls
// used, bounded by the page: the rollback brings those back and leaves the
// rest as the statement wrote it.
TEST_F(PageCache, AMarkKeepsOfAPageTheBytesItsTakersLayoutUses) {
  class Layout final : public TVTRPageLayout {
   public:
    explicit Layout(int32_t used) : used_(used) {}
    int32_t UsedBytes(const TVTRPage&) const override { return used_; }

   private:
    int32_t used_;
  };
  const auto write_over_the_mark = [&](int32_t page_no, int32_t used) {
    Change(pages_, 0, page_no, 1);
    pages_.MarkSession(0);
    HeldPage page(pages_.GetPageToChange(0, page_no, kAnyPageType, Layout(kPageHeaderSize + used)));
    SetPageTypeOf(page->Buffer(), ptTableIndex);
    std::fill_n(page->Data(), page->DataSize(), 7);
    page->SetDirty(true);
    page.Release();
    pages_.RollbackToMark(0);
    HeldPage restored(pages_.GetPage(0, page_no, kAnyPageType));
    return std::vector<uint8_t>(restored->Buffer(), restored->Buffer() + FakePageManager::kPageSize);
  };
  const std::vector<uint8_t> part = write_over_the_mark(1, 2);
  EXPECT_EQ(PageTypeOf(part.data()), ptTableRecord);
  EXPECT_EQ(part[kPageHeaderSize], 1);
  EXPECT_EQ(part[kPageHeaderSize + 1], 0) << "a used byte kept the statement's value";
  EXPECT_EQ(part[kPageHeaderSize + 2], 7) << "the image went past the used bytes";
  // Answers past either end of the page keep the header, or the whole page.
  const std::vector<uint8_t> none = write_over_the_mark(2, -kPageHeaderSize - 5);
  EXPECT_EQ(PageTypeOf(none.data()), ptTableRecord);
  EXPECT_EQ(none[kPageHeaderSize], 7);
  const std::vector<uint8_t> whole = write_over_the_mark(3, 1 << 30);
  EXPECT_EQ(whole[FakePageManager::kPageSize - 1], 0);
}

#ifdef VTR_CHECK_INVARIANTS
// The checked builds keep the whole page beside the ranges a taker's layout
// announces: a rollback, or a take to change the page again, that finds a
// byte changed outside them stops, where a release build would restore the
// page partly wrong.
TEST_F(PageCache, ATakerThatChangesABytePastItsAnnouncedRangesIsCaught) {
  class Layout final : public TVTRPageLayout {
   public:
    int32_t UsedBytes(const TVTRPage& page) const override { return page.PageSize(); }
    int32_t ChangedRanges(const TVTRPage& page,
                          std::span<TVTRByteRange, kMostChangedRanges> ranges) const override {
      ranges[0] = {static_cast<int32_t>(page.Data() - page.Buffer()) + 4, 2};
      return 1;
    }
  };
  // Sets data byte `offset` of the page under a mark, then rolls back.
  const auto write_under_mark = [&](int32_t page_no, int32_t offset, bool taken_again) {
    Change(pages_, 0, page_no, 1);
    pages_.MarkSession(0);
    HeldPage page(pages_.GetPageToChange(0, page_no, kAnyPageType, Layout()));
    page->Data()[offset] = 9;
    page->SetDirty(true);
    page.Release();
    if (taken_again) Change(pages_, 0, page_no, 2);
    pages_.RollbackToMark(0);
  };
  for (const bool taken_again : {false, true}) {
    write_under_mark(1, 5, taken_again);
    HeldPage restored(pages_.GetPage(0, 1, kAnyPageType));
    EXPECT_EQ(restored->Data()[0], 1);
    EXPECT_EQ(restored->Data()[5], 0);
  }
  EXPECT_DEATH(write_under_mark(2, 6, false), "byte [0-9]+ changed outside the ranges its taker announced");
  EXPECT_DEATH(write_under_mark(3, 3, true), "byte [0-9]+ changed outside the ranges its taker announced");
}
#endif

TEST_F(PageCache, AStaleCopyInUseIsRetiredAtCommit) {
  Change(pages_, 0, 10, 7);
  Change(pages_, 0, 11, 3);
  HeldPage stale(pages_.GetPage(1, 10, kAnyPageType));
  HeldPage changed_stale(pages_.GetPage(1, 11, kAnyPageType));
  pages_.Commit(0);
  EXPECT_EQ(stale->Data()[0], 100) << "the copy in use changed under its user";
  stale.Release();
  EXPECT_EQ(Read(pages_, 1, 10), 7);
  // A change made to a retired copy still belongs to its session.
  changed_stale->Data()[0] = 9;
  changed_stale->SetDirty(true);
  changed_stale.Release();
  EXPECT_TRUE(pages_.HasSessionChanges(1));
  EXPECT_EQ(Read(pages_, 1, 11), 9);
  EXPECT_EQ(Read(pages_, 0, 11), 3);
}

TEST_F(PageCache, ReleasingPastTheCapacityEvictsTheLeastRecentlyUsedFreePage) {
  pages_.SetCacheCapacity(1);
  Read(pages_, 0, 10);
  Read(pages_, 0, 11);
  EXPECT_EQ(pages_.SharedPageList().Count(), 1);
  EXPECT_NE(pages_.SharedPageList().Find(11), nullptr);
  const int reads = pages_.reads_;
  Read(pages_, 0, 11);
  EXPECT_EQ(pages_.reads_, reads) << "a cached page was read again";
  // A page in use is never evicted.
  HeldPage held(pages_.GetPage(0, 12, kAnyPageType));
  Read(pages_, 0, 13);
  EXPECT_NE(pages_.SharedPageList().Find(12), nullptr);
}

// Each step uses one of six B-tree pages (20..25) and one of twenty record
// pages (0..19): least recently used first would evict the B-tree pages too.
// They stay, while record pages come and go; an evicted page is read again
// with its own content.
TEST_F(PageCache, RecordPagesPassedOnceGoBeforeTheBTreePagesUsedAgain) {
  for (int32_t page_no = 20; page_no < 26; ++page_no) pages_.Put(page_no, ptTableIndex, static_cast<uint8_t>(page_no));
  pages_.SetCacheCapacity(10);
  for (int32_t step = 0; step < 60; ++step) {
    EXPECT_EQ(Read(pages_, 0, 20 + step % 6), 20 + step % 6);
    EXPECT_EQ(Read(pages_, 0, step % 20), 100);
  }
  EXPECT_EQ(pages_.reads_, 6 + 60) << "a B-tree page was read again";
  EXPECT_EQ(pages_.SharedPageList().Count(), 10);
  EXPECT_EQ(pages_.SharedPageList().LaneCount(clTree), 6);
}

// Record pages keep a share of the cache even while every B-tree page is in
// recent use, and B-tree pages left unused for long go after all.
TEST_F(PageCache, RecordPagesKeepTheirShareAndColdBTreePagesGo) {
  for (int32_t page_no = 20; page_no < 36; ++page_no) pages_.Put(page_no, ptTableIndex, 1);
  pages_.SetCacheCapacity(16);
  for (int pass = 0; pass < 3; ++pass) {
    for (const int32_t record : {0, 1}) {
      Read(pages_, 0, record);
      for (int32_t tree = 20; tree < 36; ++tree) Read(pages_, 0, tree);
    }
  }
  EXPECT_EQ(pages_.SharedPageList().LaneCount(clData), 2);
  EXPECT_NE(pages_.SharedPageList().Find(0), nullptr);
  EXPECT_NE(pages_.SharedPageList().Find(1), nullptr);
  for (int use = 0; use < 2 * 16 * 16; ++use) Read(pages_, 0, use % 16);
  EXPECT_EQ(pages_.SharedPageList().LaneCount(clData), 16) << "B-tree pages unused for long stayed";
}

// A miss builds its page in the memory of the page evicted last: each page
// read again shows its own number, type and content, and a page the session
// changed meanwhile stays its own until the rollback.
TEST_F(PageCache, PagesReadAgainAfterEvictionShowTheirOwnContent) {
  const auto type_of = [](int32_t page_no) -> uint16_t { return page_no % 3 == 0 ? ptTableIndex : ptTableRecord; };
  for (int32_t page_no = 0; page_no < 20; ++page_no)
    pages_.Put(page_no, type_of(page_no), static_cast<uint8_t>(page_no));
  pages_.SetCacheCapacity(2);
  Change(pages_, 0, 5, 99);
  for (int pass = 0; pass < 3; ++pass) {
    for (int32_t page_no = 0; page_no < 20; ++page_no) {
      for (const int32_t session : {0, 1}) {
        HeldPage page(pages_.GetPage(session, page_no, type_of(page_no)));
        EXPECT_EQ(page->PageNo(), page_no);
        EXPECT_EQ(page->PageType(), type_of(page_no));
        const bool changed = session == 0 && page_no == 5;
        EXPECT_EQ(page->Data()[0], changed ? 99 : page_no) << "session " << session << ", page " << page_no;
        EXPECT_EQ(page->Dirty(), changed);
      }
    }
  }
  EXPECT_EQ(pages_.SharedPageList().Count(), 2);
  pages_.Rollback(0);
  EXPECT_EQ(Read(pages_, 0, 5), 5);
}

TEST_F(PageCache, APageThatCouldNotBeReadIsNotCached) {
  pages_.fail_reads_ = true;
  EXPECT_EQ(NativeErrorOf([&] { pages_.GetPage(0, 3, kAnyPageType); }), 10474);
  EXPECT_EQ(pages_.SharedPageList().Find(3), nullptr);
  pages_.fail_reads_ = false;
  EXPECT_EQ(NativeErrorOf([&] { pages_.GetPage(0, 3, ptTableIndex); }), 20153);
  EXPECT_EQ(pages_.SharedPageList().Find(3), nullptr);
  HeldPage page(pages_.GetPage(0, 3, ptTableRecord));
  EXPECT_EQ(page->Data()[0], 100);
}

TEST_F(PageCache, MisuseIsReportedWithItsCode) {
  HeldPage held(pages_.GetPage(0, 2, kAnyPageType));
  held->SetDirty(true);
  Change(pages_, 0, 3, 1);
  EXPECT_EQ(NativeErrorOf([&] { pages_.Commit(0); }), 20152);
  HeldPage dirty(pages_.GetPage(0, 3, kAnyPageType));
  EXPECT_EQ(NativeErrorOf([&] { pages_.Commit(0); }), 20086);
  EXPECT_EQ(NativeErrorOf([&] { pages_.Rollback(0); }), 20088);
  EXPECT_EQ(NativeErrorOf([&] { pages_.CheckAllCommitted(); }), 20097);
  dirty.Release();
  held.Release();
  EXPECT_TRUE(pages_.log_.empty());
  pages_.Rollback(0);
  EXPECT_NO_THROW(pages_.CheckAllCommitted());
}

// A number the list holds already is refused, after a deletion too, and the
// list stays whole.
TEST(SortedPageList, ANumberHeldAlreadyIsRefusedAfterADeletionToo) {
  FakePageManager manager;
  TVTRSortedPageList list;
  const auto page = [&manager](int32_t page_no) { return std::make_unique<TVTRPage>(manager, page_no, 0); };
  list.Add(page(1));
  list.Add(page(2));
  TVTRPage* first = list.Find(1);
  list.Delete(2);
  EXPECT_EQ(NativeErrorOf([&] { list.Add(page(1)); }), 30425);
  EXPECT_EQ(list.Find(1), first);
  EXPECT_EQ(list.Find(2), nullptr);
  list.Add(page(3));
  list.Add(page(4));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.SortedPages(), (std::vector<TVTRPage*>{first, list.Find(3), list.Find(4)}));
  std::vector<TVTRPage*> oldest_first;
  list.VisitOldestFirst(clTree, [&oldest_first](TVTRPage& page) {
    oldest_first.push_back(&page);
    return true;
  });
  EXPECT_EQ(oldest_first, list.SortedPages());
}

// The table against a plain map through adds, refused adds and deletions in
// random order over a narrow range of numbers, so that probe sequences run
// into each other, wrap past the last slot and are closed up by deletions;
// it grows from empty on the way.
TEST(PageTable, FindsExactlyTheNumbersItHoldsThroughAddsAndDeletionsInAnyOrder) {
  FakePageManager manager;
  PageTable table;
  std::map<int32_t, TVTRPage*> held;
  RandomSource random(11);
  const auto check_all = [&] {
    ASSERT_EQ(table.Count(), static_cast<int32_t>(held.size()));
    for (int32_t page_no = -2; page_no < 3000; ++page_no) {
      const auto it = held.find(page_no);
      ASSERT_EQ(table.Find(page_no), it == held.end() ? nullptr : it->second) << page_no;
    }
    std::map<int32_t, TVTRPage*> visited;
    table.ForEach([&visited](TVTRPage& page) { visited.emplace(page.PageNo(), &page); });
    ASSERT_EQ(visited, held);
  };
  for (int step = 0; step < 20000; ++step) {
    // Adds outweigh deletions at first and deletions later, so the table
    // fills up to about a thousand pages and empties again.
    const int32_t page_no = random.Below(2000) + (step % 7 == 0 ? 1000 : 0) - 1;
    const bool add = random.Below(20000) >= step;
    if (add) {
      auto page = std::make_unique<TVTRPage>(manager, page_no, 0);
      TVTRPage* const added = page.get();
      const bool taken = table.Insert(page);
      ASSERT_EQ(taken, !held.contains(page_no));
      ASSERT_EQ(page == nullptr, taken);
      if (taken) held.emplace(page_no, added);
    } else {
      const std::unique_ptr<TVTRPage> page = table.Extract(page_no);
      const auto it = held.find(page_no);
      ASSERT_EQ(page.get(), it == held.end() ? nullptr : it->second);
      if (it != held.end()) held.erase(it);
    }
    if (step % 500 == 0) check_all();
  }
  check_all();
  table.Clear();
  held.clear();
  check_all();
}

// A walk visits every slot: once a table empties, whether by deletions (a
// commit) or at once (a rollback), it keeps no more slots than a few hundred
// pages need, so that walks after one large transaction cost what the pages
// now held take; a table that held no more than that keeps its slots.
TEST(PageTable, AnEmptiedTableKeepsOnlyTheSlotsOfAFewPages) {
  FakePageManager manager;
  const auto fill = [&manager](PageTable& table, int32_t pages) {
    for (int32_t page_no = 0; page_no < pages; ++page_no) {
      auto page = std::make_unique<TVTRPage>(manager, page_no, 0);
      ASSERT_TRUE(table.Insert(page));
    }
  };
  for (const bool by_deletions : {true, false}) {
    PageTable table;
    fill(table, 2000);
    ASSERT_GT(table.SlotCount(), PageTable::kKeptSlots);
    if (by_deletions) {
      for (int32_t page_no = 0; page_no < 2000; ++page_no) ASSERT_NE(table.Extract(page_no), nullptr);
    } else {
      table.Clear();
    }
    EXPECT_LE(table.SlotCount(), PageTable::kKeptSlots) << (by_deletions ? "deleted" : "cleared");
    fill(table, 3);
    EXPECT_NE(table.Find(2), nullptr);
    EXPECT_EQ(table.Find(3), nullptr);

    PageTable small;
    fill(small, static_cast<int32_t>(PageTable::kKeptSlots / 2));
    const size_t slots = small.SlotCount();
    if (by_deletions) {
      for (int32_t page_no = 0; page_no < static_cast<int32_t>(PageTable::kKeptSlots / 2); ++page_no)
        ASSERT_NE(small.Extract(page_no), nullptr);
    } else {
      small.Clear();
    }
    EXPECT_EQ(small.SlotCount(), slots) << (by_deletions ? "deleted" : "cleared");
  }
}

TEST(Page, ResizeKeepsTheContentOfOwnedAndBorrowedBuffers) {
  FakePageManager manager;
  TVTRPage page(manager, 1, 0);
  EXPECT_EQ(NativeErrorOf([&] { page.ResizeBuffer(128); }), 20038);
  page.AllocBuffer();
  EXPECT_EQ(page.NextPage(), -1);
  page.Data()[0] = 42;
  EXPECT_EQ(NativeErrorOf([&] { page.ResizeBuffer(63); }), 20039);
  page.ResizeBuffer(200);
  EXPECT_EQ(page.Data()[0], 42);
  std::vector<uint8_t> stored(FakePageManager::kPageSize, 5);
  page.UseBuffer(stored.data());
  EXPECT_FALSE(page.OwnsBuffer());
  page.ResizeBuffer(128);
  EXPECT_TRUE(page.OwnsBuffer());
  page.Buffer()[0] = 6;
  EXPECT_EQ(stored[0], 5);
  EXPECT_EQ(page.Buffer()[1], 5);
}

}  // namespace
