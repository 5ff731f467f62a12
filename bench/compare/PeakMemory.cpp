#include "bench/compare/PeakMemory.h"

#include <malloc.h>

#include <fstream>
#include <string>

bool RestartPeakMemory() {
  // Memory the last step freed is given back first, so that a step's peak
  // holds what it uses, not what the allocator kept of the step before.
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

int64_t PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return 0;
}
