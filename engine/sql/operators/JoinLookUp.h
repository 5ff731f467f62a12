#pragma once
// TVTRJoinLookUp: the inner input of an index nested-loop join, a stored
// table searched through a stored index whose first column is the join key.
// For each outer row the search positions on the first record of the key's
// run in that index; the join steps through the run and stops at the first
// record whose key differs. The records are read into a buffer of the
// look-up's own, which the table node's columns read while the join runs
// (TVTRAO::FetchedRecord), so neither input is copied into a temporary table.
//
// Through a unique index of one column the run of a key is its one record
// or none, and the inner table does not change while the join runs (it is
// read under the statement's lock): the look-up keeps what each key found,
// by the key field's bytes, and a key met again reads that instead of
// searching. The inner table is one the page cache holds, or the outer one
// is at most an eighth of its size, so what it keeps stays within the inner
// table's own size. Once it has searched as many keys as a quarter of the table's
// records, it reads the table whole in storage order instead, keeping every
// record by its key field's bytes (NULL keys left out): a key whose bytes
// a record holds finds that one record, as the search would, and only a
// key no record holds byte for byte is searched after that.
//
// Index keys are the stored values in the index's order with ties broken by
// the full value, so the records of one key value stand together; a key
// column that ignores case would mix values that "=" tells apart, and is
// never used.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/VTRVariant.h"
#include "engine/sql/operators/FieldLink.h"
#include "engine/sql/operators/KeyedRecords.h"

class TVTRAO;
class TVTRCursor;
class TVTRFieldDef;

class TVTRJoinLookUp {
 public:
  // The stored index that finds the node's records by its column
  // `key_column` for values of the outer column `outer_key`; empty when the
  // node is no unfiltered, non-distinct stored table without BLOB fields,
  // when no stored index has the key field as its first, case-sensitive
  // column, or when an outer value might not convert to the key field
  // exactly (another base type, or longer text).
  static std::string KeyIndexName(const TVTRAO& inner, int32_t key_column, const TVTRFieldLink& outer_key);

  // Makes the index the table's active one (the node's own sort order is
  // dropped) and lends the node the look-up's record until destroyed.
  TVTRJoinLookUp(TVTRAO& inner, int32_t key_column, const std::string& index_name);
  ~TVTRJoinLookUp();
  TVTRJoinLookUp(const TVTRJoinLookUp&) = delete;
  TVTRJoinLookUp& operator=(const TVTRJoinLookUp&) = delete;

  // Reads the first record whose key equals the (non-NULL) value; false
  // when there is none.
  bool Seek(const TVTRVariant& key);
  // Seek for a value held as `bytes`, the bytes its key field would hold
  // (KeyField()'s size), where a unique look-up kept what those bytes find:
  // reads that record into the look-up's buffer and sets `found`. False,
  // reading nothing, where none was kept under them: Seek then decides.
  bool SeekKept(const uint8_t* bytes, bool& found);
  // Whether the look-up keeps what keys find (a unique index): SeekKept may then decide.
  bool KeepsWhatKeysFind() const { return unique_; }
  const TVTRFieldDef& KeyField() const;
  // Reads the next record in the index's order; false past the last, and
  // at once for a unique index, whose run is the record found.
  bool Next();
  // Whether the record read holds, not NULL, the very bytes the key field
  // took from the searched value. The value converted to the field exactly,
  // and a value compares equal to itself (a NaN too): the join's key pair
  // is then equal without comparing it.
  bool HoldsSearchedKey() const;

 private:
  // Searches the key in key_ and reads its first record.
  bool Search();
  // The key field's bytes in a record buffer.
  std::string_view KeyBytes(const uint8_t* record) const;
  // Reads into the look-up's buffer the record a known key found; false
  // when it found none.
  bool TakeKept(const TVTRKeyedRecords::Kept& kept);
  // Keeps every record of the table whose key is not NULL in found_.
  void ReadWhole();

  // A search of the index costs about as much as reading this many records
  // in storage order.
  static constexpr int64_t kRecordsPerSearch = 4;

  TVTRAO& inner_;
  TVTRCursor& cursor_;
  int32_t key_field_no_;
  bool unique_;
  // With a unique index: the keys searched, and how many are searched
  // before the table is read whole.
  int64_t searches_ = 0;
  int64_t searches_before_whole_read_ = 0;
  bool read_whole_ = false;
  std::vector<uint8_t> key_;
  std::vector<uint8_t> record_;
  int32_t key_offset_;  // of the key field in a record buffer
  TVTRVariant key_value_;
  // With a unique index: per key field's bytes, the record found or that
  // none is.
  TVTRKeyedRecords found_;
};
