/*
 * Runs the donation window, from first setup through browsing, header entry, saving and deleting.
 * The constructor creates the controls and wires the handlers. On first activation FormActivate
 * reads the series settings and opens the lists. After that, every move of the donation list
 * through DataSource9 refreshes the header and its lines. Add and edit start header entry, and
 * cancel returns to the remembered donation. Save numbers the donation, writes it through
 * SaveDocumentHeader and reads the list back once. current_number_, staff_no_, donation_staff_no_
 * and series_prefix_ carry the window's state between these steps.
 */
#include "app/donation/cdonate.h"

#include <exception>
#include <initializer_list>

#include "app/core/ColumnLength.h"
#include "app/core/DocumentNumber.h"
#include "app/core/LockedRead.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"
#include "app/donation/DonationLayouts.h"
#include "app/donation/DonationStatements.h"
#include "app/donation/Ref_Cust.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormsApplication.h"

namespace {

// One alias serves the base window and both extra queries.
const std::string kAlias(kDonateAlias);

// ReadSettings takes only prefix5 and tax_rate from this row.
const std::vector<std::string> kSettingsStatement{
    " select prefix1,prefix2,prefix3,prefix4,tax_rate,prefix5,prefix6 from  sys_sys "};
const NumberingStatement kNumberingStatement{kDonationNumbering};

// Rewrites every header column of the row keyed by bill_no. SaveHeader passes the same parameter
// list here and to the insert.
const std::vector<std::string> kUpdateHeader{" update g_donate_2 ",
                                             " set ",
                                             " bill_date=:pbill_date, ",
                                             " cust_no=:pcust_no,cust_name=:pcust_name,cust_birth=:pcust_birth, ",
                                             " cust_add1=:pcust_add1,cust_add2=:pcust_add2, ",
                                             " cust_add4=:pcust_add4,cust_zip=:pcust_zip, ",
                                             " cust_tel=:pcust_tel,cust_fax=:pcust_fax, ",
                                             " cust_email=:pcust_email,country=:pcountry, ",
                                             " beg_date=:pbeg_date, ",
                                             " due_date=:pdue_date,end_date=:pend_date, ",
                                             " total=:ptotal, ",
                                             " grand_total=:pgrand_total,sale_no=:psale_no, ",
                                             " fg_paid=:pfg_paid, ",
                                             " app_for=:papp_for,rem=:prem ",
                                             " where bill_no =:pbill_no "};

// Height of the typed search boxes on the staff picker and number search pages.
constexpr int kEditHeight = 22;

const DocumentLayout kLayout{.pages = {0, 0, 790, 470},
                             .lines_page = "TabSheet1",
                             .lines_page_height = 440,
                             .grid = {8, 210, 760, 180},
                             .bar_top = 394,
                             .bar_width = 300,
                             .panel = {159, 4, 600, 241},
                             .search_caption = "ค้นหาโดย",
                             .search_by = {4, 4, 180, 40},
                             .search_left = 190,
                             .catalogue_height = 150,
                             .caption_width = 90,
                             .name_width = 180,
                             .qty_top = 100,
                             .save_left = 310,
                             .buttons_top = 206,
                             .button_width = 70,
                             .cancel_left = 390};

}  // namespace

// The program's own queries and printed documents.
Tdonate::Tdonate(TComponent* owner) : Tdonate(owner, SqlQueries(), DonationLayoutTable()) {}

