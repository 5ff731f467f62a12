// The early writes of TVTRPageManager: a session's new pages written to
// their place before its commit, past its bound of changed pages
// (doc/engine-design.md 1.6) and, left alone for a while, below it (1.17).
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "engine/storage/pager/PageManager.h"

namespace {

// What one early write takes at most (never more than half the bound): the
// fewer pages go at a time, the closer what a session keeps stays to the bound.
constexpr int32_t kEarlyWriteBatchBytes = 256 << 10;
// The part of the cache (one part in this many) that sessions' changed pages
// past their bound leave to clean pages: the inner B-tree pages every insert
// passes through stay there.
constexpr int32_t kLeastCleanShare = 8;
// A new page that its session's changed pages have seen this many uses per
// page of the bound go by without it is cold (1.17): a record page an insert
// filled, a leaf of a key that grows at its end. A leaf of keys in no order is
// taken again sooner while its index has fewer leaves than the span's uses.
constexpr uint64_t kColdUsesPerBoundPage = 2;
// The pages a run of consecutive pages of a batch of cold pages holds at
// least on average: a write call for each short run costs more than the
// flush gains.
constexpr std::ptrdiff_t kLeastColdRunPages = 8;

// A file is written in ascending page order.
void SortByPageNo(std::vector<TVTRPage*>& pages) {
  std::ranges::sort(pages, {}, &TVTRPage::PageNo);
}

// The runs of consecutive page numbers of pages sorted by number.
std::ptrdiff_t RunsOf(std::span<TVTRPage* const> sorted) {
  std::ptrdiff_t runs = sorted.empty() ? 0 : 1;
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i]->PageNo() != sorted[i - 1]->PageNo() + 1) ++runs;
  }
  return runs;
}

}  // namespace

void TVTRPageManager::WriteEarlyPastBound(SessionPageSet& set) {
  const int32_t changed = set.DirtyPages.Count();
  const bool past_bound = changed > early_write_bound_ + set.BorrowedRoom;
  const auto blobs = static_cast<size_t>(set.DirtyPages.LaneCount(clNewBlob));
  if ((!past_bound && blobs == 0) || !MayWriteEarly()) return;
  const auto batch = static_cast<size_t>(EarlyWriteBatch());
  // BLOB pages are written once and not used again: a batch of them goes
  // early whatever the bound, so long values keep no memory.
  if (blobs < batch) {
    if (!past_bound) return;
    // BLOB pages waiting go early rather than take room they would not use again.
    if (blobs == 0 && BorrowCacheRoom(set)) return;
  }
  if (changed < set.EarlyWriteAt) return;
  std::vector<TVTRPage*>& early = early_batch_;
  early.clear();
  // Pages taken since a mark were used since, so they lie at the recent end:
  // the walk passes few pages that may not go.
  const auto take = [&](TVTRPage& page) {
    if (page.use_count_ == 0 && MayGoEarlyUnderMark(set, page)) early.push_back(&page);
    return early.size() < batch;
  };
  set.DirtyPages.VisitOldestFirst(clNewBlob, take);
  if (early.size() < batch && past_bound) set.DirtyPages.VisitOldestFirst(clNew, take);
  SortByPageNo(early);
  WriteNewPages(early);
  // BLOB pages are not changed again: the disk works on a batch of them while
  // the transaction goes on, so its commit's flush waits only for what came
  // after. Other pages may be changed and written again; left to the flush,
  // each reaches the disk once.
  if (std::ranges::all_of(early, [](const TVTRPage* page) { return page->lane_ == clNewBlob; }))
    StartWriteBack(early);
  KeepWrittenEarly(set, early);
  // A full batch leaves the next early write to the bound: a wait counted
  // from the list's length would rise by whatever the list gained past the
  // bound between two releases, and the list would creep up with it. Pages
  // that may not go early are not looked at again before the list grows by a
  // batch.
  set.EarlyWriteAt = early.size() < batch ? set.DirtyPages.Count() + static_cast<int32_t>(batch) : 0;
}

bool TVTRPageManager::BorrowCacheRoom(SessionPageSet& set) {
  if (set.BorrowedRoom >= early_write_bound_ || borrowed_room_ >= cache_capacity_ - cache_capacity_ / kLeastCleanShare)
    return false;
  ++borrowed_room_;
  ++set.BorrowedRoom;
  EvictToCapacity();
  return true;
}

void TVTRPageManager::ReturnBorrowedRoom(SessionPageSet& set) {
  borrowed_room_ -= set.BorrowedRoom;
  set.BorrowedRoom = 0;
}

int32_t TVTRPageManager::EarlyWriteBatch() const {
  return std::max(1, std::min(early_write_bound_ / 2, kEarlyWriteBatchBytes / std::max(page_size_, 1)));
}

void TVTRPageManager::LookForColdNewPages(SessionPageSet& set) {
  if (!MayWriteEarly()) return;
  const uint64_t uses = set.DirtyPages.Uses();
  const auto batch = static_cast<size_t>(EarlyWriteBatch());
  const uint64_t span = ColdUses();
  std::vector<TVTRPage*>& early = early_batch_;
  early.clear();
  // The lane runs from the least recently used: the first page used within
  // the span ends the cold ones, and is the next to grow cold.
  uint64_t next_cold = uses + span;
  set.DirtyPages.VisitOldestFirst(clNew, [&](TVTRPage& page) {
    if (page.last_use_ + span > uses) {
      next_cold = page.last_use_ + span;
      return false;
    }
    if (page.use_count_ == 0 && MayGoEarlyUnderMark(set, page)) early.push_back(&page);
    return early.size() < batch;
  });
  if (early.size() < batch) {
    set.ColdCheckAt = next_cold;
    return;
  }
  SortByPageNo(early);
  // Cold pages strewn between pages still in use (records beside the leaves
  // of an index whose keys come in no order) would take a write call each:
  // they wait for the commit's runs, and are looked at again a span later.
  const std::ptrdiff_t runs = RunsOf(early);
  if (runs * kLeastColdRunPages > static_cast<std::ptrdiff_t>(early.size())) {
    set.ColdCheckAt = uses + span;
    return;
  }
  WriteNewPages(early);
  StartWriteBack(early);
  KeepWrittenEarly(set, early);
}

uint64_t TVTRPageManager::ColdUses() const {
  return cold_uses_.value_or(kColdUsesPerBoundPage * static_cast<uint64_t>(early_write_bound_));
}

void TVTRPageManager::KeepWrittenEarly(SessionPageSet& set, std::span<TVTRPage* const> written_pages) {
  for (TVTRPage* page : written_pages) {
    const bool blob = page->lane_ == clNewBlob;
    std::unique_ptr<TVTRPage> written = set.DirtyPages.Delete(page->PageNo());
    written->dirty_ = false;
    // The file holds what the page holds, and no other process writes a page
    // this session allocated: it stands compared as a committed page does
    // (1.19), until another process's commit starts a new epoch.
    written->checked_epoch_ = check_epoch_;
    // Another session may have read the free page's old content meanwhile.
    RetireSharedPage(written->PageNo());
    // A B-tree or record page takes the place of the coldest clean page, so
    // a page the transaction uses again soon is not read back; a BLOB page,
    // written once, only fills room the cache has.
    if (!blob) {
      AddSharedPage(std::move(written));
      EvictToCapacity();
    } else if (shared_pages_.Count() < CleanCapacity()) {
      AddSharedPage(std::move(written));
    }
  }
}
