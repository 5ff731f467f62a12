#pragma once
// Page numbers kept as runs of consecutive numbers. A session allocates its
// pages mostly in increasing runs, so these lists stay a few runs long
// however many pages a transaction takes: the commit's bookkeeping does not
// grow with the rows written.
#include <cstddef>
#include <cstdint>
#include <vector>

struct PageRun {
  int32_t First = 0;
  int32_t Count = 0;
};

// Page numbers in the order they were added.
class PageRunList {
 public:
  void PushBack(int32_t page_no);
  // The page added last; the list must not be empty.
  int32_t Back() const;
  void PopBack();
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear();
  const std::vector<PageRun>& Runs() const { return runs_; }
  // Calls visit(page_no) for every page added after the first `kept`, in order.
  template <typename Visit>
  void ForEachAfter(size_t kept, Visit&& visit) const;

 private:
  std::vector<PageRun> runs_;
  size_t size_ = 0;
};

// A set of page numbers: sorted runs that neither overlap nor touch.
class PageRunSet {
 public:
  bool Contains(int32_t page_no) const;
  void Insert(int32_t page_no);
  void Clear() { runs_.clear(); }
  const std::vector<PageRun>& Runs() const { return runs_; }

 private:
  std::vector<PageRun> runs_;
};

template <typename Visit>
void PageRunList::ForEachAfter(size_t kept, Visit&& visit) const {
  if (kept >= size_) return;
  // Marks are taken late in a long list: find the first run from the back.
  size_t run = runs_.size();
  size_t before = size_;
  while (before > kept) before -= static_cast<size_t>(runs_[--run].Count);
  for (auto skip = static_cast<int32_t>(kept - before); run < runs_.size(); ++run, skip = 0) {
    for (int32_t i = skip; i < runs_[run].Count; ++i) visit(runs_[run].First + i);
  }
}
