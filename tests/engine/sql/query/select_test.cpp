// SELECT through the query component: the grammar's errors, joins, ORDER BY,
// DISTINCT, live and read-only results, and the programs' own statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/access/Database.h"
#include "platform/db/Params.h"
#include "platform/rtl/DateTime.h"
#include "tests/engine/sql/query/SelectFixture.h"

namespace {

using Rows = std::vector<std::string>;

// Fixture tables where t holds a = 1 twice (b 'a' and 'z'), t's 3 has no partner in u, and u's 4
// has none in t; this gives joins a row that pairs twice, a left side with no match, and a right
// row that never appears.
class Select : public SelectTest {
 protected:
  Select() {
    // The rows go in out of key order (3, 1, 2, 1), so any expected list that comes out sorted
    // must come from ORDER BY and not from the insert order.
    MakeTable("t", "a INTEGER, b VARCHAR(10)", {{"3", "c"}, {"1", "a"}, {"2", "b"}, {"1", "z"}});
    MakeTable("u", "a INTEGER, c VARCHAR(10)", {{"1", "one"}, {"2", "two"}, {"4", "four"}});
  }
};

// Each bad text must fail on open with its exact message, so a change to any wording, code or
// position counting shows up here.
TEST_F(Select, SyntaxAndNameErrorsGiveTheirCodesAndPlaces) {
  struct Case {
    const char* sql;
    const char* message;
  };
  // Lines and columns count from 1, and the column is where the offending token begins: in "SELECT
  // a FROM t WHERE a = 1 2" the '2' is the 29th character. When the text ends too early, the place
  // is that of the last token, so "SELECT a FROM t WHERE" gives column 17, where WHERE begins.
  const Case cases[] = {
      {"SELECT a FROM t WHERE a = 1 2",
       "End of SQL command expected, but '2' found at line 1, column 29 - Native error: 20260"},
      {"SELECT * FROM t\nORDER a", "Token 'BY' expected, but 'a' found at line 2, column 7 - Native error: 30188"},
      {"SELECT a WHERE a = 1", "Token 'FROM' expected, but 'WHERE' found at line 1, column 10 - Native error: 30184"},
      {"SELECT 'abc FROM t", "Unterminated string at line 1, column 8 - Native error: 30061"},
      {"SELECT a FROM t ORDER BY 0", "Invalid field number in ORDER BY clause: 0 - Native error: 20243"},
      {"SELECT a, b FROM t ORDER BY 3", "Invalid field number in ORDER BY clause: 3 - Native error: 20243"},
      {"SELECT a FROM t ORDER BY zz", "Column 'zz' from ORDER BY clause not found - Native error: 30195"},
      {"SELECT a FROM t WHERE v.a = 1", "Search condition is not applicable - Native error: 30144"},
      {"SELECT a FROM t HAVING a = 1", "Having condition is not applicable - Native error: 20244"},
      {"SELECT TOP x a FROM t", "Integer expected, but 'x' found at line 1, column 12 - Native error: 30158"},
      {"SELECT a AS 5 FROM t", "Field pseudonym expected, but '5' found at line 1, column 13 - Native error: 30162"},
      {"SELECT a INTO 5 FROM t", "Table name expected, but '5' found at line 1, column 15 - Native error: 30165"},
      {"SELECT a FROM 5", "Table name expected, but '5' found at line 1, column 15 - Native error: 30180"},
      {"SELECT a FROM t, 5", "Table name expected, but '5' found at line 1, column 18 - Native error: 30181"},
      {"SELECT a FROM t LEFT u", "Unexpected token 'u' found at line 1, column 22 - Native error: 30171"},
      {"SELECT a FROM t LEFT OUTER u", "Unexpected token 'u' found at line 1, column 28 - Native error: 30174"},
      {"SELECT a FROM t LEFT OUTER WHERE",
       "Token 'JOIN' expected, but 'WHERE' found at line 1, column 28 - Native error: 30175"},
      {"SELECT a FROM t JOIN u USING a", "Token '(' expected, but 'a' found at line 1, column 30 - Native error: 30167"},
      {"SELECT a FROM t GROUP a", "Token 'BY' expected, but 'a' found at line 1, column 23 - Native error: 30185"},
      {"SELECT a FROM t ORDER BY a, ,", "Unexpected token ',' found at line 1, column 29 - Native error: 30189"},
      {"SELECT a FROM t UNION a", "Token 'SELECT' expected, but 'a' found at line 1, column 23 - Native error: 30194"},
      {"SELECT a FROM t WHERE a = ALL (1)",
       "Boolean expression expected, but '=' found at line 1, column 25 - Native error: 30066"},
      {"SELECT a FROM t WHERE a < ALL (SELECT a FROM t) + 1",
       "End of SQL command expected, but '+' found at line 1, column 49 - Native error: 20260"},
      {"SELECT a, a FROM t", "Duplicate field name a - Native error: 10424"},
      {"SELECT a AS x, b AS X FROM t", "Duplicate field name X - Native error: 10424"},
      // A text that ends where more is needed names the place of its last token.
      {"SELECT", "Unexpected end of SQL command found at line 1, column 1 - Native error: 30136"},
      {"SELECT a FROM t WHERE",
       "Unexpected end of SQL command found at line 1, column 17 - Native error: 30118"},
      {"SELECT a FROM t\n  WHERE",
       "Unexpected end of SQL command found at line 2, column 3 - Native error: 30118"},
      {"SELECT a FROM t GROUP BY a HAVING",
       "Unexpected end of SQL command found at line 1, column 28 - Native error: 30118"},
  };
  // OpenError compares the whole message, so every character of each expected text counts.
  for (const Case& c : cases) EXPECT_EQ(OpenError(c.sql), c.message) << c.sql;
  // Here only the place and the code are checked, by substring: column 29 is the closing
  // parenthesis, and any wording around them may change.
  const std::string parenthesised = OpenError("SELECT a FROM t WHERE (a + 1) > 3");
  EXPECT_NE(parenthesised.find("line 1, column 29"), std::string::npos) << parenthesised;
  EXPECT_NE(parenthesised.find("Native error: 30066"), std::string::npos) << parenthesised;
}

TEST_F(Select, JoinsPairRowsByTheirKeys) {
  // Both rows of t with a = 1 pair with u's "one", and 3 drops out because u has no 3.
  const Rows joined = {"1|a|one", "1|z|one", "2|b|two"};
  EXPECT_EQ(RowsFor("SELECT t.a, b, c FROM t, u WHERE t.a = u.a ORDER BY t.a, b"), joined);
  EXPECT_EQ(RowsFor("SELECT t.a, b, c FROM t JOIN u ON t.a = u.a ORDER BY t.a, b"), joined);
  // A left join keeps t's 3 and fills u's column with NULL.
  EXPECT_EQ(RowsFor("SELECT t.a, b, c FROM t LEFT JOIN u ON t.a = u.a ORDER BY t.a, b"),
            (Rows{"1|a|one", "1|z|one", "2|b|two", "3|c|NULL"}));
  // The derived table drops b = 'z' before the join, so a = 1 pairs only once.
  EXPECT_EQ(RowsFor("SELECT s.a, c FROM (SELECT a FROM t WHERE b <> 'z') s JOIN u ON s.a = u.a ORDER BY s.a"),
            (Rows{"1|one", "2|two"}));
  // The filter touches only u, so u's single row with a = 4 pairs with all 4 rows of t.
  EXPECT_EQ(RowsFor("SELECT b FROM t, u WHERE u.a = 4 ORDER BY b").size(), 4u) << "a cross join filtered on u";
}

// The table w's c column has the same name as u's c, so each condition must say which table it
// means.
TEST_F(Select, AJoinWithoutAConditionOfItsOwnPairsByWhatItsSidesLeft) {
  MakeTable("w", "c VARCHAR(10), d INTEGER", {{"one", "10"}, {"two", "20"}, {"zzz", "30"}});
  const Rows inner = {"1|a|one|10", "1|z|one|10", "2|b|two|20"};
  // One ON clause that names all three tables must be split: the join whose sides hold a conjunct
  // tests it, and the other joins pair by what is left over.
  const std::pair<const char*, Rows> cases[] = {
      // t JOIN (u JOIN w ON ...): the inner join tests what it can, the outer one pairs by the rest.
      {"SELECT t.a, b, u.c, d FROM t JOIN u JOIN w ON t.a = u.a AND u.c = w.c ORDER BY t.a, b", inner},
      // (t JOIN u ON ...) JOIN w.
      {"SELECT t.a, b, u.c, d FROM t JOIN u ON t.a = u.a AND u.c = w.c JOIN w ORDER BY t.a, b", inner},
      {"SELECT t.a, b, u.c, d FROM t LEFT JOIN u JOIN w ON t.a = u.a AND u.c = w.c ORDER BY t.a, b",
       {"1|a|one|10", "1|z|one|10", "2|b|two|20", "3|c|NULL|NULL"}},
  };
  // Each shape of the three-way join must give the rows of the plain inner join. In the left-join
  // case t's 3 keeps NULLs for both u and w.
  for (const auto& [sql, rows] : cases) EXPECT_EQ(RowsFor(sql), rows) << sql;
  // Here the inner ON of u JOIN w names t, which is not among that join's sides, so the statement
  // is refused instead of the condition being moved outward.
  EXPECT_EQ(OpenError("SELECT t.a FROM t JOIN u JOIN w ON t.a = u.a ON u.c = w.c"),
            "Search condition is not applicable - Native error: 30144")
      << "a join with a condition of its own leaves its sides' untested";
}

// A subquery in FROM over one stored table, filtered by its WHERE, is
// sorted for the join after its filter, in a copy that names its columns by
// the subquery's aliases: the join's keys go by those, whichever side the
// subquery stands on and however the two are joined.
TEST_F(Select, ASubqueryInFromJoinsOnTheColumnsItRenames) {
  // With WHERE o.a > 0 the subquery keeps p's rows (1,2), (1,4) and (2,5), so c0 is 2, 4 or 5; q.x
  // holds 2, 3, 5 and 1, so the inner joins on c0 match only 2 and 5.
  MakeTable("p", "a INTEGER, b INTEGER", {{"1", "2"}, {"0", "3"}, {"1", "4"}, {"2", "5"}});
  MakeTable("q", "x INTEGER, y VARCHAR(10)", {{"2", "2"}, {"3", "3"}, {"5", "4"}, {"1", "9"}});
  // In the left-join cases the unmatched side shows NULL: 4 has no q.x, and q's 1 and 3 have no
  // c0.
  const QueryCase cases[] = {
      {"SELECT s.c0 AS d0, q.x FROM (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s INNER JOIN q ON q.x = s.c0 "
       "ORDER BY d0",
       {"2|2", "5|5"}},
      {"SELECT s.c0, q.x FROM q JOIN (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s ON s.c0 = q.x ORDER BY q.x",
       {"2|2", "5|5"}},
      {"SELECT s.c0, q.x FROM (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s LEFT OUTER JOIN q ON q.x = s.c0 "
       "ORDER BY s.c0",
       {"2|2", "4|NULL", "5|5"}},
      {"SELECT q.x, s.c0 FROM q LEFT OUTER JOIN (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s ON q.x = s.c0 "
       "ORDER BY q.x",
       {"1|NULL", "2|2", "3|NULL", "5|5"}},
      {"SELECT s.c0, q.x FROM (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s, q WHERE q.x = s.c0 ORDER BY q.x",
       {"2|2", "5|5"}},
      {"SELECT s.c0, q.x FROM q, (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s WHERE s.c0 = q.x ORDER BY q.x",
       {"2|2", "5|5"}},
      // A second column, before or after the key.
      {"SELECT s.c0, s.c1, q.x FROM (SELECT o.a AS c1, o.b AS c0 FROM p o WHERE o.a > 0) s "
       "JOIN q ON q.x = s.c0 ORDER BY q.x",
       {"2|1|2", "5|2|5"}},
      {"SELECT s.c0, s.c1, q.x FROM (SELECT o.b AS c0, o.a AS c1 FROM p o WHERE o.a > 0) s "
       "JOIN q ON q.x = s.c1 ORDER BY s.c0",
       {"2|1|1", "4|1|1", "5|2|2"}},
      // Computed columns, as the key and beside it.
      {"SELECT s.c0, s.c1, q.x FROM (SELECT o.b AS c0, o.a * 2 + 1 AS c1 FROM p o WHERE o.a > 0) s "
       "JOIN q ON q.x = s.c1 ORDER BY s.c0",
       {"2|3|3", "4|3|3", "5|5|5"}},
      {"SELECT s.c0, s.c1, q.x FROM (SELECT o.b AS c0, o.a * 2 AS c1 FROM p o WHERE o.a > 0) s "
       "JOIN q ON q.x = s.c0 ORDER BY s.c0",
       {"2|2|2", "5|4|5"}},
      // A subquery on each side.
      {"SELECT s.c0, z.c0 FROM (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s "
       "JOIN (SELECT r.x AS c0 FROM q r WHERE r.x > 1) z ON z.c0 = s.c0 ORDER BY s.c0",
       {"2|2", "5|5"}},
      // A key compared as a text, read through a copy that converts it.
      {"SELECT s.c0, q.y FROM (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s JOIN q ON q.y = s.c0 ORDER BY s.c0",
       {"2|2", "4|4"}},
      // The stored column b, which the subquery shows under the name of the stored column a.
      {"SELECT s.c0, q.y FROM (SELECT o.a AS c0, o.b AS a FROM p o) s JOIN q ON q.y = s.b ORDER BY q.y",
       {"1|2", "0|3", "1|4"}},
      // A stored column the subquery's WHERE reads but its select list does not show.
      {"SELECT s.c0, q.x FROM (SELECT o.b AS c0 FROM p o WHERE o.a > 0) s JOIN q ON q.x = s.a ORDER BY s.c0",
       {"2|1", "4|1", "5|2"}},
  };
  // Each case is run and compared in turn; no temporary table may be left once the results are
  // closed.
  ExpectRowsOfEach(cases);
  EXPECT_TRUE(TemporaryTables().empty());
}

TEST_F(Select, CountingTheRowsOfAJoinReadsNoColumnOfIt) {
  // Donate is dropped first so that a table named donate can be made with this test's own columns.
  Run("DROP TABLE Donate");
  MakeTable("customer", "cust_no VARCHAR(10)", {{"C1"}, {"C2"}});
  MakeTable("donate", "bill_no VARCHAR(10), cust_no VARCHAR(10)", {{"D1", "C1"}, {"D2", "C1"}, {"D3", "C9"}});
  // t has 4 rows and u has 3, so a cross join counts 12 and the keyed join counts 3. donate times
  // customer counts 6, including D3, whose C9 matches no customer.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT COUNT(*) AS n FROM t CROSS JOIN u", "12"},
      {"SELECT COUNT(*) AS n FROM t, u", "12"},
      {"SELECT COUNT(*) AS n FROM t JOIN u ON t.a = u.a", "3"},
      {"SELECT COUNT(*) AS n FROM (SELECT a FROM t) s CROSS JOIN u", "12"},
      {"SELECT COUNT(*) AS n FROM donate, customer", "6"},
  };
  for (const auto& [sql, count] : cases) EXPECT_EQ(RowsFor(sql), Rows{count}) << sql;
}

