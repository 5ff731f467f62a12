#pragma once
// DocumentEntry: the entry under way in a window that enters documents (the
// donation, goods and usage voucher windows). A document is a header row
// under its number with any number of line rows under the same number; the
// user enters a header ("add" a new one, "edit" the one shown) or a line, one
// at a time, and saves or cancels it.
//
// - Entering a header notes the number shown (the bookmark), to return to
//   after a cancel or an edit.
// - A new header is numbered when it is saved (NumberToSave, DocumentNumber.h):
//   the numbering runs before the save and takes no lock.
// - A save runs in a transaction of the window's connection (InTransaction):
//   all of it is stored or none.
// - A line is stored only under a document that stands: its save holds the
//   header in the same transaction (SaveLineUnderDocument). A document's
//   delete (DeleteDocument) takes the same hold first and then reads the
//   lines stored under the number: it deletes the header alone, and only
//   where no line is stored, listed in the window or not. So a line save and
//   a delete that meet are ordered by the hold: the one that comes second
//   waits for the first's commit, or fails with the lock message, and then
//   finds the document gone (the line is refused) or a line stored (the
//   delete is refused). No line is ever left without its document, and no
//   delete takes a line its window did not show.
// - A header's update that changes no row finds the document deleted by
//   another user (SaveDocumentHeader), and a line's edit the line deleted
//   (SaveLineUnderDocument): nothing is stored, never a new row in its place.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/DocumentNumber.h"

class TVTRDatabase;
class TVTRQuery;

// The tables of a kind of document: the header's and the lines', both keyed
// by the document number in the column `key`.
struct DocumentTables {
  std::string header;
  std::string lines;
  std::string key;
  // A column of the header that a line save and a delete write back as it
  // is, to hold the header until their commit.
  std::string held;
};

enum class DocumentSaveResult : uint8_t { kSaved, kFailed, kDocumentGone, kLineGone };
enum class DocumentDeleteResult : uint8_t { kDeleted, kLinesStored, kFailed };

// A line's save or delete that another user's lock, or another failure, kept
// from being stored.
inline constexpr std::string_view kLineLockMessage =
    "ยังไม่สามารถบันทึกได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ลองใหม่...";

enum class DocumentState : uint8_t { kNormal, kAdd, kEdit };
enum class LineEntryState : uint8_t { kCancel, kAdd, kEdit };

class DocumentEntry {
 public:
  DocumentState HeaderState() const { return header_state_; }
  LineEntryState LineState() const { return line_state_; }
  bool EnteringHeader() const { return header_state_ != DocumentState::kNormal; }

  // Runs inside each transaction just before its commit (tests make the
  // commit fail here).
  std::function<void()> BeforeCommit;
  // Runs after each commit, before the window reads what it saved (tests lock
  // a table here).
  std::function<void()> AfterCommit;

 protected:
  // Starts entering a header in `state` ("add" or "edit") over the header
  // numbered `shown`.
  void StartHeader(DocumentState state, const std::string& shown);
  // Back to browsing, saved or cancelled.
  void EndHeader() { header_state_ = DocumentState::kNormal; }
  const std::string& Bookmark() const { return bookmark_; }
  void SetLineState(LineEntryState state) { line_state_ = state; }

  // The number the header's save stores: in "add" the next number of the
  // series `prefix` + `kind_digit` (none when the numbering refused, which it
  // told the user), else `shown`.
  std::optional<std::string> NumberToSave(WindowQuery& numbers, const NumberingStatement& statement,
                                          std::string_view prefix, char kind_digit,
                                          const std::string& shown) const;

  // Runs `write` in a transaction of `database` and commits; on an error
  // rolls back, shows `lock_message` and returns false (an abort that a
  // dataset's error handler chose, having told the user, shows nothing).
  // Anything else `write` throws is rolled back and passed on. It reads
  // nothing back, so a save that committed is never reported as failed.
  bool InTransaction(TVTRDatabase& database, std::string_view lock_message,
                     const std::function<void()>& write);

  // InTransaction for `write`, a header's insert (in "add") or update (in
  // "edit") on `query`: an update that changed no row finds the document
  // deleted by another user, which is told (kRecordDeletedMessage); nothing
  // is stored and the result is kDocumentGone, for the window to end the
  // entry and show what is stored now.
  DocumentSaveResult SaveDocumentHeader(TVTRDatabase& database, TVTRQuery& query,
                                        std::string_view lock_message, const std::function<void()>& write);
  // InTransaction for `write`, a line's insert or update under the document
  // numbered `number`, which `query` first holds: a document another user
  // deleted is told (kRecordDeletedMessage), nothing is written and the
  // result is kDocumentGone, for the window to show what is stored now.
  // `write` returns false where the line it edits is no longer stored
  // (another user deleted it): that is told the same way, nothing is stored
  // and the result is kLineGone, for the window to show the lines stored now.
  DocumentSaveResult SaveLineUnderDocument(TVTRDatabase& database, TVTRQuery& query,
                                           const DocumentTables& tables, const std::string& number,
                                           std::string_view lock_message, const std::function<bool()>& write);
  // Deletes the header of the document numbered `number` in a transaction
  // (InTransaction) that holds it through `query` and then reads through
  // `lines` the lines stored under the number. Where there are any, another
  // user's perhaps, nothing is deleted, `lines_message` is shown and the
  // result is kLinesStored, for the window to show them. A document another
  // user deleted meanwhile needs no delete: that is told
  // (kRecordDeletedMessage) and the result is kDeleted, for the window to show
  // the documents stored now.
  DocumentDeleteResult DeleteDocument(TVTRDatabase& database, TVTRQuery& query, WindowQuery& lines,
                                      const DocumentTables& tables, const std::string& number,
                                      std::string_view lines_message, std::string_view lock_message);

 private:
  // InTransaction for `write`; where `write` finds the document or the
  // edited line gone, that is told (kRecordDeletedMessage), nothing is
  // stored and the result says which is gone.
  DocumentSaveResult SaveUnlessGone(TVTRDatabase& database, std::string_view lock_message,
                                    const std::function<void()>& write);

  DocumentState header_state_ = DocumentState::kNormal;
  LineEntryState line_state_ = LineEntryState::kCancel;
  std::string bookmark_;
};
