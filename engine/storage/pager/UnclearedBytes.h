#pragma once
// Bytes that grow without being cleared first, for a buffer whose owner
// writes every byte it adds before anything reads it (the journal's next
// write, refilled at every commit). Clearing keeps the memory, so a buffer
// reused between commits is neither allocated nor zeroed again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

class UnclearedBytes {
 public:
  uint8_t* Data() { return bytes_.get(); }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }

  // Adds `count` bytes at the end, holding whatever the memory held, and
  // answers where they start (until the next Append).
  uint8_t* Append(size_t count) {
    if (count > capacity_ - size_) {
      const size_t capacity = std::max(size_ + count, 2 * capacity_);
      auto bytes = std::make_unique_for_overwrite<uint8_t[]>(capacity);
      std::copy_n(bytes_.get(), size_, bytes.get());
      bytes_ = std::move(bytes);
      capacity_ = capacity;
    }
    uint8_t* added = bytes_.get() + size_;
    size_ += count;
    return added;
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
