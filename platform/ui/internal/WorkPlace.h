#pragma once
// Where the user worked when a modal form or a message box opened: the active
// window, its active MDI child and the widget with the focus, each while it
// lives; given back once the modal window closes, as on the desktop the
// programs were made for.
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

struct WorkPlace {
  QPointer<QWidget> window;
  QPointer<QMdiSubWindow> child;
  QPointer<QWidget> focus;

  static WorkPlace Now();

  // Activates the window again with its child, so that the child stays in
  // front: the window's activation alone would hand the focus to the first
  // control of another child and bring that one there. The focus goes back
  // where it was; without a control to take it, the child's first control
  // takes it when `focus_on_a_control` (a pick returning to its window), or
  // else the child's window does.
  void GiveBack(bool focus_on_a_control) const;
};
