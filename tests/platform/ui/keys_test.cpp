// Keys as the windows rely on them: OnKeyPress before the control applies the
// key, Enter moving the focus and pressing buttons, swallowed keys, read-only
// boxes and Tab, Tab and Shift+Tab round a document window, and Alt with a
// letter that a button caption marks.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Memo.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/QtDialogService.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/TabWalk.h"
#include "tests/platform/ui/support/UiTest.h"
#include "tests/support/ArrayDataSet.h"

namespace {

// Edit2 -> Edit3 -> Memo1 -> Edit2 on Enter, as the register windows chain their fields.
class TEntryForm : public TForm {
 public:
  // Each control is owned by the form, and each one's OnKeyPress is bound to a member below. That
  // makes Enter go round Edit2, Edit3, Memo1 and back to Edit2. TabFollowsTheTabOrder shows that
  // Edit2 has tab order 0 before any change, so creation order sets the starting tab order.
  explicit TEntryForm(TComponent* owner)
      : TForm(owner), Edit2(new TEdit(this)), Edit3(new TEdit(this)), Memo1(new TMemo(this)) {
    SetBounds(0, 0, 400, 300);
    Edit2->SetBounds(8, 8, 120, 21);
    Edit3->SetBounds(8, 40, 120, 21);
    Memo1->SetBounds(8, 72, 200, 80);
    Edit2->OnKeyPress = Bind(this, &TEntryForm::Edit2KeyPress);
    Edit3->OnKeyPress = Bind(this, &TEntryForm::Edit3KeyPress);
    Memo1->OnKeyPress = Bind(this, &TEntryForm::Memo1KeyPress);
  }

  // Key 13 is the carriage return that both Return and keypad Enter give. The key is left as it
  // is, so the chain depends on the focus moving before the edit would apply it.
  void Edit2KeyPress(TObject*, char32_t& key) {
    if (key == 13) Edit3->SetFocus();
  }
  void Edit3KeyPress(TObject*, char32_t& key) {
    // OnKeyPress runs before the control applies the key. So typing "34" then "5" stores "34"
    // here, while the box ends up holding "345".
    if (key == U'5') text_before_five = Edit3->Text();
    if (key == 13) Memo1->SetFocus();
  }
  // Moving the focus in the handler, without clearing the key, still keeps the Enter out of the
  // memo. The chain test expects Memo1 to hold "วัด" with no line break.
  void Memo1KeyPress(TObject*, char32_t& key) {
    if (key == 13) Edit2->SetFocus();
  }

