/*
 * Parses an UPDATE statement and writes the changed rows. Parse reads the target, the alias, an
 * optional password and the SET list. It then feeds a FROM [MEMORY] table [alias] WHERE … token
 * stream into the select that the base class uses to find the rows. At run time, PrepareChanges
 * turns the SET column names into field indexes (targets_), which must be in place before
 * ComputeChanges, ChangeRow or AssignValues run. When a SET value holds a subquery, ComputeChanges
 * first evaluates every row's new values and ChangeRow then copies them in; otherwise ChangeRow
 * evaluates and writes each row in place.
 */
#include "engine/sql/dml/UpdateStatement.h"

#include <utility>

#include "engine/access/Table.h"
#include "engine/sql/dml/AssignValue.h"
#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "engine/sql/processor/StatementWords.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/TextCase.h"

using namespace statement_words;

namespace {

constexpr const char* kTableNameExpected = "Table name expected, but '%s' found at line %d, column %d";

}  // namespace

TVTRSQLUpdate::~TVTRSQLUpdate() = default;

void TVTRSQLUpdate::Parse() {
  // Nothing after UPDATE raises 30216.
  if (AtEnd()) RaiseBlank(30216);
  ExpectNextToken(kNameOrKeyword, 30217, kTableNameExpected);
  // MEMORY sets the in-memory target and is remembered, so that it can be repeated in the
  // generated select.
  if (AtWord(rwMemory)) {
    InMemoryTarget = true;
    memory_written_ = true;
    ExpectNextToken(kNameOrKeyword, 30218, kTableNameExpected);
  }
  TableName = Token.text;
  // The table token is kept because the generated select reuses it and its position.
  table_token_ = Token;
  NextToken();
  // The position is taken before ReadAlias moves on, so the alias token built for the select
  // points at where the alias began.
  const TToken alias_start = Token;
  if (ReadAlias(Alias))
    alias_token_ = {.kind = tktString, .text = Alias, .line = alias_start.line, .column = alias_start.column};
  if (AtWord(rwPassword)) {
    ExpectNextToken(kQuotedText, 30219,
                    "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, "
                    "column %d");
    Password = Token.text;
    NextToken();
  }
  // ParseAssignments starts from the current token, so SET must be current here.
  if (!AtWord(rwSet)) RaiseTokenExpected(30220, "SET");
  ParseAssignments();

  // Every generated token carries the table's line and column, so an error in the select points at
  // the UPDATE's table name.
  StartSelect();
  SelectLexer->AddToken({.kind = tktReservedWord, .reserved_word = rwFrom, .text = "from",
                         .line = table_token_.line, .column = table_token_.column});
  if (memory_written_) {
    SelectLexer->AddToken({.kind = tktReservedWord, .reserved_word = rwMemory, .text = "MEMORY",
                           .line = table_token_.line, .column = table_token_.column});
  }
  SelectLexer->AddToken(table_token_);
  if (!Alias.empty()) SelectLexer->AddToken(alias_token_);
  // Only WHERE and all tokens after it are copied. Without WHERE the select gets no condition, so
  // every row is updated.
  for (bool more = AtWord(rwWhere); more; more = NextToken()) SelectLexer->AddToken(Token);
  ParseSelect();
  std::vector<TVTRExprNodeSubquery*> subqueries;
  for (const auto& value : Values) CollectSubqueries(*value->Root(), subqueries);
  // Decided once at parse time; it picks between the compute-first and the in-place way of
  // changing rows.
  sets_subqueries_ = !subqueries.empty();
}

