// Values of expressions on a row whose s and n are NULL: NULL rules,
// arithmetic, functions, CASE and CAST, and the limits of lengths and ranges.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/sql/ExpressionTable.h"
#include "tests/support/EngineErrors.h"

namespace {

// A fixture over one row where s and n are NULL and x is 7. ValueOf parses the text as a value, or
// as a condition when asked, and evaluates it on that row.
class Values : public ::testing::Test {
 protected:
  // Loads the only row, so the field reads in every test see NULL, NULL and 7.
  Values() { table_.ReadRow(0); }

  // The value of the expression on the row.
  TVTRVariant ValueOf(const char* text, bool condition = false) {
    ParsedExpression parsed(text);
    // Condition() and Value() parse the same text differently, so three-valued tests must ask for
    // the condition form.
    TVTRSQLExpression& expression = condition ? parsed.Condition() : parsed.Value();
    expression.AssignCursor(table_.Cursor(), nullptr, nullptr);
    // GetValue(true) returns a pointer into the expression. The result is copied out before
    // parsed, which owns the expression, goes away.
    return *expression.GetValue(true);
  }

  // Returns the native error code of whatever ValueOf raises, such as 30016 or 30051.
  int32_t ErrorCodeOf(const char* text) {
    return NativeErrorOf([&] { ValueOf(text); });
  }

