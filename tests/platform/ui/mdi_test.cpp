// The MDI frame and its children: what a child shows, activation, the
// newest-instance look-up and closing.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormsApplication.h"
#include "platform/ui/Label.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/QtDialogService.h"
#include "tests/platform/ui/support/Grab.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/UiTest.h"
#include "tests/support/ArrayDataSet.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The MDI frame, 800 by 600, that the children open inside.
class TFrame : public TForm {
 public:
  explicit TFrame(TComponent* owner) : TForm(owner) {
    SetFormStyle(fsMDIForm);
    SetBounds(0, 0, 800, 600);
  }
};

// A plain form with no style set. The tests use it as a modal picker, as a separate top-level
// window, and, after making it an MDI child, as an about box.
class TPicker : public TForm {
 public:
  explicit TPicker(TComponent* owner) : TForm(owner) {}
};

// A register window whose delete button asks first and whose search button
// opens a modal picker that closes itself once it runs; it sits at `top` on the
// left of the frame.
class TRegister : public TForm {
 public:
  // The style is set to MDI child before the bounds. A single border with only the system menu and
  // minimize icons gives a fixed-size child with no maximize button, as
  // ChildrenAreShownAndActivatedOnceOnFirstShow checks.
  explicit TRegister(TComponent* owner, int top = 10)
      : TForm(owner), SpeedButton4(new TSpeedButton(this)), SpeedButton5(new TSpeedButton(this)) {
    SetFormStyle(fsMDIChild);
    SpeedButton4->SetBounds(0, 0, 40, 24);
    SpeedButton5->SetBounds(50, 0, 40, 24);
    SpeedButton4->OnClick = Bind(this, &TRegister::SpeedButton4Click);
    SpeedButton5->OnClick = Bind(this, &TRegister::SpeedButton5Click);
    SetBounds(10, top, 300, 200);
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu, biMinimize});
    OnActivate = Bind(this, &TRegister::FormActivate);
    OnClose = Bind(this, &TRegister::FormClose);
  }
  // Counts activations, so the tests can check that each switch activates a window exactly once.
  void FormActivate(TObject*) { ++activations; }
  void FormClose(TObject*, TCloseAction& action) { action = caFree; }
  // Goes through the dialog service, so a test can script the answer with Dialogs().Answer.
  void SpeedButton4Click(TObject*) { answer = MessageDlg("ต้องการลบข้อมูลนี้ ?", mtConfirmation, mbYesNo); }
  void SpeedButton5Click(TObject*) {
    auto* picker = FormsApplication().CreateForm<TPicker>();
    // The zero-delay timer is queued before ShowModal, so it fires inside the modal loop. There it
    // sets the result that ends the loop, and ShowModal returns mrOk.
    QTimer::singleShot(0, [picker] { picker->SetModalResult(mrOk); });
    answer = picker->ShowModal();
  }

  TSpeedButton* SpeedButton4;
  TSpeedButton* SpeedButton5;
  int activations = 0;
  TModalResult answer = mrNone;
};

// An entry window with a caption, two edit boxes and a grid over two donors, at
// `top` on the right of the frame; it logs the OnEnter and OnExit of its boxes
// and grid where the log outlives it.
class TEntry : public TForm {
 public:
  // The donor data set and its source are members owned by the form, so the grid always has two
  // rows. Edit1 starts with text.
  explicit TEntry(TComponent* owner, int top = 10)
      : TForm(owner),
        Label1(new TLabel(this)),
        Edit1(new TEdit(this)),
        Edit2(new TEdit(this)),
        DBGrid1(new TDBGrid(this)) {
    SetFormStyle(fsMDIChild);
    SetBounds(320, top, 420, 260);
    SetColor(clWhite);
    Label1->SetBounds(10, 10, 0, 0);
    Label1->SetCaption("ชื่อผู้บริจาค");
    Edit1->SetBounds(10, 40, 200, 24);
    Edit1->SetText("สมชาย ใจบุญ");
    Edit2->SetBounds(220, 40, 100, 24);
    donors_.Open();
    for (const char* name : {"นายสมชาย", "นางสมศรี"}) {
      donors_.Append();
      donors_.FieldByName("NAME")->SetAsString(name);
      donors_.Post();
    }
    source_.SetDataSet(&donors_);
    DBGrid1->SetBounds(10, 80, 380, 150);
    DBGrid1->SetDataSource(&source_);
    // The handlers copy the shared log pointer and the name, so they still write to the same
    // vector the test holds after the window is freed.
    for (auto [control, label] : {std::pair<TWinControl*, std::string>{Edit1, "Edit1"}, {Edit2, "Edit2"}, {DBGrid1, "DBGrid1"}}) {
      const std::string name = label;
      control->OnEnter = [log = focus_log, name](TObject*) { log->push_back("enter " + name); };
      control->OnExit = [log = focus_log, name](TObject*) { log->push_back("exit " + name); };
    }
    OnActivate = [this](TObject*) { ++activations; };
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  }

