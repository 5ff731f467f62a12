/*
 * Base window for period reports over the lines of goods documents. The constructor fixes the
 * shared layout and the grid and printed columns, and adds a footer per bill_no whose
 * document-level pairs show only in the summary print. On the first run, RunDone adds calculated
 * fields, and from then on Query1CalcFields fills each row's VAT and total with VAT before letting
 * a subclass fill its own fields through CalculateRow. RunDone then sums the VAT into the shared
 * totals and shows the net. Before printing, PrintLayout enables the summary items only for report
 * kind "2".
 */
#include "app/donation/GoodsLinesReport.h"

#include "app/core/ColumnSum.h"
#include "app/core/Currency.h"
#include "app/core/myVar.h"
#include "app/donation/CalculatedFields.h"
#include "platform/db/NumericFields.h"

namespace {

constexpr int kGiftWidth = 70;  // "ของที่ระลึก" and what the column shows
constexpr double kMarginMillimetres = 10;

// What every goods-lines report shares: a period report at (10, 5) summing
// TOTAL_1, printed as lines or as the documents' sums.
ReportLayout GoodsLinesLayout(ReportLayout layout) {
  layout.shape = ReportShape::Period;
  layout.top = 5;
  layout.left = 10;
  layout.money_fields = {"TOTAL_1"};
  // The button values "1" and "2" are what ReportKind returns, and PrintLayout tests for them.
  layout.print_buttons = {{"รายงาน", "1"}, {"รายงานสรุป", "2"}};
  return layout;
}

}  // namespace

GoodsLinesReport::GoodsLinesReport(TComponent* owner, ReportLayout layout, const WindowQueryFactory& make_query,
                                   std::string party_field, std::string gift_field)
    : ReportWindow(owner, GoodsLinesLayout(std::move(layout)), make_query),
      Label8(NetTotalLabel(*this, "รวมสุทธิ")),
      GroupFooterBand(AddGroupFooter(QuickRep1, "Query1.bill_no")) {
  std::vector<GridColumn> grid{{"bill_no", "เลขใบสำคัญ"}, {"bill_date", "วันที่"},       {party_field, "ฆราวาส"},
                               {"ACCESSORY_NAME", "รายการสินค้า"}, {"QTY", "จำนวน"}, {"PRICE", "ราคา/หน่วย"},
                               {"DISC_RATE", "ลด%"},          {"total_vat", "รวม"}};
  // The souvenir column is added only when a gift field was given, in both the grid and the print.
  if (!gift_field.empty()) grid.push_back({gift_field, "ของที่ระลึก"});
  ShowColumns(*DBGrid1, grid);

  SetLetterPaper(QuickRep1, kMarginMillimetres);
  std::vector<PrintedColumn> printed{TextColumn("เลขใบสำคัญ", "bill_no", kBillNoWidth),
                                     {"วันที่", "bill_date", "", kDateWidth},
                                     TextColumn("รายการ", "accessory_name"),
                                     {"จำนวน", "qty", "", kQuantityWidth}};
  if (!gift_field.empty()) printed.push_back(TextColumn("ของที่ระลึก", gift_field, kGiftWidth));
  printed.push_back({"รวมทั้งสิ้น", "total_vat", kPrintedMoneyMask, kAmountWidth});
  printed.push_back(TextColumn("ฆราวาส", party_field));
  PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(), printed);

  // A two-pixel horizontal line across the top of each document footer separates the document's
  // sum from its lines.
  auto& rule = *new TQRShape(&GroupFooterBand);
  rule.SetShape(qrsHorLine);
  rule.SetBounds(0, 0, GroupFooterBand.Width(), 2);
  // The loop below takes every pair but the last, so the number, date and party pairs toggle with
  // the layout while the final sum pair prints in both. An empty result adds nothing, because i +
  // 1 < 0 never holds.
  const auto pairs = PrintPairs(GroupFooterBand, Query1.Rows(), "Document",
                                {{"เลขใบสำคัญ", 72, "bill_no", kBillNoWidth, true},
                                 {"วันที่", 30, "bill_date", kDateWidth},
                                 {"ฆราวาส", 48, party_field, 0, true},
                                 {"รวม ", 34, "", kAmountWidth}},
                                "total_vat", kPrintedMoneyMask);
  for (size_t i = 0; i + 1 < pairs.size(); ++i) {
    summary_items_.push_back(pairs[i].first);
    summary_items_.push_back(pairs[i].second);
  }

  // The base's before-print handler runs first, then the summary items are switched for the chosen
  // layout.
  QuickRep1.BeforePrint = Bind(this, &GoodsLinesReport::PrintLayout);
  OnActivate = Bind(this, &GoodsLinesReport::FormActivate);
}

void GoodsLinesReport::FormActivate(TObject* sender) {
  // Taken before the base activation, so the print buttons are hidden only on the first
  // activation, before any run has found lines.
  const bool first = SetupPending();
  ReportWindow::FormActivate(sender);
  if (first) ShowPrintButtons(false);
}

void GoodsLinesReport::RunDone() {
  const bool ran_again = AddCalculatedFieldsAtFirstRun(*this, [this](TDataSet& rows) {
    total_1_ = rows.FieldByName("TOTAL_1");
    tax_rate_ = rows.FieldByName("TAX_RATE");
    total_vat_ = &AddCalculatedField(rows, *this, "total_vat");
    total_rate_vat_ = &AddCalculatedField(rows, *this, "total_rate_vat");
    for (TField* money : {total_vat_, total_rate_vat_})
      static_cast<TNumericField*>(money)->SetDisplayFormat(kPrintedMoneyMask);
    AddOwnCalculatedFields();
    rows.OnCalcFields = Bind(this, &GoodsLinesReport::Query1CalcFields);
  });
  // When the helper reports a second run, this pass returns at once and touches neither the
  // buttons nor the totals.
  if (ran_again) return;
  TDataSet& rows = Query1.Rows();
  ShowPrintButtons(!rows.IsEmpty());
  if (rows.IsEmpty()) return;
  // Slot 3 of the shared totals receives the summed VAT of every line, for other windows to read.
  myVar.ReportTotals[3] = SumColumn(rows, "total_rate_vat").ToDouble();
  // The cursor is put back on the first row before the net total is derived and shown in Label8.
  rows.First();
  Label8.SetCaption(Currency::FromDouble(DeriveNetTotal()).Format());
}

void GoodsLinesReport::Query1CalcFields(TDataSet*) {
  const double total = total_1_->AsFloat();
  const double rate = tax_rate_->AsFloat();
  // Example: TOTAL_1 200 at TAX_RATE 7 gives vat 14, total_vat 214 and total_rate_vat 14. A rate
  // of zero or below gives vat 0, so total_vat equals TOTAL_1.
  const double vat = rate > 0 ? total * rate / 100 : 0;
  total_vat_->SetAsFloat(total + vat);
  total_rate_vat_->SetAsFloat(vat);
  // The subclass hook runs after the base fields are set, so it can read total_vat and
  // total_rate_vat.
  CalculateRow();
}

void GoodsLinesReport::PrintLayout(TQuickRep* report, bool& print_report) {
  QuickRep1BeforePrint(report, print_report);
  // Layout "1" leaves the summary items disabled, so only the lines and each document's sum print.
  const bool summary = ReportKind() == "2";
  for (TQRPrintable* item : summary_items_) item->SetEnabled(summary);
}

void GoodsLinesReport::ShowPrintButtons(bool shown) {
  // Every print button is shown or hidden together.
  for (TButton* button : PrintButtons) button->SetVisible(shown);
}
