/*
 * Converts between code page 874 bytes and Unicode through one 128-entry table for bytes
 * 0x80-0xFF, built at compile time; bytes below 0x80 map to themselves. Byte-to-character lookups
 * read the table directly. Character-to-byte lookups compute the two Thai ranges by offset and
 * search the table's first 0x21 entries for the remaining characters. The string conversions copy
 * the leading ASCII run unchanged, convert the rest one unit at a time, and raise EConvertError at
 * the first byte or character that has no counterpart.
 */
#include "platform/rtl/CodePage874.h"

#include <array>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Unicode.h"

namespace {

// Bytes 0x80-0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<char16_t, 128> BuildHighHalf() {
  // Value-initialised, so every entry not set below stays 0, the mark of an undefined byte.
  std::array<char16_t, 128> table{};
  table[0x80 - 0x80] = 0x20AC;  // euro sign
  table[0x85 - 0x80] = 0x2026;  // horizontal ellipsis
  table[0x91 - 0x80] = 0x2018;  // quotation marks
  table[0x92 - 0x80] = 0x2019;
  table[0x93 - 0x80] = 0x201C;
  table[0x94 - 0x80] = 0x201D;
  table[0x95 - 0x80] = 0x2022;  // bullet
  table[0x96 - 0x80] = 0x2013;  // en dash
  table[0x97 - 0x80] = 0x2014;  // em dash
  table[0xA0 - 0x80] = 0x00A0;  // no-break space
  // TIS-620: Thai letters, vowels, tone marks and digits follow the Unicode
  // Thai block in order, with a gap at 0xDB-0xDE and none past 0xFB.
  for (int b = 0xA1; b <= 0xDA; ++b) table[b - 0x80] = static_cast<char16_t>(0x0E01 + (b - 0xA1));
  // For example, byte 0xE0 gives 0x0E3F + (0xE0 - 0xDF) = 0x0E40; entries 0xDB-0xDE and 0xFC-0xFF
  // stay 0.
  for (int b = 0xDF; b <= 0xFB; ++b) table[b - 0x80] = static_cast<char16_t>(0x0E3F + (b - 0xDF));
  return table;
}

constexpr std::array<char16_t, 128> kHighHalf = BuildHighHalf();

}  // namespace

bool Cp874ToUnicode(uint8_t byte, char32_t& code_point) {
  if (byte < 0x80) {
    code_point = byte;
    return true;
  }
  // Only high bytes can be undefined; byte 0 itself is accepted by the branch above.
  code_point = kHighHalf[byte - 0x80];
  return code_point != 0;
}

bool UnicodeToCp874(char32_t code_point, uint8_t& byte) {
  if (code_point < 0x80) {
    byte = static_cast<uint8_t>(code_point);
    return true;
  }
  // Inverse of the first loop: 0x0E3A gives 0xA1 + 0x39 = 0xDA.
  if (code_point >= 0x0E01 && code_point <= 0x0E3A) {
    byte = static_cast<uint8_t>(0xA1 + (code_point - 0x0E01));
    return true;
  }
  if (code_point >= 0x0E3F && code_point <= 0x0E5B) {
    byte = static_cast<uint8_t>(0xDF + (code_point - 0x0E3F));
    return true;
  }
  // Only entries 0x80-0xA0 hold characters outside the two Thai ranges. The search cannot match an
  // undefined entry, because code_point is at least 0x80 here.
  for (int i = 0; i < 0x21; ++i) {  // the Windows additions at 0x80-0xA0
    if (kHighHalf[i] == code_point) {
      byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string Cp874ToUtf8(std::string_view text) {
  if (IsAsciiText(text)) return std::string(text);
  const size_t ascii = AsciiPrefixLength(text);
  std::string out;
  // Each table value is below 0x10000, so each byte grows to at most three UTF-8 bytes.
  out.reserve(text.size() * 3);
  out.append(text.substr(0, ascii));
  for (size_t i = ascii; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    char32_t c;
    if (!Cp874ToUnicode(byte, c))
      throw EConvertError(Format("Byte $%.2X at position %d has no character in code page 874", byte, i + 1));
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8ToCp874(std::string_view text) {
  const size_t ascii = AsciiPrefixLength(text);
  if (ascii == text.size()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, ascii));
  for (size_t i = ascii; i < text.size();) {
    const size_t start = i;
    // NextUtf8CodePoint moves i past the character, so start..i is its UTF-8 text, which the error
    // message quotes.
    const char32_t c = NextUtf8CodePoint(text, i);
    uint8_t byte;
    if (!UnicodeToCp874(c, byte)) {
      throw EConvertError(Format("The character \"%s\" (U+%.4X) cannot be stored in code page 874",
                                 text.substr(start, i - start), static_cast<uint32_t>(c)));
    }
    out.push_back(static_cast<char>(byte));
  }
  return out;
}
