// An index added to a table that holds records is filled from them at once:
// its keys sorted in memory and the tree built from the leaves up, or, past
// the temporary memory budget, inserted one sorted run at a time. Either
// way the tree must hold what an index filled record by record holds, in
// the same order, and take later changes as that one does.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/storage/temp/TemporaryMemoryBudget.h"
#include "tests/engine/storage/index/IndexTestSupport.h"

namespace {

using Value = TestIndexTable::Value;

const std::vector<std::tuple<std::string, TVTRAdvancedDataType, int32_t>> kFields = {
    {"A", adtSmallInt, 0}, {"B", adtString, 19}, {"C", adtString, 19}, {"D", adtInteger, 0}};

// Thai words whose collation order differs from their byte order, Latin
// letters in both cases and digits.
const char* const kTexts[] = {"\xE0\xA1", "\xA1\xD2", "\xA1\xE8\xD2", "\xA2", "a", "A", "B", "10", "9", "\xA4"};

struct IndexCase {
  const char* name;
  std::vector<TVTRIndexColumn> columns;
  bool whole_keys;  // no column cut to a prefix: the keys are sorted in memory
};

// The RecordIDs of the index in order, after its integrity check.
std::vector<TVTRRecordID> Walk(TestIndexTable& table, int32_t index_id) {
  TVTRBTreeRecordIndex& index = table.Index(index_id);
  EXPECT_NO_THROW(index.CheckIntegrity(0));
  std::vector<TVTRRecordID> ids;
  TVTRKeyPath path;
  for (bool more = index.First(0, path); more; more = index.Next(0, path)) {
    ids.emplace_back();
    index.GetValueAtPath(0, path, ids.back());
  }
  return ids;
}

// Both tables get the same records under the same RecordIDs: `built` before
// its index is added, `grown` after. Then both take the same inserts and
// deletes. A tree built from sorted keys fills its pages, so it takes fewer
// than one grown by inserts in no order.
void CheckBuiltIndexEqualsGrownOne(const IndexCase& index_case, int records,
                                   const std::function<std::vector<Value>()>& values, bool expect_fewer_pages) {
  TestIndexTable built(kFields), grown(kFields);
  const int32_t grown_id = grown.AddIndex("I", index_case.columns);
  std::vector<TVTRRecordID> ids;
  for (int i = 0; i < records; ++i) {
    const std::vector<Value> row = values();
    ids.push_back(built.InsertUnindexed(row));
    ASSERT_EQ(grown.Insert(row), ids.back());
  }
  const int32_t built_id = built.AddIndex("I", index_case.columns);
  ASSERT_EQ(built_id, grown_id);
  const std::vector<TVTRRecordID> walked = Walk(built, built_id);
  ASSERT_EQ(walked.size(), static_cast<size_t>(records));
  ASSERT_EQ(walked, Walk(grown, grown_id));
  if (expect_fewer_pages) {
    EXPECT_LT(built.Pages().LivePages(), grown.Pages().LivePages());
  }

  for (int i = 0; i < records / 4; ++i) {
    const std::vector<Value> row = values();
    ASSERT_EQ(built.Insert(row), grown.Insert(row));
    built.Delete(ids[static_cast<size_t>(i) * 3]);
    grown.Delete(ids[static_cast<size_t>(i) * 3]);
  }
  ASSERT_EQ(Walk(built, built_id), Walk(grown, grown_id)) << "after changes";
}

class IndexBuild : public ::testing::TestWithParam<IndexCase> {
 protected:
  ~IndexBuild() override { SetTemporaryMemoryBudget(0); }  // measured again

  // Values with many ties and NULLs in every field.
  std::vector<Value> RandomValues() {
    const auto draw = [&](int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); };
    const auto text = [&]() -> Value {
      if (draw(8) == 0) return std::nullopt;
      const std::string short_text = std::string(kTexts[draw(10)]) + kTexts[draw(10)];
      // Some fill their field, and so a prefix that keeps every character.
      return draw(6) == 0 ? (short_text + std::string(19, 'z')).substr(0, 19) : short_text;
    };
    Value a = draw(9) == 0 ? Value() : Value(int64_t{draw(40) - 20});
    Value b = text(), c = text();
    Value d = draw(9) == 0 ? Value() : Value(int64_t{draw(1000)});
    return {a, b, c, d};
  }

  std::mt19937 random_{2026};
};

TEST_P(IndexBuild, AnIndexAddedOverRecordsHoldsWhatOneFilledRecordByRecordHolds) {
  const IndexCase& index_case = GetParam();
  const auto values = [&]() { return RandomValues(); };
  // Within the budget, a tree of up to three levels; past it, runs of a few hundred keys.
  CheckBuiltIndexEqualsGrownOne(index_case, 6000, values, index_case.whole_keys);
  SetTemporaryMemoryBudget(8 * 1024);
  CheckBuiltIndexEqualsGrownOne(index_case, 1500, values, false);
}

TEST_P(IndexBuild, SmallTablesFillTheRootAloneOrOneLevelBelowIt) {
  const IndexCase& index_case = GetParam();
  for (const int records : {0, 1, 2, 40, 90, 200}) {
    SCOPED_TRACE(records);
    CheckBuiltIndexEqualsGrownOne(index_case, records, [&]() { return RandomValues(); }, false);
  }
}

// Records read through an index on the same columns arrive in the tree's
// order already; one record out of place anywhere, the first or the last,
// still has to be sorted into its place.
TEST(IndexBuildInOrder, KeysInOrderOrWithOneOutOfPlaceBuildWhatInsertsBuild) {
  const IndexCase integer{"Integer", {{"A"}}, true};
  constexpr int kRecords = 3000;
  const auto in_order = [](int n) { return int64_t{n / 3}; };  // ties kept in record order
  const std::vector<std::pair<const char*, std::function<int64_t(int)>>> shapes = {
      {"in order", in_order},
      {"the last first", [&](int n) { return n == kRecords - 1 ? int64_t{-1} : in_order(n); }},
      {"the first last", [&](int n) { return n == 0 ? int64_t{kRecords} : in_order(n); }},
  };
  for (const auto& [name, shape] : shapes) {
    SCOPED_TRACE(name);
    const auto& key = shape;
    int n = 0;
    CheckBuiltIndexEqualsGrownOne(
        integer, kRecords, [&]() { return std::vector<Value>{Value(key(n++ % kRecords)), {}, {}, {}}; }, false);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IndexBuild,
    ::testing::Values(IndexCase{"Integer", {{"A"}}, true},
                      // keys of one 32-bit column sort by their values read once
                      IndexCase{"WholeInteger", {{"D"}}, true}, IndexCase{"WholeIntegerDescending", {{"D", true}}, true},
                      IndexCase{"ThaiTextIgnoringCase", {{"B", false, true}}, true},
                      IndexCase{"DescendingColumnsAmongAscendingOnes",
                                {{"A", true}, {"B"}, {"C", true, true}, {"D"}}, true},
                      // a prefix of every character the field holds leaves no tie to the records
                      IndexCase{"TextKeptWholeInItsPrefix", {{"C", false, false, 19}}, true},
                      // ties of the filled two-byte prefixes are settled by the records
                      IndexCase{"TextCutToAPrefix", {{"B", false, false, 2}, {"D", true}}, false}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

}  // namespace
