/*
 * Evaluates the six comparison operators between two operands, including quantified comparisons
 * with a subquery and prefix comparisons over part of a text. GetValue takes one of three paths:
 * the subquery's QuantifiedTest; a byte compare of two ANSI texts for case-sensitive = and <>; or
 * Compare, whose three-way result the operator turns into a truth value. TextTest recognises a
 * SUBSTRING prefix test, and IsJoinCondition recognises an equality between fields of two inputs.
 */
#include "engine/sql/nodes/ExprNodeComparison.h"

#include <algorithm>
#include <string>

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/nodes/ComparedConstant.h"
#include "engine/sql/nodes/ExprNodeConst.h"
#include "engine/sql/nodes/ExprNodeField.h"
#include "engine/sql/nodes/ExprNodeStringFunction.h"
#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "engine/sql/operators/AO.h"
#include "engine/sql/nodes/TextValues.h"

TVTRExprNodeComparison::TVTRExprNodeComparison(TVTRExprOperator op, const TVTRComparisonOptions& options,
                                               TVTRExprNodePtr left, TVTRExprNodePtr right)
    : TVTRExprNode(op, options.case_insensitive), options_(options) {
  // Operand 0 is the left side and operand 1 the right; with a quantifier, the right side must be
  // a subquery node.
  AppendOperand(std::move(left));
  AppendOperand(std::move(right));
}

void TVTRExprNodeComparison::Prepare() {
  TVTRExprNode::Prepare();
  // Prepared in both directions, so a constant is prepared against the other side whichever side
  // it stands on.
  PrepareComparedConstant(Operand(0), Operand(1));
  PrepareComparedConstant(Operand(1), Operand(0));
}

TVTRVariant& TVTRExprNodeComparison::GetValue() {
  if (options_.quantifier != qnNone) {
    auto& subquery = static_cast<TVTRExprNodeSubquery&>(Operand(1));
    result_.SetAsLogical(subquery.QuantifiedTest(Operator(), options_.quantifier, Operand(0).GetValue()));
    return result_;
  }
  const TVTRVariant& left = Operand(0).GetValue();
  const TVTRVariant& right = Operand(1).GetValue();
  // Two non-NULL texts of the same type compare by their bytes; a NULL on either side falls
  // through to Compare.
  if (ComparesBytes(left, right)) {
    result_.SetAsLogical((AnsiTextOf(left) == AnsiTextOf(right)) == (Operator() == eoEqual));
    return result_;
  }
  const TVTRCompareResult code = Compare(left, right);
  bool holds;
  switch (Operator()) {
    case eoEqual:
      holds = code == crEqual;
      break;
    case eoNotEqual:
      holds = code != crEqual;
      break;
    case eoGreater:
      holds = code == crGreater;
      break;
    case eoLess:
      holds = code == crLess;
      break;
    case eoGreaterOrEqual:
      holds = code == crEqual || code == crGreater;
      break;
    case eoLessOrEqual:
      holds = code == crEqual || code == crLess;
      break;
    default:
      throw EVTRException::CreateFmt(30117, "Unknown operator: '%s'", GetOperatorName(Operator()));
  }
  result_.SetAsLogical(holds);
  return result_;
}

bool TVTRExprNodeComparison::ComparesBytes(const TVTRVariant& left, const TVTRVariant& right) const {
  if (Operator() != eoEqual && Operator() != eoNotEqual) return false;
  // Prefix and case-insensitive comparisons go through Compare instead.
  if (options_.prefix != TVTRPrefixOperand::None || options_.case_insensitive) return false;
  const TVTRBaseDataType type = left.DataType();
  return (type == bdtString || type == bdtFixedChar) && right.DataType() == type && !left.IsNull() &&
         !right.IsNull();
}

