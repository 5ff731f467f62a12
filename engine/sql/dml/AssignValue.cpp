#include "engine/sql/dml/AssignValue.h"

#include "engine/access/DataSet.h"
#include "engine/foundation/VTRExcept.h"

void AssignValueToField(const TVTRVariant* value, TVTRDataSet& dataset, int32_t field_index) {
  if (value == nullptr) throw EVTRException(30359, "Value is Null");
  const TVTRBaseDataType field_type = dataset.Handle()->FieldDefs.GetFieldDef(field_index).BaseType;
  // NULL, and any value of a field other than a BLOB or memo, goes in converted to the field's type.
  if (value->IsNull() || !IsBlobBaseType(field_type))
    return dataset.SetFieldVariant(*value, field_index, false);
  int32_t size = value->Size();
  if (field_type == bdtMemo && value->IsString() && !value->IsWideString() && size > 0) --size;
  TVTRVariant stored(field_type);
  stored.SetBuffer(value->Data(), size, field_type, TVTRBufferMode::Borrow);
  dataset.SetFieldVariant(stored, field_index, false);
}

bool TakesValuesInRecord(const TVTRFieldDef& field) {
  return !IsBlobBaseType(field.BaseType) && !IsBlobAdvancedType(field.DataType);
}
