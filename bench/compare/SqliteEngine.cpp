/*
 * The SQLite side of the comparison bench: it keeps one connection in db_ to the file named by
 * file_, set up to match our engine's page size and cache, and runs each bench step with prepared
 * statements, reading every column of each result row into a Checksum so the two engines' results
 * can be compared. Create must run first, since it opens the file and makes the tables. The first
 * SingleCommits reopens the connection without the exclusive lock, and multi_user_ keeps every
 * later step on that connection. cache_kib_ and journal_ are applied by each Open. Close, or
 * failing that the destructor, ends the connection.
 */
#include "bench/compare/SqliteEngine.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/compare/SqliteStatements.h"
#include "tests/engine/sql/dml/DonationLineStatements.h"

namespace {

// Pages of the same size as ours, and a cache of the same bytes as our page
// cache holds at most (1000 pages of 4 KiB).
constexpr const char* kPageSize = "PRAGMA page_size=4096";

// Shared by Donation and Ledger; DONOR is declared COLLATE THAI, so its indexes and comparisons
// use the registered collation.
constexpr const char* kRowColumns =
    "(ID INTEGER NOT NULL, DONOR VARCHAR(40) COLLATE THAI, AMOUNT DOUBLE, DONATED_ON INTEGER, RECEIPT INTEGER, "
    "CATEGORY VARCHAR(20), QUANTITY SMALLINT, NOTE VARCHAR(60), VERIFIED BOOLEAN, REFERENCE BIGINT)";


// Reads every column of a row, as a program showing it would.
void ReadRow(sqlite3_stmt* statement, Checksum& sum) {
  // Every column is fetched, not just the summed ones, so the cost of reading a row matches a
  // program showing it. Only the amount and the text bytes reach the sum: donor "AB", an empty
  // category and note "x" add the amount and 3 bytes.
  DonationRow row;
  row.id = sqlite3_column_int(statement, 0);
  row.donor = Text(statement, 1);
  row.amount = sqlite3_column_double(statement, 2);
  row.donated_on = sqlite3_column_int(statement, 3);
  row.receipt = sqlite3_column_int(statement, 4);
  row.category = Text(statement, 5);
  // The SMALLINT column comes back as an int and is narrowed to the row's 16-bit field.
  row.quantity = static_cast<int16_t>(sqlite3_column_int(statement, 6));
  row.note = Text(statement, 7);
  row.verified = sqlite3_column_int(statement, 8) != 0;
  row.reference = sqlite3_column_int64(statement, 9);
  sum.Add(row.amount, static_cast<int64_t>(row.donor.size() + row.category.size() + row.note.size()));
}

}  // namespace

SqliteEngine::~SqliteEngine() {
  if (db_) sqlite3_close(db_);
}

std::vector<std::string> SqliteEngine::Settings() const {
  // The journal-less engine only supplies the reference rows, so its one line marks them as such.
  if (journal_ == SqliteJournal::kOff)
    return {"the reference rows: SQLite's settings but journal_mode=OFF (no rollback journal, so a crash during "
            "a commit can damage the file); shown for comparison, not a goal"};
  // A negative cache_size counts KiB: with cache_kib_ 4000 this prints "cache_size=-4000".
  return {
      std::string("SQLite ") + sqlite3_libversion() + ", page_size=4096, cache_size=-" +
          std::to_string(cache_kib_) + ": a page cache of " + std::to_string(CacheBytes()) +
          " bytes; temp_store as built (files)",
      "journal_mode=DELETE; synchronous=FULL for flushed commits, OFF for commits without a flush",
      "indexed text columns declared COLLATE THAI, a collation calling our engine's collation of text",
      "locking_mode=EXCLUSIVE while single-user, NORMAL for the multi-user commits and the donation lines",
      "donation lines: the window's texts prepared once, parameters re-bound by name per row",
      "donor search and donation save: the windows' texts prepared anew for each run, LIKE made to tell "
      "letter case apart (case_sensitive_like) as ours does"};
}

