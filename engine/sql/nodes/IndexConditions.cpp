// The index conditions that comparisons, BETWEEN, IN and IS [NOT] NULL tests
// offer.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/nodes/ExprNodeBoolean.h"
#include "engine/sql/nodes/ExprNodeComparison.h"
#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "engine/sql/nodes/ScanKeys.h"
#include "engine/storage/base/Cursor.h"

namespace {

// The kind of a condition "field op value" on a column of that direction.
TVTRScanComparison KindOf(TVTRExprOperator op, bool descending) {
  switch (op) {
    case eoEqual:
      return scEqual;
    case eoGreater:
      return descending ? scBefore : scAfter;
    case eoLess:
      return descending ? scAfter : scBefore;
    case eoGreaterOrEqual:
      return descending ? scNotAfter : scNotBefore;
    default:
      return descending ? scNotBefore : scNotAfter;
  }
}

// A key that only bounds the compared value (converted to the field's
// type with a loss) must take in its own key value too.
TVTRScanComparison Inclusive(TVTRScanComparison kind) {
  if (kind == scBefore) return scNotAfter;
  if (kind == scAfter) return scNotBefore;
  return kind;
}

// The comparison that a key lying on `key_side` of the compared value (0:
// on it, -1: just below, 1: just above, no value of the field's type
// between them) makes with the same rows: "at least 10:30 on 10 May" is
// "after 10 May" for a DATE field, "at most 10:30 on 10 May" is "at most
// 10 May".
TVTRExprOperator BoundOperator(TVTRExprOperator op, int key_side) {
  if (key_side == 0 || op == eoEqual) return op;
  const bool lower = op == eoGreater || op == eoGreaterOrEqual;
  if (key_side < 0) return lower ? eoGreater : eoLessOrEqual;
  return lower ? eoGreaterOrEqual : eoLess;
}

bool IsIndexOperator(TVTRExprOperator op) {
  return op == eoEqual || op == eoGreater || op == eoLess || op == eoGreaterOrEqual || op == eoLessOrEqual;
}

}  // namespace

TVTRExprOperator TVTRExprNodeComparison::FieldOperator(bool field_is_right) const {
  return field_is_right ? MirroredComparison(Operator()) : Operator();
}

bool TVTRExprNodeComparison::CanUseIndex(int32_t column, TVTRScanComparison kind, int32_t session_id,
                                         const TVTRIndexDef& index) {
  const TVTRScanOperands operands = FindScanOperands(Operand(0), Operand(1));
  if (!operands.field || !operands.field->BoundCursor()) return false;
  if (!FieldIsIndexColumn(*operands.field, column, session_id, index)) return false;
  if (options_.prefix != TVTRPrefixOperand::None || !IsIndexOperator(Operator())) return false;
  if (column > 0 && (kind != scEqual || Operator() != eoEqual)) return false;
  return KeySearchesField(*operands.field, *operands.key, index, column, options_.case_insensitive,
                          options_.raw_null);
}

void TVTRExprNodeComparison::CollectScanConditions(TVTRScanSearchConditionArray& conditions,
                                                   const TVTRIndexDef& index, TVTRExpression& expression) {
  const TVTRScanOperands operands = FindScanOperands(Operand(0), Operand(1));
  if (!operands.field) throw EVTRException(20055, "Pointer is nil");
  if (!operands.field->BoundCursor()) throw EVTRException(20054, "Pointer is nil");
  if (index.GetColumnCount() == 0) throw EVTRException(20057, "Invalid index for search");
  TVTRScanSearchCondition condition;
  StartScanCondition(condition, *operands.field, index);
  const TVTRExprOperator op = FieldOperator(operands.field_is_right);
  const bool descending = index.GetColumn(0).Descending;
  const std::optional<int> key_side = AddBoundKeyValue(condition, *operands.field, operands.key->GetValue());
  // No value of the field's type equals a value it cannot hold.
  const bool exact = key_side && (*key_side == 0 || op != eoEqual);
  condition.Comparison =
      exact ? KindOf(BoundOperator(op, *key_side), descending) : Inclusive(KindOf(op, descending));
  // A range with raw NULL semantics may reach the NULL keys, which the
  // comparison refuses: it stays in the record test.
  if (exact && (condition.Comparison == scEqual || !options_.raw_null)) condition.AddCovered(&expression, this);
  conditions.AddMoved(std::move(condition));
}

void TVTRExprNodeComparison::UpdateScanCondition(TVTRScanSearchCondition& condition, const TVTRIndexDef&,
                                                 TVTRExpression& expression) {
  const TVTRScanOperands operands = FindScanOperands(Operand(0), Operand(1));
  if (AddKeyValue(condition, *operands.field, operands.key->GetValue())) condition.AddCovered(&expression, this);
}

bool TVTRExprNodeBoolean::CanUseIndex(int32_t column, TVTRScanComparison kind, int32_t session_id,
                                      const TVTRIndexDef& index) {
  if (Operator() == eoBetween) return BetweenCanUseIndex(column, session_id, index);
  if (Operator() == eoIn) return InKeyValues(column, session_id, index) != nullptr;
  if (Operator() != eoIsNull && Operator() != eoIsNotNull) return false;
  const TVTRExprNodeField* field = InnerField(Operand(0));
  if (!field || !field->BoundCursor() || !FieldIsIndexColumn(*field, column, session_id, index)) return false;
  return column == 0 || (Operator() == eoIsNull && kind == scEqual);
}

