// The header save and delete of the usage voucher windows: the voucher number
// of a new voucher, the member it must have, its date, two windows numbering
// at once, no line outliving its voucher, whatever another user deletes
// meanwhile, no delete taking a line another user stored, and a save over a
// voucher another user deleted saying so.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/RegisterErrorHandlers.h"
#include "app/temple/add_edit_land.h"
#include "platform/os/RetryPolicy.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/temple/support/UsageVoucherTest.h"
#include "tests/platform/ui/support/ScriptedDialogs.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The hall window (halls, buildings and rooms) and the land window, each on a
// site with two vouchers without lines (VoucherHeaderSave::StoreSecondVouchers).
struct VoucherWindowCase {
  const char* name;
  bool land;
  const char* site;
  const char* first;
  const char* last;
};
const std::vector<VoucherWindowCase> kVoucherWindows{{"halls", false, "H02", "HALL1000003", "HALL1000004"},
                                                     {"land", true, "H01", "LAND2000001", "LAND2000002"}};

class VoucherHeaderSave : public UsageVoucher {
 protected:
  // Adds a header for the member picked in the register meanwhile.
  static void AddHeaderFor(Tadd_edit& w, const std::string& mem_no) {
    user::Click(*w.Button16);
    PickMember(w, mem_no);
  }

  Rows StoredHeaders() { return Stored("g_temple_2", {"work_no", "work_date", "work_room", "mem_no"}); }

  // A second voucher without lines after the fixture's HALL1000003 of the
  // hall H02 and LAND2000001, on a land plot of the first hall's code.
  void StoreSecondVouchers() {
    Store({{"g_land", {{"accessory_no", "H01"}, {"accessory_name", "ที่ดินแปลงหนึ่ง"}, {"price_1", "300"}}}});
    StoreLastVouchers();
  }
  // The two second vouchers alone, the land plot stored already.
  void StoreLastVouchers() {
    Store({{"g_temple_2", {{"work_no", "HALL1000004"}, {"work_room", "H02"}, {"mem_no", "0000003"}}},
           {"g_temple_2", {{"work_no", "LAND2000002"}, {"work_room", "H01"}, {"mem_no", "0000001"}}}});
  }

  // The case's window on its site, showing the site's last voucher.
  Tadd_edit& OpenOnSiteOf(const VoucherWindowCase& c) {
    Tadd_edit& w = c.land ? *FormsApplication().CreateForm<Tadd_edit_land>() : Open();
    user::ProcessEvents();
    PickSite(w, c.site);
    EXPECT_EQ(seen::Text(*w.Edit11), c.last);
    return w;
  }

  // The accessory numbers of the lines stored under the voucher.
  Rows StoredLinesOf(const std::string& work_no) {
    Rows lines;
    for (const auto& row : Stored("h_temple", {"work_no", "accessory_no"}))
      if (row[0] == work_no) lines.push_back({row[1]});
    return lines;
  }
};

// Dialogs that run a step of another user while the first-number box is shown,
// between the numbering's look-up and the save's statement.
class DialogsDuringInput : public ScriptedDialogs {
 public:
  std::function<void()> while_shown;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    if (while_shown) std::exchange(while_shown, nullptr)();
    return ScriptedDialogs::InputQuery(caption, prompt, value);
  }
};

TEST_F(VoucherHeaderSave, TheFirstVoucherOfASeriesTakesTheTypedSixDigitsOnly) {
  SetSetting("prefix3", "NEWH");
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  AddHeaderFor(w, "0000001");
  Dialogs().AnswerInput("12");
  Dialogs().Answer(mrOk);
  user::Click(*w.Button10);
  ASSERT_EQ(Dialogs().Transcript().size(), 2u);
  EXPECT_EQ(Dialogs().Transcript()[0].caption, "กำหนดเลขที่ใบสำคัญครั้งแรก");
  EXPECT_EQ(Dialogs().Transcript()[1].text, "ไม่ครบ 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ.");
  EXPECT_EQ(StoredHeaders().size(), 4u);
  EXPECT_EQ(w.HeaderState(), DocumentState::kAdd);

  Dialogs().AnswerInput("000001");
  user::Click(*w.Button10);
  EXPECT_EQ(StoredHeaders().back()[0], "NEWH1000001");
  EXPECT_EQ(StoredHeaders().back()[2], "H01");
  EXPECT_EQ(StoredHeaders().back()[3], "0000001");
}

