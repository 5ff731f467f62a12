/*
 * Decodes its one text operand from MIME Base64 into a STRING result on each evaluation.
 * GetDataSize evaluates the node as well, so the size it reports is the byte count of the decoded
 * value.
 */
#include "engine/sql/nodes/ExprNodeBlob.h"

#include "engine/foundation/cipher/StringFormatHex.h"
#include "engine/sql/nodes/TextValues.h"

TVTRExprNodeBlob::TVTRExprNodeBlob(TVTRExprNodePtr text) : TVTRExprNode(eoMimeToBin) {
  AppendOperand(std::move(text));
}

TVTRVariant& TVTRExprNodeBlob::GetValue() {
  const TVTRVariant& text = Operand(0).GetValue();
  SetTextValue(result_, TStringFormat_MIME64().DecodeText(text.GetAsString()));
  return result_;
}

int32_t TVTRExprNodeBlob::GetDataSize() {
  const TVTRVariant& bytes = GetValue();
  return bytes.IsNull() ? 0 : bytes.GetStringLength();
}
