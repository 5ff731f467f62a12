#include "engine/foundation/BlockSlabs.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"

namespace {

// 2 MiB aligned: a huge page can back the chunk only where it starts on one.
uint8_t* MapAlignedChunk() {
  constexpr size_t kChunk = TVTRBlockSlabs::kChunkBytes;
  void* mapped = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(mapped);
  const auto address = reinterpret_cast<uintptr_t>(start);
  auto* base = reinterpret_cast<uint8_t*>((address + kChunk - 1) & ~(uintptr_t{kChunk} - 1));
  if (base > start) munmap(start, static_cast<size_t>(base - start));
  uint8_t* end = base + kChunk;
  if (end < start + 2 * kChunk) munmap(end, static_cast<size_t>(start + 2 * kChunk - end));
  // Only advice: without huge pages the chunk is ordinary memory.
  madvise(base, kChunk, MADV_HUGEPAGE);
  return base;
}

}  // namespace

TVTRBlockSlabs::~TVTRBlockSlabs() {
  for (const auto& [base, chunk] : chunks_) {
    ASAN_UNPOISON_MEMORY_REGION(chunk->base, kChunkBytes);
    munmap(chunk->base, kChunkBytes);
  }
}

TVTRBlockSlabs::SizeClass& TVTRBlockSlabs::ClassOf(size_t block_bytes) {
  for (SizeClass& size_class : classes_)
    if (size_class.block_bytes == block_bytes) return size_class;
  classes_.push_back(SizeClass{.block_bytes = block_bytes, .with_room = {}});
  return classes_.back();
}

TVTRBlockSlabs::Chunk* TVTRBlockSlabs::NewChunk(SizeClass& size_class) {
  uint8_t* base = MapAlignedChunk();
  if (base == nullptr) return nullptr;
  auto chunk = std::make_unique<Chunk>();
  chunk->base = base;
  chunk->block_bytes = size_class.block_bytes;
  chunk->block_count = static_cast<uint32_t>(kChunkBytes / size_class.block_bytes);
  chunk->free.reserve(chunk->block_count);
  chunk->given.assign(chunk->block_count, false);
  // Given from the chunk's start, so that only the memory used is touched.
  for (uint32_t n = chunk->block_count; n-- > 0;) chunk->free.push_back(n);
  ASAN_POISON_MEMORY_REGION(base, kChunkBytes);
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
  if (chunk->free.empty()) std::erase(size_class.with_room, chunk);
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
  if (chunk->free.size() == 1) size_class.with_room.push_back(chunk);
  // One chunk of free blocks stays for the size's next blocks.
  if (chunk->free.size() == chunk->block_count && size_class.with_room.size() > 1)
    ReleaseChunk(size_class, *chunk);
}

void TVTRBlockSlabs::ReleaseChunk(SizeClass& size_class, Chunk& chunk) {
  std::erase(size_class.with_room, &chunk);
  uint8_t* base = chunk.base;
  chunks_.erase(reinterpret_cast<uintptr_t>(base));
  ASAN_UNPOISON_MEMORY_REGION(base, kChunkBytes);
  munmap(base, kChunkBytes);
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
