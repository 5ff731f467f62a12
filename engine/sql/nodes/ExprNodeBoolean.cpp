/*
 * Evaluates the three-valued predicates. Evaluate dispatches on the operator and returns an
 * optional<bool>, with nullopt standing for NULL, and GetValue stores that as LOGICAL or NULL in
 * result_. AND and OR stop at the first decisive operand. The negated forms reuse the positive
 * evaluators through Negated. IN, BETWEEN and LIKE compare using the node's case flag.
 */
#include "engine/sql/nodes/ExprNodeBoolean.h"

#include <string>

#include "engine/foundation/LikePattern.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/ValueConversion.h"
#include "engine/sql/nodes/ComparedConstant.h"
#include "engine/sql/nodes/ExprNodeConst.h"
#include "engine/sql/nodes/ExprNodeField.h"
#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "engine/sql/nodes/TextValues.h"

namespace {

// NULL stays NULL, so NOT IN and NOT BETWEEN of an unknown result are unknown too.
std::optional<bool> Negated(std::optional<bool> value) {
  if (value) return !*value;
  return value;
}

// ANSI text of a value: in place for ANSI text, else converted into `holder`.
std::string_view AnsiText(const TVTRVariant& value, std::string& holder) {
  // ANSI text is read in place without a copy; any other value is converted into the caller's
  // holder, which must outlive the returned view.
  if (value.IsString() && !value.IsWideString()) return AnsiTextOf(value);
  holder = value.GetAsString();
  return holder;
}

}  // namespace

TVTRExprNodeBoolean::TVTRExprNodeBoolean(TVTRExprOperator op, bool case_insensitive)
    : TVTRExprNode(op, case_insensitive) {
  // result_ is LOGICAL before the first evaluation.
  result_.Clear(bdtLogical);
}

void TVTRExprNodeBoolean::Prepare() {
  TVTRExprNode::Prepare();
  const bool compares =
      Operator() == eoIn || Operator() == eoNotIn || Operator() == eoBetween || Operator() == eoNotBetween;
  if (!compares) return;
  // Operand 0 is the tested value; each later operand, whether a list value or a bound, is
  // prepared against it.
  for (int32_t i = 1; i < OperandCount(); ++i) PrepareComparedConstant(Operand(0), Operand(i));
}

TVTRVariant& TVTRExprNodeBoolean::GetValue() {
  const std::optional<bool> value = Evaluate();
  if (value)
    result_.SetAsLogical(*value);
  else
    result_.SetNull();
  return result_;
}

std::optional<bool> TVTRExprNodeBoolean::Evaluate() {
  switch (Operator()) {
    case eoNot: {
      const TVTRVariant& operand = Operand(0).GetValue();
      if (operand.IsNull()) return std::nullopt;
      return !operand.GetAsLogical();
    }
    case eoAnd:
      return EvaluateJunction(false);
    case eoOr:
      return EvaluateJunction(true);
    case eoIn:
      return EvaluateIn();
    case eoNotIn:
      return Negated(EvaluateIn());
    case eoBetween:
      return EvaluateBetween();
    case eoNotBetween:
      return Negated(EvaluateBetween());
    case eoLike:
      return EvaluateLike();
    case eoNotLike:
      return Negated(EvaluateLike());
    case eoExists:
      // EXISTS is built with a subquery node as its operand, which this static_cast relies on.
      return static_cast<TVTRExprNodeSubquery&>(Operand(0)).HasRows();
    case eoIsNull:
      return Operand(0).GetValue().IsNull();
    case eoIsNotNull:
      return !Operand(0).GetValue().IsNull();
    default:
      throw EVTRException::CreateFmt(30116, "Unknown operator: '%s'", GetOperatorName(Operator()));
  }
}

std::optional<bool> TVTRExprNodeBoolean::EvaluateJunction(bool decisive) {
  // Starts from the neutral value: true for AND, false for OR. For example, AND of TRUE, NULL,
  // FALSE gives FALSE at the third operand, while TRUE, NULL gives NULL. Operands after a decisive
  // one are never evaluated.
  std::optional<bool> value = !decisive;
  for (int32_t i = 0; i < OperandCount(); ++i) {
    const TVTRVariant& operand = Operand(i).GetValue();
    if (operand.IsNull())
      value.reset();
    else if (operand.GetAsLogical() == decisive)
      return decisive;
  }
  return value;
}

