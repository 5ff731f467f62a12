// Menus chosen through the menu bar as a user does, and the items a user
// cannot reach.
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/MenuImpl.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/UiTest.h"
#include "tests/platform/ui/support/User.h"

namespace {

// A form whose menu bar has, in order, the titles Serv (empty caption), m_main, m_ref and
// m_report. Under m_main are four items, with the "-" line at index 2 and mm_exit at index 3.
// Clicking any item appends its caption to `chosen`, so tests can check which items a user reached
// and in what order.
class TMainWindow : public TForm {
 public:
  explicit TMainWindow(TComponent* owner) : TForm(owner), MainMenu1(new TMainMenu(this)) {
    SetBounds(0, 0, 640, 480);
    // Serv has an empty caption, so it shows only a bitmap that a test gives it. The keyboard
    // tests hide it so that the first title the bar highlights is m_main.
    Serv = Item(MainMenu1->Items(), "");
    m_main = Item(MainMenu1->Items(), "รายการ");
    mm_cash = Item(m_main, "เปิดลิ้นชักเก็บเงิน");
    N20 = Item(m_main, "***สั่งจองวัตถุมงคล");
    // The caption "-" makes this item a line rather than a choosable entry, as IsLine confirms in
    // ItemsKnowTheirPlace.
    N28 = Item(m_main, "-");
    // The caption is recorded with its & intact, so ItemsAreChosenThroughTheMenuBar expects the &
    // in `chosen`.
    mm_exit = Item(m_main, "เ&ลิกการทำงาน ( EXIT )");
    // The & gives this title the Alt+R mnemonic that HiddenAndDisabledItemsCannotBeReached
    // presses.
    m_ref = Item(MainMenu1->Items(), "&Ref");
    N26 = Item(m_ref, "ตารางคำนำหน้า");
    m_report = Item(MainMenu1->Items(), "รายงาน");
    // The inner Item call creates a submenu under m_report that no field keeps, so N1 can only be
    // reached through that middle level.
    N1 = Item(Item(m_report, "บริจาค"), "ค้นหารายชื่อผู้บริจาค");
    SetMenu(MainMenu1);
  }

  // The form is passed as each item's owner. The lambda copies `caption`, so the handler still
  // holds the text after the referenced argument is gone.
  TMenuItem* Item(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->OnClick = [this, caption](TObject*) { chosen.push_back(caption); };
    parent->Add(item);
    return item;
  }

