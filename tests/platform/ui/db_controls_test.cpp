// The navigator, the data-bound edit and the data-bound radio group on a
// dataset: what they show, and when the user's input reaches the record.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/Form.h"
#include "platform/ui/internal/ControlImpl.h"
#include "tests/platform/ui/support/Grab.h"
#include "tests/platform/ui/support/UiTest.h"
#include "tests/support/ArrayDataSet.h"

namespace {

// A form over a settings row (SKIN "1", PREFIX7 "SALE", NAME "วัดป่า",
// required, PRN_TOP 1234.5) and a list of thirty numbered rows.
class DBControlsTest : public UiTest {
 protected:
  // The settings dataset holds one posted row. The list holds thirty rows with IDs 1 to 30 and is
  // left on the first. Each test adds its own controls to the shown form.
  void SetUp() override {
    UiTest::SetUp();
    // This name begins the field-not-found message checked in the last test.
    settings_.SetName("Table4");
    settings_.Open();
    settings_.Append();
    settings_.FieldByName("SKIN")->SetAsString("1");
    settings_.FieldByName("PREFIX7")->SetAsString("SALE");
    settings_.FieldByName("NAME")->SetAsString("วัดป่า");
    settings_.FieldByName("PRN_TOP")->SetAsFloat(1234.5);
    settings_.Post();
    settings_source_.SetDataSet(&settings_);
    list_.Open();
    for (int i = 1; i <= 30; ++i) {
      list_.Append();
      list_.FieldByName("ID")->SetAsInteger(i);
      list_.Post();
    }
    list_.First();
    list_source_.SetDataSet(&list_);

    form_ = FormsApplication().CreateForm<TForm>();
    form_->SetBounds(0, 0, 500, 400);
    form_->Show();
    user::ProcessEvents();
  }

  TField* Settings(const char* name) { return settings_.FieldByName(name); }

  TDBEdit* NewEdit(const char* field, int top) {
    auto* edit = new TDBEdit(form_);
    edit->SetBounds(8, top, 150, 21);
    edit->SetDataSource(&settings_source_);
    edit->SetDataField(field);
    return edit;
  }

