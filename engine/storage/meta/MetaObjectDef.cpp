/*
 * Keeps an ordered list of owned definitions with case-insensitive name lookup, a kind check and a
 * change stamp. Changing methods check positions with CheckIndex and kinds with CheckKind before
 * altering items_, then call Touch to move the stamp. Subclasses supply CreateDef and Holds.
 * LoadFromStream and Assign take new entries from CreateDef, so the base list, whose CreateDef
 * raises 30339, can load or assign only an empty source.
 */
#include "engine/storage/meta/MetaObjectDef.h"

#include <stdexcept>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/meta/DefImage.h"
#include "platform/rtl/Stamp.h"
#include "platform/rtl/TextCase.h"

void TVTRMetaObjectDef::Assign(const TVTRMetaObjectDef& source) {
  Name = source.Name;
  ObjectID = source.ObjectID;
}

void TVTRMetaObjectDef::SaveToStream(TStream& stream) const {
  WriteShortString(stream, Name, {10164, 10165});
  WriteI32(stream, ObjectID, 10168);
}

void TVTRMetaObjectDef::LoadFromStream(TStream& stream) {
  Name = ReadShortString(stream, {10166, 10167});
  ObjectID = ReadI32(stream, 10169);
}

uint64_t TVTRMetaObjectDefs::NextStamp() { return NewProcessStamp(); }

int32_t TVTRMetaObjectDefs::Add(std::unique_ptr<TVTRMetaObjectDef> def) {
  // The kind is checked before the push, so a rejected definition is freed with its unique_ptr and
  // the list is unchanged.
  CheckKind(*def);
  items_.push_back(std::move(def));
  Touch();
  // The new definition is last, so its position is count - 1; the first Add returns 0.
  return GetCount() - 1;
}

TVTRMetaObjectDef& TVTRMetaObjectDefs::InternalAddCreated() {
  return GetItem(Add(CreateDef()));
}

std::unique_ptr<TVTRMetaObjectDef> TVTRMetaObjectDefs::CreateDef() const {
  throw EVTRException::CreateFmt(30339, "The method '%s' not overrided in class '%s'", "InternalAddCreated",
                                 ClassName());
}

void TVTRMetaObjectDefs::SaveToStream(TStream& stream) const {
  WriteI32(stream, GetCount(), 10158);
  for (const auto& def : items_) def->SaveToStream(stream);
}

void TVTRMetaObjectDefs::LoadFromStream(TStream& stream) {
  Clear();
  const int32_t count = ReadCount(stream);
  for (int32_t i = 0; i < count; ++i) {
    auto def = CreateDef();
    // The definition is read fully before Add, so a failed read drops only that one and keeps the
    // definitions added before it.
    def->LoadFromStream(stream);
    Add(std::move(def));
  }
}

int32_t TVTRMetaObjectDefs::ReadCount(TStream& stream) {
  const int32_t count = ReadI32(stream, 10159);
  CheckStoredCount(stream, count, kMinDefImageSize, 10159);
  return count;
}

void TVTRMetaObjectDefs::Assign(const TVTRMetaObjectDefs& source) {
  Clear();
  items_.reserve(source.items_.size());
  for (const auto& def : source.items_) {
    // IndexOf searches the copies already made in this list after Clear, so each source name is
    // checked against earlier source names. A raise leaves those earlier copies in place.
    if (IndexOf(def->Name) >= 0) throw EVTRException::CreateFmt(10424, "Duplicate field name %s", def->Name);
    // CreateDef gives the list's own kind: no kind check needed.
    items_.push_back(CreateDef());
    items_.back()->Assign(*def);
  }
  Touch();
}

void TVTRMetaObjectDefs::Delete(int32_t index) {
  CheckIndex(index, GetCount());
  items_.erase(items_.begin() + index);
  Touch();
}

void TVTRMetaObjectDefs::Insert(int32_t index, std::unique_ptr<TVTRMetaObjectDef> def) {
  // The bound is count + 1, so index may equal the count, which appends.
  CheckIndex(index, GetCount() + 1);
  CheckKind(*def);
  items_.insert(items_.begin() + index, std::move(def));
  Touch();
}

void TVTRMetaObjectDefs::Move(int32_t from, int32_t to) {
  CheckIndex(from, GetCount());
  // Both positions are checked against the current count. With 3 items, Move(0, 2) erases item 0,
  // leaving 2, then inserts at 2, so it ends last.
  CheckIndex(to, GetCount());
  auto def = std::move(items_[from]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(def));
  Touch();
}

void TVTRMetaObjectDefs::Clear() {
  items_.clear();
  Touch();
}

void TVTRMetaObjectDefs::SetItem(int32_t index, std::unique_ptr<TVTRMetaObjectDef> def) {
  CheckIndex(index, GetCount());
  CheckKind(*def);
  // The replaced definition is freed by this assignment.
  items_[index] = std::move(def);
  Touch();
}

int32_t TVTRMetaObjectDefs::IndexOf(std::string_view name) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (SameText(items_[i]->Name, name)) return i;
  return -1;
}

TVTRMetaObjectDef* TVTRMetaObjectDefs::FindByName(std::string_view name) const {
  const int32_t index = IndexOf(name);
  return index < 0 ? nullptr : items_[index].get();
}

int32_t TVTRMetaObjectDefs::IndexOfObjectID(int32_t id) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (items_[i]->ObjectID == id) return i;
  return -1;
}

bool TVTRMetaObjectDefs::SameIDsAndNames(const TVTRMetaObjectDefs& other) const {
  if (items_.size() != other.items_.size()) return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TVTRMetaObjectDef& a = *items_[i];
    const TVTRMetaObjectDef& b = *other.items_[i];
    // Names are compared byte for byte, so a rename that changes only case makes the lists differ.
    if (a.ObjectID != b.ObjectID || !SameBytes(a.Name, b.Name)) return false;
  }
  return true;
}

TVTRMetaObjectDef* TVTRMetaObjectDefs::GetDefByObjectID(int32_t id) const {
  const int32_t index = IndexOfObjectID(id);
  return index < 0 ? nullptr : items_[index].get();
}

void TVTRMetaObjectDefs::CheckIndex(int32_t index, int32_t count) const {
  // The caller passes the bound, which lets Insert allow one position past the end.
  if (index < 0 || index >= count) RaiseOutOfRange();
}

void TVTRMetaObjectDefs::RaiseOutOfRange() {
  throw std::out_of_range("definition position out of range");
}

void TVTRMetaObjectDefs::CheckKind(const TVTRMetaObjectDef& def) const {
  if (!Holds(def)) throw std::invalid_argument("definition of another kind than the list holds");
}
