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
//   header in the same transaction (SaveLineUnderDocument), so a delete by
//   another user either comes first, and the line is refused, or waits for the
//   line's commit and takes the line with it. A document's delete takes every
//   line stored under its number (DeleteDocument), listed or not, so no line
//   is left for a new document of the same number to take over.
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
  // A column of the header that a line save writes back as it is, to hold
  // the header until the line's commit.
  std::string held;
};

enum class LineSaveResult : uint8_t { kSaved, kFailed, kDocumentGone };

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
  // rolls back, shows `lock_message` and returns false. Anything else `write`
  // throws is rolled back and passed on. It reads nothing back, so a save
  // that committed is never reported as failed.
  bool InTransaction(TVTRDatabase& database, std::string_view lock_message,
                     const std::function<void()>& write);

  // InTransaction for `write`, a line's insert or update under the document
  // numbered `number`, which `query` first holds: a document another user
  // deleted is told (kRecordDeletedMessage), nothing is written and the
  // result is kDocumentGone, for the window to show what is stored now.
  LineSaveResult SaveLineUnderDocument(TVTRDatabase& database, TVTRQuery& query, const DocumentTables& tables,
                                       const std::string& number, std::string_view lock_message,
                                       const std::function<void()>& write);
  // Deletes the document numbered `number` and every line stored under it,
  // in one transaction (InTransaction).
  bool DeleteDocument(TVTRDatabase& database, TVTRQuery& query, const DocumentTables& tables,
                      const std::string& number, std::string_view lock_message);

 private:
  DocumentState header_state_ = DocumentState::kNormal;
  LineEntryState line_state_ = LineEntryState::kCancel;
  std::string bookmark_;
};
