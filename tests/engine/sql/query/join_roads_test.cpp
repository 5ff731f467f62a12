// A join whose inner table has an index on the join key, and many times the
// rows of the outer table, searches it for each outer row instead of sorting
// both inputs: every statement must give the rows of the same statement over
// copies of the tables without indexes (which merge sorted inputs), in the
// order its ORDER BY fixes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/access/LocalCursor.h"
#include "engine/storage/table/TableData.h"
#include "engine/storage/temp/TemporaryMemoryBudget.h"
#include "platform/db/Params.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/engine/sql/query/SelectFixture.h"

namespace {

using Rows = std::vector<std::string>;

// Keys with Thai text, NULLs, keys longer than an index keeps whole that
// share their first 20 bytes, a key with a trailing space, keys that differ
// only in case and keys no donor has.
const char* const kLineKeys[] = {"C1",   "ก2",  "C3", "NULL", "ข5", "C9", "LONG-KEY-SHARED-PREFIX-1",
                                 "LONG-KEY-SHARED-PREFIX-2", "c1", "C1 ", "เก"};
const char* const kDonorKeys[] = {"C1", "ก2", "ก2", "C3", "NULL", "C7", "LONG-KEY-SHARED-PREFIX-2",
                                  "LONG-KEY-SHARED-PREFIX-1", "c1", "เก", "เก", "LONG-KEY-SHARED-PREFIX-3"};

class JoinRoads : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    std::vector<std::vector<std::string>> lines, donors;
    for (int n = 0; n < 90; ++n) {
      const int day = 1 + (n * 5) % 13;
      lines.push_back({kLineKeys[(n * 7) % std::size(kLineKeys)], (day < 10 ? "0" : "") + std::to_string(day) + "/03/2026",
                       std::to_string(n), std::to_string(n % 4)});
    }
    for (size_t d = 0; d < std::size(kDonorKeys); ++d)
      donors.push_back({kDonorKeys[d], std::to_string(d), "name" + std::to_string(d), std::to_string(d % 4)});
    // Donors no line names: the register is many times larger than the
    // lines, as where searching it pays.
    for (int d = 100; d < 900; ++d)
      donors.push_back({"F" + std::to_string(d), std::to_string(d), "name" + std::to_string(d), std::to_string(d % 4)});
    const std::string line_columns = "cust_no VARCHAR(30), bill_date DATE, n INTEGER, k INTEGER";
    const std::string donor_columns = "cust_no VARCHAR(30), d INTEGER, name VARCHAR(20), k INTEGER";
    for (const char* suffix : {"", "_plain"}) {
      MakeTable(std::string("lines") + suffix, line_columns, lines);
      MakeTable(std::string("donors") + suffix, donor_columns, donors);
      MakeTable(std::string("unique_donors") + suffix, donor_columns, UniqueRows(donors));
      MakeTable(std::string("nocase_donors") + suffix, donor_columns, donors);
      MakeTable(std::string("pair_donors") + suffix, donor_columns, donors);
    }
    Run("CREATE INDEX lines_day ON lines (bill_date)");
    Run("CREATE INDEX lines_cust ON lines (cust_no)");
    Run("CREATE INDEX donors_cust ON donors (cust_no)");
    Run("CREATE INDEX donors_down ON donors (d DESC)");
    Run("CREATE UNIQUE INDEX unique_donors_cust ON unique_donors (cust_no)");
    Run("CREATE INDEX nocase_donors_cust ON nocase_donors (cust_no NOCASE)");
    Run("CREATE UNIQUE INDEX pair_donors_key ON pair_donors (cust_no, d)");
  }

  // One row per key, the NULL key kept.
  static std::vector<std::vector<std::string>> UniqueRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::vector<std::string>> unique;
    for (const auto& row : rows)
      if (std::ranges::none_of(unique, [&](const auto& kept) { return kept[0] == row[0] && row[0] != "NULL"; }))
        unique.push_back(row);
    return unique;
  }

  // The statement's rows over the indexed tables and over the plain copies
  // ("%" stands where a table name takes the suffix).
  std::pair<Rows, Rows> BothRoads(const std::string& statement) {
    return {RowsFor(On(statement, "")), RowsFor(On(statement, "_plain"))};
  }

  static std::string On(const std::string& statement, const std::string& suffix) {
    std::string sql;
    for (const char c : statement) sql += c == '%' ? suffix : std::string(1, c);
    return sql;
  }
};

