// Values: operands, arithmetic, concatenation and the terms they are made of.
#include "engine/sql/nodes/ExprNodeArithmetic.h"
#include "engine/sql/nodes/ExprNodeConst.h"
#include "engine/sql/nodes/ExprNodeField.h"
#include "engine/sql/nodes/ExprNodeParameter.h"
#include "engine/sql/nodes/ExprNodeStringFunction.h"
#include "engine/sql/nodes/TextValues.h"
#include "engine/sql/parser/ExpressionParser.h"
#include "engine/sql/parser/ParserWords.h"

namespace {

// An integer literal below this bound becomes bdtInteger. For example, 2147483646 becomes an
// integer, while 2147483647 and above stay bdtLargeInt.
constexpr int64_t kLargeIntLiteralFrom = 2147483647;

// Operators and other symbols come as words too: names begin otherwise.
bool IsNameToken(const TToken& token) {
  // Bracketed names always count as names. A plain word counts unless its first character is an
  // operator symbol, so "<=" or "||" is never read as a field.
  if (token.kind == tktBracketedString) return true;
  return token.kind == tktString && !token.text.empty() &&
         std::string_view("+-*/=|<>").find(token.text[0]) == std::string_view::npos;
}

// Both subtraction and unary minus are expressed as eoNegate nodes.
TVTRExprNodePtr Negation(TVTRExprNodePtr operand) {
  auto node = std::make_unique<TVTRExprNodeArithmetic>(eoNegate);
  node->AppendOperand(std::move(operand));
  return node;
}

}  // namespace

// Tries a scalar subquery first, restoring the position when it fails, then NULL, and then any
// value.
TVTRExprNodePtr TVTRExpressionParser::ParseOperand() {
  const Mark start = Here();
  if (TVTRExprNodePtr subquery = ParseScalarSubquery()) return subquery;
  Back(start);
  if (TVTRExprNodePtr null = ParseNull()) return null;
  return ParseValue();
}

// The NULL word and a parameter whose current value is null both give the same constant, built
// from an integer-typed variant.
TVTRExprNodePtr TVTRExpressionParser::ParseNull() {
  const TVTRVariant* parameter = ParameterValue();
  if (!AtWord(rwNull) && !(parameter && parameter->IsNull())) return nullptr;
  Next();
  return std::make_unique<TVTRExprNodeConst>(TVTRVariant(bdtInteger));
}

TVTRExprNodePtr TVTRExpressionParser::ParseValue() {
  // The concatenation alternative also reads the date functions and date parameters.
  return FirstAlternative(Choice::Value,
                          {&TVTRExpressionParser::ParseAdditive, &TVTRExpressionParser::ParseConcatenation,
                           &TVTRExpressionParser::ParseTruthConstant, &TVTRExpressionParser::ParseNull,
                           &TVTRExpressionParser::ParseMimeToBin});
}

// A parameter followed by a comma, ")", a reserved word or the end becomes one constant of any
// numeric, text, blob or date-time type. Any other parameter, or one followed by an operator, goes
// through ParseValue.
TVTRExprNodePtr TVTRExpressionParser::ParseItemValue() {
  // Only an operator after the parameter would make it part of a longer value.
  TToken next;
  const bool alone = !lexer_.LookAheadToken(next) || next.kind == tktComma ||
                     next.kind == tktRightParenthesis || next.kind == tktReservedWord;
  if (alone) {
    // The types the literal and the date parameter read; any other goes the long way.
    if (TVTRExprNodePtr constant = ParseParameter([](const TVTRVariant& parameter) {
          return parameter.IsNumeric() || parameter.IsString() || parameter.IsBlob() || parameter.IsDateTime();
        }))
      return constant;
  }
  return ParseValue();
}

