// The line page of the usage voucher window: the item picked from the three
// catalogues, what remains of it, meter readings, the amount, the booking
// check, and the line saved to or deleted from h_temple.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ColumnLength.h"
#include "app/core/RegisterErrorHandlers.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"
#include "app/temple/UsageLine.h"
#include "app/temple/add_edit.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Dialogs.h"

namespace {

// Item types are the type group's index as text, as ItemType gives it: "0" is the site itself, "1"
// the metered catalogue (g_public, with the meter panel), and "2" the rest (g_accessory), the only
// type whose remaining-stock box ShowFieldsForItemType shows.
constexpr const char* kSiteItem = "0";
constexpr const char* kMeteredItem = "1";
// The meter and amount captions label their boxes and are also handed to NumberInBox and
// ReadLineAmounts together with those boxes.
constexpr const char* kMeterStartCaption = "เริ่มต้น (เลขมิเตอร์)";
constexpr const char* kMeterEndCaption = "สิ้นสุดวัด (เลขมิเตอร์)";
constexpr const char* kQtyCaption = "จำนวนใช้งาน";
constexpr const char* kPriceCaption = "ราคาหน่วยละ";
constexpr const char* kDiscountCaption = "ลด %";

// Builds a label and edit pair and returns only the edit. The label is named "Label_" plus the box
// name and sits 3 pixels lower to line up with the text, and the box starts 124 pixels to the
// right. For example, MaskEdit11 at left 520 gets "Label_MaskEdit11" at 520 and its box at 644.
TEdit* LineBox(TForm& form, const char* name, const char* caption, int left, int top, TWinControl* parent) {
  MakeLabel(form, std::string("Label_") + name, caption, left, top + 3, 120, parent);
  return &MakeControl<TEdit>(form, name, left + 124, top, 110, 22, parent);
}

// A line's stored columns, set on the live query's current row.
void Set(TDataSet& line, const char* column, const Variant& value) {
  // Only valid while the live query is in Append or Edit on the row being stored; StoreLine puts
  // q_add_edit in one of these states before calling it.
  line.FieldByName(column)->SetValue(value);
}

}  // namespace

