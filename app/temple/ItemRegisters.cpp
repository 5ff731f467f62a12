/*
 * Builds one register window for an item catalogue from an ItemRegisterKind. The kind decides
 * which boxes exist, which table the list reads and in what order, and what a save writes besides
 * the boxes. The constructor lays out the boxes and fills a RegisterDefinition that maps columns
 * to boxes and sets the entry order, the required code and the number checks, then hands it to
 * Define. The overrides set defaults for a new row, normalise the hidden fg_vat flag on load and
 * add fixed columns on save.
 */
#include "app/temple/ItemRegisters.h"

#include <memory>
#include <vector>

#include "app/core/CatalogueSql.h"
#include "engine/access/Query.h"
#include "platform/ui/Label.h"
#include "platform/rtl/NumberText.h"

namespace {

constexpr int kRowHeight = 30;
constexpr int kLabelLeft = 16;
constexpr int kBoxLeft = 150;
constexpr int kBoxWidth = 260;
constexpr int kCodeLength = 5;
constexpr const char* kQuantityCaption = "จำนวนที่มี";

// The statements of one catalogue; only halls and land name live. An edit
// keeps the code (its box is read-only), so the update's key is the code the
// row had when the edit began.
RegisterSql ItemSql(const ItemRegisterKind& kind) {
  return CatalogueSql({kind.table, "unit", kind.zone_box, kind.writes_live, "paccessory_no"});
}

// Hides and disables the box while keeping it in place, so it still carries the fg_vat column.
TEdit* Hidden(TEdit* box) {
  box->Hide();
  box->SetEnabled(false);
  return box;
}

}  // namespace

// The four flags are, in order, ordered, zone_box, quantity_box and writes_live. Halls and land
// have an ordered list, a zone box and a live column but no quantity box; public utilities have
// none of these.
const ItemRegisterKind kRoomRegister{" ทะเบียนศาลา - อาคาร", "g_room", "d_room_ref", "0", "ชื่ออาคาร - ที่ดิน",
                                     "ราคา", true, true, false, true};
const ItemRegisterKind kLandRegister{" ทะเบียนทีดิน (ที่ธรณีสงฆ์)", "g_land", "d_room_ref", "0",
                                     "ชื่ออาคาร - ที่ดิน", "ราคา", true, true, false, true};
const ItemRegisterKind kAccessoryRegister{" ทะเบียนเครื่องประกอบพิธี - บริการ (3)", "g_accessory", "d_accessory_ref",
                                          "2", "ชื่อสินค้า - บริการ / อื่น ๆ ", "ราคา", true, true, true, false};
const ItemRegisterKind kPublicRegister{" ทะเบียนค่าสาธารณูปโภค", "g_public", "d_public", "1", "ชื่อ", "ราคาต่อหน่วย",
                                       false, false, false, false};

