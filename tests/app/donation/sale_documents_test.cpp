// The printed documents of a goods sale, on a database file through the SQL
// engine, read from the report engine's list of printed items: the short and
// the long layout with their lines and totals, the paper mode, the margins,
// and the choice of layout by the goods window's print buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/myVar.h"
#include "app/donation/PrnDO.h"
#include "app/donation/edit_fill.h"
#include "platform/report/PreviewService.h"
#include "tests/app/core/support/MdiFrame.h"
#include "tests/app/core/support/PrintedDocument.h"
#include "tests/app/donation/support/DocumentTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

using printed::Text;
using printed::Texts;

// The bill that SetUp makes the one to print. The short layout prints its eleven characters split
// 4, 1 and 6, "AB01-1-000042", while the long layout prints them as stored.
constexpr const char* kSale = "AB011000042";

// A sale of two lines totalling 2,650.75, the second with a serial number.
std::vector<TableRow> SaleRows() {
  // The third goods line belongs to bill AB011000043, so it must stay out of every document: 20 ×
  // 100 = 2,000.00 plus 650.75 gives the 2,650.75 the tests expect. The padded cust_add1 checks
  // that the address is trimmed before it is printed.
  return {
      {"customer", {{"cust_no", "C0001"}, {"cust_name", "นายสมชาย ใจดี"}, {"cust_add1", " 12 ถนนพระราม 4 "},
                    {"cust_add4", "กรุงเทพฯ"}, {"cust_zip", "10500"}, {"cust_tel", "02-111"}}},
      {"g_sale_2", {{"bill_no", kSale}, {"bill_date", "01/03/2024"}, {"due_date", "31/03/2024"},
                    {"cust_no", "C0001"}, {"credit_rate", "30 ว."}, {"sale_no", "ST1"}}},
      {"outstock", {{"bill_no", kSale}, {"accessory_no", "A01"}, {"accessory_name", "พระผง"}, {"qty", "20"},
                    {"unit_name", "องค์"}, {"price", "100"}, {"total", "2000"}}},
      {"outstock", {{"bill_no", kSale}, {"accessory_no", "D01"}, {"accessory_name", "ตะกรุด"},
                    {"accessory_sn", "SN-7"}, {"qty", "1"}, {"unit_name", "ดอก"}, {"price", "650.75"},
                    {"total", "650.75"}}},
      {"outstock", {{"bill_no", "AB011000043"}, {"accessory_no", "A01"}, {"qty", "1"}, {"total", "100"}}},
  };
}

class SaleDocumentsTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The rows go into the database file before any document is made, so every test prints the
    // same sale.
    AppendRows(database_file_, SaleRows());
    // The documents print the bill that PrintBillNo names; the window test checks that a click
    // leaves it on this sale.
    myVar.PrintBillNo = kSale;
  }

  // The PDF goes next to the database file so that a test can check afterwards that it was written
  // and is not empty.
  std::string PdfPath(const char* name) const { return (database_file_.parent_path() / name).string(); }
};