TEST_F(VoucherHeaderSave, AHeaderSavedMeanwhileUnderTheSameNumberIsRefusedAndTheNextSaveNumbersAgain) {
  SetSetting("prefix3", "NEWH");
  auto dialogs = std::make_unique<DialogsDuringInput>();
  DialogsDuringInput& during = *dialogs;
  std::unique_ptr<TDialogService> previous = SetDialogService(std::move(dialogs));
  during.while_shown = [this] { Store({{"g_temple_2", {{"work_no", "NEWH1000001"}, {"work_room", "H02"}}}}); };
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  AddHeaderFor(w, "0000001");
  during.AnswerInput("000001");
  during.Answer(mrOk);
  user::Click(*w.Button10);
  ASSERT_EQ(during.Transcript().size(), 2u);
  EXPECT_EQ(during.Transcript()[1].text,
            "ยังไม่สามารถบันทึกได้ตอนนี้ USER อื่น กำลัง  LOCK  ข้อมูลอยู่ รอสักครู่.  แล้วลองใหม่อีกครั้ง ... ");
  EXPECT_EQ(w.HeaderState(), DocumentState::kAdd);
  EXPECT_TRUE(w.Button10->Enabled());

  user::Click(*w.Button10);
  EXPECT_EQ(StoredHeaders().back(), (std::vector<std::string>{"NEWH1000002", DateToStr(Date()), "H01", "0000001"}));
  EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
  SetDialogService(std::move(previous));
}

TEST_F(VoucherHeaderSave, AHeaderWhoseCommitFailsIsNotStoredAndStaysToBeSavedAgain) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  AddHeaderFor(w, "0000001");
  const size_t stored = StoredHeaders().size();
  w.BeforeCommit = [] { throw std::runtime_error("the commit failed"); };
  Dialogs().Answer(mrOk);
  user::Click(*w.Button10);
  EXPECT_EQ(StoredHeaders().size(), stored);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text,
            "ยังไม่สามารถบันทึกได้ตอนนี้ USER อื่น กำลัง  LOCK  ข้อมูลอยู่ รอสักครู่.  แล้วลองใหม่อีกครั้ง ... ");
  EXPECT_FALSE(w.Database1.InTransaction());
  EXPECT_EQ(w.HeaderState(), DocumentState::kAdd);
}

TEST_F(VoucherHeaderSave, TheNextNumberFollowsTheHighestOfTheSeries) {
  Store({{"g_temple_2", {{"work_no", "HALL1000041"}, {"work_room", "H02"}}}});
  Tadd_edit& w = Open();
  PickSite(w, "H02");
  AddHeaderFor(w, "0000001");
  user::Click(*w.Edit12);
  w.Edit12->SelectAll();
  user::Type("15/03/2567");
  user::Click(*w.Button10);
  EXPECT_TRUE(Dialogs().Transcript().empty());
  EXPECT_EQ(StoredHeaders().back(), (std::vector<std::string>{"HALL1000042", "15/03/2024", "H02", "0000001"}));
  EXPECT_EQ(seen::Text(*w.Edit11), "HALL1000042");
  EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
  EXPECT_EQ(myVar.PickedMemberNo, "");
}

TEST_F(VoucherHeaderSave, ANewHeaderWithoutAMemberIsRefused) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  user::Click(*w.Button16);
  Dialogs().Answer(mrOk);
  user::Click(*w.Button10);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "ยังไม่ได้เลือกชื่อผู้ใช้งาน ...");
  EXPECT_EQ(StoredHeaders().size(), 4u);
  EXPECT_EQ(w.HeaderState(), DocumentState::kAdd);
}

