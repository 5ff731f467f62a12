/*
 * Implements the part of TVTRCursor that needs no table: field access, buffer sizing and
 * allocation, projection, and the index, range and filter setters. The field accessors here go
 * through ResolveField, which maps a cursor field number through FieldDefs to its TableFieldDefs
 * entry and checks both numbers, raising a coded exception when either is out of range. Values are
 * read and written at each field's MemoryOffset in a record buffer. Writers end in
 * WriteValueBytes, which copies the value, zero-pads the field and clears its null bit, while NULL
 * only sets the bit. Setting a range, a filter or another index empties RecordBitmap.
 */
#include "engine/storage/base/Cursor.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRMemory.h"
#include "engine/foundation/VTRTypes.h"
#include "engine/foundation/ValueConversion.h"
#include "engine/storage/base/RecordFields.h"
#include "platform/rtl/TextCase.h"

namespace {

constexpr const char* kInvalidFieldNumber = "Invalid field number - FieldNo = %d, FieldCount = %d";

// Valid numbers run from 0 to count - 1. For example, with 3 fields, number 3 raises the caller's
// code.
void CheckFieldNo(int32_t field_no, const TVTRFieldDefs& defs, int32_t code) {
  if (field_no < 0 || field_no >= defs.GetCount())
    throw EVTRException::CreateFmt(code, kInvalidFieldNumber, field_no, defs.GetCount());
}

}  // namespace

void TVTRCursor::RenameField(std::string_view old_name, std::string_view new_name) {
  TVTRFieldDef* field = TableFieldDefs.GetFieldDefByName(old_name);
  if (!field) throw EVTRException::CreateFmt(30345, "Field '%s' not found", old_name);
  // A new name equal to the old one is found too, and raises 30346.
  if (TableFieldDefs.IndexOf(new_name) >= 0)
    throw EVTRException::CreateFmt(30346, "Cannot rename field '%s'. Field '%s' already exists", old_name,
                                   new_name);
  // A longer name is cut to kMaxShortStringLength characters.
  field->Name = new_name.substr(0, kMaxShortStringLength);
  TableFieldDefs.Touch();
}

void TVTRCursor::FreeRecordBuffer(uint8_t*& record) {
  EngineMemoryManager().FreeAndNillMem(record);
}

void TVTRCursor::SetIndexName(std::string_view index_name) {
  IndexName = index_name;
  const TVTRIndexDef* index = IndexDefs.GetIndexDefByName(index_name);
  // An unknown name gives -1, the same as no index, while IndexName keeps the given text.
  const int32_t index_id = index ? index->ObjectID : -1;
  // The bitmap's positions belong to the order it was filled in.
  if (index_id != IndexID) ClearRecordBitmap();
  IndexID = index_id;
}

const TVTRFieldDef& TVTRCursor::ResolveField(int32_t field_no, bool by_table_field, int32_t table_code,
                                             int32_t cursor_code, int32_t& table_field_no) const {
  // With by_table_field, the number counts TableFieldDefs directly. Otherwise it counts FieldDefs
  // and is mapped through the entry's FieldNo. For example, a projection [c, a] over table [a, b,
  // c] maps 0 to table field 2.
  if (by_table_field) {
    CheckFieldNo(field_no, TableFieldDefs, table_code);
    table_field_no = field_no;
  } else {
    CheckFieldNo(field_no, FieldDefs, cursor_code);
    table_field_no = FieldDefs.GetFieldDef(field_no).FieldNo;
    CheckFieldNo(table_field_no, TableFieldDefs, cursor_code);
  }
  return TableFieldDefs.GetFieldDef(table_field_no);
}

bool TVTRCursor::GetFieldData(int32_t field_no, void* destination, const uint8_t* record) const {
  int32_t table_field_no;
  const TVTRFieldDef& field = ResolveField(field_no, false, 10005, 10005, table_field_no);
  return ReadFieldValue(field, table_field_no, destination, record);
}

bool TVTRCursor::LendFieldValue(int32_t field_no, const uint8_t* record, const char*& bytes,
                                size_t& size) const {
  int32_t table_field_no;
  const TVTRFieldDef& field = ResolveField(field_no, false, 10005, 10005, table_field_no);
  return LendStoredValue(field, table_field_no, record, bytes, size);
}

void TVTRCursor::SetFieldData(int32_t field_no, const void* source, uint8_t* record) const {
  int32_t table_field_no;
  const TVTRFieldDef& field = ResolveField(field_no, false, 10006, 10006, table_field_no);
  WriteFieldValue(field, table_field_no, source, record);
}

