#pragma once
// TVTRSortedPageList: the pages of the shared cache or of one session's dirty
// set, found by page number in constant time, ordered by recency of use for
// eviction and by page number on demand (a commit writes in ascending order).
// The list owns its pages; Delete hands one back.
//
// Recency is kept per lane: the shared cache puts record and BLOB pages in a
// lane of their own, so that its eviction can weigh them against the B-tree
// pages that every look-up passes through. A session's dirty set keeps the
// pages it allocated apart from the pages of committed structures, and its
// BLOB pages apart from the others, so that its early writes find the pages
// that may go, least recently used first, without passing the others.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/storage/pager/Page.h"
#include "engine/storage/pager/PageTable.h"

enum TVTRCacheLane : uint8_t {
  // The shared cache.
  clTree = 0,  // B-tree pages and every other page but record and BLOB pages
  clData = 1,  // record and BLOB pages
  // A session's changed pages.
  clCommitted = 0,  // pages of committed structures: they stay until the commit
  clNew = 1,        // pages the session allocated, but BLOB pages
  clNewBlob = 2,    // BLOB pages the session allocated: written once, they go early first
};
inline constexpr size_t kCacheLanes = 3;

class TVTRSortedPageList {
 public:
  TVTRSortedPageList() = default;
  ~TVTRSortedPageList();
  TVTRSortedPageList(const TVTRSortedPageList&) = delete;
  TVTRSortedPageList& operator=(const TVTRSortedPageList&) = delete;

  int32_t Count() const { return pages_.Count(); }
  int32_t LaneCount(TVTRCacheLane lane) const { return lane_counts_[lane]; }
  bool Empty() const { return pages_.Empty(); }
  void Reserve(int32_t count) { pages_.Reserve(static_cast<size_t>(count)); }

  // Adds a page as the most recently used of its lane; a page number the
  // list holds already raises 30425.
  void Add(std::unique_ptr<TVTRPage> page, TVTRCacheLane lane = clTree);
  // Takes the page out without freeing it (20165 when empty, 20166 when absent).
  std::unique_ptr<TVTRPage> Delete(int32_t page_no);
  TVTRPage* Find(int32_t page_no) const { return pages_.Find(page_no); }
  // Makes the page the most recently used (20167 when it is not in the list).
  void Touch(TVTRPage& page);
  // The least recently used page of the lane that nobody uses, or null.
  TVTRPage* LeastRecentUnused(TVTRCacheLane lane) const;
  // Uses counted since the list began; a page's LastUse is this count when
  // it was added or touched last.
  uint64_t Uses() const { return uses_; }
  // Calls visit(page) for the pages of the lane, least recently used first,
  // while it returns true.
  template <typename Visit>
  void VisitOldestFirst(TVTRCacheLane lane, Visit&& visit) const {
    for (TVTRPage* page = oldest_[lane]; page != nullptr && visit(*page); page = page->newer_) {
    }
  }
  // The pages in ascending page number.
  std::vector<TVTRPage*> SortedPages() const;
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    pages_.ForEach(visit);
  }
  // Frees every page.
  void Clear();

 private:
  void Link(TVTRPage& page);
  void Unlink(TVTRPage& page);

  PageTable pages_;
  std::array<TVTRPage*, kCacheLanes> oldest_{};
  std::array<TVTRPage*, kCacheLanes> newest_{};
  std::array<int32_t, kCacheLanes> lane_counts_{};
  uint64_t uses_ = 0;
};
