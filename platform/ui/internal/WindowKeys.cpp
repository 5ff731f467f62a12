#include "platform/ui/internal/WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"

namespace {

// The keys of the Thai keyboard (Kedmanee), without Shift, by the scan code of
// their place: the X key code the window system gives, and the character the
// place carries on a US keyboard.
struct KeyPlace {
  unsigned scan_code;
  char16_t latin;
  char16_t thai;
};
constexpr std::array<KeyPlace, 47> kThaiKeyboard{{
    {49, u'`', u'_'},  {10, u'1', u'ๅ'},  {11, u'2', u'/'},  {12, u'3', u'-'},  {13, u'4', u'ภ'},  {14, u'5', u'ถ'},
    {15, u'6', u'ุ'},  {16, u'7', u'ึ'},  {17, u'8', u'ค'},  {18, u'9', u'ต'},  {19, u'0', u'จ'},  {20, u'-', u'ข'},
    {21, u'=', u'ช'},  {24, u'Q', u'ๆ'},  {25, u'W', u'ไ'},  {26, u'E', u'ำ'},  {27, u'R', u'พ'},  {28, u'T', u'ะ'},
    {29, u'Y', u'ั'},  {30, u'U', u'ี'},  {31, u'I', u'ร'},  {32, u'O', u'น'},  {33, u'P', u'ย'},  {34, u'[', u'บ'},
    {35, u']', u'ล'},  {51, u'\\', u'ฃ'}, {38, u'A', u'ฟ'},  {39, u'S', u'ห'},  {40, u'D', u'ก'},  {41, u'F', u'ด'},
    {42, u'G', u'เ'},  {43, u'H', u'้'},  {44, u'J', u'่'},  {45, u'K', u'า'},  {46, u'L', u'ส'},  {47, u';', u'ว'},
    {48, u'\'', u'ง'}, {52, u'Z', u'ผ'},  {53, u'X', u'ป'},  {54, u'C', u'แ'},  {55, u'V', u'อ'},  {56, u'B', u'ิ'},
    {57, u'N', u'ื'},  {58, u'M', u'ท'},  {59, u',', u'ม'},  {60, u'.', u'ใ'},  {61, u'/', u'ฝ'},
}};

// The letters an Alt key press may mean: what it types, its key, and the Thai
// letter of its place, found by its scan code or else by its US character.
std::vector<QChar> Letters(const QKeyEvent& key) {
  std::vector<QChar> letters;
  auto add = [&letters](QChar letter) {
    if (!letter.isNull() && letter.isPrint()) letters.push_back(letter.toUpper());
  };
  if (!key.text().isEmpty()) add(key.text().front());
  const int code = key.key();
  if (code > 0 && code < 0x10000) add(QChar(static_cast<char16_t>(code)));
  for (const KeyPlace& place : kThaiKeyboard) {
    const bool same_place = key.nativeScanCode() != 0 ? key.nativeScanCode() == place.scan_code : code == place.latin;
    if (same_place) add(QChar(place.thai));
  }
  return letters;
}

TForm* FormOfWindow(const QWidget* window) {
  return window == nullptr ? nullptr : dynamic_cast<TForm*>(TControlImpl::ControlOf(window));
}

// The form the user works in: the active MDI child of a frame, or the
// active window's own form.
TForm* ActiveForm() {
  TForm* form = FormOfWindow(QApplication::activeWindow());
  if (form == nullptr) return nullptr;
  if (TForm* child = form->ActiveMDIChild()) return child;
  return form;
}

// The visible, enabled buttons of the active form that mark one of the
// letters, in the order they were made; in an MDI frame the buttons of its
// active child only.
std::vector<QAbstractButton*> MarkedButtons(const std::vector<QChar>& letters) {
  std::vector<QAbstractButton*> marked;
  TForm* form = ActiveForm();
  if (form == nullptr || letters.empty()) return marked;
  for (QAbstractButton* button : form->FormNative().Window()->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || !button->isEnabled()) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
    if (mnemonic.isEmpty()) continue;
    const QChar letter = QChar(static_cast<char16_t>(mnemonic[0].key())).toUpper();
    if (std::find(letters.begin(), letters.end(), letter) != letters.end()) marked.push_back(button);
  }
  return marked;
}

