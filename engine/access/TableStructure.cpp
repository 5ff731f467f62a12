// The structure operations of TVTRTable. Each runs with a usage flag set, so
// the table is attached to its database for the time of the operation, and
// works through a short-lived cursor or the table's own.
#include "engine/access/Database.h"
#include "engine/access/DefConversions.h"
#include "engine/access/LocalSession.h"
#include "engine/access/Table.h"
#include "engine/foundation/DataTypes.h"
#include "engine/foundation/VTRExcept.h"
#include "platform/db/Field.h"
#include "platform/os/RetryPolicy.h"
#include "platform/rtl/CodePage874.h"

namespace {

// Fifty tries 100 ms apart, so AddIndex waits about five seconds for another holder of the table
// to let go before raising 20228.
constexpr RetryPolicy kAddIndexLockRetry{50, 100};
// The size every GUID field is given, both in FieldDefs before conversion and in the extended
// definitions after normalising.
constexpr int32_t kGuidSize = 38;

}  // namespace

// NewCursor carries the component's own open options; a structure operation overrides them to
// writable and exclusive, whatever ReadOnly and Exclusive say. The cursor is not opened here: each
// operation creates, deletes or changes through it.
std::unique_ptr<TVTRLocalCursor> TVTRTable::MaintenanceCursor() {
  std::unique_ptr<TVTRLocalCursor> cursor = NewCursor();
  cursor->ReadOnly = false;
  cursor->Exclusive = true;
  return cursor;
}

// Each operation passes its own native code, so the same message raises 20175, 20177 and so on.
// The callers run this after building their definitions and just before the engine call.
void TVTRTable::CheckNoTransaction(int32_t native_error, const char* operation) const {
  if (Database()->InTransaction())
    throw EVTRException::CreateFmt(native_error, "Cannot perform '%s' operation on a database in transaction",
                                   operation);
}

// An empty text in DefaultValue, MinValue or MaxValue becomes null rather than being cast. For
// example, a default of "" on an integer field is dropped instead of failing the cast.
void TVTRTable::NormaliseExtendedFieldDefs() {
  for (int32_t i = 0; i < AdvFieldDefs().GetCount(); ++i) {
    TVTRAdvFieldDef& item = AdvFieldDefs().GetItem(i);
    const TVTRBaseDataType base = AdvancedTypeToBaseType(item.DataType);
    for (TVTRVariant* value : {&item.DefaultValue, &item.MinValue, &item.MaxValue}) {
      if (value->IsNull()) continue;
      if (value->GetAsString().empty())
        value->SetNull();
      else
        value->CastTo(base);
    }
    // Only text and byte types keep a size. For example, an integer field given size 10 ends with
    // size 0.
    if (item.Size != 0 && !IsStringBaseType(base) && base != bdtBytes && base != bdtVarBytes) item.Size = 0;
    if (item.DataType == adtGuid) item.Size = kGuidSize;
  }
}

// Runs after NormaliseExtendedFieldDefs in both callers, so a GUID field already has its size, and
// before any engine call, so a refused definition creates nothing.
void TVTRTable::CheckExtendedFieldDefs() {
  const TVTRAdvFieldDefs& items = AdvFieldDefs();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const TVTRAdvFieldDef& item = items.GetItem(i);
    if (IsStringOrBytesAdvancedType(item.DataType) && item.Size == 0) {
      throw EVTRException::CreateFmt(30453, "Cannot create table '%s' with field: %s %s(%d)",
                                     Utf8ToCp874(table_name_), item.Name,
                                     std::string(GetBaseTypeName(AdvancedTypeToBaseType(item.DataType))),
                                     item.Size);
    }
    // The mode is checked only when a compression algorithm is set (non-zero). A mode of 0 or 10
    // then raises, while 1 to 9 passes.
    if (IsBlobAdvancedType(item.DataType) && item.BlobCompressionAlgorithm != 0 &&
        (item.BlobCompressionMode == 0 || item.BlobCompressionMode > 9)) {
      throw EVTRException::CreateFmt(
          20257, "Invalid BlobCompressionMode (must be in 1..9 range) for blob field '%s'. Cannot create table '%s'",
          item.Name, Utf8ToCp874(table_name_));
    }
  }
}

