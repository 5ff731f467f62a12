/*
 * Builds the temple program's main window. It has three menus whose window items open child
 * windows by item name through the factory map, plus a speed button for the room-status report.
 * Several click handlers first set a myVar value and then call OpenWindow, so the value is already
 * in place when the window opens. Items marked with asterisks, and m_rep_buy, are hidden after the
 * menus are built. The window starts logged out, with the menu states of kLoggedOutMenus.
 */
#include "app/temple/MAIN_HOTEL.h"

#include "app/core/myVar.h"
#include "app/temple/ItemRegisters.h"
#include "app/temple/Ref_Member_Land.h"
#include "app/temple/Ref_Temple_Sys.h"
#include "app/temple/add_edit.h"
#include "app/temple/add_edit_land.h"
#include "app/temple/r_buy_sale_h.h"
#include "app/temple/rep_registers.h"
#include "app/temple/rep_room_live.h"
#include "app/temple/rep_use.h"
#include "app/temple/passwd.h"

namespace {

// A logout leaves mm_office as the last login set it; at start it is closed.
const MenuStates kLoggedOutMenus{{"m_login", "m_main", "mm_use_room", "mm_use_land", "mm_cash", "mm_data_tools",
                                  "m_ref", "mm_office", "m_report", "m_help"},
                                 "1100010-01"};

}  // namespace

// The menu items whose windows exist; the others stay disabled.
WindowFactories TempleWindowFactories() {
  WindowFactories factories = SharedWindowFactories();
  // Some items share a window class and differ only by the myVar value their handler sets: N20,
  // N21 and N23 by SaleReportType, N37 and N38 by UseLandReportMode, and N39 and N40 by
  // UseAllReportMode.
  factories.insert({
      {"Login1", ChildWindow<Tpasswd>()},
      {"mm_use_room", ChildWindow<Tadd_edit>()},
      {"mm_use_land", ChildWindow<Tadd_edit_land>()},
      {"mm_customer", ChildWindow<TRef_Member>()},
      {"N26", ChildWindow<TRef_Member_Land>()},
      {"mm_room", ChildWindow<TRef_Room>()},
      {"mm_public", ChildWindow<TRef_Public>()},
      {"mm_accessory", ChildWindow<TRef_Accessory>()},
      {"N35", ChildWindow<TRef_Land>()},
      {"mm_system", ChildWindow<TRef_Temple_Sys>()},
      {"N12", ChildWindow<Trep_room>()},
      {"N11", ChildWindow<Trep_land>()},
      {"N46", ChildWindow<Trep_h_accessory>()},
      {"N24", ChildWindow<TRep_H_Member>()},
      {"N15", ChildWindow<TRep_H_Member_Land>()},
      {"N37", ChildWindow<Trep_use_land>()},
      {"N20", ChildWindow<Tr_Sale_H>()},
      {"N21", ChildWindow<Tr_Sale_H>()},
      {"N23", ChildWindow<Tr_Sale_H>()},
      {"m_rep_buy", ChildWindow<Tr_Buy_H>()},
      {"N38", ChildWindow<Trep_use_land>()},
      {"N39", ChildWindow<Trep_use_all>()},
      {"N40", ChildWindow<Trep_use_all>()},
      {"SpeedButton4", ChildWindow<Trep_room_live>()},
  });
  return factories;
}

TMAIN_HOTEL* StartTempleProgram() {
  return StartProgram<TMAIN_HOTEL>(kTempleLook);
}

TMAIN_HOTEL::TMAIN_HOTEL(TComponent* owner, WindowFactories factories)
    : TProgramFrame(owner, std::move(factories), kLoggedOutMenus, kTempleLook) {
  // The menus appear in the order of these calls: main, reference, reports, then help.
  BuildMainMenu();
  BuildReferenceMenu();
  BuildReportMenu();
  AddHelpMenu();
  SpeedButton(4)->OnClick = Bind(this, &TMAIN_HOTEL::SpeedButton4Click);
  OnCreate = Bind(this, &TMAIN_HOTEL::FormCreate);
}

