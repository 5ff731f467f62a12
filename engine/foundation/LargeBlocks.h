#pragma once
// TVTRLargeBlocks: the memory manager's blocks of kLeastBytes up to a whole
// chunk, cut in whole pages from huge-page chunks (HugePageChunk.h).
//
// A statement's temporary tables take their records in blocks doubling up to
// 1 MiB, their sorts and streams blocks of a few hundred KiB. From the C heap
// each is fresh memory (mapped for it, or the heap's top grown again after it
// was given back), which faults once per 4 KiB page the first time it is
// touched; from a chunk it faults once per 2 MiB where huge pages are to be
// had, and a freed block's pages serve the next blocks already in place.
//
// A block takes the first run of free pages that holds it, in the oldest
// chunk that has one. A chunk whose pages are all free stays for the next
// blocks while no more than kMostEmptyChunks do, and goes back to the system
// beyond: the memory held besides the blocks in use is the free pages of the
// chunks that hold a block, and at most kMostEmptyChunks whole chunks. Free
// pages, and the bytes of a block's last page past its end, are poisoned for
// AddressSanitizer, so that an overrun or a use after free is caught as on
// the heap. Safe to use from several threads.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/foundation/HugePageChunk.h"

class TVTRLargeBlocks {
 public:
  static constexpr size_t kChunkBytes = kHugePageChunkBytes;
  static constexpr size_t kPageBytes = 4096;
  // Smaller blocks stay on the heap, which serves them from memory it holds
  // and wastes no part of a page on them.
  static constexpr size_t kLeastBytes = size_t{64} << 10;
  static constexpr size_t kMostEmptyChunks = 4;

  // Whether a block of `bytes` is cut here.
  static bool Takes(size_t bytes) { return bytes >= kLeastBytes && bytes <= kChunkBytes; }

  TVTRLargeBlocks() = default;
  ~TVTRLargeBlocks();
  TVTRLargeBlocks(const TVTRLargeBlocks&) = delete;
  TVTRLargeBlocks& operator=(const TVTRLargeBlocks&) = delete;

  // A block of `bytes` (Takes(bytes)) starting on a page; nil when no chunk
  // could be mapped.
  void* Get(size_t bytes);
  // Gives back a block Get returned for the same `bytes`. Any other block
  // (not cut here, not a block's start, of another number of pages, or given
  // back already) raises 30001 and changes nothing: handed out again, it
  // would share its pages with another owner.
  void Put(void* block, size_t bytes);
  // The chunks mapped now.
  size_t ChunkCount() const;
  // The bytes of the longest run of free pages in one chunk mapped now: a
  // block of at most that many bytes is cut without mapping a chunk.
  size_t LongestFreeRun() const;

 private:
  static constexpr size_t kPagesPerChunk = kChunkBytes / kPageBytes;
  struct Chunk {
    uint8_t* base = nullptr;
    std::bitset<kPagesPerChunk> used;
    // By a block's first page: the pages of the block given out there; 0 elsewhere.
    std::array<uint16_t, kPagesPerChunk> block_pages{};
    size_t used_pages = 0;
  };

  static size_t PagesOf(size_t bytes) { return (bytes + kPageBytes - 1) / kPageBytes; }
  // The first page of the chunk's first run of `pages` free pages;
  // kPagesPerChunk when it has none.
  static size_t FreeRun(const Chunk& chunk, size_t pages);
  static void MarkPages(Chunk& chunk, size_t first, size_t pages, bool used);
  size_t EmptyChunks() const;

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Chunk>> chunks_;  // oldest first
};

// The process-wide large blocks of the engine memory manager.
TVTRLargeBlocks& EngineLargeBlocks();