// Members are initialised in declaration order. Query_Person therefore exists before DataSource5
// binds its rows, and TabSheet1 exists before the header boxes placed on it.
Tdonate::Tdonate(TComponent* owner, const WindowQueryFactory& make_query, DonationLayouts layouts)
    : DocumentWindow(owner, make_query, kAlias, kLayout),
      Query_Person(Own(make_query(*this, kAlias))),
      farmsys(Own(make_query(*this, kAlias))),
      DataSource3(MakeDataSource(*this, "DataSource3", Query_Find_Acc.Rows())),
      DataSource5(MakeDataSource(*this, "DataSource5", Query_Person.Rows())),
      TabSheet1(LinesPage()),
      TabSheet3(MakeControl<TTabSheet>(*this, "TabSheet3", 0, 0, 780, 440)),
      find_member(MakeControl<TTabSheet>(*this, "find_member", 0, 0, 780, 440)),
      Edit16(CaptionedBox("Edit16", "เลขบริจาค", 8, 8, 120, &TabSheet1)),
      Edit19(CaptionedBox("Edit19", "วันที่บริจาค", 300, 8, 100, &TabSheet1)),
      Edit2(CaptionedBox("Edit2", "ชื่อผู้บริจาค", 8, 36, 300, &TabSheet1)),
      Edit3(CaptionedBox("Edit3", "ที่อยู่", 8, 64, 300, &TabSheet1)),
      Edit21(CaptionedBox("Edit21", "", 8, 92, 300, &TabSheet1)),
      Edit22(CaptionedBox("Edit22", "จังหวัด", 8, 120, 150, &TabSheet1)),
      Edit23(CaptionedBox("Edit23", "รหัส ปณ.", 260, 120, 80, &TabSheet1)),
      Edit13(CaptionedBox("Edit13", "ประเทศ", 490, 120, 120, &TabSheet1)),
      Edit24(CaptionedBox("Edit24", "โทร.", 8, 148, 150, &TabSheet1)),
      Edit25(CaptionedBox("Edit25", "แฟกซ์", 260, 148, 120, &TabSheet1)),
      Edit12(CaptionedBox("Edit12", "ว.ด.ป.เกิด", 490, 148, 100, &TabSheet1)),
      Edit18(CaptionedBox("Edit18", "เจ้าหน้าที่", 490, 36, 130, &TabSheet1)),
      Edit4(CaptionedBox("Edit4", "อุทิศให้", 8, 176, 500, &TabSheet1)),
      Button14(MakeButton(*this, "Button14", "ค้น/เพิ่ม", 410, 34, 70, &TabSheet1)),
      Button15(MakeButton(*this, "Button15", "ค้น", 720, 34, 50, &TabSheet1)),
      Button2(MakeButton(*this, "Button2", "ค้นหา", 8, 476, 70)),
      Button11(MakeButton(*this, "Button11", "แก้ไข", 82, 476, 70)),
      Button16(MakeButton(*this, "Button16", "เพิ่ม", 156, 476, 70)),
      Button17(MakeButton(*this, "Button17", "ลบ", 230, 476, 70)),
      Button18(MakeButton(*this, "Button18", "พิมพ์ใบรับบริจาค", 304, 476, 110)),
      Button19(MakeButton(*this, "Button19", "พิมพ์ใบอนุโมทนาบัตร", 418, 476, 120)),
      Button13(MakeButton(*this, "Button13", "ยกเลิก", 542, 476, 60)),
      Button12(MakeButton(*this, "Button12", "บันทึก", 606, 476, 60)),
      Button3(MakeButton(*this, "Button3", "เ&ลิก", 670, 476, 60)),
      DBNavigator1(MakeControl<TDBNavigator>(*this, "DBNavigator1", 8, 510, 160, 25)),
      Edit8(CaptionedBox("Edit8", "หน่วยนับ", 310, 126, 90, &Panel1)),
      RadioGroup3(MakeControl<TRadioGroup>(*this, "RadioGroup3", 8, 8, 180, 40, &TabSheet3)),
      Label21(MakeLabel(*this, "Label21", "ค้นหาโดยรหัส", 200, 12, 120, &TabSheet3)),
      Edit11(MakeControl<TEdit>(*this, "Edit11", 330, 8, 200, kEditHeight, &TabSheet3)),
      DBGrid5(MakeControl<TDBGrid>(*this, "DBGrid5", 8, 56, 520, 320, &TabSheet3)),
      Button22(MakeButton(*this, "Button22", "กลับ", 540, 8, 70, &TabSheet3)),
      Edit6(MakeControl<TEdit>(*this, "Edit6", 8, 8, 200, kEditHeight, &find_member)),
      DBGrid1(MakeControl<TDBGrid>(*this, "DBGrid1", 8, 40, 520, 340, &find_member)),
      Button1(MakeButton(*this, "Button1", "กลับ", 220, 6, 70, &find_member)),
      layouts_(std::move(layouts)) {
  SetFormStyle(fsMDIChild);
  // The series may hold a great many donations: the list and the numbering
  // read the stored table through its number index instead of copying them.
  q_f_master.SetLiveRows(true);
  q_run_bill.SetLiveRows(true);
  SetCaption(std::string(kDonateCaption));
  SetClientWidth(790);
  SetClientHeight(540);
  // Joined to the page control with their tabs hidden, so only the window's own code switches to
  // them.
  for (TTabSheet* page : {&TabSheet3, &find_member}) {
    page->SetPageControl(&PageControl1);
    page->SetTabVisible(false);
  }
  BuildHeader();
  BuildButtons();
  BuildLines();
  BuildLinePanel();
  BuildStaffPage();
  BuildSearchPage();
  BindEnterOrders();
  // Tab follows the page as it reads: the header before the line list under
  // it, and the unit between the quantity and the price.
  for (TWinControl* below : std::initializer_list<TWinControl*>{&DBGrid2, &Panel2, &Panel1})
    below->SetTabOrder(TabSheet1.ControlCount());
  // Puts the unit right after the quantity in tab order.
  Edit8.SetTabOrder(MaskEdit12.TabOrder() + 1);
  // Pairs each header box with the g_donate_2 column it is saved into; Edit2 and cust_name match
  // SaveHeader's pcust_name.
  LimitToColumns("g_donate_2", {{&Edit2, "cust_name"},
                                {&Edit12, "cust_birth"},
                                {&Edit3, "cust_add1"},
                                {&Edit21, "cust_add2"},
                                {&Edit22, "cust_add4"},
                                {&Edit23, "cust_zip"},
                                {&Edit24, "cust_tel"},
                                {&Edit25, "cust_fax"},
                                {&Edit13, "country"},
                                {&Edit4, "app_for"}});
  // The line panel's boxes paired with their columns of donate.
  LimitToColumns("donate", {{&Edit9, "accessory_no"}, {&Edit10, "accessory_name"}, {&Edit8, "unit_name"}});
  OnCreate = Bind(this, &Tdonate::FormCreate);
  OnActivate = Bind(this, &Tdonate::FormActivate);
  for (TButton* button : {&Button13, &Button3}) button->SetDiscards(true);
  // Which buttons belong to browsing and which to header entry; focus starts entry at the donor
  // name.
  SetParts({.buttons = {.browsing = {&Button2, &Button11, &Button16, &Button17, &DBNavigator1, &Button18, &Button19,
                                     &Button3},
                        .entering = {&Button14, &Button15, &Button12, &Button13}},
            .entry_home = &Edit2});
}

