#pragma once
// Reads a printed document or report back from its PDF file as a reader
// would: every text whole and within the document's rules or the report's
// page, none over another.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/PrintedReport.h"
#include "tests/app/core/support/PrintedOverlaps.h"
#include "tests/support/PdfReading.h"

// Across the page: the printable width of its bands, in millimetres.
inline TQRRect BandSpan(const TQRPrintedPage& page) {
  TQRRect span{1e9, 0, 0, 0};
  double right = -1e9;
  for (const TQRPrintedBand& band : page.bands) {
    span.left = std::min(span.left, band.bounds.left);
    right = std::max(right, band.bounds.Right());
  }
  span.width = right - span.left;
  return span;
}

// Where a document's texts belong across the paper, in millimetres: from the
// left end to the right end of its rules, or BandSpan on a page without rules.
inline TQRRect RuledSpan(const TQRPrintedPage& page) {
  TQRRect span{1e9, 0, 0, 0};
  double right = -1e9;
  for (const TQRPrintedItem& item : page.items) {
    if (item.item_kind != TQRItemKind::Shape || item.shape != qrsHorLine) continue;
    span.left = std::min(span.left, item.bounds.left);
    right = std::max(right, item.bounds.Right());
  }
  if (right < span.left) return BandSpan(page);
  span.width = right - span.left;
  return span;
}

// What is wrong with a printout that was previewed as `printout` and written
// to `pdf`: texts that run into each other or show only a part of
// themselves, texts of the printout or of `stored` (the values it prints)
// that the file does not hold whole, and words of the file that lie outside
// `span`, the printed width (millimetres across the paper), or off the paper.
inline std::vector<std::string> WholeTextFaults(const TQRPrintedReport& printout, const std::string& pdf,
                                                const std::vector<std::string>& stored, const TQRRect& span) {
  std::vector<std::string> found = PrintoutFaults(printout);
  const std::string read = PdfTextWithoutBlanks(pdf);
  std::vector<std::string> texts = stored;
  for (const TQRPrintedPage& page : printout.pages) {
    for (const TQRPrintedItem& item : page.items) {
      if (PrintsText(item)) texts.push_back(item.text);
    }
  }
  for (const std::string& text : texts) {
    std::string whole = text;
    std::erase_if(whole, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    if (read.find(whole) == std::string::npos) found.push_back("the file lacks \"" + text + "\"");
  }
  constexpr double kSlack = 0.5;  // points
  for (const PdfWord& word : PdfWords(pdf)) {
    if (word.x_min < span.left * kPdfPointsPerMm - kSlack ||
        word.x_max > span.Right() * kPdfPointsPerMm + kSlack)
      found.push_back("\"" + word.text + "\" lies outside the printed width");
    if (word.y_min < 0 || word.y_max > printout.paper_length * kPdfPointsPerMm)
      found.push_back("\"" + word.text + "\" lies off the paper");
  }
  return found;
}

// WholeTextFaults of a one-page document, whose texts belong within its rules.
inline std::vector<std::string> WholeTextFaults(const TQRPrintedReport& printout, const std::string& pdf,
                                                const std::vector<std::string>& stored) {
  return WholeTextFaults(printout, pdf, stored, RuledSpan(printout.pages.at(0)));
}
