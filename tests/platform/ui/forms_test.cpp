// Forms: creation, closing with each action, modal results, deferred freeing,
// the exception guard and what the application object does for windows.
#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/QtDialogService.h"
#include "tests/platform/ui/support/Grab.h"
#include "tests/platform/ui/support/UiTest.h"

namespace {

// A form that records its life in a log the test owns.
class TLoggedForm : public TForm {
 public:
  // Button1 is owned by the form. OnCreate logs whether the form was showing at that moment.
  // OnClose logs, writes chosen and hands back close_action as the action. The destructor logs
  // "free", so tests can see exactly when the form is freed relative to their own steps.
  TLoggedForm(TComponent* owner, std::vector<std::string>* log)
      : TForm(owner), log_(log), Button1(new TButton(this)) {
    SetBounds(0, 0, 300, 200);
    Button1->SetCaption("OK");
    OnCreate = [this](TObject*) {
      log_->push_back(std::string("create, visible ") + (Showing() ? "1" : "0"));
    };
    OnActivate = [this](TObject*) { log_->push_back("activate"); };
    OnClose = [this](TObject*, TCloseAction& action) {
      log_->push_back("close");
      chosen = "P0001";
      action = close_action;
    };
  }
  ~TLoggedForm() override { log_->push_back("free"); }

