#pragma once
// A read-only view of part of an open file, mapped into memory: the bytes as
// the system's file cache holds them, read in place without a copy, and
// always the file's current bytes (another process's writes show at once).
//
// Reading a byte of the view that no longer lies inside the file (another
// process cut the file meanwhile) raises SIGBUS, so a caller reads through a
// view only bytes that the locks it holds keep inside the file.
#include <cstddef>
#include <cstdint>

#include "platform/os/OSFile.h"

class OSFileView {
 public:
  // An empty view.
  OSFileView() = default;
  // Maps [offset, offset + length) of the file; an empty view when the
  // system refuses the mapping.
  static OSFileView Map(const OSFile& file, int64_t offset, size_t length);

  OSFileView(OSFileView&& other) noexcept;
  OSFileView& operator=(OSFileView&& other) noexcept;
  OSFileView(const OSFileView&) = delete;
  OSFileView& operator=(const OSFileView&) = delete;
  ~OSFileView();

  // Whether the view holds the count bytes from the file's offset.
  bool Covers(int64_t offset, size_t count) const {
    return base_ != nullptr && offset >= offset_ && count <= length_ &&
           static_cast<size_t>(offset - offset_) <= length_ - count;
  }
  // The byte at the file's offset, which the view covers.
  const uint8_t* At(int64_t offset) const { return base_ + (offset - offset_); }

 private:
  void Unmap() noexcept;

  const uint8_t* base_ = nullptr;  // the byte at offset_ of the file
  int64_t offset_ = 0;
  size_t length_ = 0;
  // The mapping itself, which starts at a multiple of the system's page size.
  void* mapping_ = nullptr;
  size_t mapping_length_ = 0;
};
