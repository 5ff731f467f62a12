/*
 * Each form is built on a pair of Qt widgets. A FormWindow turns Qt's close, resize and
 * un-minimize events into form calls, and a client widget sits below an optional menu bar.
 * TFormImpl keeps the Qt side: the MDI area of a frame or the QMdiSubWindow of a child, the menu
 * bar, and the widgets remembered for the keyboard. TForm keeps what the program sees and drives
 * showing, hiding, closing and the modal loop; RunCloseHandlers picks the action, and Release
 * leaves the delete to the application. HandlerScope, opened round handlers, puts the keyboard
 * back on a control of the window acted in once the outermost one ends.
 */
#include "platform/ui/Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <utility>

#include "platform/ui/Buttons.h"
#include "platform/ui/FormsApplication.h"
#include "platform/ui/Menus.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/Guard.h"
#include "platform/ui/internal/MenuImpl.h"
#include "platform/ui/internal/QtSupport.h"
#include "platform/ui/internal/WorkPlace.h"

namespace {

// The top-level window of a form, or the widget inside an MDI child's sub-window.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TFormImpl& impl) : impl_(impl) {}

 protected:
  // Qt is never let close the window itself: the event is refused and Close decides, through
  // OnCloseQuery and OnClose, whether the form hides, is freed or stays.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    TForm& form = impl_.Form();
    Guarded(&form, [&form] { form.Close(); });
  }
  // Every size change lays the menu bar and client area out again, which realigns the form's
  // controls.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    impl_.LayOut();
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isWindow()) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only a change out of the minimized state counts; Restored passes it on to the application
    // for the main form alone.
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
      impl_.Restored();
  }

 private:
  TFormImpl& impl_;
};

TForm* FormOf(const QMdiSubWindow* sub_window) {
  if (sub_window == nullptr) return nullptr;
  return dynamic_cast<TForm*>(TControlImpl::ControlOf(sub_window->widget()));
}

// The form the user works in: the active window's, or its active MDI child.
TForm* FormInFront() {
  // Null when the active window is not a form's own window, such as a message box; an MDI frame
  // yields its active child instead.
  const QWidget* active = QApplication::activeWindow();
  auto* form = dynamic_cast<TForm*>(TControlImpl::ControlOf(active));
  if (form == nullptr || form->FormNative().Window() != active) return nullptr;
  TForm* child = form->ActiveMDIChild();
  return child != nullptr ? child : form;
}

}  // namespace

// depth_ counts the scopes open at once, so only the outermost one records the window; acted_in_
// stays null when the sender is no control or lies in no form.
HandlerScope::HandlerScope(const TComponent* sender) noexcept {
  if (depth_++ > 0) return;
  const auto* control = dynamic_cast<const TControl*>(sender);
  if (const TForm* form = control != nullptr ? control->ParentForm() : nullptr) acted_in_ = form->FormNative().Window();
}

HandlerScope::~HandlerScope() {
  // The handlers that the focus's move runs (OnEnter) are inner ones: this
  // scope still counts while the window is looked at.
  if (depth_ == 1) {
    // Where the handler's window is gone (a freed form), or where the action
    // came from no control (a menu item), the window in front.
    TForm* form = acted_in_ ? dynamic_cast<TForm*>(TControlImpl::ControlOf(acted_in_)) : FormInFront();
    // The keyboard is put back only on a form that is still reachable, shown and not closing, and
    // that has lost it.
    if (form != nullptr && Reachable(form) && !form->Closing() && form->Visible() && form->FormNative().FocusLost())
      form->FormNative().ShowFocusOnAControl();
  }
  // The count drops only after the check, so scopes opened by handlers that ShowFocusOnAControl
  // sets off see a depth above 1 and do nothing on their own.
  --depth_;
}

// ---------------------------------------------------------------------------
// TFormImpl

TFormImpl::TFormImpl(TForm& form)
    : form_(form), window_(new FormWindow(*this)), client_(new QWidget(window_)) {
  // The form's lifetime is decided by Close and Release, so a close must not delete the window.
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
}

// Showing, hiding, placing and sizing act on this widget: the sub-window for an MDI child, the
// form's window otherwise.
QWidget* TFormImpl::Frame() const {
  return sub_window_ ? static_cast<QWidget*>(sub_window_.data()) : window_;
}