Tdonate::~Tdonate() = default;

void Tdonate::BuildHeader() {
  // Each move of the donation list redraws the header and its lines.
  DataSource9.OnDataChange = Bind(this, &Tdonate::DataSource9DataChange);
  Button14.OnClick = Bind(this, &Tdonate::Button14Click);
  Button15.OnClick = Bind(this, &Tdonate::Button15Click);
}

void Tdonate::BuildButtons() {
  Button2.OnClick = Bind(this, &Tdonate::Button2Click);
  Button11.OnClick = Bind(this, &Tdonate::Button11Click);
  Button16.OnClick = Bind(this, &Tdonate::Button16Click);
  Button17.OnClick = Bind(this, &Tdonate::Button17Click);
  Button18.OnClick = Bind(this, &Tdonate::Button18Click);
  Button19.OnClick = Bind(this, &Tdonate::Button19Click);
  Button13.OnClick = Bind(this, &Tdonate::Button13Click);
  Button12.OnClick = Bind(this, &Tdonate::Button12Click);
  Button3.OnClick = Bind(this, &Tdonate::Button3Click);
  // The navigator moves through the donation list itself.
  DBNavigator1.SetDataSource(&DataSource9);
}

void Tdonate::BindEnterOrders() {
  // Edit12 and Edit13 share Edit3's handler, Edit4 Edit24's.
  for (const auto& [from, to] : std::vector<std::pair<TWinControl*, TWinControl*>>{
           {&Edit2, &Edit3}, {&Edit3, &Edit21}, {&Edit12, &Edit21}, {&Edit13, &Edit21}, {&Edit21, &Edit22},
           {&Edit22, &Edit23}, {&Edit23, &Edit24}, {&Edit24, &Edit25}, {&Edit4, &Edit25},
           {&Edit10, &MaskEdit12}, {&MaskEdit12, &Edit8}, {&Edit8, &MaskEdit13}, {&MaskEdit13, &MaskEdit15}})
    EnterMovesTo(*from, *to);
}