  TEdit* Edit2;
  TEdit* Edit3;
  TMemo* Memo1;
  // Stays empty until a '5' reaches Edit3.
  std::string text_before_five;
};

class KeysTest : public UiTest {
 protected:
  // The form is shown, and pending events are run, so its controls are on screen and can take
  // clicks and focus before any test starts.
  void SetUp() override {
    UiTest::SetUp();
    form_ = FormsApplication().CreateForm<TEntryForm>();
    form_->Show();
    user::ProcessEvents();
  }
  TEntryForm* form_ = nullptr;
};

// Traces the whole chain. Typed text stays in the box it was typed in, keypad Enter acts like
// Return, and ActiveControl follows the real focus back to Edit2.
TEST_F(KeysTest, EnterMovesTheFocusAlongTheChainAndNeverIntoTheMemo) {
  user::Click(*form_->Edit2);
  ASSERT_TRUE(form_->Edit2->Focused());
  user::Type("ทะเบียน12");
  user::PressEnter();
  EXPECT_TRUE(form_->Edit3->Focused());
  user::Type("34");
  user::Type("5");
  EXPECT_EQ(form_->text_before_five, "34");
  EXPECT_EQ(form_->Edit3->Text(), "345");
  user::PressKeypadEnter();
  EXPECT_TRUE(form_->Memo1->Focused());
  user::Type("วัด");
  user::PressEnter();
  EXPECT_TRUE(form_->Edit2->Focused());
  EXPECT_EQ(form_->Edit2->Text(), "ทะเบียน12");
  EXPECT_EQ(form_->Memo1->Text(), "วัด");
  EXPECT_EQ(form_->ActiveControl(), form_->Edit2);
}

TEST_F(KeysTest, EnterThatNoHandlerAnswersStartsANewMemoLine) {
  // With no handler, Enter reaches the memo itself as a line break. Lines() splits the text there,
  // and Text() joins the lines with CR LF.
  form_->Memo1->OnKeyPress = nullptr;
  form_->Memo1->SetFocus();
  user::Type("a");
  user::PressEnter();
  user::Type("b");
  EXPECT_EQ(form_->Memo1->Lines().ToVector(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(form_->Memo1->Text(), "a\r\nb");
}

TEST_F(KeysTest, AHandlerSwallowsOrReplacesTheKey) {
  // Setting the key to 0 swallows it, and assigning another character replaces it. So "xa" then
  // Enter then "b" gives "กb": 'x' and Enter are dropped, and 'a' becomes 'ก'. Because Enter was
  // swallowed and nothing moved the focus, it stays in the memo.
  form_->Memo1->OnKeyPress = [](TObject*, char32_t& key) {
    if (key == 13 || key == U'x') key = 0;
    if (key == U'a') key = U'ก';
  };
  form_->Memo1->SetFocus();
  user::Type("xa");
  user::PressEnter();
  user::Type("b");
  EXPECT_EQ(form_->Memo1->Text(), "กb");
  EXPECT_TRUE(form_->Memo1->Focused());
}

TEST_F(KeysTest, ReadOnlyBoxesStillReportTheirKeys) {
  std::vector<char32_t> keys;
  // A read-only box still raises OnKeyPress for every key, including Enter, but its text is not
  // changed by what is typed.
  form_->Edit3->SetReadOnly(true);
  form_->Edit3->SetText("0001");
  form_->Edit3->OnKeyPress = [&keys](TObject*, char32_t& key) { keys.push_back(key); };
  form_->Edit3->SetFocus();
  user::Type("z");
  user::PressEnter();
  EXPECT_EQ(keys, (std::vector<char32_t>{U'z', 13}));
  EXPECT_EQ(form_->Edit3->Text(), "0001");
}

TEST_F(KeysTest, TabFollowsTheTabOrder) {
  // Giving Memo1 order 0 moves the others up by one, so Edit2, which had 0, now has 1. Tab from
  // Memo1 then reaches Edit2 and then Edit3.
  form_->Memo1->SetTabOrder(0);
  ASSERT_EQ(form_->Edit2->TabOrder(), 1);
  form_->Memo1->SetFocus();
  user::PressTab();
  EXPECT_TRUE(form_->Edit2->Focused());
  user::PressTab();
  EXPECT_TRUE(form_->Edit3->Focused());
  // A control with TabStop off is passed over by Tab even though it keeps its place in the order.
  form_->Edit2->SetTabStop(false);
  form_->Memo1->SetFocus();
  user::PressTab();
  EXPECT_TRUE(form_->Edit3->Focused());
}

// A document window as the programs make one: the line list, the search
// choice and the date picker are made with the window, before the header
// boxes that come first in the Tab order, and the save button comes last.
class TDocumentForm : public TForm {
 public:
  // The controls are created in a different order from their tab order. The loop at the end sets
  // the tab order explicitly: Edit1, DateTimePicker1, Edit2, RadioGroup1, DBGrid1, Button1. Names
  // are given so the tab walk can report each stop by name.
  TDocumentForm(TComponent* owner, TDataSource* lines)
      : TForm(owner),
        DBGrid1(new TDBGrid(this)),
        RadioGroup1(new TRadioGroup(this)),
        DateTimePicker1(new TDateTimePicker(this)),
        Edit1(new TEdit(this)),
        Edit2(new TEdit(this)),
        Button1(new TButton(this)) {
    // An MDI child, so it needs a frame shown first; TabRoundTest::SetUp shows one.
    SetFormStyle(fsMDIChild);
    SetBounds(10, 10, 500, 380);
    DBGrid1->SetName("DBGrid1");
    RadioGroup1->SetName("RadioGroup1");
    DateTimePicker1->SetName("DateTimePicker1");
    Edit1->SetName("Edit1");
    Edit2->SetName("Edit2");
    Button1->SetName("Button1");
    Edit1->SetBounds(8, 8, 120, 21);
    DateTimePicker1->SetBounds(140, 8, 120, 21);
    Edit2->SetBounds(8, 40, 250, 21);
    RadioGroup1->SetBounds(8, 70, 250, 60);
    RadioGroup1->SetItems({"รหัส", "ชื่อ"});
    RadioGroup1->SetItemIndex(0);
    DBGrid1->SetBounds(8, 140, 460, 150);
    DBGrid1->SetDataSource(lines);
    Button1->SetBounds(8, 300, 80, 25);
    Button1->SetCaption("บันทึก");
    // The order value counts up from 0, so the listed controls get orders 0 to 5 in the order
    // given.
    int order = 0;
    for (TWinControl* control :
         std::initializer_list<TWinControl*>{Edit1, DateTimePicker1, Edit2, RadioGroup1, DBGrid1, Button1}) {
      control->SetTabOrder(order++);
    }
    // With caFree, Close frees the window once events are processed. That lets the round test make
    // a new window for every case.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  }

  TDBGrid* DBGrid1;
  TRadioGroup* RadioGroup1;
  TDateTimePicker* DateTimePicker1;
  TEdit* Edit1;
  TEdit* Edit2;
  TButton* Button1;
};

class TDocumentFrame : public TForm {
 public:
  // The MDI frame that the document windows open inside.
  explicit TDocumentFrame(TComponent* owner) : TForm(owner) {
    SetFormStyle(fsMDIForm);
    SetBounds(0, 0, 800, 600);
  }
};

class TabRoundTest : public UiTest {
 protected:
  void SetUp() override {
    // Both data sets are opened. Only three_lines_ gets rows, three of the same name, so each case
    // can use either an empty line list or a filled one.
    UiTest::SetUp();
    for (TArrayDataSet* lines : {&no_lines_, &three_lines_}) lines->Open();
    for (int i = 0; i < 3; ++i) {
      three_lines_.Append();
      three_lines_.FieldByName("NAME")->SetAsString("บำรุงวัด");
      three_lines_.Post();
    }
    // The frame must exist and be shown before any document window, because those are MDI
    // children.
    FormsApplication().CreateForm<TDocumentFrame>()->Show();
  }

  // A data set with no owner and one string field, NAME, of size 30.
  TArrayDataSet no_lines_{nullptr, {{"NAME", ftString, 30}}};
  TArrayDataSet three_lines_{nullptr, {{"NAME", ftString, 30}}};
};

TEST_F(TabRoundTest, TabAndShiftTabGoRoundADocumentWindowWhetherItsLineListIsEmptyOrNot) {
  struct Case {
    const char* what;
    TArrayDataSet* lines;
    // The search by name chosen by key first, so its button is the one Tab stops on.
    bool by_name;
    // The round starts at the search choice rather than the first box.
    bool from_choice;
    bool backward;
    std::vector<std::string> round;
  };
  // The round from Edit1 visits the other five controls in tab order and then wraps back to Edit1.
  // The backward round is the same path in reverse.
  const std::vector<std::string> forward{"DateTimePicker1", "Edit2",   "RadioGroup1",
                                         "DBGrid1",         "Button1", "Edit1"};
  const std::vector<std::string> backward{"Button1", "DBGrid1",         "RadioGroup1",
                                          "Edit2",   "DateTimePicker1", "Edit1"};
  // Starting at RadioGroup1 (order 3), the round goes on from DBGrid1 and ends back at the group
  // after six stops.
  const std::vector<std::string> from_choice{"DBGrid1",         "Button1", "Edit1",
                                             "DateTimePicker1", "Edit2",   "RadioGroup1"};
  const std::vector<std::string> from_choice_back{"Edit2",   "DateTimePicker1", "Edit1",
                                                  "Button1", "DBGrid1",         "RadioGroup1"};
  const Case cases[] = {
      {"Tab, no lines", &no_lines_, false, false, false, forward},
      {"Tab, three lines", &three_lines_, false, false, false, forward},
      {"Shift+Tab, no lines", &no_lines_, false, false, true, backward},
      {"Shift+Tab, three lines", &three_lines_, false, false, true, backward},
      {"Tab, search by name", &no_lines_, true, false, false, forward},
      {"Shift+Tab, search by name", &no_lines_, true, false, true, backward},
      {"Tab from the search by name", &no_lines_, true, true, false, from_choice},
      {"Shift+Tab from the search by name", &no_lines_, true, true, true, from_choice_back},
  };
  // Each case gets its own source and window. The window is closed and events are processed at the
  // end of the loop body, before `source` goes out of scope.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDataSource source(nullptr);
    source.SetDataSet(c.lines);
    auto* window = FormsApplication().CreateForm<TDocumentForm>(&source);
    window->Show();
    user::ProcessEvents();
    if (c.by_name) {
      window->RadioGroup1->SetFocus();
      // Down inside the group moves the choice from item 0 to item 1 by key, so the focus is now
      // on the second button.
      user::Press(user::Key::kDown);
      ASSERT_EQ(window->RadioGroup1->ItemIndex(), 1);
    }
    // Every from_choice case also sets by_name, so the focus is already on the group's chosen
    // button after the Down press. SetFocus is skipped there so that focus is left alone.
    TWinControl* start = c.from_choice ? static_cast<TWinControl*>(window->RadioGroup1) : window->Edit1;
    if (!c.from_choice) start->SetFocus();
    std::vector<std::string> round;
    for (const TWinControl* control : tab_walk::Round(*window, *start, c.backward, 12))
      round.push_back(tab_walk::NameOf(control));
    EXPECT_EQ(round, c.round);
    // Tab into the search choice lands on its chosen button, so that Space keeps the choice.
    window->Edit2->SetFocus();
    // Edit2 comes just before RadioGroup1 in the tab order, so one Tab enters the group. Whether
    // item 0 or item 1 is chosen, the button that takes the focus must be the checked one.
    user::PressTab();
    const auto* chosen = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked());
    window->Close();
    user::ProcessEvents();
  }
}

TEST_F(KeysTest, TabStopsOnTheChoiceThatCodeMadeEitherWay) {
  // Order 1 puts the group between Edit2 (order 0) and Edit3, which moves to 2. So Tab from Edit2
  // and Shift+Tab from Edit3 both go into the group.
  auto* group = new TRadioGroup(form_);
  group->SetBounds(8, 160, 200, 60);
  group->SetItems({"รหัส", "ชื่อ"});
  group->SetItemIndex(0);
  group->SetTabOrder(1);
  // The choice is set by code to 1, then 0, then 1 again. This checks that a change in either
  // direction moves the button Tab stops on.
  for (const int chosen : {1, 0, 1}) {
    group->SetItemIndex(chosen);
    for (const bool backward : {false, true}) {
      SCOPED_TRACE(std::to_string(chosen) + (backward ? " Shift+Tab" : " Tab"));
      if (backward) {
        form_->Edit3->SetFocus();
        user::PressShiftTab();
      } else {
        form_->Edit2->SetFocus();
        user::PressTab();
      }
      const auto* button = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->isChecked()) << "Tab landed on \"" << button->text().toStdString() << "\"";
    }
  }
}

TEST_F(KeysTest, EditLimitsAndHidesWhatIsTyped) {
  // MaxLength counts characters. Typing six Thai letters keeps the first five, so "กขคงจ" is left.
  form_->Edit2->SetMaxLength(5);
  form_->Edit2->SetFocus();
  user::Type("กขคงจฉ");
  EXPECT_EQ(form_->Edit2->Text(), "กขคงจ");
  form_->Edit2->SetText("กขคงจฉช");  // text from code is kept whole
  // The box already holds seven characters, over the limit of 5, so a typed letter is refused and
  // the text set by code stays as it was.
  user::Type("ซ");
  EXPECT_EQ(form_->Edit2->Text(), "กขคงจฉช");
  // A password character only changes how the text is shown; Text() still returns what was typed.
  form_->Edit3->SetPasswordChar(U'*');
  form_->Edit3->SetFocus();
  user::Type("8052");
  EXPECT_EQ(form_->Edit3->Text(), "8052");
}

TEST_F(KeysTest, EnterAndExitFollowTheFocus) {
  std::vector<std::string> log;
  // The handlers are set after Memo1 takes the focus, so that first focus move is not logged.
  form_->Memo1->SetFocus();
  form_->Edit2->OnEnter = [&log](TObject*) { log.push_back("enter 2"); };
  form_->Edit2->OnExit = [&log](TObject*) { log.push_back("exit 2"); };
  form_->Edit3->OnEnter = [&log](TObject*) { log.push_back("enter 3"); };
  user::Click(*form_->Edit2);
  // Edit2's OnKeyPress turns Enter into a focus move to Edit3. The log shows Edit2's exit coming
  // before Edit3's enter.
  user::PressEnter();
  EXPECT_EQ(log, (std::vector<std::string>{"enter 2", "exit 2", "enter 3"}));
}

TEST_F(KeysTest, AControlMadeOfSeveralWidgetsOffersEachKeyOnce) {
  // A date picker is made of more than one native widget. The key log must show exactly one 13 for
  // a single Enter, not one per widget.
  auto* picker = new TDateTimePicker(form_);
  picker->SetBounds(8, 160, 120, 21);
  std::vector<char32_t> keys;
  picker->OnKeyPress = [&](TObject*, char32_t& key) { keys.push_back(key); };
  picker->SetFocus();
  user::PressEnter();
  EXPECT_EQ(keys, (std::vector<char32_t>{13}));
}

TEST_F(KeysTest, FocusingAHiddenControlIsRefused) {
  form_->Edit3->Hide();
  // SetFocus on a hidden control throws EInvalidOperation. A control that is shown but disabled
  // reports CanFocus false.
  EXPECT_THROW(form_->Edit3->SetFocus(), EInvalidOperation);
  form_->Edit3->Show();
  form_->Edit3->SetEnabled(false);
  EXPECT_FALSE(form_->Edit3->CanFocus());
}

// A search box whose Enter moves to the search button, as the pickers have it;
// the next Enter is meant to press the button.
class TSearchForm : public TForm {
 public:
  // Edit2's Enter moves the focus to Button1. Each button's OnClick only counts its presses, so
  // the tests can check how many times each was pressed.
  explicit TSearchForm(TComponent* owner)
      : TForm(owner), Edit2(new TEdit(this)), Button1(new TButton(this)), BitBtn1(new TBitBtn(this)) {
    SetBounds(0, 0, 300, 120);
    Edit2->SetBounds(8, 8, 120, 21);
    Button1->SetBounds(8, 40, 75, 25);
    Button1->SetCaption("ค้นหา");
    BitBtn1->SetBounds(100, 40, 75, 25);
    BitBtn1->SetCaption("กลับ");
    Edit2->OnKeyPress = Bind(this, &TSearchForm::Edit2KeyPress);
    Button1->OnClick = Bind(this, &TSearchForm::Button1Click);
    BitBtn1->OnClick = Bind(this, &TSearchForm::BitBtn1Click);
  }

