/*
 * Acts as the user on the real widgets: clicks, key presses, menu choices and picks sent through
 * QTest or as events, each followed by ProcessEvents so their effects, deferred deletions
 * included, are done before the test looks. Keys go where the window system would send them, to
 * the focus widget or else the active window. A helper that cannot find its target fails the test;
 * an ASSERT in one of these void helpers only returns from the helper, so the test runs on.
 */
#include "tests/platform/ui/support/User.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "platform/ui/ComboBox.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/internal/CalendarPopup.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/MenuImpl.h"
#include "platform/ui/internal/QtSupport.h"
#include "tests/platform/ui/support/Grab.h"

void QuietPlatformWarnings() {
  // Installing null hands back the handler in place; the static keeps that first one, so a second
  // call does not chain the filter to itself.
  static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only warnings that start with this phrase are dropped; everything else goes to the handler
    // found before.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previous != nullptr) previous(type, context, message);
  });
}

namespace user {
namespace {

// As the window system delivers a key: to the widget with the focus, or to
// the active window itself where none has it.
QWidget* FocusTarget() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) focus = QApplication::activeWindow();
  if (focus == nullptr) ADD_FAILURE() << "No window is active to take the key";
  return focus;
}

void SendKey(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QWidget* focus = FocusTarget()) {
    QTest::sendKeyEvent(QTest::Press, focus, key, text, modifiers);
    // The release goes to whatever has the focus after the press, as the press may have moved it
    // (Tab does); nothing is released when none has it.
    if (QWidget* again = QApplication::focusWidget())
      QTest::sendKeyEvent(QTest::Release, again, key, text, modifiers);
  }
  ProcessEvents();
}

void CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

