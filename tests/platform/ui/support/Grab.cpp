/*
 * Reads on-screen pixels and geometry of forms and controls through their Qt widgets, so UI tests
 * can check what is actually drawn. It grabs windows or controls as images, places a control
 * within its window in window coordinates, and measures text in a control's font. InkedPixels and
 * InkedArea share ForInkedPixels, which takes the area's top-left pixel as the background.
 * TitleBarPart asks the style for the rectangle of one title-bar part of an MDI child.
 */
#include "tests/platform/ui/support/Grab.h"

#include <QColor>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <cstdlib>

#include "platform/ui/Form.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

// Calls `inked` with each pixel of the area that differs clearly in lightness
// from the area's top left pixel.
template <typename F>
void ForInkedPixels(const QImage& image, QRect area, F inked) {
  // The area is clipped to the image; an empty result calls nothing, which yields a count of 0 or
  // a null rect.
  area &= image.rect();
  if (area.isEmpty()) return;
  const QColor background = image.pixelColor(area.topLeft());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // Lightness ranges from 0 to 255; for example, a background of 240 and a pixel of 170 differ
      // by 70, which exceeds 60, so the pixel counts as inked.
      if (std::abs(image.pixelColor(x, y).lightness() - background.lightness()) > 60) inked(x, y);
    }
  }
}

}  // namespace

QImage GrabWindow(const TForm& window, QRect area) {
  QWidget* shown = window.FormNative().Window();
  // A null area grabs the whole window.
  return (area.isNull() ? shown->grab() : shown->grab(area)).toImage();
}

QImage GrabControl(const TControl& control) {
  return control.Native().Widget()->grab().toImage();
}

QRect PlaceInWindow(const TControl& control, const TForm& window) {
  const QWidget* widget = control.Native().Widget();
  // The rectangle is the widget's top-left mapped into window coordinates, with the widget's own
  // size.
  return QRect(widget->mapTo(window.FormNative().Window(), QPoint(0, 0)), widget->size());
}

int TextWidth(const TControl& control, const std::string& text) {
  return QFontMetrics(control.Native().Widget()->font()).horizontalAdvance(ToQString(text));
}

int InkedPixels(const QImage& image, QRect area) {
  int inked = 0;
  ForInkedPixels(image, area, [&inked](int, int) { ++inked; });
  return inked;
}

QRect InkedArea(const QImage& image, QRect area) {
  QRect inked;
  // Joining a null QRect with another returns the other rect, so the first inked pixel starts the
  // area.
  ForInkedPixels(image, area, [&inked](int x, int y) { inked |= QRect(x, y, 1, 1); });
  return inked;
}

QRect TitleBarPart(const TForm& child, QStyle::SubControl part) {
  QMdiSubWindow* sub_window = child.FormNative().SubWindow();
  // A form that is not shown as an MDI child has no sub-window, and an empty rect is returned.
  if (sub_window == nullptr) return {};
  QStyleOptionTitleBar title;
  title.initFrom(sub_window);
  title.subControls = QStyle::SC_All;
  title.titleBarFlags = sub_window->windowFlags();
  title.titleBarState = static_cast<int>(sub_window->windowState());
  title.text = sub_window->windowTitle();
  QStyle* style = sub_window->style();
  // The title bar is placed at the origin, as wide as the sub-window and as tall as the style's
  // title-bar height, so the returned rect is in sub-window coordinates.
  title.rect = QRect(0, 0, sub_window->width(), style->pixelMetric(QStyle::PM_TitleBarHeight, &title, sub_window));
  return style->subControlRect(QStyle::CC_TitleBar, &title, part, sub_window);
}
