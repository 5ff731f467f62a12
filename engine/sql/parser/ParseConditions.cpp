// Conditions: OR, AND, NOT, truth tests, parenthesised conditions and predicates.
#include <array>

#include "engine/sql/nodes/ExprNodeBoolean.h"
#include "engine/sql/nodes/ExprNodeComparison.h"
#include "engine/sql/nodes/ExprNodeConst.h"
#include "engine/sql/nodes/TextValues.h"
#include "engine/sql/parser/ExpressionParser.h"
#include "engine/sql/parser/ParserWords.h"

namespace {

// The message that goes with 30066 for each missing condition in this file, unless a caller of the
// two-argument ParseCondition supplies its own.
constexpr std::string_view kBooleanExpected = "Boolean expression";

// Wraps a single operand in a Boolean node of `op`. It builds the one-operand forms NOT, IS NULL,
// IS NOT NULL and EXISTS.
TVTRExprNodePtr Boolean(TVTRExprOperator op, TVTRExprNodePtr operand) {
  auto node = std::make_unique<TVTRExprNodeBoolean>(op);
  node->AppendOperand(std::move(operand));
  return node;
}

// Looks up a comparison operator by the token's exact text. Any other token kind, or text missing
// from the table such as "!=", gives eoNone, which ParseComparison reads as "no comparison here".
TVTRExprOperator ComparisonOperatorOf(const TToken& token) {
  static constexpr std::array<std::pair<std::string_view, TVTRExprOperator>, 6> kOperators{{
      {"=", eoEqual},
      {"<>", eoNotEqual},
      {">", eoGreater},
      {"<", eoLess},
      {">=", eoGreaterOrEqual},
      {"<=", eoLessOrEqual},
  }};
  // Operator symbols come from the lexer as plain tktString words, so a token of any other kind
  // can never be an operator.
  if (token.kind != tktString) return eoNone;
  for (const auto& [text, op] : kOperators)
    if (token.text == text) return op;
  return eoNone;
}

// Takes the trailing "*" off a text constant; whether there was one.
bool TakePrefixStar(TVTRExprNode& node) {
  // Only a non-null text constant can lose a star; fields, parameters and other nodes report false
  // and stay unchanged. For example, 'Sm*' becomes 'Sm' and gives true, '*' becomes empty text,
  // and 'Smith' stays as it is and gives false.
  TVTRExprNodeConst* constant = AsConstant(node);
  if (!constant || !constant->Value().IsString() || constant->Value().IsNull()) return false;
  TVTRVariant& value = constant->Value();
  // Wide and narrow text are cut separately, so the value keeps its own representation and its
  // DataType.
  if (value.IsWideString()) {
    const std::u16string text = value.GetAsWideString();
    if (text.empty() || text.back() != u'*') return false;
    SetWideTextValue(value, std::u16string_view(text).substr(0, text.size() - 1), value.DataType());
  } else {
    const std::string_view text = AnsiTextOf(value);
    if (text.empty() || text.back() != '*') return false;
    SetTextValue(value, text.substr(0, text.size() - 1), value.DataType());
  }
  return true;
}

}  // namespace

// The usual entry point: a missing first condition raises 30066 "Boolean expression".
TVTRExprNodePtr TVTRExpressionParser::ParseCondition() {
  return ParseCondition(30066, kBooleanExpected);
}

// OR is built as a left-leaning chain of two-operand nodes, so "a OR b OR c" becomes OR(OR(a, b),
// c). Only a missing first operand uses the caller's code and message; a missing operand after OR
// always raises 30066.
TVTRExprNodePtr TVTRExpressionParser::ParseCondition(int32_t missing_code, std::string_view missing) {
  TVTRExprNodePtr tree = ParseConjunction();
  if (!tree) RaiseConditionExpected(missing_code, missing);
  while (AtWord(rwOr)) {
    Next();
    TVTRExprNodePtr right = ParseConjunction();
    if (!right) RaiseConditionExpected(30066, kBooleanExpected);
    auto node = std::make_unique<TVTRExprNodeBoolean>(eoOr);
    node->AppendOperand(std::move(tree));
    node->AppendOperand(std::move(right));
    tree = std::move(node);
  }
  return tree;
}

