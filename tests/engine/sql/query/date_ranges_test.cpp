// Ranges of an indexed field (BETWEEN, and pairs of >= and <=) answered
// through the field's index: each must select exactly the rows the same
// condition selects on a table without the index, whatever the kind of the
// bounds (dates, date-times, text, NULL) and their order.
#include <gtest/gtest.h>

#include "platform/db/Params.h"
#include "platform/rtl/DateTime.h"
#include "tests/engine/sql/query/SelectFixture.h"

namespace {

using Rows = std::vector<std::string>;

class DateRanges : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    // Enough days beyond the cases that the planner takes the index; every
    // day twice and some days missing a date.
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 400; ++i) {
      const int day = 1 + i % 28;
      const std::string date = i % 37 == 5 ? "NULL" : std::string(day < 10 ? "0" : "") + std::to_string(day) + "/03/2026";
      rows.push_back({std::to_string(i), date, kWords[i % 6]});
    }
    const std::string columns = "n INTEGER, d DATE, w VARCHAR(10)";
    MakeTable("plain", columns, rows);
    MakeTable("indexed", columns, rows);
    Run("CREATE INDEX indexed_d ON indexed (d)");
    Run("CREATE INDEX indexed_w ON indexed (w)");
    MakeTable("falling", columns, rows);
    Run("CREATE INDEX falling_d ON falling (d DESC)");
  }

  static constexpr const char* kWords[] = {"กา", "เก", "ข", "a", "B", "ก่า"};
};

// How a case sets a bound.
struct Bound {
  enum Kind { kDate, kDateTime, kText, kNull, kNumber } kind;
  int day = 0;          // of March 2026
  double fraction = 0;  // of the day, for date-times
  const char* text = "";
};

void SetBound(TParam& param, const Bound& bound) {
  switch (bound.kind) {
    case Bound::kDate:
      param.SetAsDate(EncodeDate(2026, 3, bound.day));
      break;
    case Bound::kDateTime:
      param.SetAsDateTime(EncodeDate(2026, 3, bound.day) + bound.fraction);
      break;
    case Bound::kText:
      param.SetAsString(bound.text);
      break;
    case Bound::kNull:
      param.Clear();
      break;
    case Bound::kNumber:
      param.SetAsFloat(EncodeDate(2026, 3, bound.day) + bound.fraction);
      break;
  }
}

TEST_F(DateRanges, AnIndexedRangeSelectsTheRowsOfTheUnindexedTable) {
  struct Case {
    Bound lo, hi;
  };
  const Case cases[] = {
      {{Bound::kDate, 3}, {Bound::kDate, 9}},                             // bounds equal to stored dates
      {{Bound::kDateTime, 2, 10.5 / 24}, {Bound::kDateTime, 9, 10.5 / 24}},  // the report's bounds
      {{Bound::kDateTime, 3, 0}, {Bound::kDateTime, 9, 0}},               // date-times at midnight
      {{Bound::kDateTime, 3, 0.999}, {Bound::kDateTime, 3, 0.9999}},      // within one day: nothing
      {{Bound::kDate, 9}, {Bound::kDate, 3}},                             // reversed bounds
      {{Bound::kDate, 12}, {Bound::kDate, 12}},                           // one day
      {{Bound::kNull}, {Bound::kDate, 9}},                                // NULL bounds
      {{Bound::kDate, 3}, {Bound::kNull}},
      {{Bound::kDate, 29}, {Bound::kDate, 31}},                           // past every stored date
      {{Bound::kText, 0, 0, "03/03/2026"}, {Bound::kText, 0, 0, "09/03/2026"}},  // text bounds
      {{Bound::kNumber, 3, 0.5}, {Bound::kNumber, 9, 0.25}},              // numbers
  };
  const char* const conditions[] = {
      "d BETWEEN :lo AND :hi",
      "d >= :lo AND d <= :hi",
      "d > :lo AND d < :hi",
      "d NOT BETWEEN :lo AND :hi",
      "n < 300 AND d BETWEEN :lo AND :hi",
  };
  for (const Case& c : cases) {
    for (const char* where : conditions) {
      query_->Close();
      query_->SQL().SetText("SELECT n FROM plain WHERE " + std::string(where) + " ORDER BY n");
      SetBound(*query_->ParamByName("lo"), c.lo);
      SetBound(*query_->ParamByName("hi"), c.hi);
      query_->Open();
      const Rows expected = RowsOf(*query_);
      for (const char* table : {"indexed", "falling"}) {
        query_->Close();
        query_->SQL().SetText("SELECT n FROM " + std::string(table) + " WHERE " + where + " ORDER BY n");
        SetBound(*query_->ParamByName("lo"), c.lo);
        SetBound(*query_->ParamByName("hi"), c.hi);
        query_->Open();
        EXPECT_EQ(RowsOf(*query_), expected) << table << ": " << where << " bounds " << c.lo.kind << "/" << c.lo.day
                                             << " .. " << c.hi.kind << "/" << c.hi.day;
      }
    }
  }
  query_->Close();
}

TEST_F(DateRanges, ThaiTextRangesSelectTheRowsOfTheUnindexedTable) {
  const std::pair<const char*, const char*> bounds[] = {
      {"ก", "ข"}, {"กา", "เก"}, {"a", "B"}, {"B", "a"}, {"ก่า", "ก่า"}, {"", "ฮ"}, {"ข", "ก"}};
  for (const auto& [lo, hi] : bounds) {
    const std::string where = std::string("w BETWEEN '") + lo + "' AND '" + hi + "'";
    EXPECT_EQ(RowsFor("SELECT n FROM indexed WHERE " + where + " ORDER BY n"),
              RowsFor("SELECT n FROM plain WHERE " + where + " ORDER BY n"))
        << where;
  }
}

}  // namespace
