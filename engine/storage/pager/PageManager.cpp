#include "engine/storage/pager/PageManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/PageHeader.h"
#include "platform/os/Random.h"
#include "platform/rtl/ScopeExit.h"

namespace {

// Enough to take back the buffers of one batch of early writes.
constexpr size_t kMaxSpareBuffers = 512;
// The changed pages a session keeps before it writes new ones early. An
// index whose keys come in no order (a name) takes its inserts all over its
// leaves, and each leaf written early costs a write and, when the next key
// lands on it, a read back: twice 4 MiB keep a quarter fewer of them going
// out in a transaction of a million rows, for 4 MiB more at any size.
constexpr int32_t kEarlyWriteBytes = 8 << 20;
constexpr int32_t kLeastEarlyWritePages = 64;
// Eviction: a B-tree page goes before the least recently used record or
// BLOB page only once it has lain unused this many uses per cache page
// longer, or once record and BLOB pages are down to their least share of
// the cache (one part in this many), so that a page read stays for the
// reads of its other records.
constexpr uint32_t kTreeGraceFactor = 16;
constexpr int32_t kLeastDataShare = 8;

int32_t DefaultEarlyWriteBound(int32_t page_size) {
  return std::max(kLeastEarlyWritePages, kEarlyWriteBytes / std::max(page_size, 1));
}

void MarkNew(std::vector<bool>& pages, int32_t page_no) {
  const auto index = static_cast<size_t>(page_no);
  if (pages.size() <= index) pages.resize(index + 1);
  pages[index] = true;
}

}  // namespace

TVTRPageManager::TVTRPageManager(int32_t page_size, int32_t page_header_size)
    : page_size_(page_size),
      page_header_size_(page_header_size),
      cache_capacity_(std::min(kMaxCacheCapacity, EngineMemoryManager().GetFreeMemorySize() / 65536)),
      early_write_bound_(DefaultEarlyWriteBound(page_size)) {}

TVTRPageManager::~TVTRPageManager() { DropDeferredReads(); }

void TVTRPageManager::SetPageGeometry(int32_t page_size, int32_t page_header_size) {
  VTR_ASSERT(shared_pages_.Empty() && sessions_.empty());
  page_size_ = page_size;
  page_header_size_ = page_header_size;
  early_write_bound_ = DefaultEarlyWriteBound(page_size);
  spare_buffers_.clear();
}

PageBuffer TVTRPageManager::AcquirePageBuffer() {
  if (!spare_buffers_.empty()) {
    PageBuffer buffer = std::move(spare_buffers_.back());
    spare_buffers_.pop_back();
    return buffer;
  }
  return PageBuffer(static_cast<uint8_t*>(EngineMemoryManager().GetSlabMem(page_size_)));
}

void TVTRPageManager::RecyclePageBuffer(PageBuffer buffer, int32_t size) noexcept {
  if (size != page_size_ || spare_buffers_.size() >= kMaxSpareBuffers) return;
  try {
    spare_buffers_.push_back(std::move(buffer));
  } catch (...) {
    // The buffer is freed instead.
  }
}

SessionPageSet* TVTRPageManager::FindSessionSet(int32_t session_id) {
  const auto it = sessions_.find(session_id);
  return it == sessions_.end() ? nullptr : &it->second;
}

SessionPageSet& TVTRPageManager::RememberSessionSet(int32_t session_id) {
  if (session_id == kInvalidSessionID) throw EVTRException(20186, "Invalid Session ID");
  last_set_ = &sessions_.try_emplace(session_id, session_id).first->second;
  return *last_set_;
}

void TVTRPageManager::TakeInUse(TVTRPage& page, SessionPageSet& set) {
  if (page.use_count_ > 0 && page.session_id_ != set.SessionID) {
    throw EVTRException(20090, "Page is used by other session");
  }
  if (page.use_count_ == 0) {
    page.session_id_ = set.SessionID;
    ++set.PagesInUse;
  }
  ++page.use_count_;
}

