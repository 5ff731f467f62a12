// The SQL steps of our engine, through the query component.
#include <stdexcept>

#include "bench/compare/VtrSqlSide.h"
#include "engine/access/LocalCursor.h"
#include "engine/access/Table.h"
#include "engine/sql/SQLEngineStartup.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"

namespace {

// Day 1 = 0001-01-01 is TDateTime -693593.
constexpr int32_t kDayNumberOfDateZero = 693'594;

// Turns a day number into a whole-day TDateTime. For example, day 693,594 gives 0 and day 693,595
// gives 1.
TDateTime DateOfDay(int32_t day) {
  return day - kDayNumberOfDateZero;
}

// Byte length of the field's string form, used for the text part of the checksums.
int64_t TextLength(TField& field) {
  return static_cast<int64_t>(field.AsString().size());
}

}  // namespace

// The SQL engine is initialized before the database component opens the file. KeepConnection holds
// the connection open between query runs, and the query reaches this database through the shared
// name "d_profit".
VtrEngine::SqlSide::SqlSide(const std::string& file_name) {
  InitializeSQLEngine();
  database_.SetDatabaseName("d_profit");
  database_.SetDatabaseFileName(file_name);
  database_.MultiUser = true;
  database_.SetKeepConnection(true);
  database_.Open();
  query_.SetDatabaseName("d_profit");
}

// The query is closed and unprepared before any member is destroyed.
VtrEngine::SqlSide::~SqlSide() {
  query_.Close();
  query_.UnPrepare();
}

// Runs a statement that returns no rows, replacing the query's whole text.
void VtrEngine::SqlSide::Run(const std::string& sql) {
  query_.SQL().SetText(sql);
  query_.ExecSQL();
}

// The local session and its Donation wrapper are dropped before the SQL components open file_, so
// Create must have set file_ first.
void VtrEngine::CreateReportData(int64_t donors, int64_t lines) {
  Disconnect();
  sql_ = std::make_unique<SqlSide>(file_);
  sql_->CreateReportData(donors, lines);
}

Checksum VtrEngine::DonationReport(int32_t first_day, int32_t last_day) {
  return sql_->DonationReport(first_day, last_day);
}

Checksum VtrEngine::DonorLookUps(const std::vector<std::string>& numbers) {
  return sql_->DonorLookUps(numbers);
}

// Tables and indexes come from DDL; rows are then appended through table components in one
// transaction ended by a flushed commit. Fields are set by position, so the indexes must follow
// the column order of the CREATE TABLE texts; for example, Fields()[2] of donate is cust_no.
// Customers get numbers 1 to donors.
void VtrEngine::SqlSide::CreateReportData(int64_t donors, int64_t lines) {
  Run("CREATE TABLE customer (cust_no VARCHAR(20), cust_name VARCHAR(100), cust_birth VARCHAR(10), "
      "cust_tel VARCHAR(25))");
  Run("CREATE UNIQUE INDEX customer_no ON customer (cust_no)");
  Run("CREATE TABLE donate (bill_no VARCHAR(11), bill_date DATE, cust_no VARCHAR(20), accessory_no VARCHAR(15), "
      "accessory_name VARCHAR(80), qty FLOAT, price FLOAT, total FLOAT)");
  Run("CREATE INDEX donate_date ON donate (bill_date)");
  Run("CREATE INDEX donate_cust ON donate (cust_no)");
  TVTRTable customer(&owner_), donate(&owner_);
  for (TVTRTable* table : {&customer, &donate}) table->SetDatabaseName("d_profit");
  customer.SetTableName("customer");
  donate.SetTableName("donate");
  customer.Open();
  donate.Open();
  database_.StartTransaction();
  for (int64_t n = 1; n <= donors; ++n) {
    const CustomerRow row = MakeCustomer(static_cast<int32_t>(n));
    customer.Append();
    customer.Fields()[0]->SetAsString(row.cust_no);
    customer.Fields()[1]->SetAsString(row.cust_name);
    customer.Fields()[2]->SetAsString(row.cust_birth);
    customer.Fields()[3]->SetAsString(row.cust_tel);
    customer.Post();
  }
  for (int64_t n = 1; n <= lines; ++n) {
    const DonateLine line = MakeLine(static_cast<int32_t>(n), donors);
    donate.Append();
    donate.Fields()[0]->SetAsString(line.bill_no);
    donate.Fields()[1]->SetAsDateTime(DateOfDay(line.bill_date));
    donate.Fields()[2]->SetAsString(line.cust_no);
    donate.Fields()[3]->SetAsString(line.accessory_no);
    donate.Fields()[4]->SetAsString(line.accessory_name);
    donate.Fields()[5]->SetAsFloat(line.qty);
    donate.Fields()[6]->SetAsFloat(line.price);
    donate.Fields()[7]->SetAsFloat(line.total);
    donate.Post();
  }
  database_.Commit(true);
}

