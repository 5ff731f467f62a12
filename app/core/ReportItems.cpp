/*
 * Builds the items that report bands print, and works out where they go across the page.
 * PrintedText makes each item a fixed size, one line high, and set to shrink its text to fit. The
 * Printed* helpers set each item up as a caption, a field, a running line number or a SUM
 * expression. PrintColumns and PrintPairs lay items out side by side. The width they share is the
 * band's usable width, converted from the page's printable width.
 */
#include "app/core/ReportItems.h"

namespace {

constexpr int kItemTop = 4;
constexpr int kItemHeight = 17;
constexpr int kColumnGap = 6;
// After an amount, aligned right, and before a text aligned left.
constexpr int kClearGap = 24;
constexpr int kPairGap = 12;

// A text item of fixed size at `left`, one line high, that prints its whole
// text within its width.
template <typename Item>
Item& PrintedText(TQRBand& band, const std::string& name, int left, int width) {
  // Created on the heap with the band as its parent. Callers keep only the returned reference.
  auto& item = *new Item(&band);
  item.SetName(name);
  // AutoSize off keeps the given width, so neighbours cannot overlap. ShrinkToFit makes a long
  // text smaller instead of letting it spill over.
  item.SetAutoSize(false);
  item.SetShrinkToFit(true);
  item.SetBounds(left, kItemTop, width, kItemHeight);
  return item;
}

}  // namespace

int UsableWidth(const TQRBand& band) {
  // Converts the printable width from millimetres to pixels at 96 per inch (25.4 mm). For example,
  // 190 mm gives 190 × 96 / 25.4 = 718.1, which truncates to 718.
  return static_cast<int>(band.ParentReport()->Page().PrintableWidth() * 96 / 25.4);
}

void SetLetterPaper(TQuickRep& report, double margin_millimetres) {
  TQRPage& page = report.Page();
  page.SetPaperSize(TQRPaperSize::Letter);
  page.SetTopMargin(margin_millimetres);
  page.SetBottomMargin(margin_millimetres);
  page.SetLeftMargin(margin_millimetres);
  page.SetRightMargin(margin_millimetres);
}

TQRLabel& PrintedCaption(TQRBand& band, const std::string& name, const std::string& caption, int left, int width) {
  auto& label = PrintedText<TQRLabel>(band, name, left, width);
  label.SetCaption(caption);
  return label;
}

TQRDBText& PrintedField(TQRBand& band, TDataSet& rows, const std::string& name, const std::string& field, int left,
                        const std::string& mask, int width) {
  auto& text = PrintedText<TQRDBText>(band, name, left, width);
  text.SetDataSet(&rows);
  text.SetDataField(field);
  text.SetMask(mask);
  // An item with a mask is an amount, so it is aligned right; an item without one keeps the
  // default alignment.
  if (!mask.empty()) text.SetAlignment(taRightJustify);
  return text;
}

TQRSysData& PrintedLineNumber(TQRBand& band, const std::string& name, int left, int width) {
  auto& number = PrintedText<TQRSysData>(band, name, left, width);
  number.SetData(qrsDetailNo);
  return number;
}

TQRExpr& PrintedSum(TQRBand& band, const std::string& name, const std::string& field, const std::string& mask,
                    int left, int width) {
  auto& sum = PrintedText<TQRExpr>(band, name, left, width);
  // For example, field "Query1.per_salary" becomes the expression SUM(Query1.per_salary).
  sum.SetExpression("SUM(" + field + ")");
  sum.SetMask(mask);
  sum.SetAlignment(taRightJustify);
  return sum;
}

