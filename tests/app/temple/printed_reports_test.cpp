// Every report of the temple program, printed from a file whose texts are as
// long as their columns hold and whose amounts are the widest the reports
// print, read back from its PDF file; and every layout of its usage voucher,
// with every text as long as its column holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/BahtText.h"
#include "app/core/myVar.h"
#include "app/temple/rTemple.h"
#include "app/temple/r_buy_sale_h.h"
#include "app/temple/rep_registers.h"
#include "app/temple/rep_room_live.h"
#include "app/temple/rep_use.h"
#include "tests/app/core/support/LongestTexts.h"
#include "tests/app/core/support/PrintedWhole.h"
#include "tests/app/core/support/ReportPrintouts.h"
#include "tests/app/temple/support/TempleProgramTest.h"

namespace {

using Texts = std::vector<std::string>;

const TDateTime kDay = EncodeDate(2024, 3, 10);

// The number of a usage voucher of the kind ('1' halls and buildings, '2'
// land): the series' four letters, the kind and six digits.
std::string VoucherNumber(char kind) {
  // Four letters, one kind character and six digits make eleven characters, the same length as
  // HALL1999999 used below.
  return ThaiText(4) + kind + "999999";
}

// A line of a usage voucher of the kind for an item of `type` ("0" the
// place, "1" a utility, "2" an article), with the longest texts.
TableRow LongestUsageLine(char kind, const char* type) {
  // The line is left uncleared, with the widest quantity, the largest two-digit discount and a 7
  // percent tax; every other column gets its longest text.
  return LongestRow("h_temple", {{"work_no", VoucherNumber(kind)},
                                 {"accessory_type", type},
                                 {"qty", kWidestQuantity},
                                 {"disc_rate", "99.99"},
                                 {"tax_rate", "7"},
                                 {"fg_clear", "0"}});
}

// A room of the hall register numbered `number`, in the live state `live`.
TableRow LongestRoom(const std::string& number, const char* live) {
  // Every other column of the room gets its longest text.
  return LongestRow(
      "g_room",
      {{"accessory_no", number}, {"accessory_type", "0"}, {"qty", kWidestQuantity}, {"live", live}});
}

class PrintedReports : public TempleProgramTest {
 protected:
  void SetUp() override {
    TempleProgramTest::SetUp();
    // This room number is shared by the room in state "2" and by the g_rent row, which links the
    // room to the longest member number, so the halls-in-use report can print that member. The
    // other room, in state "0", appears among the free halls.
    const std::string room_in_use = LongestText("g_room", "accessory_no");
    const std::vector<TableRow> rows{
        LongestMember("g_member"),
        LongestMember("g_member_land"),
        LongestRoom(room_in_use, "2"),
        LongestRoom(ThaiText(5), "0"),
        // The room's user, a member of the hall register.
        LongestRow(
            "g_rent",
            {{"room_no", room_in_use}, {"rent_no", LongestText("g_member", "mem_no")}, {"rent_live", "2"}}),
        LongestRow("g_land", {{"accessory_type", "0"}, {"qty", kWidestQuantity}}),
        LongestRow("g_accessory", {{"accessory_type", "02"}, {"qty", kWidestQuantity}}),
        LongestUsageLine('1', "0"),
        LongestUsageLine('1', "1"),
        LongestUsageLine('1', "2"),
        LongestUsageLine('2', "0"),
        LongestUsageLine('2', "1"),
        LongestRow("h_fill", {{"fg_clear", "0"}, {"qty", kWidestQuantity}}),
        LongestRow("h_person"),
    };
    // The rows go straight into the database file, so they are in place before Start opens the
    // program.
    AppendRows(database_file_, rows);
    // The purchases print their sum, its tax and the two together.
    RunStatement("update hotel_sys set tax_status = '1', tax_rate = 7");
  }

  THeadlessPreview& Preview() { return preview_.Preview(); }

