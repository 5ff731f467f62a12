/*
 * A panel that searches a window's list data source by its key column or its name column.
 * RadioGroup1 picks the column, Enter in Edit1 runs a partial-key Locate, and a grid click copies
 * the clicked row's value into Edit1. The list is shared with the window, so a Locate moves the
 * window's current row. The variant decides the prompt, whether opening resets the column and the
 * text, and where the focus goes after a miss; Button1 only forwards to OnReturn.
 */
#include "app/core/RegisterSearchPanel.h"

#include <utility>

#include "platform/db/DB.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr const char* kNumberPrompt = "รหัสที่ต้องการค้นหา";
constexpr const char* kNamePrompt = "ชื่อที่ต้องการค้นหา";
constexpr int kByNumberIndex = 0;
constexpr int kByNameIndex = 1;

}  // namespace

// Fixes the prompt, shows only the number and name columns, and goes back to the number each time
// the panel opens.
SearchPanelVariant ItemCatalogueSearch() {
  SearchPanelVariant search;
  search.caption = "ค้นหาโดย";
  search.fixed_prompt = "พิมพ์รายการที่ค้นหา";
  search.starts_by_number = true;
  search.grid_columns = {{"accessory_no", "รหัส"}, {"accessory_name", "ชื่อ"}};
  return search;
}

TRegisterSearchPanel::TRegisterSearchPanel(TWinControl* owner, TDataSource* list, std::string key_column,
                                           std::string name_column, std::string miss_message,
                                           SearchPanelVariant variant)
    : TPanel(owner),
      Label45(new TLabel(this)),
      RadioGroup1(new TRadioGroup(this)),
      Edit1(new TEdit(this)),
      DBGrid1(new TDBGrid(this)),
      Button1(new TButton(this)),
      list_(list),
      key_column_(std::move(key_column)),
      name_column_(std::move(name_column)),
      miss_message_(std::move(miss_message)),
      variant_(std::move(variant)) {
  SetAlign(alClient);
  Label45->SetName("Label45");
  RadioGroup1->SetName("RadioGroup1");
  Edit1->SetName("Edit1");
  DBGrid1->SetName("DBGrid1");
  Button1->SetName("Button1");
  RadioGroup1->SetBounds(8, 8, 220, 44);
  RadioGroup1->SetCaption(variant_.caption);
  RadioGroup1->SetColumns(2);
  RadioGroup1->SetItems({variant_.number_item, variant_.name_item});
  // Starting on index 0 matches the number prompt that Label45 gets below when no fixed prompt is
  // set.
  RadioGroup1->SetItemIndex(kByNumberIndex);
  RadioGroup1->OnClick = Bind(this, &TRegisterSearchPanel::RadioGroup1Click);
  Label45->SetBounds(240, 12, 160, 16);
  Label45->SetCaption(variant_.fixed_prompt.empty() ? kNumberPrompt : variant_.fixed_prompt);
  Edit1->SetBounds(240, 30, 200, 22);
  Edit1->OnKeyPress = Bind(this, &TRegisterSearchPanel::Edit1KeyPress);
  DBGrid1->SetBounds(8, 60, 520, 260);
  DBGrid1->SetDataSource(list_);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetRowSelect(true);
  DBGrid1->OnCellClick = Bind(this, &TRegisterSearchPanel::DBGrid1CellClick);
  if (!variant_.grid_columns.empty()) ShowColumns(*DBGrid1, variant_.grid_columns);
  Button1->SetBounds(452, 28, 76, 26);
  Button1->SetCaption(variant_.return_caption);
  // OnReturn is checked at click time because the window sets it after construction.
  Button1->OnClick = [this](TObject* sender) {
    if (OnReturn) OnReturn(sender);
  };
}

const std::string& TRegisterSearchPanel::SearchColumn() const {
  // Any index other than 0 searches the name column.
  return RadioGroup1->ItemIndex() == kByNumberIndex ? key_column_ : name_column_;
}

void TRegisterSearchPanel::Start() {
  if (variant_.starts_by_number) SearchBy(kByNumberIndex);
  if (!variant_.keeps_text) Edit1->Clear();
  Edit1->SetFocus();
}

void TRegisterSearchPanel::SearchByName() { SearchBy(kByNameIndex); }

void TRegisterSearchPanel::SearchBy(int index) {
  // A choice made by the window, not a click: the hidden search box keeps no focus.
  TNotifyEvent on_click = std::exchange(RadioGroup1->OnClick, nullptr);
  RadioGroup1->SetItemIndex(index);
  RadioGroup1->OnClick = std::move(on_click);
  // The prompt is updated here by hand, as the swapped-out click handler would have done.
  ShowPrompt();
}

void TRegisterSearchPanel::ShowPrompt() {
  if (variant_.fixed_prompt.empty())
    Label45->SetCaption(RadioGroup1->ItemIndex() == kByNumberIndex ? kNumberPrompt : kNamePrompt);
}

void TRegisterSearchPanel::RadioGroup1Click(TObject*) {
  ShowPrompt();
  Edit1->SetFocus();
}

void TRegisterSearchPanel::Edit1KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  // Clearing the key keeps the Enter from reaching the edit box.
  key = 0;
  // loPartialKey matches from the start of the value: typing 12 while searching by number finds
  // the first row whose number begins with 12, such as 120.
  if (list_->DataSet()->Locate(SearchColumn(), Variant(Edit1->Text()), TLocateOptions{loPartialKey})) {
    Button1->SetFocus();
    return;
  }
  if (!miss_message_.empty()) ShowMessage(miss_message_);
  if (variant_.miss_focus != nullptr) variant_.miss_focus->SetFocus();
}

void TRegisterSearchPanel::DBGrid1CellClick(TColumn*) {
  TDataSet* list = list_->DataSet();
  // An empty list has no field value to copy.
  if (list->IsEmpty()) return;
  Edit1->SetText(list->FieldByName(SearchColumn())->AsString());
  if (variant_.click_focuses_box) Edit1->SetFocus();
}
