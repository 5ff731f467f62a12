// The temple program's main window: start-up, the logged-out menus, what the
// menu's handlers set before they open their windows, the reports opening on
// the first box of their panel, and the ways of ending the program.
#include <gtest/gtest.h>

#include <fstream>

#include "app/core/AboutMe.h"
#include "app/core/DatabaseToolsWindow.h"
#include "app/core/Poke.h"
#include "app/core/Ref_Office.h"
#include "app/core/Ref_Person.h"
#include "app/core/Rep_Person.h"
#include "app/temple/ItemRegisters.h"
#include "app/temple/Ref_Member_Land.h"
#include "app/temple/Ref_Temple_Sys.h"
#include "app/temple/add_edit.h"
#include "app/temple/add_edit_land.h"
#include "app/temple/r_buy_sale_h.h"
#include "app/temple/rep_registers.h"
#include "app/temple/rep_use.h"
#include "tests/app/temple/support/TempleProgramTest.h"

namespace {

using MainWindow = TempleProgramTest;

TEST_F(MainWindow, StartsLoggedOutWithItsTitleCaptionAndSettings) {
  // A licence file and a help page are written to the working path before the start, so the title,
  // caption and help file can be checked. Every listed menu stays out of reach while logged out.
  std::ofstream(WorkingPath(kLicenceFileName)) << "licence";
  std::ofstream(WorkingPath("HB_Orvane.html")) << "<html></html>";
  TMAIN_HOTEL& frame = Start();
  ExpectStartedLoggedOut(
      frame, "Quill Orvane 2.02 (Temple)",
      " Quill Orvane 2.02  โปรแกรมบริหารวัดและศาสนสถาน  ( ศาลา อาคาร ที่ดิน )    Quillmark.  Tel. 089-5550123",
      "HB_Orvane.html");
  for (TMenuItem* closed : {frame.mm_use_room, frame.mm_use_land, frame.mm_cash, frame.m_ref, frame.mm_office,
                            frame.m_report, frame.mm_book_stock, frame.mm_work_stock, frame.N4})
    EXPECT_FALSE(Reachable(*closed)) << closed->Name();
}

TEST_F(MainWindow, BeforeALoginOnlyLoginTheListWithToolsAndExitAndHelpCanBeUsed) {
  TMAIN_HOTEL& frame = StartWithStubWindows();
  // opened_ records which stubbed windows were opened, and only the data tools window is expected.
  EXPECT_EQ(ReachableAsLetters(LevelItems(frame)), "1100010001");
  EXPECT_EQ(opened_, std::vector<std::string>{"mm_data_tools"});
}

TEST_F(MainWindow, HiddenItemsAndTheSeparatorsBesideThemAreNotShown) {
  TMAIN_HOTEL& frame = Start();
  const TMenuItem& list = *frame.m_main;
  // With the first five items hidden, the separator at index 5 has nothing visible above it and is
  // hidden too. The separator at index 8 stays visible.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(list.Items(i)->Visible()) << list.Items(i)->Caption();
  ASSERT_TRUE(list.Items(5)->IsLine());
  EXPECT_FALSE(list.Items(5)->Visible()) << "nothing visible above the line";
  const TMenuItem& last_line = *list.Items(list.Count() - 2);
  ASSERT_TRUE(last_line.IsLine());
  EXPECT_FALSE(last_line.Visible()) << "the line before the hidden delete item";
  EXPECT_TRUE(list.Items(8)->IsLine() && list.Items(8)->Visible()) << "the line after the voucher items";
  for (TMenuItem* hidden : {frame.N27, frame.mm_cust_label, frame.N56, frame.m_rep_buy, frame.N5})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
}

TEST_F(MainWindow, EachMenuItemSetsItsVariableThenOpensItsWindowThroughTheTable) {
  TMAIN_HOTEL& frame = StartWithStubWindows();
  frame.ShowLevel(1, kTempleLevelMenus);

  // Each case points either to a text variable or to a number variable of ProgramVariables, or to
  // neither, in which case the item is only expected to open its stub.
  struct Case {
    TMenuItem* item;
    std::string ProgramVariables::*text;
    int32_t ProgramVariables::*number;
    const char* value;
  };
  const std::vector<Case> cases{
      {frame.mm_use_room, &ProgramVariables::BusinessType, nullptr, "1"},
      {frame.mm_use_land, &ProgramVariables::BusinessType, nullptr, "2"},
      {frame.N20, &ProgramVariables::SaleReportType, nullptr, "0"},
      {frame.N21, &ProgramVariables::SaleReportType, nullptr, "1"},
      {frame.N23, &ProgramVariables::SaleReportType, nullptr, "2"},
      {frame.mm_customer, nullptr, &ProgramVariables::MemberRegisterMode, "1"},
      {frame.N26, nullptr, &ProgramVariables::MemberRegisterMode, "1"},
      {frame.N37, nullptr, &ProgramVariables::UseLandReportMode, "1"},
      {frame.N38, nullptr, &ProgramVariables::UseLandReportMode, "2"},
      {frame.N39, nullptr, &ProgramVariables::UseAllReportMode, "1"},
      {frame.N40, nullptr, &ProgramVariables::UseAllReportMode, "2"},
      {frame.mm_room, nullptr, nullptr, ""},
      {frame.N35, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->Name());
    // Presetting "x" or 9 makes the check prove that the handler wrote its own value, not that the
    // value was already there. Numbers are compared as text through to_string.
    if (c.text != nullptr) myVar.*c.text = "x";
    if (c.number != nullptr) myVar.*c.number = 9;
    ASSERT_NO_FATAL_FAILURE(ExpectChoosingOpensItsStub(frame, *c.item));
    if (c.text != nullptr) {
      EXPECT_EQ(myVar.*c.text, c.value);
    }
    if (c.number != nullptr) {
      EXPECT_EQ(std::to_string(myVar.*c.number), c.value);
    }
  }
  // Choosing an item that was already chosen opens another instance of its window.
  ExpectChoosingAgainOpensANewInstance(*frame.mm_use_room);
}

TEST_F(MainWindow, TheMenuOpensTheWindowsThatExistAndKeepsTheOthersClosed) {
  std::ofstream(WorkingPath(kLicenceFileName)) << "licence";
  TMAIN_HOTEL& frame = Start();
  frame.ShowLevel(1, kTempleLevelMenus);
  // newest is any callable returning the newest window of one type, so one checker serves every
  // window class.
  const auto opens = [](TMenuItem* item, auto newest) {
    EXPECT_TRUE(Reachable(*item)) << item->Name();
    EXPECT_NE(newest(), nullptr) << item->Name();
  };
  opens(frame.mm_use_room, [] { return FormsApplication().Newest<Tadd_edit>(); });
  EXPECT_EQ(myVar.BusinessType, "1");
  opens(frame.mm_room, [] { return FormsApplication().Newest<TRef_Room>(); });
  opens(frame.N35, [] { return FormsApplication().Newest<TRef_Land>(); });
  opens(frame.mm_accessory, [] { return FormsApplication().Newest<TRef_Accessory>(); });
  opens(frame.mm_public, [] { return FormsApplication().Newest<TRef_Public>(); });
  opens(frame.mm_person, [] { return FormsApplication().Newest<TRef_Person>(); });
  opens(frame.mm_office, [] { return FormsApplication().Newest<TRef_Office>(); });
  opens(frame.mm_cash, [] { return FormsApplication().Newest<TPoke>(); });
  opens(frame.mm_data_tools, [] { return FormsApplication().Newest<Tdata_hotel_tools>(); });
  opens(frame.QUILLMARK1, [] { return FormsApplication().Newest<TAboutMe>(); });
  opens(frame.N53, [] { return FormsApplication().Newest<TRep_Person>(); });
  opens(frame.mm_use_land, [] { return FormsApplication().Newest<Tadd_edit_land>(); });
  opens(frame.N26, [] { return FormsApplication().Newest<TRef_Member_Land>(); });
  opens(frame.mm_system, [] { return FormsApplication().Newest<TRef_Temple_Sys>(); });
  opens(frame.N37, [] { return FormsApplication().Newest<Trep_use_land>(); });
  opens(frame.N12, [] { return FormsApplication().Newest<Trep_room>(); });
  opens(frame.N21, [] { return FormsApplication().Newest<Tr_Sale_H>(); });
  opens(frame.N15, [] { return FormsApplication().Newest<TRep_H_Member_Land>(); });
  opens(frame.N40, [] { return FormsApplication().Newest<Trep_use_all>(); });
  EXPECT_TRUE(Dialogs().Transcript().empty());
  // Items hidden from the menu still open through their handlers, identified by the captions
  // given.
  ExpectHiddenItemsOpenThroughTheirHandlers(
      frame, {{frame.m_rep_buy, "รายงานการซื้อ "}, {frame.N5, " กำไร - ขาดทุน"}, {frame.TRESK1, " Quillmark"}});
}

TEST_F(MainWindow, EveryReportOpensOnTheFirstBoxOfItsPanel) {
  ExpectEveryReportOpensOnItsFirstBox(Start(), TempleWindowFactories());
}

TEST_F(MainWindow, TheHiddenToolBarOpensTheSitesInUseAndTheMemberRegister) {
  TMAIN_HOTEL& frame = Start();
  myVar.MemberRegisterMode = 0;
  myVar.RoomStatusFilter = "0";
  // Toolbar buttons 4 and 5 open their windows and reset the variables: RoomStatusFilter goes from
  // "0" to "2" and the member mode from 0 to 1.
  ExpectToolBarOpens(frame, {{4, "รายงานอาคาร - ที่ดิน ที่ใช้งาน"}, {5, "  ทะเบียนฆราวาส"}});
  EXPECT_EQ(myVar.RoomStatusFilter, "2");
  EXPECT_EQ(myVar.MemberRegisterMode, 1);
}

TEST_F(MainWindow, EveryWayOutShowsTheBackupReminderAndEndsTheProgram) {
  ExpectEveryWayOutShowsTheBackupReminder<TMAIN_HOTEL>([this]() -> TMAIN_HOTEL& { return Start(); }, &TMAIN_HOTEL::EXIT);
}

TEST_F(MainWindow, WithoutTheDatabaseFileItShowsTheErrorAndStaysLoggedOut) {
  TMAIN_HOTEL* started = nullptr;
  // The start runs inside the lambda so that a fatal failure in it stops the test. The frame is
  // kept through started, which stays null if the start fails.
  ASSERT_NO_FATAL_FAILURE(ExpectStartWithoutTheDatabaseFile([&] { started = &StartWithStubWindows(); }));
  TMAIN_HOTEL& frame = *started;
  // Without the database file, only login, the main list, the data tools and help can be reached.
  for (TMenuItem* usable : {frame.m_login, frame.m_main, frame.mm_data_tools, frame.m_help})
    EXPECT_TRUE(Reachable(*usable)) << usable->Name();
  for (TMenuItem* closed : {frame.mm_use_room, frame.mm_use_land, frame.mm_cash, frame.m_ref, frame.m_report})
    EXPECT_FALSE(Reachable(*closed)) << closed->Name();
}

}  // namespace
