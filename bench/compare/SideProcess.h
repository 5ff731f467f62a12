#pragma once
// Runs each engine's steps in a child process of its own, so that the memory
// measured for a side is that side's alone: each child starts from the small
// parent (no database work done yet) and ends when its steps are done.
//
// The sides take turns, one step at a time: the first step of every side,
// then the second of every side, and so on, and a side's work between two
// steps (making what its next step needs, closing at the end) runs in its
// own turn too. So no two sides ever work at once, and a slow or a fast spell
// of the machine falls on the same step of every side. Every child runs on
// one processor, the one this process runs on when the sides start, so that
// no side gains or loses by the processor it happens to get.
#include <functional>
#include <string>
#include <vector>

#include "bench/compare/Harness.h"

// One side: its name, and its steps, which call await_turn before each timed
// step once what the step needs is made (RunSteps for an engine).
struct SideSteps {
  std::string name;
  std::function<std::vector<StepResult>(const std::function<void()>& await_turn)> run;
};

struct SideResults {
  std::vector<std::vector<StepResult>> sides;  // each side's results, in the order of the sides
  int processor = -1;                          // the processor every side ran on; -1 when not pinned
};

// Raises when a child fails (its error is on standard error).
SideResults RunSidesInTurn(const std::vector<SideSteps>& sides);
