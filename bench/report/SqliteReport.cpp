/*
 * Loads the report tables into a SQLite file and runs the two report queries on it, summing each
 * row read into a Checksum. Load must run first: it opens db_, which Report, InSubquery and Close
 * use. Close, also called by the destructor, leaves db_ null, so a second call does nothing.
 */
#include "bench/report/SqliteReport.h"

#include "bench/compare/SqliteStatements.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The date-time as SQLite compares it: ISO text.
std::string IsoDateTime(const ReportLine& row) {
  char text[32];
  // Fixed-width, zero-padded fields make text order match time order; second_of_day 3725 gives
  // 01:02:05.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", row.year, row.month, row.day,
                row.second_of_day / 3600, row.second_of_day / 60 % 60, row.second_of_day % 60);
  return text;
}

void BindTextAt(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because IsoDateTime's result is a
  // temporary gone before the statement steps.
  sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void StepDone(sqlite3_stmt* statement) {
  // Throws without resetting on anything but SQLITE_DONE; on success the reset lets the same
  // statement be bound and run for the next row.
  if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error("SQLite insert failed");
  sqlite3_reset(statement);
}

int64_t TextBytes(sqlite3_stmt* statement, int column) {
  // Asking for the text first converts the value, so the byte count that follows is its text
  // length.
  sqlite3_column_text(statement, column);
  return sqlite3_column_bytes(statement, column);
}

}  // namespace

SqliteReport::~SqliteReport() {
  Close();
}

void SqliteReport::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite may leave the message null.
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(std::string(sql) + ": " + message);
  }
}

sqlite3_stmt* SqliteReport::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
  return statement;
}

void SqliteReport::Load(const std::string& folder, const ReportSizes& sizes) {
  const std::string file = folder + "/report.sqlite";
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
  // Registered before the CREATE TABLE statements that name the THAI collation.
  RegisterThaiCollation(db_);
  Execute("PRAGMA page_size=4096");
  // A negative size is in KiB, about 4 MB of cache.
  Execute("PRAGMA cache_size=-4000");
  Execute("PRAGMA journal_mode=DELETE");
  Execute("PRAGMA locking_mode=EXCLUSIVE");
  // The text columns that ours indexes, groups or compares collate as ours do.
  Execute("CREATE TABLE customer (cust_no VARCHAR(10) COLLATE THAI, cust_name VARCHAR(40) COLLATE THAI)");
  Execute("CREATE TABLE donate (bill_no VARCHAR(12) COLLATE THAI, bill_date TIMESTAMP, cust_no VARCHAR(10) COLLATE THAI, "
          "total REAL)");
  // All rows go in one transaction, and the indexes are built after the commit, so the inserts
  // maintain none of them.
  Execute("BEGIN");
  {
    const Statement insert(Prepare("INSERT INTO customer VALUES (?, ?)"));
    for (int64_t n = 1; n <= sizes.donors; ++n) {
      const ReportCustomer row = MakeReportCustomer(n, sizes);
      BindTextAt(insert.get(), 1, row.cust_no);
      BindTextAt(insert.get(), 2, row.cust_name);
      StepDone(insert.get());
    }
  }
  {
    const Statement insert(Prepare("INSERT INTO donate VALUES (?, ?, ?, ?)"));
    for (int64_t n = 1; n <= sizes.lines; ++n) {
      const ReportLine row = MakeReportLine(n, sizes);
      BindTextAt(insert.get(), 1, row.bill_no);
      BindTextAt(insert.get(), 2, IsoDateTime(row));
      BindTextAt(insert.get(), 3, row.cust_no);
      sqlite3_bind_double(insert.get(), 4, row.total);
      StepDone(insert.get());
    }
  }
  Execute("COMMIT");
  Execute("CREATE UNIQUE INDEX customer_no ON customer (cust_no)");
  Execute("CREATE UNIQUE INDEX donate_no ON donate (bill_no)");
  Execute("CREATE INDEX donate_date ON donate (bill_date)");
  // No statistics: ours has no such step.
  Execute("CREATE INDEX donate_cust ON donate (cust_no)");
}

Checksum SqliteReport::Report() {
  const Statement query(Prepare(kReportQuery));
  // Parameters are found by name; the text bounds cover all of 2024, and the literals outlive the
  // statement, so SQLITE_STATIC needs no copy.
  sqlite3_bind_text(query.get(), sqlite3_bind_parameter_index(query.get(), ":mBegin"), "2024-01-01 00:00:00", -1,
                    SQLITE_STATIC);
  sqlite3_bind_text(query.get(), sqlite3_bind_parameter_index(query.get(), ":mEnd"), "2024-12-31 23:59:59", -1,
                    SQLITE_STATIC);
  Checksum sum;
  while (sqlite3_step(query.get()) == SQLITE_ROW) {
    ++sum.rows;
    sum.text_bytes += TextBytes(query.get(), 0);
    // Columns follow kReportQuery's select list: the name, the count n and the amount.
    sum.counts += sqlite3_column_int64(query.get(), 1);
    sum.amounts += sqlite3_column_double(query.get(), 2);
  }
  return sum;
}

Checksum SqliteReport::InSubquery() {
  const Statement query(Prepare(kInQuery));
  Checksum sum;
  while (sqlite3_step(query.get()) == SQLITE_ROW) {
    ++sum.rows;
    // No grouped counts here, so the checksum's counts stay zero.
    sum.text_bytes += TextBytes(query.get(), 0);
    sum.amounts += sqlite3_column_double(query.get(), 1);
  }
  return sum;
}

void SqliteReport::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}
