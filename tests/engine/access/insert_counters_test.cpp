// The table's counters (its autoincrement values and record count) on a
// single-user file, where inserts keep them in memory between writes: a
// refused insert, a rolled-back transaction and a failed statement give back
// what they took, and the file holds the last value given to whoever opens it next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/engine/access/TableFixture.h"

namespace {

class InsertCounters : public TableTest {
 protected:
  void SetUp() override {
    database_->MultiUser = false;
    database_->SetKeepConnection(true);
    database_->Open();
    auto receipts = Table("Receipt");
    receipts->FieldDefs().Add("No", ftAutoInc);
    receipts->FieldDefs().Add("Code", ftString, 10);
    receipts->IndexDefs().Add("ByCode", "Code", TIndexOptions{ixUnique});
    receipts->CreateTable();
  }

  // The number the insert was given; -1 when the insert was refused.
  static int32_t Insert(TVTRTable& receipts, const std::string& code) {
    receipts.Append();
    receipts.FieldByName("Code")->SetAsString(code);
    try {
      receipts.Post();
    } catch (const EDatabaseError&) {
      receipts.Cancel();
      return -1;
    }
    return receipts.FieldByName("No")->AsInteger();
  }
};

TEST_F(InsertCounters, WhatARefusedOrUndoneInsertTookIsGivenAgainAndTheFileKeepsTheLastValue) {
  auto receipts = Table("Receipt");
  receipts->Open();
  EXPECT_EQ(Insert(*receipts, "A"), 1);
  EXPECT_EQ(Insert(*receipts, "A"), -1) << "a duplicate code is refused";
  EXPECT_EQ(Insert(*receipts, "B"), 2) << "the refused insert's number is given again";

  database_->StartTransaction();
  EXPECT_EQ(Insert(*receipts, "C"), 3);
  EXPECT_EQ(Insert(*receipts, "D"), 4);
  database_->Rollback();
  EXPECT_EQ(receipts->RecordCount(), 2);
  EXPECT_EQ(Insert(*receipts, "E"), 3) << "the rolled-back numbers are given again";

  database_->StartTransaction();
  EXPECT_EQ(Insert(*receipts, "F"), 4);
  EXPECT_EQ(Insert(*receipts, "E"), -1) << "a refused insert inside a transaction keeps the others";
  EXPECT_EQ(Insert(*receipts, "G"), 5);
  database_->Commit(true);
  EXPECT_EQ(receipts->RecordCount(), 5);
  receipts->Close();
  database_->Close();

  // Another program opening the file next reads the counters from it.
  auto other_database = Database("d_other", file_, &form_);
  other_database->MultiUser = false;
  other_database->Open();
  auto other = std::make_unique<TVTRTable>(&form_);
  other->SetDatabaseName("d_other");
  other->SetTableName("Receipt");
  other->Open();
  EXPECT_EQ(other->RecordCount(), 5);
  EXPECT_EQ(Insert(*other, "H"), 6);
}

}  // namespace
