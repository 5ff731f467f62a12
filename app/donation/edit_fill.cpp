/*
 * Builds and drives the header side of the goods window, for sale or purchase documents. The
 * constructor lays out the party boxes, the staff and credit combos, the header buttons, extra
 * line-panel controls and a hidden number-search page, and binds their handlers. The first
 * activation picks the mode, reads the number prefixes, fills the staff list and opens the
 * document list. Moving through q_f_master fires DataSource9DataChange, which shows the header,
 * its lines and the total. Add and edit enter header entry, save numbers the document and writes
 * it in one transaction, and cancel goes back to the bookmarked row.
 */
#include "app/donation/edit_fill.h"

#include <exception>
#include <optional>

#include "app/core/ColumnLength.h"
#include "app/core/DocumentNumber.h"
#include "app/core/DueDate.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"
#include "app/donation/Ref_Cust.h"
#include "app/donation/Ref_Supply.h"
#include "app/donation/ReportParts.h"
#include "app/donation/cdonate.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormsApplication.h"

namespace {

// Copied into a std::string because DocumentWindow and the query factory take the alias in that
// form.
const std::string kAlias(kGoodsAlias);
// Height shared by the edit, mask and combo boxes built here.
constexpr int kEditHeight = 22;

const DocumentLayout kLayout{.pages = {0, 200, 790, 300},
                             .lines_page = "main",
                             .lines_page_height = 290,
                             .grid = {4, 4, 770, 200},
                             .bar_top = 208,
                             .bar_width = 240,
                             .panel = {138, 3, 620, 250},
                             .search_caption = "  ค้นหาโดย  ",
                             .search_by = {210, 4, 150, 40},
                             .search_left = 370,
                             .catalogue_height = 160,
                             .caption_width = 80,
                             .name_width = 200,
                             .qty_top = 126,
                             .save_left = 480,
                             .buttons_top = 204,
                             .button_width = 60,
                             .cancel_left = 544};

// LoadNumberSettings reads only prefix6, prefix7 and tax_rate, and only from the first row.
const std::vector<std::string> kSettingsStatement{
    " select prefix1,prefix2,prefix3,prefix4,tax_rate,prefix5,prefix6,prefix7 from  sys_sys "};
// Fills the staff combo with names in per_no order; the other two statements map a number to a
// name and back, through one parameter.
const std::vector<std::string> kStaffList{" select per_no, per_name from h_person ", " order by per_no "};
const std::vector<std::string> kStaffName{"select per_no, per_name from h_person where per_no =:q_t_no"};
const std::vector<std::string> kStaffNo{"select per_no, per_name from h_person where per_name =:q_t_name"};

// The label sits 3 pixels lower than the combo so their text lines up, and the combo starts 85
// pixels to its right; csDropDownList allows only listed items to be chosen.
TComboBox& Combo(TForm& form, const std::string& name, std::string_view caption, int left, int top,
                 TWinControl* parent) {
  MakeLabel(form, "Label" + name, caption, left, top + 3, 80, parent);
  auto& combo = MakeControl<TComboBox>(form, name, left + 85, top, 150, kEditHeight, parent);
  combo.SetStyle(csDropDownList);
  return combo;
}

// Gives the column of the first row, or an empty string when nothing matched, and always closes
// the rows so the shared query can be opened again.
std::string FirstText(WindowQuery& query, const char* column) {
  TDataSet& rows = query.Rows();
  std::string text = rows.IsEmpty() ? std::string() : rows.FieldByName(column)->AsString();
  rows.Close();
  return text;
}

}  // namespace

