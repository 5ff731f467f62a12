// Key search and the master-detail link of the table component on real
// tables: FindKey on the active index, and a detail table that follows the
// current record of its master through the engine's range.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DB.h"
#include "tests/engine/access/SearchFixture.h"
#include "tests/engine/storage/common/EngineTestSupport.h"

namespace {

using Ids = std::vector<int32_t>;

// Counts the data-set changes a dataset announces to its links.
class ChangeCounter : public TDataLink {
 public:
  // Incremented once per DataSetChanged call on the linked dataset; the test reads it after a
  // master move to tell whether the detail re-read.
  int changes = 0;

 protected:
  void DataSetChanged() override { ++changes; }
};

class TableKeys : public SearchTest {};

// Rows go in as u2, u1, u3, so the row with name u1 has ID 2. Last() first means a hit has to move
// the cursor. The miss on u9 is then checked against that same ID 2.
TEST_F(TableKeys, FindKeySearchesTheActiveIndexOnItsLeadingFields) {
  auto users = Table("Users");
  users->FieldDefs().Add("ID", ftInteger);
  users->FieldDefs().Add("USRNAME", ftString, 10);
  users->IndexDefs().Add("ByName", "USRNAME");
  users->CreateTable();
  users->SetIndexFieldNames("USRNAME");
  users->Open();
  for (const auto& [id, name] : {std::pair{1, "u2"}, {2, "u1"}, {3, "u3"}}) {
    users->Append();
    users->FieldByName("ID")->SetAsInteger(id);
    users->FieldByName("USRNAME")->SetAsString(name);
    users->Post();
  }
  users->Last();
  EXPECT_TRUE(users->FindKey({Variant("u1")}));
  EXPECT_EQ(users->FieldByName("ID")->AsInteger(), 2);
  EXPECT_FALSE(users->FindKey({Variant("u9")}));
  EXPECT_EQ(users->FieldByName("ID")->AsInteger(), 2) << "a key not found leaves the table where it was";

  // Pairs are (master, line). The expected IDs here are 21 and 22 for the pairs (2,1) and (2,2),
  // so one value matches the first row of master 2.
  CreateLines({{1, 1}, {2, 1}, {2, 2}, {3, 1}});
  auto lines = Table("Line", "ByMaster");
  lines->Open();
  EXPECT_TRUE(lines->FindKey({Variant(2)}));
  EXPECT_EQ(lines->FieldByName("ID")->AsInteger(), 21) << "one value searches the leading field";
  EXPECT_TRUE(lines->FindKey({Variant(2), Variant(2)}));
  EXPECT_EQ(lines->FieldByName("ID")->AsInteger(), 22);
  // All four lines stay visible after both searches, because FindKey only positions the cursor and
  // leaves the range unchanged.
  EXPECT_EQ(lines->RecordCount(), 4) << "a key search sets no range";
}

// A key of each field type is found again, each time through the same
// key buffer of the cursor, and a value between the stored ones is not.
TEST_F(TableKeys, FindKeyFindsKeysOfEveryFieldType) {
  // Each case stores its values in ascending order. The absent value sorts between two stored
  // ones, so only an exact match can find it.
  struct Case {
    TFieldType type;
    int32_t size;
    std::vector<Variant> stored;  // ascending
    Variant absent;
  };
  const std::vector<Case> cases = {
      {ftSmallint, 0, {Variant(-300), Variant(7), Variant(300)}, Variant(8)},
      {ftInteger, 0, {Variant(-70000), Variant(0), Variant(70000)}, Variant(1)},
      {ftWord, 0, {Variant(1), Variant(500), Variant(65000)}, Variant(2)},
      {ftLargeint, 0, {Variant(int64_t{-5'000'000'000}), Variant(int64_t{3}), Variant(int64_t{5'000'000'000})},
       Variant(int64_t{4})},
      {ftFloat, 0, {Variant(-2.5), Variant(0.125), Variant(1e9)}, Variant(0.5)},
      {ftCurrency, 0, {Variant::Currency(-10.25), Variant::Currency(0.5), Variant::Currency(99.75)},
       Variant::Currency(1.0)},
      {ftBoolean, 0, {Variant(false), Variant(true)}, Variant()},
      {ftDate, 0, {Variant::Date(EncodeDate(1999, 12, 31)), Variant::Date(EncodeDate(2024, 2, 29))},
       Variant::Date(EncodeDate(2024, 3, 1))},
      {ftTime, 0, {Variant::Date(EncodeTime(8, 0, 0, 0)), Variant::Date(EncodeTime(17, 30, 15, 0))},
       Variant::Date(EncodeTime(9, 0, 0, 0))},
      {ftDateTime, 0,
       {Variant::Date(EncodeDate(2024, 1, 1) + EncodeTime(6, 0, 0, 0)),
        Variant::Date(EncodeDate(2024, 1, 1) + EncodeTime(18, 0, 0, 0))},
       Variant::Date(EncodeDate(2024, 1, 1) + EncodeTime(12, 0, 0, 0))},
      {ftString, 20, {Variant("Anan"), Variant("ชัย"), Variant("วัด")}, Variant("บุญ")},
      {ftWideString, 20, {Variant(std::u16string(u"Bua")), Variant(std::u16string(u"พระ"))},
       Variant(std::u16string(u"ข"))},
  };
  // Every case gets its own table, named Keys0, Keys1 and so on, so each CreateTable works on a
  // new name.
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(n);
    auto table = Table("Keys" + std::to_string(n));
    table->FieldDefs().Add("K", c.type, c.size);
    table->FieldDefs().Add("ID", ftInteger);
    table->IndexDefs().Add("ByK", "K", {ixUnique});
    table->CreateTable();
    table->SetIndexName("ByK");
    table->Open();
    for (size_t i = 0; i < c.stored.size(); ++i) {
      table->Append();
      table->FieldByName("K")->SetValue(c.stored[i]);
      table->FieldByName("ID")->SetAsInteger(static_cast<int32_t>(i));
      table->Post();
    }
    // Searching from the last value down moves the cursor backwards each time. The second round
    // reuses the key buffer that the first round filled, so any leftover key bytes would show up
    // as a wrong ID.
    for (int round = 0; round < 2; ++round) {
      for (size_t i = c.stored.size(); i-- > 0;) {
        ASSERT_TRUE(table->FindKey({c.stored[i]})) << i;
        EXPECT_EQ(table->FieldByName("ID")->AsInteger(), static_cast<int32_t>(i));
      }
    }
    // For ftBoolean the absent value is a null Variant, since no value lies between false and
    // true, so the miss check is skipped.
    if (!c.absent.IsNull()) EXPECT_FALSE(table->FindKey({c.absent}));
  }
}