// Builds the controls of the "edit" tab, wires their handlers, and makes the three statement
// queries live on the window's own database. Button5, Button6 and Button7 only get their handlers
// here, so they must already exist when this runs.
void Tadd_edit::BuildLinePage() {
  RadioGroup5 = &MakeControl<TRadioGroup>(*this, "RadioGroup5", 4, 4, 200, 90, edit);
  RadioGroup5->SetCaption("  ประเภท    ");
  RadioGroup5->SetItems({kind_.site_item, "ค่าสาธารณูปโภค", "อื่น ๆ"});
  RadioGroup5->OnClick = Bind(this, &Tadd_edit::RadioGroup5Click);
  RadioGroup2 = &MakeControl<TRadioGroup>(*this, "RadioGroup2", 210, 4, 150, 90, edit);
  RadioGroup2->SetCaption("  ค้นหาโดย  ");
  RadioGroup2->SetItems({"รหัส", "ชื่อ"});
  RadioGroup2->SetItemIndex(0);
  // Changing the search column reopens the catalogue ordered by that column, which also empties
  // the line boxes.
  RadioGroup2->OnClick = [this](TObject*) { OpenItemCatalogue(); };
  Edit9 = LineBox(*this, "Edit9", "รหัส", 4, 100, edit);
  Edit9->OnKeyPress = Bind(this, &Tadd_edit::Edit9KeyPress);
  Edit10 = LineBox(*this, "Edit10", "ชื่อ", 4, 126, edit);
  Edit10->SetWidth(230);
  Edit10->OnKeyPress = Bind(this, &Tadd_edit::Edit10KeyPress);
  // Ties the code and name boxes to the h_temple columns that StoreLine writes them into.
  LimitToColumns("h_temple", {{Edit9, "accessory_no"}, {Edit10, "accessory_name"}});
  DBGrid3 = &MakeControl<TDBGrid>(*this, "DBGrid3", 370, 4, 300, 150, edit);
  DBGrid3->SetDataSource(DataSource5);
  DBGrid3->SetReadOnly(true);
  ShowColumns(*DBGrid3, {{"accessory_no", "รหัส"}, {"accessory_name", "ชื่อ"}});
  DBGrid3->OnCellClick = Bind(this, &Tadd_edit::DBGrid3CellClick);
  Button15 = &MakeControl<TButton>(*this, "Button15", 680, 4, 72, 26, edit);
  Button15->SetCaption("Refresh");
  Button15->OnClick = [this](TObject*) { OpenItemCatalogue(); };
  MaskEdit1 = LineBox(*this, "MaskEdit1", "ตั้งแต่วันที่", 4, 160, edit);
  MaskEdit2 = LineBox(*this, "MaskEdit2", "ถึงวันที่", 4, 186, edit);
  Panel1 = &MakeControl<TGroupBox>(*this, "Panel1", 250, 156, 260, 82, edit);
  Panel1->SetCaption("การวัดการใช้งาน");
  Edit3 = LineBox(*this, "Edit3", kMeterStartCaption, 4, 24, Panel1);
  Edit4 = LineBox(*this, "Edit4", kMeterEndCaption, 4, 52, Panel1);
  Edit3->OnKeyPress = Bind(this, &Tadd_edit::MeterKeyPress);
  Edit4->OnKeyPress = Bind(this, &Tadd_edit::MeterKeyPress);
  MaskEdit11 = LineBox(*this, "MaskEdit11", "จำนวนคงเหลือ", 520, 160, edit);
  MaskEdit11->SetReadOnly(true);
  // LineBox does not return the label, so it is found by the name LineBox gave it. PickItem and
  // ShowFieldsForItemType show and hide it together with MaskEdit11.
  Label_MaskEdit11 = dynamic_cast<TLabel*>(FindComponent("Label_MaskEdit11"));
  MaskEdit12 = LineBox(*this, "MaskEdit12", kQtyCaption, 520, 186, edit);
  MaskEdit13 = LineBox(*this, "MaskEdit13", kPriceCaption, 520, 212, edit);
  MaskEdit14 = LineBox(*this, "MaskEdit14", kDiscountCaption, 520, 238, edit);
  MaskEdit14->SetText("0");
  MaskEdit14->OnKeyPress = Bind(this, &Tadd_edit::MaskEdit14KeyPress);
  MaskEdit15 = LineBox(*this, "MaskEdit15", "เป็นเงิน", 520, 264, edit);
  MaskEdit15->SetReadOnly(true);
  Button8 = &MakeControl<TButton>(*this, "Button8", 4, 264, 72, 26, edit);
  Button8->SetCaption("&ยกเลิก");
  Button8->SetDiscards(true);
  Button8->OnClick = Bind(this, &Tadd_edit::Button8Click);
  Button9 = &MakeControl<TButton>(*this, "Button9", 80, 264, 72, 26, edit);
  Button9->SetCaption("บัน&ทึก");
  Button9->OnClick = Bind(this, &Tadd_edit::Button9Click);
  Button5->OnClick = Bind(this, &Tadd_edit::Button5Click);
  Button6->OnClick = Bind(this, &Tadd_edit::Button6Click);
  Button7->OnClick = Bind(this, &Tadd_edit::Button7Click);
  BindLineEnterOrder();
  // Append, Edit and Delete write through these three queries, so each needs a live result on the
  // connection that SaveLineUnderDocument holds. Only q_master_edit and q_add_edit get the
  // register error handlers.
  for (TVTRQuery* query : {q_master_edit, q_add_edit, Q_Delete}) {
    query->SetDatabaseName(Database1.DatabaseName());
    query->SetRequestLive(true);
  }
  BindRegisterErrorHandlers(*q_master_edit);
  BindRegisterErrorHandlers(*q_add_edit);
}

// Enter moves from date to date, then past the meters for any type but "1". The meter boxes and
// the discount box have their own Enter handlers (MeterKeyPress, MaskEdit14KeyPress).
void Tadd_edit::BindLineEnterOrder() {
  EnterMovesTo(*MaskEdit1, *MaskEdit2);
  MaskEdit2->OnKeyPress = [this](TObject*, char32_t& key) {
    if (key != U'\r') return;
    // Zeroing the key consumes Enter, so the box does nothing more with it.
    key = 0;
    (ItemType() == kMeteredItem ? Edit3 : MaskEdit12)->SetFocus();
  };
  EnterMovesTo(*MaskEdit11, *MaskEdit12);
  EnterMovesTo(*MaskEdit12, *MaskEdit13);
  EnterMovesTo(*MaskEdit13, *MaskEdit14);
}

