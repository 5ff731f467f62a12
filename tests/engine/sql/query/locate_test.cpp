// Locate on a live list in the order of an index, as the donation window
// finds a donation by its number: where the index's keys answer the locate
// condition and the list's filter, the find tests keys and reads no record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "tests/engine/sql/query/SelectFixture.h"

namespace {

using Rows = std::vector<std::string>;

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

class LiveListLocate : public SelectTest {
 protected:
  // Numbers of two series over several index leaves.
  LiveListLocate() {
    MakeBills(2400);
    // Every key in index order, NULL as "NULL".
    query_->SetRequestLive(true);
    index_order_ = OpenRows("SELECT bill_no FROM bills ORDER BY bill_no");
    query_->Close();
  }

  Rows index_order_;
};

// Each locate finds what the first row of the list in its order that passes
// the locate condition is, the list read row by row; where the keys answer
// the conditions it steps on the keys up to that row (all of them when none
// passes) and reads no record; other finds search as before.
TEST_F(LiveListLocate, AFindWhoseConditionsTheKeysAnswerReadsNoRecordButTheOneItFinds) {
  query_->SetRequestLive(true);
  query_->SQL().SetText("SELECT * FROM bills WHERE SUBSTRING(bill_no FROM 1 FOR 5) = :p ORDER BY bill_no");
  query_->ParamByName("p")->SetAsString("DONA1");
  query_->Open();
  const Rows listed = RowsOf(*query_);
  ASSERT_EQ(listed.size(), 1601u);  // 1600 numbers, and "DONA1"
  struct Case {
    const char* fields;
    Variant values;
    TLocateOptions options;
    std::optional<std::string> expected;  // the found row's number
    TVTRSearchStrategy strategy;
  };
  const TLocateOptions partial{loPartialKey};
  const TLocateOptions partial_any_case{loPartialKey, loCaseInsensitive};
  const TVTRSearchStrategy keys = TVTRSearchStrategy::kScanIndexKeys;
  // A whole number is an equality the index searches as its range.
  const TVTRSearchStrategy range = TVTRSearchStrategy::kScanCursorIndex;
  const Case cases[] = {
      {"bill_no", Variant("DONA1"), partial, "DONA1", keys},  // the first in index order
      {"bill_no", Variant("DONA10005"), partial, "DONA1000500", keys},
      {"bill_no", Variant("DONA10023"), partial, "DONA1002300", keys},  // past the first leaf
      {"bill_no", Variant("DONA1000002"), partial, "DONA1000002", keys},
      {"bill_no", Variant("OTHR10023"), partial, std::nullopt, keys},  // of the other series: filtered out
      {"bill_no", Variant("DONA19"), partial, std::nullopt, keys},
      {"bill_no", Variant("dona1000009"), partial, std::nullopt, keys},  // only a filtered-out row
      {"bill_no", Variant("dona100002"), partial_any_case, "DONA1000020", keys},
      {"bill_no", Variant("DONA1000002"), {}, "DONA1000002", range},
      {"bill_no", Variant("OTHR1002397"), {}, std::nullopt, range},
      {"bill_no;total", Variant::Array({Variant("DONA10003"), Variant(int32_t{4})}), partial, "DONA1000304",
       TVTRSearchStrategy::kScanTable},
  };
  TVTRTableData& table = *static_cast<TVTRLocalCursor*>(query_->Handle())->TableData;
  for (const Case& c : cases) {
    const std::string key = c.values.IsArray() ? c.values.Elements()[0].AsString() : c.values.AsString();
    SCOPED_TRACE(std::string(c.fields) + " = " + key);
    // The old path's answer: the first listed row passing the locate condition.
    const auto passes = [&](const std::string& row) {
      const std::string number = row.substr(0, row.find('|'));
      const std::string wanted = c.options.Contains(loCaseInsensitive) ? Lower(key) : key;
      const std::string held = c.options.Contains(loCaseInsensitive) ? Lower(number) : number;
      const bool prefix = c.options.Contains(loPartialKey) ? held.starts_with(wanted) : held == wanted;
      return prefix && (!c.values.IsArray() || row.substr(row.find('|') + 1) == "4");
    };
    const auto first = std::ranges::find_if(listed, passes);
    ASSERT_EQ(first == listed.end() ? std::nullopt : std::optional(first->substr(0, first->find('|'))),
              c.expected);

    query_->First();
    TVTRSearchTrace trace;
    table.SearchTrace = &trace;
    const bool found = query_->Locate(c.fields, c.values, c.options);
    table.SearchTrace = nullptr;
    const std::optional<std::string> found_no =
        found ? std::optional(query_->FieldByName("bill_no")->AsString()) : std::nullopt;
    EXPECT_EQ(found_no, c.expected);
    EXPECT_EQ(trace.Strategy, c.strategy);
    if (c.strategy != keys) continue;
    EXPECT_EQ(trace.RecordsRead, 0);
    const auto stop = c.expected ? std::ranges::find(index_order_, *c.expected) : index_order_.end();
    EXPECT_EQ(trace.KeysScanned, stop - index_order_.begin() + (c.expected ? 1 : 0))
        << "stops at its first match";
  }
  query_->Close();
  query_->SetRequestLive(false);
}

}  // namespace
