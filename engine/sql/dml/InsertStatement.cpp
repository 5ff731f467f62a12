/*
 * Parses INSERT into a target name, an optional column list, and either one VALUES row of
 * expressions or a SELECT, then writes the rows through a target table component. A VALUES run
 * finds each value's target field once and reuses it while the table keeps its shape. Fields held
 * in the record are written straight into the pending record; any other field goes through
 * AssignValueToField. A SELECT runs first and its result is imported into a temporary table, whose
 * rows are then appended inside one statement change. Parse must run before Execute, and
 * ReloadParameters refreshes only the values that are not a bare parameter marker.
 */
#include "engine/sql/dml/InsertStatement.h"

#include "engine/access/Database.h"
#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/sql/dml/AssignValue.h"
#include "engine/sql/dml/StatementChange.h"
#include "engine/sql/dml/StatementTables.h"
#include "engine/sql/nodes/ExprNodeParameter.h"
#include "engine/sql/operators/ResultTableName.h"
#include "engine/sql/query/SQLSelect.h"
#include "engine/sql/processor/StatementWords.h"
#include "platform/rtl/CodePage874.h"

using namespace statement_words;

namespace {

constexpr const char* kTableNameExpected = "Table name expected, but '%s' found at line %d, column %d";

// A function-local static, so the hook exists on first use whatever the static initialisation
// order; it stays empty until SetInsertSelectImportHook sets it.
std::function<void(TVTRTable&)>& ImportHook() {
  static std::function<void(TVTRTable&)> hook;
  return hook;
}

// The temporary copy of a SELECT's result, closed and dropped when it goes.
class TemporaryCopy {
 public:
  TemporaryCopy(const TVTRQueryContext& query, TVTRTable& result) : table_(query.Owner) {
    table_.SetSessionName(query.SessionName);
    const TVTRDatabase* database = query.FindDatabase();
    // Temporary files are turned off when the query runs in memory or its database forbids them.
    if (query.InMemory || (database != nullptr && database->DisableTempFiles)) table_.DisableTempFiles = true;
    table_.SetTemporary(true);
    NameResultTable(table_, "TmpTableForInsert");
    // The hook sees the empty copy, named and marked temporary, before any row is imported.
    if (ImportHook()) ImportHook()(table_);
    std::string log;
    bool copied = false;
    // An import that returns false and one that throws both end in the same 10403, with the
    // exception's text appended to the import log.
    try {
      copied = table_.ImportTable(result, log);
    } catch (const std::exception& error) {
      log += error.what();
    }
    if (!copied) {
      // A destructor does not run when its constructor throws, so the half-made table is dropped
      // here.
      Drop();
      throw EVTRException::CreateFmt(10403, "Error importing table. Cannot copy data due to error: %s\r\n",
                                     Utf8ToCp874(log));
    }
    // The import may leave the table closed; the copy is opened and positioned on its first row
    // for the caller's Eof/Next loop.
    if (!table_.Active()) table_.Open();
    table_.First();
  }
  ~TemporaryCopy() { Drop(); }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  TVTRTable& Table() { return table_; }

 private:
  // Called from the destructor and from the failing constructor, so it swallows every error; the
  // table is deleted only if it exists.
  void Drop() noexcept {
    try {
      table_.Close();
      if (table_.Exists()) table_.DeleteTable();
    } catch (...) {
      // A temporary table left behind goes with the process's "TEMP" database.
    }
  }

  TVTRTable table_;
};

}  // namespace

void SetInsertSelectImportHook(std::function<void(TVTRTable&)> hook) {
  ImportHook() = std::move(hook);
}

TVTRSQLInsert::~TVTRSQLInsert() = default;

void TVTRSQLInsert::Parse() {
  if (AtEnd()) RaiseBlank(30204);
  if (!NextToken()) RaiseUnexpectedEnd(30205);
  if (!AtWord(rwInto)) RaiseTokenExpected(30206, "INTO");
  ExpectNextToken(kNameOrKeyword, 30207, kTableNameExpected);
  if (AtWord(rwMemory)) {
    InMemoryTarget = true;
    ExpectNextToken(kNameOrKeyword, 30208, kTableNameExpected);
  }
  TableName = Token.text;
  if (!NextToken()) RaiseUnexpectedEnd(30209);
  if (AtWord(rwPassword)) {
    ExpectNextToken(kQuotedText, 30210,
                    "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, "
                    "column %d");
    Password = Token.text;
    if (!NextToken()) RaiseUnexpectedEnd(30211);
  }
  // A parenthesis starts a column list unless SELECT follows it: "(a, b) VALUES" reads names,
  // while "(SELECT ...)" is left for the parenthesized SELECT below.
  if (Token.kind == tktLeftParenthesis) {
    TToken next;
    if (!Lexer.LookAheadToken(next) || !IsReservedWordToken(next, rwSelect)) ParseColumnList();
  }
  if (AtWord(rwValues)) return ParseValues();
  const bool parenthesized = Token.kind == tktLeftParenthesis;
  if (parenthesized) NextToken();
  ParseSelect();
  if (parenthesized) {
    if (Token.kind != tktRightParenthesis)
      throw EVTRException::CreateFmt(20256, "Missing symbol ')' at line %d, column %d", Token.line, Token.column);
    NextToken();
  }
  // The rows copied are those of the whole SELECT or none.
  ExpectCommandEnd();
}

