// The database file of a new installation, read back through a connection of
// its own: every table, column and index, the starting rows, the refusals
// of the unique indexes; and the installation tool run as a program, with the
// folders it makes beside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/FileConnection.h"
#include "app/core/TempleSchema.h"
#include "engine/access/EngineError.h"
#include "engine/access/Query.h"
#include "engine/access/Table.h"
#include "engine/storage/base/ResultCodes.h"
#include "platform/db/Field.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Picture.h"
#include "tests/app/core/support/InstallationTool.h"
#include "tests/app/core/support/TempleDatabaseTest.h"

namespace {

// Reads the file in binary mode, so the bytes come back untranslated; the comparison of the CSV
// file's "\r\n" ending further down depends on that.
std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The code of the EVTREngineError an action raises; 0 when none.
template <typename Action>
int32_t EngineErrorCodeOf(Action&& action) {
  // Only EVTREngineError is caught and turned into its code. Any other exception the action throws
  // leaves this function and fails the test as an error of its own.
  try {
    action();
  } catch (const EVTREngineError& error) {
    return error.ErrorCode;
  }
  return 0;
}

// Adds one connection of the test's own to the base fixture's file. Every table and query a test
// opens goes through that one connection, so rows posted through one component can be read back
// through another after a Refresh.
class TempleDatabase : public TempleDatabaseTest {
 protected:
  // An open table of the file on a connection of the test.
  std::unique_ptr<TVTRTable> Open(const std::string& name) {
    // The connection is made on the first Open, after SetUp has made database_file_. Every later
    // Open in the same test reuses it.
    if (!connection_) connection_ = std::make_unique<FileConnection>(database_file_);
    std::unique_ptr<TVTRTable> table = connection_->Table(name);
    // Tables come back already open, so the cursor sits on the first row and RecordCount can be
    // read at once.
    table->Open();
    return table;
  }

  // Appends one row, values in the text form of each field.
  static void Append(TVTRTable& table, const std::vector<TableColumnValue>& values) {
    // Append puts the table in insert state, and each value goes in as text through the field's
    // own conversion. Post is the step that writes the row, and it raises when a unique index
    // refuses the row.
    table.Append();
    for (const TableColumnValue& value : values) table.FieldByName(value.Column)->SetAsString(value.Value);
    table.Post();
  }

  void TearDown() override {
    // The connection ends before the base fixture's teardown resets the working folder and the
    // scratch folder. Tables the test body opened are already gone by then, because their
    // unique_ptrs end with the test body.
    connection_.reset();
    TempleDatabaseTest::TearDown();
  }