std::optional<TVTRTextTest> TVTRExprNodeComparison::TextTest() {
  if (Operator() != eoEqual || options_.quantifier != qnNone || options_.prefix != TVTRPrefixOperand::None ||
      options_.case_insensitive)
    return std::nullopt;
  // Yields -1 for anything other than an INTEGER constant, a value that neither the start check
  // nor the length check below can match.
  const auto integer = [](TVTRExprNodeConst* node) -> int64_t {
    return node != nullptr && node->GetValue().DataType() == bdtInteger ? node->GetValue().GetAsInteger() : -1;
  };
  // Tries SUBSTRING on either side: SUBSTRING(name, 1, 3) = 'abc' and 'abc' = SUBSTRING(name, 1,
  // 3) both give the test for "abc".
  for (int32_t side = 0; side < 2; ++side) {
    auto* substring = dynamic_cast<TVTRExprNodeStringFunction*>(&Operand(side));
    TVTRExprNodeConst* text = AsConstant(Operand(1 - side));
    if (substring == nullptr || substring->Operator() != eoSubstring || substring->OperandCount() != 3 ||
        text == nullptr)
      continue;
    // The slice is then compared by its bytes (ComparesBytes): equal exactly
    // when the field's text begins with the value's n bytes.
    const TVTRVariant& value = text->GetValue();
    if (value.IsNull() || value.DataType() != bdtString || integer(AsConstant(substring->Operand(1))) != 1)
      continue;
    std::optional<TVTRTextTest> test = TextTestOfField(substring->Operand(0), AnsiTextOf(value), false);
    // The length must equal the text's byte count: SUBSTRING(name, 1, 2) = 'abc' gives no test.
    if (test && integer(AsConstant(substring->Operand(2))) == static_cast<int64_t>(test->Bytes.size())) return test;
  }
  return std::nullopt;
}

TVTRCompareResult TVTRExprNodeComparison::Compare(const TVTRVariant& left, const TVTRVariant& right) const {
  // Without a prefix, the value's own Compare decides, with raw_null passed through as raw_result.
  if (options_.prefix == TVTRPrefixOperand::None)
    return left.Compare(right,
                        {.raw_result = options_.raw_null, .case_insensitive = options_.case_insensitive});
  int32_t length;
  // The compared length comes from the side named by the prefix option, or from the shorter of the
  // two. For example, 'ab' against 'abc' with the left side as prefix compares only the first 2
  // and is equal.
  switch (options_.prefix) {
    case TVTRPrefixOperand::Left:
      length = TextLengthOf(left);
      break;
    case TVTRPrefixOperand::Right:
      length = TextLengthOf(right);
      break;
    default:
      length = std::min(TextLengthOf(left), TextLengthOf(right));
  }
  const TVTRCompareOptions options{.case_insensitive = options_.case_insensitive, .length = length};
  if (options_.raw_null) return CompareValueBuffers(ValueRefOf(left), ValueRefOf(right), options);
  // Without raw_null, only the sign of the buffer comparison is used, mapped to the three results.
  const int sign = CompareValueBuffersSign(ValueRefOf(left), ValueRefOf(right), options);
  return sign < 0 ? crLess : sign > 0 ? crGreater : crEqual;
}

bool TVTRExprNodeComparison::IsJoinCondition(TVTRAO* left_ao, TVTRAO* right_ao) {
  if (Operator() != eoEqual) return false;
  TVTRExprNodeField* first = AsField(Operand(0));
  TVTRExprNodeField* second = AsField(Operand(1));
  // Both operands must be plain fields, and a field marked outer never makes a join condition.
  if (!first || !second || first->IsOuter() || second->IsOuter()) return false;
  // The input the field is found in: 0 left, 1 right, -1 neither.
  const auto side = [&](const TVTRExprNodeField& field, int32_t code) {
    const int32_t in_left = left_ao->FindFields(field.FieldName(), field.TableName(), true, nullptr, false);
    const int32_t in_right = right_ao->FindFields(field.FieldName(), field.TableName(), true, nullptr, false);
    // A field found in both inputs, or more than once in one input, raises 10404 for the first
    // operand and 10405 for the second.
    if (in_left + in_right > 1)
      throw EVTRException::CreateFmt(code, "Ambiguous field reference to '%s'", field.FieldName());
    return in_left == 1 ? 0 : in_right == 1 ? 1 : -1;
  };
  const int32_t first_side = side(*first, 10404);
  const int32_t second_side = side(*second, 10405);
  // For example, a.x = b.y, with a in the left input and b in the right, gives sides 0 and 1 and
  // holds. a.x = a.z gives 0 and 0 and does not hold, and neither does a comparison with a field
  // found in neither input.
  return first_side >= 0 && second_side >= 0 && first_side != second_side;
}
