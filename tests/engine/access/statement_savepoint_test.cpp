// The statement savepoint of a session inside its transaction: going back
// to the mark undoes the rows written since (pages, record counters, and
// the change log of a MEMORY table) and keeps what the transaction did
// before it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/access/LocalCursor.h"
#include "engine/storage/base/Session.h"
#include "tests/engine/access/TableFixture.h"

namespace {

class StatementSavepoint : public TableTest {
 protected:
  // One (ID, Amount) pair per row in the table's order.
  static std::vector<std::pair<int, int>> Rows(TVTRTable& table) {
    std::vector<std::pair<int, int>> rows;
    for (table.First(); !table.Eof(); table.Next())
      rows.emplace_back(table.FieldByName("ID")->AsInteger(), table.FieldByName("Amount")->AsInteger());
    return rows;
  }

  // Within one transaction of the table's session: a row, the mark, a
  // second row and a change of the first, back to the mark, commit.
  static void WriteAroundTheMark(TVTRTable& table) {
    TVTRBaseSession& session = *table.Handle()->Session;
    Add(table, {{1, "A", 10}});
    session.MarkStatement();
    Add(table, {{2, "B", 20}});
    table.First();
    table.Edit();
    table.FieldByName("Amount")->SetAsInteger(99);
    table.Post();
    session.RollbackToStatementMark();
    table.Refresh();
  }
};

TEST_F(StatementSavepoint, ADiskTableGoesBackToTheMarkAndCommitsWhatCameBefore) {
  database_->SetKeepConnection(true);
  database_->Open();
  auto donate = Table();
  donate->Open();
  database_->StartTransaction();
  WriteAroundTheMark(*donate);
  EXPECT_EQ(donate->RecordCount(), 1);
  EXPECT_EQ(Rows(*donate), (std::vector<std::pair<int, int>>{{1, 10}}));
  database_->Commit(true);
  donate->Close();
  donate->Open();
  EXPECT_EQ(Rows(*donate), (std::vector<std::pair<int, int>>{{1, 10}}));
}

// A long transaction of one-row statements, each under its own mark, with a
// bound of changed pages small enough that the pages of earlier statements
// go to the file before the commit; a late statement changes the first rows
// and adds more, then fails: exactly the earlier rows are committed.
TEST_F(StatementSavepoint, AFailedStatementLateInALongTransactionKeepsEveryEarlierRow) {
  database_->SetKeepConnection(true);
  database_->Open();
  auto donate = Table();
  donate->Open();
  static_cast<TVTRLocalCursor*>(donate->Handle())->TableData->GetPageManager().SetEarlyWriteBound(16);
  TVTRBaseSession& session = *donate->Handle()->Session;
  database_->StartTransaction();
  std::vector<std::pair<int, int>> rows;
  for (int id = 1; id <= 2000; ++id) {
    session.MarkStatement();
    Add(*donate, {{id, "Donor " + std::to_string(id), static_cast<double>(id % 97)}});
    session.ReleaseStatementMark();
    rows.emplace_back(id, id % 97);
  }
  session.MarkStatement();
  donate->First();
  for (int n = 0; n < 300; ++n, donate->Next()) {
    donate->Edit();
    donate->FieldByName("Amount")->SetAsInteger(500);
    donate->Post();
  }
  for (int id = 2001; id <= 2600; ++id) Add(*donate, {{id, "Late " + std::to_string(id), 1}});
  session.RollbackToStatementMark();
  donate->Refresh();
  EXPECT_EQ(Rows(*donate), rows);
  database_->Commit(true);
  donate->Close();
  donate->Open();
  EXPECT_EQ(Rows(*donate), rows);
}

// A mark keeps of a record page its bitmap and slots up to the highest used
// one, of an index leaf its entries, of the counters their stored bytes
// (1.10). Each statement changes the last of those bytes: the record in the
// highest used slot, or every entry of both indexes' leaves (shifted by a key
// added in front) and the record count. Going back to the mark brings back
// the rows, their order in both indexes and the count.
TEST_F(StatementSavepoint, GoingBackToTheMarkRestoresTheLastBytesThatEachPageUses) {
  database_->SetKeepConnection(true);
  database_->Open();
  auto donate = Table();
  donate->Open();
  TVTRBaseSession& session = *donate->Handle()->Session;
  using Row = std::tuple<int, std::string, int>;
  const auto rows_by = [&](const std::string& index_name) {
    donate->SetIndexName(index_name);
    std::vector<Row> rows;
    for (donate->First(); !donate->Eof(); donate->Next())
      rows.emplace_back(donate->FieldByName("ID")->AsInteger(), donate->FieldByName("Donor")->AsString(),
                        donate->FieldByName("Amount")->AsInteger());
    return rows;
  };
  const std::vector<std::pair<std::string, std::function<void()>>> statements = {
      {"an update of the last record stored",
       [&] {
         donate->SetIndexName("");
         donate->Last();
         donate->Edit();
         donate->FieldByName("Amount")->SetAsInteger(99);
         donate->Post();
       }},
      {"an insert in front of every key",
       [&] {
         Add(*donate, {{1, "Donor 01", 5}});
       }},
  };
  for (const auto& [name, statement] : statements) {
    SCOPED_TRACE(name);
    database_->StartTransaction();
    std::vector<Row> rows;
    for (int id = 10; id < 40; ++id) {
      Add(*donate, {{id, "Donor " + std::to_string(id), static_cast<double>(id)}});
      rows.emplace_back(id, "Donor " + std::to_string(id), id);
    }
    session.MarkStatement();
    statement();
    session.RollbackToStatementMark();
    donate->Refresh();
    EXPECT_EQ(rows_by("ByID"), rows);
    EXPECT_EQ(rows_by("ByDonor"), rows);
    EXPECT_EQ(rows_by(""), rows);
    EXPECT_EQ(donate->RecordCount(), static_cast<int64_t>(rows.size()));
    database_->Rollback();
  }
}

TEST_F(StatementSavepoint, AMemoryTableGoesBackToTheMarkThroughItsChangeLog) {
  auto scratch = Table("Scratch");
  scratch->SetInMemory(true);
  scratch->FieldDefs().Add("ID", ftInteger);
  scratch->FieldDefs().Add("Donor", ftString, 20);
  scratch->FieldDefs().Add("Amount", ftInteger);
  scratch->IndexDefs().Add("ByID", "ID", TIndexOptions{ixUnique});
  scratch->CreateTable();
  scratch->Open();
  TVTRBaseSession& session = *scratch->Handle()->Session;
  session.StartTransaction();
  WriteAroundTheMark(*scratch);
  EXPECT_EQ(Rows(*scratch), (std::vector<std::pair<int, int>>{{1, 10}}));
  session.Commit(false);
  // The unique index went back too: the number of the undone row is free.
  Add(*scratch, {{2, "C", 30}});
  EXPECT_EQ(Rows(*scratch), (std::vector<std::pair<int, int>>{{1, 10}, {2, 30}}));
}

}  // namespace
