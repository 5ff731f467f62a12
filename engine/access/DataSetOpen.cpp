// Attaching to a database component, opening and closing, record buffers
// and bookmarks of TVTRDataSet.
#include <cstring>
#include <utility>

#include "engine/access/DataSet.h"
#include "engine/access/Database.h"
#include "engine/access/DefConversions.h"
#include "engine/access/EngineRuntime.h"
#include "engine/access/ErrorMessage.h"
#include "engine/access/Session.h"
#include "engine/access/SessionList.h"
#include "engine/foundation/VTRExcept.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/rtl/TextCase.h"

namespace {

constexpr const char* kNilPointer = "Nil pointer occured";
constexpr const char* kMemoryAlias = "MEMORY";
// The size handed to SetBookmarkSize in InternalOpen.
constexpr int32_t kBookmarkSize = kRecordIDSize + 1;

}  // namespace

TVTRDataSet::TVTRDataSet(TComponent* owner) : TDataSet(owner), index_defs_(this) {
  // Takes the session name from the owner's auto-naming session, when there is one.
  if (const TVTRSession* session = TVTRSession::AutoNamingSessionOf(owner)) session_name_ = session->SessionName();
  if (owner != nullptr && owner->ComponentState().Contains(csDesigning)) SetDesignModeFlag();
}

TVTRDataSet::~TVTRDataSet() {
  Destroying();
  // Close and Detach run as separate ShowingEngineErrors calls, in that order.
  ShowingEngineErrors(this, [this] { Close(); });
  ShowingEngineErrors(this, [this] { Detach(); });
}

std::string TVTRDataSet::CurrentVersion() {
  return TVTRDatabase::CurrentVersion();
}

const TTextCodec& TVTRDataSet::TextCodec() const {
  return CodePage874Codec();
}

void TVTRDataSet::SetDatabaseName(const std::string& name) {
  // While streaming in, the name is stored without the inactive check or the property-change
  // event.
  if (ComponentState().Contains(csReading)) {
    database_name_ = name;
    // The in-memory flag follows the name, compared without regard to case with the alias.
    in_memory_ = SameText(name, kMemoryAlias);
    return;
  }
  if (name == database_name_) return;
  CheckInactive();
  if (database_ != nullptr) DatabaseError("Cannot perform this operation on an open database");
  database_name_ = name;
  in_memory_ = SameText(name, kMemoryAlias);
  DataEvent(dePropertyChange, 0);
}

void TVTRDataSet::SetSessionName(const std::string& name) {
  CheckInactive();
  session_name_ = name;
  DataEvent(dePropertyChange, 0);
}

void TVTRDataSet::SetInMemory(bool value) {
  CheckInactive();
  in_memory_ = value;
  // Turning it off leaves the database name as it was.
  if (value) database_name_ = kMemoryAlias;
}

TVTRDatabase* TVTRDataSet::OpenSessionDatabase() {
  TVTRSessionList& sessions = SessionList();
  if (!session_name_.empty() && !database_name_.empty()) {
    // A database component of the alias that sits in the default session
    // while the named session has none belongs to the named session.
    const TVTRSession* named = sessions.FindSession(session_name_);
    TVTRDatabase* in_default = DefaultSession().FindDatabaseForOwner(database_name_, Owner());
    if (named != nullptr && named->FindDatabaseForOwner(database_name_, Owner()) == nullptr && in_default != nullptr)
      in_default->BindSession(true);
  }
  return sessions.GetSession(session_name_).OpenDatabase(database_name_, Owner());
}

void TVTRDataSet::Attach() {
  database_ = OpenSessionDatabase();
  database_->AddDataSet(this);
}

void TVTRDataSet::Detach() {
  db_flags_.reset();
  // database_ is cleared before the calls below, so it stays null even if one of them throws.
  TVTRDatabase* database = std::exchange(database_, nullptr);
  if (database == nullptr) return;
  database->RemoveDataSet(this);
  database->Session()->ReleaseDatabase(database);
}

