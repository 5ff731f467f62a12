/*
 * Implements the report component: the paper and margin settings, tracking of the linked dataset,
 * and the entry points that generate pages. Render, Print, ExportToPdf and a preview session's
 * Start and Print all go through Produce, which runs BeforePrint, the layout pass, the output
 * callback and AfterPrint in that order. Preview keeps the pages in a session for the preview
 * service, which can print them again or save them, naming the PDF from FileName or the caption.
 * Free notifications clear the dataset pointer when that dataset is destroyed.
 */
#include "platform/report/Report.h"

#include <cmath>
#include <string_view>

#include "platform/db/DataSet.h"
#include "platform/report/Band.h"
#include "platform/report/internal/LayoutPass.h"
#include "platform/report/internal/QtReport.h"
#include "platform/report/internal/ReportSession.h"

namespace {

const std::string kDefaultCaption = "ตัวอย่างก่อนพิมพ์";

}  // namespace

void TQRPage::SetPaperSize(TQRPaperSize size) {
  paper_size_ = size;
  // Custom changes nothing, so A4 followed by Custom keeps 210 × 297.
  if (size == TQRPaperSize::Letter) {
    width_ = 215.9;
    length_ = 279.4;
  } else if (size == TQRPaperSize::A4) {
    width_ = 210;
    length_ = 297;
  }
}

void TQRPage::SetWidth(double millimetres) {
  // Either dimension set by hand makes the paper Custom; the other dimension keeps its current
  // value.
  paper_size_ = TQRPaperSize::Custom;
  width_ = millimetres;
}

void TQRPage::SetLength(double millimetres) {
  paper_size_ = TQRPaperSize::Custom;
  length_ = millimetres;
}

void TQRPage::SetTopMargin(double millimetres) {
  top_ = std::max(millimetres, 0.0);
}
void TQRPage::SetBottomMargin(double millimetres) {
  bottom_ = std::max(millimetres, 0.0);
}
void TQRPage::SetLeftMargin(double millimetres) {
  left_ = std::max(millimetres, 0.0);
}
void TQRPage::SetRightMargin(double millimetres) {
  right_ = std::max(millimetres, 0.0);
}

TQuickRep::TQuickRep(TComponent* owner) : TComponent(owner) {
  font_.SetName("Arial");
  font_.SetSize(10);
  font_.SetColor(clBlack);
}

TQuickRep::~TQuickRep() = default;

void TQuickRep::SetDataSet(TDataSet* dataset) {
  // Unregisters from the old dataset and registers with the new one, so only the current dataset's
  // destruction reaches Notification.
  if (dataset_ != nullptr) dataset_->RemoveFreeNotification(this);
  dataset_ = dataset;
  if (dataset != nullptr) dataset->FreeNotification(this);
}

void TQuickRep::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == dataset_) dataset_ = nullptr;
}

std::vector<TQRBand*> TQuickRep::Bands() const {
  std::vector<TQRBand*> bands;
  // Only the report's direct components that are bands count, in component order; other owned
  // components are skipped.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* band = dynamic_cast<TQRBand*>(Components(i))) bands.push_back(band);
  }
  return bands;
}

int TQuickRep::PrintableWidthPixels() const {
  // With Letter paper and 10 mm margins, 195.9 mm at 96 per inch is about 740.4 pixels, which
  // rounds to 740.
  return static_cast<int>(std::lround(page_.PrintableWidth() / kMillimetresPerPixel));
}

bool TQuickRep::Produce(TQRPrintedReport& pages, const std::function<void(const TQRPrintedReport&)>& output) {
  // Starts true, so generation runs when there is no handler or the handler leaves it alone.
  bool print = true;
  if (BeforePrint) BeforePrint(this, print);
  if (!print) return false;
  TQRLayoutPass(*this, pages).Run();
  // With no pages, for example an empty dataset without PrintIfEmpty, output is skipped but
  // AfterPrint still fires.
  if (output && !pages.pages.empty()) output(pages);
  if (AfterPrint) AfterPrint(this);
  return true;
}

TQRPrintedReport TQuickRep::Render() {
  TQRPrintedReport pages;
  Produce(pages, {});
  return pages;
}

void TQuickRep::Print() {
  TQRPrintedReport pages;
  // The lambda reads printer_settings_ when it runs, after BeforePrint, so changes made there take
  // effect.
  Produce(pages, [&](const TQRPrintedReport& done) { PrintPages(done, printer_settings_); });
}

void TQuickRep::ExportToPdf(const std::string& file_name) {
  TQRPrintedReport pages;
  Produce(pages, [&](const TQRPrintedReport& done) { WritePdf(done, file_name); });
}

void TQuickRep::Preview() {
  {
    // The block ends the session before AfterPreview runs, so the session is gone if the handler
    // frees the report.
    TQRReportSession session(*this);
    // False when BeforePrint cancelled: no preview is shown and AfterPreview does not fire.
    if (!session.Start()) return;
    PreviewService().ShowPreview(session);
  }
  // The handler may free the report's host, and the report with it: it runs
  // from a copy, and nothing of the report is touched once it has run.
  const TNotifyEvent after_preview = AfterPreview;
  if (after_preview) after_preview(this);
}

bool TQRReportSession::Start() {
  return report_.Produce(pages_, {});
}

const std::string& TQRReportSession::Caption() const {
  return report_.ReportTitle().empty() ? kDefaultCaption : report_.ReportTitle();
}

std::string TQRReportSession::PdfFileName() const {
  std::string name = report_.FileName().empty() ? Caption() : report_.FileName();
  for (char& c : name) {
    // Each character listed here becomes '-', so "INV/12:7" becomes "INV-12-7".
    if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '-';
  }
  const size_t first = name.find_first_not_of(' ');
  const size_t last = name.find_last_not_of(' ');
  // Leading and trailing spaces are trimmed, so "  Q 7  " gives "Q 7.pdf"; a name made only of
  // spaces falls back to the default caption.
  return (first == std::string::npos ? kDefaultCaption : name.substr(first, last - first + 1)) + ".pdf";
}

void TQRReportSession::Print(const TQRPrinterSettings& printer) {
  TQRPrintedReport pages;
  // pages_ is replaced only when generation ran, so a cancelled reprint leaves the previewed pages
  // for SaveAsPdf.
  if (report_.Produce(pages, [&](const TQRPrintedReport& done) { PrintPages(done, printer); })) {
    pages_ = std::move(pages);
  }
}

void TQRReportSession::SaveAsPdf(const std::string& file_name) const {
  if (!pages_.pages.empty()) WritePdf(pages_, file_name);
}
