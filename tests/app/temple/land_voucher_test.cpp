// The land usage voucher window and the land-user register: land plots and
// land users of their own tables, the PREFIX1 + "2" series beside the hall
// series, the land user taken over from the land-user register, and the land
// layouts of VIEW1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/RegisterSearchPanel.h"
#include "app/temple/Ref_Member_Land.h"
#include "app/temple/add_edit_land.h"
#include "tests/app/temple/support/UsageVoucherTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds a land plot, two land users and one land voucher line on top of UsageVoucher's data. The
// expectations also count on hall vouchers that this setup does not add.
class LandVoucher : public UsageVoucher {
 protected:
  void SetUp() override {
    // The base setup runs first so that its rows and settings exist before these rows are stored.
    UsageVoucher::SetUp();
    // The plot shares its code with the first hall.
    Store({{"g_land", {{"accessory_no", "H01"}, {"accessory_name", "ที่ดินแปลงหนึ่ง"}, {"price_1", "300"}}},
           {"g_member_land", {{"mem_no", "0000001"}, {"mem_name", "นายที่ดิน"}, {"mem_add1", "9 ถนนนา"}}},
           {"g_member_land", {{"mem_no", "0000002"}, {"mem_name", "นางสวน"}}},
           {"h_temple", {{"work_no", "LAND2000001"}, {"accessory_name", "ค่าที่ดิน"}, {"qty", "1"},
                         {"price", "300"}, {"total", "300"}}}});
  }

  Tadd_edit_land& OpenLand() {
    auto* window = FormsApplication().CreateForm<Tadd_edit_land>();
    user::ProcessEvents();
    return *window;
  }

  // Walks q_master from First to Eof, collecting each work_no, and leaves the cursor past the last
  // row.
  static std::vector<std::string> ListedVouchers(Tadd_edit& w) {
    std::vector<std::string> numbers;
    TDataSet& rows = w.q_master.Rows();
    for (rows.First(); !rows.Eof(); rows.Next()) numbers.push_back(rows.FieldByName("work_no")->AsString());
    return numbers;
  }
};

TEST_F(LandVoucher, TheLandWindowListsItsPlotsVouchersAndLandUsers) {
  Tadd_edit_land& w = OpenLand();
  EXPECT_EQ(seen::Caption(w), " ใช้งานที่ดิน");
  EXPECT_EQ(seen::Text(*w.Label1), "รหัสที่ดิน");
  EXPECT_EQ(seen::Text(*w.Label19), "ชื่อที่ดิน");
  EXPECT_EQ(w.RadioGroup5->Items().at(0), "ค่าที่ดิน (ที่ธรณีสงฆ์)");
  EXPECT_EQ(w.RadioGroup4->Items(), (std::vector<std::string>{"รหัสที่ดิน", "ชื่อที่ดิน"}));
  // The land window's series head is "LAND2". Picking H01 shows the plot's name and only the land
  // voucher, and Edit5 takes the land user 0000001 from g_member_land.
  EXPECT_EQ(w.SeriesHead(), "LAND2");
  PickSite(w, "H01");
  EXPECT_EQ(seen::Text(*w.Edit8), "ที่ดินแปลงหนึ่ง");
  EXPECT_EQ(ListedVouchers(w), (std::vector<std::string>{"LAND2000001"}));
  EXPECT_EQ(seen::Text(*w.Edit5), "นายที่ดิน") << "the land user, not the member of the same number";
  EXPECT_EQ(seen::Text(*w.Edit2), "9 ถนนนา");

  // A hall window opened on the same code lists the hall series, and the land window's series head
  // is unchanged.
  Tadd_edit& hall = Open();
  EXPECT_EQ(hall.SeriesHead(), "HALL1");
  PickSite(hall, "H01");
  EXPECT_EQ(ListedVouchers(hall), (std::vector<std::string>{"HALL1000001", "HALL1000002"}));
  EXPECT_EQ(w.SeriesHead(), "LAND2") << "each window keeps its own series";
}

