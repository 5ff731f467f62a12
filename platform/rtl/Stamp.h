#pragma once
// Numbers that tell states apart within the process: a holder remembers the
// stamp it saw and knows the state unchanged while the stamp stands.
#include <cstdint>

// A number no call in the process returned or will return, never 0 (which
// holders keep for "none"). Each thread hands out the numbers of a block it
// took for itself, so that a call mostly takes no locked instruction.
uint64_t NewProcessStamp();
