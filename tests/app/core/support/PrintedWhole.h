#pragma once
// Reads a printed document back from its PDF file as a reader would: every
// text whole and within the document's rules, none over another.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/PrintedReport.h"
#include "tests/app/core/support/PrintedOverlaps.h"
#include "tests/support/PdfReading.h"

// Where a page's texts belong across the paper, in millimetres: from the
// left end to the right end of its rules, or across the printable width of
// its bands on a page without rules.
inline TQRRect RuledSpan(const TQRPrintedPage& page) {
  const auto within = [](const auto& boxes) {
    TQRRect span{1e9, 0, 0, 0};
    double right = -1e9;
    for (const TQRRect& box : boxes) {
      span.left = std::min(span.left, box.left);
      right = std::max(right, box.Right());
    }
    span.width = right - span.left;
    return span;
  };
  std::vector<TQRRect> rules;
  for (const TQRPrintedItem& item : page.items) {
    if (item.item_kind == TQRItemKind::Shape && item.shape == qrsHorLine) rules.push_back(item.bounds);
  }
  if (!rules.empty()) return within(rules);
  std::vector<TQRRect> bands;
  for (const TQRPrintedBand& band : page.bands) bands.push_back(band.bounds);
  return within(bands);
}

// What is wrong with a one-page document that was previewed as `printout`
// and written to `pdf`: texts that run into each other or show only a part
// of themselves, texts of the printout or of `stored` (the values it prints)
// that the file does not hold whole, and words of the file that lie outside
// the page's rules or off the paper.
inline std::vector<std::string> WholeTextFaults(const TQRPrintedReport& printout, const std::string& pdf,
                                                const std::vector<std::string>& stored) {
  std::vector<std::string> found = OverlappingTexts(printout);
  for (std::string& off : TextsOffThePaper(printout)) found.push_back(std::move(off));
  for (std::string& cut : CutTexts(printout)) found.push_back(std::move(cut));
  const std::string read = PdfTextWithoutBlanks(pdf);
  std::vector<std::string> texts = stored;
  for (const TQRPrintedItem& item : printout.pages.at(0).items) {
    if (PrintsText(item)) texts.push_back(item.text);
  }
  for (const std::string& text : texts) {
    std::string whole = text;
    std::erase_if(whole, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    if (read.find(whole) == std::string::npos) found.push_back("the file lacks \"" + text + "\"");
  }
  constexpr double kSlack = 0.5;  // points
  const TQRRect span = RuledSpan(printout.pages.at(0));
  for (const PdfWord& word : PdfWords(pdf)) {
    if (word.x_min < span.left * kPdfPointsPerMm - kSlack ||
        word.x_max > span.Right() * kPdfPointsPerMm + kSlack)
      found.push_back("\"" + word.text + "\" lies outside the rules");
    if (word.y_min < 0 || word.y_max > printout.paper_length * kPdfPointsPerMm)
      found.push_back("\"" + word.text + "\" lies off the paper");
  }
  return found;
}
