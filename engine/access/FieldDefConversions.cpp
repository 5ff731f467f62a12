/*
 * Implements the conversions between dataset-layer, extended and engine definitions. Every
 * function clears its target first, then fills it item by item. AddEngineField cuts names, so
 * constraints that name a field use the cut name. EngineDefsToFieldDefs and
 * FieldDefsShowEngineDefs share ShownFieldOf and ForEachRequired, so the check compares against
 * exactly what the build would make.
 */
#include "engine/access/DefConversions.h"

#include <cstdint>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/meta/DefImage.h"

namespace {

TVTRFieldDef& AddEngineField(TVTRFieldDefs& engine_fields, const std::string& name, TVTRAdvancedDataType type,
                             int32_t size) {
  TVTRFieldDef& field = engine_fields.AddFieldDef();
  // Cut to kMaxShortStringLength characters. A longer name loses its tail, and two names that
  // differ only past that point become equal.
  field.Name = name.substr(0, kMaxShortStringLength);
  field.SetDataType(type, size);
  return field;
}

// The position of the table field that a constraint targets; `native_error`
// "Field #%d not found" when the table has none of that ID.
int32_t ConstrainedField(const TVTRConstraintDef& constraint, const TVTRFieldDefs& table_fields,
                         int32_t native_error) {
  const int32_t position = table_fields.IndexOfObjectID(constraint.TargetID);
  // The constraint's TargetID is looked up by object ID, not by position.
  if (position < 0) throw EVTRException::CreateFmt(native_error, "Field #%d not found", constraint.TargetID);
  return position;
}

// The type and declared size a field definition shows for an engine field.
struct ShownField {
  TFieldType type;
  int size;
};

ShownField ShownFieldOf(const TVTRFieldDef& field) {
  const TFieldType type = AdvancedTypeToFieldType(field.DataType);
  // Only string and byte types other than ftGuid keep their size. A GUID field, or an integer
  // field, shows size 0.
  const bool sized = IsStringOrBytesAdvancedType(field.DataType) && type != ftGuid;
  return {type, sized ? field.Size : 0};
}

// Calls `mark` with the index in `field_defs` (which show `visible` by name and
// type) of every field that a NOT NULL constraint makes required.
template <typename Mark>
void ForEachRequired(const TVTRFieldDefs& visible, const TVTRConstraintDefs& constraints,
                     const TFieldDefs& field_defs, Mark mark) {
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TVTRConstraintDef& constraint = constraints.GetConstraintDef(i);
    if (constraint.ConstraintType != ctNotNull) continue;
    const int32_t position = visible.IndexOfObjectID(constraint.TargetID);
    // A constraint on a field that is not visible is skipped. The visible field is then found in
    // `field_defs` by name.
    if (position < 0) continue;
    const int index = field_defs.IndexOf(visible.GetFieldDef(position).Name);
    // Autoincrement fields are never marked, even with NOT NULL.
    if (index >= 0 && field_defs[index]->DataType() != ftAutoInc) mark(index);
  }
}

}  // namespace

void FieldDefsToEngineFieldDefs(const TFieldDefs& field_defs, TVTRFieldDefs& engine_fields) {
  engine_fields.Clear();
  for (int i = 0; i < field_defs.Count(); ++i) {
    const TFieldDef& def = *field_defs[i];
    // Required is dropped, and the size is passed as declared.
    AddEngineField(engine_fields, def.Name(), FieldTypeToAdvancedType(def.DataType()), def.Size());
  }
}

void FieldDefsToAdvFieldDefs(const TFieldDefs& field_defs, TVTRAdvFieldDefs& items) {
  items.Clear();
  for (int i = 0; i < field_defs.Count(); ++i) {
    const TFieldDef& def = *field_defs[i];
    TVTRAdvFieldDef& item = items.AddFieldDef();
    item.Name = def.Name();
    item.DataType = FieldTypeToAdvancedType(def.DataType());
    item.Size = def.Size();
    item.Required = def.Required();
  }
}

void AdvFieldDefsToFieldDefs(const TVTRAdvFieldDefs& items, TFieldDefs& field_defs) {
  field_defs.Clear();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const TVTRAdvFieldDef& item = items.GetItem(i);
    field_defs.Add(item.Name, AdvancedTypeToFieldType(item.DataType), item.Size, item.Required);
  }
}

void AdvFieldDefsToEngineDefs(const TVTRAdvFieldDefs& items, TVTRFieldDefs& engine_fields,
                              const TVTRIndexDefs& engine_indexes, TVTRConstraintDefs& constraints,
                              bool temporary) {
  engine_fields.Clear();
  engine_fields.Reserve(items.GetCount());
  constraints.Clear();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const TVTRAdvFieldDef& item = items.GetItem(i);
    TVTRFieldDef& field = AddEngineField(engine_fields, item.Name, item.DataType, item.Size);
    field.BlobCompressionAlgorithm = item.BlobCompressionAlgorithm;
    field.BlobCompressionMode = item.BlobCompressionMode;
    // A block size of 0 or less becomes kDefaultBlobBlockSize.
    field.BlobBlockSize = item.BlobBlockSize > 0 ? item.BlobBlockSize : kDefaultBlobBlockSize;
    field.AutoincIncrement = item.AutoincIncrement;
    field.AutoincInitialValue = item.AutoincInitialValue;
    field.AutoincMinValue = item.AutoincMinValue;
    field.AutoincMaxValue = item.AutoincMaxValue;
    field.AutoincCycled = item.AutoincCycled;
    field.DefaultValue = item.DefaultValue;
    // A temporary table gets no NOT NULL or CHECK constraints. The index loop below still runs for
    // it.
    if (temporary) continue;
    // TargetName is the cut engine name, so it matches the field actually added.
    if (item.Required) constraints.AddNotNull().TargetName = field.Name;
    // One CHECK per item holding either bound. A missing bound is copied as null.
    if (!item.MinValue.IsNull() || !item.MaxValue.IsNull()) {
      TVTRConstraintDefCheck& check = constraints.AddCheck();
      check.TargetName = field.Name;
      check.MinValue = item.MinValue;
      check.MaxValue = item.MaxValue;
    }
  }
  for (int32_t i = 0; i < engine_indexes.GetCount(); ++i)
    CreateConstraintFromIndexDef(engine_indexes.GetIndexDef(i), constraints);
}

