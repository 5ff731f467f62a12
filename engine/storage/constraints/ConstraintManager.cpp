/*
 * Ties a table's constraint definitions to the table's fields and indexes, names the unnamed ones,
 * and checks record buffers against them. ResolveConstraint turns the names in a definition into
 * object IDs. Violation works only from those IDs: it finds each field by object ID and reads the
 * field's null bit from the record buffer. So definitions have to be resolved before CheckRecord
 * runs. Key constraints come and go with their index, and their duplicate test is passed to the
 * index manager.
 */
#include "engine/storage/constraints/ConstraintManager.h"

#include "engine/foundation/ValueCompare.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/storage/constraints/IndexConstraint.h"

namespace {

// Longest constraint name, counting the number suffix that FreeName adds.
constexpr size_t kMaxNameLength = 255;

// Key constraints point at an index: their TargetID is the index's object ID, not a field's.
bool IsKeyConstraint(const TVTRConstraintDef& def) {
  return def.ConstraintType == ctPrimaryKey || def.ConstraintType == ctUnique;
}

}  // namespace

TVTRBaseConstraintManager::TVTRBaseConstraintManager(TVTRIndexTable& table_data,
                                                     TVTRBaseIndexManager& index_manager,
                                                     RandomSource& random)
    : TableData(table_data), index_manager_(index_manager), random_(random) {}

void TVTRBaseConstraintManager::ResolveConstraint(TVTRConstraintDef& def) {
  const TVTRFieldDefs* fields = TableData.GetFieldDefs();
  // With no field manager, every field name counts as not found.
  const auto find_field = [fields](const std::string& name) {
    return fields == nullptr ? nullptr : fields->GetFieldDefByName(name);
  };
  switch (def.ConstraintType) {
    case ctPrimaryKey:
    case ctUnique: {
      const bool primary = def.ConstraintType == ctPrimaryKey;
      const TVTRIndexDef* index = index_manager_.IndexDefs.GetIndexDefByName(def.TargetName);
      if (index == nullptr) {
        throw EVTRException::CreateFmt(primary ? 30325 : 30326, "Index '%s' not found", def.TargetName);
      }
      def.TargetID = index->ObjectID;
      // Key constraints are stored as TVTRConstraintDefUnique. If a column's field is missing, the
      // throw comes after TargetID and the FieldIDs of earlier columns have already been written.
      for (TVTRConstraintKeyColumn& column : static_cast<TVTRConstraintDefUnique&>(def).KeyColumns) {
        const TVTRFieldDef* field = find_field(column.FieldName);
        if (field == nullptr) {
          throw EVTRException::CreateFmt(primary ? 30331 : 30332, "Field '%s' not found", column.FieldName);
        }
        column.FieldID = field->ObjectID;
      }
      break;
    }
    case ctNotNull:
    case ctCheck: {
      const TVTRFieldDef* field = find_field(def.TargetName);
      if (field == nullptr) throw EVTRException::CreateFmt(30027, "Field '%s' not found", def.TargetName);
      def.TargetID = field->ObjectID;
      break;
    }
    // Any other constraint type raises 30037.
    default:
      throw EVTRException(30037, "Not implemented yet");
  }
}

// Stops at the first definition that fails; the ones before it keep their new IDs.
void TVTRBaseConstraintManager::ResolveAll() {
  for (int32_t i = 0; i < ConstraintDefs.GetCount(); ++i)
    ResolveConstraint(ConstraintDefs.GetConstraintDef(i));
}

// Returns base unchanged when it is free. Otherwise it appends a random number below 65535 and
// cuts base so the whole name still fits in 255 characters. Example: a 255-character base and the
// number "4711" give the first 251 characters plus "4711". It draws again until the name is free.
std::string TVTRBaseConstraintManager::FreeName(const std::string& base) {
  if (ConstraintDefs.IndexOf(base) < 0) return base;
  for (;;) {
    const std::string number = std::to_string(random_.Below(65535));
    std::string name = base.substr(0, kMaxNameLength - number.size()) + number;
    if (ConstraintDefs.IndexOf(name) < 0) return name;
  }
}

void TVTRBaseConstraintManager::NameUnnamedConstraints() {
  for (int32_t i = 0; i < ConstraintDefs.GetCount(); ++i) {
    TVTRConstraintDef& def = ConstraintDefs.GetConstraintDef(i);
    if (!def.Name.empty()) continue;
    // Only NOT NULL and CHECK constraints get a generated name; any other unnamed constraint
    // raises 30038.
    if (def.ConstraintType != ctNotNull && def.ConstraintType != ctCheck) {
      throw EVTRException(30038, "Not implemented yet");
    }
    const std::string kind = def.ConstraintType == ctNotNull ? "C_NotNull" : "C_Check";
    // Gives names like "$C_NotNull$<table>$<field>", cut to 255 characters before FreeName makes
    // it unique.
    def.Name = FreeName(("$" + kind + "$" + def.TableName + "$" + def.TargetName).substr(0, kMaxNameLength));
    ConstraintDefs.Touch();
  }
}

void TVTRBaseConstraintManager::AddIndexConstraint(const TVTRIndexDef& index_def) {
  TVTRConstraintDefUnique* def = CreateConstraintFromIndexDef(index_def, ConstraintDefs);
  // A null result means the index gives no constraint, and nothing is added.
  if (def == nullptr) return;
  try {
    def->ObjectID = TableData.GetNextObjectID();
    ConstraintDefs.Touch();
    ResolveConstraint(*def);
  } catch (...) {
    // Removes the last definition, on the basis that CreateConstraintFromIndexDef appended the new
    // one at the end.
    ConstraintDefs.Delete(ConstraintDefs.GetCount() - 1);
    throw;
  }
}

