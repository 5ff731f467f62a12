#include "engine/sql/query/CursorCommand.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "engine/access/Database.h"
#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/sql/dml/StatementTables.h"
#include "engine/sql/operators/AOTable.h"
#include "engine/sql/operators/AOTableExpr.h"
#include "engine/sql/processor/StatementWords.h"
#include "engine/storage/base/Cursor.h"
#include "platform/os/RetryPolicy.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/TextCase.h"

using namespace statement_words;

namespace {

// A query waits up to 900 times 100 ms for its tables.
constexpr RetryPolicy kTableLockRetry{900, 100};

constexpr const char* kUnexpectedToken = "Unexpected token '%s' found at line %d, column %d";

// Whether the root handed over is a projection, without computed columns,
// of one stored table of the query's database whose node holds every
// condition and no order: only the table and the filter's parameters may
// change between runs.
bool KeepableTree(const TVTRAO& root) {
  if (typeid(root) != typeid(TVTRAOTableExpr) || !root.HandsResultOver || root.Filter || root.RightNode() ||
      root.HasSortLists() || root.Distinct || root.TopLimit >= 0 || !root.IntoTableName.empty() ||
      root.HasExpressionColumns)
    return false;
  const auto* table = dynamic_cast<const TVTRAOTable*>(root.LeftNode());
  return table != nullptr && table->ExternalDatabase == nullptr && !table->HasSortLists() && !table->Distinct &&
         KeepableBetweenRuns(table->Result());
}

// Whether the root is a projection of one stored table's rows, as they are,
// under a filter of its own.
bool FiltersOneStoredTable(const TVTRAO& root) {
  return typeid(root) == typeid(TVTRAOTableExpr) && root.LeftNode()->IsBaseTable && !root.HasSortLists() &&
         !root.Distinct && root.TopLimit < 0 && !root.HasExpressionColumns;
}

}  // namespace

int32_t TVTRSortSpecification::Position() const {
  if (!TableName.empty() || FieldName.empty()) return -1;
  for (const char c : FieldName)
    if (c < '0' || c > '9') return -1;
  return static_cast<int32_t>(std::strtol(FieldName.c_str(), nullptr, 10));
}

TVTRSQLCursorCommand::~TVTRSQLCursorCommand() = default;

bool TVTRSQLCursorCommand::ParseOrderBy() {
  if (!AtWord(rwOrder)) return false;
  NextToken();
  if (!AtWord(rwBy)) RaiseTokenExpected(30188, "BY");
  NextToken();
  for (;;) {
    if (!InKinds(kSortItem, Token.kind))
      RaiseAtToken(30187, "Field name expected, but '%s' found at line %d, column %d");
    TVTRSortSpecification& item = OrderBy.emplace_back();
    item.FieldName = Token.text;
    NextToken();
    if (Token.kind == tktDot) {
      item.TableName = std::move(item.FieldName);
      ExpectNextToken(kNameOrKeyword, 30186, kUnexpectedToken);
      item.FieldName = Token.text;
      NextToken();
    }
    if (AtWord(rwDesc) || AtWord(rwAsc)) {
      item.Descending = AtWord(rwDesc);
      NextToken();
    }
    if (Token.kind != tktComma) return true;
    ExpectNextToken(kSortItem, 30189, kUnexpectedToken);
  }
}

void TVTRSQLCursorCommand::ApplyOrderBy(TVTRAO& root) {
  if (OrderBy.empty()) return;
  std::string fields, desc_fields;
  std::vector<std::string> sorted;
  for (const TVTRSortSpecification& item : OrderBy) {
    const int32_t position = item.Position();
    const std::string& name = position >= 0 ? root.GetOrderByColumnName(position - 1) : item.FieldName;
    std::vector<int32_t> columns;
    if (root.FindFields(name, item.TableName, false, &columns, !root.IsGrouping) == 0)
      throw EVTRException::CreateFmt(30195, "Column '%s' from ORDER BY clause not found", name);
    const std::string field = root.GetColumnFieldName(columns.front(), true);
    // A later key on a field already sorted by has no ties left to order,
    // and the sort lists hold a field in one direction only: it is left out.
    if (std::ranges::any_of(sorted, [&](const std::string& earlier) { return SameText(earlier, field); }))
      continue;
    sorted.push_back(field);
    if (!fields.empty()) fields += ';';
    fields += field;
    if (!item.Descending) continue;
    if (!desc_fields.empty()) desc_fields += ';';
    desc_fields += field;
  }
  root.Sort(fields, desc_fields, "");
}

void TVTRSQLCursorCommand::TakeIntoTarget(TVTRSQLCursorCommand& source) {
  IntoTableName = std::move(source.IntoTableName);
  IntoDatabaseName = std::move(source.IntoDatabaseName);
  IntoImmediate = source.IntoImmediate;
  InMemoryTarget = source.InMemoryTarget;
}

bool TVTRSQLCursorCommand::RetakeKept() {
  if (!std::exchange(tree_kept_, false)) return false;
  auto& table = static_cast<TVTRAOTable&>(*Root->LeftNode());
  try {
    if (RetakenAfterRelease(table.Result())) {
      // The one setting of the database a build reads.
      const TVTRDatabase* database = Query.FindDatabase();
      table.DisableTempFiles = Root->DisableTempFiles = database != nullptr && database->DisableTempFiles;
      tree_retaken_ = true;
      return true;
    }
  } catch (const std::exception&) {
    // A table that cannot be opened fails the fresh build as an open would.
  }
  Root.reset();
  return false;
}

