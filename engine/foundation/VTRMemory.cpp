/*
 * Obtain picks where a block comes from: the slabs for GetSlabMem requests that fit them, the
 * large blocks when the total with header and trailer is 64 KiB to 2 MiB, and otherwise the method
 * the size table gives. A store that returns nil falls back to the table's method. Obtain then
 * writes the header and trailer around the caller's bytes and adds the size to an atomic count
 * that SetAside, TakeBack and Release also move. Release reads the method back from the header, so
 * the block goes back to the store that gave it, and checks the trailer.
 */
#include "engine/foundation/VTRMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/foundation/BlockSlabs.h"
#include "engine/foundation/LargeBlocks.h"
#include "engine/foundation/VTRExcept.h"
#include "platform/os/SystemMemory.h"

namespace {

// The static_assert ties the 7 padding bytes, plus size (4), method (1) and signature (4), to the
// 16-byte header.
constexpr int64_t kPadding = 7;
constexpr int64_t kHeaderSize = TVTRMemoryManager::kHeaderBytes;
constexpr int64_t kTrailerSize = TVTRMemoryManager::kTrailerBytes;
static_assert(kHeaderSize == kPadding + 9, "padding, size, method, signature");

struct MethodRow {
  int64_t threshold;
  uint8_t method;
};
// Rows are in ascending order of threshold, and MethodForBlockSize takes the first row that holds
// the size.
constexpr MethodRow kMethodTable[] = {{726, 0}, {64500, 2}, {1048576, 0}, {2147483647, 2}};

// memcpy keeps the access defined whatever the alignment; fields at p - 9 and p + size need not be
// 4-byte aligned.
uint32_t LoadU32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void StoreU32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Reads at fixed offsets before the caller's pointer, as Obtain writes them: the signature at p -
// 4, the size at p - 9.
bool HeaderValid(const void* pointer) {
  return LoadU32(static_cast<const unsigned char*>(pointer) - 4) == TVTRMemoryManager::kHeaderSignature;
}

int32_t RecordedSize(const void* pointer) {
  int32_t size;
  std::memcpy(&size, static_cast<const unsigned char*>(pointer) - 9, 4);
  return size;
}

// Serves the table's methods only: 0 and 2 from malloc, 1 from an anonymous mapping of its own.
// Any other method raises 30340. The slab and large-block methods are set only after their store
// has given a block, so they never reach here.
unsigned char* ObtainBlock(uint8_t method, size_t bytes) {
  switch (method) {
    case 0:
    case 2:
      // Both the class-library heap and fixed global memory are the C heap
      // here, whose blocks are aligned for every scalar type.
      static_assert(alignof(std::max_align_t) >= 16, "the header keeps the caller's bytes 16-byte aligned");
      return static_cast<unsigned char*>(std::malloc(bytes));
    case 1: {
      void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
    }
    default:
      throw EVTRException::CreateFmt(30340, "Unknown GetMem method type: %d", method);
  }
}

// `bytes` is the total recomputed from the recorded size, the same as at obtain time.
// TVTRLargeBlocks::Put relies on that for its page-count check.
void ReleaseBlock(unsigned char* block, uint8_t method, size_t bytes) {
  if (method == 1)
    munmap(block, bytes);
  else if (method == TVTRMemoryManager::kSlabMethod)
    EngineBlockSlabs().Put(block, bytes);
  else if (method == TVTRMemoryManager::kLargeBlockMethod)
    EngineLargeBlocks().Put(block, bytes);
  else
    std::free(block);
}

}  // namespace

// The first row whose threshold is at least block_size wins. Example: 700 gives 0, and 1000 gives
// 2.
uint8_t TVTRMemoryManager::MethodForBlockSize(int64_t block_size) {
  for (const MethodRow& row : kMethodTable)
    if (row.threshold >= block_size) return row.method;
  return kMethodTable[3].method;
}