  void Edit2KeyPress(TObject*, char32_t& key) {
    if (key == 13) Button1->SetFocus();
  }
  void Button1Click(TObject*) { ++button_clicks; }
  void BitBtn1Click(TObject*) { ++bit_button_clicks; }

  TEdit* Edit2;
  TButton* Button1;
  TBitBtn* BitBtn1;
  int button_clicks = 0;
  int bit_button_clicks = 0;
};

class ButtonKeysTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = FormsApplication().CreateForm<TSearchForm>();
    form_->Show();
    user::ProcessEvents();
  }
  TSearchForm* form_ = nullptr;
};

TEST_F(ButtonKeysTest, EnterOnAFocusedButtonPressesItOnce) {
  struct Case {
    const char* key;
    std::function<void()> press;
  };
  // The same steps run for Return, keypad Enter and Space. Space is sent by typing a blank.
  for (const Case& c : {Case{"Return", user::PressEnter}, Case{"keypad Enter", user::PressKeypadEnter},
                        Case{"Space", [] { user::Type(" "); }}}) {
    form_->button_clicks = 0;
    form_->Edit2->SetFocus();
    user::Type("วัด");
    // This Enter only moves the focus to Button1. The next check makes sure it did not also press
    // the button.
    user::PressEnter();
    ASSERT_TRUE(form_->Button1->Focused()) << c.key;
    EXPECT_EQ(form_->button_clicks, 0) << c.key << ": the Enter that moved the focus pressed the button";
    c.press();
    EXPECT_EQ(form_->button_clicks, 1) << c.key;
    EXPECT_TRUE(form_->Button1->Focused()) << c.key;

    form_->bit_button_clicks = 0;
    // The bitmap button has to answer the same key once it has the focus.
    form_->BitBtn1->SetFocus();
    c.press();
    EXPECT_EQ(form_->bit_button_clicks, 1) << c.key;
  }
}

