// The donation program's settings window over the real sys_sys row: what it
// shows, the edit and save cycle with its prefix check, what closing does, and
// an edit of the row another user deleted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/myVar.h"
#include "app/donation/Ref_H_Sys.h"
#include "tests/app/core/support/TempleWindowTest.h"
#include "tests/platform/ui/support/ScriptedDialogs.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// These are the columns that the tests read back, in the order of each row of kStartingSettings:
// four prefixes, the top print offset and the skin.
const std::vector<std::string> kSettingColumns{"prefix5", "prefix6", "prefix7", "prefix_donate", "prn_top", "skin"};

class SettingsWindow : public TempleWindowTest {
 protected:
  // The window is created without a call to Show; events are processed once so that the test
  // starts from a settled window.
  TRef_H_Sys& Open() {
    auto* window = FormsApplication().CreateForm<TRef_H_Sys>();
    user::ProcessEvents();
    return *window;
  }

  // Replaces the box's text by typing, as a user who selects it all does.
  static void Retype(TDBEdit& box, const std::string& text) {
    box.SetFocus();
    box.SelectAll();
    user::Type(text);
  }

  Rows StoredSettings() { return Stored("sys_sys", kSettingColumns); }

  // The text of every message so far, in the order shown, so that a whole sequence can be compared
  // at once.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const DialogRecord& record : Dialogs().Transcript()) texts.push_back(record.text);
    return texts;
  }
};

// This is the sys_sys row of a fresh database; a stored row equal to it proves that nothing was
// posted.
const Rows kStartingSettings{{"DONA", "PURC", "SALE", "DONR", "0", "0"}};

// While the window is browsing, edit (SpeedButton3), close (SpeedButton2) and SpeedButton11 are
// enabled, and save (SpeedButton8) and cancel (SpeedButton6) are not.
TEST_F(SettingsWindow, OpensOnTheSettingsRowReadyToEdit) {
  TRef_H_Sys& w = Open();
  EXPECT_EQ(seen::Caption(w), " ข้อมูลอ้างอิง ระบบการทำงาน");
  EXPECT_EQ(w.Left(), 0);
  EXPECT_EQ(w.Top(), 0);
  EXPECT_EQ(seen::Text(*w.DBEdit9), "DONA");
  EXPECT_EQ(seen::Text(*w.DBEdit10), "PURC");
  EXPECT_EQ(seen::Text(*w.DBEdit1), "SALE");
  EXPECT_EQ(seen::Text(*w.DBEdit5), "DONR");
  EXPECT_EQ(w.DBRadioGroup8->ItemIndex(), 0);
  EXPECT_EQ(w.DBRadioGroup1->ItemIndex(), 0);
  EXPECT_TRUE(w.SpeedButton3->Enabled());
  EXPECT_TRUE(w.SpeedButton2->Enabled());
  EXPECT_TRUE(w.SpeedButton11->Enabled());
  EXPECT_FALSE(w.SpeedButton6->Enabled());
  EXPECT_FALSE(w.SpeedButton8->Enabled());
  for (const TControl* hidden : std::vector<const TControl*>{w.SpeedButton1, w.SpeedButton4, w.DBNavigator1})
    EXPECT_FALSE(seen::Visible(*hidden)) << hidden->Name();
}

TEST_F(SettingsWindow, APrefixOfOtherThanFourCharactersIsRefusedAndNothingPosted) {
  TRef_H_Sys& w = Open();
  struct Case {
    TDBEdit* box;
    const char* typed;
    const char* stored;
  };
  // Four blanks are refused just as three or fewer characters are. Each case ends with cancel, so
  // the next one starts from browsing.
  for (const Case& c : {Case{w.DBEdit1, "SAL", "SALE"}, Case{w.DBEdit1, "    ", "SALE"}, Case{w.DBEdit9, "DO", "DONA"},
                        Case{w.DBEdit10, "P", "PURC"}, Case{w.DBEdit5, "DON", "DONR"}}) {
    SCOPED_TRACE(c.box->Name() + " '" + c.typed + "'");
    user::Click(*w.SpeedButton3);
    Retype(*c.box, c.typed);
    // The transcript is cleared so that it holds only this save's message, and one OK is queued to
    // close it.
    Dialogs().Clear();
    Dialogs().Answer(mrOk);
    user::Click(*w.SpeedButton8);
    ASSERT_EQ(Dialogs().Transcript().size(), 1u);
    EXPECT_EQ(Dialogs().Transcript()[0].text, kShortPrefix);
    EXPECT_EQ(w.Table4->State(), dsEdit) << "the row stays in edit";
    EXPECT_TRUE(w.SpeedButton8->Enabled());
    EXPECT_TRUE(w.SpeedButton6->Enabled());
    EXPECT_EQ(StoredSettings(), kStartingSettings);
    user::Click(*w.SpeedButton6);
    EXPECT_EQ(seen::Text(*c.box), c.stored) << "cancel shows the stored prefix again";
  }
}

