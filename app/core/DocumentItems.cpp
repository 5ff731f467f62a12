/*
 * Builds the report items that the printed documents make in code and sizes their texts. Each
 * helper creates its item with the report or band as owner, then sets its name, place and size
 * before returning it. The sizing helpers (KeepWithin, KeepBefore, WrapWithin) turn AutoSize off
 * and fix a width or height, so the printed font shrinks to fit instead of the item growing.
 * RowsTaken then tells a caller how many of a wrapped label's rows its caption fills.
 */
#include "app/core/DocumentItems.h"

#include <utility>

namespace {

// The room kept between a text and what follows it on its line.
constexpr int kGap = 8;

}  // namespace

TQRBand* MakeDocumentBand(TQuickRep& report, const char* name, TQRBandType type, int height) {
  auto* band = new TQRBand(&report, type);
  band->SetName(name);
  band->SetHeight(height);
  return band;
}

TQRLabel* MakeDocumentLabel(TQRBand* band, const char* name, std::string caption, int left, int top) {
  auto* label = new TQRLabel(band);
  label->SetName(name);
  label->SetCaption(std::move(caption));
  label->SetLeft(left);
  label->SetTop(top);
  return label;
}

TQRShape* MakeDocumentRule(TQRBand* band, const char* name, int left, int top, int width) {
  auto* rule = new TQRShape(band);
  rule->SetName(name);
  rule->SetShape(qrsHorLine);
  rule->SetBounds(left, top, width, 3);
  return rule;
}

std::vector<TQRLabel*> MakeDocumentHeadings(TQRBand* band, int top, std::initializer_list<DocumentHeading> headings) {
  std::vector<TQRLabel*> made;
  for (const DocumentHeading& heading : headings) {
    // `label` is a reference member, so this assignment writes the caller's own pointer even
    // through a const heading: an entry made from Label1 leaves Label1 pointing at the new label.
    heading.label = MakeDocumentLabel(band, heading.name, heading.text, heading.left, top);
    made.push_back(heading.label);
  }
  return made;
}

TQRLabel* MakeDocumentTitle(TQRBand* band, const char* name, int top, TAlignment alignment) {
  // The title starts at the left edge with no caption; the document fills its text later.
  TQRLabel* title = MakeDocumentLabel(band, name, "", 0, top);
  title->SetAlignment(alignment);
  // Sized to its text, the title keeps the right edge, or the centre, of the
  // document's width.
  title->SetWidth(kDocumentWidth);
  return title;
}

TQRImage* MakeDocumentLogo(TQRBand* band, int left, int size) {
  auto* logo = new TQRImage(band);
  logo->SetName("QRImage1");
  logo->SetBounds(left, 4, size, size);
  return logo;
}

TQRLabel* MakeDocumentAmount(TQRBand* band, const char* name, int left, int top, int width) {
  TQRLabel* amount = MakeDocumentLabel(band, name, "", left, top);
  // AutoSize is turned off before the width is set, so the width given here holds whatever the
  // amount's text.
  amount->SetAutoSize(false);
  amount->SetWidth(width);
  amount->SetAlignment(taRightJustify);
  return amount;
}

void KeepWithin(TQRCustomLabel* text, int right) {
  text->SetAutoSize(false);
  text->SetShrinkToFit(true);
  // AutoSize goes off first so that this width is kept; a text at left 100 kept within 720 gets
  // width 620.
  text->SetWidth(right - text->Left());
}

void KeepBefore(TQRCustomLabel* text, const TQRPrintable& next) {
  // Example: with `next` at left 400, the right edge becomes 392, and a text at left 100 gets
  // width 292.
  KeepWithin(text, next.Left() - kGap);
}

void WrapWithin(TQRCustomLabel* text, int height) {
  text->SetWordWrap(true);
  // AutoStretch off keeps the height given here, so a long text shrinks its font instead of
  // stretching the item.
  text->SetAutoStretch(false);
  text->SetHeight(height);
}

int RowsTaken(const TQRLabel& label, int rows) {
  const std::string& caption = label.Caption();
  // Lines breaks the caption in the font it will print in. With `rows` 3, a caption that breaks
  // into two lines counts 3, and one that fits on one line counts 1.
  return label.Lines(label.PrintedFont(caption), caption).size() > 1 ? rows : 1;
}
