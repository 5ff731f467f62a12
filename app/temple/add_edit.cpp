/*
 * Runs the usage-voucher window for one kind of site, hall or land, chosen by the UsageVoucherKind
 * it is given. The user picks a site by code or from a search page, and the window lists that
 * site's vouchers in the kind's number series. It shows the current voucher's header, its member
 * and its lines. The pages are tab-less sheets of one page control, switched only in code. Adding
 * or editing a header goes through StartHeader or EndHeader and the entry or browse button states.
 * The member comes from a register window that the kind opens, and is taken over when this window
 * activates again. The one-time setup waits for the first activation, flagged by FormCreate.
 */
#include "app/temple/add_edit.h"

#include <utility>

#include "app/core/ColumnLength.h"
#include "app/core/Ref_Member.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"
#include "app/temple/Ref_Member_Land.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormsApplication.h"

namespace {

// All seven queries and the window's database connect through this one alias.
constexpr const char* kAlias = "d_work";
constexpr int kButtonWidth = 72;
// The status column of the site list (m_live), after the code and the name.
constexpr int kSiteStatusColumn = 2;
// A button of a long caption: "ค้นหาเลขใบสำคัญ".
constexpr int kWideButtonWidth = 100;

// The mode is set before the register is created, so it is already in place when the new window
// reads the program-wide variables.
void OpenMemberRegister() {
  myVar.MemberRegisterMode = 1;
  FormsApplication().CreateForm<TRef_Member>();
}

// The land-user register, set up whatever the opener asked for.
void OpenLandUserRegister() {
  FormsApplication().CreateForm<TRef_Member_Land>();
}

// Every button is 26 pixels high and 72 wide unless told otherwise; the click handler may be left
// empty.
TButton* MakeButton(TForm& form, const char* name, const char* caption, int left, int top,
                    TWinControl* parent, TNotifyEvent on_click = {}, int width = kButtonWidth) {
  auto& button = MakeControl<TButton>(form, name, left, top, width, 26, parent);
  button.SetCaption(caption);
  button.OnClick = std::move(on_click);
  return &button;
}

// The label sits at left and the box 116 pixels to its right, with the label 3 pixels lower so the
// texts line up. An empty caption makes no label, as for the second address line under Edit2.
TEdit* MakeBox(TForm& form, const char* name, const char* caption, int left, int top, int width,
               TWinControl* parent = nullptr) {
  if (*caption != '\0') MakeLabel(form, std::string("Label_") + name, caption, left, top + 3, 110, parent);
  auto& box = MakeControl<TEdit>(form, name, left + 116, top, width, 22, parent);
  return &box;
}

std::string Text(TDataSet& rows, const char* column) {
  return rows.FieldByName(column)->AsString();
}

}  // namespace

// Halls use series prefix 3 followed by '1' and the g_room and g_member tables. Land, below, uses
// prefix 1 followed by '2' and its own land tables; see SeriesHead.
const UsageVoucherKind kHallVouchers{" ใช้งานศาลา อาคาร",
                                     "g_room",
                                     "g_member",
                                     "รหัสศาลา - อาคาร",
                                     "ชื่อศาลา - อาคาร",
                                     "ค่าศาลา - อาคาร",
                                     3,
                                     '1',
                                     false,
                                     &OpenMemberRegister};
const UsageVoucherKind kLandVouchers{" ใช้งานที่ดิน",
                                     "g_land",
                                     "g_member_land",
                                     "รหัสที่ดิน",
                                     "ชื่อที่ดิน",
                                     "ค่าที่ดิน (ที่ธรณีสงฆ์)",
                                     1,
                                     '2',
                                     true,
                                     &OpenLandUserRegister};

