// The donor register's search by part of a name on our engine: the
// program's register in the report's file, searched through the query
// component as the register's search page runs it.
#include "bench/compare/ProgramStatements.h"
#include "bench/compare/VtrSqlSide.h"
#include "engine/access/Table.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"

void VtrEngine::CreateDonorRegister(int64_t donors) {
  sql_->CreateDonorRegister(donors);
}

Checksum VtrEngine::SearchDonors(const std::string& part) {
  return sql_->SearchDonors(part);
}

void VtrEngine::SqlSide::CreateDonorRegister(int64_t donors) {
  query_.Close();
  query_.UnPrepare();
  Run("DROP TABLE customer");
  Run("CREATE TABLE customer (" + KeyedColumns(kRegisterColumns, "", "MEMO") + ")");
  Run("CREATE UNIQUE INDEX customer_no ON customer (cust_no)");
  TVTRTable customer(&owner_);
  customer.SetDatabaseName("d_profit");
  customer.SetTableName("customer");
  customer.Open();
  database_.StartTransaction();
  for (int64_t n = 1; n <= donors; ++n) {
    const RegisterDonor donor = MakeRegisterDonor(static_cast<int32_t>(n));
    customer.Append();
    customer.FieldByName("cust_no")->SetAsString(donor.cust_no);
    customer.FieldByName("cust_name")->SetAsString(donor.cust_name);
    customer.FieldByName("cust_add1")->SetAsString(donor.cust_add1);
    customer.FieldByName("cust_tel")->SetAsString(donor.cust_tel);
    customer.Post();
  }
  database_.Commit(true);
}

Checksum VtrEngine::SqlSide::SearchDonors(const std::string& part) {
  // The window's list query: read-only, its result a copy of the rows found.
  query_.Close();
  query_.SQL().Clear();
  for (const char* line : kDonorSearch) query_.SQL().Add(line);
  query_.Prepare();
  query_.ParamByName("ptext")->SetAsString("%" + part + "%");
  query_.Open();
  Checksum sum;
  TFields& fields = query_.Fields();
  for (query_.First(); !query_.Eof(); query_.Next()) {
    int64_t text_bytes = 0;
    for (int i = 0; i < fields.Count(); ++i) text_bytes += static_cast<int64_t>(fields[i]->AsString().size());
    sum.Add(0, text_bytes);
  }
  query_.Close();
  return sum;
}
