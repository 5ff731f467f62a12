/*
 * Builds the purchase and income money reports on ReportWindow from a MoneyReportKind. The kind
 * supplies the statement, the grid and printed columns, the titles, and whether tax applies. On
 * first activation a taxed kind reads the tax status and rate from hotel_sys. Each run ends in
 * RunDone, which sums the total column, works out the tax and grand total, and shows them in the
 * totals panel. Printing copies the same three values into the summary band. Tr_Sale_H takes its
 * kind from myVar.SaleReportType and narrows the rows to that item kind before the shared order
 * line.
 */
#include "app/temple/r_buy_sale_h.h"

#include <string_view>
#include <tuple>
#include <utility>

#include "app/core/ColumnSum.h"
#include "app/core/ReportItems.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"
#include "platform/db/DB.h"
#include "platform/report/TextItems.h"
#include "platform/rtl/NumberText.h"

namespace {

constexpr const char* kAmountMask = "##,###,##0.00";
// The two known values of hotel_sys.tax_status. Any other value leaves the tax labels as
// BuildTotals and BuildReportItems set them.
constexpr const char* kTaxed = "1";
constexpr const char* kUntaxed = "0";
constexpr int kSumCaptionWidth = 90;  // "รวมทั้งสิ้น"

// Purchases read only bills with fg_clear "0" and are taxed. They have a run caption, so the run
// button goes through SpeedButton1Click.
const MoneyReportKind kPurchases{
    "d_r_buy_h",
    "รายงานการซื้อ ",
    "รายงานการซื้อ",
    {"select fill_no , fill_date , mem_no , accessory_name ,  total , fg_clear from h_fill ",
     " where ((fill_date >=:mBegin) and (fill_date <=:mEnd)) ", " and fg_clear = \"0\" "},
    " order by fill_date ",
    "รหัสผู้ขาย",
    "ชื่อสินค้า",
    "fill_no",
    "fill_date",
    true,
    0,
    "รายงานซื้อ  "};

MoneyReportKind IncomeKind(const std::string& type) {
  static const char* const kTitles[] = {"รายได้จากค่าศาลา อาคาร ที่ดิน", " รายได้จากค่าสาธารณูปโภค",
                                        " รายได้จากเครื่องอัฐบริขาร - เครื่องประกอบพิธี"};
  const bool known = type == "0" || type == "1" || type == "2";
  // The type's digit picks the title, so "1" gives the second one. Anything but "0" to "2", empty
  // included, falls back to "รายงานการขาย". Because known is tested first, type[0] is read only
  // for those three one-character strings.
  const char* title = known ? kTitles[type[0] - '0'] : "รายงานการขาย";
  return {"d_r_sale_h",
          title,
          title,
          {"select work_no , work_date , mem_no , accessory_name , total , fg_clear from h_temple ",
           " where ((work_date >=:mBegin) and (work_date <=:mEnd)) "},
          " order by work_date ",
          "รหัสฆราวาส",
          "รายการ",
          "work_no",
          "work_date",
          false,
          1,
          nullptr};
}

ReportLayout MoneyLayout(const MoneyReportKind& kind) {
  ReportLayout layout;
  layout.shape = ReportShape::Period;
  layout.period_start = ReportPeriodStart::CurrentMonth;
  layout.alias = kind.alias;
  layout.caption = kind.caption;
  layout.title = kind.title;
  layout.top = kind.left;
  layout.left = kind.left;
  layout.statement = kind.statement;
  layout.print_buttons = {{"พิมพ์", "1"}};
  layout.grid_columns = {{kind.number_field, "ใบสำคัญเลขที่"},
                         {kind.date_field, "วันที่"},
                         {"mem_no", kind.member_title},
                         {"accessory_name", kind.name_title},
                         {"total", "รวม"}};
  return layout;
}

TLabel* TotalLabel(TForm& form, const char* name, const char* caption, int left, TPanel* panel) {
  TLabel& label = MakeLabel(form, name, caption, left, 8, 110, panel);
  return &label;
}

// The column of the first row of the statement; empty without a row.
std::string FirstValue(WindowQuery& query, const char* statement, const char* column) {
  // The query closes again before returning, leaving Query1 closed for the report's run.
  query.Open({{statement}, {}});
  TDataSet& rows = query.Rows();
  const std::string value = rows.IsEmpty() ? std::string() : rows.FieldByName(column)->AsString();
  rows.Close();
  return value;
}

}  // namespace

Tr_Buy_H::Tr_Buy_H(TComponent* owner) : Tr_Buy_H(owner, SqlQueries()) {}
Tr_Buy_H::Tr_Buy_H(TComponent* owner, const WindowQueryFactory& make_query)
    : Tr_Buy_H(owner, make_query, kPurchases) {}