// What the sub-window's margins add round the form's widget, e.g. margins 4, 4, 24 and 4 give {8,
// 28}; a top-level form adds nothing.
QSize TFormImpl::FramePart() const {
  if (!sub_window_) return {0, 0};
  const QMargins margins = sub_window_->contentsMargins();
  return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// A replaced bar is taken out of the window so that it no longer shows there; a null bar leaves
// the whole window to the client area.
void TFormImpl::SetMenuBar(QMenuBar* bar) {
  if (menu_bar_ && menu_bar_ != bar) menu_bar_->setParent(nullptr);
  menu_bar_ = bar;
  if (bar != nullptr) {
    bar->setParent(window_);
    bar->show();
  }
  LayOut();
}

// The bar takes its hinted height at the top and the client the rest: a 400x300 window with a
// 22-pixel bar gives a 400x278 client at y 22, and a height below the bar's clamps to 0.
void TFormImpl::LayOut() {
  int top = 0;
  if (menu_bar_) {
    top = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, window_->width(), top);
  }
  client_->setGeometry(0, top, window_->width(), std::max(window_->height() - top, 0));
  form_.Realign();
}

void TFormImpl::MakeMdiFrame() {
  if (mdi_area_) return;
  mdi_area_ = new QMdiArea(client_);
  // Activation history order is what ActivateNextChild walks to find the child to fall back to.
  mdi_area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  mdi_area_->show();
  connect(mdi_area_, &QMdiArea::subWindowActivated, this, &TFormImpl::ChildActivated);
  FormsApplication().KeysFirst();
  form_.Realign();
}

void TFormImpl::MakeMdiChild(TForm& frame) {
  QMdiArea* area = frame.FormNative().MdiArea();
  // The size is read before the window is moved into the sub-window, which may give it another.
  const QSize size = window_->size();
  sub_window_ = new QMdiSubWindow;
  sub_window_->setWidget(window_);
  // The sub-window shows and hides the child; the form's own widget stays shown inside it.
  window_->show();
  sub_window_->setAttribute(Qt::WA_DeleteOnClose, false);
  // The filter sends the sub-window's own close button through eventFilter and so through Close.
  sub_window_->installEventFilter(this);
  area->addSubWindow(sub_window_);
  // A child stays hidden until the form is shown.
  sub_window_->hide();
  // The form's size becomes the sub-window's, as a form's size is its window's.
  sub_window_->resize(size);
  form_.Native().SetPlaced(sub_window_);
}

bool TFormImpl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sub_window_ && event->type() == QEvent::Close) {
    event->ignore();
    Guarded(&form_, [this] { form_.Close(); });
    return true;
  }
  return false;
}

// A released child gets no OnActivate and no focus repair.
void TFormImpl::ChildActivated(QMdiSubWindow* sub_window) {
  TForm* child = FormOf(sub_window);
  if (child == nullptr || child->released_) return;
  // Qt reports the frame losing and regaining the focus (a message box, a modal
  // form) as a deactivation and a new activation of the same child.
  if (child->serial_ != form_.last_active_child_) {
    form_.last_active_child_ = child->serial_;
    Guarded(child, [child] { child->Activate(); });
  }
  // A child activated again where no control had the keyboard shows it on
  // its home control, not on the one that Qt finds (the quit button).
  if (!child->Closing() && child->form_impl_->FocusLost()) child->form_impl_->ShowFocusOnAControl();
}

// Does nothing while a shown child is still active; otherwise the most recently activated child
// that is visible and not released becomes active.
void TFormImpl::ActivateNextChild() {
  if (!mdi_area_) return;
  if (QMdiSubWindow* active = mdi_area_->activeSubWindow(); active != nullptr && active->isVisible()) return;
  const QList<QMdiSubWindow*> history = mdi_area_->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    TForm* child = FormOf(*it);
    if ((*it)->isVisible() && child != nullptr && !child->Released()) {
      // Qt gives the child's focus to whatever control it finds; the child
      // takes it back on the control it had.
      TWinControl* had = child->form_impl_->FocusedControl();
      mdi_area_->setActiveSubWindow(*it);
      if (had != nullptr && had->CanFocus()) had->Native().TakeFocus();
      child->form_impl_->ShowFocusOnAControl();
      return;
    }
  }
  // With no child left, the frame's window takes the keyboard where it is active and its focus
  // widget is gone or hidden.
  const QWidget* focus = window_->focusWidget();
  if (window_->isActiveWindow() && (focus == nullptr || !focus->isVisible())) window_->setFocus(Qt::OtherFocusReason);
}

