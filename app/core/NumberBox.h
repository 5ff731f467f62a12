#pragma once
// Number boxes: edit boxes whose text a window reads as a number. A text that
// is no number stops what the window was doing with a Thai message that names
// the box (an ENotANumber, which the application's handler shows) before
// anything is stored, so the class library's English conversion message never
// reaches the user.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"

class TEdit;

inline constexpr std::string_view kNotANumberPrompt = "กรุณาใส่ตัวเลขในช่อง ";

// The message naming the box, raised for the box that holds no number.
class ENotANumber : public EConvertError {
 public:
  ENotANumber(const TEdit& box, std::string_view caption);
  const TEdit& Box() const { return *box_; }

 private:
  const TEdit* box_;
};

// A box and the caption the user knows it by.
struct NumberBox {
  const TEdit* box;
  std::string caption;
  // A blank box gives no number (the window stores its column empty or its
  // own default); otherwise a blank box is refused like any other text.
  bool blank_allowed = false;
};

// kNotANumberPrompt followed by the caption.
std::string NotANumberMessage(std::string_view caption);
// The number in the box; a text that is no number, a blank one too, raises.
double NumberInBox(const TEdit& box, std::string_view caption);
// Nothing for a blank box; otherwise as NumberInBox.
std::optional<double> OptionalNumberInBox(const TEdit& box, std::string_view caption);
// Raises for the first box that holds no number it may hold.
void CheckNumberBoxes(const std::vector<NumberBox>& boxes);

// Gives the focus, its text selected, to the box of `boxes` that `error`
// names, so that the user mends it once the message is shown.
void FocusBoxOf(const ENotANumber& error, std::initializer_list<TEdit*> boxes);

// Runs `read`; when it raises for a box of `boxes` that holds no number, that
// box takes the focus (FocusBoxOf) and the error goes on to be shown.
template <typename Read>
decltype(auto) ReadNumbersOf(std::initializer_list<TEdit*> boxes, Read&& read) {
  try {
    return read();
  } catch (const ENotANumber& error) {
    FocusBoxOf(error, boxes);
    throw;
  }
}
