// Many inserts in one transaction: record pages fill one after another and
// both indexes grow nodes over many leaves. After the commit every record
// reads back whole, in storage order and through both indexes; a second
// transaction of the same size that is rolled back leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/access/TableFixture.h"

namespace {

using Rows = std::vector<std::pair<int32_t, std::string>>;

constexpr int32_t kRows = 2500;

class BulkInsert : public TableTest {
 protected:
  void SetUp() override {
    database_->SetKeepConnection(true);
    database_->Open();
    gifts_->FieldDefs().Add("ID", ftInteger);
    gifts_->FieldDefs().Add("Donor", ftString, 30);
    gifts_->FieldDefs().Add("Note", ftString, 120);
    gifts_->IndexDefs().Add("ByID", "ID", TIndexOptions{ixUnique});
    gifts_->IndexDefs().Add("ByDonor", "Donor", TIndexOptions{});
    gifts_->CreateTable();
    gifts_->Open();
  }

  // Donors in scrambled order, every seventh shared with another ID, so the
  // donor index takes keys all over its tree and runs of equal keys.
  static std::string DonorOf(int32_t id) {
    const uint32_t mixed = (static_cast<uint32_t>(id % 7 == 0 ? id - 1 : id) * 2654435761u) >> 8;
    return "Donor " + std::to_string(mixed);
  }
  static std::string NoteOf(int32_t id) { return "Gift " + std::to_string(id) + std::string(60, 'n'); }

  void InsertRange(int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id) {
      gifts_->Append();
      gifts_->FieldByName("ID")->SetAsInteger(id);
      gifts_->FieldByName("Donor")->SetAsString(DonorOf(id));
      gifts_->FieldByName("Note")->SetAsString(NoteOf(id));
      gifts_->Post();
    }
  }

  // The rows in the order of an index ("" for storage order), each checked whole.
  Rows InOrder(const std::string& index_name) {
    gifts_->SetIndexName(index_name);
    Rows rows;
    for (gifts_->First(); !gifts_->Eof(); gifts_->Next()) {
      const int32_t id = gifts_->FieldByName("ID")->AsInteger();
      EXPECT_EQ(gifts_->FieldByName("Note")->AsString(), NoteOf(id));
      rows.emplace_back(id, gifts_->FieldByName("Donor")->AsString());
    }
    return rows;
  }

  void ExpectExactly(int32_t first, int32_t last) {
    Rows expected;
    for (int32_t id = first; id <= last; ++id) expected.emplace_back(id, DonorOf(id));
    EXPECT_EQ(InOrder("ByID"), expected);
    Rows by_donor = InOrder("ByDonor");
    EXPECT_TRUE(std::is_sorted(by_donor.begin(), by_donor.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; }));
    std::sort(by_donor.begin(), by_donor.end());
    EXPECT_EQ(by_donor, expected);
    Rows stored = InOrder("");
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(gifts_->RecordCount(), static_cast<int64_t>(expected.size()));
  }

  std::unique_ptr<TVTRTable> gifts_ = Table("Gift");
};

TEST_F(BulkInsert, ATransactionOfManyInsertsReadsBackWholeAndARolledBackOneLeavesNothing) {
  database_->StartTransaction();
  InsertRange(1, kRows);
  database_->Commit(true);
  gifts_->Close();
  gifts_->Open();
  ExpectExactly(1, kRows);

  database_->StartTransaction();
  InsertRange(kRows + 1, 2 * kRows);
  database_->Rollback();
  gifts_->Close();
  gifts_->Open();
  ExpectExactly(1, kRows);
  // The keys the rollback gave back go in again.
  InsertRange(kRows + 1, kRows + 10);
  ExpectExactly(1, kRows + 10);
}

}  // namespace