// The focus chain spans the whole top-level window, so widgets outside this form are skipped;
// item_view chooses between item views and other controls, so HomeWidget can prefer the latter.
QWidget* TFormImpl::FirstTabStop(bool item_view) const {
  for (QWidget* next = window_->nextInFocusChain(); next != window_; next = next->nextInFocusChain()) {
    const auto* button = dynamic_cast<const TButton*>(TControlImpl::ControlOf(next));
    if (window_->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
        (next->focusPolicy() & Qt::TabFocus) != 0 &&
        (qobject_cast<QAbstractItemView*>(next) != nullptr) == item_view &&
        (button == nullptr || !button->Discards()))
      return next;
  }
  return nullptr;
}

// The order is the FocusHome control's widget when it takes keys, then the first Tab stop that is
// no item view, then the first item view, else null.
QWidget* TFormImpl::HomeWidget() const {
  if (const TWinControl* home = form_.FocusHome()) {
    QWidget* widget = home->Native().FocusWidget();
    if (TakesKeys(widget)) return widget;
  }
  QWidget* first = FirstTabStop(false);
  return first != nullptr ? first : FirstTabStop(true);
}

// The application's focus counts when it lies in the frame; otherwise the window's own focus
// widget, and last the widget that SetFocusedControl recorded.
QWidget* TFormImpl::KeyboardPlace() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && (focus == Frame() || Frame()->isAncestorOf(focus))) return focus;
  // The window keeps its focus while another window has the keyboard; an MDI
  // child loses it when another child is activated, and the control it had
  // takes it back when the child is activated again.
  focus = window_->focusWidget();
  return focus != nullptr ? focus : focused_.data();
}

bool TFormImpl::FocusLost() const {
  return !TakesKeys(KeyboardPlace());
}

// The window itself never counts, since it holds the focus only while HoldFocus parks it there.
bool TFormImpl::TakesKeys(const QWidget* widget) const {
  // An MDI child's frame is a Tab stop of its own (Shift+Tab from the first
  // control).
  return widget != nullptr && widget != window_ && (widget == Frame() || window_->isAncestorOf(widget)) &&
         widget->isVisible() && widget->isEnabled();
}

void TFormImpl::ShowFocusOnAControl() {
  // An MDI frame leaves the keyboard to its active child, which ChildActivated repairs through the
  // child's own impl.
  if (mdi_area_) return;
  QWidget* focus = KeyboardPlace();
  if (!TakesKeys(focus)) {
    focus = HomeWidget();
    if (focus == nullptr) return;
    // A held widget given back later must not pull the focus off the home control chosen here.
    held_focus_ = nullptr;
    focus->setFocus(Qt::TabFocusReason);
  }
  // Qt draws the cue only in windows where the focus moved by the keyboard.
  focus->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  focus->update();
}

// The window keeps the keyboard while `held` cannot; GiveFocusBack returns it once `held`, or a
// widget containing it, is enabled again.
void TFormImpl::HoldFocus(QWidget* held) {
  held_focus_ = held;
  window_->setFocus(Qt::OtherFocusReason);
}

// For an MDI child the window sits inside the sub-window, so the focus widget of its top-level
// window is what is compared.
bool TFormImpl::HoldsFocus() const {
  return window_->window()->focusWidget() == window_;
}

// Returns unless something is held and `enabled` is that widget or contains it; the held widget
// gets the keyboard only if the window still holds it and the widget shows and is enabled.
void TFormImpl::GiveFocusBack(const QWidget* enabled) {
  if (!held_focus_ || (held_focus_ != enabled && !enabled->isAncestorOf(held_focus_))) return;
  QWidget* held = std::exchange(held_focus_, nullptr);
  if (HoldsFocus() && held->isVisible() && held->isEnabled()) held->setFocus(Qt::OtherFocusReason);
}

void TFormImpl::Restored() {
  if (FormsApplication().MainForm() == &form_) FormsApplication().RestoredByUser();
}

// Null when nothing was recorded, the widget is gone, or it belongs to no TWinControl.
TWinControl* TFormImpl::FocusedControl() const {
  return focused_ ? dynamic_cast<TWinControl*>(TControlImpl::ControlOf(focused_)) : nullptr;
}

void TFormImpl::SetFocusedControl(TWinControl& control) {
  focused_ = control.Native().FocusWidget();
}