// All terms go into one flat sum, with subtracted terms wrapped in negation. For example, "a - b +
// c" becomes ADD(a, NEG(b), c).
TVTRExprNodePtr TVTRExpressionParser::ParseAdditive() {
  TVTRExprNodePtr tree = ParseTerm();
  if (!tree) return nullptr;
  if (AtSymbol("+") || AtSymbol("-")) {
    auto sum = std::make_unique<TVTRExprNodeArithmetic>(eoAdd);
    sum->AppendOperand(std::move(tree));
    while (AtSymbol("+") || AtSymbol("-")) {
      const bool subtracted = AtSymbol("-");
      Next();
      TVTRExprNodePtr term = ParseTerm();
      if (!term) return nullptr;
      sum->AppendOperand(subtracted ? Negation(std::move(term)) : std::move(term));
    }
    tree = std::move(sum);
  }
  // Left to the concatenation alternative.
  if (AtSymbol("||")) return nullptr;
  return tree;
}

// "*" and "/" nest to the left, so "a / b * c" becomes MUL(DIV(a, b), c). They bind tighter than
// "+" and "-" because ParseAdditive builds its terms here.
TVTRExprNodePtr TVTRExpressionParser::ParseTerm() {
  TVTRExprNodePtr tree = ParseSignedFactor();
  while (tree && (AtSymbol("*") || AtSymbol("/"))) {
    auto node = std::make_unique<TVTRExprNodeArithmetic>(AtSymbol("*") ? eoMultiply : eoDivide);
    Next();
    TVTRExprNodePtr next = ParseSignedFactor();
    if (!next) return nullptr;
    node->AppendOperand(std::move(tree));
    node->AppendOperand(std::move(next));
    tree = std::move(node);
  }
  return tree;
}

TVTRExprNodePtr TVTRExpressionParser::ParseSignedFactor() {
  // Only one leading sign is taken: "+" is dropped and "-x" becomes NEG(x).
  const bool negated = AtSymbol("-");
  if (negated || AtSymbol("+")) Next();
  TVTRExprNodePtr factor = ParseFactor();
  if (!factor || !negated) return factor;
  return Negation(std::move(factor));
}

TVTRExprNodePtr TVTRExpressionParser::ParseFactor() {
  const Level level = Enter();
  // Text constants never join arithmetic: the concatenation alternative reads
  // them. A text literal is what the base term's first alternative would
  // read: the factor fails past it, as then, without making its constant.
  if (AtTextLiteral()) {
    Next();
    return nullptr;
  }
  const Mark start = Here();
  if (TVTRExprNodePtr base = ParseBaseTerm()) {
    TVTRExprNodeConst* constant = AsConstant(*base);
    // A base term that is a non-numeric constant fails the factor, which keeps text out of
    // arithmetic.
    return constant && !constant->Value().IsNumeric() ? nullptr : std::move(base);
  }
  // After a failed base term, the position goes back to where it started and a numeric function is
  // tried from there.
  Back(start);
  return ParseNumericFunction();
}

TVTRExprNodePtr TVTRExpressionParser::ParseBaseTerm() {
  return FirstAlternative(Choice::BaseTerm,
                          {&TVTRExpressionParser::ParseLiteral, &TVTRExpressionParser::ParseFieldReference,
                           &TVTRExpressionParser::ParseCountAll, &TVTRExpressionParser::ParseAggregate,
                           &TVTRExpressionParser::ParseScalarSubquery, &TVTRExpressionParser::ParseCase,
                           &TVTRExpressionParser::ParseParenthesized,
                           &TVTRExpressionParser::ParseCast});
}

// Worked cases: "42" is read as text, cast to large int 42, and, being below the bound, cast down
// to an integer. "3000000000" stays a large int. A float is read as a double from its text. Any
// other token is tried as a parameter of numeric, text or blob value.
TVTRExprNodePtr TVTRExpressionParser::ParseLiteral() {
  TVTRVariant value;
  switch (token_.kind) {
    case tktInt:
      value.SetAsString(token_.text);
      value.CastTo(bdtLargeInt);
      if (value.GetAsLargeInt() < kLargeIntLiteralFrom) value.CastTo(bdtInteger);
      break;
    case tktFloat:
      value.SetAsString(token_.text);
      value.CastTo(bdtDouble);
      break;
    case tktQuotedString:
      SetTextValue(value, token_.text);
      break;
    default:
      return ParseParameter([](const TVTRVariant& parameter) {
        return parameter.IsNumeric() || parameter.IsString() || parameter.IsBlob();
      });
  }
  Next();
  return std::make_unique<TVTRExprNodeConst>(std::move(value));
}

