#pragma once
// TVTRExprNodeSubquery: a SELECT inside an expression: a scalar subquery,
// the list of IN, the rows of EXISTS or the values a quantified comparison
// (ANY, SOME, ALL) tests.
//
// The node keeps no parsed statement between runs: it remembers where its
// SELECT stands in the lexer and parses the text again whenever it needs the
// statement, because a built statement is consumed by building its tree.
//
// A subquery is correlated (it reads the outer row) until CanEvaluateOn
// proves otherwise. A correlated subquery runs for every reading and its
// statement and result are freed after it; an uncorrelated one runs once
// and keeps its result until the node is freed with its expression. So no
// result of a subquery outlives the query in "TEMP".
//
// Bound to its outer node (AssignAO), a correlated subquery resolves the
// names it takes from outside there at once, before the node's inputs run
// (AOOuterRow.h); every run reads the row the node stands on through them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/sql/nodes/ExprNodeComparison.h"

class TVTRAOOuterRow;
class TVTRLexer;
class TVTRSQLUnion;
class TVTRTable;
struct TVTRQueryContext;

class TVTRExprNodeSubquery : public TVTRExprNode {
 public:
  // At the SELECT token: reads the subquery once, only to move the lexer
  // past it (its syntax errors pass through). The context is the statement's
  // and must be filled in before the subquery runs.
  TVTRExprNodeSubquery(const TVTRQueryContext& query, TVTRLexer& lexer, bool one_column, bool one_row);
  ~TVTRExprNodeSubquery() override;

  // The scalar value: the first field of the only row.
  TVTRVariant& GetValue() override;
  // `ao` is the outer node; a correlated subquery resolves its outer names there.
  void AssignAO(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) override;
  // The cursor's current record becomes the outer row.
  void AssignCursor(TVTRCursor* cursor, TVTRAO* outer_ao, TVTRCursor* outer_cursor) override;
  void AssignRecordBuffer(const uint8_t* buffer, int32_t outer_side) override;
  // The first selected column's type and size, from a tree built and freed.
  TVTRAdvancedDataType GetDataType() override;
  int32_t GetDataSize() override;
  // Whether every condition of the subquery finds a node with `ao` as its
  // outer input; when it does without any outer input too, the subquery is
  // uncorrelated from then on. A stored table's node only once the values
  // are held in memory (HeldValues): its filter runs inside the storage
  // engine, where the subquery could not run.
  bool CanEvaluateOn(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) override;

  // EXISTS: the result has a row.
  bool HasRows();
  // IN: a row's first field equals the value (exactly, case-sensitively);
  // a NULL value finds a NULL row and nothing else. An uncorrelated subquery answers a
  // repeated probe from the last answer; it reads its values once into a
  // sorted list when they are at most KeptValuesLimit(), else it searches
  // its result through an index on the first field. Kept values that are
  // all texts of one code page 874 type are also kept as a set of their
  // bytes, which a probe of that type looks up: such texts are equal
  // exactly when their bytes are.
  bool Contains(const TVTRVariant& value);
  // value OP ANY / ALL (rows): an empty result gives false for both.
  bool QuantifiedTest(TVTRExprOperator op, TVTRQuantifier quantifier, const TVTRVariant& value);
  // For IN searched through an index: an uncorrelated subquery runs unless
  // it ran, and its values are kept in memory (in no particular order);
  // false when it is correlated or they are too many to hold.
  bool HoldValues();
  // The values kept in memory, or nil: an IN against them runs no query, so
  // a stored table's filter may hold it. Shared, never changed: a search
  // that holds them keeps them as they are while the node runs on.
  TVTRKeyValueSet HeldValues() const;

  // Whether the subquery reads an outer row: it does until it builds
  // without any outer input, and is uncorrelated from then on.
  bool ReadsOuterRow();
  // For a node that outlives its statement's run (an UPDATE's SET value):
  // the kept result of the run goes, and the next run decides again whether
  // the subquery reads an outer row.
  void EndRun();

  bool Correlated() const { return correlated_; }
  // How many times subqueries have run in this process (a test hook).
  static int64_t RunCount();
  // How many values of an uncorrelated IN are held in memory at most
  // (100,000); tests lower it to reach the searched form.
  static size_t KeptValuesLimit();
  static void SetKeptValuesLimit(size_t limit);

 private:
  class Reading;
  // A new statement parsed from the remembered position; the lexer's own
  // position is kept.
  std::unique_ptr<TVTRSQLUnion> Reread();
  // The names the subquery takes from the outer node, each resolved to a
  // column of it that the node's inputs keep.
  void ResolveOuterNames(TVTRAO& ao);
  // What the subquery's runs take as their outer input.
  TVTRAO* OuterInput() const;
  // Runs the subquery unless its kept result answers; checks its shape
  // (20246, 20249, 20247).
  TVTRTable& Result();
  // A tree of the subquery with the outer input; whether every condition found a node.
  bool BuildsWith(TVTRAO* outer_ao, TVTRCursor* outer_cursor);
  void CheckShape(TVTRTable& result) const;
  // Frees the kept result and what was read from it.
  void ForgetResult();
  // The values of the kept result for IN, or an index to search them.
  void KeepValues(TVTRTable& result);
  // The set of texts, when the kept values are all texts of one type.
  void KeepTexts();
  struct ValueOrder {
    bool operator()(const TVTRVariant& a, const TVTRVariant& b) const;
  };
  enum class KeptValues : uint8_t { NotRead, Kept, Searched };
  // Whether a row's first field stands in the relation to the value (NULL
  // equal to NULL and before every value; case-sensitive).
  static bool Search(TVTRTable& result, TVTRExprOperator op, const TVTRVariant& value);

  bool one_column_;
  bool one_row_;
  const TVTRQueryContext& query_;
  TVTRLexer& lexer_;
  TVTRAO* outer_ao_ = nullptr;
  std::unique_ptr<TVTRAOOuterRow> outer_row_;  // over outer_ao_, for a correlated subquery
  TVTRCursor* outer_cursor_ = nullptr;
  const uint8_t* outer_buffer_ = nullptr;
  int32_t command_no_;
  int32_t token_no_;
  std::unique_ptr<TVTRSQLUnion> statement_;  // the run whose result is kept
  KeptValues kept_values_ = KeptValues::NotRead;
  TVTRKeyValueSet values_;  // the kept result's first fields, sorted, NULLs first
  // The kept texts' bytes when every kept value is a text of type text_type_
  // (bdtString or bdtFixedChar); bdtUnknown otherwise.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_set<std::string, TextHash, std::equal_to<>> texts_;
  TVTRBaseDataType text_type_ = bdtUnknown;
  bool cache_valid_ = false;
  bool cached_answer_ = false;
  TVTRVariant last_probe_;
  bool correlated_ = true;
};

// Appends the subqueries of the tree under `node` to `found`, in text order
// (not those inside another subquery, which that one's own text holds).
void CollectSubqueries(TVTRExprNode& node, std::vector<TVTRExprNodeSubquery*>& found);
