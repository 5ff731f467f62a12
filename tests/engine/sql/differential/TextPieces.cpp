/*
 * Supplies the fixed word list and derives LIKE patterns from it. LikePattern may flip a word's
 * ASCII case, splits it into UTF-8 characters so that no cut falls inside a Thai character, then
 * picks one of six pattern forms with the caller's generator.
 */
#include "tests/engine/sql/differential/TextPieces.h"

namespace differential {

const std::vector<std::string>& Words() {
  // Built once on the first call; the returned reference stays valid for the program's life.
  static const std::vector<std::string> words{
      "apple", "Banana", "cherry", "Date", "egg", "Fig", "x", "y z", "A-1", "b_2", "Zeta", "ab",
      "กา", "ข้าว", "ไก่", "น้ำ", "เงิน", "ทอง", "บุญ", "วัด", "พระ", "ศาลา", "แม่", "โต๊ะ", "กข", "ก ข", "วัดA",
      "เก้า", "กรุงเทพ", "Aวัด"};
  return words;
}

std::string FlipCase(const std::string& word) {
  std::string flipped = word;
  for (char& c : flipped) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return flipped;
}

namespace {

// The word's characters, each as its UTF-8 bytes.
std::vector<std::string> Characters(const std::string& word) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < word.size();) {
    const unsigned char lead = static_cast<unsigned char>(word[i]);
    // The lead byte gives the sequence length: bytes 0xE0 to 0xEF start the three-byte sequences
    // that Thai letters use.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(word.substr(i, length));
    i += length;
  }
  return characters;
}

std::string Join(const std::vector<std::string>& characters, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; ++i) text += characters[i];
  return text;
}

}  // namespace

std::string LikePattern(const std::string& word, std::mt19937_64& random) {
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  const std::vector<std::string> characters = Characters(below(4) == 0 ? FlipCase(word) : word);
  const size_t size = characters.size();
  const size_t cut = 1 + below(size);  // 1..size
  switch (below(6)) {
    case 0: return Join(characters, 0, cut) + "%";
    case 1: return "%" + Join(characters, size - cut, size);
    case 2: {
      const size_t from = below(size);
      // The end is from + 1 + below(size - from), which is at most size: for size 4 and from 3 it
      // is 4, a one-character middle.
      return "%" + Join(characters, from, from + 1 + below(size - from)) + "%";
    }
    // Skips the first character; for a one-character word this is just "_".
    case 3: return "_" + Join(characters, 1, size);
    case 4: return "%";
    default: return Join(characters, 0, size);
  }
}

}  // namespace differential