void TVTRCursor::GetFieldValue(TVTRVariant& value, int32_t field_no, bool by_table_field) const {
  int32_t table_field_no;
  const TVTRFieldDef& field = ResolveField(field_no, by_table_field, 20191, 10317, table_field_no);
  // When the null bit is set, the value is cleared to the field's type. Otherwise MemoryDataSize
  // bytes are copied out of CurrentRecord.
  if (GetBufferBit(table_field_no, CurrentRecord))
    value.Clear(field.BaseType);
  else
    value.SetBuffer(CurrentRecord + field.MemoryOffset, field.MemoryDataSize, field.BaseType,
                    TVTRBufferMode::Copy);
}

void TVTRCursor::SetFieldValue(TVTRVariant& value, int32_t field_no, bool by_table_field,
                               uint8_t* record) const {
  int32_t table_field_no;
  const TVTRFieldDef& field = ResolveField(field_no, by_table_field, 20192, 20193, table_field_no);
  // The caller's variant changes type here; a NULL is left uncast.
  if (!value.IsNull()) value.CastTo(field.BaseType);
  WriteVariant(field, table_field_no, value, record);
}

void TVTRCursor::SetFieldFromValue(const TVTRVariant& value, int32_t field_no, bool by_table_field,
                                   uint8_t* record) const {
  int32_t table_field_no;
  const TVTRFieldDef& field = ResolveField(field_no, by_table_field, 20192, 20193, table_field_no);
  // A NULL, or a value of the field's type, is written directly. Any other value goes through a
  // conversion that leaves `value` unchanged.
  if (value.IsNull() || value.DataType() == field.BaseType)
    return WriteVariant(field, table_field_no, value, record);
  WriteConvertedValue(field, table_field_no, value, record);
}

int32_t TVTRCursor::TableFieldNo(int32_t field_no) const {
  int32_t table_field_no;
  // The resolution is done only for its range checks and the mapped number.
  ResolveField(field_no, false, 10317, 10317, table_field_no);
  return table_field_no;
}

void TVTRCursor::WriteConvertedValue(const TVTRFieldDef& field, int32_t table_field_no, const TVTRVariant& value,
                                     uint8_t* record) const {
  // A fixed-size type is converted into a stack buffer. Other types are converted in a copied
  // variant.
  if (HasFixedValueSize(field.BaseType)) {
    uint8_t converted[kLargestFixedValueSize];
    const int32_t size = ConvertFixedValue(value.Data(), value.Size(), value.DataType(), field.BaseType, converted);
    return WriteValueBytes(field, table_field_no, converted, size, record);
  }
  TVTRVariant converted;
  converted.Assign(value, false);
  converted.CastTo(field.BaseType);
  WriteVariant(field, table_field_no, converted, record);
}

void TVTRCursor::WriteVariant(const TVTRFieldDef& field, int32_t table_field_no, const TVTRVariant& value,
                              uint8_t* record) const {
  if (value.IsNull()) {
    // Only the null bit is set; the field's data bytes are left as they were.
    SetBufferBit(true, table_field_no, record ? record : CurrentRecord);
    return;
  }
  WriteValueBytes(field, table_field_no, value.Data(), value.Size(), record);
}

// Scans the first min(size, MemoryDataSize) bytes in steps of 1, or 2 for wide text, for a zero
// terminator, and answers its end. For example, a 10-byte narrow field given 20 bytes "abc\0..."
// answers 4. A wide text needs an aligned pair of zero bytes.
int32_t TVTRCursor::FittingTextSize(const TVTRFieldDef& field, const uint8_t* data, int32_t size) {
  if (IsStringBaseType(field.BaseType)) {
    const int32_t unit = IsWideStringBaseType(field.BaseType) ? 2 : 1;
    const int32_t room = std::min(size, field.MemoryDataSize);
    for (int32_t at = 0; at + unit <= room; at += unit)
      if (data[at] == 0 && (unit == 1 || data[at + 1] == 0)) return at + unit;
  }
  throw EVTRException(20056, "Buffer size exceeded");
}

uint8_t* TVTRCursor::AllocRecordBuffer() const {
  return static_cast<uint8_t*>(EngineMemoryManager().AllocMem(RecordBufferSize));
}

uint8_t* TVTRCursor::AllocKeyBuffer() const {
  return static_cast<uint8_t*>(EngineMemoryManager().GetMem(KeyBufferSize));
}