void TMAIN_HOTEL::BuildMainMenu() {
  m_main = Item(nullptr, "m_main", "รายการ");
  mm_book_stock = Item(m_main, "mm_book_stock", "***จองศาลา - อาคาร - ที่ดิน");
  mm_cont = Item(m_main, "mm_cont", "***ทำสัญญาเช่า / รับมัดจำ");
  mm_cancel = Item(m_main, "mm_cancel", "***ยกเลิกสัญญาเช่า / คืนมัดจำ");
  // Hidden, yet enabled by every login (see kTempleLevelMenus).
  mm_work_stock = Item(m_main, "mm_work_stock", "***ให้เช่าที่ดิน ที่ธรณีสงฆ์");
  mm_work_stock->SetVisible(false);
  mm_work_stock->SetEnabled(false);
  N25 = Item(m_main, "N25", "***แก้ไขรายการให้เช่าที่ดิน ที่ธรณีสงฆ์");
  Line(m_main);
  mm_use_room = WindowItem(m_main, "mm_use_room", "การใช้งานศาลา อาคาร ", Bind(this, &TMAIN_HOTEL::mm_use_roomClick));
  mm_use_land =
      WindowItem(m_main, "mm_use_land", "การใช้งานทีดิน (ที่ธรณีสงฆ์)", Bind(this, &TMAIN_HOTEL::mm_use_landClick));
  // The shared cash and tools items go between the usage items and EXIT.
  AddCashAndTools();
  EXIT = Item(m_main, "EXIT", "เ&ลิกการทำงาน ( EXIT )", Bind(this, &TMAIN_HOTEL::EXITClick));
  Line(m_main);
  N4 = Item(m_main, "N4", "***** ลบข้อมูล");
  HideItems({mm_book_stock, mm_cont, mm_cancel, N25, N4});
}

void TMAIN_HOTEL::BuildReferenceMenu() {
  m_ref = Item(nullptr, "m_ref", "อ้างอิง");
  AddPersonRegister(m_ref);
  Line(m_ref);
  mm_customer = WindowItem(m_ref, "mm_customer", "ทะเบียนผู้ใช้งาน ศาลา - อาคาร",
                           Bind(this, &TMAIN_HOTEL::mm_customerClick));
  N26 = WindowItem(m_ref, "N26", "ทะเบียนผู้ใช้งาน ที่ดิน (ที่ธรณีสงฆ์)", Bind(this, &TMAIN_HOTEL::N26Click));
  Line(m_ref);
  mm_room = WindowItem(m_ref, "mm_room", "ทะเบียนศาลา - อาคาร", Bind(this, &TMAIN_HOTEL::mm_roomClick));
  mm_public = WindowItem(m_ref, "mm_public", "ทะเบียนค่าสาธารณูปโภค", Bind(this, &TMAIN_HOTEL::mm_publicClick));
  mm_accessory = WindowItem(m_ref, "mm_accessory", "ทะเบียนเครื่องประกอบพิธี - บริการ",
                            Bind(this, &TMAIN_HOTEL::mm_accessoryClick));
  N35 = WindowItem(m_ref, "N35", "ทะเบียนที่ดิน (ที่ธรณีสงฆ์)", Bind(this, &TMAIN_HOTEL::N35Click));
  AddOfficeAndSystem();
}

void TMAIN_HOTEL::BuildReportMenu() {
  m_report = Item(nullptr, "m_report", "รายงาน");
  N12 = WindowItem(m_report, "N12", "ทะเบียนศาลา - อาคาร", Bind(this, &TMAIN_HOTEL::N12Click));
  N37 = WindowItem(m_report, "N37", "การใช้งานศาลา - อาคาร", Bind(this, &TMAIN_HOTEL::N37Click));
  N39 = WindowItem(m_report, "N39", "การใช้งานศาลา - อาคาร  และอื่น ๆ", Bind(this, &TMAIN_HOTEL::N39Click));
  N27 = Item(m_report, "N27", "***สถานะศาลา - อาคาร");
  Item(N27, "N32", "ว่าง");
  Item(N27, "N31", "ใช้งาน");
  Line(m_report);
  N11 = WindowItem(m_report, "N11", "ทะเบียนที่ดิน (ที่ธรณีสงฆ์)", Bind(this, &TMAIN_HOTEL::N11Click));
  N38 = WindowItem(m_report, "N38", "การใช้งานที่ดิน (ที่ธรณีสงฆ์)", Bind(this, &TMAIN_HOTEL::N38Click));
  N40 = WindowItem(m_report, "N40", "การใช้งานที่ดิน (ที่ธรณีสงฆ์) และอื่น ๆ", Bind(this, &TMAIN_HOTEL::N40Click));
  Line(m_report);
  N46 = WindowItem(m_report, "N46", "เครื่องประกอบพิธี - บริการ", Bind(this, &TMAIN_HOTEL::N46Click));
  Line(m_report);
  N7 = Item(m_report, "N7", "ฆราวาส - ผู้เช่าใช้งาน");
  N24 = WindowItem(N7, "N24", "ผู้เข้าใช้ศาลา อาคาร", Bind(this, &TMAIN_HOTEL::N24Click));
  N15 = WindowItem(N7, "N15", "ผู้เข้าใช้ที่ดิน (ที่ธรณีสงฆ์) ", Bind(this, &TMAIN_HOTEL::N15Click));
  mm_cust_label = Item(N7, "mm_cust_label", "***จ่าหน้าซองจดหมาย");
  N50 = Item(m_report, "N50", "พระ - นักบวช - เจ้าหน้าที่");
  AddStaffReport(N50, "ทะเบียนเจ้าหน้าที่");
  N56 = Item(N50, "N56", "//ผลงาน ค่าคอมมิสชั่น");
  Line(m_report);
  m_rep_buy =
      WindowItem(m_report, "m_rep_buy", "รายจ่าย - นำเข้า / ซื้อ", Bind(this, &TMAIN_HOTEL::m_rep_buyClick));
  m_rep_sale = Item(m_report, "m_rep_sale", "รายรับ - ใช้งาน / ให้เช่า");
  N20 = WindowItem(m_rep_sale, "N20", "ศาลา - อาคาร - ที่ดิน", Bind(this, &TMAIN_HOTEL::N20Click));
  N21 = WindowItem(m_rep_sale, "N21", "ค่าสาธารณูปโภค", Bind(this, &TMAIN_HOTEL::N21Click));
  N23 = WindowItem(m_rep_sale, "N23", "เครื่องอัฐบริขาร - เครื่องประกอบพิธี", Bind(this, &TMAIN_HOTEL::N23Click));
  AddProfitWindow();
  // m_rep_buy is hidden even though it has a factory and a click handler.
  HideItems({N27, mm_cust_label, N56, m_rep_buy});
}

