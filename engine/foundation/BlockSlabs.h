#pragma once
// TVTRBlockSlabs: blocks of a few equal sizes (a page cache's buffers) cut
// from huge-page chunks (HugePageChunk.h). A cache that grows by thousands of
// 4 KiB buffers then takes its memory in a few faults, where the C heap takes
// one for every 4 KiB it touches first.
//
// A chunk whose blocks are all free goes back to the system, but for one
// kept for the next blocks of its size. Free blocks are poisoned for
// AddressSanitizer, so that a use after free is caught as on the heap.
// Safe to use from several threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/foundation/HugePageChunk.h"

class TVTRBlockSlabs {
 public:
  static constexpr size_t kChunkBytes = kHugePageChunkBytes;
  // Blocks are cut at this alignment.
  static constexpr size_t kBlockAlignment = 64;
  // Larger blocks would waste too much of a chunk.
  static constexpr size_t kMaxBlockBytes = 64 << 10;

  TVTRBlockSlabs() = default;
  ~TVTRBlockSlabs();
  TVTRBlockSlabs(const TVTRBlockSlabs&) = delete;
  TVTRBlockSlabs& operator=(const TVTRBlockSlabs&) = delete;

  // A block of at least `bytes` (at most kMaxBlockBytes); nil when no chunk
  // could be mapped.
  void* Get(size_t bytes);
  // Gives back a block Get returned for the same `bytes`. Any other block
  // (not cut here, cut for another size, not a block's start, or given back
  // already) raises 30001 and changes nothing: handed out again, it would
  // share its bytes with another owner.
  void Put(void* block, size_t bytes);
  // The chunks mapped now.
  size_t ChunkCount() const;

 private:
  struct Chunk {
    uint8_t* base = nullptr;
    size_t block_bytes = 0;
    uint32_t block_count = 0;
    std::vector<uint32_t> free;  // block numbers, the next one given last
    std::vector<bool> given;     // by block number: out with a caller
  };
  // The chunks of one block size that have a free block.
  struct SizeClass {
    size_t block_bytes = 0;
    std::vector<Chunk*> with_room;
  };

  static size_t BlockBytes(size_t bytes) {
    return (bytes + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
  }
  SizeClass& ClassOf(size_t block_bytes);
  // Maps a chunk for the class and lists it as having room; nil on failure.
  Chunk* NewChunk(SizeClass& size_class);
  // The chunk and number of a block given out for `bytes`; 30001 for any other.
  std::pair<Chunk*, uint32_t> GivenBlock(const void* block, size_t bytes);
  void ReleaseChunk(SizeClass& size_class, Chunk& chunk);

  mutable std::mutex mutex_;
  std::vector<SizeClass> classes_;
  std::unordered_map<uintptr_t, std::unique_ptr<Chunk>> chunks_;  // by base address
};

// The process-wide slabs of the engine memory manager.
TVTRBlockSlabs& EngineBlockSlabs();
