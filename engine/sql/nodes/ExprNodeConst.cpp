#include "engine/sql/nodes/ExprNodeConst.h"

#include <typeinfo>

#include "engine/sql/nodes/ExprNodeField.h"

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
  // constants and field references: those two answer without a search of the
  // class hierarchy (a field reference's class is final).
  const std::type_info& type = typeid(node);
  if (type == typeid(TVTRExprNodeConst)) return static_cast<TVTRExprNodeConst*>(&node);
  if (type == typeid(TVTRExprNodeField)) return nullptr;
  return dynamic_cast<TVTRExprNodeConst*>(&node);
}