void TMAIN_HOTEL::FormCreate(TObject*) {
  mm_office->SetEnabled(false);
  StartLoggedOut({7});
}

void TMAIN_HOTEL::mm_use_roomClick(TObject*) {
  // BusinessType is "1" for halls and "2" for land, and it is set before the window opens.
  myVar.BusinessType = "1";
  OpenWindow(*mm_use_room);
}

void TMAIN_HOTEL::mm_use_landClick(TObject*) {
  myVar.BusinessType = "2";
  OpenWindow(*mm_use_land);
}

void TMAIN_HOTEL::EXITClick(TObject*) {
  // Close shuts this window, and Terminate ends the whole application.
  Close();
  FormsApplication().Terminate();
}

void TMAIN_HOTEL::mm_customerClick(TObject*) {
  // Both member registers, mm_customer and N26, open with MemberRegisterMode 1.
  myVar.MemberRegisterMode = 1;
  OpenWindow(*mm_customer);
}

void TMAIN_HOTEL::N26Click(TObject*) {
  myVar.MemberRegisterMode = 1;
  OpenWindow(*N26);
}

void TMAIN_HOTEL::mm_roomClick(TObject*) {
  OpenWindow(*mm_room);
}

void TMAIN_HOTEL::mm_publicClick(TObject*) {
  OpenWindow(*mm_public);
}

void TMAIN_HOTEL::mm_accessoryClick(TObject*) {
  OpenWindow(*mm_accessory);
}

void TMAIN_HOTEL::N35Click(TObject*) {
  OpenWindow(*N35);
}

void TMAIN_HOTEL::N12Click(TObject*) {
  OpenWindow(*N12);
}

void TMAIN_HOTEL::N37Click(TObject*) {
  // N37 and N38 open the same class; mode 1 is the hall report and mode 2 the land report.
  myVar.UseLandReportMode = 1;
  OpenWindow(*N37);
}

void TMAIN_HOTEL::N39Click(TObject*) {
  // N39 and N40 open the same class; mode 1 is the hall report and mode 2 the land report.
  myVar.UseAllReportMode = 1;
  OpenWindow(*N39);
}

void TMAIN_HOTEL::N11Click(TObject*) {
  OpenWindow(*N11);
}

void TMAIN_HOTEL::N38Click(TObject*) {
  myVar.UseLandReportMode = 2;
  OpenWindow(*N38);
}

void TMAIN_HOTEL::N40Click(TObject*) {
  myVar.UseAllReportMode = 2;
  OpenWindow(*N40);
}

void TMAIN_HOTEL::N46Click(TObject*) {
  OpenWindow(*N46);
}

void TMAIN_HOTEL::N24Click(TObject*) {
  OpenWindow(*N24);
}

void TMAIN_HOTEL::N15Click(TObject*) {
  OpenWindow(*N15);
}

void TMAIN_HOTEL::OpenSaleReport(const char* type, const TMenuItem& item) {
  // The type is set before opening: "0" for halls and land, "1" for utilities, and "2" for
  // ceremony articles, matching the captions of N20, N21 and N23.
  myVar.SaleReportType = type;
  OpenWindow(item);
}

void TMAIN_HOTEL::N20Click(TObject*) {
  OpenSaleReport("0", *N20);
}

void TMAIN_HOTEL::N21Click(TObject*) {
  OpenSaleReport("1", *N21);
}

void TMAIN_HOTEL::N23Click(TObject*) {
  OpenSaleReport("2", *N23);
}

void TMAIN_HOTEL::m_rep_buyClick(TObject*) {
  OpenWindow(*m_rep_buy);
}

void TMAIN_HOTEL::SpeedButton4Click(TObject*) {
  // Opens by the factory name rather than by a menu item, after setting RoomStatusFilter to "2".
  myVar.RoomStatusFilter = "2";
  OpenWindow("SpeedButton4");
}