TVTRPage* TVTRPageManager::TakePage(int32_t session_id, int32_t page_no, uint16_t expected_type,
                                    TVTRPageTake take, const TVTRPageLayout* layout) {
  SessionPageSet& set = SessionSet(session_id);
  TVTRPage* page = set.DirtyPages.Find(page_no);
  if (page != nullptr && set.Mark && take == TVTRPageTake::kToChange) {
    KeepBeforeImage(set, *page, layout);
  } else if (page == nullptr) {
    page = shared_pages_.Find(page_no);
    if (page == nullptr) {
      page = LoadSharedPage(session_id, page_no, expected_type);
    } else if (page->use_count_ == 0) {
      RefreshShared(*page, expected_type);
    }
  }
  page->walked_by_ = walk_root_;
  TakeInUse(*page, set);
  return page;
}

TVTRPage* TVTRPageManager::LoadSharedPage(int32_t session_id, int32_t page_no, uint16_t expected_type) {
  // Before the read, so that the page joins the epoch of the counter read.
  if (counter_unread_) ReadCounterOfCheckedRead();
  std::unique_ptr<TVTRPage> loaded = RecycledPage(page_no, session_id);
  // Every manager's ReadPage fills the whole page (a disk read past the end with zeros).
  loaded->AllocBufferToFill();
  TVTRPage& page = *loaded;
  BeforeStoredRead();
  if (!ReadPage(page)) throw EVTRException::CreateFmt(10474, "Cannot read page. PageNo: %d", page_no);
  CheckPageType(page.PageType(), expected_type);
  page.checked_epoch_ = check_epoch_;
  page.loaded_in_walk_ = walk_;
  AddSharedPage(std::move(loaded));
  return &page;
}

std::unique_ptr<TVTRPage> TVTRPageManager::RecycledPage(int32_t page_no, int32_t session_id) {
  if (spare_page_ == nullptr) return std::make_unique<TVTRPage>(*this, page_no, session_id);
  std::unique_ptr<TVTRPage> page = std::move(spare_page_);
  // Built anew in place: nothing of the evicted page survives but its memory.
  std::destroy_at(page.get());
  std::construct_at(page.get(), *this, page_no, session_id);
  return page;
}

void TVTRPageManager::CheckPageType(uint16_t found, uint16_t expected_type) const {
  if (page_header_size_ > 0 && expected_type != kAnyPageType && found != expected_type) {
    throw EVTRException::CreateFmt(
        20153, "Invalid page type. Possibly data is corrupted. Expected type %d, but found %d", expected_type,
        found);
  }
}

void TVTRPageManager::ReadPageData(int32_t session_id, uint16_t expected_type,
                                   std::span<const PageDataPiece> pieces) {
  const SessionPageSet& set = SessionSet(session_id);
  size_t run_start = 0;  // the pieces from run_start on wait to be read as one run
  const auto read_run = [&](size_t end) {
    const std::span<const PageDataPiece> run = pieces.subspan(run_start, end - run_start);
    if (!run.empty() && !ReadPageRun(run, expected_type)) CopyThroughCache(session_id, expected_type, run);
    run_start = end;
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const PageDataPiece& piece = pieces[i];
    VTR_ASSERT(piece.From >= 0 && piece.Count >= 0 && piece.From + piece.Count <= PageDataSize());
    if (HeldInMemory(set, piece.PageNo)) {
      read_run(i);
      CopyThroughCache(session_id, expected_type, pieces.subspan(i, 1));
      run_start = i + 1;
    } else if (i > run_start && !IsInRunReach(pieces[run_start].PageNo, pieces[i - 1].PageNo, piece.PageNo)) {
      read_run(i);
    }
  }
  read_run(pieces.size());
}

