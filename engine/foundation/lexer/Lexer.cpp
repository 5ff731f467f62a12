#include "engine/foundation/lexer/Lexer.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRVariant.h"
#include "engine/foundation/lexer/SQLParams.h"
#include "engine/foundation/lexer/Tokenizer.h"

TVTRLexer::TVTRLexer(std::string_view sql, const TVTRSQLParams* params) : sql_(sql), params_(params) {
  TVTRTokenizer(*this).Run();
  Rewind();
}

void TVTRLexer::Rewind() {
  for (TSQLCommand& command : commands_) command.cursor = 0;
  current_command_ = -1;
}

TVTRLexer::~TVTRLexer() = default;

namespace {

[[noreturn]] void ThrowParameterNotFound(const std::string& name) {
  throw EVTRException::CreateFmt(30358, "Value for parameter '%s' not found", name);
}

}  // namespace

const TVTRSQLParam& TVTRLexer::FindBoundParameter(const TVTRSQLParams* params, const std::string& name,
                                                  int32_t ordinal) {
  const TVTRSQLParam* param = nullptr;
  if (params != nullptr && ordinal == 0) {
    param = params->FindParam(name);
  } else if (params != nullptr && ordinal <= params->Count()) {
    param = &params->Items(ordinal - 1);
  }
  if (param == nullptr) ThrowParameterNotFound(name);
  return *param;
}

bool TVTRLexer::SameNamesAsLastRebind(const TVTRSQLParams* params) {
  // A list whose names stayed since the last rebind compared them holds them still.
  if (rebound_ && params != nullptr && params->NamesStamp() == rebound_names_stamp_) return true;
  if (params != nullptr) rebound_names_stamp_ = params->NamesStamp();
  const int32_t count = params == nullptr ? 0 : params->Count();
  bool same = rebound_ && static_cast<int32_t>(rebound_names_.size()) == count;
  for (int32_t i = 0; same && i < count; ++i) {
    // A name untouched since it was compared is still that name.
    const uint64_t stamp = params->NameStamp(i);
    if (stamp == rebound_stamps_[i]) continue;
    same = params->Items(i).Name() == rebound_names_[i];
    rebound_stamps_[i] = stamp;
  }
  if (same) return true;
  rebound_names_.resize(count);
  rebound_stamps_.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    rebound_names_[i] = params->Items(i).Name();
    rebound_stamps_[i] = params->NameStamp(i);
  }
  return false;
}

int32_t TVTRLexer::BoundIndex(const TVTRSQLParams* params, const TBoundParameter& bound,
                              const std::string& name) {
  const int32_t index = bound.ordinal == 0 ? bound.found_at : bound.ordinal - 1;
  if (params == nullptr || index < 0 || index >= params->Count()) ThrowParameterNotFound(name);
  return index;
}

bool TVTRLexer::RebindParameters(const TVTRSQLParams* params) {
  // A run again mostly hands in the list it handed in last time: the names
  // then decide where each named marker is without searching by name.
  const bool same_names = SameNamesAsLastRebind(params);
  rebound_ = false;
  // Values copied in before a marker of another kind have the kinds they were
  // parsed with, so the lexer stays consistent; the caller drops it anyway.
  const std::string* next_name = parameter_names_.data();
  for (TBoundParameter& bound : parameters_) {
    const std::string& name = *next_name++;
    if (!same_names && bound.ordinal == 0)
      bound.found_at = params == nullptr ? -1 : params->IndexOfParam(name);
    const int32_t index = BoundIndex(params, bound, name);
    // A parameter untouched since its value was copied in: the copy holds it.
    const uint64_t stamp = params->Stamp(index);
    if (stamp == bound.copied_stamp) continue;
    const TVTRSQLParam& param = params->Items(index);
    if (param.DataType() != bound.value->DataType() || param.IsNull() != bound.value->IsNull()) return false;
    bound.value->Assign(param, true);
    bound.copied_stamp = stamp;
  }
  rebound_ = true;
  return true;
}

bool TVTRLexer::HasReservedWord(int16_t word, int32_t from_token) const {
  for (const TSQLCommand& command : commands_)
    for (size_t i = static_cast<size_t>(from_token); i < command.tokens.size(); ++i)
      if (IsReservedWordToken(command.tokens[i], word)) return true;
  return false;
}

bool TVTRLexer::NextCommand() {
  if (current_command_ < CommandCount()) ++current_command_;
  return current_command_ < CommandCount();
}

TSQLCommand* TVTRLexer::CurrentCommand() {
  if (current_command_ < 0 || current_command_ >= CommandCount()) return nullptr;
  return &commands_[current_command_];
}

const TSQLCommand* TVTRLexer::CurrentCommand() const {
  return const_cast<TVTRLexer*>(this)->CurrentCommand();
}

bool TVTRLexer::ReadToken(int32_t index, TToken& token) const {
  const TSQLCommand* command = CurrentCommand();
  if (command == nullptr || index < 0 || index >= static_cast<int32_t>(command->tokens.size())) {
    token.kind = tktNone;
    return false;
  }
  token = command->tokens[index];
  return true;
}

bool TVTRLexer::GetCurrentToken(TToken& token) const {
  return ReadToken(GetCurrentTokenNo(), token);
}

bool TVTRLexer::LookAheadToken(TToken& token) const {
  return ReadToken(GetCurrentTokenNo() + 1, token);
}

bool TVTRLexer::GetNextToken(TToken& token) {
  const bool found = LookAheadToken(token);
  if (TSQLCommand* command = CurrentCommand()) ++command->cursor;
  return found;
}

int32_t TVTRLexer::GetCurrentTokenNo() const {
  const TSQLCommand* command = CurrentCommand();
  return command ? command->cursor : 0;
}

bool TVTRLexer::SetCurrentTokenNo(int32_t n) {
  TSQLCommand* command = CurrentCommand();
  if (command == nullptr) return false;
  command->cursor = n;
  return n >= 0 && n < static_cast<int32_t>(command->tokens.size());
}

bool TVTRLexer::GotoToken(int32_t n, TToken& token) {
  SetCurrentTokenNo(n);
  return GetCurrentToken(token);
}

void TVTRLexer::AddCommand() {
  // Statements average well over four characters a token with its
  // separator: room for that many up front spares most growth of the first
  // (mostly the only) command.
  constexpr std::size_t kMostTokensReserved = 256;
  std::vector<TToken>& tokens = commands_.emplace_back().tokens;
  if (commands_.size() == 1) tokens.reserve(std::min(sql_.size() / 4 + 1, kMostTokensReserved));
  current_command_ = CommandCount() - 1;
}

void TVTRLexer::AddToken(TToken token) {
  TSQLCommand* command = CurrentCommand();
  if (command == nullptr) {
    AddCommand();
    command = &commands_.back();
  }
  command->tokens.push_back(std::move(token));
  command->cursor = static_cast<int32_t>(command->tokens.size()) - 1;
}
