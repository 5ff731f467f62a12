// A query whose SELECT text is set anew before each run, as the windows'
// look-ups do, keeps the table component the statement reads through from
// one run to the next, and a look-up of one table keeps its whole tree.
// Kept, the table must block nothing, and each run must show what a new
// query component shows: DDL of the same session or of another process
// between runs, an order or projection an earlier statement set, other
// values in any part of the statement, the database's settings, and a
// database component that disconnects without datasets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/access/Database.h"
#include "platform/os/RetryPolicy.h"
#include "tests/engine/sql/dml/DmlFixture.h"
#include "tests/engine/storage/HelperProcess.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kLookUp = "select * from Donate where ID = :id";
// A look-up showing some of the fields under other names.
constexpr const char* kNamedLookUp = "select Donor as Giver, ID from Donate where ID = :id";

class KeptReadTables : public DmlTest {
 protected:
  KeptReadTables() {
    database_->SetKeepConnection(true);
    database_->Open();
  }

  void StartWithThreeRows() {
    Run("DROP TABLE IF EXISTS Gift; DROP TABLE IF EXISTS Donate; "
        "CREATE TABLE Donate (ID INTEGER, Donor VARCHAR(20), Amount FLOAT, UNIQUE INDEX ByID (ID), "
        "INDEX ByDonor (Donor)); "
        "INSERT INTO Donate (ID, Donor, Amount) VALUES (2, 'B', 2); "
        "INSERT INTO Donate (ID, Donor, Amount) VALUES (1, 'C', 1); "
        "INSERT INTO Donate (ID, Donor, Amount) VALUES (3, 'A', 3)");
  }

  using SetParams = std::function<void(TVTRQuery&)>;

  static Lines Shown(TVTRQuery& query, const std::string& sql, int32_t id) {
    return Shown(query, sql, [id](TVTRQuery& prepared) {
      if (prepared.Params().Count() > 0) prepared.ParamByName("id")->SetAsInteger(id);
    });
  }

  // The query's text set anew and run with the values `set` gives: the field
  // names, then each row (fields joined by "|", NULL as "-"), or the error's
  // message.
  static Lines Shown(TVTRQuery& query, const std::string& sql, const SetParams& set) {
    Lines shown;
    try {
      query.Close();
      query.SQL().Clear();
      query.SQL().Add(sql);
      query.Prepare();
      set(query);
      query.Open();
      std::string names;
      for (int i = 0; i < query.Fields().Count(); ++i) names += (i ? "|" : "") + query.Fields()[i]->FieldName();
      shown.push_back(names);
      for (; !query.Eof(); query.Next()) {
        std::string row;
        for (int i = 0; i < query.Fields().Count(); ++i) {
          const TField* field = query.Fields()[i];
          row += (i ? "|" : "") + (field->IsNull() ? std::string("-") : field->AsString());
        }
        shown.push_back(row);
      }
      query.Close();
    } catch (const Exception& error) {
      shown.push_back(error.Message());
    }
    return shown;
  }

  // What a query component made for the one run shows.
  Lines ShownAnew(const std::string& sql, const SetParams& set) {
    TVTRQuery query(&form_);
    query.SetDatabaseName("d_main");
    return Shown(query, sql, set);
  }
  Lines ShownAnew(const std::string& sql, int32_t id) {
    return ShownAnew(sql, [id](TVTRQuery& prepared) {
      if (prepared.Params().Count() > 0) prepared.ParamByName("id")->SetAsInteger(id);
    });
  }

  // For each look-up, that of donation 1, then the DDL by `run_ddl`, then
  // the look-up again: it must show what a new query component shows.
  template <typename RunDdl>
  void ExpectTheNextLookUpAfter(const char* ddl, RunDdl run_ddl) {
    for (const char* look_up : {kLookUp, kNamedLookUp}) {
      SCOPED_TRACE(std::string(ddl) + " between runs of " + look_up);
      StartWithThreeRows();
      const Lines first = Shown(*looker_, look_up, 1);
      ASSERT_EQ(first.size(), 2u) << first.front();
      run_ddl(ddl);
      const Lines next = Shown(*looker_, look_up, 1);
      EXPECT_EQ(next, ShownAnew(look_up, 1));
      EXPECT_EQ(Shown(*looker_, look_up, 1), next) << "run again";
    }
  }

  // The look-up's text set anew and opened for donation `id`, left open.
  void OpenLookUp(int32_t id) {
    looker_->Close();
    looker_->SQL().Clear();
    looker_->SQL().Add(kLookUp);
    looker_->Prepare();
    looker_->ParamByName("id")->SetAsInteger(id);
    looker_->Open();
  }