  // The action OnClose returns. Tests set it to caFree or caNone before closing.
  TCloseAction close_action = caHide;
  // Written by OnClose. It is read after ShowModal returns to show the form's fields are still
  // alive.
  std::string chosen;
  std::vector<std::string>* log_;
  TButton* Button1;
};

class FormsTest : public UiTest {
 protected:
  // Outlives the forms, which the fixture frees after the test body.
  std::vector<std::string> log;
};

TEST_F(FormsTest, CreateFormRunsFormCreateBeforeTheFirstShow) {
  // The first form created becomes the main form. OnCreate runs during creation, while the form is
  // not yet showing.
  auto* form = FormsApplication().CreateForm<TLoggedForm>(&log);
  EXPECT_EQ(FormsApplication().MainForm(), form);
  EXPECT_FALSE(form->Showing());
  form->Show();
  user::ProcessEvents();
  form->Hide();
  // Showing again after a hide activates the form again, hence the second "activate".
  form->Show();
  EXPECT_EQ(log, (std::vector<std::string>{"create, visible 0", "activate", "activate"}));
}

TEST_F(FormsTest, CloseDoesWhatTheActionSays) {
  struct Case {
    TCloseAction action;
    bool visible;
    bool freed;
  };
  // The caHide case leaves the form hidden but alive. The caFree case frees it once events run,
  // and the caNone case keeps it showing.
  for (const Case& c : {Case{caHide, false, false}, Case{caFree, false, true}, Case{caNone, true, false}}) {
    SCOPED_TRACE(static_cast<int>(c.action));
    // A plain form created first is the main form, so closing the logged form does not end the
    // run.
    FormsApplication().CreateForm<TForm>()->Show();  // the main form
    auto* form = FormsApplication().CreateForm<TLoggedForm>(&log);
    form->close_action = c.action;
    form->Show();
    form->Close();
    EXPECT_EQ(form->Showing(), c.visible);
    EXPECT_EQ(log.back(), "close");  // a freed form lives on until the event loop runs
    user::ProcessEvents();
    EXPECT_EQ(log.back() == "free", c.freed);
    EXPECT_EQ(FormsApplication().Newest<TLoggedForm>() == nullptr, c.freed);
    // Frees every form so the next case starts over with a new main form.
    Application().DestroyComponents();
  }
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheRun) {
  // This is the only form, so it is the main form and closing it marks the application terminated.
  auto* form = FormsApplication().CreateForm<TLoggedForm>(&log);
  form->Show();
  form->Close();
  EXPECT_TRUE(FormsApplication().Terminated());
  form->close_action = caNone;
}

TEST_F(FormsTest, ShowModalReturnsTheResultAfterFormCloseRan) {
  FormsApplication().CreateForm<TForm>()->Show();
  // A plain form is created first, so the picker is not the main form.
  auto* picker = FormsApplication().CreateForm<TLoggedForm>(&log);
  picker->close_action = caFree;
  picker->Button1->SetModalResult(mrOk);
  // The timer fires only inside ShowModal's own loop, so the click lands while the form is modal.
  // The button's modal result closes it with mrOk.
  QTimer::singleShot(0, [picker] { user::Click(*picker->Button1); });
  EXPECT_EQ(picker->ShowModal(), mrOk);
  // The form is freed only when control is back in the event loop: the caller
  // still reads what FormClose wrote.
  EXPECT_EQ(picker->chosen, "P0001");
  EXPECT_EQ(log, (std::vector<std::string>{"create, visible 0", "activate", "close"}));
  user::ProcessEvents();
  EXPECT_EQ(log.back(), "free");
}

TEST_F(FormsTest, ClosingAModalFormCancelsAndOnCloseMayRefuse) {
  FormsApplication().CreateForm<TForm>()->Show();
  auto* picker = FormsApplication().CreateForm<TLoggedForm>(&log);
  picker->close_action = caNone;
  // The first Close is refused by caNone. The nested timer then checks that the form still shows,
  // allows hiding and closes again. A close with no modal result makes ShowModal return mrCancel.
  QTimer::singleShot(0, [picker] {
    picker->Close();
    QTimer::singleShot(0, [picker] {
      EXPECT_TRUE(picker->Showing());
      picker->close_action = caHide;
      picker->Close();
    });
  });
  EXPECT_EQ(picker->ShowModal(), mrCancel);
  EXPECT_FALSE(picker->Showing());
  EXPECT_EQ(std::count(log.begin(), log.end(), "close"), 2);
  // The block throws EInvalidOperation: ShowModal is called on a form that Show has just made
  // visible.
  EXPECT_THROW(
      {
        picker->Show();
        picker->ShowModal();
      },
      EInvalidOperation);
}

TEST_F(FormsTest, AFormReleasedInItsOwnHandlerOutlivesTheHandler) {
  FormsApplication().CreateForm<TForm>()->Show();
  auto* form = FormsApplication().CreateForm<TLoggedForm>(&log);
  form->Show();
  // Release inside the form's own handler defers the free. The handler goes on writing the form's
  // fields, and "free" is logged only after "still here", by the time user::Click returns.
  form->Button1->OnClick = [form](TObject*) {
    form->Release();
    form->chosen = "still here";
    form->log_->push_back(form->chosen);
  };
  user::Click(*form->Button1);
  EXPECT_EQ(log, (std::vector<std::string>{"create, visible 0", "activate", "still here", "free"}));
}

TEST_F(FormsTest, AnExceptionInAHandlerIsShownAndTheFormStillAnswers) {
  auto* form = FormsApplication().CreateForm<TLoggedForm>(&log);
  form->Show();
  int clicks = 0;
  // The first click throws an Exception, the second an EAbort, and the third returns normally.
  form->Button1->OnClick = [&clicks](TObject*) {
    if (++clicks == 1) throw Exception("ไม่สามารถบันทึกข้อมูลได้");
    if (clicks == 2) throw EAbort();
  };
  // Queues the answer for the error box the first exception brings up. That exception is shown as
  // one mtError dialog carrying its message.
  Dialogs().Answer(mrOk);
  user::Click(*form->Button1);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "ไม่สามารถบันทึกข้อมูลได้");
  EXPECT_EQ(Dialogs().Transcript()[0].type, mtError);
  user::Click(*form->Button1);  // the silent abort shows nothing
  user::Click(*form->Button1);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_TRUE(form->Showing());
}

TEST_F(FormsTest, AnExceptionInFormCreateIsShownAndTheFormIsStillMade) {
  // OnCreate throws during CreateForm. The message is shown once, and the form is still returned
  // and registered as the newest TBroken.
  class TBroken : public TForm {
   public:
    explicit TBroken(TComponent* owner) : TForm(owner) {
      OnCreate = [](TObject*) { throw Exception("Database file dat_temple.vtr not found"); };
    }
  };
  Dialogs().Answer(mrOk);
  TBroken* form = FormsApplication().CreateForm<TBroken>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FormsApplication().Newest<TBroken>(), form);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "Database file dat_temple.vtr not found");
}