void TVTRExprNodeBoolean::CollectScanConditions(TVTRScanSearchConditionArray& conditions,
                                                const TVTRIndexDef& index, TVTRExpression& expression) {
  if (Operator() == eoBetween) return CollectBetweenConditions(conditions, index, expression);
  if (Operator() == eoIn) return CollectInConditions(conditions, index, expression);
  const TVTRExprNodeField* field = InnerField(Operand(0));
  if (!field || !field->BoundCursor()) throw EVTRException(20254, "Pointer is nil");
  if (index.GetColumnCount() == 0) throw EVTRException(20255, "Invalid index for search");
  TVTRScanSearchCondition condition;
  StartScanCondition(condition, *field, index);
  // NULL sorts before every value.
  condition.Comparison =
      Operator() == eoIsNull ? scEqual : index.GetColumn(0).Descending ? scBefore : scAfter;
  AddKeyValue(condition, *field, TVTRVariant());
  condition.AddCovered(&expression, this);
  conditions.AddMoved(std::move(condition));
}

void TVTRExprNodeBoolean::UpdateScanCondition(TVTRScanSearchCondition& condition, const TVTRIndexDef&,
                                              TVTRExpression& expression) {
  AddKeyValue(condition, *InnerField(Operand(0)), TVTRVariant());
  condition.AddCovered(&expression, this);
}

bool TVTRExprNodeBoolean::BetweenCanUseIndex(int32_t column, int32_t session_id, const TVTRIndexDef& index) {
  if (column > 0 || OperandCount() != 3) return false;
  TVTRExprNodeField* field = InnerField(Operand(0));
  if (!field || !field->BoundCursor() || !FieldIsIndexColumn(*field, 0, session_id, index)) return false;
  for (const int32_t bound : {1, 2}) {
    TVTRExprNode& key = Operand(bound);
    if (!IsKeyValue(key) || !KeySearchesField(*field, key, index, 0, CaseInsensitive(), false)) return false;
  }
  return true;
}

void TVTRExprNodeBoolean::CollectBetweenConditions(TVTRScanSearchConditionArray& conditions,
                                                   const TVTRIndexDef& index, TVTRExpression& expression) {
  TVTRExprNodeField& field = *InnerField(Operand(0));
  const bool descending = index.GetColumn(0).Descending;
  // The two conditions stand for the node together when both hold their
  // bounds exactly (a DATE field's bounds moved to whole days) on a field
  // that is no text. Otherwise the node stays in the record test: a bound
  // converted with a loss only widens the range, and a NULL bound leaves a
  // range that the record test empties.
  std::array<TVTRScanSearchCondition, 2> bounds;
  bool exact = !IsStringBaseType(field.BaseType());
  for (const auto& [bound, op] : {std::pair{1, eoGreaterOrEqual}, std::pair{2, eoLessOrEqual}}) {
    TVTRScanSearchCondition& condition = bounds[bound - 1];
    const TVTRVariant& value = Operand(bound).GetValue();
    StartScanCondition(condition, field, index);
    const std::optional<int> key_side = AddBoundKeyValue(condition, field, value);
    exact = exact && key_side && !value.IsNull();
    condition.Comparison = KindOf(key_side ? BoundOperator(op, *key_side) : op, descending);
  }
  for (TVTRScanSearchCondition& condition : bounds) {
    if (exact) condition.AddCovered(&expression, this, true);
    conditions.AddMoved(std::move(condition));
  }
}

TVTRKeyValueSet TVTRExprNodeBoolean::InKeyValues(int32_t column, int32_t session_id,
                                                 const TVTRIndexDef& index) {
  if (column > 0 || OperandCount() != 2) return nullptr;
  const TVTRExprNodeField* field = InnerField(Operand(0));
  const auto* subquery = dynamic_cast<const TVTRExprNodeSubquery*>(&Operand(1));
  if (!field || !subquery || !field->BoundCursor() || !FieldIsIndexColumn(*field, 0, session_id, index))
    return nullptr;
  TVTRKeyValueSet values = subquery->HeldValues();
  if (!values) return nullptr;
  const TVTRFieldDef& def = field->BoundCursor()->TableFieldDefs.GetFieldDef(field->TableFieldNo());
  if (IsStringBaseType(def.BaseType) && index.GetColumn(0).CaseInsensitive) return nullptr;
  const bool exact = std::ranges::all_of(*values, [&def](const TVTRVariant& value) {
    return value.DataType() == def.BaseType && value.Size() <= def.MemoryDataSize;
  });
  return exact ? values : nullptr;
}

void TVTRExprNodeBoolean::CollectInConditions(TVTRScanSearchConditionArray& conditions, const TVTRIndexDef& index,
                                              TVTRExpression& expression) {
  const TVTRExprNodeField& field = *InnerField(Operand(0));
  TVTRScanSearchCondition condition;
  StartScanCondition(condition, field, index);
  condition.Comparison = scEqualAny;
  condition.KeyFieldCount = 1;
  condition.KeyValues = static_cast<const TVTRExprNodeSubquery&>(Operand(1)).HeldValues();
  condition.KeyFieldNo = field.TableFieldNo();
  condition.AddCovered(&expression, this);
  conditions.AddMoved(std::move(condition));
}