TEST_F(ButtonKeysTest, AButtonThatItsPressDisablesTakesTheFocusBackWhenEnabledElseItsWindowShowsItOnTheFirstBox) {
  // Each press disables the button with the focus; a message box the
  // handler shows, or the end of the handler, may come before it is enabled.
  struct Case {
    const char* name;
    bool enabled_again;
    bool message_before;
    const TWinControl* focus_after;
  };
  for (const Case& c : {Case{"enabled again", true, false, form_->Button1},
                        Case{"enabled again after a message", true, true, form_->Button1},
                        Case{"left disabled", false, false, form_->Edit2},
                        Case{"left disabled after a message", false, true, form_->Edit2}}) {
    form_->Button1->SetEnabled(true);
    // The handler disables the button that has the focus. Right away, ActiveControl must be
    // nullptr, or the next key would go to another control. Capturing `c` by reference is fine
    // because the handler is replaced on every pass through the loop.
    form_->Button1->OnClick = [this, &c](TObject*) {
      form_->Button1->SetEnabled(false);
      EXPECT_EQ(form_->ActiveControl(), nullptr) << c.name << ": the next key would go to the next button";
      if (c.message_before) {
        // A real box, whose modal loop takes the keyboard and gives it back.
        QtDialogService on_screen;
        bool shown = false;
        // Arranges for an Enter to be pressed on the next box that opens. `shown` is expected to
        // be true once ShowMessage returns.
        user::PressEnterOnTheNextBox(shown);
        on_screen.ShowMessage("ค้นหาแล้ว");
        EXPECT_TRUE(shown) << c.name;
      }
      if (c.enabled_again) form_->Button1->SetEnabled(true);
    };
    form_->Button1->SetFocus();
    user::PressEnter();
    user::ProcessEvents();
    // If the button is enabled again, the focus returns to it. If it stays disabled, the focus
    // goes to Edit2, the form's first box. In both cases a focus cue must be visible on some
    // control.
    EXPECT_TRUE(c.focus_after->Focused()) << c.name;
    EXPECT_TRUE(seen::ShowsFocusOnAControl(*form_)) << c.name;
  }
}

