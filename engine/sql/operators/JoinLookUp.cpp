/*
 * Finds the inner records of an index nested-loop join. KeyIndexName picks a stored index whose
 * first column is the key. The constructor makes that index the table's active one and lends the
 * node its record buffer. Seek writes the value into a key buffer and searches; Next then walks
 * the key's run. With a unique index, found_ keeps each key's bytes with its record, or a note
 * that there was none, so SeekKept and repeated Seeks skip the search, and ReadWhole fills found_
 * once, in storage order.
 */
#include "engine/sql/operators/JoinLookUp.h"

#include <algorithm>

#include "engine/access/Table.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/sql/nodes/ScanKeys.h"
#include "engine/sql/operators/AO.h"
#include "engine/storage/base/Cursor.h"
#include "platform/rtl/ScopeExit.h"

namespace {

bool HasBlobField(const TVTRCursor& cursor) {
  for (int32_t i = 0; i < cursor.TableFieldDefs.GetCount(); ++i)
    if (IsBlobBaseType(cursor.TableFieldDefs.GetFieldDef(i).BaseType)) return true;
  return false;
}

// Whether every value of the outer key converts to the key field without
// a loss or a failure.
bool ConvertsExactly(const TVTRFieldLink& outer_key, const TVTRFieldDef& field) {
  if (AdvancedTypeToBaseType(outer_key.DataType) != field.BaseType) return false;
  // Non-string keys need only the same base type; string keys also need a known outer size no
  // larger than the field's, so an outer Size of 20 against a field Size of 10 is refused.
  return !IsStringBaseType(field.BaseType) || (outer_key.Size > 0 && outer_key.Size <= field.Size);
}

// Whether a key of the index's first column names at most one record.
bool IsUnique(const TVTRCursor& cursor, const std::string& index_name) {
  const TVTRIndexDef* index = cursor.IndexDefs.GetIndexDefByName(index_name);
  return index && index->IsUniqueByOneColumn();
}

}  // namespace

std::string TVTRJoinLookUp::KeyIndexName(const TVTRAO& inner, int32_t key_column,
                                         const TVTRFieldLink& outer_key) {
  if (!inner.IsBaseTable || inner.Filter || inner.Distinct || !inner.Result().Active()) return {};
  const TVTRFieldLink& key = inner.Column(key_column);
  // The key must read a stored field of this very table, not a computed value.
  if (key.SourceDataSet != &inner.Result() || key.OwnsExpression()) return {};
  const TVTRCursor& cursor = *inner.Result().Handle();
  if (cursor.HasFilter() || cursor.HasRange() || HasBlobField(cursor)) return {};
  const TVTRFieldDef& field = cursor.TableFieldDefs.GetFieldDef(key.SourceFieldNo);
  return ConvertsExactly(outer_key, field) ? StoredIndexLedBy(cursor, field) : std::string();
}

TVTRJoinLookUp::TVTRJoinLookUp(TVTRAO& inner, int32_t key_column, const std::string& index_name)
    : inner_(inner),
      cursor_(*inner.Result().Handle()),
      key_field_no_(inner.Column(key_column).SourceFieldNo),
      unique_(IsUnique(cursor_, index_name)),
      key_(static_cast<size_t>(cursor_.KeyBufferSize)),
      record_(static_cast<size_t>(cursor_.RecordBufferSize)),
      key_offset_(cursor_.TableFieldDefs.GetFieldDef(key_field_no_).MemoryOffset),
      found_(cursor_.TableFieldDefs.GetFieldDef(key_field_no_).MemoryDataSize, cursor_.RecordBufferSize) {
  // Only a unique look-up counts searches: with 10,000 records, 10,000 / 4 = 2,500 searched keys
  // come before the table is read whole.
  if (unique_) searches_before_whole_read_ = inner.Result().RecordCount() / kRecordsPerSearch;
  inner_.ClearSortLists();
  inner_.Result().SetIndexName(index_name);
  // The node's columns read record_ until the destructor clears this pointer.
  inner_.FetchedRecord = record_.data();
}

