// Every report of the temple program's menu, printed from a file whose names,
// addresses and amounts are as long as their columns allow; and every layout
// of its usage voucher, with every text as long as its column holds, read
// back from its PDF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/BahtText.h"
#include "app/core/myVar.h"
#include "app/temple/rTemple.h"
#include "app/temple/rep_registers.h"
#include "tests/app/core/support/LongestTexts.h"
#include "tests/app/core/support/PrintedWhole.h"
#include "tests/app/core/support/ReportPrintouts.h"
#include "tests/app/temple/support/TempleProgramTest.h"

namespace {

const TDateTime kDay = EncodeDate(2024, 3, 10);
const std::string kLong(kLongText);

// An item of a catalogue of the temple with the long text as its name.
TableRow LongItem(const char* table, const char* type) {
  return {table,
          {{"accessory_no", "8850123456789"},
           {"accessory_name", kLong},
           {"accessory_type", type},
           {"zone", "99"},
           {"qty", "1234.5"},
           {"unit", kLong},
           {"price_1", "99999999.99"},
           {"live", "2"}}};
}

// A line of a usage voucher (its fifth character: "1" halls, "2" land) for an
// item of the type ("0" the place, "1" a utility, "2" an article), with the
// long text and the amount `total`.
TableRow LongUsageLine(const char* number, const char* type, const char* total) {
  return {"h_temple",
          {{"work_no", number},
           {"work_date", "10/03/2024"},
           {"mem_no", "9999999999"},
           {"accessory_no", "8850123456789"},
           {"accessory_name", kLong},
           {"accessory_detail", kLong},
           {"accessory_type", type},
           {"qty", "1234.5"},
           {"unit", kLong},
           {"price", total},
           {"total", total},
           {"check_first", "99999999"},
           {"check_last", "99999999"},
           {"fg_clear", "0"}}};
}

// Amounts whose sums over the four lines of the reports still fit their masks.
constexpr const char* kQuarterAmount = "24999999.99";

class PrintedReports : public TempleProgramTest {
 protected:
  void SetUp() override {
    TempleProgramTest::SetUp();
    const std::vector<TableRow> rows{
        LongItem("g_room", "0"),
        LongItem("g_land", "0"),
        LongItem("g_accessory", "02"),
        LongMember("g_member"),
        LongMember("g_member_land"),
        LongUsageLine("HALL1999997", "0", kQuarterAmount),
        LongUsageLine("HALL1999998", "1", kQuarterAmount),
        LongUsageLine("HALL1999999", "2", kQuarterAmount),
        LongUsageLine("LAND2999999", "0", kQuarterAmount),
        LongStaffRow(),
    };
    AppendRows(database_file_, rows);
  }

  const THeadlessPreview& Preview() const { return preview_.Preview(); }