  // Stays null in a test that never calls Open, such as the first test below. That test reads the
  // names through a database component of its own instead.
  std::unique_ptr<FileConnection> connection_;
};

TEST_F(TempleDatabase, TheFileHoldsEveryTableWithItsColumnsAndIndexesAsDefined) {
  TStringList stored;
  {
    // The database component lives only inside this block, so its connection is gone before the
    // tables are opened through connection_.
    TVTRDatabase database(nullptr);
    database.SetDatabaseName("d_names");
    database.SetDatabaseFileName(database_file_.string());
    database.MultiUser = true;
    database.GetTableNames(stored);
  }
  // The count check is what rules out extra tables. The name of each expected table is then
  // checked by opening it in the loop below.
  ASSERT_EQ(stored.Count(), static_cast<int>(TempleSchema().size()));

  for (const TableDefinition& definition : TempleSchema()) {
    SCOPED_TRACE(definition.Name);
    std::unique_ptr<TVTRTable> table = Open(definition.Name);
    const TVTRAdvFieldDefs& columns = table->AdvFieldDefs();
    ASSERT_EQ(columns.GetCount(), static_cast<int32_t>(definition.Columns.size()));
    // Columns are compared by position, so the stored order of the columns must match the
    // definition's order, not just the set of columns.
    for (int32_t i = 0; i < columns.GetCount(); ++i) {
      const ColumnDefinition& expected = definition.Columns[i];
      EXPECT_EQ(columns.GetItem(i).Name, expected.Name);
      EXPECT_EQ(columns.GetItem(i).DataType, expected.DataType) << expected.Name;
      EXPECT_EQ(columns.GetItem(i).Size, expected.Size) << expected.Name;
    }
    const TIndexDefs& indexes = table->IndexDefs();
    ASSERT_EQ(indexes.Count(), static_cast<int>(definition.Indexes.size()));
    // Indexes are looked up by name, so their order does not matter. The count check above rules
    // out any index the schema does not define.
    for (const IndexDefinition& expected : definition.Indexes) {
      const int found = indexes.IndexOf(expected.Name);
      ASSERT_GE(found, 0) << expected.Name;
      EXPECT_EQ(indexes[found]->Fields(), expected.Fields);
      // The definition's option bits are compared one by one against the stored index's ixUnique
      // and ixPrimary flags.
      EXPECT_EQ(indexes[found]->Options().Contains(ixUnique), (expected.Options & kIndexUniqueBit) != 0)
          << expected.Name;
      EXPECT_EQ(indexes[found]->Options().Contains(ixPrimary), (expected.Options & kIndexPrimaryBit) != 0);
    }
  }
}

// The widths and types that mend the windows' disagreements and the faults of
// the older files, read from the file.
TEST_F(TempleDatabase, TheWidenedAndRetypedColumnsAreStoredSo) {
  // For the types that carry no length (autoinc, float, integer), the expected size is 0.
  struct Case {
    const char* table;
    const char* column;
    TVTRAdvancedDataType type;
    int32_t size;
  };
  for (const Case& c :
       {Case{"customer", "cust_no", adtString, 20},       Case{"h_person", "per_no", adtString, 13},
        Case{"product", "pro_type", adtString, 3},        Case{"que", "que", adtString, 11},
        Case{"g_temple_2", "work_id", adtAutoInc, 0},     Case{"h_temple", "work_id", adtAutoInc, 0},
        Case{"education", "per_no", adtString, 13},       Case{"h_nation", "nation_no", adtString, 5},
        Case{"h_nation", "nation_desc", adtString, 50},   Case{"h_broker", "broker_no", adtString, 5},
        Case{"h_broker", "broker_name", adtString, 50},   Case{"g_rent", "rent_no", adtString, 13},
        Case{"g_rent", "room_price_level", adtString, 1}, Case{"g_buy_2", "aft_discount", adtFloat, 0},
        Case{"h_fill", "accessory_no", adtString, 13},    Case{"h_fill", "qty", adtFloat, 0},
        Case{"h_fill", "stk_post", adtInteger, 0},        Case{"supply", "cust_no", adtString, 10},
        Case{"donate", "bill_id", adtAutoInc, 0},         Case{"outstock", "bill_id", adtAutoInc, 0},
        Case{"instock", "bill_id", adtAutoInc, 0},        Case{"donate", "sale_no", adtString, 13},
        Case{"outstock", "sale_no", adtString, 13},       Case{"instock", "sale_no", adtString, 13},
        Case{"g_sale_2", "sale_no", adtString, 13},       Case{"g_buy_2", "sale_no", adtString, 13},
        Case{"outstock", "fg_gift", adtString, 1},        Case{"instock", "fg_gift", adtString, 1}}) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    std::unique_ptr<TVTRTable> table = Open(c.table);
    const TVTRAdvFieldDef* column = table->AdvFieldDefs().Find(c.column);
    // An ASSERT inside the loop ends the whole test at the first column that is missing, not just
    // this case.
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->DataType, c.type);
    EXPECT_EQ(column->Size, c.size);
  }
}

