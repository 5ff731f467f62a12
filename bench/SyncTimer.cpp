// The program's own fdatasync and fsync stand in for the C library's: each
// calls the library's and adds its wait to the totals, so that a benchmark
// can give a step's time apart from the flushes its commits wait for.
#include "bench/SyncTimer.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>

namespace {

std::atomic<int64_t> sync_calls{0};
std::atomic<int64_t> sync_nanoseconds{0};

using SyncFunction = int (*)(int);

template <typename Call>
int Timed(Call call) {
  const auto start = std::chrono::steady_clock::now();
  const int result = call();
  sync_nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  ++sync_calls;
  return result;
}

SyncFunction Library(const char* name) {
  return reinterpret_cast<SyncFunction>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fdatasync(int descriptor) {
  static const SyncFunction library = Library("fdatasync");
  return Timed([descriptor] { return library(descriptor); });
}

extern "C" int fsync(int descriptor) {
  static const SyncFunction library = Library("fsync");
  return Timed([descriptor] { return library(descriptor); });
}

SyncTotals SyncTotalsNow() {
  return {sync_calls.load(), static_cast<double>(sync_nanoseconds.load()) / 1e6};
}