// Marks the setup as pending, so only the next activation runs it.
void Tdonate::FormCreate(TObject*) {
  SetBounds(0, 2, Width(), Height());
  SetSetupPending(true);
}

void Tdonate::FormActivate(TObject*) {
  // The flag is cleared first, so later activations skip the whole setup.
  if (!SetupPending()) return;
  SetSetupPending(false);
  SetCaption(std::string(kDonateCaption));
  PageControl1.SetActivePage(&TabSheet1);
  // Must precede OpenDonationList, which filters by the series prefix read here.
  ReadSettings();
  OpenStaffList(" order by per_no ");
  Panel1.Hide();
  ShowHeaderButtons(false);
  OpenPurposes(false);
  OpenDonationList();
}

void Tdonate::ReadSettings() {
  query_temp.Open({kSettingsStatement, {}});
  TDataSet& settings = query_temp.Rows();
  // With no sys_sys row, the prefix and VatRate keep their previous values.
  if (!settings.IsEmpty()) {
    series_prefix_ = settings.FieldByName("prefix5")->AsString();
    myVar.VatRate = settings.FieldByName("tax_rate")->AsFloat();
  }
  settings.Close();
}

void Tdonate::OpenDonationList() {
  // Opening and moving the list show the donation through DataSource9.
  q_f_master.Open({kDonationList, {{"qprefix", Variant(series_prefix_ + "1")}}});
}

void Tdonate::DataSource9DataChange(TObject*, TField*) {
  // While a new donation is typed, list moves must not overwrite the boxes.
  if (HeaderState() == DocumentState::kAdd) return;
  ShowHeader();
  ShowLines();
}

void Tdonate::ShowHeader() {
  if (HeaderState() == DocumentState::kAdd) {
    ClearHeader();
    return;
  }
  TDataSet& row = q_f_master.Rows();
  // With no donation to show, the number, date and staff numbers are cleared along with the boxes.
  if (!row.Active() || row.IsEmpty()) {
    ClearHeader();
    Edit16.Clear();
    Edit19.Clear();
    current_number_.clear();
    donation_staff_no_.clear();
    return;
  }
  const auto text = [&row](const char* column) { return row.FieldByName(column)->AsString(); };
  current_number_ = text("bill_no");
  DonationCustNo = text("cust_no");
  // staff_no_ and donation_staff_no_ both start from the saved sale_no; a pick changes only
  // staff_no_.
  staff_no_ = text("sale_no");
  donation_staff_no_ = staff_no_;
  Edit16.SetText(current_number_);
  Edit19.SetText(DateToThaiText(row.FieldByName("bill_date")->AsDateTime()));
  Edit2.SetText(text("cust_name"));
  Edit12.SetText(text("cust_birth"));
  Edit3.SetText(text("cust_add1"));
  Edit21.SetText(text("cust_add2"));
  Edit22.SetText(text("cust_add4"));
  Edit23.SetText(text("cust_zip"));
  Edit24.SetText(text("cust_tel"));
  Edit25.SetText(text("cust_fax"));
  Edit13.SetText(text("country"));
  Edit4.SetText(text("app_for"));
  Edit18.SetText(staff_no_);
}

