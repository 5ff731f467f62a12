#include "bench/compare/PeakMemory.h"

#include <fstream>
#include <string>

bool RestartPeakMemory() {
  // Nothing is given back to the system first: a program never does so
  // between statements, and a step would pay a page fault for every page of
  // heap it touches again.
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
