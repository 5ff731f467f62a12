/*
 * Compares two typed value buffers and reports their order, keeping null outcomes apart from less,
 * equal and greater. CompareValueBuffers checks nulls first. It then reads a date against a
 * date-time in place. Any other pair of differing types, and any memo pair, is converted to the
 * common type that GetCommonDataType picks, and the converted buffers are held until
 * CompareSameType has read them. CompareSameType loads fixed-size values by memcpy and orders
 * them, collates ANSI text, and orders wide text by its code page 874 form and then by code units.
 * CompareValueBuffersSign turns the result into -1, 0 or 1, with a null first side ranking lowest.
 */
#include "engine/foundation/ValueCompare.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/foundation/DateConversion.h"
#include "engine/foundation/ExtendedFloat.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/ValueConversion.h"
#include "engine/foundation/ValueText.h"
#include "platform/rtl/Collation.h"

namespace {

// Copying through memcpy reads a value from a buffer of any alignment without breaking aliasing
// rules.
template <typename T>
T Load(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <typename T>
TVTRCompareResult Order(T a, T b) {
  // Only operator< is used, so a float NaN on either side is neither less nor greater and yields
  // crEqual.
  return a < b ? crLess : b < a ? crGreater : crEqual;
}

TVTRCompareResult FromSign(int sign) {
  return sign < 0 ? crLess : sign > 0 ? crGreater : crEqual;
}

// A negative size means the text ends at its zero byte. Otherwise the text stops at the first zero
// byte within size, and a non-negative length caps it further: "abc" in a 10-byte buffer with
// length 2 gives "ab".
std::string_view AnsiSide(const void* data, int32_t size, int32_t length) {
  const auto* text = static_cast<const char*>(data);
  size_t limit = size < 0 ? std::strlen(text) : strnlen(text, size);
  if (length >= 0 && static_cast<size_t>(length) < limit) limit = length;
  return {text, limit};
}

// Wide text read in place: its code units up to a zero unit, the known size
// or the counted length.
class WideSide {
 public:
  WideSide(const void* data, int32_t size, int32_t length) : bytes_(static_cast<const uint8_t*>(data)) {
    // Unit i is inside a known size only while its high byte 2i+1 lies below size: a size of 5
    // gives at most 2 units, and the odd trailing byte is ignored.
    while ((size < 0 || static_cast<int32_t>(2 * units_ + 1) < size) &&
           (length < 0 || static_cast<int32_t>(units_) < length) && At(units_) != 0) {
      ++units_;
    }
  }
  size_t Units() const { return units_; }
  // The units are assembled little-endian, low byte first.
  char16_t At(size_t i) const { return static_cast<char16_t>(bytes_[2 * i] | bytes_[2 * i + 1] << 8); }

 private:
  const uint8_t* bytes_;
  size_t units_ = 0;
};

char16_t FoldWide(char16_t c, bool ignore_case) {
  // Only ASCII a to z fold to upper case; other letters compare as they are.
  return ignore_case && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// The code page 874 form of wide text, a character the code page lacks
// standing in as byte 0xFF; texts of key size stay on the stack.
class ProjectedText {
 public:
  explicit ProjectedText(const WideSide& text) {
    char* target = stack_;
    // The projection has one byte per code unit, so only texts longer than the 256-byte stack
    // array use heap_. Copying is deleted because view_ points into this object's own stack_.
    if (text.Units() > sizeof stack_) {
      heap_.resize(text.Units());
      target = heap_.data();
    }
    for (size_t i = 0; i < text.Units(); ++i) {
      uint8_t byte;
      target[i] = WideCharToAnsi(text.At(i), byte) ? static_cast<char>(byte) : '\xFF';
    }
    view_ = {target, text.Units()};
  }
  ProjectedText(const ProjectedText&) = delete;
  ProjectedText& operator=(const ProjectedText&) = delete;
  std::string_view View() const { return view_; }

 private:
  char stack_[256];
  std::string heap_;
  std::string_view view_;
};

// Wide text orders by the collation of its code page 874 form, then by its
// code units: a strict order, equal only for equal text.
int CompareWide(const WideSide& a, const WideSide& b, bool ignore_case) {
  // The projection can map distinct characters to the same byte 0xFF, so a collation tie is broken
  // by the folded code units.
  if (int r = CollateText(ProjectedText(a).View(), ProjectedText(b).View(), ignore_case)) return r;
  const size_t n = std::min(a.Units(), b.Units());
  for (size_t i = 0; i < n; ++i) {
    const char16_t ca = FoldWide(a.At(i), ignore_case), cb = FoldWide(b.At(i), ignore_case);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // A text that is a prefix of the other orders first: for 3 and 5 units with a shared prefix the
  // result is 0 - 1 = -1.
  return (a.Units() > n) - (b.Units() > n);
}

TVTRCompareResult OrderStamps(const TVTRTimeStamp& a, const TVTRTimeStamp& b) {
  if (a.date != b.date) return Order(a.date, b.date);
  return Order(a.time, b.time);
}

// Whether a side holds a whole value of its fixed-size type.
bool HoldsWholeValue(const TVTRValueRef& side) {
  // A negative size counts as unknown and is accepted.
  return side.data != nullptr && (side.size < 0 || side.size >= GetBaseTypeDataSize(side.type, 0));
}

// A day against a date-time compares as the day's midnight, which is what
// converting it to the common type (a date-time) gives, read in place.
std::optional<TVTRCompareResult> CompareDayWithStamp(const TVTRValueRef& first, const TVTRValueRef& second) {
  const bool day_first = first.type == bdtDate && second.type == bdtDateTime;
  // Any other pair returns nullopt so the general conversion path handles it. A side too short to
  // hold a whole value also falls back to that path, which converts it or throws.
  if (!day_first && !(first.type == bdtDateTime && second.type == bdtDate)) return std::nullopt;
  if (!HoldsWholeValue(first) || !HoldsWholeValue(second)) return std::nullopt;
  const TVTRValueRef& day = day_first ? first : second;
  const TVTRValueRef& stamp = day_first ? second : first;
  const TVTRTimeStamp midnight{Load<int32_t>(day.data), 0};
  const TVTRTimeStamp moment = ReadTimeStamp(stamp.data);
  return day_first ? OrderStamps(midnight, moment) : OrderStamps(moment, midnight);
}

}  // namespace

// A fixed-size side whose known size is below its type's data size throws 30140 before any read.
// Text is bounded by the size instead.
TVTRCompareResult CompareSameType(const void* a, int32_t size_a, const void* b, int32_t size_b,
                                  TVTRBaseDataType type, const TVTRCompareOptions& options) {
  // A fixed-size side must hold a whole value.
  if (!IsStringBaseType(type) && type >= bdtShortInt && type <= bdtCurrency && type != bdtBlob &&
      type != bdtMemo && type != bdtWideMemo) {
    const int32_t need = GetBaseTypeDataSize(type, 0);
    if ((size_a >= 0 && size_a < need) || (size_b >= 0 && size_b < need))
      throw EVTRException(30140, "Value is Null");
  }
  switch (type) {
    case bdtFixedChar:
    case bdtString:
      return FromSign(CollateText(AnsiSide(a, size_a, options.length), AnsiSide(b, size_b, options.length),
                                  options.case_insensitive));
    case bdtFixedWideChar:
    case bdtWideString:
      return FromSign(CompareWide(WideSide(a, size_a, options.length), WideSide(b, size_b, options.length),
                                  options.case_insensitive));
    case bdtShortInt:
      return Order(Load<int8_t>(a), Load<int8_t>(b));
    case bdtSmallInt:
      return Order(Load<int16_t>(a), Load<int16_t>(b));
    case bdtInteger:
    // Dates and times are ordered as their raw 32-bit day numbers and milliseconds.
    case bdtDate:
    case bdtTime:
      return Order(Load<int32_t>(a), Load<int32_t>(b));
    case bdtLargeInt:
      return Order(Load<int64_t>(a), Load<int64_t>(b));
    case bdtByte:
      return Order(Load<uint8_t>(a), Load<uint8_t>(b));
    case bdtWord:
      return Order(Load<uint16_t>(a), Load<uint16_t>(b));
    case bdtCardinal:
      return Order(Load<uint32_t>(a), Load<uint32_t>(b));
    case bdtSingle:
      return Order(Load<float>(a), Load<float>(b));
    case bdtDouble:
    case bdtCurrency:
      // Currency is stored as a double and ordered as one.
      return Order(Load<double>(a), Load<double>(b));
    case bdtExtended:
      return Order(DecodeExtended(static_cast<const uint8_t*>(a)),
                   DecodeExtended(static_cast<const uint8_t*>(b)));
    case bdtDateTime:
      return OrderStamps(ReadTimeStamp(a), ReadTimeStamp(b));
    case bdtLogical:
      // Any nonzero 16-bit value counts as true, so -1 and 1 compare equal.
      return Order(Load<int16_t>(a) != 0, Load<int16_t>(b) != 0);
    default:
      // Types with no case here, such as a blob of the same type on both sides, throw 30047.
      throw EVTRException::CreateFmt(30047, "Unknown DataType: '%s'", GetBaseTypeName(type));
  }
}

TVTRCompareResult CompareValueBuffers(const TVTRValueRef& first, const TVTRValueRef& second,
                                      const TVTRCompareOptions& options) {
  // Null flags are tested before anything else, so a null side is never converted or read.
  if (first.is_null && second.is_null) return crBothNull;
  if (first.is_null) return crFirstNull;
  if (second.is_null) return crSecondNull;
  if (const std::optional<TVTRCompareResult> order = CompareDayWithStamp(first, second)) return *order;
  TVTRBaseDataType type = first.type;
  const void* a = first.data;
  const void* b = second.data;
  int32_t size_a = first.size, size_b = second.size;
  VTRBufferPtr converted_a, converted_b;
  // Same-typed values compare in place. A memo pair is converted as well, because the common type
  // of two memos is bdtFixedChar.
  if (first.type != second.type || first.type == bdtMemo) {
    type = GetCommonDataType(first.type, second.type, true);
    if (type == bdtUnknown)
      throw EVTRException::CreateFmt(30044, "Cannot compare Incompatible DataTypes: '%s' and '%s'",
                                     GetBaseTypeName(first.type), GetBaseTypeName(second.type));
    // Sides already of the common type, or with no data, are left as they are. owner keeps the new
    // buffer alive for the comparison below, because converted_a and converted_b are declared
    // outside this block.
    auto convert = [type](const TVTRValueRef& side, const void*& data, int32_t& size, VTRBufferPtr& owner) {
      if (side.type == type || !side.data) return;
      TVTRValueBuffer buffer = ConvertValueBuffer(side.data, side.size, side.type, type);
      owner = std::move(buffer.data);
      data = owner.get();
      size = buffer.size;
    };
    convert(first, a, size_a, converted_a);
    convert(second, b, size_b, converted_b);
  }
  // A side that is not flagged null but has no data throws here, after any conversion.
  if (!a || !b) throw EVTRException(30140, "Value is Null");
  return CompareSameType(a, size_a, b, size_b, type, options);
}

int CompareValueBuffersSign(const TVTRValueRef& first, const TVTRValueRef& second,
                            const TVTRCompareOptions& options) {
  switch (CompareValueBuffers(first, second, options)) {
    case crLess:
    // A null first side sorts before any value, and two nulls count as equal.
    case crFirstNull:
      return -1;
    case crGreater:
    case crSecondNull:
      return 1;
    default:
      return 0;
  }
}
