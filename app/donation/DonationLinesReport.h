#pragma once
// DonationLinesReport: the base of the reports over donation lines (the
// donation report, the report by purpose and the donor search). Each shows
// its lines in the grid under its own column captions, the net of their
// TOTAL in Label8 and prints layout "1": column captions, one line per row and
// a page footer with the sum of the page's lines under the column of TOTAL.
#include <vector>

#include "app/core/ReportWindow.h"
#include "app/donation/ReportParts.h"

class DonationLinesReport : public ReportWindow {
 public:
  TLabel& Label8;
  TQRBand& PageFooterBand;

 protected:
  DonationLinesReport(TComponent* owner, ReportLayout layout, const WindowQueryFactory& make_query,
                      const std::vector<GridColumn>& grid_columns, const std::vector<PrintedColumn>& printed);

  // Label8 shows the net of the lines.
  void RunDone() override;
  // The template's switch by report kind, and the page sums only in layout "1".
  virtual void PrintLayout(TQuickRep* report, bool& print_report);
};