// Whichever set of definitions a program filled leads. Empty extended field definitions are built
// from FieldDefs; otherwise the extended ones are normalised and copied back into FieldDefs, so
// both sets agree. Indexes follow the same rule, and the engine definitions are built last from
// the extended ones.
void TVTRTable::CreateTable() {
  CheckInactive();
  CheckTableName();
  WithDBFlag(dbfStructure, [this] {
    const std::unique_ptr<TVTRLocalCursor> cursor = MaintenanceCursor();
    // Persistent fields get their definitions before the conversion, so a table made from a form's
    // fields has all of them.
    AddPersistentFieldDefs();
    if (AdvFieldDefs().GetCount() == 0) {
      for (int i = 0; i < FieldDefs().Count(); ++i) {
        if (FieldDefs()[i]->DataType() == ftGuid) FieldDefs()[i]->SetSize(kGuidSize);
      }
      FieldDefsToAdvFieldDefs(FieldDefs(), AdvFieldDefs());
    } else {
      NormaliseExtendedFieldDefs();
      AdvFieldDefsToFieldDefs(AdvFieldDefs(), FieldDefs());
    }
    CheckExtendedFieldDefs();
    if (AdvIndexDefs().GetCount() == 0)
      IndexDefsToAdvIndexDefs(IndexDefs(), AdvIndexDefs());
    else
      AdvIndexDefsToIndexDefs(AdvIndexDefs(), IndexDefs());
    // The index conversion resolves field names through FieldDefs, which both branches above have
    // already filled.
    AdvIndexDefsToEngineIndexDefs(AdvIndexDefs(), EngineIndexDefs(), FieldDefs());
    AdvFieldDefsToEngineDefs(AdvFieldDefs(), EngineFieldDefs(), EngineIndexDefs(), ConstraintDefs(), Temporary());
    CheckNoTransaction(20182, "CreateTable");
    cursor->CreateTable(EngineFieldDefs(), EngineIndexDefs(), ConstraintDefs());
  });
}

// Unlike CreateTable, the engine definitions stay local, so the component's own are untouched. The
// index definitions come only from the field conversion. dbfHandedOver stays set on success and is
// cleared only on failure.
std::unique_ptr<TVTRCursor> TVTRTable::CreateTableApart() {
  CheckInactive();
  CheckTableName();
  SetDBFlag(dbfHandedOver, true);
  try {
    NormaliseExtendedFieldDefs();
    CheckExtendedFieldDefs();
    TVTRFieldDefs fields;
    TVTRIndexDefs indexes;
    TVTRConstraintDefs constraints;
    AdvFieldDefsToEngineDefs(AdvFieldDefs(), fields, indexes, constraints, Temporary());
    CheckNoTransaction(20182, "CreateTable");
    std::unique_ptr<TVTRLocalCursor> cursor = NewCursor();
    cursor->Exclusive = exclusive_;
    cursor->ReadOnly = ReadOnly() || Database()->ReadOnly;
    // The table lives only as long as the returned cursor.
    cursor->DropsTableWhenClosed = true;
    cursor->CreateOpenTable(fields, indexes, constraints);
    // The component reports the read-only state the cursor ended with, not the one it asked for.
    SetReadOnly(cursor->ReadOnly);
    return cursor;
  } catch (...) {
    // Cleared quietly so that the first exception is the one that propagates.
    ClearDBFlagQuietly(dbfHandedOver);
    throw;
  }
}

void TVTRTable::DeleteTable() {
  // Close instead of CheckInactive, so DeleteTable also works on an open table.
  Close();
  CheckTableName();
  WithDBFlag(dbfStructure, [this] {
    const std::unique_ptr<TVTRLocalCursor> cursor = MaintenanceCursor();
    CheckNoTransaction(20183, "DeleteTable");
    cursor->DeleteTable();
  });
}

// Neither the name nor a transaction is checked, unlike the other operations.
void TVTRTable::EmptyTable() {
  CheckInactive();
  WithDBFlag(dbfStructure, [this] { MaintenanceCursor()->EmptyTable(); });
}

