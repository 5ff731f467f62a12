#pragma once
// TVTREngineAllocator: a standard container's memory from the engine memory
// manager, counted with its blocks; a container of 64 KiB and more then takes
// the manager's large blocks (TVTRLargeBlocks) rather than fresh memory of
// the C heap.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/foundation/VTRMemory.h"

template <typename T>
class TVTREngineAllocator {
 public:
  using value_type = T;

  TVTREngineAllocator() noexcept = default;
  template <typename U>
  TVTREngineAllocator(const TVTREngineAllocator<U>&) noexcept {}

  // Raises as GetMem does (30286 for no element); std::bad_array_new_length
  // past its 32-bit sizes.
  T* allocate(size_t count) {
    if (count > INT32_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(EngineMemoryManager().GetMem(static_cast<int32_t>(count * sizeof(T))));
  }
  void deallocate(T* pointer, size_t) noexcept { VTRMemoryDeleter{}(pointer); }

  friend bool operator==(const TVTREngineAllocator&, const TVTREngineAllocator&) noexcept { return true; }
};

template <typename T>
using VTREngineVector = std::vector<T, TVTREngineAllocator<T>>;