TEST_F(TableKeys, FindKeyWithoutAnActiveIndexIsRefused) {
  CreateMembers({{1, "u1"}});
  auto users = Table("Member");
  // The table name becomes the prefix of the error text that is compared below.
  users->SetName("Table1");
  users->Open();
  try {
    users->FindKey({Variant("u1")});
    ADD_FAILURE() << "FindKey without an index raised nothing";
  } catch (const EDatabaseError& error) {
    EXPECT_STREQ(error.what(), "Table1: No index currently active");
  }
  // A refused FindKey still leaves the dataset in browse state, not in an edit or search state.
  EXPECT_EQ(users->State(), dsBrowse);
}

class MasterDetail : public SearchTest {
 protected:
  // Members 1 and 3 have lines and member 2 has none. The master is opened and wired to the source
  // before the detail is given its master fields and opened.
  void SetUp() override {
    CreateMembers({{1, "Anan"}, {2, "Bua"}, {3, "Chai"}});
    CreateLines({{1, 1}, {1, 2}, {3, 1}, {3, 2}, {3, 3}});
    master_->Open();
    source_.SetDataSet(master_.get());
    detail_->SetMasterSource(&source_);
    detail_->SetMasterFields("ID");
    detail_->Open();
  }

  std::unique_ptr<TVTRTable> master_ = Table("Member", "ByID");
  TDataSource source_{nullptr};
  // Declared after source_, so SetUp can point it at a source that already exists.
  std::unique_ptr<TVTRTable> detail_ = Table("Line", "ByMaster");
};

TEST_F(MasterDetail, TheDetailShowsTheLinesOfTheCurrentMasterRecord) {
  EXPECT_EQ(Shown(*detail_), (Ids{11, 12}));
  master_->Next();
  EXPECT_EQ(Shown(*detail_), Ids{}) << "a master record without lines";
  EXPECT_EQ(detail_->RecordCount(), 0);
  master_->Next();
  EXPECT_EQ(Shown(*detail_), (Ids{31, 32, 33}));
  master_->Close();
  EXPECT_EQ(Shown(*detail_), (Ids{11, 12, 31, 32, 33})) << "a closed master shows every line";
  master_->Open();
  EXPECT_EQ(Shown(*detail_), (Ids{11, 12}));
}

// Member 3 is current, so the range has to survive both the switch to ByMasterText and the close
// and reopen of the detail.
TEST_F(MasterDetail, AnIndexChangeAndAReopenKeepTheMasterRange) {
  master_->Last();
  detail_->SetIndexName("ByMasterText");
  EXPECT_EQ(Shown(*detail_), (Ids{31, 32, 33}));
  detail_->Close();
  detail_->Open();
  EXPECT_EQ(Shown(*detail_), (Ids{31, 32, 33}));
}

// MASTER_ID is already 3 when OnNewRecord runs, so the handler only fills LINE and ID.
TEST_F(MasterDetail, ANewDetailRecordHasItsMasterValueBeforeOnNewRecord) {
  master_->Last();
  Variant seen;
  detail_->OnNewRecord = [&](TDataSet* dataset) {
    seen = dataset->FieldByName("MASTER_ID")->Value();
    dataset->FieldByName("LINE")->SetAsInteger(4);
    dataset->FieldByName("ID")->SetAsInteger(34);
  };
  detail_->Append();
  EXPECT_EQ(seen, Variant(3));
  detail_->Post();
  EXPECT_EQ(Shown(*detail_), (Ids{31, 32, 33, 34}));
}

// Refresh keeps the master on member 1, so no change reaches the detail's links. Next moves to
// member 2, which changes the range and is announced.
TEST_F(MasterDetail, TheSameMasterValuesAgainReReadNothing) {
  ChangeCounter counter;
  TDataSource detail_source(nullptr);
  detail_source.SetDataSet(detail_.get());
  counter.SetDataSource(&detail_source);
  master_->Refresh();
  EXPECT_EQ(counter.changes, 0);
  master_->Next();
  EXPECT_GT(counter.changes, 0);
  // detail_source is declared after counter and is destroyed first, so the link is dropped here to
  // keep counter from pointing at it.
  counter.SetDataSource(nullptr);
}

TEST_F(MasterDetail, AMasterLinkedBackToTheDetailIsRefused) {
  TDataSource detail_source(nullptr);
  detail_source.SetDataSet(detail_.get());
  // The master is closed before SetMasterSource is called.
  master_->Close();
  try {
    master_->SetMasterSource(&detail_source);
    ADD_FAILURE() << "a circular link raised nothing";
  } catch (const EDatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("Circular datalinks are not allowed"), std::string::npos);
  }
  // After the refusal the master keeps no master source.
  EXPECT_EQ(master_->MasterSource(), nullptr);
}

}  // namespace
