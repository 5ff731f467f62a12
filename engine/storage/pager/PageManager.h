#pragma once
// TVTRPageManager: the page cache every storage part reads and changes pages
// through. One shared list of clean pages serves all sessions; each session
// keeps the pages it changed, the page numbers it allocated and the numbers it
// deleted until it commits or rolls back, so its changes stay invisible to
// other sessions until then.
//
// The class is abstract: derived managers number pages and do their I/O.
// Callers serialise all calls (the database object's critical section).
// Every GetPage and AddPage is paired with one ReleasePage (HeldPage does it).
//
// Memory stays flat in a long transaction: a manager that may write early
// (a database file) writes pages a session allocated itself, which no
// committed structure names yet, to their place in the file once the session
// holds more than a bound of changed pages (its BLOB pages first, then those
// it used least recently), and keeps them only as clean cached pages. The
// pages of committed structures that the session changed stay in its list
// until its commit.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/storage/pager/Page.h"
#include "engine/storage/pager/PageLayout.h"
#include "engine/storage/pager/PageRuns.h"
#include "engine/storage/pager/SortedPageList.h"

// Session IDs: a connection slot (0 and above), the engine's own work, or none.
inline constexpr int32_t kSystemSessionID = -2;
inline constexpr int32_t kInvalidSessionID = -1;

inline constexpr int32_t kMaxCacheCapacity = 1000;

// What the holder of a page taken means to do with it.
enum class TVTRPageTake { kToChange, kToRead };

// A savepoint inside a session's changes: the pages that were changed at
// the mark keep their content of then (copied when the session first takes
// one again, into the first ImageCount of the session's MarkImages), the
// pages changed, allocated or deleted since are told apart by the
// generation they joined in and by the lengths of the lists.
struct SessionPageMark {
  uint32_t Generation = 0;
  size_t AddedCount = 0;
  size_t DeletedCount = 0;
  size_t ImageCount = 0;
};

// A page's content when a mark began: its buffer's size then and, in the
// first Used of Bytes, the bytes of it that meant something (all of them
// unless its taker gave a layout); or, while RangeCount is not -1, only the
// bytes of the Ranges its taker was to change, one after another in Bytes.
// Bytes keeps room for a whole page.
struct PageImage {
  int32_t PageNo = 0;
  int32_t PageSize = 0;
  int32_t Used = 0;
  int32_t RangeCount = -1;
  std::array<TVTRByteRange, kMostChangedRanges> Ranges;
  std::vector<uint8_t> Bytes;
#ifdef VTR_CHECK_INVARIANTS
  // While RangeCount is not -1, the whole page as it stood at the mark: the
  // checked builds hold a taker to the ranges its layout announced.
  std::vector<uint8_t> Whole;
#endif
};

// Whether a page joins a read from storage of pages from run_first to
// last_page: one read takes pages a little apart, the pages between read
// and dropped, for a read call costs more than copying a few pages more.
// Runs are long too: each read call costs about what copying ten pages
// does.
constexpr int32_t kMostPagesBetweenInRun = 2;
constexpr int32_t kMostPagesInRun = 256;  // 1 MiB of 4 KiB pages
constexpr bool IsInRunReach(int32_t run_first, int32_t last_page, int32_t page_no) {
  return page_no > last_page && page_no - last_page - 1 <= kMostPagesBetweenInRun &&
         page_no - run_first < kMostPagesInRun;
}

// Bytes of one page's data area that ReadPageData copies to Out.
struct PageDataPiece {
  int32_t PageNo = 0;
  int32_t From = 0;  // offset in the data area
  int32_t Count = 0;
  uint8_t* Out = nullptr;
  uint8_t* Header = nullptr;  // when set, also receives the page's header (PageHeaderSize bytes)
};

struct SessionPageSet {
  explicit SessionPageSet(int32_t session_id) : SessionID(session_id) {}
  bool Empty() const { return DirtyPages.Empty() && AddedPages.Empty() && DeletedPages.empty(); }
  // Whether the session allocated the page since its commit or rollback.
  bool Added(int32_t page_no) const {
    const auto index = static_cast<size_t>(page_no);
    return index < NewPages.size() && NewPages[index];
  }

