#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/LargeBlocks.h"
#include "engine/foundation/VTRMemory.h"
#include "engine/storage/temp/PackedRecords.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/support/EngineErrors.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Record(int32_t size, const std::vector<std::pair<int32_t, std::string>>& texts) {
  Bytes record(static_cast<size_t>(size), 0);
  for (const auto& [offset, text] : texts) std::memcpy(record.data() + offset, text.data(), text.size());
  return record;
}

Bytes RoundTrip(const Bytes& record) {
  const auto size = static_cast<int32_t>(record.size());
  Bytes packed(static_cast<size_t>(TVTRPackedRecords::MaxPackedSize(size)), 0xEE);
  const int32_t used = TVTRPackedRecords::Pack(record.data(), size, packed.data());
  EXPECT_LE(used, TVTRPackedRecords::MaxPackedSize(size));
  Bytes back(record.size(), 0xAA);  // stale bytes must not survive
  TVTRPackedRecords::Unpack(packed.data(), back.data(), size);
  return back;
}

TEST(PackedRecords, EveryRecordShapeUnpacksToTheSameBytes) {
  Bytes no_zero(300);
  for (size_t i = 0; i < no_zero.size(); ++i) no_zero[i] = static_cast<uint8_t>(1 + i % 255);
  Bytes zero_words = no_zero;  // every third word zero, others with zero bytes inside
  for (size_t word = 0; word < zero_words.size() / 8; ++word) {
    if (word % 3 == 0) std::memset(zero_words.data() + word * 8, 0, 8);
    if (word % 3 == 1) zero_words[word * 8 + 7] = 0;
  }
  const std::vector<Bytes> records = {
      Bytes(1, 0),
      Bytes(1, 0x80),
      Bytes(9, 0),
      Bytes(64, 0),
      Bytes(128, 0x5A),  // every word kept, the map's last byte full
      no_zero,
      zero_words,
      Record(7, {{6, "\xFF"}}),                 // a short last word only
      Record(17, {{16, "z"}}),                  // a non-zero byte alone in the short last word
      Record(24, {{7, "a"}, {8, "b"}}),         // the last byte of one word, the first of the next
      Record(71, {{56, "y"}, {64, "z"}}),       // a full map byte, then a short word in the next
      Record(136, {{0, "a"}, {128, "b"}}),      // whole words past two full map bytes
      Record(293, {{1, "ABCD5000805"}, {18, "C0000002"}, {53, "\xA1\xB2\xC3 Thai"}, {289, "1987"}}),
  };
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(RoundTrip(records[i]), records[i]) << "case " << i;
}

TEST(PackedRecords, RecordsReadBackAfterTruncationsAndAcrossBlocks) {
  constexpr int32_t kSize = 300;
  auto make = [](int64_t n) {
    // Texts of varying length, so records pack to different sizes.
    return Record(kSize, {{0, std::to_string(n)}, {100, std::string(static_cast<size_t>(n % 150), 'x')},
                          {290, "t"}});
  };
  TVTRPackedRecords records(kSize, 7);
  std::vector<Bytes> expected;
  for (int64_t n = 0; n < 3000; ++n) {
    records.Append(make(n).data());
    expected.push_back(make(n));
  }
  // Mostly zeros: the blocks, though each is twice the one before, take less than the records whole.
  EXPECT_LT(records.BlockBytes(), records.Count() * kSize * 2 / 3);
  // At the last record, into a middle block, into the first block; each followed by other records.
  Bytes buffer(kSize);
  for (const int64_t kept : {2999, 1500, 2}) {
    SCOPED_TRACE(kept);
    records.Read(kept, buffer.data());  // the record read last is dropped too
    records.Truncate(kept);
    expected.resize(static_cast<size_t>(kept));
    for (int64_t n = 10000; n < 10000 + 1200; ++n) {
      records.Append(make(n).data());
      expected.push_back(make(n));
    }
    ASSERT_EQ(records.Count(), static_cast<int64_t>(expected.size()));
    records.Read(kept, buffer.data());
    EXPECT_EQ(buffer, expected[static_cast<size_t>(kept)]);
    for (int64_t n = 0; n < records.Count(); ++n) {
      records.Read(n, buffer.data());
      ASSERT_EQ(buffer, expected[static_cast<size_t>(n)]) << n;
    }
  }
  records.Read(0, buffer.data());
  records.Clear();
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.BlockBytes(), 0);
  records.Append(make(77).data());
  records.Read(0, buffer.data());
  EXPECT_EQ(buffer, make(77));
}

constexpr int64_t kBlockOverhead = TVTRMemoryManager::kHeaderBytes + TVTRMemoryManager::kTrailerBytes;

// Appends copies of `record` until a block is added; returns the memory it
// takes, the memory manager's header and trailer included.
int64_t AppendUntilABlockIsAdded(TVTRPackedRecords& records, const Bytes& record) {
  const int64_t before = records.BlockBytes();
  while (records.BlockBytes() == before) records.Append(record.data());
  return records.BlockBytes() - before + kBlockOverhead;
}

