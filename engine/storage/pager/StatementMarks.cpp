// The statement marks of TVTRPageManager: the before-images a mark keeps of
// the pages its session takes to change, and the rollback to them
// (doc/engine-design.md 1.10).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/PageManager.h"

namespace {

// The before-images whose memory a session keeps from one mark to the next:
// the pages one row's change takes, with room to spare.
constexpr size_t kSpareMarkImages = 16;

bool IsNew(const std::vector<bool>& pages, int32_t page_no) {
  const auto index = static_cast<size_t>(page_no);
  return index < pages.size() && pages[index];
}

// Clears the marks of the pages added past the first `kept`.
void ForgetNewSince(std::vector<bool>& pages, const PageRunList& added, size_t kept) {
  added.ForEachAfter(kept, [&pages](int32_t page_no) {
    const auto index = static_cast<size_t>(page_no);
    if (index < pages.size()) pages[index] = false;
  });
}

}  // namespace

bool TVTRPageManager::MayGoEarlyUnderMark(const SessionPageSet& set, const TVTRPage& page) {
  if (!set.Mark) return true;
  // A rollback to the mark gives such a page back.
  if (IsNew(set.NewSinceMark, page.PageNo())) return true;
  // Not taken since the mark: the file then holds what it held at the mark.
  // A page taken since holds its content of the mark only in the mark's
  // image, or (when it rejoined after going early) only in the file.
  return page.dirty_since_ < set.Mark->Generation && page.imaged_in_ != set.Mark->Generation;
}

void TVTRPageManager::EndMark(SessionPageSet& set) {
  if (!set.Mark) return;
  ForgetNewSince(set.NewSinceMark, set.AddedPages, set.Mark->AddedCount);
  set.Mark.reset();
  DropImagesPastSpare(set);
}

void TVTRPageManager::DropImagesPastSpare(SessionPageSet& set) {
  if (set.MarkImages.size() > kSpareMarkImages) set.MarkImages.resize(kSpareMarkImages);
}

void TVTRPageManager::KeepBeforeImage(SessionPageSet& set, TVTRPage& page, const TVTRPageLayout* layout) {
  SessionPageMark& mark = *set.Mark;
  if (page.dirty_since_ >= mark.Generation) return;
  if (page.imaged_in_ == mark.Generation) {
    PageImage& image = set.MarkImages[page.image_index_];
    if (image.RangeCount >= 0) KeepWholeImage(image, page);
    return;
  }
  if (mark.ImageCount == set.MarkImages.size()) set.MarkImages.emplace_back();
  PageImage& image = set.MarkImages[mark.ImageCount];
  image.PageNo = page.PageNo();
  const int32_t size = page.buffer_size_;
  image.PageSize = size;
  if (image.Bytes.size() < static_cast<size_t>(size)) image.Bytes.resize(static_cast<size_t>(size));
  image.RangeCount = layout != nullptr ? layout->ChangedRanges(page, image.Ranges) : -1;
  if (image.RangeCount > static_cast<int32_t>(kMostChangedRanges)) image.RangeCount = -1;
  int32_t kept = 0;
  for (int32_t i = 0; i < image.RangeCount; ++i) {
    const TVTRByteRange range = image.Ranges[static_cast<size_t>(i)];
    // Ranges read from damaged content may lie anywhere: such a take keeps all.
    if (range.From < 0 || range.Count < 0 || range.From > size - range.Count || kept > size - range.Count) {
      image.RangeCount = -1;
      break;
    }
    std::memcpy(image.Bytes.data() + kept, page.buffer_ + range.From, static_cast<size_t>(range.Count));
    kept += range.Count;
  }
#ifdef VTR_CHECK_INVARIANTS
  if (image.RangeCount >= 0) image.Whole.assign(page.buffer_, page.buffer_ + size);
#endif
  if (image.RangeCount < 0) {
    const int32_t header = std::min(static_cast<int32_t>(page.Data() - page.buffer_), size);
    const int32_t used = layout != nullptr ? std::clamp(layout->UsedBytes(page), header, size) : size;
    std::memcpy(image.Bytes.data(), page.buffer_, static_cast<size_t>(used));
    image.Used = used;
  }
  page.image_index_ = mark.ImageCount;
  ++mark.ImageCount;
  page.imaged_in_ = mark.Generation;
}

