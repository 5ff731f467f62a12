#pragma once
// One step of a program benchmark, timed from outside: its wall time and the
// flushes its commits waited for (SyncTimer), printed as one line.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/SyncTimer.h"

struct StepTime {
  double milliseconds = 0;
  SyncTotals flushes;  // the step's own
};

inline StepTime TimeStep(const std::function<void()>& step) {
  const SyncTotals before = SyncTotalsNow();
  const auto start = std::chrono::steady_clock::now();
  step();
  StepTime time;
  time.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const SyncTotals after = SyncTotalsNow();
  time.flushes = {after.calls - before.calls, after.milliseconds - before.milliseconds};
  return time;
}

// "what   12.3 ms", and for a step that flushed, how many flushes, their wait
// and the step's time without it.
inline void PrintStep(const std::string& what, const StepTime& time) {
  std::printf("%-44s %9.1f ms", what.c_str(), time.milliseconds);
  if (time.flushes.calls > 0)
    std::printf("   (%lld flushes waited %.1f ms; without them %.1f ms)", static_cast<long long>(time.flushes.calls),
                time.flushes.milliseconds, time.milliseconds - time.flushes.milliseconds);
  std::printf("\n");
}
