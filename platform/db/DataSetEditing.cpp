// Insert, edit, post, cancel and delete, and the guard around the writing operations.
#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Format.h"

// Each attempt first brings the cursor to the active record. An EDatabaseError goes to the
// handler: daFail rethrows it, daAbort replaces it with EAbort, and any other action loops to try
// again. Other exceptions pass through untouched.
void TDataSet::CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& on_error) {
  for (;;) {
    try {
      UpdateCursorPos();
      (this->*operation)();
      return;
    } catch (EDatabaseError& error) {
      TDataAction action = daFail;
      if (on_error) on_error(this, error, action);
      if (action == daFail) throw;
      if (action == daAbort) throw EAbort();
    }
  }
}

void TDataSet::BeginInsertAppend() {
  // A pending edit is posted or cancelled before a new record begins.
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  Fire(BeforeInsert, this);
  Fire(BeforeScroll, this);
}

void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // If OnNewRecord throws, the new record is dropped: state returns to browse and the window is
    // read again.
    UpdateCursorPos();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    throw;
  }
  // Values set in OnNewRecord do not count as changes, so CheckBrowseMode cancels a new record the
  // user never touched.
  modified_ = false;
  DataEvent(deDataSetChange, 0);
  Fire(AfterInsert, this);
  Fire(AfterScroll, this);
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // The bookmark is taken before the buffers shift, so it still names the record that was active.
  const TBookmark before = GetBookmark();
  MoveBuffer(record_count_, active_record_);
  CursorPosChanged();
  TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  // The new record stands before the one that was active.
  if (record_count_ == 0) {
    SetBookmarkFlag(buffer, bfBOF);
  } else {
    SetBookmarkData(buffer, before);
  }
  // The spare buffer has become the active one. When the window is full, for example 3 records in
  // 3 buffers, the count stays 3 and the last record drops out.
  if (record_count_ < buffer_count_) ++record_count_;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer buffer = buffers_[0];
  InitRecord(buffer);
  SetBookmarkFlag(buffer, bfEOF);
  record_count_ = 1;
  bof_ = false;
  // The window is cleared and the new EOF-flagged record sits in buffer 0; GetPriorRecords then
  // fills in the records before it, so it shows last.
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::InitRecord(TRecordBuffer buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::Edit() {
  if (IsEditState(state_)) return;
  // On an empty dataset, Edit turns into Insert.
  if (record_count_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  Fire(BeforeEdit, this);
  CheckOperation(&TDataSet::InternalEdit, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  Fire(AfterEdit, this);
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(state_) && state_ != dsSetKey) DatabaseError(SNotEditing, this);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Post() {
  UpdateRecord();
  // UpdateRecord runs first so links write their pending edits; in dsSetKey, Post stops after
  // that.
  if (!IsEditState(state_)) return;
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforePost, this);
  CheckOperation(&TDataSet::InternalPost, OnPostError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  // The same rule as at open: without sources and with ReadsRecordAfterPost off, the window is
  // left empty.
  if (reads_record_after_post_ || !data_sources_.empty()) {
    Resync({});
  } else {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
  }
  Fire(AfterPost, this);
}

void TDataSet::InternalPost() {
  CheckRequiredFields();
}

void TDataSet::CheckRequiredFields() {
  for (TField* field : fields_) {
    // Only required, writable, null data fields are checked; the first one found takes focus and
    // raises.
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull()) {
      FocusField(field);
      DatabaseError(Format(SFieldRequired, field->DisplayName()));
    }
  }
}

void TDataSet::Cancel() {
  if (!IsEditState(state_)) return;
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforeCancel, this);
  // Cancelling an insert leaves the new record, so the scroll events fire too.
  const bool was_insert = state_ == dsInsert;
  if (was_insert) Fire(BeforeScroll, this);
  UpdateCursorPos();
  InternalCancel();
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  Fire(AfterCancel, this);
  if (was_insert) Fire(AfterScroll, this);
}

void TDataSet::Delete() {
  CheckActive();
  // In insert state, Delete cancels the new record instead of deleting.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (record_count_ == 0) DatabaseError(SDataSetEmpty, this);
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforeDelete, this);
  Fire(BeforeScroll, this);
  CheckOperation(&TDataSet::InternalDelete, OnDeleteError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  Fire(AfterDelete, this);
  Fire(AfterScroll, this);
}

void TDataSet::Refresh() {
  Fire(BeforeRefresh, this);
  CheckBrowseMode();
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
  Fire(AfterRefresh, this);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (state_) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      modified_ ? Post() : Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::ClearFields() {
  if (!IsEditState(state_)) DatabaseError(SNotEditing, this);
  DataEvent(deCheckBrowseMode, 0);
  FreeFieldBuffers();
  InternalInitRecord(ActiveBuffer());
  GetCalcFields(ActiveBuffer());
  DataEvent(deRecordChange, 0);
}

void TDataSet::FocusField(TField* field) {
  // Here info is the address of the local `field` (a TField**), unlike deFieldChange, which passes
  // the TField* itself.
  DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}
