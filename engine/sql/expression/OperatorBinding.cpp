// An expression over the operator tree: binding to a node, pushing the
// conjuncts of a condition down the tree, and taking out join pairs.
#include "engine/sql/expression/SQLExpression.h"
#include "engine/sql/nodes/ExprNodeBoolean.h"
#include "engine/sql/nodes/ExprNodeField.h"
#include "engine/sql/operators/AO.h"
#include "engine/sql/operators/AOQueryPart.h"

namespace {

// The operand must be a field node: the result of AsField is dereferenced without a check.
void AppendFieldOf(TVTRExprNode& operand, TVTRFields& fields) {
  const TVTRExprNodeField& field = *AsField(operand);
  fields.Add({.TableName = field.TableName(), .FieldName = field.FieldName()});
}

// Operand 0 goes to the first list and operand 1 to the second, so pair k sits at position k in
// both lists.
void TakeJoinPair(TVTRExprNode& comparison, TVTRFields& first_fields, TVTRFields& second_fields) {
  AppendFieldOf(comparison.Operand(0), first_fields);
  AppendFieldOf(comparison.Operand(1), second_fields);
}

}  // namespace

void TVTRSQLExpression::AssignAO(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  if (!root_) return;
  root_->AssignAO(ao, outer_ao, outer_cursor);
  // Prepare follows the binding because it works on the node types that are now bound.
  root_->Prepare();
}

void TVTRSQLExpression::PushDown(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  if (!root_) return;
  // One query part describing the outside is built for the whole walk down the tree.
  TVTRAOQueryPart outside(*ao, outer_ao);
  PushDownTo(ao, outside, outer_cursor);
}

void TVTRSQLExpression::PushDownTo(TVTRAO* ao, TVTRAOQueryPart& outside, TVTRCursor* outer_cursor) {
  // The children of an outer join get nothing pushed down, so a condition above an outer join
  // stays above it.
  if (!ao->IsOuterJoin()) {
    // Children go first, so each conjunct settles on the deepest node that can evaluate it.
    if (ao->LeftNode()) PushDownTo(ao->LeftNode(), outside, outer_cursor);
    if (ao->RightNode()) PushDownTo(ao->RightNode(), outside, outer_cursor);
  }
  if (!root_) return;
  std::vector<TVTRExprNodePtr> taken;
  if (AsAnd(*root_)) {
    // The index moves on only when the operand stays; a taken operand shifts the next one into
    // place i.
    for (int32_t i = 0; i < root_->OperandCount();) {
      if (root_->Operand(i).CanEvaluateOn(ao, &outside, outer_cursor))
        taken.push_back(root_->TakeOperand(i));
      else
        ++i;
    }
    // An AND emptied of all its operands is dropped, so the expression becomes empty.
    if (root_->OperandCount() == 0) root_.reset();
  } else if (root_->CanEvaluateOn(ao, &outside, outer_cursor)) {
    taken.push_back(std::move(root_));
  }
  if (taken.empty()) return;
  TVTRExprNodePtr conjuncts;
  // A single conjunct becomes the filter as it is; two or more are wrapped in a new AND.
  if (taken.size() == 1) {
    conjuncts = std::move(taken.front());
  } else {
    conjuncts = std::make_unique<TVTRExprNodeBoolean>(eoAnd);
    for (TVTRExprNodePtr& conjunct : taken) conjuncts->AppendOperand(std::move(conjunct));
  }
  auto filter = std::make_unique<TVTRSQLExpression>(std::move(conjuncts));
  // The filter carries the parent's query and options.
  filter->query_ = query_;
  filter->options_ = options_;
  ao->SetFilter(std::move(filter));
}

int32_t TVTRSQLExpression::ExtractJoinFields(TVTRAO* left_ao, TVTRAO* right_ao, TVTRFields& first_fields,
                                             TVTRFields& second_fields) {
  if (!root_) return 0;
  if (!AsAnd(*root_)) {
    if (!root_->IsJoinCondition(left_ao, right_ao)) return 0;
    TakeJoinPair(*root_, first_fields, second_fields);
    root_.reset();
    return 1;
  }
  int32_t count = 0;
  for (int32_t i = 0; i < root_->OperandCount();) {
    if (!root_->Operand(i).IsJoinCondition(left_ao, right_ao)) {
      ++i;
      continue;
    }
    TakeJoinPair(root_->Operand(i), first_fields, second_fields);
    root_->TakeOperand(i);
    ++count;
  }
  // Like PushDownTo, an AND left with no operands is dropped, and the count tells how many pairs
  // were moved out.
  if (root_->OperandCount() == 0) root_.reset();
  return count;
}