// One button marking the letter is pressed; where several do, the letter
// takes the focus to the next of them, and Enter or Space presses it.
void PressOrFocusNext(const std::vector<QAbstractButton*>& buttons) {
  if (buttons.size() == 1) {
    buttons.front()->click();
    return;
  }
  const auto focused = std::find(buttons.begin(), buttons.end(), QApplication::focusWidget());
  QAbstractButton* next = focused == buttons.end() || focused + 1 == buttons.end() ? buttons.front() : *(focused + 1);
  next->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  next->setFocus(Qt::ShortcutFocusReason);
}

// A tool-bar button that an Alt letter gave the focus, which Enter presses.
QToolButton* FocusedBarButton() {
  auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
  return button != nullptr && button->focusPolicy() == Qt::NoFocus ? button : nullptr;
}

// Whether the key would type a character into a text box.
bool Types(const QKeyEvent& key) {
  return !key.text().isEmpty() && key.text().front().isPrint();
}

// Activates the shown child made after the active one (before it when
// `backward`), round the frame's children in the order they were made, so
// that each press reaches a window not yet visited.
void ActivateNeighbour(QMdiArea& area, bool backward) {
  QList<QMdiSubWindow*> shown = area.subWindowList(QMdiArea::CreationOrder);
  shown.removeIf([](const QMdiSubWindow* child) { return !child->isVisible(); });
  if (shown.isEmpty()) return;
  const qsizetype count = shown.size();
  const qsizetype at = std::max<qsizetype>(shown.indexOf(area.activeSubWindow()), 0);
  area.setActiveSubWindow(shown[(at + (backward ? count - 1 : 1)) % count]);
}

bool HasCloseBox(const TForm& form) {
  return form.BorderStyle() != bsNone && form.BorderIcons().Contains(biSystemMenu);
}

// Takes the keyboard to the menu bar as a lone Alt does: the bar watches its
// window for an Alt, alone, that asks to override shortcuts and is let go.
void EnterMenuBar(QMenuBar& bar) {
  QWidget* window = bar.window();
  QKeyEvent alt_down(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(window, &alt_down);
  QKeyEvent alt_up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(window, &alt_up);
}

}  // namespace

bool WindowKeys::Handle(const QKeyEvent& key, bool act) {
  // An open menu and the toolkit's own dialogs (message boxes) keep their keys.
  if (QApplication::activePopupWidget() != nullptr) return false;
  if (const QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && FormOfWindow(modal) == nullptr)
    return false;
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  if (key.key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
    TForm* window = FormOfWindow(QApplication::activeWindow());
    QMenuBar* bar = window != nullptr ? window->FormNative().MenuBar() : nullptr;
    if (bar == nullptr || !bar->isVisible()) return false;
    if (act) EnterMenuBar(*bar);
    return true;
  }
  const bool window_switch = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.key() == Qt::Key_F6;
  if (window_switch && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
    TForm* window = FormOfWindow(QApplication::activeWindow());
    QMdiArea* area = window != nullptr ? window->FormNative().MdiArea() : nullptr;
    if (area == nullptr) return false;
    if (act) ActivateNeighbour(*area, key.key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier));
    return true;
  }
  if (key.key() == Qt::Key_F4 && modifiers == Qt::ControlModifier) {
    TForm* form = ActiveForm();
    if (form == nullptr) return false;
    // The program's frame closes by Alt+F4 and its exit item, never by this.
    if (act && HasCloseBox(*form) && form->FormStyle() != fsMDIForm) form->Close();
    return true;
  }
  if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && key.key() != Qt::Key_Alt) {
    // The letter the layout in use types comes first: where one button marks
    // the key's Latin letter and another its Thai one ("&Refresh" and
    // "เ&พิ่ม"), the key presses the one of the layout, as on the desktop the
    // programs were made for.
    std::vector<QAbstractButton*> buttons;
    if (Types(key)) buttons = MarkedButtons({key.text().front().toUpper()});
    if (buttons.empty()) buttons = MarkedButtons(Letters(key));
    // A letter that no live button marks, and that no menu took, types nothing.
    if (buttons.empty()) return act && Types(key);
    if (act) PressOrFocusNext(buttons);
    return true;
  }
  if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
    QToolButton* button = FocusedBarButton();
    if (button == nullptr) return false;
    if (act) button->click();
    return true;
  }
  return false;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Answering the override keeps Qt's own shortcuts from taking the key,
    // which then comes as a key press.
    if (!Handle(static_cast<QKeyEvent&>(*event), false)) return false;
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched->isWidgetType())
    return Handle(static_cast<QKeyEvent&>(*event), true);
  return false;
}
