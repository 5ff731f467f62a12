/*
 * Implements a panel as a Qt frame that draws its caption centred inside the frame. The
 * constructor attaches the frame widget before SetBevelOuter and SetBounds run, because those
 * reach the widget through Native(). The bevel maps onto the frame's shape and shadow. The caption
 * is painted in paintEvent, so SetCaption only stores the text and asks for a repaint.
 */
#include "platform/ui/Panel.h"

#include <QFrame>
#include <QPainter>

#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

class PanelWidget : public QFrame {
 public:
  QString caption;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (caption.isEmpty()) return;
    QPainter painter(this);
    // When the panel is disabled, the caption takes the palette's disabled window-text colour, so
    // it greys out with the panel.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption);
  }
};

// The static_cast holds only for a control whose attached widget is a PanelWidget, which means a
// TPanel after its constructor has run.
PanelWidget* PanelOf(const TControl& control) {
  return static_cast<PanelWidget*>(control.Native().Widget());
}

}  // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  auto* panel = new PanelWidget;
  panel->setFocusPolicy(Qt::NoFocus);
  // A panel hides what lies under it, as on the platform the windows were made for.
  panel->setAutoFillBackground(true);
  Native().Attach(panel);
  SetBevelOuter(bvRaised);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const std::string& caption) {
  caption_ = caption;
  // caption_ keeps the text as given, while the widget gets the line-broken form; update() is
  // needed because Qt does not draw this caption itself.
  PanelOf(*this)->caption = WithLineBreaks(caption);
  PanelOf(*this)->update();
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  bevel_outer_ = bevel;
  PanelWidget* panel = PanelOf(*this);
  // bvNone removes the frame and bvLowered sinks it; any other value gives a raised panel frame.
  panel->setFrameShape(bevel == bvNone ? QFrame::NoFrame : QFrame::Panel);
  panel->setFrameShadow(bevel == bvLowered ? QFrame::Sunken : QFrame::Raised);
}