// ItemIndex is -1 while nothing is chosen; the clamp makes that count as the site type. For
// example, -1 gives "0" and 2 gives "2".
std::string Tadd_edit::ItemType() const {
  return std::to_string(std::max(RadioGroup5->ItemIndex(), 0));
}

// Starts a new line. The state is set first because RemainingStock reads it: only kEdit adds
// OldLineQty back. The site button and the header bar stay disabled until EndLineEntry.
void Tadd_edit::Button5Click(TObject*) {
  SetLineState(LineEntryState::kAdd);
  OldLineQty = 0;
  price_level_.clear();
  Button12->SetEnabled(false);
  Panel5->SetEnabled(false);
  PageControl1->SetActivePage(edit);
  ClearLineFields();
  RadioGroup2->SetItemIndex(0);
  // Through the metered type, so that the type change runs for the site itself.
  RadioGroup5->SetItemIndex(1);
  RadioGroup5->SetItemIndex(0);
  ShowFieldsForItemType();
}

// Edits the selected line. The state and OldLineQty are set before LoadLineForEdit because its
// PickItem call runs RemainingStock, which adds the line's stored quantity back in kEdit.
void Tadd_edit::Button6Click(TObject*) {
  if (q_find2.Rows().IsEmpty()) return;
  PageControl1->SetActivePage(edit);
  Button12->SetEnabled(false);
  Panel5->SetEnabled(false);
  RadioGroup2->SetItemIndex(0);
  SetLineState(LineEntryState::kEdit);
  OldLineQty = q_find2.Rows().FieldByName("qty")->AsFloat();
  LoadLineForEdit();
}

// Ignored while the main page is shown, since setting the index elsewhere must not reopen the
// catalogue.
void Tadd_edit::RadioGroup5Click(TObject*) {
  // Only a line being entered changes with the type.
  if (PageControl1->ActivePage() != edit) return;
  // For the site type, OpenItemCatalogue fills code and name from Edit1, so both are read-only.
  // The grid is disabled only when ContractRequired is "1", which keeps the user from switching to
  // another site.
  const bool site = ItemType() == kSiteItem;
  Edit9->SetReadOnly(site);
  Edit10->SetReadOnly(site);
  DBGrid3->SetEnabled(!site || myVar.ContractRequired != "1");
  OpenItemCatalogue();
  ShowFieldsForItemType();
}

// Loads the whole table of the chosen type, ordered by the search column. PickItem's partial
// Locate then finds the first matching row in that order.
void Tadd_edit::OpenItemCatalogue() {
  const bool by_name = RadioGroup2->ItemIndex() == 1;
  // Type "0" is the use of the window's own kind of site.
  const std::string type = ItemType();
  const char* table = type == kSiteItem ? kind_.site_table : type == kMeteredItem ? "g_public" : "g_accessory";
  Query_Find_Acc.Open({{std::string(" select * from ") + table + " ",
                        by_name ? " order by accessory_name " : " order by accessory_no "},
                       {}});
  ClearLineFields();
  (by_name ? Edit10 : Edit9)->SetFocus();
  // The site line always takes the window's site code. If that code is not in the site table,
  // PickItem reports it and empties the boxes.
  if (ItemType() == kSiteItem) {
    Edit9->SetText(Edit1->Text());
    PickItem(Edit9->Text(), false);
  }
}

// This shows remaining stock by type only; PickItem overrides that by the picked item's cut_stock.
void Tadd_edit::ShowFieldsForItemType() {
  const std::string type = ItemType();
  Label_MaskEdit11->SetVisible(type == "2");
  MaskEdit11->SetVisible(type == "2");
  Panel1->SetVisible(type == kMeteredItem);
}