std::optional<bool> TVTRExprNodeBoolean::EvaluateIn() {
  const TVTRVariant& value = Operand(0).GetValue();
  // A NULL value is in a subquery that holds a NULL row, but in no list.
  if (auto* subquery = dynamic_cast<TVTRExprNodeSubquery*>(&Operand(1))) return subquery->Contains(value);
  if (value.IsNull()) return std::nullopt;
  const TVTRCompareFlags flags{.raw_result = true, .case_insensitive = CaseInsensitive()};
  for (int32_t i = 1; i < OperandCount(); ++i)
    if (value.Compare(Operand(i).GetValue(), flags) == crEqual) return true;
  return false;
}

std::optional<bool> TVTRExprNodeBoolean::EvaluateBetween() {
  const TVTRVariant& value = Operand(0).GetValue();
  const TVTRVariant& low = Operand(1).GetValue();
  const TVTRVariant& high = Operand(2).GetValue();
  if (value.IsNull() || low.IsNull() || high.IsNull()) return std::nullopt;
  const TVTRCompareFlags flags{.raw_result = true, .case_insensitive = CaseInsensitive()};
  const TVTRCompareResult from_low = value.Compare(low, flags);
  const TVTRCompareResult to_high = value.Compare(high, flags);
  // Both bounds are inclusive: 5 BETWEEN 1 AND 5 holds, and a low bound above the high one never
  // does.
  return (from_low == crEqual || from_low == crGreater) && (to_high == crEqual || to_high == crLess);
}

std::optional<TVTRTextTest> TVTRExprNodeBoolean::TextTest() {
  // Only a case-sensitive LIKE with a constant STRING pattern qualifies.
  if (Operator() != eoLike || CaseInsensitive()) return std::nullopt;
  TVTRExprNodeConst* pattern = AsConstant(Operand(1));
  if (pattern == nullptr) return std::nullopt;
  const TVTRVariant& value = pattern->GetValue();
  if (value.IsNull() || value.DataType() != bdtString) return std::nullopt;
  // "%text%" matches exactly the texts that hold the text somewhere.
  const std::string_view text = AnsiTextOf(value);
  // For example, "%abc%" gives "abc", while "%%" is too short and "%a_b%" holds a wildcard, so
  // neither qualifies.
  if (text.size() < 3 || !text.starts_with('%') || !text.ends_with('%')) return std::nullopt;
  const std::string_view inner = text.substr(1, text.size() - 2);
  if (inner.find_first_of("%_") != std::string_view::npos) return std::nullopt;
  return TextTestOfField(Operand(0), inner, true);
}

std::optional<bool> TVTRExprNodeBoolean::EvaluateLike() {
  const TVTRVariant& value = Operand(0).GetValue();
  const TVTRVariant& pattern = Operand(1).GetValue();
  if (value.IsNull() || pattern.IsNull()) return std::nullopt;
  // If either side is wide text, the match is wide; a common type that is not text raises 30120.
  const TVTRBaseDataType common = GetCommonDataType(value.DataType(), pattern.DataType(), false);
  if (!IsStringBaseType(common))
    throw EVTRException::CreateFmt(30120, "Not string argument in function '%s'", "LIKE");
  if (IsWideStringBaseType(common))
    return MatchLikePatternWide(value.GetAsWideString(), pattern.GetAsWideString(), CaseInsensitive());
  std::string value_holder, pattern_holder;
  return MatchLikePattern(AnsiText(value, value_holder), AnsiText(pattern, pattern_holder),
                          CaseInsensitive());
}

TVTRExprNodeBoolean* AsAnd(TVTRExprNode& node) {
  // The operator test comes first, so the dynamic_cast runs only for AND nodes.
  return node.Operator() == eoAnd ? dynamic_cast<TVTRExprNodeBoolean*>(&node) : nullptr;
}
