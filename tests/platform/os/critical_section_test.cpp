/*
 * Checks that TCriticalSection is reentrant: the owning thread can enter again without blocking,
 * and other threads are shut out until every entry has been matched by a Leave. One test counts
 * entries against probes made from a fresh thread with TryEnter. The other runs two threads
 * through nested guards and checks that their bodies never overlap.
 */
#include "platform/os/CriticalSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// The probe runs on its own thread because the owner would simply re-enter. A successful probe
// leaves at once, so a finished thread never keeps the section. The join comes before `entered` is
// read, so the result is complete when it is returned.
bool OtherThreadEnters(TCriticalSection& section) {
  bool entered = false;
  std::thread other([&] {
    entered = section.TryEnter();
    if (entered) section.Leave();
  });
  other.join();
  return entered;
}

TEST(CriticalSection, IsReentrantForItsOwnerAndExcludesOthersUntilItsLastLeave) {
  TCriticalSection section;
  section.Enter();
  EXPECT_TRUE(section.TryEnter());
  section.Enter();
  // Three entries are held here: Enter, TryEnter and Enter. The probe fails before each of the
  // three Leaves, so entries 3, 2 and 1 all still exclude. Only after the third Leave does the
  // probe at the next check succeed.
  for (int entries = 3; entries > 0; --entries) {
    EXPECT_FALSE(OtherThreadEnters(section)) << entries << " entries held";
    section.Leave();
  }
  EXPECT_TRUE(OtherThreadEnters(section));
  // Given up, it is the next holder's from the start.
  section.Enter();
  EXPECT_FALSE(OtherThreadEnters(section));
  section.Leave();
  EXPECT_TRUE(OtherThreadEnters(section));
}

TEST(CriticalSection, ThreadsEnteringAgainNeverRunInsideTogether) {
  TCriticalSection section;
  int inside = 0;
  int most_inside = 0;
  long long total = 0;
  constexpr int kRounds = 20'000;
  auto work = [&] {
    for (int i = 0; i < kRounds; ++i) {
      TCriticalSectionGuard outer(section);
      TCriticalSectionGuard inner(section);
      // `inside` and `total` are plain ints guarded only by the section. If two bodies ever
      // overlapped, `most_inside` would reach 2. A lost increment would leave `total` short of
      // 40,000.
      most_inside = std::max(most_inside, ++inside);
      ++total;
      --inside;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(most_inside, 1);
  EXPECT_EQ(total, 2LL * kRounds);
}

}  // namespace
