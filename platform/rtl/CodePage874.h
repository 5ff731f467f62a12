#pragma once
// Thai code page 874 (TIS-620 with the Windows additions at 0x80-0xA0), the
// single-byte text of the engine, and its conversion to and from UTF-8.
// Both directions are exact: a character the code page cannot hold, or a
// byte it does not define, raises EConvertError naming it.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The character of a byte; false when the code page leaves the byte undefined.
bool Cp874ToUnicode(uint8_t byte, char32_t& code_point);
// The byte of a character; false when the code page cannot hold it.
bool UnicodeToCp874(char32_t code_point, uint8_t& byte);

// The length of the leading run of ASCII, which is the same in code page 874
// and in UTF-8. Eight bytes are tested at once: a word with no high bit set
// is all ASCII. Inline, since key comparisons ask it on every search step.
inline size_t AsciiPrefixLength(std::string_view text) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t n = 0;
  for (uint64_t word; n + sizeof word <= text.size(); n += sizeof word) {
    std::memcpy(&word, text.data() + n, sizeof word);
    if (word & kHighBits) break;
  }
  while (n < text.size() && static_cast<uint8_t>(text[n]) < 0x80) ++n;
  return n;
}

// Whether every byte is ASCII: such text is the same in code page 874 and in UTF-8.
// The high bits of all words are gathered and tested once; the tail is one
// word that overlaps the last whole one, so no byte is tested alone.
inline bool IsAsciiText(std::string_view text) {
  const char* data = text.data();
  const size_t size = text.size();
  if (size >= sizeof(uint64_t)) {
    uint64_t any = 0;
    for (size_t n = 0; n + sizeof(uint64_t) <= size; n += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, data + n, sizeof word);
      any |= word;
    }
    uint64_t last;
    std::memcpy(&last, data + size - sizeof last, sizeof last);
    return ((any | last) & 0x8080808080808080ULL) == 0;
  }
  if (size >= sizeof(uint32_t)) {
    uint32_t first, last;
    std::memcpy(&first, data, sizeof first);
    std::memcpy(&last, data + size - sizeof last, sizeof last);
    return ((first | last) & 0x80808080U) == 0;
  }
  uint8_t any = 0;
  for (size_t n = 0; n < size; ++n) any |= static_cast<uint8_t>(data[n]);
  return (any & 0x80) == 0;
}

std::string Cp874ToUtf8(std::string_view text);
std::string Utf8ToCp874(std::string_view text);