TEST_F(FormsTest, ChildrenTakeTheFormsColourAndFont) {
  auto* form = FormsApplication().CreateForm<TForm>();
  // The label and edit sit on a panel that sits on the form. The form's colour and font reach the
  // label through the panel, while the edit keeps clWindow.
  auto* panel = new TPanel(form);
  auto* label = new TLabel(panel);
  auto* edit = new TEdit(panel);
  TFont font;
  font.SetName("CordiaUPC");
  font.SetHeight(19);
  form->SetFont(font);
  // 4210688 is 0x404000. Read with red in the low byte, that is red 0, green 64 and blue 64, the
  // QColor checked below.
  form->SetColor(4210688);
  EXPECT_EQ(label->Color(), 4210688);
  EXPECT_EQ(label->Font(), font);
  EXPECT_EQ(edit->Color(), clWindow);
  const QWidget* label_widget = label->Native().Widget();
  EXPECT_EQ(label_widget->palette().color(QPalette::Window), QColor(0, 64, 64));
  EXPECT_EQ(label_widget->font().family(), "Umpush");
  EXPECT_EQ(label_widget->font().pixelSize(), 12);
  // A colour set on the label itself overrides the inherited one, both in Color() and in the
  // widget's palette.
  label->SetColor(clYellow);
  EXPECT_EQ(label->Color(), clYellow);
  EXPECT_EQ(label_widget->palette().color(QPalette::Window), QColor(255, 255, 0));
}

TEST_F(FormsTest, PanelsAndGroupsHideWhatLiesUnderThem) {
  auto* form = FormsApplication().CreateForm<TForm>();
  form->SetBounds(0, 0, 400, 200);
  form->SetColor(clWhite);
  std::vector<TLabel*> covered;
  // The labels go at (20, 30) and (20, 130). The panel (y 0 to 80) and the group box (y 100 to
  // 180) are created after them and cover both.
  for (int top : {10, 110}) {
    auto* label = new TLabel(form);
    label->SetBounds(20, top + 20, 0, 0);
    label->SetCaption("ค้นหาโดยรหัส");
    covered.push_back(label);
  }
  auto* panel = new TPanel(form);
  panel->SetBounds(0, 0, 300, 80);
  panel->SetBevelOuter(bvNone);
  auto* group = new TGroupBox(form);
  group->SetBounds(0, 100, 300, 80);
  form->Show();
  user::ProcessEvents();
  const QImage grab = form->FormNative().Client()->grab().toImage();
  // No ink may show within either label's geometry in the form's client grab.
  for (const TLabel* label : covered)
    EXPECT_EQ(InkedPixels(grab, label->Native().Widget()->geometry()), 0) << "shows through at " << label->Top();
}

TEST_F(FormsTest, DisablingAPanelDisablesWhatIsOnIt) {
  auto* form = FormsApplication().CreateForm<TForm>();
  auto* panel = new TPanel(form);
  auto* edit = new TEdit(panel);
  form->Show();
  // Disabling the panel disables the edit's widget and takes focus from it. Re-enabling restores
  // the widget.
  panel->SetEnabled(false);
  EXPECT_FALSE(edit->Native().Widget()->isEnabled());
  EXPECT_FALSE(edit->CanFocus());
  panel->SetEnabled(true);
  EXPECT_TRUE(edit->Native().Widget()->isEnabled());
}

TEST_F(FormsTest, AlignedControlsShareTheClientArea) {
  auto* form = FormsApplication().CreateForm<TForm>();
  form->SetBounds(0, 0, 400, 300);
  auto* top = new TPanel(form);
  auto* bottom = new TPanel(form);
  auto* client = new TPanel(form);
  // The form's client area is 400 × 300. Top takes 40 at full width and bottom takes 30 at y 270.
  // The client panel fills the rest: 300 − 40 − 30 = 230 high, from y 40.
  top->SetHeight(40);
  top->SetAlign(alTop);
  bottom->SetHeight(30);
  bottom->SetAlign(alBottom);
  client->SetAlign(alClient);
  EXPECT_EQ(top->Width(), 400);
  EXPECT_EQ(client->Top(), 40);
  EXPECT_EQ(client->Height(), 300 - 40 - 30);
  EXPECT_EQ(bottom->Top(), 270);
  // With the top panel hidden, the client panel moves up to y 0.
  top->Hide();
  EXPECT_EQ(client->Top(), 0);
}

