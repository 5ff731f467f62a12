/*
 * Lays out, builds and compares index keys for records. Init and AddColumn give each indexed field
 * a part made of a null flag byte and its value bytes. A field larger than its indexed size is cut
 * to a prefix followed by two extra bytes; a parallel "full" layout always keeps the whole field.
 * BuildKey writes a key and remembers the record it came from. CompareKeys compares part by part,
 * and when a prefix ties but may hide a difference, it turns to CompareRecords. That builds full
 * keys from the remembered record, or reads the record through records_. A single whole 4-byte
 * integer, date or time column is marked for inline ordering.
 */
#include "engine/storage/btree/RecordKeyRef.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/ValueCompare.h"
#include "engine/foundation/containers/BufferBits.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/ScopeExit.h"

namespace {

template <typename T>
int Order(const uint8_t* a, const uint8_t* b, int32_t size, bool& done) {
  // A part shorter than T is not compared here. done stays false, and CompareValues falls back to
  // the general comparison.
  done = size >= static_cast<int32_t>(sizeof(T));
  if (!done) return 0;
  // memcpy reads the values without relying on alignment, in the machine's native byte order.
  T x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : y < x ? 1 : 0;
}

// The text of a code page 874 value part: up to its terminator or the part's end.
std::string_view AnsiText(const uint8_t* value, int32_t size) {
  const auto* text = reinterpret_cast<const char*>(value);
  // The text ends at the first zero byte, or at the part's end when there is none.
  return {text, strnlen(text, static_cast<size_t>(size))};
}

// Two non-null values of a column, compared in place: keys are compared on
// every step of every search. Fixed-size numbers compare here in the order
// the value comparison gives them, text goes straight to the collation, and
// other types, and numbers cut short, to the same-type value comparison.
int CompareValues(const TVTRKeyColumn& column, const uint8_t* a, const uint8_t* b, int32_t size) {
  bool done = false;
  int r = 0;
  switch (column.DataType) {
    case bdtFixedChar:
    case bdtString:
      // The collation result is reduced to -1, 0 or 1 before it is returned.
      r = CollateZeroFreeText(AnsiText(a, size), AnsiText(b, size), column.CaseInsensitive);
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    case bdtShortInt:
      r = Order<int8_t>(a, b, size, done);
      break;
    case bdtSmallInt:
      r = Order<int16_t>(a, b, size, done);
      break;
    case bdtInteger:
    case bdtDate:
    case bdtTime:
      r = Order<int32_t>(a, b, size, done);
      break;
    case bdtLargeInt:
      r = Order<int64_t>(a, b, size, done);
      break;
    case bdtByte:
      r = Order<uint8_t>(a, b, size, done);
      break;
    case bdtWord:
      r = Order<uint16_t>(a, b, size, done);
      break;
    case bdtCardinal:
      r = Order<uint32_t>(a, b, size, done);
      break;
    case bdtDouble:
    case bdtCurrency:
      r = Order<double>(a, b, size, done);
      break;
    // Any other type leaves done false and goes to the comparisons below.
    default:
      break;
  }
  if (done) return r;
  const TVTRCompareOptions options{column.CaseInsensitive, -1};
  // A memo part compares through its common type, as the value comparison does.
  if (column.DataType == bdtMemo) {
    return CompareValueBuffersSign({a, size, bdtMemo, false}, {b, size, bdtMemo, false}, options);
  }
  switch (CompareSameType(a, size, b, size, column.DataType, options)) {
    case crLess:
      return -1;
    case crGreater:
      return 1;
    default:
      return 0;
  }
}

// One column part: the flag byte, then `size` value bytes. Nulls sort first.
int CompareColumn(const TVTRKeyColumn& column, const uint8_t* a, const uint8_t* b, int32_t size) {
  // A flag byte of 1 marks null. Two nulls tie, and a null sorts before any value.
  const bool null_a = a[0] == 1, null_b = b[0] == 1;
  if (null_a || null_b) return null_a == null_b ? 0 : null_a ? -1 : 1;
  return CompareValues(column, a + 1, b + 1, size);
}

// Whether key1's text of two equal prefix parts filled its prefix, so that
// the texts may still differ: lengthening it by one character past the prefix
// changes the comparison only then.
bool FillsPrefix(const TVTRKeyColumn& column, uint8_t* a, const uint8_t* b) {
  // The probe is key1's first byte past the prefix, which WriteColumn left at 0. Setting it to 1
  // makes key1's text one character longer.
  uint8_t& probe = a[1 + column.PrefixLength()];
  probe = 1;
  // The byte is reset to 0 even if the comparison throws, so key1 leaves the call unchanged; this
  // is why key1 is not const.
  const ScopeExit clear([&probe]() noexcept { probe = 0; });
  return CompareColumn(column, a, b, column.KeySize - 1) != 0;
}

// Writes one column part of `part_size` bytes, `copied` of them from the field.
void WriteColumn(const TVTRKeyColumn& column, const uint8_t* record, uint8_t* part, int32_t part_size,
                 int32_t copied) {
  // A null field writes no value bytes, so every value byte of its part is zero.
  const bool is_null = GetBufferBit(static_cast<int32_t>(column.FieldNo), record);
  part[0] = is_null ? 1 : 0;
  if (is_null) copied = 0;
  std::memcpy(part + 1, record + column.RecordOffset, static_cast<size_t>(copied));
  // The rest of the part is zero-filled. This covers a prefix's two extra bytes and any text
  // shorter than the part.
  std::memset(part + 1 + copied, 0, static_cast<size_t>(part_size - 1 - copied));
}

// The order a search may work out inline for keys of these columns.
TVTRInlineKeyOrder InlineOrderOf(const std::vector<TVTRKeyColumn>& columns) {
  if (columns.size() != 1) return TVTRInlineKeyOrder::kNone;
  const TVTRKeyColumn& column = columns.front();
  // A whole 4-byte part is 5 bytes: the flag and 4 value bytes. A prefix column never qualifies.
  const bool whole_int32 = !column.IsPrefix() && column.KeySize == 1 + static_cast<int32_t>(sizeof(int32_t));
  switch (column.DataType) {
    case bdtInteger:
    case bdtDate:
    case bdtTime:
      if (!whole_int32) return TVTRInlineKeyOrder::kNone;
      return column.Descending ? TVTRInlineKeyOrder::kIntegerDescending : TVTRInlineKeyOrder::kInteger;
    default:
      return TVTRInlineKeyOrder::kNone;
  }
}

VTRBufferPtr AllocZeroed(int32_t size) {
  // At least 1 byte is requested, so even a zero-length key gets a buffer.
  return VTRBufferPtr(static_cast<uint8_t*>(EngineMemoryManager().AllocMem(std::max(size, 1))));
}

}  // namespace

