/*
 * Reads what the user sees off the Qt widgets behind the program's controls and forms: a control
 * reaches its widget through Native(), a form its window and frame through FormNative(), and the
 * grid readers take the grid's focus widget as its table view. A reader that finds nothing to read
 * fails the running test with ADD_FAILURE and returns a neutral value, so the test goes on.
 * OnModalForm queues its steps on the event loop, so they run only once the modal form's own loop
 * is running.
 */
#include "tests/platform/ui/support/Seen.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <cstdlib>

#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/QtSupport.h"
#include "tests/platform/ui/support/Grab.h"
#include "tests/platform/ui/support/User.h"

namespace seen {

int Colour::Lightness() const { return QColor(red, green, blue).lightness(); }

bool Colour::Near(const Colour& other) const {
  // The bound is strict: (100,100,100) and (139,60,100) are not near, as 100 - 60 = 40 is not
  // under 40, while 139 - 100 = 39 would pass.
  return std::abs(red - other.red) < 40 && std::abs(green - other.green) < 40 && std::abs(blue - other.blue) < 40;
}

Pixels PixelsOf(const TControl& control, const TForm& window) {
  // Only the control's rectangle of the window picture is grabbed, so anything the window draws
  // over the control shows as well.
  const QImage grab = GrabWindow(window, PlaceInWindow(control, window));
  Pixels pixels{grab.width(), grab.height(), {}};
  // Row by row, so At(x, y) reads index y * width + x: for a width of 10, (3, 2) is entry 23.
  pixels.colours.reserve(static_cast<size_t>(grab.width() * grab.height()));
  for (int y = 0; y < grab.height(); ++y) {
    for (int x = 0; x < grab.width(); ++x) {
      const QColor pixel = grab.pixelColor(x, y);
      pixels.colours.push_back({pixel.red(), pixel.green(), pixel.blue()});
    }
  }
  return pixels;
}

std::string Text(const TControl& control) {
  // The first cast that fits decides; QAbstractButton covers push buttons, check boxes and radio
  // buttons alike.
  const QWidget* widget = control.Native().Widget();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return FromQString(label->text());
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return FromQString(button->text());
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return FromQString(edit->displayText());
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return FromQString(combo->currentText());
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return FromQString(memo->toPlainText());
  ADD_FAILURE() << "no text shown by " << control.Name();
  return {};
}

namespace {

const QAbstractItemModel& ModelOf(const TDBGrid& grid) {
  // Unchecked cast: the grid's focus widget is taken to be an item view.
  return *static_cast<const QAbstractItemView*>(grid.Native().FocusWidget())->model();
}

}  // namespace

int RowCount(const TDBGrid& grid) { return ModelOf(grid).rowCount(); }

std::string Cell(const TDBGrid& grid, int row, int column) {
  const QAbstractItemModel& model = ModelOf(grid);
  return FromQString(model.data(model.index(row, column)).toString());
}

namespace {

const QTableView& ViewOf(const TDBGrid& grid) {
  return *static_cast<const QTableView*>(grid.Native().FocusWidget());
}

std::string TitleOf(const QTableView& view, int section) {
  return FromQString(view.model()->headerData(section, Qt::Horizontal).toString());
}

}  // namespace

bool CellShownWhole(const TDBGrid& grid, int row, int column) {
  const QTableView& view = ViewOf(grid);
  // What the cell's text and margins need, and the line the grid draws at its right.
  const int needed =
      view.sizeHintForIndex(view.model()->index(row, column)).width() + (view.showGrid() ? 1 : 0);
  return needed <= view.columnWidth(column);
}

std::vector<std::string> Titles(const TDBGrid& grid) {
  const QTableView& view = ViewOf(grid);
  std::vector<std::string> titles;
  // Columns are walked by model index, the hidden ones skipped.
  for (int section = 0; section < view.model()->columnCount(); ++section) {
    if (!view.isColumnHidden(section)) titles.push_back(TitleOf(view, section));
  }
  return titles;
}

bool ColumnInSight(const TDBGrid& grid, const std::string& title) {
  const QTableView& view = ViewOf(grid);
  const QHeaderView& header = *view.horizontalHeader();
  for (int section = 0; section < view.model()->columnCount(); ++section) {
    // The first shown column with the title decides; a later one of the same title is never looked
    // at.
    if (view.isColumnHidden(section) || TitleOf(view, section) != title) continue;
    const int left = header.sectionViewportPosition(section);
    // A column scrolled off to the left has a negative position; one at 300 of width 120 in a
    // viewport 400 wide ends at 420 and is not in sight.
    return left >= 0 && left + header.sectionSize(section) <= view.viewport()->width();
  }
  ADD_FAILURE() << "the grid shows no column \"" << title << "\"";
  return false;
}

std::string Caption(const TForm& form) {
  return FromQString(form.FormNative().Window()->windowTitle());
}

int Progress(const TControl& bar) {
  const auto* progress = qobject_cast<const QProgressBar*>(bar.Native().Widget());
  if (progress == nullptr) {
    ADD_FAILURE() << bar.Name() << " is no progress bar";
    // Returns -1 after failing the test.
    return -1;
  }
  return progress->value();
}

bool Visible(const TControl& control) { return control.Native().Widget()->isVisible(); }

bool OnScreen(const TForm& form) { return form.FormNative().Frame()->isVisible(); }

bool StaysOnTop(const TForm& form) {
  return form.FormNative().Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool ShowsWaitCursor(const TForm& form) { return form.FormNative().Window()->cursor().shape() == Qt::WaitCursor; }

bool ShowsHandCursor(const TControl& control) {
  return control.Native().Widget()->cursor().shape() == Qt::PointingHandCursor;
}

bool Minimized(const TForm& form) { return form.FormNative().Frame()->isMinimized(); }

bool Usable(const TForm& form) { return form.FormNative().Frame()->isEnabled(); }

// The focus widget of a control may be a widget inside it, the one that takes the keys, rather
// than its outer widget.
bool HasFocus(const TControl& control) { return QApplication::focusWidget() == control.Native().FocusWidget(); }

bool ShowsFocusOnAControl(const TForm& form) {
  QWidget* focus = QApplication::focusWidget();
  // Focus in another window, or none at all, counts as no cue on this form.
  if (focus == nullptr || !form.FormNative().Window()->isAncestorOf(focus)) return false;
  // Item views are left out: a grid or a list draws no focus cue of its own.
  if (!focus->isVisible() || !focus->isEnabled() || qobject_cast<QAbstractItemView*>(focus) != nullptr)
    return false;
  // ControlOf maps the focused widget back to its control; a widget of no windowed control, or of
  // the form itself, does not count.
  const auto* control = dynamic_cast<const TWinControl*>(TControlImpl::ControlOf(focus));
  // Qt sets this attribute on a window once the user moves the focus by keyboard, which is when
  // styles draw the focus cue.
  return control != nullptr && control != &form && focus->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

std::string FocusedChoice(const TRadioGroup& group) {
  const QWidget* focus = QApplication::focusWidget();
  const auto* button = qobject_cast<const QRadioButton*>(focus);
  // Only a radio button inside the group's own widget counts.
  if (button == nullptr || !group.Native().Widget()->isAncestorOf(button)) return "";
  return button->text().toStdString();
}

TForm* ModalForm() {
  return dynamic_cast<TForm*>(TControlImpl::ControlOf(QApplication::activeModalWidget()));
}

void OnModalForm(std::function<void(TForm&)> steps) {
  // The zero-delay timer fires from the event loop, so the call that shows the form modally can
  // come after this one; the modal loop then runs the steps.
  QTimer::singleShot(0, [steps = std::move(steps)] {
    TForm* form = ModalForm();
    if (form == nullptr) {
      ADD_FAILURE() << "no modal form shows";
      // A modal widget that is no form is closed so the test does not hang on it.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    user::ProcessEvents();  // the window has come up and taken the keyboard
    steps(*form);
    // A result still at mrNone means the steps left the form open; closing it lets the modal call
    // return.
    if (form->ModalResult() == mrNone) {
      ADD_FAILURE() << "the form \"" << form->Caption() << "\" was left open";
      form->Close();
    }
  });
}

}  // namespace seen
