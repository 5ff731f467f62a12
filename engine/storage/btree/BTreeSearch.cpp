// Searches and walks: binary search within a page, exact entries, first and
// last entries, and FindKey by mode.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/KeyPath.h"

namespace {

// No session reads records while a node's separators are compared.
constexpr int32_t kNoSession = -1;

// A key set is searched one value at a time, each as an equality: a search
// by the set itself would bound nothing.
[[noreturn]] void RaiseKeySetSearched() {
  throw EVTRException(20078, "Index error: invalid params");
}

// The entries of a held page as a search compares them: where they start and
// how long each is are read from the page header once, not at every step of
// the search. The page stays held and unchanged while its keys are compared.
class PageKeys {
 public:
  explicit PageKeys(const TVTRBTreePage& page)
      : first_(page.Entry(0)),
        entry_size_(page.EntrySize()),
        key_length_(page.KeyLength()),
        leaf_(page.Leaf()),
        key_ref_(page.KeyRef()) {}

  int Compare(bool resolve_prefix, int32_t session_id, int32_t entry, uint8_t* key) const {
    const uint8_t* stored = first_ + static_cast<ptrdiff_t>(entry) * entry_size_;
    // Only leaf values are RecordIDs that a prefix tie can be settled with.
    const uint8_t* record_id = leaf_ ? stored + key_length_ : nullptr;
    // The sign is the search key's against the stored one: negative when the key sorts before the
    // entry. Node values are child page numbers, so a node passes no RecordID.
    return key_ref_.Compare(key, stored, resolve_prefix, session_id, nullptr, record_id);
  }

 private:
  const uint8_t* first_;
  int32_t entry_size_;
  int32_t key_length_;
  bool leaf_;
  TVTRBTreeKeyRef& key_ref_;
};

}  // namespace

int TVTRBTreePageController::CompareEntryKey(bool resolve_prefix, int32_t session_id, int32_t entry,
                                             uint8_t* key) {
  return PageKeys(page_).Compare(resolve_prefix, session_id, entry, key);
}

// Binary search over entries low .. count - 1. On a hit, status is ssFound and the result is the
// hit, or the first or last of its equal run for emFirst and emLast. On a miss the result is the
// insertion point, which may be count. An empty page returns 0 as ssEmpty whatever low is.
int32_t TVTRBTreePageController::FindPosition(bool resolve_prefix, int32_t session_id, uint8_t* key,
                                              const uint8_t* record_id, int32_t low, TVTRSearchStatus& status,
                                              TVTREqualMode equal_mode) {
  const int32_t count = page_.Count();
  if (count == 0) {
    status = ssEmpty;
    return 0;
  }
  const PageKeys keys(page_);
  int32_t lo = low, hi = count - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    int c = keys.Compare(resolve_prefix, session_id, mid, key);
    // Equal keys are told apart by RecordID: a leaf compares its stored value, and a node compares
    // the first entry of the child's subtree.
    if (c == 0 && record_id != nullptr)
      c = CompareEntryRecordID(resolve_prefix, session_id, mid, record_id, key);
    if (c < 0) {
      hi = mid - 1;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      status = ssFound;
      if (equal_mode == emFirst) return RunStart(resolve_prefix, session_id, key, low, mid);
      if (equal_mode == emLast) return RunEnd(resolve_prefix, session_id, key, mid);
      return mid;
    }
  }
  status = ssNotFound;
  // Example: keys 10, 20, 30 and key 25. Mid 1 sends lo to 2, mid 2 sends hi to 1, and 2 comes
  // back as ssNotFound.
  return lo;
}