TEST_F(ButtonKeysTest, AButtonFocusedByCodeShowsTheFocusCue) {
  // Compares three pictures of the native button: not focused, focused by SetFocus, and focused by
  // Tab. The focus cue must make the second differ from the first and match the third.
  QWidget* button = form_->Button1->Native().Widget();
  form_->Edit2->SetFocus();
  const QImage unfocused = button->grab().toImage();
  form_->Button1->SetFocus();
  user::ProcessEvents();
  const QImage by_code = button->grab().toImage();
  EXPECT_NE(by_code, unfocused);
  form_->Edit2->SetFocus();
  // Button1 comes right after Edit2 in the tab order, so one Tab reaches it, as the assertion
  // checks.
  user::PressTab();
  ASSERT_TRUE(form_->Button1->Focused());
  EXPECT_EQ(button->grab().toImage(), by_code);
}

// A bar of buttons whose Thai captions mark their letters, two of them the
// same one, as the register windows have them; each press is logged.
class TBarForm : public TForm {
 public:
  // Members are built in declaration order, the same order as this list. Each button is set up by
  // Made before the constructor body runs. In the captions, '&' marks the next letter: ล for
  // SpeedButton4 and for SpeedButton2, and ท for Button9.
  explicit TBarForm(TComponent* owner)
      : TForm(owner),
        Edit1(new TEdit(this)),
        SpeedButton4(Made(new TSpeedButton(this), "&ลบ", 8)),
        SpeedButton2(Made(new TSpeedButton(this), "เ&ลิก", 72)),
        Button9(Made(new TButton(this), "บัน&ทึก", 136)) {
    SetBounds(0, 0, 400, 120);
    Edit1->SetBounds(8, 40, 120, 21);
  }

