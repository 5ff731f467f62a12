/*
 * Builds the donation and sales program's main frame. DonationWindowFactories maps menu item names
 * to the windows they create, layered on the shared factories. TMAIN_2 builds its menu with item
 * names that double as factory keys, and starts logged out with the menu states in
 * kLoggedOutMenus. Each click handler sets the shared myVar fields that the opened window reads,
 * such as a work mode, a pick caller or a report kind, and only then opens the window by its item.
 * This is how one window type serves more than one item.
 */
#include "app/donation/MAIN_2.h"

#include "app/core/myVar.h"
#include "app/donation/Find_Donate.h"
#include "app/donation/Ref_Attn.h"
#include "app/donation/Ref_Cust.h"
#include "app/donation/Ref_Donate.h"
#include "app/donation/Ref_H_Sys.h"
#include "app/donation/Ref_Part_Pict.h"
#include "app/donation/Ref_Supply.h"
#include "app/donation/Rep_Cust.h"
#include "app/donation/Rep_Donate.h"
#include "app/donation/Rep_Donate_Filter.h"
#include "app/donation/cdonate.h"
#include "app/donation/edit_fill.h"
#include "app/donation/password_donate.h"
#include "app/donation/rbuy_sale.h"
#include "app/donation/rep_product.h"
#include "app/donation/rep_room_booking.h"
#include "app/donation/rsale_gift.h"

namespace {

// The state string has one character per menu name, matched by position, so a name added or moved
// needs its character too.
const MenuStates kLoggedOutMenus{{"m_login", "m_main", "mm_data_tools", "m_help", "mm_donate", "mm_fill",
                                  "mm_sale", "mm_cash", "m_ref", "m_report"},
                                 "1111000000"};

// A party register opened by the menu: modal, with no window to write a pick into.
template <typename T>
WindowFactory PartyRegisterFromMenu() {
  // A null opener means the register writes no pick back when it closes.
  return {true, [](TMdiFrame&) -> TForm* { return FormsApplication().CreateForm<T>(static_cast<PickTarget*>(nullptr)); }};
}

}  // namespace

// The menu items whose windows exist; the others stay disabled.
WindowFactories DonationWindowFactories() {
  // mm_fill and mm_sale share one window type, as do m_rep_buy and m_rep_sale; their click
  // handlers tell them apart through myVar.
  WindowFactories factories = SharedWindowFactories();
  factories.insert({
      {"Login1", ChildWindow<Tpassword_donate>()},
      {"mm_donate", ChildWindow<Tdonate>()},
      {"mm_fill", ChildWindow<Tedit_fill>()},
      {"mm_sale", ChildWindow<Tedit_fill>()},
      {"mm_system", ChildWindow<TRef_H_Sys>()},
      {"N1", ChildWindow<TFind_Donate>()},
      {"N110", ChildWindow<TRep_Donate>()},
      {"N15", ChildWindow<TRep_Donate_Filter>()},
      {"N24", ChildWindow<TRep_Cust>()},
      {"N29", ChildWindow<Trsale_gift>()},
      {"N59", ChildWindow<Trep_product>()},
      {"m_rep_buy", ChildWindow<Trbuy_sale>()},
      {"m_rep_sale", ChildWindow<Trbuy_sale>()},
      {"N26", ChildWindow<TRef_Attn>()},
      {"mm_ref_donate", ChildWindow<TRef_Donate>()},
      {"N10", ChildWindow<TRef_Part_Pict>()},
      {"mm_customer", PartyRegisterFromMenu<TRef_Cust>()},
      {"mm_supply", PartyRegisterFromMenu<TRef_Supply>()},
      {"SpeedButton6", ChildWindow<Trep_room_booking>()},
  });
  return factories;
}

TMAIN_2* StartDonationProgram() {
  // The program starts with the donation look: its title, caption, help page and font.
  return StartProgram<TMAIN_2>(kDonationLook);
}

