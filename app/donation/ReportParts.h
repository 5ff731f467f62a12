#pragma once
// Pieces that the donation program's windows share: the bands and items of
// their report forms and the net total that their label under the grid shows.
#include <string>
#include <vector>

#include "app/core/ReportItems.h"
#include "app/core/WindowParts.h"
#include "platform/report/QuickRpt.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Label.h"

class ReportWindow;
class TDataSet;

// The mask of the amounts on the printed lines.
inline constexpr const char* kPrintedMoneyMask = "##,###,##0.00";

// A band added to the report (the template makes the page header, column
// header, detail and summary bands).
TQRBand& AddBand(TQuickRep& report, TQRBandType type);
// A group over `expression` whose header prints nothing; returns its footer.
TQRBand& AddGroupFooter(TQuickRep& report, const std::string& expression);

// The caption "รวม" (or `caption`) beside the window's first total label,
// which it names "Label8" and returns.
TLabel& NetTotalLabel(ReportWindow& window, const std::string& caption);

// Derives the running totals from the total (element 0) and the VAT (3): after
// discount (2, the total: these reports give no discount), total and VAT (4)
// and the net (5), which it returns.
double DeriveNetTotal();