bool TVTRPageManager::VisitPagesBesideCache(int32_t session_id, uint16_t expected_type,
                                            std::span<const int32_t> pages, const StoredPageVisit& visit) {
  const SessionPageSet& set = SessionSet(session_id);
  for (size_t start = 0, end; start < pages.size(); start = end) {
    end = start + 1;
    if (HeldInMemory(set, pages[start])) {
      HeldPage page(GetPageToRead(session_id, pages[start], expected_type));
      if (visit(page->Buffer(), page->Data(), pages[start])) return true;
      continue;
    }
    while (end < pages.size() && IsInRunReach(pages[start], pages[end - 1], pages[end]) &&
           !HeldInMemory(set, pages[end]))
      ++end;
    if (VisitStoredRun(session_id, expected_type, pages.subspan(start, end - start), visit)) return true;
  }
  return false;
}

bool TVTRPageManager::VisitStoredRun(int32_t session_id, uint16_t expected_type, std::span<const int32_t> run,
                                     const StoredPageVisit& visit) {
  const auto page_size = static_cast<size_t>(page_size_);
  // A visit may walk again (a nested walk takes a block of its own).
  PageBuffer bytes = std::move(spare_run_bytes_);
  ++kept_block_fills_;
  if (bytes == nullptr) bytes = NewRunBlock();
  const ScopeExit give_back([&]() noexcept {
    if (spare_run_bytes_ == nullptr) spare_run_bytes_ = std::move(bytes);
  });
  ReadRunInto(session_id, expected_type, run, bytes.get());
  for (const int32_t page_no : run) {
    const uint8_t* header = bytes.get() + static_cast<size_t>(page_no - run.front()) * page_size;
    if (visit(header, header + page_header_size_, page_no)) return true;
  }
  return false;
}

uint64_t TVTRPageManager::ReadRunIntoKeptBlock(int32_t session_id, uint16_t expected_type, std::span<const int32_t> run) {
  const uint64_t fill = ++kept_block_fills_;
  if (spare_run_bytes_ == nullptr) spare_run_bytes_ = NewRunBlock();
  ReadRunInto(session_id, expected_type, run, spare_run_bytes_.get());
  return fill;
}

PageBuffer TVTRPageManager::NewRunBlock() {
  const auto block_size = static_cast<int32_t>(kMostPagesInRun * page_size_);
  return PageBuffer(static_cast<uint8_t*>(EngineMemoryManager().GetMem(block_size)));
}

void TVTRPageManager::ReadRunInto(int32_t session_id, uint16_t expected_type, std::span<const int32_t> run,
                                  uint8_t* block) {
  // The block holds the pages as the file does, those between the run's too,
  // so that storage fills the run with one stretch of memory.
  const auto page_size = static_cast<size_t>(page_size_);
  VTR_ASSERT(run.back() - run.front() < kMostPagesInRun);
  run_pieces_.resize(run.size());
  for (size_t i = 0; i < run.size(); ++i) {
    uint8_t* header = block + static_cast<size_t>(run[i] - run.front()) * page_size;
    run_pieces_[i] = {run[i], 0, PageDataSize(), header + page_header_size_, header};
  }
  ReadPageData(session_id, expected_type, run_pieces_);
}

bool TVTRPageManager::ReadPagePrefix(int32_t session_id, int32_t page_no, int32_t bytes, uint8_t* out) {
  VTR_ASSERT(bytes >= page_header_size_ && bytes <= page_size_);
  const SessionPageSet& set = SessionSet(session_id);
  return !HeldInMemory(set, page_no) && ReadStoredPrefix(page_no, bytes, out);
}

bool TVTRPageManager::HeldInMemory(const SessionPageSet& set, int32_t page_no) const {
  return set.DirtyPages.Find(page_no) != nullptr || shared_pages_.Find(page_no) != nullptr;
}

void TVTRPageManager::CopyThroughCache(int32_t session_id, uint16_t expected_type,
                                       std::span<const PageDataPiece> pieces) {
  for (const PageDataPiece& piece : pieces) {
    HeldPage page(GetPage(session_id, piece.PageNo, expected_type));
    std::memcpy(piece.Out, page->Data() + piece.From, static_cast<size_t>(piece.Count));
    if (piece.Header != nullptr) std::memcpy(piece.Header, page->Buffer(), static_cast<size_t>(page_header_size_));
  }
}

