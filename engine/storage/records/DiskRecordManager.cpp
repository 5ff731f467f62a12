/*
 * Stores one table's fixed-size records in slots of record pages, with RecordPageIndex (a tree
 * over the table's page numbers) finding pages with room, stepping between pages and turning
 * record numbers into pages. Inserts, updates and deletes take pages through
 * PageManager.GetPageToChange with a layout object that tells the session's statement mark which
 * bytes the change may touch. Reads by ID may bypass the cache, either from a run of pages read
 * into a kept block or from a single page prefix. RecordCount and ChangeCount are saved in the
 * table header; ChangeCount also tells a held run whether it is stale. InitStorage must run before
 * any record operation, since it sets RecordsPerPage and the work record.
 */
#include "engine/storage/records/DiskRecordManager.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRMemory.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/FreeSpaceManager.h"
#include "engine/storage/pager/PageHeader.h"
#include "engine/storage/btree/PathMoves.h"
#include "engine/storage/records/SmallRecordPage.h"

namespace {

// Both counter loading and saving raise this when the counters' place lies outside the buffer.
[[noreturn]] void RaiseInvalidCounters() {
  throw EVTRException(20164, "Invalid table header data");
}

}  // namespace

TVTRDiskRecordManager::TVTRDiskRecordManager(TVTRDiskPageManager& page_manager,
                                             TVTRBaseFieldManager& field_manager, int32_t table_id)
    : RecordPageIndex(page_manager),
      PageManager(page_manager),
      FieldManager(field_manager),
      TableID(table_id) {}

// Also resets both counters, so it is meant for a table being set up, before LoadCounters.
void TVTRDiskRecordManager::InitStorage(int32_t record_buffer_size, int32_t disk_record_size) {
  RecordSize = record_buffer_size;
  DiskRecordSize = disk_record_size;
  work_record_.reset(static_cast<uint8_t*>(EngineMemoryManager().GetMem(disk_record_size)));
  // N = trunc((D - 1) / (R + 1/8)), in exact integers.
  const int64_t data_size = PageManager.PageDataSize();
  // Each record costs its bytes plus one bit of the slot bitmap, so multiplying by 8 keeps the
  // eighth exact. Example: data size 4000, record 100 gives 3999*8/801 = 39; 39 records take 3900
  // bytes plus 5 bitmap bytes.
  RecordsPerPage = disk_record_size > 0
                       ? static_cast<int32_t>((data_size - 1) * 8 / (int64_t{disk_record_size} * 8 + 1))
                       : 0;
  // Zero when one record and its bit exceed the data area, or when the record size is not
  // positive.
  if (RecordsPerPage == 0)
    throw EVTRException(20174,
                        "Cannot create table. Record is too large to fit in current database page. Please "
                        "increase page size of database file or decrease record size");
  VTR_ASSERT(RecordsPerPage <= 0xFFFF);  // slots are u16; pages hold far fewer
  // The index uses this to tell a full page from one with room.
  RecordPageIndex.Capacity = RecordsPerPage;
  RecordCount = 0;
  ChangeCount = 0;
}

void TVTRDiskRecordManager::CreateStorage() {
  RecordPageIndex.CreateTree(kSystemSessionID);
}

void TVTRDiskRecordManager::DropStorage(int32_t session_id) {
  EmptyTable(session_id);
  RecordPageIndex.DropTree(session_id);
}

// The metadata holds only the root page of the record-page index.
void TVTRDiskRecordManager::LoadMetadata(TStream& stream) {
  uint8_t image[kRecordManagerMetadataSize];
  stream.ReadBuffer(image, kRecordManagerMetadataSize);
  RecordPageIndex.SetRoot(LoadI32(image));
}

void TVTRDiskRecordManager::SaveMetadata(TStream& stream) const {
  uint8_t image[kRecordManagerMetadataSize];
  StoreI32(image, RecordPageIndex.Root());
  stream.WriteBuffer(image, kRecordManagerMetadataSize);
}