void Tadd_edit::ClearLineFields() {
  for (TEdit* box : {Edit9, Edit10, MaskEdit1, MaskEdit2, MaskEdit11, MaskEdit12, MaskEdit13, MaskEdit14, MaskEdit15})
    box->Clear();
  Edit3->SetText("0");
  Edit4->SetText("0");
}

// Searches from the first row. Empty text counts as a miss without a search, and any miss also
// clears item_, so StoreLine never keeps an earlier pick.
bool Tadd_edit::PickItem(const std::string& text, bool by_name) {
  TDataSet& items = Query_Find_Acc.Rows();
  items.First();
  if (text.empty() || !items.Locate(by_name ? "accessory_name" : "accessory_no", Variant(text),
                                    TLocateOptions{loPartialKey})) {
    item_ = {};
    ClearLineFields();
    ShowMessage(kItemNotFound);
    return false;
  }
  // An item row with no accessory_type takes the type chosen in the group. For example, an untyped
  // g_public row is stored as "1".
  const std::string stored_type = items.FieldByName("accessory_type")->AsString();
  item_ = {items.FieldByName("accessory_no")->AsString(), items.FieldByName("accessory_name")->AsString(),
           stored_type.empty() ? ItemType() : stored_type, items.FieldByName("cut_stock")->AsString(),
           items.FieldByName("unit")->AsString()};
  const std::string price = items.FieldByName("price_1")->AsString();
  // Stock is shown only for items with cut_stock "Y", but it is computed for every pick.
  const bool keeps_stock = item_.cut_stock == "Y";
  Label_MaskEdit11->SetVisible(keeps_stock);
  MaskEdit11->SetVisible(keeps_stock);
  MaskEdit11->SetText(FloatToStr(RemainingStock(item_.code)));
  Edit9->SetText(item_.code);
  Edit10->SetText(item_.name);
  // Defaults for a fresh pick: both dates today, quantity 1, price from price_1 (or 0), no
  // discount. LoadLineForEdit overwrites these with the stored values.
  MaskEdit1->SetText(DateToThaiText(Date()));
  MaskEdit2->SetText(DateToThaiText(Date()));
  MaskEdit12->SetText("1");
  MaskEdit13->SetText(price.empty() ? "0" : price);
  MaskEdit14->SetText("0");
  MaskEdit15->SetText("0.00");
  MaskEdit1->SetFocus();
  return true;
}

// Adds up nothing here; it copies the h_fill receipts and the h_temple uses (with stk_post) into
// vectors before query_temp is reopened. ::RemainingStock then combines them with item_'s
// cut_stock and type.
double Tadd_edit::RemainingStock(const std::string& code) {
  query_temp.Open({{" select accessory_no , qty  from h_fill ", " where accessory_no =:q_accessory_no "},
                   {{"q_accessory_no", Variant(code)}}});
  std::vector<double> received;
  TDataSet& fills = query_temp.Rows();
  for (fills.First(); !fills.Eof(); fills.Next()) received.push_back(fills.FieldByName("qty")->AsFloat());
  query_temp.Open({{"select accessory_no , qty , stk_post from h_temple", " where accessory_no =:q_accessory_no "},
                   {{"q_accessory_no", Variant(code)}}});
  std::vector<UsedQuantity> used;
  TDataSet& lines = query_temp.Rows();
  for (lines.First(); !lines.Eof(); lines.Next())
    used.push_back({lines.FieldByName("qty")->AsFloat(), lines.FieldByName("stk_post")->AsInteger()});
  // In edit mode the line's own stored quantity is among the used rows, so it is handed back as
  // returned. Otherwise that quantity would count against itself.
  const double returned = LineState() == LineEntryState::kEdit ? OldLineQty : 0;
  return ::RemainingStock(item_.cut_stock, item_.type, received, used, returned);
}

void Tadd_edit::DBGrid3CellClick(TColumn*) {
  TDataSet& items = Query_Find_Acc.Rows();
  if (items.IsEmpty()) return;
  // The site line's item is fixed by the window's site, so a click only reports the current
  // choice.
  if (ItemType() == kSiteItem) {
    ShowMessage("คุณเลือกอาคาร - ที่ดิน   รหัส : " + Edit9->Text() + " ชื่อ : " + Edit10->Text() + " แล้ว");
    return;
  }
  // The clicked row's value in the search column goes through PickItem's partial Locate. With
  // duplicate names, the first of them in name order is taken, not necessarily the row that was
  // clicked.
  const bool by_name = RadioGroup2->ItemIndex() == 1;
  PickItem(items.FieldByName(by_name ? "accessory_name" : "accessory_no")->AsString(), by_name);
}

