/*
 * Implements the record bitmap over a bits array whose size and indices are 32-bit. The table
 * turns each record or key path into a 64-bit position, which is checked into the 32-bit range and
 * then marked, tested or searched in the array. Record numbers are 1-based ordinals among the set
 * bits: GetRecNo maps a position to its ordinal through SetBitOrdinal, and GetRecordIDByRecNo maps
 * it back through SetBitPosition. Marking grows the array on demand, while clearing a bit past its
 * end leaves the array as it is.
 */
#include "engine/storage/base/RecordBitmap.h"

#include <limits>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/table/TableData.h"
#include "platform/rtl/ArithmeticError.h"

namespace {

TVTRTableData& CheckedTable(TVTRTableData* table_data) {
  if (!table_data) throw EVTRException(10425, "Nil pointer occured");
  return *table_data;
}

// Bit maps count their bits in 32 bits.
int32_t BitNo(int64_t position) {
  // A negative position, or one past 2147483647, raises a range error instead of being cut short
  // by the narrowing cast.
  if (position < 0 || position > std::numeric_limits<int32_t>::max()) throw ERangeError();
  return static_cast<int32_t>(position);
}

}  // namespace

// The pointer is checked before the reference member is bound, so a nil table raises 10425 instead
// of being dereferenced.
TVTRRecordBitmap::TVTRRecordBitmap(TVTRTableData* table_data) : TableData(CheckedTable(table_data)) {}

void TVTRRecordBitmap::SetSize(int64_t size) {
  Bits.SetSize(BitNo(size));
}

bool TVTRRecordBitmap::IsStale() const {
  return TableData.GetChangeCount() != Stamp;
}

// Stamp and IndexOrdered are left unchanged; only the marks and the Complete flag go.
void TVTRRecordBitmap::Reset() {
  Complete = false;
  Bits.Clear();
}

void TVTRRecordBitmap::AddRecord(const TVTRRecordID& id) {
  if (IndexOrdered)
    Reset();
  else
    Mark(TableData.RecordIDToPosition(id), true);
}

void TVTRRecordBitmap::RemoveRecord(const TVTRRecordID& id) {
  if (IndexOrdered)
    Reset();
  else
    Mark(TableData.RecordIDToPosition(id), false);
}

void TVTRRecordBitmap::AddPath(int32_t index_id, const TVTRKeyPath& path) {
  Mark(TableData.PathToPosition(index_id, path), true);
}

void TVTRRecordBitmap::RemovePath(int32_t index_id, const TVTRKeyPath& path) {
  Mark(TableData.PathToPosition(index_id, path), false);
}

bool TVTRRecordBitmap::HasPath(int32_t index_id, const TVTRKeyPath& path) const {
  const int64_t position = TableData.PathToPosition(index_id, path);
  // A position outside the array, whether negative or never reached by a mark, reads as unmarked
  // instead of raising. The lookups that go through BitNo raise in that case.
  return position >= 0 && position < Bits.Size() && Bits.GetBit(static_cast<int32_t>(position));
}

int64_t TVTRRecordBitmap::GetRecNo(const TVTRRecordID& id) const {
  // The array gives a 0-based ordinal among set bits. With bits set at 2, 5 and 9, position 5 has
  // ordinal 1 and record number 2.
  return 1 + int64_t{Bits.SetBitOrdinal(BitNo(TableData.RecordIDToPosition(id)))};
}

int64_t TVTRRecordBitmap::GetRecNoOfPath(int32_t index_id, const TVTRKeyPath& path) const {
  return 1 + int64_t{Bits.SetBitOrdinal(BitNo(TableData.PathToPosition(index_id, path)))};
}

TVTRRecordID TVTRRecordBitmap::GetRecordIDByRecNo(int64_t rec_no) const {
  return TableData.PositionToRecordID(PositionOfRecNo(rec_no));
}

void TVTRRecordBitmap::GetPathByRecNo(int32_t index_id, TVTRKeyPath& path, int64_t rec_no) const {
  TableData.PositionToPath(index_id, PositionOfRecNo(rec_no), path);
}

bool TVTRRecordBitmap::FindRecord(bool from_start, bool forward, TVTRRecordID& found,
                                  const TVTRRecordID& current) const {
  int64_t position;
  // When starting from an end, 0 stands in for the current position, and FindNext receives it with
  // from_start set.
  if (!Find(from_start, forward, from_start ? 0 : TableData.RecordIDToPosition(current), position))
    return false;
  found = TableData.PositionToRecordID(position);
  return true;
}

bool TVTRRecordBitmap::FindPath(bool from_start, bool forward, int32_t index_id, TVTRKeyPath& found,
                                const TVTRKeyPath& current) const {
  int64_t position;
  if (!Find(from_start, forward, from_start ? 0 : TableData.PathToPosition(index_id, current), position))
    return false;
  TableData.PositionToPath(index_id, position, found);
  return true;
}

void TVTRRecordBitmap::Mark(int64_t position, bool value) {
  const int32_t bit = BitNo(position);
  // Clearing a bit past the end needs no work, since it is already unmarked. Setting one grows the
  // array to exactly position + 1 bits: position 40 in a 32-bit array makes it 41 bits.
  if (bit >= Bits.Size()) {
    if (!value) return;
    Bits.SetSize(BitNo(position + 1));
  }
  Bits.SetBit(bit, value);
}

bool TVTRRecordBitmap::Find(bool from_start, bool forward, int64_t current, int64_t& found) const {
  int32_t position;
  if (!Bits.FindNext(from_start, forward, position, BitNo(current))) return false;
  found = position;
  return true;
}

int64_t TVTRRecordBitmap::PositionOfRecNo(int64_t rec_no) const {
  // Valid numbers run from 1 to the count of set bits; the message reports the 0-based bit number.
  // With bits at 2, 5 and 9, record number 3 gives ordinal 2 and position 9.
  if (rec_no < 1 || rec_no > Bits.SetBitsCount())
    throw EVTRException::CreateFmt(10428, "Invalid bit no = %d, number of bits = %d", rec_no - 1,
                                   Bits.SetBitsCount());
  return Bits.SetBitPosition(static_cast<int32_t>(rec_no - 1));
}
