/*
 * Keeps the single window application: a process-wide pointer to it, the Qt application with its
 * key filter, the live forms in creation order and the main form. Register appends a form and
 * hands out a serial that grows from 1. Deferred frees and the task-window list hold serials, not
 * pointers, so a form freed meanwhile is simply not found. Run shows the main form and enters Qt's
 * loop; Terminate quits each registered modal loop, and the main loop only while it runs. The
 * destructor frees components and remaining forms and flushes deferred deletions before it clears
 * the instance pointer.
 */
#include "platform/ui/FormsApplication.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cassert>

#include "platform/ui/Dialogs.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/Guard.h"
#include "platform/ui/internal/PictureImpl.h"
#include "platform/ui/internal/WindowKeys.h"

namespace {

// Set by the constructor and cleared at the end of the destructor; FormReaper and FormsApplication
// read it.
TFormsApplication* instance = nullptr;

// The icon of a program without one: an empty square, so that title bars show
// no icon of the toolkit's own.
QIcon BlankIcon() {
  // A 16 by 16 pixmap filled transparent, so the icon draws nothing.
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

// Frees a form when Qt deletes it as a deferred deletion, that is once control
// is back in the event loop that was running when the form was released.
class FormReaper : public QObject {
 public:
  // Only the serial is kept: if the form is freed before the reaper runs, FormBySerial returns
  // null and the delete does nothing.
  explicit FormReaper(uint64_t serial) : serial_(serial) {}
  ~FormReaper() override {
    // A reaper deleted after the application ended has no form list to look in.
    if (instance == nullptr) return;
    delete instance->FormBySerial(serial_);
  }

 private:
  uint64_t serial_;
};

}  // namespace

class TFormsApplicationImpl {
 public:
  // The key filter is installed at once; KeysFirst installs it again so that it runs ahead of
  // filters added later.
  TFormsApplicationImpl(int& argc, char** argv) : application(argc, argv) { application.installEventFilter(&keys); }
  QApplication application;
  WindowKeys keys;
  // The modal loops entered and not yet left, in the order they were entered.
  std::vector<TModalLoop*> modal_loops;
  bool override_cursor = false;
  // True only while Run is inside QApplication::exec; Terminate checks it before calling exit.
  bool running = false;
};

TFormsApplication& FormsApplication() {
  assert(instance != nullptr && "construct the TFormsApplication first");
  return *instance;
}

TFormsApplication::TFormsApplication(int& argc, char** argv)
    : impl_(std::make_unique<TFormsApplicationImpl>(argc, argv)) {
  // There is one instance pointer, so a second construction fails this assert.
  assert(instance == nullptr);
  instance = this;
  // Closing the last window does not end the loop; only Terminate does.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(BlankIcon());
  // An unhandled exception reaches the user as an error box titled with the application's title.
  Application().OnException = [](TObject*, const std::exception& error) {
    DialogService().MessageDlg(Application().Title(), error.what(), mtError, mbOKOnly);
  };
  Application().SetProcessMessagesHandler([] { QApplication::processEvents(); });
}

void TFormsApplication::KeysFirst() {
  // The filter installed last runs first.
  impl_->application.installEventFilter(&impl_->keys);
}

TFormsApplication::~TFormsApplication() {
  // Set first, so that code run while components and forms are destroyed sees Terminated as true.
  terminated_ = true;
  // No window may outlive Qt.
  Application().DestroyComponents();
  while (!forms_.empty()) delete forms_.back();
  // Runs deferred deletions, reapers included, now, while the instance pointer is still set and Qt
  // still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Pops the hourglass override if one is still pushed.
  SetCursor(crDefault);
  // The Qt application is destroyed with impl_ right after this body, so the hooks that call into
  // Qt are removed first.
  Application().OnException = nullptr;
  Application().SetProcessMessagesHandler(nullptr);
  instance = nullptr;
}

void TFormsApplication::Created(TForm* form) {
  // The first form of a run becomes its main form; the run ends with Terminate.
  if (main_form_ == nullptr) {
    main_form_ = form;
    // A new main form starts a new run: a Terminate from before no longer counts.
    terminated_ = false;
  }
  form->Create();
  // An MDI child is shown at once, unless it was released during Create.
  if (form->FormStyle() == fsMDIChild && !form->Released()) form->Show();
}

TForm* TFormsApplication::NewestOf(const std::type_info& type) const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    TForm* form = *it;
    // Walks from the newest form; typeid compares the exact dynamic class, so a form of a derived
    // class is not returned for its base class.
    if (typeid(*form) == type && !form->Released() && Reachable(form)) return form;
  }
  return nullptr;
}

uint64_t TFormsApplication::Register(TForm* form) {
  forms_.push_back(form);
  // Post-increment: the first form gets 1, and no serial is handed out twice.
  return next_serial_++;
}