void Tadd_edit::Edit9KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  PickItem(Edit9->Text(), RadioGroup2->ItemIndex() == 1);
}

void Tadd_edit::Edit10KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  // While searching by code, Enter on the name box just moves on to the quantity.
  if (RadioGroup2->ItemIndex() == 1) {
    PickItem(Edit10->Text(), true);
  } else {
    MaskEdit12->SetFocus();
  }
}

void Tadd_edit::MeterKeyPress(TObject* sender, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  // Both meter boxes recompute the quantity from start and end through MeterQuantity. Enter on the
  // start box goes to the end box; Enter on the end box goes to the price.
  MaskEdit12->SetText(FloatToStr(
      MeterQuantity(NumberInBox(*Edit3, kMeterStartCaption), NumberInBox(*Edit4, kMeterEndCaption))));
  (sender == Edit3 ? static_cast<TWinControl*>(Edit4) : MaskEdit13)->SetFocus();
}

LineAmounts Tadd_edit::TypedAmounts() const {
  return ReadLineAmounts({MaskEdit12, kQtyCaption}, {MaskEdit13, kPriceCaption}, {MaskEdit14, kDiscountCaption});
}

void Tadd_edit::MaskEdit14KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  // The amount box is read-only. It is filled only here and in LoadLineForEdit; Button9Click
  // computes its own total.
  const LineAmounts amounts =
      ReadNumbersOf({MaskEdit12, MaskEdit13, MaskEdit14}, [this] { return TypedAmounts(); });
  MaskEdit15->SetText(FloatToStr(amounts.total));
  Button9->SetFocus();
}

// Reloads the selected line by work_no and work_id into q_add_edit and leaves it open on that row,
// which StoreLine later puts in Edit.
void Tadd_edit::LoadLineForEdit() {
  TDataSet& selected = q_find2.Rows();
  PrepareStatement(*q_add_edit,
                   {{" select * from h_temple where ", " work_no =:v_work_no ", " and work_id =:v_work_id ",
                     " order by work_id "},
                    {{"v_work_no", Variant(selected.FieldByName("work_no")->AsString())},
                     {"v_work_id", Variant(selected.FieldByName("work_id")->AsInteger())}}});
  q_add_edit->Open();
  if (q_add_edit->IsEmpty()) {
    ShowMessage(kLineNotFound);
    return;
  }
  TDataSet& line = *q_add_edit;
  const std::string type = line.FieldByName("accessory_type")->AsString();
  // A different stored type is set on the group, whose click handler reopens the catalogue. The
  // same or an empty type reopens it directly.
  if (!type.empty() && type != ItemType()) {
    RadioGroup5->SetItemIndex(std::stoi(type));
  } else {
    OpenItemCatalogue();
  }
  // The pick restores item_ and the remaining stock. The stored values that follow then replace
  // its defaults, and price_level_ keeps the line's own level.
  PickItem(line.FieldByName("accessory_no")->AsString(), false);
  Edit9->SetText(line.FieldByName("accessory_no")->AsString());
  Edit10->SetText(line.FieldByName("accessory_name")->AsString());
  Edit3->SetText(FloatToStr(line.FieldByName("check_first")->AsFloat()));
  Edit4->SetText(FloatToStr(line.FieldByName("check_last")->AsFloat()));
  MaskEdit12->SetText(FloatToStr(line.FieldByName("qty")->AsFloat()));
  MaskEdit13->SetText(FloatToStr(line.FieldByName("price")->AsFloat()));
  price_level_ = line.FieldByName("price_level")->AsString();
  MaskEdit14->SetText(FloatToStr(line.FieldByName("disc_rate")->AsFloat()));
  MaskEdit1->SetText(DateToThaiText(line.FieldByName("check_in")->AsDateTime()));
  MaskEdit2->SetText(DateToThaiText(line.FieldByName("check_out")->AsDateTime()));
  MaskEdit15->SetText(FloatToStr(TypedAmounts().total));
  MaskEdit12->SetFocus();
}

