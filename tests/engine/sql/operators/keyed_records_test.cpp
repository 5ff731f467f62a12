// The records a join's unique look-up keeps by their key's bytes: each key
// finds what was kept under it first, across the table's growth, and the
// records live in blocks of the engine memory manager, not a heap block each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/VTRMemory.h"
#include "engine/sql/operators/KeyedRecords.h"

namespace {

constexpr int32_t kKeySize = 8;
constexpr int32_t kRecordSize = 200;

std::string KeyOf(int n) {
  std::string key = "K" + std::to_string(n);
  key.resize(kKeySize, '\0');
  return key;
}

std::vector<uint8_t> RecordOf(int n) {
  std::vector<uint8_t> record(kRecordSize);
  for (int32_t i = 0; i < kRecordSize; ++i) record[static_cast<size_t>(i)] = static_cast<uint8_t>(n + i);
  return record;
}

// What a key finds: "?" for nothing kept, "none" for a key kept as finding
// no record, else "record N" when it is the whole record of RecordOf(N).
std::string Found(const TVTRKeyedRecords& kept, const std::string& key, int n) {
  const TVTRKeyedRecords::Kept found = kept.Find(key);
  if (!found.known) return "?";
  if (found.record == nullptr) return "none";
  const std::vector<uint8_t> expected = RecordOf(n);
  return std::equal(expected.begin(), expected.end(), found.record) ? "record " + std::to_string(n)
                                                                    : "another record";
}

TEST(KeyedRecords, AKeyFindsWhatWasKeptUnderItFirstThroughTheTablesGrowth) {
  TVTRKeyedRecords kept(kKeySize, kRecordSize);
  EXPECT_EQ(Found(kept, KeyOf(1), 1), "?") << "nothing kept yet";
  // Odd keys with a record, every tenth even key as finding none; far more
  // keys than the first table's slots, so it grows several times.
  for (int n = 1; n <= 3000; ++n) {
    if (n % 2 == 1)
      kept.Keep(KeyOf(n), RecordOf(n).data());
    else if (n % 10 == 0)
      kept.Keep(KeyOf(n), nullptr);
  }
  // A key kept again keeps what it had.
  kept.Keep(KeyOf(7), RecordOf(99).data());
  kept.Keep(KeyOf(20), RecordOf(20).data());
  kept.Keep(KeyOf(9), nullptr);
  const struct {
    int n;
    std::string expected;
  } cases[] = {{1, "record 1"}, {7, "record 7"}, {9, "record 9"}, {2999, "record 2999"},
               {20, "none"},    {3000, "none"},  {2, "?"},        {3001, "?"}};
  for (const auto& c : cases) EXPECT_EQ(Found(kept, KeyOf(c.n), c.n), c.expected) << c.n;
  // Keys that differ in any byte are other keys.
  std::string longer = KeyOf(1);
  longer[kKeySize - 1] = ' ';
  EXPECT_EQ(Found(kept, longer, 1), "?");
}

TEST(KeyedRecords, TheRecordsTakeBlocksOfTheEngineMemoryManager) {
  TVTRMemoryManager& memory = EngineMemoryManager();
  const int64_t base = memory.BytesInUse();
  constexpr int kRecords = 2500;
  {
    TVTRKeyedRecords kept(kKeySize, kRecordSize);
    kept.Reserve(kRecords);
    for (int n = 0; n < kRecords; ++n) kept.Keep(KeyOf(n), RecordOf(n).data());
    EXPECT_GE(memory.BytesInUse() - base, int64_t{kRecords} * (kRecordSize + kKeySize));
    EXPECT_EQ(Found(kept, KeyOf(kRecords - 1), kRecords - 1), "record 2499");
  }
  EXPECT_EQ(memory.BytesInUse(), base) << "given back with the look-up";
}

}  // namespace
