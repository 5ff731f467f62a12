// The purchase and income reports on a real file: unprocessed bills with the
// tax of hotel_sys on screen and on paper, the income of one item kind, and
// the runs that date changes make only after the first one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/temple/r_buy_sale_h.h"
#include "platform/report/PreviewService.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/core/support/HeadlessPreviewScope.h"
#include "tests/app/core/support/TempleWindowTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

// The purchase report noting its caption at the end of each run.
class WatchedPurchases : public Tr_Buy_H {
 public:
  using Tr_Buy_H::Tr_Buy_H;
  std::vector<std::string> captions_in_runs;

 protected:
  void RunDone() override {
    captions_in_runs.push_back(seen::Caption(*this));
    Tr_Buy_H::RunDone();
  }
};

class MoneyReports : public TempleWindowTest {
 protected:
  void SetUp() override {
    TempleWindowTest::SetUp();
    // Each bill is an h_fill row that differs only in number, date, total and cleared flag; a
    // cleared flag of "0" marks the bill as not yet processed.
    const auto bill = [](const char* number, const char* date, const char* total, const char* cleared) -> TableRow {
      return {"h_fill", {{"fill_no", number}, {"fill_date", date}, {"accessory_name", "ดอกไม้"}, {"total", total},
                         {"fg_clear", cleared}}};
    };
    // Each line belongs to the voucher HALL1000001, and its accessory_type picks the item kind
    // that the income report filters on.
    const auto line = [](const char* date, const char* name, const char* type, const char* total) -> TableRow {
      return {"h_temple", {{"work_no", "HALL1000001"}, {"work_date", date}, {"accessory_name", name},
                           {"accessory_type", type}, {"total", total}}};
    };
    // For March 1 to 31, only the first two bills are both uncleared and in range, so the purchase
    // sum is 60 + 40 = 100; the cleared 500 and the April 900 fall out. The type "1" lines in
    // March add to 120.50 + 80 = 200.50, while the type "0" line and the April line are left out.
    Store({bill("PURC6000001", "01/03/2024", "60", "0"), bill("PURC6000002", "31/03/2024", "40", "0"),
           bill("PURC6000003", "15/03/2024", "500", "1"), bill("PURC6000004", "01/04/2024", "900", "0"),
           line("01/03/2024", "ศาลาการเปรียญ", "0", "1000"), line("31/03/2024", "ค่าน้ำ", "1", "120.50"),
           line("15/03/2024", "ค่าไฟ", "1", "80"), line("01/04/2024", "ค่าน้ำ", "1", "99")});
  }
  // The tax row is changed through another user's table, so the window reads it fresh when it
  // opens. The rate is always 7 and only the status varies.
  void SetTax(const char* status) {
    TVTRTable& settings = OtherUser("hotel_sys");
    settings.Open();
    settings.Edit();
    settings.FieldByName("tax_status")->SetAsString(status);
    settings.FieldByName("tax_rate")->SetAsString("7");
    settings.Post();
    settings.Close();
  }

  // Opens a window of type T, lets its startup events run, sets the range to 1 to 31 March 2024
  // and clicks Run once, so callers get a window with one finished run.
  template <typename T>
  T& OpenAndRun() {
    auto* window = FormsApplication().CreateForm<T>();
    user::ProcessEvents();
    window->Picker1->SetDate(EncodeDate(2024, 3, 1));
    window->Picker2->SetDate(EncodeDate(2024, 3, 31));
    user::Click(*window->RunButton);
    return *window;
  }

  // Prints with the first print button and returns the first page of the most recent preview; the
  // call fails if nothing was printed.
  const TQRPrintedPage& Print(ReportWindow& w) {
    user::Click(*w.PrintButtons.at(0));
    user::ProcessEvents();
    return preview_->Last().pages.at(0);
  }

  // A missing item comes back as a marker text instead of a null pointer, so a test comparing
  // texts fails with a readable value.
  static std::string Text(const TQRPrintedPage& page, const char* name) {
    const TQRPrintedItem* item = page.Find(name);
    return item == nullptr ? "<not printed>" : item->text;
  }

  HeadlessPreviewScope preview_scope_;
  // Declared after preview_scope_, so the scope already exists when this pointer is initialised.
  THeadlessPreview* preview_ = &preview_scope_.Preview();
};

// With tax status "1" and rate 7, the sum of 100.00 gives a tax of 7.00 and a grand total of
// 107.00, both on screen and on paper.
TEST_F(MoneyReports, PurchasesWithTaxShowSumTaxAndGrandTotalOnScreenAndOnPaper) {
  SetTax("1");
  Tr_Buy_H& w = OpenAndRun<Tr_Buy_H>();
  EXPECT_EQ(w.Query1.Rows().RecordCount(), 2);
  EXPECT_EQ(seen::Text(*w.Label8), "100.00");
  EXPECT_EQ(seen::Text(*w.Label6), "7.00");
  EXPECT_EQ(seen::Text(*w.Label10), "107.00");
  for (const TLabel* label : {w.Label7, w.Label8, w.Label5, w.Label6, w.Label10}) EXPECT_TRUE(seen::Visible(*label));
  const TQRPrintedPage& page = Print(w);
  EXPECT_EQ(Text(page, "QRLabel10"), "100.00");
  EXPECT_EQ(Text(page, "QRLabel12"), "7.00");
  EXPECT_EQ(Text(page, "QRLabel13"), "107.00");
}