  int32_t SessionID;
  TVTRSortedPageList DirtyPages;
  PageRunList AddedPages;  // in the order of allocation
  std::vector<int32_t> DeletedPages;
  int32_t PagesInUse = 0;  // pages this session holds between GetPage/AddPage and ReleasePage
  uint32_t Generation = 0;  // raised by every mark; pages joining DirtyPages take it
  std::optional<SessionPageMark> Mark;
  // The before-images of the mark (its first ImageCount); the others keep
  // their memory for the images of later marks, so a statement's mark
  // allocates nothing once the session has had one like it.
  std::vector<PageImage> MarkImages;
  // By page number: the pages of AddedPages.
  std::vector<bool> NewPages;
  // By page number: allocated since the mark (AddedPages past its
  // AddedCount). Kept between marks and cleared page by page, so a mark
  // costs no allocation.
  std::vector<bool> NewSinceMark;
  // The count of changed pages from which the next early write may run (past the bound).
  int32_t EarlyWriteAt = 0;
  // Places of the clean cache that its changed pages past the bound hold.
  int32_t BorrowedRoom = 0;
  // The use of DirtyPages from which its new pages may hold a cold batch.
  uint64_t ColdCheckAt = 0;
};

class TVTRDeferredPageRead;

class TVTRPageManager {
 public:
  TVTRPageManager(int32_t page_size, int32_t page_header_size);
  virtual ~TVTRPageManager();
  TVTRPageManager(const TVTRPageManager&) = delete;
  TVTRPageManager& operator=(const TVTRPageManager&) = delete;

  virtual int32_t GetPageCount() { return page_count_; }
  // Gives the page a number and a fresh buffer.
  virtual void AllocatePage(TVTRPage& page) = 0;
  virtual void FreePage(int32_t page_no) = 0;
  // Fills every byte of the page from storage (its buffer may hold another
  // page's bytes); false when it could not be read.
  virtual bool ReadPage(TVTRPage& page) = 0;
  virtual void WritePage(TVTRPage& page) = 0;
  // Writes pages the session allocated itself, which no committed structure
  // names yet, given in ascending page order, as WritePage would one by one;
  // a manager may write consecutive pages with one call. When it fails,
  // some of the pages may have been written.
  virtual void WriteNewPages(std::span<TVTRPage* const> pages);
  // Starts the disk writing pages just written, given in ascending page
  // order, without waiting for it; nothing by default.
  virtual void StartWriteBack(std::span<TVTRPage* const> pages) {}
  // The page is given back when the session commits.
  virtual void DeletePage(int32_t session_id, int32_t page_no);
  // The page for reading or changing; expected_type kAnyPageType accepts any
  // type. Raises 20186 for session -1, 20153 when a page read from storage
  // has another type, 20090 while another session uses the page.
  TVTRPage* GetPage(int32_t session_id, int32_t page_no, uint16_t expected_type) {
    return TakePage(session_id, page_no, expected_type, TVTRPageTake::kToChange, nullptr);
  }
  // GetPage for a holder that knows the page's layout: under a statement
  // mark the take keeps only the bytes the layout calls used (1.10).
  TVTRPage* GetPageToChange(int32_t session_id, int32_t page_no, uint16_t expected_type,
                            const TVTRPageLayout& layout) {
    return TakePage(session_id, page_no, expected_type, TVTRPageTake::kToChange, &layout);
  }
  // GetPage for a holder that never changes the page: under a statement mark
  // the take keeps no before-image (1.10). A take to change the page, while
  // this one is held or later, keeps it then, from the content still unchanged.
  TVTRPage* GetPageToRead(int32_t session_id, int32_t page_no, uint16_t expected_type) {
    return TakePage(session_id, page_no, expected_type, TVTRPageTake::kToRead, nullptr);
  }
  // `layout`, for a take to change, as GetPageToChange; nullptr keeps the whole page.
  virtual TVTRPage* TakePage(int32_t session_id, int32_t page_no, uint16_t expected_type, TVTRPageTake take,
                             const TVTRPageLayout* layout);
  // Writes the session's changed pages, then gives back its deleted ones.
  virtual void Commit(int32_t session_id);
  // Makes a clean cached page current (multi-user disk files); true when it
  // read the content again. Nothing by default.
  virtual bool RefreshPage(TVTRPage& page) { return false; }
  // Whether a page the session allocated may be written before its commit
  // and read back from storage; not by default.
  virtual bool MayWriteEarly() const { return false; }
  // Whether reads of pages may be deferred (TVTRDeferredPageRead): only
  // where no other process changes the file; not by default.
  virtual bool MayDeferReads() const { return false; }

