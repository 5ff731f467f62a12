#include "engine/sql/operators/AOTable.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/access/Database.h"
#include "engine/access/EngineRuntime.h"
#include "engine/access/Session.h"
#include "engine/access/SessionList.h"
#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/containers/UniqueName.h"
#include "engine/sql/dml/ReadTables.h"
#include "engine/sql/operators/OneRecordFilter.h"
#include "platform/rtl/TextCase.h"

namespace {

constexpr int32_t kTablesLocked = 20210;

// Another process holding the table directory past the open's attempts (a
// process's first open of a table waits for it) is the statement's lock
// failure, which a reader may try again; any other failure is a table that
// cannot be opened.
[[noreturn]] void RaiseCannotOpen(const std::exception& error, const std::string& table_name, bool in_memory) {
  const auto* engine_error = dynamic_cast<const EVTRException*>(&error);
  if (engine_error != nullptr && engine_error->NativeError() == kTablesLocked)
    throw EVTRException(20225, "Table is locked");
  throw EVTRException::CreateFmt(10303, "Cannot open table %s, InMemory = %d", table_name, in_memory ? 1 : 0);
}

}  // namespace

TVTRAOTable::TVTRAOTable(const std::string& table_name, const std::string& password, bool in_memory,
                         bool disable_temp_files, const std::string& session_name,
                         const std::string& external_file_name, const std::string& database_name, std::string alias,
                         TVTRReadTables* read_tables)
    : TVTRAO(nullptr, std::move(alias), table_name) {
  DisableTempFiles = disable_temp_files;
  IsBaseTable = true;
  SessionName = session_name;
  if (external_file_name.empty() && !in_memory) read_tables_ = read_tables;
  try {
    if (read_tables_ != nullptr) ResultTable = read_tables_->Take(session_name, database_name, table_name);
  } catch (const std::exception& error) {
    RaiseCannotOpen(error, table_name, false);
  }
  if (!ResultTable) OpenTable(table_name, password, in_memory, disable_temp_files, session_name,
                              external_file_name, database_name);
  const TVTRAdvFieldDefs& fields = std::as_const(*ResultTable).AdvFieldDefs();
  Columns.reserve(static_cast<size_t>(fields.GetCount()));
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TVTRAdvFieldDef& field = fields.GetItem(i);
    TVTRFieldLink& column = Columns.emplace_back();
    column.Name = field.Name;
    column.DataType = field.DataType;
    column.Size = field.Size;
    column.BlobCompressionAlgorithm = field.BlobCompressionAlgorithm;
    column.BlobCompressionMode = field.BlobCompressionMode;
    column.BlobBlockSize = field.BlobBlockSize;
    column.SourceDataSet = ResultTable.get();
    column.SourceFieldNo = i;
    column.Hidden = true;
  }
}

void TVTRAOTable::OpenTable(const std::string& table_name, const std::string& password, bool in_memory,
                            bool disable_temp_files, const std::string& session_name,
                            const std::string& external_file_name, const std::string& database_name) {
  ResultTable = std::make_unique<TVTRTable>(nullptr);
  TVTRTable& table = *ResultTable;
  try {
    if (!external_file_name.empty()) {
      ExternalDatabase = std::make_unique<TVTRDatabase>(nullptr);
      ExternalDatabase->SetSessionName(session_name);
      ExternalDatabase->SetDatabaseName(MakeUniqueName("ExternalDb", [&](const std::string& name) {
        TVTRSession* session = SessionList().FindSession(session_name);
        return session && session->FindDatabase(name);
      }));
      ExternalDatabase->SetDatabaseFileName(external_file_name);
      ExternalDatabase->Password = password;
      ExternalDatabase->DisableTempFiles = disable_temp_files;
      table.SetDatabaseName(ExternalDatabase->DatabaseName());
    } else {
      table.SetDatabaseName(database_name);
    }
    table.SetSessionName(session_name);
    table.SetTableName(table_name);
    table.SetInMemory(in_memory);
    // The statement positions the table itself, under its own read lock.
    table.SetReadsFirstRecordOnOpen(false);
    table.Open();
  } catch (const std::exception& error) {
    RaiseCannotOpen(error, table_name, in_memory);
  }
}

TVTRAOTable::~TVTRAOTable() {
  if (read_tables_ != nullptr && ResultTable) {
    ReleaseTableLock();
    read_tables_->Give(std::move(ResultTable));
  }
  // The table goes before the database component it is opened through.
  DropResultTable();
}

void TVTRAOTable::ApplySelectList(std::span<TVTRSelectListItem> items, bool distinct) {
  if (items.empty()) return TVTRAO::ApplySelectList(items, distinct);
  OutputNames output;
  for (const TVTRSelectListItem& item : items) {
    if (!item.TableName.empty() && !SameText(item.TableName, TableName) && !SameText(item.TableName, Alias))
      throw EVTRException::CreateFmt(30327,
                                     "Invalid table name in reference. Table name = %s, table alias = %s, tname = %s",
                                     UpperCase(TableName), UpperCase(Alias), UpperCase(item.TableName));
    if (item.AllFields) return;
    output.names.Add(item.FieldName);
    output.display_names.Add(item.Alias);
  }
  TVTRAO::ApplySelectList(items, distinct);
  ShowOutputNames(output);
}

void TVTRAOTable::Execute(bool is_root, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  if (HasSortLists()) ApplySort(!Distinct);
  if (Distinct) {
    ApplyDistinctOrder();
    ClearSortLists();
  }
  if (Filter) {
    ResultTable->SetFilterExpression(Filter.get(), outer_ao, outer_cursor);
    passes_one_record_at_most_ =
        Filter->Root() != nullptr && FilterPassesOneRecordAtMost(*Filter->Root(), *ResultTable->Handle());
    // Asking for the count or the record number collects the rows the
    // filter leaves in one search (under one read of a multi-user file);
    // each later step reads that collection instead of planning a search
    // of its own.
    const bool collects_first = ReadsEveryRow && CollectsBeforeFirst;
    if (collects_first) (void)ResultTable->Handle()->GetRecordCount();
    // A parent reads the rows from its own First, so the node searches
    // here only for a result handed out as it is, or to collect the rows.
    if (is_root || ReadsEveryRow) ResultTable->First();
    if (ReadsEveryRow && !collects_first && !ResultTable->Eof()) (void)ResultTable->Handle()->GetRecNo();
  } else if (is_root) {
    // The open read no record: a table handed out as it is stands on its first.
    ResultTable->First();
  }
  TVTRAO::Execute(is_root, outer_ao, outer_cursor);
}