  // Each entry gives a name, type and size. The fourth element marks NAME as required. SKIN holds
  // 1 character, PREFIX7 4 and NAME 20.
  TArrayDataSet settings_{
      nullptr,
      {{"SKIN", ftString, 1}, {"PREFIX7", ftString, 4}, {"NAME", ftString, 20, true}, {"PRN_TOP", ftFloat}}};
  TDataSource settings_source_{nullptr};
  TArrayDataSet list_{nullptr, {{"ID", ftInteger}}};
  TDataSource list_source_{nullptr};
  TForm* form_ = nullptr;
};

// ---------------------------------------------------------------------------
// The navigator

std::array<bool, 4> ButtonsEnabled(const TDBNavigator& navigator) {
  std::array<bool, 4> enabled{};
  const char* names[] = {"First", "Prior", "Next", "Last"};
  for (int i = 0; i < 4; ++i) {
    // Buttons are found by object name and dereferenced unchecked, so each of the four must exist.
    enabled[i] = navigator.Native().Widget()->findChild<QToolButton*>(names[i])->isEnabled();
  }
  return enabled;
}

// Whether each button looks live: its glyph (the darkest pixel in the middle
// of the button, where the arrow or picture stands) is darker than the
// style's greyed text, the colour an off button's glyph takes at its darkest.
std::array<bool, 4> ButtonsLookLive(const TDBNavigator& navigator) {
  std::array<bool, 4> live{};
  const char* names[] = {"First", "Prior", "Next", "Last"};
  for (int i = 0; i < 4; ++i) {
    auto* button = navigator.Native().Widget()->findChild<QToolButton*>(names[i]);
    const QImage image = button->grab().toImage();
    QRect glyph(QPoint(0, 0), button->iconSize());
    // The glyph area is the button's icon size centred on its grabbed image.
    glyph.moveCenter(image.rect().center());
    int darkest = 255;
    for (int y = glyph.top(); y <= glyph.bottom(); ++y) {
      for (int x = glyph.left(); x <= glyph.right(); ++x)
        darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    }
    // The button is compared with the disabled button-text colour of its own palette.
    live[i] = darkest < button->palette().color(QPalette::Disabled, QPalette::ButtonText).lightness();
  }
  return live;
}

// At the first row only Next and Last can act, and at the last row only First and Prior. Between
// them, all four can act; with no usable data, none can.
constexpr std::array<bool, 4> kAtFirst{false, false, true, true};
constexpr std::array<bool, 4> kAtLast{true, true, false, false};
constexpr std::array<bool, 4> kBetween{true, true, true, true};
constexpr std::array<bool, 4> kNone{false, false, false, false};

// The steps run in order on one navigator. After each step, the record number is checked along
// with both the enabled state and the look of the buttons. Prior from row 30 gives 29, and Next
// then Prior from row 1 returns to 1. Disabling either the navigator or the source turns every
// button off.
TEST_F(DBControlsTest, NavigatorButtonsMoveTheDatasetAndFollowItsPosition) {
  auto* navigator = new TDBNavigator(form_);
  navigator->SetDataSource(&list_source_);
  struct Step {
    const char* what;
    std::function<void()> run;
    int record;
    std::array<bool, 4> enabled;
  };
  const std::vector<Step> steps = {
      {"opened", [] {}, 1, kAtFirst},
      {"last", [&] { user::ClickButton(*navigator, nbLast); }, 30, kAtLast},
      {"prior", [&] { user::ClickButton(*navigator, nbPrior); }, 29, kBetween},
      {"next", [&] { user::ClickButton(*navigator, nbNext); }, 30, kAtLast},
      {"first", [&] { user::ClickButton(*navigator, nbFirst); }, 1, kAtFirst},
      {"next and back to the first row",
       [&] {
         user::ClickButton(*navigator, nbNext);
         user::ClickButton(*navigator, nbPrior);
       },
       1, kAtFirst},
      {"navigator disabled", [&] { navigator->SetEnabled(false); }, 1, kNone},
      {"navigator enabled", [&] { navigator->SetEnabled(true); }, 1, kAtFirst},
      {"source disabled", [&] { list_source_.SetEnabled(false); }, 1, kNone},
      {"source enabled", [&] { list_source_.SetEnabled(true); }, 1, kAtFirst},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    EXPECT_EQ(list_.RecNo(), step.record);
    EXPECT_EQ(ButtonsEnabled(*navigator), step.enabled);
    EXPECT_EQ(ButtonsLookLive(*navigator), step.enabled);
  }
}

TEST_F(DBControlsTest, NavigatorShowsItsVisibleButtonsAndNeedsAnOpenDatasetWithRows) {
  auto* navigator = new TDBNavigator(form_);
  navigator->SetVisibleButtons({nbPrior, nbNext});
  user::ProcessEvents();
  std::vector<bool> shown;
  for (const char* name : {"First", "Prior", "Next", "Last"}) {
    shown.push_back(navigator->Native().Widget()->findChild<QToolButton*>(name)->isVisible());
  }
  // Buttons left out of SetVisibleButtons still exist under their names, but are hidden.
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(ButtonsEnabled(*navigator), kNone);  // no data source yet
  // These locals are destroyed at the end of the test; the navigator is moved to list_source_
  // before then. An open dataset with no rows turns every button off.
  TArrayDataSet empty(nullptr, {{"ID", ftInteger}});
  empty.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&empty);
  navigator->SetDataSource(&source);
  EXPECT_EQ(ButtonsEnabled(*navigator), kNone);
  navigator->SetDataSource(&list_source_);
  EXPECT_EQ(ButtonsEnabled(*navigator), kAtFirst);
}

// ---------------------------------------------------------------------------
// The radio group

QAbstractButton* RadioButton(const TDBRadioGroup& group, int index) {
  // The index is used as the button's id in the QButtonGroup, so ids must equal item indexes.
  return group.Native().Widget()->findChild<QButtonGroup*>()->button(index);
}

