/*
 * Keeps freed large heap blocks in a vector under one mutex: Take hands back an entry of exactly
 * the size asked and Keep adds one while the total stays within kMostBytes, so kept_bytes_ stays
 * the sum of the kept sizes.
 */
#include "engine/foundation/KeptBlocks.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdlib>

TVTRKeptBlocks::~TVTRKeptBlocks() {
  for (const Block& kept : kept_) {
    ASAN_UNPOISON_MEMORY_REGION(kept.block, kept.bytes);
    std::free(kept.block);
  }
}

void* TVTRKeptBlocks::Take(size_t bytes) {
  if (bytes < kLeastBytes) return nullptr;
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = std::ranges::find(kept_, bytes, &Block::bytes);
  if (found == kept_.end()) return nullptr;
  void* block = found->block;
  // The found entry is then overwritten by the last one and the back popped: removal takes
  // constant time, and the order of kept_ is not kept.
  kept_bytes_ -= bytes;
  *found = kept_.back();
  kept_.pop_back();
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
  return block;
}

bool TVTRKeptBlocks::Keep(void* block, size_t bytes) {
  if (bytes < kLeastBytes) return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  // Example: with 30 MiB kept, a 4 MiB block would make 34 MiB, past kMostBytes, so false is
  // returned and the caller frees it.
  if (kept_bytes_ + bytes > kMostBytes) return false;
  kept_.push_back({block, bytes});
  kept_bytes_ += bytes;
  ASAN_POISON_MEMORY_REGION(block, bytes);
  return true;
}

size_t TVTRKeptBlocks::KeptBytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return kept_bytes_;
}

TVTRKeptBlocks& EngineKeptBlocks() {
  // Never destroyed: objects that outlive the statics free their blocks up
  // to the process's end.
  static auto* const kept = new TVTRKeptBlocks;
  return *kept;
}
