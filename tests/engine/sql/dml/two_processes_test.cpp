// UPDATE against another process on the same file, which works through
// the components as the other program does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/os/RetryPolicy.h"
#include "tests/engine/sql/dml/DmlFixture.h"
#include "tests/engine/storage/HelperProcess.h"

namespace {

class TwoProcesses : public DmlTest {
 protected:
  TwoProcesses() {
    database_->SetKeepConnection(true);
    database_->Open();
    Run("INSERT INTO Donate (ID, Donor, Amount) VALUES (1, 'A', 10); "
        "INSERT INTO Donate (ID, Donor, Amount) VALUES (2, 'B', 20)");
  }

  ScopedRetryCaps caps_{{50, 2}};
  HelperProcess other_{VTR_TABLE_HELPER, {file_}};
};

TEST_F(TwoProcesses, ARecordLockedElsewhereFailsTheUpdateWithoutChangingAnyRow) {
  ASSERT_EQ(other_.Answer(), "ready");
  other_.Send("edit 2");
  ASSERT_EQ(other_.Answer(), "0");
  EXPECT_EQ(ErrorOf("UPDATE Donate SET Amount = Amount + 1"),
            "Vantor Engine Error # -12 Record is locked");
  other_.Send("cancel");
  ASSERT_EQ(other_.Answer(), "ok");
  EXPECT_EQ(Rows("Donate", "ByID"), (std::vector<std::string>{"1|A|10", "2|B|20"}));
}

// A statement's row is edited and posted at once under the table's write
// lock, so the statement probes the row's record lock instead of taking it:
// a record lock of this session in the table still refuses every row, as it
// did when the statement took its own.
TEST_F(TwoProcesses, ARecordThisSessionEditsElsewhereFailsAnUpdateOfAnyRow) {
  ASSERT_EQ(other_.Answer(), "ready");
  auto edited = Table("Donate", "ByID");
  edited->Open();
  edited->Last();
  edited->Edit();
  for (const char* update :
       {"UPDATE Donate SET Amount = 5 WHERE ID = 2", "UPDATE Donate SET Amount = 5 WHERE ID = 1"})
    EXPECT_EQ(ErrorOf(update), "Vantor Engine Error # -12 Record is locked") << update;
  edited->Cancel();
  EXPECT_EQ(RowsAffectedBy("UPDATE Donate SET Amount = 5 WHERE ID = 1"), 1);
  other_.Send("edit 1");
  EXPECT_EQ(other_.Answer(), "0") << "the statement left a record lock behind";
  other_.Send("cancel");
  ASSERT_EQ(other_.Answer(), "ok");
}

// A prepared UPDATE run again takes the table's write lock before its search
// when it can have it at once; while the other process holds the table, the
// run fails as a new query's does and leaves no lock behind, and so does a
// run that changes no row.
TEST_F(TwoProcesses, AKeptUpdateWaitsForTheTableAsANewQueryDoesAndHoldsNothingAfterwards) {
  ASSERT_EQ(other_.Answer(), "ready");
  const auto prepared = [this] {
    auto query = std::make_unique<TVTRQuery>(&form_);
    query->SetDatabaseName("d_main");
    query->SQL().SetText("UPDATE Donate SET Amount = :amount WHERE ID = :id");
    query->Prepare();
    return query;
  };
  const auto run = [](TVTRQuery& query, int32_t id, double amount) -> std::string {
    try {
      query.ParamByName("id")->SetAsInteger(id);
      query.ParamByName("amount")->SetAsFloat(amount);
      query.ExecSQL();
    } catch (const Exception& error) {
      return error.Message();
    }
    return "rows " + std::to_string(query.RowsAffected());
  };
  auto kept = prepared();
  ASSERT_EQ(run(*kept, 1, 11), "rows 1");
  other_.Send("lock");
  ASSERT_EQ(other_.Answer(), "ok");
  const std::string refused = run(*kept, 1, 12);
  EXPECT_NE(refused, "rows 1");
  EXPECT_EQ(refused, run(*prepared(), 1, 12));
  other_.Send("unlock");
  ASSERT_EQ(other_.Answer(), "ok");
  // The failed run freed the selection: this run keeps it again.
  ASSERT_EQ(run(*kept, 1, 12), "rows 1");
  for (const int32_t id : {3, 2}) {
    EXPECT_EQ(run(*kept, id, 13), id == 3 ? "rows 0" : "rows 1");
    other_.Send("lock");
    EXPECT_EQ(other_.Answer(), "ok") << "the run of id " << id << " left a table lock behind";
    other_.Send("unlock");
    ASSERT_EQ(other_.Answer(), "ok");
  }
  EXPECT_EQ(Rows("Donate", "ByID"), (std::vector<std::string>{"1|A|12", "2|B|13"}));
}

TEST_F(TwoProcesses, TheOtherProcessSeesACompletedUpdateAtOnce) {
  ASSERT_EQ(other_.Answer(), "ready");
  EXPECT_EQ(RowsAffectedBy("UPDATE Donate SET Amount = 99 WHERE ID = 1"), 1);
  other_.Send("amount 1");
  EXPECT_EQ(other_.Answer(), "99");
}

}  // namespace
