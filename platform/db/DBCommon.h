#pragma once
// What the class library reads from the text of an SQL query for a provider:
// the table it selects from and the order its ORDER BY asks for. Only the
// statement's own clauses count: text in quotes, comments and parentheses
// (subqueries) is passed over.
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/IndexDefs.h"

class TDataSet;

// The name after the statement's FROM, quotes removed, with the parts of a
// dotted name joined by "."; empty when there is no FROM or no name follows
// it (a subquery).
std::string GetTableNameFromSQL(std::string_view sql);

// An index definition (without a name) over the fields the statement's
// ORDER BY names, descending where it says DESC. A position counts the
// dataset's fields from 1 (its field definitions while it has no fields); a
// qualified name stands for its field name. Nil without ORDER BY, or when an
// item is something else (an expression) or a position past the fields.
std::unique_ptr<TIndexDef> GetIndexForOrderBy(std::string_view sql, TDataSet& dataset);