// The number and date boxes are left alone; each caller sets or clears them.
void Tdonate::ClearHeader() {
  for (TEdit* box : {&Edit2, &Edit3, &Edit21, &Edit22, &Edit23, &Edit24, &Edit25, &Edit13, &Edit12, &Edit18, &Edit4})
    box->Clear();
}

void Tdonate::SetHeaderReadOnly() {
  Edit4.SetReadOnly(true);
}

void Tdonate::Button16Click(TObject*) {
  // The shown number is remembered so that a cancel can return to it.
  BeginHeaderEntry(DocumentState::kAdd, current_number_);
  Edit4.SetReadOnly(false);
  ClearHeader();
  // A placeholder number; the real one is assigned on save.
  Edit16.SetText(std::string(kNewDonationNumber));
  Edit19.SetText(DateToThaiText(Date()));
  // A new donation starts with no donor number and no staff member until they are picked.
  DonationCustNo.clear();
  staff_no_.clear();
  Edit2.SetFocus();
}

void Tdonate::Button11Click(TObject*) {
  BeginHeaderEntry(DocumentState::kEdit, Edit16.Text());
  current_number_ = Bookmark();
  Edit4.SetReadOnly(false);
  Edit2.SetFocus();
}

void Tdonate::Button13Click(TObject*) {
  // Browsing, or a line entered on the donation shown: no header to cancel.
  if (!EnteringHeader()) return;
  EndHeaderEntry();
  SetHeaderReadOnly();
  PageControl1.SetActivePage(&TabSheet1);
  // Returns the list to the donation remembered when entry began, then redraws it.
  BackToDonation(Bookmark());
  ShowHeader();
  ShowLines();
}

void Tdonate::BackToDonation(const std::string& number) {
  TDataSet& rows = q_f_master.Rows();
  // Does nothing when the list is closed or no number is remembered.
  if (!rows.Active() || number.empty()) return;
  rows.Locate("bill_no", Variant(number), {});
}

void Tdonate::Button12Click(TObject*) {
  if (!EnteringHeader()) return;
  // A number for a new donation from the series prefix and '1'; an empty result stops the save and
  // keeps entry open.
  const std::optional<std::string> number =
      NumberToSave(q_run_bill, kNumberingStatement, series_prefix_, '1', current_number_);
  if (!number) return;
  Edit16.SetText(*number);
  current_number_ = *number;
  const DocumentSaveResult saved =
      SaveDocumentHeader(Database1, q_add_edit, kHeaderLockMessage, [this] { SaveHeader(); });
  // On a failed save the entry stays open with what was typed, so the user can save again.
  if (saved == DocumentSaveResult::kFailed) return;
  // The donation is no longer stored: entry ends and the list reopens on its last donation.
  if (saved == DocumentSaveResult::kDocumentGone) {
    EndHeaderEntry();
    SetHeaderReadOnly();
    PageControl1.SetActivePage(&TabSheet1);
    ShowDonationsStored();
    return;
  }
  // The staff box shows the number saved in place of the picked member's
  // name, also when another user's lock keeps the donation from being read back.
  donation_staff_no_ = staff_no_;
  Edit18.SetText(staff_no_);
  EndHeaderEntry();
  SetHeaderReadOnly();
  PageControl1.SetActivePage(&TabSheet1);
  ShowSavedDonation();
  // The saved donation takes its lines next.
  Button5.SetFocus();
}