TEST_F(FormsTest, ASingleBorderFixesTheSizeAndPositionsApply) {
  auto* form = FormsApplication().CreateForm<TForm>();
  form->SetBounds(0, 0, 312, 118);
  // A single border fixes the window's size, so its minimum equals its maximum. An empty icon set
  // removes the minimise button. Screen centring puts the form's centre within one pixel of the
  // available area's centre.
  form->SetBorderStyle(bsSingle);
  form->SetBorderIcons({});
  form->SetPosition(poScreenCenter);
  form->Show();
  const QWidget* window = form->FormNative().Window();
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  EXPECT_NEAR(form->Left() + form->Width() / 2, screen.center().x(), 1);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(FormsTest, AClientSizeSetBeforeTheFirstShowIsTheClientAreaShown) {
  auto* form = FormsApplication().CreateForm<TForm>();
  // The client size is set before the first show, so the client widget is exactly 312 × 118
  // whatever the frame adds.
  form->SetClientWidth(312);
  form->SetClientHeight(118);
  form->Show();
  user::ProcessEvents();
  EXPECT_EQ(form->FormNative().Client()->width(), 312);
  EXPECT_EQ(form->FormNative().Client()->height(), 118);
}

TEST_F(FormsTest, ShowPlacesTheFormAndFocusesItsActiveControl) {
  auto* main = FormsApplication().CreateForm<TForm>();
  main->SetCaption("ทะเบียนพระ - นักบวช");
  main->SetBounds(100, 100, 600, 400);
  main->Show();
  auto* dialog = FormsApplication().CreateForm<TForm>();
  dialog->SetBounds(0, 0, 216, 118);
  // The main form spans 100..700 by 100..500, so its centre is (400, 300). The dialog is centred
  // there within a pixel.
  dialog->SetPosition(poMainFormCenter);
  auto* first = new TEdit(dialog);
  auto* second = new TEdit(dialog);
  // The active control set before Show is the one that gets focus when the form appears.
  dialog->SetActiveControl(second);
  dialog->Show();
  user::ProcessEvents();
  EXPECT_EQ(main->Caption(), "ทะเบียนพระ - นักบวช");
  EXPECT_NEAR(dialog->Left() + dialog->Width() / 2, 400, 1);
  EXPECT_NEAR(dialog->Top() + dialog->Height() / 2, 300, 1);
  EXPECT_TRUE(second->Focused());
  EXPECT_FALSE(first->Focused());
  EXPECT_EQ(dialog->ActiveControl(), second);

  auto* maximised = FormsApplication().CreateForm<TForm>();
  // A maximised state set before Show is kept through Show and applied to the native window.
  maximised->SetWindowState(wsMaximized);
  EXPECT_EQ(maximised->WindowState(), wsMaximized);
  maximised->Show();
  EXPECT_EQ(maximised->WindowState(), wsMaximized);
  EXPECT_TRUE(maximised->FormNative().Window()->isMaximized());
}

TEST_F(FormsTest, TheWaitWindowCanDisableTheOtherWindowsAndMinimiseTheApplication) {
  auto* main = FormsApplication().CreateForm<TForm>();
  auto* other = FormsApplication().CreateForm<TForm>();
  auto* wait = FormsApplication().CreateForm<TForm>();
  main->Show();
  other->Show();
  wait->Show();
  // Every shown window except wait is disabled, and the list of them is returned. other is deleted
  // while still in that list, yet EnableTaskWindows still re-enables main.
  const TTaskWindowList disabled = FormsApplication().DisableTaskWindows(wait);
  EXPECT_FALSE(main->FormNative().Window()->isEnabled());
  EXPECT_FALSE(other->FormNative().Window()->isEnabled());
  EXPECT_TRUE(wait->FormNative().Window()->isEnabled());
  delete other;
  FormsApplication().EnableTaskWindows(disabled);
  EXPECT_TRUE(main->FormNative().Window()->isEnabled());

  int restored = 0;
  // The handler captures a local by reference, so it is cleared at the end before the local goes
  // away.
  FormsApplication().OnRestore = [&restored](TObject*) { ++restored; };
  FormsApplication().Minimize();
  EXPECT_TRUE(FormsApplication().Minimized());
  FormsApplication().Restore();
  EXPECT_FALSE(FormsApplication().Minimized());
  EXPECT_EQ(restored, 1);
  FormsApplication().OnRestore = nullptr;

  // The hourglass is a Qt override cursor with the wait shape. crDefault removes the override
  // entirely rather than pushing an arrow.
  FormsApplication().SetCursor(crHourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  FormsApplication().SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FormsTest, TheActiveFormIsTheWindowTheUserActivatedLast) {
  auto* main = FormsApplication().CreateForm<TForm>();
  auto* other = FormsApplication().CreateForm<TForm>();
  main->Show();
  other->Show();
  user::ActivateWindow(*main);
  EXPECT_EQ(FormsApplication().ActiveForm(), main);
  user::ActivateWindow(*other);
  EXPECT_EQ(FormsApplication().ActiveForm(), other);
  // Each form's serial is distinct and finds that same form again.
  EXPECT_EQ(FormsApplication().FormBySerial(other->Serial()), other);
  EXPECT_NE(main->Serial(), other->Serial());
}

TEST_F(FormsTest, ARestoreHandlerMayReplaceItselfWhileItRuns) {
  auto* main = FormsApplication().CreateForm<TForm>();
  main->Show();
  std::vector<std::string> ran;
  const std::string first = "the handler that replaced itself";
  // The running handler assigns its own replacement. The `first` it captured by value must still
  // be readable afterwards, and the next restore runs only the successor.
  FormsApplication().OnRestore = [&ran, first](TObject*) {
    FormsApplication().OnRestore = [&ran](TObject*) { ran.push_back("its successor"); };
    ran.push_back(first);  // the replaced handler's own state, still there
  };
  FormsApplication().Minimize();
  FormsApplication().Restore();
  FormsApplication().Minimize();
  FormsApplication().Restore();
  EXPECT_EQ(ran, (std::vector<std::string>{first, "its successor"}));
  FormsApplication().OnRestore = nullptr;
}

TEST_F(FormsTest, ApplicationProcessMessagesRunsTheQtLoop) {
  bool ran = false;
  // A zero-delay timer runs only when Qt's loop is entered, so ran proves ProcessMessages entered
  // it.
  QTimer::singleShot(0, [&ran] { ran = true; });
  Application().ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST_F(FormsTest, ScriptedDialogsAnswerAndRecord) {
  // Each Answer or input script is consumed by the next dialog. CancelInput makes InputBox return
  // its default, "000001", while AnswerInput supplies the text entered.
  Dialogs().Answer(mrNo);
  EXPECT_EQ(MessageDlg("ต้องการลบข้อมูลนี้ ?", mtConfirmation, mbYesNo), mrNo);
  Dialogs().CancelInput();
  EXPECT_EQ(InputBox("ค้นหา", "เลขที่เอกสาร", "000001"), "000001");
  Dialogs().AnswerInput("000123");
  EXPECT_EQ(InputBox("ค้นหา", "เลขที่เอกสาร", "000001"), "000123");
  Dialogs().Answer(mrOk);
  ShowMessage("User Name = admin\rPassword = 8052");
  // Opening with the system is recorded under Opened, not in the transcript, which therefore holds
  // four entries.
  OpenWithSystem("HB_Orvane.html");

  const auto& transcript = Dialogs().Transcript();
  ASSERT_EQ(transcript.size(), 4u);
  EXPECT_EQ(transcript[0].kind, DialogRecord::Kind::MessageDlg);
  EXPECT_EQ(transcript[0].text, "ต้องการลบข้อมูลนี้ ?");
  // A confirmation with no caption given is titled "Confirm".
  EXPECT_EQ(transcript[0].caption, "Confirm");
  EXPECT_EQ(transcript[0].buttons, mbYesNo);
  EXPECT_EQ(transcript[0].result, mrNo);
  EXPECT_EQ(transcript[1].result, mrCancel);
  EXPECT_EQ(transcript[2].input, "000123");
  EXPECT_EQ(transcript[3].text, "User Name = admin\rPassword = 8052");
  EXPECT_EQ(Dialogs().Opened(), std::vector<std::string>{"HB_Orvane.html"});
}

TEST_F(FormsTest, MessageBoxesOnScreenBreakLinesAtCrAndReturnTheButton) {
  QtDialogService on_screen;
  QString shown;
  // This runs inside the real message box's modal loop. It records the shown text and presses No,
  // which MessageDlg returns as mrNo.
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(on_screen.MessageDlg("Confirm", "หลังจากปิดโปรแกรมนี้แล้ว\r\rอ่านวิธีสำรองข้อมูลได้ที่ Help", mtConfirmation,
                                 mbYesNoCancel),
            mrNo);
  // Each \r in the message becomes \n, so the two \r become a blank line.
  EXPECT_EQ(shown, QString::fromUtf8("หลังจากปิดโปรแกรมนี้แล้ว\n\nอ่านวิธีสำรองข้อมูลได้ที่ Help"));

  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->reject();
  });
  std::string value = "000001";
  // A rejected input dialog returns false and leaves value as it was.
  EXPECT_FALSE(on_screen.InputQuery("ค้นหา", "เลขที่", value));
  EXPECT_EQ(value, "000001");
}

TEST_F(FormsTest, AMessageBoxOnScreenIsAsWideAsItsTitleBarNeeds) {
  // A program's title over short messages, as a clerk meets them.
  const std::string title = "Quill Orvane2.02 <DONATE>";
  // The previous title is put back at the end, so later tests see the title they had.
  const std::string previous = Application().Title();
  Application().SetTitle(title);
  QtDialogService on_screen;
  const std::function<void()> shows[] = {
      [&on_screen] { on_screen.ShowMessage("ไม่พบ"); },
      [&on_screen, &title] { on_screen.MessageDlg(title, "ลบ ?", mtConfirmation, mbYesNo); },
  };
  // Covers ShowMessage and a MessageDlg with the title as caption. In each, the box must be at
  // least as wide as the bold title plus three line-high buttons.
  for (const auto& show : shows) {
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // The title bar prints the title in bold beside its three buttons, each at least a line high.
      QFont bold = box->font();
      bold.setBold(true);
      const QFontMetrics metrics(bold);
      needed = metrics.horizontalAdvance(box->windowTitle()) + 3 * metrics.height();
      width = box->width();
      box->reject();
    });
    show();
    EXPECT_GE(width, needed);
    // needed stays 0 unless the timer found the box, so this also proves the check ran.
    EXPECT_GT(needed, 0);
  }
  Application().SetTitle(previous);
}

