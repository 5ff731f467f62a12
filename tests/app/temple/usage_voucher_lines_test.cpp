// The line page of the hall usage voucher window: the item offered for a new
// line, the amount, meter readings, the remaining stock, the booking check,
// what a line save and delete store, and an edit of a line another user
// deleted meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/ThaiDateText.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/temple/support/UsageVoucherTest.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// P01 is a utility that cuts no stock, and A01 is an article that does. A01 has 6 + 4 = 10
// received, and HALL1000003 has posted lines of 4 and 3 plus an unposted line of 2, which leaves 3
// in stock.
class UsageVoucherLines : public UsageVoucher {
 protected:
  void SetUp() override {
    UsageVoucher::SetUp();
    Store({{"g_public", {{"accessory_no", "P01"}, {"accessory_name", "ค่าไฟฟ้า"}, {"accessory_type", "1"},
                         {"unit", "หน่วย"}, {"price_1", "8"}, {"cut_stock", "N"}}},
           {"g_accessory", {{"accessory_no", "A01"}, {"accessory_name", "ผ้าไตร"}, {"accessory_type", "2"},
                            {"unit", "ชุด"}, {"price_1", "350"}, {"cut_stock", "Y"}}},
           {"h_fill", {{"fill_no", "F1"}, {"accessory_no", "A01"}, {"qty", "6"}}},
           {"h_fill", {{"fill_no", "F2"}, {"accessory_no", "A01"}, {"qty", "4"}}},
           {"h_temple", {{"work_no", "HALL1000003"}, {"accessory_no", "A01"}, {"accessory_type", "2"},
                         {"qty", "4"}, {"price", "350"}, {"stk_post", "1"}}},
           {"h_temple", {{"work_no", "HALL1000003"}, {"accessory_no", "A01"}, {"accessory_type", "2"},
                         {"qty", "3"}, {"price", "350"}, {"stk_post", "1"}, {"price_level", "2"},
                         {"check_in", "07/03/2024"}, {"check_out", "07/03/2024"}}},
           {"h_temple", {{"work_no", "HALL1000003"}, {"accessory_no", "A01"}, {"accessory_type", "2"},
                         {"qty", "2"}, {"price", "350"}, {"stk_post", "0"}}}});
  }

  // The lines stored for the voucher, with the named columns.
  Rows StoredLines(const std::string& work_no, const std::vector<std::string>& columns) {
    // work_no is put first so each row can be matched to the voucher and then erased, leaving only
    // the columns that were asked for.
    std::vector<std::string> with_number = columns;
    with_number.insert(with_number.begin(), "work_no");
    Rows rows;
    for (std::vector<std::string>& row : Stored("h_temple", with_number)) {
      if (row[0] != work_no) continue;
      row.erase(row.begin());
      rows.push_back(row);
    }
    return rows;
  }

  // Selecting everything before typing makes the typed text replace the box's content instead of
  // adding to it.
  static void Retype(TEdit& box, const std::string& text) {
    user::Click(box);
    box.SelectAll();
    user::Type(text);
  }

  // Adds a line of the item through the type group and the code.
  static void StartLineOf(Tadd_edit& w, int type, const std::string& code) {
    user::Click(*w.Button5);
    user::ClickItem(*w.RadioGroup5, type);
    Retype(*w.Edit9, code);
    user::PressEnter();
  }

  // Collects every dialog text in the order it was shown, confirmations and errors alike.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& entry : Dialogs().Transcript()) texts.push_back(entry.text);
    return texts;
  }
};

