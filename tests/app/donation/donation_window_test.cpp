// The donation window as a user works it: the donations of its series with
// their lines and total, a new donation numbered at its save, lines entered
// from the purpose catalogue, refusals that keep what the user entered, and
// the print buttons handing the donation to its printout. Reads come from rows
// the test serves; the writes run on the window's query component, whose
// statement and parameters the test reads.
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/ThaiDateText.h"
#include "app/core/myVar.h"
#include "app/donation/cdonate.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/db/DB.h"
#include "tests/app/core/support/MdiFrame.h"
#include "tests/app/core/support/TempleDatabaseTest.h"
#include "tests/app/donation/support/ServedTables.h"
#include "tests/engine/access/FakeSQLProcessor.h"
#include "tests/platform/ui/support/Grab.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

// Rows the window reads, each table's rows kept in this order. The first sys_sys value is prefix5,
// which SetPrefix overwrites, and the fifth is view7, which the print test changes. Two DN67
// donations and one of the XX67 series are stored. Only DN671000001 has lines: 1000 + 250.5 =
// 1250.5. Catalogue code 001 has cut_stock 0, and 002 has cut_stock Y. The window still opens on
// DN671000001 although DN671000002 comes first here, so the order shown is the window's own.
std::vector<TableRow> DonationTables() {
  return {
      {"sys_sys", {{"prefix5", "DN67"}, {"tax_rate", "7"}, {"prn_logo", "1"}, {"prn_preview", "0"},
                   {"view7", "2"}, {"prn_top", "10"}, {"prn_left", "5"}}},
      {"g_donate_2", {{"bill_no", "DN671000002"}, {"bill_date", "06/11/2024"}, {"cust_name", "นางมาลี ศรีสุข"}}},
      {"g_donate_2", {{"bill_no", "DN671000001"}, {"bill_date", "05/11/2024"}, {"cust_no", "C0001"},
                      {"cust_name", "นายสมชาย ใจดี"}, {"cust_add1", "12 ถนนพระราม 4"}, {"sale_no", "ST1"},
                      {"app_for", "บิดามารดา"}}},
      {"g_donate_2", {{"bill_no", "XX671000009"}, {"bill_date", "05/11/2024"}}},
      {"donate", {{"bill_id", "1"}, {"bill_no", "DN671000001"}, {"bill_date", "05/11/2024"},
                  {"accessory_no", "001"}, {"accessory_name", "บำรุงวัด"}, {"accessory_type", "1"},
                  {"qty", "1"}, {"unit_name", "บาท"}, {"price", "1000"}, {"total", "1000"}, {"sale_no", "ST1"}}},
      {"donate", {{"bill_id", "2"}, {"bill_no", "DN671000001"}, {"bill_date", "05/11/2024"},
                  {"accessory_no", "002"}, {"accessory_name", "ดอกไม้ธูปเทียน"}, {"accessory_type", "1"},
                  {"qty", "1"}, {"unit_name", "ชุด"}, {"price", "250.5"}, {"disc_rate", "0"}, {"total", "250.5"},
                  {"sale_no", "ST1"}}},
      {"m_donate", {{"accessory_no", "001"}, {"accessory_name", "บำรุงวัด"}, {"accessory_type", "1"},
                    {"accessory_unit", "บาท"}, {"cut_stock", "0"}, {"price_1", "100"}}},
      {"m_donate", {{"accessory_no", "002"}, {"accessory_name", "ดอกไม้ธูปเทียน"}, {"accessory_type", "2"},
                    {"accessory_unit", "ชุด"}, {"cut_stock", "Y"}, {"price_1", "20"}}},
      {"h_person", {{"per_no", "ST1"}, {"per_name", "พระมหาสมปอง"}}},
      {"h_person", {{"per_no", "ST2"}, {"per_name", "นางสาวมาลี"}}},
  };
}

// Each test gets fresh copies of tables_, runs_ and printed_, so a test may edit the served rows
// without touching the others.
class DonationWindowTest : public TempleDatabaseTest {
 protected:
  // The fake processor is registered before the frame opens, so every statement a window runs goes
  // to it. The donation window opens as an MDI child of that frame, which the delete test checks
  // through ActiveMDIChild.
  void SetUp() override {
    TempleDatabaseTest::SetUp();
    FakeSQLProcessor::Register();
    // Each statement finds its row: a line's donation stands.
    FakeSQLProcessor::NextScript().rows_affected = 1;
    MdiFrame::Open();
  }
  void TearDown() override {
    // The windows close before the engine runtime ends.
    Application().DestroyComponents();
    user::ProcessEvents();
    TempleDatabaseTest::TearDown();
    FakeSQLProcessor::Unregister();
  }

