#include "engine/sql/operators/ResultWriting.h"

#include <cstring>
#include <utility>

#include "engine/access/EngineError.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/sql/operators/AO.h"

void WriteField(TVTRCursor& cursor, TVTRVariant& value, int32_t field_no) {
  if (value.IsNull() || !IsBlobBaseType(cursor.TableFieldDefs.GetFieldDef(field_no).BaseType)) {
    cursor.SetFieldValue(value, field_no, true, cursor.CurrentRecord);
    return;
  }
  TVTRStream* blob = cursor.OpenBlob(true, false, field_no, bomWrite);
  if (value.Size() > 0) blob->WriteBuffer(value.Data(), value.Size());
  cursor.CloseBlob(field_no);
}

bool TVTRFieldCopy::Copy(TVTRCursor& cursor, const TVTRAO::TFieldSource& source, int32_t field_no) {
  uint8_t* record = cursor.CurrentRecord;
  if (source.record == nullptr) {
    SetBufferBit(true, field_no, record);
    return true;
  }
  if (source.cursor != source_cursor_ || source.field_no != source_field_no_) Match(cursor, source, field_no);
  if (!matches_) return false;
  const bool null = GetBufferBit(source.field_no, source.record);
  if (!null) std::memcpy(record + to_offset_, source.record + from_offset_, static_cast<size_t>(size_));
  SetBufferBit(null, field_no, record);
  return true;
}

void TVTRFieldCopy::Match(const TVTRCursor& cursor, const TVTRAO::TFieldSource& source, int32_t field_no) {
  source_cursor_ = source.cursor;
  source_field_no_ = source.field_no;
  const TVTRFieldDefs& fields = source.cursor->TableFieldDefs;
  matches_ = false;
  if (source.field_no < 0 || source.field_no >= fields.GetCount()) return;
  const TVTRFieldDef& from = fields.GetFieldDef(source.field_no);
  const TVTRFieldDef& to = cursor.TableFieldDefs.GetFieldDef(field_no);
  // A text of one byte is written as an empty one whatever the byte.
  if (from.BaseType != to.BaseType || from.MemoryDataSize != to.MemoryDataSize || IsBlobBaseType(to.BaseType) ||
      (IsStringBaseType(to.BaseType) && to.MemoryDataSize <= 1))
    return;
  matches_ = true;
  from_offset_ = from.MemoryOffset;
  to_offset_ = to.MemoryOffset;
  size_ = to.MemoryDataSize;
}

void PostNewRecord(TVTRCursor& cursor) {
  cursor.Post(true);
  if (cursor.LastResult != 0) throw EVTREngineError(cursor.LastResult, cursor.LastErrorText);
}

TVTRDistinctNeighbours::TVTRDistinctNeighbours(TVTRAO& node)
    : node_(node), previous_(node.DistinctColumns.size()), current_(node.DistinctColumns.size()) {}

bool TVTRDistinctNeighbours::Repeats() {
  bool equal = has_previous_;
  for (size_t i = 0; i < current_.size(); ++i) {
    node_.GetColumnValue(current_[i], node_.DistinctColumns[i], true);
    equal = equal && current_[i].Compare(previous_[i], {}) == crEqual;
  }
  std::swap(previous_, current_);
  has_previous_ = true;
  return equal;
}
