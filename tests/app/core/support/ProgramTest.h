#pragma once
// What the window tests of both programs' main windows share: a new
// "dat_temple.vtr" in the working folder, users added to it, the login typed
// as a user types it, and stub windows that record which menu item opened
// them, so that menu states and handlers are seen whole before the real
// windows exist.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/LoginWindow.h"
#include "app/core/ProgramFrame.h"
#include "app/core/ReportWindow.h"
#include "app/core/WorkingFolder.h"
#include "app/core/myVar.h"
#include "tests/app/core/support/TempleDatabaseTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

class TStubChild : public TForm {
 public:
  explicit TStubChild(TComponent* owner) : TForm(owner) {
    SetFormStyle(fsMDIChild);
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  }
};

class TStubPicker : public TForm {
 public:
  TStubPicker(TComponent* owner, TMdiFrame& opener) : TForm(owner), Opener(&opener) {
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  }
  TMdiFrame* Opener;
};

class ProgramTest : public TempleDatabaseTest {
 protected:
  // The windows and their connections end before the engine runtime, as at
  // the end of a program.
  void TearDown() override {
    Application().DestroyComponents();
    user::ProcessEvents();
    TempleDatabaseTest::TearDown();
  }

  // A stub for each item (a picker where marked) that records the item's name.
  WindowFactories StubWindows(const std::vector<std::pair<std::string, bool>>& items) {
    WindowFactories factories;
    for (const auto& entry : items) {
      const std::string item = entry.first;
      const bool picker = entry.second;
      factories[item] = {picker, [this, item, picker](TMdiFrame& opener) -> TForm* {
                           opened_.push_back(item);
                           if (picker) return FormsApplication().CreateForm<TStubPicker>(opener);
                           return FormsApplication().CreateForm<TStubChild>();
                         }};
    }
    return factories;
  }

  // Types the name and password as a user does and presses Login.
  static void LogIn(TLoginWindow& login, const std::string& name, const std::string& password) {
    login.Edit1->Clear();
    login.Edit2->Clear();
    user::Click(*login.Edit1);
    user::Type(name);
    user::PressEnter();
    user::Type(password);
    user::Click(*login.Button1);
  }

  void AddUser(const std::string& name, const std::string& password, const std::string& level,
               const std::string& full_name = "ผู้ใช้ทดสอบ", const std::string& staff_no = "ST00000009") {
    const std::vector<TableRow> rows{{"password",
                                      {{"usrname", name},
                                       {"passwd", password},
                                       {"name", full_name},
                                       {"per_no", staff_no},
                                       {"ac1", level}}}};
    AppendRows(database_file_, rows);
  }

  // The item can be chosen through the menu bar (a window item then opens).
  static bool Reachable(const TMenuItem& item) { return user::ChooseMenu(item); }

  // The frame's active child once the events ran: shown, with `caption`;
  // `shown`, when given, receives it.
  static void ExpectChildShown(TMdiFrame& frame, const std::string& caption, TForm** shown = nullptr) {
    user::ProcessEvents();
    TForm* child = frame.ActiveMDIChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(seen::Visible(*child));
    EXPECT_EQ(seen::Caption(*child), caption);
    if (shown != nullptr) *shown = child;
  }

  // Clicks each button of the hidden tool bar (never shown, so through its
  // handler) and checks the caption of the child window it opened.
  static void ExpectToolBarOpens(TMdiFrame& frame, const std::vector<std::pair<int, std::string>>& buttons) {
    for (const auto& [button, caption] : buttons) {
      SCOPED_TRACE(button);
      frame.SpeedButton(button)->Click();
      ExpectChildShown(frame, caption);
    }
  }

  // A main window as the program starts it on the new file: the first form,
  // with `title` and `caption`, logged out with the file's settings read, the
  // tool bar hidden, no message; Login, the list and Help usable, Help opening
  // `help_file` and the maker's web site.
  void ExpectStartedLoggedOut(TProgramFrame& frame, const std::string& title, const std::string& caption,
                              const std::string& help_file) {
    EXPECT_EQ(Application().Title(), title);
    EXPECT_EQ(seen::Caption(frame), caption);
    EXPECT_EQ(FormsApplication().MainForm(), &frame);
    EXPECT_EQ(myVar.CurrentStaffNo, "007");
    EXPECT_EQ(myVar.BusinessType, "1");
    EXPECT_EQ(myVar.SkinName, "0");
    EXPECT_FALSE(seen::Visible(*frame.Panel1));
    EXPECT_TRUE(Dialogs().Transcript().empty());
    for (TMenuItem* usable :
         {frame.m_login, frame.Login1, frame.m_main, frame.m_help, frame.N19, frame.QUILLMARK1, frame.N16})
      EXPECT_TRUE(Reachable(*usable)) << usable->Name();
    EXPECT_EQ(Dialogs().Opened(),
              (std::vector<std::string>{WorkingPath(help_file), "https://quillmark.example/"}));
  }

