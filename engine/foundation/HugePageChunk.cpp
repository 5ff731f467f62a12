#include "engine/foundation/HugePageChunk.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

uint8_t* MapHugePageChunk() {
  // Twice the size, trimmed to the aligned chunk inside: a huge page can back
  // the chunk only where it starts on one.
  constexpr size_t kChunk = kHugePageChunkBytes;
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
  ASAN_POISON_MEMORY_REGION(base, kChunk);
  return base;
}

void UnmapHugePageChunk(uint8_t* base) {
  ASAN_UNPOISON_MEMORY_REGION(base, kHugePageChunkBytes);
  munmap(base, kHugePageChunkBytes);
}