// The reference members bind in the header's declaration order; DataSource4 and the controls
// parented on Panel1 rely on parts the DocumentWindow base has already built.
Tedit_fill::Tedit_fill(TComponent* owner)
    : DocumentWindow(owner, SqlQueries(), kAlias, kLayout),
      query_cust(Own(SqlQueries()(*this, kAlias))),
      DataSource4(MakeDataSource(*this, "DataSource4", Query_Find_Acc.Rows())),
      main(LinesPage()),
      find_member(MakeControl<TTabSheet>(*this, "find_member", 0, 0, 780, 290)),
      Edit1(CaptionedBox("Edit1", "รหัสลูกค้า", 8, 40, 110, nullptr)),
      Edit2(CaptionedBox("Edit2", "ชื่อลูกค้า", 8, 66, 280, nullptr)),
      Edit3(CaptionedBox("Edit3", "ที่อยู่", 8, 92, 280, nullptr)),
      Edit21(CaptionedBox("Edit21", "", 8, 118, 280, nullptr)),
      Edit22(CaptionedBox("Edit22", "จังหวัด", 8, 144, 120, nullptr)),
      Edit23(CaptionedBox("Edit23", "รหัส ปณ.", 220, 144, 70, nullptr)),
      Edit24(CaptionedBox("Edit24", "โทร.", 8, 170, 120, nullptr)),
      Edit25(CaptionedBox("Edit25", "แฟกซ์", 220, 170, 120, nullptr)),
      Edit19(CaptionedBox("Edit19", "วันที่", 420, 40, 100, nullptr)),
      Edit16(CaptionedBox("Edit16", "เลขใบสำคัญ", 420, 66, 110, nullptr)),
      Edit4(CaptionedBox("Edit4", "วันครบชำระ", 420, 144, 100, nullptr)),
      ComboBox2(Combo(*this, "ComboBox2", "เครดิต", 420, 92, nullptr)),
      ComboBox1(Combo(*this, "ComboBox1", "เจ้าหน้าที่", 420, 118, nullptr)),
      Button14(MakeButton(*this, "Button14", "ค้น / เพิ่ม", 210, 38, 80)),
      Button2(MakeButton(*this, "Button2", "ค้นหาเลขที่ใบสำคัญ", 4, 4, 120)),
      Button16(MakeButton(*this, "Button16", "เพิ่ม", 128, 4, 50)),
      Button11(MakeButton(*this, "Button11", "แก้ไข", 182, 4, 50)),
      Button17(MakeButton(*this, "Button17", "ลบ", 236, 4, 50)),
      DBNavigator1(MakeControl<TDBNavigator>(*this, "DBNavigator1", 290, 6, 110, 25)),
      Button13(MakeButton(*this, "Button13", "ยกเลิก", 404, 4, 50)),
      Button12(MakeButton(*this, "Button12", "บันทึก", 458, 4, 50)),
      Button18(MakeButton(*this, "Button18", "พิมพ์ใบส่งของ", 512, 4, 90)),
      Button19(MakeButton(*this, "Button19", "พิมพ์ใบเสร็จรับเงิน", 606, 4, 110)),
      Button4(MakeButton(*this, "Button4", "", 720, 4, 20)),
      Button3(MakeButton(*this, "Button3", "เ&ลิก", 744, 4, 40)),
      RadioGroup3(MakeControl<TRadioGroup>(*this, "RadioGroup3", 4, 4, 200, 40, &Panel1)),
      Label4(MakeLabel(*this, "Label4", "จำนวนที่มี", 310, 103, 80, &Panel1)),
      MaskEdit11(MakeControl<TMaskEdit>(*this, "MaskEdit11", 395, 100, 90, kEditHeight, &Panel1)),
      CheckBox1(MakeControl<TCheckBox>(*this, "CheckBox1", 310, 204, 160, kEditHeight, &Panel1)),
      Edit6(MakeControl<TEdit>(*this, "Edit6", 8, 24, 200, kEditHeight, &find_member)),
      DBGrid1(MakeControl<TDBGrid>(*this, "DBGrid1", 8, 52, 520, 220, &find_member)),
      Button1(MakeButton(*this, "Button1", "กลับ", 220, 22, 70, &find_member)) {
  SetFormStyle(fsMDIChild);
  SetClientWidth(790);
  SetClientHeight(500);
  // find_member belongs to the page control but shows no tab, so it is reached only through
  // Button2 and left through Button1.
  find_member.SetPageControl(&PageControl1);
  find_member.SetTabVisible(false);
  BuildHeader();
  BuildLines();
  BuildLinePanel();
  BuildSearchPage();
  // Tab follows the line panel as it reads: the kind of goods first, the
  // stock before the quantity, the free-gift box before the buttons.
  RadioGroup3.SetTabOrder(0);
  MaskEdit11.SetTabOrder(MaskEdit12.TabOrder());
  CheckBox1.SetTabOrder(Button9.TabOrder());
  // Setup waits for the first activation, not creation, because FormCreate only marks it pending.
  OnCreate = Bind(this, &Tedit_fill::FormCreate);
  OnActivate = Bind(this, &Tedit_fill::FormActivate);
  for (TButton* button : {&Button13, &Button3}) button->SetDiscards(true);
  // The party's box, where the register's pick returns.
  SetParts({.buttons = {.browsing = {&Button2, &Button11, &Button16, &Button17, &DBNavigator1, &Button18, &Button19,
                                     &Button4, &Button3},
                        .entering = {&Button12, &Button13, &Button14}},
            .entry_home = &Edit1});
}