// With Values set, the field's "1" matches value index 1. Without Values, the item captions are
// matched instead, and "1" is again item 1. A value in neither list, such as "7", gives -1 with no
// button checked. Cancel brings back "1". A disabled source also gives -1.
TEST_F(DBControlsTest, RadioGroupShowsTheItemWhoseValueTheFieldHolds) {
  auto* skin = new TDBRadioGroup(form_);
  skin->SetItems({"ปกติ", "โทนสีเหลือง"});
  skin->SetValues({"0", "1"});
  skin->SetDataSource(&settings_source_);
  skin->SetDataField("SKIN");
  EXPECT_EQ(skin->ItemIndex(), 1);
  EXPECT_EQ(skin->Value(), "1");
  auto* by_text = new TDBRadioGroup(form_);
  by_text->SetItems({"0", "1"});
  by_text->SetDataSource(&settings_source_);
  by_text->SetDataField("SKIN");
  EXPECT_EQ(by_text->ItemIndex(), 1);

  settings_.Edit();
  Settings("SKIN")->SetAsString("7");
  EXPECT_EQ(skin->ItemIndex(), -1);
  EXPECT_FALSE(RadioButton(*skin, 0)->isChecked() || RadioButton(*skin, 1)->isChecked());
  settings_.Cancel();
  EXPECT_EQ(skin->ItemIndex(), 1);
  settings_source_.SetEnabled(false);
  EXPECT_EQ(skin->ItemIndex(), -1);
  settings_source_.SetEnabled(true);
  EXPECT_EQ(skin->ItemIndex(), 1);
}

// Each case starts with the row browsing and SKIN at "1", then clicks item 0. With AutoEdit, the
// click puts the row in edit and writes "0". Without it, a browsing row refuses the click: the
// state, the field and the checked item 1 all stay, and OnClick does not run. A row already in
// edit takes the click. Cancel restores "1" after each case.
TEST_F(DBControlsTest, RadioGroupClickWritesTheRowOnlyWhenItCanEditIt) {
  struct Case {
    const char* what;
    bool auto_edit;
    bool editing;
    TDataSetState state;
    std::string field;
    int item;
  };
  const Case cases[] = {
      {"AutoEdit on", true, false, dsEdit, "0", 0},
      {"AutoEdit off", false, false, dsBrowse, "1", 1},
      {"AutoEdit off, row in edit", false, true, dsEdit, "0", 0},
  };
  auto* skin = new TDBRadioGroup(form_);
  skin->SetItems({"ปกติ", "โทนสีเหลือง"});
  skin->SetValues({"0", "1"});
  skin->SetDataSource(&settings_source_);
  skin->SetDataField("SKIN");
  int clicks = 0;
  skin->OnClick = [&](TObject*) { ++clicks; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    settings_source_.SetAutoEdit(c.auto_edit);
    if (c.editing) settings_.Edit();
    user::ClickItem(*skin, 0);
    EXPECT_EQ(settings_.State(), c.state);
    EXPECT_EQ(Settings("SKIN")->AsString(), c.field);
    EXPECT_EQ(skin->ItemIndex(), c.item);
    EXPECT_TRUE(RadioButton(*skin, c.item)->isChecked());
    // OnClick runs only when the click took.
    EXPECT_EQ(clicks, c.item == 0 ? 1 : 0);
    settings_.Cancel();
    EXPECT_EQ(Settings("SKIN")->AsString(), "1");
    EXPECT_EQ(skin->ItemIndex(), 1);
  }
}

// ---------------------------------------------------------------------------
// The edit

QLineEdit& LineEdit(const TDBEdit& edit) {
  // The native widget of a TDBEdit is taken to be a QLineEdit.
  return *static_cast<QLineEdit*>(edit.Native().Widget());
}

