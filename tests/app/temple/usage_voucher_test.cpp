// The hall usage voucher window over a fresh temple database: the set-up,
// the site pick with its vouchers, members and lines (and the refusal of a
// site whose code the vouchers cannot hold, in the land window too), the
// header entry and two windows open at once, driven as a user drives them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/ThaiDateText.h"
#include "app/temple/add_edit_land.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "tests/app/temple/support/UsageVoucherTest.h"

namespace {

// The first activation reads the settings: series head HALL1, VAT 0 because the tax status is 0,
// and contracts not required. Until a site is picked both panels stay hidden, the focus waits in
// the site code box, and the site search button is enabled.
TEST_F(UsageVoucher, TheFirstActivationReadsTheSettingsAndWaitsForASite) {
  Tadd_edit& w = Open();
  EXPECT_EQ(seen::Caption(w), " ใช้งานศาลา อาคาร");
  EXPECT_EQ(w.SeriesHead(), "HALL1");
  EXPECT_EQ(myVar.VatRate, 0) << "tax status 0";
  EXPECT_EQ(myVar.ContractRequired, "0");
  EXPECT_FALSE(seen::Visible(*w.Panel5));
  EXPECT_FALSE(seen::Visible(*w.Panel2));
  EXPECT_TRUE(seen::HasFocus(*w.Edit1));
  EXPECT_TRUE(w.Button12->Enabled());
}

TEST_F(UsageVoucher, APickedSiteShowsItsNewestVoucherWithItsMemberAndLines) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  EXPECT_EQ(seen::Text(*w.Edit1), "H01");
  EXPECT_EQ(seen::Text(*w.Edit8), "ศาลาการเปรียญ");
  EXPECT_TRUE(seen::Visible(*w.Panel5));
  EXPECT_TRUE(seen::Visible(*w.Panel2));
  EXPECT_EQ(seen::Text(*w.Edit11), "HALL1000002") << "the land voucher of the same code is not listed";
  EXPECT_EQ(seen::Text(*w.Edit12), "06/03/2567");
  EXPECT_EQ(seen::Text(*w.Edit5), "นายสอง");
  EXPECT_EQ(seen::Text(*w.Edit2), "2 ถนนสอง");
  EXPECT_EQ(seen::Text(*w.Edit15), "10200");
  // H01's newest voucher has two lines, and the grid must show their total column without sideways
  // scrolling.
  EXPECT_EQ(seen::RowCount(*w.DBGrid2), 2);
  EXPECT_TRUE(seen::ColumnInSight(*w.DBGrid2, "รวม")) << "the lines' totals show without scrolling sideways";
  EXPECT_EQ(w.MemberNo, "0000002");

  // Stepping back one voucher changes member and lines together: HALL1000001 has another member
  // and no lines here.
  user::ClickButton(*w.DBNavigator1, nbPrior);
  EXPECT_EQ(seen::Text(*w.Edit11), "HALL1000001");
  EXPECT_EQ(seen::Text(*w.Edit5), "นายหนึ่ง");
  EXPECT_EQ(seen::RowCount(*w.DBGrid2), 0);
}

