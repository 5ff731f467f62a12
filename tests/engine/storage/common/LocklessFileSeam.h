#pragma once
// Test support: a file seam (engine/storage/pager/FileSeam.h) under which
// every byte lock call fails as on a file system without byte locks, the
// share markers' included, so that the engine grants itself every lock,
// cannot tell a committer at work from one that died, and an exclusive open
// keeps nobody out.
#include <cstdint>
#include <string>

#include "engine/storage/pager/FileSeam.h"

class LocklessFileSeam : public TVTRFileSeam {
 public:
  bool LockingUnavailable(const std::string&, int64_t, int64_t) override { return true; }
};
