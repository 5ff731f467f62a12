#include "engine/storage/locks/TableLockList.h"

#include <algorithm>
#include <array>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"

void TVTRTableLockList::AddLock(TVTRTableLockType type, int32_t key, bool in_file) {
  for (TableLockEntry& entry : entries_) {
    if (entry.Type == type && entry.Key == key) {
      ++entry.Count;
      return;
    }
  }
  entries_.push_back(TableLockEntry{type, key, 1, in_file});
}

bool TVTRTableLockList::RemoveLock(TVTRTableLockType type, int32_t key, bool force) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [type, key](const TableLockEntry& entry) {
    return entry.Type == type && entry.Key == key;
  });
  if (it == entries_.end()) throw EVTRException(20202, "Cannot remove table lock. Lock not found");
  VTR_ASSERT(it->Count > 0);
  if (--it->Count > 0 && !force) return false;
  const bool in_file = it->InFile;
  entries_.erase(it);
  return in_file;
}

const TableLockEntry* TVTRTableLockList::Find(TVTRTableLockType type, int32_t key) const {
  for (const TableLockEntry& entry : entries_) {
    if (entry.Type == type && entry.Key == key) return &entry;
  }
  return nullptr;
}

bool TVTRTableLockList::HasLock(TVTRTableLockType type, int32_t key) const {
  return Find(type, key) != nullptr;
}

bool TVTRTableLockList::HasCoveringLock(int32_t key, TVTRTableLockType requested) const {
  return std::any_of(entries_.begin(), entries_.end(), [key, requested](const TableLockEntry& entry) {
    return entry.Key == key && Covers(entry.Type, requested);
  });
}

bool TVTRTableLockList::HasCoveringLockInArea(int32_t key, TVTRTableLockType requested) const {
  return std::any_of(entries_.begin(), entries_.end(), [key, requested](const TableLockEntry& entry) {
    return entry.Key == key && entry.InFile && Covers(entry.Type, requested);
  });
}

namespace {

using TypeTable = std::array<std::array<bool, kTableLockTypeCount>, kTableLockTypeCount>;

// table[held][requested]: whether `holds(held, requested, type)` for every type.
template <typename Holds>
constexpr TypeTable ForEveryType(Holds holds) {
  TypeTable table{};
  for (int held = 0; held < kTableLockTypeCount; ++held) {
    for (int requested = 0; requested < kTableLockTypeCount; ++requested) {
      bool all = true;
      for (int type = 0; type < kTableLockTypeCount; ++type) all = all && holds(held, requested, type);
      table[held][requested] = all;
    }
  }
  return table;
}

// kCovers[held][requested]: every type compatible with held is compatible
// with requested. Worked out once, since every lock asks it of each entry.
constexpr TypeTable kCovers = ForEveryType([](int held, int requested, int type) {
  return !(LockCompatibility[held][type] && !LockCompatibility[requested][type]);
});

// kExcludes[held][requested]: every type a request of `requested` looks for
// is one that `held` looked for when it was granted and one whose requests
// look for `held`; and every request that looks for `requested` either looks
// for `held` too or asks for a type `requested` does not look for, so an
// examination elsewhere that misses the new byte is one that may have come
// first.
constexpr TypeTable kExcludes = ForEveryType([](int held, int requested, int type) {
  return (!ExaminesHeld(type, requested) || (ExaminesHeld(type, held) && ExaminesHeld(held, type))) &&
         (!ExaminesHeld(requested, type) || ExaminesHeld(held, type) || !ExaminesHeld(type, requested));
});

}  // namespace

bool TVTRTableLockList::KeepsOthersFromWhatItExamines(int32_t key, TVTRTableLockType requested) const {
  return std::any_of(entries_.begin(), entries_.end(), [key, requested](const TableLockEntry& entry) {
    return entry.Key == key && entry.InFile && kExcludes[entry.Type][requested];
  });
}

std::vector<TVTRTableLockType> TVTRTableLockList::CoveredOnlyBy(TVTRTableLockType leaving, int32_t key) const {
  std::vector<TVTRTableLockType> covered;
  for (const TableLockEntry& entry : entries_) {
    if (entry.Key != key || entry.InFile || entry.Type == tltRecord || !Covers(leaving, entry.Type)) continue;
    const bool covered_elsewhere = std::any_of(entries_.begin(), entries_.end(), [&](const TableLockEntry& other) {
      return other.Key == key && other.InFile && other.Type != leaving && Covers(other.Type, entry.Type);
    });
    if (!covered_elsewhere) covered.push_back(entry.Type);
  }
  return covered;
}

void TVTRTableLockList::SetInFile(TVTRTableLockType type, int32_t key) {
  for (TableLockEntry& entry : entries_) {
    if (entry.Type == type && entry.Key == key) entry.InFile = true;
  }
}

bool TVTRTableLockList::Covers(TVTRTableLockType held, TVTRTableLockType requested) {
  return kCovers[held][requested];
}

std::vector<int32_t> TVTRTableLockList::KeysOf(TVTRTableLockType type) const {
  std::vector<int32_t> keys;
  for (const TableLockEntry& entry : entries_) {
    if (entry.Type == type) keys.push_back(entry.Key);
  }
  return keys;
}

void TVTRTableLockList::CheckEmpty() const {
  if (!entries_.empty()) throw EVTRException(20201, "Some table locks still exist");
}
