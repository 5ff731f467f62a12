/*
 * Checks the two-way conversion between UTF-8 and the single-byte code page 874, and the byte
 * mapping under it. Cp874ToUnicode and UnicodeToCp874 convert one character at a time. Utf8ToCp874
 * and Cp874ToUtf8 convert whole strings, and they raise EConvertError instead of substituting for
 * what they cannot map. IsAsciiText tells whether a text holds any byte above ASCII.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exception.h"

namespace {

TEST(CodePage874, ThaiLettersMapToTis620Bytes) {
  // The three letters become the bytes 0xA1, 0xA2 and 0xA4; ASCII passes through byte for byte
  // both ways, also when mixed with Thai.
  EXPECT_EQ(Utf8ToCp874("กขค"), "\xA1\xA2\xA4");
  EXPECT_EQ(Cp874ToUtf8("\xA1\xA2\xA4"), "กขค");
  EXPECT_EQ(Utf8ToCp874("ABC 123"), "ABC 123");
  EXPECT_EQ(Utf8ToCp874("no. กข 1"), "no. \xA1\xA2 1");
  EXPECT_EQ(Cp874ToUtf8("no. \xA1\xA2 1"), "no. กข 1");
}

TEST(CodePage874, EveryDefinedByteRoundTripsAndTheWindowsAdditionsAreThere) {
  int defined = 0;
  // Bytes with no character are skipped; each byte that has one must encode back to itself.
  for (int b = 0; b < 256; ++b) {
    char32_t c;
    if (!Cp874ToUnicode(static_cast<uint8_t>(b), c)) continue;
    ++defined;
    uint8_t back;
    ASSERT_TRUE(UnicodeToCp874(c, back)) << b;
    EXPECT_EQ(back, b);
  }
  EXPECT_EQ(defined, 128 + 10 + 58 + 29);  // ASCII, Windows additions, two Thai runs

  struct Pair {
    const char* utf8;
    const char* cp874;
  };
  for (const Pair& p :
       {Pair{"€", "\x80"}, Pair{"…", "\x85"}, Pair{"‘’“”", "\x91\x92\x93\x94"}, Pair{"•–—", "\x95\x96\x97"},
        Pair{"\u00A0", "\xA0"}, Pair{"ฺ", "\xDA"}, Pair{"฿", "\xDF"}, Pair{"๙๚๛", "\xF9\xFA\xFB"}}) {
    EXPECT_EQ(Utf8ToCp874(p.utf8), p.cp874) << p.utf8;
    EXPECT_EQ(Cp874ToUtf8(p.cp874), p.utf8) << p.utf8;
  }
}

TEST(CodePage874, TextItCannotHoldIsRefusedNeverReplaced) {
  try {
    Utf8ToCp874("ราคา 中 บาท");
    FAIL() << "a Chinese character was accepted";
  } catch (const EConvertError& e) {
    // The message names the character and its code point, and the whole conversion fails rather
    // than dropping or replacing it.
    EXPECT_EQ(e.Message(), "The character \"中\" (U+4E2D) cannot be stored in code page 874");
  }
  EXPECT_THROW(Utf8ToCp874("é"), EConvertError);
  // Malformed UTF-8 is refused as well: a sequence cut short, and a two-byte form of an ASCII
  // byte.
  EXPECT_THROW(Utf8ToCp874("\xE0\xB8"), EConvertError) << "truncated UTF-8";
  EXPECT_THROW(Utf8ToCp874("\xC0\xA1"), EConvertError) << "overlong UTF-8";
  try {
    Cp874ToUtf8("ab\xDB");
    FAIL() << "an undefined byte was accepted";
  } catch (const EConvertError& e) {
    // Positions count from 1: the byte at index 2 of "ab\xDB" is reported at position 3.
    EXPECT_EQ(e.Message(), "Byte $DB at position 3 has no character in code page 874");
  }
}

// The conversions copy the leading ASCII run whole, several bytes at a time:
// a Thai byte, or an undefined one, is found wherever it stands in the text.
TEST(CodePage874, ABytePastAsciiIsFoundAtEveryPlace) {
  const std::string ascii = "Donor 0A1B2C3D of the";
  // Every length from 0 to the full 21 bytes, so the ASCII run ends at each offset.
  for (size_t length = 0; length <= ascii.size(); ++length) {
    const std::string text = ascii.substr(0, length);
    EXPECT_TRUE(IsAsciiText(text)) << length;
    EXPECT_EQ(Cp874ToUtf8(text), text) << length;
    EXPECT_EQ(Utf8ToCp874(text), text) << length;
    for (size_t place = 0; place < length; ++place) {
      std::string thai = text;
      thai[place] = '\xA1';
      EXPECT_FALSE(IsAsciiText(thai)) << length << " " << place;
    }
  }
  for (size_t place = 0; place < ascii.size(); ++place) {
    std::string cp874 = ascii;
    cp874[place] = '\xA1';
    std::string utf8 = ascii;
    // ก takes three bytes in UTF-8 but one in code page 874, so the two strings differ in length
    // from here on.
    utf8.replace(place, 1, "ก");
    EXPECT_FALSE(IsAsciiText(cp874)) << place;
    EXPECT_FALSE(IsAsciiText(utf8)) << place;
    EXPECT_EQ(Cp874ToUtf8(cp874), utf8) << place;
    EXPECT_EQ(Utf8ToCp874(utf8), cp874) << place;
    cp874[place] = '\xDB';
    try {
      Cp874ToUtf8(cp874);
      ADD_FAILURE() << "an undefined byte at " << place << " was accepted";
    } catch (const EConvertError& e) {
      // The position reported is place + 1 at every place.
      EXPECT_EQ(e.Message(), "Byte $DB at position " + std::to_string(place + 1) + " has no character in code page 874");
    }
  }
}

}  // namespace
