// The inner input of a join searched through an index of one column: once
// it has searched a quarter of a unique index's records' count of keys, it
// reads the table whole and searches only keys no record holds byte for
// byte. Each key must find what a search of the index finds, and a record
// is taken as the searched key's without comparing only where it holds that
// key's bytes.
#include "engine/access/LocalCursor.h"
#include "engine/sql/operators/JoinLookUp.h"
#include "engine/storage/table/TableData.h"
#include "platform/rtl/CodePage874.h"
#include "tests/engine/sql/operators/OperatorFixture.h"

namespace {

class JoinLookUps : public OperatorTest {
 protected:
  static TVTRTableData& DataOf(TVTRAO& node) {
    return *static_cast<TVTRLocalCursor&>(*node.Result().Handle()).TableData;
  }

  // A text key as the engine holds it, in code page 874.
  static TVTRVariant Key(const std::string& text) {
    TVTRVariant key;
    key.SetAsString(Utf8ToCp874(text));
    return key;
  }

  // What the node's look-up found: "-" for nothing, else the number and name.
  static std::string Found(TVTRAO& node, bool found) {
    if (!found) return "-";
    TVTRCursor& cursor = *node.Result().Handle();
    cursor.CurrentRecord = node.FetchedRecord;
    TVTRVariant number, name;
    cursor.GetFieldValue(number, 1, true);
    cursor.GetFieldValue(name, 2, true);
    return number.GetAsString() + " " + (name.IsNull() ? "NULL" : name.GetAsString());
  }
};

TEST_F(JoinLookUps, AKeyFindsWhatASearchFindsOnceTheTableIsReadWhole) {
  // Thai keys, keys that differ only in case, and a NULL key among 40
  // donors: the table is read whole after its tenth search.
  std::vector<Row> donors = {
      {"ก1", "1", "thai"}, {"k01", "2", "lower"}, {"K50", "3", "none"}, {"C1", "4", "C"}};
  for (int n = 0; n < 36; ++n)
    donors.push_back(
        {(n < 10 ? "K0" : "K") + std::to_string(n), std::to_string(10 + n), "name" + std::to_string(n)});
  CreateTable("donors", {{"cust_no", adtString, 20}, {"d", adtInteger}, {"name", adtString, 20}}, donors,
              {Index("donors_no", "cust_no", kIndexUniqueBit)});
  {
    // A key made NULL after it was written.
    TVTRTable table(&form_);
    table.SetDatabaseName("d_main");
    table.SetTableName("donors");
    table.Open();
    ASSERT_TRUE(table.Locate("cust_no", Variant("K50"), {}));
    table.Edit();
    table.Fields()[0]->Clear();
    table.Post();
  }
  const std::unique_ptr<TVTRAOTable> inner = Node("donors"), searched = Node("donors");
  TVTRJoinLookUp lookup(*inner, 0, "donors_no");
  // A fresh look-up searches its first key: what the index finds.
  const auto search = [&](const std::string& key) {
    TVTRJoinLookUp fresh(*searched, 0, "donors_no");
    return Found(*searched, fresh.Seek(Key(key)));
  };
  TVTRSearchTrace trace;
  TVTRTableData& data = DataOf(*inner);
  data.SearchTrace = &trace;
  // Whether the look-up searched the index for the key, and what it found.
  const auto seek = [&](const std::string& key) {
    trace.RecordsRead = -1;
    const std::string found = Found(*inner, lookup.Seek(Key(key)));
    return std::pair(trace.RecordsRead != -1, found);
  };
  for (int n = 0; n < 10; ++n) {
    const std::string key = "K0" + std::to_string(n);
    EXPECT_EQ(seek(key), std::pair(true, search(key))) << "searched before the whole read: " << key;
  }
  EXPECT_EQ(seek("K05"), std::pair(false, search("K05"))) << "a key met again";
  struct Case {
    std::string key;
    bool searched;
  };
  const Case cases[] = {
      {"K35", false},
      {"K20", false},
      {"ก1", false},
      {"k01", false},
      // No record holds these keys byte for byte: a search decides, also
      // for the empty key and the one the record of the NULL key held.
      {"K99", true},
      {"k02", true},
      {"K01 ", true},
      {"ก", true},
      {"", true},
      {"K50", true},
  };
  for (const Case& c : cases) {
    const std::string expected = search(c.key);
    EXPECT_EQ(seek(c.key), std::pair(c.searched, expected)) << "'" << c.key << "'";
  }
  EXPECT_EQ(search("K35"), "45 name35");
  data.SearchTrace = nullptr;
}

TEST_F(JoinLookUps, OnlyARecordHoldingTheSearchedKeysBytesIsTakenAsThatKeys) {
  // Runs of keys that abut, keys that differ in case or by a trailing
  // blank, and keys made NULL that still hold the bytes of the smallest and
  // the largest key: NULLs stand first in an index, so the walk of the
  // smallest key down a descending one meets them.
  std::vector<Row> donors;
  const char* const keys[] = {"K1", "K1", "K10", "k1", "K1 ", "ก1", "ก1", "A0", "A0", "ฮ9", "ฮ9", "K2"};
  for (size_t n = 0; n < std::size(keys); ++n) donors.push_back({keys[n], std::to_string(n + 1), "name"});
  CreateTable("donors", {{"cust_no", adtString, 20}, {"d", adtInteger}, {"name", adtString, 20}}, donors,
              {Index("donors_no", "cust_no"), Index("donors_down", "cust_no", kIndexDescendingBit)});
  {
    TVTRTable table(&form_);
    table.SetDatabaseName("d_main");
    table.SetTableName("donors");
    table.Open();
    for (const char* d : {"9", "11"}) {
      ASSERT_TRUE(table.Locate("d", Variant(d), {}));
      table.Edit();
      table.Fields()[0]->Clear();
      table.Post();
    }
  }
  const std::unique_ptr<TVTRAOTable> inner = Node("donors");
  TVTRCursor& cursor = *inner->Result().Handle();
  for (const char* index : {"donors_no", "donors_down"}) {
    for (const char* key : {"K1", "K10", "k1", "K1 ", "ก1", "A0", "ฮ9", "K2"}) {
      TVTRJoinLookUp lookup(*inner, 0, index);
      const std::string searched = Utf8ToCp874(key);
      int taken = 0;
      for (bool read = lookup.Seek(Key(key)); read; read = lookup.Next()) {
        cursor.CurrentRecord = inner->FetchedRecord;
        TVTRVariant number;
        cursor.GetFieldValue(number, 0, true);
        const bool holds = !number.IsNull() && number.GetAsString() == searched;
        EXPECT_EQ(lookup.HoldsSearchedKey(), holds) << "'" << key << "' at " << Found(*inner, true);
        taken += holds ? 1 : 0;
      }
      EXPECT_GE(taken, 1) << "'" << key << "'";
    }
  }
}

}  // namespace
