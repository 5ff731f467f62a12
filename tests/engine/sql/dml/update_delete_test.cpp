// UPDATE and DELETE through the window's query component: the rows they
// choose, their counts, their syntax errors, and all or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "tests/engine/sql/dml/DmlFixture.h"

namespace {

using Texts = std::vector<std::string>;

class UpdateDelete : public DmlTest {
 protected:
  UpdateDelete() {
    database_->SetKeepConnection(true);
    database_->Open();
    Run("CREATE TABLE h (a INTEGER, b VARCHAR(20))");
    StoreSampleRows();
  }

  // h as every case starts from: 1|x, 2|y, 3|x, 4|-.
  void StoreSampleRows() {
    Run("DELETE FROM h; INSERT INTO h VALUES (1, 'x'); INSERT INTO h VALUES (2, 'y'); "
        "INSERT INTO h VALUES (3, 'x'); INSERT INTO h (a) VALUES (4)");
  }
};

TEST_F(UpdateDelete, UpdateChangesTheMatchingRowsAndCountsThem) {
  EXPECT_EQ(RowsAffectedBy("UPDATE h SET a = a + 10 WHERE b = 'x'"), 2);
  EXPECT_EQ(Rows("h"), (Texts{"11|x", "2|y", "13|x", "4|-"}));
  EXPECT_EQ(RowsAffectedBy("UPDATE h SET a = 0 WHERE b = 'none'"), 0);
  EXPECT_EQ(RowsAffectedBy("UPDATE h SET h.a = 1, b = 'z'"), 4);
  EXPECT_EQ(Rows("h"), (Texts{"1|z", "1|z", "1|z", "1|z"}));
}

TEST_F(UpdateDelete, UpdateTakesParametersAndAnAliasForItsCondition) {
  query_->SQL().SetText("UPDATE h t SET b = :nb WHERE t.a = :pa");
  query_->ParamByName("nb")->SetAsString("วัด");
  query_->ParamByName("pa")->SetAsInteger(2);
  query_->ExecSQL();
  EXPECT_EQ(query_->RowsAffected(), 1);
  EXPECT_EQ(Rows("h"), (Texts{"1|x", "2|วัด", "3|x", "4|-"}));
}

TEST_F(UpdateDelete, DeleteRemovesOnlyTheMatchingRows) {
  EXPECT_EQ(RowsAffectedBy("DELETE FROM h WHERE b IS NULL"), 1);
  EXPECT_EQ(Rows("h"), (Texts{"1|x", "2|y", "3|x"}));
  EXPECT_EQ(RowsAffectedBy("DELETE FROM h"), 3);
  EXPECT_TRUE(Rows("h").empty());
}

// Conditions the table's own filter cannot test are tested row by row beside
// it; every row is chosen before any changes, so a subquery reading the
// changed table sees it as it was.
TEST_F(UpdateDelete, AConditionHoldingASubqueryChangesTheStoredRowsItChooses) {
  Run("CREATE TABLE k (c INTEGER, d VARCHAR(20)); INSERT INTO k VALUES (1, 'y'); "
      "INSERT INTO k VALUES (3, 'q'); INSERT INTO k VALUES (NULL, 'x')");
  const struct {
    const char* sql;
    int32_t rows_affected;
    Texts rows;
  } cases[] = {
      {"UPDATE h SET b = 'w' WHERE a IN (SELECT c FROM k)", 2, {"1|w", "2|y", "3|w", "4|-"}},
      {"DELETE FROM h WHERE a NOT IN (SELECT c FROM k WHERE c IS NOT NULL)", 2, {"1|x", "3|x"}},
      {"UPDATE h SET a = a + 10 WHERE EXISTS (SELECT * FROM k WHERE k.d = h.b)",
       3,
       {"11|x", "12|y", "13|x", "4|-"}},
      {"UPDATE h t SET b = 'm' WHERE t.a = (SELECT MAX(c) FROM k) OR t.b IS NULL",
       2,
       {"1|x", "2|y", "3|m", "4|m"}},
      {"DELETE FROM h o WHERE EXISTS (SELECT * FROM h q WHERE q.a = o.a - 1)", 3, {"1|x"}},
      {"UPDATE h o SET a = a - 1 WHERE NOT EXISTS (SELECT * FROM h q WHERE q.a = o.a - 1)",
       1,
       {"0|x", "2|y", "3|x", "4|-"}},
      {"UPDATE h o SET b = 'z' WHERE EXISTS (SELECT * FROM h p, k WHERE k.d = p.b AND p.a = o.a - 1)",
       3,
       {"1|x", "2|z", "3|z", "4|z"}},
      {"UPDATE h o SET a = a + 10 WHERE o.a - 1 = (SELECT COUNT(*) FROM h q WHERE q.a < o.a)",
       4,
       {"11|x", "12|y", "13|x", "14|-"}},
      // The bare b is q's, the subquery's second table, not the changed row's.
      {"UPDATE h o SET b = 'z' WHERE EXISTS (SELECT * FROM k, h q WHERE q.a = k.c AND b = o.b)",
       2,
       {"1|z", "2|y", "3|z", "4|-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    StoreSampleRows();
    try {
      EXPECT_EQ(RowsAffectedBy(c.sql), c.rows_affected);
    } catch (const Exception& error) {
      ADD_FAILURE() << error.Message();
    }
    EXPECT_EQ(Rows("h"), c.rows);
  }
}

TEST_F(UpdateDelete, MalformedStatementsChangeNothing) {
  const struct {
    const char* sql;
    const char* error;
  } cases[] = {
      {"UPDATE h x SET x.a = 1", "Token '=' expected, but '.' found at line 1, column 17 - Native error: 30221"},
      {"UPDATE h SET a = 1 b = 2", "Token ',' expected, but 'b' found at line 1, column 20 - Native error: 30222"},
      {"UPDATE h a = 1", "Token 'SET' expected, but '=' found at line 1, column 12 - Native error: 30220"},
      {"UPDATE h SET a = 1,", "Unexpected end of SQL command found at line 1, column 19 - Native error: 30223"},
      {"UPDATE h SET nope = 1", "Field 'nope' not found"},
      {"DELETE", "Unexpected end of SQL command found at line 1, column 1 - Native error: 30224"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf(c.sql), c.error);
    EXPECT_EQ(Rows("h"), (Texts{"1|x", "2|y", "3|x", "4|-"}));
  }
  EXPECT_NE(ErrorOf("DELETE h").find("Native error: 30184"), std::string::npos);
}

// A SET's subquery reads the table as the statement found it, with an index
// on the changed column or without: an uncorrelated one runs once, before the
// first change, and a correlated one runs for each row but still reads no
// row the statement changed. The SET values see the columns set before them.
TEST_F(UpdateDelete, ASetSubqueryReadsTheTableAsTheStatementFoundIt) {
  Run("CREATE TABLE k (c INTEGER); INSERT INTO k VALUES (1); INSERT INTO k VALUES (3)");
  const struct {
    const char* sql;
    int64_t runs;
    Texts rows;
  } cases[] = {
      {"UPDATE h SET a = (SELECT MAX(q.a) FROM h q) + 1", 1, {"5|x", "5|y", "5|x", "5|-"}},
      {"UPDATE h o SET a = o.a + (SELECT COUNT(*) FROM h q WHERE q.a > o.a)", 4, {"4|x", "4|y", "4|x", "4|-"}},
      {"UPDATE h o SET b = 'z', a = (SELECT COUNT(*) FROM h q WHERE q.b = o.b)", 4, {"0|z", "0|z", "0|z", "0|z"}},
      {"UPDATE h o SET a = (SELECT MAX(q.a) FROM h q) + o.a WHERE o.a IN (SELECT q.a FROM h q WHERE q.b = 'x')",
       2,
       {"5|x", "2|y", "7|x", "4|-"}},
      {"UPDATE h o SET b = (SELECT MIN(q.b) FROM h q WHERE q.a > o.a) WHERE EXISTS (SELECT * FROM h q WHERE q.a < o.a)",
       7,
       {"1|x", "2|x", "3|-", "4|-"}},
      // The inner subquery's q.a is the middle query's row, not the changed row's a.
      {"UPDATE h o SET b = (SELECT MAX(q.b) FROM h q WHERE EXISTS (SELECT * FROM k WHERE k.c = q.a))",
       5,
       {"1|x", "2|x", "3|x", "4|x"}},
      // A name of the subquery's second or third table is that table's, never
      // the changed row's, though it tests the table joined before it.
      {"UPDATE h o SET a = (SELECT MAX(q.a) FROM k, h q WHERE q.a = k.c AND q.b = o.b)",
       4,
       {"3|x", "-|y", "3|x", "-|-"}},
      {"UPDATE h SET a = (SELECT MAX(p.a) FROM h p, h q WHERE p.b = q.b AND q.a > 2), "
       "b = (SELECT MIN(q.b) FROM h p, h q WHERE p.a = q.a AND q.b > 'x')",
       2,
       {"3|y", "3|y", "3|y", "3|y"}},
      {"UPDATE h o SET a = (SELECT MAX(p.a) FROM h p, k, h q WHERE p.a = k.c AND k.c = q.a AND "
       "EXISTS (SELECT * FROM k r WHERE r.c = q.a - 2))",
       3,
       {"3|x", "3|y", "3|x", "3|-"}},
  };
  for (const bool indexed : {false, true}) {
    if (indexed) Run("CREATE INDEX ha ON h (a)");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.sql) + (indexed ? ", indexed" : ""));
      StoreSampleRows();
      const int64_t before = TVTRExprNodeSubquery::RunCount();
      try {
        Run(c.sql);
      } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
      }
      EXPECT_EQ(TVTRExprNodeSubquery::RunCount() - before, c.runs);
      EXPECT_EQ(Rows("h"), c.rows);
    }
  }
}