  TLabel* Label1;
  TEdit* Edit1;
  TEdit* Edit2;
  TDBGrid* DBGrid1;
  int activations = 0;
  // Shared so a test can keep its own copy of the pointer and read the log after the form is freed
  // by caFree.
  std::shared_ptr<std::vector<std::string>> focus_log = std::make_shared<std::vector<std::string>>();

 private:
  TArrayDataSet donors_{this, {{"NAME", ftString, 30}}};
  TDataSource source_{this};
};

class MdiTest : public UiTest {
 protected:
  // The frame is shown first. Events are processed after each child is created, so each child is
  // shown and activated in turn. second_, at top 220, sits below first_ and ends up as the active
  // child.
  void SetUp() override {
    UiTest::SetUp();
    frame_ = FormsApplication().CreateForm<TFrame>();
    frame_->Show();
    first_ = FormsApplication().CreateForm<TRegister>();
    user::ProcessEvents();
    second_ = FormsApplication().CreateForm<TRegister>(220);
    user::ProcessEvents();
  }

  // Clicks a child's window, as a user switching to it does.
  void SwitchTo(TRegister* child) {
    // Clicks the child's window and asserts that the frame now reports it as the active child.
    user::Click(*child);
    ASSERT_EQ(frame_->ActiveMDIChild(), child);
  }

  TFrame* frame_ = nullptr;
  TRegister* first_ = nullptr;
  TRegister* second_ = nullptr;
};

TEST_F(MdiTest, AChildShowsItsControlsAndItsCloseBoxFreesIt) {
  auto* entry = FormsApplication().CreateForm<TEntry>();
  user::ProcessEvents();
  ASSERT_EQ(frame_->ActiveMDIChild(), entry);
  // The frame is grabbed once and saved as a PNG named after the Qt platform. The same image is
  // then searched for each control's pixels.
  const QImage grab = frame_->FormNative().Window()->grab().toImage();
  const std::string artefact = std::string(VTR_TEST_PICTURES) + "/mdi_child_" + QGuiApplication::platformName().toStdString() + ".png";
  EXPECT_TRUE(grab.save(QString::fromStdString(artefact), "PNG"));
  // Where the child's client area is on the frame, below its title bar.
  const QWidget* sub_window = entry->FormNative().SubWindow();
  // The client origin is the sub-window's contents rectangle, mapped into frame coordinates. Each
  // control's Left and Top are added to it.
  const QPoint client = sub_window->mapTo(frame_->FormNative().Window(), sub_window->contentsRect().topLeft());
  for (const TControl* control : std::initializer_list<const TControl*>{entry->Label1, entry->Edit1, entry->DBGrid1}) {
    EXPECT_TRUE(control->Native().Widget()->isVisible()) << control->ClassName();
    // Inside the borders, where an empty window shows its background only.
    const QRect area = QRect(client + QPoint(control->Left(), control->Top()), QSize(control->Width(), control->Height()))
                           .adjusted(3, 3, -3, -3);
    // Each rectangle is shrunk by 3 pixels on every side to leave out the borders. The inside must
    // have more than 30 inked pixels to show the control was drawn.
    EXPECT_GT(InkedPixels(grab, area), 30) << control->ClassName();
  }

  // The close box frees the entry, which leaves two children. second_ is active again, and its
  // second activation comes from that return.
  user::ClickCloseBox(*entry);
  EXPECT_EQ(FormsApplication().Newest<TEntry>(), nullptr);
  EXPECT_EQ(frame_->MDIChildCount(), 2);
  EXPECT_EQ(frame_->ActiveMDIChild(), second_);
  EXPECT_EQ(second_->activations, 2);
}