Tr_Buy_H::Tr_Buy_H(TComponent* owner, const WindowQueryFactory& make_query, const MoneyReportKind& kind)
    : ReportWindow(owner, MoneyLayout(kind), make_query), kind_(kind) {
  RadioGroup1->SetVisible(false);
  // Only kinds with a run caption route the run button through SpeedButton1Click. The income kinds
  // leave its click untouched here.
  if (kind_.run_caption != nullptr) RunButton->OnClick = Bind(this, &Tr_Buy_H::SpeedButton1Click);
  Picker1->OnCloseUp = Bind(this, &Tr_Buy_H::Picker1CloseUp);
  Picker2->OnCloseUp = Bind(this, &Tr_Buy_H::Picker2CloseUp);
  OnActivate = Bind(this, &Tr_Buy_H::Activate);
  QuickRep1.BeforePrint = Bind(this, &Tr_Buy_H::QrSale1BeforePrint);
  BuildTotals();
  BuildReportItems();
}

void Tr_Buy_H::BuildTotals() {
  Panel3 = &MakeControl<TPanel>(*this, "Panel3", 0, 0, 0, 32, &ResultPage);
  Panel3->SetAlign(alBottom);
  Label7 = TotalLabel(*this, "Label7", "รวมเงิน", 8, Panel3);
  Label8 = TotalLabel(*this, "Label8", "0", 80, Panel3);
  Label5 = TotalLabel(*this, "Label5", "ภาษี", 200, Panel3);
  Label6 = TotalLabel(*this, "Label6", "0", 260, Panel3);
  Label9 = TotalLabel(*this, "Label9", "รวมทั้งสิ้น", 380, Panel3);
  Label10 = TotalLabel(*this, "Label10", "0.00", 470, Panel3);
  Bevel1 = &MakeControl<TBevel>(*this, "Bevel1", 4, 4, 600, 24, Panel3);
  Bevel1->SetShape(bsFrame);
  // Shown only where the tax status asks for them.
  for (TLabel* label : {Label5, Label6}) label->SetVisible(false);
  // An untaxed kind hides the sum too, leaving only the grand total, which then equals the sum.
  if (!kind_.taxed) {
    for (TLabel* label : {Label7, Label8}) label->SetVisible(false);
  }
}

void Tr_Buy_H::BuildReportItems() {
  const std::vector<PrintedColumnPlace> places =
      PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(),
                   {TextColumn("เลขใบสำคัญ", kind_.number_field, kBillNoWidth),
                    {"วันที่", kind_.date_field, "", kDateWidth},
                    TextColumn(kind_.member_title, "mem_no", kBillNoWidth),
                    TextColumn(kind_.name_title, "accessory_name"),
                    {"จำนวนเงิน", "total", std::string(kMoneyMask), kAmountWidth}},
                   "QRDBText_");
  // The sums under the amounts, each with its caption before it.
  const PrintedColumnPlace& amounts = places.back();
  // Each caption ends where the amount column begins and is 90 wide. The values are
  // right-justified in the column's width at tops 4, 24 and 44.
  auto sum_line = [&](const char* caption_name, const char* caption, const char* value_name, int top) {
    TQRLabel& label = PrintedCaption(SummaryBand, caption_name, caption, amounts.left - kSumCaptionWidth,
                                     kSumCaptionWidth);
    TQRLabel& value = PrintedCaption(SummaryBand, value_name, "", amounts.left, amounts.width);
    value.SetAlignment(taRightJustify);
    label.SetTop(top);
    value.SetTop(top);
    return std::pair(&label, &value);
  };
  std::tie(QRLabel8, QRLabel10) = sum_line("QRLabel8", "รวมเงิน", "QRLabel10", 4);
  std::tie(QRLabel11, QRLabel12) = sum_line("QRLabel11", "ภาษี", "QRLabel12", 24);
  std::tie(QRLabel7, QRLabel13) = sum_line("QRLabel7", "รวมทั้งสิ้น", "QRLabel13", 44);
  // Untaxed kinds print only the grand total line.
  if (!kind_.taxed) {
    for (TQRLabel* label : {QRLabel8, QRLabel10, QRLabel11, QRLabel12}) label->SetEnabled(false);
  }
}

