#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/foundation/LargeBlocks.h"
#include "tests/support/AddressSanitizer.h"
#include "tests/support/EngineErrors.h"

namespace {

constexpr size_t kChunk = TVTRLargeBlocks::kChunkBytes;
constexpr size_t kPage = TVTRLargeBlocks::kPageBytes;

size_t PagesOf(size_t bytes) {
  return (bytes + kPage - 1) / kPage;
}

// Blocks of one size over two chunks and a bit: each keeps its own bytes,
// starts on a page and lies whole inside an aligned chunk, which holds as
// many as its pages do (two of 1 MiB share one); a block given back is the
// first run of pages the next one of its size takes.
TEST(LargeBlocks, BlocksKeepTheirOwnBytesAndAsManyShareAChunkAsItsPagesHold) {
  for (const size_t bytes : {TVTRLargeBlocks::kLeastBytes, size_t{100000}, size_t{1} << 20, kChunk}) {
    SCOPED_TRACE(bytes);
    TVTRLargeBlocks blocks;
    const size_t per_chunk = kChunk / kPage / PagesOf(bytes);
    std::vector<uint8_t*> given;
    for (size_t n = 0; n < 2 * per_chunk + 1; ++n) {
      auto* block = static_cast<uint8_t*>(blocks.Get(bytes));
      ASSERT_NE(block, nullptr);
      std::memset(block, static_cast<int>(n % 251), bytes);
      given.push_back(block);
    }
    EXPECT_EQ(blocks.ChunkCount(), 3u);
    for (size_t n = 0; n < given.size(); ++n) {
      const auto address = reinterpret_cast<uintptr_t>(given[n]);
      EXPECT_EQ(address % kPage, 0u) << n;
      EXPECT_LE(address % kChunk + bytes, kChunk) << n;
      EXPECT_EQ(given[n][0], n % 251) << n;
      EXPECT_EQ(given[n][bytes - 1], n % 251) << n;
    }
    EXPECT_EQ(std::set<uint8_t*>(given.begin(), given.end()).size(), given.size());

    blocks.Put(given[1], bytes);
    EXPECT_EQ(blocks.Get(bytes), given[1]);
    for (uint8_t* block : given) blocks.Put(block, bytes);
  }
}

// A block takes the first run of free pages that holds it: freed runs side
// by side make one, a run too short is passed over.
TEST(LargeBlocks, ABlockTakesTheFirstFreeRunThatHoldsIt) {
  TVTRLargeBlocks blocks;
  constexpr size_t kSmall = TVTRLargeBlocks::kLeastBytes;  // 16 pages
  auto* a = static_cast<uint8_t*>(blocks.Get(kSmall));
  auto* b = static_cast<uint8_t*>(blocks.Get(2 * kSmall));
  auto* c = static_cast<uint8_t*>(blocks.Get(kSmall));
  EXPECT_EQ(b, a + kSmall);
  EXPECT_EQ(c, b + 2 * kSmall);
  blocks.Put(b, 2 * kSmall);
  auto* seventeen_pages = static_cast<uint8_t*>(blocks.Get(kSmall + 1));
  EXPECT_EQ(seventeen_pages, b);
  auto* sixteen_pages = static_cast<uint8_t*>(blocks.Get(kSmall));
  EXPECT_EQ(sixteen_pages, c + kSmall) << "the 15 pages left of b's run are too short";
  blocks.Put(a, kSmall);
  blocks.Put(seventeen_pages, kSmall + 1);
  auto* whole = static_cast<uint8_t*>(blocks.Get(3 * kSmall));
  EXPECT_EQ(whole, a) << "a's and b's pages, freed side by side, make one run";
  for (auto [block, bytes] :
       {std::pair{whole, 3 * kSmall}, std::pair{c, kSmall}, std::pair{sixteen_pages, kSmall}})
    blocks.Put(block, bytes);
  EXPECT_EQ(blocks.ChunkCount(), 1u);
}

// The longest free run is the longest run of free pages within one chunk:
// runs freed side by side join, the end of one chunk and the start of the
// next never do.
TEST(LargeBlocks, TheLongestFreeRunIsTheLongestRunOfFreePagesInOneChunk) {
  TVTRLargeBlocks blocks;
  EXPECT_EQ(blocks.LongestFreeRun(), 0u) << "no chunk";
  void* head = blocks.Get(kChunk / 4);
  void* middle = blocks.Get(kChunk / 2);
  void* tail = blocks.Get(kChunk / 4);
  void* next_head = blocks.Get(kChunk / 4);
  void* next_rest = blocks.Get(kChunk - kChunk / 4);
  EXPECT_EQ(blocks.ChunkCount(), 2u);
  EXPECT_EQ(blocks.LongestFreeRun(), 0u) << "both chunks are full";
  blocks.Put(tail, kChunk / 4);
  blocks.Put(next_head, kChunk / 4);
  EXPECT_EQ(blocks.LongestFreeRun(), kChunk / 4)
      << "a chunk's last pages and the next one's first stay apart";
  blocks.Put(head, kChunk / 4);
  EXPECT_EQ(blocks.LongestFreeRun(), kChunk / 4) << "two quarters with the middle between";
  blocks.Put(middle, kChunk / 2);
  EXPECT_EQ(blocks.LongestFreeRun(), kChunk);
  blocks.Put(next_rest, kChunk - kChunk / 4);
}

// Chunks whose pages are all free stay mapped up to kMostEmptyChunks, and
// serve the next blocks without new ones; beyond that they go back.
TEST(LargeBlocks, EmptyChunksStayUpToTheirBoundAndServeTheNextBlocks) {
  TVTRLargeBlocks blocks;
  constexpr size_t kKept = TVTRLargeBlocks::kMostEmptyChunks;
  std::vector<void*> given;
  for (size_t n = 0; n < kKept + 2; ++n) given.push_back(blocks.Get(kChunk));
  EXPECT_EQ(blocks.ChunkCount(), kKept + 2);
  for (void* block : given) blocks.Put(block, kChunk);
  EXPECT_EQ(blocks.ChunkCount(), kKept);

  given.clear();
  for (size_t n = 0; n < kKept; ++n) given.push_back(blocks.Get(kChunk / 2));
  for (size_t n = 0; n < kKept; ++n) given.push_back(blocks.Get(kChunk / 2));
  EXPECT_EQ(blocks.ChunkCount(), kKept) << "the kept chunks took the blocks";
  for (void* block : given) blocks.Put(block, kChunk / 2);
  EXPECT_EQ(blocks.ChunkCount(), kKept);
}

// A block the large blocks did not give out is refused with a coded error in
// every build and leaves them as they were: handed out again, its pages
// would have two owners.
TEST(LargeBlocks, ABlockNotGivenOutIsRefusedAndChangesNothing) {
  constexpr size_t kBytes = 100000;
  TVTRLargeBlocks blocks;
  auto* block = static_cast<uint8_t*>(blocks.Get(kBytes));
  auto* other = static_cast<uint8_t*>(blocks.Get(kBytes));
  std::vector<uint8_t> heap(kBytes);
  struct Case {
    const char* what;
    void* block;
    size_t bytes;
  };
  const Case cases[] = {
      {"from the heap", heap.data(), kBytes},
      {"inside a block", block + kPage, kBytes - kPage},
      {"not on a page", block + 16, kBytes},
      {"of more pages", block, kBytes + kPage},
      {"of fewer pages", block, kBytes - kPage},
      {"never given in its chunk", other + PagesOf(kBytes) * kPage, kBytes},
      {"of no bytes", block, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NativeErrorOf([&] { blocks.Put(c.block, c.bytes); }), 30001) << c.what;
  blocks.Put(other, kBytes);
  EXPECT_EQ(NativeErrorOf([&] { blocks.Put(other, kBytes); }), 30001) << "given back twice";
  EXPECT_EQ(blocks.Get(kBytes), other) << "the refused returns left the pages alone";
  EXPECT_EQ(blocks.Get(kBytes), other + PagesOf(kBytes) * kPage);
  EXPECT_EQ(blocks.ChunkCount(), 1u);
  blocks.Put(block, kBytes);
}

#ifdef WATCHED_BY_ASAN
// AddressSanitizer sees a write past a block's end in its last page, and any
// use of a block given back, as it does on the heap.
TEST(LargeBlocks, BytesPastABlockAndFreedPagesArePoisoned) {
  constexpr size_t kBytes = 100000;
  TVTRLargeBlocks blocks;
  auto* block = static_cast<uint8_t*>(blocks.Get(kBytes));
  EXPECT_FALSE(__asan_region_is_poisoned(block, kBytes));
  EXPECT_TRUE(__asan_address_is_poisoned(block + kBytes));
  EXPECT_TRUE(__asan_address_is_poisoned(block + PagesOf(kBytes) * kPage - 1));
  blocks.Put(block, kBytes);
  EXPECT_TRUE(__asan_address_is_poisoned(block));
  EXPECT_TRUE(__asan_address_is_poisoned(block + kBytes - 1));
}
#endif

}  // namespace
