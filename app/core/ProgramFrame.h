#pragma once
// The main window of either program: the frame with the settings it reads at
// start, the items both programs open the same way (login, cash drawer,
// database tools, person and office registers, system settings, staff report,
// help and about), the member register of the hidden tool bar, and the
// logged-out start. Each program's window builds its menus "รายการ" (m_main),
// "อ้างอิง" (m_ref) and "รายงาน" (m_report) after the Login menu this frame
// makes, placing the shared items where its menu has them, and then adds the
// Help menu (AddHelpMenu).
#include <vector>

#include "app/core/MdiFrame.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/db/DataSource.h"

// The staff number of the logged-out window.
inline constexpr const char* kLoggedOutStaffNo = "007";

// What sets the two programs' main windows apart besides their menus.
struct ProgramLook {
  // The application's.
  const char* title;
  const char* caption;
  // Relative to the working folder.
  const char* help_file;
  const char* font_name;
  int font_height;
};

// The windows of the shared items, by item name; each program adds its own.
WindowFactories SharedWindowFactories();

class TProgramFrame : public TMdiFrame {
 public:
  TProgramFrame(TComponent* owner, WindowFactories factories, const MenuStates& logged_out,
                const ProgramLook& look);

  TVTRDatabase* Database1;
  // The settings the program reads at start: type_business and skin.
  TVTRQuery* sys_sys;
  TDataSource* DataSource1;

  TMenuItem* m_login;
  TMenuItem* Login1;
  TMenuItem* m_main = nullptr;
  TMenuItem* mm_cash = nullptr;
  TMenuItem* mm_data_tools = nullptr;
  TMenuItem* m_ref = nullptr;
  TMenuItem* mm_person = nullptr;
  TMenuItem* mm_office = nullptr;
  TMenuItem* mm_system = nullptr;
  TMenuItem* m_report = nullptr;
  TMenuItem* N53 = nullptr;
  TMenuItem* N5 = nullptr;
  TMenuItem* m_help = nullptr;
  TMenuItem* N19 = nullptr;
  TMenuItem* QUILLMARK1 = nullptr;
  TMenuItem* TRESK1 = nullptr;
  TMenuItem* N16 = nullptr;

  void Login1Click(TObject* sender);
  void mm_cashClick(TObject* sender);
  void mm_data_toolsClick(TObject* sender);
  void mm_personClick(TObject* sender);
  void mm_officeClick(TObject* sender);
  void mm_systemClick(TObject* sender);
  void N53Click(TObject* sender);
  void N5Click(TObject* sender);
  // The hidden tool bar's member register.
  void SpeedButton5Click(TObject* sender);
  void N19Click(TObject* sender);
  void QUILLMARK1Click(TObject* sender);
  void TRESK1Click(TObject* sender);
  void N16Click(TObject* sender);

 protected:
  // Appends to m_main, each between separators: the cash drawer, the database tools.
  void AddCashAndTools();
  void AddPersonRegister(TMenuItem* parent);
  // Appends to m_ref, after a separator: the office and the system settings.
  void AddOfficeAndSystem();
  void AddStaffReport(TMenuItem* parent, const char* caption);
  // Appends to m_report, after a separator, the hidden item of the income
  // and expense window.
  void AddProfitWindow();
  // The last menu of the bar, with the hidden second item of the about box.
  void AddHelpMenu();
  // Logged out before anything can fail (a window whose settings cannot be
  // read must not leave its menus open without a login), the speed buttons
  // `usable_buttons` enabled, then the settings read into the program's variables.
  void StartLoggedOut(const std::vector<int>& usable_buttons);
};

// Sets the application's title and creates the main window, the first form of
// the program. Requires the window application and the engine's installation.
template <typename Frame>
Frame* StartProgram(const ProgramLook& look) {
  Application().SetTitle(look.title);
  return FormsApplication().CreateForm<Frame>();
}