// ---------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* owner) : TWinControl(owner), form_impl_(std::make_unique<TFormImpl>(*this)) {
  // The form starts hidden at 400x300, with Visible matching, and takes its serial from the
  // application's register.
  QWidget* window = form_impl_->Window();
  Native().Attach(window, form_impl_->Client());
  window->hide();
  window->resize(400, 300);
  TControl::SetVisible(false);
  ApplyFont(Font());
  ApplyColor(clBtnFace);
  serial_ = FormsApplication().Register(this);
}

// An exception from OnDestroy goes to HandleException so that the rest of the teardown still runs.
TForm::~TForm() {
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    Application().HandleException(this);
  }
  Destroying();
  FormsApplication().Unregister(this);
  // Each deleted child drops out of MDIChildren, so walking down from the last index keeps the
  // lower indices valid.
  if (form_style_ == fsMDIForm) {
    // The children's windows live inside this one.
    for (int i = MDIChildCount() - 1; i >= 0; --i) delete MDIChildren(i);
  }
  if (TForm* frame = MdiFrame(); frame != nullptr && frame->last_active_child_ == serial_) {
    frame->last_active_child_ = 0;
  }
  DestroyComponents();
  // The menu bar is taken out of the window before the window goes.
  menu_ = nullptr;
  form_impl_->SetMenuBar(nullptr);
}

// Null unless the form is an MDI child placed in an area; the frame is the form that ControlOf
// finds for that area.
TForm* TForm::MdiFrame() const {
  if (form_style_ != fsMDIChild || !form_impl_->SubWindow()) return nullptr;
  QWidget* area = form_impl_->SubWindow()->mdiArea();
  return area == nullptr ? nullptr : dynamic_cast<TForm*>(TControlImpl::ControlOf(area));
}

// A child needs the main form to be an MDI frame already, since its sub-window goes into that
// frame's area.
void TForm::SetFormStyle(TFormStyle style) {
  if (style == form_style_) return;
  if (style == fsMDIChild) {
    TForm* frame = FormsApplication().MainForm();
    if (frame == nullptr || frame->form_style_ != fsMDIForm) {
      throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    }
    form_impl_->MakeMdiChild(*frame);
  } else if (style == fsMDIForm) {
    form_impl_->MakeMdiFrame();
  }
  form_style_ = style;
  // Stay-on-top is a flag of top-level windows only; an MDI child's sub-window does not take it.
  if (!form_impl_->SubWindow()) {
    form_impl_->Window()->setWindowFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
  }
  // Colour is applied again so that an MDI area made just now gets the form's background.
  ApplyColor(Color());
}

std::string TForm::Caption() const {
  return FromQString(form_impl_->Window()->windowTitle());
}

void TForm::SetCaption(const std::string& caption) {
  form_impl_->Window()->setWindowTitle(ToQString(caption));
  if (QMdiSubWindow* sub = form_impl_->SubWindow()) sub->setWindowTitle(ToQString(caption));
}

// A hidden form reports the state stored for its next show; a shown one reads its frame.
TWindowState TForm::WindowState() const {
  const QWidget* frame = form_impl_->Frame();
  if (!frame->isVisible()) return window_state_;
  if (frame->isMinimized()) return wsMinimized;
  return frame->isMaximized() ? wsMaximized : wsNormal;
}