void TFormsApplication::Unregister(TForm* form) {
  std::erase(forms_, form);
  // With the main form gone, the next form created becomes the main form.
  if (main_form_ == form) main_form_ = nullptr;
}

TForm* TFormsApplication::FormBySerial(uint64_t serial) const {
  const auto found =
      std::find_if(forms_.begin(), forms_.end(), [serial](TForm* f) { return f->serial_ == serial; });
  return found == forms_.end() ? nullptr : *found;
}

TForm* TFormsApplication::ActiveForm() const {
  const QWidget* active = QApplication::activeWindow();
  if (active == nullptr) return nullptr;
  const auto found = std::find_if(forms_.begin(), forms_.end(),
                                  [active](TForm* f) { return f->FormNative().Window() == active; });
  return found == forms_.end() ? nullptr : *found;
}

void TFormsApplication::ScheduleFree(TForm* form) {
  (new FormReaper(form->serial_))->deleteLater();
}

TForm* TFormsApplication::MainForm() const {
  return main_form_;
}

void TFormsApplication::Run() {
  // After a Terminate that came before Run, the main form stays hidden and Run returns at once.
  if (main_form_ != nullptr && !terminated_) main_form_->Show();
  if (terminated_) return;
  impl_->running = true;
  // Blocks until Terminate calls exit.
  QApplication::exec();
  impl_->running = false;
}

void TFormsApplication::Terminate() {
  terminated_ = true;
  // Every loop entered and not yet left is told to quit.
  for (TModalLoop* loop : impl_->modal_loops) loop->loop.quit();
  // Qt's exit stops every later event loop until the main loop runs again, so it
  // is called only when the main loop runs.
  if (impl_->running) QCoreApplication::exit(0);
}

void TFormsApplication::ProcessMessages() {
  QApplication::processEvents();
}

void TFormsApplication::EnterModal(TModalLoop* loop) {
  impl_->modal_loops.push_back(loop);
}
void TFormsApplication::LeaveModal(TModalLoop* loop) {
  std::erase(impl_->modal_loops, loop);
}

void TFormsApplication::Minimize() {
  if (main_form_ != nullptr) main_form_->FormNative().Frame()->showMinimized();
}

void TFormsApplication::Restore() {
  // Does nothing unless the main form is minimised.
  if (main_form_ == nullptr || !Minimized()) return;
  QWidget* frame = main_form_->FormNative().Frame();
  // Returns the frame to the state the form recorded: maximised if it was maximised, otherwise
  // normal.
  if (main_form_->window_state_ == wsMaximized) {
    frame->showMaximized();
  } else {
    frame->showNormal();
  }
}

bool TFormsApplication::Minimized() const {
  return main_form_ != nullptr && main_form_->FormNative().Frame()->isMinimized();
}

void TFormsApplication::RestoredByUser() {
  Guarded(&Application(), [this] {
    const TNotifyEvent handler = OnRestore;
    if (handler) handler(&Application());
  });
}

TTaskWindowList TFormsApplication::DisableTaskWindows(const TForm* except) {
  TTaskWindowList list;
  for (TForm* form : forms_) {
    QWidget* frame = form->FormNative().Frame();
    // Windows that are already disabled are not listed, so EnableTaskWindows does not turn on what
    // was off before.
    if (form == except || form->FormStyle() == fsMDIChild || !frame->isVisible() || !frame->isEnabled())
      continue;
    frame->setEnabled(false);
    list.forms.push_back(form->serial_);
  }
  return list;
}

void TFormsApplication::EnableTaskWindows(const TTaskWindowList& list) {
  for (uint64_t serial : list.forms) {
    // Sets the form's own Enabled flag rather than forcing true; a freed form is skipped because
    // FormBySerial returns null.
    if (TForm* form = FormBySerial(serial)) form->FormNative().Frame()->setEnabled(form->Enabled());
  }
}

void TFormsApplication::SetIcon(const TPicture& icon) {
  QApplication::setWindowIcon(icon.Empty() ? BlankIcon() : QIcon(QPixmap::fromImage(icon.Native().image)));
  // Qt tells the top-level windows; the MDI children's title bars are told here.
  for (TForm* form : forms_) {
    if (QMdiSubWindow* sub_window = form->FormNative().SubWindow()) {
      // Sent synchronously to each sub-window that exists.
      QEvent change(QEvent::WindowIconChange);
      QApplication::sendEvent(sub_window, &change);
    }
  }
}

void TFormsApplication::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  const bool hourglass = cursor == crHourGlass;
  // Only the hourglass maps onto Qt's override stack; for example, going from crHandPoint to
  // crDefault stores the value and returns here.
  if (hourglass == impl_->override_cursor) return;
  impl_->override_cursor = hourglass;
  if (hourglass) {
    // Pushed once on entering the hourglass and popped once on leaving it, which keeps Qt's
    // override stack balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}
