#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/KeyRef.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/pager/FileSeam.h"
#include "engine/storage/pager/FreeSpaceManager.h"
#include "engine/storage/pager/PageHeader.h"
#include "engine/storage/records/DiskRecordManager.h"
#include "engine/storage/records/SmallRecordPage.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/engine/storage/common/ReadCounter.h"
#include "tests/support/EngineErrors.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr int32_t kSession = 0;
constexpr int32_t kTableID = 77;

// A table of one integer field "ID" and a filler that makes the stored
// record `disk_record_size` bytes, in a 4096-byte-page database file.
class DiskRecords : public ::testing::Test {
 protected:
  void SetUp() override { Open(100); }

  void Open(int32_t disk_record_size, const TVTRPassword& password = {}) {
    records_.reset();
    pages_.reset();
    std::filesystem::remove(file_);
    TVTRDiskPageManager().CreateDatabase(file_, password, 4096, 8);
    pages_ = std::make_unique<TVTRDiskPageManager>();
    bool multi_user = false;
    bool needs_repair = false;
    bool read_only = false;
    pages_->OpenDatabase(file_, password, multi_user, false, needs_repair, read_only);
    TVTRFieldDefs defs;
    TVTRFieldDef& id = defs.AddFieldDef();
    id.Name = "ID";
    id.SetDataType(adtInteger, 0);
    TVTRFieldDef& filler = defs.AddFieldDef();
    filler.Name = "FILL";
    filler.SetDataType(adtBytes, disk_record_size - 5);
    fields_.DefineFields(defs);
    ASSERT_EQ(fields_.FieldDefs.GetDiskRecordSize(), disk_record_size);
    records_ = std::make_unique<TVTRDiskRecordManager>(*pages_, fields_, kTableID);
    records_->InitStorage(fields_.FieldDefs.GetRecordBufferSize(), disk_record_size);
    records_->CreateStorage();
    pages_->Commit(kSystemSessionID);
    record_.assign(fields_.FieldDefs.GetRecordBufferSize(), 0);
  }

  TVTRRecordID Insert(int32_t value) {
    record_[0] = 0;  // both fields set
    StoreI32(record_.data() + fields_.FieldDefs.GetFieldDef(0).MemoryOffset, value);
    TVTRRecordID id;
    EXPECT_TRUE(records_->InsertRecord(kSession, record_.data(), id));
    return id;
  }

  // The request after the move, and the ID read into the record buffer.
  NavigationRequest Move(TVTRFetchMode direction, TVTRRecordID from, bool bof = false, bool eof = false,
                         int32_t session_id = kSession) {
    NavigationRequest request;
    request.Direction = direction;
    request.RecordID = from;
    request.Bof = bof;
    request.Eof = eof;
    request.Buffer = record_.data();
    records_->GetRecord(session_id, request);
    return request;
  }
  int32_t ValueRead() const {
    return LoadI32(record_.data() + fields_.FieldDefs.GetFieldDef(0).MemoryOffset);
  }

  // Every record in storage order, walking with next from before the first.
  std::vector<TVTRRecordID> StorageOrder() {
    std::vector<TVTRRecordID> ids;
    for (NavigationRequest r = Move(fmNext, {}, true); r.Result == grOK; r = Move(fmNext, r.RecordID))
      ids.push_back(r.RecordID);
    return ids;
  }

  // A walk forward from `from` (from the first record when `bof`) that ends
  // itself on its visit number `stop_at` (from 0; -1: never): the records
  // visited, the values their stored bytes hold, and the request after it.
  struct Walked {
    std::vector<TVTRRecordID> ids;
    std::vector<int32_t> values;
    NavigationRequest end;
  };
  Walked Walk(TVTRRecordID from, bool bof, int32_t stop_at = -1, int32_t session_id = kSession) {
    Walked walked;
    walked.end.Direction = fmNext;
    walked.end.RecordID = from;
    walked.end.Bof = bof;
    const int32_t offset = fields_.FieldDefs.GetFieldDef(0).DiskOffset;
    EXPECT_TRUE(records_->WalkForward(session_id, walked.end, [&](const TVTRRecordID& id, const uint8_t* stored) {
      walked.ids.push_back(id);
      walked.values.push_back(LoadI32(stored + offset));
      return static_cast<int32_t>(walked.ids.size()) == stop_at + 1;
    }, {offset, 4}));
    return walked;
  }