  // Each hidden item cannot be chosen, yet its handler opens its window, a
  // child with the caption.
  static void ExpectHiddenItemsOpenThroughTheirHandlers(
      TMdiFrame& frame, const std::vector<std::pair<TMenuItem*, std::string>>& items) {
    for (const auto& [item, caption] : items) {
      SCOPED_TRACE(item->Name());
      EXPECT_FALSE(Reachable(*item));
      item->Click();
      ExpectChildShown(frame, caption);
    }
  }

  // Chooses the item of a frame with stub windows: its own stub opens, as the
  // active child.
  void ExpectChoosingOpensItsStub(TMdiFrame& frame, const TMenuItem& item) {
    opened_.clear();
    ASSERT_TRUE(Reachable(item));
    EXPECT_EQ(opened_, std::vector<std::string>{item.Name()});
    EXPECT_EQ(frame.ActiveMDIChild(), FormsApplication().Newest<TStubChild>());
  }

  // A second choice of an item opens a second instance, the newest of its class.
  static void ExpectChoosingAgainOpensANewInstance(const TMenuItem& item) {
    TStubChild* first = FormsApplication().Newest<TStubChild>();
    ASSERT_TRUE(Reachable(item));
    EXPECT_NE(FormsApplication().Newest<TStubChild>(), first);
  }

  // Every report window of the program's table of windows opens with the
  // keyboard, shown, on the first box of its panel: the control farthest left
  // (the highest of those) that takes the keyboard, never the quit button at
  // its right end, which a reflex Enter would press.
  static void ExpectEveryReportOpensOnItsFirstBox(TMdiFrame& frame, const WindowFactories& factories) {
    std::vector<std::string> reports;
    for (const auto& [item, factory] : factories) {
      if (factory.modal) continue;
      TForm* window = factory.create(frame);
      auto* report = dynamic_cast<ReportWindow*>(window);
      if (report == nullptr) {
        window->Release();
        continue;
      }
      SCOPED_TRACE(item);
      reports.push_back(item);
      report->Show();
      user::ProcessEvents();
      const TWinControl* first = nullptr;
      for (int i = 0; i < report->Panel1.ControlCount(); ++i) {
        const auto* box = dynamic_cast<const TWinControl*>(report->Panel1.Controls(i));
        if (box == nullptr || !box->CanFocus()) continue;
        if (first == nullptr || std::pair(box->Left(), box->Top()) < std::pair(first->Left(), first->Top()))
          first = box;
      }
      ASSERT_NE(first, nullptr);
      EXPECT_TRUE(seen::HasFocus(*first)) << first->Name();
      EXPECT_FALSE(seen::HasFocus(report->QuitButton));
      EXPECT_TRUE(seen::ShowsFocusOnAControl(*report));
      report->Close();
      user::ProcessEvents();
    }
    EXPECT_FALSE(reports.empty());
  }

  // The reachable items as letters '1' and '0'.
  static std::string ReachableAsLetters(const std::vector<TMenuItem*>& items) {
    std::string letters;
    for (TMenuItem* item : items) letters += Reachable(*item) ? '1' : '0';
    return letters;
  }

  // Starts the main window (`start`) without the database file: the engine's
  // error, naming the file, is the one message, and the window is logged out.
  void ExpectStartWithoutTheDatabaseFile(const std::function<void()>& start) {
    std::filesystem::remove(database_file_);
    Dialogs().Answer(mrOk);
    start();
    ASSERT_EQ(Dialogs().Transcript().size(), 1u);
    EXPECT_NE(Dialogs().Transcript()[0].text.find("dat_temple.vtr"), std::string::npos)
        << Dialogs().Transcript()[0].text;
    EXPECT_EQ(myVar.CurrentStaffNo, "007");
  }

  // Starts the program twice and ends it once by the main window's close box
  // and once by its exit item: each way shows the backup reminder and ends the run.
  template <typename Frame>
  void ExpectEveryWayOutShowsTheBackupReminder(const std::function<Frame&()>& start, TMenuItem* Frame::*exit_item) {
    for (bool close_box : {true, false}) {
      SCOPED_TRACE(close_box ? "close box" : "exit item");
      Frame& frame = start();
      Dialogs().Clear();
      Dialogs().Answer(mrOk);
      if (close_box) {
        user::CloseWindow(frame);
      } else {
        ASSERT_TRUE(Reachable(*(frame.*exit_item)));
      }
      ASSERT_EQ(Dialogs().Transcript().size(), 1u);
      EXPECT_EQ(Dialogs().Transcript()[0].text,
                "หลังจากปิดโปรแกรมนี้แล้ว  ควร.. สำรองข้อมูล ด้วยเพื่อความปลอดภัย...\r\rอ่านวิธีสำรองข้อมูลได้ที่ Help");
      EXPECT_TRUE(FormsApplication().Terminated());
      Application().DestroyComponents();
      user::ProcessEvents();
    }
  }

  std::vector<std::string> opened_;
};