// The data sources are bound before the Build steps because the grids and the navigator built
// there take these sources.
Tadd_edit::Tadd_edit(TComponent* owner, const WindowQueryFactory& make_query, const UsageVoucherKind& kind)
    : TForm(owner),
      q_master(queries_.Own(make_query(*this, kAlias))),
      q_find2(queries_.Own(make_query(*this, kAlias))),
      Query_mem(queries_.Own(make_query(*this, kAlias))),
      Query_Find_Acc(queries_.Own(make_query(*this, kAlias))),
      q_find1(queries_.Own(make_query(*this, kAlias))),
      query_temp(queries_.Own(make_query(*this, kAlias))),
      q_run_bill(queries_.Own(make_query(*this, kAlias))),
      Database1(MakeWindowDatabase(*this, "Database1", kAlias)),
      q_master_edit(new TVTRQuery(this)),
      q_add_edit(new TVTRQuery(this)),
      Q_Delete(new TVTRQuery(this)),
      DataSource10(new TDataSource(this)),
      DataSource2(new TDataSource(this)),
      DataSource5(new TDataSource(this)),
      kind_(kind) {
  SetFormStyle(fsMDIChild);
  SetCaption(kind.caption);
  SetClientWidth(820);
  SetClientHeight(520);
  // With AutoEdit off, typing in DBGrid4 or moving the navigator never puts q_master into edit
  // mode.
  DataSource10->SetAutoEdit(false);
  DataSource10->SetDataSet(&q_master.Rows());
  // Each move to another voucher refreshes the header and lines through ShowHeader.
  DataSource10->OnDataChange = Bind(this, &Tadd_edit::DataSource10DataChange);
  DataSource2->SetDataSet(&q_find2.Rows());
  DataSource5->SetDataSet(&Query_Find_Acc.Rows());
  BuildSiteFields();
  BuildHeaderBar();
  BuildHeaderFields();
  BuildPages();
  OnCreate = Bind(this, &Tadd_edit::FormCreate);
  OnActivate = Bind(this, &Tadd_edit::FormActivate);
  OnClose = Bind(this, &Tadd_edit::FormClose);
}

// Uses SqlQueries() as the query factory.
Tadd_edit::Tadd_edit(TComponent* owner) : Tadd_edit(owner, SqlQueries()) {}

Tadd_edit::~Tadd_edit() = default;

void Tadd_edit::BuildSiteFields() {
  Label1 = &MakeLabel(*this, "Label1", kind_.site_code_label, 8, 11, 110);
  Edit1 = &MakeControl<TEdit>(*this, "Edit1", 124, 8, 100, 22);
  Label19 = &MakeLabel(*this, "Label19", kind_.site_name_label, 236, 11, 110);
  Edit8 = &MakeControl<TEdit>(*this, "Edit8", 352, 8, 280, 22);
  Edit1->SetReadOnly(true);
  Edit8->SetReadOnly(true);
  Edit1->OnKeyPress = Bind(this, &Tadd_edit::Edit1KeyPress);
  // Both site boxes share one handler, which always checks the code in Edit1.
  Edit8->OnKeyPress = Bind(this, &Tadd_edit::Edit1KeyPress);
  Button12 = MakeButton(*this, "Button12", "ค้นหา", 640, 6, nullptr, Bind(this, &Tadd_edit::Button12Click));
}