TEST_F(SettingsWindow, SaveStoresEveryChangeAndTakesTheSkinAtOnce) {
  TRef_H_Sys& w = Open();
  user::Click(*w.SpeedButton3);
  // Edit disables the edit and close buttons until the change is saved or cancelled.
  EXPECT_FALSE(w.SpeedButton3->Enabled());
  EXPECT_FALSE(w.SpeedButton2->Enabled());
  Retype(*w.DBEdit2, "99");
  // Enter moves the focus from the top offset box to DBEdit3.
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*w.DBEdit3));
  Retype(*w.DBEdit1, "ขายก");
  // Item 1 of DBRadioGroup8 stores skin "1", and the save sets myVar.SkinName at once, with no
  // message.
  user::ClickItem(*w.DBRadioGroup8, 1);
  user::Click(*w.SpeedButton8);
  EXPECT_TRUE(Dialogs().Transcript().empty());
  EXPECT_EQ(myVar.SkinName, "1");
  EXPECT_EQ(StoredSettings(), (Rows{{"DONA", "PURC", "ขายก", "DONR", "99", "1"}}))
      << "an offset beyond the label's range is stored";
  EXPECT_TRUE(w.SpeedButton3->Enabled());
  EXPECT_FALSE(w.SpeedButton8->Enabled());
  EXPECT_FALSE(w.SpeedButton6->Enabled());

  Dialogs().Answer(mrOk);
  // Close shows the restart message once, and the window is gone afterwards.
  user::Click(*w.SpeedButton2);
  user::ProcessEvents();
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, kRestartToApply);
  EXPECT_EQ(FormsApplication().Newest<TRef_H_Sys>(), nullptr);
}

TEST_F(SettingsWindow, AnOffsetThatIsNoNumberIsToldByItsBoxOnLeavingItAndBySave) {
  TRef_H_Sys& w = Open();
  const std::string top = "กรุณาใส่ตัวเลขในช่อง ระยะพิมพ์กั้นบน ( 0 - 50 )";
  const std::string left = "กรุณาใส่ตัวเลขในช่อง ระยะพิมพ์กั้นซ้าย ( 0 - 30 )";
  user::Click(*w.SpeedButton3);
  Retype(*w.DBEdit2, "ab");
  // Each message needs a queued OK: the first for leaving the "ab" box with Enter, the second for
  // the save that still finds "ab", and the third for the save that finds "x" in the left box. The
  // final save shows nothing.
  Dialogs().Answer(mrOk);
  user::PressEnter();
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  Retype(*w.DBEdit2, "12");
  Retype(*w.DBEdit3, "x");
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Shown(), (std::vector<std::string>{top, top, left}));
  EXPECT_EQ(w.Table4->State(), dsEdit) << "the row stays in edit";
  EXPECT_EQ(StoredSettings(), kStartingSettings);
  Retype(*w.DBEdit3, "3");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Stored("sys_sys", {"prn_top", "prn_left"}), (Rows{{"12", "3"}}));
}

