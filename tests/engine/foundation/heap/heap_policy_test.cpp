// The heap's policy is glibc's own: this program is built without the
// sanitizers, whose allocator would take glibc's place.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>

#include "engine/foundation/HeapPolicy.h"

namespace {

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The page faults taken while a byte is written on every page of a new
// block of `bytes`, which is then freed.
long FaultsOfABlockUsedOnce(size_t bytes) {
  const long before = MinorFaults();
  auto* block = static_cast<volatile char*>(std::malloc(bytes));
  if (block == nullptr) std::abort();
  for (size_t offset = 0; offset < bytes; offset += 4096) block[offset] = 1;
  const long faults = MinorFaults() - before;
  std::free(const_cast<char*>(block));
  return faults;
}

}  // namespace

TEST(HeapPolicy, ABlockFreedOnTheHeapServesTheNextOfItsSizeWithoutFaults) {
  ASSERT_TRUE(KeepFreedHeapMemory());
  // Above glibc's own bound for a block of its own mapping, and far above it.
  for (const size_t bytes : {size_t{256} << 10, size_t{24} << 20}) {
    SCOPED_TRACE(bytes);
    (void)FaultsOfABlockUsedOnce(bytes);  // memory the process never touched
    EXPECT_LT(FaultsOfABlockUsedOnce(bytes), 8);
  }
}
