/*
 * Shared page steps for the printed documents: margins, the paper mode that switches items on or
 * off, the logo together with the items placed beside it, and the report's title and file name
 * taken from myVar.
 */
#include "app/core/DocumentPage.h"

#include "app/core/WorkingFolder.h"
#include "app/core/myVar.h"
#include "platform/report/GraphicItems.h"
#include "platform/report/Report.h"
#include "platform/report/TextItems.h"
#include "platform/ui/Picture.h"

void SetUpDocumentPage(TQRPage& page, double top, double left) {
  page.SetTopMargin(top);
  page.SetLeftMargin(left);
  // The page takes a negative margin as 0.
  page.SetBottomMargin(kDocumentBottomMarginBase - top);
}

void ApplyPaperMode(std::string_view mode, std::initializer_list<TQRPrintable*> form_has,
                    std::initializer_list<TQRPrintable*> always) {
  // Any other mode returns here, before any item is touched.
  if (mode != "0" && mode != "1") return;
  for (TQRPrintable* item : form_has) item->SetEnabled(mode == "0");
  for (TQRPrintable* item : always) item->SetEnabled(true);
}

bool PlaceLogo(TQRImage& logo, std::string_view print_logo, std::initializer_list<TQRPrintable*> beside,
               int left_with_logo, int left_without_logo) {
  // Any value other than "0", the empty string included, means the logo is wanted.
  bool printed = print_logo != "0";
  if (printed) {
    try {
      logo.LoadFromFile(WorkingPath(kLogoFileName));
    } catch (const EInvalidGraphic&) {
      // Only an invalid graphic drops the logo; any other exception passes on to the caller.
      printed = false;
    }
  }
  logo.SetEnabled(printed);
  for (TQRPrintable* item : beside) {
    // The right edge is taken before the move. Left 100 and width 300 give right 400; moved to 40,
    // a fixed-width text gets width 360.
    const int right = item->Left() + item->Width();
    item->SetLeft(printed ? left_with_logo : left_without_logo);
    // A text of fixed width keeps its right edge: it takes the logo's room when the logo is not printed.
    if (const auto* text = dynamic_cast<const TQRCustomLabel*>(item); text != nullptr && !text->AutoSize())
      item->SetWidth(right - item->Left());
  }
  return printed;
}

void NameDocument(TQuickRep& report) {
  report.SetReportTitle(myVar.PrintDocTitle);
  report.SetFileName(myVar.PrintBillNo);
}
