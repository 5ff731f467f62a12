/*
 * Label on a plain-text QLabel: the caption is stored as given, and the QLabel shows it with the
 * accelerator marks removed. Each setter stores its field and then reapplies the alignment or
 * resizes, so the widget follows every change of text, font, alignment, wrapping or auto size.
 */
#include "platform/ui/Label.h"

#include <QLabel>

#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

QLabel* LabelOf(const TControl& control) {
  return static_cast<QLabel*>(control.Native().Widget());
}

// The text a caption shows: an accelerator "&" disappears, "&&" shows one "&".
QString Shown(const std::string& caption) {
  const QString text = WithLineBreaks(caption);
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An '&' is skipped and the character after it kept: "&&" shows "&" and "&File" shows "File";
    // a final '&' has nothing after it and is kept.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown.append(text[i]);
  }
  return shown;
}

}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  auto* label = new QLabel;
  // Plain text, so markup in a caption shows literally.
  label->setTextFormat(Qt::PlainText);
  Native().Attach(label);
  ApplyAlignment();
  AdjustSize();
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  LabelOf(*this)->setText(Shown(caption));
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  ApplyAlignment();
}

void TLabel::SetLayout(TTextLayout layout) {
  layout_ = layout;
  ApplyAlignment();
}

void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  AdjustSize();
}

void TLabel::SetWordWrap(bool word_wrap) {
  word_wrap_ = word_wrap;
  LabelOf(*this)->setWordWrap(word_wrap);
  AdjustSize();
}

void TLabel::ApplyFont(const TFont& font) {
  TControl::ApplyFont(font);
  AdjustSize();
}

void TLabel::ApplyAlignment() {
  Qt::Alignment alignment = alignment_ == taCenter         ? Qt::AlignHCenter
                            : alignment_ == taRightJustify ? Qt::AlignRight
                                                           : Qt::AlignLeft;
  // The horizontal and vertical flags are OR-ed into one alignment.
  alignment |= layout_ == tlCenter ? Qt::AlignVCenter : layout_ == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  LabelOf(*this)->setAlignment(alignment);
}

void TLabel::AdjustSize() {
  if (!auto_size_) return;
  QLabel* label = LabelOf(*this);
  if (word_wrap_) {
    // Wrapped text keeps the width and takes the height the text needs at that width.
    label->resize(label->width(), label->heightForWidth(label->width()));
    return;
  }
  // A right-aligned label grows to the left: its right edge stays.
  const QSize size = label->sizeHint();
  // For example, x 100 and width 50 with a new hint of 80 gives left 70, so the right edge stays
  // at 150.
  const int left = alignment_ == taRightJustify ? label->x() + label->width() - size.width() : label->x();
  label->setGeometry(left, label->y(), size.width(), size.height());
}