// From the second block on, each block with the memory manager's header and
// trailer takes twice the memory of the one before, up to kMaxBlockBytes:
// the large ones fill whole pages of the manager's large blocks, and two of
// the largest share a chunk. A block of the largest size takes the longest
// free run of the chunks mapped instead when no chunk has room for it and
// that run holds a large block.
TEST(PackedRecords, BlocksAfterTheFirstTakeTwiceTheMemoryOfTheOneBefore) {
  constexpr int32_t kSize = 200;
  TVTRPackedRecords records(kSize, 1000);
  const Bytes record(kSize, 0x5A);  // no zero word: packed, it takes all its bytes
  records.Append(record.data());
  EXPECT_EQ(records.BlockBytes(), TVTRPackedRecords::kFirstBlockBytes);
  int64_t memory = TVTRPackedRecords::kFirstBlockBytes;
  for (int n = 1; n < 12; ++n) {
    memory = std::min<int64_t>(memory * 2, TVTRPackedRecords::kMaxBlockBytes);
    const auto free_run = static_cast<int64_t>(EngineLargeBlocks().LongestFreeRun());
    const bool takes_free_run = memory == TVTRPackedRecords::kMaxBlockBytes && free_run < memory &&
                                TVTRLargeBlocks::Takes(static_cast<size_t>(free_run));
    EXPECT_EQ(AppendUntilABlockIsAdded(records, record), takes_free_run ? free_run : memory) << n;
  }
}

// A block of the largest size that no chunk has room for takes the longest
// run of free pages of the chunks mapped, memory touched already, instead of
// a fresh chunk; with no run that holds a large block left, it maps one.
TEST(PackedRecords, ABlockOfTheLargestSizeTakesTheLongestFreeRunBeforeAFreshChunk) {
  constexpr int32_t kSize = 200;
  constexpr size_t kQuarter = TVTRPackedRecords::kMaxBlockBytes / 4;
  TVTRLargeBlocks& large = EngineLargeBlocks();
  TVTRPackedRecords records(kSize, 1000);
  const Bytes record(kSize, 0x5A);
  while (AppendUntilABlockIsAdded(records, record) < TVTRPackedRecords::kMaxBlockBytes) {
  }
  std::vector<VTRMemoryBlock> taken;
  const auto take = [&taken](size_t bytes) {
    taken.emplace_back(static_cast<uint8_t*>(
        EngineMemoryManager().GetMem(TVTRMemoryManager::LargestSizeWithin(static_cast<int32_t>(bytes)))));
  };
  // Every run longer than a quarter of the largest block taken, then a
  // fresh chunk but that quarter: the quarter is the longest run left.
  for (size_t run = large.LongestFreeRun(); run > kQuarter; run = large.LongestFreeRun()) take(run);
  take(TVTRLargeBlocks::kChunkBytes - kQuarter);
  ASSERT_EQ(large.LongestFreeRun(), kQuarter);
  const size_t chunks = large.ChunkCount();
  EXPECT_EQ(AppendUntilABlockIsAdded(records, record), static_cast<int64_t>(kQuarter));
  EXPECT_EQ(large.ChunkCount(), chunks);

  for (size_t run = large.LongestFreeRun(); TVTRLargeBlocks::Takes(run); run = large.LongestFreeRun())
    take(run);
  EXPECT_EQ(AppendUntilABlockIsAdded(records, record), TVTRPackedRecords::kMaxBlockBytes);
  EXPECT_EQ(large.ChunkCount(), chunks + 1);
}

// Emptied for keeping, the records set their first block and first chunk of
// starts aside: the memory manager counts neither until the next records take
// them back, which meets the memory limit exactly where new ones would.
TEST(PackedRecords, FirstBlocksKeptWhenEmptiedCountAsInUseOnlyWhileUsed) {
  constexpr int32_t kSize = 40;
  constexpr int32_t kStartsPerChunk = 7;
  constexpr int64_t kFirstBlocks = TVTRPackedRecords::kFirstBlockBytes + kStartsPerChunk * sizeof(uint64_t);
  TVTRMemoryManager& memory = EngineMemoryManager();
  const int32_t old_limit = memory.MemoryLimit();
  const ScopeExit restore([&memory, old_limit]() noexcept { memory.SetMemoryLimit(old_limit); });
  const int64_t base = memory.BytesInUse();
  const Bytes first = Record(kSize, {{0, "first"}});
  const Bytes second = Record(kSize, {{8, "second"}});
  // What one append does under a limit of `room` bytes beyond `base`: the
  // error it raises and the bytes it leaves in use.
  using Outcome = std::pair<int32_t, int64_t>;
  const auto append_under = [&](TVTRPackedRecords& records, int64_t room) {
    memory.SetMemoryLimit(static_cast<int32_t>(base + room));
    const int32_t error = NativeErrorOf([&] { records.Append(second.data()); });
    memory.SetMemoryLimit(old_limit);
    return Outcome{error, memory.BytesInUse() - base};
  };
  for (const int64_t room : {int64_t{100}, int64_t{TVTRPackedRecords::kFirstBlockBytes} + 10, kFirstBlocks}) {
    SCOPED_TRACE(room);
    Outcome fresh;
    {
      TVTRPackedRecords records(kSize, kStartsPerChunk);
      fresh = append_under(records, room);
    }
    ASSERT_EQ(memory.BytesInUse(), base);
    {
      TVTRPackedRecords records(kSize, kStartsPerChunk);
      records.Append(first.data());
      EXPECT_EQ(memory.BytesInUse() - base, kFirstBlocks);
      records.ClearKeepingFirstBlocks();
      EXPECT_EQ(records.Count(), 0);
      EXPECT_EQ(records.BlockBytes(), 0);
      EXPECT_EQ(memory.BytesInUse(), base) << "set aside, the first blocks are not in use";
      const int64_t obtained = memory.BlocksObtained();
      EXPECT_EQ(append_under(records, room), fresh);
      if (fresh.first == 0) {
        EXPECT_EQ(memory.BlocksObtained(), obtained) << "the blocks set aside serve the record";
        ASSERT_EQ(records.Count(), 1);
        Bytes buffer(kSize);
        records.Read(0, buffer.data());
        EXPECT_EQ(buffer, second);
        records.ClearKeepingFirstBlocks();
      }
    }
    EXPECT_EQ(memory.BytesInUse(), base) << "blocks freed while set aside or in use";
  }
}

}  // namespace
