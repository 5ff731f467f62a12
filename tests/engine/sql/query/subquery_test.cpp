// Subqueries in expressions: scalar, IN, EXISTS, ANY, SOME and ALL,
// correlated or not, and where their results live.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/VTRLexer.h"
#include "engine/sql/expression/SQLExpression.h"
#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "engine/sql/operators/AO.h"
#include "engine/sql/processor/QueryContext.h"
#include "engine/storage/base/Cursor.h"
#include "tests/support/EngineErrors.h"
#include "tests/engine/sql/query/SelectFixture.h"

namespace {

using Rows = std::vector<std::string>;

class Subquery : public SelectTest {
 protected:
  Subquery() {
    MakeTable("t1", "id INTEGER, x VARCHAR(10)", {{"1", "a"}, {"1", "b"}, {"2", "c"}, {"NULL", "d"}});
    MakeTable("t2", "id INTEGER, y VARCHAR(10)", {{"1", "p"}, {"1", "q"}, {"3", "r"}, {"NULL", "s"}});
    MakeTable("ten", "a INTEGER", {{"4"}, {"9"}, {"1"}, {"10"}, {"2"}, {"7"}, {"3"}, {"8"}, {"6"}, {"5"}});
  }

  // The rows of the text and how many subquery runs they took.
  std::pair<Rows, int64_t> RowsAndRuns(const std::string& sql) {
    const int64_t before = TVTRExprNodeSubquery::RunCount();
    Rows rows = RowsFor(sql);
    return {rows, TVTRExprNodeSubquery::RunCount() - before};
  }
};

TEST_F(Subquery, EachKindSelectsTheRowsItShould) {
  const QueryCase cases[] = {
      {"SELECT x FROM t1 WHERE id = (SELECT MIN(id) FROM t2) ORDER BY x", {"a", "b"}},
      {"SELECT x FROM t1 WHERE id IN (SELECT id FROM t2) ORDER BY x", {"a", "b", "d"}},
      {"SELECT x FROM t1 WHERE id NOT IN (SELECT id FROM t2) ORDER BY x", {"c"}},
      {"SELECT x FROM t1 WHERE EXISTS (SELECT * FROM t2 WHERE t2.id = t1.id) ORDER BY x", {"a", "b"}},
      {"SELECT x FROM t1 WHERE NOT EXISTS (SELECT * FROM t2 WHERE t2.id = t1.id) ORDER BY x", {"c", "d"}},
      {"SELECT x FROM t1 WHERE id > ALL (SELECT id FROM t2 WHERE id > 5)", {}},
      {"SELECT x FROM t1 WHERE id > ANY (SELECT id FROM t2 WHERE id > 5)", {}},
      {"SELECT a FROM ten WHERE a > ALL (SELECT a FROM ten WHERE a <= 3) ORDER BY a",
       {"4", "5", "6", "7", "8", "9", "10"}},
      {"SELECT a FROM ten WHERE a = ANY (SELECT a FROM ten WHERE a >= 9) ORDER BY a", {"9", "10"}},
      {"SELECT a FROM ten WHERE a < SOME (SELECT a FROM ten WHERE a <= 3) ORDER BY a", {"1", "2"}},
      {"SELECT t1.x, (SELECT COUNT(*) FROM t2 WHERE t2.id = t1.id) AS c FROM t1 ORDER BY t1.x",
       {"a|2", "b|2", "c|0", "d|0"}},
      {"SELECT a, (SELECT MAX(a) FROM ten) - a AS gap FROM ten WHERE a >= 9 ORDER BY a", {"9|1", "10|0"}},
      {"SELECT t1.x FROM t1, ten WHERE t1.id = ten.a AND EXISTS (SELECT * FROM t2 WHERE t2.id = ten.a) "
       "ORDER BY t1.x",
       {"a", "b"}},
      {"SELECT id, COUNT(*) AS n FROM t1 GROUP BY id HAVING COUNT(*) > (SELECT COUNT(*) FROM ten WHERE a < 2)",
       {"1|2"}},
      {"SELECT x FROM t1 WHERE EXISTS SELECT * FROM t2 WHERE t2.id = 3", {"a", "b", "c", "d"}},
  };
  ExpectRowsOfEach(cases);
  EXPECT_TRUE(TemporaryTables().empty());
}

// IN and NOT IN give true or false, never NULL: a NULL value is in the
// subquery exactly when the subquery holds a NULL row, which no other value
// finds.
TEST_F(Subquery, ANullValueIsInASubqueryExactlyWhenItHoldsANullRow) {
  MakeTable("n", "id INTEGER", {{"NULL"}, {"5"}, {"1"}});
  struct Case {
    const char* sql;
    Rows rows;
  };
  const Case cases[] = {
      {"SELECT x FROM t1 WHERE id IN (SELECT id FROM n) ORDER BY x", {"a", "b", "d"}},
      {"SELECT x FROM t1 WHERE id NOT IN (SELECT id FROM n) ORDER BY x", {"c"}},
      {"SELECT x FROM t1 WHERE id NOT IN (SELECT a FROM ten) ORDER BY x", {"d"}},
      // Correlated: searched for every outer row.
      {"SELECT x FROM t1 WHERE id IN (SELECT id FROM n WHERE n.id >= t1.id) ORDER BY x", {"a", "b"}},
      {"SELECT x FROM t1 WHERE id IN (SELECT id FROM n WHERE t1.x <> 'a') ORDER BY x", {"b", "d"}},
      {"SELECT x FROM t1 WHERE id NOT IN (SELECT a FROM ten WHERE ten.a > LENGTH(t1.x)) ORDER BY x",
       {"a", "b", "d"}},
  };
  // Held in memory, and searched through an index when there are too many to hold.
  const size_t limit = TVTRExprNodeSubquery::KeptValuesLimit();
  for (const size_t held : {limit, size_t{1}}) {
    TVTRExprNodeSubquery::SetKeptValuesLimit(held);
    for (const Case& c : cases) EXPECT_EQ(RowsFor(c.sql), c.rows) << c.sql << ", holding " << held;
  }
  TVTRExprNodeSubquery::SetKeptValuesLimit(limit);
}

// Kept texts are probed by their bytes: a text equals exactly the texts of
// the same bytes, letter case and blanks included; a probe of another type
// is compared as every other IN compares it.
TEST_F(Subquery, AnInAgainstKeptTextsMatchesExactlyWhatTheComparisonMatches) {
  MakeTable("codes", "code VARCHAR(8)", {{"b1"}, {"ก3"}, {"b5 "}, {"NULL"}, {"7"}, {"B2"}});
  MakeTable("probes", "n INTEGER, code VARCHAR(8)",
            {{"1", "b1"}, {"2", "b2"}, {"3", "ก3"}, {"4", "b5"}, {"5", "b5 "}, {"6", "NULL"}, {"7", "B1"}});
  struct Case {
    const char* sql;
    Rows rows;
  };
  const Case cases[] = {
      {"SELECT n FROM probes WHERE code IN (SELECT code FROM codes) ORDER BY n", {"1", "3", "5", "6"}},
      {"SELECT n FROM probes WHERE code NOT IN (SELECT code FROM codes) ORDER BY n", {"2", "4", "7"}},
      {"SELECT n FROM probes WHERE n IN (SELECT code FROM codes) ORDER BY n", {"7"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsFor(c.sql), c.rows) << c.sql;
}

// An IN against an uncorrelated subquery whose values are held in memory
// looks each value up in an index the probed field leads: the rows, and
// their storage order, are those a test of every row gives, and a row whose
// value is not among them is never tested.
class IndexedIn : public Subquery {
 protected:
  IndexedIn() {
    // Enough other lines that looking the values up beats reading them all.
    lines_ = {{"1", "b5", "7"},  {"2", "ก3", "3"},   {"3", "b1", "9"},        {"4", "B1", "3"},
              {"5", "b5 ", "1"}, {"6", "NULL", "7"}, {"7", "b2", "NULL"},     {"8", "b1", "1"},
              {"9", "ก3", "5"},  {"10", "B2", "9"},  {"11", "abcdefgh", "11"}};
    for (int n = 12; n <= 400; ++n)
      lines_.push_back({std::to_string(n), "x" + std::to_string(n), std::to_string(n)});
    MakeTable("lines", "n INTEGER, code VARCHAR(8), num INTEGER", lines_);
    MakeTable("codes", "code VARCHAR(8)", {{"b1"}, {"ก3"}, {"b5 "}, {"NULL"}, {"B2"}, {"b1"}, {"7"}});
    MakeTable("nums", "num INTEGER", {{"3"}, {"NULL"}, {"9"}, {"3"}, {"4"}});
    MakeTable("wide", "code VARCHAR(12)", {{"b1"}, {"abcdefghi"}});
    MakeTable("short", "code VARCHAR(3)", {{"07"}, {"3.0"}, {" 9"}, {"5"}});
    Run("CREATE INDEX lines_code ON lines (code)");
    Run("CREATE INDEX lines_num ON lines (num)");
  }

  std::vector<std::vector<std::string>> lines_;
};

TEST_F(IndexedIn, GivesTheRowsOfATestOfEveryRowInStorageOrder) {
  struct Case {
    const char* where;
    Rows rows;
    bool looked_up;  // the values looked up in the index
  };
  const Case cases[] = {
      {"code IN (SELECT code FROM codes)", {"2", "3", "5", "6", "8", "9", "10"}, true},
      {"num IN (SELECT num FROM nums)", {"2", "3", "4", "7", "10"}, true},
      {"num IN (SELECT num FROM nums) AND code <> 'B2'", {"2", "3", "4", "7"}, true},
      {"code IN (SELECT code FROM codes WHERE code = 'none')", {}, true},
      // Values of another type than the field's, or longer than it holds,
      // are compared as IN compares them.
      {"num IN (SELECT code FROM codes)", {"1", "6", "7"}, false},
      {"code IN (SELECT code FROM wide)", {"3", "8"}, false},
      {"num IN (SELECT code FROM short)", {"9"}, false},
      {"num NOT IN (SELECT num FROM nums) AND n <= 12", {"1", "5", "6", "8", "9", "11", "12"}, false},
  };
  const size_t limit = TVTRExprNodeSubquery::KeptValuesLimit();
  for (const size_t held : {limit, size_t{1}}) {
    TVTRExprNodeSubquery::SetKeptValuesLimit(held);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + ", holding " + std::to_string(held));
      // The correlated subquery runs once for each row it tests.
      const auto [rows, runs] = RowsAndRuns(
          std::string("SELECT n FROM lines WHERE EXISTS (SELECT * FROM nums WHERE lines.n > 0) AND ") +
          c.where);
      EXPECT_EQ(rows, c.rows);
      if (held == limit && c.looked_up) EXPECT_EQ(runs, 1 + static_cast<int64_t>(c.rows.size()));
    }
  }
  TVTRExprNodeSubquery::SetKeptValuesLimit(limit);
  EXPECT_TRUE(TemporaryTables().empty());
}

// Only an index that tells letter case apart is searched for texts, even
// where one that does not costs as much by the values the plan samples.
TEST_F(IndexedIn, AnIndexThatIgnoresLetterCaseIsNotSearchedForTexts) {
  std::vector<std::vector<std::string>> folded, keys;
  Rows expected;
  for (int n = 0; n < 64; ++n) {
    const std::string key = "k" + std::to_string(n);
    folded.push_back({std::to_string(n), key, "0"});
    keys.push_back({key});
    expected.push_back(std::to_string(n));
  }
  folded.push_back({"64", "K1", "0"});  // a value no sample holds, in other letters
  for (int n = 65; n < 400; ++n) folded.push_back({std::to_string(n), "x" + std::to_string(n), "0"});
  MakeTable("folded", "n INTEGER, code VARCHAR(8), num INTEGER", folded);
  MakeTable("keys", "code VARCHAR(8)", keys);
  Run("CREATE INDEX folded_code ON folded (code NOCASE)");
  Run("CREATE INDEX folded_exact ON folded (code)");
  EXPECT_EQ(RowsFor("SELECT n FROM folded WHERE code IN (SELECT code FROM keys)"), expected);
}

TEST_F(IndexedIn, ReadsTheSubquerysValuesAfreshAtEachOpen) {
  query_->SQL().SetText("SELECT n FROM lines WHERE num IN (SELECT num FROM nums WHERE num < :p)");
  for (const auto& [bound, rows] : {std::pair{4, Rows{"2", "4"}}, std::pair{10, Rows{"2", "3", "4", "10"}}}) {
    query_->ParamByName("p")->SetAsInteger(bound);
    query_->Open();
    EXPECT_EQ(RowsOf(*query_), rows) << "below " << bound;
    query_->Close();
  }
}

// The key set a search takes from an IN keeps the values as it took them,
// in their order, while the IN is tested again and after its expression is
// freed: a walk over the set never sees it change.
TEST_F(IndexedIn, AKeySetKeepsItsValuesWhileTheInIsTestedAndAfterItsExpressionIsFreed) {
  auto table = Table("lines");
  table->Open();
  TVTRCursor& cursor = *table->Handle();
  TVTRVariant first;
  table->GetFieldVariant(first, 0, true);  // the cursor now shows the first row
  const TVTRQueryContext context = TVTRQueryContext::Of(*query_);
  TVTRLexer lexer("num IN (SELECT num FROM nums)", nullptr);
  lexer.NextCommand();
  auto condition = std::make_unique<TVTRSQLExpression>();
  condition->ParseSearchCondition(&context, lexer);
  condition->AssignCursor(cursor, nullptr, nullptr);
  condition->AssignRecordBuffer(cursor.CurrentRecord, 0);
  // An outer input that the subquery does not read proves it uncorrelated.
  TVTRAO outer(nullptr, "", "");
  auto& subquery = static_cast<TVTRExprNodeSubquery&>(condition->Root()->Operand(1));
  ASSERT_TRUE(subquery.CanEvaluateOn(&outer, nullptr, nullptr));
  ASSERT_TRUE(subquery.HoldValues());

  TVTRIndexDefs indexes;
  TVTRIndexDef& by_num = indexes.AddIndexDef();
  by_num.Name = "by_num";
  by_num.ObjectID = 1;
  by_num.Columns = {{.FieldName = "num"}};
  TVTRScanSearchConditionArray conditions;
  conditions.AddExpression(condition.get());
  conditions.PrepareForIndexes(indexes, 0);
  ASSERT_EQ(conditions.GetCount(), 2);
  const TVTRScanSearchCondition& key_set = conditions.GetItem(1);
  ASSERT_EQ(key_set.Comparison, scEqualAny);
  const auto numbers = [&key_set] {
    std::vector<std::optional<int64_t>> numbers;
    for (const TVTRVariant& value : *key_set.KeyValues)
      numbers.push_back(value.IsNull() ? std::nullopt : std::optional(value.GetAsLargeInt()));
    return numbers;
  };
  const std::vector<std::optional<int64_t>> taken = numbers();
  EXPECT_EQ(std::multiset<std::optional<int64_t>>(taken.begin(), taken.end()),
            (std::multiset<std::optional<int64_t>>{std::nullopt, 3, 3, 4, 9}));

  EXPECT_FALSE(condition->GetBooleanValue()) << "the first row's num, 7, is not among them";
  EXPECT_EQ(numbers(), taken) << "the test of the IN changed the set";
  condition.reset();
  EXPECT_EQ(numbers(), taken) << "the set went with the expression";
}

TEST_F(Subquery, ShapeMistakesRaiseTheirErrorsAndLeaveNothingBehind) {
  struct Case {
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"SELECT x FROM t1 WHERE id = (SELECT id FROM t2 WHERE id = 1)", "Subquery must have only one row"},
      {"SELECT x FROM t1 WHERE id = (SELECT id FROM t2 WHERE id = 9)",
       "Subquery must have one row, but it contains 0 rows"},
      {"SELECT x FROM t1 WHERE id = (SELECT id, y FROM t2)",
       "Subquery must have only one result field, but subquery's FieldCount=2"},
      {"SELECT x FROM t1 WHERE id IN (SELECT id, y FROM t2)",
       "Subquery must have only one result field, but subquery's FieldCount=2"},
      {"SELECT x FROM t1 WHERE id IN (SELECT FROM t2)", "Expression expected, but 'FROM' found at line 1, column 38"},
      // Correlated: fails at the first outer row whose id two rows of t2 have.
      {"SELECT x FROM t1 WHERE 1 = (SELECT t2.id FROM t2 WHERE t2.id = t1.id)", "Subquery must have only one row"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenError(c.sql).rfind(c.message, 0), 0u) << c.sql << ": " << OpenError(c.sql);
    EXPECT_TRUE(TemporaryTables().empty()) << c.sql;
  }
  EXPECT_EQ(RowsFor("SELECT x FROM t1 WHERE id = (SELECT MAX(id) FROM t2)"), Rows({})) << "the engine still runs";
}