void TVTRMemoryManager::AddBytes(int64_t delta) { bytes_in_use_.fetch_add(delta, std::memory_order_relaxed); }

void* TVTRMemoryManager::GetMem(int32_t size) {
  return Obtain(size, false);
}

void* TVTRMemoryManager::GetSlabMem(int32_t size) {
  return Obtain(size, true);
}

void* TVTRMemoryManager::Obtain(int32_t size, bool from_slabs) {
  if (size == 0) throw EVTRException(30286, "Cannot allocate 0 bytes");
  // A negative size can only come from a damaged stored length; refuse it before allocating.
  if (size < 0) throw EVTRException(30286, "Cannot allocate " + std::to_string(size) + " bytes");
  // The limit counts the caller's bytes only, not the header or the trailer.
  CheckLimit(size);
  try {
    // block_size serves only to choose the method and to refuse sizes past INT32_MAX; the bytes
    // obtained are `total`.
    const int64_t block_size = int64_t{size} + kGuardSize;
    if (block_size > INT32_MAX) throw Exception("Block of " + std::to_string(size) + " bytes is too large");
    uint8_t method = MethodForBlockSize(block_size);
    // Example: size 65516 gives a total of 65536 (kLeastBytes), the smallest block cut from the
    // large blocks.
    const size_t total = static_cast<size_t>(size + kHeaderSize + kTrailerSize);
    unsigned char* block = nullptr;
    // The else-if means a slab-sized GetSlabMem request never tries the large blocks. A nil from
    // either store leaves the table's method for the fallback below.
    if (from_slabs && total <= TVTRBlockSlabs::kMaxBlockBytes) {
      block = static_cast<unsigned char*>(EngineBlockSlabs().Get(total));
      if (block != nullptr) method = kSlabMethod;
    } else if (TVTRLargeBlocks::Takes(total)) {
      block = static_cast<unsigned char*>(EngineLargeBlocks().Get(total));
      if (block != nullptr) method = kLargeBlockMethod;
    }
    if (block == nullptr) block = ObtainBlock(method, total);
    if (!block) throw Exception("Out of memory");
    // The header is written in full, padding zeroed, so that later reads of size, method and
    // signature find exactly what was stored.
    unsigned char* data = block + kHeaderSize;
    std::memset(block, 0, kPadding);
    std::memcpy(data - 9, &size, 4);
    data[-5] = method;
    StoreU32(data - 4, kHeaderSignature);
    StoreU32(data + size, kTrailerSignature);
    // The count moves only once the block is in place, so any failure above leaves it unchanged.
    AddBytes(size);
    blocks_obtained_.fetch_add(1, std::memory_order_relaxed);
    return data;
  } catch (const Exception& e) {
    throw EVTRException::CreateFmt(30015, "GetMem error: %s", e.Message());
  } catch (const std::exception& e) {
    throw EVTRException::CreateFmt(30015, "GetMem error: %s", e.what());
  }
}

void TVTRMemoryManager::CheckLimit(int64_t size) const {
  // A limit of 0 means there is no limit.
  if (memory_limit_ != 0 && bytes_in_use_.load() + size > memory_limit_)
    throw EVTRException::CreateFmt(30004, "Memory limit exceeded (Limit = %d bytes)", memory_limit_);
}

