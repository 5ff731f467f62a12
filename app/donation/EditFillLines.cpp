// The line side of the goods window: the lines of the document with their
// total, the line editor with the goods list, the stock check, and the saving
// and deleting of lines, each in a transaction of the window's connection.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ColumnLength.h"
#include "app/core/ColumnSum.h"
#include "app/core/LineAmounts.h"
#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"
#include "app/donation/ReportParts.h"
#include "app/donation/StockOnHand.h"
#include "app/donation/cdonate.h"
#include "app/donation/edit_fill.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/Dialogs.h"

namespace {

// Every stock lookup passes this alias to StockOnHand.
const std::string kAlias(kGoodsAlias);
// Read through query_temp by ReadItem, Edit9KeyPress and CountedStockOf, and each of them closes
// the row afterwards.
const std::vector<std::string> kItemOfNumber{" select * from product ", " where pro_no =:q_t_no "};
// Stock posting of a line: a sale, a purchase, an item whose stock is not counted.
constexpr int32_t kSalePost = 1;
// LineParameters stores one of these as stk_post: uncounted whatever the mode, otherwise sale or
// purchase by mode_.
constexpr int32_t kPurchasePost = 2;
constexpr int32_t kUncountedPost = 5;
// RadioGroup2's index for ordering and locating by number; any other index means by name.
constexpr int kByNumber = 0;

// The line would take a counted item's stock below zero: what the window says.
struct StockShortage {
  // Thrown from inside the save callback to leave it, and caught in Button9Click, which shows the
  // message.
  std::string message;
};

constexpr const char* kQtyCaption = "จำนวน";
constexpr const char* kPriceCaption = "ราคาหน่วยละ";
constexpr const char* kDiscountCaption = "ส่วนลด %";

// Each box is passed with the caption of its label, the same constants that BuildLinePanel uses
// for those labels.
LineAmounts ReadAmounts(const TEdit& qty, const TEdit& price, const TEdit& disc_rate) {
  return ReadLineAmounts({&qty, kQtyCaption}, {&price, kPriceCaption}, {&disc_rate, kDiscountCaption});
}

}  // namespace

void Tedit_fill::BuildLines() {
  ShowColumns(DBGrid2, {{"FG_GIFT", "x"},
                        {"BILL_NO", "เลขที่ใบสำคัญ"},
                        {"ACCESSORY_NAME", "ชื่อผลิตภัณฑ์ - บริการ"},
                        {"QTY", "จำนวน"},
                        {"PRICE", "ราคา/หน่วย"},
                        {"DISC_RATE", "ลด %"},
                        {"TOTAL", "รวม"}});
  Button5.OnClick = Bind(this, &Tedit_fill::Button5Click);
  Button6.OnClick = Bind(this, &Tedit_fill::Button6Click);
  Button7.OnClick = Bind(this, &Tedit_fill::Button7Click);
}

void Tedit_fill::BuildLinePanel() {
  RadioGroup3.SetCaption("  ประเภท  ");
  RadioGroup3.SetItems({"1 วัตถุมงคล", "2 บริการ"});
  RadioGroup3.SetColumns(2);
  RadioGroup3.SetItemIndex(0);
  RadioGroup3.OnClick = Bind(this, &Tedit_fill::RadioGroup3Click);
  RadioGroup2.OnClick = Bind(this, &Tedit_fill::RadioGroup2Click);
  DBGrid3.SetDataSource(&DataSource4);
  ShowColumns(DBGrid3, {{"PRO_NO", "รหัส"}, {"PRO_NAME", "ชื่อ"}});
  DBGrid3.OnCellClick = Bind(this, &Tedit_fill::DBGrid3CellClick);
  // The labels use the same captions as ReadAmounts, so the labels and the amount reading name a
  // box alike.
  MakeLabel(*this, "Label12", kQtyCaption, 310, 129, 80, &Panel1);
  MakeLabel(*this, "Label13", kPriceCaption, 310, 155, 80, &Panel1);
  MakeLabel(*this, "Label14", kDiscountCaption, 490, 155, 50, &Panel1);
  MakeLabel(*this, "Label15", "เป็นเงิน", 310, 181, 80, &Panel1);
  MaskEdit11.SetReadOnly(true);
  MaskEdit11.SetColor(clLime);
  CheckBox1.SetCaption("รับของที่ระลึกแล้ว");
  Edit7.OnKeyPress = Bind(this, &Tedit_fill::Edit7KeyPress);
  Edit9.OnKeyPress = Bind(this, &Tedit_fill::Edit9KeyPress);
  // Enter goes down the amounts to the discount, which shows the amount.
  EnterMovesTo(MaskEdit11, MaskEdit12);
  EnterMovesTo(MaskEdit12, MaskEdit13);
  EnterMovesTo(MaskEdit13, MaskEdit14);
  Button9.OnClick = Bind(this, &Tedit_fill::Button9Click);
}

