// The trees texts parse into: precedence, associativity, flattening and the
// order in which ambiguous texts are read.
#include <gtest/gtest.h>

#include <string>

#include "engine/sql/parser/ExpressionParser.h"
#include "tests/engine/sql/ExpressionTable.h"
#include "tests/engine/sql/TreeDescription.h"
#include "platform/rtl/Format.h"
#include "tests/support/EngineErrors.h"

namespace {

// ShapeCase pairs a text with the string Describe prints for its tree, so every table below
// compares printed trees, and a change in Describe's notation changes every expected string.
struct ShapeCase {
  const char* text;
  const char* tree;
};

// Parses the text as a condition, with the optional parameter list given to ParsedExpression, and
// prints the tree from its root.
std::string ConditionTree(const char* text, const TVTRSQLParams* params = nullptr) {
  ParsedExpression parsed(text, params);
  return Describe(*parsed.Condition().Root());
}

// Reads the text through Value() instead of Condition(), with no parameter list, so value-only
// syntax such as CONCAT and CAST is checked on its own.
std::string ValueTree(const char* text) {
  ParsedExpression parsed(text);
  return Describe(*parsed.Value().Root());
}

// OR stays nested, left operand first, while AND flattens into one node even through parentheses.
// IS FALSE and IS NOT TRUE become NOT, IS NOT FALSE drops to the comparison itself, and IS UNKNOWN
// becomes IS NULL.
TEST(ExpressionShapes, ConditionsNestAndFlattenAsTheGrammarSays) {
  const ShapeCase cases[] = {
      {"a = 1 OR b = 2 OR c = 3", "OR(OR(=(a,1),=(b,2)),=(c,3))"},
      {"a = 1 AND b = 2 AND c = 3", "AND(=(a,1),=(b,2),=(c,3))"},
      {"a = 1 AND (b = 2 AND c = 3)", "AND(=(a,1),=(b,2),=(c,3))"},
      {"a = 1 OR (b = 2 AND c = 3)", "OR(=(a,1),AND(=(b,2),=(c,3)))"},
      {"NOT a = 1 AND b <> 2", "AND(NOT(=(a,1)),<>(b,2))"},
      {"x IN (1 2 3)", "IN(x,1,2,3)"},
      {"x IN (1, 2, 3)", "IN(x,1,2,3)"},
      {"x NOT BETWEEN 1 AND 5", "NOT BETWEEN(x,1,5)"},
      {"x NOT LIKE 'a%'", "NOT LIKE(x,'a%')"},
      {"x IS NOT NULL", "IS NOT NULL(x)"},
      {"(a = b) IS FALSE", "NOT(=(a,b))"},
      {"(a = b) IS NOT FALSE", "=(a,b)"},
      {"(a = b) IS NOT TRUE", "NOT(=(a,b))"},
      {"(a = b) IS UNKNOWN", "IS NULL(=(a,b))"},
      {"3 < (a + b)", "<(3,ADD(a,b))"},
      {"t.a >= -1", ">=(t.a,NEG(1))"},
      // A lone text operand: constants, parameters and text functions.
      {"s = 'abc'", "=(s,'abc')"},
      {"s = \"ABC\"", "=(s,'ABC')"},
      {"s IN ('ABC')", "IN(s,'ABC')"},
      {"UPPER(s) LIKE 'A%'", "LIKE(UPPER(s),'A%')"},
      {"CASE WHEN s LIKE 'a%' THEN 1 ELSE 0 END = 0", "=(CASE(LIKE(s,'a%'),1,0),0)"},
  };
  // EXPECT rather than ASSERT lets every case run; streaming c.text names the case that failed.
  for (const ShapeCase& c : cases) EXPECT_EQ(ConditionTree(c.text), c.tree) << c.text;
}

// Subtraction becomes ADD with a NEG operand, so "a - b + c" gives ADD(a,NEG(b),c). A text operand
// turns + into CONCAT, and "1 + 2 || 'x'" folds into one CONCAT of three operands. All three CAST
// spellings keep only the length 10 in the tree.
TEST(ExpressionShapes, ValuesKeepTheArithmeticAndConcatenationOrder) {
  const ShapeCase cases[] = {
      {"a - b + c", "ADD(a,NEG(b),c)"},
      {"a * b / c", "DIV(MUL(a,b),c)"},
      {"a + b * c", "ADD(a,MUL(b,c))"},
      {"-a * (b - 1)", "MUL(NEG(a),ADD(b,NEG(1)))"},
      {"1 + 2 || 'x'", "CONCAT(1,2,'x')"},
      {"Name + 'x'", "CONCAT(Name,'x')"},
      {"'a' || s || 'b'", "CONCAT('a',s,'b')"},
      {"COUNT DISTINCT (x)", "COUNT(x)"},
      {"COUNT(*)", "COUNT(*)()"},
      {"CAST(x, VARCHAR(10))", "CAST(x,10)"},
      {"CAST(x AS VARCHAR(10))", "CAST(x,10)"},
      {"CAST(x VARCHAR(10))", "CAST(x,10)"},
      {"POS('b', s) + LENGTH(s)", "ADD(POSITION('b',s),LENGTH(s))"},
      {"SUBSTRING(s FROM 2)", "SUBSTRING(s,2)"},
      {"ABS(x) * POWER(2, 3)", "MUL(ABS(x),POWER(2,3))"},
  };
  for (const ShapeCase& c : cases) EXPECT_EQ(ValueTree(c.text), c.tree) << c.text;
}

// Each parameter is replaced by a constant of its value's type: the string gives 'B0001' and the
// double gives 2.5.
TEST(ExpressionShapes, ParametersBecomeConstantsByTheTypeOfTheirValue) {
  TVTRSQLParams params;
  TVTRSQLParam& head = params.AddParam();
  head.SetName("head_bill");
  head.SetAsString("B0001");
  TVTRSQLParam& amount = params.AddParam();
  amount.SetName("amount");
  amount.SetAsDouble(2.5);
  TVTRSQLParam& missing = params.AddParam();
  missing.SetName("missing");
  EXPECT_EQ(ConditionTree("substring(bill_no from 1 for 5) = :head_bill", &params),
            "=(SUBSTRING(bill_no,1,5),'B0001')");
  EXPECT_EQ(ConditionTree("name = :head_bill AND total > :amount * 2", &params),
            "AND(=(name,'B0001'),>(total,MUL(2.5,2)))");
  EXPECT_EQ(ConditionTree("name = :missing", &params), "=(name,NULL)");
}

// A statement's list item read by ParseItemValue against the full grammar
// (ParseValue): the tree, the constant's type and where the lexer stops. A
// text starting with "(" is read from its second token.
std::string ItemRead(std::string_view text, const TVTRSQLParams& params, bool whole_grammar) {
  // Each call builds its own lexer, so the item read and the full-grammar read start from the same
  // state.
  TVTRLexer lexer(text, &params);
  lexer.NextCommand();
  TToken token;
  // For a text such as "(:int, 1)", starting at token 1 skips the opening parenthesis, so both
  // parsers start on the parameter marker.
  lexer.GotoToken(text.starts_with('(') ? 1 : 0, token);
  const TVTRExpressionOptions options;
  TVTRExpressionParser parser(lexer, token, nullptr, options, nullptr);
  TVTRExprNodePtr root = whole_grammar ? parser.ParseValue() : parser.ParseItemValue();
  // A null root is reported with the token the parser stopped on, so two failing reads must also
  // stop at the same place.
  if (!root) return "nil at " + token.text;
  std::string tree;
  // The constant's data type comes first, so two reads that print the same but give constants of
  // different types do not compare equal.
  if (TVTRExprNodeConst* constant = AsConstant(*root))
    tree = "constant of type " + std::to_string(constant->Value().DataType()) + " ";
  try {
    tree += Describe(*root);
  } catch (const EVTRException&) {
    tree += "a tree holding a BLOB";  // BLOB constants have no text to show
  }
  // Appending the lexer's token number and the current token makes the comparison also check where
  // each read stopped.
  return tree + " at " + std::to_string(lexer.GetCurrentTokenNo()) + " " + token.text;
}

// Thirteen parameters of different kinds, or with no value, times ten list-item shapes give 130
// texts, each read both ways.
TEST(ExpressionShapes, AParameterStandingAloneInAListReadsAsTheWholeGrammarReadsIt) {
  TVTRSQLParams params;
  const auto add = [&params](const char* name) -> TVTRSQLParam& {
    TVTRSQLParam& param = params.AddParam();
    param.SetName(name);
    return param;
  };
  add("int").SetAsInteger(7);
  add("big").SetAsLargeInt(int64_t{1} << 40);
  add("real").SetAsDouble(2.5);
  add("money").SetAsCurrency(12.25);
  add("text").SetAsString("B0001");
  add("wide").SetAsWideString(u"ก");
  add("day").SetAsDate(EncodeDate(2024, 5, 17));
  add("time").SetAsTime(EncodeTime(10, 30, 0, 0));
  add("stamp").SetAsDateTime(EncodeDate(2024, 5, 17) + 0.5);
  add("flag").SetAsLogical(true);
  add("blob").SetBuffer("\x01\x02", 2, bdtBlob, TVTRBufferMode::Copy);
  // Clear(bdtString) gives a NULL that keeps a string type; "untyped" on the next line never gets
  // a value.
  add("null_text").Clear(bdtString);
  add("untyped");
  for (const char* name : {"int", "big", "real", "money", "text", "wide", "day", "time", "stamp", "flag", "blob",
                           "null_text", "untyped"}) {
    for (const char* item : {":%s", "(:%s)", "(:%s, 1)", ":%s WHERE a = 1", ":%s AS b", ":%s + 1", ":%s - 1",
                             ":%s * 2", ":%s || 'x'", ":%s x"}) {
      // Format puts the name into %s; for example, ":%s + 1" with "int" gives ":int + 1".
      const std::string text = Format(item, name);
      EXPECT_EQ(ItemRead(text, params, false), ItemRead(text, params, true)) << text;
    }
  }
}

// After the condition, the lexer must stand on ORDER, the first token outside the expression.
TEST(ExpressionShapes, ParsingStopsAtTheFirstTokenOutsideTheExpression) {
  ParsedExpression condition("(x > 5) AND z = 1 ORDER BY z");
  EXPECT_EQ(Describe(*condition.Condition().Root()), "AND(>(x,5),=(z,1))");
  TToken token;
  ASSERT_TRUE(condition.Lexer().GetCurrentToken(token));
  EXPECT_EQ(token.text, "ORDER");

  ParsedExpression now("NOW()");
  EXPECT_EQ(Describe(*now.Value().Root()), "NOW()");
  // After NOW(), the test expects the current token to be the left parenthesis.
  ASSERT_TRUE(now.Lexer().GetCurrentToken(token));
  EXPECT_EQ(token.kind, tktLeftParenthesis);
}

}  // namespace

