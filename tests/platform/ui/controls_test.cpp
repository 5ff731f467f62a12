// The events of the standard controls: which changes run which handler, from
// the user and from code.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Timer.h"
#include "platform/ui/internal/CalendarPopup.h"
#include "platform/ui/internal/ControlImpl.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/UiTest.h"

namespace {

class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = FormsApplication().CreateForm<TForm>();
    form_->SetBounds(0, 0, 500, 400);
    form_->Show();
    user::ProcessEvents();
  }

  // Counts the calls of a handler under its name.
  TNotifyEvent Counter(const std::string& name) {
    return [this, name](TObject*) { log_.push_back(name); };
  }

  TPanel* MakePanelAt(int left, int top) {
    auto* panel = new TPanel(form_);
    panel->SetBounds(left, top, 100, 100);
    return panel;
  }

  TForm* form_ = nullptr;
  std::vector<std::string> log_;
};

// OnClick runs for every change of the item, whether from code or from the user. Setting the item
// it already has, or clicking the item already chosen, runs nothing. Clearing to -1 also counts as
// a change. Trace: 1 gives one call, 1 again still one, a click on 0 gives two, the same click
// again still two, and -1 gives three.
TEST_F(ControlsTest, RadioGroupClicksOnEveryChangeOfItsItem) {
  auto* group = new TRadioGroup(form_);
  group->SetCaption("  ค้นหาโดย  ");
  group->SetItems({"รหัส", "ชื่อ"});
  group->SetItemIndex(0);
  // The handler is attached after the first SetItemIndex(0), so that first choice is never
  // counted.
  group->OnClick = Counter("click");
  group->SetItemIndex(1);
  EXPECT_EQ(log_.size(), 1u);
  group->SetItemIndex(1);
  EXPECT_EQ(log_.size(), 1u);
  user::ClickItem(*group, 0);
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(log_.size(), 2u);
  user::ClickItem(*group, 0);
  EXPECT_EQ(log_.size(), 2u);
  group->SetItemIndex(-1);
  EXPECT_EQ(log_.size(), 3u);
}

// A carriage return in an item's caption becomes a line break in its button. With two columns and
// four items, the columns fill down first: items 0 and 1 share the left column (same x), and item
// 2 starts the column to its right.
TEST_F(ControlsTest, RadioGroupBreaksItemLinesAndFillsColumnsDownFirst) {
  auto* group = new TRadioGroup(form_);
  group->SetColumns(2);
  group->SetItems({"เฉพาะชื่อ", "ชื่อ\rและที่อยู่", "ก", "ข"});
  // Only direct children that are buttons are kept, so any other child widget of the box does not
  // shift the indexes.
  const QList<QWidget*> buttons =
      group->Native().Widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<QAbstractButton*> items;
  for (QWidget* widget : buttons) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) items.push_back(button);
  }
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("ชื่อ\nและที่อยู่"));
  // Positions are compared only after events have run, once the layout has been applied.
  user::ProcessEvents();
  EXPECT_EQ(items[0]->x(), items[1]->x());
  EXPECT_LT(items[1]->x(), items[2]->x());
}

// Each order in which a window sets the group's items, columns and size.
class RadioGroupLayout : public ControlsTest, public testing::WithParamInterface<std::vector<int>> {};

// Each parameter lists indexes into steps, in the order the setters run. Whatever the order, each
// of the five buttons must be visible, lie wholly inside the box, be at least one text line tall
// and start at least one line down, where the caption is. No button may overlap the one before it.
TEST_P(RadioGroupLayout, ShowsEveryItemWholeBelowItsCaption) {
  auto* group = new TRadioGroup(form_);
  const std::vector<std::function<void()>> steps{
      [group] { group->SetItems({"1", "2", "3", "4", "5"}); },
      [group] { group->SetColumns(5); },
      [group] { group->SetBounds(130, 170, 250, 44); },
      [group] { group->SetCaption("ระดับ"); }};
  for (int step : GetParam()) steps[step]();
  user::ProcessEvents();
  const QWidget* box = group->Native().Widget();
  const QList<QAbstractButton*> items = box->findChildren<QAbstractButton*>();
  ASSERT_EQ(items.size(), 5);
  // The height of one line in the box's font serves both as the least height of an item and as the
  // least top of an item.
  const int line = QFontMetrics(box->font()).height();
  for (const QAbstractButton* item : items) {
    EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
    EXPECT_TRUE(box->rect().contains(item->geometry())) << item->text().toStdString();
    EXPECT_GE(item->height(), line) << item->text().toStdString();
    EXPECT_GE(item->y(), line) << "under the caption: " << item->text().toStdString();
  }
  // Only neighbours in findChildren order are checked for overlap, not every pair.
  for (qsizetype i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i]->geometry().intersects(items[i - 1]->geometry()));
}

