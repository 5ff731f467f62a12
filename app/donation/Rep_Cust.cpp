/*
 * Prints the customer register as a list on letter paper with 5.08 mm margins: a line number, then
 * number, name, fax and phone, with each phone column 190 wide.
 */
#include "app/donation/Rep_Cust.h"

#include "app/core/RegisterListLayout.h"
#include "app/donation/ReportParts.h"

namespace {

constexpr double kMarginMillimetres = 5.08;
constexpr int kPhoneWidth = 190;  // "02-123-4567, 081-234-5678"

}  // namespace

TRep_Cust::TRep_Cust(TComponent* owner, const WindowQueryFactory& make_query)
    : ReportWindow(owner,
                   RegisterListLayout(
                       {"d_cust", " รายงานทะเบียนฆราวาส", "รายงานทะเบียนฆราวาส", "Customer", "cust_no", "cust_name"}),
                   make_query) {
  QuitButton.SetCaption("เลิก");
  SetLetterPaper(QuickRep1, kMarginMillimetres);
  PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(),
               {{"ที่", "", "", kLineNumberWidth},
                TextColumn("รหัส", "CUST_NO", kBillNoWidth),
                TextColumn("ชื่อ", "CUST_NAME"),
                TextColumn("แฟกซ์", "CUST_FAX", kPhoneWidth),
                TextColumn("โทร.", "CUST_TEL", kPhoneWidth)});
  // Two rules 2 high, at tops 2 and 6, run across the summary band's full width below the last
  // line.
  for (int top : {2, 6}) {
    auto& rule = *new TQRShape(&SummaryBand);
    rule.SetShape(qrsHorLine);
    rule.SetBounds(0, top, SummaryBand.Width(), 2);
  }
}
