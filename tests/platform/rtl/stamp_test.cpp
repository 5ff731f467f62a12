#include "platform/rtl/Stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Threads taking stamps at once, each past the end of more than one of its
// blocks, get numbers no other took, and none is 0.
TEST(Stamp, ThreadsTakingStampsAtOnceNeverGetTheSameNumberNorZero) {
  constexpr size_t kThreads = 4;
  constexpr size_t kStampsEach = 150'000;
  std::vector<std::vector<uint64_t>> taken(kThreads + 1);
  {
    std::vector<std::jthread> threads;
    for (size_t t = 0; t < kThreads; ++t)
      threads.emplace_back([&stamps = taken[t]] {
        stamps.reserve(kStampsEach);
        for (size_t n = 0; n < kStampsEach; ++n) stamps.push_back(NewProcessStamp());
      });
    for (size_t n = 0; n < kStampsEach; ++n) taken[kThreads].push_back(NewProcessStamp());
  }
  std::vector<uint64_t> all;
  for (const std::vector<uint64_t>& stamps : taken) all.insert(all.end(), stamps.begin(), stamps.end());
  std::sort(all.begin(), all.end());
  EXPECT_NE(all.front(), 0u);
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a number handed out twice";
}

}  // namespace