// ChangeCount then RecordCount, four bytes each; the offset advances past them for the next
// reader. The check is done in 64 bits so a large offset cannot wrap.
void TVTRDiskRecordManager::LoadCounters(std::span<const uint8_t> buffer, int32_t& offset) {
  if (offset < 0 || int64_t{offset} + kRecordCountersSize > static_cast<int64_t>(buffer.size()))
    RaiseInvalidCounters();
  const uint8_t* p = buffer.data() + offset;
  ChangeCount = LoadI32(p);
  RecordCount = LoadI32(p + 4);
  offset += kRecordCountersSize;
}

void TVTRDiskRecordManager::SaveCounters(std::span<uint8_t> buffer, int32_t& offset) const {
  if (offset < 0 || int64_t{offset} + kRecordCountersSize > static_cast<int64_t>(buffer.size()))
    RaiseInvalidCounters();
  uint8_t* p = buffer.data() + offset;
  StoreI32(p, ChangeCount);
  StoreI32(p + 4, static_cast<int32_t>(RecordCount));
  offset += kRecordCountersSize;
}

// In repair mode or for files older than kOldFormatVersion every page passes; otherwise the page's
// version, type and owner must name a live record page of this table.
bool TVTRDiskRecordManager::IsRecordPageValid(const uint8_t* page) const {
  if (PageManager.FreeSpaceManager().RepairMode() ||
      PageManager.GetDatabaseHeader().Version < kOldFormatVersion)
    return true;
  return IsOwnLiveRecordPage(PageVersionOf(page), PageTypeOf(page), PageOwnerOf(page));
}

bool TVTRDiskRecordManager::IsOwnLiveRecordPage(int32_t version, uint16_t page_type, int32_t owner) const {
  return version <= kMaxLiveRecordPageVersion && page_type == ptTableRecord && owner == TableID;
}

TVTRSmallRecordPage TVTRDiskRecordManager::View(TVTRPage& page) const {
  return TVTRSmallRecordPage(page, RecordsPerPage, DiskRecordSize);
}

// The length a whole before-image copies: header plus the end of the used slot data, capped at the
// page size. A page that is not this table's live record page counts as wholly used.
int32_t TVTRDiskRecordManager::RecordPageLayout::UsedBytes(const TVTRPage& page) const {
  if (!records_.IsOwnLiveRecordPage(page.Version(), page.PageType(), PageOwnerOf(page.Buffer())))
    return page.PageSize();
  const int64_t used =
      (page.Data() - page.Buffer()) +
      TVTRSmallRecordPage::UsedDataEnd(page.Data(), records_.RecordsPerPage, records_.DiskRecordSize);
  return static_cast<int32_t>(std::min<int64_t>(used, page.PageSize()));
}

// Predicts the bytes an insert changes: the bitmap byte of the free slot FreeSlotIn reports and
// that slot's record bytes. Example: header 32, slot 10 gives the range {33, 1}. -1 asks the mark
// for a whole image; 0 means a full page that stays unchanged. The ranges hold only while
// AddRecord fills that same slot.
int32_t TVTRDiskRecordManager::RecordInsertLayout::ChangedRanges(
    const TVTRPage& page, std::span<TVTRByteRange, kMostChangedRanges> ranges) const {
  if (!records_.IsOwnLiveRecordPage(page.Version(), page.PageType(), PageOwnerOf(page.Buffer()))) return -1;
  const int32_t slot = TVTRSmallRecordPage::FreeSlotIn(page.Data(), records_.RecordsPerPage);
  if (slot < 0) return 0;  // a full page refuses the record unchanged
  const auto header = static_cast<int32_t>(page.Data() - page.Buffer());
  const int64_t slot_start = TVTRSmallRecordPage::SlotStart(records_.RecordsPerPage, records_.DiskRecordSize, slot);
  ranges[0] = {header + slot / 8, 1};
  ranges[1] = {static_cast<int32_t>(header + slot_start), records_.DiskRecordSize};
  return 2;
}

