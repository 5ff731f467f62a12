#pragma once
// TVTRKeptBlocks: large heap blocks the engine memory manager freed, kept for
// its next requests of the same size instead of going back to the C heap.
//
// A statement's temporary tables take blocks of a few large sizes and free
// them when it ends; the C heap then gives that memory back to the system
// (it trims the top of the heap, and malloc_trim gives back the rest), so
// the next statement touches fresh pages again, each first touch a fault (on
// a virtual machine often many microseconds). A kept block is the last
// statement's memory, already in place.
//
// Only blocks of at least kLeastBytes are kept, at most kMostBytes in all;
// a block that does not fit goes back as before. Kept blocks are poisoned
// for AddressSanitizer, so that a use after free is caught as on the heap.
// Safe to use from several threads.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class TVTRKeptBlocks {
 public:
  static constexpr size_t kLeastBytes = size_t{64} << 10;
  static constexpr size_t kMostBytes = size_t{32} << 20;

  TVTRKeptBlocks() = default;
  ~TVTRKeptBlocks();
  TVTRKeptBlocks(const TVTRKeptBlocks&) = delete;
  TVTRKeptBlocks& operator=(const TVTRKeptBlocks&) = delete;

  // A kept heap block of exactly `bytes`, no longer kept; nil when none is.
  void* Take(size_t bytes);
  // Keeps a heap block of `bytes` the caller would free; false (the caller
  // frees it) when it is too small or the kept blocks have no room for it.
  bool Keep(void* block, size_t bytes);
  // The bytes kept now.
  size_t KeptBytes() const;

 private:
  struct Block {
    void* block;
    size_t bytes;
  };
  mutable std::mutex mutex_;
  std::vector<Block> kept_;
  size_t kept_bytes_ = 0;
};

// The process-wide kept blocks of the engine memory manager.
TVTRKeptBlocks& EngineKeptBlocks();
