// The index conditions a filter offers the storage engine's planner: which
// conjuncts give one, of which kind, over how many key columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/sql/ExpressionTable.h"
#include "tests/engine/sql/TreeDescription.h"

namespace {

// A fixture that defines three indexes over a table with integer fields a and b and a ten-letter
// text field s. Offered parses a filter and lets PrepareForIndexes split it into scan conditions.
// It then writes out each condition that names an index.
class ScanConditions : public ::testing::Test {
 protected:
  // The index ids 10, 11 and 12 are what Offered prints before the first colon. ByAB leads with a
  // and then b, so an equality on a can extend to b. ByS is marked case-insensitive on s.
  ScanConditions() {
    AddIndex("ByA", 10, {{.FieldName = "a"}});
    AddIndex("ByAB", 11, {{.FieldName = "a"}, {.FieldName = "b"}});
    AddIndex("ByS", 12, {{.FieldName = "s", .CaseInsensitive = true}});
  }

  // Appends one definition to indexes_ and moves the column list into it. GetDefByObjectID later
  // finds the definition by its id.
  void AddIndex(const char* name, int32_t id, std::vector<TVTRIndexColumn> columns) {
    TVTRIndexDef& index = indexes_.AddIndexDef();
    index.Name = name;
    index.ObjectID = id;
    index.Columns = std::move(columns);
  }

  // "index:kind:key values" of every index condition the filter gives,
  // each extended over the equalities as the planner extends them.
  std::vector<std::string> Offered(std::string_view text, bool case_insensitive = false) {
    TVTRSQLExpression filter;
    filter.ParseFilter(table_.Cursor(), text, false, case_insensitive);
    TVTRScanSearchConditionArray conditions;
    conditions.AddExpression(&filter);
    // After this call, a condition whose IndexID is below zero is one that no index takes, and the
    // loop skips it.
    conditions.PrepareForIndexes(indexes_, 0);
    std::vector<std::string> offered;
    for (int32_t i = 0; i < conditions.GetCount(); ++i) {
      const TVTRScanSearchCondition& condition = conditions.GetItem(i);
      if (condition.IndexID < 0) continue;
      // The comparison is printed as its enum number. So "11:1:1,2" reads as index 11, comparison
      // 1, keys 1 and 2.
      std::string text = std::to_string(condition.IndexID) + ":" + std::to_string(condition.Comparison) + ":";
      const auto& index = static_cast<const TVTRIndexDef&>(*indexes_.GetDefByObjectID(condition.IndexID));
      for (int32_t k = 0; k < condition.KeyFieldCount; ++k) {
        const int32_t field = table_.Cursor().TableFieldDefs.IndexOf(index.GetColumn(k).FieldName);
        TVTRVariant value;
        // The key values live in the condition's own key buffer. The cursor is pointed at that
        // buffer only long enough to read the field the index column names, then given its record
        // back.
        uint8_t* saved = table_.Cursor().CurrentRecord;
        table_.Cursor().CurrentRecord = condition.KeyBuffer();
        table_.Cursor().GetFieldValue(value, field, true);
        table_.Cursor().CurrentRecord = saved;
        // A NULL key prints as NULL, so "a = 1 AND b IS NULL" gives "11:1:1,NULL" for ByAB.
        text += (k ? "," : "") + (value.IsNull() ? std::string("NULL") : value.GetAsString());
      }
      offered.push_back(text);
    }
    return offered;
  }

  TVTRIndexDefs indexes_;
  // The table has no rows. Its fields a, b and s have indexes 0, 1 and 2, which FilterFields also
  // relies on.
  ExpressionTable table_{{{"a", adtInteger}, {"b", adtInteger}, {"s", adtString, 10}}, {}};
};

using Offers = std::vector<std::string>;

TEST_F(ScanConditions, ComparisonsWithKeyValuesGiveConditionsOverTheLongestEqualPrefix) {
  struct Case {
    const char* filter;
    Offers offered;
  };
  // In "a > 1 AND b = 2" the range on a ends the equal prefix, so ByAB keeps only key 1. No
  // condition is offered for a field against a field, an inequality, LIKE, a comparison with NULL,
  // or a text against an integer field. "s = 'X'" also gets none, because ByS ignores case while
  // this filter does not.
  const Case cases[] = {
      {"a > 5", {"10:3:5", "11:3:5"}},
      {"5 < a", {"10:3:5", "11:3:5"}},
      {"a <= 5", {"10:4:5", "11:4:5"}},
      {"a = 1 AND b = 2", {"10:1:1", "11:1:1,2"}},
      {"a > 1 AND b = 2", {"10:3:1", "11:3:1"}},
      {"a = 1 AND (b = 2 OR b = 3)", {"10:1:1", "11:1:1"}},
      {"a = 1 AND b IS NULL", {"10:1:1", "11:1:1,NULL"}},
      {"a IS NULL", {"10:1:NULL", "11:1:NULL"}},
      {"a IS NOT NULL", {"10:3:NULL", "11:3:NULL"}},
      {"a <> 5", {}},
      {"a = b", {}},
      {"s LIKE 'x%'", {}},
      {"s = 'X'", {}},
      {"a = NULL", {}},
      {"a < '10'", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Offered(c.filter), c.offered) << c.filter;
  // Parsing the filter case-insensitively makes it match ByS, which then offers key X.
  EXPECT_EQ(Offered("s = 'X'", true), Offers({"12:1:X"})) << "the index ignores case as the filter does";
}

// The storage engine tests a filter on an index's keys instead of the
// records only when the filter reads nothing but fields of the table.
TEST(FilterFields, AreListedWhenTheFilterReadsNothingElse) {
  ExpressionTable table({{"a", adtInteger}, {"b", adtInteger}, {"s", adtString, 10}, {"m", adtMemo}}, {});
  struct Case {
    const char* filter;
    bool only_fields;
    std::vector<int32_t> fields;
  };
  // The field list follows the order the filter reads fields and keeps repeats, as in {0, 2, 0,
  // 1}. Reading the memo m or ROWNUM makes the answer false.
  const Case cases[] = {
      {"a <> 5", true, {0}},
      {"SUBSTRING(s FROM 1 FOR 2) = 'ab' AND NOT (b BETWEEN 1 AND 3)", true, {2, 1}},
      {"CAST(a AS VARCHAR(5)) || UPPER(s) LIKE '%X%' OR a * 2 + b IN (4, 6)", true, {0, 2, 0, 1}},
      {"CASE WHEN a > 1 THEN b ELSE 0 END = 2 AND s IS NOT NULL", true, {0, 1, 2}},
      {"m IS NULL", false, {}},
      {"a < 3 AND ROWNUM < 3", false, {}},
  };
  for (const Case& c : cases) {
    TVTRSQLExpression filter;
    filter.ParseFilter(table.Cursor(), c.filter, false, false);
    std::vector<int32_t> fields;
    EXPECT_EQ(filter.ReadsOnlyTableFields(fields), c.only_fields) << c.filter;
    // The list is compared only when the filter reads table fields alone.
    if (c.only_fields) EXPECT_EQ(fields, c.fields) << c.filter;
  }
}

}  // namespace
