#pragma once
// Counts the reads of a database file's change counter and state byte, the
// read a multi-user reader makes to learn whether another process committed.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/FileSeam.h"

class CounterReads : public TVTRFileSeam {
 public:
  explicit CounterReads(std::string file) : file_(std::move(file)) {}
  void BeforeRead(const std::string& file, int64_t, int64_t count) override {
    if (file == file_ && count == kCounterAndStateSize) ++reads_;
  }
  // The reads since the last call.
  int64_t Take() { return std::exchange(reads_, 0); }

 private:
  std::string file_;
  int64_t reads_ = 0;
};
