// The heap's policy is glibc's own: this program is built without the
// sanitizers, whose allocator would take glibc's place. Each case runs in a
// process of its own, since the policy, once set, holds for the process and
// its children.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/foundation/HeapPolicy.h"
#include "engine/foundation/VTRMemory.h"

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

long ResidentMiB() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) std::abort();
  std::fclose(statm);
  return resident * sysconf(_SC_PAGESIZE) >> 20;
}

// Runs `work` in a new process and answers its result, 0 to 254; -1 where
// the process did not end with one.
long InAProcessOfItsOwn(const std::function<long()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(static_cast<int>(std::clamp(work(), 0L, 254L)));
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Uses the engine's memory manager, keeping the freed heap first where
// `keep_freed` asks it, then writes and frees 40 blocks of 1 MiB of the
// program's own. Answers how many MiB of them stay resident.
long MiBStayingAfterFreeing40Blocks(bool keep_freed) {
  if (keep_freed && !KeepFreedHeapMemory()) return 255;
  void* engine_block = EngineMemoryManager().GetMem(4096);
  EngineMemoryManager().FreeAndNillMem(engine_block);
  const long before = ResidentMiB();
  std::vector<char*> blocks;
  for (int i = 0; i < 40; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(size_t{1} << 20)));
    for (size_t offset = 0; offset < (size_t{1} << 20); offset += 4096) blocks.back()[offset] = 1;
  }
  for (char* block : blocks) std::free(block);
  return ResidentMiB() - before;
}

}  // namespace

TEST(HeapPolicy, ABlockFreedOnTheHeapServesTheNextOfItsSizeWithoutFaults) {
  // Above glibc's own bound for a block of its own mapping, and far above it.
  for (const size_t bytes : {size_t{256} << 10, size_t{24} << 20}) {
    SCOPED_TRACE(bytes);
    EXPECT_LT(InAProcessOfItsOwn([bytes] {
                if (!KeepFreedHeapMemory()) return 255L;
                (void)FaultsOfABlockUsedOnce(bytes);  // memory the process never touched
                return FaultsOfABlockUsedOnce(bytes);
              }),
              8);
  }
}

// The policy is the whole process's: the engine never sets it, so memory the
// program frees goes back to the system unless the program chose to keep it,
// and then stays (at the top of each heap, up to kHeapTopKeptBytes).
TEST(HeapPolicy, TheEngineLeavesFreedMemoryToGoBackUnlessTheProgramKeepsIt) {
  const long returned = InAProcessOfItsOwn([] { return MiBStayingAfterFreeing40Blocks(false); });
  const long kept = InAProcessOfItsOwn([] { return MiBStayingAfterFreeing40Blocks(true); });
  ASSERT_GE(returned, 0);
  EXPECT_LT(returned, 8);
  EXPECT_GE(kept, 36);
  EXPECT_LT(kept, 200);
}
