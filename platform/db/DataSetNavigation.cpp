// The record window of a dataset and the moves over it.
//
// buffers_ holds buffer_count_ + 1 record buffers. The first record_count_ hold
// consecutive records of the dataset, active_record_ indexes the current one,
// and buffers_[record_count_] is the spare that fetches read into.
// current_record_ is the buffer whose record the descendant's cursor stands on
// (-1: unknown).
#include <algorithm>

#include "platform/db/DBConsts.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

// Empties the window only: the buffers stay allocated, both ends are flagged and the cursor
// position becomes unknown.
void TDataSet::ClearBuffers() {
  record_count_ = 0;
  active_record_ = 0;
  current_record_ = -1;
  bof_ = true;
  eof_ = true;
}

// Makes a window of one record in buffer 0, the buffer a fetch has just filled, with the cursor on
// it.
void TDataSet::ActivateBuffers() {
  record_count_ = 1;
  active_record_ = 0;
  current_record_ = 0;
  bof_ = false;
  eof_ = false;
}

// MoveBuffer(0, n) sends the oldest buffer to index n with the rest shifting down, and
// MoveBuffer(n, 0) brings the spare to the front.
void TDataSet::MoveBuffer(int from, int to) {
  if (from == to) return;
  TRecordBuffer buffer = buffers_[from];
  buffers_.erase(buffers_.begin() + from);
  buffers_.insert(buffers_.begin() + to, buffer);
}

// Puts the descendant's cursor on the record of buffer index, chosen by its bookmark flag: stored
// records go through InternalSetToRecord, and BOF or EOF markers through InternalFirst or
// InternalLast. Nothing happens when current_record_ already names that buffer.
void TDataSet::SetCurrentRecord(int index) {
  if (current_record_ == index) return;
  TRecordBuffer buffer = buffers_[index];
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
      InternalSetToRecord(buffer);
      break;
    case bfBOF:
      InternalFirst();
      break;
    case bfEOF:
      InternalLast();
      break;
  }
  current_record_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (record_count_ > 0) SetCurrentRecord(active_record_);
}

// Puts the cursor on the last buffered record and reads the next one into the spare. On success
// the first record activates the window, a window with room grows by one, and a full window
// rotates its first buffer into the spare slot so the new record ends up last.
bool TDataSet::GetNextRecord() {
  if (record_count_ > 0) SetCurrentRecord(record_count_ - 1);
  if (GetRecord(buffers_[record_count_], gmNext, true) != grOK) {
    // A failed read leaves the window as it was but went through the descendant's cursor, so the
    // known cursor position is dropped.
    CursorPosChanged();
    return false;
  }
  if (record_count_ == 0) {
    ActivateBuffers();
  } else if (record_count_ < buffer_count_) {
    ++record_count_;
  } else {
    MoveBuffer(0, record_count_);
  }
  current_record_ = record_count_ - 1;
  return true;
}

// Mirror of GetNextRecord at the front. The spare always moves to index 0. A window with room
// grows and shifts active_record_ to stay on its record; a full window pushes its last buffer out
// as the new spare.
bool TDataSet::GetPriorRecord() {
  if (record_count_ > 0) SetCurrentRecord(0);
  if (GetRecord(buffers_[record_count_], gmPrior, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (record_count_ == 0) {
    ActivateBuffers();
  } else {
    MoveBuffer(record_count_, 0);
    if (record_count_ < buffer_count_) {
      ++record_count_;
      ++active_record_;
    }
  }
  current_record_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int fetched = 0;
  while (record_count_ < buffer_count_ && GetNextRecord()) ++fetched;
  return fetched;
}

int TDataSet::GetPriorRecords() {
  int fetched = 0;
  while (record_count_ < buffer_count_ && GetPriorRecord()) ++fetched;
  return fetched;
}

// Shrinking first rotates records before the active one out of the front. With 10 records,
// active_record_ 7 and count 5, dropped is 3, records 3 to 7 remain, and the active one becomes
// index 4. The buffer list then ends at count + 1 so the spare exists.
int TDataSet::ResizeWindow(int count) {
  int dropped = 0;
  if (count < record_count_) {
    // Keep the active record inside the smaller window: drop records before it first.
    dropped = std::max(0, active_record_ - (count - 1));
    std::rotate(buffers_.begin(), buffers_.begin() + dropped, buffers_.end());
    record_count_ = std::min(record_count_ - dropped, count);
    active_record_ -= dropped;
    CursorPosChanged();
  }
  // After the rotation the dropped buffers sit at the back, so freeing from the back keeps the
  // window.
  while (static_cast<int>(buffers_.size()) > count + 1) {
    FreeRecordBuffer(buffers_.back());
    buffers_.pop_back();
  }
  while (static_cast<int>(buffers_.size()) < count + 1) buffers_.push_back(AllocRecordBuffer());
  buffer_count_ = count;
  return dropped;
}

// Active links move their first_record_ back by the records dropped from the front, never below 0,
// so they keep showing the same records.
void TDataSet::SetBufferCount(int count) {
  if (count == buffer_count_) return;
  const int dropped = ResizeWindow(count);
  GetNextRecords();
  // A window that grew at the end of the records fills up with those before it,
  // so that a grid enlarged on the last row shows its rows.
  if (state_ == dsBrowse) GetPriorRecords();
  for (TDataSource* source : data_sources_) {
    for (TDataLink* link : source->links_) {
      if (!link->active_) continue;
      link->first_record_ = std::max(0, link->first_record_ - dropped);
      link->UpdateRange();
    }
  }
}

void TDataSet::UpdateBufferCount() {
  if (IsCursorOpen()) SetBufferCount(MaxLinkBufferCount());
}

// Frees every buffer, the spare included, and leaves the window empty with no calculation buffer.
void TDataSet::FreeBuffers() {
  for (TRecordBuffer& buffer : buffers_) FreeRecordBuffer(buffer);
  buffers_.clear();
  buffer_count_ = 0;
  calc_buffer_ = nullptr;
  ClearBuffers();
}

// The descendant moves before the first record, one fetch activates the window and further fetches
// fill it. bof_ is set after the fetches because ActivateBuffers clears it. The change event runs
// even when a fetch throws, but AfterScroll runs only on success.
void TDataSet::First() {
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    bof_ = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  bof_ = true;
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll, this);
}

// Mirror of First from the end, filling the window backward and flagging eof_.
void TDataSet::Last() {
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    eof_ = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  eof_ = true;
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll, this);
}