  // Builds six layouts, one for each kind "0"/"1" and each view "0"/"1"/"2". Each layout records
  // kind followed by view, so kind 1 with view 2 adds "12" to printed_. The tables are served from
  // tables_ itself, and the tests change it after opening (a stored number, view7) and expect the
  // window to see the change. Every call makes a new window and repoints window_, so Written and
  // Parameter read the window opened last.
  Tdonate& Open() {
    DonationLayouts layouts;
    for (const char* kind : {"0", "1"}) {
      for (const char* view : {"0", "1", "2"}) {
        layouts.push_back({{kind, view}, [this, kind, view] { printed_.push_back(std::string(kind) + view); }});
      }
    }
    window_ = FormsApplication().CreateForm<Tdonate>(ServeTables(tables_, runs_), std::move(layouts));
    window_->Show();
    user::ProcessEvents();
    return *window_;
  }

  // The statement the window's last write ran, and one of its parameters.
  std::string Written() const { return window_->q_add_edit.SQL().Text(); }
  // The parameter is read from the same query component as Written, so it reflects only the last
  // write of the newest window.
  TParam& Parameter(const char* name) const { return *window_->q_add_edit.ParamByName(name); }
  // Counts every statement the fake processor ran, across all windows and since SetUp. The counts
  // the tests expect are therefore running totals.
  size_t Writes() const { return FakeSQLProcessor::Runs().size(); }

  // Changes only the first value of each sys_sys row, which DonationTables puts as prefix5. A
  // prefix with no stored donations makes the window ask for a first number.
  void SetPrefix(const std::string& prefix) {
    for (TableRow& row : tables_) {
      if (row.Table == "sys_sys") row.Values[0].Value = prefix;
    }
  }

  std::vector<TableRow> tables_ = DonationTables();
  std::vector<QueryStatement> runs_;
  std::vector<std::string> printed_;
  Tdonate* window_ = nullptr;
};

// The date 05/11/2024 shows as 2567, its Buddhist-era year (2024 + 543), in both the header box
// and the grid. The total is the sum of both lines, 1000 + 250.5, shown with a thousands separator
// and two decimals. The line edit and delete buttons show only while the donation has lines.
TEST_F(DonationWindowTest, OpensOnTheFirstDonationOfItsSeriesWithItsLinesAndTotal) {
  Tdonate& w = Open();
  EXPECT_EQ(seen::Caption(w), " การบริจาค...  ");
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000001");
  EXPECT_EQ(seen::Text(w.Edit19), "05/11/2567");
  EXPECT_EQ(seen::Text(w.Edit2), "นายสมชาย ใจดี");
  EXPECT_EQ(seen::Text(w.Edit3), "12 ถนนพระราม 4");
  EXPECT_EQ(seen::Text(w.Edit18), "ST1");
  EXPECT_EQ(seen::Text(w.Edit4), "บิดามารดา");
  EXPECT_EQ(w.DonationCustNo, "C0001");
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 2);
  EXPECT_EQ(seen::Cell(w.DBGrid2, 0, 1), "05/11/2567");
  EXPECT_EQ(seen::Cell(w.DBGrid2, 1, 6), "250.50");
  EXPECT_EQ(seen::Text(w.Label26), "1,250.50");
  EXPECT_TRUE(seen::Visible(w.Button6) && seen::Visible(w.Button7));
  EXPECT_FALSE(seen::Visible(w.Panel1));
  EXPECT_EQ(myVar.VatRate, 7);
  EXPECT_TRUE(w.Button16.Enabled() && w.Button11.Enabled() && !w.Button12.Enabled() && !w.Button14.Enabled());

  // DN671000002 has no donate rows, so the grid is empty and the total label is blank rather than
  // 0.00. The second Next stays put because XX671000009 belongs to another series.
  user::ClickButton(w.DBNavigator1, nbNext);
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000002");
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 0);
  EXPECT_EQ(seen::Text(w.Label26), "") << "a donation without lines shows no total";
  EXPECT_FALSE(seen::Visible(w.Button6) || seen::Visible(w.Button7));
  user::ClickButton(w.DBNavigator1, nbNext);
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000002") << "another series is not listed";
}

// Text is clipped if less than 90% of its measured width is inked. For example, if the text
// measures 80 pixels, at least 72 inked pixels must show in the strip right of the caption.
TEST_F(DonationWindowTest, TheTotalShowsWholeBesideItsCaption) {
  Tdonate& w = Open();
  ASSERT_EQ(seen::Text(w.Label26), "1,250.50");
  const QImage grab = GrabWindow(w);
  // The row of "รวมทั้งสิ้น", from after the caption to the page's right edge.
  const QRect caption = PlaceInWindow(w.Label25, w);
  const QRect page = PlaceInWindow(w.TabSheet1, w);
  // The strip starts 4 pixels past the caption's right edge, so the caption's own ink is not
  // counted as the total's.
  const QRect row(caption.right() + 4, caption.top(), page.right() - caption.right() - 4, caption.height());
  const QRect shown = InkedArea(grab, row);
  const int whole = TextWidth(w.Label26, "1,250.50");
  EXPECT_GE(shown.width(), whole * 9 / 10)
      << "the total shows " << shown.width() << " of its " << whole << " pixels";
}

