/*
 * Builds the donor register on PartyRegister: the constructor lays out the boxes, the title list,
 * the remark memo, the envelope and export buttons and a hidden search page, then passes DonorSql
 * and the column-to-box map to Define. The overrides fit into the base register's cycle.
 * FillLookups loads the titles and the donor number prefix from sys_sys. LoadRow and BoxValues
 * carry the remark memo, which is not among the mapped columns. NextCustomerNo builds numbers from
 * DonorNumberPrefix, so the prefix must have been loaded before a new donor is numbered.
 */
#include "app/donation/Ref_Cust.h"

#include "app/core/CsvExport.h"
#include "app/core/myVar.h"
#include "engine/access/Query.h"
#include "platform/rtl/Unicode.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr const char* kAlias = "d_cust";
constexpr const char* kMenuCaller = "0";
constexpr const char* kExportFolder = "CSV\\";
// A number is these four characters followed by six digits, ten characters in all.
constexpr int kPrefixLength = 4;
constexpr int kRunningDigits = 6;

// An edit keeps the number (the box is read-only), so the update's key is
// the number the row had when the edit began.
RegisterSql DonorSql() {
  RegisterSql sql;
  sql.table = "customer";
  sql.key_column = kPartyNumberColumn;
  sql.insert = {" insert into customer ",
                " (cust_no,cust_name, ",
                " cust_add1,cust_add2,cust_add4, ",
                " cust_zip,country,cust_tel,cust_fax,cust_birth, ",
                " cust_Cre,cust_Group,Cust_Rem) ",
                " values ",
                " (:pcust_no,:pcust_name, ",
                " :pcust_add1,:pcust_add2,:pcust_add4, ",
                " :pcust_zip,:pcountry,:pcust_tel,:pcust_fax,:pcust_birth, ",
                " :pcust_cre,:pcust_group,:pcust_rem) "};
  sql.update = {{" update customer ",
                 " set ",
                 " cust_no=:pcust_no,cust_name=:pcust_name, ",
                 " cust_add1=:pcust_add1,cust_add2=:pcust_add2,cust_add4=:pcust_add4, ",
                 " cust_zip=:pcust_zip,country=:pcountry,cust_tel=:pcust_tel,cust_fax=:pcust_fax,cust_birth=:pcust_birth, ",
                 " cust_cre=:pcust_cre,cust_group=:pcust_group,cust_rem=:pcust_rem ",
                 " where cust_no =:pcust_no "},
                "pcust_no"};
  sql.remove = {{" delete from Customer ", " where cust_no =:psup_no "}, "psup_no"};
  // The birth date is kept as typed (a text column).
  sql.params = {{"pcust_no", kPartyNumberColumn}, {"pcust_name", "cust_name"}, {"pcust_add1", "cust_add1"},
                {"pcust_add2", "cust_add2"},      {"pcust_add4", "cust_add4"}, {"pcust_zip", "cust_zip"},
                {"pcountry", "country"},          {"pcust_tel", "cust_tel"},   {"pcust_fax", "cust_fax"},
                {"pcust_birth", "cust_birth"},    {"pcust_cre", "cust_cre"},   {"pcust_group", "cust_group"},
                {"pcust_rem", "cust_rem"}};
  return sql;
}

// Counts code points rather than bytes: each call moves position past one code point. For example,
// a prefix of four Thai letters is 12 bytes but counts 4, "ABC" counts 3, and an empty text counts
// 0.
int CodePoints(std::string_view text) {
  int count = 0;
  for (size_t position = 0; position < text.size(); ++count) NextUtf8CodePoint(text, position);
  return count;
}

}  // namespace