void TVTRSQLInsert::ParseSelect() {
  // The SELECT's start is where RaiseCountMismatch reports a count mismatch for INSERT ... SELECT.
  values_line_ = Token.line;
  values_column_ = Token.column;
  Select = std::make_unique<TVTRSQLUnion>(Lexer);
  Select->Query = Query;
  Select->Parse();
  // The SELECT parsed with the shared lexer, so Token is reloaded from the lexer's current
  // position.
  GetCurrentToken();
}

void TVTRSQLInsert::ParseColumnList() {
  do {
    ExpectNextToken(kNameOrKeyword, 2156, "Field name expected, but '%s' found at line %d, column %d");
    FieldNames.push_back(Token.text);
    ExpectNextToken(kRightParenthesisOrComma, 30212,
                    "')' or ',' symbol expected, but '%s' found at line %d, column %d");
  } while (Token.kind == tktComma);
  // Steps past the closing parenthesis of the column list.
  if (!NextToken()) RaiseUnexpectedEnd(30213);
}

void TVTRSQLInsert::ParseValues() {
  ExpectNextToken(kLeftParenthesis, 30214, "'(' symbol expected, but '%s' found at line %d, column %d");
  // Each pass steps over the "(" or the separator after the previous value.
  do {
    if (!NextToken()) RaiseUnexpectedEnd(30203);
    auto value = std::make_unique<TVTRSQLExpression>();
    value->ParseValueExpression(&Query, Lexer);
    GetCurrentToken();
    if (value->IsEmpty()) RaiseAtToken(30357, "Error parsing parameter '%s' at line %d, column %d");
    // A value that is exactly one marker is later read from the lexer's bound variant; for VALUES
    // (:a, 1+2, :b), marker_values_ is {&a, nil, &b} and expression_values_ is {1}.
    const TVTRExprNodeParameter* marker = AsParameter(*value->Root());
    marker_values_.push_back(marker ? &marker->Bound() : nullptr);
    if (!marker) expression_values_.push_back(Values.size());
    Values.push_back(std::move(value));
  } while (Token.kind != tktRightParenthesis);
  values_line_ = Token.line;
  values_column_ = Token.column;
  // Only a listed column count can be checked while parsing; without a list, TargetsOfColumns
  // checks it against the table at run time.
  if (!FieldNames.empty() && FieldNames.size() != Values.size())
    RaiseCountMismatch(FieldNames.size(), Values.size());
}

void TVTRSQLInsert::ReloadParameters() {
  for (const size_t i : expression_values_) Values[i]->ReloadParameters();
}

void TVTRSQLInsert::RaiseCountMismatch(size_t names, size_t values) const {
  throw EVTRException::CreateFmt(
      20259, "Number of field names doesn't equal to the number of field values: %d <> %d. Found at line %d, column %d",
      static_cast<int32_t>(names), static_cast<int32_t>(values), values_line_, values_column_);
}

void TVTRSQLInsert::Execute(const TVTRQueryContext& query, bool, bool, bool&, TVTRAO*, TVTRCursor*) {
  // Reset first, so a run that fails reports no rows.
  RowsAffected = 0;
  TVTRTargetTable table(query, query.DatabaseName, TableName, InMemoryTarget);
  // Nothing reads the target's window: each row is appended afresh.
  table->SetReadsRecordAfterPost(false);
  if (Select) {
    InsertSelected(query, *table);
  } else {
    // The one VALUES row is written in a savepoint of its own, and the targets found by an earlier
    // run are reused only when SameShapeAsLastRun holds.
    RunInStatementSavepoint(*table->Handle(), [&] { InsertValues(*table, table.SameShapeAsLastRun()); });
  }
  table.Finish();
}

int32_t TVTRSQLInsert::KnownColumnCount() const {
  const TVTRQueryExprNode& expression = *Select->Expression;
  // A UNION or other compound query, or any "*" item, leaves the count unknown until run; SELECT
  // a, b+1 FROM x gives 2.
  if (expression.Operation != qoSelect) return -1;
  for (const TVTRSelectListItem& item : expression.Select->Items)
    if (item.AllFields) return -1;
  return static_cast<int32_t>(expression.Select->Items.size());
}

