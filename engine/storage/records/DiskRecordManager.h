#pragma once
// TVTRDiskRecordManager: the record store of a table in the database file.
// Records live in the slots of TableRecord pages (SmallRecordPage.h); the
// record-page map lists those pages with their record counts. Storage order
// is page number order, then slot order; a RecordID is (page, slot).
//
// With R = the stored record size and D the page data size, every page of
// the table has N = trunc((D - 1) / (R + 1/8)) slots: room for the bitmap
// of N bits and N slots.
//
// The manager's part of the table's metadata (4 bytes):
//   0  4  i32 root page of the record-page map, -1 without one
// Its part of the table's counters file (8 bytes):
//   0  4  i32 ChangeCount
//   4  4  i32 RecordCount, the low 32 bits; read back sign-extended
//
// Callers hold the database's critical section (and, to write, the table
// lock). Changed pages belong to the session until it commits or rolls back.
//
// Repair mode (a damaged file being copied): a kill during a commit that
// splits or merges a leaf of the record-page map can leave record pages that
// no map entry lists. A walk in storage order then goes on, after the last
// listed page, through the table's unlisted record pages in page order, so
// that a copy reaches their committed records too.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/foundation/ValueBuffer.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/btree/PageIndex.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/table/RecordManager.h"
#include "platform/rtl/Stream.h"

inline constexpr int32_t kRecordManagerMetadataSize = 4;
// Versions above this mark pages that are freed or never written whole.
inline constexpr int32_t kMaxLiveRecordPageVersion = 0x7FFFFFFD;
inline constexpr int32_t kRecordCountersSize = 8;

class TVTRSmallRecordPage;

class TVTRDiskRecordManager : public TVTRBaseRecordManager {
 public:
  // `table_id` is the table's object ID, which its record pages carry.
  TVTRDiskRecordManager(TVTRDiskPageManager& page_manager, TVTRBaseFieldManager& field_manager,
                        int32_t table_id);

  // Lays the table out for records of `disk_record_size` stored bytes
  // (20174 when not even one fits a page) and zeroes the counters. Runs
  // whenever the table is created or opened, before the counters are loaded.
  void InitStorage(int32_t record_buffer_size, int32_t disk_record_size);
  // Creates the record-page map, in the system session.
  void CreateStorage();
  // Deletes every record page and the map.
  void DropStorage(int32_t session_id);
  void LoadMetadata(TStream& stream);
  void SaveMetadata(TStream& stream) const;
  // Read or write the counters at `offset` and advance it; a buffer too
  // short raises 20164.
  void LoadCounters(std::span<const uint8_t> buffer, int32_t& offset);
  void SaveCounters(std::span<uint8_t> buffer, int32_t& offset) const;

  void EmptyTable(int32_t session_id) override;
  // A record page without a free slot is reported as false; the disk's and
  // damaged pages' errors are raised. Either way the session's pages may
  // then hold part of the change, for the caller to roll back.
  bool InsertRecord(int32_t session_id, const uint8_t* record, TVTRRecordID& id) override;
  // False for a free slot or a page that is not a record page of this table.
  bool UpdateRecord(int32_t session_id, const uint8_t* record, const TVTRRecordID& id) override;
  bool DeleteRecord(int32_t session_id, const TVTRRecordID& id) override;
  void GetRecord(int32_t session_id, NavigationRequest& request) override;
  // Holds each page once for all its records and steps along the
  // record-page map's leaves instead of searching it per page. A table whose
  // records fill more than twice the cache's pages has its pages read in
  // runs of consecutive page numbers, beside the cache and in place in a
  // view of the file where it can be viewed (VisitPagesBesideCache), so that
  // a walk of it evicts nothing; a smaller one is read through the cache,
  // which keeps it. Repair mode and backward steps walk as GetRecord.
  bool WalkForward(int32_t session_id, NavigationRequest& request, const TVTRStoredRecordVisitor& visit,
                   TVTRStoredBytesRead read) override;
  int CompareRecordIDs(const TVTRRecordID& a, const TVTRRecordID& b) override;
  int64_t EstimateRecordNo(int32_t session_id, const TVTRRecordID& id) override { return RecordCount / 2; }

