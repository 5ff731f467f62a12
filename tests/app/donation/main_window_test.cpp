// The donation program's main window: start-up, the logged-out menus, what the
// menu's handlers do, and the ways of ending the program.
#include <gtest/gtest.h>

#include <fstream>

#include "app/core/DatabaseToolsWindow.h"
#include "tests/app/donation/support/DonationProgramTest.h"

namespace {

using MainWindow = DonationProgramTest;

TEST_F(MainWindow, StartsLoggedOutOnANewFileWithTheSettingsRead) {
  std::ofstream(WorkingPath(kLicenceFileName)) << "licence";
  std::ofstream(WorkingPath(kDonationLook.help_file)) << "<html></html>";
  TMAIN_2& frame = Start();
  ExpectStartedLoggedOut(frame, "Quill Orvane2.02 <DONATE>",
                         " Quill Orvane 2.02  โปรแกรมบริหารวัดและศาสนสถาน  (บริจาค-จำหน่าย)  Quillmark. 089-5550123",
                         "HB_Belcrest.html");
  // Each item that can be reached is reported by its own Name, and EXPECT is used rather than
  // ASSERT, so one run lists every menu that opens before a login instead of stopping at the
  // first.
  for (TMenuItem* closed :
       {frame.mm_donate, frame.mm_fill, frame.mm_sale, frame.mm_cash, frame.m_ref, frame.mm_office,
        frame.m_report, frame.N1, frame.N20, frame.N14, frame.N25, frame.N5})
    EXPECT_FALSE(Reachable(*closed)) << closed->Name();
}

TEST_F(MainWindow, BeforeALoginOnlyLoginTheListWithToolsAndExitAndHelpCanBeUsed) {
  TMAIN_2& frame = StartWithStubWindows();
  // Both loops use EXPECT so every item is checked; the closed list here is shorter than the
  // start-up test's and leaves out mm_office, N1, N25 and N5.
  for (TMenuItem* usable : {frame.m_login, frame.m_main, frame.mm_data_tools, frame.m_help})
    EXPECT_TRUE(Reachable(*usable)) << usable->Name();
  for (TMenuItem* closed : {frame.mm_donate, frame.mm_fill, frame.mm_sale, frame.mm_cash, frame.m_ref,
                            frame.m_report, frame.N20, frame.N14})
    EXPECT_FALSE(Reachable(*closed)) << closed->Name();
}

TEST_F(MainWindow, HiddenItemsAndTheSeparatorsBesideThemAreNotShown) {
  TMAIN_2& frame = Start();
  const TMenuItem& list = *frame.m_main;
  // Items(Count() - 2) is the entry before the last one: with a Count() of 10 it reads index 8.
  // The ASSERT stops the test when that entry is not a separator, so Visible is only checked on a
  // line.
  const TMenuItem& last_line = *list.Items(list.Count() - 2);
  ASSERT_TRUE(last_line.IsLine());
  EXPECT_FALSE(last_line.Visible()) << "the separator before the hidden delete item";
  EXPECT_TRUE(list.Items(5)->IsLine() && list.Items(5)->Visible())
      << "the separator after the sale items stays";
}

TEST_F(MainWindow, EachMenuItemSetsItsVariablesThenOpensItsWindowThroughTheTable) {
  TMAIN_2& frame = StartWithStubWindows();
  // The menus of level 1 are shown through ShowLevel rather than a login, so each item below can
  // be chosen without a user.
  frame.ShowLevel(1, kDonationLevelMenus);

  struct Case {
    TMenuItem* item;
    // A pointer to a member of ProgramVariables lets one loop set and check WorkMode, PickCaller
    // or BuySaleReportKind on the shared myVar.
    std::string ProgramVariables::*variable;
    const char* value;
  };
  for (const Case& c : {Case{frame.mm_donate, &ProgramVariables::WorkMode, "5"},
                        Case{frame.mm_fill, &ProgramVariables::WorkMode, "3"},
                        Case{frame.mm_sale, &ProgramVariables::WorkMode, "1"},
                        Case{frame.N10, &ProgramVariables::PickCaller, "0"},
                        Case{frame.m_rep_buy, &ProgramVariables::BuySaleReportKind, "0"},
                        Case{frame.m_rep_sale, &ProgramVariables::BuySaleReportKind, "1"}}) {
    SCOPED_TRACE(c.item->Name());
    // Setting the variable to "x" first means the expected value afterwards can only have been
    // written by choosing the item, not left from an earlier case or from start-up.
    myVar.*c.variable = "x";
    // ASSERT_NO_FATAL_FAILURE ends this case when the stub did not open, so the variable is not
    // compared for an item whose window never came.
    ASSERT_NO_FATAL_FAILURE(ExpectChoosingOpensItsStub(frame, *c.item));
    EXPECT_EQ(myVar.*c.variable, c.value);
  }
  // mm_office is checked on its own: choosing it a second time must give a new window, not the one
  // already open.
  ExpectChoosingAgainOpensANewInstance(*frame.mm_office);
}

TEST_F(MainWindow, TheDonorRegisterOpensAsAPickerToldItsOpenerAndReturnsWhenItCloses) {
  TMAIN_2& frame = StartWithStubWindows();
  frame.ShowLevel(1, kDonationLevelMenus);
  myVar.PickCaller = "1";
  TMdiFrame* told = nullptr;
  // The handler runs while the register is shown modally. It records the picker's Opener and
  // checks both variables at that moment, then closes the picker so the Click below returns.
  // PickCaller is set to "1" beforehand, so the expected "0" can only come from choosing the item.
  seen::OnModalForm([&](TForm& modal) {
    auto* picker = dynamic_cast<TStubPicker*>(&modal);
    ASSERT_NE(picker, nullptr);
    told = picker->Opener;
    EXPECT_EQ(myVar.MemberRegisterMode, 1);
    EXPECT_EQ(myVar.PickCaller, "0");
    picker->Close();
  });
  frame.mm_customer->Click();
  EXPECT_EQ(told, &frame);
  EXPECT_EQ(seen::ModalForm(), nullptr);
}

TEST_F(MainWindow, TheSharedWindowsOfTheApplicationOpenFromTheirItems) {
  TMAIN_2& frame = Start();
  // The shared windows are only reachable after a login, made here with the default user that the
  // Serv test shows.
  LogIn(OpenLogin(frame), "admin", "8052");
  struct Case {
    TMenuItem* item;
    std::string caption;
  };
  for (const Case& c : {Case{frame.mm_person, "ทะเบียนพระ นักบวช"}, Case{frame.mm_cash, "Quill_CashDrawer"},
                        Case{frame.N53, " รายงานพนักงาน"}}) {
    SCOPED_TRACE(c.item->Name());
    ASSERT_TRUE(Reachable(*c.item));
    ExpectChildShown(frame, c.caption);
  }
}

TEST_F(MainWindow, TheHiddenItemsOfTheIncomeAndExpenseWindowAndTheAboutBoxKeepTheirHandlers) {
  TMAIN_2& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  ExpectHiddenItemsOpenThroughTheirHandlers(frame,
                                            {{frame.N5, " กำไร - ขาดทุน"}, {frame.TRESK1, " Quillmark"}});
}

TEST_F(MainWindow, TheHiddenToolBarOpensTheMemberRegisterAndTheBookingReport) {
  TMAIN_2& frame = Start();
  myVar.MemberRegisterMode = 0;
  // Buttons 5 and 6 of the hidden tool bar are pressed; MemberRegisterMode is set to 0 first, so
  // the 1 afterwards is set by the member register's button.
  ExpectToolBarOpens(frame, {{5, "  ทะเบียนฆราวาส"}, {6, " รายงานการจองอาคาร - ที่ดิน"}});
  EXPECT_EQ(myVar.MemberRegisterMode, 1);
}

TEST_F(MainWindow, AHelpPageThatCannotBeOpenedIsToldInThai) {
  TMAIN_2& frame = Start();
  struct Case {
    bool help_file;
    bool program;
    TMenuItem* item;
    std::string message;
  };
  // Three cases: no help file at all; a help file but no program to open it; and N16, whose web
  // address has no program either. Each must give exactly one message.
  for (const Case& c : {Case{false, true, frame.N19, "ไม่พบแฟ้ม HB_Belcrest.html"},
                        Case{true, false, frame.N19, "ไม่พบโปรแกรมสำหรับเปิด " + WorkingPath(kDonationLook.help_file)},
                        Case{true, false, frame.N16, "ไม่พบโปรแกรมสำหรับเปิด https://quillmark.example/"}}) {
    SCOPED_TRACE(c.message);
    // The help file stays in the folder once written, so the second case writes it and the third
    // finds it too.
    if (c.help_file) std::ofstream(WorkingPath(kDonationLook.help_file)) << "<html></html>";
    if (!c.program) Dialogs().FailOpening();
    // Clear empties the transcript before each case so the size check counts only this item's
    // message; Answer(mrOk) dismisses that message.
    Dialogs().Clear();
    Dialogs().Answer(mrOk);
    ASSERT_TRUE(Reachable(*c.item));
    ASSERT_EQ(Dialogs().Transcript().size(), 1u);
    EXPECT_EQ(Dialogs().Transcript()[0].text, c.message);
  }
}

TEST_F(MainWindow, BeforeALoginTheDatabaseToolsCompactTheFileAndThenShowItsOffice) {
  TMAIN_2& frame = Start();
  ASSERT_TRUE(Reachable(*frame.mm_data_tools));
  // Events are processed so the tools window is the active MDI child before it is read.
  user::ProcessEvents();
  auto* tools = dynamic_cast<Tdata_hotel_tools*>(frame.ActiveMDIChild());
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(seen::Visible(*tools));
  EXPECT_EQ(seen::Text(tools->DBEdit1), "");
  Dialogs().Answer(mrOk);
  user::Click(tools->Button3);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, kToolsDoneMessage);
  // The edit is empty before Button3 and shows the organisation's name read from the file after
  // the compact and its message.
  EXPECT_EQ(seen::Text(tools->DBEdit1), "วัดตัวอย่าง");
}