TEST_F(UsageVoucher, TheSiteListShowsEachSitesStateWhereContractsAreRequired) {
  Store({{"g_room", {{"accessory_no", "H03"}, {"accessory_name", "กุฏิ"}, {"live", "1"}}},
         {"g_room", {{"accessory_no", "H04"}, {"accessory_name", "หอฉัน"}, {"live", "2"}}},
         {"g_room", {{"accessory_no", "H05"}, {"accessory_name", "ศาลาท่าน้ำ"}, {"live", "0"}}}});
  // The status column exists in both cases but is visible only when type_business2 is "1". Its
  // cell texts are checked either way.
  for (const char* contract_required : {"0", "1"}) {
    SCOPED_TRACE(contract_required);
    SetSetting("type_business2", contract_required);
    Tadd_edit& w = Open();
    user::Click(*w.Button12);
    const TColumn& status = *w.DBGrid5->Columns()[2];
    EXPECT_EQ(status.Title(), "สถานะ");
    EXPECT_EQ(status.Visible(), std::string(contract_required) == "1");
    // Five rows: the fixture's sites plus the three stored here with live 1, 2 and 0. Row 1 is not
    // checked.
    ASSERT_EQ(seen::RowCount(*w.DBGrid5), 5);
    const std::vector<std::string> shown{seen::Cell(*w.DBGrid5, 0, 2), seen::Cell(*w.DBGrid5, 2, 2),
                                         seen::Cell(*w.DBGrid5, 3, 2), seen::Cell(*w.DBGrid5, 4, 2)};
    EXPECT_EQ(shown, (std::vector<std::string>{"", "จอง", "ทำสัญญา", "ว่าง"}));
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

TEST_F(UsageVoucher, ASiteSearchThatFindsNothingSaysSo) {
  Tadd_edit& w = Open();
  user::Click(*w.Button12);
  EXPECT_EQ(w.RadioGroup4->ItemIndex(), 0) << "the search opens on the code";
  // Answers are queued before the key that raises the message. "X9" matches no code, so exactly
  // one message appears.
  user::Type("X9");
  Dialogs().Answer(mrOk);
  user::PressEnter();
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "ไม่พบรายการ...");
}

TEST_F(UsageVoucher, TheVoucherSearchMovesToTheFirstNumberBeginningWithTheText) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  // Button20 opens the voucher search with its box focused and the first listed voucher dated
  // 05/03/2567. Enter moves the window to the first voucher whose number begins with the typed
  // text.
  user::Click(*w.Button20);
  EXPECT_TRUE(seen::HasFocus(*w.Edit16));
  EXPECT_EQ(seen::Cell(*w.DBGrid4, 0, 1), "05/03/2567");
  user::Type("HALL1000001");
  user::PressEnter();
  EXPECT_EQ(seen::Text(*w.Edit11), "HALL1000001");
  EXPECT_EQ(seen::Text(*w.Edit5), "นายหนึ่ง");
}

TEST_F(UsageVoucher, ANewHeaderStartsWithTodayAndNoMember) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  // Button16 starts a new header: number TEMPx000000, today's date in Thai text, no member and an
  // editable date. The buttons that would leave the entry are disabled until it ends.
  user::Click(*w.Button16);
  EXPECT_EQ(seen::Text(*w.Edit11), "TEMPx000000");
  EXPECT_EQ(seen::Text(*w.Edit12), DateToThaiText(Date()));
  EXPECT_EQ(seen::Text(*w.Edit5), "");
  EXPECT_EQ(w.MemberNo, "") << "not the member of the voucher shown before";
  EXPECT_FALSE(w.Edit12->ReadOnly());
  EXPECT_FALSE(w.Button16->Enabled());
  EXPECT_FALSE(w.DBNavigator1->Enabled());
  EXPECT_TRUE(w.Button10->Enabled());
  EXPECT_FALSE(seen::Visible(*w.Panel2));
  EXPECT_FALSE(w.Button12->Enabled());

  // After Button11 the window is back on HALL1000002 with its member, the new-header button and
  // the lines panel.
  user::Click(*w.Button11);
  EXPECT_EQ(seen::Text(*w.Edit11), "HALL1000002");
  EXPECT_EQ(w.MemberNo, "0000002");
  EXPECT_TRUE(w.Button16->Enabled());
  EXPECT_TRUE(seen::Visible(*w.Panel2));
}

TEST_F(UsageVoucher, TheMemberPickedMeanwhileIsTakenOverByItsNumberOnReturn) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  user::Click(*w.Button16);
  // The register leaves the member it showed last; two members share the name.
  PickMember(w, "0000003");
  // Both members share the name, so only the address 3 ถนนสาม and MemberNo 0000003 show the member
  // was taken over by number.
  EXPECT_EQ(seen::Text(*w.Edit5), "นายสอง");
  EXPECT_EQ(seen::Text(*w.Edit2), "3 ถนนสาม");
  EXPECT_EQ(w.MemberNo, "0000003");
}