// Answers an empty HeldPage for a negative page number or a page failing IsRecordPageValid, and
// callers then report failure. The layout reaches GetPageToChange so the mark keeps a fitting
// before-image.
HeldPage TVTRDiskRecordManager::GetCheckedPage(int32_t session_id, int32_t page_no,
                                               const RecordPageLayout& layout) {
  if (page_no < 0) return {};
  HeldPage page(PageManager.GetPageToChange(session_id, page_no, kAnyPageType, layout));
  if (!IsRecordPageValid(page->Buffer())) return {};
  return page;
}

// Page numbers are gathered by walking the index first; pages are deleted afterwards, and the tree
// is emptied only then.
void TVTRDiskRecordManager::EmptyTable(int32_t session_id) {
  std::vector<int32_t> pages;
  TVTRKeyPath path;
  if (RecordPageIndex.First(session_id, path)) {
    TVTRPathWalk walk(path);
    pages.push_back(RecordPageIndex.GetKey(session_id, path));
    while (RecordPageIndex.Next(session_id, path)) {
      walk.Moved(path);
      pages.push_back(RecordPageIndex.GetKey(session_id, path));
    }
  }
  for (int32_t page_no : pages) PageManager.DeletePage(session_id, page_no);
  RecordPageIndex.EmptyTree(session_id);
  RecordCount = 0;
  ChangeCount = 0;
}

// When the index offers a page with room, `place` receives its position in the tree and goes back
// to AddRecordAt. A new page keeps place at {-1, 0, 0} and is stamped with this table as owner so
// later validity checks accept it.
bool TVTRDiskRecordManager::InsertRecord(int32_t session_id, const uint8_t* record, TVTRRecordID& id) {
  try {
    int32_t page_no;
    TVTRKeyPathLevel place{-1, 0, 0};
    HeldPage page;
    if (RecordPageIndex.FindPageWithRoom(session_id, page_no, &place)) {
      page = GetCheckedPage(session_id, page_no, insert_layout_);
      if (page.get() == nullptr) return false;
    } else {
      page = HeldPage(PageManager.AddPage(session_id, ptTableRecord));
      SetPageOwnerOf(page->Buffer(), TableID);
    }
    FieldManager.MemoryToDiskRecord(record, work_record_.get());
    const TVTRRecordID added = View(*page).AddRecord(work_record_.get());
    page.Release();
    RecordPageIndex.AddRecordAt(session_id, added.PageNo, place);
    id = added;
  } catch (const EVTRException& e) {
    // A page the record-page map offers but whose slots are all taken
    // refuses the record; a disk that fails or is full, or a damaged page,
    // is reported as itself rather than as a refused record.
    if (e.NativeError() != 20141) throw;
    return false;
  }
  // The counters move only once the record and the index both took the insert.
  ++RecordCount;
  ++ChangeCount;
  return true;
}

bool TVTRDiskRecordManager::UpdateRecord(int32_t session_id, const uint8_t* record, const TVTRRecordID& id) {
  HeldPage page = GetCheckedPage(session_id, id.PageNo, page_layout_);
  if (page.get() == nullptr) return false;
  FieldManager.MemoryToDiskRecord(record, work_record_.get());
  // The record is rewritten in its slot, so RecordCount stays and only ChangeCount rises.
  if (!View(*page).UpdateRecord(work_record_.get(), id)) return false;
  page.Release();
  ++ChangeCount;
  return true;
}

bool TVTRDiskRecordManager::DeleteRecord(int32_t session_id, const TVTRRecordID& id) {
  HeldPage page = GetCheckedPage(session_id, id.PageNo, page_layout_);
  if (page.get() == nullptr) return false;
  TVTRSmallRecordPage view = View(*page);
  if (!view.DeleteRecord(id)) return false;
  // The count is read while the page is still held. A page left with no records is deleted before
  // the index forgets the record.
  const bool emptied = view.GetRecordCount() == 0;
  page.Release();
  if (emptied) PageManager.DeletePage(session_id, id.PageNo);
  RecordPageIndex.RemoveRecord(session_id, id.PageNo);
  --RecordCount;
  ++ChangeCount;
  return true;
}

