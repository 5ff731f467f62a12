#pragma once
// TVTRPageLayout: what the holder of a page knows of the page's layout, so
// that a statement mark keeps of a page only the bytes that mean something
// (doc/engine-design.md 1.10).
#include <cstddef>
#include <cstdint>
#include <span>

class TVTRPage;

// Bytes [From, From + Count) of a page's buffer.
struct TVTRByteRange {
  int32_t From = 0;
  int32_t Count = 0;
};
inline constexpr size_t kMostChangedRanges = 4;

class TVTRPageLayout {
 public:
  // How many bytes from the page's start (its header included) anything may
  // read before writing them, from the page's content as it stands: every
  // byte past them is written before it is read. The manager bounds the
  // answer by the page's buffer, so damaged content needs no check here.
  virtual int32_t UsedBytes(const TVTRPage& page) const = 0;
  // For a take to change: the only bytes the holder will change while it
  // holds the page, from its content as it stands, in at most
  // kMostChangedRanges ranges; their count, or -1 (the default) when the
  // holder may change any byte. A mark then keeps only these bytes until the
  // page is taken to change again.
  virtual int32_t ChangedRanges(const TVTRPage& page, std::span<TVTRByteRange, kMostChangedRanges> ranges) const {
    return -1;
  }

 protected:
  ~TVTRPageLayout() = default;
};
