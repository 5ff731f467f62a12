#include "app/core/DocumentEntry.h"

#include <exception>
#include <string>

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/WindowQuery.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"

namespace {

// Thrown inside a save's transaction when what it writes is gone: the
// document (kDocumentGone) or the edited line (kLineGone).
struct Gone {
  DocumentSaveResult result;
};
// Thrown inside a delete's transaction when lines are stored under its
// document.
struct LinesStored {};

// Rewrites the header row of the document numbered `number` as it is, which
// holds it until the transaction ends: another user's delete of it, line
// save under it or change of it waits for the commit, or gives up with the
// lock message. False where no row has the number (any more).
bool HoldHeader(TVTRQuery& query, const DocumentTables& tables, const std::string& number) {
  ExecuteStatement(query, {{" update " + tables.header + " set " + tables.held + "=" + tables.held + " ",
                            " where " + tables.key + " =:pnumber "},
                           {{"pnumber", Variant(number)}}});
  return query.RowsAffected() != 0;
}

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
  } catch (const EAbort&) {
    // Ended by a dataset's error handler, which has told the user.
    database.Rollback();
    return false;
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

DocumentSaveResult DocumentEntry::SaveUnlessGone(TVTRDatabase& database, std::string_view lock_message,
                                                 const std::function<void()>& write) {
  try {
    return InTransaction(database, lock_message, write) ? DocumentSaveResult::kSaved
                                                        : DocumentSaveResult::kFailed;
  } catch (const Gone& gone) {
    ShowMessage(std::string(kRecordDeletedMessage));
    return gone.result;
  }
}

DocumentSaveResult DocumentEntry::SaveDocumentHeader(TVTRDatabase& database, TVTRQuery& query,
                                                     std::string_view lock_message,
                                                     const std::function<void()>& write) {
  return SaveUnlessGone(database, lock_message, [&] {
    write();
    if (header_state_ == DocumentState::kEdit && query.RowsAffected() == 0)
      throw Gone{DocumentSaveResult::kDocumentGone};
  });
}

DocumentSaveResult DocumentEntry::SaveLineUnderDocument(TVTRDatabase& database, TVTRQuery& query,
                                                        const DocumentTables& tables,
                                                        const std::string& number,
                                                        std::string_view lock_message,
                                                        const std::function<bool()>& write) {
  return SaveUnlessGone(database, lock_message, [&] {
    // A delete that came first leaves no row to hold; one that comes later
    // waits for this commit and finds the line.
    if (!HoldHeader(query, tables, number)) throw Gone{DocumentSaveResult::kDocumentGone};
    if (!write()) throw Gone{DocumentSaveResult::kLineGone};
  });
}

DocumentDeleteResult DocumentEntry::DeleteDocument(TVTRDatabase& database, TVTRQuery& query,
                                                   WindowQuery& lines, const DocumentTables& tables,
                                                   const std::string& number, std::string_view lines_message,
                                                   std::string_view lock_message) {
  try {
    const bool ended = InTransaction(database, lock_message, [&] {
      // Held before the lines are read: a line save that held it first has
      // committed its line by now, and one that comes later finds no header.
      if (!HoldHeader(query, tables, number)) throw Gone{DocumentSaveResult::kDocumentGone};
      lines.Open(
          {{" select " + tables.key + " from " + tables.lines + " ", " where " + tables.key + " =:qnumber "},
           {{"qnumber", Variant(number)}}});
      const bool stored = !lines.Rows().IsEmpty();
      lines.Rows().Close();
      if (stored) throw LinesStored{};
      ExecuteStatement(query,
                       {{" delete from " + tables.header + " ", " where " + tables.key + " =:pbill_no "},
                        {{"pbill_no", Variant(number)}}});
    });
    return ended ? DocumentDeleteResult::kDeleted : DocumentDeleteResult::kFailed;
  } catch (const LinesStored&) {
    ShowMessage(std::string(lines_message));
    return DocumentDeleteResult::kLinesStored;
  } catch (const Gone&) {
    ShowMessage(std::string(kRecordDeletedMessage));
    return DocumentDeleteResult::kDeleted;
  }
}