void TVTRTable::RenameTable(const std::string& new_name) {
  CheckInactive();
  CheckTableName();
  WithDBFlag(dbfStructure, [&] {
    const std::unique_ptr<TVTRLocalCursor> cursor = MaintenanceCursor();
    CheckNoTransaction(20181, "RenameTable");
    cursor->RenameTable(Utf8ToCp874(new_name));
  });
  // Reached only when the engine rename returned, so a failure leaves the component on the old
  // name.
  table_name_ = new_name;
}

// The rename goes through the component's own handle, opened exclusively for it. exclusive_ is
// restored and the table closed on both the failing and the normal path.
void TVTRTable::RenameField(const std::string& old_name, const std::string& new_name) {
  CheckInactive();
  const bool was_exclusive = exclusive_;
  exclusive_ = true;
  try {
    Open();
    CheckNoTransaction(20179, "RenameField");
    Handle()->RenameField(old_name, new_name);
  } catch (...) {
    exclusive_ = was_exclusive;
    Close();
    throw;
  }
  exclusive_ = was_exclusive;
  Close();
}

void TVTRTable::AddIndex(const std::string& name, const std::string& fields, TIndexOptions options,
                         const std::string& desc_fields, const std::string& case_ins_fields) {
  // The index conversion below resolves the field list through FieldDefs, so they are read first
  // on a table that was never opened.
  if (!FieldDefs().Updated()) FieldDefs().Update();
  WithDBFlag(dbfIndexDefs, [&] {
    std::unique_ptr<TVTRLocalCursor> temporary;
    TVTRCursor* cursor = Handle();
    if (cursor != nullptr) {
      CheckBrowseMode();
      CursorPosChanged();
    } else {
      // A closed table gets a cursor of its own, freed when the lambda ends.
      temporary = OpenTableCursor();
      cursor = temporary.get();
    }
    if (name.empty()) throw EVTRException::CreateFmt(20046, "Invalid index name '%s'", "");
    if (fields.empty()) throw EVTRException::CreateFmt(20047, "Cannot find index field '%s'", "");
    CheckNoTransaction(20175, "AddIndex");
    TVTRAdvIndexDefs items;
    // The options are narrowed to their low eight bits.
    items.AppendIndexDef(name, fields, static_cast<uint8_t>(options.Bits()), false, desc_fields, case_ins_fields,
                         "");
    TVTRIndexDefs index;
    AdvIndexDefsToEngineIndexDefs(items, index, FieldDefs());
    cursor->InitFieldDefs();
    if (!cursor->LockTable(tltExclusive, kAddIndexLockRetry.tries, kAddIndexLockRetry.delay_ms)) {
      throw EVTRException::CreateFmt(
          20228, "Cannot access table '%s' in exclusive mode. Probably the table is open by another user",
          cursor->TableName);
    }
    // Only the lock taken above is given back: a lock that did not come is
    // not the lock manager's to release.
    try {
      // The list holds only the one index appended above, so it is entry 0.
      cursor->AddIndex(index.GetIndexDef(0));
    } catch (...) {
      try {
        cursor->UnlockTable(tltExclusive, false);
      } catch (...) {
        // The failure of the build is the one to report.
      }
      throw;
    }
    cursor->UnlockTable(tltExclusive, false);
  });
  // Marks IndexDefs stale, so that the next read takes the new index from the engine.
  IndexDefs().SetUpdated(false);
}

void TVTRTable::DeleteIndex(const std::string& name) {
  WithDBFlag(dbfIndexDefs, [&] {
    std::unique_ptr<TVTRLocalCursor> temporary;
    TVTRCursor* cursor = Handle();
    if (cursor != nullptr) {
      CheckBrowseMode();
    } else {
      temporary = OpenTableCursor();
      cursor = temporary.get();
    }
    CheckNoTransaction(20177, "DeleteIndex");
    cursor->InitFieldDefs();
    cursor->DeleteIndex(name);
  });
  // As in AddIndex, the definitions are reread on next use.
  IndexDefs().SetUpdated(false);
}
