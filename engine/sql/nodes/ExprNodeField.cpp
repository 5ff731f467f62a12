/*
 * Binds a named field reference to where its value lives, then reads that value for each row.
 * LookUp ties it to a cursor's table field and records that field's offset and size, and
 * AssignRecordBuffer then supplies the record bytes. BindToColumn ties it to an operator node's
 * column, which is read through the node. Each bind clears the other kind (cursor_ or ao_), and
 * GetValue picks its path by which is set. The outer_ flag, set by CanEvaluateOn, decides which
 * buffer side the reference accepts and where AssignCursor and AssignAO look first.
 */
#include "engine/sql/nodes/ExprNodeField.h"

#include <string>
#include <typeinfo>

#include "engine/access/LocalCursor.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/sql/nodes/TextValues.h"
#include "engine/sql/operators/AO.h"
#include "engine/sql/operators/AOQueryPart.h"
#include "engine/storage/disk/DiskTableData.h"
#include "platform/rtl/TextCase.h"

TVTRExprNodeField::TVTRExprNodeField(std::string table_name, std::string field_name, TVTRCursor* cursor)
    : TVTRExprNode(eoNone), table_name_(std::move(table_name)), field_name_(std::move(field_name)) {
  // No outer node or cursor is passed, so the name must be in this cursor or 30115 is raised.
  if (cursor) AssignCursor(cursor, nullptr, nullptr);
}

TVTRVariant& TVTRExprNodeField::GetValue() {
  // A node binding is read only while no record buffer is set. BindToColumn clears buffer_, so
  // after it this path is taken.
  if (!buffer_ && ao_ && field_no_ >= 0) {
    ao_->GetColumnValue(result_, field_no_, true);
    return result_;
  }
  if (!buffer_ || field_no_ < 0) throw EVTRException(30196, "Dataset and AO not assigned");
  // The null bit is tested before anything else, so the field's bytes are never read for a NULL.
  if (GetBufferBit(field_no_, buffer_)) {
    result_.SetNull();
  } else if (IsBlobBaseType(base_type_)) {
    ReadBlob();
  } else {
    // The record holds fixed-size fields in place. BLOB types take ReadBlob instead.
    result_.SetBuffer(buffer_ + offset_, memory_size_, base_type_, TVTRBufferMode::Borrow);
  }
  return result_;
}

void TVTRExprNodeField::AssignCursor(TVTRCursor* cursor, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  if (!cursor) throw EVTRException(30202, "Value is Null");
  // With an outer cursor the old binding is dropped first. An outer name found in neither the
  // outer node nor the outer cursor then leaves field_no_ at -1 instead of pointing at a stale
  // column.
  if (outer_cursor) Unbind();
  if (outer_) {
    // The nearest enclosing query first: the outer operator node supplies
    // a name it finds (a stored table inside a correlated subquery tests the
    // outer row); only a name it lacks is the outer cursor's, the row of the
    // statement that runs the outermost query (an UPDATE's SET).
    cursor_ = nullptr;
    buffer_ = nullptr;
    // This returns without a buffer when the reference is bound to a node, or when it has no
    // cursor binding.
    if (BindToColumnNamed(outer_ao) || !outer_cursor || !LookUp(*outer_cursor)) return;
  } else if (!LookUp(*cursor) && !(outer_cursor && LookUp(*outer_cursor))) {
    throw EVTRException::CreateFmt(30115, "Field '%s' not found", field_name_);
  }
  // The bound cursor's current record becomes the buffer at once. The side passed is the
  // reference's own (1 when outer), so AssignRecordBuffer's test always accepts it.
  AssignRecordBuffer(cursor_->CurrentRecord, outer_ ? 1 : 0);
}

void TVTRExprNodeField::AssignAO(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  // When neither node has the name, a reference already bound to a column keeps that column. Only
  // cursor_ and buffer_ are cleared, and 30197 is raised only if it was never bound to a node.
  const bool was_bound = ao_ != nullptr;
  cursor_ = nullptr;
  buffer_ = nullptr;
  if (BindToColumnNamed(ao) || BindToColumnNamed(outer_ao)) return;
  // The outer cursor is passed as both cursor and outer cursor, so AssignCursor unbinds and tries
  // the name in the outer cursor.
  if (outer_ && outer_cursor) return AssignCursor(outer_cursor, outer_ao, outer_cursor);
  if (!was_bound) throw EVTRException::CreateFmt(30197, "Field '%s' not found", table_name_ + "." + field_name_);
}

bool TVTRExprNodeField::BindToColumnNamed(TVTRAO* ao) {
  if (!ao) return false;
  std::vector<int32_t> found;
  // Zero matches and an ambiguous name (two or more) are both treated as not found.
  if (ao->FindFields(field_name_, table_name_, false, &found, true) != 1) return false;
  BindToColumn(*ao, found.front());
  return true;
}

void TVTRExprNodeField::BindToColumn(TVTRAO& ao, int32_t column_no) {
  cursor_ = nullptr;
  buffer_ = nullptr;
  ao_ = &ao;
  field_no_ = column_no;
  data_type_ = ao.GetColumnDataType(field_no_);
  base_type_ = AdvancedTypeToBaseType(data_type_);
  data_size_ = ao.GetColumnSize(field_no_);
  result_.Clear(base_type_);
}

