/*
 * Copies, compares, serializes and lays out column definitions. Loading reads the image in the
 * order SaveToStream writes it, reading the BLOB settings only for BLOB base types, and then
 * CalcSizes derives both data sizes. The list's CalcOffsets places each field behind the null-flag
 * bytes. Copies go through AssignField, used by both Assign and CopyFields, and the list changes
 * made here call Touch.
 */
#include "engine/storage/meta/FieldDef.h"

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/meta/DefImage.h"
#include "platform/rtl/ArithmeticError.h"
#include "platform/rtl/TextCase.h"

void TVTRFieldDef::Assign(const TVTRMetaObjectDef& source) {
  // A field source gets the full copy; any other kind falls back to the base copy of name and
  // object ID.
  if (const auto* field = dynamic_cast<const TVTRFieldDef*>(&source)) return AssignField(*field);
  TVTRMetaObjectDef::Assign(source);
}

void TVTRFieldDef::AssignField(const TVTRFieldDef& field) {
  TVTRMetaObjectDef::Assign(field);
  BaseType = field.BaseType;
  DataType = field.DataType;
  Size = field.Size;
  DiskDataSize = field.DiskDataSize;
  MemoryDataSize = field.MemoryDataSize;
  DiskOffset = field.DiskOffset;
  MemoryOffset = field.MemoryOffset;
  DefaultValue = field.DefaultValue;
  BlobCompressionAlgorithm = field.BlobCompressionAlgorithm;
  BlobCompressionMode = field.BlobCompressionMode;
  BlobBlockSize = field.BlobBlockSize;
  AutoincIncrement = field.AutoincIncrement;
  AutoincInitialValue = field.AutoincInitialValue;
  AutoincMinValue = field.AutoincMinValue;
  AutoincMaxValue = field.AutoincMaxValue;
  AutoincCycled = field.AutoincCycled;
}

bool SameDefinitionWithoutDefault(const TVTRFieldDef& a, const TVTRFieldDef& b) {
  // The null test on both defaults comes first, so any definition that has a default compares
  // unequal, even to itself. Names use ==, so case differences count here, unlike list lookups.
  return a.DefaultValue.IsNull() && b.DefaultValue.IsNull() && a.Name == b.Name && a.BaseType == b.BaseType &&
         a.DataType == b.DataType && a.Size == b.Size && a.DiskDataSize == b.DiskDataSize &&
         a.MemoryDataSize == b.MemoryDataSize && a.BlobCompressionAlgorithm == b.BlobCompressionAlgorithm &&
         a.BlobCompressionMode == b.BlobCompressionMode && a.BlobBlockSize == b.BlobBlockSize &&
         a.AutoincIncrement == b.AutoincIncrement && a.AutoincInitialValue == b.AutoincInitialValue &&
         a.AutoincMinValue == b.AutoincMinValue && a.AutoincMaxValue == b.AutoincMaxValue &&
         a.AutoincCycled == b.AutoincCycled;
}

void TVTRFieldDef::SaveToStream(TStream& stream) const {
  TVTRMetaObjectDef::SaveToStream(stream);
  WriteU8(stream, BaseType, 10170);
  WriteU8(stream, DataType, 10171);
  WriteI32(stream, Size, 10172);
  // The same IsBlobBaseType test guards the reads in LoadFromStream, so writer and reader stay
  // aligned on the image.
  if (IsBlobBaseType(BaseType)) {
    WriteU8(stream, BlobCompressionAlgorithm, 10175);
    WriteU8(stream, BlobCompressionMode, 10176);
    WriteI32(stream, BlobBlockSize, 10177);
  }
  WriteI64(stream, AutoincIncrement, 30412);
  WriteI64(stream, AutoincInitialValue, 30413);
  WriteI64(stream, AutoincMinValue, 30414);
  WriteI64(stream, AutoincMaxValue, 30415);
  WriteBool(stream, AutoincCycled, 30416);
  DefaultValue.SaveToStream(stream);
}

void TVTRFieldDef::LoadFromStream(TStream& stream) {
  TVTRMetaObjectDef::LoadFromStream(stream);
  BaseType = static_cast<TVTRBaseDataType>(ReadU8(stream, 10187));
  DataType = static_cast<TVTRAdvancedDataType>(ReadU8(stream, 10188));
  Size = ReadI32(stream, 10189);
  // A negative size would feed CalcSizes, so it is rejected as a damaged image.
  if (Size < 0) RaiseDamagedImage(stream, 10189, Size);
  if (IsBlobBaseType(BaseType)) {
    BlobCompressionAlgorithm = ReadU8(stream, 10192);
    BlobCompressionMode = ReadU8(stream, 10193);
    BlobBlockSize = ReadI32(stream, 10194);
  }
  AutoincIncrement = ReadI64(stream, 30407);
  AutoincInitialValue = ReadI64(stream, 30408);
  AutoincMinValue = ReadI64(stream, 30409);
  AutoincMaxValue = ReadI64(stream, 30410);
  AutoincCycled = ReadBool(stream, 30411);
  DefaultValue.Clear();
  DefaultValue.LoadFromStream(stream);
  // Sizes are not stored and are recomputed here; the offsets keep their earlier values until the
  // list's CalcOffsets runs.
  CalcSizes();
}

