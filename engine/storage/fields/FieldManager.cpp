/*
 * Turns a table's field definitions into the tables that record conversion and autoincrement need.
 * DefineFields or LoadMetadata installs the definitions, then CalcOffsets builds the copy runs
 * (null flags plus merged field stretches) that MemoryToDiskRecord, DiskToMemoryRecord and
 * RecordsEqual walk with memcpy and memcmp. InitAutoincValues resets one counter per field. For a
 * new record, ApplyDefaults fills its defaults and ApplyAutoincs fills its autoincrement fields.
 * The counters in AutoincValues are advanced by GetNextAutoincValue, and each value drawn or
 * raised is mirrored into a per-session named object. The runs hold copies of offsets, so
 * CalcOffsets must run again after any change to FieldDefs.
 */
#include "engine/storage/fields/FieldManager.h"

#include <cstring>
#include <limits>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRTypes.h"
#include "engine/storage/pager/ByteOrder.h"

namespace {

// Inclusive bounds of the integers a field's base type can hold.
struct ValueRange {
  int64_t min;
  int64_t max;
};

// The values a field of the base type can hold; the whole 64-bit range for
// types that are not integers.
ValueRange RangeOfType(TVTRBaseDataType type) {
  // bdtLargeInt and every non-integer type fall to the default case, the full int64_t range.
  switch (type) {
    case bdtShortInt:
      return {std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()};
    case bdtSmallInt:
      return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    case bdtInteger:
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    case bdtByte:
      return {0, std::numeric_limits<uint8_t>::max()};
    case bdtWord:
      return {0, std::numeric_limits<uint16_t>::max()};
    case bdtCardinal:
      return {0, std::numeric_limits<uint32_t>::max()};
    default:
      return {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  }
}

bool IsSignedIntegerType(TVTRBaseDataType type) {
  return type == bdtShortInt || type == bdtSmallInt || type == bdtInteger || type == bdtLargeInt;
}

// The integer a field holds: `size` little-endian bytes, sign-extended for
// the signed types.
int64_t ReadInteger(const uint8_t* field, int32_t size, TVTRBaseDataType type) {
  uint64_t value = 0;
  // Builds the value from the highest byte down, so bytes {0x34, 0x12} with size 2 give 0x1234.
  for (int32_t i = size - 1; i >= 0; --i) value = value << 8 | field[i];
  // Sign-extends when the top stored bit is set. For example, size 1 with byte 0xFF sets bits 8
  // and up, giving -1. Size 8 is skipped because a shift by 64 would be undefined.
  if (IsSignedIntegerType(type) && size < 8 && (value >> (8 * size - 1)) & 1)
    value |= ~uint64_t{0} << (8 * size);
  return static_cast<int64_t>(value);
}

void WriteInteger(uint8_t* field, int32_t size, int64_t value) {
  // Stores the low `size` bytes little-endian; any higher bits of `value` are dropped.
  for (int32_t i = 0; i < size; ++i) field[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

bool IsNull(const uint8_t* record, int32_t field_no) {
  // A set flag bit means the field is null.
  return GetBufferBit(field_no, record);
}

[[noreturn]] void RaiseInvalidCounters() {
  throw EVTRException(20164, "Invalid table header data");
}

}  // namespace

void TVTRBaseFieldManager::DefineFields(const TVTRFieldDefs& defs) {
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    const TVTRFieldDef& field = defs.GetFieldDef(i);
    // Every default is checked before Assign, so a too-long default leaves the old definitions and
    // layout in place.
    if (!field.DefaultValue.IsNull() && field.DefaultValue.Size() > field.MemoryDataSize)
      throw EVTRException(20056, "Buffer size exceeded");
  }
  FieldDefs.Assign(defs);
  CalcOffsets();
  InitAutoincValues();
}

void TVTRBaseFieldManager::LoadMetadata(TStream& stream) {
  FieldDefs.LoadFromStream(stream);
  CalcOffsets();
  InitAutoincValues();
}

void TVTRBaseFieldManager::CalcOffsets() {
  // FieldDefs fills MemoryOffset and DiskOffset first; the runs below are read from them.
  FieldDefs.CalcOffsets();
  const int32_t flag_bytes = FieldDefs.GetNullFlagsSize();
  copy_runs_.clear();
  // The null flags occupy offset 0 in both layouts, so they form the first run.
  if (flag_bytes > 0) copy_runs_.push_back({0, 0, flag_bytes});
  runs_cover_record_ = true;
  first_blob_field_ = -1;
  autoinc_fields_.clear();
  for (int32_t i = 0; i < FieldDefs.GetCount(); ++i) {
    const TVTRFieldDef& field = FieldDefs.GetFieldDef(i);
    if (first_blob_field_ < 0 && IsBlobBaseType(field.BaseType)) first_blob_field_ = i;
    if (IsAutoincAdvancedType(field.DataType)) autoinc_fields_.push_back(i);
    // A field that starts exactly where the last run ends in both layouts extends that run. For
    // example, run {0,0,1} followed by a 4-byte field at memory 1, disk 1 becomes {0,0,5}. A BLOB
    // field adds only its DiskDataSize of 6 bytes, so the next field, 10 bytes on in memory but
    // only 6 on disk, starts a new run.
    CopyRun& last = copy_runs_.back();
    if (last.memory_offset + last.length == field.MemoryOffset &&
        last.disk_offset + last.length == field.DiskOffset)
      last.length += field.DiskDataSize;
    else
      copy_runs_.push_back({field.MemoryOffset, field.DiskOffset, field.DiskDataSize});
    // Any field with a smaller stored part leaves record-buffer bytes outside the runs;
    // DiskToMemoryRecord must then zero them.
    runs_cover_record_ = runs_cover_record_ && field.DiskDataSize == field.MemoryDataSize;
  }
  // Kept so DiskToMemoryRecord knows how many bytes to clear.
  record_buffer_size_ = FieldDefs.GetRecordBufferSize();
}

void TVTRBaseFieldManager::InitAutoincValues() {
  // One entry per field, not only per autoincrement field, so the vector is indexed by field
  // number.
  AutoincValues.assign(FieldDefs.GetCount(), 0);
  for (int32_t i = 0; i < FieldDefs.GetCount(); ++i) {
    const TVTRFieldDef& field = FieldDefs.GetFieldDef(i);
    if (IsAutoincAdvancedType(field.DataType)) AutoincValues[i] = field.AutoincInitialValue;
  }
}

int32_t TVTRBaseFieldManager::GetAutoincValuesSize() const {
  // For example, 3 counters take 4 + 8 × 3 = 28 bytes.
  return kAutoincCountSize + kAutoincValueSize * static_cast<int32_t>(AutoincValues.size());
}

void TVTRBaseFieldManager::SaveAutoincValues(std::span<uint8_t> buffer, int32_t& offset) const {
  // Computed in int64_t so that offset plus the image size cannot overflow int32_t.
  if (offset < 0 || int64_t{offset} + GetAutoincValuesSize() > static_cast<int64_t>(buffer.size()))
    RaiseInvalidCounters();
  uint8_t* p = buffer.data() + offset;
  StoreI32(p, static_cast<int32_t>(AutoincValues.size()));
  p += kAutoincCountSize;
  for (int64_t value : AutoincValues) {
    StoreU64(p, static_cast<uint64_t>(value));
    p += kAutoincValueSize;
  }
  offset += GetAutoincValuesSize();
}

void TVTRBaseFieldManager::LoadAutoincValues(std::span<const uint8_t> buffer, int32_t& offset) {
  // A negative offset makes `left` larger than the buffer; the next line rejects it.
  const int64_t left = static_cast<int64_t>(buffer.size()) - offset;
  if (offset < 0 || left < kAutoincCountSize) RaiseInvalidCounters();
  const uint8_t* p = buffer.data() + offset;
  const int32_t count = LoadI32(p);
  // The count is checked against the remaining bytes before resizing, so the vector never grows
  // beyond what the buffer holds.
  if (count < 0 || kAutoincCountSize + int64_t{kAutoincValueSize} * count > left) RaiseInvalidCounters();
  p += kAutoincCountSize;
  // The stored count replaces the field-based size; a field number past it later raises 30403 in
  // CheckFieldNo.
  AutoincValues.resize(count);
  for (int64_t& value : AutoincValues) {
    value = static_cast<int64_t>(LoadU64(p));
    p += kAutoincValueSize;
  }
  // The size used here comes from the count just read.
  offset += GetAutoincValuesSize();
}

void TVTRBaseFieldManager::MemoryToDiskRecord(const uint8_t* record, uint8_t* stored) const {
  // Only bytes inside the runs are written; for BLOB fields, only the reference is stored.
  for (const CopyRun& run : copy_runs_)
    std::memcpy(stored + run.disk_offset, record + run.memory_offset, run.length);
}

void TVTRBaseFieldManager::DiskToMemoryRecord(const uint8_t* stored, uint8_t* record) const {
  // The memory layout has bytes that no run fills, such as BLOB bookkeeping; they are zeroed
  // rather than left stale.
  if (!runs_cover_record_) std::memset(record, 0, static_cast<size_t>(record_buffer_size_));
  for (const CopyRun& run : copy_runs_)
    std::memcpy(record + run.memory_offset, stored + run.disk_offset, run.length);
}

bool TVTRBaseFieldManager::StoredAsInMemory(std::span<const int32_t> field_nos) const {
  for (const int32_t field_no : field_nos) {
    // Unknown field numbers answer false instead of raising.
    if (field_no < 0 || field_no >= FieldDefs.GetCount()) return false;
    const TVTRFieldDef& field = FieldDefs.GetFieldDef(field_no);
    if (field.DiskOffset != field.MemoryOffset || field.DiskDataSize != field.MemoryDataSize) return false;
  }
  return true;
}

bool TVTRBaseFieldManager::RecordsEqual(const uint8_t* a, const uint8_t* b) const {
  // Both records are compared at memory offsets over the run lengths; bytes outside the runs are
  // not compared.
  for (const CopyRun& run : copy_runs_)
    if (std::memcmp(a + run.memory_offset, b + run.memory_offset, run.length) != 0) return false;
  return true;
}

bool TVTRBaseFieldManager::HasBlobFields() const {
  // Only the first BLOB field's block size is checked.
  if (first_blob_field_ < 0) return false;
  const TVTRFieldDef& field = FieldDefs.GetFieldDef(first_blob_field_);
  if (field.BlobBlockSize <= 0)
    throw EVTRException::CreateFmt(10421, "BLOB block size should be > 0 for field %s", field.Name);
  return true;
}

void TVTRBaseFieldManager::ApplyDefaults(uint8_t* record) const {
  for (int32_t i = 0; i < FieldDefs.GetCount(); ++i) {
    const TVTRFieldDef& field = FieldDefs.GetFieldDef(i);
    if (field.DefaultValue.IsNull()) continue;
    field.DefaultValue.CopyToBuffer(record + field.MemoryOffset, field.MemoryDataSize);
    // Clearing the flag marks the field as not null.
    SetBufferBit(false, i, record);
  }
}

void TVTRBaseFieldManager::ApplyAutoincs(TVTRBaseSession& session, uint8_t* record) {
  // Walks the list cached by CalcOffsets instead of every field.
  for (const int32_t i : autoinc_fields_) {
    const TVTRFieldDef& field = FieldDefs.GetFieldDef(i);
    uint8_t* data = record + field.MemoryOffset;
    // A null field gets a drawn value, which is also remembered in the session.
    if (IsNull(record, i)) {
      WriteInteger(data, field.MemoryDataSize, NextAutoincValue(session, i));
      SetBufferBit(false, i, record);
    } else {
      // A value given by the caller raises the counter, so later drawn values pass it.
      UpdateAutoincIfGreater(session, i, ReadInteger(data, field.MemoryDataSize, field.BaseType));
    }
  }
}

int64_t TVTRBaseFieldManager::GetNextAutoincValue(int32_t field_no) {
  CheckFieldNo(field_no);
  const TVTRFieldDef& field = FieldDefs.GetFieldDef(field_no);
  const ValueRange range = RangeOfType(field.BaseType);
  // A step of 0 is treated as 1.
  const int64_t step = field.AutoincIncrement == 0 ? 1 : field.AutoincIncrement;
  int64_t& counter = AutoincValues[field_no];
  int64_t next;
  // An addition that overflows int64_t counts as exceeding, and the counter is left unchanged.
  bool exceeded = __builtin_add_overflow(counter, step, &next);
  if (!exceeded) {
    // The counter is stored before the limit check, so a non-cycling field stays past its limit
    // and every later call raises again.
    counter = next;
    // An AutoincMaxValue of 0 means no maximum beyond the type's range. Example: a ShortInt field
    // at 127 with step 1 gives 128, which is above the 127 maximum, so it exceeds.
    exceeded =
        (field.AutoincMaxValue != 0 && next > field.AutoincMaxValue) || next < range.min || next > range.max;
  }
  if (exceeded) {
    const int64_t restart = field.AutoincMinValue;
    // The restart value must itself fit the type, or the call raises even for a cycling field.
    if (!field.AutoincCycled || restart < range.min || restart > range.max)
      throw EVTRException::CreateFmt(20160, "Autoinc max value exceeded for field '%s'", field.Name);
    counter = restart;
  }
  // After a restart, the value returned is AutoincMinValue itself, not AutoincMinValue plus the
  // step.
  return counter;
}

int64_t TVTRBaseFieldManager::NextAutoincValue(TVTRBaseSession& session, int32_t field_no) {
  const int64_t value = GetNextAutoincValue(field_no);
  RememberLastValue(session, field_no, value);
  return value;
}

int64_t TVTRBaseFieldManager::GetLastAutoincValue(const TVTRBaseSession& session, int32_t field_no) const {
  CheckFieldNo(field_no);
  const TVTRFieldDef& field = FieldDefs.GetFieldDef(field_no);
  // The session keeps the last value as a named object keyed by the field's ObjectID.
  const auto* last =
      dynamic_cast<const TVTRSessionNamedObjectSequenceValue*>(session.FindNamedObjectByID(field.ObjectID));
  if (!last)
    throw EVTRException::CreateFmt(
        30012, "No SequenceLastValue in session for sequence '%s'. Call GetNextVal first", field.Name);
  return last->LastValue;
}

void TVTRBaseFieldManager::UpdateAutoincIfGreater(TVTRBaseSession& session, int32_t field_no, int64_t value) {
  CheckFieldNo(field_no);
  // An equal or smaller value changes neither the counter nor the session.
  if (value <= AutoincValues[field_no]) return;
  AutoincValues[field_no] = value;
  RememberLastValue(session, field_no, value);
}

void TVTRBaseFieldManager::CheckFieldNo(int32_t field_no) const {
  // 30402 covers numbers outside the field list; 30403 covers counters that a loaded image left
  // short.
  if (field_no < 0 || field_no >= FieldDefs.GetCount())
    throw EVTRException::CreateFmt(30402, "Field #%d not found", field_no);
  if (field_no >= static_cast<int32_t>(AutoincValues.size()))
    throw EVTRException::CreateFmt(30403, "Field #%d not found", field_no);
}

void TVTRBaseFieldManager::RememberLastValue(TVTRBaseSession& session, int32_t field_no,
                                             int64_t value) const {
  const int32_t object_id = FieldDefs.GetFieldDef(field_no).ObjectID;
  // The field's last value so far is overwritten where it stands.
  if (auto* kept = dynamic_cast<TVTRSessionNamedObjectSequenceValue*>(session.FindNamedObjectByID(object_id))) {
    kept->LastValue = value;
    return;
  }
  // No value is held yet for this field in the session, so a new object is created and handed over
  // to it.
  auto last = std::make_unique<TVTRSessionNamedObjectSequenceValue>();
  last->ObjectID = object_id;
  last->LastValue = value;
  session.AddNamedObject(std::move(last));
}