void Tadd_edit::BuildHeaderBar() {
  Panel5 = &MakeControl<TPanel>(*this, "Panel5", 0, 36, 820, 34);
  int left = 4;
  // next() returns the current left and advances it by the width plus a 2-pixel gap. Button20
  // takes 4 and leaves 106, Button16 takes 106, Button18 takes 180, Button19 takes 254, and the
  // navigator takes 328.
  const auto next = [&left](int width = kButtonWidth) { return std::exchange(left, left + width + 2); };
  Button20 = MakeButton(*this, "Button20", "ค้นหาเลขใบสำคัญ", next(kWideButtonWidth), 4, Panel5,
                        Bind(this, &Tadd_edit::Button20Click), kWideButtonWidth);
  Button16 = MakeButton(*this, "Button16", "เพิ่ม", next(), 4, Panel5, Bind(this, &Tadd_edit::Button16Click));
  Button18 = MakeButton(*this, "Button18", "แก้ไข", next(), 4, Panel5, Bind(this, &Tadd_edit::Button18Click));
  Button19 = MakeButton(*this, "Button19", "ลบ", next(), 4, Panel5, Bind(this, &Tadd_edit::Button19Click));
  DBNavigator1 = &MakeControl<TDBNavigator>(*this, "DBNavigator1", next(), 4, 120, 26, Panel5);
  // next() gave the navigator a 72-wide slot; the extra 50 covers its real width of 120, so
  // Button11 starts at 452.
  left += 50;
  DBNavigator1->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
  DBNavigator1->SetDataSource(DataSource10);
  Button11 = MakeButton(*this, "Button11", "ยกเลิก", next(), 4, Panel5, Bind(this, &Tadd_edit::Button11Click));
  Button10 = MakeButton(*this, "Button10", "บันทึก", next(), 4, Panel5, Bind(this, &Tadd_edit::Button10Click));
  Button13 = MakeButton(*this, "Button13", "พิมพ์", next(), 4, Panel5, Bind(this, &Tadd_edit::Button13Click));
  Button3 = MakeButton(*this, "Button3", "เ&ลิก", next(), 4, Panel5, [this](TObject*) { Close(); });
  for (TButton* button : {Button11, Button3}) button->SetDiscards(true);
}

void Tadd_edit::BuildHeaderFields() {
  Edit5 = MakeBox(*this, "Edit5", "ชื่อผู้ใช้งาน", 8, 78, 280);
  Button14 = MakeButton(*this, "Button14", "ค้นหา", 412, 76, nullptr, Bind(this, &Tadd_edit::Button14Click));
  Edit11 = MakeBox(*this, "Edit11", "เลขใบสำคัญ", 496, 78, 150);
  Edit12 = MakeBox(*this, "Edit12", "วันที่", 496, 104, 100);
  Edit2 = MakeBox(*this, "Edit2", "ที่อยู่", 8, 104, 280);
  Edit13 = MakeBox(*this, "Edit13", "", 8, 130, 280);
  Edit14 = MakeBox(*this, "Edit14", "จังหวัด", 8, 156, 160);
  Edit15 = MakeBox(*this, "Edit15", "รหัส ปณ.", 300, 156, 60);
  // The date box is the only one of these that entry mode makes writable (SetHeaderEntryState).
  for (TEdit* box : {Edit5, Edit11, Edit12, Edit2, Edit13, Edit14, Edit15}) box->SetReadOnly(true);
}

void Tadd_edit::BuildPages() {
  PageControl1 = &MakeControl<TPageControl>(*this, "PageControl1", 0, 186, 820, 334);
  main = new TTabSheet(this);
  edit = new TTabSheet(this);
  find_room = new TTabSheet(this);
  find_bill = new TTabSheet(this);
  // With the tabs hidden, the user reaches each page only through buttons that call SetActivePage.
  for (TTabSheet* page : {main, edit, find_room, find_bill}) {
    page->SetPageControl(PageControl1);
    page->SetTabVisible(false);
  }
  DBGrid2 = &MakeControl<TDBGrid>(*this, "DBGrid2", 4, 4, 800, 260, main);
  DBGrid2->SetDataSource(DataSource2);
  DBGrid2->SetReadOnly(true);
  // The columns share the grid's width with the site's whole number: a
  // line's total shows without scrolling.
  ShowColumns(*DBGrid2, {{"accessory_no", kind_.site_code_label},
                         {"accessory_name", kind_.site_name_label, true, 148},
                         {"check_in", "วันเริ่มต้น", true, 76},
                         {"check_out", "วันที่สิ้นสุด", true, 76},
                         {"qty", "จำนวน", true, 56},
                         {"unit", "หน่วยนับ", true, 60},
                         {"price", "ราคา/หน่วย", true, 76},
                         {"disc_rate", "ลด %", true, 48},
                         {"total", "รวม", true, 88}});
  Panel2 = &MakeControl<TPanel>(*this, "Panel2", 4, 270, 300, 34, main);
  Button5 = MakeButton(*this, "Button5", "เพิ่ม", 4, 4, Panel2);
  Button6 = MakeButton(*this, "Button6", "แก้ไข", 80, 4, Panel2);
  Button7 = MakeButton(*this, "Button7", "ลบ", 156, 4, Panel2);
  BuildLinePage();
  BuildSiteSearchPage();
  BuildVoucherSearchPage();
}