  // Record numbers count from 1 in storage order. A number past the last
  // record raises 20113.
  TVTRRecordID GetRecordIDByRecNo(int32_t session_id, int64_t rec_no);
  int64_t GetRecNo(int32_t session_id, const TVTRRecordID& id);
  // The highest record page, or -1 without one.
  int32_t GetLastPageNo(int32_t session_id);

  // Whether a page may be read as a record page of this table: always in
  // repair mode and in files of the old format, else when it is a live
  // TableRecord page whose owner is the table.
  // `page` holds the page's bytes from its start, its header at least.
  bool IsRecordPageValid(const uint8_t* page) const;
  // A page with that header is a live TableRecord page of this table.
  bool IsOwnLiveRecordPage(int32_t version, uint16_t page_type, int32_t owner) const;

  // Repair mode only, else empty: the pages that the free-space maps call
  // used, whose header on disk makes them live TableRecord pages of this
  // table, and that the record-page map does not list (all of them when the
  // map cannot be walked); in page order. Found once per record manager, as
  // the file is not changed while it is copied.
  const std::vector<int32_t>& UnlistedPages(int32_t session_id);

  // The number of the hold of the table's read lock the session's read runs
  // under (the table sets it around the read), or none: a read of a record
  // by its ID under a hold reads the pages after a missed one in a run.
  std::optional<int64_t> ReadHold;

  TVTRBTreeRecordPageIndex RecordPageIndex;
  TVTRDiskPageManager& PageManager;
  TVTRBaseFieldManager& FieldManager;
  int32_t TableID;
  int32_t RecordsPerPage = 0;  // N
  int32_t DiskRecordSize = 0;  // R

 private:
  // A live record page of the table means something in its header, bitmap
  // and slots up to the highest used one (a free slot's bytes mean nothing
  // until a record is written there); any other page, all of it.
  class RecordPageLayout : public TVTRPageLayout {
   public:
    explicit RecordPageLayout(const TVTRDiskRecordManager& records) : records_(records) {}
    int32_t UsedBytes(const TVTRPage& page) const override;

   protected:
    const TVTRDiskRecordManager& records_;
  };
  // An insert changes only the bitmap's byte of the free slot it fills, and
  // that slot.
  class RecordInsertLayout final : public RecordPageLayout {
   public:
    using RecordPageLayout::RecordPageLayout;
    int32_t ChangedRanges(const TVTRPage& page, std::span<TVTRByteRange, kMostChangedRanges> ranges) const override;
  };

