/*
 * Makes each window's read-only query component on the window's alias and runs statements on it.
 * Open and ExecuteStatement both go through PrepareStatement, which closes the query, replaces its
 * text, prepares it and sets its parameters; Open then opens rows and ExecuteStatement runs a
 * write.
 */
#include "app/core/SqlWindowQuery.h"

#include <memory>

#include "engine/access/Query.h"

namespace {

TVTRQuery& MakeQuery(TComponent& owner, const std::string& alias) {
  // The owner is the component's owner and frees it; SqlWindowQuery keeps only the reference
  // returned.
  auto* query = new TVTRQuery(&owner);
  query->SetDatabaseName(alias);
  query->SetReadOnly(true);
  return *query;
}

}  // namespace

SqlWindowQuery::SqlWindowQuery(TComponent& owner, const std::string& alias) : query_(MakeQuery(owner, alias)) {}

TDataSet& SqlWindowQuery::Rows() {
  return query_;
}

void SqlWindowQuery::Open(const QueryStatement& statement) {
  PrepareStatement(query_, statement);
  query_.Open();
}

void SqlWindowQuery::SetLiveRows(bool live) {
  query_.SetRequestLive(live);
}

void PrepareStatement(TVTRQuery& query, const QueryStatement& statement) {
  query.Close();
  query.SQL().Clear();
  for (const std::string& line : statement.lines) query.SQL().Add(line);
  query.Prepare();
  // Parameters are set after Prepare, so each name is looked up in the new text, and a name that
  // is not in it raises.
  for (const QueryParameter& parameter : statement.parameters) query.ParamByName(parameter.name)->SetValue(parameter.value);
}

void ExecuteStatement(TVTRQuery& query, const QueryStatement& statement) {
  PrepareStatement(query, statement);
  query.ExecSQL();
}

WindowQueryFactory SqlQueries() {
  // Each call makes a new SqlWindowQuery whose component belongs to `owner`.
  return [](TComponent& owner, const std::string& alias) { return std::make_unique<SqlWindowQuery>(owner, alias); };
}