TEST_F(LandVoucher, LandVouchersAreNumberedUnderPrefix1AndTwoBesideTheHallSeries) {
  // With prefix1 set to "TERA", the land series head becomes "TERA2", which has no rows yet, so
  // the land voucher is numbered TERA2000001. The hall voucher continues its own series after
  // HALL1000003 as HALL1000004.
  SetSetting("prefix1", "TERA");
  Tadd_edit_land& w = OpenLand();
  PickSite(w, "H01");
  user::Click(*w.Button16);
  PickMember(w, "0000002");
  EXPECT_EQ(w.MemberNo, "0000002");
  EXPECT_EQ(seen::Text(*w.Edit5), "นางสวน") << "taken over from the land users";
  // The input the save asks for is answered before the click.
  Dialogs().AnswerInput("000001");
  user::Click(*w.Button10);
  Tadd_edit& hall = Open();
  PickSite(hall, "H01");
  user::Click(*hall.Button16);
  PickMember(hall, "0000001");
  user::Click(*hall.Button10);
  EXPECT_EQ(Stored("g_temple_2", {"work_no", "mem_no"}),
            (Rows{{"HALL1000001", "0000001"},
                  {"HALL1000002", "0000002"},
                  {"LAND2000001", "0000001"},
                  {"HALL1000003", "0000003"},
                  {"TERA2000001", "0000002"},
                  {"HALL1000004", "0000001"}}));
}

