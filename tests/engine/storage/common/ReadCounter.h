#pragma once
// Test support: a file seam (engine/storage/pager/FileSeam.h) that counts the
// reads of one database file.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/storage/pager/FileSeam.h"

class ReadCounter : public TVTRFileSeam {
 public:
  explicit ReadCounter(std::string file) : file_(std::move(file)) {}
  void BeforeRead(const std::string& file, int64_t, int64_t) override {
    if (file == file_) ++reads_;
  }
  // The reads since the last call.
  int64_t Take() { return std::exchange(reads_, 0); }

 private:
  std::string file_;
  int64_t reads_ = 0;
};
