#pragma once
// Every handler that the window layer calls from Qt runs through Guarded: an
// exception never crosses into Qt but goes to the application object's handler,
// and handlers of a component that is being freed, or of a control of a form
// that is closing, are not called at all. Once the outermost handler is done,
// the window the user acted in shows where the keyboard is (HandlerScope).
#include <QPointer>
#include <QWidget>
#include <utility>

#include "platform/rtl/Application.h"
#include "platform/rtl/Component.h"
#include "platform/ui/Form.h"

// False while the component or one of its owners is being freed, and while a
// form that owns it or holds it (other than itself) is closing.
inline bool Reachable(const TComponent* component) {
  auto closing = [component](const TComponent* c) {
    const auto* form = dynamic_cast<const TForm*>(c);
    return form != nullptr && form != component && form->Closing();
  };
  for (const TComponent* c = component; c != nullptr; c = c->Owner()) {
    if (c->ComponentState().Contains(csDestroying) || closing(c)) return false;
  }
  const auto* control = dynamic_cast<const TControl*>(component);
  return control == nullptr || !closing(control->ParentForm());
}

// Marks a handler at work. Once the outermost one is done, the user's action
// has been handled: the window the user acted in (the sender's, else the one
// in front) that it left with no control holding the keyboard (a control
// disabled with the focus and not enabled again) gives the focus to its home
// control (TForm::FocusHome), so that the keyboard's place shows and the next
// key goes where the user sees it. Message boxes that the handler runs are
// over by then.
class HandlerScope {
 public:
  explicit HandlerScope(const TComponent* sender) noexcept;
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

  // Around a modal loop that a handler runs (a modal form): the handlers of
  // the modal window are the outermost ones of the user's actions there.
  class ModalLoop {
   public:
    ModalLoop() noexcept : outer_depth_(std::exchange(depth_, 0)) {}
    ~ModalLoop() { depth_ = outer_depth_; }
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

   private:
    int outer_depth_;
  };

 private:
  // The window of the sender's form.
  QPointer<QWidget> acted_in_;
  static inline int depth_ = 0;
};

template <typename Handler>
void Guarded(TComponent* sender, Handler&& handler) noexcept {
  if (!Reachable(sender)) return;
  const HandlerScope scope(sender);
  try {
    handler();
  } catch (...) {
    try {
      Application().HandleException(sender);
    } catch (...) {
      // Showing the error failed too; there is nobody left to tell.
    }
  }
}
