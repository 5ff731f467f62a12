#pragma once
// Reading and writing one field of a record buffer in the form the dataset
// exchanges with the cursor. The exchange form differs from the stored one
// for some column types:
//   SHORTINT, BYTE                    1 byte  <-> 16-bit integer
//   CARDINAL                          4 bytes <-> 64-bit integer
//   AUTOINC of 1 and 2 bytes          <-> 32-bit integer
//   SINGLE, EXTENDED                  <-> double
// Every other type is exchanged as stored. Text is exchanged zero-terminated.
// Field numbers count the given definitions.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/containers/BufferBits.h"
#include "engine/storage/meta/FieldDef.h"

// False when the field is null (the destination is left alone); true without
// copying when there is no destination or the field is a BLOB (its data goes
// through the BLOB streams). A field number outside the list raises 10000.
bool ReadFieldFromRecord(int32_t field_no, const TVTRFieldDefs& defs, void* destination,
                         const uint8_t* record);
// The same for a field already resolved: `field` is definition `field_no` of the record's list.
bool ReadFieldValue(const TVTRFieldDef& field, int32_t field_no, void* destination, const uint8_t* record);
// Whether a value of `type` is exchanged as it is stored: every type but a
// BLOB and those the list above converts (ReadFieldValue's cases). One test
// of a mask, since every read of a field in place asks it.
inline bool IsExchangedAsStored(TVTRAdvancedDataType type) {
  constexpr uint64_t kNotAsStored = [] {
    uint64_t mask = 0;
    for (const TVTRAdvancedDataType converted :
         {adtShortInt, adtByte, adtCardinal, adtAutoIncShortInt, adtAutoIncSmallInt, adtAutoIncByte,
          adtAutoIncWord, adtSingle, adtExtended})
      mask |= uint64_t{1} << converted;
    for (int blob = adtBlob; blob <= adtWideMemo; ++blob) mask |= uint64_t{1} << blob;
    return mask;
  }();
  static_assert(adtWideMemo < 64);
  const auto bit = static_cast<uint32_t>(type);
  return bit >= 64 || ((kNotAsStored >> bit) & 1) == 0;
}
// For a field exchanged as stored (`field` is definition `field_no` of the
// record's list): true with `bytes` at its stored bytes in `record`, `size` of
// them, or null when the field is null; the bytes ReadFieldValue would copy.
// False for every other type. Inline, since every read of a field passes here.
inline bool LendStoredValue(const TVTRFieldDef& field, int32_t field_no, const uint8_t* record,
                            const char*& bytes, size_t& size) {
  if (!IsExchangedAsStored(field.DataType)) return false;
  if (GetBufferBit(field_no, record)) {
    bytes = nullptr;
  } else {
    bytes = reinterpret_cast<const char*>(record + field.MemoryOffset);
    size = static_cast<size_t>(field.MemoryDataSize);
  }
  return true;
}
// A nil source, or an empty text, makes the field null. Text is copied up to
// its terminator, at most the field's characters, and the rest of the field
// zeroed, so a stored text always ends inside its field. A field number outside the
// list raises 10004.
void WriteFieldToRecord(int32_t field_no, const TVTRFieldDefs& defs, const void* source, uint8_t* record);
// The same for a field already resolved: `field` is definition `field_no` of the record's list.
void WriteFieldValue(const TVTRFieldDef& field, int32_t field_no, const void* source, uint8_t* record);
// The first `length` bytes are equal. A nil first buffer raises 10122, a nil
// second one 10123.
bool BuffersEqual(const void* a, const void* b, int32_t length);