  // Copies the pieces as the session's GetPage would show their pages,
  // without keeping the pages: a page the session changed or the cache holds
  // is copied from there; the others are read from storage in runs
  // (IsInRunReach) straight into the pieces and stay out of the cache, so a
  // long value read once does not evict what the cache keeps.
  // Raises what GetPage raises; a run that storage cannot fill raises 10474.
  void ReadPageData(int32_t session_id, uint16_t expected_type, std::span<const PageDataPiece> pieces);
  // What VisitPagesBesideCache hands over of each page: its header and data area.
  using StoredPageVisit = std::function<bool(const uint8_t* header, const uint8_t* data, int32_t page_no)>;
  // Hands visit the pages in the order given, each as the session's GetPage
  // would show it, without keeping them: a page the session changed or the
  // cache holds from there; runs of others (IsInRunReach) read as
  // ReadPageData reads them. Stops at the first visit that answers true and
  // answers whether one did; raises what ReadPageData raises.
  bool VisitPagesBesideCache(int32_t session_id, uint16_t expected_type, std::span<const int32_t> pages,
                             const StoredPageVisit& visit);
  // Reads a run (IsInRunReach) as ReadPageData reads it into the block walks
  // keep (VisitStoredRun), each page at its distance from the run's first,
  // the pages between included: pages neither the session nor the cache
  // holds with one read call. Answers the number of this fill of the block.
  uint64_t ReadRunIntoKeptBlock(int32_t session_id, uint16_t expected_type, std::span<const int32_t> run);
  // The kept block while the fill numbered `fill` is the last, else null.
  const uint8_t* KeptBlock(uint64_t fill) const {
    return fill == kept_block_fills_ ? spare_run_bytes_.get() : nullptr;
  }
  // Whether the session's changed pages or the cache hold the page.
  bool HoldsInMemory(int32_t session_id, int32_t page_no) { return HeldInMemory(SessionSet(session_id), page_no); }
  // The first `bytes` bytes of a page (its header and the start of its data
  // area) as they stand in storage, read straight into `out` when neither
  // the session's changed pages nor the cache hold the page; the page does
  // not enter the cache. False when they hold it, or when this manager reads
  // whole pages only: the caller then takes the page.
  bool ReadPagePrefix(int32_t session_id, int32_t page_no, int32_t bytes, uint8_t* out);

  // A walk over every leaf of one B-tree (its root page never moves) while
  // the object lives; walks nest, the innermost counts.
  class TreeWalk {
   public:
    TreeWalk(TVTRPageManager& pages, int32_t root_page);
    ~TreeWalk();
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;

   private:
    TVTRPageManager& pages_;
    int32_t outer_root_;
    uint32_t outer_walk_;
    int32_t outer_leaf_;
  };
  // The running walk is done with a leaf it holds. A leaf the walk read from
  // storage and passed goes from a full cache before a page last taken by a
  // walk of the same tree: each walk of a tree larger than the cache would
  // otherwise evict the leaves the next walk reads first, and so read every
  // leaf again. The leaves cached stay, and a walk reads only the others.
  void LeafPassed(TVTRPage& page);