// Entries with an equal key stand together. Keys are mostly unique, so the
// neighbour is looked at first and the run's end halved for only when it
// is equal too.
int32_t TVTRBTreePageController::RunStart(bool resolve_prefix, int32_t session_id, uint8_t* key, int32_t low,
                                          int32_t position) {
  // The equal run is contiguous because entries are sorted. Example: keys 5, 7, 7, 7, 9 found at
  // 3. Entry 2 is equal, so 0 .. 1 is halved: 5 moves a to 1, 7 at 1 sets result 1, and 1 is
  // returned.
  if (position <= low || CompareEntryKey(resolve_prefix, session_id, position - 1, key) != 0) return position;
  int32_t result = position - 1;
  for (int32_t a = low, b = result - 1; a <= b;) {
    const int32_t m = (a + b) / 2;
    if (CompareEntryKey(resolve_prefix, session_id, m, key) == 0) {
      result = m;
      b = m - 1;
    } else {
      a = m + 1;
    }
  }
  return result;
}

int32_t TVTRBTreePageController::RunEnd(bool resolve_prefix, int32_t session_id, uint8_t* key,
                                        int32_t position) {
  const int32_t last = page_.Count() - 1;
  if (position >= last || CompareEntryKey(resolve_prefix, session_id, position + 1, key) != 0)
    return position;
  int32_t result = position + 1;
  for (int32_t a = result + 1, b = last; a <= b;) {
    const int32_t m = (a + b) / 2;
    if (CompareEntryKey(resolve_prefix, session_id, m, key) == 0) {
      result = m;
      a = m + 1;
    } else {
      b = m - 1;
    }
  }
  return result;
}

bool TVTRBTreePageController::LocateEntry(int32_t session_id, uint8_t* key, const uint8_t* record_id,
                                          int32_t& position) {
  const int32_t count = page_.Count();
  const int32_t value_size = page_.ValueSize();
  // Without a key nothing orders the entries by value, so each value is compared in turn. When
  // none matches, position is left unchanged.
  if (key == nullptr) {
    for (int32_t i = 0; i < count; ++i) {
      if (TVTRBTreeKeyRef::CompareEntryValues(record_id, page_.EntryValue(i), value_size) == 0) {
        position = i;
        return true;
      }
    }
    return false;
  }
  TVTRSearchStatus status;
  // With a RecordID any hit is the exact entry; with a key alone, the first entry of its equal run
  // is wanted.
  position = FindPosition(true, session_id, key, record_id, 0, status, record_id ? emAny : emFirst);
  return status == ssFound;
}

void TVTRBTreePageController::CheckNotEmpty() const {
  if (page_.Count() == 0) {
    throw EVTRException::CreateFmt(20028, "Index integrity violated. PageNo=%d EntryNo=%d", page_.PageNo(),
                                   0);
  }
}

// Leaf

int TVTRBTreeLeafController::CompareEntryRecordID(bool, int32_t, int32_t entry, const uint8_t* record_id,
                                                  uint8_t*) {
  return TVTRBTreeKeyRef::CompareEntryValues(record_id, page_.EntryValue(entry), page_.ValueSize());
}

bool TVTRBTreeLeafController::FindEntry(int32_t session_id, uint8_t* key, TVTRKeyPath& path,
                                        const uint8_t* record_id) {
  int32_t position;
  if (!LocateEntry(session_id, key, record_id, position)) return false;
  // Only a hit pushes this leaf's level. On a miss the path keeps the node levels pushed above it.
  path.Push(page_.PageNo(), position, page_.Count());
  return true;
}

bool TVTRBTreeLeafController::First(int32_t, TVTRKeyPath& path) {
  if (page_.Count() == 0) return false;
  path.Push(page_.PageNo(), 0, page_.Count());
  return true;
}

bool TVTRBTreeLeafController::Last(int32_t, TVTRKeyPath& path) {
  if (page_.Count() == 0) return false;
  path.Push(page_.PageNo(), page_.Count() - 1, page_.Count());
  return true;
}

