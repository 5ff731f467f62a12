// The provider operations of TVTRQuery: its SQL text is the command, read
// for its table and order the way the class library reads SQL text.
#include "engine/access/Query.h"
#include "platform/db/DBCommon.h"

std::unique_ptr<TIndexDef> TVTRQuery::PSGetDefaultOrder() {
  std::unique_ptr<TIndexDef> order = TVTRDataSet::PSGetDefaultOrder();
  if (!order) order = GetIndexForOrderBy(sql_.Text(), *this);
  return order;
}

std::string TVTRQuery::PSGetTableName() {
  return GetTableNameFromSQL(sql_.Text());
}

void TVTRQuery::PSSetCommandText(const std::string& text) {
  if (!text.empty()) sql_.SetText(text);
}

void TVTRQuery::PSSetParams(TParams* params) {
  if (params != nullptr && params->Count() > 0) params_.Assign(params);
  Close();
}
