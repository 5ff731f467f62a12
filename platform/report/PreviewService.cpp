/*
 * Holds the preview service in force, creating the preview-window service on first use.
 * SetPreviewService swaps in a replacement; a null one makes the window service come back on the
 * next call.
 */
#include "platform/report/PreviewService.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/internal/PreviewWindow.h"

namespace {

std::unique_ptr<TQRPreviewService>& InstalledService() {
  static std::unique_ptr<TQRPreviewService> service;
  return service;
}

}  // namespace

TQRPreviewService& PreviewService() {
  std::unique_ptr<TQRPreviewService>& service = InstalledService();
  if (service == nullptr) service = CreatePreviewWindowService();
  return *service;
}

std::unique_ptr<TQRPreviewService> SetPreviewService(std::unique_ptr<TQRPreviewService> service) {
  std::swap(InstalledService(), service);
  return service;
}

void THeadlessPreview::ShowPreview(TQRPreviewSession& session) {
  // Printing comes first, so the pages recorded below are those printed.
  if (print_) session.Print(*print_);
  if (!pdf_file_.empty()) session.SaveAsPdf(pdf_file_);
  previews_.push_back(session.Pages());
  pdf_file_names_.push_back(session.PdfFileName());
}

const TQRPrintedReport& THeadlessPreview::Last() const {
  if (previews_.empty()) throw EQuickReportError("No report was previewed");
  return previews_.back();
}
