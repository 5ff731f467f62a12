/*
 * Reads edit-box text as numbers and turns a failed conversion into an ENotANumber that keeps the
 * box, so FocusBoxOf can later match it by address among a window's boxes and select its text.
 */
#include "app/core/NumberBox.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/Edit.h"

ENotANumber::ENotANumber(const TEdit& box, std::string_view caption)
    : EConvertError(NotANumberMessage(caption)), box_(&box) {}

std::string NotANumberMessage(std::string_view caption) {
  return std::string(kNotANumberPrompt) + std::string(caption);
}

double NumberInBox(const TEdit& box, std::string_view caption) {
  double value = 0;
  // TryStrToFloat reports failure instead of raising, so ENotANumber is the only error that leaves
  // here.
  if (!TryStrToFloat(box.Text(), value)) throw ENotANumber(box, caption);
  return value;
}

std::optional<double> OptionalNumberInBox(const TEdit& box, std::string_view caption) {
  if (IsBlankText(box.Text())) return std::nullopt;
  return NumberInBox(box, caption);
}

void CheckNumberBoxes(const std::vector<NumberBox>& boxes) {
  for (const NumberBox& number : boxes) {
    // The values are dropped, and the loop stops at the first box that raises.
    if (number.blank_allowed)
      OptionalNumberInBox(*number.box, number.caption);
    else
      NumberInBox(*number.box, number.caption);
  }
}

void FocusBoxOf(const ENotANumber& error, std::initializer_list<TEdit*> boxes) {
  for (TEdit* box : boxes) {
    if (box != &error.Box() || !box->CanFocus()) continue;
    box->SetFocus();
    box->SelectAll();
  }
}
