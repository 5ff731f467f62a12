/*
 * Shows message boxes and an input query through Qt dialogs, and opens files or URLs with the
 * system. Each dialog takes the active window as its parent and gets button captions from
 * ButtonCaption, OkCaption or CancelCaption. FitTitle then widens it so the title fits. Each
 * dialog runs modally between WorkPlace::Now and GiveBack, so the keyboard's place in the program
 * is recorded before the box takes it and restored afterwards. MessageDlg uses the kButtons table
 * in both directions: to add the requested buttons and to turn the clicked Qt button back into a
 * modal result.
 */
#include "platform/ui/internal/QtDialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <array>
#include <utility>

#include "platform/rtl/Application.h"
#include "platform/ui/internal/QtSupport.h"
#include "platform/ui/internal/ThaiDialogs.h"
#include "platform/ui/internal/WorkPlace.h"

namespace {

// mtCustom, like any value not listed, shows no icon.
QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
    case mtCustom:
      break;
  }
  return QMessageBox::NoIcon;
}

// Each button kind MessageDlg can offer, paired with its Qt standard button. The table is searched
// both when adding buttons and when mapping exec's result back.
constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 7> kButtons{{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
}};

// Makes the box at least as wide as the title bar needs for its whole title:
// the title in bold, as title bars print it, beside the bar's icon and its
// three buttons, each about a line of the title high. Qt sizes a box by its
// text alone, so a short message under a long title cut the title.
void FitTitle(QMessageBox& box) {
  QFont bold = box.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // The title advance plus four slots of a line height and 4 pixels each, for the icon and the
  // three buttons. For example, a 200-pixel title in a 16-pixel-high font gives 200 + 4 × 20 =
  // 280.
  const int width = metrics.horizontalAdvance(box.windowTitle()) + 4 * (metrics.height() + 4);
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  // A box whose layout is not a grid keeps the size Qt gives it.
  if (grid == nullptr) return;
  // The zero-height spacer goes in a new bottom row that spans every column, so it widens the box
  // without adding height.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace

void QtDialogService::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, ToQString(Application().Title()), WithLineBreaks(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  // Only the caption of Qt's OK button is replaced; its role stays Qt's.
  box.button(QMessageBox::Ok)->setText(ButtonCaption(mbOK));
  FitTitle(box);
  // The place is recorded before exec so that it is still the program's own one, not the box's.
  const WorkPlace work_place = WorkPlace::Now();
  box.exec();
  work_place.GiveBack(/*focus_on_a_control=*/false);
}

TModalResult QtDialogService::MessageDlg(const std::string& caption, const std::string& text,
                                         TMsgDlgType type, TMsgDlgButtons buttons) {
  QMessageBox box(IconOf(type), ToQString(caption), WithLineBreaks(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  for (const auto& [button, standard] : kButtons) {
    if (buttons.Contains(button)) box.addButton(standard)->setText(ButtonCaption(button));
  }
  FitTitle(box);
  const WorkPlace work_place = WorkPlace::Now();
  // For a box built from standard buttons, exec returns the StandardButton that was clicked.
  const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
  work_place.GiveBack(/*focus_on_a_control=*/false);
  for (const auto& [button, standard] : kButtons) {
    if (standard == chosen) return ModalResultOf(button);
  }
  // A result found in no table entry counts as Cancel when Cancel was offered, and as no result
  // otherwise.
  return buttons.Contains(mbCancel) ? mrCancel : mrNone;
}

bool QtDialogService::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  QInputDialog box(QApplication::activeWindow());
  box.setWindowTitle(ToQString(caption));
  box.setLabelText(WithLineBreaks(prompt));
  box.setTextValue(ToQString(value));
  box.setOkButtonText(OkCaption());
  box.setCancelButtonText(CancelCaption());
  const WorkPlace work_place = WorkPlace::Now();
  const bool accepted = box.exec() == QDialog::Accepted;
  work_place.GiveBack(/*focus_on_a_control=*/false);
  // On cancel, value keeps what the caller passed in.
  if (!accepted) return false;
  value = FromQString(box.textValue());
  return true;
}

bool QtDialogService::OpenWithSystem(const std::string& target) {
  const QString text = ToQString(target);
  // Text containing "://" is taken as a URL. Anything else is a local path made absolute against
  // the current directory, so "report.pdf" becomes a file URL in that directory.
  const QUrl url = text.contains(QLatin1String("://"))
                       ? QUrl(text)
                       : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  // Returns whether Qt could hand the URL to a program.
  return QDesktopServices::openUrl(url);
}
