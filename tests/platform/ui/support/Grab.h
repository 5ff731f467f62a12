#pragma once
// What the user sees of a window, for the tests that look at grabs.
#include <QImage>
#include <QRect>
#include <QStyle>
#include <string>

class TControl;
class TForm;

// The window as the user sees it, or the part of it in `area` (in the
// window's coordinates).
QImage GrabWindow(const TForm& window, QRect area = QRect());
// The control alone, as it paints itself.
QImage GrabControl(const TControl& control);
// Where the control is in the window's picture.
QRect PlaceInWindow(const TControl& control, const TForm& window);
// How many pixels the text takes in the control's font.
int TextWidth(const TControl& control, const std::string& text);

// Counts the pixels of the area that differ clearly in lightness from its top
// left pixel, which is taken as the background.
int InkedPixels(const QImage& image, QRect area);
// The smallest rectangle of the area that holds all its inked pixels (as
// InkedPixels counts them); empty when none is.
QRect InkedArea(const QImage& image, QRect area);
// Where a part of its title bar (the close box, the icon) is on an MDI child's
// sub-window; empty for a form that is no MDI child or a bar without the part.
QRect TitleBarPart(const TForm& child, QStyle::SubControl part);
