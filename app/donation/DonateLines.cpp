// The line side of the donation window: the line list and its total, the line
// entry panel with the purpose catalogue, and the saving and deleting of lines,
// each in a transaction of its own.
#include <exception>
#include <string>
#include <vector>

#include "app/core/ColumnSum.h"
#include "app/core/LineAmounts.h"
#include "app/core/LockedRead.h"
#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"
#include "app/donation/DonationStatements.h"
#include "app/donation/ReportParts.h"
#include "app/donation/cdonate.h"
#include "engine/access/Query.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Dialogs.h"

namespace {

// The purpose catalogue of m_donate, unordered; kPurposesByCode is the same catalogue ordered by
// code, and OpenPurposes picks one of them.
const std::vector<std::string> kPurposes{"select * from  m_donate"};
const std::vector<std::string> kPurposesByCode{" select * from m_donate ", " order by accessory_no "};

// LineParameters fills every :p name here. The INSERT takes no bill_id.
const std::vector<std::string> kInsertLine{
    " insert into donate ",
    " (bill_no, bill_date, cust_no, accessory_no, accessory_name, accessory_type, accessory_sn,",
    " proj_no ,  proj_type , qty , unit_name , price, disc_rate , tax_status , tax_rate , ",
    " warn_term , warn_date , total , p_bill , ",
    " fg_clear , fg_end , stk_post , sale_no ) ",
    " values ",
    " (:pbill_no,:pbill_date,:pcust_no, ",
    " :paccessory_no,:paccessory_name,:paccessory_type,:paccessory_sn, ",
    " :pproj_no,:pproj_type,:pqty,:punit_name,:pprice,:pdisc_rate,:ptax_status,:ptax_rate, ",
    " :pwarn_term,:pwarn_date,:ptotal,:pp_bill,:pfg_clear,:pfg_end,:pstk_post,:psale_no ) "};
// These are the same columns as kInsertLine, plus :pbill_id for the row being edited, which
// LineParameters adds only in the edit state.
const std::vector<std::string> kUpdateLine{
    " update donate ",
    " set ",
    " bill_no=:pbill_no,bill_date=:pbill_date, ",
    " cust_no=:pcust_no,accessory_no=:paccessory_no,accessory_name=:paccessory_name, ",
    " accessory_type=:paccessory_type,accessory_sn=:paccessory_sn,proj_no=:pproj_no,proj_type=:pproj_type,qty=:pqty, ",
    " unit_name=:punit_name,price=:pprice, ",
    " disc_rate=:pdisc_rate,tax_status=:ptax_status, ",
    " tax_rate=:ptax_rate,warn_term=:pwarn_term,warn_date=:pwarn_date, ",
    " total=:ptotal,p_bill=:pp_bill,fg_clear=:pfg_clear,fg_end=:pfg_end, ",
    " stk_post=:pstk_post,sale_no=:psale_no  ",
    " where bill_id =:pbill_id "};
// Deletes one line by its id; Button7Click passes the id of the list's current line.
const std::vector<std::string> kDeleteLine{" delete from donate ", " where bill_id =:q_bill_id "};

// Stock posting of a line: a purpose that keeps no stock, and one that does.
constexpr int32_t kNoStockPost = 5;
// LineParameters chooses kNoStockPost when the purpose's cut_stock is "0", and kStockPost for any
// other value, an empty one included.
constexpr int32_t kStockPost = 1;
// The item index of RadioGroup2 that looks purposes up by accessory_no; any other index looks them
// up by accessory_name.
constexpr int kByCode = 0;

// The same captions label the boxes and are handed with them to ReadLineAmounts.
constexpr const char* kQtyCaption = "จำนวน";
constexpr const char* kPriceCaption = "ราคาหน่วยละ";
constexpr const char* kDiscountCaption = "ลด %";

// The line's amounts; its total is the net after the discount. The discount
// box is hidden, so a blank one is no discount.
LineAmounts ReadAmounts(const TEdit& qty, const TEdit& price, const TEdit& disc_rate) {
  return ReadLineAmounts({&qty, kQtyCaption}, {&price, kPriceCaption}, {&disc_rate, kDiscountCaption, true});
}

std::string GeneralText(const TField& field) {
  // The field's number in general format, as the amount boxes show it.
  return FloatToGeneralText(field.AsFloat());
}

}  // namespace