 private:
  // Made before the windows and gone after them.
  HeadlessPreviewScope preview_;
};

// Logs in, then opens every item under the report menu and prints it. The count is filled in by
// reference and must be above zero, so an empty menu cannot pass with no faults.
TEST_F(PrintedReports, NoTextOfAnyPrintoutOfTheMenuIsCutOrRunsIntoAnother) {
  TMAIN_HOTEL& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  int reports = 0;
  // An empty list means no printed text was cut or overlapped another.
  EXPECT_EQ(FaultsOfEveryReportUnder(frame, *frame.m_report, Preview(), kDay, reports), Texts{});
  EXPECT_GT(reports, 0) << "no item opened a report";
}

// Each printout gives a name, an opener whose lambda sets myVar before the window is created, an
// optional step run on the opened window, and the stored texts that must print whole.
TEST_F(PrintedReports, EveryTextOfEveryReportPrintsWholeWithinThePage) {
  Start();
  const Texts usage =
      LongestTexts({{"h_temple", "accessory_no"}, {"h_temple", "accessory_name"}, {"h_temple", "unit"}});
  const auto site = [](const char* table) {
    return LongestTexts({{table, "accessory_no"}, {table, "accessory_name"}, {table, "zone"}});
  };
  // The halls-in-use report also prints the room's unit and the name of its user.
  Texts room_in_use = site("g_room");
  room_in_use.push_back(LongestText("g_room", "unit"));
  room_in_use.push_back(LongestText("g_member", "mem_name"));
  const auto members = [](const char* table) {
    return LongestTexts({{table, "mem_no"}, {table, "mem_name"}});
  };
  // The address reports print the member number and name plus the address columns mem_add1,
  // mem_add2 and mem_add4.
  const auto addresses = [&](const char* table) {
    Texts texts = members(table);
    for (const char* column : {"mem_add1", "mem_add2", "mem_add4"})
      texts.push_back(LongestText(table, column));
    return texts;
  };
  // Picks the second option of RadioGroup2 on the user list to print addresses; the reference cast
  // throws std::bad_cast on a window that is not a TRep_H_Member.
  const auto with_addresses = [](ReportWindow& window) {
    user::ClickItem(*dynamic_cast<TRep_H_Member&>(window).RadioGroup2, 1);
  };
  const Texts income = LongestTexts({{"h_temple", "mem_no"}, {"h_temple", "accessory_name"}});
  const std::vector<ReportPrintout> printouts{
      {"hall use and others", Opened<Trep_use_all>([] { myVar.UseAllReportMode = 1; }), {}, 0, usage},
      {"land use and others", Opened<Trep_use_all>([] { myVar.UseAllReportMode = 2; }), {}, 0, usage},
      {"hall use", Opened<Trep_use_land>([] { myVar.UseLandReportMode = 1; }), {}, 0, usage},
      {"land use", Opened<Trep_use_land>([] { myVar.UseLandReportMode = 2; }), {}, 0, usage},
      {"hall register", Opened<Trep_room>(), {}, 0, site("g_room")},
      {"land register", Opened<Trep_land>(), {}, 0, site("g_land")},
      {"article register",
       Opened<Trep_h_accessory>(),
       {},
       0,
       LongestTexts(
           {{"g_accessory", "accessory_no"}, {"g_accessory", "accessory_name"}, {"g_accessory", "unit"}})},
      {"halls in use", Opened<Trep_room_live>([] { myVar.RoomStatusFilter = "2"; }), {}, 0, room_in_use},
      {"free halls",
       Opened<Trep_room_live>([] { myVar.RoomStatusFilter = "0"; }),
       {},
       0,
       LongestTexts({{"g_room", "accessory_name"}, {"g_room", "unit"}, {"g_room", "zone"}})},
      {"hall users", Opened<TRep_H_Member>(), {}, 0, members("g_member")},
      {"hall users with addresses", Opened<TRep_H_Member>(), with_addresses, 0, addresses("g_member")},
      {"land users", Opened<TRep_H_Member_Land>(), {}, 0, members("g_member_land")},
      {"land users with addresses", Opened<TRep_H_Member_Land>(), with_addresses, 0,
       addresses("g_member_land")},
      {"income from halls and land", Opened<Tr_Sale_H>([] { myVar.SaleReportType = "0"; }), {}, 0, income},
      {"income from utilities", Opened<Tr_Sale_H>([] { myVar.SaleReportType = "1"; }), {}, 0, income},
      {"income from articles", Opened<Tr_Sale_H>([] { myVar.SaleReportType = "2"; }), {}, 0, income},
      {"purchases",
       Opened<Tr_Buy_H>(),
       {},
       0,
       LongestTexts({{"h_fill", "fill_no"}, {"h_fill", "mem_no"}, {"h_fill", "accessory_name"}})},
  };
  // The PDF files go to a "reports" folder beside the folder of window pictures.
  const std::filesystem::path pdfs = std::filesystem::path(VTR_WINDOW_PICTURES).parent_path() / "reports";
  EXPECT_EQ(FaultsOfPrintouts(printouts, Preview(), kDay, pdfs), Texts{});
}

// A metered line of the voucher `number` with the longest texts, for the
// member of that number in the register.
TableRow LongestMeteredLine(const char* number) {
  // Builds a metered utility line with fractional meter readings, the widest quantity, price and
  // total, and the longest name and unit, for the member whose number is longest.
  return {"h_temple",
          {{"work_no", number},
           {"work_date", "10/03/2024"},
           {"mem_no", LongestText("g_member", "mem_no")},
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
    // Each voucher header in g_temple_2 carries the number that the metered lines below refer to,
    // along with the longest member number.
    const std::vector<TableRow> rows{
        LongestMember("g_member"),
        LongestMember("g_member_land"),
        {"g_temple_2",
         {{"work_no", "HALL1999999"},
          {"work_date", "10/03/2024"},
          {"work_room", "H01"},
          {"mem_no", LongestText("g_member", "mem_no")}}},
        {"g_temple_2",
         {{"work_no", "LAND2999999"},
          {"work_date", "10/03/2024"},
          {"work_room", "L01"},
          {"mem_no", LongestText("g_member", "mem_no")}}},
        LongestMeteredLine("HALL1999999"),
        LongestMeteredLine("LAND2999999"),
    };
    AppendRows(database_file_, rows);
    // Fills the office row of tresksys with its longest texts, which the vouchers print as the
    // temple's name and address.
    RunStatement(LongestOfficeStatement("tresksys"));
    // The logo takes room beside the temple's lines.
    ASSERT_TRUE(user::SavePhoto(folder_.File("mylogo.jpg")));
    // These settings choose the first document kind, a fixed title, printing with the logo and no
    // on-screen preview, and a VAT rate of 0.
    myVar.PrintDocKind = "0";
    myVar.PrintDocTitle = "ใบใช้บริการ / ใบกำกับภาษี";
    myVar.PrintLogo = "1";
    myVar.PrintPreview = "0";
    myVar.VatRate = 0;
  }
  // All components are destroyed and their events processed before the base teardown, so no window
  // outlives the database.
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
    // Creates the voucher window of the layout being tested.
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
  // The folder is created first because the preview writes each PDF file into it.
  std::filesystem::create_directories(pdfs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // PrintBillNo picks which voucher the window prints.
    myVar.PrintBillNo = c.number;
    const std::string pdf = (pdfs / (std::string(c.layout) + ".pdf")).string();
    preview_.Preview().SetPdfFile(pdf);
    c.make()->Preview();
    user::ProcessEvents();
    // These are the stored texts that must appear whole, starting with the widest amount written
    // out in words.
    std::vector<std::string> stored{BahtToText(kWidestAmount), LongestText("h_temple", "accessory_name"),
                                    LongestText("h_temple", "unit")};
    for (const char* column : {"of_name", "of_add1", "of_add2", "of_add4"})
      stored.push_back(LongestText("tresksys", column));
    // The member texts come from the register that matches the layout: halls or land.
    for (const char* column : {"mem_name", "mem_add1", "mem_add2", "mem_add4"})
      stored.push_back(LongestText(c.members, column));
    EXPECT_EQ(WholeTextFaults(preview_.Preview().Last(), pdf, stored), std::vector<std::string>{});
  }
}

}  // namespace