  TMainMenu* MainMenu1;
  TMenuItem *Serv, *m_main, *mm_cash, *N20, *N28, *mm_exit, *m_ref, *N26, *m_report, *N1;
  // Captions of the clicked items, in click order; empty means nothing was reached.
  std::vector<std::string> chosen;
};

class MenusTest : public UiTest {
 protected:
  // Pending events are processed so the window and its menu bar are shown before the simulated
  // user input starts.
  void SetUp() override {
    UiTest::SetUp();
    form_ = FormsApplication().CreateForm<TMainWindow>();
    form_->Show();
    user::ProcessEvents();
  }
  TMainWindow* form_ = nullptr;
};

TEST_F(MenusTest, ItemsAreChosenThroughTheMenuBar) {
  // ChooseMenu reports whether the item could be reached; ASSERT stops the test as soon as a path
  // fails.
  ASSERT_TRUE(user::ChooseMenu(*form_->mm_exit));
  ASSERT_TRUE(user::ChooseMenu(*form_->N1));
  EXPECT_EQ(form_->chosen, (std::vector<std::string>{"เ&ลิกการทำงาน ( EXIT )", "ค้นหารายชื่อผู้บริจาค"}));
}

TEST_F(MenusTest, APictureOnlyItemIsChosenFromTheBar) {
  TPicture picture;
  form_->Serv->SetBitmap(picture);
  // A title with no text but a bitmap can still be chosen, and it records its empty caption.
  ASSERT_TRUE(user::ChooseMenu(*form_->Serv));
  EXPECT_EQ(form_->chosen, std::vector<std::string>{""});
}

TEST_F(MenusTest, HiddenAndDisabledItemsCannotBeReached) {
  // Three kinds of block: a disabled item, a hidden item, and an enabled item under a disabled
  // title.
  form_->mm_cash->SetEnabled(false);
  form_->N20->SetVisible(false);
  form_->m_ref->SetEnabled(false);
  EXPECT_FALSE(user::ChooseMenu(*form_->mm_cash));
  EXPECT_FALSE(user::ChooseMenu(*form_->N20));
  // The item itself is enabled; the disabled menu above it closes the way.
  EXPECT_FALSE(user::ChooseMenu(*form_->N26));
  // With m_ref disabled, its mnemonic opens no popup, so activePopupWidget stays null.
  user::PressAlt('r');
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(form_->chosen.empty());
  form_->m_ref->SetEnabled(true);
  user::PressAlt('r');
  EXPECT_NE(QApplication::activePopupWidget(), nullptr);
  // Escape closes the popup that Alt+R opened, so ChooseMenu starts again from a closed bar.
  user::PressEscape();
  EXPECT_TRUE(user::ChooseMenu(*form_->N26));
  EXPECT_EQ(form_->chosen, std::vector<std::string>{"ตารางคำนำหน้า"});
}

TEST_F(MenusTest, ItemsKnowTheirPlace) {
  EXPECT_TRUE(form_->N28->IsLine());
  // The count includes the line item, which is why mm_exit sits at index 3.
  EXPECT_EQ(form_->m_main->Count(), 4);
  EXPECT_EQ(form_->m_main->Items(3), form_->mm_exit);
  EXPECT_EQ(form_->mm_exit->Parent(), form_->m_main);
  // Deleting a child removes it from its parent, so the count goes from 4 to 3.
  delete form_->N20;
  EXPECT_EQ(form_->m_main->Count(), 3);
  // Adding an item to another parent moves it rather than copying it: m_main drops from 3 to 2 and
  // the item's Parent changes.
  form_->m_report->Add(form_->mm_exit);
  EXPECT_EQ(form_->m_main->Count(), 2);
  EXPECT_EQ(form_->mm_exit->Parent(), form_->m_report);
}

// A line item shows the line alone, as a line that Qt makes in the same menu
// does: its "-" is not printed at its left end.
TEST_F(MenusTest, ALineItemShowsTheLineAlone) {
  QMenu* menu = form_->m_main->Native().SubMenu();
  // Beside it, where the menu draws both alike.
  menu->setSeparatorsCollapsible(false);
  // Inserting before mm_exit puts the plain separator directly after N28. Without the
  // non-collapsing setting above, Qt would merge the two adjacent separators and one of them would
  // not be drawn.
  QAction* plain = menu->insertSeparator(form_->mm_exit->Native().Action());
  // The menu must be shown and laid out before actionGeometry returns real rectangles to grab.
  menu->popup(QPoint(0, 0));
  user::ProcessEvents();
  const QImage shown = menu->grab(menu->actionGeometry(form_->N28->Native().Action())).toImage();
  const QImage expected = menu->grab(menu->actionGeometry(plain)).toImage();
  menu->close();
  // The null check stops two empty grabs from passing the equality trivially.
  EXPECT_FALSE(shown.isNull());
  EXPECT_EQ(shown, expected);
}

// The title the keyboard is on in the menu bar, or "" when it is elsewhere.
std::string HighlightedTitle(const TMainMenu& menu) {
  // activeAction is the title the keyboard stands on. Its text keeps the caption's &, which is why
  // "&Ref" is expected.
  const QAction* active = MenuBarOf(menu)->activeAction();
  return active == nullptr ? "" : active->text().toStdString();
}

// Both keys are tried in turn. Each pass first asserts that the edit has focus, so the second pass
// also proves that Escape left things as they were at the start.
TEST_F(MenusTest, F10AndALoneAltTakeTheKeyboardToTheMenuBarAndEscGivesItBack) {
  // The frame of a program, with a child window in which the user types.
  form_->SetFormStyle(fsMDIForm);
  // With Serv hidden, the first highlighted title is m_main.
  form_->Serv->SetVisible(false);
  auto* child = FormsApplication().CreateForm<TForm>();
  child->SetFormStyle(fsMDIChild);
  auto* edit = new TEdit(child);
  child->Show();
  edit->SetFocus();
  user::ProcessEvents();
  const std::function<void()> keys[] = {[] { user::Press(user::Key::kF10); }, [] { user::PressAltAlone(); }};
  for (const auto& open_bar : keys) {
    ASSERT_TRUE(seen::HasFocus(*edit));
    open_bar();
    EXPECT_EQ(HighlightedTitle(*form_->MainMenu1), "รายการ");
    user::Press(user::Key::kRight);
    EXPECT_EQ(HighlightedTitle(*form_->MainMenu1), "&Ref");
    user::PressEscape();
    EXPECT_EQ(HighlightedTitle(*form_->MainMenu1), "");
    EXPECT_TRUE(seen::HasFocus(*edit));
    EXPECT_TRUE(form_->chosen.empty());
  }
}

TEST_F(MenusTest, TheTitleTheKeysStandOnShowsHighlightedAlsoAfterTheLastWindowClosed) {
  form_->SetFormStyle(fsMDIForm);
  form_->Serv->SetVisible(false);
  auto* child = FormsApplication().CreateForm<TForm>();
  child->SetFormStyle(fsMDIChild);
  // caFree makes Close free the child, so the second pass runs with no child window left.
  child->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  auto* edit = new TEdit(child);
  child->Show();
  edit->SetFocus();
  user::ProcessEvents();
  QMenuBar* bar = MenuBarOf(*form_->MainMenu1);
  const QRect title = bar->actionGeometry(form_->m_main->Native().Action());
  // The unhighlighted title is grabbed before any key is pressed, and every later grab is compared
  // against it.
  const QImage plain = bar->grab(title).toImage();
  const std::function<void()> keys[] = {[] { user::Press(user::Key::kF10); }, [] { user::PressAltAlone(); }};
  for (const bool child_open : {true, false}) {
    SCOPED_TRACE(child_open ? "a window open" : "the last window closed");
    if (!child_open) {
      child->Close();
      user::ProcessEvents();
    }
    for (const auto& open_bar : keys) {
      open_bar();
      EXPECT_EQ(HighlightedTitle(*form_->MainMenu1), "รายการ");
      EXPECT_NE(bar->grab(title).toImage(), plain) << "the title shows as it does under the mouse";
      user::PressEscape();
      EXPECT_EQ(bar->grab(title).toImage(), plain);
    }
  }
}

TEST_F(MenusTest, AColouredFramePaintsItsClientAreaButNotTheMenuBar) {
  const TColor teal = RGBColor(0, 64, 64);
  form_->SetFormStyle(fsMDIForm);
  form_->SetColor(teal);
  user::ProcessEvents();
  QWidget* window = form_->FormNative().Window();
  const QImage grab = window->grab().toImage();
  const QMenuBar* bar = MenuBarOf(*form_->MainMenu1);
  // The bar's right end holds no item; the middle of the window is the MDI area.
  const QColor bar_background = grab.pixelColor(window->width() - 4, bar->height() / 2);
  const QColor client = grab.pixelColor(window->width() / 2, window->height() / 2);
  // RGBColor(0, 64, 64) is expected to paint exactly these components in the MDI client area.
  EXPECT_EQ(client, QColor(0, 64, 64));
  EXPECT_NE(bar_background, client);
  // The bar keeps the application palette's window colour instead of taking the form's colour.
  EXPECT_EQ(bar_background, QApplication::palette().color(QPalette::Window));
}

}  // namespace