void Tadd_edit::BuildSiteSearchPage() {
  RadioGroup4 = &MakeControl<TRadioGroup>(*this, "RadioGroup4", 4, 4, 300, 60, find_room);
  RadioGroup4->SetCaption("  ค้นหาโดย  ");
  RadioGroup4->SetItems({kind_.site_code_label, kind_.site_name_label});
  RadioGroup4->SetItemIndex(0);
  // Edit7 is created just below; the lambda reads it only when clicked, after construction.
  RadioGroup4->OnClick = [this](TObject*) { Edit7->SetFocus(); };
  Edit7 = &MakeControl<TEdit>(*this, "Edit7", 320, 20, 200, 22, find_room);
  Edit7->OnKeyPress = Bind(this, &Tadd_edit::Edit6KeyPress);
  DBGrid5 = &MakeControl<TDBGrid>(*this, "DBGrid5", 4, 70, 600, 220, find_room);
  DBGrid5->SetDataSource(DataSource5);
  DBGrid5->SetReadOnly(true);
  // The third column, m_live, is the one kSiteStatusColumn hides or shows in ReadSettings.
  ShowColumns(*DBGrid5, {{"accessory_no", kind_.site_code_label},
                         {"accessory_name", kind_.site_name_label},
                         {"m_live", "สถานะ"}});
  DBGrid5->OnCellClick = Bind(this, &Tadd_edit::DBGrid5CellClick);
  Button17 = MakeButton(*this, "Button17", "กลับ", 620, 70, find_room, Bind(this, &Tadd_edit::Button17Click));
}

void Tadd_edit::BuildVoucherSearchPage() {
  Edit16 = &MakeControl<TEdit>(*this, "Edit16", 4, 8, 200, 22, find_bill);
  Edit16->OnKeyPress = Bind(this, &Tadd_edit::Edit16KeyPress);
  DBGrid4 = &MakeControl<TDBGrid>(*this, "DBGrid4", 4, 40, 400, 240, find_bill);
  DBGrid4->SetDataSource(DataSource10);
  DBGrid4->SetReadOnly(true);
  ShowColumns(*DBGrid4, {{"work_no", "รหัส"}, {"work_date", "วันที่"}});
  DBGrid4->OnCellClick = Bind(this, &Tadd_edit::DBGrid4CellClick);
  Button21 = MakeButton(*this, "Button21", "กลับ", 420, 40, find_bill, Bind(this, &Tadd_edit::Button21Click));
}

// Example: halls have prefix_number 3 and digit '1', so the head is Prefixes[2] followed by '1'. A
// four-character prefix3 "ABCD" gives "ABCD1", the five characters LoadSiteVouchers compares.
std::string Tadd_edit::SeriesHead() const {
  return Prefixes[kind_.prefix_number - 1] + kind_.kind_digit;
}

// While a header is entered, every button that would move, add, delete or print a voucher is off.
// Only save, cancel and member search work, and the date becomes typable.
void Tadd_edit::SetHeaderEntryState() {
  DBNavigator1->SetEnabled(false);
  for (TButton* button : {Button20, Button16, Button18, Button19, Button13}) button->SetEnabled(false);
  for (TButton* button : {Button10, Button11, Button14}) button->SetEnabled(true);
  Edit12->SetReadOnly(false);
}