void TVTRPageManager::RefreshShared(TVTRPage& page, uint16_t expected_type) {
  if (counter_unread_) ReadCounterOfCheckedRead();
  if (counter_trusted_ && page.checked_epoch_ == check_epoch_) return;
  // A page that cannot be read again, or that another process reused for
  // something else, leaves the cache rather than be served stale.
  try {
    if (RefreshPage(page)) CheckPageType(page.PageType(), expected_type);
  } catch (...) {
    shared_pages_.Delete(page.PageNo());
    throw;
  }
  page.checked_epoch_ = check_epoch_;
}

void TVTRPageManager::BeginCheckedRead() {
  // Read when the first shared page is needed: a read served from the
  // session's own pages costs no counter read.
  counter_unread_ = true;
  counter_trusted_ = false;
  ++checked_reads_;
}

void TVTRPageManager::BeginCheckedRead(int64_t held_since) {
  const bool counter_stands = known_counter_ && counter_reads_ > held_since;
  if (counter_stands && checked_reads_ > 0) {
    // Inside an open read (a write reading its record again): the open
    // read's state serves this one as it is, to be read if still unread.
    ++checked_reads_;
    return;
  }
  BeginCheckedRead();
  if (!counter_stands) return;
  counter_unread_ = false;
  counter_trusted_ = true;
}

void TVTRPageManager::ReadCounterOfCheckedRead() {
  counter_unread_ = false;
  TakeCounter(ReadCommittedCounter());
  counter_trusted_ = known_counter_.has_value();
}

bool TVTRPageManager::ReadCounterBeforeReads() {
  if (!multi_user_) return true;
  std::optional<int32_t> counter;
  if (!ReadCounterOfWholeFile(counter)) return false;
  // Inside a checked read, a new counter takes its trust away with the epoch.
  TakeCounter(counter);
  return true;
}

bool TVTRPageManager::StampStands(ReadStamp stamp) {
  if (!multi_user_) return stamp == check_epoch_;
  if (!ReadCounterBeforeReads()) throw EVTRException(20210, "Database tables are locked");
  return stamp == check_epoch_ && known_counter_.has_value();
}

void TVTRPageManager::BeforeStoredRead() {
  if (guarded_reads_ > 0 && !ReadCounterBeforeReads())
    throw EVTRException(20210, "Database tables are locked");
}

void TVTRPageManager::TakeCounter(std::optional<int32_t> counter) {
  // The counter only grows (a rolled-back commit raises it too), so an
  // unchanged one means nothing was committed since the pages were checked.
  if (!counter || counter != known_counter_) ForgetCheckedPages();
  known_counter_ = counter;
  // Counted once it stands, so that a read that failed stands for nothing.
  ++counter_reads_;
}

void TVTRPageManager::EndCheckedRead() noexcept {
  VTR_ASSERT(checked_reads_ > 0);
  if (--checked_reads_ > 0) return;
  counter_trusted_ = false;
  counter_unread_ = false;
}

void TVTRPageManager::NoteOwnCommit(int32_t before, int32_t after) {
  if (known_counter_ == before) known_counter_ = after;
}

void TVTRPageManager::ForgetCheckedPages() {
  known_counter_.reset();
  counter_trusted_ = false;
  ++check_epoch_;
  ++view_changes_;
}

TVTRPage* TVTRPageManager::AddPage(int32_t session_id, uint16_t page_type) {
  SessionPageSet& set = SessionSet(session_id);
  auto added = std::make_unique<TVTRPage>(*this, -1, session_id);
  AllocatePage(*added);
  if (added->PageNo() == -1) throw EVTRException(20064, "Invalid page number");
  // A damaged map may call a page free that this session holds changed.
  if (set.DirtyPages.Find(added->PageNo()) != nullptr)
    throw EVTRException::CreateFmt(30425, "Page: %d already used", added->PageNo());
  TVTRPage& page = *added;
  page.dirty_ = true;
  if (page_header_size_ > 0) {
    page.SetPageType(page_type);
    page.SetVersion(static_cast<int32_t>(DefaultRandom().Below(kInitialVersionLimit)));
  }
  // A copy left from before the number was freed must not be served again.
  RetireSharedPage(page.PageNo());
  MarkNew(set.NewPages, page.PageNo());
  AddDirtyPage(set, std::move(added));
  set.AddedPages.PushBack(page.PageNo());
  if (set.Mark) MarkNew(set.NewSinceMark, page.PageNo());
  TakeInUse(page, set);
  return &page;
}