 private:
  // Made before the windows and gone after them.
  HeadlessPreviewScope preview_;
};

TEST_F(PrintedReports, NoTwoTextsOfAnyPrintoutRunIntoEachOther) {
  TMAIN_HOTEL& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  int reports = 0;
  EXPECT_EQ(FaultsOfEveryReportUnder(frame, *frame.m_report, Preview(), kDay, reports), std::vector<std::string>{});
  EXPECT_GT(reports, 0) << "no item opened a report";
}

TEST_F(PrintedReports, TheMemberListsAddressLinesStayOnThePaper) {
  TMAIN_HOTEL& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  for (TMenuItem* item : {frame.N24, frame.N15}) {
    ASSERT_TRUE(user::ChooseMenu(*item));
    user::ProcessEvents();
    auto& list = dynamic_cast<TRep_H_Member&>(*frame.ActiveMDIChild());
    user::ClickItem(*list.RadioGroup2, 1);
    EXPECT_EQ(FaultsOfEveryPrintout(list, Preview(), kDay), std::vector<std::string>{});
    const TQRPrintedPage& page = Preview().Last().pages.at(0);
    const TQRPrintedItem* address = page.Find("QRLabel8");
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(IsLongText(address->text));
    EXPECT_LE(PrintedArea(*address).Right(), page.BandsOf(rbDetail).at(0)->bounds.Right() + 0.01);
    list.Close();
    user::ProcessEvents();
  }
}

// A member of the register `table` with the longest texts its columns hold.
TableRow LongestMember(const char* table) {
  TableRow member{table,
                  {{"mem_no", "9999999999"},
                   {"mem_zip", "10270"},
                   {"mem_tel", std::string(kLongestPhones)},
                   {"mem_fax", std::string(kLongestPhones)},
                   {"mem_email", LatinText(static_cast<size_t>(ColumnLength(table, "mem_email")))},
                   {"mem_use", "1"}}};
  for (const char* column : {"mem_name", "mem_add1", "mem_add2", "mem_add4"})
    member.Values.push_back({column, LongestText(table, column)});
  return member;
}

// A metered line of the voucher `number` with the longest texts.
TableRow LongestUsageLine(const char* number) {
  return {"h_temple",
          {{"work_no", number},
           {"work_date", "10/03/2024"},
           {"mem_no", "9999999999"},
           {"accessory_no", "8850123456789"},
           {"accessory_name", LongestText("h_temple", "accessory_name")},
           {"accessory_type", "1"},
           {"qty", "99999.99"},
           {"unit", LongestText("h_temple", "unit")},
           {"price", "9999999.99"},
           {"disc_rate", "99.99"},
           {"total", kWidestAmount},
           {"check_first", "12345678.5"},
           {"check_last", "99999999.5"},
           {"fg_clear", "0"}}};
}

class PrintedVouchers : public TempleDatabaseTest {
 protected:
  void SetUp() override {
    TempleDatabaseTest::SetUp();
    const std::vector<TableRow> rows{
        LongestMember("g_member"),
        LongestMember("g_member_land"),
        {"g_temple_2",
         {{"work_no", "HALL1999999"},
          {"work_date", "10/03/2024"},
          {"work_room", "H01"},
          {"mem_no", "9999999999"}}},
        {"g_temple_2",
         {{"work_no", "LAND2999999"},
          {"work_date", "10/03/2024"},
          {"work_room", "L01"},
          {"mem_no", "9999999999"}}},
        LongestUsageLine("HALL1999999"),
        LongestUsageLine("LAND2999999"),
    };
    AppendRows(database_file_, rows);
    RunStatement(LongestOfficeStatement("tresksys"));
    // The logo takes room beside the temple's lines.
    ASSERT_TRUE(user::SavePhoto(folder_.File("mylogo.jpg")));
    myVar.PrintDocKind = "0";
    myVar.PrintDocTitle = "ใบใช้บริการ / ใบกำกับภาษี";
    myVar.PrintLogo = "1";
    myVar.PrintPreview = "0";
    myVar.VatRate = 0;
  }
  void TearDown() override {
    Application().DestroyComponents();
    user::ProcessEvents();
    TempleDatabaseTest::TearDown();
  }

  HeadlessPreviewScope preview_;
};

TEST_F(PrintedVouchers, EveryTextOfEveryLayoutPrintsWholeWithinItsRules) {
  struct Case {
    const char* layout;
    const char* number;
    const char* members;
    std::function<TrTemple*()> make;
  };
  const Case cases[] = {
      {"hall, letter", "HALL1999999", "g_member", [] { return FormsApplication().CreateForm<TrTemple_0>(); }},
      {"hall, half letter", "HALL1999999", "g_member",
       [] { return FormsApplication().CreateForm<TrTemple_1>(); }},
      {"land, letter", "LAND2999999", "g_member_land",
       [] { return FormsApplication().CreateForm<TrTemple_land_0>(); }},
      {"land, half letter", "LAND2999999", "g_member_land",
       [] { return FormsApplication().CreateForm<TrTemple_land_1>(); }},
  };
  const std::filesystem::path pdfs = std::filesystem::path(VTR_WINDOW_PICTURES).parent_path() / "documents";
  std::filesystem::create_directories(pdfs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    myVar.PrintBillNo = c.number;
    const std::string pdf = (pdfs / (std::string(c.layout) + ".pdf")).string();
    preview_.Preview().SetPdfFile(pdf);
    c.make()->Preview();
    user::ProcessEvents();
    std::vector<std::string> stored{BahtToText(kWidestAmount), LongestText("h_temple", "accessory_name"),
                                    LongestText("h_temple", "unit")};
    for (const char* column : {"of_name", "of_add1", "of_add2", "of_add4"})
      stored.push_back(LongestText("tresksys", column));
    for (const char* column : {"mem_name", "mem_add1", "mem_add2", "mem_add4"})
      stored.push_back(LongestText(c.members, column));
    EXPECT_EQ(WholeTextFaults(preview_.Preview().Last(), pdf, stored), std::vector<std::string>{});
  }
}

}  // namespace
