/*
 * Scans the SQL text once, byte by byte, and fills the lexer. Run hands each byte to comment
 * skipping, token ending, command ending or token building, while at_ tracks line and column for
 * error reports. A token is open while token_open_ is set; EndToken settles its kind (float,
 * reserved word, parameter) and passes it to the lexer's AddToken. StartToken opens a command at
 * the first token after a ';', and EndCommand checks that command's parenthesis balance. An
 * unterminated quote is recorded and raised only after the last command is closed.
 */
#include "engine/foundation/lexer/Tokenizer.h"

#include <array>
#include <string>
#include <utility>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRVariant.h"

namespace {

bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNumberChar(char c) {
  return IsDigit(c) || c == '.' || c == 'E' || c == 'e' || c == '+' || c == '-';
}
constexpr std::string_view kDelimiters = "><=(),/*:?|";

// Per byte: whether it ends an open word (a delimiter, a blank, ";", or the
// ".", "+" and "-" that start a token of their own after a word).
constexpr std::array<bool, 256> kEndsWord = [] {
  std::array<bool, 256> ends{};
  for (char c : kDelimiters) ends[static_cast<unsigned char>(c)] = true;
  for (char c : std::string_view(" \t\r\n;.+-")) ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

bool IsDelimiter(char c) {
  return kDelimiters.find(c) != std::string_view::npos;
}

}  // namespace

void TVTRTokenizer::Run() {
  while (pos_ < sql_.size()) {
    const char c = sql_[pos_];
    // The comment checks come before the word and delimiter cases, so a leading '-' or '/' of a
    // comment is never taken as an operator.
    if (c == '-' && Peek(1) == '-') {
      SkipLineComment();
    } else if (c == '/' && Peek(1) == '*') {
      SkipBlockComment();
    } else if (IsWhitespace(c)) {
      EndToken();
      Consume();
    } else if (c == ';') {
      EndCommand();
      Consume();
    } else if (token_open_ && token_.kind == tktString && !kEndsWord[static_cast<unsigned char>(c)]) {
      AppendRestOfWord();
    } else if (token_open_ && !StartsNewToken(c)) {
      AppendToOpenToken(c);
    } else {
      EndToken();
      StartToken(c);
    }
  }
  // Closes the last command even without a trailing ';', so its final token is added and its
  // parentheses are checked.
  EndCommand();
  if (unterminated_)
    throw EVTRException::CreateFmt(30061, "Unterminated string at line %d, column %d", unterminated_at_.line,
                                   unterminated_at_.column);
}

void TVTRTokenizer::Consume() {
  // A '\r' moves neither line nor column, so "\r\n" counts as one line break.
  if (sql_[pos_] == '\n') {
    ++at_.line;
    at_.column = 1;
  } else if (sql_[pos_] != '\r') {
    ++at_.column;
  }
  ++pos_;
}

void TVTRTokenizer::SkipLineComment() {
  // The skipped text, newline included, is passed over without Consume, so the position is set
  // here directly.
  ++at_.line;
  at_.column = 1;
  const std::size_t end = sql_.find('\n', pos_);
  pos_ = end == std::string_view::npos ? sql_.size() : end + 1;
}

void TVTRTokenizer::SkipBlockComment() {
  Consume();
  Consume();
  while (pos_ < sql_.size()) {
    // A comment still open at the end of the text just stops the loop; no error is raised for it.
    if (sql_[pos_] == '*' && Peek(1) == '/') {
      Consume();
      Consume();
      return;
    }
    Consume();
  }
}

bool TVTRTokenizer::StartsNewToken(char c) const {
  if (IsDelimiter(c)) return true;
  switch (token_.kind) {
    case tktInt:
      // A sign ends a number unless it follows an exponent letter: "1e-5" stays one token, while
      // "1-5" becomes "1", "-" and "5".
      return (c == '+' || c == '-') && token_.text.back() != 'E' && token_.text.back() != 'e';
    case tktDot:
      // A dot followed by a digit becomes a number such as ".5" (a float once ended); anything
      // else ends it as a lone dot token.
      return !IsDigit(c);
    default:  // a word
      // So "t.col" yields the three tokens "t", "." and "col".
      return c == '.' || c == '+' || c == '-';
  }
}

void TVTRTokenizer::AppendToOpenToken(char c) {
  // Only digits, '.', exponent letters and signs may extend a number: "12ab" raises 30062 at the
  // 'a'.
  if (token_.kind == tktInt && !IsNumberChar(c))
    throw EVTRException::CreateFmt(30062, "Invalid numeric symbol '%s' at line %d, column %d",
                                   std::string(1, c), at_.line, at_.column);
  if (token_.kind == tktDot) token_.kind = tktInt;
  token_.text += c;
  Consume();
}

void TVTRTokenizer::AppendRestOfWord() {
  // A word holds no line break, so only the column moves.
  std::size_t end = pos_;
  while (end < sql_.size() && !kEndsWord[static_cast<unsigned char>(sql_[end])]) ++end;
  token_.text.append(sql_.substr(pos_, end - pos_));
  at_.column += static_cast<int32_t>(end - pos_);
  pos_ = end;
}

void TVTRTokenizer::StartToken(char c) {
  // A command opens at its first token, so a run of ';' or blanks adds no empty command, and the
  // depth count restarts for each command.
  if (!command_open_) {
    lexer_.AddCommand();
    command_open_ = true;
    depth_ = 0;
  }
  switch (c) {
    case '\'':
    case '"':
      ReadQuoted(tktQuotedString, c, false);
      break;
    case '[':
      ReadQuoted(tktBracketedString, ']', false);
      break;
    case '`':
      ReadQuoted(tktString, '`', true);
      break;
    case '(':
      ++depth_;
      // The positions of the latest '(' and ')' are kept for the 30059 and 30060 messages.
      last_left_parenthesis_ = at_;
      EmitToken(tktLeftParenthesis, 1);
      break;
    case ')':
      --depth_;
      last_right_parenthesis_ = at_;
      EmitToken(tktRightParenthesis, 1);
      break;
    case ',':
      EmitToken(tktComma, 1);
      break;
    case '.':
      OpenToken(tktDot);
      break;
    case '-':
    case '+':
    case '*':
    case '/':
    case '=':
      EmitToken(tktString, 1);
      break;
    case '|':
      // "||" and the two-byte comparisons "<=", "<>" and ">=" are emitted whole; any other
      // operator is a single byte.
      EmitToken(tktString, Peek(1) == '|' ? 2 : 1);
      break;
    case '<':
      EmitToken(tktString, Peek(1) == '=' || Peek(1) == '>' ? 2 : 1);
      break;
    case '>':
      EmitToken(tktString, Peek(1) == '=' ? 2 : 1);
      break;
    default:
      // ':' and '?' are delimiters, so they always reach this branch and open a word; a following
      // name then joins it, giving ":name".
      OpenToken(IsDigit(c) ? tktInt : tktString);
  }
}

void TVTRTokenizer::OpenToken(TVTRTokenKind kind) {
  token_ = TToken{};
  token_.kind = kind;
  token_.line = at_.line;
  token_.column = at_.column;
  token_open_ = true;
  back_quoted_ = false;
  // The opening byte starts the text; ReadQuoted clears it again so the quote is not kept.
  token_.text = sql_[pos_];
  Consume();
}

void TVTRTokenizer::EmitToken(TVTRTokenKind kind, std::size_t length) {
  OpenToken(kind);
  for (std::size_t i = 1; i < length; ++i) {
    token_.text += sql_[pos_];
    Consume();
  }
  EndToken();
}

void TVTRTokenizer::ReadQuoted(TVTRTokenKind kind, char closing, bool backslash_escapes) {
  OpenToken(kind);
  token_.text.clear();
  back_quoted_ = backslash_escapes;
  while (pos_ < sql_.size()) {
    const char c = sql_[pos_];
    // The escaped byte is kept as it is, even when it is the closing character; a backslash as the
    // last byte is read as an ordinary byte.
    if (backslash_escapes && c == '\\' && pos_ + 1 < sql_.size()) {
      // The backslash and the character it escapes take one column together.
      ++pos_;
      token_.text += sql_[pos_];
      Consume();
    } else if (c == closing && Peek(1) == closing) {
      token_.text += c;
      Consume();
      Consume();
    } else if (c == closing) {
      Consume();
      EndToken();
      return;
    } else {
      token_.text += c;
      Consume();
    }
  }
  // The error waits until the end of Run; the partial token is still added, and the reported
  // position is where the quote opened.
  unterminated_ = true;
  unterminated_at_ = {token_.line, token_.column};
  EndToken();
}

void TVTRTokenizer::EndToken() {
  if (!token_open_) return;
  token_open_ = false;
  // Any '.', 'e' or 'E' makes a number a float: "1e5" and "3." become floats, while "42" stays an
  // int.
  if (token_.kind == tktInt && token_.text.find_first_of(".eE") != std::string::npos) token_.kind = tktFloat;
  if (token_.kind == tktString) ClassifyWord();
  lexer_.AddToken(std::move(token_));
}

void TVTRTokenizer::ClassifyWord() {
  if (back_quoted_) {
    // A quoted name is never a parameter marker; one that spells a reserved word
    // stays recognisable as a keyword but matches no particular word.
    if (FindReservedWord(token_.text) != kNotReservedWord) token_.kind = tktReservedWord;
    return;
  }
  if (!token_.text.empty() && (token_.text[0] == ':' || token_.text[0] == '?')) {
    BindParameter();
    return;
  }
  const int16_t n = FindReservedWord(token_.text);
  // Word 0 (ABSOLUTE) is deliberately never reserved.
  if (n > 0 && n < kReservedWordCount) {
    token_.kind = tktReservedWord;
    token_.reserved_word = n;
  }
}

void TVTRTokenizer::EndCommand() {
  EndToken();
  if (!command_open_) return;
  command_open_ = false;
  // Only the command's final balance is checked: "(()" raises 30059 and "())" raises 30060.
  if (depth_ > 0)
    throw EVTRException::CreateFmt(30059, "Missing symbol ')' at line %d, column %d",
                                   last_left_parenthesis_.line, last_left_parenthesis_.column);
  if (depth_ < 0)
    throw EVTRException::CreateFmt(30060, "Unexpected symbol ')' found at line %d, column %d",
                                   last_right_parenthesis_.line, last_right_parenthesis_.column);
}

void TVTRTokenizer::BindParameter() {
  int32_t ordinal = 0;
  // A named marker drops its colon and binds by name (ordinal 0); each '?' takes the next number
  // across the whole text, is named "Param<n>" and binds to the n-th list entry.
  if (token_.text[0] == ':') {
    token_.text.erase(0, 1);
  } else {
    ordinal = ++question_marks_;
    token_.text = "Param" + std::to_string(ordinal);
  }
  const TVTRSQLParam& param = TVTRLexer::FindBoundParameter(lexer_.params_, token_.text, ordinal);
  // The value is copied into a lexer-owned variant that the token points at, so RebindParameters
  // can later overwrite it in place.
  auto value = std::make_unique<TVTRVariant>();
  value->Assign(param, true);
  token_.kind = tktParameter;
  token_.value = value.get();
  lexer_.parameters_.push_back({.ordinal = ordinal, .value = std::move(value)});
  // Names are pushed in the same order as parameters_, so RebindParameters can walk both lists in
  // step.
  lexer_.parameter_names_.push_back(token_.text);
}
