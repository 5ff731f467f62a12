/*
 * Exercises the local cursor against a scratch donation database: inserts and reads in storage and
 * index order, table and index operations with their error codes, blob streams, transactions,
 * rollbacks, and several sessions on one file. The LocalCursor fixture builds the database file
 * and connects one session to it. Named lends a bare cursor for operations that need only a table
 * name. TwoSessions adds a second connected session with a cursor on each. LocalCursorTemporary
 * runs over a temporary database. The last test builds its own session with DonateSession(name,
 * false), outside any fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/containers/BufferBits.h"
#include "engine/storage/VTRTempEngine.h"
#include "engine/storage/base/ResultCodes.h"
#include "engine/storage/database/DatabaseDataList.h"
#include "engine/storage/fields/FieldManager.h"
#include "tests/engine/access/DonateTable.h"
#include "tests/engine/access/TemporaryDatabaseTest.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Keeps the ids in the order the donations come, so a whole read-back compares as one vector
// against the expected order.
std::vector<int32_t> IDs(const std::vector<Donation>& donations) {
  std::vector<int32_t> ids;
  for (const Donation& donation : donations) ids.push_back(donation.id);
  return ids;
}

class LocalCursor : public ::testing::Test {
 protected:
  // The body runs after every member is built, so session_ already exists when the database file
  // is created, and it is connected only afterwards.
  LocalCursor() {
    CreateDonateDatabase(name_);
    session_->SetConnected(true);
  }

  // A cursor that only names the table, for the table operations.
  TVTRLocalCursor& Named(const std::string& table) {
    // Every call reuses the one named_ cursor and overwrites its session and table name, so a
    // reference from an earlier call now refers to the newest name.
    named_.Session = session_.get();
    named_.TableName = table;
    return named_;
  }

  ScopedRetryCaps caps_{{0, 1}};
  ScratchFolder folder_;
  // The path is taken from folder_, so name_ must stay declared after folder_, and session_ after
  // name_.
  std::string name_ = folder_.File("dat_temple.vtr");
  std::unique_ptr<TVTRLocalSession> session_ = DonateSession(name_);
  TVTRLocalCursor named_;
};

// The rows go in as 3, 1, 2, and with no index set they come back in that order.
TEST_F(LocalCursor, InsertsAndReadsBackInStorageAndIndexOrder) {
  DonateCursor donations(*session_);
  for (const Donation& donation :
       {Donation{3, "Wichai", 30}, Donation{1, "Malee", 10}, Donation{2, "Anan", 20}})
    ASSERT_EQ(donations.Insert(donation), kResultOK);
  EXPECT_EQ(donations.Cursor().GetRecordCount(), 3);
  EXPECT_EQ(IDs(donations.All()), (std::vector<int32_t>{3, 1, 2}));
  // ByDonor sorts Anan, Malee, Wichai, which are ids 2, 1, 3; ByID then gives 1, 2, 3.
  donations.Cursor().SetIndexName("ByDonor");
  EXPECT_EQ(IDs(donations.All()), (std::vector<int32_t>{2, 1, 3}));
  donations.Cursor().SetIndexName("ByID");
  EXPECT_EQ(IDs(donations.All()), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_TRUE(donations.Find(2));
  EXPECT_EQ(donations.Current().donor, "Anan");
  // Delete removes the row that Find(2) positioned on, leaving 1 and 3 in ByID order.
  EXPECT_EQ(donations.Delete(), kResultOK);
  EXPECT_EQ(IDs(donations.All()), (std::vector<int32_t>{1, 3}));
}

TEST_F(LocalCursor, TableOperationsNameTheTableTheyMiss) {
  // Each operation on a missing table has its own code, 20132, 20133 and 20134, with the same
  // message.
  EXPECT_ENGINE_ERROR(Named("Goods").DeleteTable(), 20132, "Table 'Goods' not found");
  EXPECT_ENGINE_ERROR(Named("Goods").EmptyTable(), 20133, "Table 'Goods' not found");
  EXPECT_ENGINE_ERROR(Named("Goods").RenameTable("Stock"), 20134, "Table 'Goods' not found");
  // "DONATE" differs from "Donate" only in case and is refused as a rename into itself, so table
  // names compare without case.
  EXPECT_ENGINE_ERROR(Named("Donate").RenameTable("DONATE"), 30452,
                      "Cannot rename table 'Donate' into itself");
  const DonateDefinitions definitions;
  Named("Goods").CreateTable(definitions.fields, TVTRIndexDefs(), definitions.constraints);
  // "goods" collides with the "Goods" just created, again without regard to case.
  EXPECT_ENGINE_ERROR(Named("Donate").RenameTable("goods"), 30451, "Table goods already exists");
  // After a rename, named_.TableName holds the new name, and the old name no longer exists in the
  // session.
  Named("Goods").RenameTable("Stock");
  EXPECT_EQ(named_.TableName, "Stock");
  EXPECT_FALSE(session_->TableExists("Goods"));
  Named("Stock").DeleteTable();
  EXPECT_FALSE(session_->TableExists("Stock"));
  EXPECT_TRUE(session_->TableExists("Donate"));
}

TEST_F(LocalCursor, FieldNamesDifferingOnlyInCaseCreateNoTable) {
  TVTRFieldDefs fields;
  // The two names are equal except for case.
  for (const char* name : {"Amount", "AMOUNT"}) {
    TVTRFieldDef& field = fields.AddFieldDef();
    field.Name = name;
    field.SetDataType(adtInteger, 0);
  }
  // The second name is the one reported, and the check at the next line shows that the failed
  // creation left no table behind.
  EXPECT_ENGINE_ERROR(Named("Goods").CreateTable(fields, TVTRIndexDefs(), TVTRConstraintDefs()), 10424,
                      "Duplicate field name AMOUNT");
  EXPECT_FALSE(session_->TableExists("Goods"));
}

TEST_F(LocalCursor, EmptiesATableAndKeepsItsIndexes) {
  {
    // The braces close this cursor before EmptyTable runs on the same table.
    DonateCursor donations(*session_);
    ASSERT_EQ(donations.Insert({1, "Anan", 10}), kResultOK);
  }
  Named("Donate").EmptyTable();
  DonateCursor donations(*session_);
  EXPECT_EQ(donations.Cursor().GetRecordCount(), 0);
  // Both of Donate's indexes survive emptying the table.
  EXPECT_EQ(donations.Cursor().GetIndexDefs().GetCount(), 2);
}

TEST_F(LocalCursor, IndexesAreAddedAndDroppedByName) {
  DonateCursor donations(*session_);
  TVTRLocalCursor& cursor = donations.Cursor();
  TVTRIndexDef by_amount;
  by_amount.Name = "ByAmount";
  by_amount.SetColumnCount(1);
  by_amount.GetColumn(0).FieldName = "Amount";
  cursor.AddIndex(by_amount);
  EXPECT_NE(cursor.IndexDefs.GetIndexDefByName("ByAmount"), nullptr);
  // A second add of the same name gets 20022, and a delete of a missing index gets 20021.
  EXPECT_ENGINE_ERROR(cursor.AddIndex(by_amount), 20022,
                      "Cannot create index 'ByAmount'. Index already exists");
  cursor.DeleteIndex("ByAmount");
  EXPECT_EQ(cursor.IndexDefs.GetIndexDefByName("ByAmount"), nullptr);
  EXPECT_ENGINE_ERROR(cursor.DeleteIndex("ByAmount"), 20021,
                      "Cannot delete index 'ByAmount'. Index not found");
}

// A table its last cursor left loaded goes with a rollback: an index added in
// the transaction taken back is not there at the next open.
TEST_F(LocalCursor, AnIndexAddedInARolledBackTransactionIsGoneAtTheNextOpen) {
  // The transaction starts before the cursor opens, and the cursor's scope ends before Rollback,
  // so the table is left loaded when the rollback comes.
  session_->StartTransaction();
  {
    DonateCursor donations(*session_);
    TVTRIndexDef by_amount;
    by_amount.Name = "ByAmount";
    by_amount.SetColumnCount(1);
    by_amount.GetColumn(0).FieldName = "Amount";
    donations.Cursor().AddIndex(by_amount);
    ASSERT_EQ(donations.Insert({1, "Anan", 10}), kResultOK);
  }
  session_->Rollback();
  DonateCursor donations(*session_);
  EXPECT_EQ(donations.Cursor().IndexDefs.GetIndexDefByName("ByAmount"), nullptr);
  // The rollback took back both the added index and the inserted row, and the table still accepts
  // a new insert afterwards.
  EXPECT_EQ(donations.Cursor().GetRecordCount(), 0);
  ASSERT_EQ(donations.Insert({2, "Malee", 20}), kResultOK);
  EXPECT_EQ(IDs(donations.All()), std::vector<int32_t>{2});
}

// A cursor let go of its table between runs takes it back as it is only
// while the definitions it kept are the table's: a second cursor keeps the
// table object loaded, and changes it in place meanwhile.
TEST_F(LocalCursor, ACursorTakesItsTableBackAsItIsOnlyWhileTheTableKeepsItsDefinitions) {
  // Each case pairs a trace name with a change made through the second cursor; only "nothing"
  // expects RetakeTable to succeed.
  const std::pair<const char*, void (*)(TVTRLocalCursor&)> changes[] = {
      {"nothing", [](TVTRLocalCursor&) {}},
      {"a field renamed", [](TVTRLocalCursor& other) { other.RenameField("Donor", "Giver"); }},
      {"an index dropped", [](TVTRLocalCursor& other) { other.DeleteIndex("ByDonor"); }},
      {"an index added",
       [](TVTRLocalCursor& other) {
         TVTRIndexDef by_amount;
         by_amount.Name = "ByAmount";
         by_amount.SetColumnCount(1);
         by_amount.GetColumn(0).FieldName = "Amount";
         other.AddIndex(by_amount);
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    const DonateDefinitions definitions;
    // Each round calls CreateTable for Donate with its full definitions before either cursor
    // opens.
    Named("Donate").CreateTable(definitions.fields, definitions.indexes, definitions.constraints);
    DonateCursor kept(*session_);
    DonateCursor other(*session_);
    // The first take back compares; the second finds nothing moved since.
    for (int run = 0; run < 2; ++run) {
      kept.Cursor().ReleaseTable();
      ASSERT_TRUE(kept.Cursor().RetakeTable());
    }
    kept.Cursor().ReleaseTable();
    change(other.Cursor());
    // The expected value is true only when the name is "nothing"; a rename, a dropped index or an
    // added index all make the retake fail.
    EXPECT_EQ(kept.Cursor().RetakeTable(), std::string_view(name) == "nothing");
  }
}

TEST_F(LocalCursor, AViolatedConstraintEndsAsAResultWithItsMessageAndACorrectedPostFollows) {
  DonateCursor donations(*session_);
  TVTRIndexDef unique_donor;
  unique_donor.Name = "ByDonorUnique";
  unique_donor.SetColumnCount(1);
  unique_donor.GetColumn(0).FieldName = "Donor";
  unique_donor.Unique = true;
  // The unique index on Donor makes a second "Anan" a violation.
  donations.Cursor().AddIndex(unique_donor);
  ASSERT_EQ(donations.Insert({1, "Anan", 10}), kResultOK);
  // The refused insert sets LastErrorText and leaves the count at 1, and the next insert with
  // another donor still posts, so the cursor stays usable.
  EXPECT_EQ(donations.Insert({2, "Anan", 20}), kResultFailure);
  EXPECT_FALSE(donations.Cursor().LastErrorText.empty());
  EXPECT_EQ(donations.Cursor().GetRecordCount(), 1);
  EXPECT_EQ(donations.Insert({2, "Malee", 20}), kResultOK);
}

TEST_F(LocalCursor, BlobFieldsAreWrittenOnceAtATimeAndReadBackAfterThePost) {
  TVTRFieldDefs fields;
  TVTRFieldDef& id = fields.AddFieldDef();
  id.Name = "ID";
  id.SetDataType(adtInteger, 0);
  TVTRFieldDef& note = fields.AddFieldDef();
  note.Name = "Note";
  note.SetDataType(adtMemo, 0);
  Named("Notes").CreateTable(fields, TVTRIndexDefs(), TVTRConstraintDefs());
  // InitFieldDefs sets RecordBufferSize, and the record vector is sized from it. The cursor then
  // works in that vector's bytes, so the vector must outlive this use.
  named_.OpenTable(nullptr, nullptr, nullptr);
  named_.InitFieldDefs();
  std::vector<uint8_t> record(static_cast<size_t>(named_.RecordBufferSize));
  named_.CurrentRecord = record.data();
  named_.InitRecord(record.data(), true);
  const std::string text(5000, 'x');
  // Field 1 is the second field, Note, as the error message below confirms.
  TVTRStream* writer = named_.OpenBlob(true, false, 1, bomWrite);
  ASSERT_NE(writer, nullptr);
  writer->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  // While the write stream is open, a second open of the same field is refused with 10115.
  EXPECT_ENGINE_ERROR(named_.OpenBlob(true, false, 1, bomReadWrite), 10115,
                      "BLOB field already opened. FieldNo = 1, FieldName = Note");
  // The stream is closed before Post.
  named_.CloseBlob(1);
  named_.Post(true);
  ASSERT_EQ(named_.LastResult, kResultOK);

  // First followed by GetRecord(fmNext) lands on the only row.
  named_.First();
  ASSERT_EQ(named_.GetRecord(fmNext), grOK);
  TVTRStream* first = named_.OpenBlob(false, false, 1, bomRead);
  // Two read streams on one field may be open together, unlike a write stream.
  TVTRStream* second = named_.OpenBlob(false, false, 1, bomRead);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::string read(static_cast<size_t>(first->Size()), '\0');
  first->ReadBuffer(read.data(), static_cast<int32_t>(read.size()));
  EXPECT_EQ(read, text);
  // Writing to a read stream reuses code 10115 with its own message.
  EXPECT_ENGINE_ERROR(first->WriteBuffer("y", 1), 10115, "Cannot write to read only stream");
  named_.FreeBlobStreams(false);
  EXPECT_TRUE(named_.BlobStreams.empty());
}

// A memo set to null through its value, as a dataset's field is cleared,
// gives its pages back when the record is posted: the free-space maps are
// back as they were before the value was stored.
TEST_F(LocalCursor, AMemoSetToNullThroughItsValueGivesItsPagesBack) {
  TVTRFieldDefs fields;
  AddField(fields, "ID", adtInteger);
  AddField(fields, "Note", adtMemo);
  Named("Notes").CreateTable(fields, TVTRIndexDefs(), TVTRConstraintDefs());
  named_.OpenTable(nullptr, nullptr, nullptr);
  named_.InitFieldDefs();
  std::vector<uint8_t> record(static_cast<size_t>(named_.RecordBufferSize));
  std::vector<uint8_t> old(record.size());
  named_.CurrentRecord = record.data();
  named_.InitRecord(record.data(), true);
  // The empty row is posted first, so the snapshot taken later already includes it and differs
  // only by what the memo adds.
  named_.Post(true);
  ASSERT_EQ(named_.LastResult, kResultOK);
  // The data areas of page 0, the first PFS page, and page 1, the first EAM
  // page (their headers count every write).
  const auto maps = [this] {
    std::ifstream file(name_, std::ios::binary);
    std::vector<char> bytes(2 * 4056);
    for (int page = 0; page < 2; ++page) {
      file.seekg(380 + page * 4096 + 40);
      file.read(bytes.data() + page * 4056, 4056);
    }
    return bytes;
  };
  const std::vector<char> before = maps();
  // After Edit, a copy of the record buffer is installed as OldRecord, so the post sees the values
  // from before the change.
  const auto edit = [&] {
    named_.Edit();
    old = record;
    named_.OldRecord = old.data();
  };

  edit();
  std::string text;
  // The loop overshoots 9000 bytes, and resize trims the text to exactly 9000, more than two
  // 4096-byte strides.
  for (int i = 0; text.size() < 9000; ++i) text += "Merit of the new vihara, gift " + std::to_string(i) + ". ";
  text.resize(9000);
  TVTRStream* writer = named_.OpenBlob(false, true, 1, bomWrite);
  ASSERT_NE(writer, nullptr);
  writer->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  named_.CloseBlob(1);
  named_.Post(false);
  ASSERT_EQ(named_.LastResult, kResultOK);
  ASSERT_NE(maps(), before) << "the memo took pages";

  edit();
  // A null data pointer sets field 1 to null in the record buffer, as clearing a dataset field
  // does.
  named_.SetFieldData(1, nullptr, record.data());
  named_.Post(false);
  ASSERT_EQ(named_.LastResult, kResultOK);
  EXPECT_EQ(maps(), before);
  named_.First();
  ASSERT_EQ(named_.GetRecord(fmNext), grOK);
  // After the re-read, bit 1 of the record buffer is set for the Note field, the memo just made
  // null.
  EXPECT_TRUE(GetBufferBit(1, record.data()));
}

// A session that disconnects closes its cursors first: a cursor destroyed
// afterwards finds nothing to do and writes nothing, and the table lock it
// held is gone with the session.
TEST_F(LocalCursor, ACursorOutlivingItsSessionsConnectionWasClosedWithIt) {
  const auto file_bytes = [this] {
    std::ifstream file(name_, std::ios::binary);
    // Reads the whole file so that any byte written by the cursor's destruction would show in the
    // comparison.
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  int32_t id = 0;
  // In the first round the other session is never connected, so this session is the last one to
  // leave; in the second round the other session stays connected.
  for (const bool last : {true, false}) {
    SCOPED_TRACE(last ? "the last session leaves" : "another session stays");
    auto other = DonateSession(name_);
    if (!last) other->SetConnected(true);
    session_->SetConnected(true);
    auto cursor = std::make_unique<DonateCursor>(*session_);
    // The pre-increment gives round two id 2, so it does not collide with round one's row.
    ASSERT_EQ(cursor->Insert({++id, "Somchai", 100}), kResultOK);
    session_->SetConnected(false);
    // Disconnecting the session already closed the cursor's table.
    EXPECT_FALSE(cursor->Cursor().TableOpened);
    const std::vector<char> before = file_bytes();
    cursor.reset();
    // Destroying the cursor after the disconnect writes nothing, so the file is byte for byte
    // unchanged.
    EXPECT_EQ(file_bytes(), before);
    // Opening the table from the other session must not throw, which shows the closed cursor's
    // table lock is gone.
    if (!last) EXPECT_NO_THROW(DonateCursor(*other, true)) << "the leaving cursor kept its table lock";
  }
}

// Two sessions of one process work like two processes: each has its slot.
class TwoSessions : public LocalCursor {
 protected:
  // The base constructor has already created the file before other_session_ is built, so the
  // second session opens an existing database.
  TwoSessions() {
    other_session_->SetConnected(true);
    mine_ = std::make_unique<DonateCursor>(*session_);
    other_ = std::make_unique<DonateCursor>(*other_session_);
  }

  std::unique_ptr<TVTRLocalSession> other_session_ = DonateSession(name_);
  std::unique_ptr<DonateCursor> mine_;
  std::unique_ptr<DonateCursor> other_;
};

TEST_F(TwoSessions, AnAutomaticTransactionKeepsItsChangesAndTheTableToItselfUntilItsCommit) {
  TVTRLocalCursor& cursor = mine_->Cursor();
  // The rollback round runs first and the commit round second, so only ids 10 and 11 from the
  // commit remain at the end.
  for (const bool commit : {false, true}) {
    cursor.StartAutoTransaction();
    ASSERT_EQ(mine_->Insert({10, "Anan", 1}), kResultOK);
    ASSERT_EQ(mine_->Insert({11, "Malee", 2}), kResultOK);
    EXPECT_TRUE(other_->All().empty());
    // While the automatic transaction is open, the other session sees no rows and its insert is
    // refused with kResultTableLocked.
    EXPECT_EQ(other_->Insert({20, "Wichai", 3}), kResultTableLocked) << "its changes wait for its commit";
    if (commit)
      cursor.CommitAutoTransaction();
    else
      cursor.RollbackAutoTransaction();
    EXPECT_FALSE(cursor.InAutoTransaction);
  }
  EXPECT_EQ(IDs(other_->All()), (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(other_->Insert({20, "Wichai", 3}), kResultOK);
}

TEST_F(TwoSessions, ATransactionRollsBackItsInsertsAndTheirCounters) {
  session_->StartTransaction();
  ASSERT_EQ(mine_->Insert({1, "Anan", 1}), kResultOK);
  // Inside the transaction only its own session counts the row.
  EXPECT_EQ(mine_->Cursor().GetRecordCount(), 1);
  EXPECT_EQ(other_->Cursor().GetRecordCount(), 0);
  session_->Rollback();
  EXPECT_EQ(mine_->Cursor().GetRecordCount(), 0);
  // After the rollback, the other session can insert the same id 1, and this cursor's count
  // follows that insert.
  ASSERT_EQ(other_->Insert({1, "Anan", 1}), kResultOK);
  EXPECT_EQ(mine_->Cursor().GetRecordCount(), 1);
}

class LocalCursorTemporary : public TemporaryDatabaseTest {};

TEST_F(LocalCursorTemporary, TemporaryTablesAreNeitherEditedNorDeletedAndMustExistToOpen) {
  {
    TVTRLocalCursor missing;
    missing.Session = &session_;
    missing.TableName = "Donate";
    // Opening a missing temporary table fails with 10028 and leaves TableOpened false.
    EXPECT_ENGINE_ERROR(missing.OpenTable(nullptr, nullptr, nullptr), 10028,
                        "Table not found, table name = Donate");
    EXPECT_FALSE(missing.TableOpened);

    const DonateDefinitions definitions;
    missing.CreateTable(definitions.fields, TVTRIndexDefs(), definitions.constraints);
    DonateCursor result(session_);
    ASSERT_EQ(result.Insert({1, "Anan", 10}), kResultOK);
    ASSERT_TRUE(result.Find(1));
    // A temporary table refuses edits and deletes with their own result codes, and the row stays
    // in place.
    EXPECT_EQ(result.Edit(), kResultTemporaryUpdate);
    EXPECT_EQ(result.Delete(), kResultTemporaryDelete);
    EXPECT_EQ(result.Cursor().GetRecordCount(), 1);
  }
}

TEST_F(LocalCursorTemporary, DefinitionsReadAtTheCreationStandForTheNextReadingOnly) {
  {
    DonateDefinitions definitions;
    TVTRLocalCursor creator;
    creator.Session = &session_;
    creator.TableName = "Result";
    creator.CreateOpenTable(definitions.fields, definitions.indexes, definitions.constraints);
    TVTRLocalCursor reader;
    reader.Session = &session_;
    reader.TableName = "Result";
    reader.OpenTable(nullptr, nullptr, nullptr);
    reader.InitFieldDefs();
    // A change of the table's own definitions that no statement makes
    // meanwhile: it shows which readings read them.
    creator.TableData->FieldManager->FieldDefs.GetFieldDef(1).Name = "Giver";
    const auto second_name = [](TVTRLocalCursor& cursor) {
      cursor.InitFieldDefs();
      return cursor.TableFieldDefs.GetFieldDef(1).Name;
    };
    // The reader's InitFieldDefs already sees the new name.
    EXPECT_EQ(second_name(reader), "Giver");
    // The creator's first InitFieldDefs still gives the definitions from creation, the second
    // gives the table's current ones, and after that FieldDefs holds the new name too.
    EXPECT_EQ(second_name(creator), "Donor");
    EXPECT_EQ(second_name(creator), "Giver");
    EXPECT_EQ(creator.FieldDefs.GetFieldDef(1).Name, "Giver");
  }
}

TEST(LocalCursorSingleUser, APostOverAChangeOfAnotherCursorIsRefusedKeepingTheEditedValues) {
  ScratchFolder folder;
  const std::string name = folder.File("single.vtr");
  CreateDonateDatabase(name);
  // Both cursors share one session in this test.
  auto session = DonateSession(name, false);
  session->SetConnected(true);
  DonateCursor mine(*session);
  DonateCursor other(*session);
  ASSERT_EQ(mine.Insert({1, "Anan", 100}), kResultOK);
  ASSERT_TRUE(mine.Find(1));
  ASSERT_EQ(mine.Edit(), kResultOK);
  ASSERT_TRUE(other.Find(1));
  ASSERT_EQ(other.Edit(), kResultOK);
  // The other cursor stores 200 while this cursor still has the row in edit.
  ASSERT_EQ(other.Post(200), kResultOK);
  // This cursor's post of 300 is refused with kResultUpdateModified; its buffer keeps 300, and a
  // fresh Find reads the stored 200.
  EXPECT_EQ(mine.Post(300), kResultUpdateModified);
  EXPECT_EQ(mine.Current().amount, 300) << "the edited values stay for the user";
  ASSERT_TRUE(mine.Find(1));
  EXPECT_EQ(mine.Current().amount, 200);
}

}  // namespace
