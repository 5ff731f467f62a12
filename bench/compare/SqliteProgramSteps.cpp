// The donor register's search by part of a name and the donation window's
// save on SQLite: the windows' texts where SQLite takes them as they are,
// every statement prepared anew as the windows run theirs. Where SQLite
// lacks a form it runs the nearest one that reads the same rows:
// substr(bill_no, 1, 5) for SUBSTRING(bill_no FROM 1 FOR 5); the highest
// number by ORDER BY ... DESC LIMIT 1 where ours moves its live result to
// the last row; the list's row count by count(*) and the saved row by its
// number where ours counts its live result and moves to the row.
#include <stdexcept>

#include "bench/compare/ProgramStatements.h"
#include "bench/compare/SqliteEngine.h"
#include "bench/compare/SqliteStatements.h"
#include "tests/engine/sql/dml/DonationLineStatements.h"

namespace {

// The collation clause handed to KeyedColumns with the type TEXT; the engine's side of these
// tables hands it an empty clause and MEMO instead, so only SQLite's keyed text takes COLLATE
// THAI.
constexpr const char* kThaiKey = "COLLATE THAI";

// One row at most: the greatest bill_no whose first five characters equal the series head.
// SaveDonations checks it against the number saved just before the new one.
constexpr const char* kNumberingHere =
    " select bill_no from g_donate_2 where substr(bill_no, 1, 5) = :head_bill order by bill_no desc limit 1 ";
// Counts the rows of the series, standing in for the window's list count.
constexpr const char* kListCountHere = " select count(*) from g_donate_2 where substr(bill_no, 1, 5) = :qprefix ";
// Finds the just-saved header by its exact number, standing in for the window's move to that row
// in its list.
constexpr const char* kSavedRowHere = " select * from g_donate_2 where bill_no = :bill_no ";

// Byte length of the column's text. A NULL counts 0 because Text gives an empty string for it.
int64_t TextBytes(sqlite3_stmt* statement, int column) {
  return static_cast<int64_t>(Text(statement, column).size());
}

// Every column of the current row read, as a window showing it reads them.
void ReadRow(sqlite3_stmt* statement) {
  // The column count is asked again on every pass, and the texts are thrown away: only the reading
  // itself is wanted.
  for (int i = 0; i < sqlite3_column_count(statement); ++i) (void)Text(statement, i);
}

// Linear search for an exact, case-sensitive name match. Column names exist once the statement is
// prepared, so this also works before the first step. Raises when no column has the name.
int ColumnNamed(sqlite3_stmt* statement, const char* name) {
  for (int i = 0; i < sqlite3_column_count(statement); ++i)
    if (std::string(sqlite3_column_name(statement, i)) == name) return i;
  throw std::runtime_error(std::string("no column ") + name);
}

}  // namespace

// The old customer table is dropped and made again, then filled in one transaction with one
// prepared insert. That insert is reset after each row, so all donors share a single commit.
void SqliteEngine::CreateDonorRegister(int64_t donors) {
  Execute("DROP TABLE customer");
  Execute(("CREATE TABLE customer (" + KeyedColumns(kRegisterColumns, kThaiKey, "TEXT") + ")").c_str());
  Execute("CREATE UNIQUE INDEX customer_no ON customer (cust_no)");
  Execute("PRAGMA synchronous=FULL");
  Statement insert(Prepare("INSERT INTO customer (cust_no, cust_name, cust_add1, cust_tel) VALUES (?, ?, ?, ?)"));
  Execute("BEGIN");
  for (int64_t n = 1; n <= donors; ++n) {
    const RegisterDonor donor = MakeRegisterDonor(static_cast<int32_t>(n));
    int column = 0;
    // `++column` numbers the parameters 1 to 4. SQLITE_STATIC holds because `donor` lives until
    // the step and the reset in the same pass.
    for (const std::string* value : {&donor.cust_no, &donor.cust_name, &donor.cust_add1, &donor.cust_tel})
      sqlite3_bind_text(insert.get(), ++column, value->c_str(), static_cast<int>(value->size()), SQLITE_STATIC);
    Step(insert.get(), SQLITE_DONE);
    // The reset is needed before the statement can step again. The old bindings stay until the
    // next pass overwrites them.
    sqlite3_reset(insert.get());
  }
  Execute("COMMIT");
}

