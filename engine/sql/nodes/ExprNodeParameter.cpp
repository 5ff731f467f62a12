#include "engine/sql/nodes/ExprNodeParameter.h"

TVTRExprNodeParameter::TVTRExprNodeParameter(const TVTRVariant& bound)
    : TVTRExprNodeConst(bound), bound_(bound) {}

void ReloadParameters(TVTRExprNode& node) {
  if (auto* parameter = dynamic_cast<TVTRExprNodeParameter*>(&node)) parameter->Reload();
  for (int32_t i = 0; i < node.OperandCount(); ++i) ReloadParameters(node.Operand(i));
}
