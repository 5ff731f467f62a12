#include "platform/ui/internal/ThaiDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QToolButton>
#include <QUrl>
#include <array>
#include <utility>

namespace {

const char* const kOk = "ตกลง";
const char* const kCancel = "ยกเลิก";

// The file dialog's tool buttons, by the names Qt gives them.
constexpr std::array<std::pair<const char*, const char*>, 6> kToolTips{{
    {"backButton", "ย้อนกลับ"},
    {"forwardButton", "ไปข้างหน้า"},
    {"toParentButton", "ขึ้นไปหนึ่งระดับ"},
    {"newFolderButton", "สร้างโฟลเดอร์ใหม่"},
    {"listModeButton", "แสดงเป็นรายการ"},
    {"detailModeButton", "แสดงรายละเอียด"},
}};

}  // namespace

QString ButtonCaption(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return QString::fromUtf8("ใช่");
    case mbNo:
      return QString::fromUtf8("ไม่ใช่");
    case mbOK:
      return QString::fromUtf8(kOk);
    case mbCancel:
      return QString::fromUtf8(kCancel);
    case mbAbort:
      return QString::fromUtf8("ยุติ");
    case mbRetry:
      return QString::fromUtf8("ลองใหม่");
    case mbIgnore:
      return QString::fromUtf8("ละเว้น");
  }
  return {};
}

QString OkCaption() {
  return QString::fromUtf8(kOk);
}

QString CancelCaption() {
  return QString::fromUtf8(kCancel);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The list shows names only: the details' headings would stay English. The
  // places beside it are the user's folder and the working folder, named as
  // the folders are (the whole machine's entry would be in English).
  dialog.setViewMode(QFileDialog::List);
  dialog.setSidebarUrls({QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(QDir::currentPath())});
  dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("ค้นหาใน:"));
  dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("ชื่อไฟล์:"));
  dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("ชนิดไฟล์:"));
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("บันทึก"));
  dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8(kCancel));
  for (const auto& [name, tip] : kToolTips) {
    if (auto* button = dialog.findChild<QToolButton*>(QString::fromLatin1(name)))
      button->setToolTip(QString::fromUtf8(tip));
  }
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}
