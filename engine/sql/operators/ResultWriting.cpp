/*
 * Writes result rows through a cursor's current record. WriteField stores one value. TVTRFieldCopy
 * caches, per source field, whether one field can be copied as raw bytes. TVTRRowCopy does the
 * matching once at construction: it groups result fields that read a stored field unchanged
 * through the same chain of nodes, and merges their adjacent bytes into runs. Each row then copies
 * those runs and null flags and hands the rest back to the caller. PostNewRecord posts with an
 * error check, and TVTRDistinctNeighbours compares each row with the one before.
 */
#include "engine/sql/operators/ResultWriting.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/access/EngineError.h"
#include "engine/access/Table.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/sql/operators/AO.h"
#include "engine/sql/operators/AOUnion.h"

void WriteField(TVTRCursor& cursor, TVTRVariant& value, int32_t field_no) {
  if (value.IsNull() || !IsBlobBaseType(cursor.TableFieldDefs.GetFieldDef(field_no).BaseType)) {
    cursor.SetFieldValue(value, field_no, true, cursor.CurrentRecord);
    return;
  }
  TVTRStream* blob = cursor.OpenBlob(true, false, field_no, bomWrite);
  // An empty value still opens and closes the stream, so nothing is written into the BLOB.
  if (value.Size() > 0) blob->WriteBuffer(value.Data(), value.Size());
  cursor.CloseBlob(field_no);
}

bool TVTRFieldCopy::Copy(TVTRCursor& cursor, const TVTRAO::TFieldSource& source, int32_t field_no) {
  uint8_t* record = cursor.CurrentRecord;
  // With no source record only the null flag is set; the field's bytes keep what the record held.
  if (source.record == nullptr) {
    SetBufferBit(true, field_no, record);
    return true;
  }
  // The match is cached; it is worked out again only when the source cursor or field changes.
  if (source.cursor != source_cursor_ || source.field_no != source_field_no_) Match(cursor, source, field_no);
  if (!matches_) return false;
  const bool null = GetBufferBit(source.field_no, source.record);
  // A NULL source leaves the result's bytes untouched and only sets the flag.
  if (!null) std::memcpy(record + to_offset_, source.record + from_offset_, static_cast<size_t>(size_));
  SetBufferBit(null, field_no, record);
  return true;
}

bool CopiesAsBytes(const TVTRFieldDef& from, const TVTRFieldDef& to) {
  return from.BaseType == to.BaseType && from.MemoryDataSize == to.MemoryDataSize &&
         !IsBlobBaseType(to.BaseType) && !(IsStringBaseType(to.BaseType) && to.MemoryDataSize <= 1);
}

void TVTRFieldCopy::Match(const TVTRCursor& cursor, const TVTRAO::TFieldSource& source, int32_t field_no) {
  source_cursor_ = source.cursor;
  source_field_no_ = source.field_no;
  const TVTRFieldDefs& fields = source.cursor->TableFieldDefs;
  matches_ = false;
  // An out-of-range source field is cached as not matching, so later rows with it return false at
  // once.
  if (source.field_no < 0 || source.field_no >= fields.GetCount()) return;
  const TVTRFieldDef& from = fields.GetFieldDef(source.field_no);
  const TVTRFieldDef& to = cursor.TableFieldDefs.GetFieldDef(field_no);
  if (!CopiesAsBytes(from, to)) return;
  matches_ = true;
  from_offset_ = from.MemoryOffset;
  to_offset_ = to.MemoryOffset;
  size_ = to.MemoryDataSize;
}

namespace {

// The nodes GetColumnSource passes for the column, its own first, and the
// table field it ends at; false where the column computes its value, the
// table has no cursor, or a union is passed.
bool StoredFieldPath(const TVTRAO& start, int32_t column_no, std::vector<const TVTRAO*>& nodes,
                     const TVTRTable*& table, int32_t& field_no) {
  // Follows SourceNode links column by column until a column ends at a dataset. The nodes are
  // pushed in that order, so two columns with equal node vectors pass the same chain.
  for (const TVTRAO* node = &start;;) {
    if (dynamic_cast<const TVTRAOUnion*>(node) || column_no < 0 || column_no >= node->ColumnCount())
      return false;
    nodes.push_back(node);
    const TVTRFieldLink& column = node->Columns[column_no];
    if (column.Expression) return false;
    if (!column.SourceNode) {
      if (!column.SourceDataSet || column.SourceDataSet->Handle() == nullptr) return false;
      table = column.SourceDataSet;
      field_no = column.SourceFieldNo;
      return true;
    }
    node = column.SourceNode;
    column_no = column.SourceFieldNo;
  }
}

}  // namespace

TVTRRowCopy::TVTRRowCopy(TVTRAO& node, const std::vector<int32_t>& visible, const TVTRCursor& result)
    : node_(node) {
  const TVTRFieldDefs& fields = result.TableFieldDefs;
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    field_offsets_.push_back(fields.GetFieldDef(i).MemoryOffset);
    field_sizes_.push_back(fields.GetFieldDef(i).MemoryDataSize);
  }
  // For a result that is not temporary, every field is left to the caller.
  for (size_t k = 0; k < visible.size(); ++k) {
    const auto field = static_cast<int32_t>(k);
    // Only a temporary result's record is set up without defaults: its
    // NULL fields hold zeros.
    if (result.Temporary)
      Add(field, visible[k], result);
    else
      uncopied_.push_back(field);
  }
}