TRef_Cust::TRef_Cust(TComponent* owner, PickTarget* opener)
    : PartyRegister(owner, kAlias, opener, kDonorList.lines.front(), ""),
      Edit2(NumberBox("รหัส", 10)),
      Label17(new TLabel(Customer)),
      ComboBox2(new TComboBox(Customer)),
      Edit3(PartyBox("ชื่อ", 1)),
      Edit4(PartyBox("ที่อยู่", 2)),
      Edit5(PartyBox("", 3)),
      Edit6(PartyBox("จังหวัด", 4)),
      Edit7(PartyBox("รหัสไปรษณีย์", 5)),
      Edit11(PartyBox("ประเทศ", 6)),
      Edit8(PartyBox("โทร.", 7)),
      Edit9(PartyBox("Fax", 8)),
      Edit12(PartyBox("ว.ด.ป.เกิด", 9)),
      Memo1(new TMemo(Customer)),
      SpeedButton9(new TSpeedButton(Panel1)),
      Button7(new TButton(Panel1)) {
  SetClientWidth(776);
  SetClientHeight(470);
  Customer->SetCaption("ลูกค้า");
  // The title label and list sit right of the name box, on row 1.
  Label17->SetBounds(kBoxLeft + 310, 8 + kRowHeight + 3, 60, 16);
  Label17->SetCaption("คำนำหน้า");
  ComboBox2->SetBounds(kBoxLeft + 370, 8 + kRowHeight, 140, 22);
  ComboBox2->SetStyle(csDropDownList);
  // Both events copy the title, so a choice made by mouse and one made from the dropped-down list
  // are each taken.
  ComboBox2->OnClick = Bind(this, &TRef_Cust::ComboBox2Click);
  ComboBox2->OnCloseUp = Bind(this, &TRef_Cust::ComboBox2Click);
  auto* birth_hint = new TLabel(Customer);
  birth_hint->SetBounds(kBoxLeft + 130, 8 + 9 * kRowHeight + 3, 300, 16);
  birth_hint->SetCaption("รูปแบบ วว/ดด/ปปปป  ( เช่น 31/12/2555 )");
  Edit12->SetWidth(120);
  auto* remark_label = new TLabel(Customer);
  // The remark sits on row 10, below the nine PartyBox rows.
  remark_label->SetBounds(8, 8 + 10 * kRowHeight + 3, kBoxLeft - 16, 16);
  remark_label->SetCaption("หมายเหตุ");
  Memo1->SetBounds(kBoxLeft, 8 + 10 * kRowHeight, 300, 60);

  // Edit2 is the program-given number box, and kNoDonorNumber is the message passed with it.
  RegisterDefinition definition = PartyDefinition(kDonorRegisterCaption, DonorSql(), Edit2, kNoDonorNumber);
  definition.top = 65;
  definition.left = 50;
  definition.columns = {{kPartyNumberColumn, Edit2}, {"cust_name", Edit3}, {"cust_add1", Edit4},
                        {"cust_add2", Edit5},        {"cust_add4", Edit6}, {"cust_zip", Edit7},
                        {"country", Edit11},         {"cust_tel", Edit8},  {"cust_fax", Edit9},
                        {"cust_birth", Edit12}};
  definition.name_box = Edit3;
  // Edit2 is left out because the program fills the number; Enter walks the typed boxes and ends
  // at the memo.
  definition.enter_order = {Edit3, Edit4, Edit5, Edit6, Edit7, Edit11, Edit8, Edit9, Edit12, Memo1};
  Define(std::move(definition));
  // Its quit button marks no letter, so the delete button takes ล.
  SpeedButton4->SetCaption("&ลบ");

  // The envelope is built over Table1 with kDonorEnvelope's layout.
  Envelope = new TMemberEnvelope(this, *Table1, kAlias, kDonorEnvelope);
  // The envelope button sits 4 pixels right of the navigator, and the export button directly right
  // of it.
  SpeedButton9->SetBounds(DBNavigator1->Left() + DBNavigator1->Width() + 4, 4, 64, 28);
  SpeedButton9->SetCaption("ซอง จม.");
  SpeedButton9->SetHint("พิมพ์ซอง");
  SpeedButton9->SetFlat(true);
  SpeedButton9->OnClick = Bind(this, &TRef_Cust::SpeedButton9Click);
  Button7->SetBounds(SpeedButton9->Left() + SpeedButton9->Width(), 6, 100, 24);
  Button7->SetCaption("Export รายชื่อ");
  Button7->SetHint("รายงาน");
  Button7->OnClick = Bind(this, &TRef_Cust::Button7Click);
  AddOwnButtons({}, {SpeedButton9});

  BitBtn1 = new TBitBtn(Customer);
  BitBtn1->SetBounds(kBoxLeft + 310, 8, 24, 24);
  BitBtn1->SetCaption("?");
  BitBtn1->SetTabStop(false);
  BitBtn1->OnClick = Bind(this, &TRef_Cust::BitBtn1Click);
  // The search page shares the register's list and DataSource1; its tab is hidden, so only BitBtn1
  // brings it forward.
  TabSheet2 = new TDonorSearchPage(this, List(), DataSource1);
  TabSheet2->SetPageControl(RefSheet);
  TabSheet2->SetTabVisible(false);
  // Returning from the search only leaves the page, while Button2 leaves it and then runs
  // SpeedButton1Click.
  TabSheet2->OnReturn = Bind(this, &TRef_Cust::Button1Click);
  TabSheet2->Button2->OnClick = Bind(this, &TRef_Cust::Button2Click);

  OnActivate = Bind(this, &TRef_Cust::FormActivate);
}

