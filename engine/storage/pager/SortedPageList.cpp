/*
 * Owns pages in a PageTable keyed by page number and threads them, per cache lane, on a doubly
 * linked recency list. The list runs from oldest_ to newest_ through each page's older_ and newer_
 * links. Add inserts a page into the table and links it as the newest in its lane; Delete extracts
 * it and unlinks it. Touch moves a page to its lane's newest end, stamping last_use_ from the
 * running uses_ counter. A page's list_ points back to the list holding it: Add requires it to be
 * null and Delete resets it, while lane_counts_ counts pages per lane.
 */
#include "engine/storage/pager/SortedPageList.h"

#include <algorithm>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"

TVTRSortedPageList::~TVTRSortedPageList() {
  Clear();
}

void TVTRSortedPageList::Add(std::unique_ptr<TVTRPage> page, TVTRCacheLane lane) {
  VTR_ASSERT(page->list_ == nullptr);
  // The page is held by reference because Insert moves it out of the unique_ptr.
  TVTRPage& added = *page;
  // A damaged free-space map can hand out a page that a list holds already.
  if (!pages_.Insert(page)) throw EVTRException::CreateFmt(30425, "Page: %d already used", added.PageNo());
  added.list_ = this;
  added.lane_ = lane;
  ++lane_counts_[lane];
  Link(added);
}

std::unique_ptr<TVTRPage> TVTRSortedPageList::Delete(int32_t page_no) {
  if (pages_.Empty()) throw EVTRException(20165, "TSortedPageList.Delete - no elements in array!");
  std::unique_ptr<TVTRPage> page = pages_.Extract(page_no);
  if (page == nullptr) {
    throw EVTRException::CreateFmt(
        20166, "TSortedPageList.Delete - element not found, key = %d, itemCount = %d", page_no, Count());
  }
  Unlink(*page);
  --lane_counts_[page->lane_];
  page->list_ = nullptr;
  return page;
}

void TVTRSortedPageList::Touch(TVTRPage& page) {
  if (page.list_ != this) throw EVTRException(20167, "Page not found");
  // The lane's newest page needs only a new stamp, since it already sits at the newest end.
  if (newest_[page.lane_] == &page) {
    page.last_use_ = ++uses_;
    return;
  }
  Unlink(page);
  Link(page);
}

TVTRPage* TVTRSortedPageList::LeastRecentUnused(TVTRCacheLane lane) const {
  for (TVTRPage* page = oldest_[lane]; page != nullptr; page = page->newer_) {
    // Pages still in use are skipped; if the oldest two are in use, the third is returned.
    if (page->UseCount() == 0) return page;
  }
  return nullptr;
}

std::vector<TVTRPage*> TVTRSortedPageList::SortedPages() const {
  std::vector<TVTRPage*> sorted;
  sorted.reserve(static_cast<size_t>(pages_.Count()));
  // The table walk visits slots in hash order, so the pages are sorted by number afterwards.
  pages_.ForEach([&sorted](TVTRPage& page) { sorted.push_back(&page); });
  std::sort(sorted.begin(), sorted.end(),
            [](const TVTRPage* a, const TVTRPage* b) { return a->PageNo() < b->PageNo(); });
  return sorted;
}

void TVTRSortedPageList::Clear() {
  // Pages give their buffers back to their manager as they go.
  pages_.Clear();
  // Every lane's end pointers are reset here, since they would otherwise point at pages the table
  // has just freed.
  oldest_ = {};
  newest_ = {};
  lane_counts_ = {};
}

void TVTRSortedPageList::Link(TVTRPage& page) {
  TVTRPage*& newest = newest_[page.lane_];
  page.older_ = newest;
  page.newer_ = nullptr;
  // Each link takes a fresh stamp, so last_use_ rises along a lane from its oldest page to its
  // newest.
  page.last_use_ = ++uses_;
  if (newest != nullptr) newest->newer_ = &page;
  newest = &page;
  if (oldest_[page.lane_] == nullptr) oldest_[page.lane_] = &page;
}

void TVTRSortedPageList::Unlink(TVTRPage& page) {
  (page.older_ != nullptr ? page.older_->newer_ : oldest_[page.lane_]) = page.newer_;
  (page.newer_ != nullptr ? page.newer_->older_ : newest_[page.lane_]) = page.older_;
  page.older_ = page.newer_ = nullptr;
}