void TVTRSQLUpdate::ParseAssignments() {
  for (;;) {
    if (!NextToken()) RaiseUnexpectedEnd(30223);
    TToken dot;
    // Only a qualifier that matches the table name (compared with SameText) is skipped. For SET
    // t.a = 1 the lookahead sees a dot, and two NextToken calls land on "a".
    if (SameText(Token.text, TableName) && Lexer.LookAheadToken(dot) && dot.kind == tktDot) {
      NextToken();
      if (!NextToken()) RaiseUnexpectedEnd(30223);
    }
    FieldNames.push_back(Token.text);
    NextToken();
    // The operator is compared as raw token text, so only a plain "=" is accepted.
    if (Token.text != "=") RaiseTokenExpected(30221, "=");
    NextToken();
    auto value = std::make_unique<TVTRSQLExpression>();
    value->ParseValueExpression(&Query, Lexer);
    GetCurrentToken();
    if (value->IsEmpty()) RaiseAtToken(30357, "Error parsing parameter '%s' at line %d, column %d");
    Values.push_back(std::move(value));
    // The list ends at the command's end or at WHERE; otherwise a comma must follow, and the next
    // iteration's NextToken reads the column after it.
    if (AtEnd() || AtWord(rwWhere)) return;
    if (Token.kind != tktComma) RaiseTokenExpected(30222, ",");
  }
}

void TVTRSQLUpdate::ReloadParameters() {
  TVTRSQLRowsStatement::ReloadParameters();
  for (const auto& value : Values) value->ReloadParameters();
}

void TVTRSQLUpdate::PrepareChanges(TVTRTable& table, bool same_shape) {
  // Cached targets are reused only when the table kept its shape and a run has already filled
  // them.
  if (same_shape && !targets_.empty()) return;
  targets_.clear();
  std::vector<int32_t> targets;
  for (const std::string& name : FieldNames)
    targets.push_back(table.Fields().IndexOf(table.FieldByName(Cp874ToUtf8(name))));
  // targets_ was cleared first and is set only after every name resolves, so a failed lookup
  // leaves it empty and the next run resolves again.
  targets_ = std::move(targets);
}

void TVTRSQLUpdate::ComputeChanges(TVTRTable& table, const std::vector<TBookmark>& rows) {
  std::vector<TVTRExprNodeSubquery*> subqueries;
  for (const auto& value : Values) CollectSubqueries(*value->Root(), subqueries);
  // The subqueries' results go with this run, however it ends.
  struct Runs {
    std::vector<TVTRExprNodeSubquery*>& subqueries;
    ~Runs() {
      for (TVTRExprNodeSubquery* subquery : subqueries) subquery->EndRun();
    }
  } runs{subqueries};
  for (TVTRExprNodeSubquery* subquery : subqueries) subquery->ReadsOuterRow();
  computed_.clear();
  computed_.reserve(rows.size());
  for (const TBookmark& row : rows) {
    // For 3 rows and 2 SET columns, computed_ ends up as 3 lists of 2 values each.
    table.GotoBookmark(row);
    AssignValues(table);
    std::vector<TVTRVariant>& values = computed_.emplace_back(targets_.size());
    // Reading the value back from the field gives it as the field stores it, after conversion.
    for (size_t i = 0; i < targets_.size(); ++i) table.GetFieldVariant(values[i], targets_[i], false);
    // Cancel drops the edit, so nothing is written while the values are computed.
    table.Cancel();
  }
}

void TVTRSQLUpdate::ChangeRow(TVTRTable& table, size_t row) {
  // With subqueries the row is only put in edit and filled from computed_[row]; otherwise
  // AssignValues evaluates the values against the current row.
  if (sets_subqueries_)
    table.Edit();
  else
    AssignValues(table);
  try {
    if (sets_subqueries_)
      for (size_t i = 0; i < targets_.size(); ++i) AssignValueToField(&computed_[row][i], table, targets_[i]);
    table.Post();
  } catch (...) {
    // A failing write or Post cancels the edit before the error propagates.
    table.Cancel();
    throw;
  }
  // The computed values go with the last row they were for.
  if (sets_subqueries_ && row + 1 == computed_.size()) computed_.clear();
}

void TVTRSQLUpdate::AssignValues(TVTRTable& table) {
  TVTRCursor& cursor = *table.Handle();
  // The values are bound to the table's cursor on every call, so they read the row the cursor is
  // on now.
  for (const auto& value : Values) value->AssignCursor(cursor, nullptr, nullptr);
  table.Edit();
  try {
    // Values[i] is written to targets_[i], so both lists must be in the same SET order.
    for (size_t i = 0; i < Values.size(); ++i) AssignValueToField(Values[i]->GetValue(true), table, targets_[i]);
  } catch (...) {
    table.Cancel();
    throw;
  }
}