void TVTRCursor::InitRecordBuffer(uint8_t* buffer) {
  // KeyBufferSize is RecordSize plus kKeyTrailerSize, so in a record buffer the zeroed part stops
  // kRecordTrailerSize - kKeyTrailerSize bytes before its end.
  std::memset(buffer, 0, KeyBufferSize);
  InitRecord(buffer, false);
}

void TVTRCursor::CalcSizeFields() {
  const int32_t count = TableFieldDefs.GetCount();
  // The null flags fill the bytes before the first field, so the first field's offset is their
  // size. If the last field has offset 40 and size 8, RecordSize is 48 and KeyBufferSize is 48 +
  // kKeyTrailerSize.
  NullFlagsSize = count == 0 ? 0 : TableFieldDefs.GetFieldDef(0).MemoryOffset;
  if (count == 0) {
    RecordSize = 0;
  } else {
    const TVTRFieldDef& last = TableFieldDefs.GetFieldDef(count - 1);
    RecordSize = last.MemoryOffset + last.MemoryDataSize;
  }
  RecordBufferSize = RecordSize + kRecordTrailerSize;
  RecordCompareSize = RecordBufferSize;
  CalcFieldsOffset = RecordBufferSize;
  KeyBufferSize = RecordSize + kKeyTrailerSize;
}

void TVTRCursor::RestorePosition(const TVTRCursorPosition& position) {
  // Only the flags and the record ID return; CurrentRecord is not read again.
  Bof = position.Bof;
  Eof = position.Eof;
  CurrentRecordID = position.CurrentRecordID;
}

void TVTRCursor::ClearRecordBitmap() {
  if (RecordBitmap) RecordBitmap->Reset();
}

void TVTRCursor::SetProjection(const TStringList& field_names, const TStringList& output_names) {
  if (field_names.Count() != output_names.Count())
    throw EVTRException::CreateFmt(10321, "Error - different lists length. L1 = %d, L2 = %d",
                                   field_names.Count(), output_names.Count());
  if (field_names.Count() == 0)
    throw EVTRException(10322, "No fields were specified while setting projection");
  // A refused projection leaves the visible fields as they were.
  for (int32_t i = 0; i < field_names.Count(); ++i) {
    if (TableFieldDefs.IndexOf(field_names[i]) < 0)
      throw EVTRException::CreateFmt(10323, "Cannot find field %s", field_names[i]);
  }
  FieldDefs.Clear();
  for (int32_t i = 0; i < field_names.Count(); ++i) {
    const int32_t source = TableFieldDefs.IndexOf(field_names[i]);
    TVTRFieldDef& entry = FieldDefs.AddFieldDef();
    entry.Assign(TableFieldDefs.GetFieldDef(source));
    // FieldNo points back to the table field, which is how ResolveField maps cursor numbers.
    entry.FieldNo = source;
    // An empty output name keeps the table field's name copied by Assign.
    if (output_names[i].empty()) continue;
    // Only entries before i are compared, and case is ignored.
    const auto taken = [&](const std::string& name) {
      for (int32_t j = 0; j < i; ++j)
        if (SameText(FieldDefs.GetFieldDef(j).Name, name)) return true;
      return false;
    };
    std::string name = output_names[i];
    // Output names "x", "x", "x" become "x", "x_1" and "x_2".
    for (int32_t suffix = 1; taken(name) && suffix <= field_names.Count(); ++suffix)
      name = output_names[i] + "_" + std::to_string(suffix);
    entry.Name = name.substr(0, kMaxShortStringLength);
  }
}

void TVTRCursor::SetRange(uint8_t* low_key, uint8_t* high_key, int32_t low_field_count,
                          int32_t high_field_count, bool low_exclusive, bool high_exclusive) {
  // Only the pointers are kept, so the keys must outlive the range.
  RangeLowKey = low_key;
  RangeHighKey = high_key;
  RangeLowFieldCount = low_field_count;
  RangeHighFieldCount = high_field_count;
  RangeLowExclusive = low_exclusive;
  RangeHighExclusive = high_exclusive;
  ClearRecordBitmap();
}

void TVTRCursor::CancelRange() {
  RangeLowKey = nullptr;
  RangeHighKey = nullptr;
  ClearRecordBitmap();
}

void TVTRCursor::SetFilterExpression(TVTRExpression* expression, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  SearchExpression = expression;
  // A nil expression removes the search condition; a non-nil one is bound to this cursor and to
  // the outer node and cursor.
  if (expression) expression->AssignCursor(*this, outer_ao, outer_cursor);
  ClearRecordBitmap();
}
