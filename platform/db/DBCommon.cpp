/*
 * Splits SQL text into tokens: words, numbers, quoted names, text literals and single-character
 * symbols. Whitespace and comments are skipped, and each token records the number of parentheses
 * open around it. The two public functions look only at depth-0 words, so text inside subqueries
 * or function calls is ignored. GetTableNameFromSQL takes the name after the first FROM.
 * GetIndexForOrderBy turns the ORDER BY list into an index definition.
 */
#include "platform/db/DBCommon.h"

#include <charconv>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/TextCase.h"

namespace {

enum class Kind { kWord, kQuotedName, kText, kNumber, kSymbol };

struct Token {
  Kind kind;
  std::string text;  // quotes removed
  int depth;         // parentheses open around the token
};

// Bytes at or above 0x80 count as word bytes, so non-ASCII characters join the surrounding word.
bool IsWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || c == '@' || byte >= 0x80;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view sql) : sql_(sql) {}

  std::vector<Token> Tokens() {
    while (pos_ < sql_.size()) Step();
    // Moves the tokens out, so a Tokenizer yields them once.
    return std::move(tokens_);
  }

 private:
  void Step() {
    const char c = sql_[pos_];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++pos_;
    } else if (sql_.substr(pos_, 2) == "--") {
      const size_t end = sql_.find('\n', pos_);
      pos_ = end == std::string_view::npos ? sql_.size() : end + 1;
    } else if (sql_.substr(pos_, 2) == "/*") {
      const size_t end = sql_.find("*/", pos_ + 2);
      // An unclosed block comment swallows the rest of the text.
      pos_ = end == std::string_view::npos ? sql_.size() : end + 2;
    } else if (c == '\'') {
      Add(Kind::kText, Quoted('\''));
    } else if (c == '"' || c == '`') {
      Add(Kind::kQuotedName, Quoted(c));
    } else if (c == '[') {
      Add(Kind::kQuotedName, Quoted(']'));
    } else if (IsWordByte(c)) {
      const size_t start = pos_;
      while (pos_ < sql_.size() && IsWordByte(sql_[pos_])) ++pos_;
      const std::string_view word = sql_.substr(start, pos_ - start);
      // A word starting with a digit is a number. Example: "1.5" gives number 1, symbol '.',
      // number 5.
      Add(IsDigit(c) ? Kind::kNumber : Kind::kWord, std::string(word));
    } else {
      // ')' is decremented before it is added and '(' incremented after, so both parentheses carry
      // the outer depth. The check keeps an unmatched ')' from going negative.
      if (c == ')' && depth_ > 0) --depth_;
      Add(Kind::kSymbol, std::string(1, c));
      if (c == '(') ++depth_;
      ++pos_;
    }
  }

  // The text up to the closing character, a doubled one standing for itself.
  std::string Quoted(char closing) {
    // Example: 'it''s' yields it's. An unclosed quote takes the rest of the text.
    std::string text;
    ++pos_;
    while (pos_ < sql_.size()) {
      const char c = sql_[pos_++];
      if (c != closing) {
        text += c;
      } else if (pos_ < sql_.size() && sql_[pos_] == closing) {
        text += c;
        ++pos_;
      } else {
        break;
      }
    }
    return text;
  }

  void Add(Kind kind, std::string text) { tokens_.push_back({kind, std::move(text), depth_}); }

  std::string_view sql_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::vector<Token> tokens_;
};

bool IsName(const Token& token) {
  return token.kind == Kind::kWord || token.kind == Kind::kQuotedName;
}

bool IsStatementWord(const Token& token, std::string_view word) {
  return token.kind == Kind::kWord && token.depth == 0 && SameText(token.text, word);
}

bool IsSymbol(const std::vector<Token>& tokens, size_t i, char symbol) {
  return i < tokens.size() && tokens[i].kind == Kind::kSymbol && tokens[i].text[0] == symbol;
}

// The parts of a dotted name from token i on; i is left after it.
std::vector<std::string> DottedName(const std::vector<Token>& tokens, size_t& i) {
  std::vector<std::string> parts;
  if (i >= tokens.size() || !IsName(tokens[i])) return parts;
  parts.push_back(tokens[i++].text);
  // A dot not followed by a name ends the name and is left at i.
  while (IsSymbol(tokens, i, '.') && i + 1 < tokens.size() && IsName(tokens[i + 1])) {
    parts.push_back(tokens[i + 1].text);
    i += 2;
  }
  return parts;
}

void AppendName(std::string& names, const std::string& name) {
  if (!names.empty()) names += ';';
  names += name;
}

// The name of the dataset's field at the 1-based position written; empty
// past its fields.
std::string FieldAt(TDataSet& dataset, std::string_view written) {
  int position = 0;
  const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), position);
  // The whole token must parse, so overflow or trailing characters give an empty name.
  if (error != std::errc() || end != written.data() + written.size()) return {};
  // Positions count the dataset's fields first and fall back to its field definitions.
  if (position >= 1 && position <= dataset.Fields().Count())
    return dataset.Fields()[position - 1]->FieldName();
  if (position >= 1 && position <= dataset.FieldDefs().Count())
    return dataset.FieldDefs()[position - 1]->Name();
  return {};
}

}  // namespace

std::string GetTableNameFromSQL(std::string_view sql) {
  const std::vector<Token> tokens = Tokenizer(sql).Tokens();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!IsStatementWord(tokens[i], "FROM")) continue;
    ++i;
    std::string name;
    // Parts are joined with '.' without their quotes. A FROM followed by something other than a
    // name, such as '(', returns an empty name.
    for (const std::string& part : DottedName(tokens, i)) name += (name.empty() ? "" : ".") + part;
    return name;
  }
  return {};
}

std::unique_ptr<TIndexDef> GetIndexForOrderBy(std::string_view sql, TDataSet& dataset) {
  const std::vector<Token> tokens = Tokenizer(sql).Tokens();
  // Starts at 1 so that tokens[i - 1] and tokens[i] can form ORDER BY.
  size_t i = 1;
  while (i < tokens.size() && !(IsStatementWord(tokens[i - 1], "ORDER") && IsStatementWord(tokens[i], "BY")))
    ++i;
  if (i >= tokens.size()) return nullptr;
  ++i;
  std::string fields, desc_fields;
  while (true) {
    std::string field;
    if (i < tokens.size() && tokens[i].kind == Kind::kNumber) {
      field = FieldAt(dataset, tokens[i++].text);
    } else {
      const std::vector<std::string> parts = DottedName(tokens, i);
      // Only the last part is kept, so t.name gives name.
      if (!parts.empty()) field = parts.back();
    }
    if (field.empty()) return nullptr;
    AppendName(fields, field);
    if (i < tokens.size() && (IsStatementWord(tokens[i], "ASC") || IsStatementWord(tokens[i], "DESC"))) {
      if (SameText(tokens[i].text, "DESC")) AppendName(desc_fields, field);
      ++i;
    }
    // The list must end at the text's end or at ';'. Any other token but ',', such as LIMIT or
    // COLLATE, gives no index.
    if (i == tokens.size() || IsSymbol(tokens, i, ';')) break;
    if (!IsSymbol(tokens, i, ',')) return nullptr;
    ++i;
  }
  // Example: ORDER BY a, 2 DESC with field 2 named b gives fields "a;b" and descending fields "b".
  auto index = std::make_unique<TIndexDef>(nullptr, "", fields, TIndexOptions{});
  index->SetDescFields(desc_fields);
  return index;
}