void Tdonate::BuildLines() {
  // Only these fields are columns; BILL_ID and PROJ_NO are still read from q_find2's rows.
  ShowColumns(DBGrid2, {{"BILL_NO", "เลขที่บริจาค"},
                        {"BILL_DATE", "วันที่"},
                        {"ACCESSORY_NAME", "เงิน หรือ สิ่งของที่บริจาค"},
                        {"QTY", "จำนวน"},
                        {"UNIT_NAME", "หน่วยนับ"},
                        {"PRICE", "ราคา/หน่วย"},
                        {"TOTAL", "รวม"}});
  Button5.OnClick = Bind(this, &Tdonate::Button5Click);
  Button6.OnClick = Bind(this, &Tdonate::Button6Click);
  Button7.OnClick = Bind(this, &Tdonate::Button7Click);
}

void Tdonate::BuildLinePanel() {
  RadioGroup2.OnClick = Bind(this, &Tdonate::RadioGroup2Click);
  DBGrid3.SetDataSource(&DataSource3);
  ShowColumns(DBGrid3, {{"accessory_no", "รหัส"}, {"accessory_name", "ชื่อ"}});
  DBGrid3.OnCellClick = Bind(this, &Tdonate::DBGrid3CellClick);
  MakeLabel(*this, "Label12", kQtyCaption, 310, 103, 90, &Panel1);
  MakeLabel(*this, "Label13", kPriceCaption, 310, 155, 90, &Panel1);
  // The discount label and box are hidden, and the box is disabled. Its text is still read and
  // saved.
  MakeLabel(*this, "Label14", kDiscountCaption, 500, 155, 40, &Panel1).Hide();
  MakeLabel(*this, "Label15", "เป็นเงิน", 310, 181, 90, &Panel1);
  MaskEdit14.Hide();
  MaskEdit14.SetEnabled(false);
  Edit7.OnKeyPress = Bind(this, &Tdonate::Edit7KeyPress);
  Edit9.OnKeyPress = Bind(this, &Tdonate::Edit9KeyPress);
  MaskEdit12.OnExit = Bind(this, &Tdonate::MaskEdit12Exit);
  MaskEdit13.OnExit = Bind(this, &Tdonate::MaskEdit13Exit);
  Button9.OnClick = Bind(this, &Tdonate::Button9Click);
}

void Tdonate::OpenPurposes(bool ordered) {
  // Reopens the catalogue with no parameters, so the rows of any earlier search are replaced.
  Query_Find_Acc.Open({ordered ? kPurposesByCode : kPurposes, {}});
}

void Tdonate::ShowLines() {
  // While the lines' data source is disabled nothing is read, and total_ keeps its last value.
  if (!DataSource2.Enabled()) return;
  OpenLines({kLinesOfDonation, {{"qbill_no", Variant(current_number_)}}}, {"TOTAL"});
  ShowTotal();
}

void Tdonate::ShowTotal() {
  // total_ takes what ShowLinesTotal shows for this donation's lines in table donate.
  total_ = ShowLinesTotal("donate", current_number_);
}

void Tdonate::Button5Click(TObject*) {
  // Starts a new line: the search is by code, code and name can be typed, every box is empty, and
  // no purpose or edited line is kept from before.
  BeginLineEntry(LineEntryState::kAdd);
  RadioGroup2.SetItemIndex(kByCode);
  RadioGroup2.SetEnabled(true);
  Edit9.SetReadOnly(false);
  Edit10.SetReadOnly(false);
  Edit8.SetReadOnly(false);
  purpose_ = {};
  edited_line_ = {};
  // A new line takes the project number of the list's current line when there is one; its project
  // type stays empty.
  if (HasLines()) edited_line_.proj_no = q_find2.Rows().FieldByName("PROJ_NO")->AsString();
  for (TEdit* box :
       {&Edit7, &Edit9, &Edit10, &Edit8, static_cast<TEdit*>(&MaskEdit12), static_cast<TEdit*>(&MaskEdit13),
        static_cast<TEdit*>(&MaskEdit14), static_cast<TEdit*>(&MaskEdit15)})
    box->Clear();
  Edit7.SetFocus();
}

