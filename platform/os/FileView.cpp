/*
 * Maps a file range read-only and shared, starting at a page boundary, and keeps both the whole
 * mapping for munmap and a pointer to the requested first byte. A move hands the mapping over and
 * leaves the source empty, so only one object unmaps it.
 */
#include "platform/os/FileView.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

OSFileView OSFileView::Map(const OSFile& file, int64_t offset, size_t length) {
  OSFileView view;
  static const auto system_page = static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
  if (!file.IsOpen() || offset < 0 || length == 0 || system_page <= 0) return view;
  // mmap needs a page-aligned file offset, so the mapping starts at the page holding offset and
  // grows by the gap: with 4096-byte pages, offset 10000 maps from 8192, 1808 bytes longer, and
  // base_ points 1808 bytes in.
  const int64_t start = offset - offset % system_page;
  const size_t mapping_length = length + static_cast<size_t>(offset - start);
  void* mapping = ::mmap(nullptr, mapping_length, PROT_READ, MAP_SHARED, file.Descriptor(), start);
  if (mapping == MAP_FAILED) return view;
  view.mapping_ = mapping;
  view.mapping_length_ = mapping_length;
  view.base_ = static_cast<const uint8_t*>(mapping) + (offset - start);
  view.offset_ = offset;
  view.length_ = length;
  return view;
}

OSFileView::OSFileView(OSFileView&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      offset_(other.offset_),
      length_(std::exchange(other.length_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mapping_length_(std::exchange(other.mapping_length_, 0)) {}

OSFileView& OSFileView::operator=(OSFileView&& other) noexcept {
  if (this != &other) {
    Unmap();
    base_ = std::exchange(other.base_, nullptr);
    offset_ = other.offset_;
    length_ = std::exchange(other.length_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapping_length_ = std::exchange(other.mapping_length_, 0);
  }
  return *this;
}

OSFileView::~OSFileView() {
  Unmap();
}

void OSFileView::Unmap() noexcept {
  if (mapping_ != nullptr) ::munmap(mapping_, mapping_length_);
  mapping_ = nullptr;
  base_ = nullptr;
  length_ = 0;
}