  // What the first `count` records inserted hold: record i holds i.
  static std::vector<int32_t> ValuesOfTheFirst(int32_t count) {
    std::vector<int32_t> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), 0);
    return values;
  }

  std::vector<uint8_t> PageData(int32_t page_no) {
    HeldPage page(pages_->GetPage(kSession, page_no, ptTableRecord));
    return {page->Data(), page->Data() + page->DataSize()};
  }

  // Ten full record pages of 40 records, record i holding i, committed and
  // out of a cache of four pages, so that every page is read from the file
  // and the table fills more than twice the cache.
  std::vector<TVTRRecordID> TenPagesOutOfTheCache() {
    pages_->SetCacheCapacity(4);
    std::vector<TVTRRecordID> ids;
    for (int32_t i = 0; i < 400; ++i) ids.push_back(Insert(i));
    for (int32_t k = 1; k < 10; ++k) EXPECT_EQ(ids[40 * k].PageNo, ids[0].PageNo + k) << "pages in a row";
    pages_->Commit(kSession);
    EmptyTheCache(ids[0].PageNo);
    return ids;
  }
  // Takes a committed record page, whose release then evicts every page.
  void EmptyTheCache(int32_t record_page) {
    const int32_t capacity = pages_->CacheCapacity();
    pages_->SetCacheCapacity(0);
    PageData(record_page);
    pages_->SetCacheCapacity(capacity);
    ASSERT_EQ(pages_->SharedPageList().Count(), 0);
  }
  bool Cached(int32_t page_no) const { return pages_->SharedPageList().Find(page_no) != nullptr; }

  ScratchFolder folder_;
  const std::string file_ = folder_.File("records.vtr");
  std::unique_ptr<TVTRDiskPageManager> pages_;
  TVTRBaseFieldManager fields_{nullptr};
  std::unique_ptr<TVTRDiskRecordManager> records_;
  std::vector<uint8_t> record_;
};

TEST_F(DiskRecords, SlotsPerPageFollowTheStoredRecordSize) {
  struct Case {
    int32_t disk_record_size;
    int32_t slots;
  };
  for (const Case c : {Case{100, 40}, Case{4054, 1}, Case{6, 662}}) {
    SCOPED_TRACE(c.disk_record_size);
    Open(c.disk_record_size);
    EXPECT_EQ(records_->RecordsPerPage, c.slots);
  }
  // One byte of record: the tightest fit, 451 bitmap bytes and 3604 slots.
  TVTRDiskRecordManager one_byte(*pages_, fields_, kTableID);
  one_byte.InitStorage(1, 1);
  EXPECT_EQ(one_byte.RecordsPerPage, 3604);
  EXPECT_ENGINE_ERROR(one_byte.InitStorage(4055, 4055), 20174,
                      "Cannot create table. Record is too large to fit in current database page. Please "
                      "increase page size of database file or decrease record size");
}

TEST_F(DiskRecords, FortyOneRecordsFillTwoPagesAndAnEmptiedPageIsFreed) {
  std::vector<TVTRRecordID> ids;
  for (int32_t i = 0; i < 41; ++i) ids.push_back(Insert(i));
  const int32_t first_page = ids[0].PageNo;
  const int32_t second_page = ids[40].PageNo;
  ASSERT_NE(first_page, second_page);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(ids[i], (TVTRRecordID{first_page, static_cast<uint16_t>(i)}));
  EXPECT_EQ(ids[40].SlotNo, 0);
  EXPECT_EQ(records_->RecordCount, 41);
  EXPECT_EQ(records_->ChangeCount, 41);

  const std::vector<uint8_t> data = PageData(first_page);
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 5), std::vector<uint8_t>(5, 0xFF));
  {
    HeldPage page(pages_->GetPage(kSession, first_page, ptTableRecord));
    EXPECT_EQ(PageOwnerOf(page->Buffer()), kTableID);
  }

  for (int32_t i = 0; i < 40; ++i) EXPECT_TRUE(records_->DeleteRecord(kSession, ids[i]));
  EXPECT_EQ(records_->RecordCount, 1);
  int32_t lowest;
  ASSERT_TRUE(records_->RecordPageIndex.FirstPage(kSession, lowest));
  EXPECT_EQ(lowest, second_page);
  pages_->Commit(kSession);
  HeldPage reused(pages_->AddPage(kSession, ptTableRecord));
  EXPECT_EQ(reused->PageNo(), first_page);
}

TEST_F(DiskRecords, FreedSlotsAreReusedLowestFirst) {
  std::vector<TVTRRecordID> ids;
  for (int32_t i = 0; i < 5; ++i) ids.push_back(Insert(i));
  ASSERT_TRUE(records_->DeleteRecord(kSession, ids[1]));
  ASSERT_TRUE(records_->DeleteRecord(kSession, ids[0]));
  EXPECT_EQ(Insert(10), ids[0]);
  EXPECT_EQ(Insert(11), ids[1]);
  EXPECT_EQ(Insert(12).SlotNo, 5);
}

TEST_F(DiskRecords, ChangesOfAFreeSlotAreRefusedWithoutCounting) {
  const TVTRRecordID freed = Insert(1);
  Insert(2);  // keeps the page alive once the first record is gone
  ASSERT_TRUE(records_->DeleteRecord(kSession, freed));
  EXPECT_FALSE(records_->DeleteRecord(kSession, freed));
  EXPECT_FALSE(records_->UpdateRecord(kSession, record_.data(), freed));
  EXPECT_EQ(Move(fmCurrent, freed).Result, grError);
  EXPECT_EQ(records_->RecordCount, 1);
  EXPECT_EQ(records_->ChangeCount, 3);
}

