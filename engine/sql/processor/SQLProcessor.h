#pragma once
// TVTRLocalSQLProcessor: the SQL engine behind a query component. Each run
// lexes the whole text, parses every statement into a command before the
// first one runs (a syntax error anywhere runs nothing), runs the commands
// in order and keeps the last one, which owns the result behind the cursor
// it hands back. A failed run leaves the processor ready for the next.
//
// A text of one statement that can run again as parsed (INSERT ... VALUES,
// UPDATE, DELETE without a subquery, LASTAUTOINC or ROWNUM) is kept parsed: the
// next run of the same text for the same query, whose parameters have the
// types and null-ness of the last run's, rebinds the lexer's values and
// runs the kept command; any other run parses afresh, so every run gives
// what a fresh parse gives. A query of one stored table without a subquery
// may keep its built tree so (CursorCommand.h), and keeps it while the
// query is unprepared too. The tokens do not depend on the values: a run of
// the same text whose values have the kinds the lexer holds parses the
// lexer's tokens again with the new values instead of lexing anew.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/VTRLexer.h"
#include "engine/sql/dml/ReadTables.h"
#include "engine/sql/dml/StatementTables.h"
#include "engine/sql/processor/QueryContext.h"
#include "engine/sql/processor/SQLCommand.h"
#include "engine/storage/base/SQLProcessor.h"

class TVTRLocalSQLProcessor final : public TVTRSQLProcessor {
 public:
  // `query` describes the running query at each run (its InMemory is the
  // processor's own setting, filled in here).
  explicit TVTRLocalSQLProcessor(std::function<TVTRQueryContext()> query);
  ~TVTRLocalSQLProcessor() override;

  TVTRSQLParams& GetParams() override { return Params; }
  void SetRequestLive(bool value) override { RequestLive = value; }
  void SetInMemory(bool value) override { InMemory = value; }
  // Another text lets go of the tables the last one kept.
  void SetSQLText(std::string_view text) override;
  // Blank text: 30145. A statement that cannot be parsed: its syntax error,
  // and no statement of the text runs.
  std::unique_ptr<TVTRCursor> Execute() override;
  void ExecSQL() override;
  int64_t GetRowCount() const override { return RowsAffected; }
  bool GetReadOnly() const override { return ReadOnlyResult; }
  void FreeLastRun() override;

  bool ReadOnlyResult = false;
  bool RequestLive = false;
  bool InMemory = false;
  int64_t RowsAffected = 0;
  std::string SQLText;
  TVTRSQLParams Params;

 private:
  // One command per command of the lexer, each parsed for the query.
  void ParseCommands(const TVTRQueryContext& query);
  // Whether the lexer is of the current text and now holds the parameters'
  // values (each of the type and null-ness it held); a lexer that cannot
  // take them goes.
  bool RebindLexer();
  // Whether the kept command runs again for the query: then the lexer holds
  // the current parameter values and the command has reloaded them.
  bool RunAgain(const TVTRQueryContext& query);
  // Whether the commands just parsed can be kept for the next run.
  bool CanRunAgain() const;
  void FreeCommands();

  std::function<TVTRQueryContext()> query_;
  // The tables the statements keep between runs; they go after the commands.
  TVTRStatementTables tables_;
  TVTRReadTables read_tables_;
  // Declared before the commands, which refer to it, so that it goes after
  // them. It outlives the commands of a finished run (FreeLastRun).
  std::unique_ptr<TVTRLexer> lexer_;
  std::vector<TVTRSQLCommandPtr> commands_;
  // The commands were parsed for this query and RequestLive and can run again.
  bool kept_ = false;
  TVTRQueryContext kept_for_;
  bool kept_live_ = false;
};

// The command for the lexer's current command, chosen by its first words
// and parsed. 30146 for a command without tokens; 30147 to 30154 and 30353
// for first words that start no statement.
TVTRSQLCommandPtr CreateSQLCommand(TVTRLexer& lexer, const TVTRQueryContext& query);
