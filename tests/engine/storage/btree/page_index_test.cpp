/*
 * Exercises the B-tree maps that record an amount per page number, built over a MemoryPageManager:
 * record counts up to a capacity, or bytes for blob pages. The tests cover finding a page with
 * room, which searches the last leaf from its end and then the first leaf from its start, and
 * adding at a found place after the tree has moved. They also cover record numbering in page
 * order, emptying and dropping, sessions with marks, commits and rollbacks, damaged trees that
 * must raise error codes, and calls made before any tree exists. Every test builds its own manager
 * and map and calls CreateTree before using the map.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <span>

#include "tests/engine/storage/btree/BTreeTestSupport.h"
#include "tests/support/EngineErrors.h"

namespace {

// The session for all work; one search case uses kSession + 1 as the other session.
constexpr int32_t kSession = 0;

// pages_ is declared before map_, so it is constructed first, which map_ needs since it takes
// pages_ in its constructor. A capacity of 3 makes a page full at three records.
class RecordPageMap : public ::testing::Test {
 protected:
  RecordPageMap() : map_(pages_) {
    map_.Capacity = 3;
    map_.CreateTree(kSession);
  }

  // Enters `records` records on a page.
  void Fill(int32_t page_no, int records) {
    // Each AddRecord adds one to the page's amount. A page not yet in the map enters with an
    // amount of 1.
    for (int i = 0; i < records; ++i) map_.AddRecord(kSession, page_no);
  }
  // Returns nullopt when no page has room; otherwise returns the page the search picked.
  std::optional<int32_t> PageWithRoom() {
    int32_t page_no = -1;
    return map_.FindPageWithRoom(kSession, page_no) ? std::optional<int32_t>(page_no) : std::nullopt;
  }

  MemoryPageManager pages_;
  TVTRBTreeRecordPageIndex map_;
  // Lets WithTreeRoot read the map's pages as B-tree pages whose keys are 4-byte page numbers.
  TVTRPageKeyRef key_ref_;
};

TEST_F(RecordPageMap, AFullPageIsNeverOfferedAndRefusesAnotherRecord) {
  // Three records reach the capacity of 3: the page is no longer offered, a fourth record raises
  // 20106, and removing one offers the page again.
  Fill(7, 3);
  EXPECT_EQ(PageWithRoom(), std::nullopt);
  EXPECT_EQ(NativeErrorOf([&] { map_.AddRecord(kSession, 7); }), 20106);
  map_.RemoveRecord(kSession, 7);
  EXPECT_EQ(PageWithRoom(), 7);
}

// All four pages fit in one leaf. In each round only `open` has amount 2 and the rest have 3, so
// the search must reach every position whatever page is open.
TEST_F(RecordPageMap, TheTwoPassesOverASingleLeafLookAtEveryEntryFavouringTheHighestPages) {
  const int32_t pages[] = {10, 20, 30, 40};
  for (const int32_t open : pages) {
    for (const int32_t page_no : pages) {
      TVTRKeyPath path;
      // The first round enters the pages through Fill; later rounds find them and set their
      // amounts in place.
      if (map_.Find(kSession, page_no, path)) {
        map_.SetValue(kSession, path, page_no == open ? 2 : 3);
      } else {
        Fill(page_no, page_no == open ? 2 : 3);
      }
    }
    EXPECT_EQ(PageWithRoom(), open);
  }
  TVTRKeyPath path;
  ASSERT_TRUE(map_.Find(kSession, 10, path));
  // Now page 10 has 1 and page 40 has 2. Both have room, and the search must return 40.
  map_.SetValue(kSession, path, 1);
  EXPECT_EQ(PageWithRoom(), 40) << "the last leaf is searched from its end first";
}

TEST(RecordPageMapSearch, LooksAtTheLastLeafFromItsEndThenTheFirstLeafFromItsStart) {
  // Small pages make a tree of three levels. The expected choice comes from a
  // walk along the leaves; the search itself descends to the two ends.
  MemoryPageManager pages(256);
  TVTRBTreeRecordPageIndex map(pages);
  map.Capacity = 3;
  map.CreateTree(kSession);
  std::vector<int32_t> page_numbers;
  for (int32_t page_no = 0; page_no < 3000; ++page_no) page_numbers.push_back(page_no * 3);
  std::mt19937 random(17);
  std::shuffle(page_numbers.begin(), page_numbers.end(), random);
  for (const int32_t page_no : page_numbers)
    for (int i = 0; i < 3; ++i) map.AddRecord(kSession, page_no);

  // A page's amount and the leaf position of its entry, as the walk saw them.
  struct Entry {
    int32_t page_no;
    uint16_t amount;
    TVTRKeyPathLevel place;
  };
  // Models the search. Entries come from a First/Next walk. The last leaf is read from its end and
  // the first leaf from its start, and each pass stops one short of a leaf of 2 or more entries.
  // On a single leaf the two passes cover every entry between them. With several leaves, pages in
  // middle leaves are never reported.
  const auto expected = [&]() -> std::optional<Entry> {
    std::vector<Entry> entries;
    TVTRKeyPath path;
    for (bool found = map.First(kSession, path); found; found = map.Next(kSession, path))
      entries.push_back({map.GetKey(kSession, path),
                         map.GetValue(kSession, path),
                         {path.Deepest().PageNo, path.Deepest().Position, 0}});
    const auto leaf_of = [&](int32_t leaf) {
      std::vector<Entry> on_leaf;
      for (const Entry& entry : entries)
        if (entry.place.PageNo == leaf) on_leaf.push_back(entry);
      return on_leaf;
    };
    // The first and last leaves are taken from the leaf pages of the walk's first and last
    // entries.
    const std::vector<Entry> last = leaf_of(entries.back().place.PageNo);
    const std::vector<Entry> first = leaf_of(entries.front().place.PageNo);
    // A leaf of two or more entries leaves its far end to the other pass.
    for (size_t k = 0; k < (last.size() >= 2 ? last.size() - 1 : last.size()); ++k)
      if (last[last.size() - 1 - k].amount < 3) return last[last.size() - 1 - k];
    for (size_t k = 0; k < (first.size() >= 2 ? first.size() - 1 : first.size()); ++k)
      if (first[k].amount < 3) return first[k];
    return std::nullopt;
  };
  TVTRPageKeyRef key_ref;
  // Checks the tree has three levels: the root is not a leaf, and neither is its first child.
  WithTreeRoot(pages, key_ref, kSession, map.Root(), [&](TVTRBTreePage& root) {
    ASSERT_FALSE(root.Leaf());
    TVTRBTreePage child = root.Child();
    child.GetPage(kSession, root.ChildPage(0));
    EXPECT_FALSE(child.Leaf()) << "the map should have three levels";
  });
  std::vector<int32_t> in_order = page_numbers;
  std::sort(in_order.begin(), in_order.end());
  const auto set_amount = [&](int32_t page_no, uint16_t amount) {
    TVTRKeyPath path;
    ASSERT_TRUE(map.Find(kSession, page_no, path));
    map.SetValue(kSession, path, amount);
  };
  std::vector<int32_t> opened;
  // Each round first makes the previous round's pages full again, so only this round's pages have
  // room.
  for (int round = 0; round < 300; ++round) {
    // A few pages get room, near either end of the map or anywhere.
    for (const int32_t page_no : opened) set_amount(page_no, 3);
    opened.clear();
    // Opens up to three pages at amount 2. Each one is drawn near the start (index below 40), near
    // the end, or from anywhere.
    for (int n = static_cast<int>(random() % 4); n > 0; --n) {
      const size_t near_end = random() % 40;
      const size_t at[] = {near_end, in_order.size() - 1 - near_end, random() % in_order.size()};
      opened.push_back(in_order[at[random() % 3]]);
      set_amount(opened.back(), 2);
    }
    const std::optional<Entry> wanted = expected();
    int32_t found = -1;
    TVTRKeyPathLevel place{-1, -1, 0};
    // Besides the page, the search reports the leaf and position of its entry, and both must match
    // the walk.
    ASSERT_EQ(map.FindPageWithRoom(kSession, found, &place), wanted.has_value()) << "round " << round;
    if (!wanted) continue;
    ASSERT_EQ(found, wanted->page_no) << "round " << round;
    ASSERT_EQ(place.PageNo, wanted->place.PageNo);
    ASSERT_EQ(place.Position, wanted->place.Position);
  }
}

// Removing twice takes page 5 from 2 to 0, which removes its entry; a third removal raises 20111.
// Page 9 is set to 0 in place, so removing from it raises 20112. After 9 is reset to 2,
// subtracting 5 takes it out of the map.
TEST_F(RecordPageMap, APageLeavesTheMapWithItsLastRecord) {
  Fill(5, 2);
  Fill(9, 1);
  map_.RemoveRecord(kSession, 5);
  map_.RemoveRecord(kSession, 5);
  TVTRKeyPath path;
  EXPECT_FALSE(map_.Find(kSession, 5, path));
  EXPECT_EQ(NativeErrorOf([&] { map_.RemoveRecord(kSession, 5); }), 20111);
  ASSERT_TRUE(map_.Find(kSession, 9, path));
  map_.SetValue(kSession, path, 0);
  EXPECT_EQ(NativeErrorOf([&] { map_.RemoveRecord(kSession, 9); }), 20112);
  map_.SetValue(kSession, path, 2);
  map_.SubtractAmount(kSession, 5, 9);
  EXPECT_FALSE(map_.Find(kSession, 9, path)) << "taking more than stored empties the page";
}

TEST_F(RecordPageMap, AddingAtTheFoundPlaceCountsTheFoundPageEvenAfterTheMapMoved) {
  // Pages enter out of order and leaves split between a find and its add,
  // so a found place often no longer holds the page's entry by then.
  std::mt19937 random(5);
  std::map<int32_t, int> model;
  const auto amount_of = [&](int32_t page_no) {
    TVTRKeyPath path;
    return map_.Find(kSession, page_no, path) ? int{map_.GetValue(kSession, path)} : 0;
  };
  for (int step = 0; step < 3000; ++step) {
    int32_t page_no = -1;
    // When the search finds nothing, a new random page is added through this place as well. Only
    // pages missing from model are added this way.
    TVTRKeyPathLevel place{-1, 0, 0};
    if (!map_.FindPageWithRoom(kSession, page_no, &place)) {
      page_no = static_cast<int32_t>(random() % 100000);
      if (model.contains(page_no)) continue;
    }
    for (int moves = static_cast<int>(random() % 3); moves > 0; --moves) {
      const int32_t other = static_cast<int32_t>(random() % 100000);
      // Pages the model holds as full are skipped. model[other] inserts a 0 count before the add
      // increments it; when other == page_no the short-circuit skips it.
      if (other == page_no || model[other] == 3) continue;
      map_.AddRecord(kSession, other);
      ++model[other];
    }
    map_.AddRecordAt(kSession, page_no, place);
    ++model[page_no];
  }
  // Every page the model counted must hold exactly that amount in the map.
  for (const auto& [page_no, records] : model) ASSERT_EQ(amount_of(page_no), records) << "page " << page_no;
  WithTreeRoot(pages_, key_ref_, kSession, map_.Root(), [](TVTRBTreePage& root) {
    EXPECT_FALSE(root.Leaf()) << "the map should span several leaves";
  });
}

using MapStep = std::function<void(TVTRPageManager&, TVTRBTreeRecordPageIndex&)>;

// A search after a fixed run of finds and counts: `before` comes first, on a
// new map of capacity 3, and `after` changes what the search must see.
struct SearchCase {
  // The case's label, shown through SCOPED_TRACE.
  const char* what;
  MapStep before;
  MapStep after;
  // The session that runs the final search.
  int32_t searching_session;
  // The page the search must return; nullopt means no page has room.
  std::optional<int32_t> expected;
};

// A step that changes nothing.
const MapStep kNothing = [](TVTRPageManager&, TVTRBTreeRecordPageIndex&) {};

// Sets the amount of a page the map holds.
void SetAmountOf(TVTRBTreeRecordPageIndex& map, int32_t page_no, uint16_t amount) {
  // Asserts that the page is present before its amount is changed.
  TVTRKeyPath path;
  ASSERT_TRUE(map.Find(kSession, page_no, path));
  map.SetValue(kSession, path, amount);
}

// Each case's search must answer as one that looks at the leaves.
void ExpectSearches(std::span<const SearchCase> cases, const MapStep& run) {
  // Each case gets a fresh manager and map, then runs its before step, the shared run, its after
  // step, and the search.
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPageManager pages;
    TVTRBTreeRecordPageIndex map(pages);
    map.Capacity = 3;
    map.CreateTree(kSession);
    c.before(pages, map);
    run(pages, map);
    // An ASSERT inside the run ends only the lambda, so the case stops here rather than searching
    // a map that was set up wrongly.
    if (::testing::Test::HasFatalFailure()) return;
    c.after(pages, map);
    int32_t page_no = -1;
    const bool found = map.FindPageWithRoom(c.searching_session, page_no);
    EXPECT_EQ(found ? std::optional<int32_t>(page_no) : std::nullopt, c.expected);
  }
}

// After the run, page 9 is full and page 7 has 2. Page 7 is found while it keeps its room. Any
// change that gives room elsewhere, fills or removes 7, rolls it back, or hides it from the
// searching session changes the answer.
TEST(RecordPageMapSearch, APageCountedWhereItWasFoundIsFoundAgainOnlyWhileNothingElseChanged) {
  // The run finds page 7 with room and counts a record at its place.
  const auto fill = [](TVTRBTreeRecordPageIndex& map, int32_t page_no, int records) {
    for (int i = 0; i < records; ++i) map.AddRecord(kSession, page_no);
  };
  const auto full_9_and_7_with_one = [&](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) {
    fill(map, 9, 3);
    fill(map, 7, 1);
  };
  // The empty tree is committed before page 7 enters, so page 7 and the run's record are
  // uncommitted.
  const auto committed_empty_then_7_with_one = [&](TVTRPageManager& pages, TVTRBTreeRecordPageIndex& map) {
    pages.Commit(kSession);
    fill(map, 7, 1);
  };
  const SearchCase cases[] = {
      {"nothing changed", full_9_and_7_with_one, kNothing, kSession, 7},
      {"the page filled up", full_9_and_7_with_one,
       [&](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) {
         int32_t page_no = -1;
         TVTRKeyPathLevel place{-1, 0, 0};
         ASSERT_TRUE(map.FindPageWithRoom(kSession, page_no, &place));
         map.AddRecordAt(kSession, page_no, place);
       },
       kSession, std::nullopt},
      {"a page searched first got room", full_9_and_7_with_one,
       [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { map.RemoveRecord(kSession, 9); }, kSession, 9},
      {"the page's amount was set", full_9_and_7_with_one,
       [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { SetAmountOf(map, 7, 3); }, kSession,
       std::nullopt},
      {"the page left the map", full_9_and_7_with_one,
       [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { map.SubtractAmount(kSession, 3, 7); }, kSession,
       std::nullopt},
      {"a page entered the map", full_9_and_7_with_one,
       [&](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { fill(map, 11, 1); }, kSession, 11},
      {"the map was emptied", full_9_and_7_with_one,
       [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { map.EmptyTree(kSession); }, kSession,
       std::nullopt},
      {"a rollback to the mark",
       [&](TVTRPageManager& pages, TVTRBTreeRecordPageIndex& map) {
         // The mark comes before page 7 enters, so rolling back to it removes page 7 and the run's
         // record, while page 9 stays full.
         pages.MarkSession(kSession);
         fill(map, 7, 1);
       },
       [](TVTRPageManager& pages, TVTRBTreeRecordPageIndex&) { pages.RollbackToMark(kSession); }, kSession,
       std::nullopt},
      {"a rollback", committed_empty_then_7_with_one,
       [](TVTRPageManager& pages, TVTRBTreeRecordPageIndex&) { pages.Rollback(kSession); }, kSession,
       std::nullopt},
      {"another session searches", committed_empty_then_7_with_one, kNothing, kSession + 1, std::nullopt},
  };
  ExpectSearches(cases, [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) {
    int32_t page_no = -1;
    TVTRKeyPathLevel place{-1, 0, 0};
    ASSERT_TRUE(map.FindPageWithRoom(kSession, page_no, &place));
    ASSERT_EQ(page_no, 7);
    map.AddRecordAt(kSession, page_no, place);
  });
}

// The run leaves pages 5, 9 and 11 full. In each case the expected page is the one that gets room
// or enters after the run.
TEST(RecordPageMapSearch, ASearchThatMetNoRoomMeetsNoneAgainOnlyWhileNewPagesFillingUpAreAllThatChanged) {
  // The run fills pages 5 and 9, meets no room, enters page 11 and fills it
  // through its found place, and meets no room again.
  const SearchCase cases[] = {
      {"nothing changed", kNothing, kNothing, kSession, std::nullopt},
      {"a full page got room", kNothing,
       [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { map.RemoveRecord(kSession, 5); }, kSession, 5},
      {"a full page's amount was set", kNothing,
       [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { SetAmountOf(map, 9, 1); }, kSession, 9},
      {"another page entered", kNothing,
       [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) { map.AddRecord(kSession, 13); }, kSession, 13},
      {"a rollback to the mark",
       [](TVTRPageManager& pages, TVTRBTreeRecordPageIndex& map) {
         // The mark and commit cases enter page 5 with 1 record before the run. Rolling back to
         // the mark, or searching from the other session, sees page 5 at that amount, so it has
         // room.
         map.AddRecord(kSession, 5);
         pages.MarkSession(kSession);
       },
       [](TVTRPageManager& pages, TVTRBTreeRecordPageIndex&) { pages.RollbackToMark(kSession); }, kSession,
       5},
      {"another session searches",
       [](TVTRPageManager& pages, TVTRBTreeRecordPageIndex& map) {
         map.AddRecord(kSession, 5);
         pages.Commit(kSession);
       },
       kNothing, kSession + 1, 5},
  };
  ExpectSearches(cases, [](TVTRPageManager&, TVTRBTreeRecordPageIndex& map) {
    for (const int32_t page_no : {5, 9}) {
      TVTRKeyPath path;
      // Find runs again on each pass, so it enters the page and then adds records until the amount
      // is 3.
      while (!map.Find(kSession, page_no, path) || map.GetValue(kSession, path) < 3)
        map.AddRecord(kSession, page_no);
    }
    int32_t page_no = -1;
    ASSERT_FALSE(map.FindPageWithRoom(kSession, page_no));
    map.AddRecord(kSession, 11);
    // Page 11 entered with 1 record, so two adds at the found place make it full.
    for (int record = 2; record <= 3; ++record) {
      TVTRKeyPathLevel place{-1, 0, 0};
      ASSERT_TRUE(map.FindPageWithRoom(kSession, page_no, &place));
      ASSERT_EQ(page_no, 11);
      map.AddRecordAt(kSession, page_no, place);
    }
    ASSERT_FALSE(map.FindPageWithRoom(kSession, page_no));
  });
}

TEST_F(RecordPageMap, RecordNumbersWalkThePagesInPageOrderAcrossLeaves) {
  // Enough pages for several leaves, entered out of order, with 1 to 3 records each.
  std::mt19937 random(11);
  // Odd page numbers from -5 to 1997 give 1002 pages, negative ones included, with 1 to 3 records
  // each.
  std::vector<int32_t> page_numbers;
  for (int32_t page_no = -5; page_no < 2000; page_no += 2) page_numbers.push_back(page_no);
  std::shuffle(page_numbers.begin(), page_numbers.end(), random);
  std::map<int32_t, int> records;
  for (const int32_t page_no : page_numbers) Fill(page_no, records[page_no] = 1 + random() % 3);
  TVTRPageKeyRef key_ref;
  WithTreeRoot(pages_, key_ref, kSession, map_.Root(), [](TVTRBTreePage& root) {
    EXPECT_FALSE(root.Leaf()) << "the map should span several leaves";
  });

  int64_t number = 0;
  // Record numbers count from 0 across pages in key order. If page -5 holds 2 records and -3 holds
  // 1, numbers 0 and 1 are ordinals 0 and 1 of page -5, and number 2 is ordinal 0 of page -3.
  for (const auto& [page_no, count] : records) {
    for (int32_t ordinal = 0; ordinal < count; ++ordinal, ++number) {
      int32_t found_page = -1, found_ordinal = -1;
      map_.LocateRecordNo(kSession, found_page, found_ordinal, number);
      ASSERT_EQ(found_page, page_no);
      ASSERT_EQ(found_ordinal, ordinal);
      int64_t back = -1;
      map_.GetRecordNo(kSession, page_no, back, ordinal);
      ASSERT_EQ(back, number);
    }
  }
  // number now equals the total number of records, one past the last, so locating it raises 20113.
  EXPECT_EQ(NativeErrorOf([&] {
              int32_t page_no, ordinal;
              map_.LocateRecordNo(kSession, page_no, ordinal, number);
            }),
            20113);
  int32_t first = 0, last = 0, next = 0, prior = 0;
  ASSERT_TRUE(map_.FirstPage(kSession, first));
  ASSERT_TRUE(map_.LastPage(kSession, last));
  EXPECT_EQ(first, records.begin()->first);
  EXPECT_EQ(last, records.rbegin()->first);
  EXPECT_FALSE(map_.NextPage(kSession, last, next));
  EXPECT_FALSE(map_.PriorPage(kSession, first, prior));
  int32_t walked = 0;
  // A walk from the first page by NextPage takes one step fewer than there are pages.
  for (int32_t page_no = first; map_.NextPage(kSession, page_no, next); page_no = next) ++walked;
  EXPECT_EQ(walked, static_cast<int32_t>(records.size()) - 1);
  // Every page in the map is odd, so page 0 is absent, and each lookup by page raises its own
  // code.
  EXPECT_EQ(NativeErrorOf([&] { map_.NextPage(kSession, 0, next); }), 20104);
  EXPECT_EQ(NativeErrorOf([&] { map_.PriorPage(kSession, 0, prior); }), 20105);
  EXPECT_EQ(NativeErrorOf([&] { map_.GetRecordNo(kSession, 0, number, 0); }), 20114);
}

TEST_F(RecordPageMap, EmptyingKeepsOnlyTheRootAndDroppingFreesIt) {
  // 1500 entries span several leaves, so emptying has pages to delete.
  for (int32_t page_no = 0; page_no < 1500; ++page_no) Fill(page_no, 1);
  const int32_t root = map_.Root();
  map_.EmptyTree(kSession);
  EXPECT_EQ(map_.Root(), root);
  // Deleted pages count as live until the commit frees them, so the check comes after it.
  pages_.Commit(kSession);
  EXPECT_EQ(pages_.LivePages(), 1);
  EXPECT_EQ(PageWithRoom(), std::nullopt);
  map_.DropTree(kSession);
  pages_.Commit(kSession);
  EXPECT_EQ(pages_.LivePages(), 0);
  EXPECT_EQ(map_.Root(), -1);
}

// A record page map of one node over a dozen leaves, damaged the way a
// damaged file holds it: links and child pointers that lead elsewhere.
class DamagedPageMap : public RecordPageMap {
 protected:
  DamagedPageMap() {
    // The pages are committed, so each damage written by SetI32 becomes the state that a later
    // Rollback returns to.
    for (int32_t page_no = 0; page_no < kPages; ++page_no) Fill(page_no, 1);
    pages_.Commit(kSession);
    WithTreeRoot(pages_, key_ref_, kSession, map_.Root(), [&](TVTRBTreePage& root) {
      EXPECT_FALSE(root.Leaf());
      for (int32_t i = 0; i < root.Count(); ++i) leaves_.push_back(root.ChildPage(i));
    });
  }

  // Writes four bytes into a page's data and commits them. The inner scope releases the held page
  // before the commit.
  void SetI32(int32_t page_no, int32_t offset, int32_t value) {
    {
      HeldPage page(pages_.GetPage(kSession, page_no, ptTableIndex));
      StoreI32(page->Data() + offset, value);
      page->SetDirty(true);
    }
    pages_.Commit(kSession);
  }
  void SetPrev(int32_t page_no, int32_t prev) { SetI32(page_no, 2, prev); }
  void SetNext(int32_t page_no, int32_t next) { SetI32(page_no, 6, next); }
  // A node entry is a 4-byte key and the 4-byte child page.
  void SetChild(int32_t entry, int32_t child) { SetI32(map_.Root(), 18 + entry * 8 + 4, child); }
  // A leaf's first key is the page number of its first entry.
  int32_t FirstKeyOf(int32_t leaf_no) {
    return WithTreeRoot(pages_, key_ref_, kSession, leaf_no,
                        [](TVTRBTreePage& leaf) { return LoadI32(leaf.EntryKey(0)); });
  }
  // The entries in index order from the first, as far as the walk goes.
  int64_t WalkForward() {
    // Counts entries from First along Next; a damaged link raises an error partway through.
    TVTRKeyPath path;
    int64_t steps = 0;
    for (bool found = map_.First(kSession, path); found; found = map_.Next(kSession, path)) ++steps;
    return steps;
  }

  static constexpr int32_t kPages = 4000;
  std::vector<int32_t> leaves_;
};

// The third leaf's next link leads back to the first leaf. Locating the last record (number 3999)
// raises 20032; a forward walk raises 20034 with the checked message.
TEST_F(DamagedPageMap, WalksAlongALinkBackToAnEarlierLeafEnd) {
  ASSERT_GE(leaves_.size(), 4u);
  SetNext(leaves_[2], leaves_[0]);
  const auto locate = [&](int64_t number) {
    int32_t page_no, ordinal;
    map_.LocateRecordNo(kSession, page_no, ordinal, number);
  };
  EXPECT_EQ(NativeErrorOf([&] { locate(kPages - 1); }), 20032);
  EXPECT_EQ(EngineErrorMessageOf([&] { WalkForward(); }).substr(0, 44),
            "Index integrity violated. Invlaid leaf link.");
  EXPECT_EQ(NativeErrorOf([&] { WalkForward(); }), 20034);
}

// The second leaf names itself as its previous page. Numbering a page on it raises 20032, and
// walking back from the last entry raises 20033.
TEST_F(DamagedPageMap, WalksAlongALeafThatIsItsOwnPreviousPageEnd) {
  SetPrev(leaves_[1], leaves_[1]);
  int64_t number;
  EXPECT_EQ(NativeErrorOf([&] { map_.GetRecordNo(kSession, FirstKeyOf(leaves_[1]), number, 0); }), 20032);
  TVTRKeyPath path;
  EXPECT_EQ(NativeErrorOf([&] {
              for (bool found = map_.Last(kSession, path); found; found = map_.Prior(kSession, path)) {
              }
            }),
            20033);
}

TEST_F(DamagedPageMap, AnEntryOutOfOrderEndsAWalkInStorageOrder) {
  const int32_t first_of_second_leaf = FirstKeyOf(leaves_[1]);
  int32_t page_no;
  // Offset 18 holds the leaf's first entry key, the same place as entry 0's key in SetChild.
  SetI32(leaves_[1], 18, 0);  // the second leaf's first entry now names page 0 again
  // The key just before the second leaf's first entry is the last page on the first leaf, so its
  // next page would be the damaged entry.
  EXPECT_EQ(NativeErrorOf([&] { map_.NextPage(kSession, first_of_second_leaf - 1, page_no); }), 20104);
  // 8000 is above every page number in the map, which runs from 0 to 3999.
  SetI32(leaves_[1], 18, kPages * 2);
  EXPECT_EQ(NativeErrorOf([&] { map_.PriorPage(kSession, first_of_second_leaf + 1, page_no); }), 20105);
}

// Checking integrity and emptying both raise 20032. Rollback restores the committed damage. A walk
// that reports each move to TVTRPathWalk also meets a leaf twice and raises 20032.
TEST_F(DamagedPageMap, NodesSharingAChildAreWalkedOnceAndReported) {
  // Every child is one of two leaves that link to each other both ways, so
  // the links agree with the node and only the sharing tells the damage.
  for (size_t i = 0; i < leaves_.size(); ++i) SetChild(static_cast<int32_t>(i), leaves_[i % 2]);
  SetNext(leaves_[1], leaves_[0]);
  SetPrev(leaves_[0], leaves_[1]);
  EXPECT_EQ(NativeErrorOf([&] {
              TVTRKeyPath path;
              WithTreeRoot(pages_, key_ref_, kSession, map_.Root(),
                           [&](TVTRBTreePage& root) { root.CheckIntegrity(kSession, path); });
            }),
            20032);
  EXPECT_EQ(NativeErrorOf([&] { map_.EmptyTree(kSession); }), 20032);
  pages_.Rollback(kSession);
  EXPECT_EQ(NativeErrorOf([&] {
              TVTRKeyPath path;
              map_.First(kSession, path);
              TVTRPathWalk walk(path);
              while (map_.Next(kSession, path)) walk.Moved(path);
            }),
            20032);
  // A search that finds nothing in a subtree does not search it again.
  for (const int32_t leaf : {leaves_[0], leaves_[1]}) SetI32(leaf, 14, 0);  // no entries, no extra header
  // With both leaves emptied, a FindKey with no key (scNone) descends through the shared children
  // and must still raise 20032.
  EXPECT_EQ(NativeErrorOf([&] {
              TVTRKeyPath path;
              WithTreeRoot(pages_, key_ref_, kSession, map_.Root(),
                           [&](TVTRBTreePage& root) { root.FindKey(kSession, true, path, scNone, nullptr); });
            }),
            20032);
}

// The map has no tree because CreateTree is never called. Each operation raises its own code, and
// none needs a valid path.
TEST(PageMap, OperationsWithoutATreeRaiseTheirCodes) {
  MemoryPageManager pages;
  TVTRBTreeRecordPageIndex map(pages);
  TVTRKeyPath path;
  const std::pair<int32_t, std::function<void()>> cases[] = {
      {20115, [&] { map.First(kSession, path); }},     {20116, [&] { map.Last(kSession, path); }},
      {20117, [&] { map.Find(kSession, 1, path); }},   {20118, [&] { map.AddRecord(kSession, 1); }},
      {20110, [&] { map.RemoveRecord(kSession, 1); }}, {20099, [&] { map.Next(kSession, path); }},
      {20101, [&] { map.Prior(kSession, path); }},     {20103, [&] { map.GetKey(kSession, path); }},
      {20107, [&] { map.GetValue(kSession, path); }},  {20108, [&] { map.SetValue(kSession, path, 1); }},
  };
  for (const auto& [code, action] : cases) EXPECT_EQ(NativeErrorOf(action), code);
}

TEST(BlobPageMap, APageHasRoomWhileItsBytesStayBelowTheDataSizeLessTwo) {
  MemoryPageManager pages;
  TVTRBTreeBlobPageIndex map(pages);
  map.CreateTree(kSession);
  // Blob amounts are bytes. Page 3 reaches limit - 1 after adding limit - 4 and then 3.
  const int32_t limit = pages.PageDataSize() - 2;
  map.AddAmount(kSession, limit - 4, 3);
  map.AddAmount(kSession, 3, 3);
  int32_t page_no = -1;
  // A further byte would bring page 3 to limit, which is not below limit, so the search refuses it
  // and AddAmount raises 20106.
  EXPECT_FALSE(map.FindPageWithRoom(kSession, 1, page_no));
  EXPECT_EQ(NativeErrorOf([&] { map.AddAmount(kSession, 1, 3); }), 20106);
  // Page 3 falls to limit - 101. Adding 99 gives limit - 2, below limit, so page 3 is found.
  map.SubtractAmount(kSession, 100, 3);
  ASSERT_TRUE(map.FindPageWithRoom(kSession, 99, page_no));
  EXPECT_EQ(page_no, 3);
}

}  // namespace