// A statement acts on its whole text or fails as a SELECT of the same WHERE
// does: the condition is read to the end of the command.
TEST_F(UpdateDelete, TextLeftAfterTheConditionFailsAndChangesNothing) {
  const struct {
    const char* sql;
    const char* left;
    int column;
  } cases[] = {
      {"DELETE FROM h WHERE a < 2 OOPS a = 3", "OOPS", 27},
      {"DELETE FROM h WHERE a < (SELECT MAX(a) FROM h) * 0", "*", 48},
      {"DELETE FROM h WHERE a IN (SELECT a FROM h) 1", "1", 44},
      {"UPDATE h SET a = 9 WHERE a = 3 OOPS", "OOPS", 32},
      {"UPDATE h SET a = 8 WHERE a = (SELECT MIN(a) FROM h) + 5", "+", 53},
      {"UPDATE h t SET b = 'v' WHERE t.a = 1 ORDER BY a x", "x", 49},
      {"INSERT INTO h SELECT a, b FROM h WHERE a < 2 OOPS a = 3", "OOPS", 46},
      {"INSERT INTO h (SELECT a, b FROM h WHERE a < 2) OOPS", "OOPS", 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf(c.sql), std::string("End of SQL command expected, but '") + c.left + "' found at line 1, column " +
                                  std::to_string(c.column) + " - Native error: 20260");
    EXPECT_EQ(Rows("h"), (Texts{"1|x", "2|y", "3|x", "4|-"}));
  }
}

