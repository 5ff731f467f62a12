#pragma once
// The items that the printed documents build in code: page-wide bands,
// captions placed on a band, and horizontal rules.
//
// A document is designed on a width of kDocumentWidth pixels, the length of
// its rules. A text whose length the data decides is kept within its room on
// its line, or wraps into the room below it; a text too long for its room
// prints whole in a smaller font instead of over its neighbours or past the
// paper.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/report/QuickRpt.h"

inline constexpr int kDocumentWidth = 720;

TQRBand* MakeDocumentBand(TQuickRep& report, const char* name, TQRBandType type, int height);
TQRLabel* MakeDocumentLabel(TQRBand* band, const char* name, std::string caption, int left, int top);
TQRShape* MakeDocumentRule(TQRBand* band, const char* name, int left, int top, int width);
// A heading of a row: the item it makes (`label`), its name, text and left edge.
struct DocumentHeading {
  TQRLabel*& label;
  const char* name;
  const char* text;
  int left;
};
// Makes the headings side by side on one row of `band`, `top` down; returns
// them in order.
std::vector<TQRLabel*> MakeDocumentHeadings(TQRBand* band, int top, std::initializer_list<DocumentHeading> headings);
// A title placed by its alignment across the document's width, within its
// rules, `top` down.
TQRLabel* MakeDocumentTitle(TQRBand* band, const char* name, int top, TAlignment alignment);
// The logo's image "QRImage1", `size` pixels square at (`left`, 4); PlaceLogo
// loads it.
TQRImage* MakeDocumentLogo(TQRBand* band, int left, int size);
// An amount `width` wide and aligned right, empty until the document fills it.
TQRLabel* MakeDocumentAmount(TQRBand* band, const char* name, int left, int top, int width);
// Fixes the text's width to reach from its left edge to `right` (pixels on
// its band); a text too wide for it prints in the largest smaller font that
// fits (ShrinkToFit).
void KeepWithin(TQRCustomLabel* text, int right = kDocumentWidth);
// Fixes the text's width to end a small gap before `next`, which follows it
// on its line.
void KeepBefore(TQRCustomLabel* text, const TQRPrintable& next);
// Breaks a text kept within its room into lines of its width, between words
// (Thai ones too), in as many rows as `height` pixels hold: a text that does
// not fit its line goes on below it, and one that needs more rows prints in
// the largest smaller font whose lines the rows hold.
void WrapWithin(TQRCustomLabel* text, int height);
// The rows of a label that WrapWithin gave `rows` rows which its caption
// takes as it prints: one when it prints on one line, else all of them.
int RowsTaken(const TQRLabel& label, int rows);
