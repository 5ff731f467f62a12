#pragma once
// Walks a window by Tab as a user who checks that the keyboard goes round it:
// one press at a time, noting which control the focus stands on.
#include <string>
#include <vector>

class TForm;
class TWinControl;

namespace tab_walk {

// The control of `form` that has the focus; null when none has.
const TWinControl* Focused(const TForm& form);
// The controls of `form` that Tab stops on now, in Tab order: the shown and
// enabled tab stops whose widget takes the focus by Tab.
std::vector<const TWinControl*> Stops(const TForm& form);
// The control's name, or its class where it has none.
std::string NameOf(const TWinControl* control);
// Presses Tab (Shift+Tab when `backward`) until the focus is back on `start`,
// at most `limit` times; the controls the focus stood on after each press
// (null where no control of the form had it). The focus must be on `start` first.
std::vector<const TWinControl*> Round(const TForm& form, const TWinControl& start, bool backward, int limit);
// What a round from the control that has the focus (from the first stop,
// focused first, where none has) shows wrong: a press that left the focus
// where it was in a window of more than one stop or took it out of the
// window, a control reached twice, and a round that never came back. Empty
// when the round is sound.
std::vector<std::string> RoundFaults(const TForm& form, bool backward);

}  // namespace tab_walk