TEST_F(Subquery, ARunThatFailsGivesTheOuterCursorItsRecordBack) {
  auto table = Table("t1");
  table->Open();
  TVTRCursor& cursor = *table->Handle();
  TVTRVariant id;
  table->GetFieldVariant(id, 0, true);  // the cursor now shows the first row, id 1
  uint8_t* const outer_row = cursor.CurrentRecord;
  const TVTRQueryContext context = TVTRQueryContext::Of(*query_);
  TVTRLexer lexer("1 = (SELECT t2.id FROM t2 WHERE t2.id = t1.id)", nullptr);
  lexer.NextCommand();
  TVTRSQLExpression condition;
  condition.ParseSearchCondition(&context, lexer);
  condition.AssignCursor(cursor, nullptr, nullptr);
  condition.AssignRecordBuffer(outer_row, 0);
  std::vector<uint8_t> shown(static_cast<size_t>(cursor.RecordBufferSize));
  cursor.CurrentRecord = shown.data();
  EXPECT_EQ(NativeErrorOf([&] { condition.GetBooleanValue(); }), 20247);
  EXPECT_EQ(cursor.CurrentRecord, shown.data());
  EXPECT_TRUE(TemporaryTables().empty());
  cursor.CurrentRecord = outer_row;
}

TEST_F(Subquery, AnUncorrelatedSubqueryRunsOnceAndACorrelatedOnePerOuterRow) {
  const auto [in_rows, in_runs] = RowsAndRuns("SELECT x FROM t1 WHERE id IN (SELECT id FROM t2)");
  EXPECT_EQ(in_rows.size(), 3u);
  EXPECT_EQ(in_runs, 1);
  const auto [all_rows, all_runs] = RowsAndRuns("SELECT a FROM ten WHERE a > ALL (SELECT a FROM ten WHERE a <= 3)");
  EXPECT_EQ(all_rows.size(), 7u);
  EXPECT_EQ(all_runs, 1);
  const auto [exists_rows, exists_runs] =
      RowsAndRuns("SELECT x FROM t1 WHERE EXISTS (SELECT * FROM t2 WHERE t2.id = t1.id)");
  EXPECT_EQ(exists_rows.size(), 2u);
  EXPECT_EQ(exists_runs, 4);
  EXPECT_TRUE(TemporaryTables().empty());
}

TEST_F(Subquery, AnUncorrelatedResultLivesAsLongAsTheQuerysTree) {
  OpenRows("SELECT x FROM t1 WHERE id IN (SELECT MIN(id) FROM t2)");
  EXPECT_EQ(TemporaryTables().size(), 2u) << "the query's result and the subquery's";
  query_->Close();
  query_->UnPrepare();
  EXPECT_TRUE(TemporaryTables().empty());
}

TEST_F(Subquery, ADatasetFilterNamingASubqueryIsRefused) {
  auto table = Table("t1");
  table->SetFilter("id IN (SELECT id FROM t2)");
  table->SetFiltered(true);
  try {
    table->Open();
    ADD_FAILURE() << "the filter was taken";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Subquery not allowed here: 'SELECT' found at line 1, column 8 - Native error: 30199");
  }
}

}  // namespace