TEST_F(DiskRecords, UpdateOverwritesTheRecordInPlace) {
  const TVTRRecordID id = Insert(1);
  StoreI32(record_.data() + fields_.FieldDefs.GetFieldDef(0).MemoryOffset, 99);
  ASSERT_TRUE(records_->UpdateRecord(kSession, record_.data(), id));
  EXPECT_EQ(records_->ChangeCount, 2);
  EXPECT_EQ(records_->RecordCount, 1);
  ASSERT_EQ(Move(fmCurrent, id).Result, grOK);
  EXPECT_EQ(ValueRead(), 99);
}

TEST_F(DiskRecords, MovesStopAtBothEnds) {
  EXPECT_EQ(Move(fmNext, {}, true).Result, grEOF);  // an empty table answers "after the last" to everything
  EXPECT_EQ(Move(fmPrior, {}, false, true).Result, grEOF);
  EXPECT_EQ(Move(fmCurrent, {3, 0}).Result, grEOF);

  std::vector<TVTRRecordID> ids;
  for (int32_t i = 0; i < 45; ++i) ids.push_back(Insert(i));
  NavigationRequest first = Move(fmNext, {}, true);
  ASSERT_EQ(first.Result, grOK);
  EXPECT_EQ(first.RecordID, ids.front());
  EXPECT_FALSE(first.Bof);
  EXPECT_EQ(Move(fmPrior, ids.front()).Result, grBOF);
  EXPECT_EQ(Move(fmPrior, {}, true).Result, grBOF);
  EXPECT_EQ(Move(fmCurrent, {}, true).Result, grError);

  NavigationRequest last = Move(fmPrior, {}, false, true);
  ASSERT_EQ(last.Result, grOK);
  EXPECT_EQ(last.RecordID, ids.back());
  EXPECT_EQ(ValueRead(), 44);
  EXPECT_EQ(Move(fmNext, ids.back()).Result, grEOF);
  EXPECT_EQ(Move(fmNext, {}, false, true).Result, grEOF);

  // Across the page boundary, both ways.
  NavigationRequest across = Move(fmNext, ids[39]);
  EXPECT_EQ(across.RecordID, ids[40]);
  EXPECT_EQ(ValueRead(), 40);
  EXPECT_EQ(Move(fmPrior, ids[40]).RecordID, ids[39]);
}

TEST_F(DiskRecords, APageOfAnotherTableOrKindIsNotRead) {
  const TVTRRecordID id = Insert(1);
  {
    HeldPage page(pages_->GetPage(kSession, id.PageNo, ptTableRecord));
    SetPageOwnerOf(page->Buffer(), kTableID + 1);
    page->SetDirty(true);
  }
  EXPECT_EQ(Move(fmCurrent, id).Result, grError);
  EXPECT_EQ(Move(fmNext, {}, true).Result, grError);
  EXPECT_FALSE(records_->UpdateRecord(kSession, record_.data(), id));
  EXPECT_FALSE(records_->DeleteRecord(kSession, id));

  HeldPage index_page(pages_->AddPage(kSession, ptTableIndex));
  const int32_t other = index_page->PageNo();
  index_page.Release();
  EXPECT_EQ(Move(fmCurrent, {other, 0}).Result, grError);
  EXPECT_EQ(Move(fmNext, {other, 0}).Result, grError);
}

// A record read by its ID from a page that neither the session nor the cache
// holds, far from the page asked for so last, is read from the file up to the
// end of its slot, and the page stays out of the cache. A read on the page
// asked for last or on its neighbour (reads in storage order), or on a page
// read so lately (a page used again), or in a table the cache could hold half
// of, takes the page into the cache, and a cached page serves the read
// wherever it lies.
TEST_F(DiskRecords, ARecordReadAloneIsReadUpToItsSlotAndItsPageStaysOutOfTheCache) {
  const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
  ReadCounter reads(file_);
  ScopedFileSeam installed(reads);
  pages_->SetCacheCapacity(5);  // ten pages are not more than twice five
  ASSERT_EQ(Move(fmCurrent, ids[9 * 40]).Result, grOK);
  EXPECT_EQ(reads.TakeSizes(), std::vector<int64_t>{4096});
  pages_->SetCacheCapacity(4);
  constexpr int64_t kUpToSlot0 = 40 + 5 + 100;  // the page header, the bitmap, slot 0
  struct Case {
    int32_t record;
    std::vector<int64_t> reads;
    bool cached_after;
  };
  const Case cases[] = {
      {5 * 40 + 3, {kUpToSlot0 + 3 * 100}, false},
      {0 * 40 + 39, {kUpToSlot0 + 39 * 100}, false},  // the last slot
      {8 * 40 + 0, {kUpToSlot0}, false},
      {2 * 40 + 17, {kUpToSlot0 + 17 * 100}, false},
      {2 * 40 + 18, {4096}, true},                // the page read last
      {3 * 40 + 0, {4096}, true},                 // its neighbour
      {8 * 40 + 1, {4096}, true},                 // far, but read alone lately
      {3 * 40 + 1, {}, true},                     // far, and cached though never read alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    ASSERT_EQ(Move(fmCurrent, ids[c.record]).Result, grOK);
    EXPECT_EQ(ValueRead(), c.record);
    EXPECT_EQ(reads.TakeSizes(), c.reads);
    EXPECT_EQ(Cached(ids[c.record].PageNo), c.cached_after);
  }
}