void Tdonate::ShowSavedDonation() {
  // Kept in a local because ShowHeader rewrites current_number_ from whichever row the list stands
  // on.
  const std::string saved = current_number_;
  // One show of the saved donation once the list stands on it, instead of one
  // per open and move.
  const bool shown = ReadPastTableLocks(kLockedReadRetry, [&] {
    // The data source is off while the list reopens and moves, and back on once it stands on the
    // saved donation.
    DataSource9.SetEnabled(false);
    OpenDonationList();
    BackToDonation(saved);
    DataSource9.SetEnabled(true);
  });
  if (shown) return;
  // The list stays closed, so the boxes keep the saved donation.
  q_f_master.Rows().Close();
  DataSource9.SetEnabled(true);
  ShowMessage(std::string(kSavedButLockedMessage));
}

void Tdonate::SaveHeader() {
  // Refreshes total_ from the lines before it is stored.
  ShowTotal();
  const double total = total_.ToDouble();
  // The three schedule dates are stored as a zero date, and email, paid flag and remark as empty
  // text.
  const Variant zero_date = Variant::Date(TDateTime(0));
  const std::vector<QueryParameter> parameters{
      {"pbill_no", Variant(current_number_)},
      {"pbill_date", Variant::Date(ThaiTextToDate(Edit19.Text()))},
      {"pcust_no", Variant(DonationCustNo)},
      {"pcust_name", Variant(Edit2.Text())},
      {"pcust_birth", Variant(Edit12.Text())},
      {"pcust_add1", Variant(Edit3.Text())},
      {"pcust_add2", Variant(Edit21.Text())},
      {"pcust_add4", Variant(Edit22.Text())},
      {"pcust_zip", Variant(Edit23.Text())},
      {"pcust_tel", Variant(Edit24.Text())},
      {"pcust_fax", Variant(Edit25.Text())},
      {"pcust_email", Variant(std::string())},
      {"pcountry", Variant(Edit13.Text())},
      {"pbeg_date", zero_date},
      {"pdue_date", zero_date},
      {"pend_date", zero_date},
      {"psale_no", Variant(staff_no_)},
      {"ptotal", Variant(total)},
      {"pgrand_total", Variant(total)},
      {"pfg_paid", Variant(std::string())},
      {"papp_for", Variant(Edit4.Text())},
      {"prem", Variant(std::string())},
  };
  // Insert for a new donation, update otherwise, with the same parameters.
  Execute({HeaderState() == DocumentState::kAdd ? kInsertDonation : kUpdateHeader, parameters});
}

void Tdonate::Button17Click(TObject*) {
  // The browsing buttons are swapped out while the delete runs and restored at the end.
  ShowEntryButtons(true);
  // A donation that has lines is refused before anything is asked.
  if (HasLines()) {
    ShowMessage(std::string(kHasLinesMessage));
  } else if (MessageDlg(std::string(kDeleteQuestion), mtConfirmation, {mbYes, mbNo}) == mrYes) {
    // Lines another user stored meanwhile, which the list did not show yet,
    // keep the donation and show.
    if (DeleteDocument(Database1, q_add_edit, query_temp, kDonationTables, Edit16.Text(), kHasLinesMessage,
                       kHeaderLockMessage) == DocumentDeleteResult::kLinesStored) {
      ShowLines();
    } else {
      ShowDonationsStored();
    }
  }
  ShowEntryButtons(false);
}

// Reopens the list and stands on its last donation, the one shown after a delete.
void Tdonate::ShowDonationsStored() {
  OpenDonationList();
  q_f_master.Rows().Last();
}

PartyBoxes Tdonate::PickBoxes() {
  // The donor register writes the picked donor's number into DonationCustNo and the details into
  // the header boxes.
  return {.number_text = &DonationCustNo, .name = &Edit2, .address1 = &Edit3, .address2 = &Edit21,
          .province = &Edit22, .zip = &Edit23, .telephone = &Edit24, .fax = &Edit25, .country = &Edit13,
          .birth_date = &Edit12};
}

void Tdonate::Button14Click(TObject*) {
  // Marks this window as the caller before the register opens modally with this window as its
  // target.
  myVar.PickCaller = "1";
  FormsApplication().CreateForm<TRef_Cust>(static_cast<PickTarget*>(this))->ShowModal();
}

void Tdonate::Button3Click(TObject*) {
  Close();
}
