/*
 * Exercises one B-tree record index at a time over a small table with an integer ID, a 30-byte
 * NAME and a small-integer CODE. The checks cover the order of equal keys, record numbers,
 * unique-key checks, navigation with a position cache, equality and range scans across leaf
 * boundaries and after merges, removal of duplicate keys through a bitmap, page reads under a
 * small cache, and the engine error codes. Each test adds its own indexes to the fixture's table,
 * inserts and deletes through the table, and then reads the tree through the helpers. Walk reads
 * it in full; ScanFromStart and CodeBound drive ScanNext; Thin deletes part of a run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <set>

#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/engine/storage/common/TestDatabase.h"
#include "tests/engine/storage/index/IndexTestSupport.h"

namespace {

using Value = TestIndexTable::Value;

Value Int(int64_t value) {
  return value;
}
Value Text(const std::string& text) {
  return text;
}

class RecordIndex : public ::testing::Test {
 protected:
  // No index exists until a test adds one, so every index a test reads is one it made itself.
  RecordIndex() : table_({{"ID", adtInteger, 0}, {"NAME", adtString, 30}, {"CODE", adtSmallInt, 0}}) {}

  // The RecordIDs of the index in order, through First and Next.
  std::vector<TVTRRecordID> Walk(int32_t index_id) {
    std::vector<TVTRRecordID> ids;
    TVTRBTreeRecordIndex& index = table_.Index(index_id);
    TVTRKeyPath path;
    // First places the path on the first entry and Next moves it on; each answers false once there
    // is nothing more, so an empty index gives an empty vector.
    for (bool more = index.First(0, path); more; more = index.Next(0, path)) {
      ids.emplace_back();
      index.GetValueAtPath(0, path, ids.back());
    }
    return ids;
  }
  // The RecordIDs a scan of the bound visits from its start (an equality bound alone).
  static std::vector<TVTRRecordID> ScanFromStart(TVTRBTreeRecordIndex& index,
                                                 const TVTRScanSearchCondition& bound, bool forward) {
    TVTRIndexScanState state;
    std::vector<TVTRRecordID> seen;
    TVTRRecordID id;
    // The first call passes restart true, which starts the scan at the bound with no record
    // buffer. Later calls pass false and go on from `state`. The bound is the seventh argument and
    // the sixth, the range's end, is null, so an equality bound alone limits the scan.
    for (bool restart = true; index.ScanNext(0, restart, &state, id, nullptr, nullptr, &bound, forward);
         restart = false) {
      seen.push_back(id);
    }
    return seen;
  }
  // Deletes the records of a run whose place in it `keep` refuses.
  void Thin(std::vector<TVTRRecordID>& ids, const std::function<bool(size_t)>& keep) {
    std::vector<TVTRRecordID> kept;
    // The ids kept keep their order, so a run stays in index order after thinning.
    for (size_t n = 0; n < ids.size(); ++n) {
      if (keep(n)) {
        kept.push_back(ids[n]);
      } else {
        table_.Delete(ids[n]);
      }
    }
    ids = kept;
  }
  // A bound on CODE.
  const TVTRScanSearchCondition& CodeBound(int64_t code, TVTRScanComparison comparison) {
    // The record sets only CODE, and KeyFieldCount 1 limits the comparison to the index's first
    // key field. The key is kept in a std::list, so its bytes stay in place while later bounds are
    // added, because the bound is handed only their data pointer. Bounds live in a list for the
    // same reason, since callers hold references to them.
    keys_.push_back(table_.Record({std::nullopt, std::nullopt, Int(code)}));
    TVTRScanSearchCondition& bound = bounds_.emplace_back();
    bound.SetBorrowedKey(keys_.back().data(), static_cast<uint32_t>(keys_.back().size()));
    bound.Comparison = comparison;
    bound.KeyFieldCount = 1;
    return bound;
  }

  TestIndexTable table_;
  std::list<std::vector<uint8_t>> keys_;
  std::list<TVTRScanSearchCondition> bounds_;
};

TEST_F(RecordIndex, EqualKeysStayInRecordIDOrderAcrossLeavesAndAreNumberedInThatOrder) {
  const int32_t by_code = table_.AddIndex("BY_CODE", {{"CODE"}});
  std::vector<TVTRRecordID> sevens, others;
  // One row in three gets CODE 3 and the rest get 7, giving 400 threes and 800 sevens, enough for
  // equal keys to fill several leaves.
  for (int i = 0; i < 1200; ++i) {
    const bool seven = i % 3 != 0;
    (seven ? sevens : others).push_back(table_.Insert({Int(i), Text("x"), Int(seven ? 7 : 3)}));
  }
  // Codes ascend, so all 400 threes come first and then the sevens, each group in insertion order.
  std::vector<TVTRRecordID> expected = others;
  expected.insert(expected.end(), sevens.begin(), sevens.end());
  EXPECT_EQ(Walk(by_code), expected);

  TVTRBTreeRecordIndex& index = table_.Index(by_code);
  TVTRKeyPath path;
  for (const TVTRRecordID& id : sevens)
    ASSERT_TRUE(index.FindRecordKey(0, id, path, table_.Stored(id).data()));
  EXPECT_EQ(index.GetRecNo(0, expected.front(), table_.Stored(expected.front()).data()), 1);
  // Record numbers start at 1: the 400 threes come first, and sevens[500] is the 501st seven, so
  // its number is 400 + 501 = 901.
  EXPECT_EQ(index.GetRecNo(0, sevens[500], table_.Stored(sevens[500]).data()), 400 + 501);
  TVTRRecordID id;
  index.SetRecNo(0, id, 1200);
  EXPECT_EQ(id, expected.back());
  // Numbers below 1, such as 0 and -7, are not errors; they place the id on the first entry.
  index.SetRecNo(0, id, 0);
  EXPECT_EQ(id, expected.front());
  index.SetRecNo(0, id, -7);
  EXPECT_EQ(id, expected.front());
  EXPECT_ENGINE_ERROR(index.SetRecNo(0, id, 1201), 20075, "Cannot set RecNo greater than RecordCount");
  index.EmptyIndex(0);
  EXPECT_ENGINE_ERROR(index.SetRecNo(0, id, 1), 20074, "Cannot retreive record from empty index");
}

TEST_F(RecordIndex, KeysTyingOnAFilledPrefixAreFoundAndDeletedUnderAColumnBehindIt) {
  // Every NAME starts with "Prefixed", which is exactly the 8-byte prefix, so all prefix keys tie
  // and CODE together with the stored records must settle the order.
  const int32_t by_name = table_.AddIndex("BY_NAME", {{"NAME", false, false, 8}, {"CODE"}});
  std::vector<TVTRRecordID> ids;
  for (int i = 0; i < 600; ++i)
    ids.push_back(table_.Insert({Int(i), Text("Prefixed " + std::to_string(i % 23)), Int(i % 7)}));
  table_.Index(by_name).CheckIntegrity(0);
  TVTRKeyPath path;
  for (const TVTRRecordID& id : ids)
    ASSERT_TRUE(table_.Index(by_name).FindRecordKey(0, id, path, table_.Stored(id).data()));
  // Once every record is deleted, the walk must find no entry left, which shows each delete found
  // its own entry among the ties.
  for (const TVTRRecordID& id : ids) table_.Delete(id);
  EXPECT_TRUE(Walk(by_name).empty());
}

TEST_F(RecordIndex, RecordNumbersOverLeafLinksThatRunInACircleRaise20032) {
  const int32_t by_code = table_.AddIndex("BY_CODE", {{"CODE"}});
  std::vector<TVTRRecordID> ids;
  // 1500 distinct codes spread the index over several leaves, so record numbers have to follow the
  // leaf links.
  for (int i = 0; i < 1500; ++i) ids.push_back(table_.Insert({Int(i), Text("x"), Int(i)}));
  TVTRBTreeRecordIndex& index = table_.Index(by_code);
  TVTRKeyPath path;
  ASSERT_TRUE(index.First(0, path));
  const int32_t first_leaf = path.Deepest().PageNo;
  // A link of a damaged file: the first leaf is its own next and previous page.
  {
    HeldPage leaf(table_.Pages().GetPage(0, first_leaf, ptTableIndex));
    // The block ends the HeldPage's scope, which releases the page before the index reads it
    // again.
    StoreI32(leaf->Data() + 2, first_leaf);
    StoreI32(leaf->Data() + 6, first_leaf);
    leaf->SetDirty(true);
  }
  TVTRRecordID id;
  // SetRecNo of the last record has to follow the links onward from the first leaf, and the
  // looping link makes both calls raise 20032.
  EXPECT_EQ(NativeErrorOf([&] { index.SetRecNo(0, id, 1500); }), 20032);
  EXPECT_EQ(NativeErrorOf([&] { index.GetRecNo(0, ids[0], table_.Stored(ids[0]).data()); }), 20032);
}

TEST_F(RecordIndex, AUniqueKeyIsFreeUnlessItsWholeValueIsTakenAndNullsCollide) {
  // A unique index that stores only a 4-byte prefix of NAME, so checks must compare the whole
  // value and not just the prefix.
  const int32_t by_name = table_.AddIndex("BY_NAME", {{"NAME", false, false, 4}}, true);
  const int32_t by_code_name = table_.AddIndex("BY_CODE_NAME", {{"CODE"}, {"NAME"}}, true);
  const int32_t plain = table_.AddIndex("PLAIN", {{"ID"}});
  const TVTRRecordID first = table_.Insert({Int(1), Text("abcdef"), std::nullopt});
  // This row's CODE and NAME are both null, which gives BY_CODE_NAME an all-null key for the next
  // check to collide with.
  table_.Insert({Int(2), std::nullopt, std::nullopt});
  const auto free = [&](int32_t index_id, const std::vector<Value>& values) {
    return table_.Index(index_id).IsKeyFree(0, table_.Record(values).data());
  };
  // "abcdXY" shares the stored prefix "abcd" with "abcdef", and the test expects it free because
  // the whole values differ.
  EXPECT_TRUE(free(by_name, {Int(3), Text("abcdXY"), Int(1)})) << "only the stored prefix is shared";
  EXPECT_FALSE(free(by_name, {Int(3), Text("abcdef"), Int(1)}));
  EXPECT_TRUE(free(by_name, {Int(3), Text("abc"), Int(1)}));
  EXPECT_FALSE(free(by_code_name, {Int(3), std::nullopt, std::nullopt})) << "a second all-null key";
  EXPECT_TRUE(free(by_code_name, {Int(3), std::nullopt, Int(5)}));
  EXPECT_TRUE(free(plain, {Int(1), Text("abcdef"), std::nullopt})) << "an ordinary index takes any key";
  const std::vector<uint8_t> stored = table_.Stored(first);
  // The stored record is passed as both arguments, so the only entry that matches is the record's
  // own.
  EXPECT_TRUE(table_.Index(by_name).IsKeyFreeForUpdate(0, stored.data(), stored.data()));
  EXPECT_FALSE(table_.Index(by_name).IsKeyFreeForUpdate(
      0, table_.Record({Int(1), Text("zz"), std::nullopt}).data(), stored.data()));
}

TEST_F(RecordIndex, ReadingInIndexOrderStopsAtTheEndsAndReusesTheCachedPosition) {
  // The index is descending, so ID 2 comes first and ID 1 last.
  const int32_t by_id = table_.AddIndex("BY_ID", {{"ID", true}});
  const TVTRRecordID low = table_.Insert({Int(1), Text("a"), Int(0)});
  const TVTRRecordID high = table_.Insert({Int(2), Text("b"), Int(0)});
  TVTRBTreeRecordIndex& index = table_.Index(by_id);
  std::vector<uint8_t> buffer = table_.Stored(low);
  NavigationRequest request;
  request.Buffer = buffer.data();
  request.RecordID = low;  // the last record of a descending index
  request.Direction = fmNext;
  index.GetRecord(0, request, table_.GetChangeCount(), nullptr);
  EXPECT_EQ(request.Result, grEOF);
  EXPECT_TRUE(request.Eof);
  EXPECT_EQ(request.RecordID, low);
  // A second Next while Eof is set stays at EOF and does not wrap around to the first record.
  request.Direction = fmNext;  // Eof and next: still after the last
  index.GetRecord(0, request, table_.GetChangeCount(), nullptr);
  EXPECT_EQ(request.Result, grEOF);
  request.Direction = fmPrior;
  TVTRIndexPositionCache cache;
  // A Prior from past the end gives the last record, here `low`, and fills the cache with its
  // position.
  index.GetRecord(0, request, table_.GetChangeCount(), &cache);
  ASSERT_EQ(request.Result, grOK);
  EXPECT_EQ(request.RecordID, low);
  EXPECT_TRUE(cache.Holds(by_id, low, table_.GetChangeCount()));

  // With the cache the stale key in the buffer is not searched for.
  const std::vector<uint8_t> garbage = table_.Record({Int(99), Text("z"), Int(0)});
  std::vector<uint8_t> stale = garbage;
  request.Buffer = stale.data();
  request.Direction = fmPrior;
  // The buffer holds a record whose key is not in the index, yet with a current cache the call
  // still steps back from `low` to `high`.
  index.GetRecord(0, request, table_.GetChangeCount(), &cache);
  ASSERT_EQ(request.Result, grOK);
  EXPECT_EQ(request.RecordID, high);
  // The buffer is filled with the garbage record again before a call whose change count differs
  // from the cached one, so the call cannot use the cache.
  std::copy(garbage.begin(), garbage.end(), stale.begin());
  request.Direction = fmPrior;
  index.GetRecord(0, request, table_.GetChangeCount() + 1, &cache);
  EXPECT_EQ(request.Result, grError) << "a changed table makes the cache stale";
  request.Direction = fmPrior;
  request.Bof = true;
  // Bof set with Prior answers grBOF and does not search.
  index.GetRecord(0, request, table_.GetChangeCount(), nullptr);
  EXPECT_EQ(request.Result, grBOF) << "prior before the first finds nothing";
  request.Direction = fmCurrent;
  EXPECT_ENGINE_ERROR(index.GetRecord(0, request, 0, nullptr), 20053,
                      "Invalid get record mode for index: grmCurrent");
}

TEST_F(RecordIndex, ARangeScanVisitsExactlyTheEqualKeysInEitherDirection) {
  const int32_t by_code = table_.AddIndex("BY_CODE", {{"CODE"}});
  std::map<int64_t, std::vector<TVTRRecordID>> runs;  // each code's records in index order
  // Codes 0 to 3 cycle, giving four runs of 225 records, each in insertion order.
  for (int i = 0; i < 900; ++i) runs[i % 4].push_back(table_.Insert({Int(i), Text("x"), Int(i % 4)}));
  TVTRBTreeRecordIndex& index = table_.Index(by_code);
  // The leaves each run lies on, from a walk of the whole index.
  const auto leaves_of_runs = [&] {
    std::map<int64_t, std::set<int32_t>> leaves;
    TVTRKeyPath path;
    // The map iterates codes in ascending order, which is the index order, so the walk's nth entry
    // pairs with the nth id of the current run.
    bool more = index.First(0, path);
    for (const auto& [code, ids] : runs) {
      for (size_t n = 0; n < ids.size(); ++n, more = index.Next(0, path)) {
        if (!more) return leaves;
        leaves[code].insert(path.Deepest().PageNo);
      }
    }
    return leaves;
  };
  ASSERT_GT(leaves_of_runs()[2].size(), 1u) << "the run of 2 lies on one leaf";
  const auto leaf_count = [&] {
    std::set<int32_t> all;
    for (const auto& [code, leaves] : leaves_of_runs()) all.insert(leaves.begin(), leaves.end());
    return all.size();
  };
  const size_t leaves_as_inserted = leaf_count();
  // Each run, its neighbours and codes without entries, scanned from the
  // run's first entry and continued from each of its records.
  const auto check_runs = [&](const std::string& stage) {
    // Codes -1 and 4 have no entries, so their scans must come back empty in both directions.
    for (const int64_t code : {-1, 0, 1, 2, 3, 4}) {
      const TVTRScanSearchCondition& equal = CodeBound(code, scEqual);
      for (const bool forward : {true, false}) {
        const std::string what =
            stage + ": code " + std::to_string(code) + (forward ? " forward" : " backward");
        std::vector<TVTRRecordID> expected =
            runs.contains(code) ? runs.at(code) : std::vector<TVTRRecordID>{};
        if (!forward) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(ScanFromStart(index, equal, forward), expected) << what;
        for (size_t n = 0; n < expected.size(); ++n) {
          TVTRIndexScanState from_record;
          TVTRRecordID id = expected[n];
          // Each continuation starts from a fresh state and is given the record's stored buffer,
          // so ScanNext must find the record's place from its key.
          const bool more =
              index.ScanNext(0, false, &from_record, id, table_.Stored(id).data(), nullptr, &equal, forward);
          if (n + 1 < expected.size()) {
            ASSERT_TRUE(more) << what << ", from its record " << n;
            ASSERT_EQ(id, expected[n + 1]) << what << ", from its record " << n;
          } else {
            EXPECT_FALSE(more) << what << ", from its last record";
          }
        }
      }
    }
  };
  check_runs("as inserted");
  {
    TVTRIndexScanState state;
    TVTRRecordID id;
    const TVTRScanSearchCondition& equal_two = CodeBound(2, scEqual);
    ASSERT_TRUE(index.ScanNext(0, true, &state, id, nullptr, nullptr, &equal_two, true));
    // Calling again with restart true on a state that already started raises 20078.
    EXPECT_ENGINE_ERROR(index.ScanNext(0, true, &state, id, nullptr, nullptr, &equal_two, true), 20078,
                        "Index error: invalid params");
  }
  // Continuing from a record before the range starts at the range's first entry.
  const TVTRScanSearchCondition& from_two = CodeBound(2, scNotBefore);
  const TVTRScanSearchCondition& to_three = CodeBound(3, scNotAfter);
  TVTRIndexScanState state;
  // The first record inserted, i = 0, has CODE 0 and lies before the range, so a continuation from
  // it lands on the first entry of CODE 2.
  TVTRRecordID id{100, 0};  // the record of CODE 0, before the range
  ASSERT_TRUE(
      index.ScanNext(0, false, &state, id, table_.Stored(id).data(), &to_three, &from_two, true));
  EXPECT_EQ(id, runs.at(2).front());
  int visited = 1;
  while (index.ScanNext(0, false, &state, id, nullptr, &to_three, &from_two, true)) ++visited;
  // Codes 2 and 3 fall within [2, 3], giving 2 × 225 = 450 entries.
  EXPECT_EQ(visited, 2 * 225);
  // Leaves emptied by deletions merge away; the runs left stay whole.
  for (const int64_t code : {1, 2}) {
    // Keeping every 40th of 225 leaves 6 records per run, so most of their leaves empty and merge.
    Thin(runs.at(code), [](size_t n) { return n % 40 == 0; });
  }
  index.CheckIntegrity(0);
  ASSERT_LT(leaf_count(), leaves_as_inserted) << "no leaf merged away";
  check_runs("after deletions");
  for (auto& [code, ids] : runs) {
    for (const TVTRRecordID& each : ids) table_.Delete(each);
    ids.clear();
  }
  check_runs("emptied");
  TVTRRecordID unused;
  // A null scan state raises 20077 before anything else is read.
  EXPECT_ENGINE_ERROR(index.ScanNext(0, true, nullptr, unused, nullptr, nullptr, nullptr, true), 20077,
                      "Pointer is nil");
}

// Keys in runs of one, two and three entries: an equality scan must find the
// whole run whether it lies inside a leaf or across a leaf boundary, in
// either direction.
TEST_F(RecordIndex, AnEqualityScanFindsShortRunsWhereverTheyMeetALeafBoundary) {
  const int32_t by_code = table_.AddIndex("BY_CODE", {{"CODE"}});
  std::map<int64_t, std::vector<TVTRRecordID>> runs;
  // Run lengths cycle 1, 2, 3, which is 6 entries per three codes, so 3000 rows end exactly after
  // code 1499.
  for (int64_t code = 0, i = 0; i < 3000; ++code) {
    for (int64_t n = 0; n <= code % 3; ++n, ++i) runs[code].push_back(table_.Insert({Int(i), Text("x"), Int(code)}));
  }
  TVTRBTreeRecordIndex& index = table_.Index(by_code);
  // Index order is code order: the runs follow one another on the leaves.
  bool across_leaves = false;
  TVTRKeyPath path;
  bool more = index.First(0, path);
  for (const auto& [code, ids] : runs) {
    // Each run's first leaf is taken before stepping, and any later entry on a different page
    // marks a run that crosses a boundary.
    const int32_t first_leaf = path.Deepest().PageNo;
    for (size_t n = 0; n < ids.size(); ++n, more = index.Next(0, path)) {
      ASSERT_TRUE(more);
      across_leaves = across_leaves || path.Deepest().PageNo != first_leaf;
    }
  }
  ASSERT_TRUE(across_leaves) << "no run lies across a leaf boundary";
  for (const auto& [code, ids] : runs) {
    const TVTRScanSearchCondition& equal = CodeBound(code, scEqual);
    for (const bool forward : {true, false}) {
      std::vector<TVTRRecordID> expected = ids;
      if (!forward) std::reverse(expected.begin(), expected.end());
      ASSERT_EQ(ScanFromStart(index, equal, forward), expected)
          << "code " << code << (forward ? " forward" : " backward");
    }
  }
  const TVTRScanSearchCondition& absent = CodeBound(5000, scEqual);
  TVTRIndexScanState state;
  TVTRRecordID id;
  // A code above every stored one finds nothing on the first call.
  EXPECT_FALSE(index.ScanNext(0, true, &state, id, nullptr, nullptr, &absent, true));
}

// Runs that end at a leaf's last entry, run on over one, two or more further
// leaves, or stop short of the next leaf: an equality scan must visit each
// run whole and nothing past it, from its start and from each record near its
// end, in either direction, before and after deletions merge leaves.
TEST_F(RecordIndex, AnEqualityScanEndsEachRunAtItsLastEntryHoweverManyLeavesItSpans) {
  const int32_t by_code = table_.AddIndex("BY_CODE", {{"CODE"}});
  // Stretches of short runs between long ones, so that leaf boundaries fall
  // both between runs and inside them.
  const int64_t lengths[] = {1, 2, 3, 2, 4, 3, 2, 5, 170, 2, 3, 350, 1, 2, 3, 2, 4, 560, 2, 3, 2, 1100, 3};
  std::map<int64_t, std::vector<TVTRRecordID>> runs;
  // There are 3 × 23 = 69 codes, and code c gets lengths[c % 23] rows.
  for (int64_t code = 0, i = 0; code < 3 * static_cast<int64_t>(std::size(lengths)); ++code) {
    for (int64_t n = 0; n < lengths[code % std::ssize(lengths)]; ++n, ++i)
      runs[code].push_back(table_.Insert({Int(i), Text("x"), Int(code)}));
  }
  TVTRBTreeRecordIndex& index = table_.Index(by_code);
  struct Place {
    // position is the entry's index within its leaf and count is the number of entries that leaf
    // holds, so position == count - 1 is the leaf's last entry.
    int32_t leaf, position, count;
  };
  // Where each run's entries lie, from a walk of the whole index.
  const auto places_of_runs = [&] {
    std::map<int64_t, std::vector<Place>> places;
    TVTRKeyPath path;
    bool more = index.First(0, path);
    for (const auto& [code, ids] : runs) {
      for (size_t n = 0; n < ids.size() && more; ++n, more = index.Next(0, path))
        places[code].push_back({path.Deepest().PageNo, path.Deepest().Position, path.Deepest().Count});
    }
    return places;
  };
  const auto check_runs = [&](const std::string& stage) {
    for (const auto& [code, ids] : runs) {
      const TVTRScanSearchCondition& equal = CodeBound(code, scEqual);
      for (const bool forward : {true, false}) {
        const std::string what = stage + ": code " + std::to_string(code) + (forward ? " forward" : " backward");
        std::vector<TVTRRecordID> expected = ids;
        if (!forward) std::reverse(expected.begin(), expected.end());
        ASSERT_EQ(ScanFromStart(index, equal, forward), expected) << what;
        // Only the last two records of each run are continued from: the second-to-last must reach
        // the last, and the last must find nothing more.
        for (size_t n = expected.size() >= 2 ? expected.size() - 2 : 0; n < expected.size(); ++n) {
          TVTRIndexScanState from_record;
          TVTRRecordID id = expected[n];
          const bool more =
              index.ScanNext(0, false, &from_record, id, table_.Stored(id).data(), nullptr, &equal, forward);
          ASSERT_EQ(more, n + 1 < expected.size()) << what << ", from its record " << n;
          if (more) EXPECT_EQ(id, expected[n + 1]) << what << ", from its record " << n;
        }
      }
    }
  };
  // The layout holds every case the scan's end must meet.
  const std::map<int64_t, std::vector<Place>> places = places_of_runs();
  bool ends_at_leaf_edge = false, starts_at_leaf_edge = false;
  std::set<size_t> leaves_spanned;
  for (auto run = places.begin(); run != places.end(); ++run) {
    const std::vector<Place>& entries = run->second;
    std::set<int32_t> leaves;
    for (const Place& place : entries) leaves.insert(place.leaf);
    leaves_spanned.insert(leaves.size());
    const Place& last = entries.back();
    const Place& first = entries.front();
    // A run counts only if it has several entries and another run follows it, so the scan must
    // look past the leaf to see where the run ends.
    ends_at_leaf_edge = ends_at_leaf_edge || (entries.size() > 1 && last.position == last.count - 1 &&
                                              std::next(run) != places.end());
    starts_at_leaf_edge =
        starts_at_leaf_edge || (entries.size() > 1 && first.position == 0 && run != places.begin());
  }
  ASSERT_TRUE(ends_at_leaf_edge) << "no run of several entries ends at a leaf's last entry";
  ASSERT_TRUE(starts_at_leaf_edge) << "no run of several entries starts at a leaf's first entry";
  for (const size_t spanned : {2u, 3u}) ASSERT_TRUE(leaves_spanned.contains(spanned)) << spanned << " leaves";
  ASSERT_GT(*leaves_spanned.rbegin(), 4u) << "no run goes on over many leaves";
  check_runs("as inserted");
  const auto leaf_count = [&] {
    std::set<int32_t> leaves;
    for (const auto& [code, entries] : places_of_runs()) {
      for (const Place& place : entries) leaves.insert(place.leaf);
    }
    return leaves.size();
  };
  const size_t leaves_as_inserted = leaf_count();
  // Deletions thin every long run unevenly; emptied leaves merge away.
  for (auto& [code, ids] : runs) {
    // Only runs of 100 or more are thinned, keeping positions divisible by 7 or 11, so about 1 in
    // 5 remains and the gaps are uneven.
    if (ids.size() >= 100) Thin(ids, [](size_t n) { return n % 7 == 0 || n % 11 == 0; });
  }
  index.CheckIntegrity(0);
  ASSERT_LT(leaf_count(), leaves_as_inserted) << "no leaf merged away";
  check_runs("after deletions");
}

TEST_F(RecordIndex, RemovingDuplicateKeysKeepsTheFirstRecordOfEachKey) {
  const int32_t by_code = table_.AddIndex("BY_CODE", {{"CODE"}});
  for (int i = 0; i < 700; ++i) table_.Insert({Int(i), Text("x"), Int(i % 3)});
  TVTRBTreeRecordIndex& index = table_.Index(by_code);

  // Bitmap positions are the index's key-path positions.
  struct PathTable : TestTable {
    using TestTable::TestTable;
    // The bitmap's positions are the path's position numbers under the index's fan-out, so the
    // bitmap and the index agree on each entry.
    int64_t PathToPosition(int32_t, const TVTRKeyPath& path) override {
      return path.ToPositionNumber(fan_out);
    }
    int32_t fan_out = 0;
  };
  TestDatabase database("T.VTR");
  PathTable positions(database, "T");
  positions.fan_out = index.GetFanOut();
  TVTRRecordBitmap bitmap(&positions);
  bitmap.IndexOrdered = true;
  TVTRKeyPath path;
  index.Last(0, path);
  // The last path has the largest position number, so adding one sizes the bitmap to hold every
  // entry.
  bitmap.SetSize(path.ToPositionNumber(positions.fan_out) + 1);
  for (bool more = index.First(0, path); more; more = index.Next(0, path)) bitmap.AddPath(by_code, path);
  // Every entry is set before the call, and afterwards only the first entry of each code should
  // remain set.
  index.RemoveDuplicateKeys(0, &bitmap);
  std::vector<TVTRRecordID> kept;
  for (bool more = index.First(0, path); more; more = index.Next(0, path)) {
    if (!bitmap.HasPath(by_code, path)) continue;
    kept.emplace_back();
    index.GetRecordIDAtPath(0, path, kept.back());
  }
  // The codes cycle 0, 1, 2, so the first three records inserted are the first of each code, in
  // code order.
  const std::vector<TVTRRecordID> expected = {{100, 0}, {100, 1}, {100, 2}};
  EXPECT_EQ(kept, expected);
  EXPECT_ENGINE_ERROR(index.RemoveDuplicateKeys(0, nullptr), 20076, "Pointer is nil");
}

// A walk of every key over a tree larger than the cache keeps the leaves the
// cache holds for the next walk, which reads only the others (evicting the
// least recent page first would have each walk read every leaf). A tree that
// fits takes the place of pages left unused since its walk.
TEST_F(RecordIndex, WalksOfEveryKeyReadAgainOnlyTheLeavesTheCacheCannotHold) {
  const int32_t by_name = table_.AddIndex("BY_NAME", {{"NAME"}});
  for (int i = 0; i < 3000; ++i) table_.Insert({Int(i), Text("name " + std::to_string(i)), Int(i % 7)});
  MemoryPageManager& pages = table_.Pages();
  pages.Commit(0);
  TVTRBTreeRecordIndex& index = table_.Index(by_name);
  std::set<int32_t> leaves;
  TVTRKeyPath path;
  for (bool more = index.First(0, path); more; more = index.Next(0, path))
    leaves.insert(path.Deepest().PageNo);
  const auto leaf_count = static_cast<int32_t>(leaves.size());
  ASSERT_GT(leaf_count, 20);
  std::vector<uint8_t> record = table_.Record({});
  // The pages a walk reads, each key visited once in order.
  const auto walk = [&] {
    // The walk's cost is the change in the page manager's read count across one VisitKeys pass
    // over all 3000 keys.
    const int before = pages.reads;
    int32_t keys = 0;
    index.VisitKeys(0, record.data(), [&](const TVTRKeyPath&) {
      ++keys;
      return true;
    });
    EXPECT_EQ(keys, 3000);
    return pages.reads - before;
  };

  const int32_t half = leaf_count / 2;
  pages.SetCacheCapacity(half);
  walk();
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    // All but the root and one leaf of the cache stay.
    EXPECT_LE(walk(), leaf_count - (half - 2));
  }

  pages.SetCacheCapacity(leaf_count + 1);
  walk();
  // Once the cache holds every leaf plus one page, a second walk reads nothing.
  EXPECT_EQ(walk(), 0);
  std::vector<int32_t> others;
  for (int32_t n = 0; n < leaf_count; ++n) {
    HeldPage page(pages.AddPage(0, ptTableIndex));
    page->SetDirty(true);
    others.push_back(page->PageNo());
  }
  pages.Commit(0);
  // Each new page is read once and then left unused, while the index's pages are read on every
  // walk.
  for (const int32_t page_no : others) HeldPage page(pages.GetPage(0, page_no, ptTableIndex));
  walk();
  walk();
  // After two walks the index's pages have taken the places of the unused pages, so a third walk
  // reads nothing.
  EXPECT_EQ(walk(), 0) << "the pages left unused kept their places";
}

TEST_F(RecordIndex, PathPositionNumbersUseThePageManagersDataSize) {
  for (const int32_t header_size : {kPageHeaderSize, 0}) {
    TestIndexTable table({{"ID", adtInteger, 0}}, header_size);
    const int32_t by_id = table.AddIndex("BY_ID", {{"ID"}});
    for (int i = 0; i < 2000; ++i) table.Insert({Int(i)});
    TVTRBTreeRecordIndex& index = table.Index(by_id);
    // The fan-out is the page's data size after its header, divided by an entry of 5 + 4 bytes.
    // With no header it is 4096 / 9 = 455.
    EXPECT_EQ(index.GetFanOut(), (4096 - header_size) / (5 + 4));
    TVTRKeyPath path, numbered;
    ASSERT_TRUE(index.First(0, path));
    // After 1500 steps from the first entry, the path stands on the 1501st entry.
    for (int step = 0; step < 1500; ++step) index.Next(0, path);
    // The path is turned into a number and back. The same record must come out, and only if both
    // conversions use the same fan-out.
    numbered.FromPositionNumber(path.ToPositionNumber(index.GetFanOut()), index.GetFanOut());
    TVTRRecordID by_path, by_number;
    index.GetValueAtPath(0, path, by_path);
    index.GetRecordIDAtPath(0, numbered, by_number);
    EXPECT_EQ(by_number, by_path);
    EXPECT_EQ(index.GetRecNo(0, by_path, table.Stored(by_path).data()), 1501);
  }
}

TEST_F(RecordIndex, AnUpdateThatKeepsTheKeyTouchesNoPage) {
  // The NAME key ignores case, and ID and CODE are not part of it.
  const int32_t by_name = table_.AddIndex("BY_NAME", {{"NAME", false, true}});
  const TVTRRecordID id = table_.Insert({Int(1), Text("abc"), Int(0)});
  table_.Insert({Int(2), Text("abd"), Int(0)});
  table_.Pages().Commit(0);
  // "ABC" folds to the same key as "abc", so the entry stays and no page changes, even though ID
  // and CODE change.
  table_.Update(id, {Int(5), Text("ABC"), Int(9)});
  EXPECT_FALSE(table_.Pages().HasSessionChanges(0));
  // "abe" sorts after "abd", so the entry moves and ends up last.
  table_.Update(id, {Int(5), Text("abe"), Int(9)});
  EXPECT_TRUE(table_.Pages().HasSessionChanges(0));
  EXPECT_EQ(Walk(by_name).back(), id);
}

TEST_F(RecordIndex, KeyUpkeepOfAnEntryThatIsNotThereFails) {
  const int32_t by_id = table_.AddIndex("BY_ID", {{"ID"}});
  const TVTRRecordID id = table_.Insert({Int(1), Text("a"), Int(0)});
  std::vector<uint8_t> other = table_.Record({Int(2), Text("a"), Int(0)});
  TestCursor& cursor = table_.Cursor(0, id);
  // The cursor's record has ID 2, which has no entry, so deleting its key fails.
  cursor.CurrentRecord = other.data();
  EXPECT_ENGINE_ERROR(table_.Index(by_id).DeleteKey(cursor), 20027,
                      "Index error: cannot delete entry. Entry not found");
  std::vector<uint8_t> newer = table_.Record({Int(3), Text("a"), Int(0)});
  cursor.OldRecord = other.data();
  cursor.CurrentRecord = newer.data();
  EXPECT_ENGINE_ERROR(table_.Index(by_id).UpdateKey(cursor), 20250,
                      "Index error: cannot delete entry. Entry not found");
  // OldRecord is cleared before the local `other` goes out of scope.
  cursor.OldRecord = nullptr;
}

TEST_F(RecordIndex, OperationsOnAnIndexWithoutATreeRaiseTheirCodes) {
  TVTRIndexDef def;
  def.Name = "NO_TREE";
  def.Columns = {{"ID"}};
  def.Unique = true;
  TVTRBTreeRecordIndex index(table_.Manager());
  // The index is opened from a definition alone and no tree is created, so every call below has no
  // tree to work on.
  index.OpenIndex(def);
  TVTRKeyPath path;
  TVTRRecordID id;
  NavigationRequest request;
  request.Direction = fmNext;
  const std::vector<uint8_t> record = table_.Record({Int(1), Text("a"), Int(0)});
  const TVTRScanSearchCondition& bound = CodeBound(1, scEqual);
  const std::pair<int32_t, std::function<void()>> cases[] = {
      {20119, [&] { index.DropIndex(0); }},
      {20120, [&] { index.EmptyIndex(0); }},
      {20121, [&] { index.First(0, path); }},
      {20122, [&] { index.Last(0, path); }},
      {20123, [&] { index.GetRecord(0, request, 0, nullptr); }},
      {20124, [&] { index.FindRecordKey(0, id, path, record.data()); }},
      {20125, [&] { index.EstimateRangeCount(0, bound, bound, 10); }},
      {20126, [&] { index.IsKeyFree(0, record.data()); }},
      {20127, [&] { index.InsertKey(table_.Cursor(0)); }},
      {20068, [&] { index.GetValueAtPath(0, path, id); }},
      {20069, [&] { index.Next(0, path); }},
      {10384, [&] { index.ComparePaths(nullptr, &path); }},
      {10385, [&] { index.ComparePaths(&path, nullptr); }},
  };
  // NativeErrorOf runs each call and reads the code of the engine error it raises, and each
  // operation has its own code.
  for (const auto& [code, action] : cases) EXPECT_EQ(NativeErrorOf(action), code);
}

TEST_F(RecordIndex, AKeyMustFitTwiceIntoAPage) {
  TestIndexTable wide({{"TEXT", adtString, 3000}});
  // A 3000-byte key cannot fit twice into the page, so the index is refused and no definition is
  // added.
  EXPECT_ENGINE_ERROR(
      wide.AddIndex("WHOLE", {{"TEXT", false, false, 3000}}), 20026,
      "Cannot create index. Key is too large to fit in current database page. Please increase page "
      "size of database file or decrease key size");
  EXPECT_EQ(wide.Manager().IndexDefs.GetCount(), 0);
  // The same column without a length is accepted, and the count of definitions rises to one.
  wide.AddIndex("PREFIX", {{"TEXT"}});
  EXPECT_EQ(wide.Manager().IndexDefs.GetCount(), 1);
}

}  // namespace