// The collation is registered before any statement that could compare DONOR or cust_no. page_size
// only affects a file that has no tables yet, so it matters only for the first Open from Create.
void SqliteEngine::Open(bool exclusive) {
  if (sqlite3_open(file_.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + file_);
  RegisterThaiCollation(db_);
  Execute(kPageSize);
  Execute(("PRAGMA cache_size=-" + std::to_string(cache_kib_)).c_str());
  Execute(journal_ == SqliteJournal::kDelete ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=OFF");
  Execute("PRAGMA synchronous=FULL");
  Execute(exclusive ? "PRAGMA locking_mode=EXCLUSIVE" : "PRAGMA locking_mode=NORMAL");
}

// Picture has no index, so ReadBlobs returns its rows in ROWID order, which is insertion order.
void SqliteEngine::Create(const std::string& folder) {
  file_ = folder + "/bench.sqlite";
  Open(true);
  Execute((std::string("CREATE TABLE Donation ") + kRowColumns).c_str());
  Execute("CREATE UNIQUE INDEX DonationByID ON Donation(ID)");
  Execute("CREATE INDEX DonationByDonor ON Donation(DONOR)");
  Execute((std::string("CREATE TABLE Ledger ") + kRowColumns).c_str());
  Execute("CREATE UNIQUE INDEX LedgerByID ON Ledger(ID)");
  Execute("CREATE INDEX LedgerByDonor ON Ledger(DONOR)");
  Execute("CREATE TABLE Picture (ID INTEGER NOT NULL, DATA BLOB)");
}

// Integer division truncates: 4096000 bytes gives 4000 KiB, 1500 bytes gives 1 KiB. The value is
// also kept so that a later reopen in SingleCommits applies the same cache.
void SqliteEngine::SetCacheBytes(int64_t bytes) {
  cache_kib_ = bytes / 1024;
  Execute(("PRAGMA cache_size=-" + std::to_string(cache_kib_)).c_str());
}

void SqliteEngine::Execute(const char* sql) {
  char* error = nullptr;
  // The error text is allocated by SQLite and must be freed with sqlite3_free before throwing; "?"
  // stands in when no text came back.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = std::string(sql) + ": " + (error ? error : "?");
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

sqlite3_stmt* SqliteEngine::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  // A length of -1 reads up to the terminating NUL; only the first statement in the text is
  // prepared.
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
  return statement;
}

void SqliteEngine::Step(sqlite3_stmt* statement, int expected) {
  const int result = sqlite3_step(statement);
  // The caller names the one acceptable result, for example SQLITE_DONE for a write and SQLITE_ROW
  // for a lookup that must find its row; anything else throws.
  if (result != expected) throw std::runtime_error(std::string("step: ") + sqlite3_errmsg(db_));
}

// Parameters follow the column order of kRowColumns. SQLITE_STATIC means SQLite does not copy the
// text, so `row` must stay alive until Step returns. The reset lets the same statement take the
// next row.
void SqliteEngine::InsertRow(sqlite3_stmt* insert, const DonationRow& row) {
  sqlite3_bind_int(insert, 1, row.id);
  sqlite3_bind_text(insert, 2, row.donor.c_str(), static_cast<int>(row.donor.size()), SQLITE_STATIC);
  sqlite3_bind_double(insert, 3, row.amount);
  sqlite3_bind_int(insert, 4, row.donated_on);
  sqlite3_bind_int(insert, 5, row.receipt);
  sqlite3_bind_text(insert, 6, row.category.c_str(), static_cast<int>(row.category.size()), SQLITE_STATIC);
  sqlite3_bind_int(insert, 7, row.quantity);
  sqlite3_bind_text(insert, 8, row.note.c_str(), static_cast<int>(row.note.size()), SQLITE_STATIC);
  sqlite3_bind_int(insert, 9, row.verified ? 1 : 0);
  sqlite3_bind_int64(insert, 10, row.reference);
  Step(insert, SQLITE_DONE);
  sqlite3_reset(insert);
}

// All rows go into one transaction, so there is one commit for the whole batch. Ids run from 1 to
// rows, and rows of 0 commits an empty transaction.
void SqliteEngine::BulkInsert(int64_t rows) {
  Statement insert(Prepare("INSERT INTO Donation VALUES (?,?,?,?,?,?,?,?,?,?)"));
  Execute("BEGIN");
  for (int64_t id = 1; id <= rows; ++id) InsertRow(insert.get(), MakeRow(static_cast<int32_t>(id)));
  Execute("COMMIT");
}

Checksum SqliteEngine::LookUp(const std::vector<int32_t>& ids) {
  Statement select(Prepare("SELECT * FROM Donation WHERE ID=?"));
  Checksum sum;
  // A missing id throws in Step. Only the first row is read, which is enough because ID has a
  // unique index.
  for (const int32_t id : ids) {
    sqlite3_bind_int(select.get(), 1, id);
    Step(select.get(), SQLITE_ROW);
    ReadRow(select.get(), sum);
    sqlite3_reset(select.get());
  }
  return sum;
}

Checksum SqliteEngine::Scan() {
  Statement select(Prepare("SELECT * FROM Donation"));
  Checksum sum;
  int result;
  while ((result = sqlite3_step(select.get())) == SQLITE_ROW) ReadRow(select.get(), sum);
  if (result != SQLITE_DONE) throw std::runtime_error(std::string("scan: ") + sqlite3_errmsg(db_));
  return sum;
}

// One buffer is refilled for each n. Binding it with SQLITE_STATIC is sound because the refill
// only happens after the step and reset. Ids run from 0 to count-1.
void SqliteEngine::WriteBlobs(int64_t count, int32_t bytes) {
  Statement insert(Prepare("INSERT INTO Picture VALUES (?,?)"));
  std::vector<uint8_t> value(static_cast<size_t>(bytes));
  Execute("BEGIN");
  for (int64_t n = 0; n < count; ++n) {
    FillBlob(n, value);
    sqlite3_bind_int64(insert.get(), 1, n);
    sqlite3_bind_blob(insert.get(), 2, value.data(), bytes, SQLITE_STATIC);
    Step(insert.get(), SQLITE_DONE);
    sqlite3_reset(insert.get());
  }
  Execute("COMMIT");
}

Checksum SqliteEngine::ReadBlobs(int64_t count, int32_t bytes) {
  Statement select(Prepare("SELECT ID, DATA FROM Picture ORDER BY ROWID"));
  std::vector<uint8_t> expected(static_cast<size_t>(bytes));
  Checksum sum;
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    const int64_t n = sqlite3_column_int64(select.get(), 0);
    const void* data = sqlite3_column_blob(select.get(), 1);
    const int size = sqlite3_column_bytes(select.get(), 1);
    FillBlob(n, expected);
    // The expected bytes are regenerated from the stored ID, so a wrong length or content names
    // the BLOB that failed.
    if (size != bytes || std::memcmp(data, expected.data(), expected.size()) != 0)
      throw std::runtime_error("BLOB " + std::to_string(n) + " read back different");
    sum.Add(0, size);
  }
  // The loop also ends on an error; the row count, which grows once per sum.Add, catches any BLOBs
  // that were not read.
  if (sum.rows != count) throw std::runtime_error("BLOB values missing");
  return sum;
}

void SqliteEngine::SingleCommits(int32_t first_id, int64_t count, bool flushed) {
  // The first call reopens with locking_mode=NORMAL, so each commit takes and releases the file
  // lock as in multi-user use. Later steps keep this connection.
  if (!multi_user_) {
    sqlite3_close(db_);
    db_ = nullptr;
    Open(false);
    multi_user_ = true;
  }
  Execute(flushed ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
  Statement insert(Prepare("INSERT INTO Ledger VALUES (?,?,?,?,?,?,?,?,?,?)"));
  // There is no BEGIN, so each insert commits by itself: count commits in all. Their ids must not
  // repeat across calls, because LedgerByID is unique.
  for (int64_t i = 0; i < count; ++i) InsertRow(insert.get(), MakeRow(first_id + static_cast<int32_t>(i)));
}

void SqliteEngine::PrepareDonationLines(const std::string&) {
  // The report's lines go first (ours writes the new lines into a file of their own).
  Execute("DROP TABLE IF EXISTS donate");
  Execute("CREATE TABLE donate (bill_id INTEGER PRIMARY KEY, bill_no VARCHAR(11), bill_date DOUBLE, "
          "cust_no VARCHAR(20), accessory_no VARCHAR(15), accessory_name VARCHAR(80), accessory_type VARCHAR(1), "
          "accessory_sn VARCHAR(80), qty DOUBLE, unit_name VARCHAR(10), price DOUBLE, disc_rate DOUBLE, "
          "tax_status VARCHAR(1), tax_rate DOUBLE, cut_stock VARCHAR(1), warn_term VARCHAR(10), "
          "warn_date VARCHAR(10), total DOUBLE, p_bill VARCHAR(11), fg_clear VARCHAR(1), fg_end VARCHAR(1), "
          "stk_post DOUBLE, proj_no VARCHAR(10), proj_type VARCHAR(3), sale_no VARCHAR(5), staff_no VARCHAR(5))");
}

void SqliteEngine::InsertDonationLines(int64_t count) {
  // This restores flushed commits, since SingleCommits or UpdateDonationLines may have left
  // synchronous=OFF.
  Execute("PRAGMA synchronous=FULL");
  Statement insert(Prepare(Joined(kAddDonationLine).c_str()));
  Execute("BEGIN");
  for (int64_t n = 1; n <= count; ++n) {
    // Bound without a copy: the line must live until the step.
    const DonationLine line = MakeLine(static_cast<int32_t>(n));
    BindLine(insert.get(), line);
    Step(insert.get(), SQLITE_DONE);
    sqlite3_reset(insert.get());
  }
  Execute("COMMIT");
}

Checksum SqliteEngine::UpdateDonationLines(const std::vector<int32_t>& bill_ids, int32_t offset) {
  // Each UPDATE commits by itself without a flush, as ours does outside a transaction.
  Execute("PRAGMA synchronous=OFF");
  Statement update(Prepare(Joined(kEditDonationLine).c_str()));
  Checksum changed;
  for (const int32_t bill_id : bill_ids) {
    const DonationLine line = MakeLine(bill_id + offset);
    BindLine(update.get(), line);
    sqlite3_bind_int(update.get(), sqlite3_bind_parameter_index(update.get(), ":pbill_id"), bill_id);
    Step(update.get(), SQLITE_DONE);
    sqlite3_reset(update.get());
    // Exactly one row must change, so a bill_id missing from the table throws.
    if (sqlite3_changes(db_) != 1) throw std::runtime_error("bill_id " + std::to_string(bill_id) + " not updated");
    changed.Add(line.total, static_cast<int64_t>(line.accessory_name.size()));
  }
  return changed;
}

void SqliteEngine::Close() {
  // Once db_ is null, a second Close and the destructor do nothing.
  if (db_ && sqlite3_close(db_) != SQLITE_OK) throw std::runtime_error("cannot close " + file_);
  db_ = nullptr;
}

namespace {

// The columns of the report: donate.*, then the donor's name and birthday.
void ReadReportRow(sqlite3_stmt* statement, Checksum& sum) {
  // Columns 0 to 7 are donate.*, in the order the table declares them; 8 and 9 are the joined
  // donor's name and birthday.
  DonateLine line;
  line.bill_no = Text(statement, 0);
  line.bill_date = sqlite3_column_int(statement, 1);
  line.cust_no = Text(statement, 2);
  line.accessory_no = Text(statement, 3);
  line.accessory_name = Text(statement, 4);
  line.qty = sqlite3_column_double(statement, 5);
  line.price = sqlite3_column_double(statement, 6);
  line.total = sqlite3_column_double(statement, 7);
  const std::string name = Text(statement, 8);
  const std::string birth = Text(statement, 9);
  sum.Add(line.total, static_cast<int64_t>(line.bill_no.size() + line.cust_no.size() + line.accessory_no.size() +
                                           line.accessory_name.size() + name.size() + birth.size()));
}

}  // namespace

void SqliteEngine::CreateReportData(int64_t donors, int64_t lines) {
  // cust_no is COLLATE THAI in both tables, so the unique index, the cust_no index and the join
  // all compare with the registered collation.
  Execute("CREATE TABLE customer (cust_no VARCHAR(20) COLLATE THAI, cust_name VARCHAR(100), "
          "cust_birth VARCHAR(10), cust_tel VARCHAR(25))");
  Execute("CREATE UNIQUE INDEX customer_no ON customer(cust_no)");
  Execute("CREATE TABLE donate (bill_no VARCHAR(11), bill_date INTEGER, cust_no VARCHAR(20) COLLATE THAI, "
          "accessory_no VARCHAR(15), accessory_name VARCHAR(80), qty DOUBLE, price DOUBLE, total DOUBLE)");
  // The indexes exist before the inserts, so the load's cost includes maintaining them.
  Execute("CREATE INDEX donate_date ON donate(bill_date)");
  Execute("CREATE INDEX donate_cust ON donate(cust_no)");
  Execute("PRAGMA synchronous=FULL");
  Statement customer(Prepare("INSERT INTO customer VALUES (?,?,?,?)"));
  Statement donate(Prepare("INSERT INTO donate VALUES (?,?,?,?,?,?,?,?)"));
  const auto text = [](sqlite3_stmt* statement, int column, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on how long the
    // generated row lives.
    sqlite3_bind_text(statement, column, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  Execute("BEGIN");
  for (int64_t n = 1; n <= donors; ++n) {
    const CustomerRow row = MakeCustomer(static_cast<int32_t>(n));
    text(customer.get(), 1, row.cust_no);
    text(customer.get(), 2, row.cust_name);
    text(customer.get(), 3, row.cust_birth);
    text(customer.get(), 4, row.cust_tel);
    Step(customer.get(), SQLITE_DONE);
    sqlite3_reset(customer.get());
  }
  for (int64_t n = 1; n <= lines; ++n) {
    const DonateLine line = MakeLine(static_cast<int32_t>(n), donors);
    text(donate.get(), 1, line.bill_no);
    sqlite3_bind_int(donate.get(), 2, line.bill_date);
    text(donate.get(), 3, line.cust_no);
    text(donate.get(), 4, line.accessory_no);
    text(donate.get(), 5, line.accessory_name);
    sqlite3_bind_double(donate.get(), 6, line.qty);
    sqlite3_bind_double(donate.get(), 7, line.price);
    sqlite3_bind_double(donate.get(), 8, line.total);
    Step(donate.get(), SQLITE_DONE);
    sqlite3_reset(donate.get());
  }
  Execute("COMMIT");
}

// BETWEEN includes both ends: days 10 to 12 read the lines dated 10, 11 and 12.
Checksum SqliteEngine::DonationReport(int32_t first_day, int32_t last_day) {
  Statement select(Prepare(
      "select donate.* , customer.cust_name, customer.cust_birth from donate, customer "
      "where donate.cust_no = customer.cust_no and (donate.bill_date between ? and ?) order by bill_date"));
  sqlite3_bind_int(select.get(), 1, first_day);
  sqlite3_bind_int(select.get(), 2, last_day);
  Checksum sum;
  int result;
  while ((result = sqlite3_step(select.get())) == SQLITE_ROW) ReadReportRow(select.get(), sum);
  if (result != SQLITE_DONE) throw std::runtime_error(std::string("report: ") + sqlite3_errmsg(db_));
  return sum;
}

Checksum SqliteEngine::DonorLookUps(const std::vector<std::string>& numbers) {
  Checksum sum;
  for (const std::string& number : numbers) {
    // The statement is prepared again for each number, as the window does. cust_No matches cust_no
    // because SQLite ignores case in column names.
    Statement select(Prepare("select * from customer where cust_No = ? "));
    sqlite3_bind_text(select.get(), 1, number.c_str(), static_cast<int>(number.size()), SQLITE_STATIC);
    // Every number must exist in customer, or Step throws.
    Step(select.get(), SQLITE_ROW);
    const std::string name = Text(select.get(), 1);
    const std::string birth = Text(select.get(), 2);
    const std::string tel = Text(select.get(), 3);
    sum.Add(0, static_cast<int64_t>(Text(select.get(), 0).size() + name.size() + birth.size() + tel.size()));
  }
  return sum;
}
