// A prepared statement run again: the processor keeps its parse and binds
// each run's parameters, and every run gives what a fresh parse gives
// (rows, counts and errors), whatever the values and their kinds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/lexer/SQLParams.h"
#include "platform/rtl/DateTime.h"
#include "tests/engine/sql/AllocationCounter.h"
#include "tests/engine/sql/dml/DmlFixture.h"
#include "tests/engine/sql/dml/DonationLineStatements.h"
#include "tests/support/EngineErrors.h"

namespace {

using Texts = std::vector<std::string>;
using SetParam = std::function<void(TParam&)>;

SetParam Text(const std::string& text) {
  return [text](TParam& param) { param.SetAsString(text); };
}
SetParam Integer(int32_t value) {
  return [value](TParam& param) { param.SetAsInteger(value); };
}
SetParam Float(double value) {
  return [value](TParam& param) { param.SetAsFloat(value); };
}
SetParam Date(int year, int month, int day) {
  return [=](TParam& param) { param.SetAsDate(EncodeDate(year, month, day)); };
}
SetParam Timestamp(int year, int month, int day) {
  return [=](TParam& param) { param.SetAsDateTime(EncodeDate(year, month, day) + 0.5); };
}
// A NULL that keeps the type the parameter had.
SetParam Null() {
  return [](TParam& param) { param.Clear(); };
}

// The same statement on two twin tables: "kept" through one prepared query
// run again and again, "anew" through a query that parses every run.
class KeptStatements : public DmlTest {
 protected:
  KeptStatements() {
    database_->SetKeepConnection(true);
    database_->Open();
    for (const char* table : {"kept", "anew"})
      Run(std::string("CREATE TABLE ") + table +
          " (id INTEGER, t VARCHAR(30), n FLOAT, d DATE, x VARCHAR(40), UNIQUE INDEX by_id (id))");
    fresh_->SetDatabaseName("d_main");
  }

  struct Step {
    const char* what;
    std::vector<std::pair<const char*, SetParam>> params;
  };

  // Runs each step on both roads and compares what the user sees after it.
  void RunOnBothRoads(const std::string& sql_of_table, const std::vector<Step>& steps) {
    const auto text = [&](const std::string& table) {
      std::string sql = sql_of_table;
      sql.replace(sql.find("{t}"), 3, table);
      return sql;
    };
    query_->SQL().SetText(text("kept"));
    query_->Prepare();
    fresh_->SQL().SetText(text("anew"));
    for (const Step& step : steps) {
      for (const auto& [name, set] : step.params) {
        set(*query_->ParamByName(name));
        set(*fresh_->ParamByName(name));
      }
      const std::string kept_error = ErrorOf(*query_);
      std::string fresh_error = ErrorOf(*fresh_);
      if (const size_t at = fresh_error.find("anew"); at != std::string::npos) {
        fresh_error.replace(at, 4, "kept");
      }
      EXPECT_EQ(kept_error, fresh_error) << step.what;
      if (fresh_error.empty()) {
        EXPECT_EQ(query_->RowsAffected(), fresh_->RowsAffected()) << step.what;
      }
      EXPECT_EQ(Rows("kept", "by_id"), Rows("anew", "by_id")) << step.what;
    }
    EXPECT_TRUE(query_->Prepared()) << "a failed run leaves the query prepared";
  }