// The four orders are items, columns, bounds, caption; bounds, columns, items, caption; columns,
// items, caption, bounds; and caption, bounds, items, columns.
INSTANTIATE_TEST_SUITE_P(Orders, RadioGroupLayout,
                         testing::Values(std::vector<int>{0, 1, 2, 3}, std::vector<int>{2, 1, 0, 3},
                                         std::vector<int>{1, 0, 3, 2}, std::vector<int>{3, 2, 0, 1}));

// A group made after the form is shown must still lay out its items. Shrinking it from 90 to 60
// pixels must draw them closer, and the second item's bottom must stay within 60.
TEST_F(ControlsTest, ARadioGroupMadeOnAShownFormRearrangesWhenResized) {
  auto* group = new TRadioGroup(form_);
  group->SetItems({"รหัส", "ชื่อ"});
  group->SetBounds(8, 8, 180, 90);
  user::ProcessEvents();
  const QList<QAbstractButton*> items = group->Native().Widget()->findChildren<QAbstractButton*>();
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0]->isVisible());
  const int spaced = items[1]->y() - items[0]->y();
  // No events are processed before the checks, so the rearranging must happen within SetHeight
  // itself.
  group->SetHeight(60);
  EXPECT_LT(items[1]->y() - items[0]->y(), spaced);
  EXPECT_LE(items[1]->geometry().bottom(), 60);
}

// Setting Checked to true twice counts as one change. A user click then unchecks the box and
// counts again.
TEST_F(ControlsTest, CheckBoxClicksOnEveryChangeOfItsState) {
  auto* box = new TCheckBox(form_);
  box->SetCaption("รับของที่ระลึกแล้ว");
  box->OnClick = Counter("click");
  box->SetChecked(true);
  box->SetChecked(true);
  EXPECT_EQ(log_.size(), 1u);
  user::Click(*box);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(log_.size(), 2u);
}

// Choosing an item by code sets Text but runs none of the three handlers. Choosing as the user
// runs them in the order close-up, click, change.
TEST_F(ControlsTest, ComboBoxRunsNothingWhenCodeChoosesAnItem) {
  auto* combo = new TComboBox(form_);
  combo->SetStyle(csDropDownList);
  combo->SetItems({"บริจาค", "จำหน่าย", "นำเข้า"});
  combo->OnClick = Counter("click");
  combo->OnChange = Counter("change");
  combo->OnCloseUp = Counter("close-up");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "จำหน่าย");
  EXPECT_TRUE(log_.empty());
  user::ChooseComboItem(*combo, 2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(log_, (std::vector<std::string>{"close-up", "click", "change"}));
}

// With the default free-text style, a SetText that matches an item selects that item without
// running OnChange. Each typed character runs OnChange once, so the three typed characters give
// three calls. The resulting text matches no item, so the index becomes -1.
TEST_F(ControlsTest, ComboBoxWithFreeTextReportsTyping) {
  auto* combo = new TComboBox(form_);
  combo->SetItems({"นาย", "นาง"});
  combo->OnChange = Counter("change");
  combo->SetText("นาง");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_TRUE(log_.empty());
  combo->SetFocus();
  user::Type("สาว");
  EXPECT_EQ(combo->Text(), "นางสาว");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(log_.size(), 3u);
}

// The year is shown as its Buddhist-era number, the Gregorian year plus 543 (2024 shown as 2567),
// in the form dd/mm/yyyy. Setting the date by code runs no handler. Picking a day keeps the 08:30
// time of day and runs change before close-up.
TEST_F(ControlsTest, PickerShowsBuddhistEraAndKeepsTheTimeOfDay) {
  auto* picker = new TDateTimePicker(form_);
  picker->OnChange = Counter("change");
  picker->OnCloseUp = Counter("close-up");
  picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(8, 30, 0, 0));
  const auto* edit = static_cast<const QWidget*>(picker->Native().FocusWidget());
  EXPECT_EQ(edit->property("text").toString(), "05/03/2567");
  EXPECT_TRUE(log_.empty());
  user::PickDay(*picker, 6);
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 6) + EncodeTime(8, 30, 0, 0));
  EXPECT_EQ(edit->property("text").toString(), "06/03/2567");
  EXPECT_EQ(log_, (std::vector<std::string>{"change", "close-up"}));
}