TEST_F(SettingsWindow, AClickWhileBrowsingChangesOnlyTheBufferUntilEditAndSave) {
  TRef_H_Sys& w = Open();
  // A click while browsing puts the table into edit but leaves save disabled; prn_logo changes in
  // the database only after Edit and then Save.
  user::ClickItem(*w.DBRadioGroup5, 1);
  EXPECT_EQ(w.Table4->State(), dsEdit) << "automatic editing";
  EXPECT_FALSE(w.SpeedButton8->Enabled());
  EXPECT_EQ(Stored("sys_sys", {"prn_logo"}), Rows{{"0"}});
  user::Click(*w.SpeedButton3);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Stored("sys_sys", {"prn_logo"}), Rows{{"1"}});
}

// Runs a step of the test while a message box is shown, before it is answered.
class DialogsDuringMessage : public ScriptedDialogs {
 public:
  std::function<void()> while_shown;
  // while_shown runs before the base class records and answers the message, so the step happens
  // while the message is up.
  void ShowMessage(const std::string& text) override {
    if (while_shown) while_shown();
    ScriptedDialogs::ShowMessage(text);
  }
};

TEST_F(SettingsWindow, ClosingInEditDropsTheChangeAndReleasesTheRowBeforeTheRestartMessage) {
  TRef_H_Sys& w = Open();
  user::Click(*w.SpeedButton3);
  Retype(*w.DBEdit9, "XXXX");

  auto dialogs = std::make_unique<DialogsDuringMessage>();
  DialogsDuringMessage& during = *dialogs;
  // SetDialogService returns the service it replaces, which is kept so that it can be put back at
  // the end of the test.
  std::unique_ptr<TDialogService> previous = SetDialogService(std::move(dialogs));
  // The other user's post runs during the restart message. It is expected to succeed, which shows
  // that the window has released the row, and prefix5 still reading DONA shows that the typed XXXX
  // was dropped.
  during.while_shown = [this] {
    TVTRTable& other = OtherUser("sys_sys");
    other.Open();
    other.Edit();
    other.FieldByName("prefix6")->SetAsString("OTHR");
    other.Post();
    other.Close();
  };
  during.Answer(mrOk);
  user::ClickCloseBox(w);
  user::ProcessEvents();
  ASSERT_EQ(during.Transcript().size(), 1u);
  EXPECT_EQ(during.Transcript()[0].text, kRestartToApply);
  SetDialogService(std::move(previous));
  EXPECT_EQ(StoredSettings(), (Rows{{"DONA", "OTHR", "SALE", "DONR", "0", "0"}}))
      << "the other user's change is stored, the unposted one is not";
}

// Dialogs that end a message shown again and again, which would otherwise
// never let the handler return.
class DialogsThatEndALoop : public ScriptedDialogs {
 public:
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override {
    // Once three messages are recorded it throws instead of answering, so a handler that repeats
    // its message ends the test with an error instead of never returning.
    if (Transcript().size() >= 3) throw std::runtime_error("the same message again: " + text);
    return ScriptedDialogs::MessageDlg(caption, text, type, buttons);
  }
};

TEST_F(SettingsWindow, AnEditOfTheRowAnotherUserDeletedSaysSoOnceAndEditsNothing) {
  auto dialogs = std::make_unique<DialogsThatEndALoop>();
  DialogsThatEndALoop& once = *dialogs;
  // The service is installed before the window opens so that every message of the window goes
  // through it.
  std::unique_ptr<TDialogService> previous = SetDialogService(std::move(dialogs));
  TRef_H_Sys& w = Open();
  TVTRTable& other = OtherUser("sys_sys");
  other.Open();
  // The row is deleted after the window has loaded it, so the window still shows the row when Edit
  // is clicked.
  other.Delete();
  other.Close();
  once.Answer(mrOk);
  user::Click(*w.SpeedButton3);
  std::vector<std::string> shown;
  for (const DialogRecord& record : once.Transcript()) shown.push_back(record.text);
  EXPECT_EQ(shown, std::vector<std::string>{std::string(kRecordDeletedMessage)});
  // After the single message the table stays in browse: Edit remains enabled and Save remains
  // disabled.
  EXPECT_EQ(w.Table4->State(), dsBrowse);
  EXPECT_TRUE(w.SpeedButton3->Enabled()) << "still browsing";
  EXPECT_FALSE(w.SpeedButton8->Enabled());
  SetDialogService(std::move(previous));
}

}  // namespace