// A MaxLength of 5 keeps the first five typed characters. Typing puts the row in edit, but the
// field keeps its old value until Post.
TEST_F(DBControlsTest, EditTakesAtMostItsMaxLengthAndPostTakesTheTypedText) {
  TDBEdit* name = NewEdit("NAME", 8);
  name->SetMaxLength(5);
  name->SetFocus();
  name->SelectAll();
  user::Type("ศาลาการเปรียญ");
  EXPECT_EQ(name->Text(), "ศาลาก");
  EXPECT_EQ(settings_.State(), dsEdit);
  EXPECT_EQ(Settings("NAME")->AsString(), "วัดป่า");  // not yet
  settings_.Post();
  EXPECT_EQ(settings_.State(), dsBrowse);
  EXPECT_EQ(Settings("NAME")->AsString(), "ศาลาก");
  EXPECT_EQ(name->Text(), "ศาลาก");
}

// NAME holds 20 characters. The typed text is cut to the smaller of MaxLength and the field's
// size, with 0 meaning no MaxLength: 0 gives 20, 5 gives 5 and 30 gives 20.
TEST_F(DBControlsTest, EditTakesNoMoreThanItsTextFieldHoldsWhateverItsMaxLength) {
  TDBEdit* name = NewEdit("NAME", 8);  // a text of 20
  struct Case {
    int max_length;
    const char* kept;
  };
  for (const Case& c : {Case{0, "ศาลาการเปรียญวัดป่าม"}, Case{5, "ศาลาก"}, Case{30, "ศาลาการเปรียญวัดป่าม"}}) {
    SCOPED_TRACE(c.max_length);
    name->SetMaxLength(c.max_length);
    name->SetFocus();
    name->SelectAll();
    user::Type("ศาลาการเปรียญวัดป่ามหาวันนาราม");
    EXPECT_EQ(name->Text(), c.kept);
    settings_.Cancel();
  }
}

// Without AutoEdit, typing into a browsing row changes nothing and the row stays browsing. After
// Edit, the typed character goes after the existing text.
TEST_F(DBControlsTest, EditWithoutAutoEditCannotChangeABrowsingRow) {
  settings_source_.SetAutoEdit(false);
  TDBEdit* name = NewEdit("NAME", 8);
  name->SetFocus();
  user::Type("x");
  EXPECT_EQ(name->Text(), "วัดป่า");
  EXPECT_EQ(settings_.State(), dsBrowse);
  settings_.Edit();
  user::Type("x");
  EXPECT_EQ(name->Text(), "วัดป่าx");
}

// PREFIX7 holds 4 characters, so only ABCD is kept. The field is written only when the focus
// leaves, here through the Enter handler. Escape shows the field's value again in place of the
// typing, so NAME keeps its old text even after the focus leaves.
TEST_F(DBControlsTest, EditWritesTheFieldWhenTheFocusLeavesAndEscShowsItAgain) {
  TDBEdit* prefix = NewEdit("PREFIX7", 8);
  TDBEdit* name = NewEdit("NAME", 40);
  prefix->OnKeyPress = [&](TObject*, char32_t& key) {
    // 13 is the character of the Enter key. Moving the focus is what writes the prefix into its
    // field.
    if (key == 13) name->SetFocus();
  };
  prefix->SetFocus();
  prefix->SelectAll();
  user::Type("ABCDEFG");
  EXPECT_EQ(prefix->Text(), "ABCD");  // the field's size is the limit
  EXPECT_EQ(Settings("PREFIX7")->AsString(), "SALE");
  user::PressEnter();
  ASSERT_TRUE(name->Focused());
  EXPECT_EQ(Settings("PREFIX7")->AsString(), "ABCD");
  EXPECT_EQ(settings_.State(), dsEdit);
  user::Type("ๆ");
  user::PressEscape();
  EXPECT_EQ(name->Text(), "วัดป่า");
  prefix->SetFocus();
  EXPECT_EQ(Settings("NAME")->AsString(), "วัดป่า");
}