TEST_F(UsageVoucherLines, ANewLineIsTheUseOfTheVouchersSiteAndStoresItsAmount) {
  SetSetting("tax_status", "1");
  SetSetting("tax_rate", "10");
  // The staff number set here is the one stored on the new line.
  myVar.CurrentStaffNo = "ST00000001";
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  user::Click(*w.Button5);
  // A new line on a hall offers the site itself as a read-only item, with today's dates, a
  // quantity of 1 and the site's price of 1500.
  EXPECT_EQ(seen::Text(*w.Edit9), "H01");
  EXPECT_EQ(seen::Text(*w.Edit10), "ศาลาการเปรียญ");
  EXPECT_TRUE(w.Edit9->ReadOnly());
  EXPECT_EQ(seen::Text(*w.MaskEdit1), DateToThaiText(Date()));
  EXPECT_EQ(seen::Text(*w.MaskEdit2), DateToThaiText(Date()));
  EXPECT_EQ(seen::Text(*w.MaskEdit12), "1");
  EXPECT_EQ(seen::Text(*w.MaskEdit13), "1500");
  EXPECT_EQ(seen::Text(*w.MaskEdit15), "0.00");
  EXPECT_FALSE(seen::Visible(*w.Panel1));
  EXPECT_FALSE(seen::Visible(*w.MaskEdit11));
  EXPECT_FALSE(w.Panel5->Enabled());

  // 3 × 150 = 450, and a 10 percent discount takes 45 off, which gives 405; Enter in the discount
  // box works out the amount and moves the focus to the save button.
  Retype(*w.MaskEdit12, "3");
  Retype(*w.MaskEdit13, "150");
  Retype(*w.MaskEdit14, "10");
  user::PressEnter();
  EXPECT_EQ(seen::Text(*w.MaskEdit15), "405");
  EXPECT_TRUE(seen::HasFocus(*w.Button9));
  user::Click(*w.Button9);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  // The line takes the voucher's site and member, the current staff number and an empty price
  // level.
  EXPECT_EQ(StoredLines("HALL1000002", {"accessory_no", "accessory_type", "qty", "price", "disc_rate", "tax_rate",
                                        "total", "work_room", "mem_no", "staff_no", "fg_clear", "stk_post",
                                        "price_level"})
                .back(),
            (std::vector<std::string>{"H01", "0", "3", "150", "10", "7", "405", "H01", "0000002", "ST00000001", "1",
                                      "0", ""}));
  // The grid now shows the voucher's two stored lines plus the new one, and the focus returns to
  // the add button for the next line.
  EXPECT_EQ(seen::RowCount(*w.DBGrid2), 3);
  EXPECT_TRUE(w.Panel5->Enabled());
  EXPECT_TRUE(seen::HasFocus(*w.Button5));
}

// A type-1 item shows the meter panel: readings of 1200 and 1350 give a quantity of 150, and the
// stored total of 1200 is 150 × 8.
TEST_F(UsageVoucherLines, MeterReadingsGiveTheQuantityAndAreStored) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  StartLineOf(w, 1, "P01");
  EXPECT_TRUE(seen::Visible(*w.Panel1));
  EXPECT_EQ(seen::Text(*w.MaskEdit13), "8");
  user::PressEnter();  // from date
  user::PressEnter();  // to date
  EXPECT_TRUE(seen::HasFocus(*w.Edit3));
  w.Edit3->SelectAll();
  user::Type("1200");
  user::PressEnter();
  w.Edit4->SelectAll();
  user::Type("1350");
  user::PressEnter();
  EXPECT_EQ(seen::Text(*w.MaskEdit12), "150");
  EXPECT_TRUE(seen::HasFocus(*w.MaskEdit13));
  user::Click(*w.Button9);
  EXPECT_EQ(StoredLines("HALL1000002", {"accessory_no", "check_first", "check_last", "qty", "total"}).back(),
            (std::vector<std::string>{"P01", "1200", "1350", "150", "1200"}));
}

TEST_F(UsageVoucherLines, AnArticleOffersWhatRemainsAndRefusesMore) {
  Tadd_edit& w = Open();
  PickSite(w, "H02");
  StartLineOf(w, 2, "A01");
  EXPECT_TRUE(seen::Visible(*w.MaskEdit11));
  EXPECT_EQ(seen::Text(*w.MaskEdit11), "3") << "10 received, 4 and 3 taken out of stock";
  // Asking for 4 when only 3 remain is refused, nothing is stored, and the entry page stays open
  // so the quantity can be fixed.
  Retype(*w.MaskEdit12, "4");
  Dialogs().Answer(mrOk);
  user::Click(*w.Button9);
  EXPECT_EQ(Messages(), std::vector<std::string>{"จำนวนไม่เพียงพอ ...ใช้ได้สูงสุด 3"});
  EXPECT_EQ(StoredLines("HALL1000003", {"qty"}).size(), 3u);
  EXPECT_EQ(w.PageControl1->ActivePage(), w.edit);

  Retype(*w.MaskEdit12, "2");
  user::Click(*w.Button9);
  // The accepted line is posted to stock and takes its unit from the item.
  EXPECT_EQ(StoredLines("HALL1000003", {"qty", "stk_post", "unit"}).back(),
            (std::vector<std::string>{"2", "1", "ชุด"}));
}

