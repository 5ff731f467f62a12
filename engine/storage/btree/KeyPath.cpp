/*
 * Implements the path operations: copying, growing and shrinking by levels, finding a page,
 * ordering two paths over the same pages, and turning a path into a fraction of the tree or a
 * single position number and back. Push is the only step that grows the depth, and it refuses to
 * go past kMaxKeyPathLevels.
 */
#include "engine/storage/btree/KeyPath.h"

#include "engine/foundation/VTRExcept.h"

void TVTRKeyPath::Assign(const TVTRKeyPath& source) {
  depth_ = source.depth_;
  level_ = source.level_;
  for (int32_t i = 0; i < depth_; ++i) At(i) = source.At(i);
}

void TVTRKeyPath::Push(int32_t page_no, int32_t position, int32_t count) {
  if (level_ >= kMaxKeyPathLevels) {
    throw EVTRException::CreateFmt(20032, "Index integrity violated. Circular links. PageNo=%d EntryNo=%d",
                                   page_no, position);
  }
  levels_[static_cast<std::size_t>(level_)] = {page_no, position, count};
  ++level_;
  ++depth_;
}

bool TVTRKeyPath::ContainsPage(int32_t page_no) const {
  for (int32_t i = 0; i < depth_; ++i) {
    if (At(i).PageNo == page_no) return true;
  }
  return false;
}

int TVTRKeyPath::Compare(const TVTRKeyPath& other) const {
  if (depth_ != other.depth_) throw EVTRException(20051, "Invalid index key path");
  for (int32_t i = 0; i < depth_; ++i) {
    if (At(i).PageNo != other.At(i).PageNo) throw EVTRException(20052, "Invalid index key path");
    const int32_t a = At(i).Position, b = other.At(i).Position;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// Reads the path as a mixed-radix fraction, deepest level first. For root position 1 of 4 and leaf
// position 2 of 10: b = 2, then b = 2 + 1×10 = 12 and a = 40, giving 0.3. A zero count, as
// FromPositionNumber leaves, gives 0.
double TVTRKeyPath::GetFraction() const {
  long double a = 1, b = 0;
  for (int32_t i = depth_ - 1; i >= 0; --i) {
    b += At(i).Position * a;
    a *= At(i).Count;
  }
  return a == 0 ? 0.0 : static_cast<double>(b / a);
}

int64_t TVTRKeyPath::ToPositionNumber(int32_t fan_out) const {
  // Digits of base fan-out + 1 from the root down, in whole numbers: a bitmap
  // asks for the number of every entry it marks.
  const auto base = static_cast<uint64_t>(int64_t{fan_out} + 1);
  uint64_t number = 0;
  // With fan-out 3 (base 4) and positions 1 then 2: 0×4+2 = 2, then 2×4+3 = 11.
  for (int32_t i = 0; i < depth_; ++i) number = number * base + static_cast<uint64_t>(At(i).Position + 1);
  return static_cast<int64_t>(number);
}

void TVTRKeyPath::FromPositionNumber(int64_t number, int32_t fan_out) {
  Clear();
  const int64_t base = int64_t{fan_out} + 1;
  if (base < 2) throw EVTRException(20051, "Invalid index key path");
  int32_t digits = 0;
  // Counting the digits gives back the depth, so 0 or a negative number gives an empty path.
  for (int64_t rest = number; rest > 0; rest /= base) ++digits;
  if (digits > kMaxKeyPathLevels) throw EVTRException(20051, "Invalid index key path");
  depth_ = digits;
  int64_t rest = number;
  for (int32_t i = depth_ - 1; i >= 0; --i) {
    At(i) = {-1, static_cast<int32_t>(rest % base) - 1, 0};
    rest /= base;
  }
}