// Result starts as grError, so any read that stops early (an invalid page, a free slot asked for
// as current) reports an error. At Bof only fmNext and at Eof only fmPrior read a record;
// fmCurrent there stays grError.
void TVTRDiskRecordManager::GetRecord(int32_t session_id, NavigationRequest& request) {
  request.Result = grError;
  if (RecordCount == 0) {
    request.Result = grEOF;
    return;
  }
  if (request.Bof || request.Eof) {
    const bool from_start = request.Bof;
    if (request.Direction == (from_start ? fmNext : fmPrior))
      ReadFromEnd(session_id, request, from_start);
    else if (request.Direction != fmCurrent)
      request.Result = from_start ? grBOF : grEOF;
    return;
  }
  ReadFromRecord(session_id, request);
}

// 20145 and 20147 are raised when the first or last slot the view reports is free.
void TVTRDiskRecordManager::ReadFromEnd(int32_t session_id, NavigationRequest& request, bool from_start) {
  int32_t page_no;
  if (!(from_start ? FirstStoredPage(session_id, page_no) : LastStoredPage(session_id, page_no))) {
    request.Result = from_start ? grEOF : grBOF;
    return;
  }
  HeldPage page = GetCheckedPage(session_id, page_no, page_layout_);
  if (page.get() == nullptr) return;
  const TVTRSmallRecordPage view = View(*page);
  TakeRecord(view, from_start ? view.First() : view.Last(), request, from_start ? 20145 : 20147);
}

// For fmCurrent, the previous asked page is swapped out first so both bypass readers can tell
// sequential from scattered reads. Only when both decline does the read go through the cache.
void TVTRDiskRecordManager::ReadFromRecord(int32_t session_id, NavigationRequest& request) {
  if (request.Direction == fmCurrent) {
    const int64_t last_page = std::exchange(last_page_asked_, request.RecordID.PageNo);
    if (ReadFromHeldRun(session_id, request, last_page) || ReadAlone(session_id, request, last_page)) return;
  }
  const TVTRRecordID start = request.RecordID;
  HeldPage page = GetCheckedPage(session_id, start.PageNo, page_layout_);
  if (page.get() == nullptr) return;
  const TVTRSmallRecordPage view = View(*page);
  if (request.Direction == fmCurrent) {
    if (view.IsUsed(start.SlotNo)) TakeRecord(view, start, request, 20145);
    return;
  }
  const bool forward = request.Direction == fmNext;
  // Preset so that running off the last record of the last stored page ends at that end rather
  // than in error.
  request.Result = forward ? grEOF : grBOF;
  TVTRRecordID id = start;
  if (forward ? view.Next(id) : view.Prior(id)) {
    TakeRecord(view, id, request, forward ? 20145 : 20147);
    return;
  }
  // The start page is let go before the next or prior stored page is looked up and taken.
  page.Release();
  int32_t page_no;
  if (!(forward ? NextStoredPage(session_id, start.PageNo, page_no)
                : PriorStoredPage(session_id, start.PageNo, page_no)))
    return;
  // This page is taken by type through GetPage, without the owner check of GetCheckedPage.
  HeldPage other(PageManager.GetPage(session_id, page_no, ptTableRecord));
  const TVTRSmallRecordPage other_view = View(*other);
  TakeRecord(other_view, forward ? other_view.First() : other_view.Last(), request, forward ? 20146 : 20148);
}

