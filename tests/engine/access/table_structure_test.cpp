// The structure operations of the table component on a real file: tables
// created from either kind of definitions and read back, refused
// definitions, transactions, renames and indexes, against a second process
// where the table must be had alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/DataTypes.h"
#include "platform/db/DB.h"
#include "platform/rtl/Format.h"
#include "tests/engine/access/TableFixture.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/common/EngineTestSupport.h"

namespace {

// Extends the table fixture with a helper that appends one extended column definition and hands it
// back, so a test can still set Required or blob compression on it before CreateTable.
class TableStructure : public TableTest {
 protected:
  // A column of the extended definitions, as the SQL engine adds them.
  static TVTRAdvFieldDef& Column(TVTRTable& table, const std::string& name, TVTRAdvancedDataType type,
                                 int32_t size = 0) {
    // AddFieldDef returns a reference into the table's own definitions, so anything set on the
    // returned item is what CreateTable later sees.
    TVTRAdvFieldDef& item = table.AdvFieldDefs().AddFieldDef();
    item.Name = name;
    item.DataType = type;
    item.Size = size;
    return item;
  }
};

TEST_F(TableStructure, ATableWithEveryColumnTypeReadsBackItsDefinitions) {
  // Only these six types get a size of 10; every other type is created with size 0 and must read
  // back as 0.
  const std::vector<TVTRAdvancedDataType> sized = {adtChar, adtString, adtWideChar, adtWideString, adtBytes,
                                                   adtVarBytes};
  {
    auto table = Table("Everything");
    // Walks every advanced type from adtChar to adtGuid, naming each column F plus its type
    // number, so F5, F10 and so on are the Required ones (type % 5 == 0).
    for (int type = adtChar; type <= adtGuid; ++type) {
      const auto advanced = static_cast<TVTRAdvancedDataType>(type);
      const bool has_size = std::ranges::find(sized, advanced) != sized.end();
      Column(*table, "F" + std::to_string(type), advanced, has_size ? 10 : 0).Required = type % 5 == 0;
    }
    TVTRAdvIndexDefs& indexes = table->AdvIndexDefs();
    // Index fields are listed with ';' separators, and the descending and case-insensitive lists
    // name the subset of those fields they apply to, here F25 and F1.
    indexes.AppendIndexDef("ByInteger", "F7", kIndexPrimaryBit, false, "", "", "");
    indexes.AppendIndexDef("ByString", "F2", kIndexUniqueBit, false, "", "", "");
    indexes.AppendIndexDef("ByDateDown", "F25;F7", 0, false, "F25", "", "");
    indexes.AppendIndexDef("ByCharAnyCase", "F1", 0, false, "", "F1", "");
    table->CreateTable();
  }
  // A second table object opened after the first went out of scope, so the definitions checked
  // below come from the file, not from what was built in memory.
  auto table = Table("Everything");
  table->Open();
  const TVTRAdvFieldDefs& items = table->AdvFieldDefs();
  // The count equals adtGuid and item type - 1 is read, so the check relies on the types being
  // numbered contiguously from 1.
  ASSERT_EQ(items.GetCount(), adtGuid);
  ASSERT_EQ(table->FieldDefs().Count(), adtGuid);
  for (int type = adtChar; type <= adtGuid; ++type) {
    const auto advanced = static_cast<TVTRAdvancedDataType>(type);
    const TVTRAdvFieldDef& item = items.GetItem(type - 1);
    const TFieldDef& def = *table->FieldDefs()[type - 1];
    SCOPED_TRACE(std::string(GetAdvancedTypeName(advanced)));
    const bool has_size = std::ranges::find(sized, advanced) != sized.end();
    EXPECT_EQ(item.Name, "F" + std::to_string(type));
    EXPECT_EQ(item.DataType, advanced);
    EXPECT_EQ(item.Size, has_size ? 10 : 0) << "a GUID column reads back without size";
    EXPECT_EQ(item.Required, type % 5 == 0);
    EXPECT_EQ(def.DataType(), AdvancedTypeToFieldType(advanced));
    // The plain field definition of a GUID column carries a size of 38, while its extended
    // definition reads back 0.
    EXPECT_EQ(def.Size(), advanced == adtGuid ? 38 : (has_size ? 10 : 0));
    // An autoincrement column asked to be Required keeps that flag in its extended definition, but
    // its plain definition reports it as not required.
    EXPECT_EQ(def.Required(), type % 5 == 0 && def.DataType() != ftAutoInc);
  }
  struct IndexCase {
    const char* name;
    const char* fields;
    TIndexOptions options;
    const char* desc_fields;
    const char* case_ins_fields;
  };
  ASSERT_EQ(table->IndexDefs().Count(), 4);
  int i = 0;
  // The stored option bits must come back as TIndexOptions: kIndexPrimaryBit as ixPrimary,
  // kIndexUniqueBit as ixUnique, 0 as the empty set.
  for (const IndexCase& c : {IndexCase{"ByInteger", "F7", {ixPrimary}, "", ""},
                             IndexCase{"ByString", "F2", {ixUnique}, "", ""},
                             IndexCase{"ByDateDown", "F25;F7", {}, "F25", ""},
                             IndexCase{"ByCharAnyCase", "F1", {}, "", "F1"}}) {
    const TIndexDef& def = *table->IndexDefs()[i++];
    EXPECT_EQ(def.Name(), c.name);
    EXPECT_EQ(def.Fields(), c.fields);
    EXPECT_EQ(def.Options(), c.options) << c.name;
    EXPECT_EQ(def.DescFields(), c.desc_fields);
    EXPECT_EQ(def.CaseInsFields(), c.case_ins_fields);
  }
}

// The parts of the extended definitions a restructure works from.
struct ShownField {
  std::string name;
  TVTRAdvancedDataType type;
  int32_t size;
  bool required;
  // The defaulted equality lets EXPECT_EQ compare whole vectors of these, and the PrintTo
  // overloads below make gtest show a differing entry readably.
  bool operator==(const ShownField&) const = default;
};
struct ShownIndex {
  std::string name;
  std::string fields;
  uint8_t options;
  std::string desc_fields;
  std::string case_ins_fields;
  bool operator==(const ShownIndex&) const = default;
};

void PrintTo(const ShownField& field, std::ostream* out) {
  *out << field.name << " type " << field.type << " size " << field.size << (field.required ? " required" : "");
}

void PrintTo(const ShownIndex& index, std::ostream* out) {
  *out << index.name << " on " << index.fields << " options " << int{index.options} << " desc " << index.desc_fields
       << " case-ins " << index.case_ins_fields;
}

// Copies the definitions in their stored order, so a comparison also checks that order.
std::vector<ShownField> Shown(const TVTRAdvFieldDefs& items) {
  std::vector<ShownField> shown;
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const TVTRAdvFieldDef& item = items.GetItem(i);
    shown.push_back({item.Name, item.DataType, item.Size, item.Required});
  }
  return shown;
}

