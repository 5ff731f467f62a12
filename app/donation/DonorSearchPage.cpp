/*
 * Builds the donor search tab over the register's list query that it shares with its owner.
 * kColumns drives the radio items, the prompt in Label45 and the column named in each search, all
 * by RadioGroup1's index. Enter in Edit1 starts a search. list_filtered_ records whether the list
 * now holds only matches, so that RestoreFullList runs the full list again just once. Clicking the
 * grid copies the current row's searched column into Edit1. "กลับ" restores the full list on the
 * same donor before raising OnReturn.
 */
#include "app/donation/DonorSearchPage.h"

#include <array>

#include "app/core/WindowParts.h"
#include "platform/db/DB.h"

namespace {

// One entry per search choice: the radio item, the prompt and the column name that is pasted into
// the statement.
struct SearchColumn {
  const char* item;
  const char* prompt;
  const char* column;
};

constexpr std::array<SearchColumn, 3> kColumns{{
    {"รหัสลูกค้า", "รหัสที่ต้องการค้นหา", "cust_no"},
    {"ชื่อลูกค้า", "ชื่อที่ต้องการค้นหา", "cust_name"},
    {"เบอร์โทร.", "เบอร์โทร.ที่ต้องการค้นหา", "cust_tel"},
}};
// The defaults are the customer name in RadioGroup1 and matching a part of the data, index 0, in
// RadioGroup2.
constexpr int kByName = 1;
constexpr int kByPart = 0;

}  // namespace

TDonorSearchPage::TDonorSearchPage(TComponent* owner, SqlWindowQuery& list, TDataSource* source)
    : TTabSheet(owner),
      Label45(new TLabel(this)),
      Edit1(new TEdit(this)),
      RadioGroup1(new TRadioGroup(this)),
      RadioGroup2(new TRadioGroup(this)),
      DBGrid1(new TDBGrid(this)),
      Button1(new TButton(this)),
      Button2(new TButton(this)),
      list_(list) {
  Label45->SetBounds(8, 8, 200, 16);
  Label45->SetCaption(kColumns[kByName].prompt);
  Edit1->SetBounds(8, 28, 240, 22);
  Edit1->OnKeyPress = Bind(this, &TDonorSearchPage::Edit1KeyPress);
  // The hint label is owned by the page but not kept as a member.
  auto* hint = new TLabel(this);
  hint->SetBounds(256, 31, 80, 16);
  hint->SetCaption("กด ENTER");
  RadioGroup1->SetBounds(8, 58, 330, 44);
  RadioGroup1->SetCaption("  ค้นหาโดย  ");
  RadioGroup1->SetColumns(3);
  RadioGroup1->SetItems({kColumns[0].item, kColumns[1].item, kColumns[2].item});
  RadioGroup1->SetItemIndex(kByName);
  RadioGroup1->OnClick = Bind(this, &TDonorSearchPage::RadioGroup1Click);
  RadioGroup2->SetBounds(346, 58, 300, 44);
  RadioGroup2->SetCaption("  การค้นหาจาก .... รายการที่ค้นหา   ");
  RadioGroup2->SetColumns(2);
  RadioGroup2->SetItems({"ส่วนหนึ่งของข้อมูล", "ข้อมูลทั้งหมด"});
  RadioGroup2->SetItemIndex(kByPart);
  // Only the focus moves here; the match mode is read when Enter is pressed.
  RadioGroup2->OnClick = [this](TObject*) { Edit1->SetFocus(); };
  DBGrid1->SetBounds(8, 110, 640, 300);
  DBGrid1->SetDataSource(source);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetRowSelect(true);
  ShowColumns(*DBGrid1, {{"CUST_NO", "รหัสลูกค้า"}, {"CUST_NAME", "ชื่อลูกค้า"}, {"CUST_TEL", "เบอร์โทรศัพท์"}});
  DBGrid1->OnCellClick = Bind(this, &TDonorSearchPage::DBGrid1CellClick);
  Button1->SetBounds(346, 26, 76, 26);
  Button1->SetCaption("กลับ");
  Button1->OnClick = Bind(this, &TDonorSearchPage::Button1Click);
  Button2->SetBounds(430, 26, 120, 26);
  Button2->SetCaption("กลับเพิ่มข้อมูล");
}

// at() throws std::out_of_range when no item is selected, because an index of -1 becomes a huge
// size_t.
const char* TDonorSearchPage::SearchColumn() const {
  return kColumns.at(static_cast<size_t>(RadioGroup1->ItemIndex())).column;
}

bool TDonorSearchPage::SearchByPart() const {
  return RadioGroup2->ItemIndex() == kByPart;
}

void TDonorSearchPage::Edit1KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  // Clearing the key stops the edit from also receiving Enter.
  key = 0;
  const std::string column = SearchColumn();
  if (SearchByPart()) {
    // The rows found are copied and sorted; a live result would order every
    // donor of the register to show them.
    list_.SetLiveRows(false);
    // Only the typed text is bound. Wrapped in %, "081" becomes "%081%" and matches any value that
    // contains it, while the column name comes from kColumns.
    list_.Open({{" select * from customer ", " where " + column + " like :ptext ", " order by " + column + " "},
                {{"ptext", Variant("%" + Edit1->Text() + "%")}}});
    // Set only after Open returns, so a failed Open leaves the flag as it was.
    list_filtered_ = true;
    Button1->SetFocus();
    return;
  }
  // The full list comes back first so Locate can see every donor. Focus goes to "กลับ" when a
  // donor is found and to "กลับเพิ่มข้อมูล" when none is.
  RestoreFullList();
  const bool found = list_.Rows().Locate(column, Variant(Edit1->Text()), TLocateOptions{loCaseInsensitive});
  (found ? Button1 : Button2)->SetFocus();
}

void TDonorSearchPage::RadioGroup1Click(TObject*) {
  Label45->SetCaption(kColumns.at(static_cast<size_t>(RadioGroup1->ItemIndex())).prompt);
  Edit1->SetFocus();
}

void TDonorSearchPage::DBGrid1CellClick(TColumn*) {
  TDataSet& rows = list_.Rows();
  // An empty list leaves Edit1 as it was.
  if (!rows.IsEmpty()) Edit1->SetText(rows.FieldByName(SearchColumn())->AsString());
}

void TDonorSearchPage::RestoreFullList() {
  // Does nothing when the list is already full, so there is no needless re-run.
  if (!list_filtered_) return;
  list_.SetLiveRows(true);
  list_.Open(kDonorList);
  list_filtered_ = false;
}

void TDonorSearchPage::Button1Click(TObject* sender) {
  if (list_filtered_) {
    TDataSet& rows = list_.Rows();
    // The donor number is read before the list is reopened, which replaces the rows. After the
    // full list opens, the cursor is moved back to that donor. An empty filtered result skips the
    // Locate.
    const std::string number = rows.IsEmpty() ? std::string() : rows.FieldByName("cust_no")->AsString();
    RestoreFullList();
    if (!number.empty()) rows.Locate("cust_no", Variant(number), TLocateOptions{});
  }
  // Raised only when assigned, after the list is full again.
  if (OnReturn) OnReturn(sender);
}