// A run of ANDs goes into one flat node: "a AND b AND c" becomes AND(a, b, c). A lone operand is
// returned without an AND node, and a null first operand is passed up without an error so the
// caller can decide.
TVTRExprNodePtr TVTRExpressionParser::ParseConjunction() {
  TVTRExprNodePtr first = ParseNegation();
  if (!first || !AtWord(rwAnd)) return first;
  auto node = std::make_unique<TVTRExprNodeBoolean>(eoAnd);
  node->AppendOperand(std::move(first));
  while (AtWord(rwAnd)) {
    Next();
    TVTRExprNodePtr next = ParseNegation();
    if (!next) RaiseConditionExpected(30066, kBooleanExpected);
    node->AppendOperand(std::move(next));
  }
  return node;
}

// NOT covers exactly one truth test, so it binds tighter than AND and OR. "NOT a AND b" becomes
// AND(NOT(a), b).
TVTRExprNodePtr TVTRExpressionParser::ParseNegation() {
  if (!AtWord(rwNot)) return ParseTruthTest();
  Next();
  TVTRExprNodePtr unit = ParseTruthTest();
  if (!unit) RaiseConditionExpected(30066, kBooleanExpected);
  return Boolean(eoNot, std::move(unit));
}

// Applies IS [NOT] TRUE/FALSE/UNKNOWN to a whole unit. Worked cases: "x IS NOT TRUE" gives negated
// = true and keeps = (true != true) = false, so the result is NOT(x). "x IS NOT FALSE" gives keeps
// = (false != true) = true, so the result is x itself.
TVTRExprNodePtr TVTRExpressionParser::ParseTruthTest() {
  TVTRExprNodePtr unit = ParseBooleanUnit();
  if (!unit || !AtWord(rwIs)) return unit;
  Next();
  const bool negated = AtWord(rwNot);
  if (negated) Next();
  if (AtWord(rwTrue) || AtWord(rwFalse)) {
    // IS TRUE and IS NOT FALSE keep the unit; the other two negate it.
    const bool keeps = AtWord(rwTrue) != negated;
    Next();
    return keeps ? std::move(unit) : Boolean(eoNot, std::move(unit));
  }
  // After IS or IS NOT, any word other than TRUE, FALSE or UNKNOWN raises 30067.
  if (!AtWord(rwUnknown)) RaiseTokenExpected(30067, "TRUE, FALSE or UNKNOWN");
  Next();
  // UNKNOWN is tested as null: "IS UNKNOWN" becomes IS NULL of the unit, and "IS NOT UNKNOWN"
  // becomes IS NOT NULL.
  return Boolean(negated ? eoIsNotNull : eoIsNull, std::move(unit));
}

TVTRExprNodePtr TVTRExpressionParser::ParseBooleanUnit() {
  // `level` is held until return, so it spans the whole nested condition read below.
  const Level level = Enter();
  // A "(" here always opens a full nested condition, which lets parentheses group OR under AND,
  // for example "(a OR b) AND c".
  if (!AtKind(tktLeftParenthesis)) return ParsePredicate();
  Next();
  TVTRExprNodePtr condition = ParseCondition();
  Next();  // the closing parenthesis, which the lexer has matched already
  return condition;
}

TVTRExprNodePtr TVTRExpressionParser::ParsePredicate() {
  // The alternatives are listed in the order they are tried. The five from comparison to IN each
  // begin by reading an operand and return null when the word after it is not theirs, so the next
  // form gets its turn.
  return FirstAlternative(Choice::Predicate,
                          {&TVTRExpressionParser::ParseTruthConstant, &TVTRExpressionParser::ParseComparison,
                           &TVTRExpressionParser::ParseLike, &TVTRExpressionParser::ParseIsNull,
                           &TVTRExpressionParser::ParseBetween, &TVTRExpressionParser::ParseIn,
                           &TVTRExpressionParser::ParseExists});
}

