/*
 * Works out what each text item prints and how much room it needs. Subclasses supply PrintedText.
 * The shared label code picks the font, shrinking it under ShrinkToFit, splits or wraps the text
 * into lines, and derives the height the layout pass reads through PrintedHeight; Print hands the
 * text to the pass for placing. TQRExpr parses its expression in Reset, adds each data row in
 * RecordPassed and zeroes its sum in Printed, so Reset has to run before any rows are passed.
 */
#include "platform/report/TextItems.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "platform/report/internal/Expression.h"
#include "platform/report/internal/LayoutPass.h"
#include "platform/report/internal/TextMetrics.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/ThaiDate.h"

namespace {

// Slack for widths and heights that are whole numbers of lines or pixels.
constexpr double kTolerance = 1e-6;

// These types go through FormatFloat when a mask is set; every other type, dates included, goes
// through FieldDisplayText.
bool IsNumberType(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// A field's value through a mask: numbers by FormatFloat, dates and times as
// the windows show them with the mask as their format; without a mask, or for
// other types, the text the windows show.
std::string MaskedText(const TField& field, const std::string& mask) {
  // A null value prints empty even with a mask, so a null number never shows as 0.
  if (field.IsNull()) return {};
  if (!mask.empty() && IsNumberType(field.DataType())) return FormatFloat(mask, field.AsFloat());
  return FieldDisplayText(field, mask);
}

}  // namespace

size_t TQRCustomLabel::LinesHeld(const TFont& font) const {
  // Truncates to whole lines: 40 px with 13.3-px lines holds 3. The slack keeps a value such as
  // 2.9999999 from dropping to 2, and the result is never below 1.
  return std::max<size_t>(static_cast<size_t>(Height() / LineMetrics(font).height + kTolerance), 1);
}

bool TQRCustomLabel::Holds(const TFont& font, const std::string& text) const {
  // With AutoStretch a wrapped item grows taller, so any text fits; without it, the wrapped line
  // count must not exceed what the height holds.
  if (word_wrap_) return auto_stretch_ || WrapText(font, text, Width()).size() <= LinesHeld(font);
  // AutoSize widens the item to its text, so no line is cut.
  if (auto_size_) return true;
  const std::vector<std::string> lines = SplitLines(text);
  return std::all_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return TextWidth(font, line) <= Width() + kTolerance; });
}

TFont TQRCustomLabel::PrintedFont(const std::string& text) const {
  TFont font = Font();
  if (!shrink_to_fit_) return font;
  while (font.Height() > kSmallestFittedHeight && !Holds(font, text)) font.SetHeight(font.Height() - 1);
  return font;
}

std::vector<std::string> TQRCustomLabel::Lines(const TFont& font, const std::string& text) const {
  // Without wrapping only hard breaks split the text; lines wider than the item are cut later,
  // when they are placed.
  if (!word_wrap_) return SplitLines(text);
  std::vector<std::string> lines = WrapText(font, text, Width());
  // Five wrapped lines in an item that holds 3 keep the first 3.
  if (!auto_stretch_) lines.resize(std::min(lines.size(), LinesHeld(font)));
  return lines;
}

double TQRCustomLabel::HeightOf(const TFont& font, size_t lines) const {
  // Never shorter than the item itself: 4 lines of 13 px in a 40-px item need 52.
  return std::max<double>(Height(), word_wrap_ ? static_cast<double>(lines) * LineMetrics(font).height : 0.0);
}

void TQRCustomLabel::Print(TQRLayoutPass& pass) {
  pass.PlaceText(*this, PrintedText(pass));
}

double TQRCustomLabel::PrintedHeight(const TQRLayoutPass& pass) const {
  // Only a text that wraps may need more than its own height.
  if (!word_wrap_) return Height();
  // The text and font are computed again here, so the stretch follows the current row.
  const std::string text = PrintedText(pass);
  const TFont font = PrintedFont(text);
  return HeightOf(font, Lines(font, text).size());
}

void TQRDBText::SetDataSet(TDataSet* dataset) {
  if (dataset_ != nullptr) dataset_->RemoveFreeNotification(this);
  dataset_ = dataset;
  if (dataset != nullptr) dataset->FreeNotification(this);
}

void TQRDBText::Notification(TComponent* component, TOperation operation) {
  TQRCustomLabel::Notification(component, operation);
  if (operation == opRemove && component == dataset_) dataset_ = nullptr;
}

std::string TQRDBText::PrintedText(const TQRLayoutPass& pass) const {
  // A missing or closed dataset prints nothing without looking up the field.
  if (dataset_ == nullptr || !dataset_->Active()) return {};
  return MaskedText(*dataset_->FieldByName(data_field_), mask_);
}

std::string TQRSysData::PrintedText(const TQRLayoutPass& pass) const {
  switch (data_) {
    case qrsDate:
      // Every date and time uses the pass's start time, so each page shows the same moment.
      return text_ + BuddhistDateText(pass.StartTime());
    case qrsTime:
      return text_ + TimeToStr(pass.StartTime());
    case qrsDateTime:
      return text_ + BuddhistDateText(pass.StartTime()) + " " + TimeToStr(pass.StartTime());
    case qrsPageNumber:
      return text_ + std::to_string(pass.PageNumber());
    case qrsDetailNo:
      return text_ + std::to_string(pass.RecordNumber());
    case qrsReportTitle:
      return text_ + pass.Report().ReportTitle();
  }
  // Reached only for a value outside the enumeration, which prints just the prefix.
  return text_;
}

void TQRExpr::Reset() {
  // A malformed expression raises here, before any row is passed.
  const TQRFieldExpression parsed = ParseFieldExpression(expression_, Name());
  is_sum_ = parsed.sum;
  dataset_name_ = parsed.dataset;
  field_name_ = parsed.field;
  // Zeroing here means each generation starts its sum again.
  sum_ = 0;
}

TField* TQRExpr::CurrentField() const {
  // The field is looked up on each call, so it follows whichever dataset is open at that moment.
  return ResolveField(*ParentBand()->ParentReport(), {is_sum_, dataset_name_, field_name_}, Name());
}

void TQRExpr::RecordPassed() {
  if (!is_sum_) return;
  // Null fields, and a closed dataset that yields no field, add nothing.
  if (const TField* field = CurrentField(); field != nullptr && !field->IsNull()) sum_ += field->AsFloat();
}

std::string TQRExpr::PrintedText(const TQRLayoutPass& pass) const {
  // A sum ignores the current row and always prints through the mask.
  if (is_sum_) return FormatFloat(mask_, sum_);
  const TField* field = CurrentField();
  return field != nullptr ? MaskedText(*field, mask_) : std::string();
}