// Starting from 30 December 2024, turning to the next month and clicking 2 gives 2 January 2025
// with 17:00 kept, and the calendar closes. Turning back twice from January shows November, whose
// calendar has a day 30 but no day 31. DayButton gives nullptr for a day the shown month lacks.
TEST_F(ControlsTest, PickerCalendarTurnsToOtherMonths) {
  auto* picker = new TDateTimePicker(form_);
  picker->SetDateTime(EncodeDate(2024, 12, 30) + EncodeTime(17, 0, 0, 0));
  picker->DropDown();
  QTest::mouseClick(picker->Calendar().NextButton(), Qt::LeftButton);
  QToolButton* day = picker->Calendar().DayButton(2);
  ASSERT_NE(day, nullptr);
  QTest::mouseClick(day, Qt::LeftButton);
  EXPECT_EQ(picker->DateTime(), EncodeDate(2025, 1, 2) + EncodeTime(17, 0, 0, 0));
  EXPECT_FALSE(picker->DroppedDown());
  picker->DropDown();
  QTest::mouseClick(picker->Calendar().PreviousButton(), Qt::LeftButton);
  QTest::mouseClick(picker->Calendar().PreviousButton(), Qt::LeftButton);
  ASSERT_NE(picker->Calendar().DayButton(30), nullptr);
  EXPECT_EQ(picker->Calendar().DayButton(31), nullptr);  // November
  QTest::mouseClick(picker->Calendar().DayButton(30), Qt::LeftButton);
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 11, 30) + EncodeTime(17, 0, 0, 0));
}

TEST_F(ControlsTest, PickerTakesATypedBuddhistEraDate) {
  auto* picker = new TDateTimePicker(form_);
  picker->OnChange = Counter("change");
  // A new picker's time of day is 0, so the typed date can equal EncodeDate alone.
  EXPECT_EQ(picker->Time(), 0.0);
  picker->SetFocus();
  auto* edit = static_cast<QLineEdit*>(picker->Native().FocusWidget());
  edit->selectAll();
  // 2566 minus 543 gives 2023.
  user::Type("31/12/2566");
  user::PressEnter();
  EXPECT_EQ(picker->DateTime(), EncodeDate(2023, 12, 31));
  EXPECT_EQ(log_.size(), 1u);
}

// Enter or Tab after a text that is no date: the user is told, and corrects
// the text where it stands; the window's own Enter handling never sees it.
TEST_F(ControlsTest, APickerRefusesATextThatIsNoDateAndKeepsTheFocusOnIt) {
  auto* picker = new TDateTimePicker(form_);
  auto* next = new TEdit(form_);
  next->SetBounds(8, 40, 100, 21);
  picker->SetDate(EncodeDate(2023, 12, 31));
  picker->OnChange = Counter("change");
  picker->OnExit = Counter("exit");
  picker->OnKeyPress = [this](TObject*, char32_t& key) {
    if (key == U'\r') log_.push_back("enter");
  };
  auto* edit = static_cast<QLineEdit*>(picker->Native().FocusWidget());
  struct Case {
    const char* name;
    void (*leave)();
    const char* day;
    TDateTime date;
  };
  for (const Case& c : {Case{"Enter", user::PressEnter, "01/01/2567", EncodeDate(2024, 1, 1)},
                        Case{"Tab", user::PressTab, "02/01/2567", EncodeDate(2024, 1, 2)}}) {
    SCOPED_TRACE(c.name);
    log_.clear();
    picker->SetFocus();
    edit->selectAll();
    user::Type("32/13/2569");
    // The dialog's answer is set before the key that brings the message up.
    Dialogs().Answer(mrOk);
    c.leave();
    ASSERT_FALSE(Dialogs().Transcript().empty());
    EXPECT_EQ(Dialogs().Transcript().back().text, "ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที");
    EXPECT_TRUE(seen::HasFocus(*picker));
    EXPECT_EQ(edit->text(), "32/13/2569") << "the typed text stays to be corrected";
    EXPECT_TRUE(log_.empty()) << "neither the window's Enter, a change nor leaving ran";
    // The refused text left the date as it was, which is not yet the date this case goes on to
    // type.
    EXPECT_NE(picker->DateTime(), c.date);

    // The typed day replaces the refused text, which the test expects to be still selected.
    user::Type(c.day);  // over the selected text
    c.leave();
    EXPECT_EQ(picker->DateTime(), c.date);
    // Only the first handler is checked, since a Tab may also run the exit handler after the
    // change.
    EXPECT_EQ(log_.front(), "change");
  }
  // After the Tab case, the focus has moved on to the edit.
  EXPECT_TRUE(seen::HasFocus(*next)) << "a date lets the focus go";
  // There is one message per case; the valid dates bring none.
  EXPECT_EQ(Dialogs().Transcript().size(), 2u);
}

