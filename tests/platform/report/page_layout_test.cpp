/*
 * Tests how TQuickRep::Render lays out the DonationReceipt. It covers where bands and items land
 * in millimetres, how changes made in BeforePrint events move them, when a band starts a new page,
 * and which page headers and footers print under each option. It also covers empty, missing and
 * closed datasets, and cancelling the report. Design sizes are pixels at 96 per inch, so one pixel
 * is 25.4 / 96 mm.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/report/internal/TextMetrics.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

// The tolerance, in millimetres, for positions that should match up to rounding.
constexpr double kMm = 1e-6;

TEST(PageLayoutTest, ItemsMovedInBeforePrintPrintWhereTheyWereMoved) {
  struct Case {
    int left;
    double millimetres;
  };
  // 123 px × 25.4 / 96 ≈ 32.54 mm and 39 px ≈ 10.32 mm, both within the 0.05 tolerance.
  for (const Case& c : {Case{123, 32.5}, Case{39, 10.3}}) {
    DonationReceipt receipt;
    TQRLabel* name = AddLabel(receipt.header, "QRLabel20", "วัดตัวอย่าง", 65, 10);
    TQRLabel* hidden = AddLabel(receipt.header, "QRLabel37", "รหัสพนักงาน", 0, 10);
    // This replaces the receipt's own BeforePrint, so only the left margin is set here. The moved
    // position, the new caption and the disabled label must all show in the output, so Render
    // reads item state after this event runs.
    receipt.report->BeforePrint = [&](TQuickRep* report, bool&) {
      report->Page().SetLeftMargin(5);
      name->SetLeft(c.left);
      name->SetCaption("วัดป่าตัวอย่าง");
      hidden->SetEnabled(false);
    };
    const TQRPrintedReport printed = receipt.report->Render();
    ASSERT_EQ(1, printed.PageCount());
    const TQRPrintedItem* item = printed.pages[0].Find("QRLabel20");
    ASSERT_NE(nullptr, item);
    const double band_left = printed.pages[0].BandsOf(rbPageHeader)[0]->bounds.left;
    EXPECT_NEAR(5, band_left, kMm);
    EXPECT_NEAR(c.millimetres, item->bounds.left - band_left, 0.05) << "Left " << c.left;
    EXPECT_EQ("วัดป่าตัวอย่าง", item->text);
    // A disabled item is left out of the printed page entirely.
    EXPECT_EQ(nullptr, printed.pages[0].Find("QRLabel37"));
  }
}

TEST(PageLayoutTest, BandHeightSetPerRowMovesTheRowsBelow) {
  DonationReceipt receipt;
  receipt.detail->BeforePrint = [&](TQRBand* band, bool&) {
    // The event runs once per detail row against the current record: row "2" gets 48 px and the
    // others 23 px.
    band->SetHeight(receipt.lines->FieldByName("per_no")->AsString() == "2" ? 48 : 23);
  };
  const TQRPrintedReport printed = receipt.report->Render();
  const auto rows = printed.pages[0].FindAll("QRDBText1");
  ASSERT_EQ(3u, rows.size());
  // Rows 0 and 1 are 23 px (≈ 6.085 mm) apart, and rows 1 and 2 are 48 px apart, which is exactly
  // 12.7 mm.
  EXPECT_NEAR(23 * 25.4 / 96, rows[1]->bounds.top - rows[0]->bounds.top, kMm);
  EXPECT_NEAR(12.7, rows[2]->bounds.top - rows[1]->bounds.top, kMm);
}

TEST(PageLayoutTest, ATextThatStretchesGrowsItsBandAndMovesTheRowsBelow) {
  DonationReceipt receipt;
  const std::string long_name = "ผ้าป่าสามัคคี";
  receipt.lines->First();
  receipt.lines->Next();
  // Only the second row gets the long name, so only its band should stretch.
  receipt.lines->Edit();
  receipt.lines->FieldByName("per_name")->SetAsString(long_name);
  receipt.lines->Post();
  // Items()[1] is the second item added to the detail band; the name check guards that order.
  auto* name = static_cast<TQRDBText*>(receipt.detail->Items()[1]);
  ASSERT_EQ("QRDBText1", name->Name());
  name->SetWordWrap(true);
  // A line as high as the item holds the other rows' names, not this one.
  name->Font().SetName("MS Sans Serif");
  name->Font().SetHeight(11);
  // The width fits the longest other name plus 2 px, so the long name has to wrap.
  name->SetWidth(static_cast<int>(TextWidth(name->Font(), "ค่าน้ำค่าไฟ")) + 2);
  ASSERT_LE(LineMetrics(name->Font()).height, name->Height()) << LineMetrics(name->Font()).height;
  const TQRPrintedReport printed = receipt.report->Render();
  ASSERT_EQ(1, printed.PageCount());
  const auto names = printed.pages[0].FindAll("QRDBText1");
  const auto rows = printed.pages[0].BandsOf(rbDetail);
  ASSERT_EQ(3u, names.size());
  ASSERT_EQ(3u, rows.size());
  ASSERT_GT(names[1]->lines.size(), 1u);
  std::string shown;
  for (const TQRTextLine& line : names[1]->lines) shown += line.text;
  // Spaces are stripped on both sides, since a line break may drop or add a space. The remaining
  // characters must all appear, in order.
  std::string whole = long_name;
  std::erase(whole, ' ');
  std::erase(shown, ' ');
  EXPECT_EQ(whole, shown);
  constexpr double kPixel = 25.4 / 96;
  // The band grows by as much as its text did, and the next row follows it.
  EXPECT_NEAR(24 * kPixel, rows[0]->bounds.height, kMm);
  // The band grows by exactly the amount the item grew past its 20 px design height: the item's
  // growth over 20 px equals the band's growth over 24 px.
  EXPECT_NEAR(names[1]->bounds.height - name->Height() * kPixel, rows[1]->bounds.height - 24 * kPixel, kMm);
  EXPECT_NEAR(24 * kPixel, rows[2]->bounds.height, kMm);
  EXPECT_LE(names[1]->bounds.Bottom(), rows[1]->bounds.Bottom() + kMm);
  EXPECT_NEAR(rows[1]->bounds.Bottom(), rows[2]->bounds.top, kMm);
  EXPECT_GE(names[2]->bounds.top, names[1]->bounds.Bottom());
}

TEST(PageLayoutTest, CustomPaperKeepsEveryItemInsideTheMarginsSetInBeforePrint) {
  DonationReceipt receipt;
  const TQRPrintedReport printed = receipt.report->Render();
  EXPECT_DOUBLE_EQ(215.9, printed.paper_width);
  EXPECT_DOUBLE_EQ(139.7, printed.paper_length);
  ASSERT_EQ(1, printed.PageCount());
  const TQRPrintedPage& page = printed.pages[0];
  for (const TQRPrintedItem& item : page.items) {
    // The receipt's BeforePrint sets the top margin to 10 and the left margin to 5.
    EXPECT_GE(item.bounds.left, 5 - kMm) << item.name;
    EXPECT_GE(item.bounds.top, 10 - kMm) << item.name;
  }
  ASSERT_EQ(1u, page.BandsOf(rbPageFooter).size());
  // The bottom margin is 22 − 10 = 12, so the footer ends at 139.7 − 12 = 127.7 mm.
  EXPECT_NEAR(127.7, page.BandsOf(rbPageFooter)[0]->bounds.Bottom(), kMm);
  EXPECT_NEAR(10, page.BandsOf(rbPageHeader)[0]->bounds.top, kMm);
  // 100 + 250.5 + 49.5 = 400.
  EXPECT_EQ("400.00", page.Find("QRLabel53")->text);
}

TEST(PageLayoutTest, NegativeMarginPrintsAsZero) {
  DonationReceipt receipt;
  receipt.print_top = 30;  // bottom margin 22 - 30
  const TQRPrintedReport printed = receipt.report->Render();
  // 22 − 30 = −8 is clamped to zero, so the footer reaches the paper's edge at 139.7.
  EXPECT_DOUBLE_EQ(0, receipt.report->Page().BottomMargin());
  EXPECT_NEAR(139.7, printed.pages[0].BandsOf(rbPageFooter)[0]->bounds.Bottom(), kMm);
}

TEST(PageLayoutTest, MarginsLeavingNoRoomRaiseAClearError) {
  struct Case {
    double top, bottom, left, right;
  };
  // 70 + 69.7 and 10 + 10 + … give no height or width: 70 + 69.7 = 139.7 and 110 + 105.9 = 215.9
  // leave nothing, and 100 + 50 exceeds the paper. The error must name the report.
  for (const Case& c : {Case{70, 69.7, 5, 5}, Case{100, 50, 5, 5}, Case{10, 10, 110, 105.9}}) {
    DonationReceipt receipt;
    receipt.report->BeforePrint = [&](TQuickRep* report, bool&) {
      report->Page().SetTopMargin(c.top);
      report->Page().SetBottomMargin(c.bottom);
      report->Page().SetLeftMargin(c.left);
      report->Page().SetRightMargin(c.right);
    };
    try {
      receipt.report->Render();
      ADD_FAILURE() << "no error for margins " << c.top << " " << c.bottom << " " << c.left << " " << c.right;
    } catch (const EQuickReportError& error) {
      EXPECT_NE(std::string::npos, std::string(error.what()).find("margins leave no room")) << error.what();
      EXPECT_NE(std::string::npos, std::string(error.what()).find("PrnDonate4s")) << error.what();
    }
  }
}

TEST(PageLayoutTest, BandThatDoesNotFitStartsTheNextPage) {
  DonationReceipt receipt;
  std::vector<StaffRow> rows;
  for (int i = 1; i <= 20; ++i) rows.push_back({std::to_string(i), "รายการ", 10, ""});
  // The new query keeps the default name Query1, so the sum below must drop the Query2 prefix.
  receipt.report->SetDataSet(StaffQuery(&receipt.host, rows));
  // Without LastPageFooter, every page prints a footer.
  receipt.report->SetOptions({FirstPageHeader});
  auto* sum = static_cast<TQRExpr*>(receipt.footer->Items()[1]);
  sum->SetExpression("SUM(per_salary)");
  const TQRPrintedReport printed = receipt.report->Render();
  ASSERT_GT(printed.PageCount(), 1);
  int rows_printed = 0;
  for (const TQRPrintedPage& page : printed.pages) {
    const double footer_top = page.BandsOf(rbPageFooter)[0]->bounds.top;
    for (const TQRPrintedBand* band : page.BandsOf(rbDetail))
      EXPECT_LE(band->bounds.Bottom(), footer_top + kMm);
    // The page header (120 px) and the footer (80 px) leave room for a fixed number of rows.
    if (page.number < printed.PageCount()) {
      // On every page but the last, the space left is less than one 24 px row, so the next row
      // could not have fitted.
      EXPECT_LT(footer_top - page.BandsOf(rbDetail).back()->bounds.Bottom(), 24 * 25.4 / 96);
    }
    rows_printed += static_cast<int>(page.BandsOf(rbDetail).size());
    // Each page's sum covers only that page's rows, at 10 each; for example, 7 rows show "70.00".
    EXPECT_EQ(std::to_string(page.BandsOf(rbDetail).size() * 10) + ".00", page.Find("QRLabel53")->text);
  }
  EXPECT_EQ(20, rows_printed);
}

TEST(PageLayoutTest, BandTallerThanAPageGetsAPageOfItsOwn) {
  DonationReceipt receipt;
  // 1000 px (≈ 264.6 mm) exceeds the page, so each of the three rows gets a page of its own.
  receipt.detail->SetHeight(1000);
  const TQRPrintedReport printed = receipt.report->Render();
  ASSERT_EQ(3, printed.PageCount());
  for (const TQRPrintedPage& page : printed.pages) EXPECT_EQ(1u, page.BandsOf(rbDetail).size());
}

TEST(PageLayoutTest, PageHeaderAndFooterOptions) {
  struct Case {
    TQuickRepOptions options;
    std::vector<bool> header_on_page;
    std::vector<bool> footer_on_page;
  };
  // Without FirstPageHeader, page 1 has no header; with LastPageFooter, only the last page has a
  // footer. A 300 px detail fits once per page, which gives three pages.
  const Case cases[] = {
      {{}, {false, true, true}, {true, true, true}},
      {{FirstPageHeader}, {true, true, true}, {true, true, true}},
      {{LastPageFooter}, {false, true, true}, {false, false, true}},
      {{FirstPageHeader, LastPageFooter}, {true, true, true}, {false, false, true}},
  };
  for (const Case& c : cases) {
    DonationReceipt receipt;
    receipt.report->SetOptions(c.options);
    receipt.header->SetHeight(20);
    receipt.detail->SetHeight(300);
    const TQRPrintedReport printed = receipt.report->Render();
    ASSERT_EQ(3, printed.PageCount());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.header_on_page[i], !printed.pages[i].BandsOf(rbPageHeader).empty()) << "page " << i + 1;
      EXPECT_EQ(c.footer_on_page[i], !printed.pages[i].BandsOf(rbPageFooter).empty()) << "page " << i + 1;
    }
  }
}

TEST(PageLayoutTest, EmptyDatasetPrintsOnePageOnlyWhenAskedTo) {
  for (bool print_if_empty : {true, false}) {
    DonationReceipt receipt;
    receipt.report->SetDataSet(StaffQuery(&receipt.host, {}));
    static_cast<TQRExpr*>(receipt.footer->Items()[1])->SetExpression("SUM(per_salary)");
    receipt.report->SetPrintIfEmpty(print_if_empty);
    const TQRPrintedReport printed = receipt.report->Render();
    if (!print_if_empty) {
      // Without PrintIfEmpty, an empty dataset prints nothing. With it, one page prints with a
      // header, a footer and a sum of zero.
      EXPECT_EQ(0, printed.PageCount());
      continue;
    }
    ASSERT_EQ(1, printed.PageCount());
    const TQRPrintedPage& page = printed.pages[0];
    EXPECT_EQ(1u, page.BandsOf(rbPageHeader).size());
    EXPECT_EQ(1u, page.BandsOf(rbPageFooter).size());
    EXPECT_TRUE(page.BandsOf(rbDetail).empty());
    EXPECT_EQ("0.00", page.Find("QRLabel53")->text);
  }
}

TEST(PageLayoutTest, WithoutDatasetTheDetailPrintsOnce) {
  TComponent host(nullptr);
  auto* envelope = new TQuickRep(&host);
  envelope->Page().SetWidth(210.1);
  envelope->Page().SetLength(110.9);
  TQRBand* band = AddBand(envelope, "TitleBand1", rbDetail, 200);
  AddLabel(band, "QRLabel1", "กรุณาส่ง", 10, 10);
  int band_events = 0;
  band->BeforePrint = [&](TQRBand*, bool&) { ++band_events; };
  // With no dataset, the detail band and its BeforePrint run exactly once.
  const TQRPrintedReport printed = envelope->Render();
  ASSERT_EQ(1, printed.PageCount());
  EXPECT_EQ(1u, printed.pages[0].FindAll("QRLabel1").size());
  EXPECT_EQ(1, band_events);
}

TEST(PageLayoutTest, DatasetWithoutDetailBandGivesOnePage) {
  DonationReceipt receipt;
  std::vector<StaffRow> rows(60, StaffRow{"1", "ผ้าป่า", 5, ""});
  receipt.report->SetDataSet(StaffQuery(&receipt.host, rows));
  static_cast<TQRExpr*>(receipt.footer->Items()[1])->SetExpression("SUM(per_salary)");
  // With the detail band gone, all 60 rows are still walked and summed: 60 × 5 = 300, all on one
  // page.
  delete receipt.detail;
  const TQRPrintedReport printed = receipt.report->Render();
  ASSERT_EQ(1, printed.PageCount());
  EXPECT_EQ("300.00", printed.pages[0].Find("QRLabel53")->text);
}

TEST(PageLayoutTest, BeforePrintCanCancelTheReport) {
  DonationReceipt receipt;
  int after_print = 0;
  // Setting `print` to false cancels the whole report: no pages are produced and AfterPrint is
  // never called.
  receipt.report->BeforePrint = [](TQuickRep*, bool& print) { print = false; };
  receipt.report->AfterPrint = [&](TObject*) { ++after_print; };
  EXPECT_EQ(0, receipt.report->Render().PageCount());
  EXPECT_EQ(0, after_print);
}

TEST(PageLayoutTest, ClosedDatasetIsOpenedAndWalkedFromItsFirstRow) {
  DonationReceipt receipt;
  // The cursor is left on the last row and the dataset is closed. Render opens it and starts from
  // the first row.
  receipt.lines->Last();
  receipt.lines->Close();
  const TQRPrintedReport printed = receipt.report->Render();
  const auto rows = printed.pages[0].FindAll("QRDBText1");
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("บำรุงวัด", rows[0]->text);
}

}  // namespace
