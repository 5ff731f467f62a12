/*
 * Hands out page runs of 2 MiB chunks under one mutex. Get scans the chunks oldest first with
 * FreeRun and maps a new chunk only when none has a run long enough. MarkPages records the used
 * pages and each block's page count at its first page. Put checks that record before freeing the
 * pages, and unmaps a chunk gone empty only when more than kMostEmptyChunks chunks are empty.
 */
#include "engine/foundation/LargeBlocks.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"

TVTRLargeBlocks::~TVTRLargeBlocks() {
  for (const auto& chunk : chunks_) UnmapHugePageChunk(chunk->base);
}

// Counts consecutive free pages and resets at each used one. Example: with pages 3 and page 1 the
// only used page among 0..4, the run reaches 3 at page 4, and 4 + 1 - 3 = 2 is returned.
size_t TVTRLargeBlocks::FreeRun(const Chunk& chunk, size_t pages) {
  size_t run = 0;
  for (size_t page = 0; page < kPagesPerChunk; ++page) {
    run = chunk.used[page] ? 0 : run + 1;
    if (run == pages) return page + 1 - pages;
  }
  return kPagesPerChunk;
}

void TVTRLargeBlocks::MarkPages(Chunk& chunk, size_t first, size_t pages, bool used) {
  for (size_t page = first; page < first + pages; ++page) chunk.used[page] = used;
  // Only the first page holds the count. Put requires it to match, so a pointer into a block's
  // middle, or a block given back twice, finds 0 and is refused.
  chunk.block_pages[first] = used ? static_cast<uint16_t>(pages) : 0;
  chunk.used_pages = used ? chunk.used_pages + pages : chunk.used_pages - pages;
}

void* TVTRLargeBlocks::Get(size_t bytes) {
  VTR_ASSERT(Takes(bytes));
  const size_t pages = PagesOf(bytes);
  const std::lock_guard lock(mutex_);
  Chunk* chunk = nullptr;
  size_t first = 0;
  for (const auto& candidate : chunks_) {
    // A chunk with fewer free pages than needed cannot hold the run, so it is skipped without a
    // scan.
    if (kPagesPerChunk - candidate->used_pages < pages) continue;
    first = FreeRun(*candidate, pages);
    if (first < kPagesPerChunk) {
      chunk = candidate.get();
      break;
    }
  }
  if (chunk == nullptr) {
    uint8_t* base = MapHugePageChunk();
    if (base == nullptr) return nullptr;
    chunks_.push_back(std::make_unique<Chunk>());
    chunk = chunks_.back().get();
    chunk->base = base;
    first = 0;
  }
  MarkPages(*chunk, first, pages, true);
  uint8_t* block = chunk->base + first * kPageBytes;
  // Only `bytes` are unpoisoned, so the rest of the last page stays poisoned and an overrun into
  // it is caught.
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
  return block;
}

void TVTRLargeBlocks::Put(void* block, size_t bytes) {
  const std::lock_guard lock(mutex_);
  const auto address = reinterpret_cast<uintptr_t>(block);
  // Chunks start on a 2 MiB boundary, so masking the low bits of the address gives the base of the
  // chunk that holds it.
  const auto found = std::ranges::find_if(chunks_, [address](const std::unique_ptr<Chunk>& chunk) {
    return reinterpret_cast<uintptr_t>(chunk->base) == (address & ~(uintptr_t{kChunkBytes} - 1));
  });
  const size_t offset = address % kChunkBytes;
  const size_t pages = PagesOf(bytes);
  // Every check comes before MarkPages, so a refused pointer changes no state.
  if (found == chunks_.end() || offset % kPageBytes != 0 || pages == 0 ||
      (*found)->block_pages[offset / kPageBytes] != pages)
    throw EVTRException(30001, "Invalid pointer");
  Chunk& chunk = **found;
  MarkPages(chunk, offset / kPageBytes, pages, false);
  ASAN_POISON_MEMORY_REGION(block, pages * kPageBytes);
  // EmptyChunks counts this chunk too. With four empty chunks already kept, a fifth that goes
  // empty is unmapped, and the erase keeps the other chunks oldest first.
  if (chunk.used_pages == 0 && EmptyChunks() > kMostEmptyChunks) {
    UnmapHugePageChunk(chunk.base);
    chunks_.erase(found);
  }
}

// Called from Put with mutex_ already held; it takes no lock of its own.
size_t TVTRLargeBlocks::EmptyChunks() const {
  return static_cast<size_t>(std::ranges::count_if(
      chunks_, [](const std::unique_ptr<Chunk>& chunk) { return chunk->used_pages == 0; }));
}

size_t TVTRLargeBlocks::ChunkCount() const {
  const std::lock_guard lock(mutex_);
  return chunks_.size();
}

size_t TVTRLargeBlocks::LongestFreeRun() const {
  const std::lock_guard lock(mutex_);
  size_t longest = 0;
  // Runs are counted per chunk and restart at each chunk, because a block never crosses a chunk's
  // end.
  for (const auto& chunk : chunks_) {
    size_t run = 0;
    for (size_t page = 0; page < kPagesPerChunk; ++page) {
      run = chunk->used[page] ? 0 : run + 1;
      longest = std::max(longest, run);
    }
  }
  return longest * kPageBytes;
}

TVTRLargeBlocks& EngineLargeBlocks() {
  // Never destroyed: objects that outlive the statics free their blocks up
  // to the process's end.
  static auto* const blocks = new TVTRLargeBlocks;
  return *blocks;
}
