#pragma once
// Reads a printout as a reader's eye does: which printed texts run into each
// other, run off the paper or show only a part of themselves.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/PrintedReport.h"

// A text item that prints something.
inline bool PrintsText(const TQRPrintedItem& item) {
  if (item.item_kind != TQRItemKind::Text) return false;
  return std::any_of(item.lines.begin(), item.lines.end(), [](const TQRTextLine& line) { return !line.text.empty(); });
}

// Where a text item prints: its rectangle, widened by any line drawn past it.
inline TQRRect PrintedArea(const TQRPrintedItem& item) {
  double left = item.bounds.left;
  double right = item.bounds.Right();
  for (const TQRTextLine& line : item.lines) {
    if (line.text.empty()) continue;
    left = std::min(left, line.left);
    right = std::max(right, line.left + line.width);
  }
  return {left, item.bounds.top, right - left, item.bounds.height};
}

// The item's name, or its text between quotes when it has no name.
inline std::string Named(const TQRPrintedItem& item) {
  return item.name.empty() ? "\"" + item.text + "\"" : item.name;
}

// Every two texts of a page whose printed areas share more than a touching
// edge, as "page N: A over B" with the items' names, once per pair of names.
inline std::vector<std::string> OverlappingTexts(const TQRPrintedReport& report) {
  constexpr double kSlack = 0.01;  // millimetres
  auto meet = [](const TQRRect& a, const TQRRect& b) {
    return a.left < b.Right() - kSlack && b.left < a.Right() - kSlack && a.top < b.Bottom() - kSlack &&
           b.top < a.Bottom() - kSlack;
  };
  std::vector<std::string> found;
  for (const TQRPrintedPage& page : report.pages) {
    for (size_t i = 0; i < page.items.size(); ++i) {
      const TQRPrintedItem& a = page.items[i];
      if (!PrintsText(a)) continue;
      for (size_t j = i + 1; j < page.items.size(); ++j) {
        const TQRPrintedItem& b = page.items[j];
        const std::string pair = "page " + std::to_string(page.number) + ": " + Named(a) + " over " + Named(b);
        if (PrintsText(b) && meet(PrintedArea(a), PrintedArea(b)) &&
            std::find(found.begin(), found.end(), pair) == found.end()) {
          found.push_back(pair);
        }
      }
    }
  }
  return found;
}

// The texts of a page that show only a part of themselves, as "page N: A
// shows "part"".
inline std::vector<std::string> CutTexts(const TQRPrintedReport& report) {
  std::vector<std::string> found;
  for (const TQRPrintedPage& page : report.pages) {
    for (const TQRPrintedItem& item : page.items) {
      if (item.item_kind != TQRItemKind::Text) continue;
      std::string shown;
      for (const TQRTextLine& line : item.lines) shown += line.text;
      std::string whole = item.text;
      std::erase_if(whole, [](char c) { return c == '\r' || c == '\n' || c == ' '; });
      std::erase(shown, ' ');
      if (shown != whole)
        found.push_back("page " + std::to_string(page.number) + ": " + Named(item) + " shows \"" + shown + "\"");
    }
  }
  return found;
}

// The texts of a page that print past the left or right edge of the band
// they stand on (the printable width of the paper), as "page N: A runs off
// the paper".
inline std::vector<std::string> TextsOffThePaper(const TQRPrintedReport& report) {
  constexpr double kSlack = 0.01;  // millimetres
  std::vector<std::string> found;
  for (const TQRPrintedPage& page : report.pages) {
    for (const TQRPrintedItem& item : page.items) {
      if (!PrintsText(item)) continue;
      const TQRRect area = PrintedArea(item);
      for (const TQRPrintedBand& band : page.bands) {
        const bool on_band = item.bounds.top >= band.bounds.top - kSlack && item.bounds.top < band.bounds.Bottom();
        if (on_band && (area.left < band.bounds.left - kSlack || area.Right() > band.bounds.Right() + kSlack)) {
          found.push_back("page " + std::to_string(page.number) + ": " + Named(item) + " runs off the paper");
          break;
        }
      }
    }
  }
  return found;
}

// What is wrong with a printout: texts that run into each other or off the
// paper, or that show only a part of themselves.
inline std::vector<std::string> PrintoutFaults(const TQRPrintedReport& printout) {
  std::vector<std::string> found = OverlappingTexts(printout);
  for (std::string& off : TextsOffThePaper(printout)) found.push_back(std::move(off));
  for (std::string& cut : CutTexts(printout)) found.push_back(std::move(cut));
  return found;
}
