/*
 * Page control built from a tab bar above a stacked widget in one frame, with each sheet's widget
 * as a page of the stack. pages_ keeps the sheets in insertion order, while tabs_ keeps only those
 * whose tab is visible, so a tab index is an index into tabs_, not into pages_. A sheet and its
 * control point at each other: SetPageControl inserts a sheet, and destroying either side unlinks
 * them. UpdateTabs rebuilds the bar with its signals blocked, so only bar changes made outside it
 * reach TabChosen and OnChange.
 */
#include "platform/ui/PageControl.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/Form.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/Guard.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

QTabBar* TabBarOf(const TControl& control) {
  return control.Native().Widget()->findChild<QTabBar*>();
}
QStackedWidget* StackOf(const TControl& control) {
  // The stack is the container given to Attach.
  return static_cast<QStackedWidget*>(control.Native().Container());
}

}  // namespace

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  auto* page = new QWidget;
  page->setFocusPolicy(Qt::NoFocus);
  // A sheet is placed by its page control, never on its owner.
  Native().Attach(page);
  SetParent(nullptr);
}

TTabSheet::~TTabSheet() {
  Destroying();
  // Unlinks the sheet from its control before it goes.
  if (page_control_ != nullptr) page_control_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* page_control) {
  // Setting the same control again does nothing.
  if (page_control == page_control_) return;
  if (page_control_ != nullptr) page_control_->RemovePage(this);
  page_control_ = page_control;
  // The sheet's parent becomes the control before it is inserted.
  SetParent(page_control);
  if (page_control != nullptr) page_control->InsertPage(this);
}

void TTabSheet::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (page_control_ != nullptr) page_control_->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool visible) {
  tab_visible_ = visible;
  if (page_control_ != nullptr) page_control_->UpdateTabs();
}

int TTabSheet::PageIndex() const {
  if (page_control_ == nullptr) return -1;
  const auto& pages = page_control_->pages_;
  // An index into pages_, which counts sheets with hidden tabs too.
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  auto* frame = new QWidget;
  frame->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QTabBar(frame);
  bar->setDrawBase(true);
  auto* stack = new QStackedWidget(frame);
  stack->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(bar);
  // Stretch 1 makes the stack take all the height below the bar.
  layout->addWidget(stack, 1);
  Native().Attach(frame, stack);
  // Native() is the connection's context, so the connection ends when that object is destroyed.
  QObject::connect(bar, &QTabBar::currentChanged, &Native(), [this](int tab) { TabChosen(tab); });
  SetBounds(0, 0, 289, 193);
  // A control with no pages hides its bar.
  UpdateTabs();
}

TPageControl::~TPageControl() {
  Destroying();
  // The sheets stay alive but unlinked, so their destructors do not call back into this control.
  for (TTabSheet* page : pages_) page->page_control_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  StackOf(*this)->addWidget(page->Native().Widget());
  // The first page inserted becomes active; later ones leave the active page showing.
  if (active_ == nullptr) {
    SetActivePage(page);
  } else {
    StackOf(*this)->setCurrentWidget(active_->Native().Widget());
  }
  UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* page) {
  std::erase(pages_, page);
  // The stack drops the sheet's widget only when Widget is not null.
  if (QWidget* widget = page->Native().Widget()) StackOf(*this)->removeWidget(widget);
  // Losing the active page makes the first remaining page active, or none when no page is left.
  if (active_ == page) active_ = pages_.empty() ? nullptr : pages_.front();
  // The bar is not rebuilt while the control itself is being destroyed.
  if (!ComponentState().Contains(csDestroying)) UpdateTabs();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another control is ignored; null is accepted and clears the active page.
  if (page != nullptr && page->page_control_ != this) return;
  // A page that goes with the focus on one of its controls leaves it where a
  // window that opens puts it, not on whatever control Qt finds next (a grid
  // that shows no cue, or the window's close button).
  TForm* form = ParentForm();
  // True only when the focused widget lies inside the page being left.
  const bool focus_leaves = form != nullptr && active_ != nullptr && active_ != page &&
                            active_->Native().Widget()->isAncestorOf(QApplication::focusWidget());
  if (focus_leaves) form->FormNative().HoldFocus(nullptr);
  active_ = page;
  // With null, the stack keeps its current widget and only the bar loses its selection.
  if (page != nullptr) StackOf(*this)->setCurrentWidget(page->Native().Widget());
  UpdateTabs();
  if (focus_leaves && form->FormNative().HoldsFocus()) form->FormNative().ShowFocusOnAControl();
}

int TPageControl::ActivePageIndex() const {
  return active_ == nullptr ? -1 : active_->PageIndex();
}

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

void TPageControl::UpdateTabs() {
  QTabBar* bar = TabBarOf(*this);
  // Removing and adding tabs emits currentChanged; blocking it keeps TabChosen from running during
  // the rebuild.
  const QSignalBlocker blocker(bar);
  while (bar->count() > 0) bar->removeTab(0);
  tabs_.clear();
  for (TTabSheet* page : pages_) {
    if (!page->tab_visible_) continue;
    tabs_.push_back(page);
    bar->addTab(ToQString(page->caption_));
  }
  const auto current = std::find(tabs_.begin(), tabs_.end(), active_);
  // With pages A, B (tab hidden) and C, and C active, tabs_ is A, C and the index is 1; an active
  // page whose tab is hidden gives -1.
  bar->setCurrentIndex(current == tabs_.end() ? -1 : static_cast<int>(current - tabs_.begin()));
  // With no visible tab the bar is hidden.
  bar->setVisible(!tabs_.empty());
}

void TPageControl::TabChosen(int tab) {
  // An index out of range or the page already active does nothing, so OnChange runs only for a
  // real change.
  if (tab < 0 || tab >= static_cast<int>(tabs_.size()) || tabs_[tab] == active_) return;
  active_ = tabs_[tab];
  StackOf(*this)->setCurrentWidget(active_->Native().Widget());
  Guarded(this, [this] {
    if (OnChange) OnChange(this);
  });
}