TEST_F(MainWindow, TheServiceItemShowsTheDefaultLogin) {
  TMAIN_2& frame = Start();
  Dialogs().Answer(mrOk);
  ASSERT_TRUE(Reachable(*frame.Serv));
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  // "\r" breaks the message into its two lines, the user name and the password.
  EXPECT_EQ(Dialogs().Transcript()[0].text, "User Name = admin\rPassword = 8052");
}

TEST_F(MainWindow, EveryWayOutShowsTheBackupReminderAndEndsTheProgram) {
  // Start is handed over as a function so each way out is tried on a fresh start of the program.
  ExpectEveryWayOutShowsTheBackupReminder<TMAIN_2>([this]() -> TMAIN_2& { return Start(); }, &TMAIN_2::mm_exit);
}

TEST_F(MainWindow, WithoutTheDatabaseFileItStartsShowsTheErrorAndStaysLoggedOut) {
  TMAIN_2* started = nullptr;
  // The start runs inside ASSERT_NO_FATAL_FAILURE so a fatal failure in it ends the test here; the
  // lambda sets started only when StartWithStubWindows returns.
  ASSERT_NO_FATAL_FAILURE(ExpectStartWithoutTheDatabaseFile([&] { started = &StartWithStubWindows(); }));
  TMAIN_2& frame = *started;
  Dialogs().Answer(mrOk);  // the login window cannot open the users either
  EXPECT_TRUE(Reachable(*frame.Login1));
  // The two messages are the start-up's database error and the login window's own error.
  EXPECT_EQ(Dialogs().Transcript().size(), 2u);
  for (TMenuItem* closed : {frame.mm_donate, frame.mm_cash, frame.m_ref, frame.m_report})
    EXPECT_FALSE(Reachable(*closed)) << closed->Name();
}

}  // namespace
