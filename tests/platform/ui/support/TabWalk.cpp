/*
 * Checks that Tab takes the keyboard round a window: Stops lists the controls Tab should stop on,
 * Round presses Tab and notes after each press the control Focused finds, and RoundFaults runs one
 * round from the focused control and judges it. Focused maps Qt's focus widget back to a control
 * and accepts it only when the form is among its parents, so focus in another window reads as
 * none.
 */
#include "tests/platform/ui/support/TabWalk.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <set>

#include "platform/ui/Form.h"
#include "platform/ui/internal/ControlImpl.h"
#include "tests/platform/ui/support/User.h"

namespace tab_walk {

namespace {

// More presses than any window has controls: a round that needs them never ends.
constexpr int kLongestRound = 200;

}  // namespace

const TWinControl* Focused(const TForm& form) {
  // ControlOf maps the focus widget back to its control; a widget of no windowed control gives
  // null.
  const auto* control =
      dynamic_cast<const TWinControl*>(TControlImpl::ControlOf(QApplication::focusWidget()));
  for (const TWinControl* step = control; step != nullptr; step = step->Parent()) {
    // The form itself holding the focus counts as no control having it.
    if (step == &form) return control == &form ? nullptr : control;
  }
  return nullptr;
}

std::vector<const TWinControl*> Stops(const TForm& form) {
  std::vector<const TWinControl*> stops;
  std::function<void(const TWinControl&)> collect = [&](const TWinControl& container) {
    std::vector<const TWinControl*> children;
    for (int i = 0; i < container.ControlCount(); ++i) {
      if (const auto* child = dynamic_cast<const TWinControl*>(container.Controls(i)))
        children.push_back(child);
    }
    // Siblings are sorted by TabOrder; std::sort is not stable, so siblings of equal order come in
    // no fixed order.
    std::sort(children.begin(), children.end(),
              [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (const TWinControl* child : children) {
      const QWidget* focus = child->Native().FocusWidget();
      // The whole TabFocus bit must be set, as in StrongFocus; ClickFocus alone does not qualify.
      const bool by_tab = (focus->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
      if (child->TabStop() && by_tab && focus->isVisible() && focus->isEnabled()) stops.push_back(child);
      // Depth first: a control's own stops follow it, before its next sibling, and the children of
      // a control that is no stop are still walked.
      collect(*child);
    }
  };
  collect(form);
  return stops;
}

std::string NameOf(const TWinControl* control) {
  if (control == nullptr) return "no control";
  return control->Name().empty() ? "a " + control->ClassName() : control->Name();
}

std::vector<const TWinControl*> Round(const TForm& form, const TWinControl& start, bool backward, int limit) {
  std::vector<const TWinControl*> round;
  for (int press = 0; press < limit; ++press) {
    backward ? user::PressShiftTab() : user::PressTab();
    round.push_back(Focused(form));
    // The round ends on the start: from A in a window of A, B and C, the presses give B, C, A.
    if (round.back() == &start) break;
  }
  return round;
}

std::vector<std::string> RoundFaults(const TForm& form, bool backward) {
  const std::vector<const TWinControl*> stops = Stops(form);
  if (stops.empty()) return {};
  // Where nothing of the form has the focus, the first stop is given it so the round has a start.
  if (Focused(form) == nullptr) stops.front()->Native().TakeFocus();
  const TWinControl* start = Focused(form);
  if (start == nullptr) return {"the window's first stop, " + NameOf(stops.front()) + ", takes no focus"};
  const std::vector<const TWinControl*> round = Round(form, *start, backward, kLongestRound);
  std::vector<std::string> faults;
  const TWinControl* before = start;
  std::set<const TWinControl*> reached;
  // The first fault tells; the presses after it only repeat it.
  for (const TWinControl* now : round) {
    if (now == nullptr) {
      faults.push_back("a press after " + NameOf(before) + " took the focus out of the window");
    } else if (now == before && stops.size() > 1) {
      faults.push_back(NameOf(now) + " kept the focus");
    } else if (!reached.insert(now).second) {
      faults.push_back(NameOf(now) + " reached twice");
    }
    if (!faults.empty()) break;
    before = now;
  }
  // Checked after a fault too: a round cut off by the limit, or ending on another control, is
  // reported as well.
  if (round.empty() || round.back() != start)
    faults.push_back("the round never came back to " + NameOf(start));
  return faults;
}

}  // namespace tab_walk
