// The printed documents of a donation, read from the report engine's list of
// printed items: the receipt on its two papers, the certificates of the three
// layouts, the paper mode, the margins from the organisation record, the logo
// that prints only when it is there, and the report window freed once its
// preview closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/myVar.h"
#include "app/donation/PrnCertificate.h"
#include "app/donation/PrnCertificate3.h"
#include "app/donation/PrnDonate.h"
#include "platform/report/PreviewService.h"
#include "tests/app/core/support/PrintedDocument.h"
#include "tests/app/donation/support/DocumentTest.h"
#include "tests/app/donation/support/ServedTables.h"
#include "tests/platform/ui/support/User.h"

namespace {

using printed::Text;
using printed::Texts;

// Rows served to every document. The header's address has spaces at both ends, the organisation's
// phone is a single space and its address ends in a space. The staff code sale_no "A'1" has a
// quote and matches no per_no in h_person. The tests below rely on each of these.
std::vector<TableRow> DocumentTables() {
  return {
      {"g_donate_2", {{"bill_no", "DN671000001"}, {"bill_date", "05/11/2024"}, {"cust_name", "นายสมชาย ใจดี"},
                      {"cust_add1", " 12 ถนนพระราม 4 "}, {"cust_zip", "10500"}, {"sale_no", "A'1"},
                      {"app_for", "บิดามารดา"}}},
      {"donate", {{"bill_id", "1"}, {"bill_no", "DN671000001"}, {"accessory_name", "บำรุงวัด"},
                  {"qty", "1"}, {"unit_name", "บาท"}, {"price", "1000"}, {"total", "1000"}}},
      {"donate", {{"bill_id", "2"}, {"bill_no", "DN671000001"}, {"accessory_name", "ดอกไม้ธูปเทียน"},
                  {"accessory_sn", "S1"}, {"qty", "1"}, {"unit_name", "ชุด"}, {"price", "250.5"},
                  {"total", "250.5"}}},
      {"tresksys", {{"of_name", "วัดตัวอย่าง"}, {"of_add1", "1 ถนนวัด "}, {"of_zip", "50000"}, {"of_tel", " "},
                    {"of_fax", "053-222"}, {"prn_top", "10"}, {"prn_left", "5"}}},
      {"h_person", {{"per_no", "ST1"}, {"per_name", "พระมหาสมปอง"}}},
  };
}

// Prints donation documents from the rows in tables_ and records in runs_ the statements the
// documents run, for tests that check how the rows were read.
class DonationDocumentsTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Selects the header row's bill number as the donation to print. The receipt's PDF name,
    // DN671000001.pdf, follows from it.
    myVar.PrintBillNo = "DN671000001";
  }

  // Previews the document T, reading the test's rows, and returns its first page.
  template <typename T>
  const TQRPrintedPage& Print(const char* kind, const char* title) {
    // Serves the current tables_ on every call, so a value changed by SetOffice shows in the next
    // print of the same test.
    return DocumentTest::Print<T>(kind, title, ServeTables(tables_, runs_));
  }

  // Changes the column in each tresksys row. A column the row does not have is not added.
  void SetOffice(const char* column, const char* value) {
    for (TableRow& row : tables_) {
      if (row.Table != "tresksys") continue;
      for (TableColumnValue& cell : row.Values)
        if (cell.Column == column) cell.Value = value;
    }
  }

  // A fresh copy of the rows for each test, so SetOffice in one test leaves the others' rows as
  // built.
  std::vector<TableRow> tables_ = DocumentTables();
  std::vector<QueryStatement> runs_;
};