void Tdonate::Button6Click(TObject*) {
  // Edits the list's current line. Code and name are fixed; only the unit and the amounts change.
  BeginLineEntry(LineEntryState::kEdit);
  RadioGroup2.SetItemIndex(kByCode);
  Edit9.SetReadOnly(true);
  Edit10.SetReadOnly(true);
  Edit8.SetReadOnly(false);
  TDataSet& line = q_find2.Rows();
  StrToInt(line.FieldByName("ACCESSORY_TYPE")->AsString());
  // The catalogue is reopened by code, so locating the line's code by code also keeps its
  // cut_stock.
  OpenPurposes(true);
  LocatePurpose(kByCode, line.FieldByName("ACCESSORY_NO")->AsString());
  // This id becomes the UPDATE's :pbill_id in LineParameters and is used to find the line again
  // after the save.
  edited_line_.bill_id = line.FieldByName("BILL_ID")->AsInteger();
  LoadLine();
  // Edit7 is the search box; Enter there runs the search in Edit7KeyPress.
  Edit7.Clear();
  Edit7.SetFocus();
}

void Tdonate::LoadLine() {
  TDataSet& line = q_find2.Rows();
  // An empty list has no line to load, and the boxes keep what they had.
  if (line.IsEmpty()) {
    ShowMessage(std::string(kNoSuchPurposeMessage));
    return;
  }
  edited_line_.proj_no = line.FieldByName("PROJ_NO")->AsString();
  edited_line_.proj_type = line.FieldByName("PROJ_TYPE")->AsString();
  // Price and discount are kept apart from the boxes, so that Edit7KeyPress and
  // PickPurposeOfCurrentRow can put them back while editing.
  edited_line_.price = GeneralText(*line.FieldByName("PRICE"));
  edited_line_.disc_rate = GeneralText(*line.FieldByName("DISC_RATE"));
  Edit9.SetText(line.FieldByName("ACCESSORY_NO")->AsString());
  Edit10.SetText(line.FieldByName("ACCESSORY_NAME")->AsString());
  MaskEdit12.SetText(GeneralText(*line.FieldByName("QTY")));
  Edit8.SetText(line.FieldByName("UNIT_NAME")->AsString());
  MaskEdit13.SetText(edited_line_.price);
  MaskEdit14.SetText(edited_line_.disc_rate);
  ShowLineAmount();
}

bool Tdonate::LocatePurpose(int mode, const std::string& text) {
  TDataSet& purposes = Query_Find_Acc.Rows();
  // Partial key: "10" finds the first row, in the catalogue's order, whose code starts with "10".
  // A closed catalogue finds nothing.
  const bool found = purposes.Active() &&
                     purposes.Locate(mode == kByCode ? "accessory_no" : "accessory_name", Variant(text), {loPartialKey});
  // Only a search by code keeps the purpose's cut_stock; a search by name leaves the one kept
  // before.
  if (found) KeepPurposeOfCurrentRow(mode == kByCode);
  return found;
}

void Tdonate::KeepPurposeOfCurrentRow(bool with_cut_stock) {
  TDataSet& row = Query_Find_Acc.Rows();
  const auto text = [&row](const char* column) { return row.FieldByName(column)->AsString(); };
  purpose_.no = text("accessory_no");
  purpose_.name = text("accessory_name");
  purpose_.sn = text("accessory_sn");
  purpose_.type = text("accessory_type");
  purpose_.unit = text("accessory_unit");
  if (with_cut_stock) purpose_.cut_stock = text("cut_stock");
}

void Tdonate::ApplyStockRule() {
  // Only a purpose whose cut_stock is "Y" lets its name be typed. The cursor then goes to the
  // name; otherwise it goes to the quantity.
  const bool name_typed = purpose_.cut_stock == "Y";
  Edit10.SetReadOnly(!name_typed);
  (name_typed ? static_cast<TEdit&>(Edit10) : MaskEdit12).SetFocus();
}

LineAmounts Tdonate::TypedAmounts() const {
  return ReadAmounts(MaskEdit12, MaskEdit13, MaskEdit14);
}

void Tdonate::RadioGroup2Click(TObject*) {
  // Switching between code and name reopens the catalogue ordered by code and moves to the box for
  // the chosen way.
  OpenPurposes(true);
  (RadioGroup2.ItemIndex() == kByCode ? Edit9 : Edit10).SetFocus();
}

