/*
 * Converts a value buffer of one base type into another and picks the common type that two operand
 * types meet at. Raw bytes are read into a Source grouped by type family. A routine chosen by the
 * target type then builds a Converted, which holds either a fixed-size image or a new text buffer;
 * an empty Converted means no rule covers the pair. ConvertOrRaise turns any exception from the
 * rules into error 30051 and an empty result into 30052. ConvertFixedValue tries two direct paths
 * before the general rules. ConvertValueBuffer copies a fixed image into a new buffer.
 */
#include "engine/foundation/ValueConversion.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "engine/foundation/DateConversion.h"
#include "engine/foundation/ExtendedFloat.h"
#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/ValueText.h"
#include "platform/rtl/ArithmeticError.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/NumberText.h"

namespace {

// ---------------------------------------------------------------- promotion

enum class Family { None, Text, Integer, Float, Date, Time, DateTime, Memo, Logical, Currency };

// Every type not listed here, such as a blob, gets Family::None, which both Convert and
// GetCommonDataType refuse.
Family FamilyOf(TVTRBaseDataType type) {
  switch (type) {
    case bdtFixedChar:
    case bdtFixedWideChar:
    case bdtString:
    case bdtWideString:
      return Family::Text;
    case bdtShortInt:
    case bdtSmallInt:
    case bdtInteger:
    case bdtLargeInt:
    case bdtByte:
    case bdtWord:
    case bdtCardinal:
      return Family::Integer;
    case bdtSingle:
    case bdtDouble:
    case bdtExtended:
      return Family::Float;
    case bdtDate:
      return Family::Date;
    case bdtTime:
      return Family::Time;
    case bdtDateTime:
      return Family::DateTime;
    case bdtMemo:
      return Family::Memo;
    case bdtLogical:
      return Family::Logical;
    case bdtCurrency:
      return Family::Currency;
    default:
      return Family::None;
  }
}

bool IsDateFamily(Family f) {
  return f == Family::Date || f == Family::Time || f == Family::DateTime;
}
bool IsNumberFamily(Family f) {
  return f == Family::Integer || f == Family::Float;
}

// Row = first operand, column = second, both from shortint (5) to cardinal (11).
constexpr TVTRBaseDataType kIntegerPromotion[7][7] = {
    {bdtShortInt, bdtSmallInt, bdtInteger, bdtLargeInt, bdtSmallInt, bdtWord, bdtCardinal},
    {bdtSmallInt, bdtSmallInt, bdtInteger, bdtLargeInt, bdtSmallInt, bdtWord, bdtCardinal},
    {bdtInteger, bdtInteger, bdtInteger, bdtLargeInt, bdtInteger, bdtInteger, bdtLargeInt},
    {bdtLargeInt, bdtLargeInt, bdtLargeInt, bdtLargeInt, bdtLargeInt, bdtLargeInt, bdtLargeInt},
    {bdtSmallInt, bdtSmallInt, bdtInteger, bdtLargeInt, bdtByte, bdtWord, bdtCardinal},
    {bdtInteger, bdtInteger, bdtInteger, bdtLargeInt, bdtWord, bdtWord, bdtCardinal},
    {bdtLargeInt, bdtLargeInt, bdtLargeInt, bdtLargeInt, bdtCardinal, bdtCardinal, bdtCardinal},
};

// ----------------------------------------------------------- reading values

template <typename T>
T Load(const uint8_t* p) {
  // memcpy reads values from unaligned buffers.
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Being noreturn, a short buffer ends Read. ConvertOrRaise reports the EConvertError as 30051.
[[noreturn]] void ShortSource() {
  throw EConvertError("Value buffer too small");
}

// A raw value read into one of the forms the rules convert from.
struct Source {
  Family family = Family::None;
  std::string ansi;     // Text (ANSI) and Memo
  std::u16string wide;  // Text (wide)
  bool is_wide = false;
  // Every unsigned source up to cardinal is held here as a non-negative value.
  int64_t integer = 0;   // Integer; cardinal values fit
  // A long double keeps extended-precision sources without rounding them to double.
  long double real = 0;  // Float
  double currency = 0;
  TVTRTimeStamp stamp;  // Date: stamp.date; Time: stamp.time; DateTime: both
  bool logical = false;
};

// A negative size reads up to the zero byte. A known size stops at the first zero byte within it.
std::string_view AnsiText(const uint8_t* data, int32_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  return size < 0 ? std::string_view(text) : std::string_view(text, strnlen(text, size));
}

std::u16string WideText(const uint8_t* data, int32_t size) {
  std::u16string text;
  // Bytes are paired little-endian. With a known size an odd trailing byte is dropped, and a zero
  // unit ends the text.
  for (int32_t i = 0; size < 0 || i + 1 < size; i += 2) {
    const auto c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

Source Read(const uint8_t* data, int32_t size, TVTRBaseDataType type) {
  Source s;
  s.family = FamilyOf(type);
  // Text and memo return before the size check, so text sources never raise ShortSource.
  if (s.family == Family::Text || s.family == Family::Memo) {
    if (IsWideStringBaseType(type)) {
      s.is_wide = true;
      s.wide = WideText(data, size);
    } else {
      s.ansi = AnsiText(data, size);
    }
    return s;
  }
  // A fixed-size source whose known size is below its type's data size throws before any load.
  if (size >= 0 && size < GetBaseTypeDataSize(type, 0)) ShortSource();
  switch (type) {
    case bdtShortInt:
      s.integer = Load<int8_t>(data);
      break;
    case bdtSmallInt:
      s.integer = Load<int16_t>(data);
      break;
    case bdtInteger:
      s.integer = Load<int32_t>(data);
      break;
    case bdtLargeInt:
      s.integer = Load<int64_t>(data);
      break;
    case bdtByte:
      s.integer = Load<uint8_t>(data);
      break;
    case bdtWord:
      s.integer = Load<uint16_t>(data);
      break;
    case bdtCardinal:
      s.integer = Load<uint32_t>(data);
      break;
    case bdtSingle:
      s.real = Load<float>(data);
      break;
    case bdtDouble:
      s.real = Load<double>(data);
      break;
    case bdtExtended:
      s.real = DecodeExtended(data);
      break;
    case bdtDate:
      s.stamp.date = Load<int32_t>(data);
      break;
    case bdtTime:
      s.stamp.time = Load<int32_t>(data);
      break;
    case bdtDateTime:
      s.stamp = ReadTimeStamp(data);
      break;
    case bdtLogical:
      s.logical = Load<int16_t>(data) != 0;
      break;
    case bdtCurrency:
      s.currency = Load<double>(data);
      break;
    default:
      break;
  }
  return s;
}

// ----------------------------------------------------------- building values

// A converted value: one of a fixed size held in place, text in a buffer of
// its own. Neither: no rule converts the pair.
struct Converted {
  // The text buffer is set only for text results. fixed_size 0 together with no text data marks a
  // pair with no rule.
  TVTRValueBuffer text;
  uint8_t fixed[kLargestFixedValueSize];
  int32_t fixed_size = 0;
};
static_assert(kExtendedSize <= kLargestFixedValueSize && kTimeStampSize <= kLargestFixedValueSize);

// This copies GetBaseTypeDataSize(type) bytes from value, so value must point at a whole value of
// that type.
Converted Fixed(TVTRBaseDataType type, const void* value) {
  Converted result;
  result.fixed_size = GetBaseTypeDataSize(type, 0);
  std::memcpy(result.fixed, value, static_cast<size_t>(result.fixed_size));
  return result;
}

Converted Ansi(TVTRBaseDataType type, const std::string& text) {
  Converted result;
  result.text = CopyValueToNewBuffer(type, text.c_str());
  return result;
}

Converted Wide(TVTRBaseDataType type, const std::u16string& text) {
  Converted result;
  result.text = CopyValueToNewBuffer(type, text.c_str());
  return result;
}

// Two's complement cut to the target width, no range check.
Converted Integer(TVTRBaseDataType type, int64_t value) {
  // The value wraps rather than saturates: 300 into bdtByte gives 44, and 200 into bdtShortInt
  // gives -56. bdtLargeInt falls to the default and copies all 64 bits.
  switch (type) {
    case bdtShortInt: {
      const auto v = static_cast<int8_t>(value);
      return Fixed(type, &v);
    }
    case bdtSmallInt: {
      const auto v = static_cast<int16_t>(value);
      return Fixed(type, &v);
    }
    case bdtInteger: {
      const auto v = static_cast<int32_t>(value);
      return Fixed(type, &v);
    }
    case bdtByte: {
      const auto v = static_cast<uint8_t>(value);
      return Fixed(type, &v);
    }
    case bdtWord: {
      const auto v = static_cast<uint16_t>(value);
      return Fixed(type, &v);
    }
    case bdtCardinal: {
      const auto v = static_cast<uint32_t>(value);
      return Fixed(type, &v);
    }
    default:
      return Fixed(type, &value);
  }
}

Converted Float(TVTRBaseDataType type, long double value) {
  // An extended target is encoded as its byte image through EncodeExtended.
  if (type == bdtExtended) {
    uint8_t image[kExtendedSize];
    EncodeExtended(value, image);
    return Fixed(type, image);
  }
  if (type == bdtSingle) {
    const auto v = static_cast<float>(value);
    // Only a finite value that becomes infinite when narrowed raises EOverflow. An infinite or NaN
    // source passes through.
    if (std::isinf(v) && std::isfinite(value)) throw EOverflow();
    return Fixed(type, &v);
  }
  const auto v = static_cast<double>(value);
  if (std::isinf(v) && std::isfinite(value)) throw EOverflow();
  return Fixed(type, &v);
}

Converted Int32(TVTRBaseDataType type, int32_t value) {
  return Fixed(type, &value);
}

Converted Stamp(const TVTRTimeStamp& value) {
  uint8_t image[kTimeStampSize];
  WriteTimeStamp(value, image);
  return Fixed(bdtDateTime, image);
}

Converted Logical(bool value) {
  // True is stored as -1. Readers treat any nonzero value as true.
  const int16_t v = value ? -1 : 0;
  return Fixed(bdtLogical, &v);
}

Converted Currency(double value) {
  return Fixed(bdtCurrency, &value);
}

int64_t TruncToInt64(long double value) {
  // The negated test also sends NaN to EInvalidOp, as well as magnitudes of 9.2e18 and above, so
  // the cast stays inside the int64 range. The cast truncates toward zero: -2.7 gives -2.
  if (!(std::fabs(value) < 9.2e18L)) throw EInvalidOp();
  return static_cast<int64_t>(value);
}

int32_t TruncToInt32(long double value) {
  // The range is checked in 64 bits first, then against int32, so a value such as 3e9 raises
  // EIntOverflow.
  const int64_t whole = TruncToInt64(value);
  if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
    throw EIntOverflow();
  return static_cast<int32_t>(whole);
}

double RoundTo4Decimals(long double value) {
  // std::round rounds halves away from zero: 1.23456 becomes 12345.6, rounds to 12346 and gives
  // 1.2346.
  return static_cast<double>(std::round(value * 10000) / 10000);
}

// ------------------------------------------------------------- text of values

std::string CurrencyText(double value) {
  // Trailing zeros and then a bare point are stripped: 2.5 prints as "2.5000" and becomes "2.5",
  // and 3 becomes "3".
  std::string text = FloatToFixedText(value, 4, false);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string DateTimeText(const TVTRTimeStamp& stamp) {
  // A date-time with the missing day number prints only its time, and prints empty text when that
  // time is also 0.
  if (stamp.date == kMissingDayNumber)
    return stamp.time == 0 ? "" : TimeToStr(MillisecondsToTime(stamp.time));
  return DateTimeToStr(TimeStampToDateTime(stamp));
}

// The ANSI text of a non-text source; false when no rule gives one.
bool TextOf(const Source& s, std::string& text) {
  switch (s.family) {
    case Family::Integer:
      text = std::to_string(s.integer);
      return true;
    case Family::Float:
      // Floats are narrowed to double and printed with 15 significant digits.
      text = FloatToGeneralText(static_cast<double>(s.real), 15);
      return true;
    case Family::Date:
      // A missing day prints as empty text, and so does a time of 0 milliseconds.
      text = s.stamp.date == kMissingDayNumber ? "" : DateToStr(DayNumberToDateTime(s.stamp.date));
      return true;
    case Family::Time:
      text = s.stamp.time == 0 ? "" : TimeToStr(MillisecondsToTime(s.stamp.time));
      return true;
    case Family::DateTime:
      text = DateTimeText(s.stamp);
      return true;
    case Family::Logical:
      text = s.logical ? "True" : "False";
      return true;
    case Family::Currency:
      // Currency text is rounded to 4 decimals before printing.
      text = CurrencyText(RoundTo4Decimals(s.currency));
      return true;
    default:
      return false;
  }
}

std::string AnsiOf(const Source& s) {
  // Wide text goes through WideToAnsi, so the numeric and date parsers always receive ANSI text.
  return s.is_wide ? WideToAnsi(s.wide) : s.ansi;
}

std::string UpperAscii(std::string text) {
  // Only ASCII letters are raised.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// -------------------------------------------------------------- the matrix

Converted ToText(const Source& s, TVTRBaseDataType target) {
  const bool wide_target = IsWideStringBaseType(target);
  if (s.family == Family::Text || s.family == Family::Memo) {
    // Text and memo sources are copied without parsing. ANSI text is widened through AnsiToWide
    // for a wide target.
    if (wide_target) return Wide(target, s.is_wide ? s.wide : AnsiToWide(s.ansi));
    return Ansi(target, AnsiOf(s));
  }
  std::string text;
  if (!TextOf(s, text)) return {};
  return wide_target ? Wide(target, AnsiToWide(text)) : Ansi(target, text);
}

Converted ToInteger(const Source& s, TVTRBaseDataType target) {
  switch (s.family) {
    case Family::Text:
    case Family::Memo: {
      const std::string text = AnsiOf(s);
      // Text is parsed with StrToInt unless the target is bdtLargeInt, and the result is then cut
      // to the target width. Parse errors propagate to ConvertOrRaise.
      return Integer(target, target == bdtLargeInt ? StrToInt64(text) : StrToInt(text));
    }
    case Family::Integer:
      return Integer(target, s.integer);
    case Family::Float:
      return Integer(target, TruncToInt64(s.real));
    case Family::Date:
    case Family::DateTime:
      // A date or date-time gives its day number, and a time gives its milliseconds. Float and
      // currency values are truncated toward zero.
      return Integer(target, s.stamp.date);
    case Family::Time:
      return Integer(target, s.stamp.time);
    case Family::Logical:
      return Integer(target, s.logical ? 1 : 0);
    case Family::Currency:
      return Integer(target, TruncToInt64(s.currency));
    default:
      return {};
  }
}

// The number a date, time or date-time stands for in arithmetic: day number
// and fraction of a day.
long double DateNumber(const Source& s) {
  // A time returns its raw millisecond count, not a fraction of a day. A date-time adds its
  // milliseconds over kMSecsPerDay, and a missing day counts as 0: day 10 plus half a day of
  // milliseconds gives 10.5.
  switch (s.family) {
    case Family::Date:
      return s.stamp.date;
    case Family::Time:
      return s.stamp.time;
    default:
      return (s.stamp.date == kMissingDayNumber ? 0.0L : s.stamp.date) +
             static_cast<long double>(s.stamp.time) / kMSecsPerDay;
  }
}

Converted ToFloat(const Source& s, TVTRBaseDataType target) {
  switch (s.family) {
    case Family::Text:
    case Family::Memo:
      return Float(target, StrToFloat(AnsiOf(s)));
    case Family::Integer:
      return Float(target, s.integer);
    case Family::Float:
      return Float(target, s.real);
    case Family::Date:
    case Family::Time:
    case Family::DateTime:
      return Float(target, DateNumber(s));
    case Family::Logical:
      return Float(target, s.logical ? 1 : 0);
    case Family::Currency:
      return Float(target, s.currency);
    default:
      return {};
  }
}

Converted ToDate(const Source& s) {
  switch (s.family) {
    case Family::Text:
    case Family::Memo:
      // Text is parsed with StrToDate and stored as a day number.
      return Int32(bdtDate, DateTimeToDayNumber(StrToDate(AnsiOf(s))));
    case Family::Integer:
      // An integer is taken as a day number cut to 32 bits. A float goes through the range-checked
      // truncation, and a time's milliseconds are taken as a day number.
      return Int32(bdtDate, static_cast<int32_t>(s.integer));
    case Family::Float:
      return Int32(bdtDate, TruncToInt32(s.real));
    case Family::Date:
    case Family::DateTime:
      return Int32(bdtDate, s.stamp.date);
    case Family::Time:
      return Int32(bdtDate, s.stamp.time);
    default:
      return {};
  }
}

Converted ToTime(const Source& s) {
  switch (s.family) {
    case Family::Text:
    case Family::Memo:
      return Int32(bdtTime, TimeToMilliseconds(StrToTime(AnsiOf(s))));
    case Family::Integer:
      return Int32(bdtTime, static_cast<int32_t>(s.integer));
    case Family::Float:
      // The remainder keeps the sign of the dividend, so a negative float gives a negative
      // millisecond count.
      return Int32(bdtTime, static_cast<int32_t>(TruncToInt64(s.real) % kMSecsPerDay));
    case Family::Date:
      // A date's day number is reduced modulo kMSecsPerDay and stored as milliseconds.
      return Int32(bdtTime, s.stamp.date % kMSecsPerDay);
    case Family::Time:
    case Family::DateTime:
      return Int32(bdtTime, s.stamp.time);
    default:
      return {};
  }
}

Converted ToDateTime(const Source& s) {
  switch (s.family) {
    case Family::Text:
    case Family::Memo:
      return Stamp(DateTimeToTimeStamp(StrToDateTime(AnsiOf(s))));
    case Family::Integer:
      // An integer becomes a day at time 0.
      return Stamp({static_cast<int32_t>(s.integer), 0});
    case Family::Float: {
      // The time of day of a negative value is its fraction's absolute value.
      const int32_t date = TruncToInt32(s.real);
      // For -1.25 the date is -1 and the time is a quarter of kMSecsPerDay.
      const auto time = static_cast<int32_t>(std::fabs(s.real - std::trunc(s.real)) * kMSecsPerDay);
      return Stamp({date, time});
    }
    case Family::Date:
      return Stamp({s.stamp.date, 0});
    case Family::Time:
      // A time alone gets the missing day number, which DateTimeText and ToLogical treat as no
      // date.
      return Stamp({kMissingDayNumber, s.stamp.time});
    case Family::DateTime:
      return Stamp(s.stamp);
    default:
      return {};
  }
}

Converted ToLogical(const Source& s, const uint8_t* data) {
  switch (s.family) {
    case Family::Text:
    case Family::Memo: {
      const std::string text = UpperAscii(AnsiOf(s));
      // Only "1" and "true" in any ASCII case give true. Any other text, empty text included,
      // gives false rather than an error.
      return Logical(text == "1" || text == "TRUE");
    }
    case Family::Integer:
      return Logical(s.integer != 0);
    case Family::Float:
      return Logical(s.real != 0);
    case Family::Date:
      return Logical(s.stamp.date != kMissingDayNumber);
    case Family::Time:
      return Logical(s.stamp.time != 0);
    case Family::DateTime:
      return Logical(s.stamp.date != kMissingDayNumber || s.stamp.time != 0);
    case Family::Logical:
      // A logical source is copied raw from data, so its exact 16-bit value is kept.
      return Fixed(bdtLogical, data);
    case Family::Currency:
      return Logical(s.currency != 0);
    default:
      return {};
  }
}

Converted ToCurrency(const Source& s) {
  switch (s.family) {
    case Family::Text:
    case Family::Memo:
      // Parsed text and date-time values are rounded to 4 decimals. Integer, float, date and time
      // values are stored unrounded. A logical source has no rule, which ConvertOrRaise reports as
      // 30052.
      return Currency(RoundTo4Decimals(StrToFloat(AnsiOf(s))));
    case Family::Integer:
      return Currency(static_cast<double>(s.integer));
    case Family::Float:
      return Currency(static_cast<double>(s.real));
    case Family::Date:
    case Family::Time:
      return Currency(static_cast<double>(DateNumber(s)));
    case Family::DateTime:
      return Currency(RoundTo4Decimals(DateNumber(s)));
    case Family::Currency:
      return Currency(s.currency);
    default:
      return {};
  }
}

Converted ToBlob(const Source& s) {
  // Only text and memo convert to a blob. Wide text stays wide as a bdtWideString buffer.
  if (s.family != Family::Text && s.family != Family::Memo) return {};
  // The content of a text BLOB keeps its terminator.
  if (s.is_wide) return Wide(bdtWideString, s.wide);
  return Ansi(bdtString, s.ansi);
}

Converted Convert(const uint8_t* data, int32_t size, TVTRBaseDataType source_type,
                        TVTRBaseDataType target) {
  const Family family = FamilyOf(source_type);
  // A source of Family::None returns empty before Read touches its bytes.
  if (family == Family::None) return {};
  const Source s = Read(data, size, source_type);
  switch (target) {
    case bdtFixedChar:
    case bdtFixedWideChar:
    case bdtString:
    case bdtWideString:
      return ToText(s, target);
    case bdtShortInt:
    case bdtSmallInt:
    case bdtInteger:
    case bdtLargeInt:
    case bdtByte:
    case bdtWord:
    case bdtCardinal:
      return ToInteger(s, target);
    case bdtSingle:
    case bdtDouble:
    case bdtExtended:
      return ToFloat(s, target);
    case bdtDate:
      return ToDate(s);
    case bdtTime:
      return ToTime(s);
    case bdtDateTime:
      return ToDateTime(s);
    case bdtLogical:
      return ToLogical(s, data);
    case bdtCurrency:
      return ToCurrency(s);
    case bdtBlob:
      return ToBlob(s);
    default:
      return {};
  }
}

}  // namespace

TVTRBaseDataType GetCommonDataType(TVTRBaseDataType a, TVTRBaseDataType b, bool prefer_date) {
  const Family fa = FamilyOf(a), fb = FamilyOf(b);
  if (fa == Family::None || fb == Family::None) return bdtUnknown;
  // The order of the checks decides the result. With text on both sides, any wide side gives a
  // wide type, and a variable-length side wins over a fixed one: bdtFixedChar with bdtWideString
  // gives bdtWideString.
  if (fa == Family::Text && fb == Family::Text) {
    if (IsWideStringBaseType(a) || IsWideStringBaseType(b))
      return a == bdtWideString || b == bdtWideString ? bdtWideString : bdtFixedWideChar;
    return a == bdtString || b == bdtString ? bdtString : bdtFixedChar;
  }
  // Two memos meet at bdtFixedChar, and a memo with text takes the text's type. A memo with any
  // other family is unknown.
  if (fa == Family::Memo || fb == Family::Memo) {
    if (fa == fb) return bdtFixedChar;
    if (fa == Family::Text) return a;
    if (fb == Family::Text) return b;
    return bdtUnknown;
  }
  if (fa == Family::Text || fb == Family::Text) {
    const TVTRBaseDataType text = fa == Family::Text ? a : b, other = fa == Family::Text ? b : a;
    // Text wins over a non-memo type unless prefer_date is set and the other side is a date, time
    // or date-time. A string against an integer gives the string type.
    return prefer_date && IsDateFamily(FamilyOf(other)) ? other : text;
  }
  if (fa == Family::Integer && fb == Family::Integer)
    return kIntegerPromotion[a - bdtShortInt][b - bdtShortInt];
  if (IsNumberFamily(fa) && IsNumberFamily(fb)) {
    if (fa == Family::Integer) return b;
    if (fb == Family::Integer) return a;
    // An integer with a float takes the float type. Two floats take the one with the larger enum
    // value.
    return std::max(a, b);
  }
  if (IsNumberFamily(fa) && IsDateFamily(fb)) return b;
  if (IsDateFamily(fa) && IsNumberFamily(fb)) return a;
  // Two different date-family types meet at bdtDateTime.
  if (IsDateFamily(fa) && IsDateFamily(fb)) return a == b ? a : bdtDateTime;
  if (fa == Family::Logical || fb == Family::Logical) {
    if (fa == fb) return bdtLogical;
    const TVTRBaseDataType other = fa == Family::Logical ? b : a;
    // A logical with a logical stays logical, and with a number takes the number's type. A logical
    // with a currency is unknown.
    return IsNumberFamily(FamilyOf(other)) ? other : bdtUnknown;
  }
  if (fa == Family::Currency || fb == Family::Currency) {
    const Family other = fa == Family::Currency ? fb : fa;
    // An integer or a float with a currency gives bdtCurrency.
    return other == Family::Currency || IsNumberFamily(other) ? bdtCurrency : bdtUnknown;
  }
  return bdtUnknown;
}

TVTRAdvancedDataType ChooseResultDataType(TVTRAdvancedDataType a, TVTRAdvancedDataType b, bool prefer_date) {
  const TVTRBaseDataType base_a = AdvancedTypeToBaseType(a), base_b = AdvancedTypeToBaseType(b);
  const TVTRBaseDataType common = GetCommonDataType(base_a, base_b, prefer_date);
  // The advanced type of the first operand is kept when it already has the common base type, then
  // that of the second. Only otherwise is the base type mapped back.
  if (common == base_a) return a;
  if (common == base_b) return b;
  return BaseTypeToAdvancedType(common);
}

namespace {

Converted ConvertOrRaise(const void* source, int32_t source_size, TVTRBaseDataType source_type,
                         TVTRBaseDataType target_type) {
  Converted result;
  try {
    result = Convert(static_cast<const uint8_t*>(source), source_size, source_type, target_type);
  } catch (...) {
    // catch (...) replaces any exception from the rules, with its detail, by error 30051.
    throw EVTRException::CreateFmt(30051, "Cannot cast from '%s' to '%s'", GetBaseTypeName(source_type),
                                   GetBaseTypeName(target_type));
  }
  if (!result.text.data && result.fixed_size == 0)
    throw EVTRException::CreateFmt(30052, "Cannot cast from '%s' to '%s'", GetBaseTypeName(source_type),
                                   GetBaseTypeName(target_type));
  return result;
}

// The conversions a program's parameters meet on every run, an integer into
// a DOUBLE field and a date-time into a DATE field, written without the
// general rules' source and result forms: the rules' own results, for a
// source of its whole size. 0 for any other pair or a shorter source, which
// the rules convert or refuse.
int32_t ConvertCommonPair(const uint8_t* source, int32_t source_size, TVTRBaseDataType source_type,
                          TVTRBaseDataType target_type, uint8_t (&target)[kLargestFixedValueSize]) {
  const auto whole = [source_size](int32_t size) { return source_size < 0 || source_size >= size; };
  // Every int32 value is exact as a double, so this gives the same image as Float.
  if (source_type == bdtInteger && target_type == bdtDouble && whole(sizeof(int32_t))) {
    const auto value = static_cast<double>(Load<int32_t>(source));
    std::memcpy(target, &value, sizeof value);
    return sizeof value;
  }
  if (source_type == bdtDateTime && target_type == bdtDate && whole(kTimeStampSize)) {
    const int32_t day = ReadTimeStamp(source).date;
    std::memcpy(target, &day, sizeof day);
    return sizeof day;
  }
  return 0;
}

}  // namespace

bool HasFixedValueSize(TVTRBaseDataType type) {
  // These are the enum range from bdtShortInt through bdtDateTime plus logical and currency, the
  // targets ConvertFixedValue accepts.
  return (type >= bdtShortInt && type <= bdtDateTime) || type == bdtLogical || type == bdtCurrency;
}

TVTRValueBuffer ConvertValueBuffer(const void* source, int32_t source_size, TVTRBaseDataType source_type,
                                   TVTRBaseDataType target_type) {
  Converted result = ConvertOrRaise(source, source_size, source_type, target_type);
  // Text results move their buffer out. Fixed images are copied into a new buffer of the target
  // type.
  if (result.fixed_size == 0) return std::move(result.text);
  return CopyValueToNewBuffer(target_type, result.fixed);
}

int32_t ConvertFixedValue(const void* source, int32_t source_size, TVTRBaseDataType source_type,
                          TVTRBaseDataType target_type, uint8_t (&target)[kLargestFixedValueSize]) {
  VTR_ASSERT(HasFixedValueSize(target_type));
  // A nonzero size from the direct path is final. Otherwise the general rules fill target and
  // return the number of bytes written.
  if (const int32_t size =
          ConvertCommonPair(static_cast<const uint8_t*>(source), source_size, source_type, target_type, target))
    return size;
  const Converted result = ConvertOrRaise(source, source_size, source_type, target_type);
  std::memcpy(target, result.fixed, static_cast<size_t>(result.fixed_size));
  return result.fixed_size;
}

VTRBufferPtr ConvertValueBufferTo(const void* source, int32_t source_size, TVTRBaseDataType source_type,
                                  TVTRBaseDataType target_type) {
  // Only the data pointer is returned; the buffer's size is dropped.
  return ConvertValueBuffer(source, source_size, source_type, target_type).data;
}
