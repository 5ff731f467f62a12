/*
 * Opens a named engine table through a local cursor that NewCursor builds and OpenTableCursor
 * configures; CreateHandle, InitFieldDefs and UpdateIndexDefs all open through it. The chosen
 * index is held as text plus a by-fields mode in index_text_ and index_by_fields_, and is resolved
 * against freshly updated IndexDefs when the cursor opens or the index changes. Temporary and
 * in-memory tables get their definitions converted to engine form before the open. The master
 * link's change and disable callbacks go to MasterChanged and MasterDisabled.
 */
#include "engine/access/Table.h"

#include "engine/access/Database.h"
#include "engine/access/DefConversions.h"
#include "engine/access/EngineRuntime.h"
#include "engine/access/ErrorMessage.h"
#include "engine/access/LocalSession.h"
#include "engine/access/Session.h"
#include "engine/foundation/VTRExcept.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

namespace {

constexpr const char* kNilPointer = "Nil pointer occured";

}  // namespace

TVTRTable::TVTRTable(TComponent* owner) : TVTRDataSet(owner) {
  master_link_.OnMasterChange = [this] { MasterChanged(); };
  master_link_.OnMasterDisable = [this] { MasterDisabled(); };
}

TVTRTable::~TVTRTable() {
  Destroying();
  ShowingEngineErrors(this, [this] { Close(); });
}

void TVTRTable::SetTableName(const std::string& name) {
  // While a form is being read, the name is taken as it is, with no inactive check and no
  // property-change event.
  if (ComponentState().Contains(csReading)) {
    table_name_ = name;
    return;
  }
  if (name == table_name_) return;
  CheckInactive();
  table_name_ = name;
  DataEvent(dePropertyChange, 0);
}

void TVTRTable::SetTemporary(bool value) {
  CheckInactive();
  temporary_ = value;
  // A temporary table moves to the "TEMP" database; clearing the flag leaves the database name as
  // it is.
  if (value) SetDatabaseName("TEMP");
}

void TVTRTable::CheckTableName() const {
  if (IsBlankText(table_name_)) DatabaseError("Missing TableName property", this);
}

std::unique_ptr<TVTRLocalCursor> TVTRTable::NewCursor() {
  TVTRDatabase* database = Database();
  auto cursor = std::make_unique<TVTRLocalCursor>();
  cursor->Session = database->EngineSession();
  cursor->TableName = Utf8ToCp874(table_name_);
  cursor->InMemory = InMemory();
  cursor->Temporary = temporary_;
  // In memory always keeps temp data in memory; otherwise a temporary database uses the table's
  // own DisableTempFiles, and any other database uses its own setting.
  cursor->KeepTempInMemory = InMemory() || (database->Temporary ? DisableTempFiles : database->DisableTempFiles);
  cursor->DesignMode = DesignModeFlag();
  return cursor;
}

std::unique_ptr<TVTRLocalCursor> TVTRTable::OpenTableCursor() {
  std::unique_ptr<TVTRLocalCursor> cursor = NewCursor();
  cursor->Exclusive = exclusive_;
  // The table is read-only if either it or its database is; the dataset then takes the cursor's
  // value once OpenTable has run.
  cursor->ReadOnly = ReadOnly() || Database()->ReadOnly;
  // Persistent data fields not yet in FieldDefs are added first, so the definitions handed to the
  // cursor include them.
  AddPersistentFieldDefs();
  if (temporary_ || InMemory()) PrepareTemporaryDefs();
  cursor->OpenTable(&EngineFieldDefs(), &EngineIndexDefs(), &ConstraintDefs());
  SetReadOnly(cursor->ReadOnly);
  return cursor;
}

void TVTRTable::AddPersistentFieldDefs() {
  for (TField* field : Fields()) {
    if (field->FieldKind() != fkData || FieldDefs().IndexOf(field->FieldName()) >= 0) continue;
    FieldDefs().Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
  }
}

void TVTRTable::PrepareTemporaryDefs() {
  // Empty FieldDefs are filled from AdvFieldDefs; otherwise FieldDefs become the engine's field
  // definitions. Index definitions are converted only when there are any, through their advanced
  // form.
  if (FieldDefs().Count() == 0)
    AdvFieldDefsToFieldDefs(AdvFieldDefs(), FieldDefs());
  else
    FieldDefsToEngineFieldDefs(FieldDefs(), EngineFieldDefs());
  if (IndexDefs().Count() == 0) return;
  IndexDefsToAdvIndexDefs(IndexDefs(), AdvIndexDefs());
  AdvIndexDefsToEngineIndexDefs(AdvIndexDefs(), EngineIndexDefs(), FieldDefs());
}

void TVTRTable::CreateHandle() {
  CheckTableName();
  // IndexDefs are marked stale before the open and updated after it, so they describe the cursor
  // just opened, and only then is the index text resolved.
  IndexDefs().SetUpdated(false);
  SetHandle(OpenTableCursor());
  IndexDefs().Update();
  const std::string index_name = ResolveIndexName(index_text_, index_by_fields_);
  if (!index_name.empty()) Handle()->SetIndexName(index_name);
}

