#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/VTRMemory.h"
#include "engine/storage/index/SortedKeyRun.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace {

// A run's entries and its sort's order are blocks of the engine memory
// manager, counted with its other blocks, so that a large run takes the
// manager's large blocks rather than fresh memory of the C heap.
TEST(SortedKeyRun, ItsEntriesAndItsSortTakeBlocksOfTheEngineMemoryManager) {
  const TestLayout layout({{bdtInteger, 4}});
  TVTRRecordKeyRef key_ref;
  layout.AddColumns(key_ref, {{0}});
  const VTRBufferPtr key = key_ref.AllocKey();
  TVTRMemoryManager& memory = EngineMemoryManager();
  const int64_t base = memory.BytesInUse();
  constexpr int32_t kEntries = 20000;
  TVTRSortedKeyRun run(key_ref, int64_t{1} << 30);
  for (int32_t i = 0; i < kEntries; ++i) {
    const std::vector<uint8_t> record = layout.Record({int64_t{kEntries - i}});
    key_ref.BuildKey(record.data(), key.get());
    run.Add(key.get(), TVTRRecordID{i + 1, 0});
  }
  EXPECT_GE(memory.BytesInUse() - base, int64_t{kEntries} * run.EntrySize());

  const int64_t obtained = memory.BlocksObtained();
  run.Sort();
  EXPECT_GT(memory.BlocksObtained(), obtained) << "the sort's order";
  EXPECT_EQ(LoadRecordID(run.Entry(0) + key_ref.KeyLength), (TVTRRecordID{kEntries, 0}));
  EXPECT_EQ(LoadRecordID(run.Entry(kEntries - 1) + key_ref.KeyLength), (TVTRRecordID{1, 0}));
  run.Clear();
}

}  // namespace