void ProcessEvents() {
  // Objects put off with deleteLater are deleted by sending the DeferredDelete events at once; the
  // second pass handles what their deletion posted.
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

void Click(const TControl& control) {
  QWidget* widget = control.Native().Widget();
  // The click lands in the middle of the widget.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  ProcessEvents();
}

void MoveMouseOver(const TControl& control) {
  QWidget* widget = control.Native().Widget();
  const QPoint middle = widget->rect().center();
  // A move with no button down, sent straight to the widget, so the widget sees the pointer over
  // it wherever the real pointer is.
  QMouseEvent move(QEvent::MouseMove, middle, widget->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  ProcessEvents();
}

void ActivateWindow(const TForm& form) {
  // The frame's top window: for an MDI child, the window that holds its sub-window.
  QWidget* window = form.FormNative().Frame()->window();
  window->raise();
  window->activateWindow();
  ProcessEvents();
}

void CloseWindow(const TForm& form) {
  form.FormNative().Window()->close();
  ProcessEvents();
}

void RestoreWindow(const TForm& form) {
  form.FormNative().Frame()->showNormal();
  ProcessEvents();
}

void ClickCloseBox(const TForm& child) {
  QMdiSubWindow* sub_window = child.FormNative().SubWindow();
  ASSERT_NE(sub_window, nullptr) << "the form is no MDI child";
  // The box's place comes from the sub-window's title bar, in the sub-window's coordinates, so the
  // move and click below use it unchanged.
  const QRect box = TitleBarPart(child, QStyle::SC_TitleBarCloseButton);
  ASSERT_FALSE(box.isEmpty()) << "the title bar has no close box";
  // The sub-window presses the box the mouse is over; the move is sent straight
  // to it, as a real pointer may not be where a test wants it.
  QMouseEvent move(QEvent::MouseMove, box.center(), sub_window->mapToGlobal(box.center()), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(sub_window, &move);
  QTest::mouseClick(sub_window, Qt::LeftButton, Qt::NoModifier, box.center());
  ProcessEvents();
}

void ClickItem(const TRadioGroup& group, int index) {
  auto* buttons = static_cast<QGroupBox*>(group.Native().Widget())->findChild<QButtonGroup*>();
  QAbstractButton* button = buttons->button(index);
  ASSERT_NE(button, nullptr) << "no item " << index;
  // The point is 6 pixels from the button's left edge, halfway down.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
  ProcessEvents();
}

void ClickFile(const TFileListBox& list, const std::string& name) {
  auto* view = static_cast<QListWidget*>(list.Native().Widget());
  const auto found = view->findItems(QString::fromStdString(name), Qt::MatchExactly);
  // The name must be listed exactly once, or the test fails and nothing is clicked.
  ASSERT_EQ(found.size(), 1) << "the list shows '" << name << "' " << found.size() << " times";
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualItemRect(found[0]).center());
  ProcessEvents();
}

bool SavePhoto(const std::string& jpeg_file) {
  // An 8 by 8 dark green picture; the result is false when the file cannot be written as JPEG.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  return image.save(QString::fromStdString(jpeg_file), "JPG");
}

namespace {

// The middle of a shown cell of the grid in its viewport.
bool CellPoint(const TDBGrid& grid, int row, int column, QTableView*& view, QPoint& at) {
  // Unchecked cast: the grid's focus widget is taken to be a table view.
  view = static_cast<QTableView*>(grid.Native().FocusWidget());
  const QRect place = view->visualRect(view->model()->index(row, column));
  // A cell outside the model or scrolled out of the viewport has an empty rectangle.
  if (place.isEmpty()) {
    ADD_FAILURE() << "no cell at row " << row << ", column " << column;
    return false;
  }
  at = place.center();
  return true;
}

}  // namespace

void ClickCell(const TDBGrid& grid, int row, int column) {
  QTableView* view = nullptr;
  QPoint at;
  if (!CellPoint(grid, row, column, view, at)) return;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ProcessEvents();
}

void DoubleClickCell(const TDBGrid& grid, int row, int column) {
  QTableView* view = nullptr;
  QPoint at;
  if (!CellPoint(grid, row, column, view, at)) return;
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ProcessEvents();
}

void ClickButton(const TDBNavigator& navigator, TNavigateBtn button) {
  // The names are indexed by the button's value and matched against the object names of the
  // navigator's tool buttons.
  static const char* const kNames[] = {"First", "Prior", "Next", "Last"};
  auto* widget = navigator.Native().Widget()->findChild<QToolButton*>(QString::fromLatin1(kNames[button]));
  ASSERT_NE(widget, nullptr) << "no navigator button " << kNames[button];
  QTest::mouseClick(widget, Qt::LeftButton);
  ProcessEvents();
}

void Type(const std::string& text) {
  // UCS-4 gives one code for each character, those outside the basic plane included.
  for (char32_t code : ToQString(text).toUcs4()) {
    const QString character = QString::fromUcs4(&code, 1);
    // Letters are sent under their upper-case key code while the text keeps the case: 'a' goes as
    // Key_A with text "a"; a code of 128 or more is sent as the key itself.
    const auto key = static_cast<Qt::Key>(code < 128 ? QChar(code).toUpper().unicode() : code);
    SendKey(key, character);
  }
}

void PressEnter() {
  SendKey(Qt::Key_Return, QStringLiteral("\r"));
}
void PressEnterOnTheNextBox(bool& shown) {
  shown = false;
  // The flag must outlive the timer; the Enter press goes to the modal widget itself, not to its
  // focus widget, and no release follows.
  QTimer::singleShot(0, [&shown] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    shown = true;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &enter);
  });
}
void PressKeypadEnter() {
  SendKey(Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier);
}
void PressTab() {
  SendKey(Qt::Key_Tab, QStringLiteral("\t"));
}
void PressShiftTab() {
  SendKey(Qt::Key_Backtab, {}, Qt::ShiftModifier);
}
void PressEscape() {
  SendKey(Qt::Key_Escape, QStringLiteral("\x1b"));
}

namespace {

Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::kUp:
      return Qt::Key_Up;
    case Key::kDown:
      return Qt::Key_Down;
    case Key::kLeft:
      return Qt::Key_Left;
    case Key::kRight:
      return Qt::Key_Right;
    case Key::kPageUp:
      return Qt::Key_PageUp;
    case Key::kPageDown:
      return Qt::Key_PageDown;
    case Key::kHome:
      return Qt::Key_Home;
    case Key::kEnd:
      return Qt::Key_End;
    case Key::kF10:
      return Qt::Key_F10;
    case Key::kTab:
      return Qt::Key_Tab;
    case Key::kF6:
      return Qt::Key_F6;
  }
  // Reached only for a value outside the enumerators listed.
  return Qt::Key_unknown;
}

}  // namespace

void Press(Key key) {
  SendKey(QtKey(key));
}