// A walk visits what steps with GetRecord visit, from each kind of start,
// the session's own changes included, whether it reads its pages through
// the cache (a table the cache could hold half of) or beside it.
TEST_F(DiskRecords, AWalkVisitsWhatStepsVisitAndStandsOnTheRecordItEndsOn) {
  const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
  for (int32_t i = 3; i < 400; i += 7) ASSERT_TRUE(records_->DeleteRecord(kSession, ids[i]));
  StoreI32(record_.data() + fields_.FieldDefs.GetFieldDef(0).MemoryOffset, 9999);
  ASSERT_TRUE(records_->UpdateRecord(kSession, record_.data(), ids[6 * 40 + 11]));
  constexpr int32_t kOtherSession = 1;
  const std::vector<TVTRRecordID> own_order = StorageOrder();
  for (const int32_t capacity : {4, 1000}) {
    pages_->SetCacheCapacity(capacity);
    for (const int32_t session_id : {kSession, kOtherSession}) {
      for (const int32_t start : {-1, 5, 39, 40 * 4 + 20, 399}) {
        SCOPED_TRACE(testing::Message() << "cache " << capacity << ", session " << session_id << ", start " << start);
        std::vector<TVTRRecordID> stepped;
        std::vector<int32_t> values;
        for (NavigationRequest r = Move(fmNext, start < 0 ? TVTRRecordID{} : ids[start], start < 0, false, session_id);
             r.Result == grOK; r = Move(fmNext, r.RecordID, false, false, session_id)) {
          stepped.push_back(r.RecordID);
          values.push_back(ValueRead());
        }
        const Walked walked = Walk(start < 0 ? TVTRRecordID{} : ids[start], start < 0, -1, session_id);
        EXPECT_EQ(walked.ids, stepped);
        EXPECT_EQ(walked.values, values);
        EXPECT_EQ(walked.end.Result, grEOF);
        EXPECT_EQ(std::ranges::count(walked.values, 9999), session_id == kSession && start < 6 * 40 + 11 ? 1 : 0);
      }
    }
    const Walked stopped = Walk({}, true, 100);
    EXPECT_EQ(stopped.end.Result, grOK);
    EXPECT_EQ(stopped.end.RecordID, own_order[100]);
    EXPECT_EQ(stopped.ids.size(), 101u);
  }
  pages_->Rollback(kSession);
}

// A walk of a table whose records fill more than twice the cache's pages
// reads the pages after its first in runs beside the cache and evicts
// nothing; a smaller table's walk reads through the cache, which keeps it.
TEST_F(DiskRecords, AWalkOfATableMoreThanTwiceTheCacheReadsRunsBesideIt) {
  const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
  ReadCounter reads(file_);
  ScopedFileSeam installed(reads);
  ASSERT_EQ(Walk({}, true).ids.size(), 400u);
  const std::vector<int64_t> sizes = reads.TakeSizes();
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), 9 * 4096) << "the nine pages after the first, in one run";
  for (int32_t k = 1; k < 10; ++k) EXPECT_FALSE(Cached(ids[40 * k].PageNo)) << k;

  EmptyTheCache(ids[0].PageNo);
  pages_->SetCacheCapacity(5);  // ten pages are not more than twice five
  ASSERT_EQ(Walk({}, true).ids.size(), 400u);
  EXPECT_EQ(std::ranges::count(reads.TakeSizes(), 4096), 10 + 1) << "each record page and the map's leaf";
  EXPECT_TRUE(Cached(ids[9 * 40].PageNo));
}

// A long walk beside the cache reads its pages in runs of far more than a
// few dozen pages, so that it makes few read calls.
TEST_F(DiskRecords, AWalkBesideTheCacheReadsLongRuns) {
  Open(100);
  pages_->SetCacheCapacity(4);
  constexpr int32_t kPages = 200;
  std::vector<TVTRRecordID> ids;
  for (int32_t i = 0; i < kPages * 40; ++i) ids.push_back(Insert(i));
  ASSERT_EQ(ids.back().PageNo - ids.front().PageNo + 1, kPages) << "record pages in a row";
  pages_->Commit(kSession);
  EmptyTheCache(ids.front().PageNo);
  ReadCounter reads(file_);
  ScopedFileSeam installed(reads);
  EXPECT_EQ(Walk({}, true).values, ValuesOfTheFirst(kPages * 40));
  std::vector<int64_t> runs = reads.TakeSizes();
  std::erase_if(runs, [](int64_t size) { return size <= 4096; });
  EXPECT_EQ(runs, (std::vector<int64_t>{128 * 4096, (kPages - 1 - 128) * 4096}));
}

