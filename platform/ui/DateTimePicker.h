#pragma once
// A date box with a drop-down calendar. It holds a date-time: the calendar and
// typing change the date only, the time of day stays what code set (00:00 unless
// set). The date shows as day/month/Buddhist-era year. OnChange runs when the
// user changes the date, OnCloseUp when the calendar closes; code runs neither.
// A typed text is taken at Enter, before OnKeyPress, and when the focus leaves
// for another control of the form; a text that is no date is refused there
// with kWrongDateMessage, and the picker keeps the focus with the text
// selected, to be corrected, and keeps its date.
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/ui/Control.h"

class CalendarPopup;

class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* owner);
  ~TDateTimePicker() override;

  TDateTime DateTime() const { return value_; }
  void SetDateTime(TDateTime value);
  // The whole day of the value.
  TDateTime Date() const;
  // Keeps the time of day.
  void SetDate(TDateTime date);
  TDateTime Time() const;
  void SetTime(TDateTime time);
  // Opens the calendar as the drop-down button does.
  void DropDown();
  bool DroppedDown() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;

  CalendarPopup& Calendar() const { return *calendar_; }

 protected:
  void ApplyColor(TColor color) override;
  char32_t KeyPress(char32_t key) override;
  void DoExit() override;

 private:
  void ShowValue();
  // Takes a date the user chose and runs OnChange when it differs.
  void UserDate(TDateTime date);
  void TextEdited();
  // Takes the typed text's date; false when it is no date, after telling the
  // user and putting the focus back on the text.
  bool TakeTypedText();

  TDateTime value_ = 0;
  std::unique_ptr<CalendarPopup> calendar_;
};
