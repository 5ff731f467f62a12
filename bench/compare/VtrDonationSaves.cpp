// The donation window's save on our engine: its statements through query
// components of the lines' multi-user database, one per query the window
// keeps, the lists read live as the window reads them.
#include <stdexcept>

#include "bench/compare/ProgramStatements.h"
#include "bench/compare/VtrDonationLines.h"
#include "engine/access/Table.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"

namespace {

// Close comes first so the query's text is replaced while it is closed. The window's lines are
// then added, prepared, given their one string parameter and opened.
template <typename Lines>
void Open(TVTRQuery& query, const Lines& lines, const char* param, const std::string& value) {
  query.Close();
  query.SQL().Clear();
  for (const auto& line : lines) query.SQL().Add(line);
  query.Prepare();
  query.ParamByName(param)->SetAsString(value);
  query.Open();
}

int64_t TextBytes(TField& field) {
  return static_cast<int64_t>(field.AsString().size());
}

// Every field of the current row read, as a window showing it reads them.
void ReadRow(TFields& fields) {
  // Each field is read as a string and the result thrown away, only to pay for the reading.
  for (int i = 0; i < fields.Count(); ++i) (void)fields[i]->AsString();
}

}  // namespace

// query_ is closed and unprepared before it runs the table and index statements, because earlier
// steps leave it prepared with a line statement. Text columns are MEMO with no collation clause.
// Rows go in by appending through table components rather than by INSERT, with one commit for all
// purposes and headers.
void VtrEngine::DonationLines::StoreDonations(int64_t count) {
  query_.Close();
  query_.UnPrepare();
  // The donate index relies on the donate table the constructor made from kCreateDonateLines.
  for (const std::string& sql : {"CREATE TABLE g_donate_2 (" + KeyedColumns(kDonationColumns, "", "MEMO") + ")",
                                std::string("CREATE UNIQUE INDEX g_donate_2_no ON g_donate_2 (bill_no)"),
                                "CREATE TABLE m_donate (" + KeyedColumns(kPurposeColumns, "", "MEMO") + ")",
                                std::string("CREATE UNIQUE INDEX m_donate_no ON m_donate (accessory_no)"),
                                std::string("CREATE INDEX donate_bill ON donate (bill_no)")}) {
    query_.SQL().SetText(sql);
    query_.ExecSQL();
  }
  TVTRTable headers(&owner_), purposes(&owner_);
  headers.SetDatabaseName("d_lines");
  headers.SetTableName("g_donate_2");
  headers.Open();
  purposes.SetDatabaseName("d_lines");
  purposes.SetTableName("m_donate");
  purposes.Open();
  database_.StartTransaction();
  for (int n = 0; n < kPurposes; ++n) {
    char code[16];
    // Same codes as the SQLite side: n = 7 gives "P0007".
    std::snprintf(code, sizeof code, "P%04d", n);
    purposes.Append();
    purposes.FieldByName("accessory_no")->SetAsString(code);
    purposes.FieldByName("accessory_name")->SetAsString("purpose " + std::to_string(n));
    purposes.FieldByName("accessory_type")->SetAsString(n % 3 == 0 ? "G" : "D");
    purposes.FieldByName("cut_stock")->SetAsString(n % 3 == 0 ? "1" : "0");
    purposes.Post();
  }
  for (int64_t n = 1; n <= count; ++n) {
    const DonationHeader header = MakeDonationHeader(n);
    headers.Append();
    headers.FieldByName("bill_no")->SetAsString(header.bill_no);
    headers.FieldByName("bill_date")->SetAsDateTime(header.bill_date);
    headers.FieldByName("cust_no")->SetAsString(header.donor.cust_no);
    headers.FieldByName("cust_name")->SetAsString(header.donor.cust_name);
    headers.FieldByName("cust_add1")->SetAsString(header.donor.cust_add1);
    headers.FieldByName("cust_tel")->SetAsString(header.donor.cust_tel);
    headers.FieldByName("total")->SetAsFloat(header.total);
    headers.FieldByName("grand_total")->SetAsFloat(header.total);
    headers.Post();
  }
  database_.Commit(true);
}