// The header's buttons pressed by Enter leave the keyboard shown where the
// clerk goes on: on the member's pick for a new voucher, on the date for an
// edited one, and on the site's code after ยกเลิก, never on the quit button;
// the hall and land windows alike.
TEST_F(LandVoucher, TheHeaderButtonsPressedByEnterLeaveTheFocusShownWhereTheClerkGoesOn) {
  for (const bool land : {false, true}) {
    SCOPED_TRACE(land ? "land" : "hall");
    Tadd_edit& w = land ? OpenLand() : Open();
    PickSite(w, "H01");
    struct Step {
      const char* name;
      TButton* button;
      TWinControl* focus_after;
    };
    // Each pass expects focus after Enter as follows: เพิ่ม on the member pick (Button14), ยกเลิก
    // on the site code (Edit1), and แก้ไข on the date (Edit12). Both ยกเลิก steps go back to
    // Edit1.
    for (const Step& step : {Step{"เพิ่ม", w.Button16, w.Button14}, Step{"ยกเลิก", w.Button11, w.Edit1},
                             Step{"แก้ไข", w.Button18, w.Edit12}, Step{"ยกเลิก after แก้ไข", w.Button11, w.Edit1}}) {
      // Enter presses whichever button holds focus, so focus is set on the step's button first.
      step.button->SetFocus();
      user::PressEnter();
      EXPECT_TRUE(seen::ShowsFocusOnAControl(w)) << step.name;
      EXPECT_TRUE(seen::HasFocus(*step.focus_after)) << step.name;
      EXPECT_FALSE(seen::HasFocus(*w.Button3)) << step.name << ": a reflex Enter would close the window";
    }
    // The window is closed so the next pass starts on a fresh one.
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

TEST_F(LandVoucher, TheSitePriceItemOfALandLineComesFromThePlots) {
  Tadd_edit_land& w = OpenLand();
  PickSite(w, "H01");
  user::Click(*w.Button5);
  // The line's item lookup reads the plot's name, not the hall's of the same code H01.
  EXPECT_EQ(w.Query_Find_Acc.Rows().FieldByName("accessory_name")->AsString(), "ที่ดินแปลงหนึ่ง");
}

TEST_F(LandVoucher, ALandUserPickedInTheLandUserRegisterIsTakenOver) {
  // The mode is preset to 7 so the test can see that opening the land-user register leaves it
  // unchanged.
  myVar.MemberRegisterMode = 7;
  Tadd_edit_land& w = OpenLand();
  PickSite(w, "H01");
  user::Click(*w.Button16);
  user::Click(*w.Button14);
  user::ProcessEvents();
  // The newest form is expected to be the land-user register that Button14 opened.
  auto* land_users = dynamic_cast<TRef_Member_Land*>(FormsApplication().Forms().back());
  ASSERT_NE(land_users, nullptr);
  EXPECT_EQ(myVar.MemberRegisterMode, 7) << "the land-user register is opened without a mode";
  EXPECT_EQ(seen::Caption(*land_users), "  ทะเบียนผู้ใช้งานที่ดิน (ที่ธรณีสงฆ์)");
  // Moving to the last land user, 0000002, fills the picked number and name, which the voucher
  // window takes over once switched back to.
  user::ClickButton(*land_users->DBNavigator1, nbLast);
  EXPECT_EQ(myVar.PickedMemberNo, "0000002");
  EXPECT_EQ(myVar.PickedMemberName, "นางสวน");
  SwitchTo(w);
  EXPECT_EQ(seen::Text(*w.Edit5), "นางสวน");
  EXPECT_EQ(w.MemberNo, "0000002");
}

TEST_F(LandVoucher, LandVouchersPrintInTheLayoutOfView1WithTheLandUser) {
  struct Case {
    const char* view1;
    double paper_length;
  };
  SetSetting("view3", "2");
  // view1 "1" prints on 139.7 mm paper and "0" on 279.4 mm. The preview count is taken before each
  // case so that exactly one new report is checked.
  for (const Case& c : {Case{"1", 139.7}, Case{"0", 279.4}}) {
    SCOPED_TRACE(c.view1);
    SetSetting("view1", c.view1);
    const size_t printed = preview_->Previews().size();
    Tadd_edit_land& w = OpenLand();
    PickSite(w, "H01");
    user::Click(*w.Button13);
    user::ProcessEvents();
    ASSERT_EQ(preview_->Previews().size(), printed + 1);
    const TQRPrintedReport& report = preview_->Last();
    EXPECT_EQ(report.paper_length, c.paper_length);
    const TQRPrintedPage& page = report.pages.at(0);
    EXPECT_EQ(page.Find("QRDBText1")->text, "LAND2000001");
    EXPECT_EQ(page.Find("QRLabel30")->text, "นายที่ดิน");
    EXPECT_EQ(page.Find("QRLabel22")->text, "300.00") << "no VAT under tax status 0";
    // The window is closed before the next view1 setting is tried.
    user::Click(*w.Button3);
    user::ProcessEvents();
  }
}

class LandUserRegister : public TempleWindowTest {
 protected:
  TRef_Member_Land& Open() {
    auto* window = FormsApplication().CreateForm<TRef_Member_Land>();
    user::ProcessEvents();
    return *window;
  }
  // An add puts focus straight on the name box, so no code is typed; the save numbers the land
  // user itself.
  void AddLandUser(TRef_Member_Land& w, const std::string& name) {
    user::Click(*w.SpeedButton1);
    EXPECT_TRUE(seen::HasFocus(*w.Edit3));
    user::Type(name);
    user::Click(*w.SpeedButton8);
  }
};

TEST_F(LandUserRegister, LandUsersAreNumberedInTheirOwnSeriesWhateverTheMode) {
  // Despite the g_member rows and mode 0, land users start at 0000000 and go on to 0000001.
  // Opening and closing the search panel between the adds does not stop the second save.
  AddSampleRows();  // members of g_member up to 0000000002
  myVar.MemberRegisterMode = 0;
  TRef_Member_Land& w = Open();
  EXPECT_EQ(w.Left(), 100);
  AddLandUser(w, "นายที่ดิน");
  // The search panel empties its box: a later save still stores.
  user::Click(*w.BitBtn1);
  user::Click(*w.Panel3->Button1);
  AddLandUser(w, "นางสวน");
  EXPECT_TRUE(Dialogs().Transcript().empty());
  EXPECT_EQ(Stored("g_member_land", {"mem_no", "mem_name", "mem_nation", "mem_broker"}),
            (Rows{{"0000000", "นายที่ดิน", "", ""}, {"0000001", "นางสวน", "", ""}}));
  // The last saved land user becomes the picked member.
  EXPECT_EQ(myVar.PickedMemberNo, "0000001");
  EXPECT_EQ(myVar.PickedMemberName, "นางสวน");
  EXPECT_EQ(w.ComboBox1, nullptr) << "no nation and agent lists";
}

TEST_F(LandUserRegister, AltRRefreshesUnderTheUsLayoutAndAddsUnderTheThai) {
  Store({{"g_member_land", {{"mem_no", "0000000"}, {"mem_name", "นายที่ดิน"}}}});
  ExpectAltROfEachLayoutPressesItsOwnButton(Open(), "g_member_land");
}

}  // namespace