void Tdonate::Edit7KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  const std::string shown_code = Edit9.Text();
  // Whether or not Locate finds a match, the boxes below are filled from the catalogue's current
  // row, which a failed Locate leaves where it was.
  LocatePurpose(RadioGroup2.ItemIndex(), Edit7.Text());
  TDataSet& row = Query_Find_Acc.Rows();
  if (row.Active() && !row.IsEmpty()) {
    const std::string code = row.FieldByName("accessory_no")->AsString();
    Edit9.SetText(code);
    Edit10.SetText(row.FieldByName("accessory_name")->AsString());
    // The unit typed for the purpose shown stays; another purpose brings its own.
    if (code != shown_code) Edit8.SetText(row.FieldByName("accessory_unit")->AsString());
  }
  // A new line starts from zero amounts. An edited line gets back its kept price and discount, and
  // its amount is recomputed.
  if (LineState() == LineEntryState::kAdd) {
    for (TMaskEdit* box : {&MaskEdit12, &MaskEdit13, &MaskEdit14, &MaskEdit15}) box->SetText("0");
  } else if (LineState() == LineEntryState::kEdit) {
    MaskEdit13.SetText(edited_line_.price);
    MaskEdit14.SetText(edited_line_.disc_rate);
    ShowLineAmount();
  }
  ApplyStockRule();
}

void Tdonate::Edit9KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  // While editing, the code is fixed, so Enter only moves on to the name.
  if (Edit9.ReadOnly()) {
    Edit10.SetFocus();
    return;
  }
  // A code typed in full picks its purpose as a click on its row does.
  TDataSet& purposes = Query_Find_Acc.Rows();
  // An exact match here, unlike the partial search from Edit7; when it fails, the cursor stays in
  // the code box.
  if (!purposes.Active() || !purposes.Locate("accessory_no", Variant(Edit9.Text()), {})) {
    ShowMessage(std::string(kNoSuchPurposeMessage));
    Edit9.SetFocus();
    return;
  }
  PickPurposeOfCurrentRow();
}

void Tdonate::DBGrid3CellClick(TColumn*) {
  TDataSet& row = Query_Find_Acc.Rows();
  // A click on a closed or empty catalogue picks nothing.
  if (!row.Active() || row.IsEmpty()) return;
  PickPurposeOfCurrentRow();
}

void Tdonate::PickPurposeOfCurrentRow() {
  TDataSet& row = Query_Find_Acc.Rows();
  // cut_stock is kept too, so ApplyStockRule below follows this purpose's rule.
  KeepPurposeOfCurrentRow(true);
  Edit9.SetText(purpose_.no);
  Edit10.SetText(purpose_.name);
  Edit8.SetText(purpose_.unit);
  // The price always comes from the catalogue's price_1, even when editing; the discount stays
  // that of the edited line.
  MaskEdit13.SetText(GeneralText(*row.FieldByName("price_1")));
  if (LineState() == LineEntryState::kAdd) {
    // A new line starts at quantity 1 with no discount.
    MaskEdit12.SetText("1");
    MaskEdit14.SetText("0");
  } else {
    MaskEdit14.SetText(edited_line_.disc_rate);
  }
  ShowLineAmount();
  ApplyStockRule();
}

void Tdonate::CloseLinePanel() {
  DocumentWindow::CloseLinePanel();
  // The unit box becomes read-only again, after Button5 and Button6 opened it for typing.
  Edit8.SetReadOnly(true);
}

void Tdonate::RecomputeAmountOnLeaving() {
  // Leaving the quantity or price box with text that is no number clears the amount instead of
  // raising.
  try {
    ShowLineAmount();
  } catch (const EConvertError&) {
    MaskEdit15.Clear();
  }
}

void Tdonate::MaskEdit12Exit(TObject*) {
  RecomputeAmountOnLeaving();
}

void Tdonate::MaskEdit13Exit(TObject*) {
  RecomputeAmountOnLeaving();
}

