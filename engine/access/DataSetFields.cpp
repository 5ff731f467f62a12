// Field access of TVTRDataSet: values between the dataset layer's native
// forms and the record buffer, the calculated-field slots, and whole engine
// values for the SQL engine.
//
// Native forms against the engine's: a date is the engine's day number and
// a time its milliseconds, unchanged; a date-time is the engine's (day
// number, milliseconds) as day number × 86400000 + milliseconds in a double;
// a time stamp's native form is the engine's 8-byte date-time, which
// DataConvert turns into a TSQLTimeStamp. The integer arithmetic keeps every
// millisecond, before 1899 too.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/access/BlobStream.h"
#include "engine/access/DataSet.h"
#include "engine/foundation/DataTypes.h"
#include "engine/foundation/DateConversion.h"
#include "engine/foundation/VTRExcept.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/Field.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"

namespace {

bool IsCalculated(const TField* field) {
  return field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup;
}

bool WritableState(TDataSetState state) {
  switch (state) {
    case dsEdit:
    case dsInsert:
    case dsSetKey:
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc:
      return true;
    default:
      return false;
  }
}

// The engine's date-time image as the dataset layer's milliseconds.
double NativeDateTime(const TVTRTimeStamp& stamp) {
  // Widening the day to 64 bits before multiplying keeps large day numbers from overflowing. For
  // example, day 2 at 3,600,000 ms gives 2 × 86,400,000 + 3,600,000 = 176,400,000, and day -1 at
  // 43,200,000 ms gives -43,200,000.
  return static_cast<double>(static_cast<int64_t>(stamp.date) * kMSecsPerDay + stamp.time);
}

// Inverts NativeDateTime after rounding to the nearest millisecond, so the time part always falls
// in 0..86,399,999.
TVTRTimeStamp EngineDateTime(double milliseconds) {
  const int64_t total = std::llround(milliseconds);
  int64_t day = total / kMSecsPerDay;
  // Integer division truncates toward zero, so a negative total needs one day less. For example,
  // -43,200,000 divides to day 0 with remainder -43,200,000; the day becomes -1 and the time
  // -43,200,000 + 86,400,000 = 43,200,000.
  if (total % kMSecsPerDay < 0) --day;
  return {static_cast<int32_t>(day), static_cast<int32_t>(total - day * kMSecsPerDay)};
}

}  // namespace

// Returns false with no active dataset or no current record buffer. Calculated and lookup fields
// are read from the slot area at CalcFieldsOffset; other fields are read by the cursor at
// zero-based position FieldNo - 1.
bool TVTRDataSet::GetFieldData(TField* field, void* buffer) {
  const TRecordBuffer record = CurrentRecordBuffer();
  if (!Active() || record == nullptr) return false;
  const TVTRCursor& cursor = CheckedCursor(10050);
  if (IsCalculated(field)) return GetCalcFieldData(field, record + cursor.CalcFieldsOffset, buffer);
  if (!cursor.GetFieldData(field->FieldNo() - 1, buffer, record)) return false;
  // The cursor has left the engine's date-time image in the buffer; it is read first and then
  // overwritten in place with the native double. A null buffer skips this, and only the cursor's
  // answer is returned.
  if (buffer != nullptr && field->DataType() == ftDateTime) {
    const double native = NativeDateTime(ReadTimeStamp(buffer));
    std::memcpy(buffer, &native, sizeof native);
  }
  return true;
}

// With no active dataset or record it sets bytes to null and still returns true.
bool TVTRDataSet::LendFieldValue(TField* field, const char*& bytes, size_t& size) {
  const TRecordBuffer record = CurrentRecordBuffer();
  if (!Active() || record == nullptr) {
    bytes = nullptr;
    return true;
  }
  const TVTRCursor& cursor = CheckedCursor(10050);
  // A date-time's native form is converted from the engine's (GetFieldData).
  return !IsCalculated(field) && field->DataType() != ftDateTime &&
         cursor.LendFieldValue(field->FieldNo() - 1, record, bytes, size);
}

