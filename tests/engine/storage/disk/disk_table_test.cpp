/*
 * Tests of disk tables: the layout of the counters file, what a rollback, a refused update or a
 * failed write leaves behind, what a new process object reads back from the file, how cursors and
 * processes share and lock a table, and which pages dropping, emptying or clearing values gives
 * back. Each test starts from the catalogue file the fixture creates in a scratch folder and
 * drives it through TableProcess and ProcessTableCursor. Pages are measured by the free space
 * manager's last used page, and file traffic by the ReadCounter and RecordingFileSeam seams, which
 * ScopedFileSeam installs only for its own scope. Multi-user tests open two TableProcess objects
 * on one file.
 */
#include <gtest/gtest.h>

#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/locks/TableLockManager.h"
#include "engine/storage/records/DiskRecordManager.h"
#include "platform/os/RetryPolicy.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/common/ReadCounter.h"
#include "tests/engine/storage/common/RecordingFileSeam.h"
#include "tests/engine/storage/disk/DiskTableTestSupport.h"

namespace {

// Makes repeatable pseudo-random bytes: a 32-bit linear congruential step that wraps modulo 2^32,
// keeping the top 8 bits of each state. One seed always gives the same bytes, so a test can build
// the expected value again. For seed 7 the first state is 7 * 1664525 + 1013904223 = 1025555898,
// and 1025555898 >> 24 gives a first byte of 61.
Bytes Picture(size_t count, uint32_t seed) {
  Bytes bytes(count);
  for (uint8_t& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// Each test gets a fresh scratch folder holding a newly created catalogue file, so no test sees
// another's tables.
class DiskTable : public ::testing::Test {
 protected:
  DiskTable() { CreateCatalogueFile(file_); }

  // Creates the table through a cursor of `process` that is closed again.
  static void CreateTableIn(TableProcess& process) {
    ProcessTableCursor creator(process);
    creator.Create();
  }

  ScratchFolder folder_;
  // Members initialise in declaration order, so folder_ exists before file_ asks it for a path,
  // and both exist before the constructor body creates the file.
  std::string file_ = folder_.File("temple.vtr");
};

TEST_F(DiskTable, ATableOfThreeFieldsKeepsItsCountersInA36ByteFileAfterEveryInsert) {
  TableProcess process(file_, false);
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  // Sizes the buffer by the metadata stream's uncompressed size at offset 0 and reads the whole
  // stream into it.
  Bytes metadata(static_cast<size_t>(cursor.Table().MetadataFile->GetUncompressedSize(0)));
  cursor.Table().MetadataFile->ReadFile(0, metadata.data(), static_cast<int32_t>(metadata.size()));
  EXPECT_EQ(LoadI32(metadata.data()), 3) << "the metadata starts with the field count";

  ASSERT_TRUE(cursor.Insert("Somchai"));
  ASSERT_TRUE(cursor.Insert("Malee"));
  // Reading the counters file is expected to give 36 bytes. The test checks the field count at
  // offset 0, the last issued ID as a 64-bit value at 4, changes at 28 and records at 32. Two
  // inserts give ID 2, 2 changes and 2 records.
  const Bytes counters = CountersFile(cursor.Table(), cursor.SessionID());
  ASSERT_EQ(counters.size(), 36u);
  EXPECT_EQ(LoadI32(counters.data()), 3);
  EXPECT_EQ(static_cast<int64_t>(LoadU64(counters.data() + 4)), 2) << "the last ID issued";
  EXPECT_EQ(LoadI32(counters.data() + 28), 2) << "changes";
  EXPECT_EQ(LoadI32(counters.data() + 32), 2) << "records";
  EXPECT_EQ(cursor.Table().GetLastAutoincValue(cursor.SessionID(), kIDField), 2);
}

TEST_F(DiskTable, AnInsertRolledBackInATransactionLeavesTheCountersAsTheyWere) {
  TableProcess process(file_, false);
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  ASSERT_TRUE(cursor.Insert("Somchai"));
  // The test sets the session's transaction flag by hand, so the second insert belongs to a
  // transaction that Rollback can undo.
  process.session.InTransaction = true;
  ASSERT_TRUE(cursor.Insert("Malee"));
  EXPECT_EQ(cursor.ID(), 2);
  process.database.Rollback(process.session.SessionID);
  process.session.InTransaction = false;

  // After the rollback only Somchai remains, and the next insert gets ID 2 again, not 3.
  EXPECT_EQ(cursor.Table().GetTableRecordCount(cursor), 1);
  ASSERT_TRUE(cursor.Insert("Boonmee"));
  EXPECT_EQ(cursor.ID(), 2) << "the rolled-back value is issued again";
  // The records counter at offset 32 counts Somchai and Boonmee, so the rolled-back insert left no
  // trace in the file.
  EXPECT_EQ(LoadI32(CountersFile(cursor.Table(), cursor.SessionID()).data() + 32), 2);
}

TEST_F(DiskTable, ANewTableObjectReadsRecordsAndValuesBackFromTheFile) {
  const Bytes picture = Picture(9000, 7);
  {
    TableProcess process(file_, false);
    ProcessTableCursor cursor(process);
    cursor.Create();
    cursor.Open();
    ASSERT_TRUE(cursor.Insert("Somchai", &picture));
    ASSERT_TRUE(cursor.Insert("Malee"));
  }
  // The first process object was destroyed with its block, so this one can only see what reached
  // the file: two records, the 9000-byte picture of the first and no picture on the second.
  TableProcess process(file_, false);
  ProcessTableCursor cursor(process);
  cursor.Open();
  EXPECT_EQ(cursor.Table().GetTableRecordCount(cursor), 2);
  ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  EXPECT_EQ(cursor.Name(), "Somchai");
  EXPECT_EQ(cursor.ReadPicture(), picture);
  ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  EXPECT_EQ(cursor.Name(), "Malee");
  EXPECT_TRUE(cursor.ReadPicture().empty());
  EXPECT_EQ(cursor.Fetch(fmNext), grEOF);
}

TEST_F(DiskTable, CursorsOfOneProcessShareTheTableAndAnExclusiveRequestWaitsForThemToLeave) {
  TableProcess process(file_, false);
  ProcessTableCursor first(process), second(process), third(process);
  first.Create();
  first.Open();
  second.Open();
  // Two cursors of one process resolve to the same table data object, which is what makes the
  // exclusive open and the drop below see other users.
  EXPECT_EQ(&first.Table(), &second.Table());
  EXPECT_ENGINE_ERROR(
      third.Open(true), 20242,
      "Cannot access table 'DONATION' in exclusive mode. Probably the table is open by another "
      "cursors");
  // A refused exclusive open leaves the cursor closed, so a later close has nothing to undo.
  EXPECT_FALSE(third.IsOpen());
  ProcessTableCursor dropper(process);
  EXPECT_ENGINE_ERROR(dropper.Drop(), 20017,
                      "Cannot delete table 'DONATION'. Table is open by another dataset");
}

// An exclusive open and a shared open of one session each give back the lock
// they took, so that nothing stays locked after both close.
TEST_F(DiskTable, EachOpenGivesBackTheLockItTookSoAnotherProcessCanOpenAfterwards) {
  // Retry caps are set for this scope so that opens refused by the other process fail with errors
  // the test can check.
  ScopedRetryCaps caps({3, 1});
  TableProcess one(file_, true), other(file_, true);
  CreateTableIn(one);
  ProcessTableCursor exclusive(one), shared(one), outsider(other);
  exclusive.Open(true);
  shared.Open();
  // While this session holds an exclusive and a shared open, the other process is refused a shared
  // open (20209) and an exclusive one (20208).
  EXPECT_ENGINE_ERROR(outsider.Open(), 20209, "Cannot open table 'DONATION'. Table is locked");
  EXPECT_EQ(NativeErrorOf([&] { outsider.Open(true); }), 20208);
  exclusive.Close();
  shared.Close();
  // Once both cursors close, the session's lock list must be empty; a lock left behind would keep
  // refusing the outsider's exclusive open below.
  EXPECT_TRUE(one.database.TableLockManager->LocksOf(one.session.SessionID).Empty());
  outsider.Open(true);
  EXPECT_TRUE(outsider.IsOpen());
}

// Another process holding the table directory (creating, dropping or renaming
// a table) holds up the first open of a table in this process, not a further
// one; that one's open lock still keeps an exclusive open elsewhere out.
TEST_F(DiskTable, OnlyTheFirstOpenOfATableInAProcessWaitsForTheTableDirectory) {
  ScopedRetryCaps caps({3, 1});
  TableProcess one(file_, true), other(file_, true);
  CreateTableIn(one);
  ProcessTableCursor first(one), second(one), outsider(other);
  // The other process holds the table directory, so this process's first open of the table fails
  // with 20210.
  other.database.LockTableDirectory();
  EXPECT_ENGINE_ERROR(first.Open(), 20210, "Database tables are locked");
  other.database.UnlockTableDirectory();
  first.Open();
  other.database.LockTableDirectory();
  // The second open in this process succeeds although the directory is held again, because the
  // table is already open here.
  second.Open();
  other.database.UnlockTableDirectory();
  first.Close();
  // After the first cursor closes, the second cursor's open lock still refuses the outsider's
  // exclusive open. Only after it closes does that open succeed.
  EXPECT_EQ(NativeErrorOf([&] { outsider.Open(true); }), 20208);
  second.Close();
  outsider.Open(true);
  EXPECT_TRUE(outsider.IsOpen());
}

TEST_F(DiskTable, DroppingATableGivesEveryPageBack) {
  TableProcess process(file_, false);
  TVTRDiskPageManager& pages = *process.database.DiskPageManager();
  const int32_t before = pages.FreeSpaceManager().LastUsedPage();
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  const Bytes picture = Picture(20000, 3);
  // i % 50 is zero only for i = 0, 50, 100 and 150, so 4 of the 200 records carry the 20000-byte
  // picture and the rest have none.
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(cursor.Insert("Name " + std::to_string(i), i % 50 ? nullptr : &picture));
  cursor.Close();
  // The table must have grown the file by more than ten pages, so getting back to `before` after
  // the drop shows that its pages were given back and not just a few of them.
  ASSERT_GT(pages.FreeSpaceManager().LastUsedPage(), before + 10);

  cursor.Drop();
  EXPECT_FALSE(process.database.TableExists("DONATION"));
  EXPECT_EQ(pages.FreeSpaceManager().LastUsedPage(), before);
}

TEST_F(DiskTable, EmptyingDeletesRecordsAndValuesAndRestartsTheCounters) {
  TableProcess process(file_, false);
  TVTRDiskPageManager& pages = *process.database.DiskPageManager();
  ProcessTableCursor cursor(process);
  cursor.Create();
  // `created` is measured right after Create, so it counts the empty table's own pages, which
  // Empty keeps.
  const int32_t created = pages.FreeSpaceManager().LastUsedPage();
  cursor.Open();
  const Bytes picture = Picture(9000, 1);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(cursor.Insert("Name " + std::to_string(i), &picture));
  cursor.Close();

  cursor.Empty();
  EXPECT_EQ(pages.FreeSpaceManager().LastUsedPage(), created);
  cursor.Open();
  EXPECT_EQ(cursor.Table().GetTableRecordCount(cursor), 0);
  ASSERT_TRUE(cursor.Insert("Somchai"));
  // Emptying also restarts the ID counter, so the first new record gets ID 1.
  EXPECT_EQ(cursor.ID(), 1);
}

// A definition without a block size (creation refuses one, a damaged
// metadata file may hold one) opens no BLOB stream, with the memory tables' code.
TEST_F(DiskTable, ABlobFieldWithoutABlockSizeOpensNoStreamInAnyMode) {
  TableProcess process(file_, false);
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  ASSERT_TRUE(cursor.Insert("Somchai"));
  TVTRFieldDef& picture = cursor.Table().FieldManager->FieldDefs.GetFieldDef(kPictureField);
  // Sets the zero block size straight on the loaded definition, since creation would refuse it.
  // Each of the three modes must then fail with 20149.
  picture.BlobBlockSize = 0;
  for (const TVTRBlobOpenMode mode : {bomWrite, bomRead, bomReadWrite}) {
    SCOPED_TRACE(mode);
    EXPECT_ENGINE_ERROR(cursor.Table().OpenBlob(cursor, false, kPictureField, mode), 20149,
                        "Stream block size = 0 is not allowed");
  }
  picture.BlobBlockSize = 4096;  // the record's release at the close reads it too
}

TEST_F(DiskTable, ARenamedTableOpensOnlyUnderItsNewName) {
  TableProcess process(file_, false);
  {
    ProcessTableCursor cursor(process);
    cursor.Create();
    cursor.Open();
    ASSERT_TRUE(cursor.Insert("Somchai"));
    cursor.Close();
    // The rename runs after Close, because a table that is still open may not be renamed or
    // dropped, as the cursor-sharing test shows for Drop.
    cursor.Rename("GIFTS");
  }
  EXPECT_FALSE(process.database.TableExists("DONATION"));
  ProcessTableCursor renamed(process, "GIFTS");
  renamed.Open();
  EXPECT_EQ(renamed.Table().TableName, "GIFTS");
  EXPECT_EQ(renamed.Table().GetTableRecordCount(renamed), 1);
}

TEST_F(DiskTable, DefinitionChangesReachTheMetadataFile) {
  TableProcess process(file_, false);
  {
    ProcessTableCursor cursor(process);
    cursor.Create();
    cursor.Open();
    ASSERT_TRUE(cursor.Insert("Somchai"));
    TVTRIndexDef by_id;
    by_id.Name = "BY_ID";
    by_id.SetColumnCount(1);
    by_id.GetColumn(0).FieldName = "ID";
    cursor.Table().AddIndex(by_id, cursor);
    // BY_NAME comes with the created table, so after it is deleted and BY_ID added, exactly one
    // index, BY_ID, is expected.
    const auto* by_name = cursor.Table().IndexManager->IndexDefs.GetIndexDefByName("BY_NAME");
    ASSERT_NE(by_name, nullptr);
    cursor.Table().DeleteIndex(by_name->ObjectID, &cursor);
    cursor.Table().RenameField("NAME", "DONOR");
  }
  // A new cursor opens the table again and checks the index list and the renamed field DONOR.
  ProcessTableCursor cursor(process);
  cursor.Open();
  const TVTRIndexDefs& indexes = cursor.Table().IndexManager->IndexDefs;
  ASSERT_EQ(indexes.GetCount(), 1);
  EXPECT_EQ(indexes.GetIndexDef(0).Name, "BY_ID");
  EXPECT_NE(cursor.Table().FieldManager->FieldDefs.GetFieldDefByName("DONOR"), nullptr);
}

TEST_F(DiskTable, TemporaryIndexesKeepTheirPagesOutOfTheFile) {
  TableProcess process(file_, false);
  TVTRDiskPageManager& pages = *process.database.DiskPageManager();
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  for (const char* name : {"Malee", "Somchai", "Boonmee"}) ASSERT_TRUE(cursor.Insert(name));
  // Measured after the three inserts, so any page the temporary index took in the file would raise
  // it.
  const int32_t used = pages.FreeSpaceManager().LastUsedPage();

  TStringList fields, directions, cases;
  fields.Add("NAME");
  directions.Add("DESC");
  cases.Add("CASE");
  const std::string name = cursor.Table().CreateTemporaryIndex(cursor, fields, directions, cases);
  // Switches the cursor to the temporary index; resetting Bof then restarts the fetch from the
  // start in that index's order.
  cursor.IndexID = cursor.Table().IndexManager->IndexDefs.GetIndexDefByName(name)->ObjectID;
  cursor.Bof = true;
  std::vector<std::string> names;
  while (cursor.Fetch(fmNext) == grOK) names.push_back(cursor.Name());
  // NAME descending gives Somchai, Malee, Boonmee, the reverse of alphabetical order.
  EXPECT_EQ(names, (std::vector<std::string>{"Somchai", "Malee", "Boonmee"}));
  EXPECT_EQ(pages.FreeSpaceManager().LastUsedPage(), used);
}

TEST_F(DiskTable, CreationRefusesWhatItCannotBuildAndLeavesNothingBehind) {
  TableProcess process(file_, false);
  TVTRDiskPageManager& pages = *process.database.DiskPageManager();
  ProcessTableCursor cursor(process);
  cursor.Create();
  const int32_t created = pages.FreeSpaceManager().LastUsedPage();

  // A second Create of the same name fails with 30395 and allocates no page.
  EXPECT_EQ(NativeErrorOf([&] { cursor.Create(); }), 30395) << "the name is listed already";
  EXPECT_EQ(pages.FreeSpaceManager().LastUsedPage(), created);
  TVTRFieldDefs no_fields;
  TVTRIndexDefs indexes;
  TVTRConstraintDefs constraints;
  ProcessTableCursor other(process, "OTHER");
  // Gets a table data object for OTHER without creating the table; the cast assumes this database
  // hands out disk table data.
  auto* table = static_cast<TVTRDiskTableData*>(process.database.GetTableData(other));
  EXPECT_ENGINE_ERROR(table->CreateTable(other, no_fields, indexes, constraints), 20128,
                      "Error creating table - no fields were specified");
  // Releases the unused table data object after the failed create, so that no OTHER table is left.
  table->FreeIfUnused();
  EXPECT_FALSE(process.database.TableExists("OTHER"));
}

TEST_F(DiskTable, ReplacedAndDeletedValuesGiveTheirPagesBack) {
  TableProcess process(file_, false);
  TVTRDiskPageManager& pages = *process.database.DiskPageManager();
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  ASSERT_TRUE(cursor.Insert("Somchai"));
  // `plain` is the last used page with the record stored but no picture yet.
  const int32_t plain = pages.FreeSpaceManager().LastUsedPage();

  cursor.WritePicture(Picture(12000, 1));
  ASSERT_TRUE(cursor.Update());
  cursor.WritePicture(Picture(12000, 2));
  ASSERT_TRUE(cursor.Update());
  EXPECT_EQ(cursor.ReadPicture(), Picture(12000, 2));
  // An empty value removes the stored picture; the last used page falling back to `plain` shows
  // that the second value's pages were given back, not kept.
  cursor.WritePicture({});
  ASSERT_TRUE(cursor.Update());
  EXPECT_EQ(pages.FreeSpaceManager().LastUsedPage(), plain) << "an emptied value keeps no page";

  cursor.WritePicture(Picture(12000, 3));
  ASSERT_TRUE(cursor.Update());
  // Deleting the record leaves the cursor at Bof and the table empty. The last used page must fall
  // below `plain`, because the record's page is freed along with the picture's.
  ASSERT_TRUE(cursor.Table().DeleteRecord(cursor));
  EXPECT_TRUE(cursor.Bof);
  EXPECT_EQ(cursor.Table().GetTableRecordCount(cursor), 0);
  EXPECT_LT(pages.FreeSpaceManager().LastUsedPage(), plain) << "the record page went too";
}

// A record write the store refuses leaves the record buffer naming the
// values the stored record names, with the new one still waiting to be
// posted: inside a transaction the new value is deleted again, outside it
// the session's rollback takes it.
TEST_F(DiskTable, ARefusedUpdateLeavesTheRecordOnItsStoredValue) {
  TableProcess process(file_, false);
  TVTRDiskPageManager& pages = *process.database.DiskPageManager();
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  const Bytes stored = Picture(6000, 1);
  ASSERT_TRUE(cursor.Insert("Somchai", &stored));
  const int32_t used = pages.FreeSpaceManager().LastUsedPage();
  // Keeps the record's position and its stored picture reference so each pass can compare with
  // them and restore them.
  const TVTRRecordID record_id = cursor.CurrentRecordID;
  CachedBlobValue* cache = nullptr;
  const TVTRBlobReference reference =
      cursor.Table().BlobManager->GetBlobRef(cursor.CurrentRecord, kPictureField, cache);

  for (const bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "outside a transaction");
    process.session.InTransaction = in_transaction;
    cursor.WritePicture(Picture(6000, 2));
    // Points the cursor at the slot after the record, where no record is stored, so the store
    // refuses the write and Update returns false.
    cursor.CurrentRecordID = {record_id.PageNo, static_cast<uint16_t>(record_id.SlotNo + 1)};
    EXPECT_FALSE(cursor.Update());
    // Commits whether or not a transaction was open, so that whatever the refusal left for the
    // session is settled before the checks.
    process.database.Commit(process.session.SessionID, false);
    process.session.InTransaction = false;
    // The buffer must still name the stored value, the new value's pages must be gone, and exactly
    // one cached value must wait to be posted again.
    EXPECT_EQ(cursor.Table().BlobManager->GetBlobRef(cursor.CurrentRecord, kPictureField, cache), reference);
    EXPECT_EQ(pages.FreeSpaceManager().LastUsedPage(), used) << "the new value is gone";
    EXPECT_EQ(cursor.Table().BlobManager->CachedValueCount(), 1) << "and waits to be posted again";
    // Drops the waiting value and restores the real record ID so the second pass starts from the
    // same state as the first.
    cursor.Table().FreeRecordBlobs(cursor.CurrentRecord);
    cursor.CurrentRecordID = record_id;
  }
  EXPECT_EQ(cursor.ReadPicture(), stored);
}

// A new value that cannot be stored leaves the record's stored value alone:
// a transaction committed after the failure gives no page of it back, so a
// value stored later cannot take its pages, and the record reads as before.
TEST_F(DiskTable, AValueThatCannotBeStoredLeavesTheOldValueWhereTheRecordFindsIt) {
  TableProcess process(file_, false);
  ProcessTableCursor cursor(process);
  cursor.Create();
  cursor.Open();
  const Bytes stored = Picture(6000, 1);
  ASSERT_TRUE(cursor.Insert("Somchai", &stored));
  const TVTRRecordID record_id = cursor.CurrentRecordID;

  process.session.InTransaction = true;
  cursor.WritePicture(Picture(6000, 2));
  RecordingFileSeam disk(file_);
  // Every write and growth of the file now fails with EIO, so the update cannot get pages for the
  // new value and throws.
  disk.write_error = EIO;
  {
    ScopedFileSeam installed(disk);
    EXPECT_THROW(cursor.Update(), EVTRException) << "the new value's pages could not be had";
  }
  // Drops the value that failed to post, then commits the transaction in which the failed update
  // ran.
  cursor.Table().FreeRecordBlobs(cursor.CurrentRecord);
  process.database.Commit(process.session.SessionID, false);
  process.session.InTransaction = false;

  const Bytes later = Picture(6000, 3);
  // A later value of the same size is written after the commit; if the old value's pages had been
  // given back, it could take them and the old record would read it.
  ASSERT_TRUE(cursor.Insert("Malee", &later));
  cursor.CurrentRecordID = record_id;
  ASSERT_EQ(cursor.Fetch(fmCurrent), grOK);
  const Bytes read = cursor.ReadPicture();
  EXPECT_FALSE(read == later) << "the record read the value stored after it";
  EXPECT_TRUE(read == stored) << "the record lost its value";
}

TEST_F(DiskTable, AMultiUserReadWaitsForTheReadLockAndRefreshesTheCounters) {
  // Retry caps are set for this scope so that reads refused by the writer's lock fail with errors.
  ScopedRetryCaps caps({2, 1});
  TableProcess one(file_, true), other(file_, true);
  ProcessTableCursor writer(one), reader(other);
  writer.Create();
  writer.Open();
  reader.Open();
  const Bytes picture = Picture(7000, 4);
  ASSERT_TRUE(writer.Insert("Somchai", &picture));
  for (const char* name : {"Malee", "Boonmee"}) ASSERT_TRUE(writer.Insert(name));

  // The reader's process made no insert, so counting 3 shows that it read the counters the
  // writer's process committed.
  EXPECT_EQ(reader.Table().GetTableRecordCount(reader), 3) << "counted by the other process";
  ASSERT_EQ(reader.Fetch(fmNext), grOK);
  EXPECT_EQ(reader.Name(), "Somchai");
  EXPECT_EQ(reader.ReadPicture(), picture);

  // While the writer holds the write lock, the reader's fetch returns grError, and the record
  // count and natural record number fail with 20218 and 20220.
  ASSERT_TRUE(writer.Table().LockTable(writer.SessionID(), tltWrite, 1, 1));
  EXPECT_EQ(reader.Fetch(fmNext), grError);
  EXPECT_ENGINE_ERROR(reader.Table().GetTableRecordCount(reader), 20218, "Table is locked");
  EXPECT_ENGINE_ERROR(reader.Table().GetNaturalRecNo(reader), 20220, "Table is locked");
  ASSERT_TRUE(writer.Table().UnlockTable(writer.SessionID(), tltWrite));
  // After the unlock, the fetch goes on from where the reader stood, so the next record is Malee
  // at natural position 2.
  ASSERT_EQ(reader.Fetch(fmNext), grOK);
  EXPECT_EQ(reader.Name(), "Malee");
  EXPECT_EQ(reader.Table().GetNaturalRecNo(reader), 2);
  // The reader keeps its open lock on the table's lock area, but each read gives its read lock
  // back when it ends.
  EXPECT_TRUE(other.database.TableLockManager->LocksOf(other.session.SessionID)
                  .HasLock(tltOpen, reader.Table().LocksFile->StartPage()));
  EXPECT_FALSE(other.database.TableLockManager->LocksOf(other.session.SessionID)
                   .HasLock(tltRead, reader.Table().LocksFile->StartPage()))
      << "each read gives its lock back";
}

// A statement's read lock keeps other processes from committing to the table
// while it is held: the reads under it share the change counter read after it
// was taken, and a change committed before it was taken is seen all the same.
TEST_F(DiskTable, ReadsUnderAHeldReadLockShareOneCounterReadAndSeeEarlierCommits) {
  TableProcess one(file_, true), other(file_, true);
  ProcessTableCursor writer(one), reader(other);
  writer.Create();
  writer.Open();
  reader.Open();
  for (const char* name : {"Somchai", "Malee"}) ASSERT_TRUE(writer.Insert(name));
  const int32_t session = reader.SessionID();
  ReadCounter reads(file_);
  const ScopedFileSeam installed(reads);

  ASSERT_TRUE(reader.Table().LockTable(session, tltRead, 1, 1));
  ASSERT_EQ(reader.Fetch(fmNext), grOK);
  EXPECT_EQ(reader.Name(), "Somchai");
  // Take drops the reads up to here, so the next count covers only the second fetch, which under
  // the held lock reads nothing from the file.
  reads.Take();
  ASSERT_EQ(reader.Fetch(fmNext), grOK);
  EXPECT_EQ(reader.Name(), "Malee");
  EXPECT_EQ(reads.Take(), 0) << "the counter read under the lock stands";
  ASSERT_TRUE(reader.Table().UnlockTable(session, tltRead));

  // The writer commits Boonmee between two holds. The fetch under the next hold must read the file
  // again to see it, while the record count after it reads nothing more.
  ASSERT_TRUE(writer.Insert("Boonmee"));
  ASSERT_TRUE(reader.Table().LockTable(session, tltRead, 1, 1));
  ASSERT_EQ(reader.Fetch(fmNext), grOK) << "the record committed before the lock";
  EXPECT_EQ(reader.Name(), "Boonmee");
  EXPECT_GT(reads.Take(), 0);
  EXPECT_EQ(reader.Table().GetTableRecordCount(reader), 3);
  EXPECT_EQ(reads.Take(), 0);
  ASSERT_TRUE(reader.Table().UnlockTable(session, tltRead));
}

// The filter runs inside the read's bracket, so it sees the read lock uses
// the slot counts then: a read of its own counts one, a read under the
// statement's read lock none beside the hold's.
TEST_F(DiskTable, AReadUnderAHeldReadLockTakesNoReadLockOfItsOwn) {
  TableProcess process(file_, true);
  ProcessTableCursor writer(process), reader(process);
  writer.Create();
  writer.Open();
  for (const char* name : {"Somchai", "Malee"}) ASSERT_TRUE(writer.Insert(name));
  reader.Open();
  const int32_t session = reader.SessionID();
  const int32_t area = reader.Table().LocksFile->StartPage();
  const TVTRTableLockList& locks = process.database.TableLockManager->LocksOf(session);
  std::vector<int32_t> uses;
  // The filter runs while the fetch is in progress and records how many uses the session's read
  // lock on the table's lock area has then, or 0 if it has none.
  reader.OnFilterRecord = [&](const uint8_t*) {
    const TableLockEntry* entry = locks.Find(tltRead, area);
    uses.push_back(entry == nullptr ? 0 : entry->Count);
    return true;
  };

  ASSERT_EQ(reader.Fetch(fmNext), grOK);
  EXPECT_EQ(reader.Name(), "Somchai");
  ASSERT_FALSE(uses.empty());
  EXPECT_EQ(uses, std::vector<int32_t>(uses.size(), 1)) << "a read alone takes the lock";
  EXPECT_FALSE(locks.HasLock(tltRead, area)) << "and gives it back";

  // With the statement's hold taken first, the count inside the fetch must still be 1, which is
  // the hold's own use: the read adds none.
  ASSERT_TRUE(reader.Table().LockTable(session, tltRead, 1, 1));
  uses.clear();
  ASSERT_EQ(reader.Fetch(fmNext), grOK);
  EXPECT_EQ(reader.Name(), "Malee");
  ASSERT_FALSE(uses.empty());
  EXPECT_EQ(uses, std::vector<int32_t>(uses.size(), 1)) << "the hold's use only";
  ASSERT_TRUE(reader.Table().UnlockTable(session, tltRead));
  EXPECT_FALSE(locks.HasLock(tltRead, area));
}

// Under a statement's read lock, on a table larger than the cache, a record
// read by its ID from a page neither the session nor the cache holds, moving
// on from the page read before it, reads that page and the table's pages
// after it with one call, and the records of those pages then read nothing.
// A first read, a read that jumps back and reads that take their own lock
// read their one page. The pages read so serve that hold only: a change
// another process commits after it ended is seen under the next.
TEST_F(DiskTable, RecordsReadByIDUnderAHeldReadLockReadTheFollowingPagesInOneRunForThatHoldOnly) {
  TableProcess one(file_, true), other(file_, true);
  ProcessTableCursor writer(one), reader(other);
  writer.Create();
  writer.Open();
  reader.Open();
  // The first record of each record page, and its name, until four pages lie each within a run's reach
  // of the one before: [at - 1] to [at + 2].
  std::vector<TVTRRecordID> firsts;
  std::vector<std::string> names;
  const auto in_reach = [&](size_t page) {
    return IsInRunReach(firsts[page - 1].PageNo, firsts[page - 1].PageNo, firsts[page].PageNo);
  };
  size_t at = 0;
  for (int32_t i = 0; at == 0; ++i) {
    // Bounds the insert loop so a layout that never gives four such pages fails the test rather
    // than looping on.
    ASSERT_LT(i, 5000);
    ASSERT_TRUE(writer.Insert("Donor " + std::to_string(i)));
    // Only the first record of each new record page is kept, so firsts and names hold one entry
    // per page in insertion order.
    if (!firsts.empty() && firsts.back().PageNo == writer.CurrentRecordID.PageNo) continue;
    firsts.push_back(writer.CurrentRecordID);
    names.push_back(writer.Name());
    const size_t last = firsts.size() - 1;
    if (last >= 3 && in_reach(last - 2) && in_reach(last - 1) && in_reach(last)) at = last - 2;
  }
  // The table is larger than the reader's cache, which keeps it no longer.
  other.database.DiskPageManager()->SetCacheCapacity(2);
  const int32_t session = reader.SessionID();
  const auto read_name = [&](const TVTRRecordID& id) {
    reader.CurrentRecordID = id;
    reader.Bof = false;
    EXPECT_EQ(reader.Fetch(fmCurrent), grOK);
    return reader.Name();
  };
  // Counts the reads longer than 4096 bytes; under these tests such a read is the one that takes a
  // run of pages in one call.
  const auto larger_than_a_page = [](const std::vector<int64_t>& sizes) {
    return std::ranges::count_if(sizes, [](int64_t size) { return size > 4096; });
  };
  ReadCounter reads(file_);
  const ScopedFileSeam installed(reads);

  ASSERT_TRUE(reader.Table().LockTable(session, tltRead, 1, 1));
  // The count under the hold reads the counters, and Take then drops those reads so the counts
  // below cover only the reads by ID.
  EXPECT_GT(reader.Table().GetTableRecordCount(reader), static_cast<int64_t>(at + 1));
  reads.Take();
  EXPECT_EQ(read_name(firsts[at - 1]), names[at - 1]);
  EXPECT_EQ(larger_than_a_page(reads.TakeSizes()), 0) << "the first read by ID reads its page alone";
  EXPECT_EQ(read_name(firsts[at]), names[at]);
  EXPECT_EQ(larger_than_a_page(reads.TakeSizes()), 1) << "one call for the run";
  // The page after `at` came with the run, so reading its record under the same hold reads nothing
  // from the file.
  EXPECT_EQ(read_name(firsts[at + 1]), names[at + 1]);
  EXPECT_EQ(reads.Take(), 0) << "the run serves the hold";
  ASSERT_TRUE(reader.Table().UnlockTable(session, tltRead));
  // Without the hold each read takes its own lock, and the counter's check shows that neither of
  // these reads took a run.
  EXPECT_EQ(read_name(firsts[at]), names[at]);
  EXPECT_EQ(read_name(firsts[at + 1]), names[at + 1]);
  EXPECT_EQ(larger_than_a_page(reads.TakeSizes()), 0) << "reads that take their own lock read no run";

  writer.CurrentRecordID = firsts[at];
  writer.Bof = false;
  ASSERT_EQ(writer.Fetch(fmCurrent), grOK);
  // The writer renames the record at firsts[at] to Malee after the hold that read the run has
  // ended.
  writer.SetFieldData(kNameField, "Malee", writer.CurrentRecord);
  ASSERT_TRUE(writer.Update());
  ASSERT_TRUE(reader.Table().LockTable(session, tltRead, 1, 1));
  reads.Take();
  // Under a new hold the reader must see Malee, so the run's pages were not kept past their hold.
  // Jumping back from the page after `at` to `at` reads that page alone.
  EXPECT_EQ(read_name(firsts[at]), "Malee") << "committed after the hold that read the run";
  EXPECT_EQ(larger_than_a_page(reads.TakeSizes()), 0) << "a read that jumps back reads its page alone";
  ASSERT_TRUE(reader.Table().UnlockTable(session, tltRead));
}

}  // namespace
