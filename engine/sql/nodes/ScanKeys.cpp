#include "engine/sql/nodes/ScanKeys.h"

#include "engine/sql/nodes/ExprNodeConst.h"
#include "engine/storage/base/Cursor.h"
#include "platform/rtl/TextCase.h"

TVTRExprNodeField* InnerField(TVTRExprNode& node) {
  TVTRExprNodeField* field = AsField(node);
  return field && !field->IsOuter() ? field : nullptr;
}

bool IsKeyValue(TVTRExprNode& node) {
  if (AsConstant(node)) return true;
  const TVTRExprNodeField* field = AsField(node);
  return field && field->IsOuter();
}

TVTRScanOperands FindScanOperands(TVTRExprNode& left, TVTRExprNode& right) {
  TVTRScanOperands operands;
  if (TVTRExprNodeField* field = InnerField(right)) {
    operands = {field, &left, true};
  } else if (TVTRExprNodeField* field = InnerField(left)) {
    operands = {field, &right, false};
  }
  if (operands.field && !IsKeyValue(*operands.key)) return {};
  return operands;
}

bool FieldIsIndexColumn(const TVTRExprNodeField& field, int32_t column, int32_t session_id,
                        const TVTRIndexDef& index) {
  if (column >= index.GetColumnCount()) return false;
  const TVTRCursor* cursor = field.BoundCursor();
  const std::string& name =
      cursor ? cursor->TableFieldDefs.GetFieldDef(field.TableFieldNo()).Name : field.FieldName();
  if (!SameText(name, index.GetColumn(column).FieldName)) return false;
  return column > 0 || !index.Temporary || index.OwnerSessionID == session_id;
}

std::string StoredIndexLedBy(const TVTRCursor& cursor, const TVTRFieldDef& field) {
  for (int32_t i = 0; i < cursor.IndexDefs.GetCount(); ++i) {
    const TVTRIndexDef& index = cursor.IndexDefs.GetIndexDef(i);
    if (index.Temporary || index.GetColumnCount() == 0) continue;
    const TVTRIndexColumn& column = index.GetColumn(0);
    if (SameText(column.FieldName, field.Name) && !column.CaseInsensitive) return index.Name;
  }
  return {};
}

void StartScanCondition(TVTRScanSearchCondition& condition, const TVTRExprNodeField& field,
                        const TVTRIndexDef& index) {
  TVTRCursor& cursor = *field.BoundCursor();
  uint8_t* key = cursor.AllocRecordBuffer();
  condition.SetOwnedKey(VTRBufferPtr(key), static_cast<uint32_t>(cursor.RecordBufferSize));
  cursor.InitRecord(key, false);
  condition.KeyFieldCount = 0;
  condition.IndexID = index.ObjectID;
  condition.Expression = nullptr;
  condition.FromExpression = true;
}

namespace {

// Writes the value into the key as AddKeyValue does and tells how the key
// stands against the value (a NULL is held exactly).
TVTRCompareResult WriteKeyValue(TVTRScanSearchCondition& condition, const TVTRExprNodeField& field,
                                const TVTRVariant& value) {
  const TVTRCursor& cursor = *field.BoundCursor();
  // A text of the field's own type is written as it is and compares equal to
  // itself: the key holds it whole, without the copy a conversion needs.
  const TVTRBaseDataType field_type = cursor.TableFieldDefs.GetFieldDef(field.TableFieldNo()).BaseType;
  if (value.IsString() && value.DataType() == field_type) {
    cursor.SetFieldFromValue(value, field.TableFieldNo(), true, condition.KeyBuffer());
    ++condition.KeyFieldCount;
    return crEqual;
  }
  // Written as the field's type; the copy keeps the node's value as it is
  // and becomes the value the key holds.
  TVTRVariant key_value(value);
  cursor.SetFieldValue(key_value, field.TableFieldNo(), true, condition.KeyBuffer());
  ++condition.KeyFieldCount;
  return value.IsNull() ? crEqual : key_value.Compare(value, {.raw_result = true});
}

}  // namespace

bool AddKeyValue(TVTRScanSearchCondition& condition, const TVTRExprNodeField& field, const TVTRVariant& value) {
  return WriteKeyValue(condition, field, value) == crEqual;
}

std::optional<int> AddBoundKeyValue(TVTRScanSearchCondition& condition, const TVTRExprNodeField& field,
                                    const TVTRVariant& value) {
  const TVTRCompareResult order = WriteKeyValue(condition, field, value);
  if (order == crEqual) return 0;
  // A date-time written into a DATE field keeps its day: no day lies between
  // that day's midnight and the moment.
  const TVTRBaseDataType field_type =
      field.BoundCursor()->TableFieldDefs.GetFieldDef(field.TableFieldNo()).BaseType;
  if (field_type != bdtDate || value.DataType() != bdtDateTime) return std::nullopt;
  if (order == crLess) return -1;
  if (order == crGreater) return 1;
  return std::nullopt;
}

bool KeySearchesField(TVTRExprNodeField& field, TVTRExprNode& key, const TVTRIndexDef& index,
                      int32_t column, bool case_insensitive, bool raw_null) {
  const TVTRBaseDataType field_type = field.BaseType();
  const bool text = IsStringBaseType(field_type);
  if (text && index.GetColumn(column).CaseInsensitive != case_insensitive) return false;
  if (text && field.GetDataSize() < key.GetDataSize()) return false;
  const TVTRVariant& value = key.GetValue();
  if (value.IsNull()) return !raw_null;
  return SameTypeFamily(field_type, value.DataType());
}

namespace {

int32_t TypeFamily(TVTRBaseDataType type) {
  if (IsStringBaseType(type)) return -1;
  if (IsNumericBaseType(type)) return -2;
  if (IsDateTimeBaseType(type)) return -3;
  return type;
}

}  // namespace

bool SameTypeFamily(TVTRBaseDataType field_type, TVTRBaseDataType value_type) {
  return TypeFamily(field_type) == TypeFamily(value_type);
}