void TVTRPageManager::KeepWholeImage(PageImage& image, const TVTRPage& page) {
#ifdef VTR_CHECK_INVARIANTS
  VTR_ASSERT(ChangedOnlyInRanges(image, page));
#endif
  int32_t kept = 0;
  for (int32_t i = 0; i < image.RangeCount; ++i) kept += image.Ranges[static_cast<size_t>(i)].Count;
  // The ranges' bytes of the mark go aside while the page's own fill the image.
  const std::vector<uint8_t> saved(image.Bytes.begin(), image.Bytes.begin() + kept);
  const int32_t size = std::min(page.buffer_size_, image.PageSize);
  std::memcpy(image.Bytes.data(), page.buffer_, static_cast<size_t>(size));
  for (int32_t i = 0, at = 0; i < image.RangeCount; ++i) {
    const TVTRByteRange range = image.Ranges[static_cast<size_t>(i)];
    std::memcpy(image.Bytes.data() + range.From, saved.data() + at, static_cast<size_t>(range.Count));
    at += range.Count;
  }
  image.RangeCount = -1;
  image.Used = size;
}

void TVTRPageManager::MarkSession(int32_t session_id) {
  SessionPageSet& set = SessionSet(session_id);
  EndMark(set);
  set.Mark.emplace();
  set.Mark->Generation = ++set.Generation;
  set.Mark->AddedCount = set.AddedPages.Size();
  set.Mark->DeletedCount = set.DeletedPages.size();
  // A page held across the mark may be changed without being taken again.
  if (set.PagesInUse == 0) return;
  set.DirtyPages.ForEach([&set](TVTRPage& page) {
    if (page.UseCount() > 0) KeepBeforeImage(set, page, nullptr);
  });
}

void TVTRPageManager::RollbackToMark(int32_t session_id) {
  ++view_changes_;
  SessionPageSet* set = FindSessionSet(session_id);
  if (set == nullptr || !set->Mark) return;
  if (!set->Empty()) TakeDeferredCopies();
  set->DirtyPages.ForEach([](const TVTRPage& page) {
    if (page.UseCount() > 0) throw EVTRException(20088, "Cannot remove used page");
  });
  SessionPageMark mark = std::move(*set->Mark);
  set->Mark.reset();
  ForgetNewSince(set->NewSinceMark, set->AddedPages, mark.AddedCount);
  std::vector<int32_t> joined;
  set->DirtyPages.ForEach([&](const TVTRPage& page) {
    if (page.dirty_since_ >= mark.Generation) joined.push_back(page.PageNo());
  });
  for (const int32_t page_no : joined) set->DirtyPages.Delete(page_no);
  for (size_t kept = 0; kept < mark.ImageCount; ++kept) {
    const PageImage& image = set->MarkImages[kept];
    TVTRPage* page = set->DirtyPages.Find(image.PageNo);
    VTR_ASSERT(page != nullptr);
    if (page->buffer_size_ != image.PageSize) page->ResizeBuffer(image.PageSize);
    if (image.RangeCount < 0) {
      std::memcpy(page->buffer_, image.Bytes.data(), static_cast<size_t>(image.Used));
      continue;
    }
#ifdef VTR_CHECK_INVARIANTS
    VTR_ASSERT(ChangedOnlyInRanges(image, *page));
#endif
    for (int32_t i = 0, at = 0; i < image.RangeCount; ++i) {
      const TVTRByteRange range = image.Ranges[static_cast<size_t>(i)];
      std::memcpy(page->buffer_ + range.From, image.Bytes.data() + at, static_cast<size_t>(range.Count));
      at += range.Count;
    }
  }
  DropImagesPastSpare(*set);
  GiveBackAddedPast(*set, mark.AddedCount);
  set->DeletedPages.resize(mark.DeletedCount);
}

void TVTRPageManager::ReleaseMark(int32_t session_id) {
  if (SessionPageSet* set = FindSessionSet(session_id)) EndMark(*set);
}

#ifdef VTR_CHECK_INVARIANTS
bool TVTRPageManager::ChangedOnlyInRanges(const PageImage& image, const TVTRPage& page) {
  std::vector<bool> announced(image.Whole.size());
  for (int32_t i = 0; i < image.RangeCount; ++i) {
    const TVTRByteRange range = image.Ranges[static_cast<size_t>(i)];
    std::fill_n(announced.begin() + range.From, range.Count, true);
  }
  const size_t size = std::min(image.Whole.size(), static_cast<size_t>(page.buffer_size_));
  for (size_t at = 0; at < size; ++at) {
    if (announced[at] || page.buffer_[at] == image.Whole[at]) continue;
    std::fprintf(stderr, "Page %d: byte %zu changed outside the ranges its taker announced\n", image.PageNo,
                 at);
    return false;
  }
  return true;
}
#endif
