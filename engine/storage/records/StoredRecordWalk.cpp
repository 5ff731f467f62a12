// The walk of a table's records in storage order that hands each record's
// stored bytes to a visitor, a page at a time.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/btree/PathMoves.h"
#include "engine/storage/pager/PageHeader.h"
#include "engine/storage/records/DiskRecordManager.h"
#include "engine/storage/records/SmallRecordPage.h"

bool TVTRDiskRecordManager::WalkForward(int32_t session_id, NavigationRequest& request,
                                        const TVTRStoredRecordVisitor& visitor, TVTRStoredBytesRead read) {
  const StoredVisit visit{visitor, read};
  if (request.Direction != fmNext || request.Eof || RepairMode()) return false;
  request.Result = grEOF;
  if (RecordCount == 0) return true;
  int32_t page_no;
  int32_t slot = 0;
  if (request.Bof) {
    if (!FirstStoredPage(session_id, page_no)) return true;
  } else {
    page_no = request.RecordID.PageNo;
    slot = request.RecordID.SlotNo + 1;
  }
  {
    // The page to start on may come from a stale RecordID: checked, as GetRecord checks it.
    if (page_no < 0) {
      request.Result = grError;
      return true;
    }
    HeldPage page(PageManager.GetPageToRead(session_id, page_no, kAnyPageType));
    if (!IsRecordPageValid(page->Buffer())) {
      request.Result = grError;
      return true;
    }
    // A first page without records is damage, as for a read from the start.
    if (request.Bof) (void)View(*page).First();
    if (VisitPageRecords(page->Data(), page_no, slot, visit, request)) return true;
  }
  TVTRKeyPath path;
  if (!RecordPageIndex.Find(session_id, page_no, path)) throw EVTRException(20104, "Invalid page number");
  WalkListedPages(session_id, path, visit, request);
  return true;
}

void TVTRDiskRecordManager::WalkListedPages(int32_t session_id, TVTRKeyPath& path, const StoredVisit& visit,
                                            NavigationRequest& request) {
  TVTRPathWalk walk(path);
  int32_t page_no = RecordPageIndex.GetKey(session_id, path);
  std::vector<int32_t> batch;
  batch.reserve(kWalkBatchPages);
  for (bool more = true; more;) {
    batch.clear();
    while (batch.size() < kWalkBatchPages && (more = RecordPageIndex.Next(session_id, path))) {
      walk.Moved(path);
      const size_t first = batch.size();
      RecordPageIndex.AppendKeysAlongLeaf(session_id, path, kWalkBatchPages - first, batch);
      for (size_t i = first; i < batch.size(); ++i) {
        // Out of order only in a damaged map, where the walk would go round in circles.
        if (batch[i] <= page_no) throw EVTRException(20104, "Invalid page number");
        page_no = batch[i];
      }
    }
    if (!batch.empty() && VisitBatch(session_id, batch, visit, request)) return;
  }
}

bool TVTRDiskRecordManager::VisitBatch(int32_t session_id, std::span<const int32_t> pages,
                                       const StoredVisit& visit, NavigationRequest& request) {
  const auto visit_page = [&](const uint8_t* header, const uint8_t* data, int32_t page_no) {
    // A listed page that is not a live record page of the table ends the
    // walk as a read of its records does.
    if (!IsRecordPageValid(header)) {
      request.Result = grError;
      return true;
    }
    if (TVTRSmallRecordPage::UsedAtOrAboveIn(data, RecordsPerPage, 0) < 0)
      throw EVTRException(20143, "Record not found");
    return VisitPageRecords(data, page_no, 0, visit, request);
  };
  if (RecordCount <= int64_t{2} * RecordsPerPage * PageManager.CacheCapacity()) {
    for (const int32_t page_no : pages) {
      HeldPage page(PageManager.GetPageToRead(session_id, page_no, ptTableRecord));
      if (visit_page(page->Buffer(), page->Data(), page_no)) return true;
    }
    return false;
  }
  // Pages read beside the cache come from memory no walk touched lately.
  return PageManager.VisitPagesBesideCache(session_id, ptTableRecord, pages,
                                           [&](const uint8_t* header, const uint8_t* data, int32_t page_no) {
                                             RequestAhead(data, 0, visit.Read);
                                             return visit_page(header, data, page_no);
                                           });
}

bool TVTRDiskRecordManager::VisitPageRecords(const uint8_t* data, int32_t page_no, int32_t slot,
                                             const StoredVisit& visit, NavigationRequest& request) const {
  return TVTRSmallRecordPage::VisitUsedIn(data, RecordsPerPage, slot, [&](int32_t used) {
    const TVTRRecordID id{page_no, static_cast<uint16_t>(used)};
    if (!visit.Visit(id, data + TVTRSmallRecordPage::SlotStart(RecordsPerPage, DiskRecordSize, used)))
      return false;
    Arrive(id, request);
    return true;
  });
}

void TVTRDiskRecordManager::RequestAhead(const uint8_t* data, int32_t slot, TVTRStoredBytesRead read) const {
  // A few lines of each record: past them the visit reads on from memory
  // that is already coming in.
  constexpr int32_t kLine = 64;
  constexpr int32_t kMostBytes = 4 * kLine;
  const int32_t from = std::clamp(read.From, 0, DiskRecordSize);
  const int32_t end = std::min({from + std::clamp(read.Count, 0, kMostBytes), DiskRecordSize});
  for (; slot < RecordsPerPage; ++slot) {
    const uint8_t* record = data + TVTRSmallRecordPage::SlotStart(RecordsPerPage, DiskRecordSize, slot);
    __builtin_prefetch(record);
    if (end <= from) continue;
    for (int32_t at = from; at < end; at += kLine) __builtin_prefetch(record + at);
    __builtin_prefetch(record + end - 1);
  }
}