TEST_F(MdiTest, AClosingChildRunsNoHandlersOfItsControls) {
  auto* entry = FormsApplication().CreateForm<TEntry>();
  user::Click(*entry->Edit1);
  ASSERT_TRUE(entry->Edit1->Focused());
  // A copy of the log pointer is kept, because `entry` is freed by the close.
  const std::shared_ptr<std::vector<std::string>> log = entry->focus_log;
  log->clear();
  user::ClickCloseBox(*entry);
  ASSERT_EQ(FormsApplication().Newest<TEntry>(), nullptr);
  // Closing a window whose Edit1 had the focus must not run Edit1's OnExit or any other enter or
  // exit handler.
  EXPECT_EQ(*log, std::vector<std::string>{});
}

TEST_F(MdiTest, SwitchingBetweenWindowsMovesNoFocusInsideThem) {
  auto* entry = FormsApplication().CreateForm<TEntry>();
  auto* other = FormsApplication().CreateForm<TEntry>(280);
  user::Click(*other->Edit1);
  user::Click(*entry->Edit1);
  entry->focus_log->clear();
  other->focus_log->clear();
  // Each window keeps its focused control while the user goes from one to the other.
  for (TEntry* child : {other, entry, other, entry}) {
    user::Click(*child->Edit1);
    ASSERT_EQ(frame_->ActiveMDIChild(), child);
  }
  SwitchTo(first_);
  // The label takes no focus, so clicking it only brings the entry back to the front, with Edit1
  // still focused.
  user::Click(*entry->Label1);
  ASSERT_TRUE(entry->Edit1->Focused());
  EXPECT_EQ(*entry->focus_log, std::vector<std::string>{});
  EXPECT_EQ(*other->focus_log, std::vector<std::string>{});
  // A click inside the active window does move the focus there: Edit1 exits and the grid enters.
  user::ClickCell(*entry->DBGrid1, 0, 0);
  EXPECT_EQ(*entry->focus_log, (std::vector<std::string>{"exit Edit1", "enter DBGrid1"}));
}

TEST_F(MdiTest, AChildWithoutBoundsTakesTheFormsDefaultSize) {
  class TPlain : public TForm {
   public:
    explicit TPlain(TComponent* owner) : TForm(owner) { SetFormStyle(fsMDIChild); }
  };
  auto* plain = FormsApplication().CreateForm<TPlain>();
  user::ProcessEvents();
  // A child with no bounds opens at 400 by 300. Its client area is a little smaller because of the
  // title bar and borders, but still more than 380 by 250.
  EXPECT_EQ(plain->FormNative().SubWindow()->size(), QSize(400, 300));
  EXPECT_GT(plain->ClientHeight(), 250);
  EXPECT_GT(plain->ClientWidth(), 380);
}

