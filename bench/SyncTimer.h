#pragma once
// How many file flushes (fdatasync, fsync) the program has made so far and
// how long it waited for them; a step's share is the difference of the
// totals before and after it.
#include <cstdint>

struct SyncTotals {
  int64_t calls = 0;
  double milliseconds = 0;
};

SyncTotals SyncTotalsNow();