void TVTRRecordKeyRef::Init(const TVTRIndexDef& index_def, const TVTRFieldDefs* field_defs) {
  if (field_defs == nullptr) throw EVTRException(20044, "Pointer is nil");
  if (field_defs->GetCount() == 0) throw EVTRException(20045, "Pointer is nil");
  Columns.clear();
  inline_order_ = TVTRInlineKeyOrder::kNone;
  KeyLength = FullKeyLength = 0;
  // Columns are added in the definition's order, and each part's offset is the running length of
  // the parts before it.
  for (const TVTRIndexColumn& index_column : index_def.Columns) {
    const int32_t field_no = field_defs->IndexOf(index_column.FieldName);
    if (field_no < 0) {
      throw EVTRException::CreateFmt(20043, "Cannot find index field '%s'", index_column.FieldName);
    }
    const TVTRFieldDef& field = field_defs->GetFieldDef(field_no);
    AddColumn(static_cast<uint32_t>(field_no), field.MemoryOffset, field.MemoryDataSize, field.BaseType,
              index_column.MaxIndexedSize, index_column.Descending, index_column.CaseInsensitive);
  }
  ComparedColumns = ColumnCount();
  ValueSize = kRecordIDValueSize;
}

void TVTRRecordKeyRef::AddColumn(uint32_t field_no, int32_t record_offset, int32_t memory_data_size,
                                 TVTRBaseDataType type, int32_t max_indexed_size, bool descending,
                                 bool case_insensitive) {
  TVTRKeyColumn column;
  column.KeyOffset = KeyLength;
  column.FullOffset = FullKeyLength;
  column.RecordOffset = record_offset;
  column.FieldNo = field_no;
  // A key keeps at least one byte of a column, whatever a damaged definition says.
  max_indexed_size = std::max(max_indexed_size, 1);
  // Example: indexed size 20 with a field of 31 bytes gives KeySize 23 (flag + 20 + 2 extra) and
  // FullSize 32. A 4-byte field with a larger indexed size gives KeySize 5.
  if (max_indexed_size < memory_data_size) {
    column.PrefixExtra = 2;
    column.KeySize = max_indexed_size + 3;
  } else {
    column.KeySize = memory_data_size + 1;
  }
  column.FullSize = memory_data_size + 1;
  // When a text prefix is this long, a tie on the prefix decides by itself, and CompareKeys skips
  // the record lookup.
  column.PrefixHoldsWholeText = column.IsPrefix() && (type == bdtString || type == bdtFixedChar) &&
                                column.PrefixLength() >= memory_data_size - 1;
  column.DataType = type;
  column.Descending = descending;
  column.CaseInsensitive = case_insensitive;
  Columns.push_back(column);
  KeyLength += column.KeySize;
  FullKeyLength += column.FullSize;
  // Both are recomputed after every column, so the key is consistent after each AddColumn call.
  ComparedColumns = ColumnCount();
  inline_order_ = InlineOrderOf(Columns);
}

