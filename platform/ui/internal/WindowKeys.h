#pragma once
// The keys that act on the active window as a whole, whichever control has
// the focus:
// - F10 takes the keyboard to the window's menu bar, as a lone Alt does (the
//   first title highlighted, the arrows move along it, Esc leaves);
// - Ctrl+F4 closes the active window (the active MDI child in a frame) when
//   it has a close box, and does nothing to a window without one;
// - Ctrl+Tab and Ctrl+F6 activate the frame's next MDI child, with Shift the
//   one before;
// - Alt and a key presses the visible, enabled button whose caption marks
//   that key's letter with "&". The letter is the one the key types or the
//   one it carries on the Thai keyboard, found from the key's place (its
//   scan code), so a Thai caption answers whichever layout is on. Where
//   several such buttons mark the same letter, each press takes the focus to
//   the next of them, and Enter presses the one focused. Alt with a key that
//   no live button marks, and that no menu title takes, types nothing.
// One filter on the application does this for every window.
#include <QObject>

class QKeyEvent;

class WindowKeys : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the key is one of ours, and does what it asks when `act`.
  static bool Handle(const QKeyEvent& key, bool act);
};