std::vector<PrintedColumnPlace> PrintColumns(TQRBand& header, TQRBand& detail, TDataSet& rows,
                                             const std::vector<PrintedColumn>& columns,
                                             const std::string& value_prefix) {
  // A column counts as an amount exactly when it has a mask. That same test decides right
  // alignment and the wider gap.
  const auto aligned_right = [](const PrintedColumn& column) { return !column.mask.empty(); };
  // The gap before each column.
  std::vector<int> gaps(columns.size(), 0);
  // The first column gets no gap. For example, in the staff report the gap after salary (which has
  // a mask) before nick name (which has none) is 24, and every other gap is 6.
  for (size_t i = 1; i < columns.size(); ++i)
    gaps[i] = aligned_right(columns[i - 1]) && !aligned_right(columns[i]) ? kClearGap : kColumnGap;
  // Subtracts every gap and every fixed width from the usable width; zero-width columns subtract
  // nothing and are counted. Staff report at 718 px: 718 − 48 (gaps) − 259 (45+116+98) = 411,
  // shared by 3 columns, so each gets 137.
  int room = UsableWidth(detail);
  int sharing = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    room -= gaps[i] + columns[i].width;
    if (columns[i].width == 0) ++sharing;
  }
  // Integer division: any remainder is left unused at the right edge. With no sharing column,
  // share is 0 and is never used.
  const int share = sharing > 0 ? room / sharing : 0;
  std::vector<PrintedColumnPlace> places;
  int left = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const PrintedColumn& column = columns[i];
    left += gaps[i];
    // The reference is used only within this pass, before the next emplace_back can move the
    // elements.
    PrintedColumnPlace& place = places.emplace_back();
    place.left = left;
    place.width = column.width != 0 ? column.width : share;
    // The line-number column has no field, so its items are named with "number".
    const std::string key = column.field.empty() ? "number" : column.field;
    place.caption = &PrintedCaption(header, "Caption_" + key, column.caption, left, place.width);
    if (!column.mask.empty()) place.caption->SetAlignment(taRightJustify);
    if (column.field.empty()) {
      place.value = &PrintedLineNumber(detail, value_prefix + key, left, place.width);
    } else {
      place.value = &PrintedField(detail, rows, value_prefix + key, column.field, left, column.mask, place.width);
    }
    // TextColumn sets wraps, so stored texts wrap. Numbers and dates keep to one line and shrink
    // instead.
    place.value->SetWordWrap(column.wraps);
    left += place.width;
  }
  return places;
}

std::vector<std::pair<TQRLabel*, TQRCustomLabel*>> PrintPairs(TQRBand& band, TDataSet& rows, const std::string& name,
                                                              const std::vector<PrintedPair>& pairs,
                                                              const std::string& sum_field, const std::string& mask) {
  // Starts one pair gap over the usable width, because the last pair's trailing gap is not needed.
  // Example: 718 px and one pair with a 90 px caption and width 0 give rest = 730 − (90 + 6 + 0 +
  // 12) = 622. The value then lies at 96, ending at 718.
  int rest = UsableWidth(band) + kPairGap;
  for (const PrintedPair& pair : pairs) rest -= pair.caption_width + kColumnGap + pair.width + kPairGap;
  std::vector<std::pair<TQRLabel*, TQRCustomLabel*>> printed;
  int left = 0;
  for (const PrintedPair& pair : pairs) {
    // A pair with no field prints the sum of sum_field instead of a field value.
    const bool sum = pair.field.empty();
    const int width = pair.width != 0 ? pair.width : rest;
    TQRLabel& caption = PrintedCaption(band, name + (sum ? "SumCaption" : "Caption_" + pair.field), pair.caption,
                                       left, pair.caption_width);
    left += pair.caption_width + kColumnGap;
    // The cast gives both branches the common base type. A field value gets no mask here; only the
    // sum uses `mask`.
    TQRCustomLabel& value = sum ? static_cast<TQRCustomLabel&>(PrintedSum(band, name + "Sum", sum_field, mask, left, width))
                                : PrintedField(band, rows, name + "_" + pair.field, pair.field, left, "", width);
    value.SetWordWrap(pair.wraps);
    printed.emplace_back(&caption, &value);
    // Moves past the value and the gap that separates this pair from the next.
    left += width + kPairGap;
  }
  return printed;
}