TEST_F(JoinRoads, EveryJoinGivesTheRowsOfTheMergedInputs) {
  const char* const statements[] = {
      // inner joins, written both ways, with a unique and a non-unique inner index
      "SELECT n, d FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no ORDER BY n, d",
      "SELECT n, d FROM donors%, lines% WHERE donors%.cust_no = lines%.cust_no ORDER BY n, d",
      "SELECT n, d, name FROM lines% JOIN unique_donors% u ON lines%.cust_no = u.cust_no ORDER BY n",
      "SELECT n, d FROM lines% JOIN donors% ON lines%.cust_no = donors%.cust_no "
      "WHERE bill_date BETWEEN '03/03/2026' AND '09/03/2026' ORDER BY n, d",
      "SELECT lines%.*, d FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no AND d > 3 ORDER BY n, d",
      // two key pairs, the second one checked on each found row
      "SELECT n, d FROM lines% JOIN donors% ON lines%.cust_no = donors%.cust_no AND lines%.k = donors%.k "
      "ORDER BY n, d",
      "SELECT n, d FROM lines% JOIN donors% ON lines%.k = donors%.k AND lines%.cust_no = donors%.cust_no "
      "ORDER BY n, d",
      // left joins: rows without a match and with NULL keys keep NULLs
      "SELECT n, d FROM lines% LEFT JOIN donors% ON lines%.cust_no = donors%.cust_no ORDER BY n, d",
      "SELECT n, d FROM lines% LEFT JOIN unique_donors% ON lines%.cust_no = unique_donors%.cust_no ORDER BY n, d",
      "SELECT n, d FROM lines% LEFT JOIN donors% ON lines%.cust_no = donors%.cust_no AND donors%.d > 5 "
      "ORDER BY n, d",
      "SELECT d, n FROM donors% LEFT JOIN lines% ON donors%.cust_no = lines%.cust_no ORDER BY d, n",
      "SELECT n, d FROM lines% LEFT JOIN donors% ON lines%.cust_no = donors%.cust_no "
      "WHERE bill_date > '10/03/2026' ORDER BY n, d",
      // no ORDER BY, and an ORDER BY of the inner table
      "SELECT COUNT(*) FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no",
      "SELECT d, n FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no ORDER BY d DESC, n",
      // a unique index of two columns holds several records of one key of its first
      "SELECT n, d FROM lines% JOIN pair_donors% p ON lines%.cust_no = p.cust_no ORDER BY n, d",
      // an index ignoring case must not pair keys that "=" tells apart
      "SELECT n, d FROM lines% JOIN nocase_donors% c ON lines%.cust_no = c.cust_no ORDER BY n, d",
      // DISTINCT, and an order the walked index does not give
      "SELECT DISTINCT d FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no ORDER BY d",
      "SELECT n, d FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no ORDER BY bill_date DESC, n, d",
  };
  for (const char* statement : statements) {
    const auto [searched, merged] = BothRoads(statement);
    EXPECT_EQ(searched, merged) << statement;
    EXPECT_FALSE(merged.empty()) << statement;
  }
  EXPECT_EQ(RowsFor("SELECT n, d FROM lines, donors WHERE lines.cust_no = donors.cust_no AND n > 1000"), Rows{});
}

TEST_F(JoinRoads, AnOuterKeyMadeNullPairsWithNothingThoughItsBytesHoldAKeyFoundBefore) {
  // The lines of "C1" after the first few lose their key: each still holds
  // the bytes of a key the look-up kept what it found under.
  for (const char* suffix : {"", "_plain"})
    Run(On("UPDATE lines% SET cust_no = NULL WHERE cust_no = 'C1' AND n > 40", suffix));
  const char* const statements[] = {
      "SELECT n, d FROM lines% JOIN unique_donors% u ON lines%.cust_no = u.cust_no ORDER BY n",
      "SELECT n, d FROM lines% LEFT JOIN unique_donors% u ON lines%.cust_no = u.cust_no ORDER BY n",
  };
  for (const char* statement : statements) {
    const auto [searched, merged] = BothRoads(statement);
    EXPECT_EQ(searched, merged) << statement;
  }
  EXPECT_EQ(RowsFor("SELECT COUNT(*) FROM lines WHERE cust_no IS NULL AND n IN (44, 55, 66, 77, 88)"), Rows{"5"});
}

TEST_F(JoinRoads, TheReportWalksTheDateIndexAndSearchesEachDonor) {
  const std::string statement =
      "SELECT bill_date, n, d, name FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no "
      "AND (lines%.bill_date BETWEEN :lo AND :hi) ORDER BY bill_date";
  const auto open = [&](const std::string& suffix) {
    query_->Close();
    query_->SQL().SetText(On(statement, suffix));
    query_->ParamByName("lo")->SetAsDateTime(EncodeDate(2026, 3, 2) + 10.5 / 24);
    query_->ParamByName("hi")->SetAsDateTime(EncodeDate(2026, 3, 11) + 10.5 / 24);
    query_->Open();
    return RowsOf(*query_);
  };
  const Rows merged = open("_plain");
  const TVTRSearchTrace trace = TraceOf("donors", [&] { (void)open(""); });
  const Rows searched = RowsOf(*query_);
  query_->Close();
  // Rows of one day may come in another order; the days come in order.
  const auto days = [](const Rows& rows) {
    Rows days;
    for (const std::string& row : rows) days.push_back(row.substr(0, row.find('|')));
    return days;
  };
  EXPECT_EQ(days(searched), days(merged));
  EXPECT_TRUE(std::ranges::is_sorted(days(searched), {}, [](const std::string& day) {
    return day.substr(6, 4) + day.substr(3, 2) + day.substr(0, 2);
  }));
  Rows sorted_searched = searched, sorted_merged = merged;
  std::ranges::sort(sorted_searched);
  std::ranges::sort(sorted_merged);
  EXPECT_EQ(sorted_searched, sorted_merged);
  EXPECT_GT(merged.size(), 10u);
  EXPECT_EQ(trace.StartComparison, scEqual) << "each donor found through the key index";
  EXPECT_EQ(trace.StartKeyFieldCount, 1);
  EXPECT_LE(trace.RecordsRead, 2);
}