  std::unique_ptr<TVTRQuery> looker_ = [this] {
    auto query = std::make_unique<TVTRQuery>(&form_);
    query->SetDatabaseName("d_main");
    return query;
  }();
};

// DDL after which the kept component no longer stands on the table it read.
const std::vector<const char*> kDdl = {
    "DROP TABLE Donate",
    "RENAME TABLE Donate TO Gift",
    "ALTER TABLE Donate ADD (Note VARCHAR(10) DEFAULT 'n')",
    "ALTER TABLE Donate DROP (Donor)",
    "ALTER TABLE Donate RENAME Donor TO Giver",
    // The same column names in another order.
    "ALTER TABLE Donate DROP (Donor); ALTER TABLE Donate ADD (Donor VARCHAR(20))",
    "CREATE INDEX ByAmount ON Donate (Amount)",
    "DROP INDEX Donate.ByID",
    // Re-created with its columns in another order and other rows.
    "RENAME TABLE Donate TO Gift; CREATE TABLE Donate (Amount FLOAT, Donor VARCHAR(20), ID INTEGER, "
    "UNIQUE INDEX ByID (ID)); INSERT INTO Donate (ID, Donor, Amount) VALUES (1, 'new', 7)",
};

TEST_F(KeptReadTables, DdlOfTheSameSessionWorksBetweenLookUpsAndTheNextSeesIt) {
  for (const char* ddl : kDdl)
    ExpectTheNextLookUpAfter(ddl, [this](const char* sql) { EXPECT_EQ(ErrorOf(sql), ""); });
}

TEST_F(KeptReadTables, DdlOfAnotherProcessWorksBetweenLookUpsAndTheNextSeesIt) {
  ScopedRetryCaps caps{{50, 2}};
  HelperProcess other(VTR_SQL_HELPER, {file_});
  ASSERT_EQ(other.Answer(), "ready");
  for (const char* ddl : kDdl)
    ExpectTheNextLookUpAfter(ddl, [&](const char* sql) {
      other.Send(sql);
      EXPECT_EQ(other.Answer(), "ok");
    });
}

TEST_F(KeptReadTables, ClosingAndOpeningTheDatabaseWorksBetweenLookUpsAndTheNextSeesTheTable) {
  ExpectTheNextLookUpAfter("the database closed and opened", [this](const char*) {
    database_->Close();
    database_->Open();
  });
}

// Run again with other values, each statement shows what a new query
// component shows, whatever its tree from the last run holds: a parameter in
// a computed column or in a condition of parameters alone, an order,
// DISTINCT, TOP, a subquery, fields shown under other names.
TEST_F(KeptReadTables, EveryStatementRunAgainShowsWhatANewQueryShows) {
  StartWithThreeRows();
  const char* statements[] = {
      kLookUp,
      kNamedLookUp,
      // Every field, and one of them again under another name.
      "select Donate.*, ID as Number from Donate where ID = :id",
      "select ID + :n as Total, Donor from Donate where ID = :id",
      "select * from Donate where ID >= :id and :n > 1",
      "select * from Donate where ID >= :id order by Donor",
      "select * from Donate where ID >= :id or Donor = 'B' order by Donor",
      "select * from Donate order by Amount desc",
      "select distinct Donor from Donate where ID >= :id",
      "select top 1 * from Donate where ID >= :id",
      "select * from Donate where Amount > (select min(Amount) from Donate where ID >= :id)",
  };
  for (const char* sql : statements) {
    for (const int32_t id : {1, 3, 2}) {
      SCOPED_TRACE(std::string(sql) + " with id " + std::to_string(id));
      const SetParams set = [id](TVTRQuery& query) {
        if (TParam* id_param = query.Params().FindParam("id")) id_param->SetAsInteger(id);
        if (TParam* n = query.Params().FindParam("n")) n->SetAsInteger(4 - id);
      };
      const Lines anew = ShownAnew(sql, set);
      ASSERT_FALSE(anew.empty());
      EXPECT_EQ(Shown(*looker_, sql, set), anew);
    }
  }
}

// A look-up asked for a live result after runs that copied their rows gets
// the live table, as a new query does.
TEST_F(KeptReadTables, ALookUpAskedLiveAfterCopiedRunsIsLive) {
  StartWithThreeRows();
  for (const int32_t id : {1, 3}) {
    OpenLookUp(id);
    EXPECT_FALSE(looker_->CanModify());
  }
  looker_->SetRequestLive(true);
  OpenLookUp(2);
  EXPECT_TRUE(looker_->CanModify());
  EXPECT_EQ(looker_->Fields()[1]->AsString(), "B");
}

