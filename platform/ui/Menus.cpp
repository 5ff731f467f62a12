/*
 * Menu items each own a QAction made with the item. An item holds its children either in a
 * QMenuBar, when it is the root of a main menu, or in a QMenu created the first time a child is
 * added. Add and Remove keep the item tree and the Qt container's actions in step. Triggering an
 * action calls Click inside Guarded. A proxy style set on each menu bar draws a selected title as
 * sunken while the bar has the focus.
 */
#include "platform/ui/Menus.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "platform/ui/internal/Guard.h"
#include "platform/ui/internal/MenuImpl.h"
#include "platform/ui/internal/PictureImpl.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

// The style draws a title of the menu bar highlighted only while its menu is
// open; the title that F10 or a lone Alt stands on (the bar then has the
// focus) shows the same highlight, or the user cannot see where the keys are.
class MenuBarStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Applies only to a selected title of a bar that has the focus; any other element takes the
    // plain path below.
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) && widget != nullptr &&
        widget->hasFocus()) {
      // The change is made on a copy; the caller's option stays as it was.
      QStyleOptionMenuItem standing = *item;
      standing.state |= State_Sunken;
      QProxyStyle::drawControl(element, &standing, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

TMenuItemImpl::TMenuItemImpl(TMenuItem& item) : item_(item), action_(new QAction) {
  connect(action_, &QAction::triggered, this, [this] { Guarded(&item_, [this] { item_.Click(); }); });
}

TMenuItemImpl::~TMenuItemImpl() {
  // Deletes what the impl created: the action, and the sub-menu or menu bar if one was made.
  delete action_;
  delete sub_menu_.data();
  delete menu_bar_.data();
}

QMenu* TMenuItemImpl::SubMenu() {
  // A menu bar item holds its children directly and never has a sub-menu.
  if (menu_bar_) return nullptr;
  if (!sub_menu_) {
    sub_menu_ = new QMenu;
    // Takes the action's current text as its title; SetCaption keeps the title up to date
    // afterwards.
    sub_menu_->setTitle(action_->text());
    // Attaching the menu makes the action open it.
    action_->setMenu(sub_menu_.data());
  }
  return sub_menu_;
}

void TMenuItemImpl::MakeMenuBar() {
  menu_bar_ = new QMenuBar;
  auto* style = new MenuBarStyle;
  // Parented to the bar, so the style is deleted along with it.
  style->setParent(menu_bar_);
  menu_bar_->setStyle(style);
}

QWidget* TMenuItemImpl::ItemContainer() {
  if (menu_bar_) return menu_bar_;
  return SubMenu();
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), impl_(std::make_unique<TMenuItemImpl>(*this)) {}

TMenuItem::~TMenuItem() {
  Destroying();
  // Children are made parentless, not freed, and the parent drops this item from its list.
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  if (parent_ != nullptr) std::erase(parent_->items_, this);
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  impl_->Action()->setSeparator(IsLine());
  // The style prints a separator's text at its left end, before the line.
  impl_->Action()->setText(IsLine() ? QString() : ToQString(caption));
  // Only a sub-menu that already exists is retitled; calling SubMenu here would create one.
  if (QMenu* menu = impl_->ExistingSubMenu()) menu->setTitle(ToQString(caption));
}

void TMenuItem::SetVisible(bool visible) {
  visible_ = visible;
  impl_->Action()->setVisible(visible);
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  impl_->Action()->setEnabled(enabled);
}

void TMenuItem::SetHint(const std::string& hint) {
  hint_ = hint;
  impl_->Action()->setStatusTip(ToQString(hint));
  impl_->Action()->setToolTip(ToQString(hint));
}

void TMenuItem::SetBitmap(const TPicture& picture) {
  impl_->Action()->setIcon(QIcon(QPixmap::fromImage(picture.Native().image)));
}

void TMenuItem::Add(TMenuItem* item) {
  // An item is first removed from its old parent, so it sits in one container only.
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  item->parent_ = this;
  items_.push_back(item);
  // On a non-bar item, ItemContainer creates the sub-menu on the first child.
  impl_->ItemContainer()->addAction(item->impl_->Action());
}

void TMenuItem::Remove(TMenuItem* item) {
  // An item that is not a child of this one is ignored.
  if (item->parent_ != this) return;
  std::erase(items_, item);
  item->parent_ = nullptr;
  impl_->ItemContainer()->removeAction(item->impl_->Action());
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {
  // The main menu's root item becomes a menu bar.
  items_->Native().MakeMenuBar();
}

TMainMenu::~TMainMenu() {
  Destroying();
}