// Edit, delete and print need a current voucher, so they stay off for a site without vouchers or
// before q_master opens.
void Tadd_edit::SetHeaderBrowseState() {
  const bool has_vouchers = q_master.Rows().Active() && !q_master.Rows().IsEmpty();
  DBNavigator1->SetEnabled(true);
  Button20->SetEnabled(true);
  Button16->SetEnabled(true);
  for (TButton* button : {Button18, Button19, Button13}) button->SetEnabled(has_vouchers);
  for (TButton* button : {Button10, Button11, Button14}) button->SetEnabled(false);
  Edit12->SetReadOnly(true);
}

void Tadd_edit::FormCreate(TObject*) {
  SetTop(1);
  SetLeft(1);
  // FormActivate runs on every activation; this flag makes its setup block run only on the first
  // one.
  SetupPending = 1;
}

void Tadd_edit::FormActivate(TObject*) {
  if (SetupPending == 1) {
    Button12->SetEnabled(true);
    SetHeaderBrowseState();
    // LoadPrefixesAndVat must come before ReadSettings, which overwrites prefix1, prefix3 and the
    // VAT rate. The tax_rate column survives only when tax_status is neither "0" nor "1".
    LoadPrefixesAndVat();
    RadioGroup5->SetItemIndex(0);
    PageControl1->SetActivePage(main);
    Panel2->Hide();
    Panel5->Hide();
    Edit1->Clear();
    Edit8->Clear();
    Edit7->Clear();
    Edit1->SetFocus();
    ReadSettings();
    SetupPending = 0;
  }
  // std::exchange clears the flag, so a member is taken over once per opening of the register, and
  // only while a header is being entered.
  if (EnteringHeader() && std::exchange(member_register_opened_, false)) TakeOverPickedMember();
}

void Tadd_edit::FormClose(TObject*, TCloseAction& action) {
  Database1.Close();
  // caFree frees the window once it closes.
  action = caFree;
}

void Tadd_edit::LoadPrefixesAndVat() {
  query_temp.Open({{" select prefix1,prefix2,prefix3,prefix4,tax_rate,tax_status from sys_sys "}, {}});
  TDataSet& settings = query_temp.Rows();
  // An empty settings row leaves the prefixes and the VAT rate as they were.
  if (settings.IsEmpty()) return;
  // Prefixes[i] takes column prefix<i+1>; for example Prefixes[2] comes from prefix3, the hall
  // series.
  for (size_t i = 0; i < Prefixes.size(); ++i) Prefixes[i] = Text(settings, ("prefix" + std::to_string(i + 1)).c_str());
  myVar.VatRate = settings.FieldByName("tax_rate")->AsFloat();
}

void Tadd_edit::ReadSettings() {
  query_temp.Open({{" select tax_status,view1,com_port,type_business,prefix1,prefix3,type_business2 from sys_sys "},
                   {}});
  TDataSet& settings = query_temp.Rows();
  if (settings.IsEmpty()) return;
  const std::string tax_status = Text(settings, "tax_status");
  // Any tax_status other than "0" or "1" keeps the rate read from tax_rate.
  if (tax_status == "0") myVar.VatRate = 0;
  if (tax_status == "1") myVar.VatRate = 7;
  const std::string view1 = Text(settings, "view1");
  // Any other view1 value leaves the document title choice unchanged.
  if (view1 == "0" || view1 == "1" || view1 == "2") myVar.DocTitleChoice = view1;
  myVar.BusinessType = Text(settings, "type_business");
  myVar.ContractRequired = Text(settings, "type_business2");
  // A site's state matters only where a contract must come first.
  DBGrid5->Columns()[kSiteStatusColumn]->SetVisible(myVar.ContractRequired != "0");
  Prefixes[0] = Text(settings, "prefix1");
  Prefixes[2] = Text(settings, "prefix3");
}

// The list is reopened on each visit, so the statuses shown are current.
void Tadd_edit::Button12Click(TObject*) {
  PageControl1->SetActivePage(find_room);
  OpenSiteList();
  Edit7->Clear();
  Edit7->SetFocus();
}