bool TVTRExprNodeField::CanEvaluateOn(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  // outer_ is reset on each call, so only the latest call's answer counts.
  outer_ = false;
  // A match in the reference's own node makes it inner, even when an outer node or cursor also has
  // the name.
  if (ao && ao->FindFields(field_name_, table_name_, true, nullptr, false) == 1) return true;
  // The outer cursor matches by name alone: a name that the query testing
  // the field holds, on another node, or a query around it holds, is never
  // the cursor's (TVTRAOQueryPart).
  outer_ = (outer_ao && outer_ao->FindFields(field_name_, table_name_, true, nullptr, false) == 1) ||
           (outer_cursor && !TVTRAOQueryPart::Hides(outer_ao, field_name_, table_name_) &&
            (outer_cursor->TableFieldDefs.IndexOf(field_name_) >= 0 ||
             outer_cursor->FieldDefs.IndexOf(field_name_) >= 0));
  return outer_;
}

void TVTRExprNodeField::AssignRecordBuffer(const uint8_t* buffer, int32_t outer_side) {
  // Buffers for the other side are ignored. For example, an inner reference (outer_ false) skips a
  // call with side 1.
  if (outer_side == (outer_ ? 1 : 0)) buffer_ = buffer;
}

TVTRAdvancedDataType TVTRExprNodeField::GetDataType() {
  if (data_type_ == adtUnknown) throw EVTRException(30284, "Cannot determine expression type");
  return data_type_;
}

void TVTRExprNodeField::MatchSelectList(std::span<const TVTRSelectListItem> items) {
  for (const TVTRSelectListItem& item : items) {
    // Only plain column items whose alias matches are used, and a qualified reference also needs
    // the item's table to match. The loop does not stop at a match: later items are compared
    // against the renamed field, so the last match decides.
    if (item.IsExpression || !SameText(field_name_, item.Alias)) continue;
    if (!table_name_.empty() && !SameText(table_name_, item.TableName)) continue;
    field_name_ = item.FieldName;
    table_name_ = item.TableName;
  }
}

bool TVTRExprNodeField::LookUp(TVTRCursor& cursor) {
  // field_no_ is always a table field index. A visible field at position 0 whose FieldNo is 3
  // binds to table field 3, and its offset and size come from that table field.
  int32_t field_no = cursor.TableFieldDefs.IndexOf(field_name_);
  if (field_no < 0) {
    const int32_t visible = cursor.FieldDefs.IndexOf(field_name_);
    if (visible < 0) return false;
    field_no = cursor.FieldDefs.GetFieldDef(visible).FieldNo;
  }
  const TVTRFieldDef& field = cursor.TableFieldDefs.GetFieldDef(field_no);
  cursor_ = &cursor;
  ao_ = nullptr;
  field_no_ = field_no;
  offset_ = field.MemoryOffset;
  memory_size_ = field.MemoryDataSize;
  data_type_ = field.DataType;
  base_type_ = field.BaseType;
  data_size_ = field.Size;
  result_.Clear(base_type_);
  return true;
}

void TVTRExprNodeField::Unbind() {
  cursor_ = nullptr;
  ao_ = nullptr;
  buffer_ = nullptr;
  field_no_ = -1;
  // With data_type_ back at adtUnknown, GetDataType raises 30284 until the reference is bound
  // again.
  data_type_ = adtUnknown;
}

void TVTRExprNodeField::ReadBlob() {
  auto* local = dynamic_cast<TVTRLocalCursor*>(cursor_);
  if (!local || !local->TableData) throw EVTRException(30196, "Dataset and AO not assigned");
  TVTRTableData& table = *local->TableData;
  // The table reads the BLOB of the cursor's current record, and may cache
  // what it read under the record's BLOB reference: released below.
  auto* record = const_cast<uint8_t*>(buffer_);
  // OpenBlob reads the cursor's current record, so CurrentRecord points at this buffer for the
  // read. The scope restores the saved record even if the open or the read throws.
  struct CurrentRecordScope {
    TVTRCursor& cursor;
    uint8_t* const saved;
    ~CurrentRecordScope() { cursor.CurrentRecord = saved; }
  } scope{*local, local->CurrentRecord};
  local->CurrentRecord = record;
  std::string bytes;
  {
    // The stream is destroyed at the end of this block, before ReleaseBlob runs.
    const std::unique_ptr<TVTRStream> stream = table.OpenBlob(*local, false, field_no_, bomRead);
    bytes.resize(static_cast<size_t>(stream->Size()));
    if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  // The cached BLOB is released only for disk table data.
  if (dynamic_cast<TVTRDiskTableData*>(&table)) table.ReleaseBlob(record, field_no_);
  switch (base_type_) {
    case bdtMemo:
      SetTextValue(result_, bytes);
      return;
    case bdtWideMemo: {
      // Each character is two bytes, low byte first: the pair 0x41 0x00 gives u'A'. An odd
      // trailing byte is dropped by the halving.
      std::u16string text(bytes.size() / 2, u'\0');
      for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                        static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
      SetWideTextValue(result_, text);
      return;
    }
    default:
      // The value is copied because `bytes` is local and does not outlive this call.
      result_.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), bdtBlob, TVTRBufferMode::Copy);
  }
}

std::optional<TVTRTextTest> TextTestOfField(TVTRExprNode& node, std::string_view bytes, bool anywhere) {
  const TVTRExprNodeField* field = AsField(node);
  if (field == nullptr || field->BoundCursor() == nullptr || field->IsOuter() || field->BaseType() != bdtString ||
      bytes.empty() || bytes.find('\0') != std::string_view::npos)
    return std::nullopt;
  return TVTRTextTest{field->TableFieldNo(), std::string(bytes), anywhere};
}

TVTRExprNodeField* AsField(TVTRExprNode& node) {
  // The class is final: its own type is the only one to look for, without a
  // search of the class hierarchy.
  return typeid(node) == typeid(TVTRExprNodeField) ? static_cast<TVTRExprNodeField*>(&node) : nullptr;
}
