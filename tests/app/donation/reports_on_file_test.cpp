// The donation program's reports running their statements on a real file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/myVar.h"
#include "app/donation/Find_Donate.h"
#include "app/donation/Rep_Donate.h"
#include "app/donation/Rep_Donate_Filter.h"
#include "app/donation/rbuy_sale.h"
#include "app/donation/rsale_gift.h"
#include "tests/app/core/support/PrintedOverlaps.h"
#include "tests/app/donation/support/DonationReportTest.h"

namespace {

using Texts = std::vector<std::string>;

// The report day; the grid shows it as 10/03/2567, the year 2024 plus 543 in the Buddhist Era.
const TDateTime kDay = EncodeDate(2024, 3, 10);

// A donation line of quantity 1 whose price and total are the same amount.
TableRow DonationLine(const char* bill, const char* date, const char* donor, const char* purpose_no,
                      const char* purpose, const char* total) {
  return {"donate",
          {{"bill_no", bill},
           {"bill_date", date},
           {"cust_no", donor},
           {"accessory_no", purpose_no},
           {"accessory_name", purpose},
           {"qty", "1"},
           {"unit_name", "บาท"},
           {"price", total},
           {"total", total}}};
}

// A goods line dated the report day, with fg_gift "0" unless given. Its cust_no matches no
// register row, so any party a report shows must come from the bill header row.
TableRow GoodsLine(const char* table, const char* bill, const char* item, const char* total,
                   const char* tax_rate, const char* gift = "0") {
  return {table,
          {{"bill_no", bill},
           {"bill_date", "10/03/2024"},
           {"cust_no", "ignored"},
           {"accessory_name", item},
           {"qty", "1"},
           {"price", total},
           {"tax_rate", tax_rate},
           {"total", total},
           {"fg_gift", gift}}};
}

class ReportsOnFile : public DonationReportTest {
 protected:
  void SetUp() override {
    DonationReportTest::SetUp();
    // Two donors and five donation lines: one on 9 March, outside the day, and one whose donor
    // DONR000009 is not in the customer table.
    const std::vector<TableRow> rows{
        {"customer", {{"cust_no", "DONR000001"}, {"cust_name", "นายสมชาย ใจดี"}, {"cust_add4", "เชียงใหม่"}}},
        {"customer", {{"cust_no", "DONR000002"}, {"cust_name", "O'Neil Smith"}, {"country", "ไอร์แลนด์"}}},
        DonationLine("DONA0000001", "09/03/2024", "DONR000001", "001", "บำรุงวัด", "999"),
        DonationLine("DONA0000002", "10/03/2024", "DONR000001", "003", "สร้างศาลา", "300"),
        DonationLine("DONA0000002", "10/03/2024", "DONR000001", "001", "บำรุงวัด", "1000"),
        DonationLine("DONA0000003", "10/03/2024", "DONR000002", "001", "บำรุงวัด", "200.5"),
        // Its donor was deleted from the register.
        DonationLine("DONA0000004", "10/03/2024", "DONR000009", "004", "ศาลาธรรม", "40"),
    };
    AppendRows(database_file_, rows);
  }
};

TEST_F(ReportsOnFile, TheDonationReportListsADaysLinesOfRegisteredDonors) {
  auto& w = Open<TRep_Donate>();
  SetPeriod(w, kDay, kDay);
  user::Click(*w.RunButton);
  // Three lines of the day remain, because the line of the unregistered donor DONR000009 is left
  // out.
  ASSERT_EQ(seen::RowCount(*w.DBGrid1), 3);
  EXPECT_EQ(seen::Cell(*w.DBGrid1, 0, 1), "10/03/2567");
  Texts donors;
  for (int row = 0; row < 3; ++row) donors.push_back(seen::Cell(*w.DBGrid1, row, 2));
  // Sorted because the test does not fix the grid's row order.
  std::sort(donors.begin(), donors.end());
  EXPECT_EQ(donors, (Texts{"O'Neil Smith", "นายสมชาย ใจดี", "นายสมชาย ใจดี"}));
  // 300 + 1000 + 200.5 = 1,500.50.
  EXPECT_EQ(seen::Text(w.Label8), "1,500.50");

  // Item 2 groups the printout by purpose: 1000 + 200.5 = 1,200.50 under บำรุงวัด and 300.00 under
  // สร้างศาลา.
  user::ClickItem(*w.RadioGroup1, 2);
  user::Click(*w.PrintButtons.at(1));
  EXPECT_EQ(Printed("Group_ACCESSORY_NAME"), (Texts{"บำรุงวัด", "สร้างศาลา"}));
  EXPECT_EQ(Printed("GroupSum"), (Texts{"1,200.50", "300.00"}));
  EXPECT_EQ(Preview().PdfFileNames().back(), "รายงานการบริจาค.pdf");
}

// Whether each line of the item prints within the item's width.
bool LinesWithinItem(const TQRPrintedItem& item) {
  // Allows for rounding in the laid-out positions, so a line ending exactly on the edge is not
  // counted outside.
  constexpr double kSlack = 0.01;  // millimetres
  return std::all_of(item.lines.begin(), item.lines.end(), [&](const TQRTextLine& line) {
    return line.left >= item.bounds.left - kSlack && line.left + line.width <= item.bounds.Right() + kSlack;
  });
}

TEST_F(ReportsOnFile, PrintedLinesShowLongNamesWholeWithinTheirColumns) {
  const std::string donor = "นางสาวประภาพรรณ วงศ์สวัสดิ์ศรีสุขเจริญดี";  // 40 characters, as the purpose
  const std::string purpose = "ซ่อมพระอุโบสถและศาลาการเปรียญทั้งสองหลัง";
  // One donation with a long donor name and purpose, large amounts and a long unit name, followed
  // by a short line.
  const std::vector<TableRow> rows{
      {"customer", {{"cust_no", "DONR000003"}, {"cust_name", donor}}},
      {"donate",
       {{"bill_no", "DONA0000005"},
        {"bill_date", "10/03/2024"},
        {"cust_no", "DONR000003"},
        {"accessory_no", "005"},
        {"accessory_name", purpose},
        {"qty", "1234.5"},
        {"unit_name", "ชุดใหญ่พิเศษ"},
        {"price", "80004.4"},
        {"total", "98765432.1"}}},
      // After the long names, which their lines must not reach.
      DonationLine("DONA0000006", "10/03/2024", "DONR000001", "001", "บำรุงวัด", "10")};
  AppendRows(database_file_, rows);
  struct Case {
    const char* window;
    size_t button;
    int long_names;  // the long names that the printout holds
  };
  // TRep_Donate's first printout holds both long names and its second holds one; the other two
  // windows print one each.
  for (const Case c : {Case{"TRep_Donate", 0, 2}, Case{"TRep_Donate", 1, 1}, Case{"TRep_Donate_Filter", 0, 1},
                       Case{"TFind_Donate", 0, 2}}) {
    SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.button + 1));
    ReportWindow* w = nullptr;
    if (std::string(c.window) == "TRep_Donate") w = &Open<TRep_Donate>();
    if (std::string(c.window) == "TRep_Donate_Filter") w = &Open<TRep_Donate_Filter>();
    // TFind_Donate takes a single day from Picker1; the other windows take a period.
    if (std::string(c.window) == "TFind_Donate") {
      auto& find = Open<TFind_Donate>();
      find.Picker1->SetDate(kDay);
      w = &find;
    } else {
      SetPeriod(*w, kDay, kDay);
    }
    // By the document's number: the long names' line comes before the last one.
    user::ClickItem(*w->RadioGroup1, 1);
    user::Click(*w->RunButton);
    user::Click(*w->PrintButtons.at(c.button));
    const TQRPrintedReport& printed = Preview().Last();
    // Each printout must have no overlapping texts, none off the paper and none cut short.
    EXPECT_EQ(OverlappingTexts(printed), std::vector<std::string>{});
    EXPECT_EQ(TextsOffThePaper(printed), std::vector<std::string>{});
    EXPECT_EQ(CutTexts(printed), std::vector<std::string>{});
    int long_names = 0;
    for (const TQRPrintedItem& item : printed.pages.at(0).items) {
      // Only items whose text is a whole long name are counted and checked.
      if (item.text != donor && item.text != purpose) continue;
      ++long_names;
      // A long name must wrap onto more lines, each kept within the item's bounds.
      EXPECT_GT(item.lines.size(), 1u) << item.name << " wraps";
      EXPECT_TRUE(LinesWithinItem(item)) << item.name;
    }
    EXPECT_EQ(long_names, c.long_names);
    // Each window is closed before the next case opens another.
    w->Close();
    user::ProcessEvents();
  }
}

