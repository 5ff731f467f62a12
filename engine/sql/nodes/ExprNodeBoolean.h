#pragma once
// The three-valued predicates: NOT, AND, OR, IN with a list or a subquery,
// EXISTS, BETWEEN, LIKE, IS NULL and their negations. The result is a
// logical value or NULL.
//   NOT (one operand), AND (any number), OR (two), IN (value, list values...
//   or a subquery), EXISTS (a subquery), BETWEEN (value, low, high), LIKE
//   (value, pattern), IS [NOT] NULL (one).
// IN gives NULL for a NULL value, and a NULL in its list or subquery
// matches nothing.
#include <optional>
#include <vector>

#include "engine/sql/nodes/ExprNode.h"
#include "engine/storage/base/Expression.h"

class TVTRExprNodeBoolean : public TVTRExprNode {
 public:
  // LIKE nodes match case-sensitively: pass false for them.
  explicit TVTRExprNodeBoolean(TVTRExprOperator op, bool case_insensitive = true);

  // Constants that BETWEEN and IN compare with a field are converted once to its type.
  void Prepare() override;
  // Another operator code raises 30116; LIKE of values that are not text 30120.
  TVTRVariant& GetValue() override;
  TVTRAdvancedDataType GetDataType() override { return adtLogical; }
  // IS NULL and IS NOT NULL of a field of the searched table give index
  // conditions: IS NULL an equality with NULL, IS NOT NULL the keys after NULL.
  // BETWEEN of such a field and two key values gives a range of the index's
  // first column, from the low bound to the high one. IN of such a field
  // and a subquery whose values are held in memory gives a key set of the
  // index's first column, one key per value, when each value is of the
  // field's own type and fits it (its key holds it exactly) and a text
  // column tells letter case apart, as IN does.
  bool CanUseIndex(int32_t column, TVTRScanComparison kind, int32_t session_id,
                   const TVTRIndexDef& index) override;
  void CollectScanConditions(TVTRScanSearchConditionArray& conditions, const TVTRIndexDef& index,
                             TVTRExpression& expression) override;
  void UpdateScanCondition(TVTRScanSearchCondition& condition, const TVTRIndexDef& index,
                           TVTRExpression& expression) override;
  // TVTRExpression::TextTest for a tree that is this node alone: a LIKE of a
  // text field with a pattern "%text%".
  std::optional<TVTRTextTest> TextTest();

 private:
  // nullopt stands for NULL.
  std::optional<bool> Evaluate();
  // AND (decisive false) and OR (decisive true): the first operand with the
  // decisive value decides; else NULL when an operand was NULL.
  std::optional<bool> EvaluateJunction(bool decisive);
  std::optional<bool> EvaluateIn();
  std::optional<bool> EvaluateBetween();
  std::optional<bool> EvaluateLike();
  bool BetweenCanUseIndex(int32_t column, int32_t session_id, const TVTRIndexDef& index);
  void CollectBetweenConditions(TVTRScanSearchConditionArray& conditions, const TVTRIndexDef& index,
                                TVTRExpression& expression);
  // The values of an IN that can search the index by its key set, or nil.
  TVTRKeyValueSet InKeyValues(int32_t column, int32_t session_id, const TVTRIndexDef& index);
  void CollectInConditions(TVTRScanSearchConditionArray& conditions, const TVTRIndexDef& index,
                           TVTRExpression& expression);
};

// The node as an AND node, or nil.
TVTRExprNodeBoolean* AsAnd(TVTRExprNode& node);