  TEdit* Edit1;
  TSpeedButton* SpeedButton4;
  TSpeedButton* SpeedButton2;
  TButton* Button9;
  std::vector<std::string> pressed;

 private:
  // Places the button in the bar row at x `left`, sets its caption, and makes its click append
  // that caption, marker included, to `pressed`. The lambda keeps the caption pointer, which
  // refers to a string literal.
  template <typename Button>
  Button* Made(Button* button, const char* caption, int left) {
    button->SetBounds(left, 8, 60, 24);
    button->SetCaption(caption);
    button->OnClick = [this, caption](TObject*) { pressed.push_back(caption); };
    return button;
  }
};

class AltKeysTest : public UiTest {};

TEST_F(AltKeysTest, TheKeyOfAMarkedThaiLetterPressesItsButtonUnderEitherLayout) {
  auto* form = FormsApplication().CreateForm<TBarForm>();
  form->Show();
  user::ProcessEvents();
  form->Edit1->SetFocus();
  struct Case {
    const char* layout;
    char us_key;
    const char* typed;
  };
  // The same physical key is sent twice, once with what the Thai layout types and once with what
  // the US layout types. Both must press Button9 and nothing else, and Edit1 must stay empty.
  for (const Case& c : {Case{"Thai", 'm', "ท"}, Case{"US", 'm', "m"}}) {
    form->pressed.clear();
    user::PressAltWithKeyOf(c.us_key, c.typed);
    EXPECT_EQ(form->pressed, std::vector<std::string>{"บัน&ทึก"}) << c.layout;
    EXPECT_EQ(form->Edit1->Text(), "") << "the key typed nothing";
  }
}

