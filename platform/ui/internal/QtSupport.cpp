/*
 * Converts the window layer's value types into Qt's: text as UTF-8 with CR line breaks made LF,
 * colours as either a role of the application palette or packed red, green and blue bytes, and
 * fonts through a substitute family whose pixel height is scaled. ApplyFontTo and ApplyColorTo
 * build on these conversions and write the results into a widget's font and palette. Nothing is
 * cached, so system colours follow the application palette as it stands at each call.
 */
#include "platform/ui/internal/QtSupport.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

QString WithLineBreaks(const std::string& text) {
  QString result = ToQString(text);
  // CRLF must be replaced before a lone CR: "a\r\nb" becomes "a\nb", while the other order would
  // give "a\n\nb".
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

QColor ToQColor(TColor color) {
  const auto bits = static_cast<uint32_t>(color);
  // A top byte of all ones marks a system colour, taken from the palette; any system colour other
  // than the two named gets the button colour.
  if ((bits & 0xFF000000u) == 0xFF000000u) {
    const QPalette palette = QApplication::palette();
    switch (color) {
      case clWindow:
        return palette.color(QPalette::Base);
      case clWindowText:
        return palette.color(QPalette::WindowText);
      default:
        return palette.color(QPalette::Button);
    }
  }
  // The low byte is red, then green, then blue: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
  return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QFont SubstituteQFont(const TFontSubstitute& substitute) {
  return QFont(QStringList{QString::fromStdString(substitute.family), QString::fromStdString(substitute.fallback)});
}

QFont ToQFont(const TFont& font) {
  const TFontSubstitute substitute = SubstituteFont(font.Name());
  QFont result = SubstituteQFont(substitute);
  // The height's sign is dropped, then it is scaled and rounded, so -12 with a factor of 1.25
  // gives 15 pixels; at least 1 pixel is kept, because a zero height would otherwise give 0.
  const int pixels = static_cast<int>(std::lround(std::abs(font.Height()) * substitute.size_factor));
  result.setPixelSize(std::max(pixels, 1));
  result.setBold(font.Style().Contains(fsBold));
  result.setItalic(font.Style().Contains(fsItalic));
  result.setUnderline(font.Style().Contains(fsUnderline));
  result.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return result;
}

void ApplyFontTo(QWidget& widget, const TFont& font) {
  widget.setFont(ToQFont(font));
  QPalette palette = widget.palette();
  // The colour is the live text's: a disabled control keeps the style's
  // greyed text, so that it looks as unusable as it is.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(group, role, ToQColor(font.Color()));
  }
  widget.setPalette(palette);
}

void ApplyColorTo(QWidget& widget, TColor color) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  palette.setColor(QPalette::Button, ToQColor(color));
  widget.setPalette(palette);
  // Without auto-fill the widget does not paint its Window colour, and the parent shows through.
  widget.setAutoFillBackground(true);
}
