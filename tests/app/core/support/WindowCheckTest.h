#pragma once
// The window check of both programs: the program started on a seeded file in
// a main window of 1366 by 768 pixels, the administrator logged in, and the
// window of every item of the main menu that opens one (hidden items too,
// through their handlers) looked at as the item opens it, with the pages,
// panels and pick windows that its buttons show: the search page of the
// register template, the run of a report, and each window's own views. The
// list of windows is the menu's own, so no window is missed. Each look also
// walks the window by Tab and Shift+Tab, and each window opens showing its
// focus on a control. The pictures go to VTR_WINDOW_PICTURES.
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/core/AboutMe.h"
#include "app/core/ProgramFrame.h"
#include "app/core/RegisterSearchPanel.h"
#include "app/core/RegisterWindow.h"
#include "app/core/ReportWindow.h"
#include "app/core/WorkingFolder.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/core/support/ProgramTest.h"
#include "tests/platform/ui/support/TabWalk.h"
#include "tests/platform/ui/support/WindowCheck.h"

// Looks at a form (the window or a pick window it opened) under a view's name.
using LookAtView = std::function<void(const TForm& form, const std::string& view)>;

// What a menu item's window needs of the check beyond a look as it opens.
struct WindowViews {
  // Brings up the window's own views and looks at each, leaving the window
  // as it opened.
  std::function<void(TForm& window, const LookAtView& look)> views = {};
  std::vector<window_check::Allowed> overlays = {};
  std::vector<window_check::Allowed> untitled_grids = {};
  // Message boxes that closing the window shows.
  int closing_messages = 0;
};

// By the name of the menu item that opens the window.
using MenuWindowViews = std::map<std::string, WindowViews, std::less<>>;

// The register's search panel shows its list with no titles of its own.
inline const window_check::Allowed kUntitledSearchList{"DBGrid1",
                                                       "the search panel shows the register's list as it is"};

// Tab and Shift+Tab go round the form from the control that has the focus
// (from the first control where none has) back to it, each press moving on.
inline void WalkByTab(const TForm& form, const std::string& view) {
  SCOPED_TRACE(view);
  for (const bool backward : {false, true}) {
    EXPECT_EQ(tab_walk::RoundFaults(form, backward), std::vector<std::string>{})
        << (backward ? "Shift+Tab" : "Tab") << " round";
  }
}

// A register's picture page, opened from a new row's entry.
inline void LookAtPicturePage(TForm& form, TSpeedButton& picture_button, TButton& back,
                              const LookAtView& look) {
  auto& register_window = static_cast<RegisterWindow&>(form);
  user::Click(*register_window.SpeedButton1);
  look(form, "add");
  user::Click(picture_button);
  look(form, "picture page");
  user::Click(back);
  user::Click(*register_window.SpeedButton6);
}

class WindowCheckTest : public ProgramTest {
 protected:
  static constexpr int kScreenWidth = 1366;
  static constexpr int kScreenHeight = 768;

  // The sample registers and a donation, a site of each kind with a usage
  // voucher, and the about box's licence text.
  void SetUp() override {
    ProgramTest::SetUp();
    AddSampleRows();
    const std::vector<TableRow> sites{
        {"g_room", {{"accessory_no", "H01"}, {"accessory_name", "ศาลาการเปรียญ"}}},
        {"g_land", {{"accessory_id", "1"}, {"accessory_no", "L01"}, {"accessory_name", "ที่ดินแปลงหน้าวัด"}}},
        {"g_member_land", {{"mem_no", kSampleMemberNo}, {"mem_name", "นายประเสริฐ มั่นคง"}}},
        {"g_temple_2",
         {{"work_no", "HALL1000001"},
          {"work_date", "05/03/2024"},
          {"work_room", "H01"},
          {"mem_no", kSampleMemberNo}}},
        {"g_temple_2",
         {{"work_no", "LAND2000001"},
          {"work_date", "05/03/2024"},
          {"work_room", "L01"},
          {"mem_no", kSampleMemberNo}}},
        {"h_temple", {{"work_no", "HALL1000001"}, {"accessory_no", "H01"}, {"qty", "1"}, {"total", "1500"}}},
        {"h_temple", {{"work_no", "LAND2000001"}, {"accessory_no", "L01"}, {"qty", "1"}, {"total", "800"}}}};
    AppendRows(database_file_, sites);
    AppendRows(database_file_, WholeNumberRows());
    std::ofstream(WorkingPath(kLicenceFileName)) << "licence";
  }