TEST_F(UsageVoucherLines, EditingALineGivesItsOwnQuantityBackAndKeepsItsPriceLevelOnly) {
  Tadd_edit& w = Open();
  PickSite(w, "H02");
  EXPECT_EQ(seen::Cell(*w.DBGrid2, 1, 2), "07/03/2567") << "dates show the Buddhist-era year";
  user::ClickCell(*w.DBGrid2, 1, 0);  // the line of 3
  user::Click(*w.Button6);
  // The stock check adds back the edited line's own quantity to what remains, so 5 is allowed.
  EXPECT_EQ(seen::Text(*w.MaskEdit11), "6") << "3 remain, and the line's own 3";
  EXPECT_EQ(seen::Text(*w.MaskEdit12), "3");
  Retype(*w.MaskEdit12, "5");
  user::Click(*w.Button9);
  // The edit keeps the stored price level of 2.
  EXPECT_EQ(StoredLines("HALL1000003", {"qty", "price_level"})[1], (std::vector<std::string>{"5", "2"}));

  // A new line does not take the price level of the line edited before.
  StartLineOf(w, 2, "A01");
  // The new line is stored with an empty price level, not the 2 kept from the line edited before.
  Retype(*w.MaskEdit12, "1");
  user::Click(*w.Button9);
  EXPECT_EQ(StoredLines("HALL1000003", {"qty", "price_level"}).back(), (std::vector<std::string>{"1", ""}));
}

TEST_F(UsageVoucherLines, ALineEditedWhileAnotherUserDeletedItSaysSoAndIsNotStoredAgain) {
  Tadd_edit& w = Open();
  PickSite(w, "H02");
  user::ClickCell(*w.DBGrid2, 1, 0);  // the line of 3
  user::Click(*w.Button6);
  Retype(*w.MaskEdit12, "1");
  TVTRTable& lines = OtherUser("h_temple");
  lines.Open();
  // The line found by a quantity of 3 is the one the window is editing; the other user deletes it
  // before the window saves.
  ASSERT_TRUE(lines.Locate("qty", Variant(3.0), {}));
  lines.Delete();
  lines.Close();
  Dialogs().Answer(mrOk);
  user::Click(*w.Button9);
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kRecordDeletedMessage)});
  EXPECT_FALSE(w.Database1.InTransaction());
  // Only the other two lines remain, and the edit does not write the deleted line back.
  EXPECT_EQ(StoredLines("HALL1000003", {"qty"}), (Rows{{"4"}, {"2"}}));
  EXPECT_EQ(w.PageControl1->ActivePage(), w.main) << "the line entry ended";
  EXPECT_EQ(seen::RowCount(*w.DBGrid2), 2) << "the lines stored now";
}

TEST_F(UsageVoucherLines, AnotherUsersLineSavedMeanwhileCountsAtTheSave) {
  Tadd_edit& w = Open();
  PickSite(w, "H02");
  StartLineOf(w, 2, "A01");
  Retype(*w.MaskEdit12, "3");
  // A posted line on another voucher, stored after the entry began, lowers the remaining stock
  // from 3 to 2, and the save takes this into account.
  Store({{"h_temple", {{"work_no", "HALL1000009"}, {"accessory_no", "A01"}, {"qty", "1"}, {"stk_post", "1"}}}});
  Dialogs().Answer(mrOk);
  user::Click(*w.Button9);
  EXPECT_EQ(Messages(), std::vector<std::string>{"จำนวนไม่เพียงพอ ...ใช้ได้สูงสุด 2"});
  EXPECT_EQ(StoredLines("HALL1000003", {"qty"}).size(), 3u);
}

TEST_F(UsageVoucherLines, ACodeOfNoItemIsReportedAndEmptiesTheLine) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  StartLineOf(w, 2, "A01");
  Dialogs().Answer(mrOk);
  // Z9 matches no item, so after the message the name, price and quantity boxes are all left
  // empty.
  Retype(*w.Edit9, "Z9");
  user::PressEnter();
  EXPECT_EQ(Messages(), std::vector<std::string>{"ไม่พบรายการ..."});
  EXPECT_EQ(seen::Text(*w.Edit10), "");
  EXPECT_EQ(seen::Text(*w.MaskEdit13), "");
  EXPECT_EQ(seen::Text(*w.MaskEdit12), "");
}

