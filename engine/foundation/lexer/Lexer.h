#pragma once
// The SQL lexer: splits a whole SQL script once, at construction, into
// commands of tokens and binds parameter markers to copies of their values.
// The statement parsers then walk the tokens of the current command with a
// cursor. A text run again can keep its lexer: RebindParameters puts the
// new values into the same copies, which the tokens and whatever was parsed
// from them keep pointing at.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/lexer/Token.h"

class TVTRSQLParam;
class TVTRSQLParams;

struct TSQLCommand {
  std::vector<TToken> tokens;
  int32_t cursor = 0;  // index of the current token
};

class TVTRLexer {
 public:
  // Tokenizes the whole text; lexical errors escape as EVTRException and leave
  // no lexer. The parameter list is read only here and may be null when the
  // text has no markers. No command is current until NextCommand.
  TVTRLexer(std::string_view sql, const TVTRSQLParams* params);
  ~TVTRLexer();
  TVTRLexer(const TVTRLexer&) = delete;
  TVTRLexer& operator=(const TVTRLexer&) = delete;

  const std::string& SQLText() const { return sql_; }
  // Binds every marker again, in text order, to its parameter in `params`
  // and copies its value in: true when each value has the type and
  // null-ness its marker was bound with, so that a parse read from the old
  // values reads the same way from the new ones. False at the first that
  // differs: the text must be lexed afresh (which raises 30358 for a
  // missing parameter after it); 30358 for a missing one before it.
  bool RebindParameters(const TVTRSQLParams* params);
  // Whether a token of any command, from the command's `from_token`-th on
  // (0: its first), is the reserved word.
  bool HasReservedWord(int16_t word, int32_t from_token = 0) const;
  int32_t CommandCount() const { return static_cast<int32_t>(commands_.size()); }
  // -1 before the first NextCommand, CommandCount() after the last one.
  int32_t GetCurrentCommandNo() const { return current_command_; }
  // Returns to a command read before (a subquery is parsed again from its start).
  void SetCurrentCommandNo(int32_t n) { current_command_ = n; }
  // Makes the next command current; false once past the last one.
  bool NextCommand();
  // Back to before the first command, every command's cursor on its first
  // token: as after construction, for the tokens to be parsed again.
  void Rewind();

  // The token operations work on the current command. A read past either end
  // sets only token.kind to tktNone and returns false: the other fields keep
  // the last token read, whose position the parsers report.
  bool GetCurrentToken(TToken& token) const;
  bool LookAheadToken(TToken& token) const;
  // Moves the cursor one on (also past the end), then reads the token there.
  bool GetNextToken(TToken& token);
  int32_t GetCurrentTokenNo() const;
  // True when n lies inside the current command.
  bool SetCurrentTokenNo(int32_t n);
  bool GotoToken(int32_t n, TToken& token);

  // Appends an empty command and makes it current.
  void AddCommand();
  // Appends a copy of the token to the current command (a new one when none is
  // current) and puts the cursor on it.
  void AddToken(TToken token);

 private:
  friend class TVTRTokenizer;

  TSQLCommand* CurrentCommand();
  const TSQLCommand* CurrentCommand() const;
  bool ReadToken(int32_t index, TToken& token) const;

  std::string sql_;
  const TVTRSQLParams* params_;
  std::vector<TSQLCommand> commands_;
  int32_t current_command_ = -1;
  // One parameter marker and the copy of the value bound to it. Its name
  // stands apart (parameter_names_), so that a run again reads every marker
  // from a few cache lines.
  struct TBoundParameter {
    int32_t ordinal = 0;        // n for the n-th "?"; 0 for a named marker
    int32_t found_at = -1;      // the named marker's index in the list of the last rebind
    uint64_t copied_stamp = 0;  // the list's stamp of the parameter value last copied in
    std::unique_ptr<TVTRVariant> value;
  };
  // The parameter a marker binds to; 30358 "Value for parameter '%s' not found" when there is none.
  static const TVTRSQLParam& FindBoundParameter(const TVTRSQLParams* params, const std::string& name,
                                                int32_t ordinal);

  // Whether `params` has the names, byte for byte and in order, of the list
  // the named markers were last found in: a name search would find each at
  // the same index again. Remembers the names when they differ.
  bool SameNamesAsLastRebind(const TVTRSQLParams* params);
  // The index in `params` of the parameter the marker binds to (30358 when there is none).
  static int32_t BoundIndex(const TVTRSQLParams* params, const TBoundParameter& bound,
                            const std::string& name);

  std::vector<TBoundParameter> parameters_;   // in text order
  std::vector<std::string> parameter_names_;  // theirs, without the colon; "Param<n>" for the n-th "?"
  std::vector<std::string> rebound_names_;    // names of the list of the last rebind
  std::vector<uint64_t> rebound_stamps_;      // the list's name stamps when those names were last compared
  uint64_t rebound_names_stamp_ = 0;          // the list's names stamp when its names were last compared
  bool rebound_ = false;                      // rebound_names_ and found_at hold
};