// For each key column, the table must first hold a row with the key. A second row with the same
// key must then be refused on Post with kResultFailure, and the table must be left unchanged.
TEST_F(TempleDatabase, EveryKeyThatWindowsSaveOrChangeByRefusesASecondRowWithTheEngineConstraintError) {
  struct Case {
    const char* table;
    const char* column;
    const char* key;
  };
  for (const Case& c :
       {Case{"sys_sys", "of_name", "วัดตัวอย่าง"}, Case{"password", "usrname", "admin"},
        Case{"g_donate_2", "bill_no", "DONA1000001"}, Case{"g_sale_2", "bill_no", "SALE1000001"},
        Case{"g_buy_2", "bill_no", "PURC1000001"}, Case{"g_temple_2", "work_no", "HALL1000001"},
        Case{"g_member", "mem_no", "0000000001"}, Case{"g_member_land", "mem_no", "0000000001"},
        Case{"customer", "cust_no", "DONR000001"}, Case{"supply", "cust_no", "00000041"},
        Case{"h_person", "per_no", "ST00000001"}, Case{"product", "pro_no", "P001"},
        Case{"m_donate", "accessory_no", "001"}, Case{"g_room", "accessory_no", "R01"},
        Case{"g_land", "accessory_no", "L01"}, Case{"g_accessory", "accessory_no", "A01"},
        Case{"g_public", "accessory_no", "E01"}}) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    std::unique_ptr<TVTRTable> table = Open(c.table);
    const int before = table->RecordCount();
    // An empty table gets the first row here. A table that already holds rows (sys_sys and
    // password start with one each) is relied on to hold the key already; the starting-rows test
    // checks those values.
    if (before == 0) Append(*table, {{c.column, c.key}});
    table->Append();
    table->FieldByName(c.column)->SetAsString(c.key);
    // Only the Post is inside the lambda. An error raised while appending or setting the field
    // would escape as a test error, not as a wrong code.
    EXPECT_EQ(EngineErrorCodeOf([&] { table->Post(); }), kResultFailure);
    table->Cancel();
    // Cancel drops the refused row, and Refresh rereads the stored rows so that RecordCount counts
    // only what is on file. For example: before 0, one row appended, so 1 is expected; before 1,
    // nothing appended, so still 1.
    table->Refresh();
    EXPECT_EQ(table->RecordCount(), std::max(before, 1));
  }
}

TEST_F(TempleDatabase, ANewFileStartsWithTheSettingsRowsTheGoodsTypesAndTheAdministrator) {
  std::unique_ptr<TVTRTable> settings = Open("sys_sys");
  // Exactly one settings row is expected, so every FieldByName below reads that row.
  ASSERT_EQ(settings->RecordCount(), 1);
  struct Expected {
    const char* column;
    const char* value;
  };
  for (const Expected& e :
       {Expected{"of_id", "1"}, Expected{"of_name", "วัดตัวอย่าง"}, Expected{"prefix1", "LAND"},
        Expected{"prefix3", "HALL"}, Expected{"prefix5", "DONA"}, Expected{"prefix6", "PURC"},
        Expected{"prefix7", "SALE"}, Expected{"prefix_donate", "DONR"}, Expected{"prefix0", ""},
        Expected{"prn_preview", "0"}, Expected{"prn_logo", "0"}, Expected{"prn_top", "0"},
        Expected{"prn_left", "0"}, Expected{"tax_status", "0"}, Expected{"tax_rate", "7"},
        Expected{"com_port", "1"}, Expected{"type_business", "1"}, Expected{"type_business2", "0"},
        Expected{"skin", "0"}})
    EXPECT_EQ(settings->FieldByName(e.column)->AsString(), e.value) << e.column;
  // The ten columns view0 to view9 must each read back as "0".
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(settings->FieldByName("view" + std::to_string(i))->AsString(), "0");

  std::unique_ptr<TVTRTable> office = Open("tresksys");
  ASSERT_EQ(office->RecordCount(), 1);
  EXPECT_EQ(office->FieldByName("of_id")->AsInteger(), 1);
  EXPECT_EQ(office->FieldByName("of_name")->AsString(), "วัดตัวอย่าง");
  EXPECT_EQ(office->FieldByName("prn_top")->AsFloat(), 0);
  // Only the presence of prn_left is checked here, unlike prn_top, whose value is compared.
  EXPECT_FALSE(office->FieldByName("prn_left")->IsNull());

  std::unique_ptr<TVTRTable> hotel = Open("hotel_sys");
  ASSERT_EQ(hotel->RecordCount(), 1);
  EXPECT_EQ(hotel->FieldByName("tax_rate")->AsFloat(), 7);
  EXPECT_EQ(hotel->FieldByName("tax_status")->AsString(), "0");

  std::unique_ptr<TVTRTable> users = Open("password");
  ASSERT_EQ(users->RecordCount(), 1);
  EXPECT_EQ(users->FieldByName("usrname")->AsString(), "admin");
  // The password is compared as the text the field stores.
  EXPECT_EQ(users->FieldByName("passwd")->AsString(), "8052");
  EXPECT_EQ(users->FieldByName("ac1")->AsInteger(), 1);
  EXPECT_TRUE(users->FieldByName("ac2")->IsNull());

  std::unique_ptr<TVTRTable> types = Open("type");
  std::vector<std::pair<std::string, std::string>> stored_types;
  // The rows are read in storage order from the first row, where Open leaves the cursor. The
  // vector compare then requires exactly these two pairs, in this order.
  for (; !types->Eof(); types->Next())
    stored_types.emplace_back(types->FieldByName("type_no")->AsString(),
                              types->FieldByName("type_name")->AsString());
  EXPECT_EQ(stored_types,
            (std::vector<std::pair<std::string, std::string>>{{"0", "วัตถุมงคล"}, {"1", "สินค้า-บริการ"}}));

  // Each of these tables must start with no rows at all.
  for (const char* empty : {"que", "customer", "g_donate_2", "donate"})
    EXPECT_EQ(Open(empty)->RecordCount(), 0);
}

