#pragma once
// What comparison, IS [NOT] NULL and IN nodes share to offer index
// conditions: finding the searched field and the key value among the
// operands, the stored index a field leads, and writing key values into a
// condition's key.
#include <optional>
#include <string>

#include "engine/sql/nodes/ExprNodeField.h"

// The operands of a comparison that can give an index condition: a field
// reference of the searched table and a key value, fixed for the scan (a
// constant or an outer reference). When both operands qualify for a role,
// the second takes it.
struct TVTRScanOperands {
  TVTRExprNodeField* field = nullptr;
  TVTRExprNode* key = nullptr;
  bool field_is_right = false;
};
TVTRScanOperands FindScanOperands(TVTRExprNode& left, TVTRExprNode& right);

// A field reference of the searched table (not correlated).
TVTRExprNodeField* InnerField(TVTRExprNode& node);

// Whether the reference's field is the index column at that position, and,
// for the first column, whether the index is usable by the session.
bool FieldIsIndexColumn(const TVTRExprNodeField& field, int32_t column, int32_t session_id,
                        const TVTRIndexDef& index);

// A stored index whose first column is the field, case-sensitive; empty
// when there is none.
std::string StoredIndexLedBy(const TVTRCursor& cursor, const TVTRFieldDef& field);

// Starts a condition of the index: a fresh key of the field's cursor with
// all fields NULL, no key column yet.
void StartScanCondition(TVTRScanSearchCondition& condition, const TVTRExprNodeField& field,
                        const TVTRIndexDef& index);
// Writes the value into the condition's key at the field's place and counts
// one more key column. Returns whether the key holds the value exactly: a
// value the field's type cannot hold (a date-time written into a DATE field
// loses its time) gives a key that only bounds the rows, so the comparison
// must stay in the record test.
bool AddKeyValue(TVTRScanSearchCondition& condition, const TVTRExprNodeField& field, const TVTRVariant& value);
// As AddKeyValue for a bound of a range, which a key lying next to the value
// still gives exactly, with the comparison moved (a DATE field is at least
// "10 May 10:30" where it is after 10 May): 0 when the key holds the value,
// -1 or 1 when it lies just below or above it with no value of the field's
// type between them, nullopt when it only bounds the rows.
std::optional<int> AddBoundKeyValue(TVTRScanSearchCondition& condition, const TVTRExprNodeField& field,
                                    const TVTRVariant& value);

// Whether the key operand can bound a search of the field's index at that
// column as a comparison does: text compared with the index column's case
// rule and no longer than the field, a NULL key unless NULL compares raw,
// else a value of the field's type family.
bool KeySearchesField(TVTRExprNodeField& field, TVTRExprNode& key, const TVTRIndexDef& index,
                      int32_t column, bool case_insensitive, bool raw_null);

// A constant or an outer reference: fixed while the searched table is scanned.
bool IsKeyValue(TVTRExprNode& node);

// Whether a key value of that type searches the field's index as the
// comparison compares: both text, both numbers, both dates and times, or
// the same type otherwise.
bool SameTypeFamily(TVTRBaseDataType field_type, TVTRBaseDataType value_type);