// The edit shows the display format unfocused and the edit format while focused; "0.##" drops the
// trailing zero, giving 1234.5. With the source disabled, the box is empty and read-only.
TEST_F(DBControlsTest, EditShowsTheDisplayTextAndTheEditTextWhileFocused) {
  auto* top = static_cast<TFloatField*>(Settings("PRN_TOP"));
  top->SetDisplayFormat("#,##0.00");
  top->SetEditFormat("0.##");
  TDBEdit* edit = NewEdit("PRN_TOP", 8);
  TDBEdit* name = NewEdit("NAME", 40);
  EXPECT_EQ(edit->Text(), "1,234.50");
  edit->SetFocus();
  EXPECT_EQ(edit->Text(), "1234.5");
  name->SetFocus();
  EXPECT_EQ(edit->Text(), "1,234.50");
  settings_source_.SetEnabled(false);
  EXPECT_EQ(edit->Text(), "");
  EXPECT_TRUE(LineEdit(*edit).isReadOnly());
  settings_source_.SetEnabled(true);
  EXPECT_EQ(edit->Text(), "1,234.50");
}

// The ink inside the box's frame: a text of wide letters shows much, one of
// dots little.
int InkInside(const TEdit& edit) {
  // Counts inked pixels in the grabbed control, staying 3 pixels in from each edge to leave out
  // the frame.
  const QImage picture = GrabControl(edit);
  return InkedPixels(picture, picture.rect().adjusted(3, 3, -3, -3));
}

// The text has 20 characters: 6 wide letters followed by 14 dots. In 40-pixel boxes, four boxes
// must each show more than three times the ink of a box holding only dots, so each must show the
// start of the text. These are made read-only before or after the text, or bound to the field
// while browsing or after typing and posting.
TEST_F(DBControlsTest, AReadOnlyBoxShowsTheStartOfATextTooLongForIt) {
  const std::string text = "WWWWWW..............";  // the start wide letters, the end dots
  auto narrow = [](auto* edit, int top) {
    edit->SetBounds(8, top, 40, 21);
    return edit;
  };
  TEdit* dots = narrow(new TEdit(form_), 8);
  dots->SetText("..............");
  TEdit* read_only_first = narrow(new TEdit(form_), 40);
  read_only_first->SetReadOnly(true);
  read_only_first->SetText(text);
  TEdit* read_only_after = narrow(new TEdit(form_), 72);
  read_only_after->SetText(text);
  read_only_after->SetReadOnly(true);
  // The field holds 20 characters: the last dot is typed.
  settings_.Edit();
  // 19 characters are stored first; the posted edit types the 20th at the end.
  Settings("NAME")->SetAsString(text.substr(0, 19));
  settings_.Post();
  TDBEdit* browsing = narrow(NewEdit("NAME", 104), 104);
  TDBEdit* posted = narrow(NewEdit("NAME", 136), 136);
  posted->SetFocus();
  user::Press(user::Key::kEnd);
  user::Type(".");
  // Moving the focus to a fresh edit writes the typed text into the field before Post.
  narrow(new TEdit(form_), 168)->SetFocus();
  settings_.Post();
  ASSERT_EQ(Settings("NAME")->AsString(), text);
  user::ProcessEvents();
  const int end_ink = InkInside(*dots);
  for (const TEdit* edit : std::initializer_list<const TEdit*>{read_only_first, read_only_after, browsing, posted})
    EXPECT_GT(InkInside(*edit), 3 * end_ink) << edit->Top();
}

// Clearing the required NAME makes Post throw EDatabaseError. The focus then moves from the prefix
// edit to the edit bound to NAME.
TEST_F(DBControlsTest, AMissingRequiredValueFocusesItsEdit) {
  TDBEdit* prefix = NewEdit("PREFIX7", 8);
  TDBEdit* name = NewEdit("NAME", 40);
  prefix->SetFocus();
  settings_.Edit();
  Settings("NAME")->Clear();
  EXPECT_THROW(settings_.Post(), EDatabaseError);
  EXPECT_TRUE(name->Focused());
}

TEST_F(DBControlsTest, AFieldTheDatasetLacksIsShownAsItsError) {
  // The answer is set before the edit is made, because the message appears while its field is
  // bound. The edit is left with no field and an empty text.
  Dialogs().Answer(mrOk);
  TDBEdit* edit = NewEdit("PREFIX9", 8);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "Table4: Field 'PREFIX9' not found");
  EXPECT_EQ(edit->Field(), nullptr);
  EXPECT_EQ(edit->Text(), "");
}

}  // namespace
