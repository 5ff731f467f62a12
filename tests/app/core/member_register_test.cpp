// The member register over a fresh temple database, driven as a user drives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/MemberEnvelope.h"
#include "app/core/Ref_Member.h"
#include "app/core/RegisterSearchPanel.h"
#include "tests/app/core/support/HeadlessPreviewScope.h"
#include "tests/app/core/support/LongestTexts.h"
#include "tests/app/core/support/PrintedOverlaps.h"
#include "tests/app/core/support/TempleWindowTest.h"
#include "tests/platform/ui/support/Seen.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The fixture sets member register mode 1 and stores two nations and one broker, which the new
// members in these tests take as their nation and broker.
class MemberRegister : public TempleWindowTest {
 protected:
  void SetUp() override {
    TempleWindowTest::SetUp();
    myVar.MemberRegisterMode = 1;
    Store({{"h_nation", {{"nation_no", "01"}, {"nation_desc", "ไทย"}}},
           {"h_nation", {{"nation_no", "02"}, {"nation_desc", "ลาว"}}},
           {"h_broker", {{"broker_no", "B1"}, {"broker_name", "ทัวร์สยาม"}}}});
  }

  TRef_Member& Open() {
    auto* window = FormsApplication().CreateForm<TRef_Member>();
    user::ProcessEvents();
    return *window;
  }

  // Stored member rows, with only the columns the tests compare and the number first.
  Rows StoredMembers() { return Stored("g_member", {"mem_no", "mem_name", "mem_nation", "mem_broker", "mem_rem"}); }

  // Adds one member through the window. While adding, the number box shows TEMP0000 read-only and
  // focus starts on the name; SpeedButton8 saves, and the real number appears only after the save.
  void AddMember(TRef_Member& w, const std::string& name) {
    user::Click(*w.SpeedButton1);
    EXPECT_EQ(seen::Text(*w.Edit2), "TEMP0000");
    EXPECT_TRUE(w.Edit2->ReadOnly());
    EXPECT_TRUE(seen::HasFocus(*w.Edit3));
    user::Type(name);
    user::Click(*w.SpeedButton8);
  }
};

TEST_F(MemberRegister, NewMembersAreNumberedFromZeroAndPickedWhenShown) {
  TRef_Member& w = Open();
  EXPECT_EQ(seen::Caption(w), "  ทะเบียนฆราวาส");
  AddMember(w, "นายหนึ่ง");
  // The search panel empties its box: a later save still works.
  user::Click(*w.BitBtn1);
  EXPECT_EQ(seen::Text(*w.Panel3->Label45), "ชื่อที่ต้องการค้นหา");
  EXPECT_EQ(seen::Titles(*w.Panel3->DBGrid1), (std::vector<std::string>{"รหัส", "ชื่อฆราวาส"}));
  // The search panel's Button1 is clicked before the second add, which must still save without any
  // box.
  user::Click(*w.Panel3->Button1);
  AddMember(w, "นายสอง");
  EXPECT_TRUE(Dialogs().Transcript().empty());
  EXPECT_EQ(StoredMembers(), (Rows{{"0000000", "นายหนึ่ง", "02", "B1", ""}, {"0000001", "นายสอง", "02", "B1", ""}}))
      << "the highest nation number is shown first";
  // Numbers count up from 0000000 in seven digits. The second save gets 0000001, which also
  // becomes the picked member.
  EXPECT_EQ(seen::Text(*w.Edit2), "0000001");
  EXPECT_EQ(myVar.PickedMemberNo, "0000001");
  EXPECT_EQ(myVar.PickedMemberName, "นายสอง");
  // Moving to the first row changes the picked member as well, so the pick follows the row shown
  // and not the last save.
  user::ClickButton(*w.DBNavigator1, nbFirst);
  EXPECT_EQ(myVar.PickedMemberNo, "0000000");
  EXPECT_EQ(myVar.PickedMemberName, "นายหนึ่ง");
}

TEST_F(MemberRegister, AnEmptyNameIsRefusedAndNothingIsStored) {
  TRef_Member& w = Open();
  user::Click(*w.SpeedButton1);
  user::PressEnter();
  // One answer is queued for the single box about missing data. Focus must return to the name, the
  // window must stay in add state and nothing may be stored.
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "ข้อมูลไม่ครบ ....");
  EXPECT_TRUE(seen::HasFocus(*w.Edit3));
  EXPECT_TRUE(StoredMembers().empty());
  EXPECT_EQ(w.EditState, "add");
}

TEST_F(MemberRegister, ADeclinedDeleteIsAnsweredAndKeepsTheRow) {
  AddSampleRows();
  TRef_Member& w = Open();
  const Rows before = StoredMembers();
  // No answers the delete question, and OK then dismisses the box saying nothing was deleted.
  Dialogs().Answer(mrNo);
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton4);
  ASSERT_EQ(Dialogs().Transcript().size(), 2u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "ต้องการลบข้อมูลนี้ ?");
  EXPECT_EQ(Dialogs().Transcript()[1].text, "ไม่ทำรายการลบข้อมูล ...");
  EXPECT_EQ(StoredMembers(), before);
  EXPECT_EQ(w.EditState, "normal");
}