// The state is stored first, so a hidden form takes it when ShowWindow shows it.
void TForm::SetWindowState(TWindowState state) {
  window_state_ = state;
  QWidget* frame = form_impl_->Frame();
  if (!frame->isVisible()) return;
  switch (state) {
    case wsNormal:
      frame->showNormal();
      break;
    case wsMinimized:
      frame->showMinimized();
      break;
    case wsMaximized:
      frame->showMaximized();
      break;
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  border_style_ = style;
  SetBorderIcons(border_icons_);
}

// The flags are built from the border style and icons: bsDialog with every icon gives a title,
// system menu and close button but no minimize or maximize button.
void TForm::SetBorderIcons(TBorderIcons icons) {
  border_icons_ = icons;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (border_style_ != bsNone) flags |= Qt::WindowTitleHint;
  if (icons.Contains(biSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons.Contains(biMinimize) && border_style_ != bsDialog) flags |= Qt::WindowMinimizeButtonHint;
  if (icons.Contains(biMaximize) && border_style_ == bsSizeable) flags |= Qt::WindowMaximizeButtonHint;
  // bsNone replaces every flag set so far with a frameless window.
  if (border_style_ == bsNone) flags = Qt::Window | Qt::FramelessWindowHint;
  if (form_style_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  QWidget* frame = form_impl_->Frame();
  const bool was_visible = frame->isVisible();
  if (QMdiSubWindow* sub = form_impl_->SubWindow()) {
    // A sub-window is not top-level, so the Window flag is dropped for it.
    sub->setWindowFlags(flags & ~Qt::Window);
  } else {
    frame->setWindowFlags(flags);
  }
  // Single and dialog borders pin the frame's current size; other styles lift every limit.
  const bool fixed = border_style_ == bsSingle || border_style_ == bsDialog;
  if (fixed) {
    frame->setFixedSize(frame->size());
  } else {
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // Qt hides a shown widget whose flags change, so a form that was shown is shown again.
  if (was_visible) frame->show();
}

void TForm::SetBounds(int left, int top, int width, int height) {
  QWidget* frame = form_impl_->Frame();
  // A fixed size has to move first, or the frame would refuse the new size.
  if (border_style_ == bsSingle || border_style_ == bsDialog) frame->setFixedSize(width, height);
  TWinControl::SetBounds(left, top, width, height);
  // A hidden sub-window lays out its contents only when shown; the window
  // takes its size now, so that the client area is known before then.
  if (form_impl_->SubWindow()) {
    // The window inside a sub-window gets the size less the margins: width 300 with margins adding
    // 8 gives 292, clamped at 0.
    const QSize frame_part = form_impl_->FramePart();
    form_impl_->Window()->resize(std::max(width - frame_part.width(), 0), std::max(height - frame_part.height(), 0));
  }
  form_impl_->LayOut();
}

int TForm::ClientWidth() const {
  return form_impl_->Client()->width();
}
int TForm::ClientHeight() const {
  return form_impl_->Client()->height();
}

// For a top-level form the frame part is 0, so the client width equals the form's width.
void TForm::SetClientWidth(int width) {
  SetWidth(form_impl_->FramePart().width() + width);
}

// A menu bar's height is added: a client height of 200 under a 22-pixel bar makes a top-level form
// 222 high.
void TForm::SetClientHeight(int height) {
  const int menu = form_impl_->MenuBar() ? form_impl_->MenuBar()->sizeHint().height() : 0;
  SetHeight(form_impl_->FramePart().height() + menu + height);
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  form_impl_->SetMenuBar(menu != nullptr ? MenuBarOf(*menu) : nullptr);
}

// The live focus counts when inside the window and not on the form itself; a focus widget of no
// TWinControl gives null, and only focus outside the window falls back to the pending control.
TWinControl* TForm::ActiveControl() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && form_impl_->Window()->isAncestorOf(focus)) {
    if (auto* control = dynamic_cast<TWinControl*>(TControlImpl::ControlOf(focus)); control != this)
      return control;
  }
  return pending_active_control_;
}

// The control is kept for ShowWindow, which focuses it; it is focused now only on a shown form.
void TForm::SetActiveControl(TWinControl* control) {
  pending_active_control_ = control;
  if (control != nullptr && form_impl_->Frame()->isVisible()) control->SetFocus();
}

void TForm::ApplyFont(const TFont& font) {
  ApplyFontTo(*form_impl_->Client(), font);
}

void TForm::ApplyColor(TColor color) {
  ApplyColorTo(*form_impl_->Client(), color);
  if (QMdiArea* area = form_impl_->MdiArea()) area->setBackground(ToQColor(color));
}

// The MDI area fills whatever rectangle the aligned controls leave over.
void TForm::AlignRemainder(const TRect& rect) {
  if (QMdiArea* area = form_impl_->MdiArea())
    area->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
}

// OnCreate runs at most once, however many times the form is shown.
void TForm::Create() {
  if (created_) return;
  created_ = true;
  Guarded(this, [this] {
    if (OnCreate) OnCreate(this);
  });
}

void TForm::SetVisible(bool visible) {
  if (visible) {
    Show();
  } else {
    Hide();
  }
}

void TForm::Show() {
  Create();
  ShowWindow();
  BringToFront();
}

void TForm::Hide() {
  HideWindow();
}

// A hidden form is not raised; a child is made the active sub-window of its area, and a top-level
// form is raised and activated.
void TForm::BringToFront() {
  QWidget* frame = form_impl_->Frame();
  if (!frame->isVisible()) return;
  if (QMdiSubWindow* sub = form_impl_->SubWindow()) {
    if (sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() != sub) {
      sub->mdiArea()->setActiveSubWindow(sub);
    }
    return;
  }
  frame->raise();
  frame->activateWindow();
}

// Runs once, before the first show; poDesigned and poDefault leave the frame where it is.
void TForm::PlaceOnFirstShow() {
  QWidget* frame = form_impl_->Frame();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (QMdiSubWindow* sub = form_impl_->SubWindow(); sub != nullptr && sub->mdiArea() != nullptr) {
    // A child is centred in the main window's area that holds the children.
    if (position_ == poScreenCenter || position_ == poMainFormCenter) {
      // A child is centred in the area's viewport and clamped at 0: in an 800x600 viewport, centre
      // (399, 299), a child 1000 wide goes to x 0.
      const QRect area = sub->mdiArea()->viewport()->rect();
      frame->move(std::max(area.center().x() - frame->width() / 2, 0),
                  std::max(area.center().y() - frame->height() / 2, 0));
    }
  } else if (position_ == poScreenCenter && screen != nullptr) {
    const QRect area = screen->availableGeometry();
    frame->move(area.center() - QPoint(frame->width() / 2, frame->height() / 2));
  } else if (position_ == poMainFormCenter) {
    // Centring on the main form needs a main form other than this one; otherwise the form stays
    // put.
    TForm* main = FormsApplication().MainForm();
    if (main != nullptr && main != this) {
      const QRect area = main->form_impl_->Frame()->frameGeometry();
      frame->move(area.center() - QPoint(frame->width() / 2, frame->height() / 2));
    }
  }
}

// Placement, Visible, the window's show, OnShow, the pending control's focus, activation and focus
// repair run in that order, so OnShow can already see the window shown.
void TForm::ShowWindow() {
  QWidget* frame = form_impl_->Frame();
  if (frame->isVisible()) return;
  // The handlers run here are part of the showing, which ends with the focus
  // on a control.
  const HandlerScope showing(this);
  // Placement runs before the first show, so the window does not first appear at its old place.
  if (!shown_once_) PlaceOnFirstShow();
  shown_once_ = true;
  TControl::SetVisible(true);
  switch (window_state_) {
    case wsMaximized:
      frame->showMaximized();
      break;
    case wsMinimized:
      frame->showMinimized();
      break;
    case wsNormal:
      frame->show();
      break;
  }
  Guarded(this, [this] {
    if (OnShow) OnShow(this);
  });
  if (pending_active_control_ != nullptr && pending_active_control_->CanFocus()) {
    pending_active_control_->Native().TakeFocus();
  }
  // A child's activation runs through ChildActivated, which fires OnActivate; a top-level form
  // fires it here.
  if (form_impl_->SubWindow()) {
    BringToFront();
  } else {
    frame->raise();
    frame->activateWindow();
    Guarded(this, [this] { Activate(); });
  }
  // A handler that closed or released the form leaves its focus alone.
  if (!Closing()) form_impl_->ShowFocusOnAControl();
}

// A form already hidden only brings Visible into line.
void TForm::HideWindow() {
  QWidget* frame = form_impl_->Frame();
  if (!frame->isVisible()) {
    TControl::SetVisible(false);
    return;
  }
  // Hiding moves the focus out of the form; its controls take no part in that.
  const bool was_hiding = std::exchange(hiding_, true);
  TControl::SetVisible(false);
  frame->hide();
  // The earlier value comes back so that hides nested inside a hide still count as one.
  hiding_ = was_hiding;
  // The frame forgets a hidden child as last active, so its next activation fires OnActivate
  // again, and another child takes over.
  if (TForm* frame_form = MdiFrame()) {
    if (frame_form->last_active_child_ == serial_) frame_form->last_active_child_ = 0;
    frame_form->form_impl_->ActivateNextChild();
  }
}

void TForm::Activate() {
  if (OnActivate) OnActivate(this);
}

// The default action is caMinimize for an MDI child and caHide otherwise; OnCloseQuery refusing
// gives caNone without running OnClose.
TCloseAction TForm::RunCloseHandlers() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  if (!can_close) return caNone;
  TCloseAction action = form_style_ == fsMDIChild ? caMinimize : caHide;
  if (OnClose) OnClose(this, action);
  return action;
}

// Inside ShowModal, Close only ends the loop, with mrCancel when no result was set; ShowModal then
// runs the close handlers.
void TForm::Close() {
  if (modal_) {
    if (modal_result_ == mrNone) modal_result_ = mrCancel;
    form_impl_->modal_loop->loop.quit();
    return;
  }
  const TCloseAction action = RunCloseHandlers();
  if (action == caNone) return;
  // An MDI frame's children are released before the frame's own action is carried out.
  if (form_style_ == fsMDIForm) {
    for (int i = MDIChildCount() - 1; i >= 0; --i) MDIChildren(i)->Release();
  }
  // Closing the main form hides it and ends the application, whatever action OnClose chose other
  // than caNone.
  if (FormsApplication().MainForm() == this) {
    HideWindow();
    FormsApplication().Terminate();
    return;
  }
  switch (action) {
    case caHide:
      HideWindow();
      break;
    case caMinimize:
      form_impl_->Frame()->showMinimized();
      break;
    case caFree:
      Release();
      break;
    case caNone:
      break;
  }
}

// Only the first call counts; later ones return at once.
void TForm::Release() {
  if (released_) return;
  released_ = true;
  // A modal form is not freed here: the loop ends, ShowModal sees released_ and answers caFree,
  // then clears the flag and calls Release again once the loop is left.
  if (modal_) {
    Close();
    return;
  }
  HideWindow();
  FormsApplication().ScheduleFree(this);
}

void TForm::SetModalResult(TModalResult result) {
  modal_result_ = result;
  if (modal_ && result != mrNone) form_impl_->modal_loop->loop.quit();
}

// Runs its own event loop until a result is set and the close handlers allow the form to close, or
// until the application terminates.
TModalResult TForm::ShowModal() {
  if (form_impl_->Frame()->isVisible() || form_style_ == fsMDIChild) {
    throw EInvalidOperation("Cannot make a visible window modal");
  }
  // The window the user worked in takes the keyboard back once this form closes.
  const WorkPlace work_place = WorkPlace::Now();
  Create();
  TFormsApplication& application = FormsApplication();
  TModalLoop modal_loop;
  form_impl_->modal_loop = &modal_loop;
  modal_result_ = mrNone;
  modal_ = true;
  form_impl_->Window()->setWindowModality(Qt::ApplicationModal);
  application.EnterModal(&modal_loop);
  const HandlerScope::ModalLoop handlers_in_the_modal_window;
  ShowWindow();
  TCloseAction action = caHide;
  while (true) {
    // Termination ends the loop with mrCancel where no result was set, without asking the close
    // handlers.
    if (modal_result_ == mrNone && !application.Terminated()) modal_loop.loop.exec();
    if (application.Terminated()) {
      if (modal_result_ == mrNone) modal_result_ = mrCancel;
      break;
    }
    try {
      // A handler that throws keeps the form open, as if it had answered caNone.
      action = released_ ? caFree : RunCloseHandlers();
    } catch (...) {
      action = caNone;
      Application().HandleException(this);
    }
    if (action != caNone) break;
    // A refused close clears the result, so a button setting mrOk after OnCloseQuery said no sets
    // it and ends the loop again.
    modal_result_ = mrNone;
  }
  application.LeaveModal(&modal_loop);
  form_impl_->modal_loop = nullptr;
  modal_ = false;
  HideWindow();
  form_impl_->Window()->setWindowModality(Qt::NonModal);
  work_place.GiveBack(/*focus_on_a_control=*/true);
  if (action == caFree) {
    released_ = false;
    Release();
  }
  return modal_result_;
}

// The area's current sub-window, unless its form is gone or released.
TForm* TForm::ActiveMDIChild() const {
  if (!form_impl_->MdiArea()) return nullptr;
  TForm* child = FormOf(form_impl_->MdiArea()->currentSubWindow());
  return child != nullptr && !child->released_ ? child : nullptr;
}

// Counts the registered forms whose MDI frame is this one.
int TForm::MDIChildCount() const {
  int count = 0;
  for (TForm* form : FormsApplication().Forms()) count += form->MdiFrame() == this ? 1 : 0;
  return count;
}

// The index-th child in the application's order of forms; null past the last.
TForm* TForm::MDIChildren(int index) const {
  for (TForm* form : FormsApplication().Forms()) {
    if (form->MdiFrame() == this && index-- == 0) return form;
  }
  return nullptr;
}