void Tedit_fill::LoadDocumentLines(const std::string& bill_no) {
  // With DataSource2 disabled, nothing loads and current_bill_no_ stays unchanged.
  if (!DataSource2.Enabled()) return;
  OpenLines({{std::string(" select * from ") + LineTable() + " ", " where Bill_no =:qfill_no ", " order by bill_id "},
             {{"qfill_no", Variant(bill_no)}}},
            {"PRICE", "TOTAL"});
  const TDataSet& header = q_f_master.Rows();
  // current_bill_no_ is taken from the master row, not from bill_no. When the master has no row,
  // it keeps its earlier value.
  if (header.Active() && !header.IsEmpty()) current_bill_no_ = header.FieldByName("bill_no")->AsString();
}

void Tedit_fill::RecalcDocumentTotal() {
  // The total comes from the stored lines of current_bill_no_, not from what the grid shows.
  document_total_ = ShowLinesTotal(LineTable(), current_bill_no_);
}

void Tedit_fill::LoadProductList(int order, int type) {
  // The type is RadioGroup3's index, bound as the text "0" or "1". An order of 0 sorts by number;
  // any other order sorts by name.
  Query_Find_Acc.Open({{" select * from product ", " where pro_type =:qpro_type ",
                        order == kByNumber ? " order by pro_no " : " order by pro_name "},
                       {{"qpro_type", Variant(std::to_string(type))}}});
}

bool Tedit_fill::LocateProduct(int by, const std::string& text) {
  TDataSet& products = Query_Find_Acc.Rows();
  // A partial-key match: "A1" finds the first row, in the list's current order, that starts with
  // "A1". A closed list or a miss leaves item_ unchanged.
  const bool found = products.Active() &&
                     products.Locate(by == kByNumber ? "pro_no" : "pro_name", Variant(text), {loPartialKey});
  if (found) TakeItemOfCurrentProduct();
  return found;
}

void Tedit_fill::TakeItemOfCurrentProduct() {
  item_ = ItemOfRow(Query_Find_Acc.Rows());
}

Tedit_fill::Item Tedit_fill::ItemOfRow(TDataSet& row) {
  const auto text = [&row](const char* column) { return row.FieldByName(column)->AsString(); };
  // pro_total is the opening figure that StockOnHand starts from, as in CountedStockOf.
  return {text("pro_no"), text("pro_name"), text("pro_type"), text("pro_unit"), text("cut_stock"),
          row.FieldByName("tax_rate")->AsFloat(), row.FieldByName("pro_total")->AsFloat()};
}

bool Tedit_fill::ReadItem(const std::string& pro_no) {
  // A miss leaves item_ as it was. The row is closed either way, so query_temp is free for its
  // next use.
  query_temp.Open({kItemOfNumber, {{"q_t_no", Variant(pro_no)}}});
  TDataSet& row = query_temp.Rows();
  const bool found = !row.IsEmpty();
  if (found) item_ = ItemOfRow(row);
  row.Close();
  return found;
}

double Tedit_fill::ItemStock() const {
  return ::StockOnHand(kAlias, item_.no, item_.opening);
}

void Tedit_fill::ShowStockBox() {
  // The stock box shows only for a cut_stock of "1", but its text is set even when it is hidden.
  const bool counted = item_.stock_flag == "1";
  Label4.SetVisible(counted);
  MaskEdit11.SetVisible(counted);
  MaskEdit11.SetText(FloatToStr(stock_on_hand_));
}

LineAmounts Tedit_fill::TypedAmounts() const {
  return ReadAmounts(MaskEdit12, MaskEdit13, MaskEdit14);
}