// Record pages a page or two apart are read beside the cache in one run, the
// pages between them (index pages here) read and dropped unchecked; three
// apart, they are read apart. The walk sees every record.
TEST_F(DiskRecords, AWalkBesideTheCacheReadsPagesAFewApartInOneRun) {
  // Pages of another kind after each record page but the last.
  constexpr std::array<int32_t, 9> kBetween = {1, 0, 2, 3, 0, 1, 0, 0, 2};
  Open(100);
  pages_->SetCacheCapacity(4);
  std::vector<int32_t> record_pages;
  for (int32_t i = 0; i < 400; ++i) {
    const int32_t page_no = Insert(i).PageNo;
    if (record_pages.empty() || record_pages.back() != page_no) record_pages.push_back(page_no);
    if (i % 40 != 39 || i / 40 >= 9) continue;
    for (int32_t k = 0; k < kBetween[i / 40]; ++k) {
      HeldPage page(pages_->AddPage(kSession, ptTableIndex));
      page->SetDirty(true);
    }
  }
  ASSERT_EQ(record_pages.size(), 10u);
  for (size_t k = 0; k < kBetween.size(); ++k)
    ASSERT_EQ(record_pages[k + 1] - record_pages[k] - 1, kBetween[k]) << k;
  pages_->Commit(kSession);
  EmptyTheCache(record_pages[0]);
  ReadCounter reads(file_);
  ScopedFileSeam installed(reads);
  const Walked walked = Walk({}, true);
  EXPECT_EQ(walked.values, ValuesOfTheFirst(400));
  // Pages 1 to 3 with the three between them, then 4 to 9 with the four between them.
  const std::vector<int64_t> runs = {5 * 4096, 9 * 4096};
  const std::vector<int64_t> sizes = reads.TakeSizes();
  ASSERT_GE(sizes.size(), 2u);
  EXPECT_EQ(std::vector<int64_t>(sizes.end() - 2, sizes.end()), runs);
}

// What a read through the cache does not find, a read alone does not find
// either: a free slot, a page of another table, a page of another kind.
TEST_F(DiskRecords, ARecordReadAloneThatIsNotThereIsNotFound) {
  const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
  ASSERT_TRUE(records_->DeleteRecord(kSession, ids[5 * 40 + 7]));
  {
    HeldPage page(pages_->GetPage(kSession, ids[8 * 40].PageNo, ptTableRecord));
    SetPageOwnerOf(page->Buffer(), kTableID + 1);
    page->SetDirty(true);
  }
  pages_->Commit(kSession);
  EmptyTheCache(ids[0].PageNo);
  ReadCounter reads(file_);
  ScopedFileSeam installed(reads);
  for (const TVTRRecordID id : {ids[5 * 40 + 7], ids[8 * 40 + 1], TVTRRecordID{records_->RecordPageIndex.Root(), 0}}) {
    SCOPED_TRACE(id.PageNo);
    EXPECT_EQ(Move(fmCurrent, id).Result, grError);
    EXPECT_EQ(reads.Take(), 1);
    EXPECT_FALSE(Cached(id.PageNo));
  }
}

// A record the session changed is read from its changed page; another
// session reads the committed record from the file.
TEST_F(DiskRecords, ARecordReadAloneIsTheSessionsOwnChangeOrTheCommittedOne) {
  const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
  StoreI32(record_.data() + fields_.FieldDefs.GetFieldDef(0).MemoryOffset, 9999);
  ASSERT_TRUE(records_->UpdateRecord(kSession, record_.data(), ids[6 * 40 + 10]));
  constexpr int32_t kOtherSession = 1;
  for (const int32_t session_id : {kSession, kOtherSession}) {
    SCOPED_TRACE(session_id);
    ASSERT_EQ(Move(fmCurrent, ids[5], false, false, session_id).Result, grOK);  // far from page 6
    ASSERT_EQ(Move(fmCurrent, ids[6 * 40 + 10], false, false, session_id).Result, grOK);
    EXPECT_EQ(ValueRead(), session_id == kSession ? 9999 : 6 * 40 + 10);
  }
  pages_->Rollback(kSession);
}