TEST_F(ReportsOnFile, TheReportByPurposeFiltersByAPartOfThePurposeName) {
  auto& w = Open<TRep_Donate_Filter>();
  SetPeriod(w, kDay, kDay);
  // Item 1 filters by purpose name; Enter runs the report with the typed part.
  user::ClickItem(*w.RadioGroup2, 1);
  user::Type("ศาลา");
  user::PressEnter();
  ASSERT_EQ(seen::RowCount(*w.DBGrid1), 2) << "the line of a deleted donor too";
  Texts purposes{seen::Cell(*w.DBGrid1, 0, 3), seen::Cell(*w.DBGrid1, 1, 3)};
  std::sort(purposes.begin(), purposes.end());
  EXPECT_EQ(purposes, (Texts{"ศาลาธรรม", "สร้างศาลา"}));
  // 300 + 40 = 340.00, the deleted donor's line counted as well.
  EXPECT_EQ(seen::Text(w.Label8), "340.00");

  w.Edit1->Clear();
  // The trailing quote is matched as a character: no row has it and no error dialog appears.
  user::Type("ศาลา'");
  user::PressEnter();
  EXPECT_EQ(seen::RowCount(*w.DBGrid1), 0) << "a quote is looked for, not an error";
  EXPECT_TRUE(Dialogs().Transcript().empty());
}

