#pragma once
// DocumentWindow: the base of the windows that enter documents (the donation
// and the goods window). A document is a header row under its number with any
// number of line rows under the same number. The window browses the headers
// of its series; the user enters a header ("add" a new one, "edit" the one
// shown) or a line of the header shown, one at a time, and saves or cancels
// it.
//
// - Two header button sets: the browsing set is usable only while no header
//   is entered, the entering set only while one is; the line buttons (add,
//   edit, delete) are off while a header is entered. A window whose header
//   has more to switch overrides ShowHeaderButtons.
// - Entering a header notes the number shown (the bookmark), to return to
//   after a cancel or an edit. While a new header is entered the line list's
//   source is off, so the lines of the header shown before do not show.
// - A new header is numbered when it is saved (NumberToSave, DocumentNumber.h):
//   the numbering runs before the save and takes no lock.
// - A save runs in a transaction of the window's connection (InTransaction):
//   all of it is stored or none.
// - Enter in the discount box shows the line's amount and moves to the line's
//   save button.
// - Closing frees the window after closing its queries and its connection.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Currency.h"
#include "app/core/DocumentNumber.h"
#include "app/core/LineAmounts.h"
#include "app/core/WindowQuery.h"
#include "platform/ui/Form.h"

class TButton;
class TDataSource;
class TEdit;
class TLabel;
class TVTRDatabase;
class TVTRQuery;

enum class DocumentState : uint8_t { kNormal, kAdd, kEdit };
enum class LineEntryState : uint8_t { kCancel, kAdd, kEdit };

// The window's controls and queries by their part in the shape.
struct DocumentControls {
  std::vector<TControl*> browsing;
  std::vector<TControl*> entering;
  TButton* add_line = nullptr;
  TButton* edit_line = nullptr;
  TButton* delete_line = nullptr;
  // The line list and its source.
  WindowQuery* lines = nullptr;
  TDataSource* lines_source = nullptr;
  // The query that sums the lines, and the label that shows their total.
  WindowQuery* sums = nullptr;
  TLabel* total = nullptr;
  TEdit* discount = nullptr;
  TEdit* amount = nullptr;
  TButton* save_line = nullptr;
  // Closed when the window closes, before its connection.
  std::vector<WindowQuery*> queries;
};

class DocumentWindow : public TForm {
 public:
  ~DocumentWindow() override;

  DocumentState HeaderState() const { return header_state_; }
  LineEntryState LineState() const { return line_state_; }

  // Runs inside each transaction just before its commit (tests make the
  // commit fail here).
  std::function<void()> BeforeCommit;
  // Runs after each commit, before the window reads what it saved (tests lock
  // a table here).
  std::function<void()> AfterCommit;

  // The window's own connection, which carries its transactions.
  TVTRDatabase& Database1;
  // The window's writes (insert, update, delete), on Database1.
  TVTRQuery& q_add_edit;

  void MaskEdit14KeyPress(TObject* sender, char32_t& key);
  void FormClose(TObject* sender, TCloseAction& action);

 protected:
  // The connection "Database1" and the query "q_add_edit" on `alias`.
  DocumentWindow(TComponent* owner, const std::string& alias);

  // Given once the window made its parts; binds the discount box and the
  // close.
  void SetControls(DocumentControls controls);

  virtual void ShowHeaderButtons(bool entering);
  // Neither set usable: the header waits for something else (a line, a
  // search).
  void DisableHeaderButtons();
  void EnableLineButtons(bool enabled);
  // The header sets as ShowHeaderButtons, the line buttons the other way.
  void ShowEntryButtons(bool entering);

  // Starts entering a header in `state` ("add" or "edit") over the header
  // numbered `shown`: entering set, line buttons off.
  void BeginHeaderEntry(DocumentState state, const std::string& shown);
  // Back to browsing, saved or cancelled: browsing set, line buttons and the
  // line list on.
  void EndHeaderEntry();
  const std::string& Bookmark() const { return bookmark_; }
  void SetLineState(LineEntryState state) { line_state_ = state; }

  // The number the header's save stores: in "add" the next number of the
  // series `prefix` + `kind_digit` (none when the numbering refused, which it
  // told the user), else `shown`.
  std::optional<std::string> NumberToSave(WindowQuery& numbers, const NumberingStatement& statement,
                                          std::string_view prefix, char kind_digit, const std::string& shown) const;

  // Runs `write` in a transaction of Database1 and commits; on an error rolls
  // back, shows `lock_message` and returns false. Anything else `write`
  // throws is rolled back and passed on. It reads nothing back, so a save
  // that committed is never reported as failed.
  bool InTransaction(std::string_view lock_message, const std::function<void()>& write);
  // Runs the statement on q_add_edit.
  void Execute(const QueryStatement& statement);

  bool HasLines() const;
  // Opens the line list by `statement` unless its source is off; `money`
  // columns show as amounts. The edit and delete buttons show while there
  // are lines.
  void OpenLines(const QueryStatement& statement, const std::vector<const char*>& money);
  // Sums the total column of `line_table`'s lines under `number`, shows the
  // sum (nothing without lines) and returns it.
  Currency ShowLinesTotal(const std::string& line_table, const std::string& number);

  // The amounts typed in the line's boxes; a text that is no number raises.
  virtual LineAmounts TypedAmounts() const = 0;
  // Shows the typed line's amount in its box.
  void ShowLineAmount();

  // Until the first activation has set the window up.
  bool SetupPending() const { return setup_pending_; }
  void SetSetupPending(bool pending) { setup_pending_ = pending; }

 private:
  DocumentControls controls_;
  DocumentState header_state_ = DocumentState::kNormal;
  LineEntryState line_state_ = LineEntryState::kCancel;
  std::string bookmark_;
  bool setup_pending_ = true;
};