Tedit_fill::~Tedit_fill() = default;

// Tells the party registers which box gets each field of their pick; the credit term goes into
// ComboBox2.
PartyBoxes Tedit_fill::PickBoxes() {
  return {.number = &Edit1, .name = &Edit2, .address1 = &Edit3, .address2 = &Edit21, .province = &Edit22,
          .zip = &Edit23, .telephone = &Edit24, .fax = &Edit25, .credit_term = &ComboBox2};
}

// The credit combo starts on the first term; the staff combo stays empty until FormActivate fills
// it.
void Tedit_fill::BuildHeader() {
  ComboBox2.SetItems(kCreditTerms);
  ComboBox2.SetItemIndex(0);
  ComboBox2.OnChange = Bind(this, &Tedit_fill::ComboBox2Change);
  ComboBox1.OnClick = Bind(this, &Tedit_fill::ComboBox1Click);
  DataSource9.OnDataChange = Bind(this, &Tedit_fill::DataSource9DataChange);
  DBNavigator1.SetDataSource(&DataSource9);
  Button2.OnClick = Bind(this, &Tedit_fill::Button2Click);
  Button16.OnClick = Bind(this, &Tedit_fill::Button16Click);
  Button11.OnClick = Bind(this, &Tedit_fill::Button11Click);
  Button17.OnClick = Bind(this, &Tedit_fill::Button17Click);
  Button13.OnClick = Bind(this, &Tedit_fill::Button13Click);
  Button12.OnClick = Bind(this, &Tedit_fill::Button12Click);
  Button14.OnClick = Bind(this, &Tedit_fill::Button14Click);
  Button3.OnClick = Bind(this, &Tedit_fill::Button3Click);
  Button18.OnClick = Bind(this, &Tedit_fill::Button18Click);
  Button19.OnClick = Bind(this, &Tedit_fill::Button19Click);
  Button4.OnClick = Bind(this, &Tedit_fill::Button4Click);
  // Enter moves on along the header, as Tab does.
  for (TWinControl* box : std::initializer_list<TWinControl*>{&Edit1, &Edit2, &Edit3, &Edit21, &Edit22, &Edit23,
                                                              &Edit24, &Edit25, &Edit19, &Edit16, &Edit4,
                                                              &ComboBox2, &ComboBox1})
    EnterMovesOn(*box);
}

// The grid reads DataSource9, so clicking a row moves the document list itself; the click also
// copies that bill_no into Edit6 and focuses Button1.
void Tedit_fill::BuildSearchPage() {
  MakeLabel(*this, "Label5", "เลขใบสำคัญที่ต้องการค้นหา", 8, 4, 200, &find_member);
  Edit6.OnKeyPress = Bind(this, &Tedit_fill::Edit6KeyPress);
  DBGrid1.SetDataSource(&DataSource9);
  DBGrid1.SetReadOnly(true);
  ShowColumns(DBGrid1, {{"bill_no", "เลขใบสำคัญ"}});
  DBGrid1.OnCellClick = [this](TColumn*) { DBGrid1Pick(); };
  Button1.OnClick = Bind(this, &Tedit_fill::Button1Click);
}

// Header and line tables follow mode_, so nothing here may run before FormActivate sets it.
const char* Tedit_fill::HeaderTable() const {
  return mode_ == GoodsMode::kSale ? "g_sale_2" : "g_buy_2";
}

const char* Tedit_fill::LineTable() const {
  return mode_ == GoodsMode::kSale ? "outstock" : "instock";
}

