/*
 * Checks TVTRMemoryManager. Each block keeps a method byte five bytes before the pointer it hands
 * out. Blocks between 64 KiB and 2 MiB, header and trailer included, come from the large blocks,
 * and their freed pages serve the next block that fits them. Other cases pin the refusal codes for
 * bad sizes, the memory limit and foreign pointers, and show that an overrun is caught when a
 * block is freed or reallocated, with the block released anyway. Realloc keeps or zeroes contents,
 * MoveBytes copies between overlapping ranges, and free memory is reported within the set limit.
 */
#include "engine/foundation/VTRMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/foundation/LargeBlocks.h"
#include "engine/foundation/VTRExcept.h"
#include "tests/support/EngineErrors.h"

namespace {

// The table gives the method for the whole block (request + 13); a block
// of 64 KiB to 2 MiB with its header and trailer (request + 20) is cut from
// the large blocks instead, whatever the table gives.
TEST(MemoryManager, ChoosesTheMethodByBlockSize) {
  // The method byte stored for a block taken from the large blocks.
  constexpr uint8_t kLarge = TVTRMemoryManager::kLargeBlockMethod;
  struct Case {
    int32_t request;
    uint8_t table_method;
    uint8_t stored_method;
  };
  // Limits traced: 713 + 13 = 726 is the last block the table gives method 0, and 714 the first
  // request it gives 2. 65516 + 20 = 65536 is the first large block and 2097132 + 20 = 2097152 the
  // last one, so 2097133 goes back to the table.
  const Case cases[] = {{700, 0, 0},         {713, 0, 0},          {714, 2, 2},          {10000, 2, 2},
                        {64487, 2, 2},       {64488, 0, 0},        {65515, 0, 0},        {65516, 0, kLarge},
                        {100000, 0, kLarge}, {1048563, 0, kLarge}, {1048564, 2, kLarge}, {2097132, 2, kLarge},
                        {2097133, 2, 2},     {3000000, 2, 2}};
  TVTRMemoryManager& mm = EngineMemoryManager();
  for (const Case& c : cases) {
    EXPECT_EQ(c.table_method, TVTRMemoryManager::MethodForBlockSize(int64_t{c.request} + 13)) << c.request;
    void* p = mm.GetMem(c.request);
    // The method is read from the header byte just before the pointer handed out.
    EXPECT_EQ(c.stored_method, static_cast<unsigned char*>(p)[-5]) << c.request;
    EXPECT_EQ(c.request, mm.GetMemSize(p));
    // Every route, large blocks included, hands out pointers on 16 bytes.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
    mm.FreeAndNillMem(p);
    // FreeAndNillMem also sets the caller's variable to null.
    EXPECT_EQ(nullptr, p);
  }
}

// A large block starts on a page of a 2 MiB chunk and lies inside it; it is
// counted, checked and freed as any block, and its pages serve the next
// block that fits them.
TEST(MemoryManager, ALargeBlockIsCutFromAChunkAndItsPagesServeTheNextBlock) {
  TVTRMemoryManager mm;
  constexpr int32_t kLarge = 300000;
  void* p = mm.GetMem(kLarge);
  // The header begins the block, so the block starts on a page.
  const auto block = reinterpret_cast<uintptr_t>(p) - TVTRMemoryManager::kHeaderBytes;
  EXPECT_EQ(block % TVTRLargeBlocks::kPageBytes, 0u);
  // The block with its 20 bytes of header and trailer lies inside one chunk.
  EXPECT_LE(block % TVTRLargeBlocks::kChunkBytes + kLarge + 20, TVTRLargeBlocks::kChunkBytes);
  EXPECT_EQ(mm.BytesInUse(), kLarge);
  std::memset(p, 7, kLarge);
  const void* const first = p;
  mm.FreeAndNillMem(p);
  EXPECT_EQ(mm.BytesInUse(), 0);

  // A smaller request fits the freed pages, which are the first free run, so it gets the same
  // address back.
  void* q = mm.GetMem(kLarge - 1000);
  EXPECT_EQ(q, first) << "the freed pages were the first free run that holds the block";
  EXPECT_EQ(mm.GetMemSize(q), kLarge - 1000);
  // One byte past the size reaches the trailer. The free then raises 30137 but still releases the
  // block, as BytesInUse shows.
  static_cast<char*>(q)[kLarge - 1000] = 'x';
  EXPECT_EQ(30137, NativeErrorOf([&] { mm.FreeAndNillMem(q); }));
  EXPECT_EQ(mm.BytesInUse(), 0);
}

TEST(MemoryManager, RefusesSizesThatCannotBeAllocated) {
  TVTRMemoryManager mm;
  // Zero, negative and most-negative sizes share one code, a size too large for any block has its
  // own, and a request over the limit a third.
  EXPECT_EQ(30286, NativeErrorOf([&] { mm.GetMem(0); }));
  EXPECT_EQ(30286, NativeErrorOf([&] { mm.GetMem(-5); }));
  EXPECT_EQ(30286, NativeErrorOf([&] { mm.AllocMem(-2147483647); }));
  EXPECT_EQ(30015, NativeErrorOf([&] { mm.GetMem(2147483647); }));
  EXPECT_EQ(0, mm.BytesInUse());
  // A null pointer has size 0 rather than raising.
  EXPECT_EQ(0, mm.GetMemSize(nullptr));
  mm.SetMemoryLimit(100);
  EXPECT_EQ(30004, NativeErrorOf([&] { mm.GetMem(101); }));
}

TEST(MemoryManager, DetectsAnOverrunWhenTheBlockIsFreed) {
  TVTRMemoryManager mm;
  void* p = mm.GetMem(10);
  EXPECT_EQ(10, mm.BytesInUse());
  static_cast<char*>(p)[10] = 'x';
  try {
    mm.FreeAndNillMem(p);
    FAIL() << "overrun not detected";
  } catch (const EVTRException& e) {
    EXPECT_EQ(30137, e.NativeError());
    EXPECT_EQ("Memory overrun detected - Native error: 30137", e.Message());
  }
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(0, mm.BytesInUse());
}

TEST(MemoryManager, RefusesForeignPointers) {
  TVTRMemoryManager mm;
  alignas(16) unsigned char foreign[64] = {};
  void* p = foreign + 16;
  // Each method raises its own code for the same foreign pointer. Realloc wraps the pointer check
  // (30002) inside its own code 30014, and the caller's variable is left unchanged.
  EXPECT_EQ(30001, NativeErrorOf([&] { mm.FreeAndNillMem(p); }));
  EXPECT_EQ(30005, NativeErrorOf([&] { mm.GetMemSize(p); }));
  try {
    mm.ReallocMem(p, 8, false);
    FAIL();
  } catch (const EVTRException& e) {
    EXPECT_EQ(30014, e.NativeError());
    EXPECT_NE(std::string::npos, e.Message().find("Invalid pointer - Native error: 30002"));
  }
  EXPECT_EQ(p, foreign + 16);
  void* q = mm.GetMem(4);
  mm.FreeAndNillMem(q);
  EXPECT_EQ(0, mm.BytesInUse());
}

TEST(MemoryManager, ReallocKeepsContentsAndZeroesGrowth) {
  TVTRMemoryManager mm;
  void* p = mm.GetMem(10);
  std::memcpy(p, "0123456789", 10);
  // Shrinking keeps the first bytes; ReallocMemZeroed then grows the block back and the 6 new
  // bytes read zero.
  mm.ReallocMem(p, 4, false);
  EXPECT_EQ(4, mm.GetMemSize(p));
  EXPECT_EQ(0, std::memcmp(p, "0123", 4));
  mm.ReallocMemZeroed(p, 10);
  EXPECT_EQ(0, std::memcmp(p, "0123\0\0\0\0\0\0", 10));
  EXPECT_EQ(10, mm.BytesInUse());
  mm.FreeAndNillMem(p);
  EXPECT_EQ(0, mm.BytesInUse());
}

TEST(MemoryManager, ReallocOfAnOverrunBlockReleasesBoth) {
  TVTRMemoryManager mm;
  void* p = mm.GetMem(4);
  static_cast<char*>(p)[4] = 1;
  // Realloc of an overrun block raises 30014 and still frees it: p is null and nothing stays in
  // use.
  EXPECT_EQ(30014, NativeErrorOf([&] { mm.ReallocMem(p, 8, false); }));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(0, mm.BytesInUse());
}

TEST(MemoryManager, MoveBytesHandlesOverlap) {
  char text[] = "abcdefgh";
  // The first argument is the source. Copying 7 bytes one place forward within the same text must
  // not smear the first byte along.
  MoveBytes(text, text + 1, 7);
  EXPECT_STREQ("aabcdefg", text);
  char back[] = "abcdefgh";
  MoveBytes(back + 2, back, 6);
  EXPECT_STREQ("cdefghgh", back);
}

TEST(MemoryManager, ReportsFreeMemoryWithinThe32BitRange) {
  TVTRMemoryManager mm;
  EXPECT_GT(mm.GetFreeMemorySize(), 0);
  // With a limit set, the free size reported is that limit when nothing is in use.
  mm.SetMemoryLimit(5000);
  EXPECT_EQ(5000, mm.GetFreeMemorySize());
}

}  // namespace
