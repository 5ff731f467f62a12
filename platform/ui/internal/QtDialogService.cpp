#include "platform/ui/internal/QtDialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <array>
#include <utility>

#include "platform/rtl/Application.h"
#include "platform/ui/internal/QtSupport.h"
#include "platform/ui/internal/ThaiDialogs.h"

namespace {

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

constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 7> kButtons{{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
}};

}  // namespace

void QtDialogService::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, ToQString(Application().Title()), WithLineBreaks(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.button(QMessageBox::Ok)->setText(ButtonCaption(mbOK));
  box.exec();
}

TModalResult QtDialogService::MessageDlg(const std::string& caption, const std::string& text,
                                         TMsgDlgType type, TMsgDlgButtons buttons) {
  QMessageBox box(IconOf(type), ToQString(caption), WithLineBreaks(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  for (const auto& [button, standard] : kButtons) {
    if (buttons.Contains(button)) box.addButton(standard)->setText(ButtonCaption(button));
  }
  const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& [button, standard] : kButtons) {
    if (standard == chosen) return ModalResultOf(button);
  }
  return buttons.Contains(mbCancel) ? mrCancel : mrNone;
}

bool QtDialogService::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  QInputDialog box(QApplication::activeWindow());
  box.setWindowTitle(ToQString(caption));
  box.setLabelText(WithLineBreaks(prompt));
  box.setTextValue(ToQString(value));
  box.setOkButtonText(OkCaption());
  box.setCancelButtonText(CancelCaption());
  if (box.exec() != QDialog::Accepted) return false;
  value = FromQString(box.textValue());
  return true;
}

bool QtDialogService::OpenWithSystem(const std::string& target) {
  const QString text = ToQString(target);
  const QUrl url = text.contains(QLatin1String("://"))
                       ? QUrl(text)
                       : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  return QDesktopServices::openUrl(url);
}
