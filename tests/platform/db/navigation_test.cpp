/*
 * Tests moving through a five-record dataset and how the record window that a counting data link
 * asks for follows the active record. The fixture links a data source to the dataset with a window
 * of three buffers, so the dataset's buffer count follows the link. The tests check where moves,
 * deletes and bookmarks leave the active record and its row in the window. They also count the
 * link's notifications and the data source events that moves, DisableControls/EnableControls and
 * close/open produce. Standalone tests cover empty datasets, opening without reading the first
 * record, and scroll events.
 */
#include <gtest/gtest.h>

#include "tests/platform/db/TestSupport.h"

namespace {

// The walk leaves the dataset at Eof with its last record still active, which later tests rely on.
std::vector<int> Ids(TDataSet& dataset) {
  std::vector<int> ids;
  for (dataset.First(); !dataset.Eof(); dataset.Next()) ids.push_back(dataset.FieldByName("ID")->AsInteger());
  return ids;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataset = People(5);
    source.SetDataSet(dataset.get());
    link.SetBufferCount(3);
    link.SetDataSource(&source);
  }
  int ActiveId() { return dataset->FieldByName("ID")->AsInteger(); }

  std::unique_ptr<TArrayDataSet> dataset;
  TDataSource source{nullptr};
  CountingLink link;
};

TEST_F(WindowTest, MovesOverEveryRecordAndStopsAtBothEnds) {
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Ids(*dataset));
  EXPECT_TRUE(dataset->Eof());
  EXPECT_EQ(5, ActiveId());
  dataset->Last();
  EXPECT_TRUE(dataset->Eof());
  // From record 5 a move of -10 can go only four records back, and MoveBy returns that actual
  // count.
  EXPECT_EQ(-4, dataset->MoveBy(-10));
  EXPECT_TRUE(dataset->Bof());
  EXPECT_EQ(1, ActiveId());
  EXPECT_EQ(2, dataset->MoveBy(2));
  EXPECT_EQ(3, ActiveId());
  EXPECT_EQ(3, dataset->RecNo());
  EXPECT_EQ(5, dataset->RecordCount());
  EXPECT_FALSE(dataset->Bof() || dataset->Eof());
}

TEST_F(WindowTest, TheLinkSeesAWindowOfItsBufferCountAroundTheActiveRecord) {
  EXPECT_EQ(3, dataset->BufferCount());
  EXPECT_EQ(3, link.RecordCount());
  // From record 1, three moves forward leave records 2, 3 and 4 in the window, with record 4 in
  // row 2.
  dataset->MoveBy(3);  // record 4: the window scrolls, the active record is its last row
  EXPECT_EQ(2, link.ActiveRecord());
  // Setting the link's active row moves the dataset's active record to the record in that row.
  link.SetActiveRecord(0);
  EXPECT_EQ(2, ActiveId());
  link.SetActiveRecord(2);
  EXPECT_EQ(4, ActiveId());
}

TEST_F(WindowTest, ASmallerWindowKeepsTheActiveRecord) {
  dataset->MoveBy(2);
  ASSERT_EQ(2, link.ActiveRecord());
  // Shrinking the window to one row keeps record 3 active, now in row 0, and moves still work
  // after it.
  link.SetBufferCount(1);
  EXPECT_EQ(1, dataset->BufferCount());
  EXPECT_EQ(3, ActiveId());
  EXPECT_EQ(0, link.ActiveRecord());
  dataset->Next();
  EXPECT_EQ(4, ActiveId());
}

TEST_F(WindowTest, AWindowGrownOnTheLastRecordFillsWithTheRecordsBeforeIt) {
  dataset->Last();
  link.SetBufferCount(1);
  // Shrunk to one row on record 5, then grown to four, the window fills with records 2 to 5, so
  // record 5 stays in the last row, row 3.
  link.SetBufferCount(4);
  EXPECT_EQ(4, link.RecordCount());
  EXPECT_EQ(3, link.ActiveRecord());
  EXPECT_EQ(5, ActiveId());
  link.SetActiveRecord(0);
  EXPECT_EQ(2, ActiveId());
}

TEST_F(WindowTest, DeletingTheActiveMiddleRowLeavesItsSuccessorActiveWithTheSameRecNo) {
  dataset->MoveBy(2);
  ASSERT_EQ(3, dataset->RecNo());
  // Deleting record 3 moves its successor into the same position, so RecNo stays 3.
  dataset->Delete();
  EXPECT_EQ(4, ActiveId());
  EXPECT_EQ(3, dataset->RecNo());
  EXPECT_EQ((std::vector<int>{1, 2, 4, 5}), Ids(*dataset));
  dataset->Last();
  dataset->Delete();  // the last row: its predecessor becomes active
  EXPECT_EQ(4, ActiveId());
  EXPECT_EQ(3, dataset->RecordCount());
}

TEST_F(WindowTest, GotoBookmarkOfTheRowShownStillGivesOneDataChange) {
  dataset->Next();
  const TBookmark bookmark = dataset->GetBookmark();
  int changes = 0;
  source.OnDataChange = [&](TObject*, TField*) { ++changes; };
  // Going to the bookmark of the record already active must still raise exactly one data change.
  dataset->GotoBookmark(bookmark);
  EXPECT_EQ(1, changes);
  EXPECT_EQ(2, ActiveId());
}