DocumentTables Tedit_fill::Tables() const {
  // Passes both tables of the current mode, with bill_no and bill_date as the column names, to
  // DeleteDocument.
  return {HeaderTable(), LineTable(), "bill_no", "bill_date"};
}

const std::string& Tedit_fill::Prefix() const {
  return mode_ == GoodsMode::kSale ? prefix_sale_ : prefix_purchase_;
}

// Keeps the designed size and moves the window to 2,1; the pending flag makes the next activation
// run the setup.
void Tedit_fill::FormCreate(TObject*) {
  SetBounds(2, 1, Width(), Height());
  SetSetupPending(true);
}

// Later activations return at once. Order matters: the mode picks the tables and prefix, the
// prefixes must be read before LoadDocumentList filters by them, and the staff list must be filled
// before a document shows its staff name.
void Tedit_fill::FormActivate(TObject*) {
  if (!SetupPending()) return;
  // WorkMode "3" means purchase; any other value, including empty, means sale.
  mode_ = myVar.WorkMode == "3" ? GoodsMode::kPurchase : GoodsMode::kSale;
  ApplyMode();
  LoadNumberSettings();
  query_temp.Open({kStaffList, {}});
  std::vector<std::string> names;
  for (TDataSet& staff = query_temp.Rows(); !staff.Eof(); staff.Next())
    names.push_back(staff.FieldByName("per_name")->AsString());
  query_temp.Rows().Close();
  ComboBox1.SetItems(names);
  // With no staff rows the combo has no selection, and StaffNoOf later receives an empty name.
  ComboBox1.SetItemIndex(names.empty() ? -1 : 0);
  PageControl1.SetActivePage(&main);
  Panel1.Hide();
  LoadProductList(0, 0);
  ShowHeaderButtons(false);
  LoadDocumentList();
  SetSetupPending(false);
}

// Button4 stays hidden in both modes, and the keepsake box shows only for sales; Edit9 and Edit10
// are tied to the accessory columns of this mode's line table.
void Tedit_fill::ApplyMode() {
  const bool sale = mode_ == GoodsMode::kSale;
  SetCaption(std::string(sale ? kSaleCaption : kPurchaseCaption));
  // Sales print their delivery note and receipt; purchases are never printed.
  Button18.SetVisible(sale);
  Button19.SetVisible(sale);
  Button4.Hide();
  CheckBox1.SetVisible(sale);
  LimitToColumns(LineTable(), {{&Edit9, "accessory_no"}, {&Edit10, "accessory_name"}});
}

// When sys_sys has no row, the prefixes keep their earlier values (empty on first use) and
// myVar.VatRate is left alone.
void Tedit_fill::LoadNumberSettings() {
  query_temp.Open({kSettingsStatement, {}});
  TDataSet& settings = query_temp.Rows();
  if (!settings.IsEmpty()) {
    prefix_purchase_ = settings.FieldByName("prefix6")->AsString();
    prefix_sale_ = settings.FieldByName("prefix7")->AsString();
    myVar.VatRate = settings.FieldByName("tax_rate")->AsFloat();
  }
  settings.Close();
}

// Shows only documents whose first five characters equal Prefix() plus "1"; for a prefix "SL25"
// that is "SL251...". Ordering by bill_no makes Last() the highest number.
void Tedit_fill::LoadDocumentList() {
  // Opening and moving the list show the document through DataSource9.
  q_f_master.Open({{std::string(" select * from ") + HeaderTable() + " ",
                    " where substring(bill_no from 1 for 5) =:qprefix ", " order by bill_no "},
                   {{"qprefix", Variant(Prefix() + "1")}}});
}

void Tedit_fill::DataSource9DataChange(TObject*, TField*) {
  // While a new header is typed, moving the list must not overwrite the boxes.
  if (HeaderState() == DocumentState::kAdd) return;
  ShowDocumentHeader();
  // ShowDocumentHeader sets current_bill_no_ first, so the lines and total follow the row just
  // shown.
  LoadDocumentLines(current_bill_no_);
  RecalcDocumentTotal();
}