std::vector<ShownIndex> Shown(const TVTRAdvIndexDefs& items) {
  std::vector<ShownIndex> shown;
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const TVTRAdvIndexDef& item = items.GetItem(i);
    shown.push_back({item.Name, item.Fields, item.Options, item.DescFields, item.CaseInsFields});
  }
  return shown;
}

TEST_F(TableStructure, TheRestructureDefinitionsAreThoseTheLastOpenReadUntilTheyAreChanged) {
  const std::string thai_name = "\xAA\xD7\xE8\xCD";  // a donor's name in Thai, code page 874
  const std::vector<ShownField> fields = {{"ID", adtInteger, 0, true},
                                          {thai_name, adtString, 30, false},
                                          {"Given", adtDate, 0, false}};
  const std::vector<ShownIndex> indexes = {{"ByID", "ID", kIndexUniqueBit, "", ""},
                                           {"ByNameDown", thai_name + ";Given", 0, thai_name, thai_name}};
  {
    auto table = Table("Gifts");
    for (const ShownField& field : fields) Column(*table, field.name, field.type, field.size).Required = field.required;
    for (const ShownIndex& index : indexes)
      table->AdvIndexDefs().AppendIndexDef(index.name, index.fields, index.options, false, index.desc_fields,
                                           index.case_ins_fields, "");
    table->CreateTable();
  }
  auto table = Table("Gifts");
  table->Open();
  // std::as_const selects the const overload, so reading the definitions here changes nothing.
  EXPECT_EQ(Shown(std::as_const(*table).AdvFieldDefs()), fields);
  EXPECT_EQ(Shown(std::as_const(*table).AdvIndexDefs()), indexes);
  // A change of what the open read leaves the restructure copy as it was read.
  table->AdvFieldDefs().GetItem(1).Name = "Changed";
  table->AdvIndexDefs().Clear();
  EXPECT_EQ(Shown(table->RestructureAdvFieldDefs()), fields);
  EXPECT_EQ(Shown(table->RestructureAdvIndexDefs()), indexes);

  // A restructure's change lasts until the next open, which reads afresh,
  // whether or not the definitions were looked at before its close.
  table->RestructureAdvFieldDefs().Delete("Given");
  table->RestructureAdvIndexDefs().Clear();
  table->Close();
  table->Open();
  table->Close();
  EXPECT_EQ(Shown(table->RestructureAdvFieldDefs()), fields);
  EXPECT_EQ(Shown(table->RestructureAdvIndexDefs()), indexes);
  // Once closed, the open-time definitions are empty while the restructure copy still holds the
  // last read.
  EXPECT_EQ(table->AdvFieldDefs().GetCount(), 0) << "a closed table shows no definitions read";
}