// Opening the line panel must leave the header labels pixel-for-pixel as they were. Inside the
// panel's rectangle, no header control may show through.
TEST_F(DonationWindowTest, TheLinePanelHidesTheHeaderUnderItAndLeavesTheLabelsBesideIt) {
  Tdonate& w = Open();
  const QRect labels(PlaceInWindow(w.TabSheet1, w).topLeft(),
                     QPoint(PlaceInWindow(w.Edit16, w).left() - 1, PlaceInWindow(w.Edit4, w).bottom()));
  const QImage before = GrabWindow(w, labels);
  ASSERT_GT(InkedPixels(before, before.rect()), 0) << "no labels beside the header";
  user::Click(w.Button5);
  ASSERT_TRUE(seen::Visible(w.Panel1));
  EXPECT_EQ(GrabWindow(w, labels), before);
  // Where the panel is, the window shows the panel alone.
  const QImage window = GrabWindow(w, PlaceInWindow(w.Panel1, w));
  const QImage panel = GrabControl(w.Panel1);
  // Both grabs go to RGB32 so that only the drawn pixels are compared, not the image formats.
  EXPECT_EQ(window.convertToFormat(QImage::Format_RGB32), panel.convertToFormat(QImage::Format_RGB32));
  user::Click(w.Button8);
}

// In the line panel, Tab runs quantity, unit, unit price. After the panel closes and เพิ่ม starts
// a donation, Tab from the dedication box reaches Button14, Button15 and then the lines grid.
TEST_F(DonationWindowTest, TabGoesThroughThePageAsItReads) {
  Tdonate& w = Open();
  user::Click(w.Button5);
  user::Click(w.MaskEdit12);
  for (const TWinControl* next : std::initializer_list<const TWinControl*>{&w.Edit8, &w.MaskEdit13}) {
    user::PressTab();
    EXPECT_TRUE(seen::HasFocus(*next)) << next->Name();
  }
  user::Click(w.Button8);
  user::Click(w.Button16);
  user::Click(w.Edit4);
  for (const TWinControl* next : std::initializer_list<const TWinControl*>{&w.Button14, &w.Button15, &w.DBGrid2}) {
    user::PressTab();
    EXPECT_TRUE(seen::HasFocus(*next)) << next->Name();
  }
}

// A delete of the donation shown, refused for its lines or done, leaves the
// keyboard on the delete button, shown, in the window in front.
TEST_F(DonationWindowTest, AHeaderDeleteLeavesTheFocusShownOnItsButtonInTheWindowInFront) {
  // A second MDI child exists first, so the check that the donation window stays the active child
  // is not trivially true.
  FormsApplication().CreateForm<OtherWindow>()->Show();
  Tdonate& w = Open();
  // The first pass stays on DN671000001, whose lines make the delete a refusal acknowledged with
  // OK. The second pass moves to DN671000002 and confirms the delete with Yes. Each answer is
  // queued before Enter presses the button.
  for (const bool has_lines : {true, false}) {
    SCOPED_TRACE(has_lines ? "refused" : "deleted");
    if (!has_lines) user::ClickButton(w.DBNavigator1, nbNext);
    w.Button17.SetFocus();
    Dialogs().Answer(has_lines ? mrOk : mrYes);
    user::PressEnter();
    EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &w);
    EXPECT_TRUE(seen::HasFocus(w.Button17));
    EXPECT_TRUE(seen::ShowsFocusOnAControl(w));
  }
  EXPECT_EQ(Parameter("pbill_no").AsString(), "DN671000002");
}

// The header's buttons pressed by Enter leave the keyboard shown where the
// clerk goes on: in the donor's box while a donation is entered, on the
// lines' เพิ่ม of the donation shown after ยกเลิก, never on the quit button.
TEST_F(DonationWindowTest, TheHeaderButtonsPressedByEnterLeaveTheFocusShownWhereTheClerkGoesOn) {
  Tdonate& w = Open();
  // Each step is a button pressed by Enter, whether the header is then in entry, and which control
  // must then hold the shown focus.
  struct Step {
    const char* name;
    TButton* button;
    bool entering;
    TWinControl* focus_after;
  };
  for (const Step& step : {Step{"แก้ไข", &w.Button11, true, &w.Edit2}, Step{"ยกเลิก", &w.Button13, false, &w.Button5},
                           Step{"เพิ่ม", &w.Button16, true, &w.Edit2},
                           Step{"ยกเลิก after เพิ่ม", &w.Button13, false, &w.Button5}}) {
    step.button->SetFocus();
    user::PressEnter();
    // Any state other than kNormal counts as entering, so both edit and add satisfy a step marked
    // true.
    EXPECT_EQ(w.HeaderState() != DocumentState::kNormal, step.entering) << step.name;
    EXPECT_TRUE(seen::ShowsFocusOnAControl(w)) << step.name;
    EXPECT_TRUE(seen::HasFocus(*step.focus_after)) << step.name;
    EXPECT_FALSE(seen::HasFocus(w.Button3)) << step.name << ": a reflex Enter would close the window";
  }
}