// With a closed or empty list every box is cleared and current_bill_no_ becomes empty, so the
// lines then load for no document.
void Tedit_fill::ShowDocumentHeader() {
  TDataSet& row = q_f_master.Rows();
  ClearParty();
  if (!row.Active() || row.IsEmpty()) {
    current_bill_no_.clear();
    for (TEdit* box : {&Edit19, &Edit16, &Edit4}) box->Clear();
    return;
  }
  const auto text = [&row](const char* column) { return row.FieldByName(column)->AsString(); };
  const std::string cust_no = text("cust_no");
  // Both party tables are read through the cust_* column names; a cust_no with no party row still
  // shows its number while the other boxes stay cleared.
  query_cust.Open({{" select cust_no,cust_name, cust_add1, cust_add2, cust_add4, cust_zip, cust_tel, cust_fax ",
                    mode_ == GoodsMode::kSale ? " from customer " : " from supply ",
                    " where cust_no =:q_t_no order by cust_no "},
                   {{"q_t_no", Variant(cust_no)}}});
  Edit1.SetText(cust_no);
  for (const auto& [box, column] : std::vector<std::pair<TEdit*, const char*>>{
           {&Edit2, "cust_name"}, {&Edit3, "cust_add1"}, {&Edit21, "cust_add2"}, {&Edit22, "cust_add4"},
           {&Edit23, "cust_zip"}, {&Edit24, "cust_tel"}, {&Edit25, "cust_fax"}})
    if (!query_cust.Rows().IsEmpty()) box->SetText(query_cust.Rows().FieldByName(column)->AsString());
  query_cust.Rows().Close();
  current_bill_no_ = text("bill_no");
  Edit19.SetText(DateToThaiText(row.FieldByName("bill_date")->AsDateTime()));
  Edit16.SetText(current_bill_no_);
  Edit4.SetText(DateToThaiText(row.FieldByName("due_date")->AsDateTime()));
  ComboBox2.SetText(text("credit_rate"));
  sale_staff_no_ = text("sale_no");
  // An unknown sale_no leaves the staff combo text empty.
  ComboBox1.SetText(StaffNameOf(sale_staff_no_));
}

void Tedit_fill::ClearParty() {
  for (TEdit* box : {&Edit1, &Edit2, &Edit3, &Edit21, &Edit22, &Edit23, &Edit24, &Edit25}) box->Clear();
}

// Returns an empty string when no person has that number; StaffNoOf does the same for a name,
// taking the first row returned.
std::string Tedit_fill::StaffNameOf(const std::string& per_no) {
  query_temp.Open({kStaffName, {{"q_t_no", Variant(per_no)}}});
  return FirstText(query_temp, "per_name");
}

std::string Tedit_fill::StaffNoOf(const std::string& per_name) {
  query_temp.Open({kStaffNo, {{"q_t_name", Variant(per_name)}}});
  return FirstText(query_temp, "per_no");
}

// The base switches the browsing and entering button groups; Panel2 hides while a header is being
// entered.
void Tedit_fill::ShowHeaderButtons(bool entering) {
  DocumentWindow::ShowHeaderButtons(entering);
  Panel2.SetVisible(!entering);
}

// The number box holds kNewGoodsNumber until saving gives the real number; the due date is worked
// out from today's date and the first credit term.
void Tedit_fill::Button16Click(TObject*) {
  BeginHeaderEntry(DocumentState::kAdd, current_bill_no_);
  Edit19.SetText(DateToThaiText(Date()));
  Edit16.SetText(std::string(kNewGoodsNumber));
  ClearParty();
  ComboBox2.SetItemIndex(0);
  Edit4.SetText(DueDateByTerm(Edit19.Text(), ComboBox2.Text()));
  ComboBox1.SetItemIndex(ComboBox1.Items().empty() ? -1 : 0);
  // The staff number is taken from the combo now, so it has a value even if the user never clicks
  // ComboBox1.
  sale_staff_no_ = StaffNoOf(ComboBox1.Text());
  // The cursor waits in the party's box, where the register's pick returns.
  Edit1.SetFocus();
  OpenPartyPicker();
}

void Tedit_fill::Button14Click(TObject*) {
  OpenPartyPicker();
}