Checksum VtrEngine::SqlSide::DonationReport(int32_t first_day, int32_t last_day) {
  // The report window's statement and period: the start picker less one
  // day and the end picker, both at the time of day the pickers carry.
  query_.Close();
  // The statement is rebuilt and prepared again on every call.
  query_.SQL().Clear();
  query_.SQL().Add(" select donate.* , customer.cust_name, customer.cust_birth  ");
  query_.SQL().Add(" from donate, customer ");
  query_.SQL().Add(" where donate.cust_no = customer.cust_no ");
  query_.SQL().Add(" and (donate.bill_date between :mBegin and :mEnd) ");
  query_.SQL().Add(" order by bill_date ");
  query_.SQL().Add("");
  query_.Prepare();
  // 10.5 / 24 is 0.4375 of a day. With first_day 100 and last_day 130, mBegin is day 99 plus
  // 0.4375 and mEnd is day 130 plus 0.4375. Bill dates stored as whole days 100 through 130 fall
  // in the range, and day 99 does not.
  constexpr double kTimeOfDay = 10.5 / 24;
  query_.ParamByName("mBegin")->SetAsDateTime(DateOfDay(first_day - 1) + kTimeOfDay);
  query_.ParamByName("mEnd")->SetAsDateTime(DateOfDay(last_day) + kTimeOfDay);
  query_.Open();
  Checksum sum;
  TFields& fields = query_.Fields();
  // donate.* gives columns 0 to 7, and the two customer columns follow as 8 and 9. Date, qty and
  // price are read and dropped, as a display would read them, and total is the amount. Lines whose
  // cust_no has no customer are left out by the join.
  for (query_.First(); !query_.Eof(); query_.Next()) {
    (void)fields[1]->AsDateTime();
    (void)fields[5]->AsFloat();
    (void)fields[6]->AsFloat();
    sum.Add(fields[7]->AsFloat(), TextLength(*fields[0]) + TextLength(*fields[2]) + TextLength(*fields[3]) +
                                      TextLength(*fields[4]) + TextLength(*fields[8]) + TextLength(*fields[9]));
  }
  query_.Close();
  return sum;
}

Checksum VtrEngine::SqlSide::DonorLookUps(const std::vector<std::string>& numbers) {
  // The planner's trace on the register's table: every look-up must search
  // the index on cust_no for its key, reading at most the one record (a key
  // the index answers whole leaves the record to be read after the search).
  TVTRTable customer(&owner_);
  customer.SetDatabaseName("d_profit");
  customer.SetTableName("customer");
  customer.Open();
  TVTRSearchTrace trace;
  // The customer component is opened only to reach the table data and hang the trace on it; the
  // check below expects the query's search to report there.
  TVTRTableData& table_data = *static_cast<TVTRLocalCursor*>(customer.Handle())->TableData;
  table_data.SearchTrace = &trace;
  Checksum sum;
  for (const std::string& number : numbers) {
    query_.Close();
    query_.SQL().Clear();
    query_.SQL().Add("select * from customer where cust_No = :mcust_no ");
    query_.Prepare();
    query_.ParamByName("mcust_no")->SetAsString(number);
    // The trace is reset before each Open, so the check sees only this look-up's search.
    trace = {};
    query_.Open();
    // Fails unless an index was used, the search started with equality, and at most one record was
    // read.
    if (trace.IndexID < 0 || trace.StartComparison != scEqual || trace.RecordsRead > 1)
      throw std::runtime_error("the look-up of " + number + " read " + std::to_string(trace.RecordsRead) +
                               " records through index " + std::to_string(trace.IndexID));
    TFields& fields = query_.Fields();
    sum.Add(0, TextLength(*fields[0]) + TextLength(*fields[1]) + TextLength(*fields[2]) + TextLength(*fields[3]));
  }
  query_.Close();
  // Detached before the local trace goes out of scope, since the table data holds only a pointer
  // to it.
  table_data.SearchTrace = nullptr;
  return sum;
}