  // A row of each register and document that a grid lists, numbered as long
  // as its number column holds, each series number with its prefix of four
  // capital letters. The documents are dated today, which the reports' first
  // run covers.
  static std::vector<TableRow> WholeNumberRows() {
    const std::string today = DateToStr(Date());
    const auto line = [&](const char* table, const char* bill_no, const char* party, const char* item) {
      TableRow row{table,
                   {{"bill_no", bill_no},
                    {"bill_date", today},
                    {"cust_no", party},
                    {"accessory_no", item},
                    {"accessory_name", "ทำบุญ"},
                    {"qty", "1"},
                    {"price", "100"},
                    {"total", "100"}}};
      // A goods line's souvenir is not yet received.
      if (row.Table != "donate") row.Values.push_back({"fg_gift", "0"});
      return row;
    };
    const auto document = [&](const char* table, const char* bill_no, const char* party) {
      return TableRow{table,
                      {{"bill_no", bill_no}, {"bill_date", today}, {"cust_no", party}, {"total", "100"}}};
    };
    return {
        {"h_person", {{"per_no", "ST00000000003"}, {"per_name", "นายสมศักดิ์ รักวัด"}}},
        {"customer", {{"cust_no", "DONR0000000000000003"}, {"cust_name", "นางสมใจ ทำบุญ"}}},
        {"supply", {{"cust_no", "0000000003"}, {"cust_name", "ร้านสังฆภัณฑ์"}}},
        {"product", {{"pro_no", "885000000000003"}, {"pro_name", "พระผงรุ่นแรก"}, {"pro_type", "0"}}},
        {"m_donate", {{"accessory_id", "3"}, {"accessory_no", "0000000000003"}, {"accessory_name", "ทำบุญ"}}},
        {"g_room", {{"accessory_no", "HALL000000003"}, {"accessory_name", "ศาลาธรรม"}}},
        {"g_member", {{"mem_no", "0000000003"}, {"mem_name", "นายสมพร ใจบุญ"}, {"mem_use", "1"}}},
        document("g_donate_2", "DONA1000003", "DONR0000000000000003"),
        line("donate", "DONA1000003", "DONR0000000000000003", "0000000000003"),
        document("g_buy_2", "PURC1000003", "0000000003"),
        line("instock", "PURC1000003", "0000000003", "885000000000003"),
        document("g_sale_2", "SALE1000003", "DONR0000000000000003"),
        line("outstock", "SALE1000003", "DONR0000000000000003", "885000000000003"),
        {"g_temple_2", {{"work_no", "HALL1000003"}, {"work_date", today}, {"mem_no", "0000000003"}}},
        {"h_temple",
         {{"work_no", "HALL1000003"},
          {"work_date", today},
          {"mem_no", "0000000003"},
          {"accessory_no", "HALL000000003"},
          {"qty", "1"},
          {"total", "100"}}}};
  }

  // The main window as a person sees it on a screen of 1366 by 768 pixels.
  static void FitMainWindow(TForm& frame) {
    frame.SetWindowState(wsNormal);
    frame.SetBounds(0, 0, kScreenWidth, kScreenHeight);
    user::ProcessEvents();
  }

  void LookAt(const TForm& form, const std::string& view, const WindowViews& window = {}) {
    check_.Look(form, program_ + "-" + view, window.overlays, window.untitled_grids);
    WalkByTab(form, view);
  }

  // The login window as its item opens it, and with the maintenance panel
  // the administrator's login shows; the administrator stays logged in.
  template <typename Login>
  void LookAtLogin(TMenuItem& item) {
    ASSERT_TRUE(user::ChooseMenu(item));
    user::ProcessEvents();
    Login& login = *FormsApplication().Newest<Login>();
    LookAt(login, item.Name());
    LogIn(login, kAdminUserName, kAdminPassword);
    LookAt(login, item.Name() + " logged in");
    login.Close();
    user::ProcessEvents();
  }

