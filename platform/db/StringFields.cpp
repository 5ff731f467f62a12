/*
 * Text fields over a fixed buffer of encoded bytes, plus a GUID field of fixed size and a field
 * holding UTF-16 text. Reading decodes the bytes up to the first NUL through the field's codec,
 * trimming trailing blanks for fixed-width text. Writing encodes the text, cuts it at a whole
 * character when the bytes exceed Size(), and pads with NULs up to DataSize(). The number, boolean
 * and date getters parse the decoded text and read empty text as 0 or false, while the matching
 * setters format the value as text before storing it.
 */
#include "platform/db/StringFields.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/db/DBConsts.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Utf8Char.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Unicode.h"

namespace {

// The stored bytes of the longest leading characters of `text` that fit in `limit` bytes.
std::string EncodeFitting(const TTextCodec& codec, std::string_view text, size_t limit) {
  // Each UTF-8 character is encoded on its own, so the cut always falls between characters. With 2
  // bytes left, a character that encodes to 3 bytes ends the copy.
  std::string fitted;
  std::string piece;
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = Utf8CharLength(text, pos);
    codec.Encode(text.substr(pos, length), piece);
    if (fitted.size() + piece.size() > limit) break;
    fitted += piece;
    pos += length;
  }
  return fitted;
}

// Buffers of up to this many bytes live on the stack in AsString.
constexpr int kStackTextSize = 256;

}  // namespace

// The size defaults to 20 when none is given.
TStringField::TStringField(TComponent* owner, TFieldType type) : TStringField(owner, type, 20) {}

TStringField::TStringField(TComponent* owner, TFieldType type, int size) : TField(owner, type, size) {}

void TStringField::CheckTypeSize(int size) const {
  if (size < 1) DatabaseError(Format(SInvalidFieldSize, size, DisplayName()));
}

std::string TStringField::AsString() const {
  // The stored bytes are read where the dataset keeps them when it lends
  // them, else copied to the stack unless the field is long: the text comes
  // back from the decoding, which is then the one copy made.
  const char* lent = nullptr;
  size_t lent_size = 0;
  if (LendValue(lent, lent_size)) {
    if (lent == nullptr) return {};
    // The length stops at the first NUL found within both the lent size and Size().
    return DecodeStored(
        std::string_view(lent, strnlen(lent, std::min(lent_size, static_cast<size_t>(Size())))));
  }
  char local[kStackTextSize];
  std::vector<char> long_text;
  char* native = local;
  if (DataSize() > kStackTextSize) {
    long_text.resize(static_cast<size_t>(DataSize()));
    native = long_text.data();
  }
  // Zeroing the buffer first makes any byte that GetData leaves unwritten read as the end of the
  // text.
  std::memset(native, 0, static_cast<size_t>(DataSize()));
  if (!GetData(native)) return {};
  return DecodeStored(std::string_view(native, strnlen(native, static_cast<size_t>(Size()))));
}

std::string TStringField::DecodeStored(std::string_view text) const {
  // Fixed-width text drops its trailing blanks. Text made only of blanks becomes empty, since npos
  // + 1 wraps to 0.
  if (FixedChar()) text = text.substr(0, text.find_last_not_of(' ') + 1);
  return Codec().Decode(text);
}

void TStringField::SetAsString(const std::string& value) {
  std::string bytes = EncodeText(value);
  // The whole text is encoded first, and only when the result is too long is it encoded again
  // character by character.
  if (bytes.size() > static_cast<size_t>(Size())) bytes = EncodeFitting(Codec(), value, Size());
  // Padding with NULs up to DataSize() marks where the text ends.
  bytes.resize(DataSize(), '\0');
  SetData(bytes.data());
}

// Parsing goes through AsLargeInt, so empty text reads as 0, and text outside the 32-bit range
// raises ValueError with that text.
int32_t TStringField::AsInteger() const {
  const int64_t value = AsLargeInt();
  if (value < INT32_MIN || value > INT32_MAX) ValueError(SInvalidIntegerValue, AsString());
  return static_cast<int32_t>(value);
}

int64_t TStringField::AsLargeInt() const {
  const std::string text = AsString();
  int64_t value = 0;
  if (!text.empty() && !TryStrToInt64(text, value)) ValueError(SInvalidIntegerValue, text);
  return value;
}

double TStringField::AsFloat() const {
  const std::string text = AsString();
  double value = 0;
  if (!text.empty() && !TryStrToFloat(text, value)) ValueError(SInvalidFloatValue, text);
  return value;
}

void TStringField::SetAsFloat(double value) {
  SetAsString(FloatToGeneralText(value));
}

bool TStringField::AsBoolean() const {
  const std::string text = AsString();
  if (text.empty()) return false;
  // Only the first character counts: "yes" and "Yellow" are true, while "0" raises ValueError.
  switch (text[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      ValueError(SInvalidBoolValue, text);
  }
}

TDateTime TStringField::AsDateTime() const {
  const std::string text = AsString();
  // Empty text reads as 0 rather than being parsed.
  return text.empty() ? 0 : StrToDateTime(text);
}

void TStringField::SetAsDateTime(TDateTime value) {
  SetAsString(DateTimeToStr(value));
}

Variant TStringField::Value() const {
  return IsNull() ? Variant::Null() : Variant(AsString());
}

void TStringField::SetValue(const Variant& value) {
  value.IsEmptyOrNull() ? Clear() : SetAsString(value.AsString());
}

TGuidField::TGuidField(TComponent* owner) : TStringField(owner, ftGuid, 38) {}

// A GUID field accepts only a size of 38.
void TGuidField::CheckTypeSize(int size) const {
  if (size != 38) DatabaseError(Format(SInvalidFieldSize, size, DisplayName()));
}

TWideStringField::TWideStringField(TComponent* owner) : TField(owner, ftWideString, 20) {}

void TWideStringField::CheckTypeSize(int size) const {
  if (size < 1) DatabaseError(Format(SInvalidFieldSize, size, DisplayName()));
}

std::u16string TWideStringField::AsWideString() const {
  std::u16string value;
  GetData(&value, false);
  return value;
}

void TWideStringField::SetAsWideString(const std::u16string& value) {
  SetData(&value, false);
}

// The stored UTF-16 text is converted to UTF-8 here, and SetAsString converts UTF-8 input back to
// UTF-16.
std::string TWideStringField::AsString() const {
  return Utf16ToUtf8(AsWideString());
}

void TWideStringField::SetAsString(const std::string& value) {
  SetAsWideString(Utf8ToUtf16(value));
}

Variant TWideStringField::Value() const {
  return IsNull() ? Variant::Null() : Variant(AsWideString());
}

void TWideStringField::SetValue(const Variant& value) {
  value.IsEmptyOrNull() ? Clear() : SetAsWideString(value.AsWideString());
}