void EngineDefsToAdvFieldDefs(const TVTRFieldDefs& visible, const TVTRFieldDefs& table_fields,
                              const TVTRConstraintDefs& constraints, TVTRAdvFieldDefs& items) {
  items.Clear();
  items.Reserve(visible.GetCount());
  for (int32_t i = 0; i < visible.GetCount(); ++i) {
    const TVTRFieldDef& field = visible.GetFieldDef(i);
    TVTRAdvFieldDef& item = items.AddFieldDef();
    item.Name = field.Name;
    item.ObjectID = field.ObjectID;
    item.DataType = field.DataType;
    item.Size = field.DataType == adtGuid ? 0 : field.Size;
    item.AutoincIncrement = field.AutoincIncrement;
    item.AutoincInitialValue = field.AutoincInitialValue;
    item.AutoincMinValue = field.AutoincMinValue;
    item.AutoincMaxValue = field.AutoincMaxValue;
    item.AutoincCycled = field.AutoincCycled;
    // Only algorithms 1 to 3 are carried; any other value shows as 0. For example, 5 becomes 0.
    item.BlobCompressionAlgorithm =
        field.BlobCompressionAlgorithm >= 1 && field.BlobCompressionAlgorithm <= 3 ? field.BlobCompressionAlgorithm : 0;
    item.BlobCompressionMode = field.BlobCompressionMode;
    item.BlobBlockSize = field.BlobBlockSize;
    item.DefaultValue = field.DefaultValue;
  }
  // Maps a table position to its visible item by FieldNo. It gives nullptr for a hidden field, so
  // constraints on hidden fields are ignored, while a target missing from the table raises.
  const auto visible_item = [&](int32_t table_position) -> TVTRAdvFieldDef* {
    for (int32_t i = 0; i < visible.GetCount(); ++i)
      if (visible.GetFieldDef(i).FieldNo == table_position) return &items.GetItem(i);
    return nullptr;
  };
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TVTRConstraintDef& constraint = constraints.GetConstraintDef(i);
    switch (constraint.ConstraintType) {
      // Key and unique constraints are carried by the index definitions, so they add nothing to
      // field items.
      case ctPrimaryKey:
      case ctUnique:
        break;
      case ctNotNull:
        if (TVTRAdvFieldDef* item = visible_item(ConstrainedField(constraint, table_fields, 30032)))
          item->Required = true;
        break;
      case ctCheck:
        if (TVTRAdvFieldDef* item = visible_item(ConstrainedField(constraint, table_fields, 30031))) {
          const auto& check = static_cast<const TVTRConstraintDefCheck&>(constraint);
          item->MinValue = check.MinValue;
          item->MaxValue = check.MaxValue;
        }
        break;
      default:
        // Any other constraint kind stops the conversion. Items filled before this point remain.
        throw EVTRException(30039, "Not implemented yet");
    }
  }
}

void EngineDefsToFieldDefs(const TVTRFieldDefs& visible, const TVTRConstraintDefs& constraints,
                           TFieldDefs& field_defs) {
  field_defs.Clear();
  field_defs.Reserve(visible.GetCount());
  for (int32_t i = 0; i < visible.GetCount(); ++i) {
    const ShownField shown = ShownFieldOf(visible.GetFieldDef(i));
    // Every field is added as not required. ForEachRequired then marks the NOT NULL ones.
    field_defs.Add(visible.GetFieldDef(i).Name, shown.type, shown.size, false);
  }
  ForEachRequired(visible, constraints, field_defs, [&](int index) { field_defs[index]->SetRequired(true); });
}

bool FieldDefsShowEngineDefs(const TVTRFieldDefs& visible, const TVTRConstraintDefs& constraints,
                             const TFieldDefs& field_defs) {
  // Required flags are compared as a 64-bit mask, so more than 64 fields always count as not
  // matching.
  constexpr int kMarkedFields = 64;
  const int count = field_defs.Count();
  if (count != visible.GetCount() || count > kMarkedFields) return false;
  uint64_t required = 0;
  for (int i = 0; i < count; ++i) {
    const TVTRFieldDef& field = visible.GetFieldDef(i);
    const TFieldDef& def = *field_defs[i];
    const ShownField shown = ShownFieldOf(field);
    // Compared by position. Each FieldNo must be its position plus one, so field 0 must show
    // FieldNo 1.
    if (def.Name() != field.Name || def.DataType() != shown.type || def.Size() != shown.size ||
        def.FieldNo() != i + 1)
      return false;
    if (def.Required()) required |= uint64_t{1} << i;
  }
  uint64_t shown_required = 0;
  ForEachRequired(visible, constraints, field_defs, [&](int index) { shown_required |= uint64_t{1} << index; });
  // For example, fields 0 and 2 marked required give 0b101. The result is true only if NOT NULL
  // constraints give the same mask.
  return required == shown_required;
}