void TVTRSQLInsert::InsertSelected(const TVTRQueryContext& query, TVTRTable& table) {
  // Checked before the SELECT runs where its text tells the count.
  if (const int32_t columns = KnownColumnCount(); columns >= 0) TargetsOfColumns(table, columns);
  bool result_read_only = true;
  Select->Execute(query, false, false, result_read_only, nullptr, nullptr);
  // The copy lives to the end of this method, and its destructor drops the temporary table on
  // every exit, thrown or not.
  TemporaryCopy copy(query, *Select->GetResultDataSet());
  TVTRTable& rows = copy.Table();
  const int32_t columns = rows.Fields().Count();
  const std::vector<int32_t> targets = TargetsOfColumns(table, columns);
  int32_t inserted = 0;
  TVTRVariant value;
  // All appends run as one statement change, so a failure in any row leaves none of the rows
  // appended.
  RunStatementChange(*table.Handle(), 20224, [&] {
    for (; !rows.Eof(); rows.Next()) {
      table.Append();
      try {
        for (int32_t i = 0; i < columns; ++i) {
          rows.GetFieldVariant(value, i, false);
          AssignValueToField(&value, table, targets[i]);
        }
        table.Post();
      } catch (...) {
        // A failing field or post cancels the appended row before rethrowing, so the target is not
        // left in insert state.
        table.Cancel();
        throw;
      }
      ++inserted;
    }
  });
  // Set only after every row has been posted.
  RowsAffected = inserted;
}

std::vector<int32_t> TVTRSQLInsert::TargetsOfColumns(TVTRTable& table, int32_t columns) const {
  std::vector<int32_t> targets;
  if (!FieldNames.empty()) {
    if (FieldNames.size() != static_cast<size_t>(columns)) RaiseCountMismatch(FieldNames.size(), columns);
    for (const std::string& name : FieldNames)
      targets.push_back(table.Fields().IndexOf(table.FieldByName(Cp874ToUtf8(name))));
    return targets;
  }
  const int32_t field_count = table.Fields().Count();
  // Without a list, values go to the leading fields by position: 3 columns on a 5-field table give
  // {0, 1, 2}, while 6 columns raise 20259 with 5 and 6.
  if (columns > field_count) RaiseCountMismatch(field_count, columns);
  for (int32_t i = 0; i < columns; ++i) targets.push_back(i);
  return targets;
}

void TVTRSQLInsert::InsertValues(TVTRTable& table, bool same_shape) {
  TVTRCursor& cursor = *table.Handle();
  if (!same_shape || value_targets_.empty()) {
    value_targets_.clear();
    value_targets_ = TargetsOfColumns(table, static_cast<int32_t>(Values.size()));
    targets_in_record_.clear();
    record_fields_.clear();
    for (const int32_t target : value_targets_) {
      const bool in_record = TakesValuesInRecord(cursor.FieldDefs.GetFieldDef(target));
      targets_in_record_.push_back(in_record);
      // A field held in the record is written by its TableFieldDefs number; -1 marks a field that
      // goes through the dataset instead.
      record_fields_.push_back(in_record ? cursor.TableFieldNo(target) : -1);
    }
  }
  const std::vector<int32_t>& targets = value_targets_;
  // Only non-marker expressions are bound to the cursor, because markers are read directly from
  // the lexer.
  for (const size_t i : expression_values_) Values[i]->AssignCursor(cursor, nullptr, nullptr);
  table.Append();
  // The pending record exists only after Append, so it is fetched here.
  uint8_t* record = table.PendingRecord();
  try {
    for (size_t i = 0; i < Values.size(); ++i) {
      const TVTRVariant* value = marker_values_[i] ? marker_values_[i] : Values[i]->GetValue(true);
      // A nil value, such as an unbound parameter, raises 30356 naming the target field and its
      // type.
      if (value == nullptr) {
        const TVTRFieldDef& def = cursor.FieldDefs.GetFieldDef(targets[i]);
        throw EVTRException::CreateFmt(30356, "Parameter Value undefined (FieldName='%s', Type='%s')", def.Name,
                                       GetAdvancedTypeName(def.DataType));
      }
      // Fields held in the record take the value in the raw record; BLOB and memo fields go
      // through AssignValueToField.
      if (targets_in_record_[i])
        cursor.SetTableFieldFromValue(*value, record_fields_[i], record);
      else
        AssignValueToField(value, table, targets[i]);
    }
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
  // Set only after Post succeeds; a thrown error leaves it at 0.
  RowsAffected = 1;
}
