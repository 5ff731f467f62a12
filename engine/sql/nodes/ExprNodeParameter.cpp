#include "engine/sql/nodes/ExprNodeParameter.h"

#include <typeinfo>

TVTRExprNodeParameter::TVTRExprNodeParameter(const TVTRVariant& bound)
    : TVTRExprNodeConst(bound), bound_(bound) {}

void ReloadParameters(TVTRExprNode& node) {
  if (AsParameter(node)) static_cast<TVTRExprNodeParameter&>(node).Reload();
  for (int32_t i = 0; i < node.OperandCount(); ++i) ReloadParameters(node.Operand(i));
}

const TVTRExprNodeParameter* AsParameter(const TVTRExprNode& node) {
  // The class is final: a type check finds its nodes without a cast's search.
  return typeid(node) == typeid(TVTRExprNodeParameter) ? static_cast<const TVTRExprNodeParameter*>(&node)
                                                         : nullptr;
}
