#include "app/donation/ReportParts.h"

#include "app/core/ReportWindow.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"

namespace {

constexpr int kItemTop = 4;
constexpr int kItemHeight = 17;
constexpr int kColumnGap = 6;

// A text item of fixed size at `left`, one line high.
template <typename Item>
Item& PrintedItem(TQRBand& band, const std::string& name, int left, int width) {
  auto& item = *new Item(&band);
  item.SetName(name);
  item.SetAutoSize(false);
  item.SetBounds(left, kItemTop, width, kItemHeight);
  return item;
}

}  // namespace

void ShowColumns(TDBGrid& grid, const std::vector<GridColumn>& columns) {
  grid.Columns().Clear();
  for (const GridColumn& shown : columns) {
    TColumn* column = grid.Columns().Add();
    column->SetFieldName(shown.field);
    column->SetTitle(shown.title);
  }
}

void SetLetterPaper(TQuickRep& report, double margin_millimetres) {
  TQRPage& page = report.Page();
  page.SetPaperSize(TQRPaperSize::Letter);
  page.SetTopMargin(margin_millimetres);
  page.SetBottomMargin(margin_millimetres);
  page.SetLeftMargin(margin_millimetres);
  page.SetRightMargin(margin_millimetres);
}

TQRBand& AddBand(TQuickRep& report, TQRBandType type) {
  return *new TQRBand(&report, type);
}

TQRBand& AddGroupFooter(TQuickRep& report, const std::string& expression) {
  auto* group = new TQRGroup(&report);
  group->SetExpression(expression);
  group->SetEnabled(false);
  TQRBand& footer = AddBand(report, rbGroupFooter);
  group->SetFooterBand(&footer);
  return footer;
}

TQRLabel& PrintedCaption(TQRBand& band, const std::string& name, const std::string& caption, int left,
                         int width) {
  auto& label = PrintedItem<TQRLabel>(band, name, left, width);
  label.SetCaption(caption);
  return label;
}

TQRDBText& PrintedField(TQRBand& band, TDataSet& rows, const std::string& name, const std::string& field,
                        int left, const std::string& mask, int width) {
  auto& text = PrintedItem<TQRDBText>(band, name, left, width);
  text.SetDataSet(&rows);
  text.SetDataField(field);
  text.SetMask(mask);
  if (!mask.empty()) text.SetAlignment(taRightJustify);
  return text;
}

TQRSysData& PrintedLineNumber(TQRBand& band, const std::string& name, int left, int width) {
  auto& number = PrintedItem<TQRSysData>(band, name, left, width);
  number.SetData(qrsDetailNo);
  return number;
}

TQRExpr& PrintedSum(TQRBand& band, const std::string& name, const std::string& field, int left, int width) {
  auto& sum = PrintedItem<TQRExpr>(band, name, left, width);
  sum.SetExpression("SUM(" + field + ")");
  sum.SetMask(kPrintedMoneyMask);
  sum.SetAlignment(taRightJustify);
  return sum;
}

std::vector<PrintedColumnPlace> PrintColumns(TQRBand& header, TQRBand& detail, TDataSet& rows,
                                             const std::vector<PrintedColumn>& columns) {
  int room = detail.Width() - kColumnGap * (static_cast<int>(columns.size()) - 1);
  int sharing = 0;
  for (const PrintedColumn& column : columns) {
    room -= column.width;
    if (column.width == 0) ++sharing;
  }
  const int share = sharing > 0 ? room / sharing : 0;
  std::vector<PrintedColumnPlace> places;
  int left = 0;
  for (const PrintedColumn& column : columns) {
    const int width = column.width != 0 ? column.width : share;
    TQRLabel& caption = PrintedCaption(header, "Caption_" + column.field, column.caption, left, width);
    if (!column.mask.empty()) caption.SetAlignment(taRightJustify);
    PrintedField(detail, rows, "Line_" + column.field, column.field, left, column.mask, width);
    places.push_back({left, width});
    left += width + kColumnGap;
  }
  return places;
}

TLabel& NetTotalLabel(ReportWindow& window, const std::string& caption) {
  TLabel& total = *window.TotalLabels.at(0);
  total.SetName("Label8");
  MakeLabel(window, "Label7", caption, total.Left(), total.Top(), 60, total.Parent());
  total.SetLeft(total.Left() + 60);
  return total;
}

double DeriveNetTotal() {
  auto& totals = myVar.ReportTotals;
  totals[2] = totals[0];
  totals[4] = totals[2] + totals[3];
  totals[5] = totals[4];
  return totals[5];
}