// AddSampleRows writes two donate lines for one donation, so two distinct, non-null bill_id values
// show that each line got an id of its own.
TEST_F(TempleDatabase, LinesGetTheirOwnIdsAndLongNumbersReadBackWhole) {
  AddSampleRows();
  std::unique_ptr<TVTRTable> lines = Open("donate");
  ASSERT_EQ(lines->RecordCount(), 2);
  std::vector<int32_t> ids;
  for (lines->First(); !lines->Eof(); lines->Next()) {
    EXPECT_FALSE(lines->FieldByName("bill_id")->IsNull());
    ids.push_back(lines->FieldByName("bill_id")->AsInteger());
    // The ten-character staff number must come back whole from the 13-character sale_no column.
    EXPECT_EQ(lines->FieldByName("sale_no")->AsString(), kSampleStaffNo);
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);

  std::unique_ptr<TVTRTable> suppliers = Open("supply");
  // The two supplier numbers differ only in their last two digits. Both rows must be stored under
  // the unique index, and the first must read back with all of its digits.
  Append(*suppliers, {{"cust_no", "00000041"}, {"cust_name", "ร้านสังฆภัณฑ์"}});
  Append(*suppliers, {{"cust_no", "00000042"}, {"cust_name", "ร้านดอกไม้"}});
  suppliers->First();
  EXPECT_EQ(suppliers->FieldByName("cust_no")->AsString(), "00000041");
  EXPECT_EQ(suppliers->RecordCount(), 2) << "numbers that differ in their last digits are not cut together";
}

TEST_F(TempleDatabase, TableNamesInAnyCaseReachTheSameTable) {
  AddSampleRows();
  // Two table components on the same connection, opened under different spellings of the name. The
  // sample rows give the table two customers to start with.
  std::unique_ptr<TVTRTable> lower = Open("customer");
  std::unique_ptr<TVTRTable> mixed = Open("Customer");
  ASSERT_EQ(mixed->RecordCount(), 2);
  Append(*mixed, {{"cust_no", "DONR000003"}, {"cust_name", "นางสมศรี"}});
  // The row was posted through the mixed-case component. Refresh makes the lower-case one reread
  // the rows, so it counts 3 and its last row is the new one.
  lower->Refresh();
  EXPECT_EQ(lower->RecordCount(), 3);
  lower->Last();
  EXPECT_EQ(lower->FieldByName("cust_name")->AsString(), "นางสมศรี");

  std::unique_ptr<TVTRQuery> query = connection_->Query();
  std::vector<std::vector<std::string>> selected;
  // Both spellings of the name in SQL must select the same rows, and in the same cust_no order.
  for (const char* text : {"select * from Customer order by cust_no", "select * from customer order by cust_no"}) {
    query->SQL().SetText(text);
    query->Open();
    std::vector<std::string>& numbers = selected.emplace_back();
    for (; !query->Eof(); query->Next()) numbers.push_back(query->FieldByName("cust_no")->AsString());
    query->Close();
  }
  // The sample's two donors and the row just added, sorted by cust_no.
  EXPECT_EQ(selected[0], (std::vector<std::string>{kSampleDonorNo, "DONR000002", "DONR000003"}));
  EXPECT_EQ(selected[1], selected[0]);
}

// Everything under `folder`: each file's path relative to it with its bytes,
// each folder's with a "/" after it.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_directory())
      contents[name + "/"] = "";
    else
      contents[name] = FileBytes(entry.path());
  }
  return contents;
}