void* TVTRMemoryManager::AllocMem(int32_t size) {
  void* p = GetMem(size);
  std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

void TVTRMemoryManager::FreeAndNillMem(void*& pointer) { Release(pointer, true); }

void TVTRMemoryManager::FreeSetAside(void*& pointer) { Release(pointer, false); }

int32_t TVTRMemoryManager::CheckedBlockSize(const void* pointer) {
  if (!pointer || !HeaderValid(pointer)) throw EVTRException(30001, "Invalid pointer");
  return RecordedSize(pointer);
}

// The block's size leaves the count but the block stays valid; FreeSetAside or TakeBack must
// follow.
void TVTRMemoryManager::SetAside(const void* pointer) { AddBytes(-int64_t{CheckedBlockSize(pointer)}); }

void TVTRMemoryManager::TakeBack(const void* pointer) {
  const int32_t size = CheckedBlockSize(pointer);
  // The limit is checked before the add, so on 30004 the count is unchanged and the block stays
  // aside.
  CheckLimit(size);
  AddBytes(size);
}

void TVTRMemoryManager::Release(void*& pointer, bool counted) {
  const int32_t size = CheckedBlockSize(pointer);
  auto* data = static_cast<unsigned char*>(pointer);
  const uint8_t method = data[-5];
  // The trailer is read before the block is released, while its memory is still the block's.
  const bool overrun = LoadU32(data + size) != kTrailerSignature;
  // The count and the release happen even for an overrun block; the overrun is raised last, with
  // the pointer already nil.
  if (counted) AddBytes(-int64_t{size});
  // Clear the signature so a second free of the same pointer is caught.
  StoreU32(data - 4, 0);
  ReleaseBlock(data - kHeaderSize, method, static_cast<size_t>(size + kHeaderSize + kTrailerSize));
  pointer = nullptr;
  if (overrun) throw EVTRException(30137, "Memory overrun detected");
}

// Always obtains a new block and copies, even when shrinking. The new block is obtained before the
// old one is freed, so a failed GetMem leaves the old block and the pointer as they were.
void TVTRMemoryManager::ReallocMem(void*& pointer, int32_t new_size, bool zero_growth) {
  try {
    if (!pointer || !HeaderValid(pointer)) throw EVTRException(30002, "Invalid pointer");
    const int32_t old_size = RecordedSize(pointer);
    void* replacement = GetMem(new_size);
    // Copies the smaller size: shrinking 100 bytes to 40 keeps the first 40.
    std::memcpy(replacement, pointer, static_cast<size_t>(std::min(old_size, new_size)));
    if (zero_growth && old_size < new_size)
      std::memset(static_cast<char*>(replacement) + old_size, 0, static_cast<size_t>(new_size - old_size));
    try {
      FreeAndNillMem(pointer);
    } catch (...) {
      // The old block overran and is released; the caller's pointer is nil and
      // the new block must not leak.
      FreeAndNillMem(replacement);
      throw;
    }
    pointer = replacement;
  } catch (const Exception& e) {
    throw EVTRException::CreateFmt(30014, "ReallocMem error: %s", e.Message());
  }
}

int32_t TVTRMemoryManager::GetMemSize(const void* pointer) const {
  if (!pointer) return 0;
  if (!HeaderValid(pointer)) throw EVTRException(30005, "Invalid pointer");
  return RecordedSize(pointer);
}

int32_t TVTRMemoryManager::GetFreeMemorySize() {
  // Clamped to INT32_MAX before the cast to int32, and to the limit when one is set; the result is
  // also stored in available_physical_memory_.
  int64_t available = std::min<int64_t>(AvailablePhysicalMemory(), INT32_MAX);
  if (memory_limit_ != 0) available = std::min<int64_t>(available, memory_limit_);
  available_physical_memory_ = static_cast<int32_t>(available);
  return available_physical_memory_;
}

TVTRMemoryManager& EngineMemoryManager() {
  static TVTRMemoryManager manager;
  return manager;
}

// SetAside runs before ownership moves, so a foreign pointer raises while `block` still owns it.
VTRSetAsideBlock SetBlockAside(VTRMemoryBlock block) {
  EngineMemoryManager().SetAside(block.get());
  return VTRSetAsideBlock(block.release());
}

// TakeBack runs before release, so when it raises 30004 `block` still owns the pointer and the
// block stays set aside.
VTRMemoryBlock TakeBlockBack(VTRSetAsideBlock& block) {
  EngineMemoryManager().TakeBack(block.get());
  return VTRMemoryBlock(block.release());
}

void MoveBytes(const void* source, void* destination, int64_t count) {
  // A count of 0 or less copies nothing.
  if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}