TEST_F(MemberRegister, ANumberAnotherUserTakesMeanwhileMakesTheSaveTakeTheNext) {
  TRef_Member& w = Open();
  bool taken = false;
  // The hook runs when query_temp closes during the save and stores 0000000, as another user
  // would. std::exchange makes it run only once, so that row is not stored twice.
  w.query_temp->AfterClose = [&](TDataSet*) {
    if (std::exchange(taken, true)) return;
    Store({{"g_member", {{"mem_no", "0000000"}, {"mem_name", "ผู้ใช้อื่น"}}}});
  };
  AddMember(w, "นายหนึ่ง");
  EXPECT_TRUE(Dialogs().Transcript().empty());
  const Rows stored = Stored("g_member", {"mem_no", "mem_name"});
  // The save moves on to 0000001 rather than clashing with the other user's row, and shows no box.
  EXPECT_EQ(stored, (Rows{{"0000000", "ผู้ใช้อื่น"}, {"0000001", "นายหนึ่ง"}}));
  EXPECT_EQ(seen::Text(*w.Edit2), "0000001");
  EXPECT_EQ(seen::Text(*w.Edit3), "นายหนึ่ง");
}

TEST_F(MemberRegister, AltRRefreshesUnderTheUsLayoutAndAddsUnderTheThai) {
  Store({{"g_member", {{"mem_no", "0000000"}, {"mem_name", "นายหนึ่ง"}}}});
  // The shared helper checks Alt+R under each keyboard layout against a window that holds one
  // stored member.
  ExpectAltROfEachLayoutPressesItsOwnButton(Open(), "g_member");
}

TEST_F(MemberRegister, EnterMovesAlongTheAddressToTheNumberAndBackToTheName) {
  TRef_Member& w = Open();
  user::Click(*w.SpeedButton1);
  // Enter walks through the address boxes and the memo, then wraps round to the number and on to
  // the name.
  for (TWinControl* next : std::vector<TWinControl*>{w.Edit5, w.Edit6, w.Edit7, w.Edit8, w.Edit9, w.Edit10, w.Memo1,
                                                     w.Edit2, w.Edit3}) {
    user::PressEnter();
    EXPECT_TRUE(seen::HasFocus(*next));
  }
}

TEST_F(MemberRegister, TheEnvelopeAddressesTheMemberShownFromTheTempleWithoutDoubledBlanks) {
  // mem_add3 is left unset, so the envelope must join only the parts present; mem_add4 and mem_zip
  // print as the single line "ลำพูน 51000".
  Store({{"g_member",
          {{"mem_no", "0000005"},
           {"mem_name", "นายประเสริฐ มั่นคง"},
           {"mem_add1", "9 ซอยสุข"},
           {"mem_add2", "ตำบลดี"},
           {"mem_add4", "ลำพูน"},
           {"mem_zip", "51000"}}}});
  StoreTempleAddress();
  auto preview = std::make_unique<THeadlessPreview>();
  // The reference is taken before the move, so the printed report can still be read after the
  // service owns the preview. The previous service is restored at the end.
  THeadlessPreview& shown = *preview;
  auto previous = SetPreviewService(std::move(preview));

  TRef_Member& w = Open();
  user::Click(*w.SpeedButton9);
  const TQRPrintedReport& envelope = shown.Last();
  // A4 size in millimetres, with 10 on every margin.
  EXPECT_EQ(envelope.paper_width, 210);
  EXPECT_EQ(envelope.paper_length, 297);
  const TQRPage& page = w.Envelope->QuickRep1->Page();
  EXPECT_EQ((std::vector<double>{page.TopMargin(), page.BottomMargin(), page.LeftMargin(), page.RightMargin()}),
            (std::vector<double>(4, 10)));
  ASSERT_EQ(envelope.PageCount(), 1);
  const TQRPrintedPage& printed = envelope.pages[0];
  EXPECT_NE(printed.FindText("กรุณาส่ง"), nullptr);
  // The member's lines and the temple's lines, from StoreTempleAddress, are each looked for
  // anywhere on the single page.
  for (const char* line : {"นายประเสริฐ มั่นคง", "9 ซอยสุข", "ตำบลดี", "ลำพูน 51000", "วัดป่า", "1 ถนนวัด เชียงใหม่ 50000"})
    EXPECT_NE(printed.FindText(line), nullptr) << line;
  SetPreviewService(std::move(previous));
}

TEST_F(MemberRegister, TheEnvelopeKeepsALongNameAndAddressOnThePaper) {
  Store({LongestMember("g_member")});
  RunStatement(LongestOfficeStatement("tresksys"));
  HeadlessPreviewScope preview;
  TRef_Member& w = Open();
  user::Click(*w.SpeedButton9);
  const TQRPrintedReport& envelope = preview.Preview().Last();
  // An empty fault list from PrintoutFaults, with the longest values the columns hold, is what
  // this test takes to mean the text fits the paper.
  EXPECT_EQ(PrintoutFaults(envelope), std::vector<std::string>{});
  EXPECT_NE(envelope.pages.at(0).FindText(LongestText("g_member", "mem_name")), nullptr);
}

TEST(EnvelopeAddress, EmptyPartsAreLeftOutWithOneBlankBetweenTheOthers) {
  // Parts that are blank or only spaces are dropped, the others are trimmed and joined with single
  // spaces, and all-blank input gives an empty string.
  EXPECT_EQ(JoinAddressParts({"1 ถนนวัด", "", "เชียงใหม่", "50000"}), "1 ถนนวัด เชียงใหม่ 50000");
  EXPECT_EQ(JoinAddressParts({" ", "ตำบลดี ", "  ", "50000"}), "ตำบลดี 50000");
  EXPECT_EQ(JoinAddressParts({"", " "}), "");
}

}  // namespace
