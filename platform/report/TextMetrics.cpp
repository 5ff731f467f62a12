/*
 * Measures and breaks text for the layout with Qt on a 1200-dpi off-screen image, then converts
 * the results to 96-per-inch pixels, so no screen is involved. Each entry point converts the
 * report font through MeasuredFont, which requires a running QGuiApplication. SplitLines splits at
 * hard breaks, WrapText wraps each of those paragraphs to a width, and VisiblePart trims a drawn
 * line to the whole graphemes that lie inside the item's edges.
 */
#include "platform/report/internal/TextMetrics.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "platform/report/ReportErrors.h"
#include "platform/report/internal/QtReport.h"

namespace {

// Slack for positions that went through floating-point sums.
constexpr double kTolerance = 1e-6;

// Text is measured on a fine raster so that rounding to device pixels does
// not show in the layout.
constexpr double kMeasureDpi = 1200;
// 96 / 1200 = 0.08, so an advance of 1250 measured dots is 100 pixels.
constexpr double kPixelsPerMeasureDot = 96.0 / kMeasureDpi;

QPaintDevice& MeasureDevice() {
  // Built once, on first use, and shared by every measurement.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    // QImage stores its resolution per metre: 1200 / 0.0254 is about 47244.
    image.setDotsPerMeterX(static_cast<int>(kMeasureDpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(kMeasureDpi / 0.0254));
    return image;
  }();
  return device;
}

QFont MeasuredFont(const TFont& font) {
  // Checked before any font is made, since Qt fonts need the application.
  if (QGuiApplication::instance() == nullptr) {
    throw EQuickReportError("A report needs the application's window system: create the application first");
  }
  return ReportFont(font);
}

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TQRLineMetrics LineMetrics(const TFont& font) {
  const QFontMetricsF metrics(MeasuredFont(font), &MeasureDevice());
  // All three values are scaled to pixels; lineSpacing, which includes the leading, is the line
  // height used to count lines.
  return {metrics.ascent() * kPixelsPerMeasureDot, metrics.descent() * kPixelsPerMeasureDot,
          metrics.lineSpacing() * kPixelsPerMeasureDot};
}

double TextWidth(const TFont& font, const std::string& text) {
  const QFontMetricsF metrics(MeasuredFont(font), &MeasureDevice());
  return metrics.horizontalAdvance(ToQString(text)) * kPixelsPerMeasureDot;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of("\r\n", start);
    // "a\r\nb\rc" gives "a", "b", "c"; a trailing break adds an empty last line, and "" gives one
    // empty line.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    // CR LF counts as a single break, not two.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

std::vector<std::string> WrapText(const TFont& font, const std::string& text, double width) {
  const QFont qfont = MeasuredFont(font);
  std::vector<std::string> lines;
  for (const std::string& paragraph : SplitLines(text)) {
    const QString source = ToQString(paragraph);
    QTextLayout layout(source, qfont, &MeasureDevice());
    QTextOption option;
    // Breaks at word boundaries, and inside a word only when that word alone is wider than the
    // line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width / kPixelsPerMeasureDot);
    }
    layout.endLayout();
    // An empty paragraph still gives one empty line, so blank lines keep their place.
    if (layout.lineCount() == 0) lines.emplace_back();
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      QString part = source.mid(line.textStart(), line.textLength());
      while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
      lines.push_back(part.toStdString());
    }
  }
  return lines;
}

TQRVisibleText VisiblePart(const TFont& font, const std::string& line, double start, double width) {
  const QString source = ToQString(line);
  QTextLayout layout(source, MeasuredFont(font), &MeasureDevice());
  layout.beginLayout();
  QTextLine text_line = layout.createLine();
  // Allowing the whole length in one column keeps the line unwrapped, so cursorToX measures along
  // a single line.
  text_line.setNumColumns(static_cast<int>(source.size()));
  layout.endLayout();
  auto x = [&](qsizetype position) {
    return start + text_line.cursorToX(static_cast<int>(position)) * kPixelsPerMeasureDot;
  };

  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, source);
  qsizetype first = -1;
  qsizetype last = -1;
  for (qsizetype from = 0; from < source.size();) {
    const qsizetype to = characters.toNextBoundary();
    // A grapheme is kept only when both of its edges lie within [0, width]: in a 50-wide item, one
    // spanning 48 to 53 is dropped.
    if (x(from) >= -kTolerance && x(to) <= width + kTolerance) {
      if (first < 0) first = from;
      last = to;
    }
    from = to;
  }
  // No grapheme lies inside the item, so nothing is drawn.
  if (first < 0) return {};
  return {source.mid(first, last - first).toStdString(), x(first), x(last) - x(first)};
}