TEST_F(WindowTest, GotoBookmarkReturnsToARowOutsideTheWindow) {
  dataset->Last();
  const TBookmark last = dataset->GetBookmark();
  dataset->First();
  const TBookmark first = dataset->GetBookmark();
  dataset->GotoBookmark(last);
  EXPECT_EQ(5, ActiveId());
  // Bookmarks compare in record order, and deleting a record makes its bookmark invalid.
  EXPECT_TRUE(dataset->BookmarkValid(last));
  EXPECT_EQ(0, dataset->CompareBookmarks(dataset->GetBookmark(), last));
  EXPECT_LT(dataset->CompareBookmarks(first, last), 0);
  dataset->Delete();
  EXPECT_FALSE(dataset->BookmarkValid(last));
}

TEST_F(WindowTest, DisableControlsAroundTenMovesGivesOneDataSetChange) {
  link.dataset_changes = link.scrolls = link.record_changes = 0;
  int data_changes = 0;
  source.OnDataChange = [&](TObject*, TField*) { ++data_changes; };
  dataset->DisableControls();
  // The moves alternate Next and Prior and come back to the start before Last. While controls are
  // disabled, the link receives none of them.
  for (int i = 0; i < 10; ++i) i % 2 ? dataset->Prior() : dataset->Next();
  dataset->Last();
  EXPECT_EQ(0, link.dataset_changes + link.scrolls + link.record_changes);
  // Enabling again collapses all the moves into one dataset change on the link and one data change
  // on the source.
  dataset->EnableControls();
  EXPECT_EQ(1, link.dataset_changes);
  EXPECT_EQ(0, link.scrolls);
  EXPECT_EQ(1, data_changes);
}

TEST_F(WindowTest, ScrollsTellTheLinkAndPlainMovesInsideTheWindowToo) {
  link.dataset_changes = link.scrolls = 0;
  dataset->Next();  // inside the window of three
  dataset->Next();
  dataset->Next();  // the window scrolls by one
  // All three moves count as scrolls, whether or not the window moved.
  EXPECT_EQ(3, link.scrolls);
  EXPECT_EQ(0, link.dataset_changes);
  dataset->First();
  // Going back to the first record from record 4 is reported as a whole dataset change, not as a
  // scroll.
  EXPECT_EQ(1, link.dataset_changes);
}

TEST_F(WindowTest, ClosingAndReopeningTellsTheLinkAndFreesItsWindow) {
  link.active_changes = 0;
  dataset->Close();
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(0, link.RecordCount());
  EXPECT_EQ(0, dataset->RecordCount());
  dataset->Open();
  EXPECT_TRUE(link.Active());
  // Close and Open each count once. Reopening rebuilds the three-row window and puts record 1
  // first.
  EXPECT_EQ(2, link.active_changes);
  EXPECT_EQ(3, link.RecordCount());
  EXPECT_EQ(1, ActiveId());
}

TEST(DataSet, AnEmptyDatasetIsAtBothEnds) {
  auto dataset = People(0);
  EXPECT_TRUE(dataset->IsEmpty());
  EXPECT_TRUE(dataset->Bof());
  EXPECT_TRUE(dataset->Eof());
  // With no records a move goes nowhere, the bookmark is empty and Delete throws.
  EXPECT_EQ(0, dataset->MoveBy(1));
  EXPECT_TRUE(dataset->GetBookmark().empty());
  EXPECT_TRUE(dataset->FieldByName("ID")->IsNull());
  EXPECT_THROW(dataset->Delete(), EDatabaseError);
}

// Opened without reading its first record, a dataset is at both ends until it
// is positioned, then walks as any other; one that a data source shows reads
// its first record at the open whatever it was told.
TEST(DataSet, AnOpenLeavingTheFirstRecordUnreadReadsNothingUntilPositioned) {
  auto dataset = People(3);
  dataset->Close();
  dataset->SetReadsFirstRecordOnOpen(false);
  dataset->records_fetched = 0;
  dataset->Open();
  // Nothing is fetched at Open, so the dataset counts as empty even though records exist. Ids then
  // positions it with First.
  EXPECT_EQ(0, dataset->records_fetched);
  EXPECT_TRUE(dataset->IsEmpty());
  EXPECT_TRUE(dataset->Bof());
  EXPECT_TRUE(dataset->Eof());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Ids(*dataset));

  dataset->Close();
  TDataSource source{nullptr};
  source.SetDataSet(dataset.get());
  // With a data source attached, Open reads the first record even though reading it on open is
  // still turned off.
  dataset->Open();
  EXPECT_FALSE(dataset->Eof());
  EXPECT_EQ(1, dataset->FieldByName("ID")->AsInteger());
}

TEST(DataSet, ScrollEventsSurroundEveryMove) {
  auto dataset = People(3);
  std::vector<std::string> events;
  dataset->BeforeScroll = [&](TDataSet*) { events.push_back("before"); };
  dataset->AfterScroll = [&](TDataSet* ds) { events.push_back(ds->FieldByName("NAME")->AsString()); };
  dataset->Next();
  dataset->Last();
  // Next from P1 and Last from P2 each give one before event and one after event, and the after
  // event already sees the new record.
  EXPECT_EQ((std::vector<std::string>{"before", "P2", "before", "P3"}), events);
}

}  // namespace
