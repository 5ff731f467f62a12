/*
 * Builds the main window shared by both programs: the frame's look, a settings query on the d_main
 * connection, the Login menu, and builder methods that each program calls to place the shared
 * items in its own menus. Each item handler calls OpenWindow with its item. SharedWindowFactories
 * supplies the child window for each shared item's name, so a new shared item needs both an entry
 * there and a handler here.
 */
#include "app/core/ProgramFrame.h"

#include "app/core/AboutMe.h"
#include "app/core/DatabaseToolsWindow.h"
#include "app/core/Poke.h"
#include "app/core/ProfitWindow.h"
#include "app/core/ProgramSettings.h"
#include "app/core/Ref_Member.h"
#include "app/core/Ref_Office.h"
#include "app/core/Ref_Person.h"
#include "app/core/Rep_Person.h"
#include "app/core/WindowDatabase.h"
#include "app/core/myVar.h"

namespace {

constexpr const char* kAlias = "d_main";
constexpr const char* kLoginHint = "User Name - admin  ;  Password = 8052";

}  // namespace

// The keys are menu item names. Both about items open the same window, and the key SpeedButton5 is
// the one SpeedButton5Click opens by name.
WindowFactories SharedWindowFactories() {
  return {
      {"mm_cash", ChildWindow<TPoke>()},
      {"mm_data_tools", ChildWindow<Tdata_hotel_tools>()},
      {"mm_person", ChildWindow<TRef_Person>()},
      {"mm_office", ChildWindow<TRef_Office>()},
      {"N53", ChildWindow<TRep_Person>()},
      {"N5", ChildWindow<Tprofit>()},
      {"QUILLMARK1", ChildWindow<TAboutMe>()},
      {"TRESK1", ChildWindow<TAboutMe>()},
      {"SpeedButton5", ChildWindow<TRef_Member>()},
  };
}

TProgramFrame::TProgramFrame(TComponent* owner, WindowFactories factories, const MenuStates& logged_out,
                             const ProgramLook& look)
    : TMdiFrame(owner, {std::move(factories), logged_out, look.help_file}),
      Database1(new TVTRDatabase(this)),
      sys_sys(new TVTRQuery(this)),
      DataSource1(new TDataSource(this)) {
  SetCaption(look.caption);
  SetColor(RGBColor(0, 64, 64));
  TFont font = Font();
  font.SetName(look.font_name);
  font.SetHeight(look.font_height);
  SetFont(font);
  SetPosition(poScreenCenter);
  SetWindowState(wsMaximized);

  // With keep_connection false, the connection is not held open between uses.
  SetUpWindowDatabase(*Database1, kAlias, /*keep_connection=*/false);
  SetUpSettingsQuery(*sys_sys, kAlias);
  // With AutoEdit off, controls bound to DataSource1 cannot put the settings into edit mode just
  // by typing.
  DataSource1->SetAutoEdit(false);
  DataSource1->SetDataSet(sys_sys);

  m_login = Item(nullptr, "m_login", "Login");
  m_login->SetHint(kLoginHint);
  Login1 = WindowItem(m_login, "Login1", "Login", Bind(this, &TProgramFrame::Login1Click));
  SpeedButton(5)->OnClick = Bind(this, &TProgramFrame::SpeedButton5Click);
}

void TProgramFrame::AddHelpMenu() {
  m_help = Item(nullptr, "m_help", "Help");
  N19 = Item(m_help, "N19", "วิธีใช้งาน", Bind(this, &TProgramFrame::N19Click));
  QUILLMARK1 = WindowItem(m_help, "QUILLMARK1", "เกี่ยวกับโปรแกรม", Bind(this, &TProgramFrame::QUILLMARK1Click));
  TRESK1 = WindowItem(m_help, "TRESK1", "Tresk", Bind(this, &TProgramFrame::TRESK1Click));
  Line(m_help);
  N16 = Item(m_help, "N16", "เวปไซต์  Quillmark", Bind(this, &TProgramFrame::N16Click));
  // The second about item is created like the others but hidden at once.
  HideItems({TRESK1});
}