bool TVTRExpressionParser::AtTextLiteral() const {
  // True for a quoted literal, or for a parameter holding text or blob that does not also count as
  // numeric.
  if (AtKind(tktQuotedString)) return true;
  const TVTRVariant* parameter = ParameterValue();
  return parameter && !parameter->IsNumeric() && (parameter->IsString() || parameter->IsBlob());
}

// "t.f" gives table t and field f; a bare "f" leaves the table name empty. After a dot, any token
// except the end is taken as the field name. The node also receives cursor_.
TVTRExprNodePtr TVTRExpressionParser::ParseFieldReference() {
  if (!IsNameToken(token_)) return nullptr;
  std::string table_name;
  std::string field_name = token_.text;
  Next();
  if (AtKind(tktDot)) {
    Next();
    if (AtKind(tktNone)) return nullptr;
    table_name = std::move(field_name);
    field_name = token_.text;
    Next();
  }
  // A name before "(" calls a function this dialect does not have.
  if (AtKind(tktLeftParenthesis)) return nullptr;
  return std::make_unique<TVTRExprNodeField>(std::move(table_name), std::move(field_name), cursor_);
}

TVTRExprNodePtr TVTRExpressionParser::ParseParenthesized() {
  if (!AtKind(tktLeftParenthesis)) return nullptr;
  Next();
  TVTRExprNodePtr value = ParseValue();
  if (!value) return nullptr;
  // Unlike the nested condition in ParseBooleanUnit, a missing ")" here raises 30071.
  Expect(tktRightParenthesis, 30071, ")");
  return value;
}

// Both "||" and "+" join text; 'a' + 'b' reaches this method because ParseFactor refuses text
// literals. All terms go into one flat CONCAT node.
TVTRExprNodePtr TVTRExpressionParser::ParseConcatenation() {
  TVTRExprNodePtr first = ParseConcatenationTerm();
  if (!first || !(AtSymbol("||") || AtSymbol("+"))) return first;
  auto node = std::make_unique<TVTRExprNodeStringFunction>(eoConcat);
  node->AppendOperand(std::move(first));
  while (AtSymbol("||") || AtSymbol("+")) {
    Next();
    const Mark term_start = Here();
    if (TVTRExprNodePtr term = ParseConcatenationTerm())
      node->AppendOperand(std::move(term));
    else
      Back(term_start);  // a term that cannot be read is skipped
  }
  return node;
}

TVTRExprNodePtr TVTRExpressionParser::ParseConcatenationTerm() {
  const Level level = Enter();
  // The base term is tried first; the text and date functions, and then a date-valued parameter,
  // cover what it cannot read.
  return FirstAlternative(
      Choice::ConcatenationTerm,
      {&TVTRExpressionParser::ParseBaseTerm, &TVTRExpressionParser::ParseTextFunction,
       &TVTRExpressionParser::ParseDateFunction, &TVTRExpressionParser::ParseDateParameter});
}

TVTRExprNodePtr TVTRExpressionParser::ParseDateParameter() {
  return ParseParameter([](const TVTRVariant& parameter) { return parameter.IsDateTime(); });
}

// Consumes the token only when ParameterValue yields a value that `accepts` allows. The node is
// built from that value as it stands at parse time.
TVTRExprNodePtr TVTRExpressionParser::ParseParameter(bool (*accepts)(const TVTRVariant& value)) {
  const TVTRVariant* parameter = ParameterValue();
  if (!parameter || !accepts(*parameter)) return nullptr;
  Next();
  return std::make_unique<TVTRExprNodeParameter>(*parameter);
}
