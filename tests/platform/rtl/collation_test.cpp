/*
 * Checks CollateText and CollateZeroFreeText against libthai's th_strcoll on code page 874 byte
 * strings. The expected orders follow libthai, break its ties by raw bytes, and can fold ASCII
 * case. The tests compare the two functions with libthai itself, through LibThai and
 * FullCollation, over fixed word lists and over large random sets. The random sets come from fixed
 * seeds, so any failure repeats on the next run. Thai input is built from UTF-8 literals by Cp874.
 */
#include "platform/rtl/Collation.h"

#include <gtest/gtest.h>
#include <thai/thcoll.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Unicode.h"

namespace {

using namespace std::string_literals;

// Thai letters of UTF-8 text as code page 874 bytes; ASCII as it is.
std::string Cp874(const std::string& utf8) {
  std::string bytes;
  // Shifts the Thai block by a fixed offset: U+0E01 gives 0x0E01 - 0x0E00 + 0xA0 = 0xA1; only
  // ASCII and Thai-block characters are passed in.
  for (char16_t c : Utf8ToUtf16(utf8)) bytes += static_cast<char>(c < 0x80 ? c : c - 0x0E00 + 0xA0);
  return bytes;
}

int Sign(int value) {
  // Turns any comparison result into -1, 0 or 1, so results of different sizes can be compared.
  return (value > 0) - (value < 0);
}

int LibThai(const std::string& a, const std::string& b) {
  // th_strcoll reads up to the first zero byte, so only the part of each string before it counts.
  return Sign(
      th_strcoll(reinterpret_cast<const thchar_t*>(a.c_str()), reinterpret_cast<const thchar_t*>(b.c_str())));
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, int max_length) {
  // The length is drawn from 0 to max_length inclusive, so empty texts occur too.
  std::string text(random() % (max_length + 1), ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

TEST(Collation, SortsThaiInDictionaryOrder) {
  std::vector<std::string> words;
  // In the expected order, words with a leading vowel sort among their consonant's words, after
  // those without one: เก่ง comes after กา and before ขวด.
  for (const char* w : {"กา", "ไก่", "เกม", "แกะ", "ขวด", "กก", "ก้อน", "กรุงเทพ", "โกง", "เก่ง", "เก้า"})
    words.push_back(Cp874(w));
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return CollateText(a, b, false) < 0; });
  std::vector<std::string> expected;
  for (const char* w : {"กก", "กรุงเทพ", "ก้อน", "กา", "เก่ง", "เกม", "เก้า", "แกะ", "โกง", "ไก่", "ขวด"})
    expected.push_back(Cp874(w));
  EXPECT_EQ(expected, words);
}

TEST(Collation, IgnoringCaseFoldsAsciiLettersOnly) {
  // Each case gives the expected sign with case kept and with case ignored, and the reversed pair
  // must give the opposite sign; folding ties abc with ABC, but the hyphen in a-b still counts,
  // and a Thai byte stays above z.
  const struct {
    std::string a, b;
    int sensitive, insensitive;
  } cases[] = {
      {"abc", "ABC", -1, 0},
      {"ABC", "abd", -1, -1},
      {Cp874("กabc"), Cp874("กABC"), -1, 0},
      {"a-b", "ab", 1, 1},
      {"", "", 0, 0},
      {"", "a", -1, -1},
      {Cp874("ก"), "z", 1, 1},
      // libthai reads past the end of a text that ends in a leading vowel.
      {Cp874("เ") + "\xa0", "\xa0" + Cp874("เ"), -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(c.sensitive, Sign(CollateText(c.a, c.b, false)));
    EXPECT_EQ(-c.sensitive, Sign(CollateText(c.b, c.a, false)));
    EXPECT_EQ(c.insensitive, Sign(CollateText(c.a, c.b, true)));
    EXPECT_EQ(-c.insensitive, Sign(CollateText(c.b, c.a, true)));
  }
}

TEST(Collation, EqualOnlyForEqualBytes) {
  // A fixed seed draws the same 20000 pairs on every run.
  std::mt19937 random(7);
  // Mixed-case letters, control bytes, Thai letters and marks, and two high bytes that are not
  // Thai letters make near-ties common.
  const std::string alphabet = "aAbB1 -\x01\x7f" + Cp874("กขเ่้ะ") + "\x80\xa0";
  for (int i = 0; i < 20000; ++i) {
    const std::string a = RandomText(random, alphabet, 4), b = RandomText(random, alphabet, 4);
    std::string fa = a, fb = b;
    // Upper-cased copies give the equality that a case-insensitive comparison must match.
    for (std::string* s : {&fa, &fb})
      for (char& c : *s)
        if (c >= 'a' && c <= 'z') c -= 32;
    // Zero only for identical bytes: a libthai tie must be broken, never reported as equal.
    ASSERT_EQ(a == b, CollateText(a, b, false) == 0) << a << " / " << b;
    ASSERT_EQ(fa == fb, CollateText(a, b, true) == 0) << a << " / " << b;
    ASSERT_EQ(Sign(CollateText(a, b, false)), -Sign(CollateText(b, a, false)));
  }
}

TEST(Collation, AsciiTextsFollowLibThai) {
  std::mt19937 random(11);
  std::string all_ascii;
  // Bytes 1 to 127; zero is left out because libthai stops there.
  for (int c = 1; c < 128; ++c) all_ascii += static_cast<char>(c);
  const std::string dense = "aAbBzZ09 _-.,'\x01\x7f~|";
  for (int i = 0; i < 100000; ++i) {
    const std::string& alphabet = i % 2 ? all_ascii : dense;
    const std::string a = RandomText(random, alphabet, 6);
    // Every third pair starts equal and then has one byte replaced, which gives many near-equal
    // texts.
    std::string b = i % 3 ? RandomText(random, alphabet, 6) : a;
    if (!b.empty() && i % 3 == 0) b[random() % b.size()] = alphabet[random() % alphabet.size()];
    // Where libthai ties, the expected order falls back to plain byte comparison.
    const int expected = LibThai(a, b) != 0 ? LibThai(a, b) : Sign(a.compare(b));
    ASSERT_EQ(expected, Sign(CollateText(a, b, false))) << a << " / " << b;
  }
}

TEST(Collation, ComparesTextsThatAreNotZeroTerminated) {
  // 300 shared bytes before the letter that differs.
  const std::string long_a = Cp874(std::string(300, 'x') + "ก"), long_b = Cp874(std::string(300, 'x') + "ข");
  EXPECT_LT(CollateText(long_a, long_b, false), 0);
  // The views stop before the differing letters, and the strings' terminators lie beyond them, so
  // the comparison must keep to the view lengths.
  EXPECT_EQ(0, CollateText(std::string_view(long_a).substr(0, 300), std::string_view(long_b).substr(0, 300),
                           false));
  const char buffer[] = {'a', 'b', 'c', 'd'};
  // The buffer holds no zero byte at all.
  EXPECT_EQ(0, CollateText(std::string_view(buffer, 3), "abc", false));
  EXPECT_GT(CollateText(std::string_view(buffer, 4), "abc", false), 0);
  // Collation stops at a zero byte, the tie-break does not.
  EXPECT_GT(CollateText(std::string_view("a\0z", 3), "a", false), 0);
  // Against b the first byte decides, so no tie-break is reached.
  EXPECT_LT(CollateText(std::string_view("a\0z", 3), "b", false), 0);
}

// The whole collation the slow way: libthai over case-folded copies cut at
// their first zero byte, ties broken by the folded bytes.
int FullCollation(std::string a, std::string b, bool ignore_case) {
  for (std::string* s : {&a, &b}) {
    if (ignore_case)
      for (char& c : *s)
        if (c >= 'a' && c <= 'z') c -= 32;
  }
  // Everything from the first zero byte on is dropped before libthai sees it.
  std::string ca = a.substr(0, a.find('\0')), cb = b.substr(0, b.find('\0'));
  // Four zero bytes of padding keep libthai inside the string when it reads ahead, as in the
  // leading-vowel case above.
  ca.append(4, '\0');
  cb.append(4, '\0');
  if (const int order = LibThai(ca, cb)) return order;
  // The tie-break compares the folded whole strings, zero bytes included.
  return Sign(std::string_view(a).compare(b));
}

// Texts that share a long start and differ after it, as neighbouring keys of
// an index do: the shared start must not change the order, whatever it holds.
TEST(Collation, TextsSharingAStartOrderAsTheWholeCollation) {
  // The starts include a zero byte, mixed case and Thai, so the shared part can tie, fold, or cut
  // collation short.
  const std::string starts[] = {"",          "Donor 1A2B", "donor 1a2b", "Donor-1A2B ", "a b\x01c",
                                Cp874("กา"), Cp874("เก"),  "a\0b"s,      "Zz09 _",      Cp874("ก") + "Ab"};
  const std::string tails[] = {"",          "a",  "A",     "b",        "-",        " b", "\x7f",
                               "\0x"s,      "0",  "Z9",    Cp874("ก"), Cp874("ข"), "_a", "a_",
                               Cp874("เก"), "B-", "\x01a", "aa\0"s,    "~"};
  // 10 starts, 19 tails on each side and both case modes give 7220 comparisons.
  for (const std::string& start : starts) {
    for (const std::string& x : tails) {
      for (const std::string& y : tails) {
        for (const bool ignore_case : {false, true}) {
          const std::string a = start + x, b = start + y;
          SCOPED_TRACE(a + " / " + b + (ignore_case ? " (case ignored)" : ""));
          ASSERT_EQ(FullCollation(a, b, ignore_case), Sign(CollateText(a, b, ignore_case)));
          // CollateZeroFreeText is checked only when neither text holds a zero byte.
          if (a.find('\0') == std::string::npos && b.find('\0') == std::string::npos)
            ASSERT_EQ(FullCollation(a, b, ignore_case), Sign(CollateZeroFreeText(a, b, ignore_case)));
        }
      }
    }
  }
  std::mt19937 random(23);
  // This alphabet has no zero byte, so both functions are checked on every random pair.
  const std::string alphabet = "aAbBzZ09 _-.,'\x01\x7f" + Cp874("กขเ่้ะ");
  for (int i = 0; i < 50000; ++i) {
    // The start is up to 12 bytes and each tail up to 4, so most pairs share a lot and differ only
    // at the end.
    const std::string start = RandomText(random, alphabet, 12);
    const std::string a = start + RandomText(random, alphabet, 4),
                      b = start + RandomText(random, alphabet, 4);
    const bool ignore_case = i % 2 != 0;
    ASSERT_EQ(FullCollation(a, b, ignore_case), Sign(CollateText(a, b, ignore_case))) << a << " / " << b;
    ASSERT_EQ(FullCollation(a, b, ignore_case), Sign(CollateZeroFreeText(a, b, ignore_case))) << a << " / " << b;
  }
}

}  // namespace