Checksum SqliteEngine::SearchDonors(const std::string& part) {
  // Our LIKE tells letter case apart, as SQLite's does only so.
  Execute("PRAGMA case_sensitive_like=ON");
  // The search is prepared anew on each call, as the window prepares its own.
  Statement search(Prepare(Joined(kDonorSearch).c_str()));
  const std::string pattern = "%" + part + "%";
  // `pattern` outlives the whole stepping loop, which the SQLITE_STATIC binding inside BindText
  // requires.
  BindText(search.get(), ":ptext", pattern);
  Checksum sum;
  while (sqlite3_step(search.get()) == SQLITE_ROW) {
    int64_t text_bytes = 0;
    for (int i = 0; i < sqlite3_column_count(search.get()); ++i) text_bytes += TextBytes(search.get(), i);
    sum.Add(0, text_bytes);
  }
  return sum;
}

// Makes the header and purpose tables with their unique keys and an index on donate's bill_no, so
// donate must exist first. It then writes kPurposes purposes and `count` headers in one
// transaction. The purpose insert binds by position, so the column order of kPurposeColumns
// decides where each value goes.
void SqliteEngine::StoreDonations(int64_t count) {
  Execute(("CREATE TABLE g_donate_2 (" + KeyedColumns(kDonationColumns, kThaiKey, "TEXT") + ")").c_str());
  Execute("CREATE UNIQUE INDEX g_donate_2_no ON g_donate_2 (bill_no)");
  Execute(("CREATE TABLE m_donate (" + KeyedColumns(kPurposeColumns, kThaiKey, "TEXT") + ")").c_str());
  Execute("CREATE UNIQUE INDEX m_donate_no ON m_donate (accessory_no)");
  Execute("CREATE INDEX donate_bill ON donate (bill_no)");
  Execute("PRAGMA synchronous=FULL");
  Statement purpose(Prepare("INSERT INTO m_donate VALUES (?, ?, ?, ?)"));
  Statement header(Prepare("INSERT INTO g_donate_2 (bill_no, bill_date, cust_no, cust_name, cust_add1, cust_tel, "
                           "total, grand_total) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
  // SQLITE_TRANSIENT makes SQLite copy the text. The values here include the `code` buffer and
  // temporaries such as "purpose " + n, and these change or die before the step.
  const auto text = [](sqlite3_stmt* statement, int column, const std::string& value) {
    sqlite3_bind_text(statement, column, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  Execute("BEGIN");
  for (int n = 0; n < kPurposes; ++n) {
    char code[16];
    // For example, n = 7 gives "P0007". n = 12 gives "P0012", and since 12 % 3 == 0 that purpose
    // gets "G" and "1".
    std::snprintf(code, sizeof code, "P%04d", n);
    text(purpose.get(), 1, code);
    text(purpose.get(), 2, "purpose " + std::to_string(n));
    text(purpose.get(), 3, n % 3 == 0 ? "G" : "D");
    text(purpose.get(), 4, n % 3 == 0 ? "1" : "0");
    Step(purpose.get(), SQLITE_DONE);
    sqlite3_reset(purpose.get());
  }
  // Headers are numbered 1 to count. SaveDonations continues the series from stored + 1.
  for (int64_t n = 1; n <= count; ++n) {
    const DonationHeader row = MakeDonationHeader(n);
    text(header.get(), 1, row.bill_no);
    sqlite3_bind_double(header.get(), 2, row.bill_date);
    text(header.get(), 3, row.donor.cust_no);
    text(header.get(), 4, row.donor.cust_name);
    text(header.get(), 5, row.donor.cust_add1);
    text(header.get(), 6, row.donor.cust_tel);
    sqlite3_bind_double(header.get(), 7, row.total);
    // grand_total gets the same value as total.
    sqlite3_bind_double(header.get(), 8, row.total);
    Step(header.get(), SQLITE_DONE);
    sqlite3_reset(header.get());
  }
  Execute("COMMIT");
}

// Each pass saves donation stored+k+1 as the window does it: check the numbering, insert the
// header in its own commit, count the list and read the saved row, then add kLinesPerSavedDonation
// lines. Each line gets a purpose lookup, its own commit and a re-read of the donation's lines.
// Every statement lives in its own block, so Statement finalizes it when the block ends.
Checksum SqliteEngine::SaveDonations(int64_t stored, int64_t count) {
  Execute("PRAGMA synchronous=FULL");
  // Static so its text stays valid through each step, since BindText binds with SQLITE_STATIC.
  static const std::string empty;
  const std::string head = kDonationSeriesHead;
  Checksum sum;
  for (int64_t k = 0; k < count; ++k) {
    const DonationHeader header = MakeDonationHeader(stored + k + 1);
    {
      Statement numbering(Prepare(kNumberingHere));
      BindText(numbering.get(), ":head_bill", head);
      Step(numbering.get(), SQLITE_ROW);
      const std::string highest = Text(numbering.get(), 0);
      // The table must hold donations up to stored+k and no higher in the series. For example,
      // stored = 100 and k = 0 expects header 100's number while header 101 is saved. Otherwise
      // the call raises.
      if (highest != MakeDonationHeader(stored + k).bill_no)
        throw std::runtime_error("the numbering read " + highest + " before " + header.bill_no);
      sum.Add(0, static_cast<int64_t>(highest.size()));
    }
    {
      Statement insert(Prepare(Joined(kInsertDonation).c_str()));
      BindText(insert.get(), ":pbill_no", header.bill_no);
      BindDouble(insert.get(), ":pbill_date", header.bill_date);
      BindText(insert.get(), ":pcust_no", header.donor.cust_no);
      BindText(insert.get(), ":pcust_name", header.donor.cust_name);
      for (const char* blank : {":pcust_birth", ":pcust_add2", ":pcust_add4", ":pcust_zip", ":pcust_fax",
                                ":pcust_email", ":pcountry", ":psale_no", ":pfg_paid", ":papp_for", ":prem"})
        BindText(insert.get(), blank, empty);
      BindText(insert.get(), ":pcust_add1", header.donor.cust_add1);
      BindText(insert.get(), ":pcust_tel", header.donor.cust_tel);
      for (const char* date : {":pbeg_date", ":pdue_date", ":pend_date"}) BindDouble(insert.get(), date, 0);
      BindDouble(insert.get(), ":Ptotal", header.total);
      BindDouble(insert.get(), ":Pgrand_total", header.total);
      // BEGIN and COMMIT around one step give each save its own commit, under synchronous=FULL.
      Execute("BEGIN");
      Step(insert.get(), SQLITE_DONE);
      Execute("COMMIT");
    }
    {
      Statement list_count(Prepare(kListCountHere));
      BindText(list_count.get(), ":qprefix", head);
      Step(list_count.get(), SQLITE_ROW);
      // The list's row count goes into the checksum's value, and the saved row's bill_no and
      // cust_name bytes into its byte count.
      const int64_t shown = sqlite3_column_int64(list_count.get(), 0);
      Statement saved(Prepare(kSavedRowHere));
      BindText(saved.get(), ":bill_no", header.bill_no);
      if (sqlite3_step(saved.get()) != SQLITE_ROW) throw std::runtime_error("the list lacks " + header.bill_no);
      ReadRow(saved.get());
      sum.Add(static_cast<double>(shown), TextBytes(saved.get(), ColumnNamed(saved.get(), "bill_no")) +
                                              TextBytes(saved.get(), ColumnNamed(saved.get(), "cust_name")));
    }
    for (int32_t i = 1; i <= kLinesPerSavedDonation; ++i) {
      DonationLine line = MakeLine(static_cast<int32_t>(k * kLinesPerSavedDonation + i));
      // The line is tied to the new header, so kLinesOfDonation finds it below.
      line.bill_no = header.bill_no;
      {
        Statement purpose(Prepare(Joined(kPurposeOfCode).c_str()));
        BindText(purpose.get(), ":qaccessory_no", line.accessory_no);
        // Step expects a row, so the line's accessory_no must be one of the purposes
        // StoreDonations wrote.
        Step(purpose.get(), SQLITE_ROW);
        sum.Add(0, TextBytes(purpose.get(), 0) + TextBytes(purpose.get(), 1));
      }
      {
        Statement insert(Prepare(Joined(kAddDonationLine).c_str()));
        BindLine(insert.get(), line);
        Execute("BEGIN");
        Step(insert.get(), SQLITE_DONE);
        Execute("COMMIT");
      }
      // The donation's lines are read again after every added line. Pass i therefore counts the
      // earlier lines of this donation once more in the checksum.
      Statement lines(Prepare(Joined(kLinesOfDonation).c_str()));
      BindText(lines.get(), ":qbill_no", header.bill_no);
      // Column indexes are found once, before stepping, and used for every row.
      const int total = ColumnNamed(lines.get(), "total");
      const int name = ColumnNamed(lines.get(), "accessory_name");
      while (sqlite3_step(lines.get()) == SQLITE_ROW) {
        ReadRow(lines.get());
        sum.Add(sqlite3_column_double(lines.get(), total), TextBytes(lines.get(), name));
      }
    }
  }
  return sum;
}
