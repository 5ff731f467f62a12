#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/foundation/BlockSlabs.h"
#include "engine/foundation/VTRMemory.h"
#include "tests/support/AddressSanitizer.h"
#include "tests/support/EngineErrors.h"

namespace {

constexpr size_t kChunk = TVTRBlockSlabs::kChunkBytes;

// Filled blocks of one size over two chunks and a bit: each keeps its own
// bytes, lies whole inside an aligned chunk, and a block given back is given
// again; chunks whose blocks are all free go back to the system, but one.
TEST(BlockSlabs, BlocksKeepTheirOwnBytesAndFreeChunksGoBackButOne) {
  for (const size_t bytes : {size_t{4116}, size_t{1000}, TVTRBlockSlabs::kMaxBlockBytes}) {
    SCOPED_TRACE(bytes);
    TVTRBlockSlabs slabs;
    const size_t per_chunk = kChunk / ((bytes + 63) / 64 * 64);
    std::vector<uint8_t*> blocks;
    for (size_t n = 0; n < 2 * per_chunk + 1; ++n) {
      auto* block = static_cast<uint8_t*>(slabs.Get(bytes));
      ASSERT_NE(block, nullptr);
      std::memset(block, static_cast<int>(n % 251), bytes);
      blocks.push_back(block);
    }
    EXPECT_EQ(slabs.ChunkCount(), 3u);
    for (size_t n = 0; n < blocks.size(); ++n) {
      const auto address = reinterpret_cast<uintptr_t>(blocks[n]);
      EXPECT_EQ(address % TVTRBlockSlabs::kBlockAlignment, 0u);
      EXPECT_LE(address % kChunk + bytes, kChunk) << n;
      EXPECT_EQ(blocks[n][0], n % 251) << n;
      EXPECT_EQ(blocks[n][bytes - 1], n % 251) << n;
    }
    EXPECT_EQ(std::set<uint8_t*>(blocks.begin(), blocks.end()).size(), blocks.size());

    slabs.Put(blocks[5], bytes);
    EXPECT_EQ(slabs.Get(bytes), blocks[5]);
    for (uint8_t* block : blocks) slabs.Put(block, bytes);
    EXPECT_EQ(slabs.ChunkCount(), 1u);
    void* again = slabs.Get(bytes);
    EXPECT_NE(again, nullptr);
    slabs.Put(again, bytes);
    EXPECT_EQ(slabs.ChunkCount(), 1u);
  }
}

TEST(BlockSlabs, BlocksOfAnotherSizeTakeChunksOfTheirOwn) {
  TVTRBlockSlabs slabs;
  void* page = slabs.Get(4116);
  void* small = slabs.Get(100);
  EXPECT_NE(reinterpret_cast<uintptr_t>(page) / kChunk, reinterpret_cast<uintptr_t>(small) / kChunk);
  EXPECT_EQ(slabs.ChunkCount(), 2u);
  slabs.Put(small, 100);
  slabs.Put(page, 4116);
}

// A block the slabs did not give out is refused with a coded error in every
// build and leaves the slabs as they were: handed out again, it would share
// its bytes with another owner.
TEST(BlockSlabs, ABlockNotGivenOutIsRefusedAndChangesNothing) {
  TVTRBlockSlabs slabs;
  auto* block = static_cast<uint8_t*>(slabs.Get(1000));
  auto* other = static_cast<uint8_t*>(slabs.Get(1000));
  std::vector<uint8_t> heap(1024);
  struct Case {
    const char* what;
    void* block;
    size_t bytes;
  };
  const Case cases[] = {
      {"from the heap", heap.data(), 1000},
      {"inside a block", block + 64, 1000},
      {"of another size", block, 4116},
      {"never given in its chunk", other + 1024, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeErrorOf([&] { slabs.Put(c.block, c.bytes); }), 30001) << c.what;
  slabs.Put(other, 1000);
  EXPECT_EQ(NativeErrorOf([&] { slabs.Put(other, 1000); }), 30001) << "given back twice";
  EXPECT_EQ(slabs.Get(1000), other) << "the refused returns left the free list alone";
  EXPECT_NE(slabs.Get(1000), other);
  EXPECT_EQ(slabs.ChunkCount(), 1u);
  slabs.Put(block, 1000);
}

// A page cache's block is counted, checked and freed as any other, and
// AddressSanitizer sees a freed one as freed.
TEST(BlockSlabs, TheMemoryManagersSlabBlocksAreCountedCheckedAndFreedAsAnyBlock) {
  TVTRMemoryManager mm;
  void* p = mm.GetSlabMem(4096);
  EXPECT_EQ(mm.BytesInUse(), 4096);
  EXPECT_EQ(mm.GetMemSize(p), 4096);
  std::memset(p, 7, 4096);
  mm.ReallocMem(p, 4200, true);
  EXPECT_EQ(static_cast<uint8_t*>(p)[4095], 7);
  EXPECT_EQ(static_cast<uint8_t*>(p)[4199], 0);
  mm.FreeAndNillMem(p);
  EXPECT_EQ(mm.BytesInUse(), 0);

  void* overrun = mm.GetSlabMem(4096);
  void* freed = overrun;
  static_cast<char*>(overrun)[4096] = 'x';
  EXPECT_EQ(30137, NativeErrorOf([&] { mm.FreeAndNillMem(overrun); }));
  EXPECT_EQ(mm.BytesInUse(), 0);
#ifdef WATCHED_BY_ASAN
  EXPECT_TRUE(__asan_address_is_poisoned(freed));
#else
  static_cast<void>(freed);
#endif
}

}  // namespace