void Tedit_fill::Button5Click(TObject*) {
  CheckBox1.SetChecked(false);
  Panel1.SetBounds(138, 3, Panel1.Width(), Panel1.Height());
  BeginLineEntry(LineEntryState::kAdd);
  // The list is reloaded only when it was ordered by name. It keeps RadioGroup3's current type.
  if (RadioGroup2.ItemIndex() != kByNumber) {
    RadioGroup2.SetItemIndex(kByNumber);
    LoadProductList(kByNumber, RadioGroup3.ItemIndex());
  }
  RadioGroup2.SetEnabled(true);
  DBGrid3.SetEnabled(true);
  Edit9.SetReadOnly(false);
  Edit10.SetReadOnly(false);
  // These reset values make StockAfterLine add nothing back and ItemTheLineLeaves give no item for
  // a new line.
  previous_line_qty_ = 0;
  edited_bill_id_ = 0;
  edited_item_no_.clear();
  proj_no_.clear();
  proj_type_.clear();
  for (TEdit* box : {&Edit7, &Edit9, &Edit10, static_cast<TEdit*>(&MaskEdit11), static_cast<TEdit*>(&MaskEdit12),
                     static_cast<TEdit*>(&MaskEdit13), static_cast<TEdit*>(&MaskEdit14),
                     static_cast<TEdit*>(&MaskEdit15)})
    box->Clear();
  Edit7.SetFocus();
}

void Tedit_fill::Button6Click(TObject*) {
  BeginLineEntry(LineEntryState::kEdit);
  RadioGroup2.SetItemIndex(kByNumber);
  Edit9.SetReadOnly(true);
  Edit10.SetReadOnly(true);
  Edit7.Clear();
  // With no current line, the panel stays in edit state, Edit9 and Edit10 are read-only and only
  // the message shows.
  if (!HasLines()) {
    ShowMessage(std::string(kNoSuchPurposeMessage));
    return;
  }
  TDataSet& line = q_find2.Rows();
  const auto text = [&line](const char* column) { return line.FieldByName(column)->AsString(); };
  // An ACCESSORY_TYPE of "1" gives index 1, and anything else gives 0. The same index selects both
  // the list and RadioGroup3.
  const int type = text("ACCESSORY_TYPE") == "1" ? 1 : 0;
  LoadProductList(kByNumber, type);
  RadioGroup3.SetItemIndex(type);
  // An item that is not in the list is read straight from the products by its number.
  if (!LocateProduct(kByNumber, text("ACCESSORY_NO"))) ReadItem(text("ACCESSORY_NO"));
  stock_on_hand_ = ItemStock();
  edited_bill_id_ = line.FieldByName("BILL_ID")->AsInteger();
  edited_item_no_ = text("ACCESSORY_NO");
  // The stored quantity is kept so the stock checks can count the line as it was.
  previous_line_qty_ = line.FieldByName("QTY")->AsFloat();
  proj_no_ = text("PROJ_NO");
  proj_type_ = text("PROJ_TYPE");
  CheckBox1.SetChecked(text("FG_GIFT") == "1");
  Edit9.SetText(text("ACCESSORY_NO"));
  Edit10.SetText(text("ACCESSORY_NAME"));
  MaskEdit12.SetText(FloatToStr(previous_line_qty_));
  MaskEdit13.SetText(FloatToStr(line.FieldByName("PRICE")->AsFloat()));
  MaskEdit14.SetText(FloatToStr(line.FieldByName("DISC_RATE")->AsFloat()));
  ShowLineAmount();
  ShowStockBox();
  MaskEdit12.SetFocus();
}

void Tedit_fill::RadioGroup2Click(TObject*) {
  LoadProductList(RadioGroup2.ItemIndex(), RadioGroup3.ItemIndex());
  (RadioGroup2.ItemIndex() == kByNumber ? Edit9 : Edit10).SetFocus();
}

void Tedit_fill::RadioGroup3Click(TObject*) {
  LoadProductList(RadioGroup2.ItemIndex(), RadioGroup3.ItemIndex());
  TDataSet& products = Query_Find_Acc.Rows();
  // The stock flag follows the first row of the new list, or is emptied when the list has none.
  // The rest of item_ is unchanged.
  item_.stock_flag = products.IsEmpty() ? std::string() : products.FieldByName("cut_stock")->AsString();
  ShowStockBox();
}