// The booking runs from 5 to 10 March 2024 on H01. A line inside it and a line that covers it both
// ask first, and answering No stores nothing; a line that starts inside and ends after it is
// stored without a question.
TEST_F(UsageVoucherLines, ABookedSiteAsksBeforeALineInsideOrAroundTheBooking) {
  Store({{"h_booking_detail",
          {{"room_no", "H01"}, {"book_beg", "05/03/2024"}, {"book_end", "10/03/2024"}, {"fg_book", "1"}}}});
  struct Case {
    const char* from;
    const char* to;
    bool asks;
  };
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  for (const Case& c : {Case{"06/03/2567", "08/03/2567", true}, Case{"01/03/2567", "20/03/2567", true},
                        Case{"08/03/2567", "12/03/2567", false}}) {
    SCOPED_TRACE(std::string(c.from) + " - " + c.to);
    Dialogs().Clear();
    const size_t stored = StoredLines("HALL1000002", {"qty"}).size();
    user::Click(*w.Button5);
    Retype(*w.MaskEdit1, c.from);
    Retype(*w.MaskEdit2, c.to);
    if (c.asks) Dialogs().Answer(mrNo);
    user::Click(*w.Button9);
    if (c.asks) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"มีการจองห้องพักแล้ว ในวันที่นี้ จะอนุญาตให้เข้าพัก หรือไม่... ?"});
      EXPECT_EQ(StoredLines("HALL1000002", {"qty"}).size(), stored);
      // Button8 ends the refused entry so that the next case can start a new line.
      user::Click(*w.Button8);
    } else {
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(StoredLines("HALL1000002", {"check_in", "check_out"}).back(),
                (std::vector<std::string>{"08/03/2024", "12/03/2024"}));
    }
  }
}

TEST_F(UsageVoucherLines, ADateThatIsNoDateStopsTheSaveWithTheHelpersMessage) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  user::Click(*w.Button5);
  // 32/13 is not a valid date, so the save stops with the message and the voucher keeps its two
  // lines.
  Retype(*w.MaskEdit1, "32/13/2567");
  Dialogs().Answer(mrOk);
  user::Click(*w.Button9);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที"});
  EXPECT_EQ(StoredLines("HALL1000002", {"qty"}).size(), 2u);
}

// The box named takes the focus with its text selected, so the next key
// types over it, whether the save or Enter in the discount box found it.
TEST_F(UsageVoucherLines, AnAmountOrReadingThatIsNoNumberIsToldByItsBoxAndNothingIsStored) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  struct Case {
    int type;
    TEdit* box;
    const char* message;
    bool discount_enter;
  };
  // The cases are the price box, the quantity box, the end reading of the meter item P01, and the
  // price box again, this time found by Enter in the discount box.
  for (const Case& c : {Case{0, w.MaskEdit13, "กรุณาใส่ตัวเลขในช่อง ราคาหน่วยละ", false},
                        Case{0, w.MaskEdit12, "กรุณาใส่ตัวเลขในช่อง จำนวนใช้งาน", false},
                        Case{1, w.Edit4, "กรุณาใส่ตัวเลขในช่อง สิ้นสุดวัด (เลขมิเตอร์)", false},
                        Case{0, w.MaskEdit13, "กรุณาใส่ตัวเลขในช่อง ราคาหน่วยละ", true}}) {
    SCOPED_TRACE(c.message);
    Dialogs().Clear();
    if (c.type == 0)
      user::Click(*w.Button5);
    else
      StartLineOf(w, c.type, "P01");
    Retype(*c.box, "abc");
    Dialogs().Answer(mrOk);
    if (c.type == 1) {
      // For a reading, Enter already checks the number and shows the message once; the save then
      // shows it a second time, which is why two messages are expected.
      user::PressEnter();  // the reading gives the quantity
      Dialogs().Answer(mrOk);
    }
    if (c.discount_enter) {
      user::Click(*w.MaskEdit14);
      user::PressEnter();
    } else {
      user::Click(*w.Button9);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>(c.type == 1 ? 2 : 1, c.message));
    EXPECT_TRUE(seen::HasFocus(*c.box));
    user::Type("3");
    EXPECT_EQ(seen::Text(*c.box), "3") << "the text was selected";
    // Button8 ends the entry before the next case, so nothing from the failed input is stored.
    user::Click(*w.Button8);
  }
  EXPECT_EQ(StoredLines("HALL1000002", {"qty"}).size(), 2u);
}

// Answering No keeps both lines; answering Yes deletes only the selected first line and leaves the
// P01 line.
TEST_F(UsageVoucherLines, ADeleteAskedYesRemovesTheSelectedLineOnly) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  Dialogs().Answer(mrNo);
  user::Click(*w.Button7);
  EXPECT_EQ(StoredLines("HALL1000002", {"accessory_no"}).size(), 2u);
  Dialogs().Answer(mrYes);
  user::Click(*w.Button7);
  EXPECT_EQ(StoredLines("HALL1000002", {"accessory_no"}), (Rows{{"P01"}}));
  EXPECT_EQ(seen::RowCount(*w.DBGrid2), 1);
}

}  // namespace