void Tadd_edit::OpenSiteList() {
  const std::string table = kind_.site_table;
  // The CASE maps live "0", "1" and "2" to three status texts; any other value has no ELSE and
  // gives NULL.
  Query_Find_Acc.Open({{" select " + table + ".*, ",
                        " case when live = \"0\" then \"ว่าง\" when live = \"1\" then \"จอง\" "
                        " when live = \"2\" then \"ทำสัญญา\" end as m_live ",
                        " from " + table + " "},
                       {}});
}

// Enter searches and is swallowed; other keys pass through. Item 1 of RadioGroup4 searches names
// and any other index searches codes, matching the start of the text. A hit moves focus to the
// back button, so a second Enter picks that site.
void Tadd_edit::Edit6KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  const char* column = RadioGroup4->ItemIndex() == 1 ? "accessory_name" : "accessory_no";
  if (Query_Find_Acc.Rows().Locate(column, Variant(Edit7->Text()), TLocateOptions{loPartialKey})) {
    Button17->SetFocus();
  } else {
    ShowMessage(kSiteSearchMiss);
  }
}

void Tadd_edit::DBGrid5CellClick(TColumn*) {
  PickSite();
}

void Tadd_edit::Button17Click(TObject*) {
  PickSite();
}

// An empty list still returns to the main page with print disabled, but sets no site.
void Tadd_edit::PickSite() {
  TDataSet& sites = Query_Find_Acc.Rows();
  // The code goes into work_room of the voucher and of its lines (of one
  // length), never cut: a site whose code is longer is not taken.
  if (!sites.IsEmpty() &&
      !TextFitsColumn(Text(sites, "accessory_no"), "g_temple_2", "work_room", kSiteCodeTooLong))
    return;
  PageControl1->SetActivePage(main);
  Button13->SetEnabled(false);
  if (sites.IsEmpty()) return;
  Edit1->SetText(Text(sites, "accessory_no"));
  Edit8->SetText(Text(sites, "accessory_name"));
  // SiteCode is the filter LoadSiteVouchers uses.
  SiteCode = Edit1->Text();
  LoadSiteVouchers();
  Panel5->Show();
  // The line buttons show only when the site already has vouchers.
  Panel2->SetVisible(!q_master.Rows().IsEmpty());
}

void Tadd_edit::Edit1KeyPress(TObject*, char32_t& key) {
  // With an empty box, Enter is ignored and not swallowed.
  if (key != U'\r' || Edit1->Text().empty()) return;
  key = 0;
  if (!CheckSiteCode()) {
    ShowMessage(kSiteNotFound);
    Edit1->Clear();
    Edit7->Clear();
    PageControl1->SetActivePage(main);
    return;
  }
  Button12->SetEnabled(false);
  Button13->SetEnabled(false);
  // Opening the list here gives the search page rows even when the site was typed rather than
  // searched.
  if (!Query_Find_Acc.Rows().Active()) OpenSiteList();
  PageControl1->SetActivePage(main);
  // MemberNo changes only when a rent with rent_live '2' exists for the site.
  FindRentOfSite();
}

// Returns true when the site exists and either its live is "2" or no contract is required.
// Example: required "1" and live "0" shows the no-contract message, offers the set-aside, and
// returns false. Any other requirement value with live not "2" returns false without a message.
bool Tadd_edit::CheckSiteCode() {
  q_find1.Open({{std::string(" select * from ") + kind_.site_table + " ", " where accessory_no =:qroom_no "},
                {{"qroom_no", Variant(Edit1->Text())}}});
  TDataSet& site = q_find1.Rows();
  // The name box is filled, or cleared for an unknown code, before the checks.
  Edit8->SetText(site.IsEmpty() ? std::string() : Text(site, "accessory_name"));
  if (site.IsEmpty()) return false;
  if (Text(site, "live") == "2" || myVar.ContractRequired == "0") return true;
  if (myVar.ContractRequired == "1") {
    ShowMessage(kNoContract);
    SetAsideEntry();
  }
  return false;
}