TEST_F(TableStructure, RefusedDefinitionsCreateNothing) {
  struct Case {
    TVTRAdvancedDataType type;
    int32_t size;
    uint8_t algorithm, mode;
    int32_t code;
    const char* message;
  };
  // Two zero sizes on sized types, then compression settings whose mode lies outside 1..9: mode 0
  // with algorithm 1, and mode 10 with algorithm 2.
  for (const Case& c :
       {Case{adtString, 0, 0, 0, 30453, "Cannot create table 'Bad' with field: Name STRING(0)"},
        Case{adtVarBytes, 0, 0, 0, 30453, "Cannot create table 'Bad' with field: Name VARBYTES(0)"},
        Case{adtBlob, 0, 1, 0, 20257,
             "Invalid BlobCompressionMode (must be in 1..9 range) for blob field 'Name'. Cannot create table 'Bad'"},
        Case{adtMemo, 0, 2, 10, 20257,
             "Invalid BlobCompressionMode (must be in 1..9 range) for blob field 'Name'. Cannot create table 'Bad'"}}) {
    // A fresh "Bad" table is used for each case, and Exists checks that a refused create left no
    // table behind.
    auto table = Table("Bad");
    Column(*table, "ID", adtInteger);
    TVTRAdvFieldDef& item = Column(*table, "Name", c.type, c.size);
    item.BlobCompressionAlgorithm = c.algorithm;
    item.BlobCompressionMode = c.mode;
    EXPECT_ENGINE_ERROR(table->CreateTable(), c.code, c.message);
    EXPECT_FALSE(table->Exists());
  }
  // Algorithm 1 with mode 9, the top of the allowed range, is accepted on a memo column.
  auto compressed = Table("Good");
  Column(*compressed, "Note", adtMemo).BlobCompressionAlgorithm = 1;
  compressed->AdvFieldDefs().GetItem(0).BlobCompressionMode = 9;
  compressed->CreateTable();
  EXPECT_TRUE(compressed->Exists());
}

TEST_F(TableStructure, StructureChangesAreRefusedInATransactionButEmptyingIsNot) {
  database_->Open();
  // With a transaction started, every structure change below must be refused with its own code,
  // while EmptyTable is not.
  database_->StartTransaction();
  const std::string refusal = "Cannot perform '%s' operation on a database in transaction";
  auto table = Table();
  struct Case {
    const char* operation;
    int32_t code;
    std::function<void()> run;
  };
  for (const Case& c : {Case{"CreateTable", 20182, [&] { Table("New")->CreateTable(); }},
                        Case{"DeleteTable", 20183, [&] { table->DeleteTable(); }},
                        Case{"RenameTable", 20181, [&] { table->RenameTable("Gift"); }},
                        Case{"RenameField", 20179, [&] { table->RenameField("Amount", "Total"); }},
                        Case{"AddIndex", 20175, [&] { table->AddIndex("ByAmount", "Amount", {}); }},
                        Case{"DeleteIndex", 20177, [&] { table->DeleteIndex("ByDonor"); }}}) {
    // Every refusal leaves the table closed and not attached to any database, so the failed
    // operation did no partial open.
    EXPECT_ENGINE_ERROR(c.run(), c.code, Format(refusal, c.operation));
    EXPECT_FALSE(table->Active());
    EXPECT_EQ(table->Database(), nullptr);
  }
  table->Open();
  Add(*table, {{1, "Anan", 10}});
  table->Close();
  // The table is emptied while closed and inside the transaction, and the commit makes the empty
  // result stand: zero records, table still present.
  table->EmptyTable();
  database_->Commit(true);
  table->Open();
  EXPECT_EQ(table->RecordCount(), 0);
  EXPECT_TRUE(table->Exists());
}