  TVTRSmallRecordPage View(TVTRPage& page) const;
  // A page of a RecordID the caller gives, which may be stale: type and
  // owner are checked rather than trusted. Nullptr when it fails the check.
  // `layout` says what its holder changes.
  HeldPage GetCheckedPage(int32_t session_id, int32_t page_no, const RecordPageLayout& layout);
  bool RepairMode() const;
  // The pages in storage order: the listed ones, then in repair mode the
  // unlisted ones. Each answers false when there is no such page.
  bool FirstStoredPage(int32_t session_id, int32_t& page_no);
  bool LastStoredPage(int32_t session_id, int32_t& page_no);
  bool NextStoredPage(int32_t session_id, int32_t page_no, int32_t& next_page_no);
  bool PriorStoredPage(int32_t session_id, int32_t page_no, int32_t& prior_page_no);
  // Whether `page_no` is one of the unlisted pages (repair mode only).
  bool IsUnlisted(int32_t session_id, int32_t page_no);
  // The first record of the lowest page or the last of the highest.
  void ReadFromEnd(int32_t session_id, NavigationRequest& request, bool from_start);
  void ReadFromRecord(int32_t session_id, NavigationRequest& request);
  // The record at the request's RecordID, read from storage without its
  // page entering the cache, when the table's records fill more than twice
  // the cache's pages (a smaller table is kept by the cache), the page is
  // far from the last one asked for so (a read in storage order takes its
  // pages into the cache instead), was not read so lately (a page used again
  // is taken into the cache) and no list of the page manager holds it. False
  // when the caller is to read the record through the cache. `last_page` is
  // the page of the read by ID before this one.
  bool ReadAlone(int32_t session_id, NavigationRequest& request, int64_t last_page);
  // The record at the request's RecordID, under a hold (ReadHold), from the
  // run read last under that hold by the session since its last change to
  // the table, or from a new run: the page and the listed pages after it
  // within run reach (IsInRunReach) that neither the session nor the cache
  // holds, read with one call. A new run is read only for a read that moves
  // on in storage order, its page within run reach after `last_page` (the
  // page of the read by ID before it): a read that jumps reads its one page
  // as before. Pages the session or the cache holds are read through the
  // cache. False when the caller is to read the record through the cache.
  bool ReadFromHeldRun(int32_t session_id, NavigationRequest& request, int64_t last_page);
  // The page's bytes from its header on in the held run, read anew when the
  // run does not serve it and the read moves on from `last_page`; null when
  // the page is to be read through the cache.
  const uint8_t* HeldRunPage(int32_t session_id, int32_t page_no, int64_t last_page);
  // Reads the record at `id` on the page into the request; a free slot
  // raises "Record not found" with `free_code`.
  void TakeRecord(const TVTRSmallRecordPage& page, const TVTRRecordID& id, NavigationRequest& request,
                  int32_t free_code);
  // A walk's visit and the bytes it reads of each record.
  struct StoredVisit {
    const TVTRStoredRecordVisitor& Visit;
    TVTRStoredBytesRead Read;
  };
  // Hands the used slots of a record page's data area from `slot` on to
  // `visit`; true when it ended the walk, the request then on that record.
  bool VisitPageRecords(const uint8_t* data, int32_t page_no, int32_t slot, const StoredVisit& visit,
                        NavigationRequest& request) const;
  // Asks memory for the bytes `read` names, and the first ones, of every
  // slot's record from `slot` on, so that they come in side by side.
  void RequestAhead(const uint8_t* data, int32_t slot, TVTRStoredBytesRead read) const;
  // WalkForward over the listed pages after `path`'s, a batch at a time.
  void WalkListedPages(int32_t session_id, TVTRKeyPath& path, const StoredVisit& visit, NavigationRequest& request);
  // One batch of listed pages in page order; true when the walk ended in it
  // (on a record, or on a page that is not a live record page of the table).
  // Of pages read beside the cache, memory is asked first for the bytes the
  // visit reads of their records.
  bool VisitBatch(int32_t session_id, std::span<const int32_t> pages, const StoredVisit& visit,
                  NavigationRequest& request);
  // The request now stands on `id`.
  static void Arrive(const TVTRRecordID& id, NavigationRequest& request);

  static constexpr int64_t kNoPageRead = -2;  // two away from page 0
  static constexpr int32_t kRecentAlonePlaces = 1024;

  RecordPageLayout page_layout_{*this};
  RecordInsertLayout insert_layout_{*this};
  VTRBufferPtr work_record_;  // one stored record, for conversions
  std::vector<uint8_t> page_prefix_;  // ReadAlone's read: a page up to a slot's end
  // ReadFromHeldRun's run: whose read under which hold before which change
  // read it, its pages in order, and its fill of the page manager's kept block.
  struct HeldRun {
    int32_t SessionID = -1;
    int64_t Hold = -1;
    int32_t ChangeCount = 0;
    std::vector<int32_t> Pages;
    uint64_t Fill = 0;
  };
  HeldRun held_run_;
  // Listed pages a walk beside the cache reads at a time: about one run (kMostPagesInRun).
  static constexpr size_t kWalkBatchPages = 128;
  int64_t last_page_asked_ = kNoPageRead;  // by the last read of a record by its ID
  // The pages read alone lately: a page number's place is its low bits, and
  // a read alone writes its page's number there. Empty until the first one.
  std::vector<int32_t> recent_alone_;
  std::optional<std::vector<int32_t>> unlisted_pages_;
  // Repair mode: walking the map raised, so every page is an unlisted one.
  bool map_unreadable_ = false;
};