VTRBufferPtr TVTRRecordKeyRef::AllocKey() const {
  return AllocZeroed(KeyLength);
}

VTRBufferPtr TVTRRecordKeyRef::AllocFullKey() const {
  return AllocZeroed(FullKeyLength);
}

void TVTRRecordKeyRef::BuildKey(const uint8_t* record, uint8_t* key, std::optional<TVTRRecordID> stored_as) {
  for (const TVTRKeyColumn& column : Columns) {
    // The field bytes copied are KeySize - PrefixExtra - 1. Example: 23 - 2 - 1 = 20, which leaves
    // the two extra bytes zero.
    WriteColumn(column, record, key + column.KeyOffset, column.KeySize,
                column.KeySize - column.PrefixExtra - 1);
  }
  // Only the pointer is kept. FullKeyOf builds this record's full key from it, so the record must
  // still be there when the comparisons run.
  last_record_ = record;
  last_record_id_ = stored_as;
}

void TVTRRecordKeyRef::BuildFullKey(const uint8_t* record, uint8_t* full) const {
  for (const TVTRKeyColumn& column : Columns) {
    WriteColumn(column, record, full + column.FullOffset, column.FullSize, column.FullSize - 1);
  }
}

void TVTRRecordKeyRef::ReadFullKey(const TVTRRecordID& id, uint8_t* full, int32_t session_id) {
  if (records_ == nullptr) throw EVTRException(20170, "Cannot retreive record for index");
  // A new buffer sized to the record is taken for each read.
  VTRBufferPtr record = AllocZeroed(records_->RecordBufferSize());
  if (!records_->ReadRecord(session_id, id, record.get())) {
    throw EVTRException(20170, "Cannot retreive record for index");
  }
  BuildFullKey(record.get(), full);
}

// This is true when no column can tie on a prefix that hides a difference, so the keys alone
// decide the order.
bool TVTRRecordKeyRef::KeysDecideAlone() const {
  return std::ranges::all_of(
      Columns, [](const TVTRKeyColumn& column) { return !column.IsPrefix() || column.PrefixHoldsWholeText; });
}

