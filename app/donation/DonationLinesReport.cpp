/*
 * Sets up the reports over donation lines. FullLayout adds the settings that every such report
 * shares to the layout each report gives. GridWithLineAmounts and PrintWithLineAmounts place the
 * fixed quantity, unit, price and amount columns between the report's own columns. The constructor
 * lays out the printed columns and then finds the TOTAL column, so that the page footer's caption
 * and sum can sit under it. BeforePrint is routed through PrintLayout, which first runs the base
 * handler and then switches the footer by report kind.
 */
#include "app/donation/DonationLinesReport.h"

#include "app/core/Currency.h"

namespace {

constexpr double kMarginMillimetres = 10;
constexpr int kSumCaptionWidth = 40;

// The title is copied from own.caption before caption moves the string out. If the two lines were
// swapped, the title would get a moved-from string.
ReportLayout FullLayout(DonationLinesLayout own) {
  ReportLayout layout;
  layout.shape = own.shape;
  layout.alias = "d_profit";
  layout.title = own.caption;
  layout.caption = std::move(own.caption);
  layout.top = own.top;
  layout.left = 3;
  layout.sort_caption = "  จัดเรียงโดย  ";
  layout.sort_items = std::move(own.sort_items);
  layout.statement = std::move(own.statement);
  layout.order_lines = std::move(own.order_lines);
  layout.money_fields = {"TOTAL"};
  layout.print_buttons = std::move(own.print_buttons);
  layout.csv_name = std::move(own.csv_name);
  return layout;
}

// Appends middle and then after to before, which is taken by value; for example, {A} with
// {Q,U,P,T} and {B} gives {A,Q,U,P,T,B}.
template <class Column>
std::vector<Column> Joined(std::vector<Column> before, const std::vector<Column>& middle,
                           const std::vector<Column>& after) {
  before.insert(before.end(), middle.begin(), middle.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

}  // namespace

std::vector<GridColumn> GridWithLineAmounts(std::vector<GridColumn> before,
                                            const std::vector<GridColumn>& after) {
  // Built once, at first use. The grid columns are keyed by upper-case field names.
  static const std::vector<GridColumn> amounts{
      {"QTY", "จำนวน"}, {"UNIT_NAME", "หน่วยนับ"}, {"PRICE", "ราคา/หน่วย"}, {"TOTAL", "เป็นเงิน"}};
  return Joined(std::move(before), amounts, after);
}

std::vector<PrintedColumn> PrintWithLineAmounts(std::vector<PrintedColumn> before,
                                                const std::vector<PrintedColumn>& after) {
  // The printed set starts with the purpose name. Quantity has an empty mask, while price and
  // TOTAL share the printed money mask and width.
  static const std::vector<PrintedColumn> amounts{TextColumn("รายการ", "accessory_name"),
                                                  {"จำนวน", "qty", "", kQuantityWidth},
                                                  TextColumn("หน่วยนับ", "UNIT_NAME", kUnitWidth),
                                                  {"ราคาต่อหน่วย", "PRICE", kPrintedMoneyMask, kAmountWidth},
                                                  {"เป็นเงินทั้งสิ้น", "TOTAL", kPrintedMoneyMask, kAmountWidth}};
  return Joined(std::move(before), amounts, after);
}

DonationLinesReport::DonationLinesReport(TComponent* owner, DonationLinesLayout layout,
                                         const WindowQueryFactory& make_query,
                                         const std::vector<GridColumn>& grid_columns,
                                         const std::vector<PrintedColumn>& printed)
    : ReportWindow(owner, FullLayout(std::move(layout)), make_query),
      Label8(NetTotalLabel(*this, "รวม")),
      PageFooterBand(AddBand(QuickRep1, rbPageFooter)) {
  ShowColumns(*DBGrid1, grid_columns);
  SetLetterPaper(QuickRep1, kMarginMillimetres);
  TitleLabel.Font().SetSize(18);
  const std::vector<PrintedColumnPlace> places = PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(), printed);
  // Finds the index of the first printed column whose field is exactly "TOTAL". at() throws
  // std::out_of_range when there is none, so every printed list must hold it. For example,
  // PrintWithLineAmounts({X}) puts TOTAL at 5.
  size_t total = 0;
  while (printed.at(total).field != "TOTAL") ++total;
  const PrintedColumnPlace& under = places[total];
  // The 40-wide caption ends where the TOTAL column begins and is right-aligned against it; with
  // the column at left 500, the caption spans 460 to 500.
  PrintedCaption(PageFooterBand, "PageSumCaption", "รวม ", under.left - kSumCaptionWidth, kSumCaptionWidth)
      .SetAlignment(taRightJustify);
  // The page sum takes the TOTAL column's left edge and width, so it prints exactly under it.
  PrintedSum(PageFooterBand, "PageSum", "total", kPrintedMoneyMask, under.left, under.width);
  // This replaces the report's BeforePrint. PrintLayout still calls QuickRep1BeforePrint, so the
  // template's handling runs first.
  QuickRep1.BeforePrint = Bind(this, &DonationLinesReport::PrintLayout);
}

void DonationLinesReport::RunDone() {
  Label8.SetCaption(Currency::FromDouble(DeriveNetTotal()).Format());
}

void DonationLinesReport::PrintLayout(TQuickRep* report, bool& print_report) {
  QuickRep1BeforePrint(report, print_report);
  // Set on every print, so a change of report kind between prints takes effect. Every kind except
  // "2" gets the footer.
  PageFooterBand.SetEnabled(ReportKind() != "2");
}