// The names come out in the map's ascending order, which the expected lists of names below follow.
std::vector<std::string> Names(const std::map<std::string, std::string>& contents) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : contents) names.push_back(name);
  return names;
}

// The tool as the run command calls it: into a data folder that does not
// exist yet, and again over the installation it made, which changes nothing.
TEST(TempleDatabaseTool, MakesTheFolderWithEverythingTheProgramsReadOnceAndNeverTouchesItAgain) {
  ScratchFolder scratch;
  // The data folder sits two levels below the scratch folder and does not exist yet, so the tool
  // has to make the whole path.
  const std::filesystem::path folder = scratch.Path() / "share" / "belcrest20";
  const std::string file = (folder / "dat_temple.vtr").string();
  std::string output;
  ASSERT_EQ(RunInstallationTool(folder, output), 0) << output;
  // On success the tool prints exactly one line, naming the file it made.
  EXPECT_EQ(output, "Created " + file + "\n");
  const std::map<std::string, std::string> made = Contents(folder);
  // The listing must be exactly these six entries, three folders and three files, with nothing
  // else beside them.
  EXPECT_EQ(Names(made), (std::vector<std::string>{"CSV/", "dat_temple.vtr", "person_pict/",
                                                   "person_pict/temp.jpg", "picture/", "picture/temp.jpg"}))
      << "nothing of the build is left beside them";
  // Each placeholder picture must load as an image of 120 by 150 pixels.
  for (const char* placeholder : {"person_pict/temp.jpg", "picture/temp.jpg"}) {
    TPicture picture;
    picture.LoadFromFile((folder / placeholder).string());
    EXPECT_EQ(picture.Width(), 120) << placeholder;
    EXPECT_EQ(picture.Height(), 150) << placeholder;
  }
  // equivalent() is false only when the two paths are separate files, not two links to one file.
  EXPECT_FALSE(std::filesystem::equivalent(folder / "person_pict/temp.jpg", folder / "picture/temp.jpg"))
      << "replacing one placeholder leaves the other";

  // A second run over the made folder fails with exit code 1, and it leaves every file's bytes,
  // the database file's included, as the first run made them.
  EXPECT_EQ(RunInstallationTool(folder, output), 1);
  EXPECT_EQ(output, "The database file '" + file + "' already exists; nothing was changed\n");
  EXPECT_EQ(Contents(folder), made);

  // With only the database file removed, the folders already in place do not stop a new run from
  // succeeding.
  std::filesystem::remove(file);
  EXPECT_EQ(RunInstallationTool(folder, output), 0) << "a folder without the file gets one again: " << output;
}

TEST(TempleDatabaseTool, KeepsWhatTheFolderHoldsAndMakesNoFileWhereAFolderCannotBe) {
  ScratchFolder folder;
  // The folders and files made here before the run must come out of it unchanged. Only the missing
  // picture/temp.jpg is to be added.
  std::filesystem::create_directories(folder.Path() / "person_pict");
  std::filesystem::create_directories(folder.Path() / "CSV");
  std::ofstream(folder.Path() / "person_pict" / "temp.jpg") << "the temple's own placeholder";
  std::ofstream(folder.Path() / "CSV" / "รายการบริจาค.csv") << "'BILL_NO'\r\n";
  std::string output;
  ASSERT_EQ(RunInstallationTool(folder.Path(), output), 0) << output;
  const std::map<std::string, std::string> contents = Contents(folder.Path());
  EXPECT_EQ(contents.at("person_pict/temp.jpg"), "the temple's own placeholder");
  EXPECT_EQ(contents.at("CSV/รายการบริจาค.csv"), "'BILL_NO'\r\n");
  EXPECT_TRUE(contents.contains("picture/temp.jpg"));

  ScratchFolder blocked;
  // A plain file named CSV stands where the tool would make a folder. The run must fail with a
  // message naming that path, and it must leave no database file behind.
  std::ofstream(blocked.Path() / "CSV") << "a file where the folder belongs";
  EXPECT_EQ(RunInstallationTool(blocked.Path(), output), 1);
  EXPECT_NE(output.find("Cannot create the folder '" + (blocked.Path() / "CSV").string() + "'"),
            std::string::npos)
      << output;
  EXPECT_EQ(Names(Contents(blocked.Path())), std::vector<std::string>{"CSV"})
      << "no database file without its folders";
}

}  // namespace