TEST_F(Select, ComputedTextsGetColumnsThatHoldTheirValues) {
  MakeTable("notes", "a INTEGER, note MEMO", {{"1", "a memo of some length"}});
  EXPECT_EQ(OpenRows("SELECT '' AS e, MIMETOBIN('QUJD') AS m, UPPER(note) AS u, "
                     "CASE WHEN a = 1 THEN MIMETOBIN('QUJD') ELSE '' END AS c, "
                     "(SELECT MIMETOBIN('QUJD') FROM notes) AS s FROM notes"),
            Rows{"NULL|ABC|A MEMO OF SOME LENGTH|ABC|ABC"});
  // Each computed column's size fits its value. The empty literal still gets size 1 and shows
  // NULL, the three MIMETOBIN columns get the length of their three-byte value, and UPPER over a
  // MEMO gets 4096.
  const std::pair<const char*, int> sizes[] = {{"e", 1}, {"m", 3}, {"u", 4096}, {"c", 3}, {"s", 3}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(query_->FieldByName(name)->Size(), size) << name;
  query_->Close();
}

TEST_F(Select, IntegerArithmeticNeitherWrapsNorOverflowsUnseen) {
  // s holds -128, the smallest SHORTINT, so -s gives 128, which a SHORTINT column could not hold.
  // Together with the unsigned BYTE, WORD and CARDINAL columns this checks that a result is
  // widened, not wrapped.
  MakeTable("small", "b BYTE, w WORD, c CARDINAL, s SHORTINT", {{"3", "3", "3", "-128"}});
  EXPECT_EQ(RowsFor("SELECT 10 - b AS x, 10 - w AS y, 10 - c AS z, -s AS n FROM small"), Rows{"7|7|7|128"})
      << "a subtracted unsigned column gives the difference";
  // -128 + -128 = -256 is outside SHORTINT, and the run fails with a cast error instead of
  // wrapping the value.
  EXPECT_EQ(OpenError("SELECT s + s AS x FROM small"),
            "Cannot cast from 'LARGEINT' to 'SHORTINT' - Native error: 30051");
  // Any a of 1 or more added to the largest 64-bit integer goes past LARGEINT, so the run fails
  // instead of wrapping to a negative number.
  EXPECT_EQ(OpenError("SELECT a + 9223372036854775807 AS x FROM t"),
            "Cannot cast from 'EXTENDED' to 'LARGEINT' - Native error: 30051");
}

TEST_F(Select, OrderByNamesAliasesPositionsAndHiddenColumns) {
  // The alias x = a + 1 gives 4, 2, 3 and 2 over t's rows, sorted as 2, 2, 3, 4.
  EXPECT_EQ(RowsFor("SELECT a + 1 AS x FROM t ORDER BY x"), (Rows{"2", "2", "3", "4"}));
  // Position 2 is b, so b descending gives z, c, b, a.
  EXPECT_EQ(RowsFor("SELECT a, b FROM t ORDER BY 2 DESC"), (Rows{"1|z", "3|c", "2|b", "1|a"}));
  // Once a sorts the rows, a DESC changes nothing, so among a = 1 the rows fall to b DESC, putting
  // z before a.
  EXPECT_EQ(RowsFor("SELECT a, b FROM t ORDER BY a, a DESC, b DESC"), (Rows{"1|z", "1|a", "2|b", "3|c"}))
      << "a key on a field sorted by already orders nothing";
  // The sort key a is not in the select list, so it is sorted on and then hidden.
  EXPECT_EQ(OpenRows("SELECT b FROM t ORDER BY a DESC, b"), (Rows{"c", "b", "a", "z"}));
  EXPECT_EQ(FieldNames(), Rows{"b"}) << "the sort column is not shown";
  // c descending puts "two" before "one", so b's 'b' comes first, then the two a = 1 rows by b.
  EXPECT_EQ(OpenRows("SELECT b FROM t, u WHERE t.a = u.a ORDER BY c DESC, b"), (Rows{"b", "a", "z"}));
  EXPECT_EQ(FieldNames(), Rows{"b"});
}

TEST_F(Select, DistinctAndComputedColumnsWithAliases) {
  EXPECT_EQ(RowsFor("SELECT DISTINCT a FROM t ORDER BY a"), (Rows{"1", "2", "3"}));
  // The alias "name" is given without AS.
  EXPECT_EQ(OpenRows("SELECT a * 10 AS ten, b name FROM t WHERE a = 2"), (Rows{"20|b"}));
  EXPECT_EQ(FieldNames(), (Rows{"ten", "name"}));
}

TEST_F(Select, ParametersFilterTheRows) {
  // The parameter is set once per run. Reopening after Close reuses the prepared statement with
  // the new value.
  query_->SQL().SetText("SELECT b FROM t WHERE a = :x ORDER BY b");
  query_->ParamByName("x")->SetAsInteger(1);
  query_->Open();
  EXPECT_EQ(RowsOf(*query_), (Rows{"a", "z"}));
  query_->Close();
  query_->ParamByName("x")->SetAsInteger(3);
  query_->Open();
  EXPECT_EQ(RowsOf(*query_), Rows{"c"}) << "a prepared query runs again with new values";
}

TEST_F(Select, LiveResultEditsTheStoredTableAndTheOtherIsAReadOnlyCopy) {
  query_->SetRequestLive(true);
  // Live with no ORDER BY, the result is the stored table itself, so it can be edited and no copy
  // is made.
  EXPECT_EQ(OpenRows("SELECT * FROM t WHERE a = 1"), (Rows{"1|a", "1|z"}));
  EXPECT_FALSE(query_->ReadOnly());
  EXPECT_TRUE(TemporaryTables().empty()) << "a live result makes no copy";
  query_->First();
  // Post writes "edited" into the stored row that held 'a'.
  query_->Edit();
  query_->FieldByName("b")->SetAsString("edited");
  query_->Post();
  query_->Close();
  // A live ORDER BY goes through a temporary index, not a copy: "z" > "edited" > "c" > "b".
  EXPECT_EQ(OpenRows("SELECT * FROM t ORDER BY b DESC"), (Rows{"1|z", "1|edited", "3|c", "2|b"}))
      << "the stored table in the order of a temporary index";
  EXPECT_FALSE(query_->ReadOnly());
  EXPECT_TRUE(TemporaryTables().empty());
  query_->Close();
  query_->SetRequestLive(false);
  // A plain, non-live query sees the edit, which proves it reached the stored table.
  EXPECT_EQ(RowsFor("SELECT b FROM t WHERE a = 1 ORDER BY b"), (Rows{"edited", "z"}));

  // Without the live request an ordered result is a read-only copy, the one table in TEMP.
  EXPECT_EQ(OpenRows("SELECT * FROM t WHERE a = 1 ORDER BY b"), (Rows{"1|edited", "1|z"}));
  EXPECT_TRUE(query_->ReadOnly());
  EXPECT_EQ(TemporaryTables().size(), 1u) << "the result is a copy in TEMP";
  query_->Close();
}

// A live list of one series, as the donation window shows it: counting its
// rows tests the series of each key of the number index and reads no record,
// by the key's first bytes where the filter is just that comparison; a
// condition on a column the index lacks reads every record. The rows are
// the same either way.
TEST_F(Select, ALiveListFilteredOnItsIndexedColumnCountsFromTheKeys) {
  // MakeBills returns the rows it stored as text, with bill_no first and total second; these rows
  // serve as the reference for each filter.
  const std::vector<std::vector<std::string>> rows = MakeBills(150);
  query_->SetRequestLive(true);
  // The prefix test excludes a NULL number, since a NULL key never passes the SUBSTRING
  // comparison.
  const auto starts = [](const char* prefix) {
    return [prefix](const std::vector<std::string>& row) { return row[0] != "NULL" && row[0].starts_with(prefix); };
  };
  struct Case {
    const char* where;
    const char* p;
    TVTRSearchStrategy strategy;
    bool prefix_tested;
    int64_t records_read;
    std::function<bool(const std::vector<std::string>&)> passes;
  };
  // The key prefix is tested only when the SUBSTRING starts at 1 and its length equals the
  // parameter's. FOR 4 against five characters matches nothing, FOR 6 matches only the number
  // equal to "DONA1", and FROM 2 is still answered from the keys but not by a prefix test. Adding
  // a condition on total, which the index lacks, falls back to reading the table.
  const Case cases[] = {
      {"SUBSTRING(bill_no FROM 1 FOR 5) = :p", "DONA1", TVTRSearchStrategy::kScanIndexKeys, true, 0, starts("DONA1")},
      {":p = SUBSTRING(bill_no FROM 1 FOR 4)", "DONA", TVTRSearchStrategy::kScanIndexKeys, true, 0, starts("DONA")},
      {"SUBSTRING(bill_no FROM 1 FOR 5) = :p", "ดอนา1", TVTRSearchStrategy::kScanIndexKeys, true, 0, starts("ดอนา1")},
      {"SUBSTRING(bill_no FROM 1 FOR 4) = :p", "DONA1", TVTRSearchStrategy::kScanIndexKeys, false, 0,
       [](const std::vector<std::string>&) { return false; }},
      {"SUBSTRING(bill_no FROM 1 FOR 6) = :p", "DONA1", TVTRSearchStrategy::kScanIndexKeys, false, 0,
       [](const std::vector<std::string>& row) { return row[0] == "DONA1"; }},
      {"SUBSTRING(bill_no FROM 2 FOR 4) = :p", "ONA1", TVTRSearchStrategy::kScanIndexKeys, false, 0,
       [](const std::vector<std::string>& row) { return row[0].substr(1, 4) == "ONA1"; }},
      {"SUBSTRING(bill_no FROM 1 FOR 5) = :p AND total > 0", "DONA1", TVTRSearchStrategy::kScanTable, false, 157,
       [](const std::vector<std::string>& row) { return row[0].starts_with("DONA1") && row[1] != "0"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " with " + c.p);
    query_->Close();
    query_->SQL().SetText(std::string("SELECT * FROM bills WHERE ") + c.where + " ORDER BY bill_no");
    query_->ParamByName("p")->SetAsString(c.p);
    query_->Open();
    // The trace is attached after Open, so it records only the search that RecordCount makes.
    TVTRSearchTrace trace;
    TVTRTableData& table = *static_cast<TVTRLocalCursor*>(query_->Handle())->TableData;
    table.SearchTrace = &trace;
    Rows expected;
    for (const auto& row : rows)
      if (c.passes(row)) expected.push_back(row[0] + "|" + row[1]);
    EXPECT_EQ(query_->RecordCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(trace.Strategy, c.strategy);
    EXPECT_EQ(trace.TextTested, c.prefix_tested);
    EXPECT_EQ(trace.RecordsRead, c.records_read);
    // The table holds only a raw pointer to the trace, which lives on this loop's stack, so the
    // pointer is cleared before the trace goes out of scope.
    table.SearchTrace = nullptr;
    Rows shown = RowsOf(*query_);
    // Both lists are sorted so that the comparison ignores the order of rows and checks only which
    // rows are present.
    std::ranges::sort(shown);
    std::ranges::sort(expected);
    EXPECT_EQ(shown, expected);
  }
  query_->Close();
  query_->SetRequestLive(false);
}

// A filter walking the table tests each row where it is stored when the
// fields it reads lie there as in a record; a field after a MEMO lies
// elsewhere in the stored row, and a MEMO's value is read from its record. A
// LIKE '%text%' alone on a text field tests the text's bytes. Every filter
// finds its rows.
TEST_F(Select, AWalkOfTheTableFindsTheRowsOfFieldsStoredElsewhereToo) {
  // For i = 7: title is Banana (7 is odd and not a multiple of 3), name is Japan, note is "note 1"
  // (7 % 4 ≠ 0, 7 % 3 = 1) and b is 2. Multiples of 3 have no title, and multiples of 5 have no
  // name.
  const auto title = [](int i) { return i % 3 == 0 ? "NULL" : i % 2 != 0 ? "Banana" : "Cane"; };
  const auto name = [](int i) { return i % 5 == 0 ? "NULL" : i % 2 != 0 ? "Japan" : "Anvil"; };
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 60; ++i)
    rows.push_back({std::to_string(i), title(i), i % 4 == 0 ? "NULL" : "note " + std::to_string(i % 3),
                    std::to_string(i % 5), name(i)});
  // note is a MEMO placed between title and b, so b and name come after it in the stored row.
  MakeTable("notes", "a INTEGER, title VARCHAR(12), note MEMO, b INTEGER, name VARCHAR(12)", rows);
  query_->SetRequestLive(true);
  struct Case {
    const char* where;
    bool text_tested;
    std::function<bool(int)> passes;
  };
  // A text test applies only to a LIKE of the form '%text%' on a text field. The '_' wildcard, the
  // prefix form 'Ca%' and the MEMO note are all evaluated otherwise. The match is case-sensitive:
  // Anvil fails '%an%', and neither name contains "AN".
  const Case cases[] = {
      {"a > 50", false, [](int i) { return i > 50; }},
      {"b = 2", false, [](int i) { return i % 5 == 2; }},
      {"b = 2 AND a < 30", false, [](int i) { return i % 5 == 2 && i < 30; }},
      {"note LIKE '%1'", false, [](int i) { return i % 4 != 0 && i % 3 == 1; }},
      {"title LIKE '%an%'", true, [&](int i) { return i % 3 != 0; }},
      {"name LIKE '%an%'", true, [&](int i) { return i % 5 != 0 && i % 2 != 0; }},
      {"name LIKE '%AN%'", true, [](int) { return false; }},
      {"title LIKE '%a_a%'", false, [&](int i) { return i % 3 != 0 && i % 2 != 0; }},
      {"title LIKE 'Ca%'", false, [&](int i) { return i % 3 != 0 && i % 2 == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    query_->Close();
    query_->SQL().SetText(std::string("SELECT a FROM notes WHERE ") + c.where);
    query_->Open();
    TVTRSearchTrace trace;
    TVTRTableData& table = *static_cast<TVTRLocalCursor*>(query_->Handle())->TableData;
    table.SearchTrace = &trace;
    Rows expected;
    for (int i = 0; i < 60; ++i)
      if (c.passes(i)) expected.push_back(std::to_string(i));
    EXPECT_EQ(query_->RecordCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanTable);
    EXPECT_EQ(trace.TextTested, c.text_tested);
    // Each filter walks the whole table, so all 60 records are read whatever it tests.
    EXPECT_EQ(trace.RecordsRead, 60);
    table.SearchTrace = nullptr;
    EXPECT_EQ(RowsOf(*query_), expected);
  }
  query_->Close();
  query_->SetRequestLive(false);
}

TEST_F(Select, TheSelectListOrderHoldsWhenEveryFieldIsShown) {
  // The IN subquery keeps a = 1 and 2, and the columns must still come out as b, a.
  EXPECT_EQ(OpenRows("SELECT b, a FROM t WHERE a IN (SELECT a FROM u) ORDER BY a, b"), (Rows{"a|1", "z|1", "b|2"}));
  EXPECT_EQ(FieldNames(), (Rows{"b", "a"})) << "a projection over the filtered table";
  query_->Close();
  query_->SetRequestLive(true);
  EXPECT_EQ(OpenRows("SELECT b, a FROM t WHERE a = 2"), Rows{"b|2"});
  EXPECT_EQ(FieldNames(), (Rows{"b", "a"})) << "the live table";
  query_->Close();
  query_->SetRequestLive(false);
}

// One stored column shown twice under two aliases: each place shows and sorts
// under its own name, in a live result as in a copy, wherever the select
// list goes (a stored table, a projection, a join, a grouping, TOP, a set
// operation, a subquery in FROM).
TEST_F(Select, AColumnShownTwiceGoesByEachOfItsNames) {
  struct Case {
    const char* sql;
    Rows names;
    Rows rows;
  };
  // One stored column shows under two aliases, and each alias sorts by itself. For example, ORDER
  // BY 3, 2 DESC sorts by c1 and then by b descending, so the a = 1 rows come out z before a.
  const Case cases[] = {
      {"SELECT t.a AS c0, t.a AS c1 FROM t ORDER BY c0, b", {"c0", "c1"}, {"1|1", "1|1", "2|2", "3|3"}},
      {"SELECT a AS c0, b, a AS c1 FROM t ORDER BY c1 DESC, b", {"c0", "b", "c1"},
       {"3|c|3", "2|b|2", "1|a|1", "1|z|1"}},
      {"SELECT a AS c0, b, a AS c1 FROM t ORDER BY 3, 2 DESC", {"c0", "b", "c1"},
       {"1|z|1", "1|a|1", "2|b|2", "3|c|3"}},
      {"SELECT a AS c0, b, a AS c1 FROM t ORDER BY c1, c0 DESC, b DESC", {"c0", "b", "c1"},
       {"1|z|1", "1|a|1", "2|b|2", "3|c|3"}},
      {"SELECT t.a AS c0, t.a AS c1 FROM t WHERE b > 'a' ORDER BY c1 DESC", {"c0", "c1"},
       {"3|3", "2|2", "1|1"}},
      {"SELECT b, a AS c0, a AS c1 FROM t WHERE a IN (SELECT a FROM u) ORDER BY c1, b", {"b", "c0", "c1"},
       {"a|1|1", "z|1|1", "b|2|2"}},
      {"SELECT DISTINCT t.a AS c0, t.a AS c1 FROM t ORDER BY c1", {"c0", "c1"}, {"1|1", "2|2", "3|3"}},
      {"SELECT t.a AS c0, c, t.a AS c1 FROM t, u WHERE t.a = u.a AND t.a + u.a < 4 ORDER BY c1, b",
       {"c0", "c", "c1"}, {"1|one|1", "1|one|1"}},
      {"SELECT t.a AS c0, COUNT(*) AS n, t.a AS c1 FROM t GROUP BY t.a ORDER BY c1 DESC", {"c0", "n", "c1"},
       {"3|1|3", "2|1|2", "1|2|1"}},
      {"SELECT TOP 2 t.a AS c0, t.a AS c1 FROM t ORDER BY c1 DESC", {"c0", "c1"}, {"3|3", "2|2"}},
      {"(SELECT t.a AS c0, t.a AS c1 FROM t UNION SELECT u.a AS c0, u.a AS c1 FROM u) ORDER BY c1 DESC",
       {"c0", "c1"}, {"4|4", "3|3", "2|2", "1|1"}},
      {"SELECT x.c1, c FROM (SELECT t.a AS c0, t.a AS c1 FROM t) x JOIN u ON x.c1 = u.a ORDER BY x.c1",
       {"c1", "c"}, {"1|one", "1|one", "2|two"}},
  };
  // The same cases run once as a copy and once live, so each path must keep both names.
  for (const bool live : {false, true}) {
    query_->SetRequestLive(live);
    for (const Case& c : cases) {
      EXPECT_EQ(OpenRows(c.sql), c.rows) << c.sql << (live ? " (live)" : "");
      EXPECT_EQ(FieldNames(), c.names) << c.sql << (live ? " (live)" : "");
      query_->Close();
    }
  }
  query_->SetRequestLive(false);
}

TEST_F(Select, TheProgramsStatementsRunVerbatim) {
  // The repeated ABCD7000002 collapses under DISTINCT, and XYZW7000009 fails the five-character
  // prefix.
  MakeTable("g_sale_2", "bill_no CHAR(11)",
            {{"ABCD7000001"}, {"ABCD7000002"}, {"ABCD7000002"}, {"XYZW7000009"}});
  query_->SQL().SetText(
      "select distinct(bill_no) from g_sale_2 where substring(bill_no from 1 for 5) =:head_bill order by bill_no");
  query_->ParamByName("head_bill")->SetAsString("ABCD7");
  query_->Open();
  EXPECT_EQ(RowsOf(*query_), (Rows{"ABCD7000001", "ABCD7000002"}));
  query_->Close();

  Run("DROP TABLE Donate");
  MakeTable("customer", "cust_no VARCHAR(10), cust_name VARCHAR(20)", {{"C1", "Somchai"}, {"C2", "Malee"}});
  MakeTable("donate", "bill_no VARCHAR(10), bill_date TIMESTAMP, cust_no VARCHAR(10), total MONEY",
            {{"D0", "30/04/2024 23:59:59", "C1", "5"},
             {"D1", "01/05/2024", "C1", "10"},
             {"D2", "15/05/2024 13:00:00", "C2", "20"},
             {"D3", "31/05/2024 23:59:00", "C1", "30"},
             {"D4", "20/05/2024", "C9", "40"},
             {"D5", "01/06/2024", "C2", "50"}});
  // bill_date is joined to customer and bounded by two parameters. A donation whose customer is
  // missing drops out of the inner join.
  query_->SQL().SetText(
      "select donate.bill_no, cust_name, total from donate, customer "
      "where donate.cust_no = customer.cust_no and bill_date between :mBegin and :mEnd order by bill_date");
  query_->ParamByName("mBegin")->SetAsDateTime(EncodeDate(2024, 5, 1));
  // Adding 0.99999 of a day reaches about 23:59:59 on 31 May, so D3 at 23:59:00 is in. D0 on 30
  // April and D5 on 1 June are out, and D4 drops because C9 is no customer.
  query_->ParamByName("mEnd")->SetAsDateTime(EncodeDate(2024, 5, 31) + 0.99999);
  query_->Open();
  EXPECT_EQ(RowsOf(*query_), (Rows{"D1|Somchai|10", "D2|Malee|20", "D3|Somchai|30"}));
  query_->Close();

  MakeTable("head", "bill_no VARCHAR(10), total MONEY", {{"H1", "100"}});
  MakeTable("line", "bill_no VARCHAR(10), item VARCHAR(10), total MONEY", {{"H1", "x", "60"}, {"H1", "y", "40"}});
  EXPECT_EQ(OpenRows("select * from head, line where head.bill_no = line.bill_no order by item"),
            (Rows{"H1|100|H1|x|60", "H1|100|H1|y|40"}));
  // The second bill_no and total, which have the same names as the first, get the suffix _1 in the
  // result.
  EXPECT_EQ(FieldNames(), (Rows{"bill_no", "total", "bill_no_1", "item", "total_1"}));
}

}  // namespace

namespace {

// A donor register looked up the way the windows do: the statement prepared
// anew for every look-up, its result a read-only copy. The copy holds what
// the live table shows under the same condition.
class DonorLookUps : public SelectTest {
 protected:
  // The register holds 302 donors, including one with a Thai-script number and one with a NULL
  // number, which the unique index on cust_no must hold.
  DonorLookUps() {
    // Enough donors that the planner searches through the indexes.
    std::vector<std::vector<std::string>> rows = {{"ก001", "สมชาย", "north"}, {"NULL", "no number", "north"}};
    for (int i = 100; i < 400; ++i) rows.push_back({"C" + std::to_string(i), "donor " + std::to_string(i), "south"});
    MakeTable("customer", "cust_no VARCHAR(20), cust_name VARCHAR(40), region VARCHAR(10)", rows);
    Run("CREATE UNIQUE INDEX customer_no ON customer (cust_no)");
    Run("CREATE INDEX customer_region ON customer (region)");
    Run("CREATE UNIQUE INDEX customer_region_name ON customer (region, cust_name)");
  }

  // The rows of the look-up, prepared anew; the parameter is NULL when absent.
  Rows LookUp(const std::string& sql, const std::string* value, bool live) {
    // The query is closed before the text is replaced and the live request is changed.
    query_->Close();
    query_->SetRequestLive(live);
    query_->SQL().Clear();
    query_->SQL().Add(sql);
    // After the new text is prepared, the parameter is given its value or cleared to NULL.
    query_->Prepare();
    if (value != nullptr)
      query_->ParamByName("p")->SetAsString(*value);
    else
      query_->ParamByName("p")->Clear();
    query_->Open();
    Rows rows = RowsOf(*query_);
    query_->Close();
    return rows;
  }
};

TEST_F(DonorLookUps, APreparedAnewCopyHoldsTheRowsOfTheLiveTable) {
  struct Case {
    const char* sql;
    const char* value;  // nullptr: the parameter is NULL
    Rows rows;
  };
  // A NULL parameter finds nothing, not even the row whose number is NULL. For cust_no > 'C397',
  // the Thai-script number sorts after every C number, and the NULL number is left out.
  const Case cases[] = {
      {"select * from customer where cust_No = :p", "C250", {"C250|donor 250|south"}},
      {"select * from customer where cust_No = :p", "C999", {}},
      {"select * from customer where cust_No = :p", nullptr, {}},
      {"select * from customer where cust_No = :p", "ก001", {"ก001|สมชาย|north"}},
      {"select cust_name from customer where cust_no = :p and region = 'south'", "C101", {"donor 101"}},
      {"select cust_name from customer where cust_no = :p and region = 'north'", "C101", {}},
      {"select cust_no from customer where region = :p", "north", {"ก001", "NULL"}},
      {"select cust_no from customer where cust_no > :p", "C397", {"C398", "C399", "ก001"}},
  };
  for (const Case& c : cases) {
    const std::string value = c.value != nullptr ? c.value : "";
    const std::string* parameter = c.value != nullptr ? &value : nullptr;
    // Each case runs as a copy and live, and each set of rows is sorted, because neither statement
    // has an order.
    Rows copied = LookUp(c.sql, parameter, false);
    Rows live = LookUp(c.sql, parameter, true);
    std::sort(copied.begin(), copied.end());
    std::sort(live.begin(), live.end());
    Rows expected = c.rows;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(copied, expected) << c.sql << " with " << (c.value ? c.value : "NULL");
    EXPECT_EQ(live, expected) << c.sql << " with " << (c.value ? c.value : "NULL") << ", live";
  }
  // Once closed, neither path leaves a table in TEMP.
  EXPECT_TRUE(TemporaryTables().empty());
}

TEST_F(DonorLookUps, ALookUpByAParameterSearchesTheUniqueIndexForItsKey) {
  for (const std::string value : {"C250", "C999"}) {
    // TraceOf records the search made on customer while the look-up runs.
    const TVTRSearchTrace trace = TraceOf("customer", [&] {
      (void)LookUp("select * from customer where cust_No = :p", &value, false);
    });
    // An index was used (IndexID is 0 or more), the search starts with an equality, and at most
    // one record is read, whether the key exists (C250) or not (C999).
    EXPECT_GE(trace.IndexID, 0) << value;
    EXPECT_EQ(trace.StartComparison, scEqual) << value;
    EXPECT_LE(trace.RecordsRead, 1) << value;
  }
}

// A result copied into "TEMP" without an order shows what the same statement
// sorted shows (whose copy the component sorts through an index): the same
// fields with the same definitions and names, the same rows and count, read
// only, the same again when read from its start once more.
class CopiedResults : public SelectTest {
 protected:
  CopiedResults() {
    // There is one column of each kind of field, and NULLs fall in different columns per row. This
    // way the copy must reproduce every definition and every empty value.
    MakeTable("kinds",
              "id AUTOINC, code VARCHAR(10), fixed CHAR(4), small SMALLINT, big LARGEINT, w WORD, amount MONEY, "
              "ratio FLOAT, made DATE, at_time TIMESTAMP, moment TIME, flag BOOLEAN, note MEMO, data BLOB",
              {{"NULL", "ก01", "ab", "-3", "9000000000", "7", "12.5", "0.25", "01/05/2024", "15/05/2024 13:00:00",
                "08:30:00", "True", "บันทึก", "xyz"},
               {"NULL", "C02", "ab", "4", "NULL", "7", "NULL", "1.5", "NULL", "NULL", "NULL", "False", "NULL", "NULL"},
               {"NULL", "C03", "cd", "NULL", "-1", "9", "0", "-2", "29/02/2024", "01/01/2000", "23:59:59", "NULL",
                "memo", "NULL"},
               {"NULL", "NULL", "NULL", "5", "5", "0", "1", "3", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}});
    Run("CREATE UNIQUE INDEX kinds_code ON kinds (code)");
    Run("CREATE INDEX kinds_fixed ON kinds (fixed)");
  }

  // Each field's definition is flattened to a text, so two results can be compared field by field.
  struct Shown {
    std::vector<std::string> definitions;  // name|type|size|required of each field
    Rows rows;                             // sorted
    int record_count = 0;
    bool read_only = false;
    bool edit_refused = false;
  };

  // The statement run anew with the parameter (NULL when absent), as shown
  // by the query; the rows are read twice and must agree.
  Shown Show(const std::string& sql, const char* value) {
    query_->Close();
    query_->SQL().Clear();
    query_->SQL().Add(sql);
    query_->Prepare();
    if (value != nullptr)
      query_->ParamByName("p")->SetAsString(value);
    else
      query_->ParamByName("p")->Clear();
    query_->Open();
    Shown shown;
    // The definitions are taken in field order, so a difference in column order shows up as well.
    for (int i = 0; i < query_->Fields().Count(); ++i) {
      const TField& field = *query_->Fields()[i];
      shown.definitions.push_back(field.FieldName() + "|" + std::to_string(field.DataType()) + "|" +
                                  std::to_string(field.Size()) + "|" + (field.Required() ? "required" : ""));
    }
    shown.rows = RowsOf(*query_);
    // The second read must match the first, so reading the copy again from its start gives the
    // same rows.
    EXPECT_EQ(RowsOf(*query_), shown.rows) << sql << ": read again";
    // The rows are sorted only after both reads, so an unsorted copy and a sorted one compare by
    // content.
    std::sort(shown.rows.begin(), shown.rows.end());
    shown.record_count = query_->RecordCount();
    shown.read_only = query_->ReadOnly();
    query_->First();
    // Edit on a read-only copy must throw; edit_refused records that it did.
    try {
      query_->Edit();
    } catch (const Exception&) {
      shown.edit_refused = true;
    }
    // While the result is open, it is exactly one copy in TEMP, whether sorted or not.
    EXPECT_EQ(TemporaryTables().size(), 1u) << sql << ": the result is one copy in TEMP";
    query_->Close();
    return shown;
  }
};

TEST_F(CopiedResults, AnUnsortedCopyShowsWhatTheSortedCopyShows) {
  struct Case {
    const char* sql;
    const char* order;  // appended for the sorted copy
    const char* value;  // nullptr: the parameter is NULL
    size_t rows;
  };
  // Each statement runs once as is and once with its ORDER BY appended. The NULL and unknown
  // parameters check that an empty copy still has the same fields.
  const Case cases[] = {
      {"select * from kinds where code = :p", "order by id", "ก01", 1},
      {"select * from kinds where code = :p", "order by id", "C03", 1},
      {"select * from kinds where code = :p", "order by id", "C99", 0},
      {"select * from kinds where code = :p", "order by id", nullptr, 0},
      {"select * from kinds where fixed = :p", "order by id", "ab", 2},
      {"select code, note, data, flag from kinds where code <> :p", "order by code", "C02", 3},
      {"select code as c, code, amount * 2 as twice, moment from kinds where w = cast(:p as integer)", "order by 2",
       "7", 2},
      {"select made, at_time, code from kinds where id > cast(:p as integer)", "order by id", "1", 3},
      {"select fixed, count(*) as n, sum(small) as total from kinds where id <> cast(:p as integer) group by fixed",
       "order by fixed", "2", 3},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.sql) + " with " + (c.value ? c.value : "NULL");
    const Shown copied = Show(c.sql, c.value);
    // The sorted copy is the reference: its fields, rows and count must match the unsorted copy's.
    const Shown sorted = Show(std::string(c.sql) + " " + c.order, c.value);
    EXPECT_EQ(copied.definitions, sorted.definitions) << what;
    EXPECT_EQ(copied.rows, sorted.rows) << what;
    EXPECT_EQ(copied.rows.size(), c.rows) << what << ": " << ::testing::PrintToString(copied.rows);
    EXPECT_EQ(copied.record_count, static_cast<int>(c.rows)) << what;
    // Both the ReadOnly flag and an actual refused Edit are required.
    EXPECT_TRUE(copied.read_only && copied.edit_refused) << what;
  }
  // Clearing the text frees the processor, as a change of text does, so the last copy must be
  // gone.
  query_->SQL().Clear();
  EXPECT_TRUE(TemporaryTables().empty());
}

}  // namespace
