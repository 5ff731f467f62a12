#pragma once
// The texts of the generated tables and literals: Thai and Latin words, no
// two of which differ in letter case only, their case-flipped forms and LIKE
// patterns made of them.
#include <random>
#include <string>
#include <vector>

namespace differential {

// UTF-8, each at most ten characters, so that two joined fit VARCHAR(30).
const std::vector<std::string>& Words();
// The word with its ASCII letters in the other case.
std::string FlipCase(const std::string& word);
// A pattern that a part of the word, or of its case-flipped form, fills:
// "pre%", "%post", "%mid%", "_rest", "%" or the word itself. Never "%%",
// so that the engine's rule that a pattern ending in "%%" needs a character
// does not come into play.
std::string LikePattern(const std::string& word, std::mt19937_64& random);

}  // namespace differential
