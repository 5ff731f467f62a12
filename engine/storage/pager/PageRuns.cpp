/*
 * Holds page numbers as runs of consecutive numbers. PageRunList adds and drops pages only at its
 * end, growing or shrinking the last run, and counts pages in size_. PageRunSet keeps its runs
 * sorted by First and finds a page's run by binary search. On insert it extends, merges or adds
 * runs, so no two runs touch. Run ends are summed in int64_t so that First + Count cannot
 * overflow.
 */
#include "engine/storage/pager/PageRuns.h"

#include <algorithm>

#include "engine/foundation/Invariant.h"

void PageRunList::PushBack(int32_t page_no) {
  // A page one past the last run extends that run: {5,3} plus 8 becomes {5,4}, while 10 starts a
  // new run {10,1}.
  if (!runs_.empty() && int64_t{page_no} == int64_t{runs_.back().First} + runs_.back().Count)
    ++runs_.back().Count;
  else
    runs_.push_back({page_no, 1});
  ++size_;
}

int32_t PageRunList::Back() const {
  VTR_ASSERT(size_ > 0);
  return runs_.back().First + (runs_.back().Count - 1);
}

void PageRunList::PopBack() {
  VTR_ASSERT(size_ > 0);
  // A run emptied here is dropped, so no run keeps a zero Count.
  if (--runs_.back().Count == 0) runs_.pop_back();
  --size_;
}

void PageRunList::Clear() {
  runs_.clear();
  size_ = 0;
}

bool PageRunSet::Contains(int32_t page_no) const {
  // The last run starting at or before the page.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), page_no,
                                      [](int32_t page, const PageRun& run) { return page < run.First; });
  if (after == runs_.begin()) return false;
  const PageRun& run = *(after - 1);
  // With runs {3,2} and {10,1}, page 4 lands in {3,2} since 4 < 5, but page 5 does not.
  return int64_t{page_no} < int64_t{run.First} + run.Count;
}

void PageRunSet::Insert(int32_t page_no) {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), page_no,
                                [](int32_t page, const PageRun& run) { return page < run.First; });
  const auto end_of = [](const PageRun& run) { return int64_t{run.First} + run.Count; };
  const bool joins_next = after != runs_.end() && int64_t{page_no} + 1 == after->First;
  if (after != runs_.begin()) {
    PageRun& before = *(after - 1);
    if (page_no < end_of(before)) return;
    // With runs {3,2} and {6,1}, inserting 5 makes {3,3} and then merges {6,1} into {3,4}.
    if (page_no == end_of(before)) {
      ++before.Count;
      if (joins_next) {
        before.Count += after->Count;
        runs_.erase(after);
      }
      return;
    }
  }
  if (joins_next) {
    --after->First;
    ++after->Count;
    return;
  }
  runs_.insert(after, PageRun{page_no, 1});
}
