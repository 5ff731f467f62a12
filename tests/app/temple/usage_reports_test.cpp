// The usage reports on a real file: the period with both end days, the kind
// of voucher by the fifth character of its number, the site lines only in
// Trep_use_land, the name filter that a date change drops, and the printed
// sum of the listed totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/temple/rep_use.h"
#include "platform/report/PreviewService.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/core/support/HeadlessPreviewScope.h"
#include "tests/app/core/support/TempleWindowTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

using Names = std::vector<std::string>;

// Each test works on the six voucher lines that SetUp stores, listed over the period from 1 to 31
// March 2024 that Open sets.
class UsageReports : public TempleWindowTest {
 protected:
  void SetUp() override {
    TempleWindowTest::SetUp();
    // Every line has a quantity of 1 and a price equal to its total, so each listed line adds
    // exactly its total to the printed sum.
    const auto line = [](const char* number, const char* date, const char* name, const char* type,
                         const char* total) -> TableRow {
      return {"h_temple", {{"work_no", number}, {"work_date", date}, {"accessory_name", name},
                           {"accessory_type", type}, {"qty", "1"}, {"price", total}, {"total", total}}};
    };
    // The first line falls one day before the period, and the HALL1000002 and HALL1000003 lines
    // fall on its two end days, so only a period that takes in both end days lists the lines the
    // tests expect; 500.25 makes the sums show decimals.
    Store({line("HALL1000001", "29/02/2024", "ศาลาก่อนเดือน", "0", "700"),
           line("HALL1000002", "01/03/2024", "ศาลาการเปรียญ", "0", "1000"),
           line("HALL1000002", "01/03/2024", "ค่าน้ำ", "1", "100"),
           line("LAND2000001", "15/03/2024", "ที่ดินแปลงหนึ่ง", "0", "300"),
           line("HALL1000003", "31/03/2024", "ศาลาเล็ก", "0", "500.25"),
           line("HALL1000003", "31/03/2024", "เครื่องเสียง", "2", "50")});
  }
  template <typename T>
  T& Open(int mode) {
    // Both mode fields are set before the form is made, so this one helper serves either report
    // window; the site test checks that the mode comes through as the window's Tag.
    myVar.UseAllReportMode = mode;
    myVar.UseLandReportMode = mode;
    auto* window = FormsApplication().CreateForm<T>();
    user::ProcessEvents();
    // Both pickers are set before ShowAllButton is clicked, so the first listing already covers
    // the whole period.
    window->Picker1->SetDate(EncodeDate(2024, 3, 1));
    window->Picker2->SetDate(EncodeDate(2024, 3, 31));
    user::Click(*window->ShowAllButton);
    return *window;
  }

  // Walks Query1 from First to Eof, so the names come in the query's own row order and not in the
  // grid's.
  static Names Listed(ReportWindow& w) {
    Names names;
    TDataSet& rows = w.Query1.Rows();
    for (rows.First(); !rows.Eof(); rows.Next()) names.push_back(rows.FieldByName("accessory_name")->AsString());
    return names;
  }

  // Prints through the first print button into the headless preview and reads the text of QRExpr1
  // on the first page, which is the formatted sum, e.g. "1,650.25".
  std::string PrintedSum(ReportWindow& w) {
    user::Click(*w.PrintButtons.at(0));
    user::ProcessEvents();
    return preview_->Last().pages.at(0).Find("QRExpr1")->text;
  }

  HeadlessPreviewScope preview_scope_;
  THeadlessPreview* preview_ = &preview_scope_.Preview();
};

TEST_F(UsageReports, AllLinesOfHallVouchersOfThePeriodWithBothEndDays) {
  Trep_use_all& w = Open<Trep_use_all>(1);
  EXPECT_EQ(seen::Caption(w), "รายงานการใช้ศาลา - อาคาร และอื่น ๆ");
  EXPECT_EQ(Listed(w), (Names{"ศาลาการเปรียญ", "ค่าน้ำ", "ศาลาเล็ก", "เครื่องเสียง"}));
  // The four HALL lines of the period add up to 1000 + 100 + 500.25 + 50 = 1,650.25.
  EXPECT_EQ(PrintedSum(w), "1,650.25");
  EXPECT_EQ(preview_->Last().pages.at(0).Find("QRDBText_work_date")->text, "01/03/2567") << "Buddhist-era dates";
  EXPECT_NE(preview_->Last().pages.at(0).FindText("รายงานการใช้ศาลา - อาคาร และอื่น ๆ"), nullptr);
}

TEST_F(UsageReports, TheGridIsHeadedByTheReportsTitlesAndHidesTheUser) {
  Trep_use_all& w = Open<Trep_use_all>(1);
  EXPECT_EQ(seen::Titles(*w.DBGrid1), (Names{"เลขที่", "วันที่", "เริ่มต้น", "สิ้นสุด", "รหัส", "รายการ", "จำนวน",
                                             "หน่วยนับ", "ราคา/หน่วย", "รวมเงิน"}));
  EXPECT_EQ(seen::Cell(*w.DBGrid1, 0, 0), "HALL1000002");
}

TEST_F(UsageReports, TheNameFilterKeepsMatchingLinesUntilADateChanges) {
  Trep_use_all& w = Open<Trep_use_all>(1);
  w.Edit1->SetFocus();
  user::Type(" ศาลา ");
  user::PressEnter();
  EXPECT_EQ(Listed(w), (Names{"ศาลาการเปรียญ", "ศาลาเล็ก"}));
  // Only the two names that contain the typed text stay, so 1000 + 500.25 = 1,500.25; the spaces
  // around the typed text do not stop the match.
  EXPECT_EQ(PrintedSum(w), "1,500.25");
  // Picking the day that is already set still counts as a date change and lists the whole period
  // again.
  user::PickDay(*w.Picker2, 31);
  EXPECT_EQ(Listed(w).size(), 4u) << "a date change lists the period without the name";
  EXPECT_EQ(seen::Text(*w.Edit1), " ศาลา ");
}

TEST_F(UsageReports, TheSiteReportLeavesOutUtilityAndArticleLines) {
  struct Case {
    int mode;
    const char* caption;
    Names listed;
    const char* sum;
  };
  // Mode 1 keeps the type-0 HALL lines (1000 + 500.25), mode 2 keeps the LAND line (300), and mode
  // 0 keeps the type-0 lines of both (1000 + 300 + 500.25 = 1,800.25); the caption for mode 0
  // begins with a space.
  for (const Case& c : {Case{1, "รายงานการใช้ศาลา - อาคาร", {"ศาลาการเปรียญ", "ศาลาเล็ก"}, "1,500.25"},
                        Case{2, "รายงานการใช้ที่ดิน (ที่ธรณีสงฆ์)", {"ที่ดินแปลงหนึ่ง"}, "300.00"},
                        Case{0, " รายงานการใช้งานที่ดิน (ที่ธรณีสงฆ์)", {"ศาลาการเปรียญ", "ที่ดินแปลงหนึ่ง", "ศาลาเล็ก"},
                             "1,800.25"}}) {
    SCOPED_TRACE(c.mode);
    Trep_use_land& w = Open<Trep_use_land>(c.mode);
    EXPECT_EQ(w.Tag(), c.mode);
    EXPECT_EQ(seen::Caption(w), c.caption);
    EXPECT_EQ(Listed(w), c.listed);
    EXPECT_EQ(PrintedSum(w), c.sum);
    // The window is closed on each pass, so the next Open makes a fresh window that reads the next
    // mode.
    w.Close();
    user::ProcessEvents();
  }
}

}  // namespace
