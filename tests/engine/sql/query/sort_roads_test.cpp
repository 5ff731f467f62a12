// The roads a sorted SELECT takes without walking a whole stored table in
// an index's order: a filtered table sorts only the rows its filter leaves
// (alone or as the input of a join), and TOP n walks a stored index that
// gives its order, forwards or backwards. Each road must give exactly the
// rows, order and names of the road that indexes the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/access/LocalCursor.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/table/TableData.h"
#include "tests/engine/sql/query/SelectFixture.h"

namespace {

using Rows = std::vector<std::string>;

// Names of Thai words whose collation order differs from their byte order,
// with Latin letters, digits and a tone mark among them.
const char* const kNames[] = {"เก", "กา", "ก่า", "ข", "a", "B", "10", "9", "ค", "NULL"};

class SortRoads : public SelectTest {
 protected:
  // The field names, then every row.
  Rows Result(const std::string& sql, bool live) {
    query_->SetRequestLive(live);
    Rows result = OpenRows(sql);
    Rows names = FieldNames();
    query_->Close();
    query_->SetRequestLive(false);
    result.insert(result.begin(), Join(names));
    return result;
  }

  // The temporary indexes any session made over the stored table while the
  // table component held it open.
  static int TemporaryIndexesOn(TVTRTable& table) {
    const TVTRIndexDefs& defs =
        static_cast<TVTRLocalCursor&>(*table.Handle()).TableData->IndexManager->IndexDefs;
    int count = 0;
    for (int32_t i = 0; i < defs.GetCount(); ++i) count += defs.GetIndexDef(i).Temporary ? 1 : 0;
    return count;
  }

  static std::string Join(const Rows& names) {
    std::string joined;
    for (const std::string& name : names) joined += name + ";";
    return joined;
  }
};

TEST_F(SortRoads, AFilteredTableGivesTheRowsOfTheWholeTableSort) {
  // Bill numbers with NULLs and a Thai one; sort keys with ties and NULLs.
  const char* const bills[] = {"B1", "B2", "B3", "NULL", "ก1", "B2"};
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 60; ++i)
    rows.push_back({bills[i % 6], i % 7 == 3 ? "NULL" : std::to_string((i * 5) % 9), kNames[i % 10],
                    std::to_string(i % 4), std::to_string(i)});
  const std::string columns = "bill_no VARCHAR(11), bill_id INTEGER, name VARCHAR(20), qty INTEGER, n INTEGER";
  MakeTable("lines", columns, rows);
  Run("CREATE INDEX lines_bill ON lines (bill_no)");
  MakeTable("nolines", columns, {});
  Run("CREATE INDEX nolines_bill ON nolines (bill_no)");

  const char* const statements[] = {
      "SELECT * FROM lines WHERE bill_no = 'B2' ORDER BY bill_id",
      "SELECT * FROM lines WHERE bill_no = 'B2' ORDER BY bill_id DESC, name",
      "SELECT name, bill_id, n FROM lines WHERE bill_no = 'B3' ORDER BY name DESC",
      "SELECT bill_id, name, n FROM lines WHERE bill_no LIKE 'B%' ORDER BY 2, 1",
      "SELECT bill_id AS x, name, n FROM lines WHERE bill_no = 'ก1' ORDER BY x DESC",
      "SELECT n FROM lines WHERE bill_no IS NULL ORDER BY bill_id, name",
      "SELECT * FROM lines WHERE qty > 1 AND bill_no <> 'B1' ORDER BY name, bill_id",
      "SELECT * FROM lines WHERE bill_no = 'none' ORDER BY bill_id",
      "SELECT * FROM nolines WHERE bill_no = 'B1' ORDER BY bill_id",
  };
  std::vector<Rows> results;
  {
    // Held open, the table keeps the temporary indexes made over it.
    auto held = Table("lines");
    held->Open();
    for (const char* sql : statements) results.push_back(Result(sql, false));
    EXPECT_EQ(TemporaryIndexesOn(*held), 0) << "only the filtered rows were sorted";
  }
  // Each live result indexes the whole table anew, its index gone with it
  // (a wider index left by another statement would order the ties).
  for (size_t i = 0; i < std::size(statements); ++i)
    EXPECT_EQ(results[i], Result(statements[i], true)) << statements[i];
  EXPECT_EQ(results[0].size(), 21u) << "B2 has twenty lines";
  EXPECT_EQ(results[7], Rows{"bill_no;bill_id;name;qty;n;"});
}

TEST_F(SortRoads, TopWalksAUniqueIndexEitherWayAndStopsAfterItsRows) {
  const std::string columns = "code VARCHAR(11), amount INTEGER";
  std::vector<std::vector<std::string>> rows = {{"NULL", "0"}};
  for (int i = 0; i < 40; ++i) {
    const std::string serial = std::to_string(1000 + (i * 17) % 40);
    rows.push_back({(i % 3 == 0 ? "ก" : i % 3 == 1 ? "HEAD" : "HEAE") + serial, std::to_string(i % 5)});
  }
  for (const char* name : {"series", "unindexed"}) MakeTable(name, columns, rows);
  MakeTable("noseries", columns, {});
  Run("CREATE UNIQUE INDEX series_code ON series (code)");
  Run("CREATE UNIQUE INDEX noseries_code ON noseries (code)");

  const char* const statements[] = {
      "SELECT TOP 1 code FROM %s WHERE code LIKE 'HEAD%%' ORDER BY code DESC",
      "SELECT TOP 1 code FROM %s ORDER BY code DESC",
      "SELECT TOP 3 code, amount FROM %s WHERE code LIKE 'ก%%' ORDER BY code DESC",
      "SELECT TOP 60 * FROM %s ORDER BY code DESC",
      "SELECT TOP 60 * FROM %s WHERE code LIKE 'HEAD%%' ORDER BY code DESC",
      "SELECT TOP 2, 3 code FROM %s ORDER BY code DESC",
      "SELECT TOP 2 code FROM %s WHERE amount > 2 ORDER BY code",
      "SELECT TOP 1 code FROM %s WHERE code LIKE 'NONE%%' ORDER BY code DESC",
  };
  const auto on = [](const char* statement, const char* table) {
    char sql[200];
    std::snprintf(sql, sizeof sql, statement, table);
    return std::string(sql);
  };
  std::vector<Rows> results;
  {
    auto held = Table("series");
    held->Open();
    for (const char* statement : statements) results.push_back(Result(on(statement, "series"), false));
    EXPECT_EQ(TemporaryIndexesOn(*held), 0) << "TOP walked the unique index";
  }
  for (size_t i = 0; i < std::size(statements); ++i)
    EXPECT_EQ(results[i], Result(on(statements[i], "unindexed"), false)) << statements[i];
  EXPECT_EQ(results[0], (Rows{"code;", "HEAD1039"}));
  EXPECT_EQ(results[3].size(), 42u) << "every row, the NULL one included";
  EXPECT_EQ(Result(on(statements[1], "noseries"), false), Rows{"code;"});
}