  static std::string ErrorOf(TVTRQuery& query) {
    try {
      query.ExecSQL();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }

  std::unique_ptr<TVTRQuery> fresh_ = std::make_unique<TVTRQuery>(&form_);
};

TEST_F(KeptStatements, InsertsGiveWhatAFreshParseGivesWhateverTheValuesAndTheirKinds) {
  // ":n + 1" reads as a sum of a number and as a concatenation of a text,
  // a NULL parameter as NULL: the kind decides the parse.
  RunOnBothRoads(
      "INSERT INTO {t} (id, t, n, d, x) VALUES (:id, :t, :n, :d, :n + 1)",
      {
          {"numbers", {{"id", Integer(1)}, {"t", Text("a")}, {"n", Float(2.5)}, {"d", Date(2024, 1, 2)}}},
          {"new values, same kinds",
           {{"id", Integer(2)}, {"t", Text("วัดพระแก้ว")}, {"n", Float(-7)}, {"d", Date(2025, 12, 31)}}},
          {"a text where a number was", {{"id", Integer(3)}, {"t", Text("b")}, {"n", Text("40")}}},
          {"NULLs", {{"id", Integer(4)}, {"t", Null()}, {"n", Null()}, {"d", Null()}}},
          {"an empty text is NULL", {{"id", Integer(5)}, {"t", Text("")}, {"n", Float(1)}}},
          {"a date and time", {{"id", Integer(6)}, {"t", Text("ค่าไฟ")}, {"d", Timestamp(2026, 2, 28)}}},
          {"a duplicate key fails", {{"id", Integer(6)}, {"t", Text("again")}}},
          {"the next run after a failure", {{"id", Integer(7)}, {"t", Text("after")}, {"n", Float(3)}}},
          {"a value the column cannot take fails", {{"id", Integer(8)}, {"n", Text("not a number")}}},
          {"and the next one", {{"id", Integer(9)}, {"n", Float(0.25)}, {"d", Date(2000, 2, 29)}}},
          {"an integer id as text", {{"id", Text("10")}, {"t", Text("ten")}, {"n", Float(10)}}},
          {"a text the code page cannot hold fails", {{"id", Integer(11)}, {"t", Text("中")}}},
          {"the text of the run before it again", {{"id", Integer(12)}, {"t", Text("ten")}}},
      });
  EXPECT_EQ(Rows("kept", "by_id").size(), 10u);
}

TEST_F(KeptStatements, UpdatesAndDeletesGiveWhatAFreshParseGives) {
  for (const char* table : {"kept", "anew"}) {
    const std::string insert = std::string("INSERT INTO ") + table + " (id, t, n) VALUES ";
    Run(insert + "(1, 'a', 1); " + insert + "(2, 'วัด', 2); " + insert + "(3, 'a', 3); " + insert +
        "(4, 'b', 4)");
  }
  RunOnBothRoads(
      "UPDATE {t} SET t = :t, n = :n * 2, x = :t || :n WHERE id = :id OR t = :w",
      {
          {"one row", {{"t", Text("x")}, {"n", Float(5)}, {"id", Integer(1)}, {"w", Text("none")}}},
          {"two rows by the text",
           {{"t", Text("ศาลา")}, {"n", Float(1.5)}, {"id", Integer(0)}, {"w", Text("a")}}},
          {"a text too long for its column fails",
           {{"t", Text(std::string(31, 'l'))}, {"n", Float(2)}, {"w", Text("ศาลา")}}},
          {"Thai condition", {{"t", Text("y")}, {"n", Float(6)}, {"w", Text("วัด")}}},
          {"no row", {{"t", Text("z")}, {"n", Float(7)}, {"w", Text("nothing")}}},
          {"NULL values", {{"t", Null()}, {"n", Null()}, {"id", Integer(4)}}},
          {"a text where a number was", {{"t", Text("q")}, {"n", Text("8")}, {"id", Integer(2)}}},
          {"a NULL condition", {{"t", Text("r")}, {"n", Float(9)}, {"id", Null()}, {"w", Null()}}},
      });
  // The selection's index range takes its bounds anew at every run.
  RunOnBothRoads("UPDATE {t} SET n = :n WHERE id BETWEEN :lo AND :hi",
                 {{"a range", {{"n", Float(1)}, {"lo", Integer(1)}, {"hi", Integer(3)}}},
                  {"a narrower one", {{"n", Float(2)}, {"lo", Integer(3)}, {"hi", Integer(3)}}},
                  {"reversed", {{"n", Float(3)}, {"lo", Integer(4)}, {"hi", Integer(1)}}},
                  {"a text bound", {{"n", Float(4)}, {"lo", Text("2")}, {"hi", Integer(9)}}}});
  // A sorted selection, ordered by a temporary index, while a window shows
  // the table so that its table object stays between runs.
  const auto shown = Table("kept");
  shown->Open();
  RunOnBothRoads("UPDATE {t} SET n = :n WHERE id > :lo ORDER BY t DESC",
                 {{"all", {{"n", Float(5)}, {"lo", Integer(0)}}}, {"some", {{"n", Float(6)}, {"lo", Integer(2)}}}});
  // A kept selection whose search fails, and the run after it.
  RunOnBothRoads("DELETE FROM {t} WHERE n / :z > 100 OR id = :id",
                 {{"a divisor", {{"z", Float(1)}, {"id", Integer(0)}}},
                  {"a division by zero fails", {{"z", Float(0)}}},
                  {"the next run", {{"z", Float(2)}, {"id", Integer(3)}}}});
  RunOnBothRoads(
      "DELETE FROM {t} WHERE id = :id",
      {{"one", {{"id", Integer(2)}}}, {"none", {{"id", Integer(42)}}}, {"another", {{"id", Integer(4)}}}});
  EXPECT_EQ(Rows("kept", "by_id").size(), 1u);
}

TEST_F(KeptStatements, ACountThatLivesWithItsNodeStartsAgainAtEveryRun) {
  RunOnBothRoads("INSERT INTO {t} (id, n) VALUES (:id, ROWNUM)",
                 {{"first", {{"id", Integer(1)}}}, {"second", {{"id", Integer(2)}}}});
  EXPECT_EQ(Rows("kept", "by_id"), (Texts{"1|-|1|-|-", "2|-|1|-|-"}));
}

TEST_F(KeptStatements, AKeptRunNeitherLexesNorParsesAgain) {
  const auto on_lines = [](std::string sql) {
    if (const size_t at = sql.find("donate"); at != std::string::npos) sql.replace(at, 6, "lines_");
    return sql;
  };
  Run(on_lines(kCreateDonateLines));
  const auto prepared = [&](TVTRQuery& query) {
    query.SQL().Clear();
    query.SetDatabaseName("d_main");
    for (const char* line : kAddDonationLine) query.SQL().Add(on_lines(line));
    query.Prepare();
  };
  const auto allocations_to_add_line = [&](TVTRQuery& query, int32_t n) {
    for (int32_t i = 0; i < query.Params().Count(); ++i) query.Params()[i]->SetAsString(std::to_string(n));
    query.ParamByName("pbill_date")->SetAsDate(EncodeDate(2024, 1, 1) + n);
    query.ParamByName("pqty")->SetAsFloat(n);
    const int64_t before = HeapAllocations();
    query.ExecSQL();
    return HeapAllocations() - before;
  };
  prepared(*query_);
  allocations_to_add_line(*query_, 1);
  const int64_t kept = allocations_to_add_line(*query_, 2);
  // The same text in another prepared query parses its first run.
  prepared(*fresh_);
  const int64_t parsed = allocations_to_add_line(*fresh_, 3);
  // 23 parameters: at least a bound value, a node and an expression each.
  EXPECT_LT(kept + 3 * 23, parsed) << kept << " " << parsed;
  EXPECT_EQ(Rows("lines_").size(), 3u);
}

// The processor itself, without the query component between.
class KeptProcessor : public KeptStatements {
 protected:
  std::unique_ptr<TVTRSQLProcessor> processor_ = CreateSQLProcessor(*query_);

