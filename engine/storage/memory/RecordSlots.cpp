/*
 * Keeps fixed-size records in chunks from the engine memory manager, addressed by slot number.
 * Reserve calls Grow until Capacity covers the count, and Grow either takes back the chunk
 * ClearKeepingFirstChunk set aside or allocates one of slots_per_chunk_ records.
 */
#include "engine/storage/memory/RecordSlots.h"

#include <algorithm>

#include "engine/foundation/Invariant.h"

TVTRRecordSlots::TVTRRecordSlots(int32_t record_size, int32_t growth_step)
    : record_size_(record_size),
      slots_per_chunk_(std::max(1, std::min(growth_step, kMaxChunkBytes / std::max(1, record_size)))) {
  VTR_ASSERT(record_size > 0);
}

void TVTRRecordSlots::Reserve(int64_t count) {
  while (Capacity() < count) Grow();
}

void TVTRRecordSlots::Grow() {
  if (first_aside_) {
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back(TakeBlockBack(first_aside_));
    return;
  }
  const int64_t bytes = int64_t{slots_per_chunk_} * record_size_;
  // A single record above 2 GiB cannot be held by the engine memory manager either.
  VTR_ASSERT(bytes <= INT32_MAX);
  VTRMemoryBlock chunk(static_cast<uint8_t*>(EngineMemoryManager().GetMem(static_cast<int32_t>(bytes))));
  chunks_.push_back(std::move(chunk));
}

void TVTRRecordSlots::ClearKeepingFirstChunk() {
  if (chunks_.empty()) return;
  first_aside_ = SetBlockAside(std::move(chunks_.front()));
  chunks_.clear();
}
