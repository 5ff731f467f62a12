/*
 * Records the active window, its active MDI child and the focused widget in QPointers, which
 * become null if their widget is deleted, and later hands all three back. Now finds the window's
 * first QMdiArea descendant. GiveBack checks each pointer again, because a widget may have closed
 * or hidden in between.
 */
#include "platform/ui/internal/WorkPlace.h"

#include <QApplication>
#include <QMdiArea>

#include "platform/ui/Form.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"

WorkPlace WorkPlace::Now() {
  WorkPlace place{QApplication::activeWindow(), nullptr, QApplication::focusWidget()};
  if (const QMdiArea* area = place.window ? place.window->findChild<QMdiArea*>() : nullptr)
    place.child = area->activeSubWindow();
  return place;
}

void WorkPlace::GiveBack(bool focus_on_a_control) const {
  if (!window || !window->isVisible()) return;
  const bool child_shown = child && child->isVisible() && child->mdiArea() != nullptr;
  // The child is activated before the focus is set, so that the focus lands in the child that is
  // now in front.
  if (child_shown) child->mdiArea()->setActiveSubWindow(child);
  const bool focus_usable = focus && focus->isVisible() && focus->isEnabled() && focus->window() == window;
  if (focus_usable) focus->setFocus();
  if (focus_on_a_control) {
    const TControl* worked_in = TControlImpl::ControlOf(child_shown ? child->widget() : window.data());
    if (const auto* form = dynamic_cast<const TForm*>(worked_in)) form->FormNative().ShowFocusOnAControl();
  } else if (!focus_usable && child_shown) {
    child->widget()->setFocus();
  }
  // The window is activated last, after the child and the focus are in place.
  window->activateWindow();
}