  // Every item of the frame's menu that opens a window of the program's
  // `factories`, but the login, opened and looked at in the menu's order:
  // a shown child window's item chosen through the menu, a hidden one and a
  // modal window's through its handler.
  void LookAtEveryWindow(TProgramFrame& frame, const WindowFactories& factories,
                         const MenuWindowViews& views) {
    std::set<std::string, std::less<>> looked_at;
    ForEachItem(*frame.MainMenu1->Items(), [&](TMenuItem& item) {
      const auto factory = factories.find(item.Name());
      if (&item == frame.Login1 || factory == factories.end()) return;
      SCOPED_TRACE(item.Name());
      const auto found = views.find(item.Name());
      LookAtWindowOf(frame, item, factory->second.modal,
                     found != views.end() ? found->second : WindowViews{});
      looked_at.insert(item.Name());
    });
    for (const auto& [name, unused] : views)
      EXPECT_TRUE(looked_at.contains(name)) << name << " is no window item";
    std::cout << "windows of the menu looked at: " << looked_at.size() << "\n";
  }

  // The number of findings of each kind and the findings, on the test's output.
  void Summarise() const { std::cout << check_.Report(); }

  std::string program_;
  window_check::WindowCheck check_{VTR_WINDOW_PICTURES};

 private:
  static void ForEachItem(const TMenuItem& menu, const std::function<void(TMenuItem&)>& visit) {
    for (int i = 0; i < menu.Count(); ++i) {
      visit(*menu.Items(i));
      ForEachItem(*menu.Items(i), visit);
    }
  }

  // The item or a menu above it is hidden.
  static bool Hidden(const TMenuItem& item) {
    for (const TMenuItem* step = &item; step != nullptr; step = step->Parent())
      if (!step->Visible()) return true;
    return false;
  }

  static void Choose(TMenuItem& item) {
    if (Hidden(item)) {
      item.Click();
    } else {
      ASSERT_TRUE(user::ChooseMenu(item));
    }
  }

  void LookAtWindowOf(TProgramFrame& frame, TMenuItem& item, bool modal, const WindowViews& window) {
    if (modal) {
      // Through the handler: the menu's own events would run the steps
      // before the window shows.
      seen::OnModalForm([&](TForm& form) {
        EXPECT_TRUE(seen::ShowsFocusOnAControl(form)) << "the window opens with no control showing the focus";
        LookAtOpened(form, item.Name(), window);
        user::CloseWindow(form);
      });
      item.Click();
    } else {
      TForm* before = frame.ActiveMDIChild();
      Choose(item);
      user::ProcessEvents();
      TForm* form = frame.ActiveMDIChild();
      ASSERT_NE(form, nullptr);
      ASSERT_NE(form, before) << "the item opened no window";
      EXPECT_TRUE(seen::ShowsFocusOnAControl(*form)) << "the window opens with no control showing the focus";
      LookAtOpened(*form, item.Name(), window);
      for (int i = 0; i < window.closing_messages; ++i) Dialogs().Answer(mrOk);
      form->Close();
    }
    user::ProcessEvents();
  }

  void LookAtOpened(TForm& form, const std::string& view, const WindowViews& window) {
    LookAt(form, view, window);
    const auto look = [&](const TForm& shown, const std::string& name) {
      LookAt(shown, view + " " + name, window);
    };
    if (auto* register_window = dynamic_cast<RegisterWindow*>(&form);
        register_window != nullptr && register_window->Panel3 != nullptr) {
      user::Click(*register_window->BitBtn1);
      look(form, "search");
      user::Click(*register_window->Panel3->Button1);
    }
    if (auto* report = dynamic_cast<ReportWindow*>(&form)) {
      if (TButton* run = report->RunButton != nullptr ? report->RunButton : report->ShowAllButton) {
        user::Click(*run);
        look(form, "run");
      }
    }
    if (window.views) window.views(form, look);
  }
};