// Checks run in a fixed order before anything is written: state, key-field membership, cursor,
// then record buffer.
void TVTRDataSet::SetFieldData(TField* field, const void* buffer) {
  const TDataSetState state = State();
  if (!WritableState(state)) throw EVTRException(10007, "Dataset not in edit or insert mode");
  // In dsSetKey a field with a negative number is always refused. A field outside the active index
  // is refused only when the index list is non-empty, so with no index every other field is
  // accepted.
  if (state == dsSetKey && (field->FieldNo() < 0 || (!index_fields_.empty() && !GetIsIndexField(field))))
    throw EVTRException::CreateFmt(20019, "Field %s is not in the current index", field->DisplayName());
  const TVTRCursor& cursor = CheckedCursor(10051);
  const TRecordBuffer record = CurrentRecordBuffer();
  if (record == nullptr) throw EVTRException(10007, "Dataset not in edit or insert mode");
  if (IsCalculated(field)) {
    SetCalcFieldData(field, record + cursor.CalcFieldsOffset, buffer);
  } else {
    // Validation sees the native value, before any date-time conversion.
    field->Validate(buffer);
    // The engine image must live until cursor.SetFieldData below, because buffer is redirected to
    // it.
    uint8_t engine_date_time[kTimeStampSize];
    if (buffer != nullptr && field->DataType() == ftDateTime) {
      double native;
      std::memcpy(&native, buffer, sizeof native);
      WriteTimeStamp(EngineDateTime(native), engine_date_time);
      buffer = engine_date_time;
    }
    cursor.SetFieldData(field->FieldNo() - 1, buffer, record);
  }
  // Values written while calculating, filtering or in dsNewValue raise no field-change event.
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

// Only time stamps are handled here; every other type goes to TDataSet::DataConvert.
void TVTRDataSet::DataConvert(TField* field, const void* source, void* dest, bool to_native) {
  if (field->DataType() != ftTimeStamp) return TDataSet::DataConvert(field, source, dest, to_native);
  if (to_native) {
    const auto& value = *static_cast<const TSQLTimeStamp*>(source);
    const int32_t day = DateTimeToDayNumber(EncodeDate(value.Year, value.Month, value.Day));
    // Fractions are added as milliseconds. For example, 01:02:03 with fractions 4 gives
    // ((1·60+2)·60+3)·1000+4 = 3,723,004.
    const auto milliseconds =
        static_cast<int32_t>(((value.Hour * 60 + value.Minute) * 60 + value.Second) * 1000 + value.Fractions);
    WriteTimeStamp({day, milliseconds}, dest);
    return;
  }
  const TVTRTimeStamp stamp = ReadTimeStamp(source);
  int year, month, day;
  DecodeDate(DayNumberToDateTime(stamp.date), year, month, day);
  // Splits the milliseconds back into parts. For example, 3,723,004 gives 3723 s, so hour 1,
  // minute 62 % 60 = 2, second 3 and fractions 4.
  const int32_t seconds = stamp.time / 1000;
  *static_cast<TSQLTimeStamp*>(dest) = {static_cast<int16_t>(year),
                                        static_cast<uint16_t>(month),
                                        static_cast<uint16_t>(day),
                                        static_cast<uint16_t>(seconds / 3600),
                                        static_cast<uint16_t>(seconds / 60 % 60),
                                        static_cast<uint16_t>(seconds % 60),
                                        static_cast<uint32_t>(stamp.time % 1000)};
}

// Turns an engine field index into the dataset's TField, whose numbers start at 1.
TField* TVTRDataSet::VariantField(int32_t field_index, bool by_table_field) {
  int32_t visible = field_index;
  // With by_table_field the index is a table field number, matched against the cursor's FieldDefs;
  // the last match wins, and with no match the lookup uses number 0.
  if (by_table_field) {
    const TVTRFieldDefs& shown = cursor_->FieldDefs;
    visible = -1;
    for (int32_t i = 0; i < shown.GetCount(); ++i) {
      if (shown.GetFieldDef(i).FieldNo == field_index) visible = i;
    }
  }
  TField* field = Fields().FieldByNumber(visible + 1);
  // The message reports the index as passed in, not the mapped one.
  if (field == nullptr)
    throw EVTRException::CreateFmt(10005, "Invalid field number - FieldNo = %d, FieldCount = %d", field_index,
                                   FieldCount());
  return field;
}

void TVTRDataSet::GetFieldVariant(TVTRVariant& value, int32_t field_index, bool by_table_field) {
  TVTRCursor& cursor = CheckedCursor(10315);
  // Points the cursor at the dataset's current buffer before any read.
  cursor.CurrentRecord = CurrentRecordBuffer();
  const TVTRFieldDefs& defs = by_table_field ? cursor.TableFieldDefs : cursor.FieldDefs;
  // Indexes out of range and non-blob fields go straight to the cursor. Blobs are read whole
  // through a blob stream on the matching TField.
  if (field_index < 0 || field_index >= defs.GetCount() || !IsBlobBaseType(defs.GetFieldDef(field_index).BaseType))
    return cursor.GetFieldValue(value, field_index, by_table_field);
  const TVTRBaseDataType type = defs.GetFieldDef(field_index).BaseType;
  TVTRBLOBStream stream(VariantField(field_index, by_table_field), bmRead);
  std::vector<uint8_t> content(static_cast<size_t>(stream.Size()));
  stream.SetPosition(0);
  if (!content.empty()) stream.ReadBuffer(content.data(), static_cast<int32_t>(content.size()));
  // An empty blob becomes a cleared value of the field's base type rather than an empty buffer.
  if (content.empty()) {
    value.Clear(type);
  } else {
    value.SetBuffer(content.data(), static_cast<int32_t>(content.size()), type, TVTRBufferMode::Copy);
  }
}

void TVTRDataSet::SetFieldVariant(const TVTRVariant& value, int32_t field_index, bool by_table_field) {
  TVTRCursor& cursor = CheckedCursor(10316);
  const TVTRFieldDefs& defs = by_table_field ? cursor.TableFieldDefs : cursor.FieldDefs;
  // Blob-ness here is judged by the advanced DataType, whereas GetFieldVariant uses BaseType.
  const bool blob = field_index >= 0 && field_index < defs.GetCount() &&
                    IsBlobAdvancedType(defs.GetFieldDef(field_index).DataType);
  // A null value, even for a blob, is stored through the cursor in the current record. Only a
  // non-null blob goes through the stream.
  if (!blob || value.IsNull())
    return cursor.SetFieldFromValue(value, field_index, by_table_field, CurrentRecordBuffer());
  TVTRBLOBStream stream(VariantField(field_index, by_table_field), bmWrite);
  stream.WriteBuffer(value.Data(), value.Size());
}
