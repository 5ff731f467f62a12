#pragma once
// The engine's one guarded allocator. Every block carries a header before the
// caller's bytes and a signature behind them:
//
//   offset from the caller's pointer p    width  content
//   p - 16 .. p - 10                       7      padding (keeps p 16-byte aligned)
//   p - 9                                  4      requested size (i32)
//   p - 5                                  1      allocation method (0 heap, 1 mapped, 2 global,
//                                                 or a store of the manager's own: 3 slab, 4 large)
//   p - 4                                  4      header signature 0xACCACCAC
//   p                                      size   the caller's bytes
//   p + size                               4      trailer signature 0xACCEACCE
//
// A wrong pointer is recognised by its header signature; a write past the end
// by the trailer when the block is freed. Blocks of 64 KiB to 2 MiB, header
// and trailer included, are cut from the manager's large blocks
// (TVTRLargeBlocks) rather than the method the table gives.
#include <atomic>
#include <cstdint>
#include <memory>

class TVTRMemoryManager {
 public:
  static constexpr uint32_t kHeaderSignature = 0xACCACCAC;
  static constexpr uint32_t kTrailerSignature = 0xACCEACCE;
  static constexpr int32_t kGuardSize = 13;  // header and trailer around the data
  // The bytes a block takes before and after the caller's.
  static constexpr int32_t kHeaderBytes = 16;
  static constexpr int32_t kTrailerBytes = 4;
  // The methods of blocks from the manager's own stores (TVTRBlockSlabs,
  // TVTRLargeBlocks), beside the table's.
  static constexpr uint8_t kSlabMethod = 3;
  static constexpr uint8_t kLargeBlockMethod = 4;

  // The largest size whose block, header and trailer included, takes at
  // most `block_bytes`: a request of it fills whole pages of a large block.
  static constexpr int32_t LargestSizeWithin(int32_t block_bytes) {
    return block_bytes - kHeaderBytes - kTrailerBytes;
  }

  // Raises 30286 for size <= 0, 30004 past the limit, 30015 when the block
  // cannot be obtained. Contents are undefined.
  void* GetMem(int32_t size);
  // GetMem for the many equal blocks of a page cache: taken from slabs of
  // huge-page-advised memory (TVTRBlockSlabs), or from the heap when none
  // can be mapped; freed and reallocated as any block.
  void* GetSlabMem(int32_t size);
  // GetMem, then zero-filled.
  void* AllocMem(int32_t size);
  // Releases the block and clears the pointer; raises 30001 for a foreign
  // pointer (nothing released) and 30137 after releasing an overrun block.
  void FreeAndNillMem(void*& pointer);
  template <typename T>
  void FreeAndNillMem(T*& pointer) {
    void* p = pointer;
    try {
      FreeAndNillMem(p);
    } catch (...) {
      pointer = static_cast<T*>(p);
      throw;
    }
    pointer = nullptr;
  }
  // A block kept for later use counts no bytes in use while set aside:
  // SetAside takes its size out of the count, TakeBack puts it in again,
  // raising 30004 where GetMem of that size would (the block then stays
  // aside), and FreeSetAside releases a block still set aside without
  // counting it. Foreign pointers raise 30001.
  void SetAside(const void* pointer);
  void TakeBack(const void* pointer);
  void FreeSetAside(void*& pointer);
  // Replaces the block by one of new_size bytes keeping the old contents; with
  // zero_growth the bytes past the old size are zero. Errors raise 30014.
  void ReallocMem(void*& pointer, int32_t new_size, bool zero_growth);
  void ReallocMemZeroed(void*& pointer, int32_t new_size) { ReallocMem(pointer, new_size, true); }
  // The requested size of a block; 0 for nil; 30005 for a foreign pointer.
  int32_t GetMemSize(const void* pointer) const;
  // Available physical memory, or the limit when that is smaller; clamped to
  // the 32-bit range the callers size their caches with.
  int32_t GetFreeMemorySize();

  int32_t MemoryLimit() const { return memory_limit_; }
  void SetMemoryLimit(int32_t limit) { memory_limit_ = limit; }
  int64_t BytesInUse() const { return bytes_in_use_.load(); }
  // Blocks obtained so far: lets a test prove that a path allocates nothing.
  int64_t BlocksObtained() const { return blocks_obtained_.load(std::memory_order_relaxed); }

  // The allocation method the table gives for a block of block_size bytes.
  static uint8_t MethodForBlockSize(int64_t block_size);

 private:
  // GetMem, or GetSlabMem when `from_slabs`.
  void* Obtain(int32_t size, bool from_slabs);
  void AddBytes(int64_t delta);
  // 30004 when `size` more bytes would pass the limit.
  void CheckLimit(int64_t size) const;
  // The recorded size of a block this manager made; 30001 for any other pointer.
  static int32_t CheckedBlockSize(const void* pointer);
  // Releases a valid block; `counted` takes its bytes out of the count.
  void Release(void*& pointer, bool counted);

  int32_t memory_limit_ = 0;
  std::atomic<int64_t> bytes_in_use_{0};
  std::atomic<int64_t> blocks_obtained_{0};
  int32_t available_physical_memory_ = 0;
};

// The process-wide instance, created before any other engine object.
TVTRMemoryManager& EngineMemoryManager();

// Owns a block of the engine memory manager: std::unique_ptr<T, VTRMemoryDeleter>.
struct VTRMemoryDeleter {
  void operator()(void* pointer) const noexcept {
    try {
      EngineMemoryManager().FreeAndNillMem(pointer);
    } catch (...) {
      // An overrun is reported where the block is freed explicitly; a
      // destructor must not throw.
    }
  }
};

// Owns a block set aside (TVTRMemoryManager::SetAside): frees it uncounted.
struct VTRSetAsideDeleter {
  void operator()(void* pointer) const noexcept {
    try {
      EngineMemoryManager().FreeSetAside(pointer);
    } catch (...) {
      // As VTRMemoryDeleter: a destructor must not throw.
    }
  }
};

using VTRMemoryBlock = std::unique_ptr<uint8_t, VTRMemoryDeleter>;
using VTRSetAsideBlock = std::unique_ptr<uint8_t, VTRSetAsideDeleter>;

// The block set aside, out of the count, until TakeBlockBack.
VTRSetAsideBlock SetBlockAside(VTRMemoryBlock block);
// The block counted again; 30004 past the limit, when it stays set aside.
VTRMemoryBlock TakeBlockBack(VTRSetAsideBlock& block);

// Copies count bytes; correct when the ranges overlap.
void MoveBytes(const void* source, void* destination, int64_t count);
