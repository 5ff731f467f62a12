/*
 * Maps a failed delete, edit or post on a register's dataset to a message and a retry-or-abort
 * choice, keyed on the engine's error code. Each handler first sets the action to abort, so only a
 * Yes to a lock question, or an other-user case that still leaves a row, turns it into retry.
 * EngineCode gives 0 for errors that are not the engine's, so they fall to the default branch and
 * show their own text. BindRegisterErrorHandlers attaches all three handlers to one dataset's
 * events.
 */
#include "app/core/RegisterErrorHandlers.h"

#include <string>
#include <string_view>

#include "engine/access/EngineError.h"
#include "engine/access/ErrorMessage.h"
#include "platform/rtl/CodePage874.h"
#include "platform/ui/Dialogs.h"

namespace {

// The engine codes the handlers switch on; any other code reaches the default branch.
constexpr int32_t kRecordChangedOnEdit = -4;
constexpr int32_t kRecordChangedOnDelete = -5;
constexpr int32_t kRecordDeletedOnEdit = -6;
constexpr int32_t kRecordDeletedOnDelete = -7;
constexpr int32_t kConstraintFailed = -8;
constexpr int32_t kRecordLocked = -12;
constexpr int32_t kTableLocked = -13;

constexpr const char* kDeleteTableLocked = "Table locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?";
constexpr const char* kDeleteRecordLocked = "Record locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?";
constexpr const char* kDeleteRecordDeleted =
    "Record ที่ต้องการลบ ได้ถูกลบไปแล้วโดยผู้ใช้คนอื่น .ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน .";
constexpr const char* kDeleteRecordChanged = "Record ที่จะลบถูกเปลี่ยนแปลง แก้ไข โดยผู้ใช้คนอื่น.  ลองอีกครั้ง .";
constexpr const char* kEditTableLocked = "Table locked. ต้องการลองใหม่อีกครั้งหรือไม่ ?";
constexpr const char* kEditRecordLocked = "Record locked ต้องการลองใหม่อีกครั้งหรือไม่ ?";
constexpr const char* kEditRecordChanged = "Record  modified โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน";
constexpr const char* kPostConstraintAdvice =
    ". Please change the record to make the constraint satisfied and re-post the record.";
constexpr const char* kPostTableLocked = "The table is locked. Do you want to try to post this record again?";

// Yes retries; No leaves the action at abort.
void AskRetry(const char* question, TDataAction& action) {
  if (MessageDlg(question, mtWarning, mbYesNo) == mrYes) action = daRetry;
}

// Tells the user, then shows the dataset's current rows.
void InformAndRefresh(TDataSet* dataset, std::string_view text) {
  MessageDlg(std::string(text), mtWarning, mbOKOnly);
  dataset->Refresh();
}

void ShowOwnMessage(const EDatabaseError& error) { MessageDlg(ExceptionMessageUtf8(error), mtError, mbOKOnly); }

// The engine's code, or 0 for an error that is not the engine's.
int32_t EngineCode(const EDatabaseError& error) {
  // A dynamic_cast is used because a handler may receive any EDatabaseError; an engine error that
  // carries code 0 is treated the same as a foreign one.
  const auto* engine_error = dynamic_cast<const EVTREngineError*>(&error);
  return engine_error != nullptr ? engine_error->ErrorCode : 0;
}

}  // namespace

void RegisterDeleteError(TDataSet* dataset, EDatabaseError& error, TDataAction& action) {
  action = daAbort;
  switch (EngineCode(error)) {
    case kTableLocked:
      return AskRetry(kDeleteTableLocked, action);
    case kRecordLocked:
      return AskRetry(kDeleteRecordLocked, action);
    case kRecordDeletedOnDelete:
      // For a row deleted or changed by someone else, the refresh shows the stored rows and the
      // delete stays aborted.
      return InformAndRefresh(dataset, kDeleteRecordDeleted);
    case kRecordChangedOnDelete:
      return InformAndRefresh(dataset, kDeleteRecordChanged);
    default:
      return ShowOwnMessage(error);
  }
}

void RegisterEditError(TDataSet* dataset, EDatabaseError& error, TDataAction& action) {
  action = daAbort;
  switch (EngineCode(error)) {
    case kTableLocked:
      return AskRetry(kEditTableLocked, action);
    case kRecordLocked:
      return AskRetry(kEditRecordLocked, action);
    case kRecordDeletedOnEdit:
      InformAndRefresh(dataset, kRecordDeletedMessage);
      // A dataset of that row alone has no row left to edit again.
      action = dataset->IsEmpty() ? daAbort : daRetry;
      return;
    case kRecordChangedOnEdit:
      InformAndRefresh(dataset, kEditRecordChanged);
      // A changed row still exists, so after the refresh the edit is retried on the stored values.
      action = daRetry;
      return;
    default:
      return ShowOwnMessage(error);
  }
}

void RegisterPostError(TDataSet*, EDatabaseError& error, TDataAction& action) {
  action = daAbort;
  switch (EngineCode(error)) {
    case kConstraintFailed:
      // The static_cast holds because EngineCode returns kConstraintFailed only for an
      // EVTREngineError; the engine's text is converted from code page 874, the advice is
      // appended, and the post stays aborted.
      MessageDlg(Cp874ToUtf8(static_cast<const EVTREngineError&>(error).ErrorText) + kPostConstraintAdvice, mtError,
                 mbOKOnly);
      return;
    case kTableLocked:
      return AskRetry(kPostTableLocked, action);
    default:
      return ShowOwnMessage(error);
  }
}

void BindRegisterErrorHandlers(TDataSet& dataset) {
  dataset.OnDeleteError = RegisterDeleteError;
  dataset.OnEditError = RegisterEditError;
  dataset.OnPostError = RegisterPostError;
}
