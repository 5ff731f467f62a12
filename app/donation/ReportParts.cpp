/*
 * Helpers for report forms and totals: adding bands and group footers, captioning a window's first
 * total label, and filling the derived entries of myVar.ReportTotals.
 */
#include "app/donation/ReportParts.h"

#include "app/core/ReportWindow.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"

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

TLabel& NetTotalLabel(ReportWindow& window, const std::string& caption) {
  TLabel& total = *window.TotalLabels.at(0);
  total.SetName("Label8");
  MakeLabel(window, "Label7", caption, total.Left(), total.Top(), 60, total.Parent());
  // The total moves right by the caption's width of 60, so the caption takes its old place.
  total.SetLeft(total.Left() + 60);
  return total;
}

double DeriveNetTotal() {
  auto& totals = myVar.ReportTotals;
  // With a total of 100 and VAT of 7, elements 2, 4 and 5 become 100, 107 and 107, and 107 is
  // returned.
  totals[2] = totals[0];
  totals[4] = totals[2] + totals[3];
  totals[5] = totals[4];
  return totals[5];
}
