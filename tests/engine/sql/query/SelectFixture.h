#pragma once
// SELECT statements run through a window's query component over tables made
// with CREATE TABLE and filled through table components.
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "engine/access/LocalCursor.h"
#include "engine/access/Table.h"
#include "engine/storage/table/TableData.h"
#include "platform/db/Field.h"
#include "tests/engine/sql/StatementFixture.h"
#include "tests/engine/sql/TemporaryTables.h"

class SelectTest : public StatementTest {
 protected:
  // CREATE TABLE name (columns), then the rows, each value as text ("NULL" for none).
  void MakeTable(const std::string& name, const std::string& columns,
                 const std::vector<std::vector<std::string>>& rows) {
    Run("CREATE TABLE " + name + " (" + columns + ")");
    auto table = Table(name);
    table->Open();
    for (const auto& row : rows) {
      table->Append();
      for (size_t i = 0; i < row.size(); ++i)
        if (row[i] != "NULL") table->Fields()[static_cast<int>(i)]->SetAsString(row[i]);
      table->Post();
    }
  }

  // The table "bills" (bill_no VARCHAR(11) under the unique index bills_no,
  // total INTEGER) of numbers 1 to `count` in two series, every third one of
  // "OTHR1", the others of "DONA1", and texts around the prefix; its rows.
  std::vector<std::vector<std::string>> MakeBills(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= count; ++i) {
      const std::string number = std::to_string(1000000 + i).substr(1);
      rows.push_back({(i % 3 == 0 ? "OTHR1" : "DONA1") + number, std::to_string(i % 5)});
    }
    for (const char* other : {"NULL", "ดอนา1000001", "DONA", "DONA1", "dona1000009", "DONA 000010", "DONA-1"})
      rows.push_back({other, "1"});
    MakeTable("bills", "bill_no VARCHAR(11), total INTEGER", rows);
    Run("CREATE UNIQUE INDEX bills_no ON bills (bill_no)");
    return rows;
  }

  // Opens the query on the text (parameters set beforehand stay) and gives
  // every row, its fields' texts joined by "|"; the query stays open.
  std::vector<std::string> OpenRows(const std::string& sql) {
    query_->Close();
    query_->SQL().SetText(sql);
    query_->Open();
    return RowsOf(*query_);
  }

  // OpenRows, the query closed afterwards.
  std::vector<std::string> RowsFor(const std::string& sql) {
    std::vector<std::string> rows = OpenRows(sql);
    query_->Close();
    return rows;
  }

  // A query's text and the rows it must give.
  struct QueryCase {
    const char* sql;
    std::vector<std::string> rows;
  };

  // Each case's rows; an error fails the case, named by its text, and the
  // next case runs.
  void ExpectRowsOfEach(std::span<const QueryCase> cases) {
    for (const QueryCase& c : cases) {
      try {
        EXPECT_EQ(RowsFor(c.sql), c.rows) << c.sql;
      } catch (const std::exception& error) {
        ADD_FAILURE() << c.sql << ": " << error.what();
      }
    }
  }

  static std::vector<std::string> RowsOf(TDataSet& data_set) {
    std::vector<std::string> rows;
    for (data_set.First(); !data_set.Eof(); data_set.Next()) {
      std::string row;
      for (int i = 0; i < data_set.Fields().Count(); ++i) {
        if (i > 0) row += '|';
        TField* field = data_set.Fields()[i];
        row += field->IsNull() ? "NULL" : field->AsString();
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The names of the query's fields in order.
  std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    for (int i = 0; i < query_->Fields().Count(); ++i) names.push_back(query_->Fields()[i]->FieldName());
    return names;
  }

  // The message of the error opening the text raises; empty when none.
  std::string OpenError(const std::string& sql) {
    try {
      RowsFor(sql);
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }

  // The search trace of the table's last search while `run` ran.
  template <typename Run>
  TVTRSearchTrace TraceOf(const std::string& table_name, Run run) {
    auto table = Table(table_name);
    table->Open();
    TVTRSearchTrace trace;
    TVTRTableData& data = *static_cast<TVTRLocalCursor*>(table->Handle())->TableData;
    data.SearchTrace = &trace;
    run();
    data.SearchTrace = nullptr;
    return trace;
  }
};
