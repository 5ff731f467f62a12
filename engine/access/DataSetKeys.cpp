// The active index's field list and the key buffers of TVTRDataSet, which
// every open and every index change prepares afresh.
#include <algorithm>
#include <cstring>

#include "engine/access/DataSet.h"
#include "engine/access/KeyBuffer.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRMemory.h"
#include "engine/storage/pager/ByteOrder.h"
#include "platform/db/Field.h"

// The key information sits directly after the record bytes: byte 0 is Modified, byte 1 is
// Exclusive and bytes 2–5 hold FieldCount. A key buffer therefore spans record_size + 6 bytes at
// least.
TVTRKeyInfo ReadKeyInfo(const uint8_t* key, int32_t record_size) {
  const uint8_t* info = key + record_size;
  return {info[0] != 0, info[1] != 0, LoadI32(info + 2)};
}

void WriteKeyInfo(const TVTRKeyInfo& info, uint8_t* key, int32_t record_size) {
  uint8_t* out = key + record_size;
  out[0] = info.Modified ? 1 : 0;
  out[1] = info.Exclusive ? 1 : 0;
  StoreI32(out + 2, info.FieldCount);
}

// Rebuilds index_fields_ as one-based table field numbers in the index's column order. An empty
// index name leaves it empty, which SetFieldData's dsSetKey check treats as allowing any field.
void TVTRDataSet::ReadIndexFieldList() {
  index_fields_.clear();
  TVTRCursor& cursor = *cursor_;
  if (cursor.IndexName.empty()) return;
  const TVTRIndexDef* index = cursor.GetIndexDefs().GetIndexDefByName(cursor.IndexName);
  if (index == nullptr) throw EVTRException::CreateFmt(10325, "Cannot find index %s", cursor.IndexName);
  for (const TVTRIndexColumn& column : index->Columns)
    index_fields_.push_back(static_cast<int16_t>(cursor.TableFieldDefs.IndexOf(column.FieldName) + 1));
}

bool TVTRDataSet::GetIsIndexField(TField* field) {
  // Non-positive field numbers are never index fields.
  return field->FieldNo() > 0 && std::ranges::find(index_fields_, field->FieldNo()) != index_fields_.end();
}

void TVTRDataSet::InitKeyBuffer(uint8_t* key) {
  cursor_->InitRecordBuffer(key);
}

// Allocates and initialises a key buffer on first use. Without a cursor it returns whatever is
// stored, null if never made.
uint8_t* TVTRDataSet::KeyBuffer(TVTRKeyIndex index) {
  uint8_t*& key = key_buffers_[index];
  if (key == nullptr && cursor_) {
    key = cursor_->AllocKeyBuffer();
    InitKeyBuffer(key);
  }
  return key;
}

// Frees every allocated key buffer and drops key_buffer_, so KeyBuffer allocates fresh ones
// afterwards.
void TVTRDataSet::FreeKeyBuffers() {
  for (uint8_t*& key : key_buffers_) {
    if (key != nullptr) EngineMemoryManager().FreeAndNillMem(key);
  }
  key_buffer_ = nullptr;
}

// Reports whether either range bound had been set. Only then are both bounds re-initialised, and
// the cursor's range is cancelled in every case.
bool TVTRDataSet::ResetCursorRange() {
  if (!cursor_) throw EVTRException(10287, "Nil pointer occured");
  TVTRCursor& cursor = *cursor_;
  // A bound never made was never set.
  const auto is_set = [&](const uint8_t* key) {
    return key != nullptr && ReadKeyInfo(key, cursor.RecordSize).Modified;
  };
  const bool active = is_set(key_buffers_[kiCurRangeStart]) || is_set(key_buffers_[kiCurRangeEnd]);
  if (active) {
    InitKeyBuffer(KeyBuffer(kiCurRangeStart));
    InitKeyBuffer(KeyBuffer(kiCurRangeEnd));
  }
  cursor.CancelRange();
  return active;
}