void TVTRFieldDef::SetDataType(TVTRAdvancedDataType data_type, int32_t size) {
  DataType = data_type;
  BaseType = AdvancedTypeToBaseType(data_type);
  // DataType and BaseType are already assigned when this raises, so the definition keeps the
  // unsupported type and bdtUnknown, with Size and both sizes unchanged.
  if (BaseType == bdtUnknown)
    throw EVTRException::CreateFmt(30007, "Unsupported data type '%s'", GetAdvancedTypeName(data_type));
  Size = size;
  CalcSizes();
}

void TVTRFieldDef::CalcSizes() {
  MemoryDataSize = GetBaseTypeDataSize(BaseType, Size);
  // A BLOB field takes 6 bytes in the stored record whatever its MemoryDataSize, so the two
  // layouts diverge from the first BLOB field on.
  DiskDataSize = IsBlobBaseType(BaseType) ? kBlobDiskDataSize : MemoryDataSize;
}

void TVTRFieldDefs::AssignDistinct(const TVTRFieldDefs& source) {
  CopyFields(source, false);
}

void TVTRFieldDefs::Assign(const TVTRMetaObjectDefs& source) {
  const auto* fields = dynamic_cast<const TVTRFieldDefs*>(&source);
  if (!fields) return TVTRMetaObjectDefs::Assign(source);
  CopyFields(*fields, true);
}

void TVTRFieldDefs::CheckDistinctNames() const {
  // Each name is compared with every earlier one. For the names a, B, A, the pair i=2, j=0
  // matches, so the third entry is reported.
  for (int32_t i = 1; i < GetCount(); ++i)
    for (int32_t j = 0; j < i; ++j)
      if (SameText(items_[j]->Name, items_[i]->Name))
        throw EVTRException::CreateFmt(10424, "Duplicate field name %s", items_[i]->Name);
}

void TVTRFieldDefs::CopyFields(const TVTRFieldDefs& source, bool check_names) {
  // The check runs before Clear, so a duplicate raises while the list still holds its old
  // definitions.
  if (check_names) source.CheckDistinctNames();
  Clear();
  items_.reserve(source.items_.size());
  for (const auto& item : source.items_) {
    auto field = std::make_unique<TVTRFieldDef>();
    // The cast relies on the source's items being field definitions, as Add, Insert and SetItem
    // admit only what Holds accepts.
    field->AssignField(static_cast<const TVTRFieldDef&>(*item));
    items_.push_back(std::move(field));
  }
  Touch();
}

void TVTRFieldDefs::TakeFrom(TVTRFieldDefs& source) {
  Clear();
  // After the swap, the source holds this list's just-cleared, empty vector. Both stamps move
  // because both lists changed.
  items_.swap(source.items_);
  Touch();
  source.Touch();
}

TVTRFieldDef& TVTRFieldDefs::AddFieldDef() {
  // A definition made here is of the list's kind without asking.
  Touch();
  return static_cast<TVTRFieldDef&>(*items_.emplace_back(std::make_unique<TVTRFieldDef>()));
}

namespace {

int32_t CheckedLayoutSize(int64_t size) {
  // Sums are kept in int64, so the additions cannot wrap; only the final narrowing to int32 is
  // checked.
  if (size > std::numeric_limits<int32_t>::max()) throw EIntOverflow();
  return static_cast<int32_t>(size);
}

}  // namespace

void TVTRFieldDefs::CalcOffsets() {
  // With 10 fields the flags take (10 + 7) / 8 = 2 bytes, so the first field starts at offset 2 in
  // both layouts.
  int64_t disk_offset = GetNullFlagsSize();
  int64_t memory_offset = disk_offset;
  for (const auto& item : items_) {
    auto& field = static_cast<TVTRFieldDef&>(*item);
    field.DiskOffset = CheckedLayoutSize(disk_offset);
    field.MemoryOffset = CheckedLayoutSize(memory_offset);
    disk_offset += field.DiskDataSize;
    memory_offset += field.MemoryDataSize;
  }
  // The totals are checked as well, so a last field that ends past the limit raises even though
  // its own offset fit.
  CheckedLayoutSize(disk_offset);
  CheckedLayoutSize(memory_offset);
}

int32_t TVTRFieldDefs::GetRecordBufferSize() const {
  int64_t size = GetNullFlagsSize();
  // The same memory total that CalcOffsets reaches, summed without writing any offsets.
  for (const auto& item : items_) size += static_cast<const TVTRFieldDef&>(*item).MemoryDataSize;
  return CheckedLayoutSize(size);
}

int32_t TVTRFieldDefs::GetDiskRecordSize() const {
  int64_t size = GetNullFlagsSize();
  for (const auto& item : items_) size += static_cast<const TVTRFieldDef&>(*item).DiskDataSize;
  return CheckedLayoutSize(size);
}

std::unique_ptr<TVTRMetaObjectDef> TVTRFieldDefs::CreateDef() const {
  return std::make_unique<TVTRFieldDef>();
}

bool TVTRFieldDefs::Holds(const TVTRMetaObjectDef& def) const {
  return dynamic_cast<const TVTRFieldDef*>(&def) != nullptr;
}