// Records inserted under a statement's mark, into slots that deletes freed
// on pages changed before it and onto a new page, are taken back: each
// record page and the record-page map hold again, to the last byte, all
// they used at the mark.
TEST_F(DiskRecords, InsertsUnderAMarkAreTakenBackToTheLastUsedByteOfEveryPage) {
  const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
  for (const int32_t i : {5, 45, 46, 390}) ASSERT_TRUE(records_->DeleteRecord(kSession, ids[i]));
  const int32_t map_page = records_->RecordPageIndex.Root();
  const auto used_bytes = [&](const std::vector<uint8_t>& page, int32_t page_no) -> int64_t {
    const uint8_t* data = page.data() + kPageHeaderSize;
    if (page_no != map_page) return kPageHeaderSize + TVTRSmallRecordPage::UsedDataEnd(data, 40, 100);
    const TVTRBTreePageHeader header = DecodeBTreePageHeader(data);
    return kPageHeaderSize + kBTreePageHeaderSize + header.ExtraSize +
           int64_t{header.Count} * (header.KeyLength + kAmountValueSize);
  };
  std::vector<int32_t> page_nos = {map_page};
  for (int32_t k = 0; k < 10; ++k) page_nos.push_back(ids[40 * k].PageNo);
  const auto pages_now = [&] {
    std::vector<std::vector<uint8_t>> images;
    for (const int32_t page_no : page_nos) {
      HeldPage page(pages_->GetPage(kSession, page_no, kAnyPageType));
      images.emplace_back(page->Buffer(), page->Buffer() + page->PageSize());
    }
    return images;
  };
  const std::vector<std::vector<uint8_t>> at_mark = pages_now();
  pages_->MarkSession(kSession);
  std::set<int32_t> pages_filled;
  for (int32_t value = 1000; value < 1045; ++value) pages_filled.insert(Insert(value).PageNo);
  ASSERT_GT(pages_filled.size(), 3u) << "into the freed slots and onto new pages";
  pages_->RollbackToMark(kSession);
  const std::vector<std::vector<uint8_t>> restored = pages_now();
  for (size_t i = 0; i < page_nos.size(); ++i) {
    const auto used = static_cast<size_t>(used_bytes(at_mark[i], page_nos[i]));
    EXPECT_TRUE(std::equal(at_mark[i].begin(), at_mark[i].begin() + used, restored[i].begin())) << page_nos[i];
  }
  pages_->Rollback(kSession);
}

// Enciphered pages are deciphered into memory of their own: a walk beside
// the cache reads them in one run as it reads a plain file's, and both see
// the same records.
TEST_F(DiskRecords, AWalkBesideTheCacheReadsEncipheredPagesAsPlainOnes) {
  for (const bool enciphered : {false, true}) {
    SCOPED_TRACE(enciphered ? "enciphered" : "plain");
    Open(100, enciphered ? TVTRPassword{"secret", 0} : TVTRPassword{});
    TenPagesOutOfTheCache();
    ReadCounter reads(file_);
    ScopedFileSeam installed(reads);
    const Walked walked = Walk({}, true);
    EXPECT_EQ(walked.values, ValuesOfTheFirst(400));
    const std::vector<int64_t> sizes = reads.TakeSizes();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), 9 * 4096) << "the nine pages after the first, in one run";
  }
}

// A run read beside the cache in one stretch still checks each listed page's
// kind, wherever in the run a page of another kind stands.
TEST_F(DiskRecords, AWalkBesideTheCacheChecksTheKindOfEveryPageOfARun) {
  for (const int32_t damaged : {1, 5, 9}) {
    SCOPED_TRACE(damaged);
    Open(100);
    const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
    {
      HeldPage page(pages_->GetPage(kSession, ids[40 * damaged].PageNo, ptTableRecord));
      SetPageTypeOf(page->Buffer(), ptTableIndex);
      page->SetDirty(true);
    }
    pages_->Commit(kSession);
    EmptyTheCache(ids[0].PageNo);
    EXPECT_EQ(NativeErrorOf([&] { Walk({}, true); }), 20153);
  }
}

// Enciphered pages are checked over their whole data area, so a record on one
// is read with its whole page.
TEST_F(DiskRecords, ARecordOnAnEncipheredPageIsReadWithItsWholePage) {
  Open(100, TVTRPassword{"secret", 0});
  const std::vector<TVTRRecordID> ids = TenPagesOutOfTheCache();
  ReadCounter reads(file_);
  ScopedFileSeam installed(reads);
  for (const int32_t record : {5 * 40 + 3, 0 * 40 + 39, 8 * 40}) {
    SCOPED_TRACE(record);
    ASSERT_EQ(Move(fmCurrent, ids[record]).Result, grOK);
    EXPECT_EQ(ValueRead(), record);
    EXPECT_EQ(reads.TakeSizes(), std::vector<int64_t>{4096});
  }
}

// A record ID that names a page which is not one of the table's live record
// pages (another table's, another kind) makes the refused change keep the
// whole page under the statement's mark, not the bytes a record page of the
// table would use: the rollback to the mark restores every byte the page's
// true owner changed after the refusal.
TEST_F(DiskRecords, ARefusedChangeOfAForeignPageKeepsAllOfItUnderTheMark) {
  const auto bytes = [this](int32_t page_no) {
    HeldPage page(pages_->GetPage(kSession, page_no, kAnyPageType));
    return std::vector<uint8_t>(page->Buffer(), page->Buffer() + page->PageSize());
  };
  for (const bool index_page : {false, true}) {
    SCOPED_TRACE(index_page ? "an index page" : "a record page of another table");
    int32_t page_no = 0;
    if (index_page) {
      HeldPage page(pages_->AddPage(kSession, ptTableIndex));
      page_no = page->PageNo();
      std::fill_n(page->Data() + page->DataSize() - 64, 64, 5);
      page->SetDirty(true);
    } else {
      page_no = Insert(1).PageNo;
      HeldPage page(pages_->GetPage(kSession, page_no, ptTableRecord));
      SetPageOwnerOf(page->Buffer(), kTableID + 1);
      page->SetDirty(true);
    }
    const std::vector<uint8_t> before = bytes(page_no);
    pages_->MarkSession(kSession);
    EXPECT_FALSE(records_->UpdateRecord(kSession, record_.data(), {page_no, 0}));
    {
      HeldPage page(pages_->GetPage(kSession, page_no, kAnyPageType));
      std::fill_n(page->Data(), page->DataSize(), 9);
      page->SetDirty(true);
    }
    pages_->RollbackToMark(kSession);
    EXPECT_EQ(bytes(page_no), before);
  }
}