void PressCtrl(Key key, bool shift) {
  // The window system gives Shift+Tab as a back-tab.
  const Qt::Key sent = shift && key == Key::kTab ? Qt::Key_Backtab : QtKey(key);
  SendKey(sent, {}, shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
}

void PressAltAlone() {
  SendKey(Qt::Key_Alt, {}, Qt::AltModifier);
}

void PressCtrlF4() {
  SendKey(Qt::Key_F4, {}, Qt::ControlModifier);
}

void PressAlt(char letter) {
  if (QWidget* window = QApplication::activeWindow()) {
    // The key goes to the active window itself; with no active window nothing is sent and the test
    // is not failed.
    QTest::keyClick(window, letter, Qt::AltModifier);
  }
  ProcessEvents();
}

void PressAltWithKeyOf(char us_key, const std::string& typed) {
  // The key code is that of the US keyboard key while the text is what it types: 'q' with "a"
  // sends Key_Q with text "a".
  SendKey(static_cast<Qt::Key>(QChar(us_key).toUpper().unicode()), ToQString(typed), Qt::AltModifier);
}

bool ChooseMenu(const TMenuItem& item) {
  std::vector<const TMenuItem*> path;
  // The path runs from the top-level item down to the item; the root item, the one without a
  // parent, is left out.
  for (const TMenuItem* step = &item; step->Parent() != nullptr; step = step->Parent())
    path.insert(path.begin(), step);
  // An item that is itself a root gives an empty path and fails.
  const TMenuItem* root = path.empty() ? nullptr : path.front()->Parent();
  QMenuBar* bar = root != nullptr ? root->Native().MenuBar() : nullptr;
  if (bar == nullptr) {
    ADD_FAILURE() << "The item is on no menu bar";
    return false;
  }
  QWidget* shown_in = bar;
  for (const TMenuItem* step : path) {
    QAction* action = step->Native().Action();
    QRect place =
        shown_in == bar ? bar->actionGeometry(action) : static_cast<QMenu*>(shown_in)->actionGeometry(action);
    // A step the user could not reach (hidden, disabled, not laid out, or its menu not shown)
    // closes every open menu and fails the choice without a test failure.
    if (shown_in == nullptr || !shown_in->isVisible() || !action->isVisible() || !action->isEnabled() ||
        place.isEmpty()) {
      CloseMenus();
      return false;
    }
    auto* menu = qobject_cast<QMenu*>(shown_in);
    if (menu != nullptr && action->menu() != nullptr) {
      // A sub-menu opens by the keyboard at once (the mouse opens it after a delay).
      menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Right);
    } else {
      QTest::mouseClick(shown_in, Qt::LeftButton, Qt::NoModifier, place.center());
    }
    ProcessEvents();
    // The next step is looked for in the sub-menu this action opened; the last item has none.
    shown_in = action->menu();
  }
  // Menus still open after the last click are closed so the next step of the test starts clean.
  CloseMenus();
  return true;
}

void ChooseComboItem(const TComboBox& combo, int index) {
  auto* box = static_cast<QComboBox*>(combo.Native().Widget());
  // The popup must be open for its items to have a place to click.
  box->showPopup();
  ProcessEvents();
  QAbstractItemView* view = box->view();
  const QRect place = view->visualRect(view->model()->index(index, 0));
  ASSERT_FALSE(place.isEmpty()) << "no item " << index;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
  ProcessEvents();
}

void PickDay(const TDateTimePicker& picker, int day) {
  // The first tool button under the picker's widget is taken as the drop-down arrow.
  auto* arrow = picker.Native().Widget()->findChild<QToolButton*>();
  QTest::mouseClick(arrow, Qt::LeftButton);
  ProcessEvents();
  // The day buttons exist to be clicked only while the calendar is dropped down.
  ASSERT_TRUE(picker.DroppedDown()) << "the calendar did not open";
  QToolButton* button = picker.Calendar().DayButton(day);
  ASSERT_NE(button, nullptr) << "no day " << day;
  QTest::mouseClick(button, Qt::LeftButton);
  ProcessEvents();
}

bool Grab(const TControl& control, const std::string& png_file) {
  // The widget renders itself alone, without what lies over it on the screen.
  return control.Native().Widget()->grab().save(ToQString(png_file), "PNG");
}

}  // namespace user