  // A read whose table the session holds read-locked, so that no other
  // process commits to that table until it ends. Each begin reads the
  // file's change counter once, when the first shared page is needed after
  // it; inside the read, a cached page compared with
  // the file since the counter last changed is served without reading its
  // version again. Nested; every begin is paired with one end
  // (CheckedReadScope does it).
  void BeginCheckedRead();
  // A begin whose caller has held the lock, without a break, since the
  // manager had read the change counter `held_since` times (CounterReads).
  // When the counter has been read since, the last counter read stands: no
  // commit that ended before it changed a page it had seen, and none touched
  // the table after it, so the counter is not read again. Inside another
  // checked read such a begin leaves that read's state as it is: it neither
  // asks for a new counter read nor makes the outer read trust one it has
  // not made.
  void BeginCheckedRead(int64_t held_since);
  void EndCheckedRead() noexcept;
  // How often the change counter has been read so far, by checked reads and
  // by ReadCounterBeforeReads.
  int64_t CounterReads() const { return counter_reads_; }
  // Before reads that no other process's commit can change while they last
  // (a lock that keeps such commits out was just taken): a commit that a
  // process which died cut short is rolled back first, so that nothing is
  // read through it, and the change counter read then stands for the reads
  // under the lock as a checked read's own would (BeginCheckedRead with a
  // hold begun before it). False, with nothing read, when the file is in the
  // middle of a commit whose writer kept the header lock past its wait.
  bool ReadCounterBeforeReads();
  // Reads that no lock keeps other processes' commits out of (the table
  // list, a table's definitions at its first open): while one lasts, every
  // page read from storage, or read again because storage changed it, first
  // makes sure that no commit cut short stands (ReadCounterBeforeReads),
  // raising 20210 "Database tables are locked" when that cannot be waited
  // for; pages the cache holds current read nothing more. Nested;
  // GuardedReadScope pairs them.
  void BeginGuardedReads() { ++guarded_reads_; }
  // Where the process's reads of the file stood: the epoch of the change
  // counter it read last, which the pages it checked against it carry.
  using ReadStamp = uint32_t;
  ReadStamp StampReads() const { return check_epoch_; }
  // Whether what the process read while its reads stood at `stamp` still
  // shows the file: the change counter, read now in multi-user mode, keeps
  // that epoch, so nothing but this process's own commits came after it.
  // Raises 20210 "Database tables are locked" as a guarded read would.
  bool StampStands(ReadStamp stamp);
  void EndGuardedReads() noexcept { --guarded_reads_; }

  // A new page of the session, already dirty. A page number the session
  // holds already (a damaged map called it free) raises 30425.
  TVTRPage* AddPage(int32_t session_id, uint16_t page_type);
  // Ends one use; a page released dirty joins its session's changes.
  void ReleasePage(TVTRPage* page);
  // Drops the session's changes and gives back the pages it allocated.
  virtual void Rollback(int32_t session_id);
  // A savepoint of the session's changes, replacing any earlier one; a
  // commit or rollback ends it.
  void MarkSession(int32_t session_id);
  // Puts the session's changes back as they stood at its mark and ends the
  // mark (nothing without one); pages allocated since are given back.
  // Raises 20088 while the session holds a page.
  void RollbackToMark(int32_t session_id);
  // Ends the mark, keeping every change.
  void ReleaseMark(int32_t session_id);
  // Raised by every commit, rollback and rollback to a mark, and when pages
  // in storage may have changed behind the cache: while it stands, every
  // session sees the pages as it last saw them but for its own changes since.
  uint64_t ViewChanges() const { return view_changes_; }

  int32_t PageSize() const { return page_size_; }
  int32_t PageHeaderSize() const { return page_header_size_; }
  int32_t PageDataSize() const { return page_size_ - page_header_size_; }
  bool MultiUser() const { return multi_user_; }
  int32_t CacheCapacity() const { return cache_capacity_; }
  void SetCacheCapacity(int32_t capacity) { cache_capacity_ = capacity; }
  // The changed pages a session keeps before new ones are written early
  // (8 MiB of pages, at least 64); a batch of its new pages goes then.
  int32_t EarlyWriteBound() const { return early_write_bound_; }
  void SetEarlyWriteBound(int32_t pages) { early_write_bound_ = std::max(pages, 2); }
  // The uses of a session's changed pages after which a new page left alone
  // is cold and may go early below the bound (1.17): twice the bound unless set.
  uint64_t ColdUses() const;
  void SetColdUses(uint64_t uses) { cold_uses_ = uses; }
  const TVTRSortedPageList& SharedPageList() const { return shared_pages_; }
  // Whether the session has changed, added or deleted pages since its last commit or rollback.
  bool HasSessionChanges(int32_t session_id) const;
  // Whether any session holds changes that are neither committed nor rolled back.
  bool HasUncommittedPages() const;
  // Raises 20097 when HasUncommittedPages; the owner calls it before freeing the manager.
  void CheckAllCommitted() const;

  // Page buffers are recycled, so reading a page into the cache allocates nothing.
  PageBuffer AcquirePageBuffer();
  void RecyclePageBuffer(PageBuffer buffer, int32_t size) noexcept;

