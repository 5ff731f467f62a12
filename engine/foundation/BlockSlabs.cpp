/*
 * Hands out blocks whose sizes are rounded up to 64 bytes, cut from huge-page chunks that each
 * serve one size. Each size class lists its chunks that still have a free block. Get takes from
 * the last listed chunk or maps a new one. Put finds a block's chunk by masking its address down
 * to a multiple of kChunkBytes, checks the block, and may unmap a chunk that has become wholly
 * free. One mutex guards the classes and the chunk map.
 */
#include "engine/foundation/BlockSlabs.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>

#include "engine/foundation/HugePageChunk.h"
#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"

// Every chunk is unmapped, including those with blocks still out.
TVTRBlockSlabs::~TVTRBlockSlabs() {
  for (const auto& [base, chunk] : chunks_) UnmapHugePageChunk(chunk->base);
}

// Classes are made on first use and never removed.
TVTRBlockSlabs::SizeClass& TVTRBlockSlabs::ClassOf(size_t block_bytes) {
  for (SizeClass& size_class : classes_)
    if (size_class.block_bytes == block_bytes) return size_class;
  classes_.push_back(SizeClass{.block_bytes = block_bytes, .with_room = {}});
  return classes_.back();
}

TVTRBlockSlabs::Chunk* TVTRBlockSlabs::NewChunk(SizeClass& size_class) {
  uint8_t* base = MapHugePageChunk();
  if (base == nullptr) return nullptr;
  auto chunk = std::make_unique<Chunk>();
  chunk->base = base;
  chunk->block_bytes = size_class.block_bytes;
  // Any remainder of the chunk smaller than a block stays unused.
  chunk->block_count = static_cast<uint32_t>(kChunkBytes / size_class.block_bytes);
  chunk->free.reserve(chunk->block_count);
  chunk->given.assign(chunk->block_count, false);
  // Given from the chunk's start, so that only the memory used is touched.
  for (uint32_t n = chunk->block_count; n-- > 0;) chunk->free.push_back(n);
  Chunk* made = chunk.get();
  chunks_.emplace(reinterpret_cast<uintptr_t>(base), std::move(chunk));
  size_class.with_room.push_back(made);
  return made;
}

void* TVTRBlockSlabs::Get(size_t bytes) {
  VTR_ASSERT(bytes > 0 && bytes <= kMaxBlockBytes);
  const std::lock_guard lock(mutex_);
  SizeClass& size_class = ClassOf(BlockBytes(bytes));
  Chunk* chunk = size_class.with_room.empty() ? NewChunk(size_class) : size_class.with_room.back();
  if (chunk == nullptr) return nullptr;
  const uint32_t number = chunk->free.back();
  chunk->free.pop_back();
  chunk->given[number] = true;
  // A full chunk leaves the list; Put puts it back with its first freed block.
  if (chunk->free.empty()) std::erase(size_class.with_room, chunk);
  // For example, block 3 of a 4096-byte class starts at base + 12288.
  uint8_t* block = chunk->base + size_t{number} * chunk->block_bytes;
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
  return block;
}

std::pair<TVTRBlockSlabs::Chunk*, uint32_t> TVTRBlockSlabs::GivenBlock(const void* block, size_t bytes) {
  const auto address = reinterpret_cast<uintptr_t>(block);
  const auto found = chunks_.find(address & ~(uintptr_t{kChunkBytes} - 1));
  if (found != chunks_.end()) {
    Chunk& chunk = *found->second;
    const size_t offset = address - reinterpret_cast<uintptr_t>(chunk.base);
    const size_t number = offset / chunk.block_bytes;
    // Both sizes are compared after rounding: a block got for 100 bytes may be put back as 120
    // (both 128), but not as 200 (256).
    if (chunk.block_bytes == BlockBytes(bytes) && offset % chunk.block_bytes == 0 &&
        number < chunk.block_count && chunk.given[number])
      return {&chunk, static_cast<uint32_t>(number)};
  }
  throw EVTRException(30001, "Invalid pointer");
}

void TVTRBlockSlabs::Put(void* block, size_t bytes) {
  const std::lock_guard lock(mutex_);
  const auto [chunk, number] = GivenBlock(block, bytes);
  ASAN_POISON_MEMORY_REGION(block, chunk->block_bytes);
  SizeClass& size_class = ClassOf(chunk->block_bytes);
  chunk->given[number] = false;
  chunk->free.push_back(number);
  // A free count of one means the chunk was full and off the list.
  if (chunk->free.size() == 1) size_class.with_room.push_back(chunk);
  // One chunk of free blocks stays for the size's next blocks.
  if (chunk->free.size() == chunk->block_count && size_class.with_room.size() > 1)
    ReleaseChunk(size_class, *chunk);
}

void TVTRBlockSlabs::ReleaseChunk(SizeClass& size_class, Chunk& chunk) {
  std::erase(size_class.with_room, &chunk);
  uint8_t* base = chunk.base;
  chunks_.erase(reinterpret_cast<uintptr_t>(base));
  UnmapHugePageChunk(base);
}

size_t TVTRBlockSlabs::ChunkCount() const {
  const std::lock_guard lock(mutex_);
  return chunks_.size();
}

TVTRBlockSlabs& EngineBlockSlabs() {
  // Never destroyed: page caches of objects that outlive the statics give
  // their buffers back up to the process's end.
  static auto* const slabs = new TVTRBlockSlabs;
  return *slabs;
}
