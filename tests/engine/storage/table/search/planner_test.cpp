/*
 * Tests that the table search planner picks the expected plan and still returns the right rows.
 * Each test builds a table through the TableFixture helpers and inserts rows through a cursor. It
 * then sets an index order, a filter or a range, and runs a count, walk, fetch or Locate. It
 * checks both the rows found and the TVTRSearchTrace the table filled in. Planner's Trace() points
 * the table's SearchTrace at a trace owned by the fixture, so tests read plan choices, comparisons
 * and read counts from it after the search. The last test checks random filters on an indexed
 * table against a plain table and against the rows evaluated directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "tests/engine/storage/table/TableTestSupport.h"

namespace {

// Adds the trace hook to TableFixture. Every test here calls Trace() only after CreateTable has
// made the table the trace is attached to.
class Planner : public TableFixture {
 protected:
  // The trace of the searches that follow.
  TVTRSearchTrace& Trace() {
    // Setting the pointer again on each call is harmless. The returned reference stays valid for
    // the rest of the test because trace_ is a fixture member.
    table_->SearchTrace = &trace_;
    return trace_;
  }

  TVTRSearchTrace trace_;
};

TEST_F(Planner, AnEqualityOnAUniqueOneColumnIndexReadsOneKey) {
  CreateTable({"A", "B"}, {{"UA", {"A"}, true}});
  TableCursor& cursor = Cursor();
  for (int32_t a = 0; a < 300; ++a) ASSERT_TRUE(cursor.Insert({a, a % 7}));
  FakeExpression locate;
  // B >= 0 holds for every row, since B is a % 7 and so lies in 0..6. Only the A term narrows the
  // search, but the index holds no B, so testing B still needs the record.
  locate.ParseFilter(*cursor, "A = 157 AND B >= 0", false, false);
  const TVTRSearchTrace& trace = Trace();
  ASSERT_TRUE(table_->Locate(*cursor, &locate));
  EXPECT_EQ(cursor.Value(), 157);
  EXPECT_TRUE(trace.QuickPlan);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanIndexForStorageOrder);
  EXPECT_EQ(trace.StartComparison, scEqual);
  EXPECT_EQ(trace.KeysScanned, 1);
  EXPECT_EQ(trace.RecordsRead, 1);           // for B, which the index does not answer
  ASSERT_EQ(locate.Conjuncts().size(), 2u);  // the expression is whole again
}

TEST_F(Planner, WithoutAnIndexConditionTheSearchWalksEveryRecord) {
  CreateTable({"A", "B"}, {{"IA", {"A"}}});
  TableCursor& cursor = Cursor();
  for (int32_t a = 0; a < 50; ++a) ASSERT_TRUE(cursor.Insert({a, a % 5}));
  cursor.SetFilter("B = 3");
  const TVTRSearchTrace& trace = Trace();
  // a % 5 == 3 holds for a = 3, 8, …, 48: ten of the fifty rows. With no condition on indexed
  // field A, all fifty records are read to find them.
  EXPECT_EQ(table_->GetRecordCount(*cursor), 10);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanTable);
  EXPECT_EQ(trace.RecordsRead, 50);
}

TEST_F(Planner, ARangeOfAnIndexReadsOnlyTheKeysInRange) {
  CreateTable({"A", "B"}, {{"IA", {"A"}}});
  TableCursor& cursor = Cursor();
  // 7 and 1000 share no factor, so (a * 7) % 1000 gives each of 0..999 exactly once. The range
  // [100, 110) therefore holds exactly ten keys, and storage order is not key order.
  for (int32_t a = 0; a < 1000; ++a) ASSERT_TRUE(cursor.Insert({(a * 7) % 1000, 0}));
  const TVTRSearchTrace& trace = Trace();
  struct Case {
    const char* index;
    TVTRSearchStrategy strategy;
  };
  // With no cursor index the planner reads IA to find records for storage order; with IA as the
  // cursor's order it scans that index directly.
  for (const Case c : {Case{"", TVTRSearchStrategy::kScanIndexForStorageOrder},
                       Case{"IA", TVTRSearchStrategy::kScanCursorIndex}}) {
    SCOPED_TRACE(c.index);
    cursor.SetIndex(c.index);
    cursor.SetFilter("A >= 100 AND A < 110");
    EXPECT_EQ(table_->GetRecordCount(*cursor), 10);
    EXPECT_EQ(trace.Strategy, c.strategy);
    EXPECT_EQ(trace.StartComparison, scNotBefore);
    EXPECT_EQ(trace.EndComparison, scBefore);
    EXPECT_EQ(trace.KeysScanned, 10);
    // No record is read because the filter names only A, which the index keys answer.
    EXPECT_EQ(trace.RecordsRead, 0);
    std::vector<int32_t> values = cursor.WalkValues();
    // Storage order scatters the ten values, so only that case is sorted before comparing.
    if (!*c.index) std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
  }
  // Backward, the range starts at its upper end.
  cursor.SetFilter("A > 3 AND A < 7");
  cursor.Last();
  // Fetching backward from the end, the search starts just before 7 and ends just after 3, so the
  // first row returned is 6.
  ASSERT_EQ(cursor.Fetch(fmPrior), grOK);
  EXPECT_EQ(cursor.Value(), 6);
  EXPECT_EQ(trace.StartComparison, scBefore);
  EXPECT_EQ(trace.EndComparison, scAfter);
}

TEST_F(Planner, ASearchFromAnEndThroughAnotherIndexLeavesACompleteBitmap) {
  CreateTable({"A", "B"}, {{"IA", {"A"}}});
  TableCursor& cursor = Cursor();
  for (int32_t a = 0; a < 400; ++a) ASSERT_TRUE(cursor.Insert({a, 0}));
  cursor.SetFilter("A >= 10 AND A <= 12");
  cursor.First();
  const TVTRSearchTrace& trace = Trace();
  ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanIndexForStorageOrder);
  // After the first fetch the bitmap is complete, and the second fetch then takes its record from
  // the bitmap rather than searching the index again.
  EXPECT_TRUE(cursor->RecordBitmap->Complete);
  ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kRecordBitmap);
}

// A count of a view in index order whose filter reads only fields the
// index's keys hold whole tests the keys and reads no record; a filter
// reading any other field reads every record. Both see the same rows.
TEST_F(Planner, ACountWhoseFilterReadsOnlyTheCursorsKeysReadsNoRecord) {
  CreateTable({"A", "B", "C"}, {{"IAB", {"A", "B"}}, {"IBD", {"B"}, false, {true}}});
  TableCursor& cursor = Cursor();
  std::vector<std::array<std::optional<int32_t>, 3>> rows;
  for (int32_t n = 0; n < 300; ++n) {
    // B is null on every eleventh row and otherwise n % 7. C equals n, so it names the row
    // uniquely and serves as the value compared after the walk.
    rows.push_back({n % 30, n % 11 == 0 ? std::nullopt : std::optional<int32_t>(n % 7), n});
    ASSERT_TRUE(cursor.Insert({rows.back()[0], rows.back()[1], rows.back()[2]}));
  }
  // A null never differs from a constant, so rows with a null B fail B <> 4. Row n = 0, for
  // example, fails. This mirrors how the table treats <> on null.
  const auto differs = [](const std::optional<int32_t>& value, int32_t constant) {
    return value && *value != constant;
  };
  struct Case {
    const char* index;
    const char* filter;
    std::function<bool(const std::array<std::optional<int32_t>, 3>&)> passes;
    TVTRSearchStrategy strategy;
    int64_t records_read;
  };
  // The first two filters read only fields their index's keys hold, so keys alone decide and no
  // record is read. The last two read C, which IAB lacks, or A, which IBD lacks, so all 300
  // records are read.
  const std::vector<Case> cases = {
      {"IAB", "A <> 3 AND B <> 4", [&](const auto& row) { return differs(row[0], 3) && differs(row[1], 4); },
       TVTRSearchStrategy::kScanIndexKeys, 0},
      {"IBD", "B <> 4", [&](const auto& row) { return differs(row[1], 4); }, TVTRSearchStrategy::kScanIndexKeys, 0},
      {"IAB", "A <> 3 AND C <> 5", [&](const auto& row) { return differs(row[0], 3) && differs(row[2], 5); },
       TVTRSearchStrategy::kScanTable, 300},
      {"IBD", "A <> 3", [&](const auto& row) { return differs(row[0], 3); }, TVTRSearchStrategy::kScanTable, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + ": " + c.filter);
    cursor.SetIndex(c.index);
    cursor.SetFilter(c.filter);
    const TVTRSearchTrace& trace = Trace();
    const auto expected = static_cast<int64_t>(std::ranges::count_if(rows, c.passes));
    EXPECT_EQ(table_->GetRecordCount(*cursor), expected);
    EXPECT_EQ(trace.Strategy, c.strategy);
    EXPECT_EQ(trace.RecordsRead, c.records_read);
    // Field 2 is C. passing is built in n order and C equals n, so it is already ascending; only
    // the walk, which follows the index, needs sorting.
    std::vector<int32_t> walked = cursor.WalkValues(2);
    std::vector<int32_t> passing;
    for (const auto& row : rows)
      if (c.passes(row)) passing.push_back(*row[2]);
    std::ranges::sort(walked);
    EXPECT_EQ(walked, passing);
  }
}

// A look-up by a unique key stops at its hit and leaves no bitmap sized to
// the record's position, which grows with the file; counting still fills it.
TEST_F(Planner, AUniqueKeyLookUpLeavesTheBitmapEmptyUntilACountNeedsIt) {
  CreateTable({"A", "B"}, {{"UA", {"A"}, true}});
  TableCursor& cursor = Cursor();
  for (int32_t a = 0; a < 2000; ++a) ASSERT_TRUE(cursor.Insert({a, 0}));
  cursor.SetFilter("A = 1990");
  cursor.First();
  const TVTRSearchTrace& trace = Trace();
  ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  EXPECT_EQ(cursor.Value(), 1990);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanIndexForStorageOrder);
  // The single hit ends the search, and the bitmap has not been sized to the hit's record
  // position.
  EXPECT_EQ(cursor.Fetch(fmNext), grEOF);
  EXPECT_EQ(cursor->RecordBitmap->Bits.Size(), 0);
  EXPECT_FALSE(cursor->RecordBitmap->Complete);
  // Counting fills the bitmap, marks it complete and leaves exactly the one matching record in it.
  EXPECT_EQ(table_->GetRecordCount(*cursor), 1);
  EXPECT_TRUE(cursor->RecordBitmap->Complete);
  EXPECT_EQ(cursor->RecordBitmap->GetRecordCount(), 1);
}

// "A <= 5 AND A < 5" holds two upper bounds: they make no range, and a row
// with A = 5 must never pass.
class TwoUpperBounds : public Planner, public ::testing::WithParamInterface<const char*> {};

TEST_P(TwoUpperBounds, NeverPassA5) {
  const std::string index = GetParam();
  if (index.empty())
    CreateTable({"A", "B"});
  else
    CreateTable({"A", "B"}, {{index, {"A"}}});
  TableCursor& cursor = Cursor();
  // A = a % 10 gives ten rows for each of 0..9. A < 5 therefore passes 50 rows and excludes the
  // ten rows with A = 5.
  for (int32_t a = 0; a < 100; ++a) ASSERT_TRUE(cursor.Insert({a % 10, a}));
  for (const char* order : {"", "IA"}) {
    // IA can be the cursor's order only when the table has that index.
    if (*order && index.empty()) continue;
    cursor.SetIndex(order);
    // Both term orders are tried, since which bound comes first affects how the conditions are
    // merged.
    for (const char* filter : {"A <= 5 AND A < 5", "A < 5 AND A <= 5"}) {
      SCOPED_TRACE(std::string(order) + ": " + filter);
      cursor.SetFilter(filter);
      std::vector<int32_t> values = cursor.WalkValues();
      EXPECT_EQ(values.size(), 50u);
      EXPECT_EQ(std::count(values.begin(), values.end(), 5), 0);
      EXPECT_EQ(table_->GetRecordCount(*cursor), 50);
      EXPECT_EQ(Trace().EndComparison, scNone);
    }
  }
}

// Runs TwoUpperBounds once on a table without an index and once with IA on A.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, TwoUpperBounds, ::testing::Values("", "IA"));

TEST_F(Planner, ConditionsOnOneIndexMergeWhereOneImpliesTheOther) {
  CreateTable({"A", "B"}, {{"IA", {"A"}}});
  TableCursor& cursor = Cursor();
  for (int32_t a = 0; a < 20; ++a) ASSERT_TRUE(cursor.Insert({a, 0}));
  cursor.SetIndex("IA");
  const TVTRSearchTrace& trace = Trace();
  struct Case {
    const char* filter;
    int32_t conditions;                       // left once simplified, the filter itself included
    std::optional<TVTRScanComparison> start;  // of the one index condition left
    int64_t count;
  };
  // The counts over A = 0..19 are as follows. A > 3 AND A > 7 leaves one condition starting after
  // a key, and 8..19 gives twelve rows. A >= 5 AND A <= 5 and A = 4 AND A >= 2 each become one
  // equality. Only A <= 5 AND A < 5 keeps three conditions.
  for (const Case& c : {Case{"A <= 5 AND A < 5", 3, std::nullopt, 5},
                        Case{"A < 5 AND A <= 5", 2, scBefore, 5}, Case{"A >= 5 AND A <= 5", 2, scEqual, 1},
                        Case{"A > 3 AND A > 7", 2, scAfter, 12}, Case{"A = 4 AND A >= 2", 2, scEqual, 1}}) {
    SCOPED_TRACE(c.filter);
    cursor.SetFilter(c.filter);
    EXPECT_EQ(table_->GetRecordCount(*cursor), c.count);
    EXPECT_EQ(trace.ConditionCount, c.conditions);
    if (c.start) EXPECT_EQ(trace.StartComparison, *c.start);
    EXPECT_EQ(trace.EndComparison, scNone);
  }
  cursor.SetFilter("A > 7 AND A = 3");
  // The two terms cannot both hold, so the planner answers without reading any record.
  EXPECT_EQ(table_->GetRecordCount(*cursor), 0);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kNothingMatches);
  EXPECT_EQ(trace.RecordsRead, 0);
}

TEST_F(Planner, AStrictBoundLongerThanAnEqualityLeavesRoomBesideIt) {
  CreateTable({"A", "B"}, {{"IAB", {"A", "B"}}});
  TableCursor& cursor = Cursor();
  for (int32_t a = 4; a <= 6; ++a)
    for (int32_t b = 0; b < 4; ++b) ASSERT_TRUE(cursor.Insert({a, b}));
  cursor.SetIndex("IAB");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<int32_t> b_values;  // of the records with A = 5 the cursor sees
  };
  const auto range = [&](std::optional<std::vector<int32_t>> low, std::optional<std::vector<int32_t>> high,
                         bool exclusive) {
    const auto count = [](const auto& key) { return key ? static_cast<int32_t>(key->size()) : 0; };
    // A missing bound passes a null key and zero fields, leaving that end open. A bound's field
    // count is the length of its vector, so (5, 1) limits both A and B.
    cursor->SetRange(low ? cursor.Key(*low) : nullptr, high ? cursor.Key(*high) : nullptr, count(low),
                     count(high), exclusive, exclusive);
  };
  for (const Case& c : std::vector<Case>{
           {"> (5, 1) and = 5",
            [&] {
              range(std::vector<int32_t>{5, 1}, std::nullopt, true);
            },
            {2, 3}},
           {"< (5, 2) and = 5",
            [&] {
              range(std::nullopt, std::vector<int32_t>{5, 2}, true);
            },
            {0, 1}},
           {">= (5, 2), <= (5, 2) and = 5",
            [&] {
              range(std::vector<int32_t>{5, 2}, std::vector<int32_t>{5, 2}, false);
            },
            {2}},
       }) {
    SCOPED_TRACE(c.what);
    c.arrange();
    cursor.SetFilter("A = 5");
    // Field 1 is B. Each case lists the B values of the A = 5 records that lie inside the range.
    EXPECT_EQ(cursor.WalkValues(1), c.b_values);
    // The range is cancelled so the next case starts without one.
    cursor->CancelRange();
  }

  // A key search for A = 5 inside a range ending at (5, 1) or starting after it.
  cursor.SetFilter("");
  // The search key covers only A. It therefore equals every (5, b) entry, and the range decides
  // which of them the search lands on.
  cursor->SearchKey = cursor.Key({5});
  cursor->SearchKeyFieldCount = 1;
  range(std::nullopt, std::vector<int32_t>{5, 1}, true);
  // The range ends before (5, 1), so the first A = 5 entry inside it is (5, 0).
  ASSERT_TRUE(table_->GotoKey(*cursor, scEqual));
  ASSERT_EQ(cursor.Fetch(fmCurrent), grOK);
  EXPECT_EQ(cursor.Value(1), 0);
  cursor->CancelRange();
  // The range starts after (5, 1), so the first A = 5 entry inside it is (5, 2).
  range(std::vector<int32_t>{5, 1}, std::nullopt, true);
  ASSERT_TRUE(table_->GotoKey(*cursor, scEqual));
  ASSERT_EQ(cursor.Fetch(fmCurrent), grOK);
  EXPECT_EQ(cursor.Value(1), 2);
}

TEST_F(Planner, AnEqualitySearchInStorageOrderMovesOnFromARecordOutsideItsKey) {
  CreateTable({"A", "B"}, {{"IA", {"A"}}});
  TableCursor& cursor = Cursor();
  for (int32_t a : {5, 7, 5, 5}) ASSERT_TRUE(cursor.Insert({a, 0}));
  for (int32_t a = 100; a < 400; ++a) ASSERT_TRUE(cursor.Insert({a, 0}));  // so that the index pays
  // Storage order here is insertion order: ids[1] is the record with A = 7, and ids[2] and ids[3]
  // are the last two records with A = 5.
  const std::vector<TVTRRecordID> ids = cursor.Walk();
  cursor.SetFilter("A = 5");
  cursor->CurrentRecordID = ids[1];  // as another user may have changed the record the cursor stands on
  // Clearing both end flags makes the next fetch continue from ids[1], not from an end.
  cursor->Bof = false;
  cursor->Eof = false;
  const TVTRSearchTrace& trace = Trace();
  ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanIndexForStorageOrder);
  // The search goes on in storage order from the non-matching record and skips the first 5, which
  // lies before it.
  EXPECT_EQ(cursor->CurrentRecordID, ids[2]);
  ASSERT_EQ(cursor.Fetch(fmNext), grOK);
  EXPECT_EQ(cursor->CurrentRecordID, ids[3]);
  EXPECT_EQ(cursor.Fetch(fmNext), grEOF);
}

// A key set (an IN against values held in memory) searches each value's
// equal keys, and its records come in storage order; beside a bound on the
// same index it stays a set, and it is the plan only while it costs less than
// a walk and the cursor is in storage order.
TEST_F(Planner, AKeySetSearchesOnlyTheEntriesOfItsValues) {
  CreateTable({"A", "B"}, {{"IA", {"A"}}});
  TableCursor& cursor = Cursor();
  // 7 and 100 share no factor, so (b * 7) % 100 gives each A value 0..99 exactly ten times over
  // the 1000 rows. Three values therefore mean 30 keys.
  for (int32_t b = 0; b < 1000; ++b) ASSERT_TRUE(cursor.Insert({(b * 7) % 100, b}));
  // Lists, in storage order, the B of every row from least_b on whose A is in the given set.
  const auto b_of = [](std::initializer_list<int32_t> as, int32_t least_b) {
    std::vector<int32_t> bs;
    for (int32_t b = least_b; b < 1000; ++b)
      if (std::ranges::find(as, (b * 7) % 100) != as.end()) bs.push_back(b);
    return bs;
  };
  struct Case {
    const char* filter;
    std::vector<int32_t> b_values;  // in storage order
    TVTRScanComparison start;
    int64_t keys_scanned;
    int64_t records_read;
  };
  // Reading the cases: records are read only when some term is left to test after the keys, such
  // as B >= 500, A > 40 or the second set. The smaller set {3, 4} is the one searched, which gives
  // 20 keys. An equality reads ten keys.
  const Case cases[] = {
      {"A IN (97, 3, 50)", b_of({3, 50, 97}, 0), scEqualAny, 30, 0},
      {"A IN (97, 3, 50) AND B >= 500", b_of({3, 50, 97}, 500), scEqualAny, 30, 30},
      {"A IN (97, 3, 50) AND A > 40", b_of({50, 97}, 0), scEqualAny, 30, 30},
      {"A IN (3, 4) AND A IN (97, 3, 50)", b_of({3}, 0), scEqualAny, 20, 20},
      // The equality reads fewer keys; the set tests its records.
      {"A IN (97, 3, 50) AND A = 3", b_of({3}, 0), scEqual, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    cursor.SetFilter(c.filter);
    const TVTRSearchTrace& trace = Trace();
    EXPECT_EQ(table_->GetRecordCount(*cursor), static_cast<int64_t>(c.b_values.size()));
    EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanIndexForStorageOrder);
    EXPECT_EQ(trace.StartComparison, c.start);
    EXPECT_EQ(trace.KeysScanned, c.keys_scanned);
    EXPECT_EQ(trace.RecordsRead, c.records_read);
    EXPECT_EQ(cursor.WalkValues(1), c.b_values);
  }

  // A cursor in the index's order walks the index; its filter tests the set.
  cursor.SetIndex("IA");
  cursor.SetFilter("A IN (97, 3, 50)");
  const TVTRSearchTrace& trace = Trace();
  EXPECT_EQ(table_->GetRecordCount(*cursor), 30);
  EXPECT_NE(trace.StartComparison, scEqualAny);
  // In IA order, the ten rows of each value come together in ascending key order: 3, then 50, then
  // 97.
  std::vector<int32_t> in_order(10, 3);
  in_order.insert(in_order.end(), 10, 50);
  in_order.insert(in_order.end(), 10, 97);
  EXPECT_EQ(cursor.WalkValues(0), in_order);

  // A set that holds most keys costs more than a walk of the table.
  cursor.SetIndex("");
  std::string most = "A IN (0";
  for (int32_t a = 1; a < 80; ++a) most += ", " + std::to_string(a);
  // 80 values cover 800 of the 1000 rows, so the planner walks the table instead.
  cursor.SetFilter(most + ")");
  EXPECT_EQ(table_->GetRecordCount(*cursor), 800);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kScanTable);
}

TEST_F(Planner, ARangeThatAFilterContradictsFindsNothingWithoutReading) {
  CreateTable({"A", "B"}, {{"IA", {"A"}}});
  TableCursor& cursor = Cursor();
  for (int32_t a = 0; a < 10; ++a) ASSERT_TRUE(cursor.Insert({a, 0}));
  cursor.SetIndex("IA");
  // The range starts at A = 5, but the filter asks for A < 3, so no key can satisfy both.
  cursor->SetRange(cursor.Key({5}), nullptr, 1, 0, false, false);
  cursor.SetFilter("A < 3");
  const TVTRSearchTrace& trace = Trace();
  EXPECT_EQ(cursor.Fetch(fmNext), grEOF);
  EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kNothingMatches);
  EXPECT_EQ(trace.RecordsRead, 0);
}

// Random filters and ranges over a table with indexes answer what a table
// without them answers, and what the rows themselves say, in every order.
TEST_F(Planner, IndexesNeverChangeTheAnswer) {
  TestDiskTable& indexed = CreateTable(
      {"A", "B", "C"}, {{"IA", {"A"}}, {"IAB", {"A", "B"}}, {"IBD", {"B"}, false, {true}}}, "INDEXED");
  TestDiskTable& plain = CreateTable({"A", "B", "C"}, {}, "PLAIN");
  TableCursor& writer = Cursor(&indexed);
  TableCursor& plain_writer = Cursor(&plain);
  // The fixed seed makes each run build the same rows and filters.
  std::mt19937 random(23);
  std::vector<std::array<int32_t, 3>> rows;
  for (int i = 0; i < 400; ++i) {
    // A lies in 0..19, B in 0..7 and C in 0..3.
    rows.push_back({static_cast<int32_t>(random() % 20), static_cast<int32_t>(random() % 8),
                    static_cast<int32_t>(random() % 4)});
    ASSERT_TRUE(writer.Insert({rows.back()[0], rows.back()[1], rows.back()[2]}));
    ASSERT_TRUE(plain_writer.Insert({rows.back()[0], rows.back()[1], rows.back()[2]}));
  }
  const std::vector<TVTRRecordID> ids = writer.Walk();  // storage order is insertion order here

  static const char* const kFields[] = {"A", "B", "C"};
  static const char* const kOperators[] = {"=", "<>", "<", ">", "<=", ">="};
  // op is the position of the operator in kOperators.
  const auto holds = [](int32_t value, int op, int32_t constant) {
    switch (op) {
      case 0:
        return value == constant;
      case 1:
        return value != constant;
      case 2:
        return value < constant;
      case 3:
        return value > constant;
      case 4:
        return value <= constant;
      default:
        return value >= constant;
    }
  };
  struct Order {
    const char* index;
    std::function<bool(size_t, size_t)> before;  // row order in that index, ties by storage order
  };
  // Negating the fields of a descending index turns its order into plain ascending vector
  // comparison. For IBD, a row with B = 7 becomes -7 and so sorts first.
  const auto key = [&](size_t row, const std::vector<int>& fields, const std::vector<bool>& descending) {
    std::vector<int32_t> values;
    for (size_t i = 0; i < fields.size(); ++i)
      values.push_back(descending[i] ? -rows[row][fields[i]] : rows[row][fields[i]]);
    return values;
  };
  // Storage order is row order. Each index order compares keys and then breaks ties by row, which
  // makes every order total.
  const std::vector<Order> orders = {
      {"", [](size_t x, size_t y) { return x < y; }},
      {"IA",
       [&](size_t x, size_t y) {
         return std::pair(key(x, {0}, {false}), x) < std::pair(key(y, {0}, {false}), y);
       }},
      {"IAB",
       [&](size_t x, size_t y) {
         return std::pair(key(x, {0, 1}, {false, false}), x) < std::pair(key(y, {0, 1}, {false, false}), y);
       }},
      {"IBD",
       [&](size_t x, size_t y) {
         return std::pair(key(x, {1}, {true}), x) < std::pair(key(y, {1}, {true}), y);
       }},
  };

  TableCursor& cursor = Cursor(&indexed);
  TableCursor& plain_cursor = Cursor(&plain);
  for (int round = 0; round < 60; ++round) {
    std::ostringstream filter;
    std::vector<std::tuple<int, int, int32_t>> terms;
    // One to three terms are joined with AND.
    const int term_count = 1 + static_cast<int>(random() % 3);
    for (int t = 0; t < term_count; ++t) {
      const int field = static_cast<int>(random() % 3);
      const int op = static_cast<int>(random() % 6);
      // Constants reach one below and above each field's values: A runs from -1 to 20 and the
      // others from -1 to 7. This also tests bounds that match no key.
      const auto constant = static_cast<int32_t>(random() % (field == 0 ? 22 : 9)) - 1;
      terms.emplace_back(field, op, constant);
      filter << (t ? " AND " : "") << kFields[field] << ' ' << kOperators[op] << ' ' << constant;
    }
    std::vector<size_t> passing;
    // The rows that pass every term, found by brute force, are the answer every cursor must give.
    for (size_t r = 0; r < rows.size(); ++r)
      if (std::ranges::all_of(terms, [&](const auto& term) {
            return holds(rows[r][std::get<0>(term)], std::get<1>(term), std::get<2>(term));
          }))
        passing.push_back(r);
    SCOPED_TRACE(filter.str());

    plain_cursor.SetFilter(filter.str());
    std::vector<TVTRRecordID> plain_found = plain_cursor.Walk();
    // The plain table has no index, so it checks the filter evaluation by itself.
    ASSERT_EQ(plain_found.size(), passing.size());

    for (const Order& order : orders) {
      SCOPED_TRACE(order.index);
      cursor.SetIndex(order.index);
      cursor.SetFilter(filter.str());
      std::vector<size_t> expected = passing;
      // A range of the ascending indexes, on one or both of their fields.
      const int32_t range_fields = std::string(order.index) == "IA"    ? 1
                                   : std::string(order.index) == "IAB" ? 2
                                                                       : 0;
      if (range_fields > 0 && random() % 2 == 0) {
        const auto bound = [&](bool exclusive) {
          // The first bound field is A; for IAB, half the time B is added. A third of bounds are
          // left unused, which leaves that end open.
          std::vector<int32_t> values = {static_cast<int32_t>(random() % 20)};
          if (range_fields == 2 && random() % 2 == 0) values.push_back(static_cast<int32_t>(random() % 8));
          const bool used = random() % 3 != 0;
          SCOPED_TRACE(testing::Message() << "bound " << values[0] << (values.size() > 1 ? "," : "")
                                          << (values.size() > 1 ? values[1] : 0) << (exclusive ? " x" : ""));
          return std::pair(used ? std::optional(values) : std::nullopt, exclusive);
        };
        const auto [low, low_exclusive] = bound(random() % 2 == 0);
        const auto [high, high_exclusive] = bound(random() % 2 == 0);
        // Compares the row's leading fields with the bound and returns -1, 0 or 1. A one-field
        // bound of 5 compares equal to every row with A = 5, whatever its B.
        const auto compare = [&](size_t r, const std::vector<int32_t>& values) {
          for (size_t f = 0; f < values.size(); ++f)
            if (rows[r][f] != values[f]) return rows[r][f] < values[f] ? -1 : 1;
          return 0;
        };
        // (Bindings are captured by name in the init-captures: clang 14 captures none otherwise.)
        std::erase_if(expected, [&, &low = low, &high = high, low_open = low_exclusive,
                                 high_open = high_exclusive](size_t r) {
          const int to_low = low ? compare(r, *low) : 1;
          const int to_high = high ? compare(r, *high) : -1;
          // A row is dropped below the low bound or above the high one, or on a bound that
          // excludes itself. With an exclusive low (5, 2), row (5, 2) goes and (5, 3) stays.
          return to_low < 0 || (to_low == 0 && low_open) || to_high > 0 || (to_high == 0 && high_open);
        });
        cursor->SetRange(low ? cursor.Key(*low) : nullptr, high ? cursor.Key(*high) : nullptr,
                         low ? static_cast<int32_t>(low->size()) : 0,
                         high ? static_cast<int32_t>(high->size()) : 0, low_exclusive, high_exclusive);
      }
      // Ties between rows are ordered by row number, so stable_sort gives the cursor's exact order
      // for that index.
      std::stable_sort(expected.begin(), expected.end(), order.before);
      std::vector<TVTRRecordID> expected_ids;
      for (size_t r : expected) expected_ids.push_back(ids[r]);
      ASSERT_EQ(cursor.Walk(), expected_ids);
      std::vector<TVTRRecordID> backward = cursor.Walk(false);
      std::reverse(backward.begin(), backward.end());
      // Walking backward must give the same records in reverse.
      ASSERT_EQ(backward, expected_ids);
      cursor.SetFilter(filter.str());
      ASSERT_EQ(table_->GetRecordCount(*cursor), static_cast<int64_t>(expected_ids.size()));

      // The same filter given to Locate on a cursor without one finds the
      // first record of the order (within the range).
      cursor.SetFilter("");
      cursor.First();
      FakeExpression locate;
      locate.ParseFilter(*cursor, filter.str(), false, false);
      // Locate reports success exactly when the filtered walk found something, and it then stands
      // on that walk's first record.
      ASSERT_EQ(table_->Locate(*cursor, &locate), !expected_ids.empty());
      if (!expected_ids.empty()) ASSERT_EQ(cursor->CurrentRecordID, expected_ids.front());
      // The range is cancelled so the next order starts without one.
      cursor->CancelRange();
    }
  }
}

}  // namespace