void TVTRPageManager::DeletePage(int32_t session_id, int32_t page_no) {
  SessionSet(session_id).DeletedPages.push_back(page_no);
}

void TVTRPageManager::RetireSharedPage(int32_t page_no) {
  TVTRPage* stale = shared_pages_.Find(page_no);
  if (stale == nullptr) return;
  std::unique_ptr<TVTRPage> page = shared_pages_.Delete(page_no);
  if (page->use_count_ > 0) retired_pages_.emplace(page.get(), std::move(page));
}

void TVTRPageManager::ReleasePage(TVTRPage* page) {
  VTR_ASSERT(page != nullptr && page->use_count_ > 0);
  if (--page->use_count_ > 0) return;
  SessionPageSet& set = SessionSet(page->session_id_);
  --set.PagesInUse;
  VTR_ASSERT(set.PagesInUse >= 0);
  if (page->list_ == &shared_pages_) {
    if (!page->dirty_) {
      shared_pages_.Touch(*page);
      EvictToCapacity();
      return;
    }
    AddDirtyPage(set, shared_pages_.Delete(page->PageNo()));
  } else if (page->list_ == nullptr) {
    const auto it = retired_pages_.find(page);
    VTR_ASSERT(it != retired_pages_.end());
    std::unique_ptr<TVTRPage> retired = std::move(it->second);
    retired_pages_.erase(it);
    // A change made to a stale copy still belongs to its session; locks
    // above the cache keep two sessions from changing one page.
    if (!retired->dirty_) return;
    AddDirtyPage(set, std::move(retired));
  } else {
    // The early writes take the pages used least recently.
    set.DirtyPages.Touch(*page);
  }
  WriteEarlyPastBound(set);
  WriteColdNewPages(set);
}

void TVTRPageManager::AddDirtyPage(SessionPageSet& set, std::unique_ptr<TVTRPage> page) {
  page->dirty_since_ = set.Generation;
  page->imaged_in_ = 0;
  TVTRCacheLane lane = clCommitted;
  if (set.Added(page->PageNo()))
    lane = page_header_size_ >= kPageHeaderSize && page->PageType() == ptTableBlob ? clNewBlob : clNew;
  set.DirtyPages.Add(std::move(page), lane);
}

void TVTRPageManager::GiveBackAddedPast(SessionPageSet& set, size_t kept) {
  bool freeing = true;
  while (set.AddedPages.Size() > kept) {
    const int32_t page_no = set.AddedPages.Back();
    if (freeing) {
      try {
        FreePage(page_no);
      } catch (...) {
        // Each further try would wait out the same lock or meet the same disk.
        freeing = false;
      }
    }
    set.AddedPages.PopBack();
    set.NewPages[static_cast<size_t>(page_no)] = false;
    // A copy written early is no page of anyone now.
    RetireSharedPage(page_no);
  }
}

void TVTRPageManager::AddSharedPage(std::unique_ptr<TVTRPage> page) {
  const bool data = page_header_size_ >= kPageHeaderSize &&
                    (page->PageType() == ptTableRecord || page->PageType() == ptTableBlob);
  // Room for a full cache is made with its first page: most managers of
  // result tables never cache one.
  if (shared_pages_.Empty()) shared_pages_.Reserve(cache_capacity_ + 1);
  shared_pages_.Add(std::move(page), data ? clData : clTree);
}