void TVTRTable::InitFieldDefs() {
  // An open cursor's definitions are read directly; otherwise a cursor is opened just for this
  // read under dbfFieldDefs.
  if (Handle() != nullptr) return InternalInitFieldDefs();
  WithDBFlag(dbfFieldDefs, [this] {
    CheckTableName();
    const std::unique_ptr<TVTRLocalCursor> cursor = OpenTableCursor();
    ReadFieldDefs(*cursor);
    // What the next open hands the cursor, should the table have to be made
    // again (a memory table at design time); an open cursor's definitions
    // serve until the close, which clears these.
    EngineFieldDefs().AssignDistinct(cursor->FieldDefs);
  });
}

void TVTRTable::UpdateIndexDefs() {
  if (IndexDefs().Updated()) return;
  WithDBFlag(dbfIndexDefs, [this] {
    if (!FieldDefs().Updated()) FieldDefs().Update();
    std::unique_ptr<TVTRLocalCursor> temporary;
    TVTRCursor* cursor = Handle();
    // With no open cursor, a temporary one serves the read and is freed when the lambda ends.
    if (cursor == nullptr) {
      temporary = OpenTableCursor();
      cursor = temporary.get();
    }
    ShowIndexDefs(cursor->GetIndexDefs());
  });
}

void TVTRTable::DataEvent(TDataEvent event, intptr_t info) {
  // A property change such as a new table name marks IndexDefs stale, so the next UpdateIndexDefs
  // reads them again.
  if (event == dePropertyChange) IndexDefs().SetUpdated(false);
  TVTRDataSet::DataEvent(event, info);
}

void TVTRTable::DefChanged(TDefCollection* defs) {
  store_defs_ = true;
}

std::string TVTRTable::ResolveIndexName(const std::string& text, bool by_fields) {
  // Empty text selects the default index. In by-fields mode the index covering those fields gives
  // the name; otherwise the text is the name itself.
  if (text.empty()) return {};
  IndexDefs().SetUpdated(false);
  IndexDefs().Update();
  return by_fields ? IndexDefs().FindIndexForFields(text)->Name() : text;
}

void TVTRTable::SetIndexName(const std::string& name) {
  SetIndex(name, false);
}

void TVTRTable::SetIndexFieldNames(const std::string& names) {
  // Empty field names use name mode, so clearing either property selects the default index in the
  // same way.
  SetIndex(names, !names.empty());
}

void TVTRTable::SetIndex(const std::string& text, bool by_fields) {
  if (Active()) CheckBrowseMode();
  if (text != index_text_ || by_fields != index_by_fields_) {
    // On a closed table only the text and mode are stored; CreateHandle resolves them at the next
    // open.
    if (Active()) {
      const std::string index_name = ResolveIndexName(text, by_fields);
      ResetCursorRange();
      UpdateCursorPos();
      Handle()->SetIndexName(index_name);
      ReadIndexFieldList();
      PrepareCursor();
    }
  }
  index_text_ = text;
  index_by_fields_ = by_fields;
  if (Active()) Resync({});
}

bool TVTRTable::Exists() {
  // Without a database name there is nothing to check; any failure during the check also gives
  // false.
  if (DatabaseName().empty()) return false;
  try {
    if (Database() != nullptr) return Database()->TableExists(table_name_);
    // A session database opened only for this check is released whether the check returns or
    // throws.
    TVTRDatabase* database = OpenSessionDatabase();
    bool exists;
    try {
      exists = database->TableExists(table_name_);
    } catch (...) {
      database->Session()->ReleaseDatabase(database);
      throw;
    }
    database->Session()->ReleaseDatabase(database);
    return exists;
  } catch (...) {
    return false;
  }
}

TField* TVTRTable::IndexField(int index) {
  if (index < 0 || index >= IndexFieldCount()) DatabaseError("Field index out of range", this);
  const int field_no = IndexFieldNumbers()[index];
  TField* field = Fields().FieldByNumber(field_no);
  if (field == nullptr) {
    // Field numbers are one-based into FieldDefs; a number outside them gives an empty name in the
    // message.
    const std::string name = field_no >= 1 && field_no <= FieldDefs().Count() ? FieldDefs()[field_no - 1]->Name() : "";
    DatabaseError(Format("Cannot access index field '%s'", name), this);
  }
  return field;
}

void TVTRTable::CreateTemporaryIndex(const TStringList& field_names, const TStringList& directions,
                                     const TStringList& case_options, std::string& index_name) {
  if (Handle() == nullptr) throw EVTRException(10311, kNilPointer);
  Handle()->CreateTemporaryIndex(field_names, directions, case_options, index_name);
}

void TVTRTable::ActivateTemporaryIndex(const TStringList& field_names, const TStringList& directions,
                                       const TStringList& case_options) {
  if (Handle() == nullptr) throw EVTRException(10319, kNilPointer);
  Handle()->ActivateTemporaryIndex(field_names, directions, case_options);
  // The temporary index's name goes through SetIndex, so an active table resyncs on it.
  SetIndexName(Handle()->IndexName);
}

int64_t TVTRTable::GetLastAutoincValue(std::string_view field_name) {
  return GetLastAutoincValue(static_cast<int32_t>(Fields().IndexOf(FieldByName(field_name))));
}

int64_t TVTRTable::GetLastAutoincValue(int32_t field_position) {
  CheckActive();
  return Handle()->GetLastAutoincValue(field_position);
}