// The live result runs in the order of the index the SET changes: a row
// moved ahead of the rows still to visit must not be updated again.
TEST_F(UpdateDelete, AnUpdateOfTheOrderingColumnVisitsEveryRowOnce) {
  Run("CREATE TABLE hw (k INTEGER, INDEX ik (k))");
  for (int k = 1; k <= 5; ++k) Run("INSERT INTO hw VALUES (" + std::to_string(k) + ")");
  EXPECT_EQ(RowsAffectedBy("UPDATE hw SET k = k + 10 WHERE k < 100"), 5);
  EXPECT_EQ(Rows("hw", "ik"), (Texts{"11", "12", "13", "14", "15"}));
}

class AllOrNothing : public UpdateDelete {
 protected:
  AllOrNothing() {
    Run("CREATE TABLE uq (k INTEGER, UNIQUE INDEX uk (k))");
    for (int k : {1, 2, 3, 30}) Run("INSERT INTO uq VALUES (" + std::to_string(k) + ")");
  }
  static constexpr const char* kCollision = "UPDATE uq SET k = k * 10 WHERE k < 10";
  static constexpr const char* kViolation =
      "Vantor Engine Error # -8 Constraint unique 'C_Unique$k' violated. Duplicate found. - Native error: 30320";
};

TEST_F(AllOrNothing, AFailingUpdateOutsideATransactionChangesNoRow) {
  EXPECT_EQ(ErrorOf(kCollision), kViolation);
  EXPECT_EQ(Rows("uq"), (Texts{"1", "2", "3", "30"}));
}

TEST_F(AllOrNothing, AFailingUpdateInsideATransactionKeepsWhatEarlierStatementsDid) {
  Run("START TRANSACTION; UPDATE uq SET k = 20 WHERE k = 30; DELETE FROM h WHERE a = 4");
  EXPECT_EQ(ErrorOf(kCollision), kViolation);
  EXPECT_TRUE(database_->InTransaction());
  EXPECT_EQ(Rows("uq"), (Texts{"1", "2", "3", "20"}));
  // The first statement of a text stands when the second fails.
  EXPECT_NE(ErrorOf("DELETE FROM h WHERE a = 1; UPDATE uq SET k = 1 WHERE k = 2"), "");
  EXPECT_EQ(Rows("h"), (Texts{"2|y", "3|x"}));
  EXPECT_EQ(Rows("uq"), (Texts{"1", "2", "3", "20"}));
  Run("ROLLBACK");
  EXPECT_EQ(Rows("uq"), (Texts{"1", "2", "3", "30"}));
  EXPECT_EQ(Rows("h"), (Texts{"1|x", "2|y", "3|x", "4|-"}));
}

TEST_F(AllOrNothing, ARolledBackTextLeavesTheTableUnchanged) {
  Run("START TRANSACTION; INSERT INTO h VALUES (5, 'v'); UPDATE h SET b = 'w'; DELETE FROM h WHERE a = 1; "
      "ROLLBACK");
  EXPECT_EQ(Rows("h"), (Texts{"1|x", "2|y", "3|x", "4|-"}));
}

}  // namespace