TVTRPageManager::TreeWalk::TreeWalk(TVTRPageManager& pages, int32_t root_page)
    : pages_(pages),
      outer_root_(pages.walk_root_),
      outer_walk_(pages.walk_),
      outer_leaf_(pages.walk_passed_leaf_) {
  pages.walk_root_ = root_page;
  pages.walk_passed_leaf_ = -1;
  pages.walk_ = ++pages.walks_begun_;
  // Walk numbers start again past zero, which stands for none.
  if (pages.walk_ == 0) pages.walk_ = ++pages.walks_begun_;
}

TVTRPageManager::TreeWalk::~TreeWalk() {
  pages_.walk_root_ = outer_root_;
  pages_.walk_ = outer_walk_;
  pages_.walk_passed_leaf_ = outer_leaf_;
}

void TVTRPageManager::LeafPassed(TVTRPage& page) {
  if (walk_ != 0 && page.loaded_in_walk_ == walk_) walk_passed_leaf_ = page.PageNo();
}

void TVTRPageManager::EvictToCapacity() {
  while (shared_pages_.Count() > CleanCapacity()) {
    TVTRPage* victim = EvictionVictim();
    if (victim == nullptr) return;
    std::unique_ptr<TVTRPage> evicted = shared_pages_.Delete(victim->PageNo());
    if (spare_page_ == nullptr) spare_page_ = std::move(evicted);
  }
}

TVTRPage* TVTRPageManager::EvictionVictim() const {
  TVTRPage* victim = LeastRecentVictim();
  if (victim == nullptr || walk_ == 0 || victim->lane_ != clTree || victim->walked_by_ != walk_root_)
    return victim;
  // The leaf the walk passed last goes before the older leaves of its tree.
  TVTRPage* passed = walk_passed_leaf_ >= 0 ? shared_pages_.Find(walk_passed_leaf_) : nullptr;
  return passed != nullptr && passed->use_count_ == 0 && passed->loaded_in_walk_ == walk_ ? passed : victim;
}

TVTRPage* TVTRPageManager::LeastRecentVictim() const {
  TVTRPage* data = shared_pages_.LeastRecentUnused(clData);
  TVTRPage* tree = shared_pages_.LeastRecentUnused(clTree);
  if (data == nullptr || tree == nullptr) return data != nullptr ? data : tree;
  const int32_t capacity = CleanCapacity();
  if (shared_pages_.LaneCount(clData) <= capacity / kLeastDataShare) return tree;
  const uint64_t grace = uint64_t{kTreeGraceFactor} * static_cast<uint64_t>(capacity);
  return tree->last_use_ + grace < data->last_use_ ? tree : data;
}

void TVTRPageManager::CheckReleased(const SessionPageSet& set) const {
  if (set.PagesInUse == 0) return;
  set.DirtyPages.ForEach([](const TVTRPage& page) {
    if (page.UseCount() > 0) throw EVTRException(20086, "Cannot write used page");
  });
  throw EVTRException(20152, "Some session pages are not released");
}