  // The processor's parameters are exactly these texts.
  void Bind(const std::vector<std::pair<const char*, std::string>>& values) {
    TVTRSQLParams& params = processor_->GetParams();
    params.Clear();
    for (const auto& [name, text] : values) {
      TVTRSQLParam& param = params.AddParam();
      param.SetName(name);
      param.SetAsString(text);
    }
  }
};

TEST_F(KeptProcessor, AChangedTextIsParsedAgain) {
  Bind({{"t", "one"}});
  processor_->SetSQLText("INSERT INTO kept (id, t) VALUES (1, :t)");
  processor_->ExecSQL();
  processor_->SetSQLText("INSERT INTO kept (id, t) VALUES (2, :t)");
  processor_->ExecSQL();
  EXPECT_EQ(Rows("kept", "by_id"), (Texts{"1|one|-|-|-", "2|one|-|-|-"}));
}

// A named marker takes the parameter of its name, the n-th "?" the n-th
// parameter, wherever they stand in the list of this run.
TEST_F(KeptProcessor, ParametersAreFoundByNameAndPositionAgainAtEveryRun) {
  processor_->SetSQLText("INSERT INTO kept (id, t, x) VALUES (?, :t, ?)");
  Bind({{"a", "1"}, {"t", "one"}, {"b", "x1"}});
  processor_->ExecSQL();
  Bind({{"c", "2"}, {"d", "x2"}, {"t", "two"}});
  processor_->ExecSQL();
  Bind({{"c", "3"}, {"d", "x3"}});
  EXPECT_EQ(EngineErrorMessageOf([&] { processor_->ExecSQL(); }),
            "Value for parameter 't' not found - Native error: 30358");
  Bind({{"t", "4"}});
  EXPECT_EQ(EngineErrorMessageOf([&] { processor_->ExecSQL(); }),
            "Value for parameter 'Param2' not found - Native error: 30358");
  Bind({{"e", "5"}, {"t", "five"}, {"f", "x5"}});
  processor_->ExecSQL();
  EXPECT_EQ(Rows("kept", "by_id"), (Texts{"1|one|-|-|one", "2|two|-|-|x2", "5|five|-|-|five"}));
}

// A run copies in the values written since the last copy, through the list's
// items, their values or a list made anew, and keeps the others; reading the
// list changes nothing.
TEST_F(KeptProcessor, AParameterUntouchedSinceItsCopyKeepsItsValueAndAChangedOneIsCopiedAgain) {
  processor_->SetSQLText("INSERT INTO kept (id, t, x) VALUES (:id, :t, :x)");
  Bind({{"id", "1"}, {"t", "same"}, {"x", "one"}});
  processor_->ExecSQL();
  TVTRSQLParams& params = processor_->GetParams();
  params.Items(0).SetAsString("2");
  params.Items(2).SetAsString("two");
  processor_->ExecSQL();
  const TVTRSQLParams& read = params;
  EXPECT_EQ(read.Items(2).GetAsString(), "two");
  params.Items(0).SetAsString("3");
  processor_->ExecSQL();
  params.Value(0).SetAsString("4");
  params.Value(2).SetAsString("four");
  processor_->ExecSQL();
  Bind({{"id", "5"}, {"t", "anew"}, {"x", "five"}});
  processor_->ExecSQL();
  EXPECT_EQ(Rows("kept", "by_id"), (Texts{"1|same|-|-|one", "2|same|-|-|two", "3|same|-|-|two",
                                          "4|same|-|-|four", "5|anew|-|-|five"}));
}

// The same list objects renamed in place between runs, among values changed
// alone: a marker takes the first parameter of its name in any letter case,
// as on the first run.
TEST_F(KeptProcessor, ParametersRenamedInPlaceAreFoundByTheirNewNames) {
  processor_->SetSQLText("INSERT INTO kept (id, t) VALUES (:id, :t)");
  Bind({{"id", "1"}, {"x", "ex"}, {"t", "tee"}});
  processor_->ExecSQL();
  TVTRSQLParams& params = processor_->GetParams();
  params.Value(0).SetAsString("2");
  params.Items(1).SetName("T");
  processor_->ExecSQL();
  params.Items(0).SetAsString("3");
  params.Items(1).SetName("y");
  params.Items(2).SetName("z");
  EXPECT_EQ(EngineErrorMessageOf([&] { processor_->ExecSQL(); }),
            "Value for parameter 't' not found - Native error: 30358");
  params.Items(2).SetName("t");
  params.Items(0).SetAsString("4");
  processor_->ExecSQL();
  EXPECT_EQ(Rows("kept", "by_id"), (Texts{"1|tee|-|-|-", "2|ex|-|-|-", "4|tee|-|-|-"}));
}

}  // namespace