// The caller flag in myVar is set before the register opens; the register gets this window as its
// PickTarget and fills the boxes from PickBoxes while it is shown modally.
void Tedit_fill::OpenPartyPicker() {
  auto* target = static_cast<PickTarget*>(this);
  if (mode_ == GoodsMode::kPurchase) {
    myVar.SupplyPickCaller = "2";
    FormsApplication().CreateForm<TRef_Supply>(target)->ShowModal();
  } else {
    myVar.PickCaller = "2";
    FormsApplication().CreateForm<TRef_Cust>(target)->ShowModal();
  }
}

void Tedit_fill::Button11Click(TObject*) {
  // Editing needs a shown document.
  if (q_f_master.Rows().IsEmpty()) return;
  BeginHeaderEntry(DocumentState::kEdit, Edit16.Text());
  // From here the save updates the row the edit began on, through Bookmark().
  current_bill_no_ = Bookmark();
}

void Tedit_fill::Button12Click(TObject*) {
  if (HeaderState() == DocumentState::kNormal) return;
  // Taken before saving because EndHeaderEntry ends the add state.
  const bool adding = HeaderState() == DocumentState::kAdd;
  // Chooses the number among those stored under Prefix() plus '1'; with no number the window stays
  // in entry and nothing is written.
  const std::optional<std::string> number = NumberToSave(
      q_run_bill,
      {{std::string(" select distinct(bill_no) from ") + HeaderTable() + " where ",
        " substring(bill_no from 1 for 5) =:head_bill ", " order by bill_no "}},
      Prefix(), '1', current_bill_no_);
  if (!number) return;
  current_bill_no_ = *number;
  Edit16.SetText(*number);
  const DocumentSaveResult saved =
      SaveDocumentHeader(Database1, q_add_edit, kHeaderLockMessage, [this] { SaveHeader(); });
  // A failed save keeps the window in entry so the user can save again.
  if (saved == DocumentSaveResult::kFailed) return;
  EndHeaderEntry();
  LoadDocumentList();
  // A document another user deleted gives way to the first of those stored.
  if (saved == DocumentSaveResult::kSaved && adding) {
    // Added documents have the highest number, so the last row of the list ordered by bill_no is
    // the one just saved.
    q_f_master.Rows().Last();
  } else if (saved == DocumentSaveResult::kSaved) {
    q_f_master.Rows().Locate("bill_no", Variant(Bookmark()), {});
  }
  PageControl1.SetActivePage(&main);
  // The saved document takes its lines next.
  Button5.SetFocus();
}

// An edited header first sums its lines again; a new header has no lines yet, so its total is 0.
// Discount and VAT are written as 0, grand_total equals total, the begin and end dates are the
// zero date, and fg_paid is empty.
void Tedit_fill::SaveHeader() {
  if (HeaderState() == DocumentState::kEdit) RecalcDocumentTotal();
  const double total = HeaderState() == DocumentState::kAdd ? 0 : document_total_.ToDouble();
  sale_staff_no_ = StaffNoOf(ComboBox1.Text());
  const Variant zero_date = Variant::Date(TDateTime(0));
  const std::string table = HeaderTable();
  const std::vector<QueryParameter> parameters{
      {"Pbill_no", Variant(current_bill_no_)},
      {"Pbill_date", Variant::Date(ThaiTextToDate(Edit19.Text()))},
      {"Pcust_no", Variant(Edit1.Text())},
      {"Pcredit_rate", Variant(ComboBox2.Text())},
      {"Pbeg_date", zero_date},
      {"Pdue_date", Variant::Date(ThaiTextToDate(Edit4.Text()))},
      {"Pend_date", zero_date},
      {"Ptotal", Variant(total)},
      {"Pdiscount", Variant(0.0)},
      {"Pgrand_total", Variant(total)},
      {"Psale_no", Variant(sale_staff_no_)},
      {"Pvat", Variant(0.0)},
      {"Pfg_paid", Variant(std::string())},
  };
  // The update leaves bill_no itself unchanged and finds the row by it.
  if (HeaderState() == DocumentState::kAdd) {
    Execute({{" insert into " + table + " ", " (bill_no,bill_date,cust_no,credit_rate,beg_date,due_date,end_date, ",
              " total,discount,grand_total,sale_no,vat,fg_paid ) ", " values ",
              " (:pbill_no,:pbill_date,:pcust_no,:pcredit_rate,:pbeg_date,:pdue_date,:pend_date, ",
              " :ptotal,:pdiscount,:pgrand_total,:psale_no,:pvat,:pfg_paid ) "},
             parameters});
  } else {
    Execute({{" update " + table + " ", " set ", " bill_date=:pbill_date, ",
              " cust_no=:pcust_no,credit_rate=:pcredit_rate,beg_date=:pbeg_date, ",
              " due_date=:pdue_date,end_date=:pend_date, ", " total=:ptotal,discount=:pdiscount, ",
              " grand_total=:pgrand_total,sale_no=:psale_no,vat=:pvat, ", " fg_paid=:pfg_paid ",
              " where bill_no =:pbill_no "},
             parameters});
  }
}

