/*
 * Handles case and blanks for single-byte text, treating only A-Z and a-z as letters with case;
 * every other byte, Thai included, passes through and compares as itself. Case-blind comparisons
 * fold both sides to upper case before comparing bytes. The trimming functions treat every byte up
 * to ' ' as blank.
 */
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace {

unsigned char FoldUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}
unsigned char FoldLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
// The cast keeps bytes 0x80 and above, Thai among them, from counting as blank.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldLower(static_cast<unsigned char>(c)));
  return out;
}

// Returns the difference of the first pair of folded bytes that differ, not just -1 or 1. Because
// folding is to upper case, '_' (0x5F) sorts after every letter: "_" against "a" gives 0x5F - 0x41
// = 30. When one text is a prefix of the other, the shorter one sorts first.
int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = FoldUpper(static_cast<unsigned char>(a[i])) - FoldUpper(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Names compared are mostly written alike: equal bytes need no folding.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && FoldUpper(static_cast<unsigned char>(a[i])) != FoldUpper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int CompareStr(std::string_view a, std::string_view b) {
  return a.compare(b);
}

// TrimRight runs first, so TrimLeft scans only what is left. An all-blank text gives "".
std::string Trim(std::string_view text) {
  return TrimLeft(TrimRight(text));
}

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlank);
}

std::string TrimLeft(std::string_view text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  return std::string(first, text.end());
}

// last.base() points just past the last non-blank byte. When every byte is blank it equals
// text.begin(), which gives an empty string.
std::string TrimRight(std::string_view text) {
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank);
  return std::string(text.begin(), last.base());
}