TEST_F(VoucherHeaderSave, AnEditKeepsTheNumberAndChangesTheDateAndMember) {
  Tadd_edit& w = Open();
  PickSite(w, "H01");
  user::Click(*w.Button18);
  PickMember(w, "0000003");
  user::Click(*w.Edit12);
  w.Edit12->SelectAll();
  user::Type("20/03/2567");
  user::Click(*w.Button10);
  EXPECT_EQ(StoredHeaders()[1], (std::vector<std::string>{"HALL1000002", "20/03/2024", "H01", "0000003"}));
  EXPECT_EQ(StoredHeaders().size(), 4u);
}

TEST_F(VoucherHeaderSave, TwoWindowsAddingInTurnStoreEachVoucherAndLineUnderTheirOwnSiteAndMember) {
  Tadd_edit& first = Open();
  PickSite(first, "H01");
  Tadd_edit& second = Open();
  PickSite(second, "H02");
  for (Tadd_edit* w : {&first, &second}) {
    SwitchTo(*w);
    AddHeaderFor(*w, w == &first ? "0000001" : "0000002");
  }
  for (Tadd_edit* w : {&first, &second}) {
    SwitchTo(*w);
    user::Click(*w->Button10);
    user::Click(*w->Button5);
    user::Click(*w->Button9);
  }
  EXPECT_TRUE(Dialogs().Transcript().empty());
  const Rows headers = StoredHeaders();
  EXPECT_EQ(headers[4][0], "HALL1000004");
  EXPECT_EQ(headers[4][2], "H01");
  EXPECT_EQ(headers[4][3], "0000001");
  EXPECT_EQ(headers[5][0], "HALL1000005");
  EXPECT_EQ(headers[5][2], "H02");
  EXPECT_EQ(headers[5][3], "0000002");
  const Rows lines = Stored("h_temple", {"work_no", "work_room", "mem_no", "accessory_no"});
  EXPECT_EQ(lines[lines.size() - 2], (std::vector<std::string>{"HALL1000004", "H01", "0000001", "H01"}));
  EXPECT_EQ(lines.back(), (std::vector<std::string>{"HALL1000005", "H02", "0000002", "H02"}));
}

// Another user deletes the voucher shown, the highest of the hall series,
// whose number then goes to the next new voucher.
TEST_F(VoucherHeaderSave, ALineIsNeverStoredUnderAVoucherAnotherUserDeletedMeanwhile) {
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "deleted before the save" : "its delete not committed yet at the save");
    Dialogs().Clear();
    Tadd_edit& w = Open();
    PickSite(w, "H02");
    ASSERT_EQ(seen::Text(*w.Edit11), "HALL1000003");
    TVTRTable& headers = OtherUser("g_temple_2");
    ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(headers, "work_no", "HALL1000003", committed));
    Dialogs().Answer(mrOk);
    user::Click(*w.Button5);
    user::Click(*w.Button9);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(committed ? kRecordDeletedMessage : kLineLockMessage)});
    EXPECT_FALSE(w.Database1.InTransaction());
    // Gone, the voucher leaves the site with none stored; still there, it stays.
    EXPECT_EQ(seen::Text(*w.Edit11), committed ? "" : "HALL1000003");
    if (!committed) headers.Database()->Commit(true);
    headers.Close();
    EXPECT_TRUE(StoredLinesOf("HALL1000003").empty());
    user::ClickCloseBox(w);
    user::ProcessEvents();
    if (committed)
      Store({{"g_temple_2", {{"work_no", "HALL1000003"}, {"work_room", "H02"}, {"mem_no", "0000003"}}}});
  }

  Tadd_edit& w = Open();
  PickSite(w, "H02");
  AddHeaderFor(w, "0000003");
  user::Click(*w.Button10);
  EXPECT_EQ(seen::Text(*w.Edit11), "HALL1000003");
  EXPECT_EQ(seen::RowCount(*w.DBGrid2), 0) << "the new voucher takes no line of the deleted one";
}

