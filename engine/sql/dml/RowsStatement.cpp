#include "engine/sql/dml/RowsStatement.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/access/Table.h"
#include "engine/sql/dml/StatementChange.h"
#include "engine/sql/dml/StatementTables.h"
#include "engine/sql/operators/AOTable.h"
#include "engine/sql/processor/StatementWords.h"
#include "platform/rtl/CodePage874.h"

using namespace statement_words;

namespace {

// A selection that is one stored table, such as the table components a
// prepared query keeps: only its filter changes between runs.
bool KeepableSelection(const TVTRAO& root) {
  const auto* table = dynamic_cast<const TVTRAOTable*>(&root);
  return table != nullptr && table->ExternalDatabase == nullptr && KeepableBetweenRuns(table->Result());
}

}  // namespace

// The lock a run of a kept selection holds on its table from before its
// search: the table's write lock, when the statement writes outside a
// transaction and that lock can be had at once, which the search's reads, the
// changes and the statement's own write lock share until the change is
// committed; else a read lock, when it can be had at once, which the search
// and the collecting of its rows share and which is given back before the
// rows change. Without either each read and the change lock and wait as they
// would alone. Released before the cursor goes: the lock is the session's,
// not the cursor's.
class TVTRSQLRowsStatement::SelectionLock {
 public:
  SelectionLock() = default;
  ~SelectionLock() { Release(); }
  SelectionLock(const SelectionLock&) = delete;
  SelectionLock& operator=(const SelectionLock&) = delete;

  void TakeWrite(TVTRCursor& cursor) {
    if (cursor_ == nullptr && !cursor.Session->InTransaction && cursor.LockTable(tltWrite, 1, 0)) {
      cursor_ = &cursor;
      type_ = tltWrite;
    }
  }
  void TakeRead(TVTRCursor& cursor) {
    if (cursor_ == nullptr && cursor.LockTable(tltRead, 1, 0)) {
      cursor_ = &cursor;
      type_ = tltRead;
    }
  }
  // Gives a read lock back; a write lock stays until Release.
  void ReleaseRead() noexcept {
    if (type_ == tltRead) Release();
  }
  void Release() noexcept {
    try {
      // The automatic transaction's commit may have given a write lock back with its own.
      if (cursor_ != nullptr) std::exchange(cursor_, nullptr)->UnlockTable(type_, true);
    } catch (...) {
      // The lock manager keeps the use; the session's end gives it back.
    }
  }

 private:
  TVTRCursor* cursor_ = nullptr;  // the locking cursor while held
  TVTRTableLockType type_ = tltRead;
};

TVTRSQLRowsStatement::~TVTRSQLRowsStatement() = default;

void TVTRSQLRowsStatement::StartSelect() {
  SelectLexer = std::make_unique<TVTRLexer>("", nullptr);
  SelectLexer->AddCommand();
  TToken word{.kind = tktReservedWord, .reserved_word = rwSelect, .text = "select", .line = Token.line,
              .column = Token.column};
  SelectLexer->AddToken(word);
  SelectLexer->AddToken({.kind = tktString, .text = "*", .line = Token.line, .column = Token.column});
}

void TVTRSQLRowsStatement::ParseSelect() {
  SelectLexer->SetCurrentTokenNo(0);
  Select = std::make_unique<TVTRSQLUnion>(*SelectLexer);
  Select->Query = Query;
  Select->SelectsStoredRows = true;
  Select->Parse();
  // The statement acts on its whole WHERE or not at all.
  Select->ExpectCommandEnd();
}

void TVTRSQLRowsStatement::ReloadParameters() {
  if (!selection_kept_) return ParseSelect();
  if (TVTRSQLExpression* filter = Select->Root->Filter.get()) filter->ReloadParameters();
}

void TVTRSQLRowsStatement::Execute(const TVTRQueryContext& query, bool, bool, bool&, TVTRAO*, TVTRCursor*) {
  RowsAffected = 0;
  SelectionLock locked;
  try {
    TVTRTable& result = RunSelect(query, locked);
    ChangeSelectedRows(query, result, locked);
  } catch (...) {
    locked.Release();
    Select->Root.reset();
    throw;
  }
  locked.Release();
  EndSelect();
}

TVTRTable& TVTRSQLRowsStatement::RunSelect(const TVTRQueryContext& query, SelectionLock& locked) {
  if (std::exchange(selection_kept_, false)) {
    if (RetakeSelection()) {
      TVTRTable& result = *Select->GetResultDataSet();
      locked.TakeWrite(*result.Handle());
      locked.TakeRead(*result.Handle());
      Select->ExecuteAgain(nullptr, nullptr);
      return result;
    }
    // The table changed or went meanwhile: the selection is built anew,
    // failing as a fresh one does.
    Select->Root.reset();
    ParseSelect();
  }
  bool result_read_only = false;
  Select->Execute(query, false, true, result_read_only, nullptr, nullptr);
  // Rows tested beside the table were collected from the table itself.
  if (Select->Root->CollectsPassedRows) return Select->Root->LeftNode()->Result();
  return *Select->GetResultDataSet();
}

bool TVTRSQLRowsStatement::RetakeSelection() {
  try {
    return RetakenAfterRelease(Select->Root->Result());
  } catch (const std::exception&) {
    return false;
  }
}

void TVTRSQLRowsStatement::ChangeSelectedRows(const TVTRQueryContext& query, TVTRTable& result,
                                              SelectionLock& locked) {
  std::optional<TVTRCursorDataLock> lock(std::in_place, *result.Handle());
  std::vector<TBookmark> rows;
  if (Select->Root->CollectsPassedRows) {
    rows = std::move(Select->Root->PassedRows);
  } else {
    locked.TakeRead(*result.Handle());
    for (result.First(); !result.Eof(); result.Next()) rows.push_back(result.GetBookmark());
    locked.ReleaseRead();
  }

  // The second component stands on the table the live result shows.
  TVTRQueryContext target = query;
  target.SessionName = result.SessionName();
  target.InMemory = false;
  TVTRTargetTable table(target, result.DatabaseName(), Utf8ToCp874(result.TableName()), result.InMemory());
  PrepareChanges(*table, table.SameShapeAsLastRun());
  const bool computed_first = ComputesChangesFirst();
  if (computed_first) lock.reset();
  RunStatementChange(*table->Handle(), 20223, [&] {
    if (computed_first) {
      ComputeChanges(*table, rows);
      lock.emplace(*result.Handle());
    }
    for (size_t row = 0; row < rows.size(); ++row) {
      table->GotoBookmark(rows[row]);
      ChangeRow(*table, row);
    }
  });
  table.Finish();
  RowsAffected = static_cast<int32_t>(rows.size());
}

void TVTRSQLRowsStatement::EndSelect() {
  if (!KeepableSelection(*Select->Root)) {
    Select->Root.reset();
    return;
  }
  try {
    ReleaseBetweenRuns(Select->Root->Result());
  } catch (...) {
    Select->Root.reset();
    throw;
  }
  // Every later run reads its rows whole: its search collects them at
  // once, before the first row is read.
  Select->Root->ReadsEveryRow = true;
  Select->Root->CollectsBeforeFirst = true;
  selection_kept_ = true;
}
