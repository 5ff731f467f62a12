/*
 * Keeps the catalogue of donation purposes in m_donate. The constructor builds five entry boxes, a
 * cut_stock check box and a hidden fg_vat box, and defines a register whose key is typed by the
 * user and may be changed by an edit. It also adds a catalogue search. LoadRow tidies the stored
 * number texts and sets the check box from cut_stock, and BoxValues adds the check box and the
 * purpose's fixed values, none of which are mapped columns. A delete reloads the list afterwards.
 */
#include "app/donation/Ref_Donate.h"

#include <memory>
#include <utility>

#include "app/core/CatalogueSql.h"
#include "engine/access/Query.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kAlias = "d_accessory_ref";
constexpr const char* kNumberColumn = "accessory_no";
// Written as accessory_type on every save.
constexpr const char* kPurposeType = "2";
// The two stored values of cut_stock; any other stored value leaves the check box unchanged.
constexpr const char* kTicked = "Y";
constexpr const char* kNotTicked = "N";
constexpr int kRowHeight = 28;

// An edit may renumber a purpose: the update finds the row by the number it
// had when the edit began.
RegisterSql PurposeSql() {
  return CatalogueSql({"m_donate", "accessory_unit", true, false, "poaccessory_no"});
}
constexpr int kBoxLeft = 170;
constexpr const char* kPriceCaption = "ราคา";

// A stored number as the box shows it; "0" for a text that is no number.
std::string NumberText(const std::string& stored) {
  double value = 0;
  // For example, "12.50" becomes "12.5", while "" or "abc" become "0".
  return TryStrToFloat(stored, value) ? FloatToStr(value) : std::string("0");
}

}  // namespace

TRef_Donate::TRef_Donate(TComponent* owner)
    : RegisterWindow(owner, kAlias),
      Edit2(EntryBox("รหัสวัตถุประสงค์", 8, 8, kBoxLeft, 80, 5)),
      Edit3(EntryBox("ชื่อวัตถุประสงค์ / อื่น ๆ ", 8, 8 + kRowHeight, kBoxLeft, 300)),
      Edit4(EntryBox("หน่วยนับ", 8, 8 + 2 * kRowHeight, kBoxLeft, 120)),
      Edit5(EntryBox("โซน", 8, 8 + 3 * kRowHeight, kBoxLeft, 40, 2)),
      Edit6(EntryBox(kPriceCaption, 8, 8 + 4 * kRowHeight, kBoxLeft, 120)),
      CheckBox1(new TCheckBox(Customer)),
      Edit11(new TEdit(Customer)),
      query1_(*this, kAlias) {
  SetClientWidth(600);
  SetClientHeight(370);
  auto* hint = new TLabel(Customer);
  hint->SetBounds(kBoxLeft + 120, 11, 300, 16);
  hint->SetCaption("( ไม่เกิน 5 หลัก xxx หมวดหลัก  xx หมวดย่อย )");
  CheckBox1->SetBounds(kBoxLeft, 8 + 5 * kRowHeight, 300, 22);
  CheckBox1->SetCaption("อนุญาต ให้แก้ไขขณะทำรายการได้");
  // Ticking the box while adding or editing sends focus back to the number box.
  CheckBox1->OnClick = [this](TObject*) {
    if (EditState != kStateNormal) Edit2->SetFocus();
  };
  // Hidden, but mapped to fg_vat, so the stored value is loaded into it and written back on save.
  Edit11->Hide();
  query1_.Query().SQL().Add("select  *  from  m_donate order by accessory_no ");

  RegisterDefinition definition;
  definition.caption = kPurposeRegisterCaption;
  definition.top = 5;
  definition.left = 25;
  definition.list = &query1_.Rows();
  definition.rows = std::make_unique<SqlRegisterRows>(this, kAlias, PurposeSql());
  definition.columns = {{kNumberColumn, Edit2}, {"accessory_name", Edit3}, {"accessory_unit", Edit4},
                        {"zone", Edit5},        {"price_1", Edit6},        {"fg_vat", Edit11}};
  definition.key_column = kNumberColumn;
  definition.key_box = Edit2;
  definition.key_editable = true;
  definition.name_box = Edit3;
  definition.enter_order = {Edit2, Edit3, Edit4, Edit5, Edit6, CheckBox1};
  definition.guard_box = Edit2;
  definition.guard_message = kPurposeIncomplete;
  definition.guard_focus = Edit2;
  definition.number_boxes = {{Edit6, kPriceCaption}};
  Define(std::move(definition));
  // Browsing, a key other than Enter in the read-only number leads on to the name.
  TKeyPressEvent enter = Edit2->OnKeyPress;
  Edit2->OnKeyPress = [this, enter](TObject* sender, char32_t& key) {
    // While browsing, Enter is swallowed, and any other key moves focus to the name and is
    // swallowed too.
    if (EditState != kStateNormal) return enter(sender, key);
    if (key != U'\r') Edit3->SetFocus();
    key = 0;
  };
  SpeedButton4->OnClick = Bind(this, &TRef_Donate::SpeedButton4Click);

  // A search that finds nothing leads on to the zone, under the panel.
  SearchPanelVariant search = ItemCatalogueSearch();
  search.over_entry_page = true;
  search.miss_focus = Edit5;
  AddSearch(kNumberColumn, "accessory_name", kPurposeNotFound, std::move(search));
  BitBtn1->SetBounds(kBoxLeft + 88, 8, 24, 24);
}

void TRef_Donate::SpeedButton4Click(TObject* sender) {
  RegisterWindow::SpeedButton4Click(sender);
  // A declined delete shows the list anew as well.
  SpeedButton11Click(sender);
  Table1->Last();
}

void TRef_Donate::AddDefaults() {
  // A new purpose starts with price and fg_vat at "0" and the box ticked.
  Edit6->SetText("0");
  Edit11->SetText("0");
  CheckBox1->SetChecked(true);
}

void TRef_Donate::LoadRow() {
  RegisterWindow::LoadRow();
  if (Table1->IsEmpty()) return;
  // RegisterWindow::LoadRow has already filled the boxes from the columns; these two are
  // re-rendered through NumberText.
  Edit6->SetText(NumberText(Edit6->Text()));
  Edit11->SetText(NumberText(Edit11->Text()));
  const std::string cut_stock = Table1->FieldByName("cut_stock")->AsString();
  // An empty or other cut_stock value keeps whatever tick the box already had.
  if (cut_stock == kTicked || cut_stock == kNotTicked) CheckBox1->SetChecked(cut_stock == kTicked);
}

RowValues TRef_Donate::BoxValues() const {
  RowValues values = RegisterWindow::BoxValues();
  // These are appended after the mapped boxes: the type "2", zero quantity and cost, and cut_stock
  // as "Y" or "N".
  values.insert(values.end(), {{"accessory_type", kPurposeType},
                               {"qty", "0"},
                               {"b_price", "0"},
                               {"cut_stock", CheckBox1->Checked() ? kTicked : kNotTicked}});
  return values;
}
