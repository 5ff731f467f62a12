#pragma once
// Chunks of anonymous memory for the memory manager's own block stores
// (TVTRBlockSlabs, TVTRLargeBlocks): 2 MiB each, aligned to 2 MiB and
// advised for huge pages, so that memory touched for the first time faults
// once per chunk instead of once per 4 KiB page (each a trip into the
// kernel, and on a virtual machine often into the host). Without huge pages
// a chunk is ordinary memory and faults as the heap does.
#include <cstddef>
#include <cstdint>

inline constexpr size_t kHugePageChunkBytes = size_t{2} << 20;

// A new chunk, poisoned for AddressSanitizer; nil when none can be mapped.
uint8_t* MapHugePageChunk();
// Gives a chunk MapHugePageChunk returned back to the system.
void UnmapHugePageChunk(uint8_t* base);