TMAIN_2::TMAIN_2(TComponent* owner, WindowFactories factories)
    : TProgramFrame(owner, std::move(factories), kLoggedOutMenus, kDonationLook) {
  // The menu is built first, so the item pointers exist before any handler or the creation handler
  // can use them.
  BuildMenu();
  SpeedButton(6)->OnClick = Bind(this, &TMAIN_2::SpeedButton6Click);
  OnCreate = Bind(this, &TMAIN_2::FormCreate);
}

// Each WindowItem's name is also its key in the factories, so renaming an item needs the matching
// key changed.
void TMAIN_2::BuildMenu() {
  m_main = Item(nullptr, "m_main", "รายการ");
  mm_donate = WindowItem(m_main, "mm_donate", "บริจาค", Bind(this, &TMAIN_2::mm_donateClick));
  Line(m_main);
  mm_fill = WindowItem(m_main, "mm_fill", "นำเข้าวัตถุมงคล สินค้า อื่น ๆ", Bind(this, &TMAIN_2::mm_fillClick));
  mm_sale = WindowItem(m_main, "mm_sale", "จำหน่ายวัตถุมงคล สินค้า อื่น ๆ", Bind(this, &TMAIN_2::mm_saleClick));
  // N20, N14 and N25 are built like the others but hidden at the end of BuildMenu.
  N20 = Item(m_main, "N20", "***สั่งจองวัตถุมงคล");
  AddCashAndTools();
  mm_exit = Item(m_main, "mm_exit", "เ&ลิกการทำงาน ( EXIT )", Bind(this, &TMAIN_2::mm_exitClick));
  Line(m_main);
  N14 = Item(m_main, "N14", "ลบข้อมูล");

  m_ref = Item(nullptr, "m_ref", "อ้างอิง");
  N26 = WindowItem(m_ref, "N26", "ตารางคำนำหน้า", Bind(this, &TMAIN_2::N26Click));
  mm_ref_donate =
      WindowItem(m_ref, "mm_ref_donate", "ทะเบียนวัตถุประสงค์การบริจาค", Bind(this, &TMAIN_2::mm_ref_donateClick));
  N10 = WindowItem(m_ref, "N10", "ทะเบียน วัตถุมงคล - สินค้า อื่น ๆ", Bind(this, &TMAIN_2::N10Click));
  Line(m_ref);
  mm_customer =
      WindowItem(m_ref, "mm_customer", "ทะเบียนฆราวาส - ผู้บริจาค", Bind(this, &TMAIN_2::mm_customerClick));
  mm_supply = WindowItem(m_ref, "mm_supply", "ทะเบียนผู้ขาย (Supply)", Bind(this, &TMAIN_2::mm_supplyClick));
  AddPersonRegister(m_ref);
  AddOfficeAndSystem();

  m_report = Item(nullptr, "m_report", "รายงาน");
  // Submenus with empty names only group items and open no window.
  TMenuItem* donations = Item(m_report, "", "บริจาค");
  N1 = WindowItem(donations, "N1", "ค้นหารายชื่อผู้บริจาค", Bind(this, &TMAIN_2::N1Click));
  N110 = WindowItem(donations, "N110", "รายงานการบริจาค", Bind(this, &TMAIN_2::N110Click));
  N15 = WindowItem(donations, "N15", "รายงานการบริจาค แยกตามวัตถุประสงค์", Bind(this, &TMAIN_2::N15Click));
  TMenuItem* goods = Item(m_report, "", "วัตถุมงคล - สินค้า");
  N59 = WindowItem(goods, "N59", "ทะเบียนวัตถุมงคล - สินค้า", Bind(this, &TMAIN_2::N59Click));
  N25 = Item(goods, "N25", "***สั่งจองวัตถุมงคล");
  TMenuItem* laity = Item(m_report, "", "ฆราวาส - ผู้เช่า");
  N24 = WindowItem(laity, "N24", "ทะเบียนฆราวาส - ผู้บริจาค", Bind(this, &TMAIN_2::N24Click));
  AddStaffReport(Item(m_report, "", "เจ้าหน้าที่ พระ - นักบวช"), "ทะเบียนเจ้าหน้าที่ พระ - นักบวช");
  Line(m_report);
  N29 = WindowItem(m_report, "N29", "จำหน่าย และการรับของที่ระลึก", Bind(this, &TMAIN_2::N29Click));
  m_rep_buy = WindowItem(m_report, "m_rep_buy", "รายจ่าย - นำเข้า / ซื้อ", Bind(this, &TMAIN_2::m_rep_buyClick));
  m_rep_sale =
      WindowItem(m_report, "m_rep_sale", "รายรับ - ใช้งาน / ขาย", Bind(this, &TMAIN_2::m_rep_saleClick));
  AddProfitWindow();
  AddHelpMenu();

  // These three stay in the menu tree but are never shown.
  HideItems({N20, N14, N25});
}