TEST_F(UsageVoucher, AMemberPickedWhileBrowsingIsNotTakenOver) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  // The picked member is set while a voucher is only browsed. Switching away and back must leave
  // the shown voucher's member, 0000002, in place.
  myVar.PickedMemberNo = "0000003";
  auto* other = FormsApplication().CreateForm<OtherWindow>();
  user::ProcessEvents();
  SwitchTo(*other);
  SwitchTo(w);
  EXPECT_EQ(seen::Text(*w.Edit2), "2 ถนนสอง");
  EXPECT_EQ(w.MemberNo, "0000002");
}

TEST_F(UsageVoucher, EnterOnThePickedSiteChecksItAgain) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  // Enter in the code box of an already picked site checks it again with no message. Afterwards
  // the site search and print buttons are disabled.
  user::Click(*w.Edit1);
  user::PressEnter();
  EXPECT_TRUE(Dialogs().Transcript().empty());
  EXPECT_EQ(seen::Text(*w.Edit8), "ศาลาการเปรียญ");
  EXPECT_FALSE(w.Button12->Enabled());
  EXPECT_FALSE(w.Button13->Enabled());
}

TEST_F(UsageVoucher, APickedSiteLeavesTheFocusShownOnItsCodeWhereEnterChecksIt) {
  Tadd_edit& w = Open();
  // Both ways back from the site list, a click on a row or Enter on the return button, must leave
  // H02 in Edit1 with a visible focus there. The final Enter then checks the site, which disables
  // the site search button.
  for (const bool from_the_list : {false, true}) {
    SCOPED_TRACE(from_the_list ? "a click on the list" : "Enter on its return button");
    user::Click(*w.Button12);
    user::Type("H02");
    user::PressEnter();
    if (from_the_list) {
      user::ClickCell(*w.DBGrid5, 1, 0);
    } else {
      user::PressEnter();
    }
    EXPECT_EQ(seen::Text(*w.Edit1), "H02");
    EXPECT_TRUE(seen::HasFocus(*w.Edit1));
    EXPECT_TRUE(seen::ShowsFocusOnAControl(w));
  }
  user::PressEnter();
  EXPECT_FALSE(w.Button12->Enabled()) << "the site was checked again";
}

TEST_F(UsageVoucher, WhereContractsAreRequiredASiteWithoutOneIsRefused) {
  SetSetting("type_business2", "1");
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  user::Click(*w.Edit1);
  // The answers go in the order the messages come: OK to the no-contract notice, No to parking the
  // entry, OK to the code-not-found notice. The code box ends empty.
  Dialogs().Answer(mrOk);
  Dialogs().Answer(mrNo);  // keep the entry
  Dialogs().Answer(mrOk);
  user::PressEnter();
  std::vector<std::string> messages;
  for (const auto& entry : Dialogs().Transcript()) messages.push_back(entry.text);
  EXPECT_EQ(messages, (std::vector<std::string>{"ห้องนี้ยังไม่ได้ทำสัญญา ...",
                                                "ต้องการพักรายการนี้ เพื่อไปทำรายการอื่น หรือไม่ ?",
                                                "                  ไม่พบรหัสนี้...                 "}));
  EXPECT_EQ(seen::Text(*w.Edit1), "");
}

