#pragma once
// What the user sees of the program's windows, read off the real widgets, so
// that window tests of every layer check the screen, not the toolkit's flags,
// and need no Qt of their own.
#include <functional>
#include <string>
#include <vector>

class TControl;
class TDBGrid;
class TForm;
class TRadioGroup;

namespace seen {

// One pixel of what the user sees.
struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;
  // As the hue-saturation-lightness model has it: 0 black to 255 white.
  int Lightness() const;
  // Each of the three within 40 of the other's.
  bool Near(const Colour& other) const;
};
// The pixels of the control as its window shows it, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Colour> colours;
  const Colour& At(int x, int y) const { return colours[static_cast<size_t>(y * width + x)]; }
};
Pixels PixelsOf(const TControl& control, const TForm& window);

// The text a label, button, edit (as displayed: masked by a password
// character), combo box or memo shows. Fails the test for other controls.
std::string Text(const TControl& control);
// The rows a grid shows, and the text of one of its cells (rows counted from
// the first row of the data, columns from the left).
int RowCount(const TDBGrid& grid);
std::string Cell(const TDBGrid& grid, int row, int column);
// The cell's column is wide enough for its whole text: the grid cuts none of it.
bool CellShownWhole(const TDBGrid& grid, int row, int column);
// The titles above the columns a grid shows, from the left, hidden ones left out.
std::vector<std::string> Titles(const TDBGrid& grid);
// The grid's shown column of that title lies wholly within the grid's width,
// seen without scrolling sideways.
bool ColumnInSight(const TDBGrid& grid, const std::string& title);
// The title of the form's window.
std::string Caption(const TForm& form);
// The value a progress bar shows.
int Progress(const TControl& bar);
// The control's widget and every window around it are shown.
bool Visible(const TControl& control);
// The form's window (its MDI sub-window for a child) is on the screen.
bool OnScreen(const TForm& form);
// The form's window stays above the program's other windows.
bool StaysOnTop(const TForm& form);
// The mouse pointer over the form's window is the hourglass.
bool ShowsWaitCursor(const TForm& form);
// The mouse pointer over the control is the pointing hand.
bool ShowsHandCursor(const TControl& control);
// The form's window is minimised.
bool Minimized(const TForm& form);
// The user can work in the form's window: it is not disabled.
bool Usable(const TForm& form);
// The keyboard goes to the control.
bool HasFocus(const TControl& control);
// The keyboard goes to a shown, enabled control of the form (not to the form
// itself), and the form's window draws the focus cue on it: a grid or a list,
// which draws none of its own (none at all while empty), does not count.
bool ShowsFocusOnAControl(const TForm& form);
// The caption of the group's button that has the focus, or "" when none has.
std::string FocusedChoice(const TRadioGroup& group);
// The modal form in front, or nullptr.
TForm* ModalForm();

// Runs `steps` on the modal form as soon as one shows. A form the steps leave
// open is closed, so that a failing test fails instead of waiting for a user.
void OnModalForm(std::function<void(TForm&)> steps);

}  // namespace seen