// Counts bookings with fg_book '1' for the site code in Edit9 that either cover the whole from–to
// span or lie wholly inside it. For example, a booking from the 5th to the 10th with a line from
// the 6th to the 8th matches the first branch.
bool Tadd_edit::SiteIsBooked(TDateTime from, TDateTime to) {
  query_temp.Open({{"select mem_no, room_no , book_beg , book_end , fg_book from h_booking_detail ",
                    " where room_no =:q_room_no ", " and fg_book = '1' ",
                    " and ((book_beg <= :mBegin and book_end >= :mEnd) ",
                    " or (book_beg >= :mBeginOuter and book_end <= :mEndOuter)) "},
                   {{"q_room_no", Variant(Edit9->Text())},
                    {"mBegin", Variant::Date(from)},
                    {"mEnd", Variant::Date(to)},
                    {"mBeginOuter", Variant::Date(from)},
                    {"mEndOuter", Variant::Date(to)}}});
  return !query_temp.Rows().IsEmpty();
}

// All boxes are read and checked before anything is written, so a bad number or date stores
// nothing.
void Tadd_edit::Button9Click(TObject*) {
  const std::optional<TDateTime> from = ReadThaiDate(MaskEdit1->Text());
  if (!from) return;
  const std::optional<TDateTime> to = ReadThaiDate(MaskEdit2->Text());
  if (!to) return;
  const TypedLine typed = ReadNumbersOf({Edit3, Edit4, MaskEdit12, MaskEdit13, MaskEdit14}, [&] {
    return TypedLine{*from, *to, NumberInBox(*Edit3, kMeterStartCaption), NumberInBox(*Edit4, kMeterEndCaption),
                     TypedAmounts()};
  });
  const double qty = typed.amounts.qty;
  bool stock_enough = true;
  // The booking question is asked only for site lines. The stock check applies only to items with
  // cut_stock "Y".
  if (item_.cut_stock == "Y") {
    // Counted again: another user's lines saved since the pick count too.
    const double remaining = RemainingStock(item_.code);
    MaskEdit11->SetText(FloatToStr(remaining));
    stock_enough = remaining - qty >= 0;
    if (!stock_enough) ShowMessage(kNotEnoughStock + MaskEdit11->Text());
  }
  if (item_.type == kSiteItem && SiteIsBooked(*from, *to) &&
      MessageDlg(kSiteBookedQuestion, mtConfirmation, mbYesNo) != mrYes)
    return;
  if (!stock_enough) return;
  // StoreLine runs inside the voucher's hold in the header table. The result tells whether the
  // line, or the whole voucher, disappeared meanwhile.
  const DocumentSaveResult saved =
      SaveLineUnderDocument(Database1, *q_master_edit, kVoucherTables, VoucherNumber, kLineLockMessage,
                            [&] { return StoreLine(typed); });
  if (saved == DocumentSaveResult::kFailed) return;
  if (saved == DocumentSaveResult::kLineGone) {
    q_add_edit->Close();
    LoadLines(VoucherNumber);
    EndLineEntry();
    return;
  }
  if (saved == DocumentSaveResult::kDocumentGone) {
    // The voucher is gone, so the site's vouchers are reloaded, and the line buttons are hidden
    // when none remain.
    LoadSiteVouchers();
    Panel2->SetVisible(!q_master.Rows().IsEmpty());
    EndLineEntry();
    return;
  }
  // Read before LoadLines reopens q_find2, so the edited line can be selected again by work_id. A
  // new line is taken to be the last row.
  const std::string saved_id =
      LineState() == LineEntryState::kEdit ? q_find2.Rows().FieldByName("work_id")->AsString() : "";
  LoadLines(VoucherNumber);
  if (saved_id.empty()) {
    q_find2.Rows().Last();
  } else {
    q_find2.Rows().Locate("work_id", Variant(saved_id), TLocateOptions{});
  }
  EndLineEntry();
}