TEST_F(FormsTest, MessageAndInputBoxesOnScreenCaptionTheirButtonsInThai) {
  struct Case {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    const char* caption;
  };
  const Case cases[] = {
      {mbYes, QMessageBox::Yes, "ใช่"},        {mbNo, QMessageBox::No, "ไม่ใช่"},
      {mbOK, QMessageBox::Ok, "ตกลง"},         {mbCancel, QMessageBox::Cancel, "ยกเลิก"},
      {mbAbort, QMessageBox::Abort, "ยุติ"},   {mbRetry, QMessageBox::Retry, "ลองใหม่"},
      {mbIgnore, QMessageBox::Ignore, "ละเว้น"},
  };
  QtDialogService on_screen;
  // Each box carries one button. Clicking it must give that button's modal result and show its
  // Thai caption.
  for (const Case& c : cases) {
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      ASSERT_EQ(box->buttons().size(), 1);
      shown = box->button(c.standard)->text();
      box->button(c.standard)->click();
    });
    EXPECT_EQ(on_screen.MessageDlg("Confirm", "ต้องการลบข้อมูลนี้ ?", mtConfirmation, {c.button}),
              ModalResultOf(c.button));
    EXPECT_EQ(shown, QString::fromUtf8(c.caption));
  }

  QString ok;
  QTimer::singleShot(0, [&ok] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    ok = box->button(QMessageBox::Ok)->text();
    box->button(QMessageBox::Ok)->click();
  });
  on_screen.ShowMessage("บันทึกเรียบร้อย");
  EXPECT_EQ(ok, QString::fromUtf8("ตกลง"));

  std::vector<QString> input_buttons;
  // Reads the input dialog's button captions, types "000123" and presses OK, so InputQuery returns
  // true with the new value.
  QTimer::singleShot(0, [&input_buttons] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons()) input_buttons.push_back(button->text());
    box->findChild<QLineEdit*>()->setText("000123");
    buttons->button(QDialogButtonBox::Ok)->click();
  });
  std::string value = "000001";
  EXPECT_TRUE(on_screen.InputQuery("กำหนดเลขที่ใบสำคัญครั้งแรก", "เลขจำนวน 6 หลัก", value));
  EXPECT_EQ(value, "000123");
  // Sorting makes the comparison independent of the order the buttons are laid out in.
  std::sort(input_buttons.begin(), input_buttons.end());
  EXPECT_EQ(input_buttons, (std::vector<QString>{QString::fromUtf8("ตกลง"), QString::fromUtf8("ยกเลิก")}));
}

// With no answer queued, a scripted dialog records a non-fatal failure whose message includes the
// dialog's text or prompt.
TEST_F(FormsTest, ADialogWithoutAQueuedAnswerFailsTheTestNamingIt) {
  EXPECT_NONFATAL_FAILURE(MessageDlg("ไม่พบรายการนี้...", mtInformation, mbOKOnly), "ไม่พบรายการนี้...");
  EXPECT_NONFATAL_FAILURE(InputBox("x", "เลขที่เอกสาร", "1"), "เลขที่เอกสาร");
}

}  // namespace
