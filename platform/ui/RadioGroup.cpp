#include "platform/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>
#include <vector>

#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/Guard.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

QButtonGroup* ButtonsOf(const TControl& control) {
  return control.Native().Widget()->findChild<QButtonGroup*>();
}

}  // namespace

TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner) {
  auto* buttons = new QButtonGroup(Native().Widget());
  Native().SetClickOnMouse(false);
  QObject::connect(buttons, &QButtonGroup::idClicked, &Native(), [this](int id) { ItemChosen(id); });
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  if (item_index_ >= static_cast<int>(items_.size())) item_index_ = -1;
  Rebuild();
  ItemsChanged();
}

void TRadioGroup::AddItem(const std::string& item) {
  items_.push_back(item);
  Rebuild();
  ItemsChanged();
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = std::max(columns, 1);
  Rebuild();
}

void TRadioGroup::Rebuild() {
  QWidget* group = Native().Widget();
  QButtonGroup* buttons = ButtonsOf(*this);
  for (QAbstractButton* button : buttons->buttons()) delete button;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    auto* button = new QRadioButton(WithLineBreaks(items_[i]), group);
    buttons->addButton(button, i);
    button->setChecked(i == item_index_);
    button->show();
    Native().Watch(button);
  }
  MoveTabStop();
  ArrangeItems();
}

void TRadioGroup::MoveTabStop() {
  // Tab stops on the chosen button (the first when none is), as Qt keeps it
  // once one of them has had the focus; the others go with it in the Tab
  // order. The stop follows the choice, whether the user or code made it.
  QButtonGroup* buttons = ButtonsOf(*this);
  QAbstractButton* stop = buttons->button(std::max(item_index_, 0));
  if (stop == nullptr) return;
  std::vector<QWidget*> others;
  for (QAbstractButton* button : buttons->buttons()) {
    if (button == stop) continue;
    button->setFocusPolicy(Qt::ClickFocus);
    others.push_back(button);
  }
  stop->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  Native().SetFocusWidget(stop, others);
  TabWidgetsChanged();
}

void TRadioGroup::ArrangeItems() {
  // As the platform the windows were made for arranges them: below the
  // caption, the rows share the height and the columns the width, filled top
  // to bottom, then left to right.
  const QWidget* group = Native().Widget();
  QButtonGroup* buttons = ButtonsOf(*this);
  const int count = static_cast<int>(items_.size());
  if (count == 0) return;
  const int rows = (count + columns_ - 1) / columns_;
  const int below_caption = ContentTop();
  const int column_width = std::max((group->width() - 10) / columns_, 0);
  const int room = std::max(group->height() - below_caption - 4, 0);
  const int row_height = room / rows;
  const int top = below_caption + (room % rows) / 2;
  for (int i = 0; i < count; ++i) {
    buttons->button(i)->setGeometry((i / rows) * column_width + 8, (i % rows) * row_height + top, column_width,
                                    row_height);
  }
}

void TRadioGroup::AlignRemainder(const TRect&) {
  ArrangeItems();
}

void TRadioGroup::CaptionChanged() {
  ArrangeItems();
}

void TRadioGroup::ApplyFont(const TFont& font) {
  TGroupBox::ApplyFont(font);
  ArrangeItems();
}

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == item_index_) return;
  item_index_ = index;
  CheckButton(index);
  Click();
}

void TRadioGroup::CheckButton(int index) {
  QButtonGroup* buttons = ButtonsOf(*this);
  const QSignalBlocker blocker(buttons);
  if (index < 0) {
    buttons->setExclusive(false);
    for (QAbstractButton* button : buttons->buttons()) button->setChecked(false);
    buttons->setExclusive(true);
  } else {
    buttons->button(index)->setChecked(true);
  }
  MoveTabStop();
}

void TRadioGroup::ItemChosen(int index) {
  if (index == item_index_) return;
  bool allowed = false;
  Guarded(this, [&] { allowed = CanModify(); });
  if (!allowed) {
    CheckButton(item_index_);
    return;
  }
  item_index_ = index;
  MoveTabStop();
  Guarded(this, [this] { Click(); });
}
