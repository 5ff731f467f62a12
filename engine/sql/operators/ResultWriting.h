#pragma once
// Writing rows into a result table through its cursor, without an
// allocation per row: one record buffer for all rows, values written in place.
#include <cstdint>
#include <vector>

#include "engine/foundation/VTRVariant.h"
#include "engine/sql/operators/AO.h"
#include "engine/storage/base/Cursor.h"

// A record buffer of the cursor, given back when it goes.
class TVTRRecordBuffer {
 public:
  explicit TVTRRecordBuffer(TVTRCursor& cursor) : cursor_(cursor), buffer_(cursor.AllocRecordBuffer()) {}
  ~TVTRRecordBuffer() { cursor_.FreeRecordBuffer(buffer_); }
  TVTRRecordBuffer(const TVTRRecordBuffer&) = delete;
  TVTRRecordBuffer& operator=(const TVTRRecordBuffer&) = delete;
  uint8_t* get() const { return buffer_; }

 private:
  TVTRCursor& cursor_;
  uint8_t* buffer_;
};

// Writes the value into table field `field_no` of the cursor's current
// record: a BLOB through a stream, anything else in place.
void WriteField(TVTRCursor& cursor, TVTRVariant& value, int32_t field_no);

// The copy of one source field into one table field of a result, row after
// row. Copy writes the source's field into table field `field_no` of the
// cursor's current record as its bytes, when both fields hold the same type
// in as many bytes and are no BLOB: the bytes that reading the value and
// writing it would give; NULL, whatever the fields, for a source without a
// record. False, writing nothing, otherwise. Whether the two fields match
// is worked out again only when the source field is another one: a result
// fills every row of a column from the same field.
class TVTRFieldCopy {
 public:
  bool Copy(TVTRCursor& cursor, const TVTRAO::TFieldSource& source, int32_t field_no);

 private:
  void Match(const TVTRCursor& cursor, const TVTRAO::TFieldSource& source, int32_t field_no);

  const TVTRCursor* source_cursor_ = nullptr;
  int32_t source_field_no_ = -1;
  bool matches_ = false;
  int32_t from_offset_ = 0;
  int32_t to_offset_ = 0;
  int32_t size_ = 0;
};

// Whether a stored field's bytes and null flag, copied into a result field,
// give what reading its value and writing it would: the same base type in as
// many bytes, no BLOB, and no text of one byte (written as an empty one
// whatever the byte).
bool CopiesAsBytes(const TVTRFieldDef& from, const TVTRFieldDef& to);

// The copy of a result row's stored fields, resolved once for the filling
// of a temporary result (whose record is set up for a row without defaults,
// NULL fields holding zeros): the visible columns that read a stored field
// unchanged are grouped by the nodes their reading passes and the table at
// its end (a union, which relinks its columns from row to row, is never
// passed), and each group's fields by runs laid out alike in both records.
// A row then finds each group's record once, through the group's first
// column, and copies each run as one block and each null flag, a NULL
// field's bytes left zero. A group whose record is on another cursor than
// the plan's, or that GetColumnSource cannot answer, writes nothing that row
// and leaves its fields to the caller.
class TVTRRowCopy {
 public:
  // `visible` lists the node's column written into each result field.
  TVTRRowCopy(TVTRAO& node, const std::vector<int32_t>& visible, const TVTRCursor& result);

  // Writes the groups' fields of the node's current row into the cursor's
  // current record, set up for the row before. Returns the result fields it
  // did not write.
  const std::vector<int32_t>& Copy(TVTRCursor& cursor);

 private:
  struct Run {
    int32_t from_offset = 0, to_offset = 0, size = 0;
  };
  // A field's null flag in the source and the result record: byte and bit.
  struct Field {
    int32_t result_field = 0;
    int32_t from_byte = 0, to_byte = 0;
    uint8_t from_bit = 0, to_bit = 0;
  };
  struct Group {
    std::vector<const TVTRAO*> nodes;
    const TVTRTable* table = nullptr;
    const TVTRCursor* cursor = nullptr;
    int32_t first_column = 0;
    std::vector<Run> runs;
    std::vector<Field> fields;
  };

  void Add(int32_t result_field, int32_t column_no, const TVTRCursor& result);

  TVTRAO& node_;
  std::vector<Group> groups_;
  std::vector<int32_t> field_offsets_, field_sizes_;  // the result's, by field
  std::vector<int32_t> uncopied_;                     // fields no group copies
  std::vector<int32_t> left_;                         // of the last row
};

// Posts the cursor's current record as a new one; a refusal raises
// EVTREngineError with the cursor's result code.
void PostNewRecord(TVTRCursor& cursor);

// The neighbour test of a DISTINCT node while its result table fills: a row
// repeats the previous one when every distinct column is equal, NULL equal
// to NULL. Equal rows that are not neighbours are refused by the unique
// distinct index, whose check finds NULL keys equal too.
class TVTRDistinctNeighbours {
 public:
  explicit TVTRDistinctNeighbours(TVTRAO& node);

  // Reads the node's current row; true when it repeats the previous one.
  // The row's values become the previous ones.
  bool Repeats();

 private:
  TVTRAO& node_;
  std::vector<TVTRVariant> previous_, current_;
  bool has_previous_ = false;
};
