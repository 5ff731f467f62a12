/*
 * Maps each lock type and connection slot to one byte of the table's lock area, at type × slot
 * count + slot, and serves lock, unlock and probe requests by locking or testing those bytes. Only
 * the RecordID bytes behind them are written or read. Area checks that the area is open before the
 * type is looked at, so a closed area raises its call's error even for type 6. CanLock and
 * IsRecordLockedByOthers make one wide probe first and look slot by slot only when it finds a byte
 * held.
 */
#include "engine/storage/locks/TableLocksFile.h"

#include <array>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/PageHeader.h"
#include "engine/storage/pager/ByteLockScope.h"

namespace {

// The types with bytes in the area, first to last, that a request looks for.
struct TypeRun {
  int First = 0;
  int Count = 0;
};

// Spans from the first to the last examined type, including unexamined types between them: if
// types 1 and 3 are examined, First is 1 and Count 3, covering types 1, 2 and 3.
TypeRun ExaminedTypes(TVTRTableLockType requested) {
  TypeRun run;
  for (int held = 0; held < tltExclusive; ++held) {
    if (!ExaminesHeld(held, requested)) continue;
    if (run.Count == 0) run.First = held;
    run.Count = held - run.First + 1;
  }
  return run;
}

}  // namespace

TVTRTableLocksFile::TVTRTableLocksFile(TVTRDiskPageManager& manager) : area_(manager, ptTableLocks) {}

TVTRInternalDBDirectAccessFile& TVTRTableLocksFile::Area(int32_t native_error) {
  if (!area_.IsOpen()) throw EVTRException(native_error, "Nil pointer occured");
  return area_;
}

int32_t TVTRTableLocksFile::TypeBase(int32_t slot, int type) const {
  if (slot < 0 || slot >= slot_count_) {
    throw EVTRException(
        20200, "Cannot set table lock. Try to repair database or to increase number of allowed connections");
  }
  // With 4 slots, type 2 starts at byte 8, and slot 1's own type-2 byte is 9.
  return type * slot_count_;
}

int32_t TVTRTableLocksFile::CreateFile(int32_t slot_count) {
  area_.CreateFile(kLockAreaBytesPerSlot * slot_count);
  slot_count_ = slot_count;
  return area_.StartPage();
}

void TVTRTableLocksFile::OpenFile(int32_t start_page) {
  area_.OpenFile(start_page);
  slot_count_ = area_.GetSize() / kLockAreaBytesPerSlot;
}

void TVTRTableLocksFile::CloseFile() {
  area_.CloseFile();
  slot_count_ = 0;
}

void TVTRTableLocksFile::DeleteFile() {
  Area(10494).DeleteFile();
  slot_count_ = 0;
}

bool TVTRTableLocksFile::LockType(int32_t slot, TVTRTableLockType type) {
  TVTRInternalDBDirectAccessFile& area = Area(10483);
  if (type == tltExclusive) return false;
  return area.LockByte(TypeBase(slot, type) + slot);
}

bool TVTRTableLocksFile::UnlockType(int32_t slot, TVTRTableLockType type) {
  TVTRInternalDBDirectAccessFile& area = Area(10489);
  if (type == tltExclusive) return false;
  return area.UnlockByte(TypeBase(slot, type) + slot);
}

bool TVTRTableLocksFile::IsTypeLockedByOthers(int32_t slot, TVTRTableLockType type) {
  TVTRInternalDBDirectAccessFile& area = Area(10490);
  if (type == tltExclusive) return false;
  const int32_t base = TypeBase(slot, type);
  // Tests the other slots' bytes in two runs around the slot's own: with 4 slots, slot 1 and type
  // 2, these are byte 8 and bytes 10–11. At slot 0 the first run has length 0.
  return area.IsRegionLocked(base, slot) || area.IsRegionLocked(base + slot + 1, slot_count_ - slot - 1);
}

bool TVTRTableLocksFile::CanLock(int32_t slot, TVTRTableLockType type) {
  TVTRInternalDBDirectAccessFile& area = Area(10490);
  // The bytes of the types looked for lie in one run, with those between them
  // and the slot's own: one probe of the run that finds none held answers for
  // them all, and only one that finds a byte held is followed type by type.
  const TypeRun run = ExaminedTypes(type);
  // The run also holds the slot's own bytes and any unexamined types between, so a held byte there
  // only leads to the exact check below. A request that examines no type answers true.
  if (run.Count == 0 || !area.IsRegionLocked(TypeBase(slot, run.First), run.Count * slot_count_)) return true;
  for (int held = 0; held < kTableLockTypeCount; ++held) {
    if (ExaminesHeld(held, type) && IsTypeLockedByOthers(slot, static_cast<TVTRTableLockType>(held)))
      return false;
  }
  return true;
}

bool TVTRTableLocksFile::LockRecord(int32_t slot, const TVTRRecordID& id) {
  TVTRInternalDBDirectAccessFile& area = Area(10491);
  const int32_t byte = TypeBase(slot, tltRecord) + slot;
  // A single try: a byte that cannot be locked answers false at once. Until Keep, leaving the
  // scope unlocks the byte again.
  ByteLockScope lock(kOneTry, [&area, byte] { return area.LockByte(byte); },
                     [&area, byte] { return area.UnlockByte(byte); });
  if (!lock.Held()) return false;
  std::array<uint8_t, kRecordIDSize> image;
  StoreRecordID(image.data(), id);
  // With 4 slots, slot 2 writes its ID at positions 36–41.
  area.DirectWriteListed(image.data(), kRecordIDSize, RecordIDPosition(slot));
  // The record lock lasts until UnlockRecord.
  lock.Keep();
  return true;
}

bool TVTRTableLocksFile::UnlockRecord(int32_t slot) {
  TVTRInternalDBDirectAccessFile& area = Area(10492);
  // Only the byte is released; the old RecordID stays in the area but is never read, since
  // IsRecordLockedByOthers reads only slots whose byte is held.
  return area.UnlockByte(TypeBase(slot, tltRecord) + slot);
}

bool TVTRTableLocksFile::IsRecordLockedByOthers(int32_t slot, const TVTRRecordID& id) {
  TVTRInternalDBDirectAccessFile& area = Area(10493);
  if (!IsTypeLockedByOthers(slot, tltRecord)) return false;
  const int32_t base = TypeBase(slot, tltRecord);
  for (int32_t other = 0; other < slot_count_; ++other) {
    if (other == slot || !area.IsByteLocked(base + other)) continue;
    std::array<uint8_t, kRecordIDSize> image{};
    area.DirectReadBuffer(image.data(), kRecordIDSize, RecordIDPosition(other));
    if (LoadRecordID(image.data()) == id) return true;
  }
  return false;
}

bool TVTRTableLocksFile::LockFile() {
  return Area(10494).LockFile();
}

bool TVTRTableLocksFile::UnlockFile() {
  return Area(10494).UnlockFile();
}
