#include "app/core/DocumentEntry.h"

#include <exception>
#include <initializer_list>
#include <string>

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/SqlWindowQuery.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

// Thrown inside a line's transaction when its document is gone.
struct DocumentGone {};

}  // namespace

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

LineSaveResult DocumentEntry::SaveLineUnderDocument(TVTRDatabase& database, TVTRQuery& query,
                                                    const DocumentTables& tables, const std::string& number,
                                                    std::string_view lock_message,
                                                    const std::function<void()>& write) {
  try {
    const bool saved = InTransaction(database, lock_message, [&] {
      // The header's row changed in this transaction keeps another user's
      // delete of it from committing before this one ends; a delete that
      // came first leaves no row to change.
      ExecuteStatement(query, {{" update " + tables.header + " set " + tables.held + "=" + tables.held + " ",
                                " where " + tables.key + " =:pnumber "},
                               {{"pnumber", Variant(number)}}});
      if (query.RowsAffected() == 0) throw DocumentGone{};
      write();
    });
    return saved ? LineSaveResult::kSaved : LineSaveResult::kFailed;
  } catch (const DocumentGone&) {
    ShowMessage(std::string(kRecordDeletedMessage));
    return LineSaveResult::kDocumentGone;
  }
}

bool DocumentEntry::DeleteDocument(TVTRDatabase& database, TVTRQuery& query, const DocumentTables& tables,
                                   const std::string& number, std::string_view lock_message) {
  return InTransaction(database, lock_message, [&] {
    for (const std::string& table : {tables.header, tables.lines})
      ExecuteStatement(query, {{" delete from " + table + " ", " where " + tables.key + " =:pbill_no "},
                               {{"pbill_no", Variant(number)}}});
  });
}
