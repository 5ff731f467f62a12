/*
 * Evaluates a SELECT that sits inside an expression and answers it as a scalar value, an EXISTS
 * test, an IN probe or an ANY/ALL comparison. Each run reparses the SELECT from the lexer position
 * remembered at construction, executes it with the outer cursor showing the given outer row,
 * checks the result's shape and keeps the statement in statement_. A Reading wraps each use: it
 * obtains the result through Result() and, for a correlated subquery, frees the statement
 * afterwards so that the next reading runs again. For IN, an uncorrelated subquery reads its
 * values once into a sorted list and a text set, or falls back to an index on the result. It also
 * caches the last probe. AssignAO, AssignCursor and AssignRecordBuffer set the outer input, and
 * CanEvaluateOn and ReadsOuterRow decide whether the subquery stays correlated.
 */
#include "engine/sql/nodes/ExprNodeSubquery.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRLexer.h"
#include "engine/sql/operators/AOOuterRow.h"
#include "engine/sql/operators/AOQueryPart.h"
#include "engine/sql/operators/ResultWriting.h"
#include "engine/sql/nodes/TextValues.h"
#include "engine/sql/query/SQLUnion.h"
#include "platform/rtl/StringList.h"

namespace {

// Shared by every node; Result() increments it only after a run has executed.
std::atomic<int64_t> subquery_runs{0};
// Shared by every node. A result with exactly this many rows is still kept; one more row switches
// KeepValues to the searched form.
std::atomic<size_t> kept_values_limit{100'000};

// Gives the complement of a comparison, so "x > v" fails exactly when "x <= v" holds; any other
// operator is returned unchanged.
TVTRExprOperator Negated(TVTRExprOperator op) {
  switch (op) {
    case eoEqual:
      return eoNotEqual;
    case eoNotEqual:
      return eoEqual;
    case eoGreater:
      return eoLessOrEqual;
    case eoLessOrEqual:
      return eoGreater;
    case eoLess:
      return eoGreaterOrEqual;
    case eoGreaterOrEqual:
      return eoLess;
    default:
      return op;
  }
}

// Errors of a name the subquery cannot reach from the outer input tried.
bool IsUnreachableName(const EVTRException& error) {
  const int32_t code = error.NativeError();
  return code == 10305 || code == 30197 || code == 30327;
}

// While the subquery runs, the outer cursor shows the outer row the node
// was given; its own record comes back however the run ends.
class OuterRow {
 public:
  // The current record is saved even when no row is given, and the destructor restores it; a null
  // cursor makes both steps do nothing.
  OuterRow(TVTRCursor* cursor, const uint8_t* row) : cursor_(cursor), saved_(cursor ? cursor->CurrentRecord : nullptr) {
    if (cursor_ && row) cursor_->CurrentRecord = const_cast<uint8_t*>(row);
  }
  ~OuterRow() {
    if (cursor_) cursor_->CurrentRecord = saved_;
  }
  OuterRow(const OuterRow&) = delete;
  OuterRow& operator=(const OuterRow&) = delete;

 private:
  TVTRCursor* cursor_;
  uint8_t* saved_;
};

}  // namespace

// One reading of the result; a correlated subquery's statement goes with it.
class TVTRExprNodeSubquery::Reading {
 public:
  // Building a Reading runs the subquery unless a kept result exists; if the run throws, no
  // Reading exists and nothing is kept.
  explicit Reading(TVTRExprNodeSubquery& node) : result(node.Result()), node_(node) {}
  ~Reading() {
    // A correlated result depends on the outer row, so dropping it forces the next reading to run
    // again against the row current then.
    if (node_.correlated_) node_.statement_.reset();
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  TVTRTable& result;

 private:
  TVTRExprNodeSubquery& node_;
};

TVTRExprNodeSubquery::TVTRExprNodeSubquery(const TVTRQueryContext& query, TVTRLexer& lexer, bool one_column,
                                           bool one_row)
    : TVTRExprNode(eoNone),
      one_column_(one_column),
      one_row_(one_row),
      query_(query),
      lexer_(lexer),
      command_no_(lexer.GetCurrentCommandNo()),
      token_no_(lexer.GetCurrentTokenNo()) {
  // The parsed statement is discarded. Only the lexer's advance past the SELECT matters, and the
  // initializers above have already saved the start position.
  TVTRSQLUnion(lexer).Parse();
}

TVTRExprNodeSubquery::~TVTRExprNodeSubquery() = default;

int64_t TVTRExprNodeSubquery::RunCount() {
  return subquery_runs.load();
}

size_t TVTRExprNodeSubquery::KeptValuesLimit() {
  return kept_values_limit.load();
}

void TVTRExprNodeSubquery::SetKeptValuesLimit(size_t limit) {
  kept_values_limit = limit;
}

std::unique_ptr<TVTRSQLUnion> TVTRExprNodeSubquery::Reread() {
  // Restores the lexer's position on return and also when Parse throws.
  struct LexerPosition {
    TVTRLexer& lexer;
    const int32_t command = lexer.GetCurrentCommandNo();
    const int32_t token = lexer.GetCurrentTokenNo();
    ~LexerPosition() {
      lexer.SetCurrentCommandNo(command);
      lexer.SetCurrentTokenNo(token);
    }
  } kept{lexer_};
  lexer_.SetCurrentCommandNo(command_no_);
  lexer_.SetCurrentTokenNo(token_no_);
  auto statement = std::make_unique<TVTRSQLUnion>(lexer_);
  statement->Parse();
  return statement;
}

TVTRTable& TVTRExprNodeSubquery::Result() {
  // A kept statement answers without running again.
  if (statement_) return *statement_->GetResultDataSet();
  std::unique_ptr<TVTRSQLUnion> statement = Reread();
  {
    // The scope restores the outer cursor's own record as soon as Execute ends, before the shape
    // is checked.
    const OuterRow outer(outer_cursor_, outer_buffer_);
    bool read_only = true;
    statement->Execute(query_, false, true, read_only, OuterInput(), outer_cursor_);
  }
  ++subquery_runs;
  TVTRTable& result = *statement->GetResultDataSet();
  // If the shape is wrong, the exception frees the local statement and the node keeps nothing.
  CheckShape(result);
  // Clears values, texts and the cached probe derived from any earlier result, so they cannot
  // answer for this one.
  ForgetResult();
  statement_ = std::move(statement);
  return result;
}

void TVTRExprNodeSubquery::ForgetResult() {
  statement_.reset();
  kept_values_ = KeptValues::NotRead;
  values_.reset();
  texts_.clear();
  text_type_ = bdtUnknown;
  cache_valid_ = false;
}

void TVTRExprNodeSubquery::CheckShape(TVTRTable& result) const {
  if (one_column_ && result.FieldCount() != 1)
    throw EVTRException::CreateFmt(20246, "Subquery must have only one result field, but subquery's FieldCount=%d",
                                   result.FieldCount());
  if (!one_row_) return;
  // Example: 0 rows raises 20249, and 2 rows raises 20247. On success the cursor is left past the
  // only row, so every reader calls First() again.
  result.First();
  if (result.Eof()) throw EVTRException(20249, "Subquery must have one row, but it contains 0 rows");
  result.Next();
  if (!result.Eof()) throw EVTRException(20247, "Subquery must have only one row");
}

bool TVTRExprNodeSubquery::Search(TVTRTable& result, TVTRExprOperator op, const TVTRVariant& value) {
  TVTRCursor& cursor = *result.Handle();
  // Searching into a scratch record keeps the record the cursor shows intact; it is put back on
  // both the normal and the throwing path.
  const TVTRRecordBuffer record(cursor);
  uint8_t* const shown = cursor.CurrentRecord;
  cursor.CurrentRecord = record.get();
  bool found;
  try {
    // The search runs on the first field, found by name.
    found = cursor.SearchByFieldValue(cursor.FieldDefs.GetFieldDef(0).Name, op, value);
  } catch (...) {
    cursor.CurrentRecord = shown;
    throw;
  }
  cursor.CurrentRecord = shown;
  return found;
}

TVTRVariant& TVTRExprNodeSubquery::GetValue() {
  const Reading reading(*this);
  reading.result.First();
  TVTRVariant value;
  reading.result.GetFieldVariant(value, 0, false);
  // The result may go with the reading: keep a copy.
  result_.Assign(value, true);
  return result_;
}

bool TVTRExprNodeSubquery::HasRows() {
  const Reading reading(*this);
  reading.result.First();
  return !reading.result.Eof();
}

bool TVTRExprNodeSubquery::Contains(const TVTRVariant& value) {
  // Kept texts answer a text of their type at once.
  const auto kept_text = [&] {
    // Holds only once KeepTexts has set text_type_. A NULL probe, or a probe of another type,
    // falls through to the value search.
    return !correlated_ && text_type_ != bdtUnknown && value.DataType() == text_type_ && !value.IsNull();
  };
  // Checked before the Reading so that a kept answer runs no query.
  if (kept_text()) return texts_.contains(AnsiTextOf(value));
  // A repeated equal probe on an uncorrelated subquery returns the previous answer without
  // reading.
  if (!correlated_ && cache_valid_ && value.Compare(last_probe_, {}) == crEqual) return cached_answer_;
  const Reading reading(*this);
  // Only the first uncorrelated reading keeps values; a correlated subquery always searches its
  // fresh result.
  if (!correlated_ && kept_values_ == KeptValues::NotRead) KeepValues(reading.result);
  // Checked again because KeepValues may have just built the text set.
  if (kept_text()) return texts_.contains(AnsiTextOf(value));
  bool found;
  if (kept_values_ == KeptValues::Kept) {
    // Uses the same ValueOrder that sorted the list, so the binary search is valid.
    found = std::ranges::binary_search(*values_, value, ValueOrder{});
  } else {
    found = Search(reading.result, eoEqual, value);
  }
  // A correlated answer depends on the outer row, so it is not cached.
  if (!correlated_) {
    cached_answer_ = found;
    last_probe_.Assign(value, true);
    cache_valid_ = true;
  }
  return found;
}

bool TVTRExprNodeSubquery::HoldValues() {
  if (correlated_) return false;
  const Reading reading(*this);
  if (kept_values_ == KeptValues::NotRead) KeepValues(reading.result);
  return kept_values_ == KeptValues::Kept;
}

TVTRKeyValueSet TVTRExprNodeSubquery::HeldValues() const {
  // Null while values are unread, when they were too many (searched), or when the subquery is
  // correlated.
  return !correlated_ && kept_values_ == KeptValues::Kept ? values_ : nullptr;
}

bool TVTRExprNodeSubquery::ValueOrder::operator()(const TVTRVariant& a, const TVTRVariant& b) const {
  // A strict weak order: only crLess counts, so equal values compare as neither less nor greater.
  return a.Compare(b, {}) == crLess;
}

void TVTRExprNodeSubquery::KeepValues(TVTRTable& result) {
  std::vector<TVTRVariant> values;
  TVTRVariant value;
  for (result.First(); !result.Eof(); result.Next()) {
    result.GetFieldVariant(value, 0, false);
    // Example: with a limit of 3 and 4 rows, the fourth row finds 3 kept values. The partial list
    // is dropped, values_ stays null and the index is built instead.
    if (values.size() == KeptValuesLimit()) {
      // Too many to hold: each probe searches the result, through an index on its first field.
      kept_values_ = KeptValues::Searched;
      TStringList fields, directions, cases;
      fields.Add(result.Handle()->FieldDefs.GetFieldDef(0).Name);
      directions.Add("ASC");
      cases.Add("CASE");
      std::string index_name;
      result.CreateTemporaryIndex(fields, directions, cases, index_name);
      return;
    }
    values.emplace_back().Assign(value, true);
  }
  // Sorting gives binary_search its order and KeepTexts its NULLs-first layout.
  std::ranges::sort(values, ValueOrder{});
  values_ = std::make_shared<const std::vector<TVTRVariant>>(std::move(values));
  kept_values_ = KeptValues::Kept;
  KeepTexts();
}

void TVTRExprNodeSubquery::KeepTexts() {
  // NULLs sort first; a NULL probe never reaches the texts.
  const std::vector<TVTRVariant>& values = *values_;
  // An empty list or an all-NULL list leaves text_type_ unknown, so Contains keeps using the value
  // list.
  const auto texts = std::ranges::find_if(values, [](const TVTRVariant& value) { return !value.IsNull(); });
  if (texts == values.end()) return;
  const TVTRBaseDataType type = texts->DataType();
  if (type != bdtString && type != bdtFixedChar) return;
  // A single value of another type among the texts cancels the text set.
  if (!std::all_of(texts, values.end(), [type](const TVTRVariant& value) { return value.DataType() == type; }))
    return;
  for (auto text = texts; text != values.end(); ++text) texts_.emplace(AnsiTextOf(*text));
  text_type_ = type;
}

bool TVTRExprNodeSubquery::QuantifiedTest(TVTRExprOperator op, TVTRQuantifier quantifier,
                                          const TVTRVariant& value) {
  const Reading reading(*this);
  reading.result.First();
  // An empty result gives false for ANY and for ALL alike.
  if (reading.result.Eof()) return false;
  // A row that holds for ANY; for ALL, a row that breaks it.
  TVTRExprOperator probe = MirroredComparison(op);
  if (quantifier == qnAll) probe = Negated(probe);
  const bool found = Search(reading.result, probe, value);
  return quantifier == qnAll ? !found : found;
}

void TVTRExprNodeSubquery::AssignAO(TVTRAO* ao, TVTRAO*, TVTRCursor* outer_cursor) {
  outer_ao_ = ao;
  outer_cursor_ = outer_cursor;
  // Binding to a new outer node drops the old row buffer and resolved names; only a correlated
  // subquery resolves them again.
  outer_buffer_ = nullptr;
  outer_row_.reset();
  if (ao && correlated_) ResolveOuterNames(*ao);
}

void TVTRExprNodeSubquery::ResolveOuterNames(TVTRAO& ao) {
  // Must be set before Reread and BuildAO so that outer names resolve through this object.
  outer_row_ = std::make_unique<TVTRAOOuterRow>(ao);
  // Building the tree asks the outer input for every name the subquery does not find inside.
  const std::unique_ptr<TVTRSQLUnion> statement = Reread();
  statement->BuildAO(query_, true, outer_row_.get(), outer_cursor_, true);
  outer_row_->EndResolving();
}

TVTRAO* TVTRExprNodeSubquery::OuterInput() const {
  // After AssignAO on a correlated subquery, runs go through the resolved outer row; otherwise
  // they use the plain outer node.
  return outer_row_ ? outer_row_.get() : outer_ao_;
}

void TVTRExprNodeSubquery::AssignCursor(TVTRCursor* cursor, TVTRAO* outer_ao, TVTRCursor*) {
  outer_ao_ = outer_ao;
  outer_row_.reset();
  outer_cursor_ = cursor;
  // The record current at binding becomes the outer row until AssignRecordBuffer replaces it.
  outer_buffer_ = cursor ? cursor->CurrentRecord : nullptr;
}

void TVTRExprNodeSubquery::AssignRecordBuffer(const uint8_t* buffer, int32_t) {
  outer_buffer_ = buffer;
}

TVTRAdvancedDataType TVTRExprNodeSubquery::GetDataType() {
  const std::unique_ptr<TVTRSQLUnion> statement = Reread();
  // Each call parses and builds a fresh tree only to read the first selected column, then frees
  // both.
  const TVTRAOPtr tree = statement->BuildAO(query_, true, OuterInput(), outer_cursor_, true);
  return tree->GetColumnDataType(tree->GetSelectedColumn(0));
}

int32_t TVTRExprNodeSubquery::GetDataSize() {
  const std::unique_ptr<TVTRSQLUnion> statement = Reread();
  const TVTRAOPtr tree = statement->BuildAO(query_, true, OuterInput(), outer_cursor_, true);
  return tree->GetColumnSize(tree->GetSelectedColumn(0));
}

bool TVTRExprNodeSubquery::BuildsWith(TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  const std::unique_ptr<TVTRSQLUnion> statement = Reread();
  try {
    const TVTRAOPtr tree = statement->BuildAO(query_, true, outer_ao, outer_cursor, true);
  } catch (const EVTRException& error) {
    // An unreachable name means the subquery does not build with this outer input, so the answer
    // is false; any other error propagates.
    if (IsUnreachableName(error)) return false;
    throw;
  }
  return statement->ConditionsApplied();
}

bool TVTRExprNodeSubquery::CanEvaluateOn(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  // A stored table tests its filter inside the storage engine, where no
  // other query may open or create tables: only values held in memory.
  if (ao && ao->IsBaseTable) return HeldValues() != nullptr;
  // The node's names are the subquery's outer input; the other names of the
  // query around (tested with `outer_ao`) are hidden from the outer cursor.
  const auto* outside = dynamic_cast<const TVTRAOQueryPart*>(outer_ao);
  std::optional<TVTRAOQueryPart> node;
  // The combined part is formed only when both the node and a query-part outer input exist;
  // otherwise `ao` is tested alone.
  if (ao && outside) node.emplace(*ao, *outside);
  if (!BuildsWith(node ? &*node : ao, outer_cursor)) return false;
  // Called for its effect: it may mark the subquery uncorrelated.
  if (ao) ReadsOuterRow();
  return true;
}

bool TVTRExprNodeSubquery::ReadsOuterRow() {
  // Once cleared, correlated_ stays false until EndRun, so the costly build test runs at most once
  // per run.
  if (correlated_ && BuildsWith(nullptr, nullptr)) correlated_ = false;
  return correlated_;
}

void TVTRExprNodeSubquery::EndRun() {
  ForgetResult();
  // The next run starts correlated again and tests afresh.
  correlated_ = true;
}

void CollectSubqueries(TVTRExprNode& node, std::vector<TVTRExprNodeSubquery*>& found) {
  // Pre-order: a node is appended before the subqueries under its operands.
  if (auto* subquery = dynamic_cast<TVTRExprNodeSubquery*>(&node)) found.push_back(subquery);
  for (int32_t i = 0; i < node.OperandCount(); ++i) CollectSubqueries(node.Operand(i), found);
}
