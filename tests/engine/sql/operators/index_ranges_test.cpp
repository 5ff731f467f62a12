// Conditions of a table node answered through indexes: the same rows with
// and without an index, and only the records in range read.
#include "engine/access/LocalCursor.h"
#include "tests/engine/sql/TreeDescription.h"
#include "tests/engine/sql/operators/OperatorFixture.h"

namespace {

class IndexRanges : public OperatorTest {
 protected:
  // The values of a the condition leaves, a node executed over table t.
  Rows Where(const std::string& table, std::string_view where, const TVTRSQLParams* params = nullptr) {
    auto node = Node(table);
    node->SetFilter(Condition(where, params));
    std::vector<TVTRSelectListItem> items = Items({"a"});
    node->ApplySelectList(items, false);
    node->Execute(true, nullptr, nullptr);
    return Sorted(Read(*node));
  }

  static TVTRLocalCursor& CursorOf(TVTRAOTable& node) {
    return static_cast<TVTRLocalCursor&>(*node.Result().Handle());
  }

  // A node over the table with the condition and one selected column,
  // executed as the result while `trace` watches its table's searches (the
  // trace stays attached for the caller to detach).
  std::unique_ptr<TVTRAOTable> ExecuteTraced(const std::string& table, std::string_view where,
                                             const std::string& column, TVTRSearchTrace& trace,
                                             const TVTRSQLParams* params = nullptr) {
    auto node = Node(table);
    node->SetFilter(Condition(where, params));
    CursorOf(*node).TableData->SearchTrace = &trace;
    std::vector<TVTRSelectListItem> items = Items({column});
    node->ApplySelectList(items, false);
    node->Execute(true, nullptr, nullptr);
    return node;
  }
};

TEST_F(IndexRanges, NullKeysComeBackOnlyWhenTheConditionAcceptsThem) {
  // Enough rows beyond the cases that the planner takes the index.
  std::vector<Row> rows = {{"NULL"}, {"1"}, {"3"}, {"7"}};
  for (int i = 100; i < 400; ++i) rows.push_back({std::to_string(i)});
  CreateTable("plain", {{"a", adtInteger}}, rows);
  CreateTable("up", {{"a", adtInteger}}, rows, {Index("ByA", "a")});
  CreateTable("down", {{"a", adtInteger}}, rows, {Index("ByA", "a", 0, "a")});
  TVTRSQLParams params;
  params.AddParam().SetName("p");
  struct Case {
    const char* where;
    Rows rows;
  };
  const Case cases[] = {
      {"a < 5", {"1", "3"}},
      {"a <= 3", {"1", "3"}},
      {"5 > a", {"1", "3"}},
      {"a > 2 AND a < 50", {"3", "7"}},
      {"a >= 3 AND a < 50", {"3", "7"}},
      {"a = :p", {}},
      {"a IS NULL", {"NULL"}},
      {"a IS NOT NULL AND a < 50", {"1", "3", "7"}},
      {"a = 3", {"3"}},
  };
  for (const char* table : {"plain", "up", "down"})
    for (const Case& c : cases) EXPECT_EQ(Where(table, c.where, &params), c.rows) << table << ": " << c.where;
  for (const char* table : {"up", "down"})
    for (const char* where : {"a < '2'", "a = '03'"})
      EXPECT_EQ(Where(table, where), Where("plain", where)) << table << ": " << where << " compares as text";
}

TEST_F(IndexRanges, AnIndexedEqualityReadsOnlyItsRecordAndTheConditionIsWholeAfterTheScan) {
  std::vector<Row> rows;
  for (int i = 0; i < 200; ++i) rows.push_back({std::to_string(i), "n" + std::to_string(i)});
  CreateTable("u", {{"a", adtInteger}, {"s", adtString, 10}}, rows, {Index("ByA", "a", kIndexUniqueBit)});
  TVTRSearchTrace trace;
  auto node = ExecuteTraced("u", "a = 150 AND s <> 'x'", "s", trace);
  auto& cursor = CursorOf(*node);
  EXPECT_EQ(Read(*node), Rows({"n150"}));
  EXPECT_EQ(trace.RecordsRead, 1);
  EXPECT_EQ(trace.StartComparison, scEqual);
  EXPECT_EQ(Describe(*node->Filter->Root()), "AND(<>(s,'x'),=(a,150))");

  // A scan that raises puts the conjunct back as well.
  trace = {};
  std::unique_ptr<TVTRSQLExpression> raising = Condition("a = 150 AND 1 / 0 = 1");
  cursor.SetFilterExpression(raising.get(), nullptr, nullptr);
  EXPECT_ANY_THROW({
    cursor.First();
    cursor.GetRecord(fmNext);
  });
  EXPECT_EQ(trace.StartComparison, scEqual) << "the scan ran on the index";
  EXPECT_EQ(Describe(*raising->Root()), "AND(=(DIV(1,0),1),=(a,150))");
  cursor.SetFilterExpression(nullptr, nullptr, nullptr);
  cursor.TableData->SearchTrace = nullptr;
}

TEST_F(IndexRanges, AFilteredTableUnderAProjectionIsSearchedFromItsStartOnceAndPastAUniqueKeyNever) {
  std::vector<Row> rows;
  for (int i = 0; i < 200; ++i) rows.push_back({std::to_string(i), "n" + std::to_string(i)});
  CreateTable("u", {{"a", adtInteger}, {"s", adtString, 10}}, rows, {Index("ByA", "a", kIndexUniqueBit)});
  // A move that leaves the table at its beginning is a search from the start;
  // every other move searches past the record it stands on.
  int searches_from_start = 0, searches_further = 0;
  const auto count_starts = [&](TVTRAO& node) {
    node.Result().AfterScroll = [&](TDataSet* table) { ++(table->Bof() ? searches_from_start : searches_further); };
  };
  struct Case {
    const char* where;
    Rows rows;
  };
  const Case cases[] = {
      {"a = 150", {"n150"}}, {"a = 150 AND s <> 'x'", {"n150"}}, {"a = 1000", {}}, {"a > 197", {"n198", "n199"}}};
  for (const auto& [where, expected] : cases) {
    auto table = Node("u");
    table->SetFilter(Condition(where));
    count_starts(*table);
    auto projection = std::make_unique<TVTRAOTableExpr>(std::move(table));
    std::vector<TVTRSelectListItem> items = Items({"s"});
    projection->ApplySelectList(items, false);
    searches_from_start = searches_further = 0;
    projection->Execute(true, nullptr, nullptr);
    EXPECT_EQ(searches_from_start, 1) << where;
    // The unique index holds one record of a key: nothing is searched past it.
    if (std::string_view(where).starts_with("a = ")) {
      EXPECT_EQ(searches_further, 0) << where;
    }
    EXPECT_EQ(Sorted(Read(*projection)), expected) << where;
  }
  // The stored table handed out as the result stands on its first row.
  auto root = Node("u");
  root->SetFilter(Condition("a = 150"));
  count_starts(*root);
  std::vector<TVTRSelectListItem> items = Items({"s"});
  root->ApplySelectList(items, false);
  searches_from_start = 0;
  root->Execute(true, nullptr, nullptr);
  EXPECT_EQ(searches_from_start, 1);
  EXPECT_FALSE(root->Result().Eof());
  EXPECT_EQ(root->Result().FieldByName("s")->AsString(), "n150");
}

TEST_F(IndexRanges, BetweenScansOnlyItsRangeAndKeepsTestingTheRecords) {
  std::vector<Row> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({std::to_string(i % 100)});
  CreateTable("up", {{"a", adtInteger}}, rows, {Index("ByA", "a")});
  CreateTable("down", {{"a", adtInteger}}, rows, {Index("ByA", "a", 0, "a")});
  for (const char* table : {"up", "down"}) {
    TVTRSearchTrace trace;
    auto node = ExecuteTraced(table, "a BETWEEN 10 AND 12.5", "a", trace);
    EXPECT_GE(trace.IndexID, 0) << table;
    EXPECT_NE(trace.StartComparison, scNone) << table;
    EXPECT_NE(trace.EndComparison, scNone) << table;
    EXPECT_LE(trace.RecordsRead, 9) << table;
    CursorOf(*node).TableData->SearchTrace = nullptr;
    EXPECT_EQ(Sorted(Read(*node)), Rows({"10", "10", "10", "11", "11", "11", "12", "12", "12"})) << table;
    EXPECT_EQ(Describe(*node->Filter->Root()), "BETWEEN(a,10,12.5)") << "the record test stays whole";
  }
}

TEST_F(IndexRanges, DateTimeBoundsOfADateFieldAreAnsweredByTheIndexAlone) {
  // Row a holds day a of May 2024; the bounds fall at 10:30 or at midnight.
  std::vector<Row> rows = {{"0", "NULL"}};
  for (int day = 1; day <= 31; ++day) rows.push_back({std::to_string(day), std::to_string(day) + "/05/2024"});
  for (int i = 100; i < 400; ++i) rows.push_back({std::to_string(i), "01/01/2023"});
  const std::vector<ColumnSpec> columns = {{"a", adtInteger}, {"d", adtDate}};
  CreateTable("plain", columns, rows);
  CreateTable("up", columns, rows, {Index("ByD", "d")});
  CreateTable("down", columns, rows, {Index("ByD", "d", 0, "d")});
  TVTRSQLParams params;
  const auto add = [&](const char* name, int day, double hours) {
    TVTRSQLParam& param = params.AddParam();
    param.SetName(name);
    param.SetAsDateTime(EncodeDate(2024, 5, day) + hours / 24);
  };
  add("from", 9, 10.5);
  add("to", 12, 10.5);
  add("midnight", 10, 0);
  add("noon", 12, 12);
  // A range moved to whole days steps only on its rows' keys; BETWEEN's
  // record test goes with it, while the comparisons, whose NULLs compare
  // raw, stay in theirs.
  struct Case {
    const char* where;
    Rows rows;
    int keys_scanned;   // -1: no range is scanned
    bool reads_records;
  };
  const Case cases[] = {
      {"d BETWEEN :from AND :to", {"10", "11", "12"}, 3, false},
      {"d BETWEEN :midnight AND :to", {"10", "11", "12"}, 3, false},
      {"d BETWEEN :to AND :from", {}, -1, false},
      {"d BETWEEN :from AND NULL", {}, -1, false},
      {"d >= :from AND d < :to", {"10", "11", "12"}, 3, true},
      {"d > :from AND d <= :noon", {"10", "11", "12"}, 3, true},
      {"d > :midnight AND d < :noon", {"11", "12"}, 2, true},
      {":to > d AND :from < d", {"10", "11", "12"}, 3, true},
      {"d = :from", {}, 1, true},
      {"d = :midnight", {"10"}, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sorted(Where("plain", c.where, &params)), Sorted(c.rows)) << c.where;
    for (const char* table : {"up", "down"}) {
      TVTRSearchTrace trace;
      auto node = ExecuteTraced(table, c.where, "a", trace, &params);
      CursorOf(*node).TableData->SearchTrace = nullptr;
      EXPECT_EQ(Sorted(Read(*node)), Sorted(c.rows)) << table << ": " << c.where;
      if (c.keys_scanned < 0) continue;
      EXPECT_GE(trace.IndexID, 0) << table << ": " << c.where;
      EXPECT_EQ(trace.KeysScanned, c.keys_scanned) << table << ": " << c.where;
      EXPECT_EQ(trace.RecordsRead > 0, c.reads_records) << table << ": " << c.where;
    }
  }
}

}  // namespace
