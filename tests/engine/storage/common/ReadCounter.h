#pragma once
// Test support: a file seam (engine/storage/pager/FileSeam.h) that counts the
// reads of one database file and keeps their sizes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/pager/FileSeam.h"

class ReadCounter : public TVTRFileSeam {
 public:
  explicit ReadCounter(std::string file) : file_(std::move(file)) {}
  void BeforeRead(const std::string& file, int64_t, int64_t count) override {
    if (file == file_) sizes_.push_back(count);
  }
  // The reads since the last call of either.
  int64_t Take() { return static_cast<int64_t>(TakeSizes().size()); }
  // The bytes of each read since the last call of either, in order.
  std::vector<int64_t> TakeSizes() { return std::exchange(sizes_, {}); }

 private:
  std::string file_;
  std::vector<int64_t> sizes_;
};