  ExpressionTable table_{{{"s", adtString, 20}, {"n", adtInteger}, {"x", adtInteger}},
                         {{Null(), Null(), Integer(7)}}};
};

// Prints a NULL value as NULL and any other value as its text.
std::string Shown(const TVTRVariant& value) {
  return value.IsNull() ? "NULL" : value.GetAsString();
}

TEST_F(Values, FollowTheEnginesNullArithmeticAndFunctionRules) {
  struct Case {
    const char* text;
    TVTRBaseDataType type;
    const char* value;
  };
  // The cases fix rules that are not symmetric. With n NULL, "n + 5" gives 5 but "5 + n" gives
  // NULL. ROUND takes 2.5 to 2 but 3.5 to 4. The constant 2147483646 is an INTEGER while
  // 2147483647 is already a LARGEINT.
  const Case cases[] = {
      {"7 / 2", bdtInteger, "3"},
      {"7.0 / 2", bdtDouble, "3.5"},
      {"x * 2 - 1", bdtInteger, "13"},
      {"n + 5", bdtInteger, "5"},
      {"5 + n", bdtInteger, "NULL"},
      {"'a' || s", bdtString, "a"},
      {"1 + 2 || 'x'", bdtString, "12x"},
      {"ROUND(2.5)", bdtInteger, "2"},
      {"ROUND(3.5)", bdtInteger, "4"},
      {"CEIL(-1.5)", bdtInteger, "-1"},
      {"FLOOR(-1.5)", bdtInteger, "-2"},
      {"SIGN(-0.1)", bdtInteger, "-1"},
      {"ABS(-x)", bdtInteger, "7"},
      {"SQR(x)", bdtInteger, "49"},
      {"POWER(2, 10)", bdtDouble, "1024"},
      {"LENGTH(s)", bdtInteger, "0"},
      {"LENGTH('abc' || x)", bdtInteger, "4"},
      {"UPPER('a' || s || 'b')", bdtString, "AB"},
      {"UPPER(s)", bdtString, "NULL"},
      {"TRIM('  ab  ')", bdtString, "ab"},
      {"POSITION('b' IN 'abc')", bdtInteger, "2"},
      {"POSITION('x' IN 'abc')", bdtInteger, "0"},
      {"SUBSTRING('abcdef' FROM 3)", bdtString, "cdef"},
      {"SUBSTRING('abcdef' FROM 0 FOR 2)", bdtString, "ab"},
      {"SUBSTRING('abc' FROM 5 FOR 2)", bdtString, "NULL"},  // an empty text is NULL
      {"SUBSTRING(s FROM 1 FOR 2)", bdtString, "NULL"},
      {"CAST('abcdef' AS VARCHAR(3))", bdtString, "abc"},
      {"CAST(x AS VARCHAR) || '!'", bdtString, "7!"},
      {"CASE NULL WHEN NULL THEN 'a' END", bdtString, "a"},
      {"CASE 'abc' WHEN 'ABC' THEN 1 END", bdtInteger, "1"},
      {"CASE WHEN x = 1 THEN 'one' END", bdtString, "NULL"},
      {"CASE WHEN 1 = 1 THEN NULL ELSE 'x' END", bdtString, "NULL"},
      {"MIMETOBIN('QUJD')", bdtString, "ABC"},
      {"TODATE('25/12/2004', 'DD/MM/YYYY')", bdtDate, "25/12/2004"},
      {"TOSTRING(TODATE('25/12/2004', 'DD/MM/YYYY'), 'YYYY')", bdtString, "2004"},
      {"2147483646", bdtInteger, "2147483646"},
      {"2147483647", bdtLargeInt, "2147483647"},
  };
  for (const Case& c : cases) {
    const TVTRVariant value = ValueOf(c.text);
    EXPECT_EQ(Shown(value), c.value) << c.text;
    // The type is checked only when the value is not NULL, so the NULL cases are checked by their
    // printed text alone.
    if (!value.IsNull()) {
      EXPECT_EQ(value.DataType(), c.type) << c.text;
    }
  }
}

TEST_F(Values, ConditionsAreThreeValued) {
  // s LIKE 'a%' is NULL on this row.
  const std::pair<const char*, const char*> cases[] = {
      {"(s LIKE 'a%') AND FALSE", "False"},
      {"(s LIKE 'a%') AND TRUE", "NULL"},
      {"(s LIKE 'a%') OR TRUE", "True"},
      {"(s LIKE 'a%') OR FALSE", "NULL"},
      {"NOT (s LIKE 'a%')", "NULL"},
      {"n IN (1, 2)", "NULL"},
      {"2 IN (1, NULL)", "False"},
      {"n NOT IN (1, 2)", "NULL"},
      {"'B' BETWEEN 'a' AND 'c'", "True"},
      {"n = NULL", "False"},
      {"n <> 1", "True"},
      {"'abc' LIKE 'a_c'", "True"},
      {"'abc' LIKE 'A%'", "False"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Shown(ValueOf(text, true)), shown) << text;
}

TEST_F(Values, ANullConditionCountsAsFalseUnlessTheCallerKeepsIt) {
  ParsedExpression parsed("s LIKE 'a%'");
  TVTRSQLExpression& expression = parsed.Condition();
  expression.AssignCursor(table_.Cursor(), nullptr, nullptr);
  // With true, the NULL of the LIKE is kept.
  const TVTRVariant* kept = expression.GetValue(true);
  EXPECT_TRUE(kept->IsNull());
  // GetBooleanValue treats the NULL as false and writes False into the root's value.
  // GetValue(false) then returns that same pointer showing False. A later GetValue(true) evaluates
  // again and gives NULL once more.
  EXPECT_FALSE(expression.GetBooleanValue());
  // The root's own value is replaced.
  EXPECT_EQ(expression.GetValue(false), kept);
  EXPECT_EQ(Shown(*kept), "False");
  EXPECT_TRUE(expression.GetValue(true)->IsNull());
}

TEST_F(Values, NumericFunctionsRefuseNullAndResultsOutsideTheirType) {
  // Code 30016 is raised when a NULL reaches an argument these functions need. Code 30051 is
  // raised when a result does not fit its type.
  EXPECT_EQ(ErrorCodeOf("COS(n)"), 30016);
  EXPECT_EQ(ErrorCodeOf("SUBSTRING('abc' FROM n)"), 30016);
  EXPECT_EQ(ErrorCodeOf("POSITION(s IN 'abc')"), 30016);
  // CEIL, FLOOR and ROUND give INTEGERs: a wider result is a conversion error, never a wrapped one.
  EXPECT_EQ(ErrorCodeOf("CEIL(3000000000.5)"), 30051);
  EXPECT_EQ(ErrorCodeOf("FLOOR(-3000000000.5)"), 30051);
  EXPECT_EQ(ErrorCodeOf("ROUND(1E10)"), 30051);
  // 2147483647.4 rounds to the largest INTEGER, which still fits, so no error is raised.
  EXPECT_EQ(Shown(ValueOf("ROUND(2147483647.4)")), "2147483647");
}

TEST_F(Values, ResultsOutsideTheirTypeAndUnreadableDatesRaiseTheConversionError) {
  // x is 7; 1000000000 is an INTEGER constant, 9223372036854775807 a LARGEINT one.
  const std::pair<const char*, const char*> cases[] = {
      {"2147483646 + 2", "Cannot cast from 'LARGEINT' to 'INTEGER'"},
      {"x * 1000000000", "Cannot cast from 'LARGEINT' to 'INTEGER'"},
      {"0 - 1000000000 - 1000000000 - 1000000000", "Cannot cast from 'LARGEINT' to 'INTEGER'"},
      {"9223372036854775807 + x", "Cannot cast from 'EXTENDED' to 'LARGEINT'"},
      {"9223372036854775807 * 2", "Cannot cast from 'EXTENDED' to 'LARGEINT'"},
      {"-(0 - 9223372036854775807 - 1)", "Cannot cast from 'EXTENDED' to 'LARGEINT'"},
      {"ABS(0 - 9223372036854775807 - 1)", "Cannot cast from 'EXTENDED' to 'LARGEINT'"},
      {"SQR(3037000500)", "Cannot cast from 'EXTENDED' to 'LARGEINT'"},
      {"1E308 * 10", "Cannot cast from 'EXTENDED' to 'FLOAT'"},
      {"POWER(10, 400)", "Cannot cast from 'EXTENDED' to 'FLOAT'"},
      {"EXP(1000)", "Cannot cast from 'EXTENDED' to 'FLOAT'"},
      {"SQRT(0 - 1)", "Cannot cast from 'EXTENDED' to 'FLOAT'"},
      {"TODATE('zz/12/2004', 'DD/MM/YYYY')", "Cannot cast from 'STRING' to 'DATE'"},
      {"TODATE('31/02/2004', 'DD/MM/YYYY')", "Cannot cast from 'STRING' to 'DATE'"},
      {"TODATE('25/12/2004 99', 'DD/MM/YYYY HH24')", "Cannot cast from 'STRING' to 'DATETIME'"},
  };
  for (const auto& [text, message] : cases) {
    const char* const expression = text;
    // Each message must match in full, including the native error suffix 30051.
    EXPECT_EQ(EngineErrorMessageOf([&] { ValueOf(expression); }), std::string(message) + " - Native error: 30051")
        << text;
  }
  // Both boundaries are reached without error. 2147483646 + 1 lands exactly on the largest
  // INTEGER, and 0 - 9223372036854775807 - 1 lands exactly on the smallest LARGEINT.
  EXPECT_EQ(Shown(ValueOf("2147483646 + 1")), "2147483647");
  EXPECT_EQ(Shown(ValueOf("0 - 9223372036854775807 - 1")), "-9223372036854775808");
}

TEST_F(Values, LengthsTakenFromExpressionsAreBounded) {
  // A negative length gives NULL, whether in CAST or in SUBSTRING. A start far below 1 with the
  // largest length still yields the whole text, and a start past the end yields NULL.
  const std::pair<const char*, const char*> cases[] = {
      {"RAND(0)", "0"},
      {"RAND(-5)", "0"},
      {"RAND(1)", "0"},
      {"CAST('abc' AS VARCHAR(0 - 2))", "NULL"},
      {"SUBSTRING('abcdef' FROM 2 FOR 0 - 1)", "NULL"},
      {"SUBSTRING('abcdef' FROM 0 - 2147483647 FOR 2147483647)", "abcdef"},
      {"SUBSTRING('abcdef' FROM 2147483647 FOR 2147483647)", "NULL"},
      {"SUBSTRING('abcdef' FROM 3 FOR 2147483647)", "cdef"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Shown(ValueOf(text)), shown) << text;
}

TEST_F(Values, TypesAndSizesDescribeTheResultColumn) {
  struct Case {
    const char* text;
    TVTRAdvancedDataType type;
    int32_t size;
  };
  // The sizes add up. 'ab' || s is 2 + 20 = 22. s || 12 is 20 + 11 = 31, where 11 is the size that
  // CAST(12 AS VARCHAR) also gets.
  const Case cases[] = {
      {"CAST(12 AS VARCHAR)", adtString, 11},
      {"CAST(s AS CHAR(4))", adtChar, 4},
      {"'ab' || s", adtString, 22},
      {"s || 12", adtString, 31},
      {"CASE WHEN x = 1 THEN 'one' ELSE s END", adtString, 20},
      {"TOSTRING(x, 'DD/MM/YYYY')", adtString, 10},
      {"SUBSTRING(s FROM 2 FOR 3)", adtString, 20},
      {"x + 1.5", adtFloat, 0},
      {"COUNT(*)", adtInteger, 0},
      {"SUM(x)", adtLargeInt, 0},
      {"AVG(x)", adtFloat, 0},
  };
  for (const Case& c : cases) {
    ParsedExpression parsed(c.text);
    TVTRSQLExpression& expression = parsed.Value();
    expression.AssignCursor(table_.Cursor(), nullptr, nullptr);
    EXPECT_EQ(expression.GetDataType(), c.type) << c.text;
    EXPECT_EQ(expression.GetDataSize(), c.size) << c.text;
  }
}

TEST_F(Values, RownumCountsItsEvaluations) {
  ParsedExpression parsed("ROWNUM");
  TVTRSQLExpression& expression = parsed.Value();
  // Each GetValue on the same parsed ROWNUM adds one, giving 1, 2 and then 3.
  for (const char* expected : {"1", "2", "3"}) EXPECT_EQ(Shown(*expression.GetValue(true)), expected);
}

}  // namespace
