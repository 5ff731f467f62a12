#include "engine/sql/nodes/ExprNodeConst.h"

#include <typeinfo>

#include "engine/sql/nodes/ExprNodeField.h"
#include "engine/sql/nodes/ExprNodeParameter.h"

TVTRExprNodeConst::TVTRExprNodeConst(TVTRVariant value) : TVTRExprNode(eoNone) {
  result_ = std::move(value);
}

TVTRAdvancedDataType TVTRExprNodeConst::GetDataType() {
  return BaseTypeToAdvancedType(result_.DataType());
}

int32_t TVTRExprNodeConst::GetDataSize() {
  if (result_.IsNull() || !result_.IsString()) return 0;
  return result_.Size() - (result_.IsWideString() ? 2 : 1);
}

TVTRExprNodeConst* AsConstant(TVTRExprNode& node) {
  // The planner asks this of the operands of every comparison, mostly
  // constants, parameters and field references: those answer without a search
  // of the class hierarchy (the parameter's and field reference's classes are
  // final).
  const std::type_info& type = typeid(node);
  if (type == typeid(TVTRExprNodeConst)) return static_cast<TVTRExprNodeConst*>(&node);
  if (type == typeid(TVTRExprNodeField)) return nullptr;
  if (type == typeid(TVTRExprNodeParameter)) return static_cast<TVTRExprNodeParameter*>(&node);
  return dynamic_cast<TVTRExprNodeConst*>(&node);
}