void TVTRPageManager::Commit(int32_t session_id) {
  ++view_changes_;
  SessionPageSet* set = FindSessionSet(session_id);
  if (set == nullptr) return;
  if (!set->Empty()) TakeDeferredCopies();
  CheckReleased(*set);
  std::vector<TVTRPage*> dirty = set->DirtyPages.SortedPages();
  for (const TVTRPage* page : dirty) {
    if (!page->dirty_) throw EVTRException(20085, "Invalid dirty page");
  }
  std::vector<int32_t> deleted = set->DeletedPages;
  std::sort(deleted.begin(), deleted.end());
  std::erase_if(dirty, [&deleted](const TVTRPage* page) {
    return std::binary_search(deleted.begin(), deleted.end(), page->PageNo());
  });
  // Pages this session allocated go out first, then the changed ones, each
  // group in page order. Nothing stored refers to a new page until a changed
  // page does, so a commit cut short after its new pages leaves the previous
  // structure whole (a B-tree root split keeps its old root until the end).
  const auto changed = std::stable_partition(dirty.begin(), dirty.end(),
                                             [set](const TVTRPage* page) { return set->Added(page->PageNo()); });
  // Pages first, then the deleted pages are given back: an I/O error on the
  // way leaves nothing that points at a freed page. The lists shrink only by
  // what is done, so the commit can be repeated or rolled back.
  WriteNewPages(std::span(dirty.begin(), changed));
  for (auto page = changed; page != dirty.end(); ++page) WritePage(**page);
  std::vector<int32_t>& to_free = set->DeletedPages;
  size_t freed = 0;
  try {
    for (; freed < to_free.size(); ++freed) {
      const int32_t page_no = to_free[freed];
      FreePage(page_no);
      if (set->DirtyPages.Find(page_no) != nullptr) set->DirtyPages.Delete(page_no);
      RetireSharedPage(page_no);
    }
  } catch (...) {
    to_free.erase(to_free.begin(), to_free.begin() + static_cast<ptrdiff_t>(freed));
    throw;
  }
  EndTransaction(*set);
  for (const TVTRPage* written : dirty) {
    const int32_t page_no = written->PageNo();
    std::unique_ptr<TVTRPage> page = set->DirtyPages.Delete(page_no);
    page->dirty_ = false;
    page->checked_epoch_ = check_epoch_;
    // Another session may have read the page before this commit: its copy is stale now.
    RetireSharedPage(page_no);
    if (shared_pages_.Count() < CleanCapacity()) AddSharedPage(std::move(page));
  }
}

void TVTRPageManager::WriteNewPages(std::span<TVTRPage* const> pages) {
  for (TVTRPage* page : pages) WritePage(*page);
}

void TVTRPageManager::Rollback(int32_t session_id) {
  ++view_changes_;
  SessionPageSet* set = FindSessionSet(session_id);
  if (set == nullptr) return;
  if (!set->Empty()) TakeDeferredCopies();
  set->DirtyPages.ForEach([](const TVTRPage& page) {
    if (!page.Dirty()) throw EVTRException(20087, "Invalid index page");
    if (page.UseCount() > 0) throw EVTRException(20088, "Cannot remove used page");
  });
  set->DirtyPages.Clear();
  set->Mark.reset();
  GiveBackAddedPast(*set, 0);
  EndTransaction(*set);
}

void TVTRPageManager::EndTransaction(SessionPageSet& set) {
  set.AddedPages.Clear();
  set.NewPages.clear();
  set.NewSinceMark.clear();
  set.DeletedPages.clear();
  set.EarlyWriteAt = 0;
  set.ColdCheckAt = 0;
  set.Mark.reset();
  DropImagesPastSpare(set);
  ReturnBorrowedRoom(set);
}

const SessionPageSet* TVTRPageManager::PendingChanges(int32_t session_id) const {
  const auto it = sessions_.find(session_id);
  return it == sessions_.end() ? nullptr : &it->second;
}

void TVTRPageManager::RestoreDeletedPages(int32_t session_id, std::vector<int32_t> deleted) {
  SessionSet(session_id).DeletedPages = std::move(deleted);
}

bool TVTRPageManager::HasSessionChanges(int32_t session_id) const {
  const auto it = sessions_.find(session_id);
  return it != sessions_.end() && !it->second.Empty();
}

bool TVTRPageManager::HasUncommittedPages() const {
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [](const auto& entry) { return !entry.second.DirtyPages.Empty(); });
}

void TVTRPageManager::CheckAllCommitted() const {
  if (HasUncommittedPages()) throw EVTRException(20097, "Cannot free not commited pages");
}

HeldPage& HeldPage::operator=(HeldPage&& other) noexcept {
  if (this != &other) {
    try {
      Release();
    } catch (...) {
      // Moving must not throw; the release error is lost as in the destructor.
    }
    page_ = other.page_;
    other.page_ = nullptr;
  }
  return *this;
}

HeldPage::~HeldPage() {
  try {
    Release();
  } catch (...) {
    // A destructor reports nothing; Release reports.
  }
}

void HeldPage::Release() {
  if (page_ == nullptr) return;
  TVTRPage* page = page_;
  page_ = nullptr;
  page->Manager().ReleasePage(page);
}
