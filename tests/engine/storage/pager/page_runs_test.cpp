// Page-number runs against plain containers: the commit trusts them to say
// which pages are new and which the journal covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/storage/pager/PageRuns.h"
#include "platform/os/Random.h"

namespace {

// Gathers the page numbers that ForEachAfter visits once the first `kept` are skipped, so they can
// be compared with a slice of the pushed vector.
std::vector<int32_t> Listed(const PageRunList& list, size_t kept) {
  std::vector<int32_t> pages;
  list.ForEachAfter(kept, [&pages](int32_t page_no) { pages.push_back(page_no); });
  return pages;
}

TEST(PageRuns, AListKeepsItsOrderThroughRunsThatBreakAndRejoin) {
  struct Case {
    const char* name;
    std::vector<int32_t> pushed;
    size_t runs;
  };
  // The run counts follow from consecutive pushes: {5, 6, 9, 10} makes 5..6 and 9..10, a falling
  // list makes one run per page, and 0 after INT32_MAX starts a new run.
  const Case cases[] = {
      {"one rising run", {5, 6, 7, 8}, 1},
      {"a gap", {5, 6, 9, 10}, 2},
      {"falling", {9, 8, 7}, 3},
      {"a repeat does not extend", {4, 4, 5}, 2},
      {"the largest numbers", {INT32_MAX - 1, INT32_MAX, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageRunList list;
    for (const int32_t page_no : c.pushed) list.PushBack(page_no);
    EXPECT_EQ(list.Size(), c.pushed.size());
    EXPECT_EQ(list.Runs().size(), c.runs);
    // `kept` goes up to the size inclusive, so the empty suffix is checked too.
    for (size_t kept = 0; kept <= c.pushed.size(); ++kept)
      EXPECT_EQ(Listed(list, kept),
                std::vector<int32_t>(c.pushed.begin() + static_cast<ptrdiff_t>(kept), c.pushed.end()));
    // Pops from the back one page at a time, checking Back before each, until the list and its
    // runs are empty.
    for (size_t left = c.pushed.size(); left > 0; --left) {
      EXPECT_EQ(list.Back(), c.pushed[left - 1]);
      list.PopBack();
    }
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Runs().empty());
  }
}

TEST(PageRuns, AListMatchesAVectorUnderMixedPushesAndPops) {
  RandomSource random(26);
  PageRunList list;
  std::vector<int32_t> expected;
  int32_t next = 100;
  for (int step = 0; step < 5000; ++step) {
    // About one step in four pops while the list is non-empty.
    if (!expected.empty() && random.Below(4) == 0) {
      ASSERT_EQ(list.Back(), expected.back());
      list.PopBack();
      expected.pop_back();
    } else {
      // Most pushes are the previous number plus one and extend a run; about one in eight is a
      // random number below 1000 that usually breaks it.
      next = random.Below(8) == 0 ? random.Below(1000) : next + 1;
      list.PushBack(next);
      expected.push_back(next);
    }
    ASSERT_EQ(list.Size(), expected.size());
  }
  const size_t kept = expected.size() / 3;
  EXPECT_EQ(Listed(list, kept),
            std::vector<int32_t>(expected.begin() + static_cast<ptrdiff_t>(kept), expected.end()));
}

TEST(PageRuns, ASetJoinsTouchingRunsAndAnswersLikeASet) {
  struct Case {
    const char* name;
    std::vector<int32_t> inserted;
    std::vector<PageRun> runs;
  };
  const Case cases[] = {
      {"rising", {1, 2, 3}, {{1, 3}}},
      {"falling", {3, 2, 1}, {{1, 3}}},
      {"a gap filled joins both sides", {1, 3, 2}, {{1, 3}}},
      {"repeats change nothing", {7, 7, 8, 7}, {{7, 2}}},
      {"apart", {10, 1, 5}, {{1, 1}, {5, 1}, {10, 1}}},
      {"before the first run", {5, 6, 4, 0}, {{0, 1}, {4, 3}}},
      {"the largest numbers", {INT32_MAX, INT32_MAX - 1, 0}, {{0, 1}, {INT32_MAX - 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageRunSet set;
    for (const int32_t page_no : c.inserted) set.Insert(page_no);
    ASSERT_EQ(set.Runs().size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(set.Runs()[i].First, c.runs[i].First);
      EXPECT_EQ(set.Runs()[i].Count, c.runs[i].Count);
    }
  }

  RandomSource random(7);
  PageRunSet set;
  std::set<int32_t> expected;
  for (int step = 0; step < 4000; ++step) {
    const int32_t page_no = random.Below(3000);
    set.Insert(page_no);
    expected.insert(page_no);
  }
  // The scan runs from -1 to 3001, so numbers just outside the inserted range of 0 to 2999 must
  // answer false too.
  for (int32_t page_no = -1; page_no <= 3001; ++page_no)
    ASSERT_EQ(set.Contains(page_no), expected.contains(page_no)) << page_no;
  // Runs are sorted, and neighbours never touch, since touching runs would have been joined. The
  // end is summed in int64_t so a run ending at INT32_MAX cannot overflow.
  for (size_t i = 1; i < set.Runs().size(); ++i)
    EXPECT_LT(int64_t{set.Runs()[i - 1].First} + set.Runs()[i - 1].Count, set.Runs()[i].First);
}

}  // namespace