// Returns the entry where a scan in this direction starts, or -1 when no entry of the leaf
// qualifies. The page object's FindKey returns false on an empty page before reaching here, so
// last is at least 0. Forward scans start at the first qualifying entry, backward ones at the
// last.
int32_t TVTRBTreeLeafController::FindKeyPosition(int32_t session_id, bool forward, TVTRScanComparison mode,
                                                 uint8_t* key) {
  const int32_t count = page_.Count();
  const int32_t last = count - 1;
  TVTRSearchStatus status;
  const auto first_equal = [&] { return FindPosition(true, session_id, key, nullptr, 0, status, emFirst); };
  const auto last_equal = [&] { return FindPosition(true, session_id, key, nullptr, 0, status, emLast); };
  // Signs of the key against the first and the last entry.
  const auto against_first = [&] { return CompareEntryKey(true, session_id, 0, key); };
  const auto against_last = [&] { return CompareEntryKey(true, session_id, last, key); };
  int32_t position = -1;
  if (forward) {
    switch (mode) {
      case scNone:
        return 0;
      case scEqual:
        position = first_equal();
        return status == ssFound ? position : -1;
      case scBefore:
        // scBefore wants entries before the key; going forward, that is entry 0 when the key sorts
        // after it.
        return against_first() > 0 ? 0 : -1;
      case scAfter:
        position = last_equal();
        // Both the position past the run of equal keys and the insertion point on a miss are the
        // first entry after the key. Example: keys 10, 20, 20, 30 and key 20 give 2 + 1 = 3. Key
        // 40 gives 4, past the last entry, so -1.
        if (status == ssFound) ++position;
        break;
      case scNotAfter:
        return against_first() >= 0 ? 0 : -1;
      case scNotBefore:
        position = first_equal();
        break;
      case scEqualAny:
        RaiseKeySetSearched();
    }
    return position < count ? position : -1;
  }
  switch (mode) {
    case scNone:
      return last;
    case scEqual:
      position = last_equal();
      return status == ssFound ? position : -1;
    case scBefore:
      // The entry before the first equal one, or before the insertion point. Example: keys 10, 20,
      // 30 and key 20 give 0; key 5 gives -1.
      position = first_equal() - 1;
      break;
    case scAfter:
      return against_last() < 0 ? last : -1;
    case scNotAfter:
      position = last_equal();
      // On a miss the insertion point is the first entry after the key, so one back is the last
      // entry before it.
      if (status != ssFound) --position;
      break;
    case scNotBefore:
      return against_last() <= 0 ? last : -1;
    case scEqualAny:
      RaiseKeySetSearched();
  }
  return position >= 0 ? position : -1;
}

bool TVTRBTreeLeafController::FindKey(int32_t session_id, bool forward, TVTRKeyPath& path,
                                      TVTRScanComparison mode, uint8_t* key) {
  const int32_t position = FindKeyPosition(session_id, forward, mode, key);
  if (position < 0) return false;
  path.Push(page_.PageNo(), position, page_.Count());
  return true;
}

void TVTRBTreeLeafController::GetFirstKey(int32_t, uint8_t* key) {
  CheckNotEmpty();
  std::memcpy(key, page_.EntryKey(0), static_cast<size_t>(page_.KeyLength()));
}

void TVTRBTreeLeafController::GetLastKey(int32_t, uint8_t* key) {
  CheckNotEmpty();
  std::memcpy(key, page_.EntryKey(page_.Count() - 1), static_cast<size_t>(page_.KeyLength()));
}

void TVTRBTreeLeafController::GetFirstEntry(int32_t session_id, uint8_t* key, uint8_t* value) {
  GetFirstKey(session_id, key);
  std::memcpy(value, page_.EntryValue(0), static_cast<size_t>(page_.ValueSize()));
}

void TVTRBTreeLeafController::GetLastEntry(int32_t session_id, uint8_t* key, uint8_t* value) {
  GetLastKey(session_id, key);
  std::memcpy(value, page_.EntryValue(page_.Count() - 1), static_cast<size_t>(page_.ValueSize()));
}

// Node

