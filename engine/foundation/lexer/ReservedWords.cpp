#include "engine/foundation/lexer/ReservedWords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Word numbers by the hash of their word, probing on to the next slot on a
// collision: a look-up hashes the word once and mostly compares it with one
// word. The table is at least four times as large as the word list, so runs
// of occupied slots stay short and end at an empty one.
constexpr std::size_t kSlotCount = 2048;
static_assert(kSlotCount >= 4 * kReservedWordCount && (kSlotCount & (kSlotCount - 1)) == 0);
constexpr int16_t kEmptySlot = -1;

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// FNV-1a of the upper-case letters.
constexpr uint32_t FoldedHash(std::string_view word) {
  uint32_t hash = 2166136261u;
  for (char c : word) hash = (hash ^ static_cast<unsigned char>(UpperAscii(c))) * 16777619u;
  return hash;
}

constexpr std::array<int16_t, kSlotCount> kSlots = [] {
  std::array<int16_t, kSlotCount> slots{};
  slots.fill(kEmptySlot);
  for (int16_t n = 0; n < kReservedWordCount; ++n) {
    std::size_t slot = FoldedHash(ReservedWordTable[n]) & (kSlotCount - 1);
    while (slots[slot] != kEmptySlot) slot = (slot + 1) & (kSlotCount - 1);
    slots[slot] = n;
  }
  return slots;
}();

constexpr bool TableIsUnique() {
  for (int16_t a = 0; a < kReservedWordCount; ++a)
    for (int16_t b = a + 1; b < kReservedWordCount; ++b)
      if (ReservedWordTable[a] == ReservedWordTable[b]) return false;
  return true;
}
static_assert(TableIsUnique(), "a reserved word appears twice");

constexpr bool LongestWordIsKnown() {
  std::size_t longest = 0;
  for (std::string_view word : ReservedWordTable) longest = std::max(longest, word.size());
  return longest == kLongestReservedWord;
}
static_assert(LongestWordIsKnown());

// Whether the word, read without regard to ASCII letter case, is the table's upper-case word.
bool SameFolded(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(word[i]) != upper[i]) return false;
  return true;
}

}  // namespace

int16_t FindReservedWord(std::string_view word) {
  if (word.empty() || word.size() > kLongestReservedWord) return kNotReservedWord;
  for (std::size_t slot = FoldedHash(word) & (kSlotCount - 1); kSlots[slot] != kEmptySlot;
       slot = (slot + 1) & (kSlotCount - 1)) {
    if (SameFolded(word, ReservedWordTable[kSlots[slot]])) return kSlots[slot];
  }
  return kNotReservedWord;
}
