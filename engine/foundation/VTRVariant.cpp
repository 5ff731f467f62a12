/*
 * Holds one value of a base data type as bytes in a buffer, with a null flag. The buffer is either
 * owned, taken from the engine memory manager and freed on Clear, TakeBuffer or destruction, or
 * borrowed and never freed. Setters and casts store an empty text as null. A setter writes in
 * place when the owned buffer already fits; otherwise it builds a new buffer, copied or converted
 * through ConvertValueBuffer, and hands it to TakeBuffer. Add, Multiply and Divide go through
 * Combine, which casts this value to the type common to both operands and computes in 64-bit
 * integers, floating point or timestamp fields, with overflow checks.
 */
#include "engine/foundation/VTRVariant.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/foundation/ExtendedFloat.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRMemory.h"
#include "engine/foundation/ValueConversion.h"
#include "engine/foundation/stream/VTRStreamChecks.h"
#include "platform/rtl/ArithmeticError.h"

namespace {

// Widens each integer type to int64 with its sign kept. Any other type, including the date and
// time that Combine loads as bdtInteger, is read as a signed 4-byte value.
int64_t LoadInteger(const uint8_t* p, TVTRBaseDataType type) {
  switch (type) {
    case bdtShortInt:
      return static_cast<int8_t>(p[0]);
    case bdtByte:
      return p[0];
    case bdtSmallInt: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case bdtWord: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case bdtCardinal: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case bdtLargeInt: {
      int64_t v;
      std::memcpy(&v, p, 8);
      return v;
    }
    default: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// Wrapping arithmetic without signed overflow.
int64_t WrapMul(int64_t a, int64_t b) {
  // The multiply runs in unsigned arithmetic, whose wrap is defined, and the result is cast back.
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
int32_t Wrap32(int64_t value) {
  // Keeps the low 32 bits: 2^32 + 5 becomes 5.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// A text that ends at once; `size` bytes from `data` (at least one).
bool IsEmptyText(const uint8_t* data, int32_t size, TVTRBaseDataType type) {
  // For wide text both bytes of the first char must be zero; with a size of 1 there is no second
  // byte to read.
  switch (type) {
    case bdtFixedChar:
    case bdtString:
      return data[0] == 0;
    case bdtFixedWideChar:
    case bdtWideString:
      return data[0] == 0 && (size < 2 || data[1] == 0);
    default:
      return false;
  }
}

bool IsUnsigned(TVTRBaseDataType type) {
  return type == bdtByte || type == bdtWord || type == bdtCardinal;
}

// Whether an integer of the type, `width` bytes wide, holds the value.
bool FitsWidth(int64_t value, TVTRBaseDataType type, int32_t width) {
  // Width 8 is always accepted, since an int64 overflow is already caught by the builtin checks in
  // Combine. Example: signed width 1 holds -128..127, so 200 does not fit; unsigned width 2 holds
  // 0..65535.
  if (width >= 8) return true;
  const int bits = 8 * width;
  if (IsUnsigned(type)) return value >= 0 && value < (int64_t{1} << bits);
  return value >= -(int64_t{1} << (bits - 1)) && value < (int64_t{1} << (bits - 1));
}

// Truncating signed quotient; the result must fit `bits`.
int64_t SignedQuotient(int64_t a, int64_t b, int bits) {
  // Zero is refused first. The 64-bit INT64_MIN / -1 has no result, so it is refused before
  // dividing. A 32-bit quotient is computed in 64 bits and checked after: INT32_MIN / -1 gives
  // 2147483648, which is out of range. Bits 16 are not checked here; the caller cuts the result
  // back. Truncation: -7 / 2 gives -3.
  if (b == 0) throw EDivByZero();
  if (bits == 64 && a == std::numeric_limits<int64_t>::min() && b == -1) throw EIntOverflow();
  const int64_t q = a / b;
  if (bits == 32 && (q < std::numeric_limits<int32_t>::min() || q > std::numeric_limits<int32_t>::max()))
    throw EIntOverflow();
  return q;
}

template <typename T>
T CheckedFloat(T result, T a, T b) {
  // Only an infinity made from finite operands counts as overflow: inf + 1 passes through, and NaN
  // is not checked.
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) throw EOverflow();
  return result;
}

template <typename T>
T FloatQuotient(T a, T b) {
  // 0 / 0 and NaN / 0 raise an invalid operation, while 5 / 0 raises a zero divide. -0 compares
  // equal to 0 and takes the same path.
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return CheckedFloat<T>(a / b, a, b);
}

void CarryDays(TVTRTimeStamp& stamp) {
  // Only a time of a day or more carries into the date: day 10 at one day plus 500 ms becomes day
  // 11 at 500 ms. A negative time is left as it is.
  if (stamp.time >= kMSecsPerDay) {
    stamp.date = Wrap32(int64_t{stamp.date} + stamp.time / kMSecsPerDay);
    stamp.time %= kMSecsPerDay;
  }
}

}  // namespace

enum class TVTRVariant::Operation : uint8_t { Add, Multiply, Divide };

TVTRVariant::TVTRVariant(const TVTRVariant& other) : data_type_(other.data_type_) {
  Assign(other, true);
}

TVTRVariant& TVTRVariant::operator=(const TVTRVariant& other) {
  Assign(other, true);
  return *this;
}

// The moved-from value ends null with no buffer, so its destructor frees nothing.
TVTRVariant::TVTRVariant(TVTRVariant&& other) noexcept
    : data_type_(other.data_type_),
      size_(std::exchange(other.size_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      borrowed_(std::exchange(other.borrowed_, false)),
      null_(std::exchange(other.null_, true)) {}

TVTRVariant& TVTRVariant::operator=(TVTRVariant&& other) noexcept {
  if (this != &other) {
    // Moving into a temporary and swapping lets the temporary's destructor free this value's old
    // buffer; a self-move is skipped.
    TVTRVariant taken(std::move(other));
    std::swap(data_type_, taken.data_type_);
    std::swap(size_, taken.size_);
    std::swap(data_, taken.data_);
    std::swap(capacity_, taken.capacity_);
    std::swap(borrowed_, taken.borrowed_);
    std::swap(null_, taken.null_);
  }
  return *this;
}

TVTRVariant::~TVTRVariant() {
  // A borrowed buffer belongs to another value or caller and is never freed here.
  if (data_ && !borrowed_) VTRMemoryDeleter()(data_);
}

// Frees an owned buffer and leaves a null value of data_type with no buffer; a borrowed buffer is
// only dropped.
void TVTRVariant::Clear(TVTRBaseDataType data_type) {
  if (data_ && !borrowed_) VTRMemoryDeleter()(data_);
  data_ = nullptr;
  data_type_ = data_type;
  size_ = 0;
  capacity_ = 0;
  borrowed_ = false;
  null_ = true;
}

// Takes ownership of data as it stands, with its capacity set to its size. A nil data makes the
// value null. The type is left for the caller to set.
void TVTRVariant::TakeBuffer(uint8_t* data, int32_t size) {
  if (data_ && !borrowed_) VTRMemoryDeleter()(data_);
  data_ = data;
  size_ = size;
  capacity_ = data == nullptr ? 0 : size;
  borrowed_ = false;
  null_ = data == nullptr;
}

void TVTRVariant::CheckNotNull() const {
  if (IsNull()) throw EVTRException(30016, "Value is Null");
}

// Unlike CastTo, a conversion failure does not propagate: the value becomes null of the new type.
void TVTRVariant::SetDataType(TVTRBaseDataType data_type) {
  if (IsNull()) {
    Clear(data_type);
    return;
  }
  try {
    CastTo(data_type);
  } catch (...) {
    // A value that the new type cannot hold becomes null of that type.
    Clear(data_type);
  }
}

void TVTRVariant::CastTo(TVTRBaseDataType data_type) {
  if (data_type == data_type_) return;
  if (IsNull()) {
    Clear(data_type);
    return;
  }
  if (data_type_ == bdtMemo && data_type == bdtString) {
    // The memo's bytes become text by gaining a terminator.
    VTRBufferPtr text(static_cast<uint8_t*>(EngineMemoryManager().GetMem(size_ + 1)));
    std::memcpy(text.get(), data_, size_);
    text.get()[size_] = 0;
    TakeBuffer(text.release(), size_ + 1);
  } else {
    // The conversion runs before TakeBuffer, so when it raises, the value and its type are
    // unchanged.
    TVTRValueBuffer converted = ConvertValueBuffer(data_, size_, data_type_, data_type);
    TakeBuffer(converted.data.release(), converted.size);
  }
  data_type_ = data_type;
  // Converted bytes that read as empty text are stored as null, as every text setter does.
  if (!IsNull() && IsEmptyText(data_, size_, data_type_)) Clear();
}

void TVTRVariant::Assign(const TVTRVariant& source, bool copy) {
  if (&source == this) return;
  // The in-place copy uses memmove because source may borrow this value's own bytes and overlap
  // them.
  if (copy && !source.IsNull() && OwnsRoomFor(source.size_)) {
    // A value of about the same size, as a parameter of a statement run again
    // mostly gets, goes into the buffer already owned.
    std::memmove(data_, source.data_, source.size_);
    size_ = source.size_;
    data_type_ = source.data_type_;
    null_ = false;
    return;
  }
  if (copy && !source.IsNull()) {
    // The new buffer is filled before the old one is given back, so that a
    // source borrowing this value's bytes is still readable while copied.
    VTRBufferPtr data(static_cast<uint8_t*>(EngineMemoryManager().GetMem(source.size_)));
    std::memcpy(data.get(), source.data_, source.size_);
    TakeBuffer(data.release(), source.size_);
    data_type_ = source.data_type_;
    return;
  }
  // Without copy the bytes are borrowed: this value reads source's buffer and never frees it, so
  // that buffer must outlive this value's use of it.
  Clear(source.data_type_);
  if (source.IsNull()) return;
  data_ = source.data_;
  size_ = source.size_;
  borrowed_ = true;
  null_ = false;
}

void TVTRVariant::SetBuffer(const void* buffer, int32_t size, TVTRBaseDataType data_type,
                            TVTRBufferMode mode) {
  // A size of 0 or less, a nil buffer and an empty text all count as empty, and each gives null of
  // data_type whatever the mode.
  const bool empty =
      size <= 0 || !buffer || IsEmptyText(static_cast<const uint8_t*>(buffer), size, data_type);
  if (mode == TVTRBufferMode::Borrow || empty) {
    Clear(data_type);
    // Borrow keeps the caller's pointer without a copy, and the value never frees it.
    if (mode == TVTRBufferMode::Borrow && !empty) {
      data_ = static_cast<uint8_t*>(const_cast<void*>(buffer));
      size_ = size;
      borrowed_ = true;
      null_ = false;
    }
    return;
  }
  // In copy mode the owned room is reused when it is large enough. memmove allows buffer to lie
  // inside that room.
  if (!OwnsRoomFor(size)) {
    VTRBufferPtr data(static_cast<uint8_t*>(EngineMemoryManager().GetMem(size)));
    std::memcpy(data.get(), buffer, size);
    TakeBuffer(data.release(), size);
  } else {
    std::memmove(data_, buffer, size);
    size_ = size;
    null_ = false;
  }
  data_type_ = data_type;
}

bool TVTRVariant::CopyToBuffer(void* buffer, int32_t buffer_size) const {
  if (IsNull()) return false;
  // A buffer_size of -1 skips the size check. Otherwise the buffer must hold all size_ bytes,
  // terminator included, or 20056 is raised.
  if (buffer_size != -1 && buffer_size < size_) throw EVTRException(20056, "Buffer size exceeded");
  // A text holding only its terminator copies nothing and reports false, as a null does.
  if (IsString() && size_ <= 1) return false;
  std::memcpy(buffer, data_, size_);
  return true;
}

int32_t TVTRVariant::GetStringLength() const {
  if (IsNull() || !IsString()) return -1;
  // size_ counts the terminator: narrow "ab" has size 3 and wide "ab" size 6, and both give length
  // 2. Null and non-text values give -1.
  return IsWideString() ? size_ / 2 - 1 : size_ - 1;
}

void TVTRVariant::SetAsTyped(const void* value, TVTRBaseDataType value_type) {
  const bool text = IsStringBaseType(value_type);
  const int32_t fixed_size = text ? -1 : GetBaseTypeDataSize(value_type, 0);
  // fixed_size is -1 for text, so text never takes this path. A fixed value of the same type, in
  // an owned buffer of its size, is overwritten in place.
  if (data_type_ == value_type && data_ && !IsString() && !borrowed_ && size_ == fixed_size) {
    std::memcpy(data_, value, size_);
    null_ = false;
    return;
  }
  if (data_) Clear();
  // data_type_ as it stands after Clear decides the stored type. bdtUnknown takes value_type; any
  // other type gets the value converted to it, so an int32 set on a bdtDouble value is stored as a
  // double.
  if (data_type_ == bdtUnknown) data_type_ = value_type;
  const auto* bytes = static_cast<const uint8_t*>(value);
  // For wide text the second byte of the first char is read too; an empty text leaves the value
  // null.
  const bool empty_text = text && bytes[0] == 0 && (!IsWideStringBaseType(value_type) || bytes[1] == 0);
  if (empty_text) return;
  TVTRValueBuffer buffer = data_type_ == value_type
                               ? CopyValueToNewBuffer(value_type, value)
                               : ConvertValueBuffer(value, fixed_size, value_type, data_type_);
  TakeBuffer(buffer.data.release(), buffer.size);
  // A value converted to an empty text (a time of midnight) holds none either.
  if (!IsNull() && IsEmptyText(data_, size_, data_type_)) Clear();
}

void TVTRVariant::GetFixed(void* out, int32_t sizeof_out, TVTRBaseDataType wanted) const {
  CheckNotNull();
  // A null raises 30016 first. A value already of the wanted type, with enough bytes, has its
  // first sizeof_out bytes copied. Anything else is converted into a temporary buffer, whose first
  // sizeof_out bytes are copied.
  if (data_type_ == wanted && size_ >= sizeof_out) {
    std::memcpy(out, data_, sizeof_out);
    return;
  }
  const TVTRValueBuffer converted = ConvertValueBuffer(data_, size_, data_type_, wanted);
  std::memcpy(out, converted.data.get(), sizeof_out);
}

void TVTRVariant::SetAsString(std::string_view value) {
  // A value of another fixed type gets the text converted to that type through SetAsTyped, and so
  // does a text too long for an int32 size. The std::string copy supplies the terminating zero
  // that c_str passes on.
  if ((data_type_ != bdtString && data_type_ != bdtUnknown) || value.size() >= std::numeric_limits<int32_t>::max()) {
    const std::string text(value);
    SetAsTyped(text.c_str(), bdtString);
    return;
  }
  // Text into a text value: up to the first zero byte, with its terminator,
  // into the buffer it owns when that has the size (empty text is NULL).
  const auto size = static_cast<int32_t>(value.empty() ? 0 : strnlen(value.data(), value.size())) + 1;
  data_type_ = bdtString;
  // size counts the terminator, so "ab\0cd" gives 3 and stores "ab". A size of 1 is empty text,
  // and the value ends null of type bdtString.
  if (size == 1) {
    Clear();
    return;
  }
  if (OwnsRoomFor(size)) {
    // memmove because value may view this variant's own bytes.
    std::memmove(data_, value.data(), size - 1);
    size_ = size;
  } else {
    VTRBufferPtr text(static_cast<uint8_t*>(EngineMemoryManager().GetMem(size)));
    std::memcpy(text.get(), value.data(), size - 1);
    TakeBuffer(text.release(), size);
  }
  // Both paths write the terminator here, after the text's bytes.
  data_[size - 1] = 0;
  null_ = false;
}

std::string TVTRVariant::GetAsString() const {
  CheckNotNull();
  if (data_type_ == bdtString || data_type_ == bdtFixedChar) {
    const auto* text = reinterpret_cast<const char*>(data_);
    // strnlen is bounded by size_, so a fixed-char value with no terminator is read only up to its
    // size.
    return std::string(text, strnlen(text, size_));
  }
  const TVTRValueBuffer converted = ConvertValueBuffer(data_, size_, data_type_, bdtString);
  // converted.size counts the terminator, which is dropped here.
  return std::string(reinterpret_cast<const char*>(converted.data.get()), converted.size - 1);
}

void TVTRVariant::SetAsWideString(std::u16string_view value) {
  // The std::u16string copy supplies a terminating zero char, since SetAsTyped is handed only the
  // pointer.
  const std::u16string text(value);
  SetAsTyped(text.c_str(), bdtWideString);
}

std::u16string TVTRVariant::GetAsWideString() const {
  CheckNotNull();
  const uint8_t* bytes = data_;
  int32_t size = size_;
  TVTRValueBuffer converted;
  if (!IsWideString()) {
    converted = ConvertValueBuffer(data_, size_, data_type_, bdtWideString);
    bytes = converted.data.get();
    size = converted.size;
  }
  std::u16string text;
  for (int32_t i = 0; i + 1 < size; i += 2) {
    // Byte pairs are read little-endian. The text stops at the first zero char or at the buffer's
    // end, and an odd last byte is ignored.
    const auto c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// Each Type is the size of its BaseType: a value of that type that owns its
// buffer takes the number in place, as SetAsTyped would, without the calls
// that look up the type and its size.
#define VTR_FIXED_ACCESSORS(Name, Type, BaseType)                                 \
  void TVTRVariant::SetAs##Name(Type value) {                                     \
    if (data_type_ == BaseType && data_ && !borrowed_ && size_ == sizeof value) { \
      std::memcpy(data_, &value, sizeof value);                                   \
      null_ = false;                                                              \
      return;                                                                     \
    }                                                                             \
    SetAsTyped(&value, BaseType);                                                 \
  }                                                                               \
  Type TVTRVariant::GetAs##Name() const {                                         \
    Type value;                                                                   \
    GetFixed(&value, sizeof value, BaseType);                                     \
    return value;                                                                 \
  }

// Each getter goes through GetFixed, so a value stored as another type is converted through
// ConvertValueBuffer and never reinterpreted.
VTR_FIXED_ACCESSORS(ShortInt, int8_t, bdtShortInt)
VTR_FIXED_ACCESSORS(SmallInt, int16_t, bdtSmallInt)
VTR_FIXED_ACCESSORS(Integer, int32_t, bdtInteger)
VTR_FIXED_ACCESSORS(LargeInt, int64_t, bdtLargeInt)
VTR_FIXED_ACCESSORS(Byte, uint8_t, bdtByte)
VTR_FIXED_ACCESSORS(Word, uint16_t, bdtWord)
VTR_FIXED_ACCESSORS(Cardinal, uint32_t, bdtCardinal)
VTR_FIXED_ACCESSORS(Single, float, bdtSingle)
VTR_FIXED_ACCESSORS(Double, double, bdtDouble)
VTR_FIXED_ACCESSORS(DayNumber, int32_t, bdtDate)
VTR_FIXED_ACCESSORS(Milliseconds, int32_t, bdtTime)
VTR_FIXED_ACCESSORS(Currency, double, bdtCurrency)
#undef VTR_FIXED_ACCESSORS

void TVTRVariant::SetAsExtended(long double value) {
  uint8_t image[kExtendedSize];
  // An extended value is stored as the kExtendedSize-byte image that EncodeExtended writes, not as
  // a long double.
  EncodeExtended(value, image);
  SetAsTyped(image, bdtExtended);
}

long double TVTRVariant::GetAsExtended() const {
  uint8_t image[kExtendedSize];
  GetFixed(image, kExtendedSize, bdtExtended);
  return DecodeExtended(image);
}

void TVTRVariant::SetAsDate(TDateTime value) {
  // Dates pass through the day number a bdtDate holds, and times through the milliseconds of a
  // bdtTime.
  SetAsDayNumber(DateTimeToDayNumber(value));
}
TDateTime TVTRVariant::GetAsDate() const {
  return DayNumberToDateTime(GetAsDayNumber());
}
void TVTRVariant::SetAsTime(TDateTime value) {
  SetAsMilliseconds(TimeToMilliseconds(value));
}
TDateTime TVTRVariant::GetAsTime() const {
  return MillisecondsToTime(GetAsMilliseconds());
}

void TVTRVariant::SetAsTimeStamp(const TVTRTimeStamp& value) {
  uint8_t image[kTimeStampSize];
  // A timestamp is stored as the kTimeStampSize-byte image that WriteTimeStamp builds, and read
  // back with ReadTimeStamp.
  WriteTimeStamp(value, image);
  SetAsTyped(image, bdtDateTime);
}

TVTRTimeStamp TVTRVariant::GetAsTimeStamp() const {
  uint8_t image[kTimeStampSize];
  GetFixed(image, kTimeStampSize, bdtDateTime);
  return ReadTimeStamp(image);
}

void TVTRVariant::SetAsDateTime(TDateTime value) {
  SetAsTimeStamp(DateTimeToTimeStamp(value));
}
TDateTime TVTRVariant::GetAsDateTime() const {
  return TimeStampToDateTime(GetAsTimeStamp());
}

void TVTRVariant::SetAsLogical(bool value) {
  // True is stored as -1 in 16 bits; when read back, any nonzero stored value is true.
  const int16_t stored = value ? -1 : 0;
  SetAsTyped(&stored, bdtLogical);
}

bool TVTRVariant::GetAsLogical() const {
  int16_t stored;
  GetFixed(&stored, sizeof stored, bdtLogical);
  return stored != 0;
}

void TVTRVariant::SetAsVariant(const Variant& value) {
  const uint16_t type = value.VarType();
  switch (type) {
    case Variant::varEmpty:
    case Variant::varNull:
      SetNull();
      return;
    case Variant::varSmallint:
      // The integer kinds narrow AsInt64 to the setter's width, so a value out of that range is
      // cut to its low bits instead of raising.
      SetAsSmallInt(static_cast<int16_t>(value.AsInt64()));
      return;
    case Variant::varInteger:
      SetAsInteger(static_cast<int32_t>(value.AsInt64()));
      return;
    case Variant::varSingle:
      SetAsSingle(static_cast<float>(value.AsDouble()));
      return;
    case Variant::varDouble:
      SetAsDouble(value.AsDouble());
      return;
    case Variant::varCurrency:
      SetAsCurrency(value.AsDouble());
      return;
    case Variant::varDate:
      SetAsDateTime(value.AsDateTime());
      return;
    case Variant::varOleStr:
      SetAsWideString(value.AsWideString());
      return;
    case Variant::varBoolean:
      SetAsLogical(value.AsBoolean());
      return;
    case Variant::varShortInt:
      SetAsShortInt(static_cast<int8_t>(value.AsInt64()));
      return;
    case Variant::varByte:
      SetAsByte(static_cast<uint8_t>(value.AsInt64()));
      return;
    case Variant::varWord:
      SetAsWord(static_cast<uint16_t>(value.AsInt64()));
      return;
    case Variant::varLongWord:
      SetAsCardinal(static_cast<uint32_t>(value.AsInt64()));
      return;
    case Variant::varInt64:
      SetAsLargeInt(value.AsInt64());
      return;
    default:
      if (type >= 256 && type <= 287) {
        SetAsString(value.AsString());
        return;
      }
      throw EVTRException::CreateFmt(30113, "Unsupported Variant Type %s", std::to_string(type));
  }
}

Variant TVTRVariant::GetAsVariant() const {
  if (IsNull()) return Variant::Null();
  switch (data_type_) {
    case bdtFixedChar:
    case bdtString:
      return Variant(GetAsString());
    case bdtFixedWideChar:
    case bdtWideString:
      return Variant(GetAsWideString());
    case bdtShortInt:
      return Variant::ShortInt(GetAsShortInt());
    case bdtSmallInt:
      return Variant::SmallInt(GetAsSmallInt());
    case bdtInteger:
      return Variant(GetAsInteger());
    case bdtLargeInt:
      return Variant(GetAsLargeInt());
    case bdtByte:
      return Variant::Byte(GetAsByte());
    case bdtWord:
      return Variant::Word(GetAsWord());
    case bdtCardinal:
      return Variant::LongWord(GetAsCardinal());
    case bdtSingle:
    case bdtDouble:
    case bdtExtended:
    case bdtCurrency:
      // Single, extended and currency values are all converted by GetAsDouble and returned as a
      // double Variant.
      return Variant(GetAsDouble());
    case bdtDate:
      return Variant(GetAsDate());
    case bdtTime:
      return Variant(GetAsTime());
    case bdtDateTime:
      return Variant::Date(GetAsDateTime());
    case bdtBlob:
      // The blob's bytes are copied into the Variant, so it does not depend on this buffer.
      return Variant::Bytes(std::vector<uint8_t>(data_, data_ + size_));
    case bdtLogical:
      return Variant(GetAsLogical());
    default:
      throw EVTRException::CreateFmt(30114, "Unsupported Variant Type %s", GetBaseTypeName(data_type_));
  }
}

void TVTRVariant::Negate() {
  if (IsNull()) return;
  switch (data_type_) {
    case bdtShortInt:
      // Computed in 32 bits and then cut back: -(-128) is 128, which becomes -128 as a shortint,
      // without raising.
      SetAsShortInt(static_cast<int8_t>(-int32_t{GetAsShortInt()}));
      return;
    case bdtSmallInt:
      SetAsSmallInt(static_cast<int16_t>(-int32_t{GetAsSmallInt()}));
      return;
    case bdtInteger:
    case bdtDate: {
      int32_t value;
      // Reading and writing with data_type_ keeps a date a date. Only INT32_MIN has no negation
      // and raises.
      GetFixed(&value, sizeof value, data_type_);
      if (value == std::numeric_limits<int32_t>::min()) throw EIntOverflow();
      value = -value;
      SetAsTyped(&value, data_type_);
      return;
    }
    case bdtLargeInt: {
      const int64_t value = GetAsLargeInt();
      if (value == std::numeric_limits<int64_t>::min()) throw EIntOverflow();
      SetAsLargeInt(-value);
      return;
    }
    case bdtByte:
      // Byte and word wrap: byte 5 becomes 251. A cardinal other than 0 raises instead, and 0
      // stays 0.
      SetAsByte(static_cast<uint8_t>(-GetAsByte()));
      return;
    case bdtWord:
      SetAsWord(static_cast<uint16_t>(-GetAsWord()));
      return;
    case bdtCardinal:
      if (GetAsCardinal() != 0) throw EIntOverflow();
      return;
    case bdtSingle:
      SetAsSingle(-GetAsSingle());
      return;
    case bdtDouble:
      SetAsDouble(-GetAsDouble());
      return;
    case bdtExtended:
      SetAsExtended(-GetAsExtended());
      return;
    case bdtCurrency:
      SetAsCurrency(-GetAsCurrency());
      return;
    case bdtLogical:
      // A logical is negated by turning it to its opposite.
      SetAsLogical(!GetAsLogical());
      return;
    default:
      throw EVTRException::CreateFmt(30123, "Cannot invert value with not numeric type '%s'",
                                     GetBaseTypeName(data_type_));
  }
}

void TVTRVariant::Add(const TVTRVariant& other) {
  Combine(other, Operation::Add);
}
void TVTRVariant::Multiply(const TVTRVariant& other) {
  Combine(other, Operation::Multiply);
}

void TVTRVariant::Divide(const TVTRVariant& other) {
  try {
    Combine(other, Operation::Divide);
  } catch (const EVTRException&) {
    throw;
  } catch (const Exception& e) {
    throw EVTRException::CreateFmt(30128, "Division error: %s", e.Message());
  } catch (const std::exception& e) {
    throw EVTRException::CreateFmt(30128, "Division error: %s", std::string(e.what()));
  }
}

void TVTRVariant::Combine(const TVTRVariant& other, Operation operation) {
  const bool add = operation == Operation::Add;
  // A null operand makes the result null, except that adding a null to a text keeps the text.
  if (other.IsNull()) {
    if (!(add && IsString())) SetNull();
    return;
  }
  // A null value takes a copy of other when adding; multiply and divide leave it null.
  if (IsNull()) {
    if (add) Assign(other, true);
    return;
  }
  const int32_t error_code = add ? 30124 : operation == Operation::Multiply ? 30126 : 30127;
  const char* symbol = add ? "+" : operation == Operation::Multiply ? "*" : "/";
  auto not_numeric = [&] {
    return EVTRException::CreateFmt(error_code, "Not numeric argument in numeric operator '%s'", symbol);
  };
  const TVTRBaseDataType common = GetCommonDataType(data_type_, other.data_type_, false);
  if (common == bdtUnknown) throw not_numeric();
  // This value is cast here, before the operation can raise, so it keeps the common type even when
  // Combine then throws. other is only converted through its getters and is left unchanged.
  CastTo(common);
  switch (common) {
    case bdtFixedChar:
    case bdtString:
      if (!add) throw not_numeric();
      // Both operands are read as narrow strings and concatenated; the result is stored through
      // SetAsString.
      SetAsString(GetAsString() + other.GetAsString());
      return;
    case bdtFixedWideChar:
    case bdtWideString:
      if (!add) throw not_numeric();
      SetAsWideString(GetAsWideString() + other.GetAsWideString());
      return;
    case bdtShortInt:
    case bdtSmallInt:
    case bdtInteger:
    case bdtLargeInt:
    case bdtByte:
    case bdtWord:
    case bdtCardinal:
    case bdtDate:
    case bdtTime: {
      uint8_t own[8], theirs[8];
      // Both operands are read in the common type's width, with date and time loaded as signed
      // 32-bit integers.
      const int32_t width = GetBaseTypeDataSize(common, 0);
      GetFixed(own, width, common);
      other.GetFixed(theirs, width, common);
      const TVTRBaseDataType load_as = common == bdtDate || common == bdtTime ? bdtInteger : common;
      const int64_t a = LoadInteger(own, load_as), b = LoadInteger(theirs, load_as);
      int64_t result;
      if (operation != Operation::Divide) {
        // The builtins catch int64 overflow, and FitsWidth catches it for the narrower types:
        // smallint 30000 + 10000 = 40000 is past 32767 and raises.
        const bool overflow =
            add ? __builtin_add_overflow(a, b, &result) : __builtin_mul_overflow(a, b, &result);
        if (overflow || !FitsWidth(result, load_as, width)) throw EIntOverflow();
      } else if (IsUnsigned(common)) {
        if (b == 0) throw EDivByZero();
        // The unsigned types load as non-negative values, so a plain unsigned quotient is exact.
        result = static_cast<int64_t>(static_cast<uint64_t>(a) / static_cast<uint64_t>(b));
      } else {
        // Shortint and smallint divide in 32 bits and are cut back, as -128 / -1 stays -128.
        const int bits = common == bdtLargeInt                            ? 64
                         : common == bdtShortInt || common == bdtSmallInt ? 16
                                                                          : 32;
        result = SignedQuotient(a, b, bits);
      }
      // Little-endian: the low bytes of the result are the value in its width.
      uint8_t image[8];
      // SetAsTyped reads only the common type's width from the start of this little-endian image.
      for (int i = 0; i < 8; ++i) image[i] = static_cast<uint8_t>(static_cast<uint64_t>(result) >> (8 * i));
      SetAsTyped(image, common);
      return;
    }
    case bdtSingle: {
      const float a = GetAsSingle(), b = other.GetAsSingle();
      SetAsSingle(add                                ? CheckedFloat(a + b, a, b)
                  : operation == Operation::Multiply ? CheckedFloat(a * b, a, b)
                                                     : FloatQuotient(a, b));
      return;
    }
    case bdtDouble:
    case bdtCurrency: {
      // Double and currency are read with GetFixed and written with SetAsTyped, both in the common
      // type, so a currency stays a currency.
      double a, b;
      GetFixed(&a, sizeof a, common);
      other.GetFixed(&b, sizeof b, common);
      const double r = add                                ? CheckedFloat(a + b, a, b)
                       : operation == Operation::Multiply ? CheckedFloat(a * b, a, b)
                                                          : FloatQuotient(a, b);
      SetAsTyped(&r, common);
      return;
    }
    case bdtExtended: {
      const long double a = GetAsExtended(), b = other.GetAsExtended();
      SetAsExtended(add                                ? CheckedFloat(a + b, a, b)
                    : operation == Operation::Multiply ? CheckedFloat(a * b, a, b)
                                                       : FloatQuotient(a, b));
      return;
    }
    case bdtDateTime: {
      TVTRTimeStamp a = GetAsTimeStamp();
      const TVTRTimeStamp b = other.GetAsTimeStamp();
      // The date and time fields are combined separately, each wrapped to 32 bits. A time of a day
      // or more then carries: times of 20 h and 10 h add up to 6 h with one more day.
      if (add) {
        a = {Wrap32(int64_t{a.date} + b.date), Wrap32(int64_t{a.time} + b.time)};
      } else if (operation == Operation::Multiply) {
        a = {Wrap32(WrapMul(a.date, b.date)), Wrap32(WrapMul(a.time, b.time))};
      } else {
        // A zero field in the divisor raises EDivByZero from SignedQuotient.
        a = {static_cast<int32_t>(SignedQuotient(a.date, b.date, 32)),
             static_cast<int32_t>(SignedQuotient(a.time, b.time, 32))};
      }
      CarryDays(a);
      SetAsTimeStamp(a);
      return;
    }
    case bdtLogical:
      // Every operation on two logicals is an OR.
      SetAsLogical(GetAsLogical() || other.GetAsLogical());
      return;
    default:
      throw not_numeric();
  }
}

TVTRCompareResult TVTRVariant::Compare(const TVTRVariant& other, const TVTRCompareFlags& flags) const {
  TVTRCompareOptions options;
  options.case_insensitive = flags.case_insensitive;
  // A partial key compares only as many chars as the shorter string holds.
  if (flags.partial_key) options.length = std::min(GetStringLength(), other.GetStringLength());
  const TVTRCompareResult result = CompareValueBuffers(Ref(), other.Ref(), options);
  if (flags.raw_result) return result;
  // Unless raw_result is set, a null sorts before any value and two nulls are equal.
  switch (result) {
    case crFirstNull:
      return crLess;
    case crSecondNull:
      return crGreater;
    case crBothNull:
      return crEqual;
    default:
      return result;
  }
}

void TVTRVariant::SaveToStream(TStream& stream) const {
  // Writes a type byte, then a null flag (255 for null, 0 otherwise). A value then gets its size
  // as four little-endian bytes, followed by its bytes. Each write has its own error code.
  const uint8_t type = data_type_;
  const uint8_t null_flag = IsNull() ? 255 : 0;
  WriteStreamChecked(&type, 1, stream, 10179);
  WriteStreamChecked(&null_flag, 1, stream, 10180);
  if (null_flag) return;
  uint8_t size[4];
  for (int i = 0; i < 4; ++i) size[i] = static_cast<uint8_t>(static_cast<uint32_t>(size_) >> (8 * i));
  WriteStreamChecked(size, 4, stream, 10181);
  WriteStreamChecked(data_, size_, stream, 10182);
}

void TVTRVariant::LoadFromStream(TStream& stream) {
  // The value is cleared first, so a value read as null keeps no old buffer; any nonzero flag
  // reads as null.
  Clear(bdtUnknown);
  uint8_t type, null_flag, size_image[4];
  ReadStreamChecked(&type, 1, stream, 10183);
  data_type_ = static_cast<TVTRBaseDataType>(type);
  ReadStreamChecked(&null_flag, 1, stream, 10184);
  if (null_flag) return;
  ReadStreamChecked(size_image, 4, stream, 10185);
  uint32_t size = 0;
  // The bytes are assembled from the last one down, which reads the little-endian size that
  // SaveToStream writes.
  for (int i = 3; i >= 0; --i) size = size << 8 | size_image[i];
  // A damaged size must not allocate more than the stream can deliver.
  const int64_t left = stream.Size() - stream.Position();
  // Example: with 10 bytes left, a size of 4000000000 raises 10186 before any allocation. A size
  // of 0 is refused as well.
  if (size == 0 || size > static_cast<uint64_t>(std::max<int64_t>(left, 0)))
    throw EVTRException::CreateFmt(
        10186, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
        stream.Position(), stream.Size(), static_cast<int32_t>(size), 0);
  VTRBufferPtr data(static_cast<uint8_t*>(EngineMemoryManager().GetMem(static_cast<int32_t>(size))));
  ReadStreamChecked(data.get(), static_cast<int32_t>(size), stream, 10186);
  // The type was taken from the stream above, and TakeBuffer leaves it as it is.
  TakeBuffer(data.release(), static_cast<int32_t>(size));
}