int TVTRBTreeNodeController::CompareEntryRecordID(bool, int32_t session_id, int32_t entry,
                                                  const uint8_t* record_id, uint8_t* key) {
  // The subtree's first entry is compared where it lies, in its leaf.
  TVTRBTreePage leaf = page_.Child();
  // Node entries carry no RecordID, so a tie on the separator key is settled by walking the
  // leftmost path of child `entry` down to its leaf. Each DescendTo raises the depth, so a
  // circular chain of children stops at the key-path limit.
  leaf.GetPage(session_id, page_.ChildPage(entry));
  while (!leaf.Leaf()) leaf.DescendTo(session_id, leaf.ChildPage(0));
  // A node whose subtree leads to an empty leaf is damaged and raises 20028.
  if (leaf.Count() == 0) {
    throw EVTRException::CreateFmt(20028, "Index integrity violated. PageNo=%d EntryNo=%d", leaf.PageNo(), 0);
  }
  const uint8_t* first_value = leaf.EntryValue(0);
  const int c = page_.KeyRef().Compare(key, leaf.EntryKey(0), true, session_id, nullptr, first_value);
  if (c != 0) return c;
  return TVTRBTreeKeyRef::CompareEntryValues(record_id, first_value, leaf.ValueSize());
}

int32_t TVTRBTreeNodeController::ChooseChild(int32_t session_id, uint8_t* key, const uint8_t* record_id) {
  TVTRSearchStatus status;
  // Entry 0's key is never compared, so the search starts at 1; on a miss, the insertion point
  // minus one is the child whose range holds the key. Example: separators -, 20, 40. Key 30 gives
  // 2 and child 1, key 10 gives 1 and child 0, and key 40 is found at 2 and goes to child 2.
  const int32_t position = FindPosition(false, session_id, key, record_id, 1, status, emAny);
  return status == ssFound ? position : position - 1;
}

bool TVTRBTreeNodeController::FindEntry(int32_t session_id, uint8_t* key, TVTRKeyPath& path,
                                        const uint8_t* record_id) {
  // Only a leaf can look for a value alone.
  if (key == nullptr) throw EVTRException(20020, "Internal index error");
  const int32_t child_entry = ChooseChild(session_id, key, record_id);
  // Each level records page, chosen entry and count before the child's page is taken, so the path
  // runs from root to leaf.
  path.Push(page_.PageNo(), child_entry, page_.Count());
  TVTRBTreePage child = page_.Child();
  child.GetPage(session_id, page_.ChildPage(child_entry));
  // child is a local page object, so every page of the descent stays held until the recursion
  // unwinds.
  return child.FindEntry(session_id, key, path, record_id);
}

bool TVTRBTreeNodeController::First(int32_t session_id, TVTRKeyPath& path) {
  path.Push(page_.PageNo(), 0, page_.Count());
  TVTRBTreePage child = page_.Child();
  child.GetPage(session_id, page_.ChildPage(0));
  return child.First(session_id, path);
}

bool TVTRBTreeNodeController::Last(int32_t session_id, TVTRKeyPath& path) {
  const int32_t last = page_.Count() - 1;
  path.Push(page_.PageNo(), last, page_.Count());
  TVTRBTreePage child = page_.Child();
  child.GetPage(session_id, page_.ChildPage(last));
  return child.Last(session_id, path);
}

