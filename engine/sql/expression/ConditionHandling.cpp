// Conditions as lists of conjuncts: flattening, putting conjuncts back, the
// index conditions the conjuncts offer, and select-list aliases.
#include <algorithm>

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/expression/SQLExpression.h"
#include "engine/sql/nodes/ExprNodeBoolean.h"
#include "engine/sql/nodes/ExprNodeComparison.h"

namespace {

bool IsIndexCandidate(const TVTRExprNode& node) {
  return node.Operator() == eoIsNull || node.Operator() == eoIsNotNull || node.Operator() == eoBetween ||
         node.Operator() == eoIn || dynamic_cast<const TVTRExprNodeComparison*>(&node) != nullptr;
}

// Calls `visit` with each comparison, BETWEEN, IN or IS [NOT] NULL node at the
// root or under root AND nodes, in order, until it returns true; whether it did.
template <typename Visit>
bool VisitCandidates(TVTRExprNode& node, const Visit& visit) {
  if (AsAnd(node)) {
    for (int32_t i = 0; i < node.OperandCount(); ++i)
      if (VisitCandidates(node.Operand(i), visit)) return true;
    return false;
  }
  return IsIndexCandidate(node) && visit(node);
}

}  // namespace

void TVTRSQLExpression::FlattenConjunction() {
  if (!root_ || !AsAnd(*root_)) return;
  // Operands appended at the end are examined in their turn.
  for (int32_t i = 0; i < root_->OperandCount();) {
    if (!AsAnd(root_->Operand(i))) {
      ++i;
      continue;
    }
    TVTRExprNodePtr nested = root_->TakeOperand(i);
    while (nested->OperandCount() > 0) root_->AppendOperand(nested->TakeOperand(0));
  }
}

void TVTRSQLExpression::AddConjuncts(TVTRSQLExpression& other) {
  TVTRExprNodePtr added = other.TakeRoot();
  if (!added) return;
  if (!root_) {
    root_ = std::move(added);
    return;
  }
  if (!AsAnd(*root_)) {
    auto conjunction = std::make_unique<TVTRExprNodeBoolean>(eoAnd);
    conjunction->AppendOperand(std::move(root_));
    root_ = std::move(conjunction);
  }
  root_->AppendOperand(std::move(added));
  FlattenConjunction();
}

void TVTRSQLExpression::MatchSelectList(std::span<const TVTRSelectListItem> items) {
  if (root_) root_->MatchSelectList(items);
}

void TVTRSQLExpression::AppendConjunct(TVTRExprNode* node) {
  TVTRExprNodePtr owned(node);
  if (root_)
    root_->AppendOperand(std::move(owned));
  else
    root_ = std::move(owned);
}

void TVTRSQLExpression::CollectScanConditions(const TVTRIndexDefs& index_defs,
                                              TVTRScanSearchConditionArray& conditions, int32_t session_id) {
  if (!root_) return;
  VisitCandidates(*root_, [&](TVTRExprNode& node) {
    for (int32_t i = 0; i < index_defs.GetCount(); ++i) {
      const TVTRIndexDef& index = index_defs.GetIndexDef(i);
      if (node.CanUseIndex(0, scNone, session_id, index)) node.CollectScanConditions(conditions, index, *this);
    }
    return false;
  });
}

bool TVTRSQLExpression::CanUseIndex(TVTRScanSearchCondition& condition, const TVTRIndexDef& index_def) {
  if (condition.KeyFieldCount >= index_def.GetColumnCount() || !root_) return false;
  return VisitCandidates(*root_, [&](TVTRExprNode& node) {
    // A node stands for one key column: an index that holds its field twice
    // (a sort on a column shown twice) is searched by the first. A node
    // covered twice would be detached and put back twice.
    if (std::ranges::find(condition.CoveredNodes, &node) != condition.CoveredNodes.end()) return false;
    if (!node.CanUseIndex(condition.KeyFieldCount, condition.Comparison, -1, index_def)) return false;
    node.UpdateScanCondition(condition, index_def, *this);
    return true;
  });
}

void TVTRSQLExpression::RemoveScanConditionNode(const TVTRScanSearchConditionArray& conditions, int32_t first,
                                                int32_t second) {
  for (const int32_t position : {first, second}) {
    if (position < 0) continue;
    const TVTRScanSearchCondition& condition = conditions.GetItem(position);
    for (size_t k = 0; k < condition.CoveredNodes.size(); ++k) {
      if (condition.CoveredExpressions[k] != this || !conditions.PlanDetaches(position, k, first, second)) continue;
      TVTRExprNode* node = condition.CoveredNodes[k];
      // The node is not freed: the caller appends it again after the scan.
      if (node == root_.get()) {
        (void)root_.release();
        continue;
      }
      const int32_t index = root_ ? root_->IndexOfOperand(node) : -1;
      if (index < 0) throw EVTRException(20059, "Invalid index No (IndexOf)");
      (void)root_->TakeOperand(index).release();
    }
  }
}