 protected:
  // Before pages may be given back or the file closed: every deferred read
  // takes a copy of its bytes.
  void TakeDeferredCopies() noexcept;
  void SetPageGeometry(int32_t page_size, int32_t page_header_size);
  void SetMultiUser(bool multi_user) { multi_user_ = multi_user; }
  void SetPageCountField(int32_t page_count) { page_count_ = page_count; }
  // Takes a page out of the shared list: freed when nobody uses it, else
  // retired until its user releases it, so that it is never served again.
  void RetireSharedPage(int32_t page_no);
  // The session's changed, allocated and deleted pages, or nullptr when it
  // has none; for a derived manager that prepares a commit.
  const SessionPageSet* PendingChanges(int32_t session_id) const;
  // After a commit that failed and was undone in storage, the pages it gave
  // back are the session's to give back again.
  void RestoreDeletedPages(int32_t session_id, std::vector<int32_t> deleted);
  // Fills the pieces of a run (IsInRunReach) from storage with one read,
  // the pages between them read and dropped, checking each piece's page
  // type; false when this manager reads page by page only.
  virtual bool ReadPageRun(std::span<const PageDataPiece> run, uint16_t expected_type) { return false; }
  // ReadPagePrefix's read from storage, for a page no list holds.
  virtual bool ReadStoredPrefix(int32_t page_no, int32_t bytes, uint8_t* out) { return false; }
  // Raises 20153 when a page of another type is found where expected_type was asked for.
  void CheckPageType(uint16_t found, uint16_t expected_type) const;
  // The file's change counter while the file says no commit is being written;
  // nothing when that cannot be known (outside multi-user mode, a commit in
  // progress, a file marked for repair, a failed read).
  virtual std::optional<int32_t> ReadCommittedCounter() { return std::nullopt; }
  // ReadCommittedCounter, once a commit cut short that the file shows is
  // rolled back (after a commit in progress has ended); false when that
  // could not be waited for.
  virtual bool ReadCounterOfWholeFile(std::optional<int32_t>& counter) {
    counter = ReadCommittedCounter();
    return true;
  }
  // This process committed, raising the counter from `before` to `after`
  // under the header lock: the cached pages it had checked stay current.
  void NoteOwnCommit(int32_t before, int32_t after);
  // Pages in storage were put back behind the cache: every cached page is
  // compared with the file again before it is served.
  void ForgetCheckedPages();
  // Right before a page's content is read from storage into the cache.
  void BeforeStoredRead();