TEST_F(ReportsOnFile, TheDonorSearchFindsADonorByAPartOfANameWithAQuote) {
  auto& w = Open<TFind_Donate>();
  // Item 3 searches by donor name; the part "O'Neil", quote included, finds the one line of
  // 200.50.
  user::ClickItem(*w.RadioGroup2, 3);
  user::Type("O'Neil");
  user::Click(*w.RunButton);
  ASSERT_EQ(seen::RowCount(*w.DBGrid1), 1);
  EXPECT_EQ(seen::Cell(*w.DBGrid1, 0, 2), "O'Neil Smith");
  EXPECT_EQ(seen::Text(w.Label8), "200.50");

  // Item 0 searches by day instead, on the date set in Picker1.
  user::ClickItem(*w.RadioGroup2, 0);
  w.Picker1->SetDate(kDay);
  user::Click(*w.RunButton);
  EXPECT_EQ(seen::RowCount(*w.DBGrid1), 3) << "the day's lines of registered donors";
}

TEST_F(ReportsOnFile, APurchaseShowsEachLinesVatAndOneSummaryLine) {
  // One purchase from a registered supplier with two lines, one taxed at 7.
  const std::vector<TableRow> rows{
      {"supply", {{"cust_no", "00000001"}, {"cust_name", "ร้านสังฆภัณฑ์"}}},
      {"g_buy_2", {{"bill_no", "PURC0000001"}, {"bill_date", "10/03/2024"}, {"cust_no", "00000001"}}},
      GoodsLine("instock", "PURC0000001", "พระพุทธรูป", "100", "7"),
      GoodsLine("instock", "PURC0000001", "ธูปเทียน", "50", "0")};
  AppendRows(database_file_, rows);
  // Set before Open because Trbuy_sale shows purchases or sales according to this value.
  myVar.BuySaleReportKind = kPurchaseKind;
  auto& w = Open<Trbuy_sale>();
  SetPeriod(w, kDay, kDay);
  user::Click(*w.RunButton);
  ASSERT_EQ(seen::RowCount(*w.DBGrid1), 2);
  Texts with_vat{seen::Cell(*w.DBGrid1, 0, 7), seen::Cell(*w.DBGrid1, 1, 7)};
  std::sort(with_vat.begin(), with_vat.end());
  // 100 at 7 gives 107.00 and 50 at 0 stays 50.00; their sum, 157.00, is the total checked next.
  EXPECT_EQ(with_vat, (Texts{"107.00", "50.00"}));
  EXPECT_EQ(seen::Cell(*w.DBGrid1, 0, 2), "ร้านสังฆภัณฑ์");
  EXPECT_EQ(seen::Text(w.Label8), "157.00");
  user::Click(*w.PrintButtons.at(1));
  // The second printout is the summary: one line for the one bill, with its total.
  EXPECT_EQ(Printed("Document_bill_no"), Texts{"PURC0000001"});
  EXPECT_EQ(Printed("DocumentSum"), Texts{"157.00"});
}

