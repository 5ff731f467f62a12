// Fetching and positioning of TVTRDataSet: records read into the dataset
// layer's buffers, record numbers and bookmarks.
#include <cstring>

#include "engine/access/DataSet.h"
#include "engine/access/EngineError.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/base/ResultCodes.h"
#include "engine/storage/index/Index.h"

namespace {

constexpr const char* kNilPointer = "Nil pointer occured";

// Any mode other than next and prior, gmCurrent included, fetches the current record.
TVTRFetchMode FetchMode(TGetMode mode) {
  switch (mode) {
    case gmNext:
      return fmNext;
    case gmPrior:
      return fmPrior;
    default:
      return fmCurrent;
  }
}

// Raises the failure of a fetch the cursor could not answer.
[[noreturn]] void RaiseFetchError(const TVTRCursor& cursor) {
  // An engine result code takes precedence. Otherwise the message names the table, and the index
  // too when one is active.
  if (cursor.LastResult != kResultOK) throw EVTREngineError(cursor.LastResult, cursor.LastErrorText);
  if (cursor.IndexName.empty())
    throw EVTRException::CreateFmt(10026, "Cannot retreive record of table '%s'", cursor.TableName);
  RaiseUnretrievableRecord(cursor.TableName, cursor.IndexName);
}

}  // namespace

// The record buffer holds the record, then its record ID, then one bookmark-flag byte. GetRecord
// fills the last two only on success.
TGetResult TVTRDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool do_check) {
  TVTRCursor& cursor = CheckedCursor(10041);
  cursor.CurrentRecord = buffer;
  // Clearing the result first means RaiseFetchError sees only this fetch's outcome.
  cursor.LastResult = kResultOK;
  const TGetResult result = cursor.GetRecord(FetchMode(mode));
  switch (result) {
    case grOK:
      GetCalcFields(buffer);
      StoreRecordID(buffer + cursor.RecordSize, cursor.CurrentRecordID);
      buffer[cursor.RecordSize + kRecordIDSize] = bfCurrent;
      return grOK;
    case grBOF:
    case grEOF:
      return result;
    default:
      // With do_check false a failed fetch is reported as grError instead of raising.
      if (do_check) RaiseFetchError(cursor);
      return grError;
  }
}

void TVTRDataSet::InternalFirst() {
  CheckedCursor(10044).First();
}

void TVTRDataSet::InternalLast() {
  CheckedCursor(10045).Last();
}

// Only the first kRecordIDSize bytes of the bookmark are used. Clearing Bof and Eof lets the next
// current fetch read that record.
void TVTRDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  if (bookmark.size() < kRecordIDSize) throw EVTRException(10037, kNilPointer);
  TVTRCursor& cursor = CheckedCursor(10038);
  cursor.CurrentRecordID = LoadRecordID(reinterpret_cast<const uint8_t*>(bookmark.data()));
  cursor.Bof = false;
  cursor.Eof = false;
}

void TVTRDataSet::InternalSetToRecord(TRecordBuffer buffer) {
  TVTRCursor& cursor = CheckedCursor(10046);
  if (buffer == nullptr) throw EVTRException(10047, kNilPointer);
  // The record ID is taken from the buffer's trailer written by GetRecord.
  cursor.CurrentRecordID = LoadRecordID(buffer + cursor.RecordSize);
  cursor.Bof = false;
  cursor.Eof = false;
}

int TVTRDataSet::GetRecordCount() {
  if (!Active()) return 0;
  return static_cast<int>(CheckedCursor(10056).GetRecordCount());
}