 private:
  friend class TVTRDeferredPageRead;
  // Deferred reads still waiting when the manager goes fail when they read.
  void DropDeferredReads() noexcept;
  // Inline, so that the page gets and releases of one session, which ask for
  // its set again and again, cost a compare.
  SessionPageSet& SessionSet(int32_t session_id) {
    if (last_set_ != nullptr && last_set_->SessionID == session_id) [[likely]]
      return *last_set_;
    return RememberSessionSet(session_id);
  }
  // Finds or makes the session's set and remembers it.
  SessionPageSet& RememberSessionSet(int32_t session_id);
  SessionPageSet* FindSessionSet(int32_t session_id);
  TVTRPage* LoadSharedPage(int32_t session_id, int32_t page_no, uint16_t expected_type);
  // A new page object, made from the last evicted one when there is one, so
  // that a cache miss allocates nothing.
  std::unique_ptr<TVTRPage> RecycledPage(int32_t page_no, int32_t session_id);
  void CopyThroughCache(int32_t session_id, uint16_t expected_type, std::span<const PageDataPiece> pieces);
  // VisitPagesBesideCache for a run (IsInRunReach) of pages neither the
  // session nor the cache holds.
  bool VisitStoredRun(int32_t session_id, uint16_t expected_type, std::span<const int32_t> run,
                      const StoredPageVisit& visit);
  // A block of kMostPagesInRun pages of the memory manager (1.16).
  PageBuffer NewRunBlock();
  // Fills `block` with the run, each page at its distance from the run's first.
  void ReadRunInto(int32_t session_id, uint16_t expected_type, std::span<const int32_t> run, uint8_t* block);
  // Whether the session's changed pages or the cache hold the page, so that
  // a read past the cache must not take it from storage.
  bool HeldInMemory(const SessionPageSet& set, int32_t page_no) const;
  void RefreshShared(TVTRPage& page, uint16_t expected_type);
  void TakeInUse(TVTRPage& page, SessionPageSet& set);
  // A changed page joins the session's changes.
  void AddDirtyPage(SessionPageSet& set, std::unique_ptr<TVTRPage> page);
  // Under a mark, the first use of a page changed before it keeps its
  // content: the bytes the layout says the holder changes, else the bytes it
  // calls used, or all without one. A later use keeps all of it.
  static void KeepBeforeImage(SessionPageSet& set, TVTRPage& page, const TVTRPageLayout* layout);
  // An image of some ranges of the page made an image of all of it: the
  // bytes outside them are still those of the mark.
  static void KeepWholeImage(PageImage& image, const TVTRPage& page);
#ifdef VTR_CHECK_INVARIANTS
  // Whether the page differs from the image's whole page only inside the
  // image's ranges, over the bytes the two have; prints the first byte that
  // differs outside them.
  static bool ChangedOnlyInRanges(const PageImage& image, const TVTRPage& page);
#endif
  // Shared pages go to the recency lane of their kind.
  void AddSharedPage(std::unique_ptr<TVTRPage> page);
  void EvictToCapacity();
  // The page eviction takes next, or null while every page is in use.
  TVTRPage* EvictionVictim() const;
  // The least recent page of the lane that goes first (1.5).
  TVTRPage* LeastRecentVictim() const;
  // Past the session's bound, writes a batch of its pages allocated since its
  // commit that are unused and may go early under its mark, BLOB pages first,
  // then the least recently used, and keeps them clean; below the bound, a
  // batch of BLOB pages alone.
  void WriteEarlyPastBound(SessionPageSet& set);
  // Writes a batch of the session's new pages, BLOB pages aside, that are
  // unused, may go early under its mark and lay unused for ColdUses uses of
  // its changed pages, whatever the bound, and hands it to the disk (1.17).
  // Inline: every release of a changed page asks, and mostly no page can
  // have grown cold since the last look, or the new pages fill no batch.
  void WriteColdNewPages(SessionPageSet& set) {
    if (set.DirtyPages.Uses() >= set.ColdCheckAt && set.DirtyPages.LaneCount(clNew) >= EarlyWriteBatch())
      LookForColdNewPages(set);
  }
  // WriteColdNewPages once its session's uses reached the next look and its
  // new pages fill a batch.
  void LookForColdNewPages(SessionPageSet& set);
  // Moves pages just written early from the session's changes to the clean cache.
  void KeepWrittenEarly(SessionPageSet& set, std::span<TVTRPage* const> written_pages);
  // The pages one early write takes at most.
  int32_t EarlyWriteBatch() const;
  // One more changed page of the session past its bound takes the place of a
  // clean page, while sessions hold less than their share of the cache;
  // false when they hold it all.
  bool BorrowCacheRoom(SessionPageSet& set);
  // At the session's commit or rollback, its places go back to clean pages.
  void ReturnBorrowedRoom(SessionPageSet& set);
  // Ends the session's transaction once its pages were written or given
  // back: its lists, mark and places go, the memory kept for the next stays.
  void EndTransaction(SessionPageSet& set);
  // The clean pages the cache keeps: its capacity less the places sessions hold.
  int32_t CleanCapacity() const { return std::max(0, cache_capacity_ - borrowed_room_); }
  // Whether writing the page now leaves a rollback to the session's mark
  // able to bring back what the page held at the mark.
  static bool MayGoEarlyUnderMark(const SessionPageSet& set, const TVTRPage& page);
  // Ends the session's mark, if any.
  static void EndMark(SessionPageSet& set);
  // Keeps the memory of as many before-images as a statement's mark takes,
  // so what a large statement took does not stay with the session.
  static void DropImagesPastSpare(SessionPageSet& set);
  // Gives back the pages the session allocated after its first `kept`. A
  // page the maps cannot free (the header lock's wait ran out, a failing
  // disk) stays marked used, named by nothing, as do the ones after it: a
  // repair finds them, and the rollback still ends.
  void GiveBackAddedPast(SessionPageSet& set, size_t kept);
  void CheckReleased(const SessionPageSet& set) const;
  // The counter a checked read stands on; a new one starts a new epoch.
  void ReadCounterOfCheckedRead();
  // A counter read: one other than the last known starts a new epoch.
  void TakeCounter(std::optional<int32_t> counter);