TEST_F(SortRoads, AJoinOfFilteredTablesGivesEveryPairOnce) {
  struct Line {
    std::optional<std::string> cust_no;
    int day, n;
  };
  struct Donor {
    std::optional<std::string> cust_no;
    int d;
  };
  // Keys with Thai text, NULLs, a key two donors share and keys no donor has.
  const char* const keys[] = {"C1", "ก2", "C3", "NULL", "ข5", "C9"};
  std::vector<Line> lines;
  std::vector<std::vector<std::string>> line_rows;
  for (int n = 0; n < 48; ++n) {
    const std::string key = keys[(n * 7) % 6];
    const int day = (n * 5) % 11;
    lines.push_back({key == "NULL" ? std::nullopt : std::optional(key), day, n});
    line_rows.push_back({key, std::to_string(day), std::to_string(n)});
  }
  const std::vector<Donor> donors = {{"C1", 1}, {"ก2", 2}, {"ก2", 3}, {"C3", 4}, {std::nullopt, 5}, {"C7", 6}};
  std::vector<std::vector<std::string>> donor_rows;
  for (const Donor& donor : donors) donor_rows.push_back({donor.cust_no.value_or("NULL"), std::to_string(donor.d)});
  MakeTable("lines", "cust_no VARCHAR(10), day INTEGER, n INTEGER", line_rows);
  MakeTable("donors", "cust_no VARCHAR(10), d INTEGER", donor_rows);
  Run("CREATE INDEX lines_day ON lines (day)");
  Run("CREATE INDEX lines_cust ON lines (cust_no)");
  Run("CREATE INDEX donors_cust ON donors (cust_no)");

  // The pairs the join must give, "n|d" with NULL for a missing side, in
  // the order of n and d.
  const auto pairs = [&](const std::function<bool(const Line&)>& line_kept,
                         const std::function<bool(const Donor&)>& donor_kept, bool keep_lines, bool keep_donors) {
    std::vector<std::pair<int, int>> found;
    std::vector<bool> donor_met(donors.size(), false);
    for (const Line& line : lines) {
      if (!line_kept(line)) continue;
      bool met = false;
      for (size_t i = 0; i < donors.size(); ++i) {
        if (!donor_kept(donors[i]) || !line.cust_no || line.cust_no != donors[i].cust_no) continue;
        found.emplace_back(line.n, donors[i].d);
        met = donor_met[i] = true;
      }
      if (!met && keep_lines) found.emplace_back(line.n, -1);
    }
    for (size_t i = 0; i < donors.size(); ++i)
      if (keep_donors && !donor_met[i] && donor_kept(donors[i])) found.emplace_back(-1, donors[i].d);
    std::ranges::sort(found);
    Rows rows = {"n;d;"};
    const auto text = [](int value) { return value < 0 ? std::string("NULL") : std::to_string(value); };
    for (const auto& [n, d] : found) rows.push_back(text(n) + "|" + text(d));
    return rows;
  };
  const auto any_line = [](const Line&) { return true; };
  const auto any_donor = [](const Donor&) { return true; };
  const auto some_days = [](const Line& line) { return line.day >= 3 && line.day <= 7; };
  const auto late = [](const Line& line) { return line.day > 5; };
  const auto high_donors = [](const Donor& donor) { return donor.d > 2; };

  EXPECT_EQ(Result("SELECT n, d FROM lines, donors WHERE lines.cust_no = donors.cust_no "
                   "AND lines.day BETWEEN 3 AND 7 ORDER BY n, d", false),
            pairs(some_days, any_donor, false, false));
  EXPECT_EQ(Result("SELECT n, d FROM lines JOIN donors ON lines.cust_no = donors.cust_no "
                   "WHERE lines.day > 5 AND donors.d > 2 ORDER BY n, d", false),
            pairs(late, high_donors, false, false));
  EXPECT_EQ(Result("SELECT n, d FROM lines LEFT JOIN donors ON lines.cust_no = donors.cust_no "
                   "WHERE lines.day > 5 ORDER BY n, d", false),
            pairs(late, any_donor, true, false));
  EXPECT_EQ(Result("SELECT n, d FROM lines FULL JOIN donors ON lines.cust_no = donors.cust_no ORDER BY n, d", false),
            pairs(any_line, any_donor, true, true));
  EXPECT_EQ(Result("SELECT n, d FROM lines, donors WHERE lines.cust_no = donors.cust_no AND lines.day > 99 "
                   "ORDER BY n, d", false),
            Rows{"n;d;"});
}

}  // namespace
