#include "app/donation/DonationLinesReport.h"

#include "app/core/Currency.h"

namespace {

constexpr double kMarginMillimetres = 10;
constexpr int kSumCaptionWidth = 40;

}  // namespace

DonationLinesReport::DonationLinesReport(TComponent* owner, ReportLayout layout, const WindowQueryFactory& make_query,
                                         const std::vector<GridColumn>& grid_columns,
                                         const std::vector<PrintedColumn>& printed)
    : ReportWindow(owner, std::move(layout), make_query),
      Label8(NetTotalLabel(*this, "รวม")),
      PageFooterBand(AddBand(QuickRep1, rbPageFooter)) {
  ShowColumns(*DBGrid1, grid_columns);
  SetLetterPaper(QuickRep1, kMarginMillimetres);
  TitleLabel.Font().SetSize(18);
  const std::vector<PrintedColumnPlace> places = PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(), printed);
  size_t total = 0;
  while (printed.at(total).field != "TOTAL") ++total;
  const PrintedColumnPlace& under = places[total];
  PrintedCaption(PageFooterBand, "PageSumCaption", "รวม ", under.left - kSumCaptionWidth, kSumCaptionWidth)
      .SetAlignment(taRightJustify);
  PrintedSum(PageFooterBand, "PageSum", "total", kPrintedMoneyMask, under.left, under.width);
  QuickRep1.BeforePrint = Bind(this, &DonationLinesReport::PrintLayout);
}

void DonationLinesReport::RunDone() {
  Label8.SetCaption(Currency::FromDouble(DeriveNetTotal()).Format());
}

void DonationLinesReport::PrintLayout(TQuickRep* report, bool& print_report) {
  QuickRep1BeforePrint(report, print_report);
  PageFooterBand.SetEnabled(ReportKind() != "2");
}