  int32_t page_size_;
  int32_t page_header_size_;
  int32_t page_count_ = 0;
  bool multi_user_ = false;
  int32_t cache_capacity_;
  int32_t early_write_bound_;
  std::optional<uint64_t> cold_uses_;
  int32_t borrowed_room_ = 0;  // the sum of the sessions' BorrowedRoom
  std::vector<PageBuffer> spare_buffers_;  // declared before the page holders, so it outlives them
  std::unique_ptr<TVTRPage> spare_page_;    // the last page evicted, for the next miss
  // The block VisitStoredRun reads runs into, kept between runs: a large block
  // of the memory manager, so no run faults in fresh memory.
  PageBuffer spare_run_bytes_;
  uint64_t kept_block_fills_ = 0;  // the fills of spare_run_bytes_, counted to tell them apart
  std::vector<PageDataPiece> run_pieces_;  // ReadRunInto's pieces, kept for their memory
  TVTRSortedPageList shared_pages_;
  // Never erased from, so a set stays where it is: SessionSet remembers the
  // last one asked for, which every page of a look-up asks for again.
  std::unordered_map<int32_t, SessionPageSet> sessions_;
  SessionPageSet* last_set_ = nullptr;
  std::unordered_map<const TVTRPage*, std::unique_ptr<TVTRPage>> retired_pages_;
  std::vector<TVTRPage*> early_batch_;  // the pages of the running early write, kept for its memory
  // The running tree walk: its tree's root page (-1: none), its number
  // (0: none), from walks_begun_, and the leaf it passed last (-1: none).
  int32_t walk_root_ = -1;
  uint32_t walk_ = 0;
  int32_t walk_passed_leaf_ = -1;
  uint32_t walks_begun_ = 0;
  // Multi-user reads: a page whose CheckedEpoch equals check_epoch_ matched
  // the file while the counter stood at known_counter_; any other counter
  // seen starts a new epoch.
  std::optional<int32_t> known_counter_;
  uint32_t check_epoch_ = 1;
  uint64_t view_changes_ = 0;
  int32_t checked_reads_ = 0;     // depth of BeginCheckedRead
  bool counter_trusted_ = false;  // the counter read since the latest begin was a committed one
  bool counter_unread_ = false;   // a begin has not read the counter yet
  int64_t counter_reads_ = 0;     // counter reads so far (CounterReads)
  int32_t guarded_reads_ = 0;     // depth of BeginGuardedReads
  std::vector<TVTRDeferredPageRead*> deferred_reads_;  // registered by the reads themselves
};

// Holds guarded reads of a page manager for a scope.
class GuardedReadScope {
 public:
  explicit GuardedReadScope(TVTRPageManager& manager) : manager_(manager) { manager_.BeginGuardedReads(); }
  ~GuardedReadScope() { manager_.EndGuardedReads(); }
  GuardedReadScope(const GuardedReadScope&) = delete;
  GuardedReadScope& operator=(const GuardedReadScope&) = delete;

 private:
  TVTRPageManager& manager_;
};

// Holds one checked read of a page manager for a scope.
class CheckedReadScope {
 public:
  explicit CheckedReadScope(TVTRPageManager& manager) : manager_(manager) { manager_.BeginCheckedRead(); }
  CheckedReadScope(TVTRPageManager& manager, int64_t held_since) : manager_(manager) {
    manager_.BeginCheckedRead(held_since);
  }
  ~CheckedReadScope() { manager_.EndCheckedRead(); }
  CheckedReadScope(const CheckedReadScope&) = delete;
  CheckedReadScope& operator=(const CheckedReadScope&) = delete;

 private:
  TVTRPageManager& manager_;
};

// Holds one use of a page and releases it when it goes out of scope.
class HeldPage {
 public:
  HeldPage() = default;
  explicit HeldPage(TVTRPage* page) : page_(page) {}
  HeldPage(HeldPage&& other) noexcept : page_(other.page_) { other.page_ = nullptr; }
  HeldPage& operator=(HeldPage&& other) noexcept;
  // Releases without reporting errors; Release reports them.
  ~HeldPage();

  TVTRPage* operator->() const { return page_; }
  TVTRPage& operator*() const { return *page_; }
  TVTRPage* get() const { return page_; }
  void Release();

 private:
  TVTRPage* page_ = nullptr;
};