// Both tabs are hidden. The first sheet attached becomes the active page, and switching pages by
// code runs no OnChange. The chosen sheet's contents show while the other sheet is hidden. The
// first direct child of the control's widget, taken here as the tab bar, is not visible.
TEST_F(ControlsTest, PageControlSwitchesHiddenTabsByCode) {
  auto* pages = new TPageControl(form_);
  auto* entry = new TTabSheet(form_);
  auto* search = new TTabSheet(form_);
  entry->SetPageControl(pages);
  search->SetPageControl(pages);
  entry->SetTabVisible(false);
  search->SetTabVisible(false);
  auto* label = new TLabel(search);
  label->SetCaption("รหัสที่ต้องการค้นหา");
  pages->OnChange = Counter("change");
  EXPECT_EQ(pages->ActivePage(), entry);
  pages->SetActivePage(search);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_TRUE(label->Native().Widget()->isVisible());
  EXPECT_FALSE(entry->Native().Widget()->isVisible());
  EXPECT_TRUE(log_.empty());
  const auto* bar = pages->Native().Widget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(ControlsTest, AControlBroughtToFrontCoversTheSiblingsMadeAfterIt) {
  auto* under = MakePanelAt(10, 10);
  auto* over = MakePanelAt(60, 60);
  user::ProcessEvents();
  // The panels overlap from 60 to 110 on both axes.
  const auto on_top = [this](const TPanel& panel) {
    const QWidget* top = form_->Native().Container()->childAt(QPoint(80, 80));
    const QWidget* widget = panel.Native().Widget();
    // childAt returns the deepest widget at the point, so a widget inside the panel counts as the
    // panel itself.
    return top != nullptr && (top == widget || widget->isAncestorOf(top));
  };
  EXPECT_TRUE(on_top(*over));
  // The panel made first starts below the later one; BringToFront must lift it over the later
  // panel at the shared point.
  under->BringToFront();
  EXPECT_TRUE(on_top(*under));
}

// With the default sizing, a longer caption widens the label. With AutoSize off, the width stays
// at the 40 it was given, whatever the caption. The label also reports mouse moves, and a click
// runs OnClick once.
TEST_F(ControlsTest, LabelSizesItselfToItsCaption) {
  auto* label = new TLabel(form_);
  label->SetCaption("&ลบ");
  const int short_width = label->Width();
  label->SetCaption("ทะเบียนพระ - นักบวช");
  EXPECT_GT(label->Width(), short_width);
  label->SetAutoSize(false);
  label->SetWidth(40);
  label->SetCaption("ใบอนุโมทนาบัตร");
  EXPECT_EQ(label->Width(), 40);
  int moves = 0;
  label->OnMouseMove = [&moves](TObject*, TShiftState, int, int) { ++moves; };
  label->OnClick = Counter("click");
  QTest::mouseMove(label->Native().Widget(), QPoint(3, 3));
  user::Click(*label);
  EXPECT_GT(moves, 0);
  EXPECT_EQ(log_.size(), 1u);
}

// The right edge is 210 + 150 = 360 and must stay there when the caption is emptied and each time
// it changes. The label must be at least as wide as its text, and the shorter "10.25" moves the
// left edge right of 210.
TEST_F(ControlsTest, ARightAlignedLabelGrowsToTheLeftKeepingItsRightEdge) {
  // A total shown beside its caption: emptied first, then given the amount.
  auto* label = new TLabel(form_);
  label->SetBounds(210, 40, 150, 16);
  label->SetAlignment(taRightJustify);
  label->SetCaption("");
  EXPECT_EQ(label->Left() + label->Width(), 360);
  label->SetCaption("1,250.50");
  const QWidget* widget = label->Native().Widget();
  EXPECT_EQ(label->Left() + label->Width(), 360);
  EXPECT_GE(label->Width(), QFontMetrics(widget->font()).horizontalAdvance(QStringLiteral("1,250.50")));
  label->SetCaption("10.25");
  EXPECT_EQ(label->Left() + label->Width(), 360);
  EXPECT_GT(label->Left(), 210);
}

// A click on a speed button runs OnClick without taking the focus from the edit, and the hint
// becomes the native tooltip. Once disabled, the button ignores clicks.
TEST_F(ControlsTest, SpeedButtonsLeaveTheFocusWhereItIsAndShowTheirHint) {
  auto* edit = new TEdit(form_);
  auto* save = new TSpeedButton(form_);
  save->SetBounds(200, 8, 60, 24);
  save->SetCaption("&บันทึก");
  save->SetHint("บันทึก");
  save->OnClick = Counter("save");
  edit->SetFocus();
  user::Click(*save);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(save->Native().Widget()->toolTip(), QString::fromUtf8("บันทึก"));
  save->SetEnabled(false);
  user::Click(*save);
  EXPECT_EQ(log_.size(), 1u);
}

// The lightness of the darkest pixel of the control's text: the middle of a
// button, an item's caption right of its circle.
int DarkestText(QWidget& widget, QRect text) {
  // Every pixel of the rectangle, both ends included, is scanned in the grabbed image for the
  // least HSL lightness, from 0 (black) to 255 (white). An empty rectangle returns 255.
  const QImage grab = widget.grab().toImage();
  int darkest = 255;
  for (int y = text.top(); y <= text.bottom(); ++y) {
    for (int x = text.left(); x <= text.right(); ++x)
      darkest = std::min(darkest, grab.pixelColor(x, y).lightness());
  }
  return darkest;
}

// The form's font is changed, and both controls are expected to draw with it. Live text must have
// a pixel darker than 60. Disabled text's darkest pixel must be more than 60 lighter than the live
// control's.
TEST_F(ControlsTest, DisabledButtonsAndRadioGroupsShowTheirTextGreyedUnderTheProgramsFont) {
  TFont font = form_->Font();
  font.SetName("CordiaUPC");
  font.SetHeight(19);
  form_->SetFont(font);
  struct Kind {
    const char* name;
    std::function<TControl*(int left)> make;
    std::function<int(const TControl&)> darkest_text;
  };
  const Kind kinds[] = {
      {"button",
       [this](int left) {
         auto* button = new TButton(form_);
         button->SetBounds(left, 8, 120, 30);
         button->SetCaption("บันทึก");
         return button;
       },
       [](const TControl& button) {
         QWidget& widget = *button.Native().Widget();
         // The rectangle stops 30 pixels short of each side and 8 short of the top and bottom,
         // leaving the middle of the caption clear of the frame.
         return DarkestText(widget, widget.rect().adjusted(30, 8, -30, -8));
       }},
      {"radio group",
       [this](int left) {
         auto* group = new TRadioGroup(form_);
         group->SetBounds(left, 60, 130, 70);
         group->SetCaption("  ประภท  ");
         group->SetItems({"วัตถุมงคล", "สินค้า-บริการ"});
         return group;
       },
       [](const TControl& group) {
         auto* item = group.Native().Widget()->findChild<QAbstractButton*>();
         // Only the first item is measured, skipping 24 pixels at its left where the circle is.
         return DarkestText(*item, item->rect().adjusted(24, 0, 0, 0));
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // The live control is placed at x 8 and the disabled one at x 150, so they sit side by side
    // without covering each other.
    TControl* live = kind.make(8);
    TControl* disabled = kind.make(150);
    disabled->SetEnabled(false);
    user::ProcessEvents();
    EXPECT_LT(kind.darkest_text(*live), 60) << "live text is dark";
    EXPECT_GT(kind.darkest_text(*disabled), kind.darkest_text(*live) + 60) << "disabled text is greyed";
  }
}

// The range tops out at 100, so 150 is held at 100. StepIt from 49 with a step of 1 gives 50.
TEST_F(ControlsTest, ProgressBarStaysWithinItsRange) {
  auto* bar = new TProgressBar(form_);
  bar->SetStep(1);
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetPosition(49);
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 50);
}

// While disabled, a 1 ms timer does not fire within 20 ms. Once enabled, it must fire within a
// second. The handler disables the timer again, so even 10 ms later there is exactly one tick.
TEST_F(ControlsTest, TimerRunsOnlyWhileEnabled) {
  auto* timer = new TTimer(form_);
  timer->SetEnabled(false);
  timer->SetInterval(1);
  timer->SetOnTimer([timer, this](TObject*) {
    log_.push_back("tick");
    timer->SetEnabled(false);
  });
  QTest::qWait(20);
  EXPECT_TRUE(log_.empty());
  timer->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !log_.empty(); }, 1000));
  QTest::qWait(10);
  EXPECT_EQ(log_.size(), 1u);
}

}  // namespace
