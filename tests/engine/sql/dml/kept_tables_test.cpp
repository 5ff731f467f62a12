// A prepared query keeps the table its INSERT, UPDATE or DELETE writes
// between runs. Kept, the table must block nothing: DDL of the same
// session or of another process, exclusive opens and closing the database
// work between runs, and the next run sees what they did, exactly as a
// query opening its table anew would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/os/RetryPolicy.h"
#include "tests/engine/sql/dml/DmlFixture.h"
#include "tests/engine/storage/HelperProcess.h"

namespace {

constexpr const char* kAddDonation = "INSERT INTO Donate (ID, Donor, Amount) VALUES (:id, :donor, :amount)";
constexpr const char* kChangeAmount = "UPDATE Donate SET Amount = :amount WHERE ID = :id";

struct DdlCase;

class KeptTables : public DmlTest {
 protected:
  KeptTables() {
    database_->SetKeepConnection(true);
    database_->Open();
  }

  // A query of the window, prepared once and run again and again.
  std::unique_ptr<TVTRQuery> Prepared(const char* sql, TComponent* owner) {
    auto query = std::make_unique<TVTRQuery>(owner);
    query->SetDatabaseName("d_main");
    query->SQL().SetText(sql);
    query->Prepare();
    return query;
  }

  // Runs the prepared INSERT for donation `id`: empty, or the error's message.
  static std::string Add(TVTRQuery& adder, int32_t id, double amount) {
    try {
      adder.ParamByName("id")->SetAsInteger(id);
      adder.ParamByName("donor")->SetAsString("D" + std::to_string(id));
      adder.ParamByName("amount")->SetAsFloat(amount);
      adder.ExecSQL();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }

  // The same INSERT by a query that opens its table anew.
  std::string AddAnew(int32_t id, double amount) {
    auto query = Prepared(kAddDonation, &form_);
    return Add(*query, id, amount);
  }

  // Donate anew, with its key constraint, and two rows added, changed and
  // deleted by prepared queries that then keep the table.
  void StartWithTwoRows() {
    Run("DROP TABLE IF EXISTS Gift; DROP TABLE IF EXISTS Donate; "
        "CREATE TABLE Donate (ID INTEGER, Donor VARCHAR(20), Amount FLOAT, UNIQUE INDEX ByID (ID), "
        "INDEX ByDonor (Donor))");
    ASSERT_EQ(Add(*adder_, 1, 1), "");
    ASSERT_EQ(Add(*adder_, 2, 9), "");
    Change(2, 2);
    Remove(3);
  }

  int32_t Change(int32_t id, double amount) {
    changer_->ParamByName("id")->SetAsInteger(id);
    changer_->ParamByName("amount")->SetAsFloat(amount);
    changer_->ExecSQL();
    return changer_->RowsAffected();
  }

  // Runs the prepared UPDATE for donation `id`: empty, or the error's message.
  static std::string ChangeOrError(TVTRQuery& changer, int32_t id, double amount) {
    try {
      changer.ParamByName("id")->SetAsInteger(id);
      changer.ParamByName("amount")->SetAsFloat(amount);
      changer.ExecSQL();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }

  // The next runs of the kept INSERT and then of the kept UPDATE after the
  // DDL of `c`: each changes its row, or fails as a new query's run does.
  void ExpectTheNextRunsAfter(const DdlCase& c);

  int32_t Remove(int32_t id) {
    remover_->ParamByName("id")->SetAsInteger(id);
    remover_->ExecSQL();
    return remover_->RowsAffected();
  }

  std::unique_ptr<TVTRQuery> adder_ = Prepared(kAddDonation, &form_);
  std::unique_ptr<TVTRQuery> changer_ = Prepared(kChangeAmount, &form_);
  std::unique_ptr<TVTRQuery> remover_ = Prepared("DELETE FROM Donate WHERE ID = :id", &form_);
};

// A DDL statement and what the next runs of the prepared INSERT (adding
// donation 3) and UPDATE (setting donation 1's amount to 4) must find.
struct DdlCase {
  const char* ddl;
  const char* table;              // where the rows are afterwards
  bool next_run_adds;             // else it fails as a new query's run does
  bool next_update_changes;       // likewise
  std::vector<std::string> rows;  // of `table` after the next runs
};

const std::vector<DdlCase> kDdlCases = {
    {"DROP TABLE Donate", nullptr, false, false, {}},
    {"RENAME TABLE Donate TO Gift", "Gift", false, false, {"1|D1|1", "2|D2|2"}},
    {"ALTER TABLE Donate ADD (Note VARCHAR(10) DEFAULT 'n')",
     "Donate",
     true,
     true,
     {"1|D1|4|n", "2|D2|2|n", "3|D3|2|n"}},
    {"ALTER TABLE Donate ADD (Memo BLOB, Note VARCHAR(200))",
     "Donate",
     true,
     true,
     {"1|D1|4|-|-", "2|D2|2|-|-", "3|D3|2|-|-"}},
    {"ALTER TABLE Donate DROP (Donor)", "Donate", false, true, {"1|4", "2|2"}},
    {"ALTER TABLE Donate RENAME Donor TO Giver", "Donate", false, true, {"1|D1|4", "2|D2|2"}},
    // The same column names in another order: each value goes to its column's new place.
    {"ALTER TABLE Donate DROP (Donor); ALTER TABLE Donate ADD (Donor VARCHAR(20))",
     "Donate",
     true,
     true,
     {"1|4|-", "2|2|-", "3|2|D3"}},
    {"CREATE UNIQUE INDEX ByAmount ON Donate (Amount)", "Donate", false, true, {"1|D1|4", "2|D2|2"}},
    {"DROP INDEX Donate.ByDonor", "Donate", true, true, {"1|D1|4", "2|D2|2", "3|D3|2"}},
};

// The amount of the next run: 2 again, so that a new unique index on Amount refuses it.
constexpr double kNextAmount = 2;

void KeptTables::ExpectTheNextRunsAfter(const DdlCase& c) {
  const std::string next = Add(*adder_, 3, kNextAmount);
  if (c.next_run_adds) {
    EXPECT_EQ(next, "");
  } else {
    EXPECT_NE(next, "");
    EXPECT_EQ(next, AddAnew(3, kNextAmount));
  }
  const std::string next_update = ChangeOrError(*changer_, 1, 4);
  if (c.next_update_changes) {
    EXPECT_EQ(next_update, "");
  } else {
    EXPECT_NE(next_update, "");
    EXPECT_EQ(next_update, ChangeOrError(*Prepared(kChangeAmount, &form_), 1, 4));
  }
  if (c.table != nullptr) EXPECT_EQ(Rows(c.table, "ByID"), c.rows);
}

TEST_F(KeptTables, DdlOfTheSameSessionWorksBetweenRunsAndTheNextRunSeesIt) {
  for (const DdlCase& c : kDdlCases) {
    SCOPED_TRACE(c.ddl);
    StartWithTwoRows();
    EXPECT_EQ(ErrorOf(c.ddl), "");
    ExpectTheNextRunsAfter(c);
  }
}

TEST_F(KeptTables, DdlOfAnotherProcessWorksBetweenRunsAndTheNextRunSeesIt) {
  ScopedRetryCaps caps{{50, 2}};
  HelperProcess other(VTR_SQL_HELPER, {file_});
  ASSERT_EQ(other.Answer(), "ready");
  for (const DdlCase& c : kDdlCases) {
    SCOPED_TRACE(c.ddl);
    StartWithTwoRows();
    other.Send(c.ddl);
    EXPECT_EQ(other.Answer(), "ok");
    ExpectTheNextRunsAfter(c);
  }
}

// DDL after which an UPDATE's or DELETE's kept row selection no longer
// stands on the table it was built for.
const std::vector<const char*> kSelectionDdl = {
    "DROP TABLE Donate",
    "ALTER TABLE Donate DROP (Donor)",
    "CREATE INDEX ByAmount ON Donate (Amount)",
    "DROP INDEX Donate.ByID",
    // Re-created with its columns in another order and other rows.
    "RENAME TABLE Donate TO Gift; CREATE TABLE Donate (Amount FLOAT, Donor VARCHAR(20), ID INTEGER, "
    "UNIQUE INDEX ByID (ID)); INSERT INTO Donate (ID, Donor, Amount) VALUES (2, 'new', 7)",
};

// A run that failed on its second SET column keeps nothing of its first:
// the next run on the same kept table fails the same way and changes nothing.
TEST_F(KeptTables, AnUpdateOfAMissingColumnFailsAgainOnTheNextRun) {
  StartWithTwoRows();
  auto changer = Prepared("UPDATE Donate SET Amount = :amount, Nope = 0 WHERE ID = :id", &form_);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(ChangeOrError(*changer, 1, 4), "Field 'Nope' not found");
  }
  EXPECT_EQ(Rows("Donate", "ByID"), (std::vector<std::string>{"1|D1|1", "2|D2|2"}));
}

TEST_F(KeptTables, UpdatesAndDeletesAfterDdlDoWhatQueriesOpeningTheirTableAnewDo) {
  // The run's error or count, then the rows Donate holds.
  const auto outcome = [&](TVTRQuery& query) {
    query.ParamByName("id")->SetAsInteger(2);
    if (query.Params().FindParam("amount") != nullptr) query.ParamByName("amount")->SetAsFloat(5);
    std::string seen;
    try {
      query.ExecSQL();
      seen = "rows " + std::to_string(query.RowsAffected());
    } catch (const Exception& error) {
      seen = error.Message();
    }
    if (ErrorOf("SELECT * FROM Donate").empty())
      for (const std::string& row : Rows("Donate")) seen += " " + row;
    return seen;
  };
  for (const char* ddl : kSelectionDdl) {
    for (TVTRQuery* kept : {changer_.get(), remover_.get()}) {
      SCOPED_TRACE(std::string(ddl) + " before " + kept->SQL().Text());
      StartWithTwoRows();
      ASSERT_EQ(ErrorOf(ddl), "");
      const std::string after_kept = outcome(*kept);
      StartWithTwoRows();
      ASSERT_EQ(ErrorOf(ddl), "");
      EXPECT_EQ(after_kept, outcome(*Prepared(kept->SQL().Text().c_str(), &form_)));
    }
  }
}

TEST_F(KeptTables, UpdatesAndDeletesSeeTheRowsAnotherProcessAddedOrDeletedBetweenRuns) {
  HelperProcess other(VTR_SQL_HELPER, {file_});
  ASSERT_EQ(other.Answer(), "ready");
  StartWithTwoRows();
  other.Send("INSERT INTO Donate (ID, Donor, Amount) VALUES (3, 'D3', 3)");
  ASSERT_EQ(other.Answer(), "ok");
  EXPECT_EQ(Change(3, 30), 1);
  other.Send("DELETE FROM Donate WHERE ID = 1");
  ASSERT_EQ(other.Answer(), "ok");
  EXPECT_EQ(Change(1, 10), 0);
  EXPECT_EQ(Remove(1), 0);
  other.Send("INSERT INTO Donate (ID, Donor, Amount) VALUES (1, 'D1', 1)");
  ASSERT_EQ(other.Answer(), "ok");
  EXPECT_EQ(Remove(1), 1);
  EXPECT_EQ(Change(3, 31), 1);
  EXPECT_EQ(Rows("Donate", "ByID"), (std::vector<std::string>{"2|D2|2", "3|D3|31"}));
}

TEST_F(KeptTables, ExclusiveUseAndClosingTheDatabaseWorkBetweenRuns) {
  StartWithTwoRows();
  auto exclusive = Table();
  exclusive->SetExclusive(true);
  ASSERT_NO_THROW(exclusive->Open());
  exclusive->Close();

  HelperProcess other(VTR_SQL_HELPER, {file_});
  ASSERT_EQ(other.Answer(), "ready");
  other.Send("CREATE INDEX ByAmount ON Donate (Amount)");  // opens the table exclusively
  EXPECT_EQ(other.Answer(), "ok");

  database_->Close();
  database_->Open();
  ASSERT_EQ(Add(*adder_, 3, 3), "");
  EXPECT_EQ(Change(1, 5), 1);
  EXPECT_EQ(Remove(2), 1);
  EXPECT_EQ(Rows("Donate", "ByID"), (std::vector<std::string>{"1|D1|5", "3|D3|3"}));
}

TEST_F(KeptTables, ManyRunsGiveTheRowsOfQueriesOpeningTheirTableAnew) {
  StartWithTwoRows();
  for (int32_t id = 3; id <= 30; ++id) ASSERT_EQ(Add(*adder_, id, id), "");
  // A refused run leaves the kept table as a new query finds it.
  const std::string refused = Add(*adder_, 7, 1);
  EXPECT_NE(refused, "");
  EXPECT_EQ(refused, AddAnew(7, 1));
  for (int32_t id = 1; id <= 30; id += 3) EXPECT_EQ(Change(id, 100 + id), 1);
  for (int32_t id = 2; id <= 30; id += 3) EXPECT_EQ(Remove(id), 1);
  std::vector<std::string> expected;
  for (int32_t id = 1; id <= 30; ++id) {
    if (id % 3 == 2) continue;
    const int32_t amount = id % 3 == 1 ? 100 + id : id;
    expected.push_back(std::to_string(id) + "|D" + std::to_string(id) + "|" + std::to_string(amount));
  }
  EXPECT_EQ(Rows("Donate", "ByID"), expected);
}

TEST_F(KeptTables, RunsOfARolledBackTransactionLeaveNothingAndLaterRunsStay) {
  StartWithTwoRows();
  database_->StartTransaction();
  ASSERT_EQ(Add(*adder_, 3, 3), "");
  EXPECT_EQ(Change(1, 7), 1);
  EXPECT_EQ(Remove(2), 1);
  database_->Rollback();
  ASSERT_EQ(Add(*adder_, 4, 4), "");
  database_->StartTransaction();
  ASSERT_EQ(Add(*adder_, 5, 5), "");
  EXPECT_EQ(Change(4, 8), 1);
  database_->Commit(true);
  EXPECT_EQ(Rows("Donate", "ByID"), (std::vector<std::string>{"1|D1|1", "2|D2|2", "4|D4|8", "5|D5|5"}));
}

// Inside a transaction that changed its table, the kept table stays on it
// between runs. Others meet what the transaction's own locks give them, as
// with a query that closes its table; the same session's exclusive use
// works; after the commit or rollback nothing is held.
TEST_F(KeptTables, InsideATransactionTheKeptTableHoldsNoMoreThanTheTransactionDoes) {
  ScopedRetryCaps caps{{50, 2}};
  HelperProcess other(VTR_SQL_HELPER, {file_});
  ASSERT_EQ(other.Answer(), "ready");
  auto second_database = Database("d_second", file_, &form_);
  second_database->Open();
  TVTRQuery second(&form_);  // another session of this process
  second.SetDatabaseName("d_second");
  // The error of an exclusive open of Donate through `alias`; empty when none.
  const auto exclusive_open = [&](const char* alias) -> std::string {
    TVTRTable table(nullptr);
    table.SetDatabaseName(alias);
    table.SetTableName("Donate");
    table.SetExclusive(true);
    try {
      table.Open();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  };
  const auto others_meet = [&] {
    std::vector<std::string> met{exclusive_open("d_second")};
    for (const char* ddl : {"RENAME TABLE Donate TO Gift", "DROP TABLE Donate", "DELETE FROM Donate"}) {
      try {
        second.SQL().SetText(ddl);
        second.ExecSQL();
        met.emplace_back("ok");
      } catch (const Exception& error) {
        met.push_back(error.Message());
      }
      other.Send(ddl);
      met.push_back(other.Answer());
    }
    return met;
  };
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    StartWithTwoRows();
    database_->StartTransaction();
    ASSERT_EQ(AddAnew(3, 3), "");
    const std::vector<std::string> refused = others_meet();
    for (const std::string& met : refused) EXPECT_TRUE(met != "ok" && !met.empty()) << met;
    ASSERT_EQ(Add(*adder_, 4, 4), "");
    EXPECT_EQ(Change(4, 5), 1);
    EXPECT_EQ(others_meet(), refused);
    EXPECT_EQ(exclusive_open("d_main"), "");
    ASSERT_EQ(Add(*adder_, 5, 5), "");
    if (commit)
      database_->Commit(true);
    else
      database_->Rollback();
    other.Send("CREATE INDEX ByAmount ON Donate (Amount)");
    EXPECT_EQ(other.Answer(), "ok");
    EXPECT_EQ(exclusive_open("d_second"), "");
    const std::vector<std::string> kept_rows{"1|D1|1", "2|D2|2", "3|D3|3", "4|D4|5", "5|D5|5"};
    EXPECT_EQ(Rows("Donate", "ByID"),
              commit ? kept_rows : std::vector<std::string>(kept_rows.begin(), kept_rows.begin() + 2));
  }
}

TEST_F(KeptTables, AStatementOnAnotherFilesTableRunsAgainAfterTheFilesDatabaseWent) {
  const std::string other_file = CreateFile("other.vtr");
  auto other = Database("d_other", other_file);
  auto table = std::make_unique<TVTRTable>(nullptr);
  table->SetDatabaseName("d_other");
  table->SetTableName("Donate");
  table->SetIndexName("ByID");
  table->Open();
  TableTest::Add(*table, {{1, "A", 1}, {2, "B", 2}, {3, "C", 3}});
  table->Close();
  // The statement reaches the other file through a database component of
  // its own, which goes with the statement.
  auto remover = Prepared(("DELETE FROM \"" + other_file + "\".Donate WHERE ID = :id").c_str(), &form_);
  for (const int32_t id : {1, 2}) {
    remover->ParamByName("id")->SetAsInteger(id);
    remover->ExecSQL();
    EXPECT_EQ(remover->RowsAffected(), 1);
  }
  table->Open();
  EXPECT_EQ(IdsFromHere(*table), std::vector<int32_t>{3});
}

TEST_F(KeptTables, AWindowFreedBeforeItsPreparedQueryFreesTheKeptTableOnce) {
  auto* window = new TComponent(nullptr);
  TVTRQuery* adder = Prepared(kAddDonation, window).release();  // the window owns it
  ASSERT_EQ(Add(*adder, 1, 1), "");
  // The window frees its components last made first: the kept table before the query.
  delete window;
  EXPECT_EQ(Rows("Donate", "ByID"), (std::vector<std::string>{"1|D1|1"}));
  EXPECT_EQ(ErrorOf("DROP TABLE Donate"), "");
}

}  // namespace