// With no bookmark nothing is located, so the header and lines are refreshed by a direct call
// rather than waiting for a data change.
void Tedit_fill::Button13Click(TObject*) {
  if (HeaderState() == DocumentState::kNormal) return;
  EndHeaderEntry();
  ClearParty();
  for (TEdit* box : {&Edit19, &Edit16, &Edit4}) box->Clear();
  ComboBox2.SetItemIndex(0);
  TDataSet& rows = q_f_master.Rows();
  if (rows.Active() && !Bookmark().empty()) rows.Locate("bill_no", Variant(Bookmark()), {});
  DataSource9DataChange(this, nullptr);
}

void Tedit_fill::Button17Click(TObject*) {
  // Deleting needs a shown document and a Yes answer; the entry buttons show while it runs.
  if (q_f_master.Rows().IsEmpty()) return;
  if (MessageDlg(std::string(kDeleteQuestion), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  ShowEntryButtons(true);
  // A document with shown lines is refused before any delete statement runs.
  if (HasLines()) {
    ShowMessage(std::string(kGoodsHasLinesMessage));
  } else if (DeleteDocument(Database1, q_add_edit, query_temp, Tables(), current_bill_no_,
                            kGoodsHasLinesMessage,
                            kHeaderLockMessage) == DocumentDeleteResult::kLinesStored) {
    // Lines another user stored meanwhile, which the list did not show yet.
    LoadDocumentLines(current_bill_no_);
    RecalcDocumentTotal();
  } else {
    // Reloading drops the deleted document from the list and shows whichever row then becomes
    // current.
    LoadDocumentList();
  }
  ShowEntryButtons(false);
}

// Each change of term recomputes the due date from the date box, so an edited date takes effect on
// the next term change.
void Tedit_fill::ComboBox2Change(TObject*) {
  Edit4.SetText(DueDateByTerm(Edit19.Text(), ComboBox2.Text()));
}

void Tedit_fill::ComboBox1Click(TObject*) {
  sale_staff_no_ = StaffNoOf(ComboBox1.Text());
}

// The header buttons are disabled and the navigator hidden until Button1 returns to the main page.
void Tedit_fill::Button2Click(TObject*) {
  DisableHeaderButtons();
  DBNavigator1.Hide();
  PageControl1.SetActivePage(&find_member);
  Edit6.Clear();
  Edit6.SetFocus();
}

void Tedit_fill::Edit6KeyPress(TObject*, char32_t& key) {
  // Enter is swallowed, and the list moves to the first bill_no that begins with the typed text;
  // with no match the focus stays in the box.
  if (key != U'\r') return;
  key = 0;
  if (q_f_master.Rows().Locate("bill_no", Variant(Edit6.Text()), {loPartialKey})) Button1.SetFocus();
}

void Tedit_fill::DBGrid1Pick() {
  TDataSet& rows = q_f_master.Rows();
  if (rows.IsEmpty()) return;
  Edit6.SetText(rows.FieldByName("bill_no")->AsString());
  Button1.SetFocus();
}

// Ending with ShowHeaderButtons(false) re-enables the browsing buttons that Button2 disabled.
void Tedit_fill::Button1Click(TObject*) {
  ShowHeaderButtons(false);
  DBNavigator1.Show();
  PageControl1.SetActivePage(&main);
}

void Tedit_fill::Button3Click(TObject*) {
  Close();
}