void Tedit_fill::Edit7KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  TDataSet& products = Query_Find_Acc.Rows();
  if (!products.Active() || products.IsEmpty()) return;
  // After a miss the line takes the row that was current before.
  LocateProduct(RadioGroup2.ItemIndex(), Edit7.Text());
  DBGrid3CellClick(nullptr);
}

void Tedit_fill::Edit9KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  // In edit mode the number cannot change, so Enter only moves on to the quantity.
  if (Edit9.ReadOnly()) {
    MaskEdit12.SetFocus();
    return;
  }
  // A number typed in full picks its item as a click on its row does, also
  // one of the type the list does not show.
  query_temp.Open({kItemOfNumber, {{"q_t_no", Variant(Edit9.Text())}}});
  TDataSet& row = query_temp.Rows();
  if (row.IsEmpty()) {
    row.Close();
    ShowMessage(std::string(kNoSuchPurposeMessage));
    Edit9.SetFocus();
    return;
  }
  PickItemOfRow(row);
  row.Close();
}

void Tedit_fill::DBGrid3CellClick(TColumn*) {
  TDataSet& row = Query_Find_Acc.Rows();
  if (!row.Active() || row.IsEmpty()) return;
  PickItemOfRow(row);
}

void Tedit_fill::PickItemOfRow(TDataSet& row) {
  item_ = ItemOfRow(row);
  // In sale mode the price is the selling price; in any other mode it is the buying price.
  const double price = row.FieldByName(mode_ == GoodsMode::kSale ? "pro_sprice" : "pro_bprice")->AsFloat();
  Edit9.SetText(item_.no);
  Edit10.SetText(item_.name);
  stock_on_hand_ = ItemStock();
  MaskEdit13.SetText(FloatToStr(price));
  // Quantity 1 and discount 0 are filled in only for a new line. Editing keeps the amounts already
  // typed.
  if (LineState() == LineEntryState::kAdd) {
    MaskEdit12.SetText("1");
    MaskEdit14.SetText("0");
  }
  ShowLineAmount();
  ShowStockBox();
  MaskEdit12.SetFocus();
}

double Tedit_fill::StockAfterLine(double stock, double qty) const {
  // The stored line's quantity counts in the stock of its own item only.
  const double previous = item_.no == edited_item_no_ ? previous_line_qty_ : 0;
  return mode_ == GoodsMode::kSale ? stock - qty + previous : stock + qty - previous;
}

std::string Tedit_fill::ShortageMessage(double stock_after, double qty) const {
  // At most what the stock leaves for a sale, at least what it needs kept for a purchase.
  const double figure = mode_ == GoodsMode::kSale ? stock_after + qty : qty - stock_after;
  return std::string(kStockShortMessage) + FloatToStr(figure);
}

std::string Tedit_fill::ItemTheLineLeaves() const {
  // A sale line moved off its item gives that stock back; a purchase line takes it away.
  const bool leaves = LineState() == LineEntryState::kEdit && mode_ == GoodsMode::kPurchase &&
                      !edited_item_no_.empty() && edited_item_no_ != item_.no;
  return leaves ? edited_item_no_ : std::string();
}

std::optional<double> Tedit_fill::CountedStockOf(const std::string& pro_no) {
  query_temp.Open({kItemOfNumber, {{"q_t_no", Variant(pro_no)}}});
  TDataSet& row = query_temp.Rows();
  // An unknown item, or one whose stock is not counted, gives nullopt. The opening figure is its
  // pro_total.
  const bool counted = !row.IsEmpty() && row.FieldByName("cut_stock")->AsString() == "1";
  const double opening = counted ? row.FieldByName("pro_total")->AsFloat() : 0;
  row.Close();
  if (!counted) return std::nullopt;
  return ::StockOnHand(kAlias, pro_no, opening);
}