// Without tax, the grand total equals the sum of 100.00; the sum and tax labels are hidden on
// screen and absent from the printed page, and QRLabel7 carries the grand-total caption.
TEST_F(MoneyReports, PurchasesWithoutTaxShowOnlyTheGrandTotal) {
  SetTax("0");
  Tr_Buy_H& w = OpenAndRun<Tr_Buy_H>();
  EXPECT_EQ(seen::Text(*w.Label10), "100.00");
  for (const TLabel* label : {w.Label7, w.Label8, w.Label5, w.Label6}) EXPECT_FALSE(seen::Visible(*label));
  EXPECT_TRUE(seen::Visible(*w.Label9));
  const TQRPrintedPage& page = Print(w);
  EXPECT_EQ(Text(page, "QRLabel7"), "รวมทั้งสิ้น");
  EXPECT_EQ(Text(page, "QRLabel13"), "100.00");
  for (const char* gone : {"QRLabel8", "QRLabel10", "QRLabel11", "QRLabel12"}) EXPECT_EQ(page.Find(gone), nullptr);
}

// Both tax statuses are tried, and for each one Bevel1 shows before the run and is hidden after
// it.
TEST_F(MoneyReports, ThePurchaseRunShowsItselfInTheCaptionAndAKnownTaxStatusHidesTheFrame) {
  for (const char* status : {"0", "1"}) {
    SCOPED_TRACE(status);
    SetTax(status);
    auto* w = FormsApplication().CreateForm<WatchedPurchases>();
    user::ProcessEvents();
    EXPECT_TRUE(seen::Visible(*w->Bevel1));
    user::Click(*w->RunButton);
    // The caption during the run ends in "...", and there is exactly one entry because one click
    // makes one run.
    EXPECT_EQ(w->captions_in_runs, std::vector<std::string>{"รายงานซื้อ  ..."});
    EXPECT_EQ(seen::Caption(*w), "รายงานซื้อ  ");
    EXPECT_FALSE(seen::Visible(*w->Bevel1));
    // Each window is closed before the next status is set.
    user::ClickCloseBox(*w);
    user::ProcessEvents();
  }
}

TEST_F(MoneyReports, DateChangesRunOnlyAfterTheFirstRunAndTheStartMovesTheEnd) {
  SetTax("0");
  auto* w = FormsApplication().CreateForm<Tr_Buy_H>();
  user::ProcessEvents();
  // Setting the start before any run must not run the report; picking day 31 also moves the end to
  // 31 March.
  w->Picker1->SetDate(EncodeDate(2024, 3, 1));
  user::PickDay(*w->Picker1, 31);
  EXPECT_EQ(w->Picker2->Date(), EncodeDate(2024, 3, 31)) << "the end follows the start";
  EXPECT_FALSE(w->Query1.Rows().Active()) << "no run before the first one";
  user::Click(*w->RunButton);
  // With start and end both on 31 March, only the 40 bill is in range.
  EXPECT_EQ(seen::Text(*w->Label10), "40.00");
  // Now that the report has run once, a date change reruns it. The end follows the start to 1
  // March, leaving only the 60 bill.
  user::PickDay(*w->Picker1, 1);
  EXPECT_EQ(seen::Text(*w->Label10), "60.00");
}

TEST_F(MoneyReports, IncomeOfOneItemKindUnderItsTitleWithoutTax) {
  SetTax("1");
  // Report type "1" selects the utility lines, which add to 120.50 + 80 = 200.50. The tax stays
  // hidden even though the tax status is "1".
  myVar.SaleReportType = "1";
  Tr_Sale_H& w = OpenAndRun<Tr_Sale_H>();
  EXPECT_EQ(seen::Caption(w), " รายได้จากค่าสาธารณูปโภค");
  EXPECT_EQ(seen::Titles(*w.DBGrid1),
            (std::vector<std::string>{"ใบสำคัญเลขที่", "วันที่", "รหัสฆราวาส", "รายการ", "รวม"}));
  EXPECT_EQ(seen::Text(*w.Label10), "200.50");
  EXPECT_FALSE(seen::Visible(*w.Label6));
  const TQRPrintedPage& page = Print(w);
  EXPECT_EQ(Text(page, "QRLabel13"), "200.50");
  EXPECT_EQ(page.Find("QRLabel12"), nullptr);
  EXPECT_NE(page.FindText(" รายได้จากค่าสาธารณูปโภค"), nullptr);
}

}  // namespace
