/*
 * Plays back the answers a test queued for the program's dialogs: Answer, AnswerInput and
 * CancelInput append to one queue, and each dialog call takes the front entry through Take, which
 * checks that it is of the dialog's kind. Every dialog call adds one record to the transcript,
 * whether or not a fitting answer was found, so the answers must be queued before the code that
 * shows the dialogs runs.
 */
#include "tests/platform/ui/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

void ScriptedDialogs::Answer(TModalResult result) {
  answers_.push_back({false, result, {}});
}
void ScriptedDialogs::AnswerInput(const std::string& text) {
  answers_.push_back({true, mrOk, text});
}
void ScriptedDialogs::CancelInput() {
  answers_.push_back({true, mrCancel, {}});
}

void ScriptedDialogs::Clear() {
  answers_.clear();
  transcript_.clear();
  opened_.clear();
}

// The front answer is removed even when it is of the wrong kind, so the dialog after a mismatch
// gets the answer queued behind it.
bool ScriptedDialogs::Take(bool input, const std::string& text, Queued& answer) {
  if (answers_.empty()) {
    ADD_FAILURE() << "No answer queued for the dialog \"" << text << "\"";
    return false;
  }
  answer = answers_.front();
  answers_.pop_front();
  if (answer.input != input) {
    ADD_FAILURE() << "The answer queued for the dialog \"" << text << "\" is for "
                  << (answer.input ? "an input box" : "a message box");
    return false;
  }
  return true;
}

void ScriptedDialogs::ShowMessage(const std::string& text) {
  // A plain message is recorded as closed with OK whatever was queued; a queued result other than
  // mrOk only fails the test.
  DialogRecord record{DialogRecord::Kind::Message, {}, text, mtCustom, mbOKOnly, mrOk, {}};
  Queued answer;
  if (Take(false, text, answer) && answer.result != mrOk) {
    ADD_FAILURE() << "The message \"" << text << "\" has only OK";
  }
  transcript_.push_back(record);
}

TModalResult ScriptedDialogs::MessageDlg(const std::string& caption, const std::string& text,
                                         TMsgDlgType type, TMsgDlgButtons buttons) {
  DialogRecord record{DialogRecord::Kind::MessageDlg, caption, text, type, buttons, mrNone, {}};
  Queued answer;
  if (Take(false, text, answer)) {
    bool offered = false;
    // The answer stands only if a button the dialog offers maps to it by ModalResultOf; otherwise
    // the test fails and the dialog returns mrNone, as if no button was chosen.
    for (TMsgDlgBtn button : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore}) {
      offered = offered || (buttons.Contains(button) && ModalResultOf(button) == answer.result);
    }
    if (offered) {
      record.result = answer.result;
    } else {
      ADD_FAILURE() << "The dialog \"" << text << "\" has no button for the answer " << answer.result;
    }
  }
  transcript_.push_back(record);
  return record.result;
}

bool ScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // The record starts as a cancel that keeps the caller's value; only a queued OK changes the
  // value, the result and the recorded input.
  DialogRecord record{DialogRecord::Kind::Input, caption, prompt, mtCustom, mbOKCancel, mrCancel, value};
  Queued answer;
  if (Take(true, prompt, answer) && answer.result == mrOk) {
    value = answer.text;
    record.result = mrOk;
    record.input = answer.text;
  }
  transcript_.push_back(record);
  return record.result == mrOk;
}

bool ScriptedDialogs::OpenWithSystem(const std::string& target) {
  opened_.push_back(target);
  return !opening_fails_;
}