void Tadd_edit::FindRentOfSite() {
  query_temp.Open({{" select  rent_no, room_price_level from g_rent ", " where room_no = :p_room_no ",
                    " and rent_live = '2' "},
                   {{"p_room_no", Variant(Edit1->Text())}}});
  if (!query_temp.Rows().IsEmpty()) MemberNo = Text(query_temp.Rows(), "rent_no");
}

// With no lines, it shows a message and resets. Yes closes the database and resets. No only
// refocuses the code box and keeps everything.
void Tadd_edit::SetAsideEntry() {
  if (q_find2.Rows().IsEmpty()) {
    ShowMessage(kNothingToSetAside);
  } else if (MessageDlg(kSetAsideQuestion, mtConfirmation, mbYesNo) == mrYes) {
    Database1.Close();
  } else {
    Edit1->SetFocus();
    return;
  }
  Button12->SetEnabled(true);
  Button13->SetEnabled(true);
  Edit1->Clear();
  Edit8->Clear();
  Edit7->Clear();
  PageControl1->SetActivePage(main);
  Panel2->Hide();
  Edit1->SetFocus();
}

void Tadd_edit::LoadSiteVouchers() {
  // This selects the site's vouchers whose first five characters equal SeriesHead, in number
  // order. Last() then makes the highest number current.
  q_master.Open({{" select * from  g_temple_2 ", " where work_room =:q_p_no ",
                  " and substring(work_no from 1 for 5)=:q_prefix ", " order by work_no "},
                 {{"q_p_no", Variant(SiteCode)}, {"q_prefix", Variant(SeriesHead())}}});
  q_master.Rows().Last();
  ShowHeader();
}

void Tadd_edit::LoadLines(const std::string& work_no) {
  q_find2.Open({{" select * from h_temple ", " where work_no =:q_work_no ", " order by work_id "},
                {{"q_work_no", Variant(work_no)}}});
}

// A null field means the current record or the whole data set changed, not a single field edit.
void Tadd_edit::DataSource10DataChange(TObject*, TField* field) {
  if (field == nullptr && q_master.Rows().Active()) ShowHeader();
}

void Tadd_edit::ShowHeader() {
  TDataSet& vouchers = q_master.Rows();
  if (vouchers.IsEmpty()) {
    ClearHeaderFields();
    Edit11->Clear();
    Edit12->Clear();
    // An empty number is loaded so the line grid drops the previous voucher's lines.
    LoadLines({});
    SetHeaderBrowseState();
    return;
  }
  VoucherNumber = Text(vouchers, "work_no");
  Edit11->SetText(VoucherNumber);
  Edit12->SetText(DateToThaiText(vouchers.FieldByName("work_date")->AsDateTime()));
  ShowMember(Text(vouchers, "mem_no"));
  SetHeaderBrowseState();
  LoadLines(VoucherNumber);
}

void Tadd_edit::ClearHeaderFields() {
  for (TEdit* box : {Edit5, Edit2, Edit13, Edit14, Edit15}) box->Clear();
}

// A member missing from the kind's member table clears the boxes but keeps MemberNo as it was.
void Tadd_edit::ShowMember(const std::string& mem_no) {
  Query_mem.Open({{std::string(" select * from ") + kind_.member_table + " ", " where mem_no =:q_mem_no "},
                  {{"q_mem_no", Variant(mem_no)}}});
  TDataSet& member = Query_mem.Rows();
  if (member.IsEmpty()) {
    ClearHeaderFields();
    return;
  }
  MemberNo = Text(member, "mem_no");
  Edit5->SetText(Text(member, "mem_name"));
  Edit2->SetText(Text(member, "mem_add1"));
  Edit13->SetText(Text(member, "mem_add2"));
  Edit14->SetText(Text(member, "mem_add4"));
  Edit15->SetText(Text(member, "mem_zip"));
}