// The flags work as a use count: setting the first flag attaches and clearing the last detaches.
// Setting a flag already set, or clearing one not set, does nothing. If Attach throws, the flag
// stays unset.
void TVTRDataSet::SetDBFlag(TVTRDBFlag flag, bool value) {
  if (value) {
    if (db_flags_.test(flag)) return;
    if (db_flags_.none()) Attach();
    db_flags_.set(flag);
    return;
  }
  if (!db_flags_.test(flag)) return;
  db_flags_.reset(flag);
  if (db_flags_.none()) Detach();
}

// Any exception from clearing, including from Detach, is swallowed.
void TVTRDataSet::ClearDBFlagQuietly(TVTRDBFlag flag) {
  try {
    SetDBFlag(flag, false);
  } catch (...) {
    // The failure of the work is the one the caller hears about.
  }
}

void TVTRDataSet::RaiseNoCursor(int32_t native_error) {
  throw EVTRException(native_error, kNilPointer);
}

void TVTRDataSet::SetActive(bool active) {
  // A pending edit or insert is cancelled before the base class closes.
  if (!active && IsEditState(State())) InternalCancel();
  TDataSet::SetActive(active);
}

void TVTRDataSet::OpenCursor(bool info_query) {
  if (database_name_.empty()) DatabaseError("DatabaseName property is blank", this);
  SetDBFlag(dbfOpen, true);
  // A projection cursor kept by DestroyHandle is reused before a new handle is made.
  if (!cursor_) cursor_ = std::move(kept_cursor_);
  if (!cursor_) CreateHandle();
  if (!cursor_) throw EVTRException(20001, "Error creating table handle");
  TDataSet::OpenCursor(info_query);
}

void TVTRDataSet::InternalOpen() {
  if (!cursor_) return;
  SetBookmarkSize(kBookmarkSize);
  // Field definitions are re-read unless they came from this cursor and are still marked updated.
  if (!field_defs_read_from_cursor_ || !FieldDefs().Updated()) {
    FieldDefs().SetUpdated(false);
    FieldDefs().Update();
  }
  ReadIndexFieldList();
  old_record_.clear();
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    TFieldDef* def = FieldDefs()[i];
    if (def->DataType() == ftGuid) def->SetSize(38);
  }
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // The calculated-field slots are added to the cursor's record buffer size so they fit in every
  // buffer it allocates.
  if (CalcFieldsSize() > 0) cursor_->RecordBufferSize += CalcFieldsSize();
  ApplyCursorFilter();
  // A newly opened cursor starts with no range.
  ResetCursorRange();
  PrepareCursor();
}

void TVTRDataSet::CloseCursor() {
  // The base close runs first, then the handle goes. Clearing dbfOpen last may detach from the
  // database.
  TDataSet::CloseCursor();
  if (cursor_) DestroyHandle();
  SetDBFlag(dbfOpen, false);
}

void TVTRDataSet::InternalClose() {
  if (cursor_) {
    old_record_.clear();
    FreeKeyBuffers();
  }
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  // What was read becomes the restructure copy still pending.
  if (restructure_fields_pending_) std::swap(restructure_adv_field_defs_, adv_field_defs_);
  if (restructure_indexes_pending_) std::swap(restructure_adv_index_defs_, adv_index_defs_);
  // Both pending flags end false whether or not a swap happened.
  restructure_fields_pending_ = restructure_indexes_pending_ = false;
  adv_field_defs_.Clear();
  adv_index_defs_.Clear();
  engine_field_defs_.Clear();
  engine_index_defs_.Clear();
  index_fields_.clear();
}

// Forces the next open to read field definitions again.
void TVTRDataSet::DestroyHandle() {
  field_defs_read_from_cursor_ = false;
  // Only the projection cursor survives, kept for OpenCursor to reuse; any other cursor is
  // destroyed.
  if (cursor_.get() == projection_cursor_)
    kept_cursor_ = std::move(cursor_);
  else
    cursor_.reset();
}

void TVTRDataSet::InternalInitFieldDefs() {
  if (!cursor_) return FieldDefs().Clear();
  ReadFieldDefs(*cursor_);
  field_defs_read_from_cursor_ = true;
}

