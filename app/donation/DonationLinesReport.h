#pragma once
// DonationLinesReport: the base of the reports over donation lines (the
// donation report, the report by purpose and the donor search). Each shows
// its lines in the grid under its own column captions, the net of their
// TOTAL in Label8 and prints layout "1": column captions, one line per row and
// a page footer with the sum of the page's lines under the column of TOTAL.
#include <string>
#include <vector>

#include "app/core/ReportWindow.h"
#include "app/donation/ReportParts.h"

// What a report over donation lines states of its own. Its connection, the
// caption of its order group, its left edge and its money column (TOTAL) are
// those of every such report, and its caption is its printed title too.
struct DonationLinesLayout {
  ReportShape shape = ReportShape::Period;
  std::string caption;
  int top = 0;
  std::vector<std::string> sort_items;
  std::vector<std::string> statement;
  std::vector<std::string> order_lines;
  std::vector<ReportPrintButton> print_buttons;
  std::string csv_name;
};

// The columns of a line's quantity, unit, price and amount, between the
// report's own columns `before` and `after`: in the grid, and printed (where
// the purpose's name leads them).
std::vector<GridColumn> GridWithLineAmounts(std::vector<GridColumn> before,
                                            const std::vector<GridColumn>& after = {});
std::vector<PrintedColumn> PrintWithLineAmounts(std::vector<PrintedColumn> before,
                                                const std::vector<PrintedColumn>& after = {});

class DonationLinesReport : public ReportWindow {
 public:
  TLabel& Label8;
  TQRBand& PageFooterBand;

 protected:
  DonationLinesReport(TComponent* owner, DonationLinesLayout layout, const WindowQueryFactory& make_query,
                      const std::vector<GridColumn>& grid_columns, const std::vector<PrintedColumn>& printed);

  // Label8 shows the net of the lines.
  void RunDone() override;
  // The template's switch by report kind, and the page sums only in layout "1".
  virtual void PrintLayout(TQuickRep* report, bool& print_report);
};
