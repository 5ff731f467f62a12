// One damaged byte of an index entry: its record address then names no stored
// record, or its key no longer leads to its record. Every walk and every scan
// in the index's order that meets it stops with the engine error that names
// the table and the index; none ends there as if the index ended, nor passes
// over it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/index/RecordIndex.h"
#include "engine/storage/pager/PageHeader.h"
#include "tests/engine/storage/table/TableTestSupport.h"
#include "tests/support/EngineErrors.h"

namespace {

constexpr int32_t kRows = 600;
// The damaged entry of the first leaf of IA: the rows before it come first.
constexpr int32_t kDamagedEntry = 17;
// IA's entries: a null flag and the value of A, then the record's page and slot.
constexpr int32_t kKeyLength = 5;
constexpr int32_t kTopByteOfA = kKeyLength - 1;
constexpr int32_t kTopByteOfSlot = kKeyLength + kRecordIDSize - 1;
constexpr int32_t kUnretrievableRecord = 10026;
const std::string kNamesTableAndIndex = "Cannot retreive record of table 'T' in the order of index 'IA'";

class DamagedIndexEntry : public TableFixture {
 protected:
  DamagedIndexEntry() {
    CreateTable({"A", "B", "C"}, {{"IA", {"A"}}, {"IB", {"B"}}});
    for (int32_t a = 0; a < kRows; ++a) EXPECT_TRUE(Cursor().Insert({a, kRows - a, a % 7}));
    table_->SearchTrace = &trace_;
  }

  // Flips the top bit of byte `at` of the entry (its key first, then the
  // record's page and slot), as one damaged byte of the page would.
  void DamageEntryOfIA(int32_t at) {
    const int32_t id = table_->IndexManager->IndexDefs.GetIndexDef(0).ObjectID;
    auto& index = dynamic_cast<TVTRBTreeRecordIndex&>(table_->IndexManager->GetIndexByID(id));
    TVTRKeyPath path;
    ASSERT_TRUE(index.First(session_.SessionID, path));
    HeldPage leaf(pages_.GetPage(session_.SessionID, path.Deepest().PageNo, ptTableIndex));
    ASSERT_EQ(LoadU16(leaf->Data() + btree_field::kKeyLength), kKeyLength);
    leaf->Data()[kBTreePageHeaderSize + kDamagedEntry * (kKeyLength + kRecordIDSize) + at] ^= 0x80;
    leaf->SetDirty(true);
    leaf.Release();
    pages_.Commit(session_.SessionID);
  }

  TVTRSearchTrace trace_;
};

// Raises the error expected of `action` and answers the rows it gave first.
void ExpectTheDamageReported(const std::function<void(int32_t& rows)>& action, int32_t rows_before) {
  int32_t rows = 0;
  try {
    action(rows);
    ADD_FAILURE() << "it ended after " << rows << " rows without an error";
  } catch (const EVTRException& e) {
    EXPECT_EQ(e.NativeError(), kUnretrievableRecord) << e.Message();
    EXPECT_EQ(e.Message().find(kNamesTableAndIndex), 0u) << e.Message();
  }
  EXPECT_EQ(rows, rows_before);
}

TEST_F(DamagedIndexEntry, EveryWalkAndScanThatMeetsAnEntryWithoutItsRecordRaisesIt) {
  // The slot far past the page's last.
  DamageEntryOfIA(kTopByteOfSlot);
  struct Road {
    const char* what;
    const char* order;  // the cursor's index
    std::function<void(TableCursor&, int32_t& rows)> run;
    int32_t rows_before;  // what a walk gives before it meets the entry
    TVTRSearchStrategy search;
  };
  const auto walk = [](bool forward) {
    return [forward](TableCursor& cursor, int32_t& rows) {
      forward ? cursor.First() : cursor.Last();
      while (cursor.Fetch(forward ? fmNext : fmPrior) == grOK) ++rows;
    };
  };
  const auto count = [this](const char* filter) {
    return [this, filter](TableCursor& cursor, int32_t&) {
      cursor.SetFilter(filter);
      table_->GetRecordCount(*cursor);
    };
  };
  const Road roads[] = {
      {"a walk forward", "IA", walk(true), kDamagedEntry, TVTRSearchStrategy::kNone},
      {"a walk backward", "IA", walk(false), kRows - kDamagedEntry - 1, TVTRSearchStrategy::kNone},
      {"a walk for a filter", "IA", count("C >= 0"), 0, TVTRSearchStrategy::kScanTable},
      {"a scan in the cursor's index", "IA", count("A >= 10 AND A < 30 AND C >= 0"), 0,
       TVTRSearchStrategy::kScanCursorIndex},
      {"a scan for storage order", "", count("A >= 10 AND A < 30 AND C >= 0"), 0,
       TVTRSearchStrategy::kScanIndexForStorageOrder},
      {"a scan for another index", "IB", count("A >= 10 AND A < 30"), 0,
       TVTRSearchStrategy::kScanIndexForOtherIndex},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    TableCursor& cursor = Cursor();
    cursor.SetIndex(road.order);
    trace_ = {};
    ExpectTheDamageReported([&](int32_t& rows) { road.run(cursor, rows); }, road.rows_before);
    EXPECT_EQ(trace_.Strategy, road.search);
  }
}

// A walk from a record whose key no longer leads to it, as from a record
// found in storage order, cannot tell where it is in the index.
TEST_F(DamagedIndexEntry, AWalkFromARecordItsIndexCannotFindRaisesIt) {
  DamageEntryOfIA(kTopByteOfA);
  TableCursor& cursor = Cursor();
  cursor.First();
  for (int32_t row = 0; row <= kDamagedEntry; ++row) ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  ASSERT_EQ(cursor.Value(), kDamagedEntry);
  cursor.SetIndex("IA");
  ExpectTheDamageReported([&](int32_t&) { cursor.Fetch(fmNext); }, 0);
}

}  // namespace