// Removes only the first key constraint on that index; when there is none, nothing changes.
void TVTRBaseConstraintManager::DropIndexConstraint(int32_t index_id) {
  for (int32_t i = 0; i < ConstraintDefs.GetCount(); ++i) {
    const TVTRConstraintDef& def = ConstraintDefs.GetConstraintDef(i);
    if (IsKeyConstraint(def) && def.TargetID == index_id) {
      ConstraintDefs.Delete(i);
      return;
    }
  }
}

// Returns the field definition and its bit in the record buffer's bitmap at the field's position,
// which Violation reads as "is null". An ID that names no field raises native_error.
std::pair<const TVTRFieldDef*, bool> TVTRBaseConstraintManager::FieldOf(int32_t id, int32_t native_error,
                                                                        const uint8_t* record) {
  const TVTRFieldDefs* fields = TableData.GetFieldDefs();
  const int32_t position = fields == nullptr ? -1 : fields->IndexOfObjectID(id);
  if (position < 0) throw EVTRException::CreateFmt(native_error, "Field #%d not found", id);
  return {&fields->GetFieldDef(position), GetBufferBit(position, record)};
}

// Checks in definition order and stops at the first violation, which is thrown or turned into
// false. With no definitions, the result is true.
bool TVTRBaseConstraintManager::CheckRecord(int32_t session_id, const uint8_t* record, bool raise_errors,
                                            const TVTRRecordID& id, bool is_insert,
                                            const uint8_t* old_record) {
  for (int32_t i = 0; i < ConstraintDefs.GetCount(); ++i) {
    std::optional<EVTRException> violation =
        Violation(ConstraintDefs.GetConstraintDef(i), session_id, record, id, is_insert, old_record);
    if (!violation) continue;
    if (raise_errors) throw *violation;
    return false;
  }
  return true;
}

// Returns the violation instead of throwing it, so CheckRecord can decide. Missing fields and
// unsupported types still throw here.
std::optional<EVTRException> TVTRBaseConstraintManager::Violation(const TVTRConstraintDef& def,
                                                                  int32_t session_id, const uint8_t* record,
                                                                  const TVTRRecordID& id, bool is_insert,
                                                                  const uint8_t* old_record) {
  switch (def.ConstraintType) {
    case ctPrimaryKey: {
      std::string names;
      // The loop stops at the first column that is not null, so the error fires only when every
      // key column is null. In that case names lists all of them. Example: with columns A (null)
      // and B (set), both are read and the check moves on to duplicates.
      bool all_null = true;
      for (const TVTRConstraintKeyColumn& column :
           static_cast<const TVTRConstraintDefUnique&>(def).KeyColumns) {
        const auto [field, is_null] = FieldOf(column.FieldID, 30329, record);
        names += (names.empty() ? "" : ",") + field->Name;
        if (!is_null) {
          all_null = false;
          break;
        }
      }
      if (all_null) {
        return EVTRException::CreateFmt(30330, "Constraint '%s' violated. Value in field '%s' cannot be null",
                                        def.Name, names);
      }
      if (index_manager_.IsDuplicateKey(session_id, def.TargetID, id, is_insert, old_record, record)) {
        return EVTRException::CreateFmt(30319, "Primary Key constraint '%s' violated. Duplicate found.",
                                        def.Name);
      }
      return std::nullopt;
    }
    case ctUnique:
      if (index_manager_.IsDuplicateKey(session_id, def.TargetID, id, is_insert, old_record, record)) {
        return EVTRException::CreateFmt(30320, "Constraint unique '%s' violated. Duplicate found.", def.Name);
      }
      return std::nullopt;
    case ctNotNull: {
      const auto [field, is_null] = FieldOf(def.TargetID, 30024, record);
      if (is_null) {
        return EVTRException::CreateFmt(30026, "Constraint '%s' violated. Value in field '%s' cannot be null",
                                        def.Name, field->Name);
      }
      return std::nullopt;
    }
    case ctCheck: {
      const auto [field, is_null] = FieldOf(def.TargetID, 30028, record);
      // A null value passes any CHECK constraint.
      if (is_null) return std::nullopt;
      const auto& check = static_cast<const TVTRConstraintDefCheck&>(def);
      // Reads the value in place, MemoryDataSize bytes at the field's MemoryOffset.
      const TVTRValueRef value{record + field->MemoryOffset, field->MemoryDataSize, field->BaseType, false};
      const auto compare_bound = [&](const TVTRVariant& bound) {
        // Compares the bound against the value. Min 10 with value 5 gives crGreater and error
        // 30029. A value equal to either bound passes.
        return CompareValueBuffers({bound.Data(), bound.Size(), bound.DataType(), false}, value, {false, -1});
      };
      if (!check.MinValue.IsNull() && compare_bound(check.MinValue) == crGreater) {
        return EVTRException::CreateFmt(
            30029, "Constraint '%s' violated. Value in field '%s' cannot be lower than '%s'", def.Name,
            field->Name, check.MinValue.GetAsString());
      }
      if (!check.MaxValue.IsNull() && compare_bound(check.MaxValue) == crLess) {
        return EVTRException::CreateFmt(
            30030, "Constraint '%s' violated. Value in field '%s' cannot be greater than '%s'", def.Name,
            field->Name, check.MaxValue.GetAsString());
      }
      return std::nullopt;
    }
    default:
      throw EVTRException(30036, "Not implemented yet");
  }
}
