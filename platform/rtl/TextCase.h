#pragma once
// Case and blank handling of the engine's single-byte text. Only the ASCII
// letters have case; every other byte (Thai included) compares as itself.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Byte order after folding ASCII letters: < 0, 0 or > 0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Byte order without folding: < 0, 0 or > 0.
int CompareStr(std::string_view a, std::string_view b);

namespace text_case_detail {
template <typename Word>
Word LoadWord(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
}  // namespace text_case_detail

// Whether the two texts hold the same bytes. Inline and a word at a time: the
// names of parameters and definitions compared on every run of a statement
// are short, where a call of memcmp costs more than the comparison.
inline bool SameBytes(std::string_view a, std::string_view b) {
  using text_case_detail::LoadWord;
  const size_t size = a.size();
  if (size != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  if (size >= 8) {
    for (size_t i = 0; i + 8 < size; i += 8)
      if (LoadWord<uint64_t>(x + i) != LoadWord<uint64_t>(y + i)) return false;
    // The last word ends at the end, overlapping the one before it.
    return LoadWord<uint64_t>(x + size - 8) == LoadWord<uint64_t>(y + size - 8);
  }
  if (size >= 4)
    return LoadWord<uint32_t>(x) == LoadWord<uint32_t>(y) &&
           LoadWord<uint32_t>(x + size - 4) == LoadWord<uint32_t>(y + size - 4);
  for (size_t i = 0; i < size; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// Blanks are the bytes up to and including ' ' (spaces and control characters).
std::string Trim(std::string_view text);
// Whether Trim leaves nothing of the text, without making the trimmed copy.
bool IsBlankText(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