namespace {

// Every level of these re-reads the level inside it once when it backtracks.
TEST(ExpressionShapes, DeepParenthesesParseWithoutReReadingEveryLevelAgain) {
  constexpr int kDepth = 60;
  // Both texts open 60 parentheses. In the second, each level closes with " || 'y')", so each
  // level is a CONCAT of the level inside it and 'y'.
  std::string text_constant = "s = ", concatenations = "s = ";
  for (int i = 0; i < kDepth; ++i) {
    text_constant += "(";
    concatenations += "(";
  }
  text_constant += "'x'";
  concatenations += "'x'";
  for (int i = 0; i < kDepth; ++i) {
    text_constant += ")";
    concatenations += " || 'y')";
  }
  EXPECT_EQ(ConditionTree(text_constant.c_str()), "=(s,'x')");
  const std::string tree = ConditionTree(concatenations.c_str());
  // Only the first 20 characters are compared: the outer comparison followed by the start of the
  // nested CONCATs.
  EXPECT_EQ(tree.substr(0, 20), "=(s,CONCAT(CONCAT(CO");
}

// 5000 parentheses, around a value inside a comparison and around a whole condition, must each
// fail with native error 30483.
TEST(ExpressionShapes, NestingDeeperThanAnyWrittenExpressionIsRefused) {
  const std::string values = "s = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  const std::string conditions = std::string(5000, '(') + "s = 1" + std::string(5000, ')');
  for (const std::string& text : {values, conditions})
    EXPECT_EQ(NativeErrorOf([&] { ConditionTree(text.c_str()); }), 30483);
}

}  // namespace