// TRUE and FALSE become logical constants. Otherwise only a parameter whose value is logical is
// taken; any other parameter is left to the later alternatives.
TVTRExprNodePtr TVTRExpressionParser::ParseTruthConstant() {
  if (AtWord(rwTrue) || AtWord(rwFalse)) {
    TVTRVariant value;
    value.SetAsLogical(AtWord(rwTrue));
    Next();
    return std::make_unique<TVTRExprNodeConst>(std::move(value));
  }
  return ParseParameter([](const TVTRVariant& value) { return value.DataType() == bdtLogical; });
}

// Returns null rather than raising when no comparison operator follows the left operand or no
// right operand can be read. This lets ParsePredicate try the next form.
TVTRExprNodePtr TVTRExpressionParser::ParseComparison() {
  TVTRExprNodePtr left = ParseOperand();
  if (!left) return nullptr;
  const TVTRExprOperator op = ComparisonOperatorOf(token_);
  if (op == eoNone) return nullptr;
  Next();
  // The quantified comparison is tried first; without its quantifier and
  // subquery the same left operand and operator begin the plain one.
  const Mark after_operator = Here();
  // ANY and SOME both give qnAny. For example, "x > ALL (SELECT ...)" gives qnAll.
  const TVTRQuantifier quantifier = AtWord(rwAll) ? qnAll : AtWord(rwAny) || AtWord(rwSome) ? qnAny : qnNone;
  if (quantifier != qnNone) {
    Next();
    if (TVTRExprNodePtr subquery = ParseSubquery(true, false)) {
      // This node is built directly, so a quantified comparison never gets the star handling that
      // MakeComparison applies.
      const TVTRComparisonOptions options{
          .case_insensitive = options_.case_insensitive, .raw_null = options_.raw_null, .quantifier = quantifier};
      return std::make_unique<TVTRExprNodeComparison>(op, options, std::move(left), std::move(subquery));
    }
    // With no subquery after the quantifier, the position goes back to the ALL/ANY/SOME word, and
    // ParseOperand then reads it as the start of the right operand.
    Back(after_operator);
  }
  TVTRExprNodePtr right = ParseOperand();
  if (!right) return nullptr;
  return MakeComparison(op, std::move(left), std::move(right));
}

// Returns null unless LIKE or NOT LIKE follows the first operand; the NOT chooses eoNotLike.
TVTRExprNodePtr TVTRExpressionParser::ParseLike() {
  TVTRExprNodePtr value = ParseOperand();
  bool negated;
  if (!value || !ReadNegatedWord(rwLike, negated)) return nullptr;
  TVTRExprNodePtr pattern = ParseOperand();
  if (!pattern) return nullptr;
  auto node = std::make_unique<TVTRExprNodeBoolean>(negated ? eoNotLike : eoLike, false);
  node->AppendOperand(std::move(value));
  node->AppendOperand(std::move(pattern));
  return node;
}

// Only "IS NULL" and "IS NOT NULL" are completed here; any other word after IS makes this
// alternative return null.
TVTRExprNodePtr TVTRExpressionParser::ParseIsNull() {
  TVTRExprNodePtr value = ParseOperand();
  if (!value || !AtWord(rwIs)) return nullptr;
  Next();
  bool negated;
  if (!ReadNegatedWord(rwNull, negated)) return nullptr;
  return Boolean(negated ? eoIsNotNull : eoIsNull, std::move(value));
}