void TVTRRowCopy::Add(int32_t result_field, int32_t column_no, const TVTRCursor& result) {
  std::vector<const TVTRAO*> nodes;
  const TVTRTable* table = nullptr;
  int32_t source_field = -1;
  const TVTRCursor* cursor = nullptr;
  if (StoredFieldPath(node_, column_no, nodes, table, source_field)) cursor = table->Handle();
  if (cursor == nullptr || source_field < 0 || source_field >= cursor->TableFieldDefs.GetCount() ||
      !CopiesAsBytes(cursor->TableFieldDefs.GetFieldDef(source_field),
                     result.TableFieldDefs.GetFieldDef(result_field))) {
    uncopied_.push_back(result_field);
    return;
  }
  const TVTRFieldDef& from = cursor->TableFieldDefs.GetFieldDef(source_field);
  const TVTRFieldDef& to = result.TableFieldDefs.GetFieldDef(result_field);
  // Fields from the same table through the same nodes share one record per row, found through the
  // group's first column.
  auto group = std::find_if(groups_.begin(), groups_.end(),
                            [&](const Group& g) { return g.table == table && g.nodes == nodes; });
  if (group == groups_.end())
    group = groups_.insert(groups_.end(), Group{std::move(nodes), table, cursor, column_no, {}, {}});
  // The flag byte is field / 8 and the bit is field % 8. For example, field 11 gives byte 1, mask
  // 0x08.
  group->fields.push_back({result_field, source_field / 8, result_field / 8,
                           static_cast<uint8_t>(1u << (source_field % 8)),
                           static_cast<uint8_t>(1u << (result_field % 8))});
  // A field that follows the last run's end in both records extends it.
  if (!group->runs.empty()) {
    Run& last = group->runs.back();
    // For example, a run from 10 to 20 of size 4, followed by a field from 14 to 24 of size 8,
    // becomes one run of size 12. Only the field added just before is checked.
    if (from.MemoryOffset == last.from_offset + last.size && to.MemoryOffset == last.to_offset + last.size) {
      last.size += to.MemoryDataSize;
      return;
    }
  }
  group->runs.push_back({from.MemoryOffset, to.MemoryOffset, to.MemoryDataSize});
}

const std::vector<int32_t>& TVTRRowCopy::Copy(TVTRCursor& cursor) {
  uint8_t* record = cursor.CurrentRecord;
  bool all_copied = true;
  for (const Group& group : groups_) {
    TVTRAO::TFieldSource source;
    if (!node_.GetColumnSource(group.first_column, source) ||
        (source.record != nullptr && source.cursor != group.cursor)) {
      // The first failing group of a row starts left_ from uncopied_. The returned reference stays
      // valid until the next Copy.
      if (all_copied) left_ = uncopied_;
      all_copied = false;
      for (const Field& field : group.fields) left_.push_back(field.result_field);
      continue;
    }
    const uint8_t* from = source.record;
    if (from == nullptr) {
      for (const Field& field : group.fields) SetBufferBit(true, field.result_field, record);
      continue;
    }
    // Runs also copy the bytes of NULL fields; the memset below zeroes them again, as a temporary
    // result holds NULL.
    for (const Run& run : group.runs)
      std::memcpy(record + run.to_offset, from + run.from_offset, static_cast<size_t>(run.size));
    for (const Field& field : group.fields) {
      uint8_t& flags = record[field.to_byte];
      const bool null = (from[field.from_byte] & field.from_bit) != 0;
      // The flag is both set and cleared, since the record still holds the row before.
      flags = null ? flags | field.to_bit : flags & ~field.to_bit;
      if (null) {
        const int32_t at = field.result_field;
        std::memset(record + field_offsets_[at], 0, static_cast<size_t>(field_sizes_[at]));
      }
    }
  }
  return all_copied ? uncopied_ : left_;
}

void PostNewRecord(TVTRCursor& cursor) {
  cursor.Post(true);
  if (cursor.LastResult != 0) throw EVTREngineError(cursor.LastResult, cursor.LastErrorText);
}

TVTRDistinctNeighbours::TVTRDistinctNeighbours(TVTRAO& node)
    : node_(node), previous_(node.DistinctColumns.size()), current_(node.DistinctColumns.size()) {}

bool TVTRDistinctNeighbours::Repeats() {
  // On the first row the result is false, yet every value is still read so it becomes the previous
  // row.
  bool equal = has_previous_;
  for (size_t i = 0; i < current_.size(); ++i) {
    node_.GetColumnValue(current_[i], node_.DistinctColumns[i], true);
    // Every column is read even after a difference, so previous_ ends up with the whole row.
    equal = equal && current_[i].Compare(previous_[i], {}) == crEqual;
  }
  // The swap moves the row into previous_ without copying; the old values in current_ are
  // overwritten on the next call.
  std::swap(previous_, current_);
  has_previous_ = true;
  return equal;
}