// A new donation shows the placeholder TEMP000000 until its save assigns the real number. Its date
// is today's, in Thai text.
TEST_F(DonationWindowTest, ANewDonationStartsBlankAndCancelReturnsToTheDonationShownBefore) {
  Tdonate& w = Open();
  user::ClickButton(w.DBNavigator1, nbNext);
  user::Click(w.Button16);
  EXPECT_EQ(w.HeaderState(), DocumentState::kAdd);
  EXPECT_EQ(seen::Text(w.Edit16), "TEMP000000");
  EXPECT_EQ(seen::Text(w.Edit19), DateToThaiText(Date()));
  EXPECT_EQ(seen::Text(w.Edit2), "");
  EXPECT_TRUE(seen::HasFocus(w.Edit2));
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 0);
  EXPECT_TRUE(w.Button12.Enabled() && w.Button14.Enabled() && !w.Button16.Enabled() && !w.Button5.Enabled());
  w.Edit4.SetFocus();
  user::Type("แม่");
  EXPECT_EQ(seen::Text(w.Edit4), "แม่") << "the dedication is typed";

  // Cancel returns to DN671000002, the donation shown before เพิ่ม, and drops the typed dedication
  // by making the box read-only again.
  user::Click(w.Button13);
  EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000002");
  EXPECT_TRUE(w.Edit4.ReadOnly());
  EXPECT_TRUE(w.Button16.Enabled() && w.Button5.Enabled());
}

// After the second Open, window_ and the helpers point at the second window. The state, number and
// donor of each window are read directly from it here.
TEST_F(DonationWindowTest, TwoWindowsKeepTheirOwnStateDonorAndNumber) {
  Tdonate& first = Open();
  Tdonate& second = Open();
  user::ClickButton(second.DBNavigator1, nbNext);
  user::Click(first.Button16);
  first.DonationCustNo = "C0009";
  EXPECT_EQ(first.HeaderState(), DocumentState::kAdd);
  EXPECT_EQ(second.HeaderState(), DocumentState::kNormal);
  EXPECT_EQ(second.CurrentNumber(), "DN671000002");
  EXPECT_EQ(second.DonationCustNo, "");
  EXPECT_EQ(seen::Text(second.Edit16), "DN671000002");
}

// The highest number of the DN67 series is DN671000002, so the new donation becomes DN671000003;
// XX671000009 is outside the series and ignored. Comparing rfind(..., 0) with 0 checks that the
// statement starts with the text, including its leading space. A new donation has no lines, so its
// stored total is 0.
TEST_F(DonationWindowTest, SavingANewDonationNumbersItAfterTheHighestOfItsSeries) {
  Tdonate& w = Open();
  ASSERT_EQ(seen::Text(w.Label26), "1,250.50");
  user::Click(w.Button16);
  EXPECT_EQ(seen::Text(w.Label26), "") << "no total of the donation shown before";
  w.DonationCustNo = "C0002";
  user::Click(w.Button12);
  ASSERT_EQ(Writes(), 1u);
  EXPECT_EQ(Written().rfind(" insert into g_donate_2 ", 0), 0u) << Written();
  EXPECT_EQ(Parameter("pbill_no").AsString(), "DN671000003");
  EXPECT_EQ(Parameter("pcust_no").AsString(), "C0002");
  EXPECT_EQ(Parameter("ptotal").AsFloat(), 0);
  EXPECT_EQ(Parameter("pbeg_date").AsDateTime(), 0);
  EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
  EXPECT_TRUE(w.Button16.Enabled() && !w.Button12.Enabled());

  // Editing stores the total of the lines and keeps the number.
  user::ClickButton(w.DBNavigator1, nbFirst);
  user::Click(w.Button11);
  user::Click(w.Button12);
  EXPECT_EQ(Written().rfind(" update g_donate_2 ", 0), 0u) << Written();
  EXPECT_EQ(Parameter("pbill_no").AsString(), "DN671000001");
  // The edit stores the lines' sum, 1000 + 250.5, not the header's stored total.
  EXPECT_EQ(Parameter("ptotal").AsFloat(), 1250.5);
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000001") << "back to the edited donation";
}

