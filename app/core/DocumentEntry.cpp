#include "app/core/DocumentEntry.h"

#include <exception>

#include "engine/access/Database.h"
#include "platform/ui/Dialogs.h"

void DocumentEntry::StartHeader(DocumentState state, const std::string& shown) {
  header_state_ = state;
  bookmark_ = shown;
}

std::optional<std::string> DocumentEntry::NumberToSave(WindowQuery& numbers,
                                                       const NumberingStatement& statement,
                                                       std::string_view prefix, char kind_digit,
                                                       const std::string& shown) const {
  if (header_state_ != DocumentState::kAdd) return shown;
  return NextDocumentNumber(numbers, statement, prefix, kind_digit);
}

bool DocumentEntry::InTransaction(TVTRDatabase& database, std::string_view lock_message,
                                  const std::function<void()>& write) {
  // The window's connection closes with its last dataset.
  database.Open();
  database.StartTransaction();
  try {
    write();
    if (BeforeCommit) BeforeCommit();
    database.Commit(true);
  } catch (const std::exception&) {
    database.Rollback();
    ShowMessage(std::string(lock_message));
    return false;
  } catch (...) {
    database.Rollback();
    throw;
  }
  if (AfterCommit) AfterCommit();
  return true;
}