// Every listed field must have a column with its whole value, not a prefix.
bool TVTRRecordKeyRef::HoldsWholeFields(std::span<const int32_t> field_nos) const {
  return std::ranges::all_of(field_nos, [this](int32_t field_no) {
    return std::ranges::any_of(Columns, [field_no](const TVTRKeyColumn& column) {
      return !column.IsPrefix() && static_cast<int32_t>(column.FieldNo) == field_no;
    });
  });
}

// Prefix columns are skipped because they hold only part of their field. Whole columns restore
// both the null bit and the value bytes.
void TVTRRecordKeyRef::WriteWholeColumns(const uint8_t* key, uint8_t* record) const {
  for (const TVTRKeyColumn& column : Columns) {
    if (column.IsPrefix()) continue;
    const uint8_t* part = key + column.KeyOffset;
    SetBufferBit(part[0] == 1, static_cast<int32_t>(column.FieldNo), record);
    std::memcpy(record + column.RecordOffset, part + 1, static_cast<size_t>(column.KeySize - 1));
  }
}

int TVTRRecordKeyRef::CompareKeys(uint8_t* key1, const uint8_t* key2, bool resolve_prefix, int32_t session_id,
                                  const uint8_t* record_id1, const uint8_t* record_id2) {
  // min keeps the loop within the columns that exist, even if ComparedColumns is larger.
  const int32_t compared = std::min(ComparedColumns, ColumnCount());
  for (int32_t i = 0; i < compared; ++i) {
    const TVTRKeyColumn& column = Columns[static_cast<size_t>(i)];
    uint8_t* a = key1 + column.KeyOffset;
    const uint8_t* b = key2 + column.KeyOffset;
    int r = CompareColumn(column, a, b, column.KeySize - 1);
    // The record comparison is chosen only on a tie of a prefix that is not whole text and whose
    // key1 text fills the prefix.
    if (r == 0 && column.IsPrefix() && !column.PrefixHoldsWholeText && FillsPrefix(column, a, b)) {
      // The prefixes do not decide and the records must. Without them the
      // keys tie: the leaves order such keys by the records, not by the
      // columns behind this one, so those columns say nothing here.
      return resolve_prefix && record_id2 != nullptr ? CompareRecords(session_id, record_id1, record_id2) : 0;
    }
    // Descending is applied after the prefix check, because the record path returns early and
    // CompareFullKeys applies the columns' own direction.
    if (column.Descending) r = -r;
    if (r != 0) return r;
  }
  return 0;
}

int TVTRRecordKeyRef::CompareFullKeys(const uint8_t* full1, const uint8_t* full2) {
  const int32_t compared = std::min(ComparedColumns, ColumnCount());
  for (int32_t i = 0; i < compared; ++i) {
    const TVTRKeyColumn& column = Columns[static_cast<size_t>(i)];
    int r = CompareColumn(column, full1 + column.FullOffset, full2 + column.FullOffset, column.FullSize - 1);
    // Full parts always hold the whole field, so no prefix check is needed here.
    if (column.Descending) r = -r;
    if (r != 0) return r;
  }
  return 0;
}

int TVTRRecordKeyRef::CompareRecords(int32_t session_id, const uint8_t* record_id1,
                                     const uint8_t* record_id2) {
  // Each call takes two new full-key buffers.
  VTRBufferPtr full1 = AllocFullKey();
  VTRBufferPtr full2 = AllocFullKey();
  FullKeyOf(record_id1, full1.get(), session_id);
  FullKeyOf(record_id2, full2.get(), session_id);
  return CompareFullKeys(full1.get(), full2.get());
}

void TVTRRecordKeyRef::FullKeyOf(const uint8_t* record_id, uint8_t* full, int32_t session_id) {
  // A null id, or the id BuildKey was last given, is built from the remembered record. Any other
  // id is read from the table.
  const bool own = record_id == nullptr || (last_record_id_ && LoadRecordID(record_id) == *last_record_id_);
  if (!own) {
    ReadFullKey(LoadRecordID(record_id), full, session_id);
  } else if (last_record_ != nullptr) {
    BuildFullKey(last_record_, full);
  } else {
    throw EVTRException(20170, "Cannot retreive record for index");
  }
}