TEST_F(JoinRoads, AnInnerTableTheCacheHoldsIsSearchedFromAnOuterTableOfAnySize) {
  // The donors are nine times the lines: walking them and searching the
  // lines pays only while the lines' records stay in the page cache.
  const std::string statement =
      "SELECT d, n FROM donors% LEFT JOIN lines% ON donors%.cust_no = lines%.cust_no ORDER BY d, n";
  const Rows merged = RowsFor(On(statement, "_plain"));
  auto lines = Table("lines");
  lines->Open();
  TVTRPageManager& pages = *static_cast<TVTRLocalCursor*>(lines->Handle())->TableData->PageManager;
  const int32_t capacity = pages.CacheCapacity();
  for (const int32_t cached_pages : {capacity, 1}) {
    pages.SetCacheCapacity(cached_pages);
    const ScopeExit restored([&]() noexcept { pages.SetCacheCapacity(capacity); });
    Rows searched;
    const TVTRSearchTrace trace = TraceOf("lines", [&] { searched = RowsFor(On(statement, "")); });
    EXPECT_EQ(searched, merged) << cached_pages;
    EXPECT_EQ(trace.StartComparison == scEqual && trace.StartKeyFieldCount == 1, cached_pages == capacity)
        << "the lines searched by their donor number with " << cached_pages << " cached pages";
  }
  EXPECT_GT(merged.size(), 800u);
}

TEST_F(JoinRoads, AFilteredTableReadWholeIsSearchedOnceAndWalkedThroughItsCollectedRows) {
  // Searched (the lines walked) and merged (the lines sorted after their filter).
  for (const char* donors : {"donors", "donors_plain"}) {
    const std::string sql = std::string("SELECT n, d FROM lines, ") + donors + " WHERE lines.cust_no = " + donors +
                            ".cust_no AND lines.bill_date BETWEEN '02/03/2026' AND '12/03/2026' ORDER BY n, d";
    const TVTRSearchTrace trace = TraceOf("lines", [&] { EXPECT_FALSE(RowsFor(sql).empty()); });
    EXPECT_EQ(trace.Strategy, TVTRSearchStrategy::kRecordBitmap) << donors;
  }
}

TEST_F(JoinRoads, AResultSortedPastTheMemoryBudgetComesInTheOrderOfOneSortedWithinIt) {
  // Sort keys with ties, NULLs, Thai text, descending columns and a key cut
  // to its first bytes; past the budget the sort index takes its keys in
  // sorted runs, within it all at once.
  const char* const statements[] = {
      "SELECT bill_date, n, d, name FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no "
      "ORDER BY bill_date",
      "SELECT n, d, name, k FROM lines%, donors% WHERE lines%.cust_no = donors%.cust_no ORDER BY k DESC, name",
      "SELECT lines%.cust_no, n, d FROM lines% LEFT JOIN donors% ON lines%.cust_no = donors%.cust_no "
      "ORDER BY lines%.cust_no DESC, bill_date",
      "SELECT name, n FROM donors% LEFT JOIN lines% ON donors%.cust_no = lines%.cust_no "
      "WHERE d < 120 ORDER BY name DESC, n",
  };
  std::vector<Rows> within;
  for (const char* statement : statements)
    for (const char* suffix : {"", "_plain"}) within.push_back(RowsFor(On(statement, suffix)));
  std::vector<Rows> past;
  {
    SetTemporaryMemoryBudget(1024);
    const ScopeExit measured_again([]() noexcept { SetTemporaryMemoryBudget(0); });
    for (const char* statement : statements)
      for (const char* suffix : {"", "_plain"}) past.push_back(RowsFor(On(statement, suffix)));
  }
  for (size_t i = 0; i < within.size(); ++i) {
    EXPECT_EQ(past[i], within[i]) << statements[i / 2];
    EXPECT_GT(within[i].size(), 60u) << statements[i / 2];
  }
}

}  // namespace