void Tadd_edit::TakeOverPickedMember() {
  // An empty pick leaves the header as it is.
  if (myVar.PickedMemberNo.empty()) return;
  ShowMember(myVar.PickedMemberNo);
}

void Tadd_edit::Button16Click(TObject*) {
  Button12->SetEnabled(false);
  StartHeader(DocumentState::kAdd, VoucherNumber);
  member_register_opened_ = false;
  SetHeaderEntryState();
  PageControl1->SetActivePage(main);
  Panel2->Hide();
  // The number box shows a placeholder until saving gives the real number.
  Edit11->SetText(kNewVoucherNumberText);
  Edit12->SetText(DateToThaiText(Date()));
  ClearHeaderFields();
  // A new voucher names the member picked for it, never the one shown before.
  MemberNo.clear();
  // Disabling the line source blanks the line grid while a new header is entered.
  DataSource2->SetEnabled(false);
}

void Tadd_edit::Button18Click(TObject*) {
  Button12->SetEnabled(false);
  SetHeaderEntryState();
  StartHeader(DocumentState::kEdit, VoucherNumber);
  member_register_opened_ = false;
  PageControl1->SetActivePage(main);
  Panel2->Hide();
}

// A header that is not being entered has no focus home.
TWinControl* Tadd_edit::FocusHome() {
  // A new voucher needs its member first; an edited one has it, and its
  // date is the box to type in.
  switch (HeaderState()) {
    case DocumentState::kAdd:
      return Button14;
    case DocumentState::kEdit:
      return Edit12;
    case DocumentState::kNormal:
      break;
  }
  return nullptr;
}

void Tadd_edit::Button11Click(TObject*) {
  Button12->SetEnabled(true);
  // ShowHeader reloads the current voucher, so values changed during entry are replaced by the
  // stored ones.
  SetHeaderBrowseState();
  EndHeader();
  Panel2->Show();
  DataSource2->SetEnabled(true);
  ShowHeader();
}

void Tadd_edit::Button19Click(TObject*) {
  // Only a voucher whose shown lines are empty may be deleted.
  if (!q_find2.Rows().IsEmpty()) {
    ShowMessage(kVoucherHasLines);
    return;
  }
  if (MessageDlg(kConfirmVoucherDelete, mtConfirmation, mbYesNo) != mrYes) return;
  const DocumentDeleteResult deleted = DeleteDocument(Database1, *q_master_edit, query_temp, kVoucherTables,
                                                      Edit11->Text(), kVoucherHasLines, kHeaderSaveLocked);
  q_master_edit->Close();
  // After a successful delete the site's vouchers are reloaded, which makes the last remaining one
  // current.
  if (deleted == DocumentDeleteResult::kLinesStored) {
    // Lines another user stored meanwhile, which the list did not show yet.
    LoadLines(VoucherNumber);
  } else {
    LoadSiteVouchers();
  }
}

void Tadd_edit::Button14Click(TObject*) {
  // The flag is set before the register opens, so FormActivate knows to take over the pick when
  // this window comes back.
  member_register_opened_ = true;
  kind_.open_member_register();
}

void Tadd_edit::Button20Click(TObject*) {
  PageControl1->SetActivePage(find_bill);
  Edit16->SetFocus();
}

void Tadd_edit::Edit16KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  // The result is ignored: a miss keeps the current voucher and still returns to the main page.
  q_master.Rows().Locate("work_no", Variant(Edit16->Text()), TLocateOptions{loPartialKey});
  PageControl1->SetActivePage(main);
}

void Tadd_edit::DBGrid4CellClick(TColumn*) {
  // DBGrid4 shares DataSource10, so the click has already moved q_master and DataChange has shown
  // that voucher; this only copies its number into the search box.
  Edit16->SetText(Text(q_master.Rows(), "work_no"));
}

void Tadd_edit::Button21Click(TObject*) {
  PageControl1->SetActivePage(main);
}