TEST_F(SaleDocumentsTest, TheShortLayoutListsTheSaleWithItsGrandTotalAndNoAmountInWords) {
  const std::string pdf = PdfPath("short.pdf");
  // With a PDF file set, the preview also writes the document there; the last two checks of the
  // test read that file.
  preview_->SetPdfFile(pdf);
  const TQRPrintedPage& page = Print<TPrnDO4s>("0", "ใบส่งสินค้า");
  // The short layout keeps the width of the long one, 215.9, on half its length: 279.4 / 2 =
  // 139.7.
  EXPECT_EQ(preview_->Last().paper_width, 215.9);
  EXPECT_EQ(preview_->Last().paper_length, 139.7);
  EXPECT_EQ(Text(page, "QRLabel1"), "ใบส่งสินค้า");
  EXPECT_EQ(Text(page, "QRLabel57"), "AB01-1-000042");
  EXPECT_EQ(Text(page, "BillDate"), "01/03/2567") << "Buddhist-era like every other date of the program";
  printed::ExpectTexts(page, {{"DueDate", "31/03/2567"}, {"CreditRate", "30 ว."},
                              {"QRLabel22", "นายสมชาย ใจดี"}, {"QRLabel13", "12 ถนนพระราม 4 กรุงเทพฯ 10500"}});
  // QRSysData1 numbers the detail lines; exactly two numbers also prove that the outstock row of
  // the other bill was left out.
  EXPECT_EQ(Texts(page, "QRSysData1"), (std::vector<std::string>{"1", "2"}));
  // The item text is the name, a space and the serial, so the line without a serial ends in a
  // space.
  EXPECT_EQ(Texts(page, "QRLabel17"), (std::vector<std::string>{"พระผง ", "ตะกรุด SN-7"}));
  EXPECT_EQ(Texts(page, "QRDBText5"), (std::vector<std::string>{"20.00", "1.00"}));
  EXPECT_EQ(Texts(page, "QRDBText7"), (std::vector<std::string>{"2,000.00", "650.75"}));
  EXPECT_EQ(Text(page, "QRLabel53"), "2,650.75");
  // The amount in words, which the long layout prints in QRLabel23, is hidden here as well.
  EXPECT_EQ(Text(page, "QRLabel56"), "<not printed>") << "the sum line is hidden on the short layout";
  EXPECT_EQ(Text(page, "QRLabel23"), "<not printed>");
  EXPECT_EQ(Text(page, "QRLabel30"), "") << "no taxpayer number in the organisation record";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(SaleDocumentsTest, TheShortLayoutPrintsTheTaxpayerNumberAndOnAFormOnlyTheVariableData) {
  // The short layout takes its margins from tresksys, the organisation record, while the long
  // layout takes them from sys_sys, so each layout is tested against its own source.
  RunStatement("update tresksys set of_taxid = '0994000123456', prn_top = 10, prn_left = 4");
  // With PrintPreview at "1" the test expects only the variable data: the first loop checks that
  // the ruled shapes and fixed labels are absent, the second that the data labels are printed.
  myVar.PrintPreview = "1";
  const TQRPrintedPage& page = Print<TPrnDO4s>("1", "ใบเสร็จรับเงิน");
  // Two spaces separate the fixed words from the number.
  EXPECT_EQ(Text(page, "QRLabel30"), "เลขประจำตัวผู้เสียภาษี  0994000123456");
  for (const char* form_item : {"QRShape10", "QRLabel2", "QRLabel4", "QRLabel7", "QRLabel19"})
    EXPECT_EQ(page.Find(form_item), nullptr) << form_item << " is on the pre-printed form";
  for (const char* data_item : {"QRLabel1", "QRLabel20", "QRLabel57", "QRLabel22", "QRLabel53", "QRLabel24"})
    EXPECT_NE(page.Find(data_item), nullptr) << data_item;
  const TQRPrintedBand* header = page.BandsOf(rbPageHeader).at(0);
  const TQRPrintedBand* footer = page.BandsOf(rbPageFooter).at(0);
  EXPECT_DOUBLE_EQ(header->bounds.top, 10);
  EXPECT_DOUBLE_EQ(header->bounds.left, 4);
  // The footer ends 12 above the paper's length: 139.7 − 12 = 127.7.
  EXPECT_NEAR(footer->bounds.Bottom(), 139.7 - 12, 0.01);
}

TEST_F(SaleDocumentsTest, TheLongLayoutAddsTheAmountInWordsAndTheSerialUnderTheItem) {
  // Only sys_sys gets margins here, so a header at 10 and 6 shows that the long layout reads them
  // from there.
  RunStatement("update sys_sys set prn_top = 10, prn_left = 6");
  const std::string pdf = PdfPath("long.pdf");
  preview_->SetPdfFile(pdf);
  const TQRPrintedPage& page = Print<TPrnDO8>("0", "ใบส่งสินค้า");
  EXPECT_EQ(preview_->Last().paper_width, 215.9);
  EXPECT_EQ(preview_->Last().paper_length, 279.4);
  EXPECT_EQ(Text(page, "QRLabel1"), "ใบส่งสินค้า");
  EXPECT_EQ(Text(page, "QRLabel27"), "DELIVERY ORDER");
  EXPECT_EQ(Text(page, "QRLabel57"), kSale) << "the number as stored";
  printed::ExpectTexts(page, {{"BillDate", "01/03/2567"}, {"QRLabel43", "C0001"},
                              {"QRLabel42", "นายสมชาย ใจดี"}, {"QRLabel13", "12 ถนนพระราม 4"},
                              {"QRLabel18", " กรุงเทพฯ 10500 Tel. 02-111"}});
  EXPECT_EQ(Texts(page, "QRDBText1"), (std::vector<std::string>{"A01", "D01"}));
  EXPECT_EQ(Texts(page, "QRDBText7"), (std::vector<std::string>{"2,000.00", "650.75"}));
  // One QRLabel40 for two detail lines: the serial is printed only under the line that has one.
  EXPECT_EQ(Texts(page, "QRLabel40"), (std::vector<std::string>{"SN-7"})) << "only the line with a serial";
  const std::vector<const TQRPrintedBand*> lines = page.BandsOf(rbDetail);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LT(lines[0]->bounds.height, lines[1]->bounds.height) << "the serial makes its line 69 pixels high";
  // The sum line that the short layout hides shows the same 2,650.75 here, and QRLabel23 spells
  // that amount out between angle brackets.
  printed::ExpectTexts(page, {{"QRLabel56", "2,650.75"}, {"QRLabel53", "2,650.75"},
                              {"QRLabel23", "< สองพัน หกร้อยห้าสิบบาท เจ็ดสิบห้าสตางค์ >"},
                              {"QRLabel48", "** ได้รับสินค้าตามรายการข้างบนนี้แล้ว"}});
  EXPECT_EQ(page.Find("QRLabel32"), nullptr) << "a delivery note has no payment lines";
  const TQRPrintedBand* header = page.BandsOf(rbPageHeader).at(0);
  const TQRPrintedBand* footer = page.BandsOf(rbPageFooter).at(0);
  EXPECT_DOUBLE_EQ(header->bounds.top, 10) << "margins from sys_sys, not the organisation record";
  EXPECT_DOUBLE_EQ(header->bounds.left, 6);
  EXPECT_NEAR(footer->bounds.Bottom(), 279.4 - 12, 0.01);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

// Next to the short layout's form test, this one adds QRShape5 and QRLabel14 to the pre-printed
// items, and it expects the cash payment line with an empty box.
TEST_F(SaleDocumentsTest, TheLongReceiptPrintsThePaymentLinesAndOnAFormOnlyTheVariableData) {
  myVar.PrintPreview = "1";
  const TQRPrintedPage& page = Print<TPrnDO8>("1", "ใบเสร็จรับเงิน");
  EXPECT_EQ(Text(page, "QRLabel27"), "RECEIPT");
  EXPECT_EQ(Text(page, "QRLabel33"), "(  ) เงินสด");
  for (const char* form_item : {"QRShape10", "QRShape5", "QRLabel2", "QRLabel7", "QRLabel14", "QRLabel19"})
    EXPECT_EQ(page.Find(form_item), nullptr) << form_item << " is on the pre-printed form";
  for (const char* data_item : {"QRLabel1", "QRLabel20", "QRLabel57", "QRLabel42", "QRLabel53", "QRLabel23"})
    EXPECT_NE(page.Find(data_item), nullptr) << data_item;
}

TEST_F(SaleDocumentsTest, AMissingLogoPrintsTheLongLayoutWithTheOrganisationWhereNoLogoGoes) {
  // PrintLogo asks for the logo, but no mylogo.jpg exists yet beside the database, so the first
  // print has no QRImage1 and must still come out.
  myVar.PrintLogo = "1";
  const TQRPrintedPage& without = Print<TPrnDO8>("0", "ใบส่งสินค้า");
  EXPECT_EQ(without.Find("QRImage1"), nullptr);
  EXPECT_EQ(Text(without, "QRLabel53"), "2,650.75") << "the document prints without its logo";
  // QRLabel20's left edge without a logo is kept, so that it can be compared with its place once
  // the logo is there.
  const double left_without = without.Find("QRLabel20")->bounds.left;

  // The logo is read from mylogo.jpg in the database file's directory; saving a photo there makes
  // the second print find it and push QRLabel20 to the right.
  ASSERT_TRUE(user::SavePhoto((database_file_.parent_path() / "mylogo.jpg").string()));
  const TQRPrintedPage& with = Print<TPrnDO8>("0", "ใบส่งสินค้า");
  ASSERT_NE(with.Find("QRImage1"), nullptr);
  EXPECT_GT(with.Find("QRLabel20")->bounds.left, left_without);
}

TEST_F(SaleDocumentsTest, TheSaleWindowPrintsTheShownSaleInTheLayoutOfTheSettings) {
  struct Case {
    const char* view6;
    TButton& (*button)(Tedit_fill&);
    const char* title;
    double paper_length;  // 0: nothing printed
  };
  // view6 chooses the layout per button: "0" makes Button18 print the short delivery note, "1"
  // makes Button19 print the long receipt, "2" makes Button18 print the long delivery note, and
  // "3" makes Button19 print nothing.
  const Case cases[] = {
      {"0", [](Tedit_fill& w) -> TButton& { return w.Button18; }, "ใบส่งสินค้า", 139.7},
      {"1", [](Tedit_fill& w) -> TButton& { return w.Button19; }, "ใบเสร็จรับเงิน", 279.4},
      {"2", [](Tedit_fill& w) -> TButton& { return w.Button18; }, "ใบส่งสินค้า", 279.4},
      {"3", [](Tedit_fill& w) -> TButton& { return w.Button19; }, "", 0},
  };
  // The sale prefix is set to AB01, the first four characters of kSale.
  RunStatement("update sys_sys set prefix7 = 'AB01'");
  MdiFrame::Open();
  // In WorkMode "1" the test expects both print buttons to be shown and Button4 to be hidden.
  myVar.WorkMode = "1";
  Tedit_fill& window = *FormsApplication().CreateForm<Tedit_fill>();
  window.Show();
  user::ProcessEvents();
  EXPECT_TRUE(seen::Visible(window.Button18));
  EXPECT_TRUE(seen::Visible(window.Button19));
  EXPECT_FALSE(seen::Visible(window.Button4));
  for (const Case& c : cases) {
    // view6 is changed in the database between clicks without reopening the window, so each click
    // is expected to read the setting again.
    RunStatement(std::string("update sys_sys set view6 = '") + c.view6 + "'");
    // The preview count before the click separates this case's preview from those of earlier
    // cases; each case adds one or none.
    const std::size_t printed = preview_->Previews().size();
    user::Click(c.button(window));
    user::ProcessEvents();
    if (c.paper_length == 0) {
      EXPECT_EQ(preview_->Previews().size(), printed) << "VIEW6 " << c.view6 << " opens nothing";
      continue;
    }
    ASSERT_EQ(preview_->Previews().size(), printed + 1) << "VIEW6 " << c.view6;
    EXPECT_EQ(preview_->Last().paper_length, c.paper_length) << "VIEW6 " << c.view6;
    const TQRPrintedPage& page = preview_->Last().pages.at(0);
    EXPECT_EQ(Text(page, "QRLabel1"), c.title);
    EXPECT_EQ(myVar.PrintBillNo, kSale);
    EXPECT_EQ(Text(page, "QRLabel53"), "2,650.75");
  }
}

TEST_F(SaleDocumentsTest, APurchaseIsNeverPrinted) {
  MdiFrame::Open();
  // In WorkMode "3" all three print buttons are hidden.
  myVar.WorkMode = "3";
  Tedit_fill& window = *FormsApplication().CreateForm<Tedit_fill>();
  window.Show();
  user::ProcessEvents();
  for (TButton* button : {&window.Button18, &window.Button19, &window.Button4})
    EXPECT_FALSE(seen::Visible(*button));
  // Calling PrintGoodsDocument directly shows that even without the buttons no preview opens,
  // although the document title is still set.
  myVar.PrintRequestKind = "0";
  window.PrintGoodsDocument();
  user::ProcessEvents();
  EXPECT_TRUE(preview_->Previews().empty());
  EXPECT_EQ(myVar.PrintDocTitle, "ใบสั่งซื้อ");
}

}  // namespace