// Reads one page prefix straight from the file for scattered reads of a table of more than twice
// the cache's worth of records. A page next to the previous asked one declines. The prefix ends at
// the asked slot's end, not at the page end.
bool TVTRDiskRecordManager::ReadAlone(int32_t session_id, NavigationRequest& request, int64_t last_page) {
  const TVTRRecordID id = request.RecordID;
  if (request.Buffer == nullptr || id.PageNo < 0 || id.SlotNo >= RecordsPerPage ||
      RecordCount <= int64_t{2} * RecordsPerPage * PageManager.CacheCapacity() ||
      std::abs(id.PageNo - last_page) <= 1)
    return false;
  if (recent_alone_.empty()) recent_alone_.assign(kRecentAlonePlaces, -1);
  // The mask needs kRecentAlonePlaces to be a power of two. A page met again at its place
  // declines, so pages read repeatedly go through the cache.
  int32_t& recent = recent_alone_[static_cast<size_t>(id.PageNo & (kRecentAlonePlaces - 1))];
  if (recent == id.PageNo) return false;
  const int64_t header_size = PageManager.PageHeaderSize();
  page_prefix_.resize(
      static_cast<size_t>(header_size + TVTRSmallRecordPage::SlotEnd(RecordsPerPage, DiskRecordSize, id.SlotNo)));
  if (!PageManager.ReadPagePrefix(session_id, id.PageNo, static_cast<int32_t>(page_prefix_.size()),
                                  page_prefix_.data()))
    return false;
  // Recorded only after the read succeeded. True is answered even for a free slot, leaving the
  // preset grError, as the cache path does for fmCurrent.
  recent = id.PageNo;
  const uint8_t* page = page_prefix_.data();
  // A page of another type or owner, or a free slot, is not found, as through the cache.
  if (IsRecordPageValid(page) && TVTRSmallRecordPage::ReadRecordFrom(page + header_size, RecordsPerPage,
                                                                      DiskRecordSize, id.SlotNo, work_record_.get())) {
    FieldManager.DiskToMemoryRecord(work_record_.get(), request.Buffer);
    Arrive(id, request);
  }
  return true;
}

// Needs a read hold, a buffer and a slot within the page; repair mode always goes through the
// cache.
bool TVTRDiskRecordManager::ReadFromHeldRun(int32_t session_id, NavigationRequest& request, int64_t last_page) {
  const TVTRRecordID id = request.RecordID;
  if (!ReadHold || request.Buffer == nullptr || id.PageNo < 0 || id.SlotNo >= RecordsPerPage || RepairMode())
    return false;
  const uint8_t* page = HeldRunPage(session_id, id.PageNo, last_page);
  if (page == nullptr) return false;
  // A page of another owner, or a free slot, is not found, as through the cache.
  if (IsRecordPageValid(page) && TVTRSmallRecordPage::ReadRecordFrom(page + PageManager.PageHeaderSize(),
                                                                      RecordsPerPage, DiskRecordSize, id.SlotNo,
                                                                      work_record_.get())) {
    FieldManager.DiskToMemoryRecord(work_record_.get(), request.Buffer);
    Arrive(id, request);
  }
  return true;
}