TEST_F(VoucherHeaderSave, ADeleteIsRefusedWhereAnotherUserStoredALineMeanwhileAndShowsTheLine) {
  StoreSecondVouchers();
  for (const VoucherWindowCase& c : kVoucherWindows) {
    SCOPED_TRACE(c.name);
    Dialogs().Clear();
    Tadd_edit& w = OpenOnSiteOf(c);
    const size_t stored = StoredHeaders().size();
    Store({{"h_temple", {{"work_no", c.last}, {"accessory_no", "P01"}, {"qty", "1"}, {"total", "800"}}}});
    ASSERT_EQ(seen::RowCount(*w.DBGrid2), 0) << "the window lists no line";
    Dialogs().Answer(mrYes);
    Dialogs().Answer(mrOk);
    user::Click(*w.Button19);
    EXPECT_EQ(Shown(), (std::vector<std::string>{kConfirmVoucherDelete, kVoucherHasLines}));
    EXPECT_EQ(StoredHeaders().size(), stored);
    EXPECT_EQ(StoredLinesOf(c.last), (Rows{{"P01"}}));
    EXPECT_EQ(seen::Text(*w.Edit11), c.last);
    EXPECT_EQ(seen::RowCount(*w.DBGrid2), 1) << "the line stored now";

    // Its line deleted in the window, the voucher goes, and it alone.
    Dialogs().Answer(mrYes);
    user::Click(*w.Button7);
    Dialogs().Answer(mrYes);
    user::Click(*w.Button19);
    EXPECT_EQ(StoredHeaders().size(), stored - 1);
    EXPECT_TRUE(StoredLinesOf(c.last).empty());
    EXPECT_EQ(seen::Text(*w.Edit11), c.first);
    EXPECT_EQ(StoredLinesOf("HALL1000002"), (Rows{{"H01"}, {"P01"}})) << "the other voucher's lines stay";
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

// An edit's save and a delete, each over a voucher that another user
// deleted while the window showed it.
TEST_F(VoucherHeaderSave, ASaveOrADeleteOverAVoucherAnotherUserDeletedSaysSoAndStoresNothing) {
  StoreSecondVouchers();
  for (const bool save : {true, false}) {
    if (!save) StoreLastVouchers();  // the saves' passes deleted them
    for (const VoucherWindowCase& c : kVoucherWindows) {
      SCOPED_TRACE(std::string(c.name) + (save ? ", an edit's save" : ", a delete"));
      Dialogs().Clear();
      Tadd_edit& w = OpenOnSiteOf(c);
      const size_t stored = StoredHeaders().size();
      if (save) {
        user::Click(*w.Button18);
        user::Click(*w.Edit12);
        w.Edit12->SelectAll();
        user::Type("20/03/2567");
      }
      TVTRTable& headers = OtherUser("g_temple_2");
      ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(headers, "work_no", c.last, true));
      headers.Close();
      std::vector<std::string> shown{std::string(kRecordDeletedMessage)};
      if (save) {
        Dialogs().Answer(mrOk);
        user::Click(*w.Button10);
      } else {
        Dialogs().Answer(mrYes);
        Dialogs().Answer(mrOk);
        user::Click(*w.Button19);
        shown.insert(shown.begin(), std::string(kConfirmVoucherDelete));
      }
      EXPECT_EQ(Shown(), shown);
      EXPECT_FALSE(w.Database1.InTransaction());
      EXPECT_EQ(StoredHeaders().size(), stored - 1) << "never stored again";
      EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
      EXPECT_EQ(seen::Text(*w.Edit11), c.first) << "the site's vouchers stored now";
      user::ClickCloseBox(w);
      user::ProcessEvents();
    }
  }
}

}  // namespace