void TProgramFrame::AddProfitWindow() {
  Line(m_report);
  N5 = WindowItem(m_report, "N5", "รายรับ - รายจ่าย", Bind(this, &TProgramFrame::N5Click));
  // The income and expense item is hidden right after it is made, while Tprofit stays registered
  // under N5.
  HideItems({N5});
}

void TProgramFrame::AddCashAndTools() {
  Line(m_main);
  mm_cash = WindowItem(m_main, "mm_cash", "เปิดลิ้นชักเก็บเงิน", Bind(this, &TProgramFrame::mm_cashClick));
  Line(m_main);
  mm_data_tools =
      WindowItem(m_main, "mm_data_tools", "จัดการฐานข้อมูล", Bind(this, &TProgramFrame::mm_data_toolsClick));
  Line(m_main);
}

// Unlike AddCashAndTools and AddOfficeAndSystem, which append to m_main and m_ref and so need
// those set first, this takes its parent menu from the caller.
void TProgramFrame::AddPersonRegister(TMenuItem* parent) {
  mm_person =
      WindowItem(parent, "mm_person", "ทะเบียนพระ - นักบวช", Bind(this, &TProgramFrame::mm_personClick));
}

void TProgramFrame::AddOfficeAndSystem() {
  Line(m_ref);
  mm_office = WindowItem(m_ref, "mm_office", "วัด - ศาสนสถาน", Bind(this, &TProgramFrame::mm_officeClick));
  mm_system = WindowItem(m_ref, "mm_system", "ระบบการทำงาน", Bind(this, &TProgramFrame::mm_systemClick));
}

// The caption comes from the caller, so each program names the staff report its own way.
void TProgramFrame::AddStaffReport(TMenuItem* parent, const char* caption) {
  N53 = WindowItem(parent, "N53", caption, Bind(this, &TProgramFrame::N53Click));
}

void TProgramFrame::StartLoggedOut(const std::vector<int>& usable_buttons) {
  myVar.CurrentStaffNo = kLoggedOutStaffNo;
  ShowLoggedOut();
  EnableSpeedButtons(kSpeedButtons, usable_buttons);
  ReadProgramSettings(*sys_sys, *Database1);
}

void TProgramFrame::Login1Click(TObject*) {
  OpenWindow(*Login1);
}

void TProgramFrame::mm_cashClick(TObject*) {
  OpenWindow(*mm_cash);
}

void TProgramFrame::mm_data_toolsClick(TObject*) {
  OpenWindow(*mm_data_tools);
}

void TProgramFrame::mm_personClick(TObject*) {
  OpenWindow(*mm_person);
}

void TProgramFrame::mm_officeClick(TObject*) {
  OpenWindow(*mm_office);
}

void TProgramFrame::mm_systemClick(TObject*) {
  OpenWindow(*mm_system);
}

void TProgramFrame::N53Click(TObject*) {
  OpenWindow(*N53);
}

void TProgramFrame::N5Click(TObject*) {
  OpenWindow(*N5);
}

// Mode 1 tells TRef_Member::FormActivate that this opener asked for the register, so the register
// is set up on activation. The window is found by its factory key rather than by a menu item.
void TProgramFrame::SpeedButton5Click(TObject*) {
  myVar.MemberRegisterMode = 1;
  OpenWindow("SpeedButton5");
}

void TProgramFrame::N19Click(TObject*) {
  OpenHelpFile();
}

void TProgramFrame::QUILLMARK1Click(TObject*) {
  OpenWindow(*QUILLMARK1);
}

void TProgramFrame::TRESK1Click(TObject*) {
  OpenWindow(*TRESK1);
}

void TProgramFrame::N16Click(TObject*) {
  OpenWebSite();
}