Checksum VtrEngine::DonationLines::SaveDonations(int64_t stored, int64_t count) {
  // The window's queries: numbering, list, purpose, lines, and the writes.
  TVTRQuery numbers(&owner_), list(&owner_), purpose(&owner_), lines(&owner_), add_edit(&owner_);
  for (TVTRQuery* query : {&numbers, &list, &purpose, &lines, &add_edit}) query->SetDatabaseName("d_lines");
  numbers.SetRequestLive(true);
  list.SetRequestLive(true);
  // Replaces add_edit's text, binds it through the callback, and runs it in a transaction of its
  // own, so each header and each line is a separate commit.
  const auto in_transaction = [this, &add_edit](const auto& text, const auto& bind) {
    add_edit.Close();
    add_edit.SQL().Clear();
    for (const auto& line : text) add_edit.SQL().Add(line);
    add_edit.Prepare();
    bind(add_edit);
    database_.StartTransaction();
    add_edit.ExecSQL();
    database_.Commit(true);
  };
  Checksum sum;
  for (int64_t k = 0; k < count; ++k) {
    const DonationHeader header = MakeDonationHeader(stored + k + 1);
    Open(numbers, kDonationNumbering, "head_bill", kDonationSeriesHead);
    // The highest number is read from the result's last row, where the SQLite side takes DESC
    // LIMIT 1.
    numbers.Last();
    const std::string highest = numbers.Fields()[0]->AsString();
    numbers.Close();
    // The same check as on SQLite: saving donation stored+k+1 expects donation stored+k's number
    // as the highest.
    if (highest != MakeDonationHeader(stored + k).bill_no)
      throw std::runtime_error("the numbering read " + highest + " before " + header.bill_no);
    sum.Add(0, static_cast<int64_t>(highest.size()));

    in_transaction(kInsertDonation, [&](TVTRQuery& insert) {
      const auto text = [&insert](const char* name, const std::string& value) {
        insert.ParamByName(name)->SetAsString(value);
      };
      text("pbill_no", header.bill_no);
      insert.ParamByName("pbill_date")->SetAsDateTime(header.bill_date);
      text("pcust_no", header.donor.cust_no);
      text("pcust_name", header.donor.cust_name);
      for (const char* empty : {"pcust_birth", "pcust_add2", "pcust_add4", "pcust_zip", "pcust_fax", "pcust_email",
                                "pcountry", "psale_no", "pfg_paid", "papp_for", "prem"})
        text(empty, "");
      text("pcust_add1", header.donor.cust_add1);
      text("pcust_tel", header.donor.cust_tel);
      for (const char* date : {"pbeg_date", "pdue_date", "pend_date"}) insert.ParamByName(date)->SetAsDateTime(0);
      insert.ParamByName("Ptotal")->SetAsFloat(header.total);
      insert.ParamByName("Pgrand_total")->SetAsFloat(header.total);
    });

    Open(list, kDonationList, "qprefix", kDonationSeriesHead);
    // The row count is taken from the live result, where SQLite runs count(*).
    const int64_t shown = list.RecordCount();
    // Moves to the saved row by its number and raises if the list has no such row.
    if (!list.Locate("bill_no", Variant(header.bill_no), TLocateOptions{}))
      throw std::runtime_error("the list lacks " + header.bill_no);
    ReadRow(list.Fields());
    sum.Add(static_cast<double>(shown),
            TextBytes(*list.FieldByName("bill_no")) + TextBytes(*list.FieldByName("cust_name")));
    list.Close();

    for (int32_t i = 1; i <= kLinesPerSavedDonation; ++i) {
      // Lines are numbered as on the SQLite side, so both engines add the same lines.
      DonationLine line = MakeLine(static_cast<int32_t>(k * kLinesPerSavedDonation + i));
      line.bill_no = header.bill_no;
      Open(purpose, kPurposeOfCode, "qaccessory_no", line.accessory_no);
      sum.Add(0, TextBytes(*purpose.Fields()[0]) + TextBytes(*purpose.Fields()[1]));
      purpose.Close();
      // The static BindTo binds add_edit with the same 23 parameters that Insert sets on query_.
      in_transaction(kAddDonationLine, [&line](TVTRQuery& insert) { BindTo(insert, line); });
      Open(lines, kLinesOfDonation, "qbill_no", header.bill_no);
      // Like the SQLite side, every pass re-reads all of the donation's lines so far, so earlier
      // lines are counted again.
      for (lines.First(); !lines.Eof(); lines.Next()) {
        ReadRow(lines.Fields());
        sum.Add(lines.FieldByName("total")->AsFloat(), TextBytes(*lines.FieldByName("accessory_name")));
      }
      lines.Last();
      lines.Close();
    }
  }
  return sum;
}