TEST_F(MdiTest, AChildOpensAtItsDesignedClientSizeAndCentredInTheFrame) {
  // Sizes and places set before the first show, as a window's constructor does.
  class TDesigned : public TForm {
   public:
    explicit TDesigned(TComponent* owner) : TForm(owner) {
      SetFormStyle(fsMDIChild);
      // The client size is set before the first show. The button's right and bottom edges, 420
      // plus 75 and 310 plus 25, fall inside 500 by 340, so it fits only if that client size is
      // kept.
      SetClientWidth(500);
      SetClientHeight(340);
      SetBorderStyle(bsSingle);
      SetPosition(poScreenCenter);
      Button1 = new TButton(this);
      Button1->SetBounds(500 - 80, 340 - 30, 75, 25);
    }
    TButton* Button1;
  };
  auto* designed = FormsApplication().CreateForm<TDesigned>();
  // The size is checked before the first show and again after it, so showing the window must not
  // change it.
  EXPECT_EQ(designed->ClientWidth(), 500);
  EXPECT_EQ(designed->ClientHeight(), 340);
  user::ProcessEvents();
  EXPECT_EQ(designed->ClientWidth(), 500);
  EXPECT_EQ(designed->ClientHeight(), 340);
  const QWidget* client = designed->FormNative().Client();
  EXPECT_TRUE(client->rect().contains(designed->Button1->Native().Widget()->geometry()));
  const QMdiSubWindow* sub_window = designed->FormNative().SubWindow();
  const QRect area = sub_window->mdiArea()->viewport()->rect();
  EXPECT_TRUE(area.contains(sub_window->geometry()));
  // poScreenCenter on an MDI child centres it within the area's viewport, to within 1 pixel.
  EXPECT_NEAR(sub_window->geometry().center().x(), area.center().x(), 1);
  EXPECT_NEAR(sub_window->geometry().center().y(), area.center().y(), 1);
}

// The pixels of the icon that are not transparent.
int IconInk(const QIcon& icon) {
  const QImage image = icon.pixmap(16, 16).toImage();
  int inked = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  }
  return inked;
}

TEST_F(MdiTest, TitleBarsShowTheProgramsIconOrNone) {
  const QWidget* frame_window = frame_->FormNative().Window();
  // Cuts out the system-menu part of second_'s title bar, where the icon is drawn. That part must
  // not be empty.
  auto child_icon = [this] {
    const QImage title = second_->FormNative().SubWindow()->grab().toImage();
    const QRect icon = TitleBarPart(*second_, QStyle::SC_TitleBarSysMenu);
    EXPECT_FALSE(icon.isEmpty());
    return title.copy(icon);
  };
  // With no program icon set, neither the child's title bar nor the frame window shows one.
  EXPECT_EQ(InkedPixels(child_icon(), child_icon().rect()), 0);
  EXPECT_EQ(IconInk(frame_window->windowIcon()), 0);

  ScratchFolder folder;
  // A plain red 16 by 16 image is saved to a scratch folder and loaded back as a TPicture to serve
  // as the program icon.
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(folder.File("temple.png"))));
  TPicture icon;
  icon.LoadFromFile(folder.File("temple.png"));
  FormsApplication().SetIcon(icon);
  auto* later = FormsApplication().CreateForm<TRegister>(430);
  user::ProcessEvents();
  // Both the child that was already open and a child created after the change must show the red
  // icon in the middle of their system-menu part.
  for (const QImage& shown : {child_icon(), later->FormNative().SubWindow()->grab().toImage().copy(
                                                 TitleBarPart(*later, QStyle::SC_TitleBarSysMenu))}) {
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::red));
  }
  EXPECT_GT(IconInk(frame_window->windowIcon()), 0);
  // The empty picture clears the icon again, so later tests start with none.
  FormsApplication().SetIcon(TPicture());
}