void Tdonate::Button9Click(TObject*) {
  // The purpose is that of the code as saved, whether it was picked or typed;
  // an unknown code is told before the amounts are read.
  query_temp.Open({kPurposeOfCode, {{"qaccessory_no", Variant(Edit9.Text())}}});
  TDataSet& found = query_temp.Rows();
  if (found.IsEmpty()) {
    // Closed before the message, as on the found path, so query_temp is left closed either way.
    found.Close();
    ShowMessage(std::string(kNoSuchPurposeMessage));
    return;
  }
  purpose_.type = found.FieldByName("accessory_type")->AsString();
  purpose_.cut_stock = found.FieldByName("cut_stock")->AsString();
  found.Close();

  const LineAmounts amounts = ReadTypedAmounts();
  const std::vector<QueryParameter> parameters = LineParameters(amounts.qty, amounts.price, amounts.disc_rate,
                                                                amounts.total);
  // The state is taken before the save, so the list can be shown afterwards as after an add or an
  // edit.
  const bool add = LineState() == LineEntryState::kAdd;
  const DocumentSaveResult saved =
      SaveLineUnderDocument(Database1, q_add_edit, kDonationTables, current_number_, kLineLockMessage, [&] {
        Execute({add ? kInsertLine : kUpdateLine, parameters});
        // An edited line another user deleted leaves no row to update.
        return add || q_add_edit.RowsAffected() != 0;
      });
  // The panel closes whatever result comes back. When the donation itself is gone, the stored
  // donations are shown instead of its lines.
  CloseLinePanel();
  if (saved == DocumentSaveResult::kSaved) ShowSavedLines(add ? SavedLine::kNew : SavedLine::kEdited);
  // The lines stored now, as after a delete.
  if (saved == DocumentSaveResult::kLineGone) ShowSavedLines(SavedLine::kDeleted);
  if (saved == DocumentSaveResult::kDocumentGone) ShowDonationsStored();
  Button5.SetFocus();
}

void Tdonate::ShowSavedLines(SavedLine line) {
  // ShowLines runs through ReadPastTableLocks with kLockedReadRetry; when that reports false, only
  // kSavedButLockedMessage is shown.
  const bool shown = ReadPastTableLocks(kLockedReadRetry, [&] {
    ShowLines();
    TDataSet& lines = q_find2.Rows();
    // A new line has the highest id of its donation.
    if (line == SavedLine::kNew) lines.Last();
    // An edited line is found again by its kept id; after a delete, the list stays where ShowLines
    // leaves it.
    if (line == SavedLine::kEdited) lines.Locate("BILL_ID", Variant(edited_line_.bill_id), {});
  });
  if (!shown) ShowMessage(std::string(kSavedButLockedMessage));
}

std::vector<QueryParameter> Tdonate::LineParameters(double qty, double price, double disc_rate, double net) {
  // Parameters with no value here get an empty string, not null.
  const Variant empty{std::string()};
  std::vector<QueryParameter> parameters{
      {"pbill_no", Variant(current_number_)},
      {"pbill_date", Variant::Date(ThaiTextToDate(Edit19.Text()))},
      {"pcust_no", Variant(DonationCustNo)},
      {"paccessory_no", Variant(Edit9.Text())},
      {"paccessory_name", Variant(Edit10.Text())},
      {"paccessory_type", Variant(purpose_.type)},
      {"paccessory_sn", empty},
      {"pproj_no", Variant(edited_line_.proj_no)},
      {"pproj_type", Variant(edited_line_.proj_type)},
      {"pqty", Variant(qty)},
      {"punit_name", Variant(Edit8.Text())},
      {"pprice", Variant(price)},
      {"pdisc_rate", Variant(disc_rate)},
      {"ptax_status", empty},
      {"ptax_rate", Variant(0.0)},
      {"pwarn_term", empty},
      {"pwarn_date", empty},
      {"ptotal", Variant(net)},
      {"pp_bill", empty},
      {"pfg_clear", Variant(std::string("0"))},
      {"pfg_end", empty},
      {"pstk_post", Variant(purpose_.cut_stock == "0" ? kNoStockPost : kStockPost)},
      {"psale_no", Variant(donation_staff_no_)},
  };
  // Only kUpdateLine names :pbill_id, so it is added only while editing.
  if (LineState() == LineEntryState::kEdit) parameters.push_back({"pbill_id", Variant(edited_line_.bill_id)});
  return parameters;
}

void Tdonate::Button7Click(TObject*) {
  TDataSet& line = q_find2.Rows();
  // Nothing happens on an empty list or on a "No" answer.
  if (!HasLines()) return;
  if (MessageDlg(std::string(kDeleteQuestion), mtConfirmation, {mbYes, mbNo}) == mrYes) {
    // The id is read from the list's current row before the transaction starts.
    const int32_t bill_id = line.FieldByName("BILL_ID")->AsInteger();
    // The list is read again only when InTransaction reports the delete as done.
    if (InTransaction(Database1, kLineLockMessage, [&] { Execute({kDeleteLine, {{"q_bill_id", Variant(bill_id)}}}); }))
      ShowSavedLines(SavedLine::kDeleted);
  }
}
