#pragma once
// The texts that report windows of both programs place on the bands of their
// report forms: fixed-size items one line high, each of which prints its whole
// text within its own width, so that neighbours never run into each other: a
// stored text (a name, a unit, a number typed as a code) wraps onto more lines,
// its band growing with them; a number, a date or a caption keeps to its line
// in a smaller font where it needs one. Columns of such items are laid side by
// side across the paper.
#include <string>
#include <utility>
#include <vector>

#include "platform/report/QuickRpt.h"

class TDataSet;

// Widths of printed items in pixels, each enough for the longest value of its
// kind and for the caption over it.
inline constexpr int kPrintedItemWidth = 90;
inline constexpr int kBillNoWidth = 100;   // "DONA1000001"
inline constexpr int kCodeWidth = 116;     // 13 digits
inline constexpr int kDateWidth = 80;      // "10/03/2567"
inline constexpr int kAmountWidth = 98;    // "99,999,999.99", "เป็นเงินทั้งสิ้น"
inline constexpr int kQuantityWidth = 64;  // "99999.99", "จำนวน"
inline constexpr int kUnitWidth = 60;      // a unit's name, "หน่วยนับ"
inline constexpr int kLineNumberWidth = 45;

// The band's width in whole pixels, rounded down: what lies within it stays
// inside the margins.
int UsableWidth(const TQRBand& band);

// The report's paper: Letter, with the same margin on every side.
void SetLetterPaper(TQuickRep& report, double margin_millimetres);

// Items placed on a band at `left` pixels, one line high and `width` wide,
// shrinking a text too wide for them to fit (ShrinkToFit).
TQRLabel& PrintedCaption(TQRBand& band, const std::string& name, const std::string& caption, int left,
                         int width = kPrintedItemWidth);
// A field of `rows`; through `mask` (then aligned right) when one is given.
TQRDBText& PrintedField(TQRBand& band, TDataSet& rows, const std::string& name, const std::string& field, int left,
                        const std::string& mask = {}, int width = kPrintedItemWidth);
// The running number of the printed row.
TQRSysData& PrintedLineNumber(TQRBand& band, const std::string& name, int left, int width = kLineNumberWidth);
// The sum of `field` ("total" or "Query1.total") since the item last printed,
// through `mask`, aligned right.
TQRExpr& PrintedSum(TQRBand& band, const std::string& name, const std::string& field, const std::string& mask,
                    int left, int width = kAmountWidth);

// A column of printed lines: its caption, the field (empty: the running
// number of the row), the mask of an amount (empty: as the field shows itself),
// its width (0: an equal share of the width that the other columns leave on
// the band) and whether a value too long for it wraps onto more lines (a
// text) rather than printing in a smaller font on its one line (a number, a
// date).
struct PrintedColumn {
  std::string caption;
  std::string field;
  std::string mask;
  int width = 0;
  bool wraps = false;
};

// A column of stored texts, such as names, units and codes: `width` wide (0:
// an equal share of the width), a long text wrapping.
inline PrintedColumn TextColumn(std::string caption, std::string field, int width = 0) {
  return {std::move(caption), std::move(field), "", width, true};
}

// A printed column as placed: where it lies on its bands, in pixels, and its
// two items.
struct PrintedColumnPlace {
  int left = 0;
  int width = 0;
  TQRLabel* caption = nullptr;
  TQRCustomLabel* value = nullptr;
};

// Places the columns side by side across the width of `detail`, a small gap
// apart, and a wider one after an amount that a column aligned left follows,
// so that the two texts meeting there stand clear of each other: each caption
// on `header` as "Caption_" + field, each value on `detail` as `value_prefix` +
// field (the running number as "number"; an amount and its caption aligned
// right).
std::vector<PrintedColumnPlace> PrintColumns(TQRBand& header, TQRBand& detail, TDataSet& rows,
                                             const std::vector<PrintedColumn>& columns,
                                             const std::string& value_prefix = "Line_");

// A caption and the value after it on one line of a band: `width` wide (0:
// the width that the other pairs leave on the band), the value wrapping onto
// more lines when it is too long for it (a text) or printing in a smaller font.
struct PrintedPair {
  std::string caption;
  int caption_width = 0;
  std::string field;  // empty: the sum
  int width = 0;
  bool wraps = false;
};

// Prints the pairs one after the other across `band`: a field's value on the
// current row, the sum of `sum_field` through `mask`. The items are named
// `name` + "Caption_" + field and `name` + "_" + field, and `name` +
// "SumCaption" and `name` + "Sum". Returns each pair's caption and value.
std::vector<std::pair<TQRLabel*, TQRCustomLabel*>> PrintPairs(TQRBand& band, TDataSet& rows, const std::string& name,
                                                              const std::vector<PrintedPair>& pairs,
                                                              const std::string& sum_field, const std::string& mask);