// NEW6 has no stored donations, so saving prompts for a first number. The input answer and the
// message's OK are queued in the order the dialogs appear.
TEST_F(DonationWindowTest, AFirstNumberThatIsNotSixDigitsStoresNothingAndStaysInAdd) {
  SetPrefix("NEW6");
  Tdonate& w = Open();
  user::Click(w.Button16);
  Dialogs().AnswerInput("12");
  Dialogs().Answer(mrOk);
  user::Click(w.Button12);
  EXPECT_EQ(Dialogs().Transcript().back().text, "ไม่ครบ 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ.");
  EXPECT_EQ(Writes(), 0u);
  EXPECT_EQ(w.HeaderState(), DocumentState::kAdd);
  EXPECT_TRUE(w.Button12.Enabled());

  Dialogs().AnswerInput("000001");
  user::Click(w.Button12);
  // In every number these tests expect, a 1 sits between the four-character prefix and the six
  // digits: NEW6 + 1 + 000001 gives NEW61000001, and DN67 + 1 + 000003 gives DN671000003.
  EXPECT_EQ(Parameter("pbill_no").AsString(), "NEW61000001");
}

// A throw before the commit must roll the transaction back and leave the window in add. The number
// it had computed, DN671000003, stays shown but is not kept.
TEST_F(DonationWindowTest, ASaveThatFailsBeforeItsCommitKeepsNothingAndTheNextSaveNumbersAgain) {
  Tdonate& w = Open();
  user::Click(w.Button16);
  w.BeforeCommit = [] { throw std::runtime_error("table locked by another user"); };
  Dialogs().Answer(mrOk);
  user::Click(w.Button12);
  EXPECT_EQ(Dialogs().Transcript().back().text,
            "ยังไม่สามารถบันทึกได้ตอนนี้ USER อื่น กำลัง  LOCK  ข้อมูลอยู่ รอสักครู่.  แล้วลองใหม่อีกครั้ง ... ");
  EXPECT_FALSE(w.Database1.InTransaction()) << "rolled back";
  EXPECT_EQ(w.HeaderState(), DocumentState::kAdd);
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000003");

  // Another copy stored that number meanwhile: the next save numbers again.
  tables_.push_back({"g_donate_2", {{"bill_no", "DN671000003"}, {"bill_date", "07/11/2024"}}});
  w.BeforeCommit = nullptr;
  user::Click(w.Button12);
  EXPECT_EQ(Parameter("pbill_no").AsString(), "DN671000004");
  EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
}

TEST_F(DonationWindowTest, ALinePickedFromTheCatalogueIsSavedWithItsStockPosting) {
  Tdonate& w = Open();
  // Each case lists the catalogue row clicked, the values expected in the line boxes, whether
  // focus goes to the name box, and the stock flag expected in the insert.
  struct Case {
    int row;
    const char* code;
    const char* unit;
    const char* price;
    bool name_typed;
    int stk_post;
  };
  // Code 001 has cut_stock 0 and is saved with stk_post 5. Code 002 has cut_stock Y, is saved with
  // stk_post 1 and takes a typed name. The quantity is 1, so the total equals the catalogue price.
  for (const Case& c : {Case{0, "001", "บาท", "100", false, 5}, Case{1, "002", "ชุด", "20", true, 1}}) {
    SCOPED_TRACE(c.code);
    user::Click(w.Button5);
    ASSERT_TRUE(seen::Visible(w.Panel1));
    EXPECT_TRUE(seen::HasFocus(w.Edit7));
    user::ClickCell(w.DBGrid3, c.row, 0);
    EXPECT_EQ(seen::Text(w.Edit9), c.code);
    EXPECT_EQ(seen::Text(w.MaskEdit12), "1");
    EXPECT_EQ(seen::Text(w.Edit8), c.unit);
    EXPECT_EQ(seen::Text(w.MaskEdit15), c.price);
    EXPECT_EQ(seen::HasFocus(w.Edit10), c.name_typed) << "only a purpose with cut_stock Y takes a typed name";
    // The typed text lands after the catalogue name, giving the stored "ดอกไม้ธูปเทียน สีขาว".
    if (c.name_typed) user::Type(" สีขาว");
    user::Click(w.Button9);
    EXPECT_EQ(Written().rfind(" insert into donate ", 0), 0u) << Written();
    EXPECT_EQ(Parameter("pbill_no").AsString(), "DN671000001");
    EXPECT_EQ(Parameter("pstk_post").AsInteger(), c.stk_post);
    EXPECT_EQ(Parameter("paccessory_name").AsString(), c.name_typed ? "ดอกไม้ธูปเทียน สีขาว" : "บำรุงวัด");
    EXPECT_EQ(Parameter("ptotal").AsFloat(), std::stod(c.price));
    EXPECT_FALSE(seen::Visible(w.Panel1));
    EXPECT_TRUE(seen::HasFocus(w.Button5));
  }
}

