// Finding ":name" parameter markers the way the engine's SQL lexer tokenizes:
// comments are skipped first (even inside a word, which they do not end),
// strings, bracketed and back-quoted names are read whole, and a ":" always
// starts a new word whose name runs to the next blank or delimiter.
#include "platform/db/Params.h"
#include "platform/rtl/TextCase.h"

namespace {

// The kind of token being read: a word, a number, or a '.' not yet followed by a digit.
enum class Open { kNone, kWord, kNumber, kDot };

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// '.', '+' and '-' are left out here because whether they end a token depends on the token's kind.
bool IsDelimiter(char c) {
  for (const char d : std::string_view("><=(),/*:?|;")) {
    if (c == d) return true;
  }
  return false;
}

class MarkerScanner {
 public:
  explicit MarkerScanner(std::string_view sql) : sql_(sql) {}

  std::vector<std::string> Names() {
    while (pos_ < sql_.size()) Step();
    // Ending the last token here means a marker at the very end of the text, as in "WHERE id =
    // :id", is still counted.
    EndToken();
    return names_;
  }

 private:
  char At(size_t pos) const { return pos < sql_.size() ? sql_[pos] : '\0'; }

  void Step() {
    const char c = sql_[pos_];
    if (c == '-' && At(pos_ + 1) == '-') {
      const size_t end = sql_.find('\n', pos_);
      // The newline is consumed along with the comment, so a word carries on after it: ":id", a
      // line comment, then "x" on the next line gives the name idx.
      pos_ = end == std::string_view::npos ? sql_.size() : end + 1;
      return;
    }
    if (c == '/' && At(pos_ + 1) == '*') {
      const size_t end = sql_.find("*/", pos_ + 2);
      pos_ = end == std::string_view::npos ? sql_.size() : end + 2;
      return;
    }
    if (c == ';' || IsBlank(c)) {
      EndToken();
      Advance();
      return;
    }
    if (!StartsToken(c)) {
      // A digit after a leading '.' turns the token into a number, as in .5.
      if (open_ == Open::kDot) open_ = Open::kNumber;
      text_ += c;
      Advance();
      return;
    }
    EndToken();
    StartToken(c);
  }

  bool StartsToken(char c) const {
    switch (open_) {
      case Open::kNone:
        return true;
      case Open::kWord:
        // '.', '+' and '-' end a word, so ":a.b" yields the name a.
        return IsDelimiter(c) || c == '.' || c == '+' || c == '-';
      case Open::kDot:
        return IsDelimiter(c) || !IsDigit(c);
      case Open::kNumber:
        // A sign right after E or e stays in the number as an exponent, as in 1e-5.
        return IsDelimiter(c) || ((c == '+' || c == '-') && text_.back() != 'E' && text_.back() != 'e');
    }
    return true;
  }

  void StartToken(char c) {
    const char next = At(pos_ + 1);
    switch (c) {
      case '\'':
      case '"':
        // Quoted texts and names are skipped whole. open_ is already kNone at this point, so they
        // start no word.
        return SkipQuoted(c);
      case '[':
        return SkipQuoted(']');
      case '`':
        return SkipQuoted('`');
      case '(':
      case ')':
      case ',':
      case '-':
      case '+':
      case '*':
      case '/':
      case '=':
        return Advance();
      case '|':
        if (next == '|') Advance();
        return Advance();
      case '<':
        if (next == '=' || next == '>') Advance();
        return Advance();
      case '>':
        if (next == '=') Advance();
        return Advance();
      default:
        break;
    }
    // ':' reaches this point and opens a word. Because it is a delimiter, it also ends one, so
    // "::x" yields only x, as the lone ":" is too short to count.
    open_ = c == '.' ? Open::kDot : IsDigit(c) ? Open::kNumber : Open::kWord;
    text_.assign(1, c);
    Advance();
  }

  // A quoted text ends at its closing character; a doubled one stands for itself,
  // and in a back-quoted name a backslash takes the next character literally.
  void SkipQuoted(char closing) {
    const bool back_quoted = closing == '`';
    Advance();
    while (pos_ < sql_.size()) {
      const char c = sql_[pos_];
      if (back_quoted && c == '\\') {
        Advance();
      } else if (c == closing) {
        // A doubled closing character, as in 'it''s', is stepped over and the text goes on.
        if (At(pos_ + 1) != closing) break;
        Advance();
      }
      Advance();
    }
    // This steps past the closing character; an unclosed text runs to the end of the SQL.
    Advance();
  }

  void EndToken() {
    // Only a word made of ':' followed by at least one character counts as a marker.
    if (open_ == Open::kWord && text_.size() > 1 && text_[0] == ':') AddName(text_.substr(1));
    open_ = Open::kNone;
    text_.clear();
  }

  // A name that repeats in another case is dropped and the first spelling is kept, so ":Id"
  // followed by ":ID" gives Id.
  void AddName(const std::string& name) {
    for (const std::string& known : names_) {
      if (SameText(known, name)) return;
    }
    names_.push_back(name);
  }

  void Advance() { ++pos_; }

  std::string_view sql_;
  size_t pos_ = 0;
  Open open_ = Open::kNone;
  std::string text_;
  std::vector<std::string> names_;
};

}  // namespace

std::vector<std::string> TParams::ParseSQL(std::string_view sql, bool create) {
  std::vector<std::string> names = MarkerScanner(sql).Names();
  if (create) AddMissing(names);
  return names;
}

void TParams::AddMissing(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // FindParam ignores case, so an existing parameter named ID already covers :id.
    if (FindParam(name) == nullptr) CreateParam(ftUnknown, name, ptInput);
  }
}