void TMAIN_2::FormCreate(TObject*) {
  // At start button 7 stays usable, and 10, which no login changes.
  StartLoggedOut({7, 10});
}

void TMAIN_2::mm_donateClick(TObject*) {
  // Each work mode is set before the window opens, so the window finds it at creation: "5"
  // donating, "3" bringing goods in, "1" selling.
  myVar.WorkMode = "5";
  OpenWindow(*mm_donate);
}

void TMAIN_2::mm_fillClick(TObject*) {
  myVar.WorkMode = "3";
  OpenWindow(*mm_fill);
}

void TMAIN_2::mm_saleClick(TObject*) {
  myVar.WorkMode = "1";
  OpenWindow(*mm_sale);
}

void TMAIN_2::mm_exitClick(TObject*) {
  // Closing the frame alone is followed by ending the application itself.
  Close();
  FormsApplication().Terminate();
}

void TMAIN_2::N26Click(TObject*) {
  OpenWindow(*N26);
}

void TMAIN_2::mm_ref_donateClick(TObject*) {
  OpenWindow(*mm_ref_donate);
}

void TMAIN_2::N10Click(TObject*) {
  // Pick caller "0" comes from the menu rather than from a window picking an item.
  myVar.PickCaller = "0";
  OpenWindow(*N10);
}

void TMAIN_2::mm_customerClick(TObject*) {
  // The member register mode and pick caller are set before the donor register opens from the
  // menu.
  myVar.MemberRegisterMode = 1;
  myVar.PickCaller = "0";
  OpenWindow(*mm_customer);
}

void TMAIN_2::mm_supplyClick(TObject*) {
  // The supplier register reads its own caller field, set to "1" here, unlike the donor register's
  // "0".
  myVar.SupplyPickCaller = "1";
  OpenWindow(*mm_supply);
}

void TMAIN_2::N1Click(TObject*) {
  OpenWindow(*N1);
}

void TMAIN_2::N110Click(TObject*) {
  OpenWindow(*N110);
}

void TMAIN_2::N15Click(TObject*) {
  OpenWindow(*N15);
}

void TMAIN_2::N59Click(TObject*) {
  OpenWindow(*N59);
}

void TMAIN_2::N24Click(TObject*) {
  OpenWindow(*N24);
}

void TMAIN_2::N29Click(TObject*) {
  OpenWindow(*N29);
}

void TMAIN_2::m_rep_buyClick(TObject*) {
  // The shared buy-and-sale report reads "0" as the buying report and "1" as the selling report.
  myVar.BuySaleReportKind = "0";
  OpenWindow(*m_rep_buy);
}

void TMAIN_2::m_rep_saleClick(TObject*) {
  myVar.BuySaleReportKind = "1";
  OpenWindow(*m_rep_sale);
}

void TMAIN_2::SpeedButton6Click(TObject*) {
  // The booking report has no menu item, so it opens through its factory key directly.
  OpenWindow("SpeedButton6");
}