TEST_F(UsageVoucher, ASiteWhoseCodeTheVouchersCannotHoldWholeIsNotTaken) {
  // Stored before the registers' code box took no more than the vouchers hold.
  Store({{"g_room", {{"accessory_no", "H000001"}, {"accessory_name", "ศาลาใหม่"}}},
         {"g_land", {{"accessory_no", "L000001"}, {"accessory_name", "ที่ดินใหม่"}}}});
  struct Case {
    const char* code;
    std::function<Tadd_edit&()> open;
  };
  // The same refusal is checked in the hall window and in the land window, opened directly as a
  // Tadd_edit_land. Both codes are seven characters where vouchers hold five.
  const Case cases[] = {{"H000001", [this]() -> Tadd_edit& { return Open(); }},
                        {"L000001", []() -> Tadd_edit& {
                           auto* window = FormsApplication().CreateForm<Tadd_edit_land>();
                           user::ProcessEvents();
                           return *window;
                         }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Tadd_edit& w = c.open();
    // One OK is queued for the too-long message. The code box, SiteCode and voucher panel all stay
    // empty, and the transcript is cleared so the next case again counts one message.
    Dialogs().Answer(mrOk);
    PickSite(w, c.code);
    ASSERT_EQ(Dialogs().Transcript().size(), 1u);
    EXPECT_EQ(Dialogs().Transcript()[0].text, Format(kSiteCodeTooLong, 5));
    EXPECT_EQ(seen::Text(*w.Edit1), "");
    EXPECT_TRUE(w.SiteCode.empty());
    EXPECT_FALSE(seen::Visible(*w.Panel5)) << "no voucher is entered for it";
    user::ClickCloseBox(w);
    user::ProcessEvents();
    Dialogs().Clear();
  }
}

TEST_F(UsageVoucher, AVoucherWithLinesIsNotDeleted) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  // Deleting the shown voucher, which has lines, is refused with one message, and g_temple_2 keeps
  // its four rows.
  Dialogs().Answer(mrOk);
  user::Click(*w.Button19);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "มีข้อมูลในรายการย่อย... ต้องลบออกก่อน ");
  EXPECT_EQ(Stored("g_temple_2", {"work_no"}).size(), 4u);
}

TEST_F(UsageVoucher, PrintingHandsTheVoucherOverWithTheTitleOfTheSettings) {
  struct Case {
    const char* view1;
    const char* tax_status;
    const char* title;
  };
  // view1 0 and 1 give the two forms of the usage title, 2 gives the receipt title whatever the
  // tax status, and 7 leaves the title as it was. Each case also hands over voucher number, kind 0
  // and view1.
  for (const Case& c : {Case{"0", "1", "ใบใช้บริการ / ใบกำกับภาษี"}, Case{"1", "0", "ใบใช้บริการ / ใบเสร็จรับเงิน"},
                        Case{"2", "1", "ใบเสร็จรับเงิน "}, Case{"2", "0", "ใบเสร็จรับเงิน "},
                        Case{"7", "1", "unchanged"}}) {
    SCOPED_TRACE(std::string(c.view1) + "/" + c.tax_status);
    SetSetting("view1", c.view1);
    SetSetting("tax_status", c.tax_status);
    myVar.PrintDocTitle = "unchanged";
    myVar.DocTitleChoice = "7";
    Tadd_edit& w = Open();
    PickSite(w, "H01");
    user::ClickButton(*w.DBNavigator1, nbPrior);
    user::Click(*w.Button13);
    EXPECT_EQ(myVar.PrintBillNo, "HALL1000001");
    EXPECT_EQ(myVar.PrintDocKind, "0");
    EXPECT_EQ(myVar.PrintDocTitle, c.title);
    EXPECT_EQ(myVar.PrintView1, c.view1);
    user::Click(*w.Button3);
    user::ProcessEvents();
  }
}

// Each window keeps SiteCode, VoucherNumber and MemberNo as its own members. Picking H02 in a
// second window leaves the first on H01, HALL1000002 and 0000002 after switching back.
TEST_F(UsageVoucher, TwoWindowsKeepTheirOwnSiteVoucherAndMember) {
  Tadd_edit& first = Open();
  PickSite(first, "H01");
  Tadd_edit& second = Open();
  PickSite(second, "H02");
  SwitchTo(first);
  EXPECT_EQ(first.SiteCode, "H01");
  EXPECT_EQ(first.VoucherNumber, "HALL1000002");
  EXPECT_EQ(first.MemberNo, "0000002");
  EXPECT_EQ(second.SiteCode, "H02");
  EXPECT_EQ(second.VoucherNumber, "HALL1000003");
  EXPECT_EQ(second.MemberNo, "0000003");
  EXPECT_EQ(seen::Text(*first.Edit11), "HALL1000002");
  EXPECT_EQ(seen::Text(*second.Edit11), "HALL1000003");
}

}  // namespace