// A new line is appended to a live query over all of h_temple. An edited line is still held in
// q_add_edit from LoadLineForEdit, and is checked again by work_id before Edit.
bool Tadd_edit::StoreLine(const TypedLine& typed) {
  if (LineState() != LineEntryState::kEdit) {
    q_add_edit->Close();
    q_add_edit->SQL().Clear();
    q_add_edit->SQL().Add("select * from  h_temple");
    q_add_edit->Open();
    q_add_edit->Append();
  } else {
    // Looked up again under the voucher's hold.
    query_temp.Open({{" select work_id from h_temple ", " where work_id =:q_work_id "},
                     {{"q_work_id", Variant(q_add_edit->FieldByName("work_id")->AsInteger())}}});
    const bool stored = !query_temp.Rows().IsEmpty();
    query_temp.Rows().Close();
    if (!stored) return false;
    q_add_edit->Edit();
  }
  TDataSet& line = *q_add_edit;
  Set(line, "work_no", Variant(VoucherNumber));
  // work_date is the day of saving, not the header's date. tax_rate is the current VatRate, and
  // stk_post follows the item's cut_stock and type.
  Set(line, "work_date", Variant::Date(Date()));
  Set(line, "work_room", Variant(SiteCode));
  Set(line, "mem_no", Variant(MemberNo));
  Set(line, "mem_grade", Variant(""));
  Set(line, "tag", Variant(""));
  Set(line, "accessory_no", Variant(Edit9->Text()));
  Set(line, "accessory_name", Variant(Edit10->Text()));
  Set(line, "accessory_type", Variant(item_.type));
  Set(line, "check_in", Variant::Date(typed.from));
  Set(line, "check_out", Variant::Date(typed.to));
  Set(line, "check_first", Variant(typed.check_first));
  Set(line, "check_last", Variant(typed.check_last));
  Set(line, "qty", Variant(typed.amounts.qty));
  Set(line, "unit", Variant(item_.unit));
  Set(line, "price", Variant(typed.amounts.price));
  Set(line, "price_level", Variant(price_level_));
  Set(line, "disc_rate", Variant(typed.amounts.disc_rate));
  Set(line, "tax_rate", Variant(myVar.VatRate));
  Set(line, "total", Variant(typed.amounts.total));
  Set(line, "per_percent", Variant(0.0));
  Set(line, "per_price", Variant(0.0));
  Set(line, "staff_no", Variant(myVar.CurrentStaffNo));
  Set(line, "fg_clear", Variant("1"));
  Set(line, "stk_post", Variant(StockPostOf(item_.cut_stock, item_.type)));
  // q_add_edit is closed after Post, so a later edit must reload its line through LoadLineForEdit.
  q_add_edit->Post();
  q_add_edit->Close();
  return true;
}

// Closing q_add_edit drops the row loaded for editing without storing anything.
void Tadd_edit::Button8Click(TObject*) {
  q_add_edit->Close();
  EndLineEntry();
}

// Undoes what Button5Click and Button6Click disabled, and returns to the lines page.
void Tadd_edit::EndLineEntry() {
  Button12->SetEnabled(true);
  PageControl1->SetActivePage(main);
  Panel5->SetEnabled(true);
  // A site whose last voucher another user deleted meanwhile has no line buttons.
  (Panel2->Visible() ? Button5 : Button16)->SetFocus();
}

// Deletes through the live Q_Delete, reopened on the selected line. If another user already
// deleted it, the result is empty and nothing is deleted. The lines are reloaded whatever the
// answer.
void Tadd_edit::Button7Click(TObject*) {
  TDataSet& lines = q_find2.Rows();
  if (lines.IsEmpty()) return;
  if (MessageDlg(kConfirmLineDelete, mtConfirmation, mbYesNo) == mrYes) {
    PrepareStatement(*Q_Delete, {{" select work_no, work_id from h_temple ", " where work_no =:q_work_no and ",
                                  " work_id =:q_work_id "},
                                 {{"q_work_no", Variant(lines.FieldByName("work_no")->AsString())},
                                  {"q_work_id", Variant(lines.FieldByName("work_id")->AsString())}}});
    Q_Delete->Open();
    if (!Q_Delete->IsEmpty()) Q_Delete->Delete();
    Q_Delete->Close();
  }
  LoadLines(VoucherNumber);
}