// Each run's result keeps its temporary files in memory as the database's
// setting says at that run.
TEST_F(KeptReadTables, EachLookUpFollowsTheDatabasesTemporaryFileSetting) {
  StartWithThreeRows();
  for (const bool disabled : {false, false, true, true, false}) {
    database_->DisableTempFiles = disabled;
    OpenLookUp(1);
    EXPECT_EQ(looker_->Handle()->KeepTempInMemory, disabled);
  }
}

// A statement ordered through an index of its stored table (a temporary
// one, or a stored one a join searches), showing some of its fields or
// searching it by a condition (a subquery's, of the same table), leaves that
// order, projection or condition on the table's component; the next
// statement reads the table in its stored order, every field shown, every
// row.
TEST_F(KeptReadTables, WhatAnEarlierStatementSetOnTheTableIsNotTheNextOnes) {
  StartWithThreeRows();
  // Enough donations that a join searches them by ID for each of the few gifts.
  for (int id = 10; id < 20; ++id)
    Run("INSERT INTO Donate (ID, Donor, Amount) VALUES (" + std::to_string(id) + ", 'D', 0)");
  Run("DROP TABLE IF EXISTS Gift; CREATE TABLE Gift (GiftID INTEGER); INSERT INTO Gift (GiftID) VALUES (3)");
  const Lines stored = ShownAnew("select * from Donate", 0);
  ASSERT_EQ(stored.size(), 14u);
  ASSERT_EQ(stored[1], "2|B|2") << "the stored order is not the order of ID";
  const char* earlier[] = {"select * from Donate order by Donor",
                           "select * from Donate where Donor > 'A' order by Donor",
                           "select * from Gift, Donate where Gift.GiftID = Donate.ID",
                           "select Donor from Donate where ID > 0", "select Amount as a, ID from Donate",
                           "select * from Donate where Amount > (select min(Amount) from Donate where ID > 1)"};
  for (const char* sql : earlier) {
    SCOPED_TRACE(sql);
    const Lines anew = ShownAnew(sql, 0);
    EXPECT_EQ(Shown(*looker_, sql, 0), anew);
    EXPECT_EQ(Shown(*looker_, sql, 0), anew) << "run again";
    EXPECT_EQ(Shown(*looker_, "select * from Donate", 0), stored);
  }
}

// The same text set anew parses the tokens kept from its last run: each run
// selects by its own values, whatever their kinds and wherever a kind changes.
TEST_F(KeptReadTables, EachRunOfTheSameTextSelectsByItsOwnValuesWhateverTheirKinds) {
  StartWithThreeRows();
  const std::string sql = "select * from Donate where ID = :id or Donor = :donor";
  const auto values = [](const std::function<void(TParam&)>& id, const char* donor) {
    return [id, donor](TVTRQuery& query) {
      id(*query.ParamByName("id"));
      if (donor == nullptr)
        query.ParamByName("donor")->Clear();
      else
        query.ParamByName("donor")->SetAsString(donor);
    };
  };
  const SetParams runs[] = {
      values([](TParam& id) { id.SetAsInteger(1); }, "B"),
      values([](TParam& id) { id.SetAsFloat(3); }, "C"),
      values([](TParam& id) { id.SetAsFloat(2); }, "A"),
      values([](TParam& id) { id.Clear(); }, "B"),
      values([](TParam& id) { id.SetAsInteger(3); }, nullptr),
      values([](TParam& id) { id.SetAsInteger(2); }, "C"),
  };
  for (size_t run = 0; run < std::size(runs); ++run) {
    const Lines anew = ShownAnew(sql, runs[run]);
    ASSERT_GT(anew.size(), 1u) << run;
    EXPECT_EQ(Shown(*looker_, sql, runs[run]), anew) << run;
  }
}

// A database component that keeps no connection without datasets still
// disconnects once the look-up's query lets go of its text.
TEST_F(KeptReadTables, ADatabaseKeepingNoConnectionDisconnectsAfterTheLookUp) {
  StartWithThreeRows();
  database_->Close();
  database_->SetKeepConnection(false);
  EXPECT_EQ(Shown(*looker_, kLookUp, 2), (Lines{"ID|Donor|Amount", "2|B|2"}));
  looker_->SQL().Clear();
  EXPECT_FALSE(database_->Connected());
  EXPECT_EQ(Shown(*looker_, kLookUp, 3), (Lines{"ID|Donor|Amount", "3|A|3"}));
}

}  // namespace