// Moves the cursor onto the buffer's record only to ask its number, then restores the saved
// position whether or not the cursor throws. It returns -1 while inserting or without a buffer.
int TVTRDataSet::GetRecNo() {
  if (State() == dsInsert) return -1;
  TVTRCursor& cursor = CheckedCursor(10043);
  const TRecordBuffer buffer = CurrentRecordBuffer();
  cursor.CurrentRecord = buffer;
  if (buffer == nullptr) return -1;
  const TVTRCursorPosition position = cursor.SavePosition();
  int64_t rec_no;
  try {
    cursor.CurrentRecordID = LoadRecordID(buffer + cursor.RecordSize);
    cursor.Bof = false;
    cursor.Eof = false;
    rec_no = cursor.GetRecNo();
  } catch (...) {
    cursor.RestorePosition(position);
    throw;
  }
  cursor.RestorePosition(position);
  return static_cast<int32_t>(rec_no);
}

void TVTRDataSet::SetRecNo(int value) {
  TVTRCursor& cursor = CheckedCursor(10042);
  if (BeforeScroll) BeforeScroll(this);
  cursor.SetRecNo(value);
  // Resyncs so the chosen record ends up centred among the buffers.
  Resync({rmCenter});
  if (AfterScroll) AfterScroll(this);
}

// Runs read on the record named by the bookmark in a scratch buffer. The cursor's record buffer
// and position come back unchanged on both the normal and the exception path, and the scratch
// buffer is freed on both. Callers check the cursor first.
template <typename Read>
auto TVTRDataSet::WithScratchRecord(const TBookmark& bookmark, Read&& read) {
  TVTRCursor& cursor = *cursor_;
  const TVTRCursorPosition position = cursor.SavePosition();
  uint8_t* const current = cursor.CurrentRecord;
  uint8_t* scratch = cursor.AllocRecordBuffer();
  const auto restore = [&] {
    cursor.FreeRecordBuffer(scratch);
    cursor.CurrentRecord = current;
    cursor.RestorePosition(position);
  };
  try {
    cursor.CurrentRecord = scratch;
    cursor.CurrentRecordID = LoadRecordID(reinterpret_cast<const uint8_t*>(bookmark.data()));
    cursor.Bof = false;
    cursor.Eof = false;
    auto answer = read(cursor);
    restore();
    return answer;
  } catch (...) {
    restore();
    throw;
  }
}

int TVTRDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  CheckedCursor(10063);
  const bool a_missing = a.size() < kRecordIDSize;
  const bool b_missing = b.size() < kRecordIDSize;
  // Short bookmarks sort after usable ones and equal each other: a short and b usable gives 1.
  if (a_missing || b_missing) return a_missing == b_missing ? 0 : (a_missing ? 1 : -1);
  const auto number_of = [this](const TBookmark& bookmark) {
    return WithScratchRecord(bookmark, [](TVTRCursor& cursor) -> int64_t {
      // An unfetchable record counts as number -1 and is compared like any other number.
      return cursor.GetRecord(fmCurrent) == grOK ? cursor.GetRecNo() : -1;
    });
  };
  const int64_t first = number_of(a);
  const int64_t second = number_of(b);
  return first == second ? 0 : (first > second ? 1 : -1);
}

bool TVTRDataSet::BookmarkValid(const TBookmark& bookmark) {
  CheckedCursor(10064);
  if (bookmark.size() < kRecordIDSize) return false;
  return WithScratchRecord(bookmark, [](TVTRCursor& cursor) { return cursor.GetRecord(fmCurrent) == grOK; });
}

bool TVTRDataSet::GetCurrentRecord(TRecordBuffer buffer) {
  // Works only on an active record flagged bfCurrent. UpdateCursorPos puts the cursor on it before
  // the read into the caller's buffer.
  if (!cursor_ || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return false;
  UpdateCursorPos();
  TVTRCursor& cursor = *cursor_;
  uint8_t* const current = cursor.CurrentRecord;
  cursor.CurrentRecord = buffer;
  bool read;
  try {
    read = cursor.GetRecord(fmCurrent) == grOK;
  } catch (...) {
    cursor.CurrentRecord = current;
    throw;
  }
  // The cursor's own record buffer is restored on both paths.
  cursor.CurrentRecord = current;
  return read;
}