TEST_F(TableStructure, ATableIsRenamedItsFieldsAndIndexesChangedAndDeleted) {
  for (auto& operation : std::vector<std::function<void(TVTRTable&)>>{
           [](TVTRTable& t) { t.CreateTable(); }, [](TVTRTable& t) { t.DeleteTable(); },
           [](TVTRTable& t) { t.RenameTable("x"); }}) {
    // A name of a single blank counts as missing for create, delete and rename alike.
    auto nameless = Table(" ");
    EXPECT_EQ(DatabaseErrorOf([&] { operation(*nameless); }), "Missing TableName property");
  }
  auto table = Table();
  table->RenameTable("Gift");
  EXPECT_EQ(table->TableName(), "Gift");
  // After the rename the old name no longer exists as a table.
  EXPECT_FALSE(Table("Donate")->Exists());
  table->RenameField("Amount", "Total");
  EXPECT_FALSE(table->Exclusive()) << "the exclusive open was for the rename only";
  table->Open();
  EXPECT_NE(table->FindField("Total"), nullptr);
  table->Append();
  table->FieldByName("ID")->SetAsInteger(1);
  table->FieldByName("Total")->SetAsFloat(50);
  table->Post();
  table->Append();
  table->FieldByName("ID")->SetAsInteger(2);
  table->FieldByName("Total")->SetAsFloat(20);
  table->Post();

  // An empty index name and an empty field list are each refused with their own code before any
  // index is built.
  EXPECT_ENGINE_ERROR(table->AddIndex("", "Total", {}), 20046, "Invalid index name ''");
  EXPECT_ENGINE_ERROR(table->AddIndex("ByTotal", "", {}), 20047, "Cannot find index field ''");
  table->AddIndex("ByTotal", "Total", {});
  EXPECT_TRUE(table->Active()) << "an index is added to an open table";
  table->SetIndexName("ByTotal");
  table->First();
  // Ordered by ByTotal, ID 2 (total 20) comes before ID 1 (total 50).
  EXPECT_EQ(IdsFromHere(*table), (std::vector<int32_t>{2, 1}));
  table->Close();
  // The index is deleted from a closed table, and IndexDefs must be updated before it reflects the
  // change; with ByDonor gone, ByTotal sits at position 1.
  table->DeleteIndex("ByDonor");
  table->IndexDefs().Update();
  EXPECT_EQ(table->IndexDefs().IndexOf("ByDonor"), -1);
  EXPECT_EQ(table->IndexDefs().IndexOf("ByTotal"), 1);

  table->Open();
  // DeleteTable on an open table closes it first, then removes it.
  table->DeleteTable();
  EXPECT_FALSE(table->Active());
  EXPECT_FALSE(table->Exists());
}

TEST_F(TableStructure, AutoincrementValuesAreReadBackFromTheOpenTable) {
  {
    auto table = Table("Receipt");
    Column(*table, "No", adtAutoInc);
    Column(*table, "Payer", adtString, 20);
    table->CreateTable();
  }
  auto table = Table("Receipt");
  table->Open();
  for (const char* payer : {"Anan", "Bua"}) {
    table->Append();
    table->FieldByName("Payer")->SetAsString(payer);
    table->Post();
  }
  table->Last();
  // After two appends, the last autoincrement value the table reports equals the No field of its
  // last record.
  EXPECT_EQ(table->GetLastAutoincValue("No"), table->FieldByName("No")->AsInteger());
  EXPECT_EQ(DatabaseErrorOf([&] { table->GetLastAutoincValue("Nope"); }), "Field 'Nope' not found");
}

TEST_F(TableStructure, AnIndexIsNotAddedWhileAnotherProcessHasTheTableOpen) {
  // Retries are capped at {50, 2}, so the refusal below comes only after retrying, which takes at
  // least 49 ms.
  ScopedRetryCaps caps{{50, 2}};
  // The helper opens the same file and holds the table open until it is told "close", which keeps
  // this process from taking the table alone.
  HelperProcess other(VTR_TABLE_HELPER, {file_});
  ASSERT_EQ(other.Answer(), "ready");
  auto table = Table();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_ENGINE_ERROR(table->AddIndex("ByAmount", "Amount", {}), 20228,
                      "Cannot access table 'Donate' in exclusive mode. Probably the table is open by another user");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(49)) << "its 50 tries";
  // The refused AddIndex leaves the table unattached, as the transaction refusals do.
  EXPECT_EQ(table->Database(), nullptr);
  other.Send("close");
  ASSERT_EQ(other.Answer(), "ok");
  // Once the helper has closed the table, the same AddIndex succeeds, and the refreshed
  // definitions list the new index.
  table->AddIndex("ByAmount", "Amount", {});
  table->IndexDefs().Update();
  EXPECT_GE(table->IndexDefs().IndexOf("ByAmount"), 0);
}

}  // namespace