TEST_F(AltKeysTest, ALetterThatTwoButtonsMarkMovesTheFocusBetweenThemAndEnterPressesTheOneFocused) {
  auto* form = FormsApplication().CreateForm<TBarForm>();
  form->Show();
  user::ProcessEvents();
  form->Edit1->SetFocus();
  // Returns the caption of whichever of the two buttons marking ล has the native focus, or "" for
  // any other widget.
  const auto focused = [form] {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == form->SpeedButton4->Native().Widget()) return "&ลบ";
    if (focus == form->SpeedButton2->Native().Widget()) return "เ&ลิก";
    return "";
  };
  // Alt with a letter marked by two buttons moves the focus between them in turn, starting with
  // SpeedButton4, and presses neither. After three presses SpeedButton4 has the focus again, so
  // Enter presses it.
  for (const char* expected : {"&ลบ", "เ&ลิก", "&ลบ"}) {
    user::PressAltWithKeyOf(']', "ล");
    EXPECT_EQ(focused(), std::string(expected));
  }
  EXPECT_TRUE(form->pressed.empty()) << "a shared letter presses no button";
  EXPECT_EQ(form->Edit1->Text(), "");
  user::PressEnter();
  EXPECT_EQ(form->pressed, std::vector<std::string>{"&ลบ"});

  // Once one of them is hidden, the letter presses the other.
  form->pressed.clear();
  // With SpeedButton4 hidden, SpeedButton2 is the only visible button marking the letter, so the
  // letter presses it.
  form->SpeedButton4->SetVisible(false);
  form->Edit1->SetFocus();
  user::PressAltWithKeyOf(']', "ล");
  EXPECT_EQ(form->pressed, std::vector<std::string>{"เ&ลิก"});
}

TEST_F(AltKeysTest, ALetterOfADisabledButtonOrOfNoneTypesNothing) {
  auto* form = FormsApplication().CreateForm<TBarForm>();
  form->Show();
  user::ProcessEvents();
  form->Button9->SetEnabled(false);
  form->Edit1->SetFocus();
  // Disabled buttons are not counted as marking a letter, and letters no button marks are dropped.
  // The text typed before stays "12" and the focus stays in Edit1.
  user::Type("12");
  user::PressAltWithKeyOf('m', "ท");  // its button is disabled
  user::PressAltWithKeyOf('d', "ก");  // no button marks it
  user::PressAltWithKeyOf('d', "d");
  EXPECT_TRUE(form->pressed.empty());
  EXPECT_EQ(form->Edit1->Text(), "12");
  EXPECT_TRUE(form->Edit1->Focused());
}

}  // namespace