// A record page that the record-page map lost (a kill in the middle of a
// map leaf's split) is reached in repair mode only, after the listed pages
// and in page order both ways; freed pages and record pages of another
// table are not.
TEST_F(DiskRecords, InRepairModeAWalkAlsoVisitsTheRecordPagesTheMapLost) {
  std::vector<TVTRRecordID> ids;
  for (int32_t value = 0; value < 200; ++value) ids.push_back(Insert(value));
  std::vector<int32_t> pages;
  for (const TVTRRecordID& id : ids)
    if (pages.empty() || pages.back() != id.PageNo) pages.push_back(id.PageNo);
  ASSERT_EQ(pages.size(), 5u);
  const auto forget = [&](int32_t page_no) {
    for (int i = 0; i < records_->RecordsPerPage; ++i) records_->RecordPageIndex.RemoveRecord(kSession, page_no);
  };
  forget(pages[1]);
  forget(pages[3]);
  forget(pages[4]);
  pages_->DeletePage(kSession, pages[4]);  // lost and freed: nothing to rescue
  TVTRDiskRecordManager other_table(*pages_, fields_, kTableID + 1);
  other_table.InitStorage(fields_.FieldDefs.GetRecordBufferSize(), 100);
  other_table.CreateStorage();
  pages_->Commit(kSystemSessionID);
  TVTRRecordID other_id;
  ASSERT_TRUE(other_table.InsertRecord(kSession, record_.data(), other_id));
  other_table.RecordPageIndex.RemoveRecord(kSession, other_id.PageNo);
  pages_->Commit(kSession);

  const auto values = [this](const std::vector<TVTRRecordID>& walked) {
    std::vector<int32_t> read;
    for (const TVTRRecordID& id : walked) {
      EXPECT_EQ(Move(fmCurrent, id).Result, grOK);
      read.push_back(ValueRead());
    }
    return read;
  };
  const auto expected = [](std::initializer_list<std::pair<int32_t, int32_t>> runs) {
    std::vector<int32_t> all;
    for (const auto& [from, to] : runs)
      for (int32_t value = from; value < to; ++value) all.push_back(value);
    return all;
  };
  EXPECT_TRUE(records_->UnlistedPages(kSession).empty()) << "outside repair mode";
  EXPECT_EQ(Walk({}, true).values, expected({{0, 40}, {80, 120}}));
  EXPECT_EQ(values(StorageOrder()), expected({{0, 40}, {80, 120}}));

  // A record manager of the table made in repair mode, as a repair opens it.
  pages_->FreeSpaceManager().SetRepairMode(true);
  const int32_t root = records_->RecordPageIndex.Root();
  const int64_t count = records_->RecordCount;
  records_ = std::make_unique<TVTRDiskRecordManager>(*pages_, fields_, kTableID);
  records_->InitStorage(fields_.FieldDefs.GetRecordBufferSize(), 100);
  records_->RecordPageIndex.SetRoot(root);
  records_->RecordCount = count;
  EXPECT_EQ(records_->UnlistedPages(kSession), (std::vector<int32_t>{pages[1], pages[3]}));
  NavigationRequest from_start;
  from_start.Direction = fmNext;
  from_start.Bof = true;
  EXPECT_FALSE(records_->WalkForward(kSession, from_start, [](const TVTRRecordID&, const uint8_t*) { return false; }, {}))
      << "a repair walks step by step, through the pages the map lost";
  const std::vector<int32_t> forward = values(StorageOrder());
  EXPECT_EQ(forward, expected({{0, 40}, {80, 120}, {40, 80}, {120, 160}}));
  std::vector<TVTRRecordID> backward;
  for (NavigationRequest r = Move(fmPrior, {}, false, true); r.Result == grOK; r = Move(fmPrior, r.RecordID))
    backward.push_back(r.RecordID);
  std::vector<int32_t> reversed = values(backward);
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(reversed, forward);
}

