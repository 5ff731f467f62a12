/*
 * Implements the token-reading and error-raising helpers shared by the statement parsers. Token is
 * refreshed from the shared lexer by GetCurrentToken and NextToken. Every Raise method formats its
 * message from Token's text, line and column, so errors point at whatever was read last. The list
 * readers leave the token after the list as the current one for the caller.
 */
#include "engine/sql/processor/SQLCommand.h"

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/expression/SQLExpression.h"
#include "engine/sql/processor/StatementWords.h"
#include "engine/storage/base/Cursor.h"

using namespace statement_words;

TVTRSQLCommand::TVTRSQLCommand(TVTRLexer& lexer) : Lexer(lexer) {
  // Copies the lexer's current token so Token is valid before Parse reads anything.
  Lexer.GetCurrentToken(Token);
}

TVTRSQLCommand::~TVTRSQLCommand() = default;

std::unique_ptr<TVTRCursor> TVTRSQLCommand::GetResultCursor() {
  return nullptr;
}

bool TVTRSQLCommand::GetCurrentToken() {
  return Lexer.GetCurrentToken(Token);
}

bool TVTRSQLCommand::NextToken() {
  return Lexer.GetNextToken(Token);
}

void TVTRSQLCommand::ExpectCommandEnd() {
  // GetCurrentToken returns true while a token remains, so any token left over raises 20260.
  if (GetCurrentToken()) RaiseAtToken(20260, "End of SQL command expected, but '%s' found at line %d, column %d");
}

// kAnyToken (0) accepts every kind, so only reaching the end raises, and then always 30161
// whatever `code` is.
void TVTRSQLCommand::ExpectNextToken(TVTRTokenKinds kinds, int32_t code, std::string_view message) {
  if (!NextToken()) RaiseUnexpectedEnd(30161);
  if (kinds != kAnyToken && !InKinds(kinds, Token.kind)) RaiseAtToken(code, message);
}

// For "a, b c" the list gets a and b, and c becomes the current token.
void TVTRSQLCommand::ReadNameList(std::vector<std::string>& list) {
  if (!InKinds(kName, Token.kind))
    RaiseAtToken(10408, "Field name expected, but '%s' found at line %d, column %d");
  for (;;) {
    list.push_back(Token.text);
    NextToken();
    if (Token.kind != tktComma) return;
    ExpectNextToken(kName, 10406, "Unexpected token '%s' found at line %d, column %d");
  }
}

void TVTRSQLCommand::ReadFieldList(TVTRFields& fields) {
  for (;;) {
    TVTRSQLExpression expression;
    // ParseValueExpression moves the lexer itself, so GetCurrentToken must bring Token back in
    // step before it is checked.
    expression.ParseValueExpression(nullptr, Lexer);
    GetCurrentToken();
    if (!expression.IsField())
      RaiseAtToken(10409, "Field name expected, but '%s' found at line %d, column %d");
    TVTRSelectListItem item;
    expression.GetFieldName(item.TableName, item.FieldName);
    fields.Add(item);
    if (Token.kind != tktComma) return;
    ExpectNextToken(kNameOrKeyword, 10410, "Unexpected token '%s' found at line %d, column %d");
  }
}

// "AS x" requires x to be a name and also accepts a quoted string. Without AS, only a plain or
// bracketed word is taken as an alias.
bool TVTRSQLCommand::ReadAlias(std::string& alias) {
  if (AtWord(rwAs)) {
    ExpectNextToken(kName, 30177, "Field pseudonym expected, but '%s' found at line %d, column %d");
  } else if (Token.kind != tktString && Token.kind != tktBracketedString) {
    return false;
  }
  alias = Token.text;
  NextToken();
  return true;
}

void TVTRSQLCommand::RaiseAtToken(int32_t code, std::string_view format) const {
  throw EVTRException::CreateFmt(code, format, Token.text, Token.line, Token.column);
}

void TVTRSQLCommand::RaiseTokenExpected(int32_t code, std::string_view expected) const {
  RaiseAtToken(code, TokenExpectedMessage(expected));
}

void TVTRSQLCommand::RaiseUnexpectedEnd(int32_t code) const {
  throw EVTRException::CreateFmt(code, "Unexpected end of SQL command found at line %d, column %d",
                                 Token.line, Token.column);
}

void TVTRSQLCommand::RaiseBlank(int32_t code) {
  throw EVTRException(code, "Blank SQL command");
}

std::string TVTRSQLCommand::TokenExpectedMessage(std::string_view expected) {
  // The expected text is placed in the format; RaiseAtToken fills the '%s' and the two numbers
  // later.
  return "Token '" + std::string(expected) + "' expected, but '%s' found at line %d, column %d";
}