TEST_F(DonationWindowTest, ACodeTypedWithoutAPickIsLookedUpAndAnUnknownOneIsRefused) {
  Tdonate& w = Open();
  user::Click(w.Button5);
  // After 002 is picked, changing the code box by hand must look the code up again instead of
  // keeping 002's values.
  user::ClickCell(w.DBGrid3, 1, 0);  // "002", cut_stock Y
  struct Case {
    const char* code;
    size_t writes;
    int stk_post;
  };
  // A line saved holds its donation, then inserts.
  for (const Case& c : {Case{"999", 0, 0}, Case{"001", 2, 5}}) {
    w.Edit9.SetText(c.code);
    if (c.writes == 0) Dialogs().Answer(mrOk);
    user::Click(w.Button9);
    EXPECT_EQ(Writes(), c.writes) << c.code;
    if (c.writes == 0) {
      EXPECT_EQ(Dialogs().Transcript().back().text, "ไม่พบข้อมูลนี้...");
      EXPECT_TRUE(seen::Visible(w.Panel1)) << "the line stays open to be mended";
    } else {
      EXPECT_EQ(Parameter("pstk_post").AsInteger(), c.stk_post) << "the stock flag of the code saved";
      EXPECT_EQ(Parameter("paccessory_type").AsString(), "1");
    }
  }
}

// The unit box is read-only while no line is being entered and becomes typeable once a purpose is
// found.
TEST_F(DonationWindowTest, ACodeTypedWithEnterPicksItsPurposeAndAnUnknownOneIsToldInItsBox) {
  Tdonate& w = Open();
  EXPECT_TRUE(w.Edit8.ReadOnly()) << "no line is entered";
  w.Button5.SetFocus();
  user::PressEnter();
  user::Click(w.Edit9);
  user::Type("999");
  Dialogs().Answer(mrOk);
  // Exactly one dialog means the unknown code is reported once. Focus goes back to the code box,
  // and the name box stays empty.
  user::PressEnter();
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "ไม่พบข้อมูลนี้...");
  EXPECT_TRUE(seen::HasFocus(w.Edit9));
  EXPECT_EQ(seen::Text(w.Edit10), "");

  w.Edit9.SelectAll();
  user::Type("002");
  user::PressEnter();
  // Finding 002 fills name, unit, quantity 1 and unit price 20. The total shown is 1 × 20 = 20.
  EXPECT_EQ(seen::Text(w.Edit10), "ดอกไม้ธูปเทียน");
  EXPECT_EQ(seen::Text(w.Edit8), "ชุด");
  EXPECT_EQ(seen::Text(w.MaskEdit12), "1");
  EXPECT_EQ(seen::Text(w.MaskEdit13), "20");
  EXPECT_EQ(seen::Text(w.MaskEdit15), "20");
  EXPECT_TRUE(seen::HasFocus(w.Edit10)) << "cut_stock Y: the name may be typed over";
  // Two Enters from the name box bring focus to the unit box.
  user::PressEnter();
  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(w.Edit8));
  w.Edit8.SelectAll();
  user::Type("กล่อง");
  EXPECT_EQ(seen::Text(w.Edit8), "กล่อง") << "the unit is corrected by typing";
  for (const TWinControl* next :
       std::initializer_list<const TWinControl*>{&w.MaskEdit13, &w.MaskEdit15, &w.Button9}) {
    user::PressEnter();
    EXPECT_TRUE(seen::HasFocus(*next)) << next->Name();
  }
  // This Enter presses the focused save button, Button9. The insert carries the typed unit, not
  // the catalogue's.
  user::PressEnter();
  EXPECT_EQ(Written().rfind(" insert into donate ", 0), 0u) << Written();
  EXPECT_EQ(Parameter("paccessory_no").AsString(), "002");
  EXPECT_EQ(Parameter("paccessory_name").AsString(), "ดอกไม้ธูปเทียน");
  EXPECT_EQ(Parameter("punit_name").AsString(), "กล่อง");
  EXPECT_EQ(Parameter("ptotal").AsFloat(), 20);
  EXPECT_TRUE(w.Edit8.ReadOnly());

  ASSERT_TRUE(seen::HasFocus(w.Button5));
  user::PressEnter();
  // The unit box is cleared when a new line starts.
  EXPECT_EQ(seen::Text(w.Edit8), "") << "a new line starts without the unit of the line before";
}