TEST_F(DonationDocumentsTest, TheReceiptListsTheLinesWithTheirMasksAndTheTotalOnHalfLetterPaper) {
  // The file is written to this path beside the database. The preview's own list of names holds
  // the bill-number name checked below.
  const std::string pdf = (database_file_.parent_path() / "receipt.pdf").string();
  preview_->SetPdfFile(pdf);
  const TQRPrintedPage& page = Print<TPrnDonate4s>("0", "ใบรับบริจาค");
  // Half-letter paper, 215.9 by 139.7 mm.
  EXPECT_EQ(preview_->Last().paper_width, 215.9);
  EXPECT_EQ(preview_->Last().paper_length, 139.7);
  EXPECT_EQ(preview_->Last().title, "ใบรับบริจาค") << "the preview's caption";
  EXPECT_EQ(preview_->PdfFileNames().back(), "DN671000001.pdf");
  // The bill number DN671000001 prints as DN67-1-000001. The date 05/11/2024 prints with the year
  // plus 543, so 2567. The donor's address is trimmed and joined to the zip.
  printed::ExpectTexts(page, {{"QRLabel1", "ใบรับบริจาค"}, {"QRLabel57", "DN67-1-000001"},
                              {"QRLabel16", "05/11/2567"}, {"QRLabel14", "นายสมชาย ใจดี"},
                              {"QRLabel13", "12 ถนนพระราม 4 10500"}});
  EXPECT_EQ(Texts(page, "QRSysData1"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Texts(page, "QRDBText5"), (std::vector<std::string>{"1.00", "1.00"}));
  // The first line has no accessory_sn, so its name is followed by a space and nothing more.
  EXPECT_EQ(Texts(page, "QRLabel17"), (std::vector<std::string>{"บำรุงวัด ", "ดอกไม้ธูปเทียน S1"}));
  // Price and total carry thousands separators and two decimals: 1000 prints as 1,000.00 and 250.5
  // as 250.50.
  EXPECT_EQ(Texts(page, "QRDBText4"), (std::vector<std::string>{"1,000.00", "250.50"}));
  EXPECT_EQ(Texts(page, "QRDBText7"), (std::vector<std::string>{"1,000.00", "250.50"}));
  // The sum 1000 + 250.5 gives 1,250.50. The organisation's address keeps its trailing space and
  // the gaps before the zip.
  printed::ExpectTexts(page, {{"QRLabel53", "1,250.50"}, {"QRLabel20", "วัดตัวอย่าง"},
                              {"QRLabel21", "1 ถนนวัด   50000 "}});
  EXPECT_EQ(Text(page, "QRLabel18"), " Fax. 053-222") << "a blank phone leaves the contact line to the fax";
  EXPECT_EQ(Text(page, "QRLabel11"), "บริจาคเป็นเงินสด");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(DonationDocumentsTest, PrintingFromThePreviewReadsTheDonationAgain) {
  const std::string pdf = (database_file_.parent_path() / "printed.pdf").string();
  TQRPrinterSettings printer;
  printer.output_file = pdf;
  preview_->SetPrintFromPreview(printer);
  const TQRPrintedPage& page = Print<TPrnCertificate1>("1", "ใบอนุโมทนาบัตร");
  EXPECT_EQ(page.Find("QRLabel4")->text, "เป็นจำนวนเงิน 1,250.50");
  // Counts each statement whose first line reads from g_donate_2.
  const auto header_reads = std::count_if(runs_.begin(), runs_.end(), [](const QueryStatement& run) {
    return run.lines.at(0).find("from g_donate_2") != std::string::npos;
  });
  EXPECT_EQ(header_reads, 2) << "once for the preview, once for the print";
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

// The case pairs are top margin 10, expected bottom 12, and top 30, expected bottom 0. At 30 the
// bottom margin would go below zero, so the footer ends right on the paper's edge at 139.7.
TEST_F(DonationDocumentsTest, MarginsComeFromTheOrganisationRecordAndTheBottomOneIsNeverNegative) {
  struct Case {
    const char* top;
    double bottom;
  };
  // Each case sets prn_top before it prints. tables_ is not restored, so the second case runs with
  // 30.
  for (const Case& c : {Case{"10", 12}, Case{"30", 0}}) {
    SetOffice("prn_top", c.top);
    const TQRPrintedPage& page = Print<TPrnDonate4s>("0", "ใบรับบริจาค");
    const TQRPrintedBand* header = page.BandsOf(rbPageHeader).at(0);
    const TQRPrintedBand* footer = page.BandsOf(rbPageFooter).at(0);
    // The header's top and left come from prn_top and prn_left (5) of the organisation record.
    EXPECT_DOUBLE_EQ(header->bounds.top, std::stod(c.top));
    EXPECT_DOUBLE_EQ(header->bounds.left, 5);
    EXPECT_NEAR(footer->bounds.Bottom(), 139.7 - c.bottom, 0.01) << "top " << c.top;
  }
}

TEST_F(DonationDocumentsTest, APrePrintedFormLeavesOutTheRulesCaptionsAndHeadings) {
  // PrintPreview "1" selects the pre-printed form.
  myVar.PrintPreview = "1";
  const TQRPrintedPage& page = Print<TPrnDonate8>("0", "ใบรับบริจาค");
  // The full-page receipt is 210 mm wide, where the half-letter one is 215.9.
  EXPECT_EQ(preview_->Last().paper_width, 210);
  for (const char* gone : {"QRShape10", "QRShape1", "QRShape8", "QRShape9", "QRShape6", "QRShape15", "QRShape5",
                           "QRLabel2", "QRLabel3", "QRLabel4", "QRLabel5", "QRLabel6", "QRLabel7", "QRLabel8",
                           "QRLabel9", "QRLabel10", "QRLabel12", "QRLabel19"})
    EXPECT_EQ(page.Find(gone), nullptr) << gone;
  for (const char* kept : {"QRLabel1", "QRLabel20", "QRLabel21", "QRLabel18", "QRLabel24", "QRLabel25", "QRShape11"})
    EXPECT_NE(page.Find(kept), nullptr) << kept;
  // On this form QRLabel11 holds the date, where the half-letter receipt shows the cash caption
  // there.
  EXPECT_EQ(Text(page, "QRLabel11"), "05/11/2567") << "the full-page receipt's date";
}

TEST_F(DonationDocumentsTest, AMissingLogoPrintsTheReceiptWithTheOrganisationWhereNoLogoGoes) {
  // The logo is switched on before any logo file exists, so the first print has no image.
  myVar.PrintLogo = "1";
  const TQRPrintedPage& without = Print<TPrnDonate4s>("0", "ใบรับบริจาค");
  EXPECT_EQ(without.Find("QRImage1"), nullptr);
  const double left_without = without.Find("QRLabel20")->bounds.left;

  // The file name is mylogo.jpg beside the database. Saving it makes the image print and pushes
  // the organisation's name to the right.
  ASSERT_TRUE(user::SavePhoto((database_file_.parent_path() / "mylogo.jpg").string()));
  const TQRPrintedPage& with = Print<TPrnDonate4s>("0", "ใบรับบริจาค");
  ASSERT_NE(with.Find("QRImage1"), nullptr);
  EXPECT_GT(with.Find("QRLabel20")->bounds.left, left_without);

  // With the logo switched off, the image stays out even though the file is there, and the name
  // returns to its place without a logo.
  myVar.PrintLogo = "0";
  const TQRPrintedPage& off = Print<TPrnDonate4s>("0", "ใบรับบริจาค");
  EXPECT_EQ(off.Find("QRImage1"), nullptr);
  EXPECT_DOUBLE_EQ(off.Find("QRLabel20")->bounds.left, left_without);
}

TEST_F(DonationDocumentsTest, TheCertificateNamesTheFirstPurposeAndTheAmountInFiguresAndWords) {
  const TQRPrintedPage& page = Print<TPrnCertificate1>("1", "ใบอนุโมทนาบัตร");
  EXPECT_EQ(preview_->Last().paper_length, 139.7);
  // Only the first line's purpose, บำรุงวัด, is named. The words give 1,250.50 as baht and satang.
  printed::ExpectTexts(page, {{"QRLabel1", "ใบอนุโมทนาบัตร"}, {"QRLabel57", "DN67-1-000001"},
                              {"QRLabel2", "เลขที่"}, {"QRLabel3", "วันที่ 05/11/2567"},
                              {"QRLabel20", "ให้กับ  วัดตัวอย่าง"}, {"QRLabel16", "แด่ นายสมชาย ใจดี"},
                              {"QRLabel18", "ผู้บริจาคทรัพย์ในการ บำรุงวัด"}, {"QRLabel4", "เป็นจำนวนเงิน 1,250.50"},
                              {"QRLabel10", "<  หนึ่งพัน สองร้อยห้าสิบบาท ห้าสิบสตางค์  >"}});

  // Layout two prints on A4 length (297) and joins the word "number" to the bill number in one
  // label.
  const TQRPrintedPage& a4 = Print<TPrnCertificate2>("1", "ใบอนุโมทนาบัตร");
  EXPECT_EQ(preview_->Last().paper_length, 297);
  printed::ExpectTexts(a4, {{"QRLabel57", "เลขที่  DN67-1-000001"}, {"QRLabel2", "จงดลบันดาลให้ท่านและครอบครัว "},
                            {"QRLabel10", "<  หนึ่งพัน สองร้อยห้าสิบบาท ห้าสิบสตางค์  >"}});
}

TEST_F(DonationDocumentsTest, LayoutThreeSplitsNumberAndDateAndBindsTheStaffNumber) {
  const TQRPrintedPage& page = Print<TPrnCertificate3>("1", "ใบอนุโมทนาบัตร");
  // Layout three splits DN671000001 after its fifth character. It splits 05/11/2024 into day,
  // month name and Buddhist-era year.
  printed::ExpectTexts(page, {{"QRLabel9", "DN671"}, {"QRLabel57", "000001"}, {"QRLabel8", "05"},
                              {"QRLabel3", "พฤศจิกายน"}, {"QRLabel5", "2567"}});
  // With no h_person row for A'1, the code prints as it stands, followed by three spaces.
  EXPECT_EQ(Text(page, "QRLabel7"), "A'1   ") << "a staff number with a quote and no h_person row";
  EXPECT_EQ(Text(page, "QRLabel4"), "บิดามารดา");
  EXPECT_EQ(Text(page, "QRLabel2"), "1,250.50");
  ASSERT_FALSE(runs_.empty());
  // The last statement run is the staff lookup. The quoted code reaches it as the bound value of
  // :qper_no, not in the statement's text.
  const QueryStatement& staff = runs_.back();
  EXPECT_EQ(staff.lines.back(), " where per_no = :qper_no ");
  EXPECT_EQ(staff.parameters.at(0).value.AsString(), "A'1");

  // On the pre-printed form the figures are left out and QRLabel1 carries the amount in words.
  myVar.PrintPreview = "1";
  const TQRPrintedPage& form = Print<TPrnCertificate3>("1", "ใบอนุโมทนาบัตร");
  EXPECT_EQ(form.Find("QRLabel2"), nullptr) << "no figures on the pre-printed form";
  EXPECT_EQ(Text(form, "QRLabel1"), "<  หนึ่งพัน สองร้อยห้าสิบบาท ห้าสิบสตางค์  >");
}

}  // namespace