// Returns the signed number of records actually moved. Steps inside the window only change
// active_record_, and steps past its edge fetch. A fetch into a full window shifts its contents,
// so five-buffer window active at 4 and MoveBy(2) fetching twice gives scrolled -2. Listeners get
// a scroll of -2 then, or a full change when the record count changed.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  Fire(BeforeScroll, this);
  // Moving forward at EOF, backward at BOF, or by 0 fires only BeforeScroll and returns 0.
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = false;
    eof_ = false;
    const int old_record_count = record_count_;
    // How far the window's contents shifted: -1 per record pushed out at the top.
    int scrolled = 0;
    auto notify = [&] {
      if (record_count_ != old_record_count) {
        DataEvent(deDataSetChange, 0);
      } else {
        DataEvent(deDataSetScroll, scrolled);
      }
    };
    try {
      for (; distance > 0; --distance, ++moved) {
        if (active_record_ < record_count_ - 1) {
          ++active_record_;
          continue;
        }
        // Fullness is taken before the fetch because GetNextRecord grows a window with room
        // instead of pushing a record out.
        const bool full = record_count_ == buffer_count_;
        if (!GetNextRecord()) {
          eof_ = true;
          break;
        }
        if (full) --scrolled;
        active_record_ = record_count_ - 1;
      }
      for (; distance < 0; ++distance, --moved) {
        if (active_record_ > 0) {
          --active_record_;
          continue;
        }
        const bool full = record_count_ == buffer_count_;
        if (!GetPriorRecord()) {
          bof_ = true;
          break;
        }
        if (full) ++scrolled;
        active_record_ = 0;
      }
    } catch (...) {
      notify();
      throw;
    }
    notify();
    Fire(AfterScroll, this);
  }
  return moved;
}

// Rebuilds the window around the descendant's current record. rmExact requires that record and
// raises when it is gone; otherwise the next, then the prior record is tried, and with none the
// window empties. The found record takes buffer 0 and stays active while up to before earlier
// records are fetched ahead of it. The window is then filled forward and backward.
void TDataSet::Resync(TResyncMode mode) {
  TRecordBuffer spare = buffers_[record_count_];
  if (mode.Contains(rmExact)) {
    CursorPosChanged();
    if (GetRecord(spare, gmCurrent, true) != grOK) DatabaseError(SRecordNotFound, this);
  } else if (GetRecord(spare, gmCurrent, false) != grOK && GetRecord(spare, gmNext, false) != grOK &&
             GetRecord(spare, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  // With rmCenter and buffer_count_ 5, before is 2, so up to two records precede the found one;
  // without it the record keeps its former window position.
  int before = mode.Contains(rmCenter) ? (buffer_count_ - 1) / 2 : active_record_;
  MoveBuffer(record_count_, 0);
  ActivateBuffers();
  try {
    while (before > 0 && GetPriorRecord()) --before;
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEvent(deDataSetChange, 0);
    throw;
  }
  DataEvent(deDataSetChange, 0);
}

// Returns an empty bookmark unless the dataset is active and non-empty and the active record is a
// stored one with flag bfCurrent.
TBookmark TDataSet::GetBookmark() {
  TBookmark bookmark;
  if (Active() && !IsEmpty() && GetBookmarkFlag(ActiveBuffer()) == bfCurrent) {
    GetBookmarkData(ActiveBuffer(), bookmark);
  }
  return bookmark;
}

// An empty bookmark does nothing; any other bookmark is centred in the rebuilt window.
void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  InternalGotoBookmark(bookmark);
  Resync({rmExact, rmCenter});
  Fire(AfterScroll, this);
}
