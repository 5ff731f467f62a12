#pragma once
// Another user's connection to the program's database file, made at its first
// use: table and query components on it store and read rows while a window
// works.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "engine/access/Table.h"
#include "platform/rtl/Variant.h"

class OtherUserConnection {
 public:
  explicit OtherUserConnection(std::string alias) : alias_(std::move(alias)) {}

  // A table component of the connection to `file`.
  TVTRTable& Table(const std::string& file, const std::string& table_name) {
    auto* table = new TVTRTable(&Connection(file));
    table->SetDatabaseName(alias_);
    table->SetTableName(table_name);
    return *table;
  }

  // Runs one SQL text on the connection to `file` ("START TRANSACTION",
  // "COMMIT" and "ROLLBACK" among them); the rows it changed. A refusal
  // raises.
  int Run(const std::string& file, const std::string& statement) {
    auto* query = new TVTRQuery(&Connection(file));
    query->SetDatabaseName(alias_);
    query->SQL().SetText(statement);
    query->ExecSQL();
    return query->RowsAffected();
  }

  void Disconnect() { connection_.reset(); }

 private:
  TComponent& Connection(const std::string& file) {
    if (!connection_) {
      connection_ = std::make_unique<TComponent>(nullptr);
      auto* database = new TVTRDatabase(connection_.get());
      database->SetDatabaseName(alias_);
      database->SetDatabaseFileName(file);
      database->MultiUser = true;
    }
    return *connection_;
  }

  std::string alias_;
  std::unique_ptr<TComponent> connection_;
};

// Another user deletes the row of `table` whose `column` holds `value`, in a
// transaction of the table's connection that is committed, or left open for
// the caller to end where `commit` is false.
inline void DeleteRowInTransaction(TVTRTable& table, const std::string& column, const std::string& value,
                                   bool commit) {
  table.Open();
  ASSERT_TRUE(table.Locate(column, Variant(value), {})) << value;
  table.Database()->StartTransaction();
  table.Delete();
  if (commit) table.Database()->Commit(true);
}

// The table's stored rows in storage order, the named columns of each (every
// column where none are named) as text.
inline std::vector<std::vector<std::string>> StoredRows(TVTRTable& table,
                                                        const std::vector<std::string>& columns = {}) {
  std::vector<std::vector<std::string>> rows;
  table.Open();
  for (table.First(); !table.Eof(); table.Next()) {
    std::vector<std::string>& row = rows.emplace_back();
    if (columns.empty()) {
      for (int i = 0; i < table.FieldCount(); ++i) row.push_back(table.Fields()[i]->AsString());
    } else {
      for (const std::string& column : columns) row.push_back(table.FieldByName(column)->AsString());
    }
  }
  table.Close();
  return rows;
}
