/*
 * Runs the processor's SQL text: Execute takes a fresh query context from the callback and first
 * tries to rerun the kept single command through RunAgain. Otherwise it frees the commands, reuses
 * or rebuilds the lexer, parses every command and records whether the result may be kept. It then
 * runs the commands in order, sums their RowsAffected, frees each command but the last, and
 * returns the last one's result cursor positioned on its first row.
 */
#include "engine/sql/processor/SQLProcessor.h"

#include <utility>

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/parser/ParserWords.h"
#include "engine/storage/base/Cursor.h"

TVTRLocalSQLProcessor::TVTRLocalSQLProcessor(std::function<TVTRQueryContext()> query)
    : query_(std::move(query)) {}

TVTRLocalSQLProcessor::~TVTRLocalSQLProcessor() = default;

void TVTRLocalSQLProcessor::SetSQLText(std::string_view text) {
  // The same text keeps its tables and lexer; a new text clears the tables, so the old text's kept
  // tables are let go.
  if (text == SQLText) return;
  tables_.Clear();
  read_tables_.Clear();
  SQLText = text;
}

void TVTRLocalSQLProcessor::FreeLastRun() {
  // The commands survive only while the kept first command reports that it stays kept unprepared;
  // otherwise they all go.
  if (kept_ && commands_.front()->StaysKeptUnprepared()) return;
  FreeCommands();
}

void TVTRLocalSQLProcessor::FreeCommands() {
  kept_ = false;
  commands_.clear();
}

void TVTRLocalSQLProcessor::ParseCommands(const TVTRQueryContext& query) {
  if (lexer_->CommandCount() == 0) throw EVTRException(30145, "Blank SQL command");
  while (lexer_->NextCommand()) commands_.push_back(CreateSQLCommand(*lexer_, query));
}

bool TVTRLocalSQLProcessor::CanRunAgain() const {
  // A subquery's tree is built once (a query's own SELECT is its first
  // word); LASTAUTOINC keeps its table open and ROWNUM its count while their
  // nodes live.
  if (lexer_->HasReservedWord(rwSelect, 1)) return false;
  for (const int16_t word : {rwLastAutoinc, rwRowNum})
    if (lexer_->HasReservedWord(word)) return false;
  // A text of several statements is never kept, whatever each command reports.
  return commands_.size() == 1 && commands_.front()->CanRunAgain();
}

bool TVTRLocalSQLProcessor::RebindLexer() {
  // A lexer built for another text cannot be rebound, so it is reported unusable but left in
  // place.
  if (!lexer_ || lexer_->SQLText() != SQLText) return false;
  if (lexer_->RebindParameters(&Params)) return true;
  // Markers past the one that differs hold the old values.
  lexer_.reset();
  return false;
}

bool TVTRLocalSQLProcessor::RunAgain(const TVTRQueryContext& query) {
  // The checks short-circuit, so RebindLexer only writes new values into the lexer once the kept
  // state, query and RequestLive all match; RetakeKept runs last.
  if (!kept_ || query != kept_for_ || RequestLive != kept_live_ || !RebindLexer() || !commands_.front()->RetakeKept())
    return false;
  commands_.front()->ReloadParameters();
  return true;
}

std::unique_ptr<TVTRCursor> TVTRLocalSQLProcessor::Execute() {
  RowsAffected = 0;
  TVTRQueryContext query = query_();
  query.InMemory = InMemory;
  query.Tables = &tables_;
  query.ReadTables = &read_tables_;
  if (!RunAgain(query)) {
    // Commands go before any lexer change because they refer to the lexer.
    FreeCommands();
    if (RebindLexer()) {
      // Rewinding reparses the existing tokens with the rebound values instead of lexing again.
      lexer_->Rewind();
    } else {
      lexer_.reset();
      lexer_ = std::make_unique<TVTRLexer>(SQLText, &Params);
    }
    ParseCommands(query);
    // If ParseCommands throws, kept_ stays false, since FreeCommands cleared it.
    kept_ = CanRunAgain();
    kept_for_ = query;
    kept_live_ = RequestLive;
  }

  for (std::size_t i = 0; i < commands_.size(); ++i) {
    TVTRSQLCommand& command = *commands_[i];
    command.Execute(query, true, RequestLive, ReadOnlyResult, nullptr, nullptr);
    RowsAffected += command.RowsAffected;
    // The last command is kept because it owns the table behind the returned cursor.
    if (i + 1 < commands_.size()) commands_[i].reset();
  }
  // The vector is non-empty here: ParseCommands throws 30145 on a text with no command.
  std::unique_ptr<TVTRCursor> cursor = commands_.back()->GetResultCursor();
  if (cursor) cursor->First();
  return cursor;
}

void TVTRLocalSQLProcessor::ExecSQL() {
  // The cursor is dropped at once, so only RowsAffected remains of the run.
  Execute();
}
