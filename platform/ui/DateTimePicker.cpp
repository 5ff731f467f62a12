/*
 * A line edit next to a drop-down button, backed by a CalendarPopup, edits a date-time held in
 * value_. User paths, whether a calendar choice, Enter, leaving the control or editingFinished,
 * all end in UserDate, which keeps the time of day and runs OnChange only when the value differs.
 * Code setters go through SetDateTime and ShowValue and never run OnChange.
 */
#include "platform/ui/DateTimePicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <string>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ThaiDate.h"
#include "platform/ui/internal/CalendarPopup.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/Guard.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

QLineEdit* EditOf(const TControl& control) {
  return static_cast<QLineEdit*>(control.Native().FocusWidget());
}

// The time of day is dropped; only year, month and day reach the QDate.
QDate ToQDate(TDateTime value) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(value, year, month, day);
  return QDate(year, month, day);
}

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner)
    : TWinControl(owner), value_(::Date()), calendar_(std::make_unique<CalendarPopup>()) {
  auto* frame = new QFrame;
  auto* edit = new QLineEdit(frame);
  auto* button = new QToolButton(frame);
  button->setArrowType(Qt::DownArrow);
  button->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(edit, 1);
  layout->addWidget(button);
  Native().Attach(frame);
  Native().SetFocusWidget(edit);
  QObject::connect(button, &QToolButton::clicked, &Native(),
                   [this] { Guarded(this, [this] { DropDown(); }); });
  QObject::connect(edit, &QLineEdit::editingFinished, &Native(),
                   [this] { Guarded(this, [this] { TextEdited(); }); });
  calendar_->on_chosen = [this](QDate chosen) {
    Guarded(this, [this, chosen] { UserDate(EncodeDate(chosen.year(), chosen.month(), chosen.day())); });
  };
  calendar_->on_closed = [this] {
    Guarded(this, [this] {
      if (OnCloseUp) OnCloseUp(this);
    });
  };
  SetColor(clWindow);
  SetBounds(0, 0, 186, 21);
  ShowValue();
}

// The callbacks are cleared so the popup, which outlives this body until the members are
// destroyed, cannot call back into a picker being torn down.
TDateTimePicker::~TDateTimePicker() {
  calendar_->on_chosen = nullptr;
  calendar_->on_closed = nullptr;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
  value_ = value;
  ShowValue();
}

TDateTime TDateTimePicker::Date() const {
  // trunc cuts toward zero. Example: 2.75 gives date 2 and time 0.75; -1.25 gives date -1 and,
  // through fabs, time 0.25.
  return std::trunc(value_);
}

void TDateTimePicker::SetDate(TDateTime date) {
  SetDateTime(ComposeDateTime(std::trunc(date), Time()));
}

TDateTime TDateTimePicker::Time() const {
  return std::fabs(value_ - std::trunc(value_));
}

void TDateTimePicker::SetTime(TDateTime time) {
  SetDateTime(ComposeDateTime(Date(), time));
}

void TDateTimePicker::DropDown() {
  // The calendar opens at the held date, its time part dropped.
  calendar_->Open(Native().Widget(), ToQDate(value_));
}

bool TDateTimePicker::DroppedDown() const {
  return calendar_->isVisible();
}

void TDateTimePicker::ShowValue() {
  EditOf(*this)->setText(ToQString(BuddhistDateText(value_)));
}

void TDateTimePicker::UserDate(TDateTime date) {
  const TDateTime value = ComposeDateTime(date, Time());
  // An unchanged value still redraws, so typed text is replaced by the standard form of the date.
  if (value == value_) {
    ShowValue();
    return;
  }
  value_ = value;
  ShowValue();
  if (OnChange) OnChange(this);
}

void TDateTimePicker::TextEdited() {
  // A text that is no date is refused at Enter or on leaving (KeyPress,
  // DoExit); here a date typed before the focus went to another window is taken.
  TDateTime date = 0;
  // A text that fails to parse is ignored here and left for KeyPress or DoExit to refuse.
  if (TryParseBuddhistDate(FromQString(EditOf(*this)->text()), date)) UserDate(date);
}

bool TDateTimePicker::TakeTypedText() {
  QLineEdit* edit = EditOf(*this);
  TDateTime date = 0;
  if (TryParseBuddhistDate(FromQString(edit->text()), date)) {
    UserDate(date);
    return true;
  }
  // After the message, the focus goes back and the text is selected so it can be retyped; value_
  // stays as it was.
  ShowMessage(std::string(kWrongDateMessage));
  if (CanFocus()) SetFocus();
  edit->selectAll();
  return false;
}

char32_t TDateTimePicker::KeyPress(char32_t key) {
  // Returning 0 swallows the Enter, so the base KeyPress, and OnKeyPress with it, does not run for
  // a wrong date.
  if (key == U'\r' && !TakeTypedText()) return 0;
  return TWinControl::KeyPress(key);
}

void TDateTimePicker::DoExit() {
  // The base exit handling runs only once the typed text has been accepted.
  if (TakeTypedText()) TWinControl::DoExit();
}

void TDateTimePicker::ApplyColor(TColor color) {
  QLineEdit* edit = EditOf(*this);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  edit->setPalette(palette);
}