// After a save by Enter, focus sits on the lines' เพิ่ม (Button5). The following Enter must open a
// line, not close the window; Newest confirms the window still exists.
TEST_F(DonationWindowTest, SavingADonationByEnterLeavesTheNextEnterToStartItsFirstLine) {
  Tdonate& w = Open();
  w.Button16.SetFocus();
  user::PressEnter();
  ASSERT_EQ(w.HeaderState(), DocumentState::kAdd);
  w.Button12.SetFocus();
  user::PressEnter();
  ASSERT_EQ(w.HeaderState(), DocumentState::kNormal);
  EXPECT_EQ(Parameter("pbill_no").AsString(), "DN671000003");
  EXPECT_TRUE(seen::HasFocus(w.Button5));
  user::PressEnter();
  ASSERT_EQ(FormsApplication().Newest<Tdonate>(), &w) << "the Enter after the save closed the window";
  EXPECT_TRUE(seen::Visible(w.Panel1)) << "the Enter after the save starts a line";
  EXPECT_TRUE(seen::HasFocus(w.Edit7));
}

TEST_F(DonationWindowTest, AnUnknownCodeIsToldBeforeTheAmountsAndAnAmountThatIsNoNumberNamesItsBox) {
  Tdonate& w = Open();
  // Each case gives the code typed, the amount box made wrong (or none), the text typed into it,
  // and the message expected.
  struct Case {
    const char* code;
    TMaskEdit* box;
    const char* typed;
    const char* message;
  };
  // The unknown code is refused even though the amount boxes are left empty, so the code is
  // checked before any amount.
  for (const Case& c : {Case{"NOPE", nullptr, "", "ไม่พบข้อมูลนี้..."},
                        Case{"001", &w.MaskEdit13, "abc", "กรุณาใส่ตัวเลขในช่อง ราคาหน่วยละ"},
                        Case{"001", &w.MaskEdit12, " ", "กรุณาใส่ตัวเลขในช่อง จำนวน"}}) {
    SCOPED_TRACE(c.message);
    user::Click(w.Button5);
    user::Click(w.Edit9);
    user::Type(c.code);
    if (c.box != nullptr) {
      // Only the named box gets the bad text, and the other amount box gets a valid 2. That way
      // the message can come only from the named box.
      for (TMaskEdit* box : {&w.MaskEdit12, &w.MaskEdit13}) {
        user::Click(*box);
        user::Type(box == c.box ? c.typed : "2");
      }
    }
    Dialogs().Answer(mrOk);
    user::Click(w.Button9);
    EXPECT_EQ(Dialogs().Transcript().back().text, c.message);
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(seen::Visible(w.Panel1)) << "the line stays open to be mended";
    if (c.box != nullptr) {
      EXPECT_TRUE(seen::HasFocus(*c.box)) << "the box named is the one to mend";
      // Typing 3 leaves exactly "3", which shows the bad text was selected and replaced.
      user::Type("3");
      EXPECT_EQ(seen::Text(*c.box), "3") << "its text was selected";
    }
    user::Click(w.Button8);
  }
}

TEST_F(DonationWindowTest, EditingALineChangesOnlyThatLineAndDeletingOneAsksFirst) {
  Tdonate& w = Open();
  // This selects the second line: 002 at 250.5.
  user::ClickCell(w.DBGrid2, 1, 2);
  user::Click(w.Button6);
  EXPECT_EQ(seen::Text(w.Edit9), "002");
  EXPECT_EQ(seen::Text(w.MaskEdit13), "250.5");
  EXPECT_TRUE(w.Edit9.ReadOnly());
  // Doubling the quantity makes the total 2 × 250.5 = 501. The update is keyed by bill_id 2, so
  // the other line stays as it was.
  w.MaskEdit12.SetText("2");
  user::Click(w.Button9);
  EXPECT_EQ(Written().rfind(" update donate ", 0), 0u) << Written();
  EXPECT_EQ(Parameter("pbill_id").AsInteger(), 2);
  EXPECT_EQ(Parameter("ptotal").AsFloat(), 501);

  // After the line update, the count stands at 2. Answering No must keep it there; Yes deletes
  // line bill_id 1.
  user::ClickCell(w.DBGrid2, 0, 2);
  Dialogs().Answer(mrNo);
  user::Click(w.Button7);
  EXPECT_EQ(Writes(), 2u) << "No deletes nothing";
  Dialogs().Answer(mrYes);
  user::Click(w.Button7);
  EXPECT_EQ(Written().rfind(" delete from donate ", 0), 0u) << Written();
  EXPECT_EQ(Parameter("q_bill_id").AsInteger(), 1);
}