// Narrows the inclusive range of children whose subtrees may hold entries for the mode; a null key
// or scNone leaves all of them. Only separators are compared, without prefix resolution and with
// no session, so no records are read.
void TVTRBTreeNodeController::ChildRange(uint8_t* key, TVTRScanComparison mode, int32_t& low, int32_t& high) {
  const int32_t last = page_.Count() - 1;
  low = 0;
  high = last;
  if (key == nullptr || mode == scNone) return;
  TVTRSearchStatus status;
  const auto first_equal = [&] { return FindPosition(false, kNoSession, key, nullptr, 1, status, emFirst); };
  const auto last_equal = [&] { return FindPosition(false, kNoSession, key, nullptr, 1, status, emLast); };
  switch (mode) {
    case scNone:
      break;
    case scEqual: {
      const int32_t first = first_equal();
      if (status == ssFound) {
        // A key equal to separator i may also lie in child i - 1, whose keys are not larger than
        // entry i's. Example: separators -, 20, 20, 40 and key 20 give children 0 .. 2.
        low = std::max(first - 1, 0);
        high = RunEnd(false, kNoSession, key, first);
      } else {
        low = high = first - 1;
      }
      break;
    }
    case scBefore:
      high = first_equal() - 1;
      break;
    case scAfter: {
      const int32_t position = last_equal();
      // Entries after the key start in the child of the last equal separator, or in the child
      // covering the key.
      low = status == ssFound ? position : position - 1;
      break;
    }
    case scNotAfter: {
      const int32_t position = last_equal();
      high = status == ssFound ? position : position - 1;
      break;
    }
    case scNotBefore:
      low = first_equal() - 1;
      break;
    case scEqualAny:
      RaiseKeySetSearched();
  }
}

// Tries children from low upward or from high downward and stops at the first whose subtree has a
// qualifying entry. The outermost node of the search makes the visits record, and it reaches
// deeper levels through Child(), which passes the pointer on.
bool TVTRBTreeNodeController::FindKeyInChildren(int32_t session_id, bool forward, TVTRKeyPath& path,
                                                TVTRScanComparison mode, uint8_t* key, int32_t low,
                                                int32_t high) {
  const int32_t step = forward ? 1 : -1;
  // A subtree that held nothing is never searched again in one search.
  PageVisitsScope searched(page_);
  for (int32_t i = forward ? low : high; low <= i && i <= high; i += step) {
    const int32_t child_no = page_.ChildPage(i);
    // A child already searched in vain means two nodes share it; 20032 names this node and the
    // entry.
    if (searched.Visits().Contains(child_no)) RaiseCircularLinks(page_.PageNo(), i);
    path.Push(page_.PageNo(), i, page_.Count());
    TVTRBTreePage child = page_.Child();
    child.GetPage(session_id, child_no);
    if (child.FindKey(session_id, forward, path, mode, key)) return true;
    searched.Visits().Enter(child_no);
    // A child that held nothing leaves the path as it was before it, ready for the next child.
    path.Pop();
  }
  return false;
}

bool TVTRBTreeNodeController::FindKey(int32_t session_id, bool forward, TVTRKeyPath& path,
                                      TVTRScanComparison mode, uint8_t* key) {
  int32_t low, high;
  ChildRange(key, mode, low, high);
  return FindKeyInChildren(session_id, forward, path, mode, key, low, high);
}

void TVTRBTreeNodeController::GetFirstKey(int32_t session_id, uint8_t* key) {
  // The first and last keys and entries follow the leftmost or rightmost child down, holding each
  // page on the way until the leaf answers.
  TVTRBTreePage child = page_.Child();
  child.GetPage(session_id, page_.ChildPage(0));
  child.GetFirstKey(session_id, key);
}

void TVTRBTreeNodeController::GetLastKey(int32_t session_id, uint8_t* key) {
  TVTRBTreePage child = page_.Child();
  child.GetPage(session_id, page_.ChildPage(page_.Count() - 1));
  child.GetLastKey(session_id, key);
}

void TVTRBTreeNodeController::GetFirstEntry(int32_t session_id, uint8_t* key, uint8_t* value) {
  TVTRBTreePage child = page_.Child();
  child.GetPage(session_id, page_.ChildPage(0));
  child.GetFirstEntry(session_id, key, value);
}

void TVTRBTreeNodeController::GetLastEntry(int32_t session_id, uint8_t* key, uint8_t* value) {
  TVTRBTreePage child = page_.Child();
  child.GetPage(session_id, page_.ChildPage(page_.Count() - 1));
  child.GetLastEntry(session_id, key, value);
}