void TRef_Cust::FormActivate(TObject* sender) {
  // The second argument is true when the window was opened from anything but the menu ("0").
  // Export is enabled only when ActivateParty returns true and Table1 has rows.
  if (ActivateParty(sender, myVar.PickCaller != kMenuCaller)) Button7->SetEnabled(!Table1->IsEmpty());
}

std::string TRef_Cust::PickCaller() const {
  return myVar.PickCaller;
}

void TRef_Cust::FillLookups() {
  // Titles come in prefix_id order, and the first is preselected so the list is not blank.
  QueryTemp().Open({{" select prefix_name from cust_prefix order by prefix_id "}, {}});
  std::vector<std::string> titles;
  for (TDataSet& rows = QueryTemp().Rows(); !rows.Eof(); rows.Next())
    titles.push_back(rows.Fields()[0]->AsString());
  ComboBox2->SetItems(titles);
  if (!titles.empty()) ComboBox2->SetItemIndex(0);
  QueryTemp().Open({{" select prefix_donate from sys_sys "}, {}});
  TDataSet& settings = QueryTemp().Rows();
  // The prefix is taken from the first column of the first sys_sys row. With no settings row it is
  // empty, which NextCustomerNo refuses because 0 is not 4.
  DonorNumberPrefix = settings.IsEmpty() ? std::string() : settings.Fields()[0]->AsString();
  settings.Close();
}

void TRef_Cust::LoadRow() {
  PartyRegister::LoadRow();
  const bool empty = Table1->IsEmpty();
  // The memo is not a mapped column, so it is filled here; an empty table clears it.
  Memo1->SetText(empty ? std::string() : Table1->FieldByName("cust_rem")->AsString());
  // CurrentPartyNo changes only when a row is shown, so an empty table leaves the previous number
  // in place.
  if (!empty) myVar.CurrentPartyNo = Edit2->Text();
}

void TRef_Cust::AddDefaults() {
  Edit3->SetText("คุณ");
  Memo1->Clear();
  PartyRegister::AddDefaults();
}

void TRef_Cust::SetBoxesReadOnly(bool read_only) {
  PartyRegister::SetBoxesReadOnly(read_only);
  Memo1->SetReadOnly(read_only);
  // The title list helps typing a new donor's name only.
  const bool adding = !read_only && EditState == kStateAdd;
  Label17->SetVisible(adding);
  ComboBox2->SetVisible(adding);
}

RowValues TRef_Cust::BoxValues() const {
  RowValues values = PartyRegister::BoxValues();
  // The remark is appended because the memo is not among the definition's columns.
  values.push_back({"cust_rem", Memo1->Text()});
  return values;
}

std::string TRef_Cust::NextCustomerNo() {
  // For example, a prefix "ABC" counts 3 and is refused with kDonorPrefixIncomplete. A
  // four-character prefix goes on to NumberAfterHighest with six running digits, which refuses
  // with kDonorNumbersUsedUp.
  if (CodePoints(DonorNumberPrefix) != kPrefixLength) throw ERunningNumberRefused(kDonorPrefixIncomplete);
  return NumberAfterHighest({DonorNumberPrefix, kRunningDigits}, kDonorNumbersUsedUp);
}

void TRef_Cust::ComboBox2Click(TObject*) {
  // The chosen title replaces the whole name text, and focus returns so the rest of the name can
  // be typed.
  Edit3->SetText(ComboBox2->Text());
  Edit3->SetFocus();
}

void TRef_Cust::SpeedButton9Click(TObject*) {
  Envelope->QuickRep1->Preview();
}

void TRef_Cust::Button7Click(TObject*) {
  // The file name is relative, under the CSV folder; the message shows it joined to AppPath.
  const std::string file_name = std::string(kExportFolder) + kDonorExportFile;
  // Table1 is rewound to its first row before the export.
  Table1->First();
  if (ExportQueryToCsv(file_name, *Table1))
    ShowMessage("ดำเนินการสร้างแฟ้ม " + myVar.AppPath + file_name + " เรียบร้อยแล้ว...");
}

void TRef_Cust::BitBtn1Click(TObject*) {
  // The button bar is hidden while the search page shows; LeaveSearch shows it again.
  Panel1->Hide();
  RefSheet->SetActivePage(TabSheet2);
  TabSheet2->Edit1->SetFocus();
}

void TRef_Cust::LeaveSearch() {
  RefSheet->SetActivePage(Customer);
  Panel1->Show();
}

void TRef_Cust::Button1Click(TObject*) {
  LeaveSearch();
}

void TRef_Cust::Button2Click(TObject* sender) {
  LeaveSearch();
  SpeedButton1Click(sender);
}
