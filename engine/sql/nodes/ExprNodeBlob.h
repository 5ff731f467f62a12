#pragma once
// MIMETOBIN: the bytes its string constant encodes in MIME Base64, as a STRING.
#include "engine/sql/nodes/ExprNode.h"

class TVTRExprNodeBlob : public TVTRExprNode {
 public:
  explicit TVTRExprNodeBlob(TVTRExprNodePtr text);

  TVTRVariant& GetValue() override;
  TVTRAdvancedDataType GetDataType() override { return adtString; }
  // The number of bytes the constant decodes to: every value's size.
  int32_t GetDataSize() override;
};