std::optional<std::string> Tedit_fill::StockShortageOf(bool counted, const std::string& left_item, double qty,
                                                       bool stored) {
  // With stored false, the stock does not yet hold this line's change, so StockAfterLine applies
  // it. With stored true, the line is already saved and the stock is compared as it is.
  // stock_on_hand_ is updated only by the check before saving.
  if (counted) {
    const double stock = ItemStock();
    if (!stored) stock_on_hand_ = stock;
    const double after = stored ? stock : StockAfterLine(stock, qty);
    if (after < 0) return ShortageMessage(after, qty);
  }
  if (left_item.empty()) return std::nullopt;
  const std::optional<double> stock = CountedStockOf(left_item);
  if (!stock) return std::nullopt;
  // Its stock as it stood before the line left it.
  const double before = stored ? *stock + previous_line_qty_ : *stock;
  if (before - previous_line_qty_ >= 0) return std::nullopt;
  return std::string(kStockShortMessage) + "รหัส : " + left_item + " จำนวนที่มี " + FloatToStr(before);
}

void Tedit_fill::ShowShortage(const std::string& message) {
  ShowMessage(message);
  MaskEdit12.SetFocus();
}

void Tedit_fill::Button9Click(TObject*) {
  // The item is the one of the number saved, whether it was picked or typed;
  // an unknown number is told before the amounts are read.
  if (!ReadItem(Edit9.Text())) {
    ShowMessage(std::string(kNoSuchPurposeMessage));
    return;
  }
  // Never cut: a name too long for the line is shortened by the user.
  if (!TextFitsColumn(LineName(), LineTable(), "accessory_name", kGoodsNameTooLong)) {
    Edit10.SetFocus();
    return;
  }
  const LineAmounts amounts = ReadTypedAmounts();
  const bool counted = item_.stock_flag == "1";
  // A flag that is neither "0" nor "1", such as an empty one, is refused with a message worked
  // from a stock of 0; for example, a sale of 2 reports 0.
  if (item_.stock_flag != "0" && !counted) {
    ShowShortage(ShortageMessage(StockAfterLine(0, amounts.qty), amounts.qty));
    return;
  }
  // Both items' stock: the line's item, and the one a purchase line moved
  // off meanwhile, which loses the line's quantity.
  const std::string left_item = ItemTheLineLeaves();
  if (const std::optional<std::string> shortage = StockShortageOf(counted, left_item, amounts.qty, false)) {
    ShowShortage(*shortage);
    return;
  }
  const std::vector<QueryParameter> parameters = LineParameters(amounts.qty, amounts.price, amounts.disc_rate,
                                                                amounts.total);
  const std::string table = LineTable();
  // Called only when it is set, once every check has passed and before anything is written.
  if (AfterStockCheck) AfterStockCheck();
  const bool add = LineState() == LineEntryState::kAdd;
  // Stays kFailed if the save throws a StockShortage. Any other exception is not caught here.
  DocumentSaveResult saved = DocumentSaveResult::kFailed;
  try {
    saved = SaveLineUnderDocument(Database1, q_add_edit, Tables(), current_bill_no_, kLineLockMessage, [&] {
      if (add) {
        Execute({{" insert into " + table + " ",
                  " (bill_no, bill_date, cust_no, accessory_no, accessory_name, accessory_type, accessory_sn,",
                  " proj_no ,  proj_type , qty , unit_name , price, disc_rate , tax_status , tax_rate , ",
                  " warn_term , warn_date , total , p_bill , ",
                  " fg_clear , fg_end , stk_post , sale_no, fg_gift ) ", " values ",
                  " (:pbill_no,:pbill_date,:pcust_no, ",
                  " :paccessory_no,:paccessory_name,:paccessory_type,:paccessory_sn, ",
                  " :pproj_no,:pproj_type,:pqty,:punit_name,:pprice,:pdisc_rate,:ptax_status,:ptax_rate, ",
                  " :pwarn_term,:pwarn_date,:ptotal,:pp_bill,:pfg_clear,:pfg_end,:pstk_post,:psale_no,:pfg_gift ) "},
                 parameters});
      } else {
        Execute({{" update " + table + " ", " set ", " bill_no=:pbill_no,bill_date=:pbill_date, ",
                  " cust_no=:pcust_no,accessory_no=:paccessory_no,accessory_name=:paccessory_name, ",
                  " accessory_type=:paccessory_type,accessory_sn=:paccessory_sn,proj_no=:pproj_no,"
                  "proj_type=:pproj_type,qty=:pqty, ",
                  " unit_name=:punit_name,price=:pprice, ", " disc_rate=:pdisc_rate,tax_status=:ptax_status, ",
                  " tax_rate=:ptax_rate,warn_term=:pwarn_term,warn_date=:pwarn_date, ",
                  " total=:ptotal,p_bill=:pp_bill,fg_clear=:pfg_clear,fg_end=:pfg_end, ",
                  " stk_post=:pstk_post,sale_no=:psale_no,fg_gift=:pfg_gift  ", " where bill_id =:pbill_id "},
                 parameters});
        // An edited line another user deleted leaves no row to update.
        if (q_add_edit.RowsAffected() == 0) return false;
      }
      // Another copy may have committed a line of the items since the check
      // above: their stock is summed again with this line in place, under its
      // locks.
      if (const std::optional<std::string> shortage = StockShortageOf(counted, left_item, amounts.qty, true))
        throw StockShortage{*shortage};
      return true;
    });
  } catch (const StockShortage& shortage) {
    ShowShortage(shortage.message);
    return;
  }
  // Reached whenever no StockShortage was thrown. A document that is gone reloads the document
  // list; otherwise the lines of Edit16's number and the total are reloaded.
  CloseLinePanel();
  if (saved == DocumentSaveResult::kDocumentGone) {
    LoadDocumentList();
  } else {
    LoadDocumentLines(Edit16.Text());
    RecalcDocumentTotal();
  }
  Button5.SetFocus();
}

