/*
 * Holds an in-memory SQLite database for the reference side. The constructor opens it and
 * registers two collations that convert each UTF-8 operand to code page 874 and order it with the
 * engine's CollateText. Execute runs statements that return no rows, Rows steps a query into
 * Cells, and Changes reports the count of the last write. The collations are registered before any
 * statement runs, so every later statement can name them.
 */
#include "tests/engine/sql/differential/ReferenceDatabase.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Collation.h"

namespace differential {

namespace {

// SQLite passes the operands as byte counts without terminators, so each is wrapped in a
// string_view of exactly that size; kIgnoreCase selects THAI_NOCASE over THAI.
template <bool kIgnoreCase>
int CollateUtf8(void*, int size_a, const void* a, int size_b, const void* b) {
  return CollateText(Utf8ToCp874(std::string_view(static_cast<const char*>(a), static_cast<size_t>(size_a))),
                     Utf8ToCp874(std::string_view(static_cast<const char*>(b), static_cast<size_t>(size_b))),
                     kIgnoreCase);
}

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

ReferenceDatabase::ReferenceDatabase() {
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open SQLite in memory");
  sqlite3_create_collation(db_, "THAI", SQLITE_UTF8, nullptr, CollateUtf8<false>);
  sqlite3_create_collation(db_, "THAI_NOCASE", SQLITE_UTF8, nullptr, CollateUtf8<true>);
  // Makes SQLite's LIKE match letter case, as the engine's does, since SQLite's LIKE otherwise
  // ignores ASCII case.
  Execute("PRAGMA case_sensitive_like = ON");
}

ReferenceDatabase::~ReferenceDatabase() { sqlite3_close(db_); }

void ReferenceDatabase::Execute(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // SQLite allocates the message, so it is copied before sqlite3_free releases it.
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

std::vector<Row> ReferenceDatabase::Rows(const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  // Finalizes the statement on every exit, including the throw after a failed step.
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(raw);
  std::vector<Row> rows;
  int step;
  while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
    Row row;
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
      Cell cell;
      switch (sqlite3_column_type(raw, i)) {
        // Integers and floats both become doubles, so 3 and 3.0 give equal Cells; blobs fall to
        // the text branch.
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          cell.type = Cell::Type::Number;
          cell.number = sqlite3_column_double(raw, i);
          break;
        case SQLITE_NULL:
          break;
        default:
          cell.type = Cell::Type::Text;
          cell.text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
      }
      row.push_back(std::move(cell));
    }
    rows.push_back(std::move(row));
  }
  if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  return rows;
}

int ReferenceDatabase::Changes() const { return sqlite3_changes(db_); }

}  // namespace differential