void Tr_Buy_H::Activate(TObject* sender) {
  // Read before FormActivate runs, so the check reflects the state this activation began with.
  const bool first = SetupPending();
  FormActivate(sender);
  if (!first) return;
  // Printing needs no run.
  for (TButton* button : PrintButtons) button->SetEnabled(true);
  if (kind_.taxed) {
    // Both values come from the first hotel_sys row. A missing rate reads as 0, so a taxed status
    // then still gives zero tax.
    tax_status_ = FirstValue(Query1, " select tax_status from hotel_sys ", "tax_status");
    const std::string rate = FirstValue(Query1, " select tax_rate from hotel_sys ", "tax_rate");
    tax_rate_ = rate.empty() ? 0 : StrToFloat(rate);
  }
  for (TLabel* label : {Label8, Label6, Label10}) label->SetCaption("0");
}

void Tr_Buy_H::AddConditions(std::vector<std::string>& lines, std::vector<QueryParameter>&) {
  // Appended after any conditions a subclass adds, so the order clause ends the statement.
  lines.push_back(kind_.order_line);
}

void Tr_Buy_H::RunDone() {
  has_run_ = true;
  for (TButton* button : PrintButtons) button->SetEnabled(true);
  TDataSet& rows = Query1.Rows();
  sum_ = SumColumn(rows, "total");
  rows.First();
  // Tax applies only when the status is "1". A sum of 2000.00 at rate 7 gives 140.00 and a grand
  // total of 2140.00; otherwise the tax is zero and the grand total equals the sum.
  tax_ = tax_status_ == kTaxed ? Currency::FromDouble(sum_.ToDouble() * tax_rate_ / 100) : Currency();
  grand_total_ = sum_ + tax_;
  Label8->SetCaption(sum_.Format(kAmountMask));
  Label6->SetCaption(tax_.Format(kAmountMask));
  Label10->SetCaption(grand_total_.Format(kAmountMask));
  ShowTaxLabels();
}

void Tr_Buy_H::ShowTaxLabels() {
  // Untaxed kinds and unknown statuses change nothing. Status "1" shows the sum and the tax, "0"
  // hides both, and either way the frame is hidden.
  if (!kind_.taxed || (tax_status_ != kTaxed && tax_status_ != kUntaxed)) return;
  for (TLabel* label : {Label7, Label8, Label5, Label6}) label->SetVisible(tax_status_ == kTaxed);
  Bevel1->SetVisible(false);
}

void Tr_Buy_H::SpeedButton1Click(TObject*) {
  const std::string caption = kind_.run_caption;
  SetCaption(caption + "...");
  // The caption gets its text back whether Run throws or not. The exception still propagates, and
  // the result page is shown only after a run that succeeded.
  try {
    Run();
  } catch (...) {
    SetCaption(caption);
    throw;
  }
  SetCaption(caption);
  PageControl1.SetActivePage(&ResultPage);
}

void Tr_Buy_H::Picker1CloseUp(TObject*) {
  // The end date follows the start date, so the period is one day until the end date is picked.
  Picker2->SetDate(Picker1->Date());
  if (has_run_) Run();
}

void Tr_Buy_H::Picker2CloseUp(TObject*) {
  if (has_run_) Run();
}

void Tr_Buy_H::QrSale1BeforePrint(TQuickRep* sender, bool& print_report) {
  QuickRep1BeforePrint(sender, print_report);
  // Prints the values of the last run, so the printout matches the window's panel.
  QRLabel10->SetCaption(sum_.Format(kAmountMask));
  QRLabel12->SetCaption(tax_.Format(kAmountMask));
  QRLabel13->SetCaption(grand_total_.Format(kAmountMask));
  if (kind_.taxed && (tax_status_ == kTaxed || tax_status_ == kUntaxed)) {
    for (TQRLabel* label : {QRLabel8, QRLabel10, QRLabel11, QRLabel12}) label->SetEnabled(tax_status_ == kTaxed);
  }
}

Tr_Sale_H::Tr_Sale_H(TComponent* owner) : Tr_Sale_H(owner, SqlQueries()) {}
Tr_Sale_H::Tr_Sale_H(TComponent* owner, const WindowQueryFactory& make_query)
    : Tr_Buy_H(owner, make_query, IncomeKind(myVar.SaleReportType)), sale_type_(myVar.SaleReportType) {}

void Tr_Sale_H::AddConditions(std::vector<std::string>& lines, std::vector<QueryParameter>& parameters) {
  if (sale_type_ == "0" || sale_type_ == "1" || sale_type_ == "2") {
    // The type filter goes in before the base class appends the order line. Any other type adds no
    // filter, so every item kind is listed.
    lines.push_back(" and accessory_type = \"" + sale_type_ + "\" ");
  }
  Tr_Buy_H::AddConditions(lines, parameters);
}
