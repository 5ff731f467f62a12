#include "platform/rtl/Stamp.h"

#include <atomic>

namespace {

// The numbers a thread takes at a time; a thread that ends leaves the rest
// of its block unused.
constexpr uint64_t kStampsPerBlock = uint64_t{1} << 16;

std::atomic<uint64_t> next_block{0};

}  // namespace

uint64_t NewProcessStamp() {
  thread_local uint64_t next = 0;
  thread_local uint64_t block_end = 0;
  if (next == block_end) {
    next = next_block.fetch_add(kStampsPerBlock, std::memory_order_relaxed);
    block_end = next + kStampsPerBlock;
    if (next == 0) ++next;
  }
  return next++;
}