TRef_Item::TRef_Item(TComponent* owner, const ItemRegisterKind& kind)
    : RegisterWindow(owner, kind.alias),
      Edit2(EntryBox("รหัส", kLabelLeft, 8, kBoxLeft, 80, kCodeLength)),
      Edit3(EntryBox(kind.name_label, kLabelLeft, 8 + kRowHeight, kBoxLeft, kBoxWidth)),
      Edit4(EntryBox("หน่วยนับ", kLabelLeft, 8 + 2 * kRowHeight, kBoxLeft, 120)),
      Edit5(kind.zone_box ? EntryBox("โซน", kLabelLeft, 8 + 3 * kRowHeight, kBoxLeft, 80) : nullptr),
      Edit6(EntryBox(kind.price_label, kLabelLeft, 8 + 4 * kRowHeight, kBoxLeft, 120)),
      Edit1(kind.quantity_box ? EntryBox(kQuantityCaption, kLabelLeft, 8 + 5 * kRowHeight, kBoxLeft, 120) : nullptr),
      Edit11(Hidden(EntryBox("", kLabelLeft, 8 + 6 * kRowHeight, kBoxLeft, 40))),
      kind_(kind) {
  SetClientWidth(590);
  SetClientHeight(370);
  auto* code_note = new TLabel(Customer);
  // The note sits to the right of the 80-wide code box: 150 + 88 = 238.
  code_note->SetBounds(kBoxLeft + 88, 11, 120, 16);
  code_note->SetCaption("( ไม่เกิน 5 หลัก ) ");
  if (Edit1 != nullptr) {
    Edit1->SetColor(clYellow);
    Edit1->SetHint("แสดงผลอย่างเดียว แก้ไขที่นำเข้าห้องพัก / สินค้า-บริการ");
  }

  Query1 = new TVTRQuery(this);
  Query1->SetDatabaseName(Database1->DatabaseName());
  Query1->SetReadOnly(true);
  // Every kind except public utilities orders by accessory_no; utilities use the table's own
  // order.
  Query1->SQL().Add(std::string("select  *  from  ") + kind.table + (kind.ordered ? " order by accessory_no " : " "));

  RegisterDefinition definition;
  definition.caption = kind.caption;
  definition.top = 5;
  definition.left = 25;
  definition.list = Query1;
  definition.rows = std::make_unique<SqlRegisterRows>(this, kind.alias, ItemSql(kind));
  definition.columns = {{"accessory_no", Edit2}, {"accessory_name", Edit3}, {"unit", Edit4}};
  if (Edit5 != nullptr) definition.columns.push_back({"zone", Edit5});
  definition.columns.push_back({"price_1", Edit6});
  if (Edit1 != nullptr) definition.columns.push_back({"qty", Edit1});
  definition.columns.push_back({"fg_vat", Edit11});
  definition.key_column = "accessory_no";
  definition.key_box = Edit2;
  definition.name_box = Edit3;
  definition.enter_order = {Edit2, Edit3, Edit4};
  if (Edit5 != nullptr) definition.enter_order.push_back(Edit5);
  definition.enter_order.push_back(Edit6);
  if (Edit1 != nullptr) definition.enter_order.push_back(Edit1);
  definition.guard_box = Edit2;
  definition.guard_message = kItemIncomplete;
  definition.guard_focus = Edit2;
  definition.number_boxes = {{Edit6, kind.price_label}};
  if (Edit1 != nullptr) definition.number_boxes.push_back({Edit1, kQuantityCaption});
  Define(std::move(definition));
  // The hall and land boxes end at the price: Enter there leads nowhere.
  if (kind.zone_box && Edit1 == nullptr)
    Edit6->OnKeyPress = [](TObject*, char32_t& key) {
      // Setting the key to 0 swallows the Enter press.
      if (key == U'\r') key = 0;
    };
  SearchPanelVariant search = ItemCatalogueSearch();
  search.keeps_text = true;
  search.click_focuses_box = true;
  AddSearch("accessory_no", "accessory_name", kSearchMiss, std::move(search));
  // These members only alias parts that AddSearch's panel provides (BitBtn1, Panel3 and its
  // children), under the names used here.
  SpeedButton5 = BitBtn1;
  SpeedButton5->SetBounds(kBoxLeft + 210, 8, 24, 24);
  Panel7 = Panel3;
  Label10 = Panel7->Label45;
  Edit14 = Panel7->Edit1;
  DBGrid4 = Panel7->DBGrid1;
  Button2 = Panel7->Button1;
}

void TRef_Item::AddDefaults() {
  Edit6->SetText("0");
  Edit11->SetText("0");
  if (Edit1 != nullptr) Edit1->SetText("0");
}

void TRef_Item::LoadRow() {
  RegisterWindow::LoadRow();
  // fg_vat is a text column: a row whose flag is no number shows 0.
  double vat = 0;
  // For example, "1.50" shows as "1.5", and "abc" or an empty flag shows as "0".
  Edit11->SetText(TryStrToFloat(Edit11->Text(), vat) ? FloatToStr(vat) : "0");
}

RowValues TRef_Item::BoxValues() const {
  RowValues values = RegisterWindow::BoxValues();
  for (ColumnValue& value : values)
    if (value.column == "fg_vat") value.text = FloatToStr(StrToFloat(value.text));
  // Fixed columns follow the boxes: the catalogue's item type, qty "0" when there is no quantity
  // box, a zero b_price, cut_stock "N", and live "0" only for kinds that write it.
  values.push_back({"accessory_type", kind_.item_type});
  if (Edit1 == nullptr) values.push_back({"qty", "0"});
  values.push_back({"b_price", "0"});
  values.push_back({"cut_stock", "N"});
  if (kind_.writes_live) values.push_back({"live", "0"});
  return values;
}