TVTRJoinLookUp::~TVTRJoinLookUp() {
  inner_.FetchedRecord = nullptr;
}

bool TVTRJoinLookUp::Seek(const TVTRVariant& key) {
  cursor_.InitRecordBuffer(key_.data());
  key_value_.Assign(key, true);
  cursor_.SetFieldValue(key_value_, key_field_no_, true, key_.data());
  if (!unique_) return Search();
  const std::string_view bytes = KeyBytes(key_.data());
  TVTRKeyedRecords::Kept kept = found_.Find(bytes);
  // ReadWhole runs at most once, and only for a key not kept yet; the key is then looked up again
  // in the filled found_.
  if (!kept.known && !read_whole_ && searches_ >= searches_before_whole_read_) {
    ReadWhole();
    kept = found_.Find(bytes);
  }
  if (kept.known) return TakeKept(kept);
  ++searches_;
  const bool found = Search();
  // A miss is kept too, with nullptr, so an absent key is searched only once.
  found_.Keep(bytes, found ? record_.data() : nullptr);
  return found;
}

bool TVTRJoinLookUp::SeekKept(const uint8_t* bytes, bool& found) {
  if (!unique_) return false;
  const std::string_view key(reinterpret_cast<const char*>(bytes), found_.KeySize());
  const TVTRKeyedRecords::Kept kept = found_.Find(key);
  if (!kept.known) return false;
  // The searched key, as HoldsSearchedKey compares it.
  std::copy(key.begin(), key.end(), key_.begin() + key_offset_);
  found = TakeKept(kept);
  return true;
}

bool TVTRJoinLookUp::TakeKept(const TVTRKeyedRecords::Kept& kept) {
  if (kept.record == nullptr) return false;
  std::copy_n(kept.record, record_.size(), record_.begin());
  return true;
}

const TVTRFieldDef& TVTRJoinLookUp::KeyField() const {
  return cursor_.TableFieldDefs.GetFieldDef(key_field_no_);
}

std::string_view TVTRJoinLookUp::KeyBytes(const uint8_t* record) const {
  return {reinterpret_cast<const char*>(record) + key_offset_, found_.KeySize()};
}

void TVTRJoinLookUp::ReadWhole() {
  read_whole_ = true;
  // In storage order, which reads each record page once; the searches that
  // follow walk the index again.
  const std::string index_name = cursor_.IndexName;
  cursor_.SetIndexName("");
  const ScopeExit searched_again([&]() noexcept { cursor_.SetIndexName(index_name); });
  // Room for every record plus the keys already kept from searches, misses included.
  found_.Reserve(inner_.Result().RecordCount() + searches_);
  cursor_.CurrentRecord = record_.data();
  cursor_.First();
  while (cursor_.GetRecord(fmNext) == grOK) {
    // A NULL key pairs with nothing, whatever bytes the record holds.
    if (GetBufferBit(key_field_no_, record_.data())) continue;
    found_.Keep(KeyBytes(record_.data()), record_.data());
  }
}

bool TVTRJoinLookUp::Search() {
  // The search key points into key_ only for this one GotoKey, on the index's first field.
  cursor_.SearchKey = key_.data();
  cursor_.SearchKeyFieldCount = 1;
  const bool found = cursor_.GotoKey(true);
  cursor_.SearchKey = nullptr;
  if (!found) return false;
  cursor_.CurrentRecord = record_.data();
  return cursor_.GetRecord(fmCurrent) == grOK;
}

bool TVTRJoinLookUp::Next() {
  // A unique index's run is the one record that Seek found.
  if (unique_) return false;
  cursor_.CurrentRecord = record_.data();
  return cursor_.GetRecord(fmNext) == grOK;
}

bool TVTRJoinLookUp::HoldsSearchedKey() const {
  // The NULL bit is tested first, because a NULL field's bytes may hold anything.
  return !GetBufferBit(key_field_no_, record_.data()) && KeyBytes(record_.data()) == KeyBytes(key_.data());
}