TEST_F(MdiTest, ChildrenAreShownAndActivatedOnceOnFirstShow) {
  EXPECT_TRUE(first_->Showing());
  EXPECT_TRUE(second_->FormNative().SubWindow()->isVisible());
  EXPECT_EQ(first_->activations, 1);
  EXPECT_EQ(second_->activations, 1);
  EXPECT_EQ(frame_->ActiveMDIChild(), second_);
  EXPECT_EQ(frame_->MDIChildCount(), 2);
  const QWidget* sub_window = first_->FormNative().SubWindow();
  // The single border makes the sub-window's minimum and maximum size equal. The border icons give
  // it a minimize button and no maximize button.
  EXPECT_EQ(sub_window->minimumSize(), sub_window->maximumSize());
  EXPECT_TRUE(sub_window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(sub_window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(first_->Left(), 10);
}

TEST_F(MdiTest, NewestInstanceIsTheLastLiveOne) {
  // Newest returns the most recent live instance of the given type, or nullptr when there is none.
  // No TPicker has been made yet.
  EXPECT_EQ(FormsApplication().Newest<TRegister>(), second_);
  EXPECT_EQ(FormsApplication().Newest<TFrame>(), frame_);
  EXPECT_EQ(FormsApplication().Newest<TPicker>(), nullptr);
  second_->Close();
  // Doomed but not yet freed: the look-up no longer gives it.
  EXPECT_EQ(FormsApplication().Newest<TRegister>(), first_);
  user::ProcessEvents();
  EXPECT_EQ(FormsApplication().Newest<TRegister>(), first_);
  EXPECT_EQ(frame_->MDIChildCount(), 1);
}

TEST_F(MdiTest, SwitchingBetweenChildrenActivatesEachOnce) {
  SwitchTo(first_);
  EXPECT_EQ(first_->activations, 2);
  EXPECT_EQ(second_->activations, 1);
  SwitchTo(second_);
  EXPECT_EQ(first_->activations, 2);
  EXPECT_EQ(second_->activations, 2);
  // Clicking the child that is already active is no switch.
  SwitchTo(second_);
  EXPECT_EQ(second_->activations, 2);
}

TEST_F(MdiTest, DialogsAndModalFormsDoNotActivateAgain) {
  // The scripted answer makes the delete button's confirmation return mrYes without showing
  // anything.
  Dialogs().Answer(mrYes);
  user::Click(*second_->SpeedButton4);
  EXPECT_EQ(second_->answer, mrYes);

  // A real message box, closed with Yes as soon as it runs its loop.
  QtDialogService on_screen;
  // Queued before the box runs its loop. It finds the box as the active modal widget and clicks
  // its Yes button, so MessageDlg returns mrYes.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(on_screen.MessageDlg("Confirm", "ต้องการลบข้อมูลนี้ ?", mtConfirmation, mbYesNo), mrYes);
  user::ActivateWindow(*frame_);

  second_->answer = mrNone;
  user::Click(*second_->SpeedButton5);
  EXPECT_EQ(second_->answer, mrOk);
  user::ActivateWindow(*frame_);

  // Neither the message boxes nor the modal picker led to another OnActivate, and second_ is still
  // the active child.
  EXPECT_EQ(second_->activations, 1);
  EXPECT_EQ(first_->activations, 1);
  EXPECT_EQ(frame_->ActiveMDIChild(), second_);
}

TEST_F(MdiTest, AModalFormGivesTheKeyboardBackToTheChildThatOpenedIt) {
  // `behind` holds the first box the frame could hand the focus to.
  auto* behind = FormsApplication().CreateForm<TEntry>();
  auto* front = FormsApplication().CreateForm<TEntry>(280);
  user::ProcessEvents();
  // The box with the focus stays usable, or is turned off before the modal
  // form opens, which leaves the focus on no control.
  for (const bool box_turned_off : {false, true}) {
    SCOPED_TRACE(box_turned_off ? "box turned off" : "box usable");
    user::Click(*front->Edit2);
    if (box_turned_off) front->Edit2->SetEnabled(false);
    auto* picker = FormsApplication().CreateForm<TPicker>();
    QTimer::singleShot(0, [picker] { picker->SetModalResult(mrOk); });
    picker->ShowModal();
    user::ProcessEvents();
    // When the modal form ends, `front` is still the active child, `behind` is not activated
    // again, and the frame window is active again.
    EXPECT_EQ(frame_->ActiveMDIChild(), front);
    EXPECT_EQ(behind->activations, 1) << "the window behind stays behind";
    EXPECT_EQ(seen::HasFocus(*front->Edit2), !box_turned_off);
    EXPECT_EQ(QApplication::activeWindow(), frame_->FormNative().Window()) << "the keyboard goes to the program";
  }
}

TEST_F(MdiTest, TheFrameLosingAndRegainingTheFocusActivatesNothing) {
  // A non-MDI form shown on its own becomes the active window, taking activation away from the
  // frame.
  auto* other = FormsApplication().CreateForm<TPicker>();
  other->Show();
  user::ProcessEvents();
  ASSERT_EQ(QApplication::activeWindow(), other->FormNative().Window());
  user::ActivateWindow(*frame_);
  // The area's own report of such a round trip: no active child, then the same again.
  QMdiArea* area = frame_->FormNative().MdiArea();
  QMdiSubWindow* active = area->activeSubWindow();
  // Clearing the active sub-window and then restoring it is the area's own report of such a round
  // trip. It must not trigger OnActivate on either child.
  area->setActiveSubWindow(nullptr);
  area->setActiveSubWindow(active);
  user::ProcessEvents();
  EXPECT_EQ(second_->activations, 1);
  EXPECT_EQ(first_->activations, 1);
}

TEST_F(MdiTest, ClosingTheActiveChildActivatesTheOther) {
  second_->Close();
  // Closing the active child activates first_ at once, before events are processed, and processing
  // them afterwards adds no second activation.
  EXPECT_EQ(first_->activations, 2);
  EXPECT_EQ(frame_->ActiveMDIChild(), first_);
  user::ProcessEvents();
  EXPECT_EQ(first_->activations, 2);
}

TEST_F(MdiTest, CtrlTabAndCtrlF6MoveBetweenTheOpenWindows) {
  auto* entry = FormsApplication().CreateForm<TEntry>();
  user::ProcessEvents();
  entry->Edit2->SetFocus();
  for (const user::Key key : {user::Key::kTab, user::Key::kF6}) {
    // Each press goes on to a window not yet visited, round all three.
    std::set<TForm*> visited{frame_->ActiveMDIChild()};
    for (int press = 0; press < 2; ++press) {
      user::PressCtrl(key);
      visited.insert(frame_->ActiveMDIChild());
    }
    EXPECT_EQ(visited, (std::set<TForm*>{first_, second_, entry}));
    // With Shift it goes back to the window before.
    TForm* before = frame_->ActiveMDIChild();
    user::PressCtrl(key);
    ASSERT_NE(frame_->ActiveMDIChild(), before);
    // The second argument adds Shift, which goes back to the child that was active before the last
    // press.
    user::PressCtrl(key, true);
    EXPECT_EQ(frame_->ActiveMDIChild(), before);
  }
  while (frame_->ActiveMDIChild() != entry && !HasFailure()) user::PressCtrl(user::Key::kTab);
  EXPECT_TRUE(seen::HasFocus(*entry->Edit2)) << "the window takes the keyboard back where it was";
}

TEST_F(MdiTest, AWindowActivatedAgainWhereNoControlHadTheKeyboardShowsItOnItsFirstBoxNotOnItsQuitButton) {
  struct Case {
    const char* way;
    std::function<void(TForm& entry)> away_and_back;
  };
  // Makes a way of leaving `entry` and coming back: one press that must move to another child,
  // then up to three more presses until `entry` is active again.
  auto round_by = [this](user::Key key) {
    return [this, key](TForm& entry) {
      user::PressCtrl(key);
      ASSERT_NE(frame_->ActiveMDIChild(), &entry);
      for (int press = 0; press < 3 && frame_->ActiveMDIChild() != &entry; ++press) user::PressCtrl(key);
    };
  };
  for (const Case& c : {Case{"Ctrl+Tab", round_by(user::Key::kTab)}, Case{"Ctrl+F6", round_by(user::Key::kF6)},
                        Case{"the window in front closed", [](TForm&) {
                               // The third way opens a register child in front and closes it with
                               // its close box, which brings `entry` back to the front.
                               auto* other = FormsApplication().CreateForm<TRegister>(120);
                               user::ProcessEvents();
                               user::ClickCloseBox(*other);
                               user::ProcessEvents();
                             }}}) {
    auto* entry = FormsApplication().CreateForm<TEntry>();
    // The quit button has tab order 0, ahead of Edit1, and SetDiscards is set on it. Even so, the
    // test expects the focus to come back on Edit1.
    auto* quit = new TButton(entry);
    quit->SetParent(entry);
    quit->SetBounds(330, 40, 60, 24);
    quit->SetCaption("เลิก");
    quit->SetDiscards(true);
    quit->SetTabOrder(0);
    user::ProcessEvents();
    entry->Edit2->SetFocus();
    // Outside any handler: the window keeps the focus with no control.
    entry->Edit2->SetEnabled(false);
    c.away_and_back(*entry);
    ASSERT_EQ(frame_->ActiveMDIChild(), entry) << c.way;
    EXPECT_TRUE(seen::HasFocus(*entry->Edit1)) << c.way;
    EXPECT_TRUE(seen::ShowsFocusOnAControl(*entry)) << c.way;
    // Each case closes its entry and processes events, so the next case starts with only the two
    // register children.
    entry->Close();
    user::ProcessEvents();
  }
}

TEST_F(MdiTest, AWindowThatOpensShowsTheFocusOnItsFirstControl) {
  auto* entry = FormsApplication().CreateForm<TEntry>();
  user::ProcessEvents();
  // A newly opened window must put the focus on Edit1, its first box in tab order, and show the
  // cue there.
  EXPECT_TRUE(seen::HasFocus(*entry->Edit1));
  EXPECT_TRUE(seen::ShowsFocusOnAControl(*entry));
}

TEST_F(MdiTest, CtrlF4ClosesTheActiveWindowOnlyWhenItHasACloseBox) {
  // Each window has a box that takes the keys and frees itself when closed.
  auto alive = [](const TForm* form) {
    const std::vector<TForm*>& forms = FormsApplication().Forms();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
  };
  // Adds an edit box to take the keys and sets caFree, so a close by Ctrl+F4 frees the form.
  auto typing_in = [](TForm* form) {
    auto* edit = new TEdit(form);
    form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    return edit;
  };
  // An about box: a child without border icons, so without a close box.
  auto* about = FormsApplication().CreateForm<TPicker>();
  about->SetFormStyle(fsMDIChild);
  about->SetBorderStyle(bsSingle);
  // With no border icons the child has no close box. Ctrl+F4 in it must leave it alive and on
  // screen.
  about->SetBorderIcons({});
  TEdit* about_edit = typing_in(about);
  about->Show();
  about_edit->SetFocus();
  user::PressCtrlF4();
  ASSERT_TRUE(alive(about));
  EXPECT_TRUE(seen::OnScreen(*about));

  TEdit* register_edit = typing_in(second_);
  user::Click(*second_);
  register_edit->SetFocus();
  // The register child has a close box, so Ctrl+F4 frees it while the about box stays.
  user::PressCtrlF4();
  EXPECT_FALSE(alive(second_));
  EXPECT_TRUE(alive(about));

  // A window of its own, shown modally, with its close box.
  auto* picker = FormsApplication().CreateForm<TPicker>();
  TEdit* picker_edit = typing_in(picker);
  // The callback runs once the picker is shown modally. There Ctrl+F4 closes it, ShowModal returns
  // mrCancel, and after events the picker is freed, while the frame stays on screen.
  seen::OnModalForm([picker_edit](TForm&) {
    picker_edit->SetFocus();
    user::PressCtrlF4();
  });
  EXPECT_EQ(picker->ShowModal(), mrCancel);
  user::ProcessEvents();
  EXPECT_FALSE(alive(picker));
  EXPECT_TRUE(seen::OnScreen(*frame_));
}

TEST_F(MdiTest, ClosingTheFrameFreesEveryChild) {
  // Closing the frame ends the program at once. Processing events then frees every child.
  frame_->Close();
  EXPECT_TRUE(FormsApplication().Terminated());
  user::ProcessEvents();
  EXPECT_EQ(FormsApplication().Newest<TRegister>(), nullptr);
  EXPECT_EQ(frame_->MDIChildCount(), 0);
}

using MdiFrameTest = UiTest;

TEST_F(MdiFrameTest, AChildNeedsAnMdiFrame) {
  // Only a plain top-level form exists, with no MDI frame, so creating an MDI child throws
  // EInvalidOperation and leaves no TRegister alive.
  FormsApplication().CreateForm<TPicker>()->Show();
  EXPECT_THROW(FormsApplication().CreateForm<TRegister>(), EInvalidOperation);
  EXPECT_EQ(FormsApplication().Newest<TRegister>(), nullptr);
}

}  // namespace
