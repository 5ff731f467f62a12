#pragma once
// The Qt side of a form: its window (a top-level widget, or the widget inside an
// MDI sub-window), the client area below the menu bar, and an MDI frame's area.
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/ui/Form.h"

class TModalLoop {
 public:
  QEventLoop loop;
};

class TFormImpl : public QObject {
 public:
  explicit TFormImpl(TForm& form);

  TForm& Form() const { return form_; }
  QWidget* Window() const { return window_; }
  QWidget* Client() const { return client_; }
  QMdiArea* MdiArea() const { return mdi_area_; }
  QMdiSubWindow* SubWindow() const { return sub_window_; }
  // The widget that is the window on screen: the sub-window of an MDI child.
  QWidget* Frame() const;
  // What the frame adds to the window's size: an MDI child's title bar and borders.
  QSize FramePart() const;

  void SetMenuBar(QMenuBar* bar);
  QMenuBar* MenuBar() const { return menu_bar_; }
  void LayOut();
  void MakeMdiFrame();
  void MakeMdiChild(TForm& frame);
  // Asks the frame to activate the most recently active visible child; with
  // none left, the frame's window takes the keyboard (F10, Alt+F4).
  void ActivateNextChild();
  // The keyboard's place shows on a control of this window, as a Tab shows
  // it: the control that has the focus in it, else the home control
  // (HomeWidget). An MDI frame shows it in its children.
  void ShowFocusOnAControl();
  // No control of the window has its keyboard place (KeyboardPlace): the
  // window's own widget holds it (HoldFocus), or the control that had it was
  // hidden or disabled.
  bool FocusLost() const;
  // The focus of a control that is disabled, or whose page goes, stays with
  // this window's own widget: no control has it, so no key presses the next
  // one in the Tab order (often the close button), and the window keeps the
  // keyboard, so that its frame does not hand it to another child and bring
  // that one to the front. `held`, the widget that had it, takes it back
  // when it is enabled again while the window still holds it.
  void HoldFocus(QWidget* held);
  // The window's own widget has the focus of its window (HoldFocus).
  bool HoldsFocus() const;
  // Gives the held focus back where the widget that had it lies within `enabled`.
  void GiveFocusBack(const QWidget* enabled);
  // The main form's window came back from the minimised state.
  void Restored();
  // The control of this form that took the focus last; null before any did, or
  // once it is freed.
  TWinControl* FocusedControl() const;
  void SetFocusedControl(TWinControl& control);

  TModalLoop* modal_loop = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChildActivated(QMdiSubWindow* sub_window);
  // Where the keyboard goes in this window when no control has it: the
  // form's FocusHome where it can take the focus, else the first shown,
  // enabled Tab stop that draws the cue and is no button that closes the
  // window or throws work away (TButton::Discards); a grid or a list, which
  // draws none of its own, is taken only where the window has nothing else.
  QWidget* HomeWidget() const;
  // Where the keyboard is in this window, or goes when the window has it
  // again: the focus widget where it lies in the window, else the one the
  // window keeps, else the control that took the focus last.
  QWidget* KeyboardPlace() const;
  // The first shown, enabled Tab stop of the window that is (or is not) a
  // grid or a list, and no discarding button.
  QWidget* FirstTabStop(bool item_view) const;
  // A control's widget of this window (or an MDI child's frame) that the
  // keyboard can be in: shown and enabled, and not the window's own widget.
  bool TakesKeys(const QWidget* widget) const;

  TForm& form_;
  QWidget* window_;
  QWidget* client_;
  QPointer<QMenuBar> menu_bar_;
  QPointer<QMdiArea> mdi_area_;
  QPointer<QMdiSubWindow> sub_window_;
  // The focus widget of FocusedControl.
  QPointer<QWidget> focused_;
  QPointer<QWidget> held_focus_;
};