void TVTRSQLCursorCommand::ReloadParameters() {
  if (TVTRSQLExpression* filter = Root->LeftNode()->Filter.get()) filter->ReloadParameters();
}

void TVTRSQLCursorCommand::Execute(const TVTRQueryContext& query, bool is_top, bool request_live,
                                   bool& read_only, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  RowsAffected = 0;
  tree_kept_ = false;
  if (!std::exchange(tree_retaken_, false)) Root.reset();
  try {
    if (!Root) {
      Root = BuildAO(query, request_live, outer_ao, outer_cursor, false);
      const bool into_memory = InMemoryTarget || query.InMemory;
      if (!IntoTableName.empty() && !Root->IsBaseTable) {
        // Only the IMMEDIATE form lets the root write the target itself.
        const std::string database =
            IntoDatabaseName.empty() && !into_memory ? query.DatabaseName : Cp874ToUtf8(IntoDatabaseName);
        Root->SetInto(into_memory, IntoImmediate, database, Cp874ToUtf8(IntoTableName));
      }
      Root->HandsResultOver = is_top && IntoTableName.empty();
      Root->KeepsInputs = KeepableTree(*Root);
      Root->CollectsPassedRows = SelectsStoredRows && FiltersOneStoredTable(*Root);
    }
    RunLocked(is_top, outer_ao, outer_cursor);
    if (is_top) {
      read_only = !request_live || (!Root->IsBaseTable && IntoTableName.empty());
      Root->ResultCursor().ReadOnly = read_only;
    }
    if (!IntoTableName.empty() && (Root->IsBaseTable || Root->IntoTableName.empty())) CopyInto();
  } catch (...) {
    Root.reset();
    throw;
  }
  if (Root->KeepsInputs) KeepTree();
}

void TVTRSQLCursorCommand::KeepTree() {
  TVTRTable& table = Root->LeftNode()->Result();
  try {
    ReleaseBetweenRuns(table);
    tree_kept_ = true;
  } catch (...) {
    // As a read table that cannot let go of its table: it is closed, and
    // the tree goes at the next run.
    try {
      table.Close();
    } catch (...) {
      // The component is freed with the tree whatever its table does.
    }
  }
}

void TVTRSQLCursorCommand::ExecuteAgain(TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  RowsAffected = 0;
  RunLocked(false, outer_ao, outer_cursor);
}

void TVTRSQLCursorCommand::RunLocked(bool is_top, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  if (!LockTables()) throw EVTRException(20225, "Table is locked");
  try {
    Root->Execute(is_top, outer_ao, outer_cursor);
  } catch (...) {
    try {
      UnlockTables();
    } catch (...) {
      // The failure of the execution is the one the caller hears about.
    }
    throw;
  }
  UnlockTables();
}

bool TVTRSQLCursorCommand::LockTables() {
  if (!Root->OpenBaseTables()) return false;
  return kTableLockRetry.Run([this] {
    if (Root->LockBaseTables()) return true;
    // No partial set is held while waiting.
    if (!Root->UnlockBaseTables()) throw EVTRException(20226, "Cannot unlock table");
    return false;
  });
}

void TVTRSQLCursorCommand::UnlockTables() {
  if (!Root->UnlockBaseTables()) throw EVTRException(20227, "Cannot unlock table");
}

void TVTRSQLCursorCommand::CopyInto() {
  const bool in_memory = InMemoryTarget || Query.InMemory;
  TVTRTable target(Query.Owner);
  target.SetSessionName(Query.SessionName);
  if (in_memory) {
    target.SetInMemory(true);
  } else {
    // The copy goes into the database the statement names, else the query's.
    target.SetDatabaseName(IntoDatabaseName.empty() ? Query.DatabaseName : Cp874ToUtf8(IntoDatabaseName));
  }
  target.SetTableName(Cp874ToUtf8(IntoTableName));
  TVTRDatabase& database = Query.Database();
  const bool silent = std::exchange(database.SilentMode, true);
  std::string log;
  bool copied = false;
  try {
    // Creating the table would replace one of that name, and its rows with it.
    if (target.Exists())
      log = "Table '" + target.TableName() + "' already exists";
    else
      copied = target.ImportTable(Root->Result(), log);
  } catch (const std::exception& error) {
    log += error.what();
  }
  database.SilentMode = silent;
  if (!copied)
    throw EVTRException::CreateFmt(10403, "Error importing table. Cannot copy data due to error: %s\r\n",
                                   Utf8ToCp874(log));
}

std::unique_ptr<TVTRCursor> TVTRSQLCursorCommand::GetResultCursor() {
  if (!Root) return nullptr;
  // The query owns the cursor from here; the table behind it stays Root's
  // until Root goes, which the query's freeing the cursor must precede.
  return Root->HandOverResult();
}

TVTRTable* TVTRSQLCursorCommand::GetResultDataSet() {
  return Root ? &Root->Result() : nullptr;
}
