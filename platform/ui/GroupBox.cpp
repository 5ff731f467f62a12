/*
 * Group box on a QGroupBox subclass that can report where the current style draws its caption. The
 * caption's text is the Qt title, and ContentTop works out from that rectangle where inner content
 * may start.
 */
#include "platform/ui/GroupBox.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QStyleOptionGroupBox>

#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

class GroupWidget : public QGroupBox {
 public:
  // Where the style draws the caption; empty without one.
  QRect CaptionRect() const {
    // No title means no rectangle; ContentTop then falls back to half the font's line height.
    if (title().isEmpty()) return {};
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
  }
};

GroupWidget* GroupOf(const TControl& control) {
  return static_cast<GroupWidget*>(control.Native().Widget());
}

}  // namespace

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  auto* group = new GroupWidget;
  // The group itself never takes focus.
  group->setFocusPolicy(Qt::NoFocus);
  group->setAutoFillBackground(true);
  Native().Attach(group);
  SetBounds(0, 0, 185, 105);
}

std::string TGroupBox::Caption() const {
  return FromQString(GroupOf(*this)->title());
}

void TGroupBox::SetCaption(const std::string& caption) {
  GroupOf(*this)->setTitle(ToQString(caption));
  CaptionChanged();
}

int TGroupBox::ContentTop() const {
  const GroupWidget* group = GroupOf(*this);
  const QRect caption = group->CaptionRect();
  // For example, a caption rectangle that ends at y 14 gives 15; with no caption and a 16-pixel
  // line it gives 8.
  return caption.isEmpty() ? QFontMetrics(group->font()).height() / 2 : caption.bottom() + 1;
}
