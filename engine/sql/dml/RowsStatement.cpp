#include "engine/sql/dml/RowsStatement.h"

#include <string>
#include <vector>

#include "engine/access/Table.h"
#include "engine/sql/dml/StatementChange.h"
#include "engine/sql/dml/StatementTables.h"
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

// Frees a query expression's tree, and with it its result, at the end of a scope.
class ResultRelease {
 public:
  explicit ResultRelease(TVTRSQLUnion& select) : select_(select) {}
  ~ResultRelease() { select_.Root.reset(); }
  ResultRelease(const ResultRelease&) = delete;
  ResultRelease& operator=(const ResultRelease&) = delete;

 private:
  TVTRSQLUnion& select_;
};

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

void TVTRSQLRowsStatement::Execute(const TVTRQueryContext& query, bool, bool, bool&, TVTRAO*, TVTRCursor*) {
  RowsAffected = 0;
  // The live result is a cursor on the table; it goes with the statement,
  // which hands out no result, so that a prepared statement holds no cursor
  // between its runs (DROP, RENAME and exclusive opens would be refused).
  const ResultRelease release(*Select);
  bool result_read_only = false;
  Select->Execute(query, false, true, result_read_only, nullptr, nullptr);
  TVTRTable& result = *Select->GetResultDataSet();
  DatabaseDataLock lock(*result.Handle());
  std::vector<TBookmark> rows;
  for (result.First(); !result.Eof(); result.Next()) rows.push_back(result.GetBookmark());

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