std::vector<QueryParameter> Tedit_fill::LineParameters(double qty, double price, double disc_rate, double total) {
  const Variant empty{std::string()};
  // Uncounted items take 5 in either mode. Counted items take 1 in sale mode and 2 otherwise.
  const int32_t post = item_.stock_flag == "0" ? kUncountedPost
                       : mode_ == GoodsMode::kSale ? kSalePost
                                                   : kPurchasePost;
  std::vector<QueryParameter> parameters{
      {"pbill_no", Variant(current_bill_no_)},
      {"pbill_date", Variant::Date(ThaiTextToDate(Edit19.Text()))},
      // Every line carries the document's party and staff member.
      {"pcust_no", Variant(Edit1.Text())},
      {"paccessory_no", Variant(Edit9.Text())},
      {"paccessory_name", Variant(LineName())},
      {"paccessory_type", Variant(item_.type)},
      {"paccessory_sn", empty},
      {"pproj_no", Variant(proj_no_)},
      {"pproj_type", Variant(proj_type_)},
      {"pqty", Variant(qty)},
      {"punit_name", Variant(item_.unit)},
      {"pprice", Variant(price)},
      {"pdisc_rate", Variant(disc_rate)},
      {"ptax_status", empty},
      {"ptax_rate", Variant(item_.tax_rate)},
      {"pwarn_term", empty},
      {"pwarn_date", empty},
      {"ptotal", Variant(total)},
      {"pp_bill", empty},
      {"pfg_clear", Variant(std::string("0"))},
      {"pfg_end", empty},
      {"pstk_post", Variant(post)},
      {"psale_no", Variant(sale_staff_no_)},
      {"pfg_gift", Variant(std::string(CheckBox1.Checked() ? "1" : "0"))},
  };
  // The same list serves the insert and the update. Only the update's where clause uses pbill_id,
  // so it is added only when editing.
  if (LineState() == LineEntryState::kEdit) parameters.push_back({"pbill_id", Variant(edited_bill_id_)});
  return parameters;
}

std::string Tedit_fill::LineName() const {
  // A name left blank is the item's own.
  return Trim(Edit10.Text()).empty() ? item_.name : Edit10.Text();
}

void Tedit_fill::Button7Click(TObject*) {
  // Needs a current line. The total is worked out again even when the answer is No.
  if (!HasLines()) return;
  if (MessageDlg(std::string(kDeleteQuestion), mtConfirmation, {mbYes, mbNo}) == mrYes) {
    // The id is read before the transaction, from the line that was current when the question was
    // answered.
    const int32_t bill_id = q_find2.Rows().FieldByName("BILL_ID")->AsInteger();
    InTransaction(Database1, kLineLockMessage, [&] {
      Execute({{std::string(" delete from ") + LineTable() + " ", " where bill_id =:q_bill_id "},
               {{"q_bill_id", Variant(bill_id)}}});
    });
    // Reloaded so that the edit and delete buttons follow the lines left.
    LoadDocumentLines(current_bill_no_);
  }
  RecalcDocumentTotal();
}
