#pragma once
// TVTRPageLayout: what the holder of a page knows of the page's layout, so
// that a statement mark keeps of a page only the bytes that mean something
// (doc/engine-design.md 1.10).
#include <cstdint>

class TVTRPage;

class TVTRPageLayout {
 public:
  // How many bytes from the page's start (its header included) anything may
  // read before writing them, from the page's content as it stands: every
  // byte past them is written before it is read. The manager bounds the
  // answer by the page's buffer, so damaged content needs no check here.
  virtual int32_t UsedBytes(const TVTRPage& page) const = 0;

 protected:
  ~TVTRPageLayout() = default;
};
