#pragma once
// Key references: how long the keys of one B-tree are and how two keys
// compare. A key is a fixed-size byte image, one column part after another;
// each column part is a null-flag byte (1 = null) followed by the value bytes.
// Compact keys (stored in pages) may keep only a prefix of a long text column;
// full keys keep every column whole.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/foundation/DataTypes.h"
#include "engine/storage/pager/ByteOrder.h"

struct TVTRKeyColumn {
  int32_t KeyOffset = 0;     // column part in a compact key
  int32_t FullOffset = 0;    // column part in a full key
  int32_t RecordOffset = 0;  // the field in a record buffer
  uint32_t FieldNo = 0;      // the field's position, and its null-flag bit
  int32_t KeySize = 0;       // flag + value bytes in a compact key
  int32_t FullSize = 0;      // flag + value bytes in a full key
  int32_t PrefixExtra = 0;   // 2 for a prefix column (two zero bytes after the prefix), else 0
  // A prefix of an ANSI text that keeps every character the field can hold
  // (all but the terminator): equal prefixes are equal texts.
  bool PrefixHoldsWholeText = false;
  TVTRBaseDataType DataType = bdtUnknown;
  bool Descending = false;
  bool CaseInsensitive = false;

  bool IsPrefix() const { return PrefixExtra != 0; }
  // Value bytes a prefix column keeps.
  int32_t PrefixLength() const { return KeySize - PrefixExtra - 1; }
};

// Values of leaf entries: a RecordID in a table index, an amount in a page map.
inline constexpr uint16_t kRecordIDValueSize = 6;
inline constexpr uint16_t kAmountValueSize = 2;

// Keys whose order a search works out inline, without the virtual
// comparison: a page number (a page map's key), or one whole column of a
// signed 32-bit number (an integer, date or time: its flag byte, then the
// value as the record buffer holds it), in either direction.
enum class TVTRInlineKeyOrder : uint8_t { kNone, kPageNumber, kInteger, kIntegerDescending };

class TVTRBTreeKeyRef {
 public:
  TVTRBTreeKeyRef() = default;
  virtual ~TVTRBTreeKeyRef() = default;
  TVTRBTreeKeyRef(const TVTRBTreeKeyRef&) = delete;
  TVTRBTreeKeyRef& operator=(const TVTRBTreeKeyRef&) = delete;

  // -1, 0 or 1 as key1 sorts before, with or after key2 over the first
  // ComparedColumns columns. record_id1 and record_id2 are the stored
  // RecordIDs of the records the keys belong to (nullptr: unknown); with
  // resolve_prefix a tie between two filled prefixes is settled from the
  // records; key1 is then probed in place (one byte is written and
  // restored), so with resolve_prefix it must not point into a page.
  virtual int CompareKeys(uint8_t* key1, const uint8_t* key2, bool resolve_prefix, int32_t session_id,
                          const uint8_t* record_id1, const uint8_t* record_id2) = 0;
  virtual int CompareFullKeys(const uint8_t* full1, const uint8_t* full2) = 0;
  // CompareKeys in exactly its order, with the keys of an inline order
  // compared here: a search compares keys at every step.
  int Compare(uint8_t* key1, const uint8_t* key2, bool resolve_prefix, int32_t session_id,
              const uint8_t* record_id1, const uint8_t* record_id2);

  // RecordIDs (size 6) by page number (signed), then slot (unsigned); any
  // other size as unsigned bytes from the first.
  static int CompareEntryValues(const uint8_t* value1, const uint8_t* value2, int32_t size);

  int32_t ColumnCount() const { return static_cast<int32_t>(Columns.size()); }
  TVTRInlineKeyOrder InlineOrder() const { return inline_order_; }
  bool HasPrefixColumns() const { return KeyLength != FullKeyLength; }

  int32_t KeyLength = 0;
  int32_t FullKeyLength = 0;
  uint16_t ValueSize = 0;
  // Leading columns that comparisons look at; below the column count only
  // while a caller compares a partial key.
  int32_t ComparedColumns = 0;
  std::vector<TVTRKeyColumn> Columns;

 protected:
  TVTRInlineKeyOrder inline_order_ = TVTRInlineKeyOrder::kNone;
};

namespace key_order_detail {

inline int Sign(int32_t a, int32_t b) {
  return (a > b) - (a < b);
}

inline int32_t Int32At(const uint8_t* bytes) {
  int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// One integer column part: nulls (flag 1) first, then the values.
inline int CompareIntegerParts(const uint8_t* a, const uint8_t* b) {
  const bool null_a = a[0] == 1, null_b = b[0] == 1;
  if (null_a || null_b) return null_a == null_b ? 0 : null_a ? -1 : 1;
  return Sign(Int32At(a + 1), Int32At(b + 1));
}

// The part's place in the order CompareIntegerParts gives (negated when
// descending), as one number: sorting by it sorts the parts.
inline int64_t IntegerPartRank(const uint8_t* part, bool descending) {
  if (part[0] == 1) return descending ? INT64_MAX : INT64_MIN;
  const int64_t value = Int32At(part + 1);
  return descending ? -value : value;
}

}  // namespace key_order_detail

inline int TVTRBTreeKeyRef::Compare(uint8_t* key1, const uint8_t* key2, bool resolve_prefix, int32_t session_id,
                                    const uint8_t* record_id1, const uint8_t* record_id2) {
  using namespace key_order_detail;
  switch (inline_order_) {
    case TVTRInlineKeyOrder::kPageNumber:
      return Sign(LoadI32(key1), LoadI32(key2));
    case TVTRInlineKeyOrder::kInteger:
      if (ComparedColumns > 0) return CompareIntegerParts(key1, key2);
      return 0;
    case TVTRInlineKeyOrder::kIntegerDescending:
      if (ComparedColumns > 0) return -CompareIntegerParts(key1, key2);
      return 0;
    case TVTRInlineKeyOrder::kNone:
      break;
  }
  return CompareKeys(key1, key2, resolve_prefix, session_id, record_id1, record_id2);
}

// Keys of the page maps: one signed i32 page number; leaf values are u16 amounts.
class TVTRPageKeyRef : public TVTRBTreeKeyRef {
 public:
  TVTRPageKeyRef();

  int CompareKeys(uint8_t* key1, const uint8_t* key2, bool resolve_prefix, int32_t session_id,
                  const uint8_t* record_id1, const uint8_t* record_id2) override;
  int CompareFullKeys(const uint8_t* full1, const uint8_t* full2) override;
};