TEST_F(DonationWindowTest, SearchingAgainWhileALineIsEditedKeepsATypedUnitUnlessAnotherPurposeIsFound) {
  Tdonate& w = Open();
  user::ClickCell(w.DBGrid2, 1, 2);
  user::Click(w.Button6);
  ASSERT_EQ(seen::Text(w.Edit8), "ชุด");
  user::Click(w.Edit8);
  w.Edit8.SelectAll();
  user::Type("กล่อง");
  struct Case {
    const char* code;
    const char* unit;
  };
  // Searching 002 again keeps the typed กล่อง. Finding 001, another purpose, replaces the unit
  // with 001's บาท.
  for (const Case& c : {Case{"002", "กล่อง"}, Case{"001", "บาท"}}) {
    user::Click(w.Edit7);
    w.Edit7.SelectAll();
    user::Type(c.code);
    user::PressEnter();
    EXPECT_EQ(seen::Text(w.Edit9), c.code);
    EXPECT_EQ(seen::Text(w.Edit8), c.unit) << c.code;
  }
}

// Refusing the delete leaves the header and line buttons usable. DN671000002 has no lines, so Yes
// deletes it by its number.
TEST_F(DonationWindowTest, ADonationWithLinesCannotBeDeleted) {
  Tdonate& w = Open();
  Dialogs().Answer(mrOk);
  user::Click(w.Button17);
  EXPECT_EQ(Dialogs().Transcript().back().text, "มีข้อมูลในรายการย่อย... ต้องลบออกก่อน ");
  EXPECT_EQ(Writes(), 0u);
  EXPECT_TRUE(w.Button17.Enabled() && w.Button5.Enabled());

  user::ClickButton(w.DBNavigator1, nbNext);
  Dialogs().Answer(mrYes);
  user::Click(w.Button17);
  EXPECT_EQ(Parameter("pbill_no").AsString(), "DN671000002");
}

// Button18 hands over kind 0 and Button19 kind 1. Logo, preview and margins come from sys_sys.
// With view7 set to 2, the layouts "02" and "12" run.
TEST_F(DonationWindowTest, ThePrintButtonsHandTheDonationToTheLayoutOfItsKindAndView) {
  Tdonate& w = Open();
  user::Click(w.Button18);
  EXPECT_EQ(myVar.PrintBillNo, "DN671000001");
  EXPECT_EQ(myVar.PrintDocKind, "0");
  EXPECT_EQ(myVar.PrintDocTitle, "ใบรับบริจาค");
  EXPECT_EQ(myVar.PrintLogo, "1");
  EXPECT_EQ(myVar.PrintPreview, "0");
  EXPECT_EQ(myVar.PrintTop, 10);
  EXPECT_EQ(myVar.PrintLeft, 5);
  user::Click(w.Button19);
  EXPECT_EQ(myVar.PrintDocKind, "1");
  EXPECT_EQ(myVar.PrintDocTitle, "ใบอนุโมทนาบัตร");
  EXPECT_EQ(printed_, (std::vector<std::string>{"02", "12"}));

  // Value index 4 of the sys_sys row is view7. No layout was built for view 9, so printing adds
  // nothing to printed_.
  tables_[0].Values[4].Value = "9";  // VIEW7 with no layout
  user::Click(w.Button18);
  EXPECT_EQ(printed_.size(), 2u) << "nothing opens";
}

// In edit, Enter walks the donor boxes in the order listed.
TEST_F(DonationWindowTest, EnterMovesAlongTheHeaderAndTheStaffAndNumberPagesFindByPrefix) {
  Tdonate& w = Open();
  user::Click(w.Button11);
  w.Edit2.SetFocus();
  for (TEdit* next : {&w.Edit3, &w.Edit21, &w.Edit22, &w.Edit23, &w.Edit24, &w.Edit25}) {
    user::PressEnter();
    EXPECT_TRUE(seen::HasFocus(*next)) << next->Name();
  }

  user::Click(w.Button15);
  EXPECT_TRUE(seen::Visible(w.Edit11) && seen::HasFocus(w.Edit11));
  // Item 1 switches the staff search to names. "นาง" matches only นางสาวมาลี (ST2), so picking it
  // fills the staff box and the staff number.
  user::ClickItem(w.RadioGroup3, 1);
  EXPECT_EQ(seen::Text(w.Label21), "ค้นหาโดยชื่อ");
  user::Type("นาง");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(w.Button22));
  user::Click(w.Button22);
  EXPECT_EQ(seen::Text(w.Edit18), "นางสาวมาลี");
  EXPECT_EQ(w.StaffNo(), "ST2");
  EXPECT_TRUE(seen::Visible(w.Edit2));
  // Cancel leaves the edit opened above before the number search is tried.
  user::Click(w.Button13);

  // The number search hides its own button while open. Typing the prefix DN6710000 finds
  // DN671000001.
  user::Click(w.Button2);
  EXPECT_FALSE(seen::Visible(w.Button2));
  user::Type("DN6710000");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(w.Button1));
  user::Click(w.Button1);
  EXPECT_TRUE(seen::Visible(w.Button2));
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000001");
}

}  // namespace