// On failure the dataset layer's field definitions are cleared and the error rethrown. The
// advanced definitions and the pending flag are set only on success.
void TVTRDataSet::ReadFieldDefs(TVTRCursor& cursor) {
  try {
    cursor.DesignMode = DesignModeFlag();
    cursor.InitFieldDefs();
    // The cursor has checked the names of the table's fields; a projection may
    // show one field twice, which is refused.
    if (cursor.ProjectionSet) cursor.FieldDefs.CheckDistinctNames();
    // Definitions that already show the cursor's (a query run again) stay.
    if (!FieldDefsShowEngineDefs(cursor.FieldDefs, cursor.ConstraintDefs, FieldDefs()))
      EngineDefsToFieldDefs(cursor.FieldDefs, cursor.ConstraintDefs, FieldDefs());
  } catch (...) {
    FieldDefs().Clear();
    throw;
  }
  EngineDefsToAdvFieldDefs(cursor.FieldDefs, cursor.TableFieldDefs, cursor.ConstraintDefs, adv_field_defs_);
  restructure_fields_pending_ = true;
}

void TVTRDataSet::ShowIndexDefs(const TVTRIndexDefs& engine_indexes) {
  EngineIndexDefsToAdvIndexDefs(engine_indexes, adv_index_defs_);
  AdvIndexDefsToIndexDefs(adv_index_defs_, IndexDefs());
  restructure_indexes_pending_ = true;
}

// Copies pending definitions into the restructure copies, where InternalClose swaps them instead.
// Both flags end false.
void TVTRDataSet::CopyRestructureDefs() {
  if (restructure_fields_pending_) restructure_adv_field_defs_.Assign(adv_field_defs_);
  if (restructure_indexes_pending_) restructure_adv_index_defs_.Assign(adv_index_defs_, false);
  restructure_fields_pending_ = restructure_indexes_pending_ = false;
}

TRecordBuffer TVTRDataSet::AllocRecordBuffer() {
  return CheckedCursor(10052).AllocRecordBuffer();
}

void TVTRDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  CheckedCursor(10053).FreeRecordBuffer(buffer);
}

int TVTRDataSet::GetRecordSize() {
  // The record size reported is the cursor's compare size.
  return CheckedCursor(10055).RecordCompareSize;
}

void TVTRDataSet::InternalInitRecord(TRecordBuffer buffer) {
  CheckedCursor(10054).InitRecord(buffer, true);
}

void TVTRDataSet::InitRecord(TRecordBuffer buffer) {
  TDataSet::InitRecord(buffer);
  // A new record is nowhere yet: page -1, slot 65535.
  std::memset(buffer + RecordSize(), 0xFF, kRecordIDSize);
}

void TVTRDataSet::ClearCalcFields(TRecordBuffer buffer) {
  if (buffer == nullptr) throw EVTRException(10039, kNilPointer);
  const TVTRCursor& cursor = CheckedCursor(10040);
  // Zeroes only the calculated-field slots; the record bytes are left untouched.
  if (CalcFieldsSize() > 0) std::memset(buffer + cursor.CalcFieldsOffset, 0, CalcFieldsSize());
}

void TVTRDataSet::GetBookmarkData(TRecordBuffer buffer, TBookmark& data) {
  if (buffer == nullptr) throw EVTRException(10034, kNilPointer);
  CheckedCursor(10036);
  // A bookmark is just the record ID stored after the record bytes.
  data.assign(reinterpret_cast<const char*>(buffer + RecordSize()), kRecordIDSize);
}

void TVTRDataSet::SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) {
  CheckedCursor(10058);
  if (buffer == nullptr) throw EVTRException(10061, kNilPointer);
  // Bookmark data shorter than a record ID leaves the buffer unchanged.
  if (data.size() >= kRecordIDSize) std::memcpy(buffer + RecordSize(), data.data(), kRecordIDSize);
}

TBookmarkFlag TVTRDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  if (buffer == nullptr) throw EVTRException(10059, kNilPointer);
  const uint8_t flag = buffer[CheckedCursor(10060).RecordSize + kRecordIDSize];
  // A flag byte outside bfBOF..bfInserted reads as bfCurrent.
  return flag >= bfBOF && flag <= bfInserted ? static_cast<TBookmarkFlag>(flag) : bfCurrent;
}

void TVTRDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  const TVTRCursor& cursor = CheckedCursor(10057);
  // Flags beyond bfInserted are not stored.
  if (flag <= bfInserted) buffer[cursor.RecordSize + kRecordIDSize] = flag;
}
