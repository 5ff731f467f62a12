#include "engine/sql/dml/RowsStatement.h"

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

// Holds the database's section of a cursor for a scope.
class DatabaseDataLock {
 public:
  explicit DatabaseDataLock(TVTRCursor& cursor) : cursor_(cursor) { cursor_.LockDatabaseData(); }
  ~DatabaseDataLock() {
    try {
      cursor_.UnlockDatabaseData();
    } catch (...) {
      // Raised only for a closed cursor, which holds nothing.
    }
  }
  DatabaseDataLock(const DatabaseDataLock&) = delete;
  DatabaseDataLock& operator=(const DatabaseDataLock&) = delete;

 private:
  TVTRCursor& cursor_;
};

// Holds, when it can be had at once, a read lock of the table for a scope,
// so that the reads inside share it instead of each taking and giving back
// its own; without it each read locks and waits as it would alone.
class SharedReadLock {
 public:
  explicit SharedReadLock(TVTRCursor& cursor) : cursor_(cursor), locked_(cursor.LockTable(tltRead, 1, 0)) {}
  ~SharedReadLock() {
    try {
      if (locked_) cursor_.UnlockTable(tltRead, true);
    } catch (...) {
      // The lock manager keeps the use; the session's end gives it back.
    }
  }
  SharedReadLock(const SharedReadLock&) = delete;
  SharedReadLock& operator=(const SharedReadLock&) = delete;

 private:
  TVTRCursor& cursor_;
  bool locked_;
};

// A selection that is one stored table, such as the table components a
// prepared query keeps: only its filter changes between runs.
bool KeepableSelection(const TVTRAO& root) {
  const auto* table = dynamic_cast<const TVTRAOTable*>(&root);
  return table != nullptr && table->ExternalDatabase == nullptr && KeepableBetweenRuns(table->Result());
}

}  // namespace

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
  Select->Parse();
}

void TVTRSQLRowsStatement::ReloadParameters() {
  if (!selection_kept_) return ParseSelect();
  if (TVTRSQLExpression* filter = Select->Root->Filter.get()) filter->ReloadParameters();
}

void TVTRSQLRowsStatement::Execute(const TVTRQueryContext& query, bool, bool, bool&, TVTRAO*, TVTRCursor*) {
  RowsAffected = 0;
  TVTRTable& result = RunSelect(query);
  try {
    ChangeSelectedRows(query, result);
  } catch (...) {
    Select->Root.reset();
    throw;
  }
  EndSelect();
}

TVTRTable& TVTRSQLRowsStatement::RunSelect(const TVTRQueryContext& query) {
  if (std::exchange(selection_kept_, false)) {
    if (RetakeSelection()) {
      Select->ExecuteAgain(nullptr, nullptr);
      return *Select->GetResultDataSet();
    }
    // The table changed or went meanwhile: the selection is built anew,
    // failing as a fresh one does.
    Select->Root.reset();
    ParseSelect();
  }
  bool result_read_only = false;
  Select->Execute(query, false, true, result_read_only, nullptr, nullptr);
  return *Select->GetResultDataSet();
}

bool TVTRSQLRowsStatement::RetakeSelection() {
  try {
    return RetakenAfterRelease(Select->Root->Result());
  } catch (const std::exception&) {
    return false;
  }
}

void TVTRSQLRowsStatement::ChangeSelectedRows(const TVTRQueryContext& query, TVTRTable& result) {
  DatabaseDataLock lock(*result.Handle());
  std::vector<TBookmark> rows;
  {
    const SharedReadLock reading(*result.Handle());
    for (result.First(); !result.Eof(); result.Next()) rows.push_back(result.GetBookmark());
  }

  // The second component stands on the table the live result shows.
  TVTRQueryContext target = query;
  target.SessionName = result.SessionName();
  target.InMemory = false;
  TVTRTargetTable table(target, result.DatabaseName(), Utf8ToCp874(result.TableName()), result.InMemory());
  PrepareChanges(*table);
  RunStatementChange(*table->Handle(), 20223, [&] {
    for (const TBookmark& row : rows) {
      table->GotoBookmark(row);
      ChangeRow(*table);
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
  selection_kept_ = true;
}
