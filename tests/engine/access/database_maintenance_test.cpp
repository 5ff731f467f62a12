// Compaction and repair of whole database files through the database
// component: the data and the file's settings come through, the original is
// replaced only by a complete copy, and it is left byte for byte as it was
// whenever the operation is refused, stopped or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/access/LocalCursor.h"
#include "engine/access/WaitWindow.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/index/RecordIndex.h"
#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/FileSeam.h"
#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/access/DamagedFiles.h"
#include "tests/engine/access/TableFixture.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/engine/storage/common/LocklessFileSeam.h"

namespace {

constexpr std::streamoff kStateOffset = 42;

std::string FileBytes(const std::string& file_name) {
  std::ifstream file(file_name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint8_t StateByte(const std::string& file_name) {
  return static_cast<uint8_t>(FileBytes(file_name).at(kStateOffset));
}

class Maintenance : public TableTest {
 protected:
  // A database component on `file_name` of a window of its own.
  std::unique_ptr<TVTRDatabase> OtherDatabase(const std::string& alias, const std::string& file_name,
                                              const std::string& password = {}) {
    auto database = Database(alias, file_name, &other_form_);
    database->Password = password;
    return database;
  }

  // A table of `owner`'s database `alias`.
  static std::unique_ptr<TVTRTable> TableOf(TComponent& owner, const std::string& alias,
                                            const std::string& name = "Donate",
                                            const std::string& index_name = {}) {
    auto table = std::make_unique<TVTRTable>(&owner);
    table->SetDatabaseName(alias);
    table->SetTableName(name);
    table->SetIndexName(index_name);
    return table;
  }

  // Donations with IDs 1 to `count` through an open table.
  static void Fill(TVTRTable& table, int32_t count) {
    table.Open();
    for (int32_t id = 1; id <= count; ++id) Add(table, {{id, "Donor" + std::to_string(id % 7), id * 1.5}});
  }

  // The IDs of a table in the order of `index_name`; each index of the
  // table passes its integrity check.
  static std::vector<int32_t> CheckedIds(TVTRTable& table, const std::string& index_name) {
    table.Close();
    table.SetIndexName(index_name);
    table.Open();
    auto& cursor = dynamic_cast<TVTRLocalCursor&>(*table.Handle());
    TVTRBaseIndexManager& indexes = *cursor.TableData->IndexManager;
    for (int32_t i = 0; i < indexes.IndexDefs.GetCount(); ++i) {
      auto& index = dynamic_cast<TVTRBTreeRecordIndex&>(indexes.GetIndexByID(indexes.IndexDefs.GetIndexDef(i).ObjectID));
      EXPECT_NO_THROW(index.CheckIntegrity(cursor.Session->SessionID)) << indexes.IndexDefs.GetIndexDef(i).Name;
    }
    table.First();
    std::vector<int32_t> ids = IdsFromHere(table);
    table.Close();
    return ids;
  }

  static std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> ids;
    for (int32_t id = from; id <= to; ++id) ids.push_back(id);
    return ids;
  }

  bool Exists(const std::string& file_name) const { return std::filesystem::exists(file_name); }

  TComponent other_form_{nullptr};
};

TEST_F(Maintenance, CompactionShrinksTheFileToItsLiveRowsWithWholeIndexesAndKeepsItsCipher) {
  for (const std::string password : {"", "sesame"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
    const std::string file_name = CreateFile(password.empty() ? "plain.vtr" : "locked.vtr", password);
    auto database = OtherDatabase("d_compact", file_name, password);
    auto table = TableOf(other_form_, "d_compact", "Donate", "ByID");
    Fill(*table, 1000);
    for (table->First(); !table->Eof();) {
      if (table->FieldByName("ID")->AsInteger() > 100)
        table->Delete();
      else
        table->Next();
    }
    table->Close();
    const auto size_before = std::filesystem::file_size(file_name);

    EXPECT_TRUE(database->CompactDatabase());
    EXPECT_LT(std::filesystem::file_size(file_name), size_before);
    EXPECT_FALSE(Exists(file_name + ".tmp"));
    EXPECT_EQ(CheckedIds(*table, "ByID"), Range(1, 100));
    EXPECT_EQ(CheckedIds(*table, "ByDonor").size(), 100u);
    database->Open();
    EXPECT_EQ(database->CipherAlgorithm, password.empty() ? 0 : 1);
    database->Close();
    if (!password.empty()) {
      auto wrong = DonateSession(file_name);
      wrong->Password = {"wrong", 1};
      EXPECT_ENGINE_ERROR(wrong->SetConnected(true), 30445, "Cannot open database because incorrect password");
    }
  }
}

TEST_F(Maintenance, AbortInTheWaitWindowEndsACompactionWith30456AndLeavesTheOriginalAsItWas) {
  auto table = Table();
  Fill(*table, 50);
  table->Close();
  const std::string before = FileBytes(file_);
  ui_.OnProcessMessages = [] { WaitWindow().btnCancelClick(); };
  EXPECT_ENGINE_ERROR(database_->CompactDatabase(), 30456,
                      "Operation CompactDatabase failed: Terminated by User.");
  EXPECT_EQ(WaitWindow().Message(), "Compacting Database...");
  EXPECT_TRUE(WaitWindow().Finished);
  EXPECT_TRUE(FileBytes(file_) == before) << "the file changed";
  EXPECT_FALSE(Exists(file_ + ".tmp"));
}

// Another connection may write to the file at any moment; a replacement
// under it would send its later commits to a deleted file.
TEST_F(Maintenance, NeitherCompactionNorRepairReplacesAFileAnotherConnectionHasOpen) {
  auto table = Table();
  Fill(*table, 5);
  table->Close();
  const std::string in_use = "Cannot perform '%s' operation: database file '" + file_ + "' is open by another connection";
  const auto refused = [&](const std::string& operation) {
    std::string text = in_use;
    return text.replace(text.find("%s"), 2, operation);
  };
  std::string error_text;
  {
    SCOPED_TRACE("a second database component of this process");
    auto other = OtherDatabase("d_other", file_);
    auto other_table = TableOf(other_form_, "d_other");
    other_table->Open();
    const std::string before = FileBytes(file_);
    EXPECT_ENGINE_ERROR(database_->CompactDatabase(), 20239, refused("CompactDatabase"));
    EXPECT_ENGINE_ERROR(database_->RepairDatabase(error_text), 20239, refused("RepairDatabase"));
    EXPECT_TRUE(FileBytes(file_) == before) << "the file changed";
    EXPECT_FALSE(Exists(file_ + ".tmp"));
    Add(*other_table, {{6, "Later", 6}});
    other_table->Close();
    EXPECT_EQ(CheckedIds(*other_table, "ByID"), Range(1, 6));
  }
  {
    SCOPED_TRACE("a second process");
    HelperProcess other(VTR_TABLE_HELPER, {file_});
    ASSERT_EQ(other.Answer(), "ready");
    const std::string before = FileBytes(file_);
    EXPECT_ENGINE_ERROR(database_->CompactDatabase(), 20239, refused("CompactDatabase"));
    EXPECT_ENGINE_ERROR(database_->RepairDatabase(error_text), 20239, refused("RepairDatabase"));
    EXPECT_TRUE(FileBytes(file_) == before) << "the file changed";
    EXPECT_FALSE(Exists(file_ + ".tmp"));
    other.Send("insert 7 Later 7");
    EXPECT_EQ(other.Answer(), "0");
    other.Send("amount 7");
    EXPECT_EQ(other.Answer(), "7");
  }
  EXPECT_EQ(CheckedIds(*table, "ByID"), Range(1, 7));
}

TEST_F(Maintenance, AFileNotClosedCleanlyIsRepairedAtOpenUnlessAnotherProcessHasItOpen) {
  auto table = Table();
  Fill(*table, 30);
  table->Close();
  const uint8_t unclean = 1;
  PatchFile(file_, kStateOffset, &unclean, 1);
  database_->OnNeedRepair = [](TObject*, bool& do_repair) { do_repair = true; };
  {
    HelperProcess other(VTR_TABLE_HELPER, {file_});
    ASSERT_EQ(other.Answer(), "ready");
    const std::string before = FileBytes(file_);
    EXPECT_ENGINE_ERROR(database_->Open(), 20238, "Cannot convert database to the new format.");
    EXPECT_FALSE(database_->Connected());
    EXPECT_TRUE(FileBytes(file_) == before) << "the file changed";
    EXPECT_FALSE(Exists(file_ + ".tmp"));
  }
  database_->Open();
  EXPECT_TRUE(database_->Connected());
  EXPECT_TRUE(ui_.Transcript().empty()) << "nothing was left out, so nothing to tell";
  EXPECT_EQ(StateByte(file_), 2);
  EXPECT_EQ(CheckedIds(*table, "ByID"), Range(1, 30));
  EXPECT_FALSE(Exists(file_ + ".bak"));
}

// Keeps the database file and its journal as they stand right before the
// header write that ends a commit: what a kill there leaves.
class KeepBeforeTheCommitEnds : public TVTRFileSeam {
 public:
  explicit KeepBeforeTheCommitEnds(std::string file) : file_(std::move(file)) {}
  int BeforeWrite(const std::string& file, int64_t position, const uint8_t* data, int64_t count) override {
    if (file != file_ || position != 0 || count != kFileHeaderSize || data[kStateOffset] != 2 || !database.empty())
      return 0;
    if (std::string now = FileBytes(file_); now.at(kStateOffset) == 1) {
      database = std::move(now);
      journal = FileBytes(JournalFileName(file_));
    }
    return 0;
  }

  std::string database;
  std::string journal;

 private:
  std::string file_;
};

// Without byte locks nothing shows that no other program is still writing
// the cut commit: the repair refuses to roll it back instead of guessing,
// says where it can be, and leaves file and journal as they were; with locks
// the open rolls it back.
TEST_F(Maintenance, WithoutByteLocksTheRepairRefusesToRollBackTheCutCommit) {
  auto table = Table();
  Fill(*table, 30);
  KeepBeforeTheCommitEnds kept(file_);
  database_->StartTransaction();
  Add(*table, {{31, "Cut", 31}, {32, "Cut", 32}});
  {
    ScopedFileSeam installed(kept);
    database_->Commit(true);
  }
  table->Close();
  database_->Close();
  ASSERT_FALSE(kept.database.empty()) << "the commit was not caught before its end";
  WriteWholeFile(file_, kept.database);
  WriteWholeFile(JournalFileName(file_), kept.journal);

  database_->OnNeedRepair = [](TObject*, bool& do_repair) { do_repair = true; };
  {
    LocklessFileSeam no_locks;
    ScopedFileSeam installed(no_locks);
    // At the open the failed repair is told as such; the tools' repair names the reason.
    try {
      database_->Open();
      ADD_FAILURE() << "the repair at the open went ahead";
    } catch (const EVTRException& error) {
      EXPECT_EQ(error.NativeError(), 20238) << error.Message();
    }
    std::string error_text;
    try {
      database_->RepairDatabase(error_text);
      ADD_FAILURE() << "the repair went ahead";
    } catch (const EVTRException& error) {
      EXPECT_EQ(error.NativeError(), 30502) << error.Message();
      EXPECT_NE(
          error.Message().find("copy its folder '" + std::filesystem::path(file_).parent_path().string() +
                               "' with the journal to a local disk and open the database there"),
          std::string::npos)
          << error.Message();
    }
  }
  EXPECT_EQ(FileBytes(file_), kept.database);
  EXPECT_TRUE(Exists(JournalFileName(file_)));
  database_->Open();
  EXPECT_EQ(StateByte(file_), 2);
  EXPECT_EQ(CheckedIds(*table, "ByID"), Range(1, 30));
  EXPECT_FALSE(Exists(JournalFileName(file_)));
}

TEST_F(Maintenance, ADamagedTableStopsACompactionButARepairSavesTheRestAndKeepsTheOriginal) {
  auto table = Table();
  Fill(*table, 40);
  table->Close();
  CreateMembers({{1, "Somchai"}, {2, "Malee"}});
  DamageFirstRecordPage(file_, "Member");
  const std::string damaged = FileBytes(file_);
  const std::string member_problem = "Problem occured while copying table 'Member': '";

  try {
    database_->CompactDatabase();
    ADD_FAILURE() << "the compaction copied a damaged table";
  } catch (const EVTRException& error) {
    EXPECT_EQ(error.NativeError(), 20199);
    EXPECT_EQ(error.Message().rfind(member_problem, 0), 0u) << error.Message();
  }
  EXPECT_TRUE(FileBytes(file_) == damaged) << "the file changed";
  EXPECT_FALSE(Exists(file_ + ".tmp"));

  std::string error_text;
  EXPECT_TRUE(database_->RepairDatabase(error_text));
  EXPECT_EQ(error_text.rfind(member_problem, 0), 0u) << error_text;
  const std::string kept = " The original database file was kept as '" + file_ + ".bak'.";
  ASSERT_GE(error_text.size(), kept.size());
  EXPECT_EQ(error_text.substr(error_text.size() - kept.size()), kept);
  EXPECT_TRUE(FileBytes(file_ + ".bak") == damaged) << "the backup is not the original";
  EXPECT_FALSE(Exists(file_ + ".tmp"));
  EXPECT_EQ(CheckedIds(*table, "ByID"), Range(1, 40));
  EXPECT_TRUE(database_->TableExists("Member"));
}

// A table list that cannot be read must never end in a copy without tables
// that replaces the file.
TEST_F(Maintenance, ATableListThatCannotBeReadStopsCompactionAndRepair) {
  auto table = Table();
  Fill(*table, 10);
  table->Close();
  DamageTableList(file_);
  const std::string damaged = FileBytes(file_);
  std::string error_text;
  EXPECT_THROW(database_->CompactDatabase(), EVTRException);
  EXPECT_THROW(database_->RepairDatabase(error_text), EVTRException);
  EXPECT_TRUE(FileBytes(file_) == damaged) << "the file changed";
  EXPECT_FALSE(Exists(file_ + ".tmp"));
  EXPECT_FALSE(Exists(file_ + ".bak"));
}

TEST_F(Maintenance, DeletingADatabaseIsRefusedWhileItIsOpenAndAFailureIsReported) {
  auto other = OtherDatabase("d_other", file_);
  other->Open();
  EXPECT_ENGINE_ERROR(database_->DeleteDatabase(), 20239,
                      "Cannot perform 'DeleteDatabase' operation: database file '" + file_ +
                          "' is open by another connection");
  other->Close();
  EXPECT_TRUE(Exists(file_));
  database_->DeleteDatabase();
  EXPECT_FALSE(Exists(file_));
  EXPECT_ANY_THROW(database_->DeleteDatabase());
}

}  // namespace