TEST_F(ReportsOnFile, GoodsReportsPrintTheAmountClearOfThePartyAfterItAndLongNamesWhole) {
  const std::string party = "ห้างหุ้นส่วนจำกัด ศรีสุขเจริญพาณิชย์สังฆภัณฑ์และเครื่องบูชา";
  const std::string item = "ธูปเทียนแพชุดใหญ่พิเศษสำหรับถวายพระ";
  // Long party and item names on one purchase and one sale, each followed by a short bill.
  const std::vector<TableRow> rows{
      {"supply", {{"cust_no", "00000002"}, {"cust_name", party}}},
      {"customer", {{"cust_no", "DONR000004"}, {"cust_name", party}}},
      {"g_buy_2", {{"bill_no", "PURC0000002"}, {"bill_date", "10/03/2024"}, {"cust_no", "00000002"}}},
      GoodsLine("instock", "PURC0000002", item.c_str(), "98765432.1", "0"),
      {"g_sale_2", {{"bill_no", "SALE0000002"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR000004"}}},
      GoodsLine("outstock", "SALE0000002", item.c_str(), "98765432.1", "0"),
      // After the long names, which their lines must not reach.
      {"g_buy_2", {{"bill_no", "PURC0000003"}, {"bill_date", "10/03/2024"}, {"cust_no", "00000002"}}},
      GoodsLine("instock", "PURC0000003", "ธูป", "10", "0"),
      {"g_sale_2", {{"bill_no", "SALE0000003"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR000001"}}},
      GoodsLine("outstock", "SALE0000003", "ธูป", "10", "0")};
  AppendRows(database_file_, rows);
  struct Case {
    const char* report;
    std::function<ReportWindow&()> open;
    std::string party_field;
  };
  // Purchases and sales share Trbuy_sale and are told apart by BuySaleReportKind, set just before
  // opening. The souvenir report names its party field mcust_name.
  const Case cases[] = {{"purchases",
                         [&]() -> ReportWindow& {
                           myVar.BuySaleReportKind = kPurchaseKind;
                           return Open<Trbuy_sale>();
                         },
                         "cust_name"},
                        {"sales",
                         [&]() -> ReportWindow& {
                           myVar.BuySaleReportKind = kSaleKind;
                           return Open<Trbuy_sale>();
                         },
                         "cust_name"},
                        {"souvenirs", [&]() -> ReportWindow& { return Open<Trsale_gift>(); }, "mcust_name"}};
  // About two characters of the report's font.
  constexpr double kClearMillimetres = 4;
  for (const Case& c : cases) {
    ReportWindow& w = c.open();
    SetPeriod(w, kDay, kDay);
    user::Click(*w.RunButton);
    // Both printouts are checked for layout; the first lists goods lines, the second is the
    // summary.
    for (size_t button = 0; button < 2; ++button) {
      SCOPED_TRACE(std::string(c.report) + " " + std::to_string(button + 1));
      user::Click(*w.PrintButtons.at(button));
      // The printout that the click just made.
      const TQRPrintedReport& printed = Preview().Last();
      EXPECT_EQ(OverlappingTexts(printed), std::vector<std::string>{});
      EXPECT_EQ(TextsOffThePaper(printed), std::vector<std::string>{});
      EXPECT_EQ(CutTexts(printed), std::vector<std::string>{});
      const TQRPrintedPage& page = printed.pages.at(0);
      // The summary names no goods.
      const std::vector<std::string> long_names = button == 0 ? std::vector{party, item} : std::vector{party};
      for (const std::string& long_name : long_names) {
        const auto shown =
            std::find_if(page.items.begin(), page.items.end(),
                         [&](const TQRPrintedItem& printed_item) { return printed_item.text == long_name; });
        // Each long name must appear as one item, wrapped within it.
        ASSERT_NE(shown, page.items.end()) << long_name;
        EXPECT_GT(shown->lines.size(), 1u) << shown->name << " wraps";
        EXPECT_TRUE(LinesWithinItem(*shown)) << shown->name;
      }
    }
    // The lines: the amount, aligned right, and the party after it, aligned left.
    user::Click(*w.PrintButtons.at(0));
    const TQRPrintedPage& page = Preview().Last().pages.at(0);
    const std::vector<std::pair<std::string, std::string>> neighbours{
        {"Caption_total_vat", "Caption_" + c.party_field}, {"Line_total_vat", "Line_" + c.party_field}};
    for (const auto& [amount_name, party_name] : neighbours) {
      const std::vector<const TQRPrintedItem*> amounts = page.FindAll(amount_name);
      const std::vector<const TQRPrintedItem*> parties = page.FindAll(party_name);
      // Amounts and parties are paired by position, so their counts must match and must not be
      // zero.
      ASSERT_EQ(amounts.size(), parties.size());
      ASSERT_FALSE(amounts.empty()) << amount_name;
      for (size_t i = 0; i < amounts.size(); ++i) {
        // The party's left edge must lie at least kClearMillimetres to the right of the amount's
        // right edge.
        EXPECT_GE(PrintedArea(*parties[i]).left - PrintedArea(*amounts[i]).Right(), kClearMillimetres)
            << c.report << ": " << amounts[i]->text << " and " << parties[i]->text;
      }
    }
    w.Close();
    user::ProcessEvents();
  }
}

TEST_F(ReportsOnFile, SouvenirsNotYetReceivedAreListedWithTheirCustomers) {
  // One sale with two lines: fg_gift 0, listed as not yet received, and fg_gift 1, left out.
  const std::vector<TableRow> rows{
      {"g_sale_2", {{"bill_no", "SALE0000001"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR000002"}}},
      GoodsLine("outstock", "SALE0000001", "พระเครื่อง", "300", "0", "0"),
      GoodsLine("outstock", "SALE0000001", "เหรียญ", "100", "0", "1")};
  AppendRows(database_file_, rows);
  auto& w = Open<Trsale_gift>();
  SetPeriod(w, kDay, kDay);
  user::Click(*w.RunButton);
  ASSERT_EQ(seen::RowCount(*w.DBGrid1), 1);
  // The customer's name comes from DONR000002 on the sale header.
  EXPECT_EQ(seen::Cell(*w.DBGrid1, 0, 2), "O'Neil Smith");
  EXPECT_EQ(seen::Cell(*w.DBGrid1, 0, 3), "พระเครื่อง");
  EXPECT_EQ(seen::Cell(*w.DBGrid1, 0, 8), kGiftNotReceived);
}

}  // namespace