// Pages the page manager holds in memory may differ from the file, so they return null and use the
// cache. Offsets in the kept block follow page numbers: with a run starting at 40, page 43 lies 3
// pages in.
const uint8_t* TVTRDiskRecordManager::HeldRunPage(int32_t session_id, int32_t page_no, int64_t last_page) {
  if (PageManager.HoldsInMemory(session_id, page_no)) return nullptr;
  HeldRun& run = held_run_;
  const auto at = [&](const uint8_t* block) {
    return block + static_cast<size_t>(page_no - run.Pages.front()) * PageManager.PageSize();
  };
  // Under the hold no other process commits to the table, and a change of
  // the session's own raises ChangeCount: the run still shows the file.
  const bool current = run.SessionID == session_id && run.Hold == *ReadHold && run.ChangeCount == ChangeCount;
  // The kept block of a run can be gone (null), so a stale or missing block forces a new read.
  if (const uint8_t* block = PageManager.KeptBlock(run.Fill);
      current && block != nullptr && std::ranges::binary_search(run.Pages, page_no))
    return at(block);
  // A table whose records fill less than the cache is read through it, which
  // may keep it. Reads by ID in random order would each read a run for one
  // page.
  if (RecordCount < int64_t{RecordsPerPage} * PageManager.CacheCapacity() || last_page < 0 ||
      !IsInRunReach(static_cast<int32_t>(last_page), static_cast<int32_t>(last_page), page_no))
    return nullptr;
  TVTRKeyPath path;
  if (!RecordPageIndex.Find(session_id, page_no, path)) return nullptr;
  // The run is marked invalid before reading, so a failing read leaves no run that looks current.
  run.SessionID = -1;
  run.Pages.assign(1, page_no);
  TVTRPathWalk walk(path);
  // The run follows the index in page order, which keeps run.Pages ascending for the binary search
  // above. It stops at the first page out of reach or held in memory.
  while (RecordPageIndex.Next(session_id, path)) {
    walk.Moved(path);
    const int32_t next = RecordPageIndex.GetKey(session_id, path);
    if (!IsInRunReach(page_no, run.Pages.back(), next) || PageManager.HoldsInMemory(session_id, next)) break;
    run.Pages.push_back(next);
  }
  run.Fill = PageManager.ReadRunIntoKeptBlock(session_id, ptTableRecord, run.Pages);
  run.SessionID = session_id;
  run.Hold = *ReadHold;
  run.ChangeCount = ChangeCount;
  return at(PageManager.KeptBlock(run.Fill));
}

// Without a buffer only the position moves; a free slot raises free_code.
void TVTRDiskRecordManager::TakeRecord(const TVTRSmallRecordPage& page, const TVTRRecordID& id,
                                       NavigationRequest& request, int32_t free_code) {
  if (request.Buffer != nullptr) {
    if (!page.ReadRecord(id, work_record_.get())) throw EVTRException(free_code, "Record not found");
    FieldManager.DiskToMemoryRecord(work_record_.get(), request.Buffer);
  }
  Arrive(id, request);
}

void TVTRDiskRecordManager::Arrive(const TVTRRecordID& id, NavigationRequest& request) {
  request.RecordID = id;
  request.Result = grOK;
  request.Bof = false;
  request.Eof = false;
}

// Orders IDs by page, then slot, which is the table's storage order.
int TVTRDiskRecordManager::CompareRecordIDs(const TVTRRecordID& a, const TVTRRecordID& b) {
  if (a.PageNo != b.PageNo) return a.PageNo < b.PageNo ? -1 : 1;
  if (a.SlotNo != b.SlotNo) return a.SlotNo < b.SlotNo ? -1 : 1;
  return 0;
}

TVTRRecordID TVTRDiskRecordManager::GetRecordIDByRecNo(int32_t session_id, int64_t rec_no) {
  int32_t page_no;
  int32_t ordinal;
  // Record numbers are 1-based, so the index is asked for the zero-based one and answers the page
  // and the ordinal within it.
  RecordPageIndex.LocateRecordNo(session_id, page_no, ordinal, rec_no - 1);
  HeldPage page(PageManager.GetPage(session_id, page_no, ptTableRecord));
  return View(*page).GetRecordIDByIndex(ordinal);
}

int64_t TVTRDiskRecordManager::GetRecNo(int32_t session_id, const TVTRRecordID& id) {
  int32_t before;
  {
    HeldPage page(PageManager.GetPage(session_id, id.PageNo, ptTableRecord));
    // Records before this one on its own page; the index adds those on earlier pages, and the
    // result is made 1-based.
    before = View(*page).CountBefore(id);
  }
  int64_t number;
  RecordPageIndex.GetRecordNo(session_id, id.PageNo, number, before);
  return number + 1;
}

int32_t TVTRDiskRecordManager::GetLastPageNo(int32_t session_id) {
  int32_t page_no;
  // -1 when the table has no record pages.
  return RecordPageIndex.LastPage(session_id, page_no) ? page_no : -1;
}