TEST_F(DiskRecords, RecordNumbersFollowStorageOrderThroughRandomChanges) {
  std::mt19937 random(11);
  std::vector<TVTRRecordID> live;
  for (int round = 0; round < 400; ++round) {
    if (live.empty() || random() % 3 != 0) {
      live.push_back(Insert(round));
    } else {
      const size_t victim = random() % live.size();
      ASSERT_TRUE(records_->DeleteRecord(kSession, live[victim]));
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
    }
  }
  std::sort(live.begin(), live.end(), [&](const TVTRRecordID& a, const TVTRRecordID& b) {
    return records_->CompareRecordIDs(a, b) < 0;
  });
  ASSERT_EQ(StorageOrder(), live);
  ASSERT_EQ(records_->RecordCount, static_cast<int64_t>(live.size()));
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_EQ(records_->GetRecNo(kSession, live[i]), static_cast<int64_t>(i + 1));
    EXPECT_EQ(records_->GetRecordIDByRecNo(kSession, static_cast<int64_t>(i + 1)), live[i]);
  }
  EXPECT_ENGINE_ERROR(records_->GetRecordIDByRecNo(kSession, static_cast<int64_t>(live.size()) + 1), 20113,
                      "Cannot set RecNo greater than RecordCount");
}

TEST_F(DiskRecords, EmptyingDeletesEveryPageAndKeepsTheMap) {
  for (int32_t i = 0; i < 90; ++i) Insert(i);
  records_->EmptyTable(kSession);
  EXPECT_EQ(records_->RecordCount, 0);
  EXPECT_EQ(records_->ChangeCount, 0);
  EXPECT_EQ(records_->GetLastPageNo(kSession), -1);
  const TVTRRecordID again = Insert(1);
  EXPECT_EQ(again, (TVTRRecordID{records_->GetLastPageNo(kSession), 0}));
  EXPECT_EQ(records_->RecordCount, 1);
}

TEST_F(DiskRecords, CountersAndMetadataImages) {
  records_->RecordCount = 0x1'0000'0005;  // only the low 32 bits are kept
  records_->ChangeCount = -7;
  std::vector<uint8_t> buffer(3 + kRecordCountersSize);
  int32_t offset = 3;
  records_->SaveCounters(buffer, offset);
  EXPECT_EQ(offset, 3 + kRecordCountersSize);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0}));
  buffer[10] = 0x80;  // a negative low part reads back sign-extended
  offset = 3;
  records_->LoadCounters(buffer, offset);
  EXPECT_EQ(records_->ChangeCount, -7);
  EXPECT_EQ(records_->RecordCount, static_cast<int32_t>(0x80000005));
  offset = 4;
  EXPECT_ENGINE_ERROR(records_->LoadCounters(buffer, offset), 20164, "Invalid table header data");
  EXPECT_ENGINE_ERROR(records_->SaveCounters(buffer, offset), 20164, "Invalid table header data");

  const Bytes image = ImageOf([&](TStream& s) { records_->SaveMetadata(s); });
  ASSERT_EQ(image.size(), static_cast<size_t>(kRecordManagerMetadataSize));
  EXPECT_EQ(LoadI32(image.data()), records_->RecordPageIndex.Root());
  TVTRMemoryStream stream;
  FillStream(stream, {0x2A, 0, 0, 0});
  records_->LoadMetadata(stream);
  EXPECT_EQ(records_->RecordPageIndex.Root(), 42);
}

TEST_F(DiskRecords, APageViewRefusesSlotsPastItsDataArea) {
  HeldPage page(pages_->AddPage(kSession, ptTableRecord));
  EXPECT_ENGINE_ERROR(TVTRSmallRecordPage(*page, 41, 100), 20140, "Invalid number of records on page");
  TVTRSmallRecordPage view(*page, 37, 100);
  EXPECT_ENGINE_ERROR(view.First(), 20143, "Record not found");
  EXPECT_ENGINE_ERROR(view.Last(), 20144, "Record not found");
  EXPECT_ENGINE_ERROR(view.GetRecordIDByIndex(0), 20146, "Record not found");
  // Slots 32 to 36, and three bits past the last slot as a damaged page may
  // hold them, which count for nothing.
  page->Data()[4] = 0xFF;
  EXPECT_EQ(view.GetRecordCount(), 5);
  EXPECT_EQ(view.Last().SlotNo, 36);
  EXPECT_EQ(view.GetRecordIDByIndex(4).SlotNo, 36);
  EXPECT_ENGINE_ERROR(view.GetRecordIDByIndex(5), 20146, "Record not found");
  TVTRRecordID beyond{page->PageNo(), 45};
  EXPECT_FALSE(view.ReadRecord(beyond, nullptr));
  EXPECT_FALSE(view.Next(beyond));
  ASSERT_TRUE(view.Prior(beyond));
  EXPECT_EQ(beyond.SlotNo, 36);
  EXPECT_EQ(view.CountBefore(beyond), 4);
  std::memset(page->Data(), 0xFF, 4);
  int32_t slot;
  EXPECT_FALSE(view.FindFreeSlot(slot));
  EXPECT_ENGINE_ERROR(view.AddRecord(record_.data()), 20141, "Cannot add record to page. Page is full");
}

}  // namespace