// "x NOT BETWEEN 1 AND 10" gives NOTBETWEEN(x, 1, 10). The AND is consumed here, so it never
// reaches ParseConjunction as a logical AND.
TVTRExprNodePtr TVTRExpressionParser::ParseBetween() {
  TVTRExprNodePtr value = ParseOperand();
  bool negated;
  if (!value || !ReadNegatedWord(rwBetween, negated)) return nullptr;
  TVTRExprNodePtr low = ParseOperand();
  if (!low || !AtWord(rwAnd)) return nullptr;
  Next();
  TVTRExprNodePtr high = ParseOperand();
  if (!high) return nullptr;
  auto node = std::make_unique<TVTRExprNodeBoolean>(negated ? eoNotBetween : eoBetween);
  node->AppendOperand(std::move(value));
  node->AppendOperand(std::move(low));
  node->AppendOperand(std::move(high));
  return node;
}

// The node's first operand is the tested value. The rest is either one subquery or the list
// elements in order.
TVTRExprNodePtr TVTRExpressionParser::ParseIn() {
  TVTRExprNodePtr value = ParseOperand();
  bool negated;
  if (!value || !ReadNegatedWord(rwIn, negated) || !AtKind(tktLeftParenthesis)) return nullptr;
  Next();
  auto node = std::make_unique<TVTRExprNodeBoolean>(negated ? eoNotIn : eoIn);
  node->AppendOperand(std::move(value));
  if (AtWord(rwSelect)) {
    TVTRExprNodePtr subquery = ParseSubquery(true, false);
    if (!subquery) return nullptr;
    node->AppendOperand(std::move(subquery));
    // After the subquery, a ")" is stepped over only if one is there.
    if (AtKind(tktRightParenthesis)) Next();
    return node;
  }
  // Elements may also stand side by side without commas.
  for (;;) {
    // Any element that cannot be read makes the whole IN return null.
    TVTRExprNodePtr element = ParseValue();
    if (!element) return nullptr;
    node->AppendOperand(std::move(element));
    // If neither a comma nor ")" follows, the loop reads the next element. For example, "IN (1 2
    // 3)" yields the three elements 1, 2 and 3.
    if (AtKind(tktComma)) {
      Next();
    } else if (AtKind(tktRightParenthesis)) {
      Next();
      return node;
    }
  }
}

// Without the EXISTS word nothing is consumed; with it, the subquery becomes the single operand of
// an EXISTS node.
TVTRExprNodePtr TVTRExpressionParser::ParseExists() {
  if (!AtWord(rwExists)) return nullptr;
  Next();
  TVTRExprNodePtr subquery = ParseSubquery(false, false);
  if (!subquery) return nullptr;
  return Boolean(eoExists, std::move(subquery));
}

// Reads an optional NOT and then `word`. On false, a NOT that was already read stays consumed.
bool TVTRExpressionParser::ReadNegatedWord(int16_t word, bool& negated) {
  negated = AtWord(rwNot);
  if (negated) Next();
  if (!AtWord(word)) return false;
  Next();
  return true;
}

// With partial_compare on, a trailing "*" on a text constant on either side is removed and
// recorded in options.prefix. For example, name = 'Sm*' compares with 'Sm' and gives Right, and
// 'A*' = 'B*' gives Both. With it off, the star stays part of the text.
TVTRExprNodePtr TVTRExpressionParser::MakeComparison(TVTRExprOperator op, TVTRExprNodePtr left,
                                                     TVTRExprNodePtr right) const {
  TVTRComparisonOptions options{.case_insensitive = options_.case_insensitive, .raw_null = options_.raw_null};
  if (options_.partial_compare) {
    const bool left_prefix = TakePrefixStar(*left);
    const bool right_prefix = TakePrefixStar(*right);
    options.prefix = left_prefix && right_prefix ? TVTRPrefixOperand::Both
                     : left_prefix               ? TVTRPrefixOperand::Left
                     : right_prefix              ? TVTRPrefixOperand::Right
                                                 : TVTRPrefixOperand::None;
  }
  return std::make_unique<TVTRExprNodeComparison>(op, options, std::move(left), std::move(right));
}
