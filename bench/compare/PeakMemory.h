#pragma once
// The peak resident memory of this process (Linux VmHWM), which a step can
// restart so that each step's own peak is measured.
#include <cstdint>

// Gives back the memory the allocator keeps free and sets the peak to the
// memory resident then; false where the kernel refuses (the peak then
// covers everything since the process began).
bool RestartPeakMemory();

// The peak resident memory in KiB since the process began or the last
// restart; 0 when it cannot be read.
int64_t PeakMemoryKiB();
