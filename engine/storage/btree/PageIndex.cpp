/*
 * Keeps a B-tree map from page numbers to u16 amounts, whose root page number is held only in
 * root_. First, Last, Next, Prior and Find fill a TVTRKeyPath, and GetKey, GetValue and SetValue
 * read or write the entry at that path's deepest level. FindPageWithRoom looks only at the last
 * and first leaves. It remembers a found page in found_ and a failed look in ends_full_.
 * AddAmountAt updates that page's entry in place and records the stored amount, so the next search
 * can answer without a look. Other changes drop both through ForgetRoom, though AddAmount carries
 * a standing ends_full_ over with its page as the exception. The record page map turns these
 * amounts into record numbers by summing them along the leaf links.
 */
#include "engine/storage/btree/PageIndex.h"

#include <algorithm>
#include <bit>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/PathMoves.h"
#include "engine/storage/pager/ByteOrder.h"

namespace {

// A root of -1 means the map has no tree. Each caller passes its own error code, so the exception
// tells which entry point was used.
void CheckTree(int32_t root, int32_t native_error, const char* message) {
  if (root == -1) throw EVTRException(native_error, message);
}

// An empty path ends at no entry, so the callers below must not use Deepest() on it.
void CheckPath(const TVTRKeyPath& path, int32_t native_error) {
  if (path.Empty()) throw EVTRException(native_error, "Index error: invalid position");
}

}  // namespace

void TVTRBTreePageIndex::CreateTree(int32_t session_id) {
  // Remembered answers describe the old tree, so they are dropped before root_ changes.
  ForgetRoom();
  TVTRBTreePage root(page_manager_, key_ref_);
  root.NewPage(session_id);
  root.InitRootLeaf();
  root.SetDirty();
  root_ = root.PageNo();
}

void TVTRBTreePageIndex::DropTree(int32_t session_id) {
  ForgetRoom();
  if (root_ == -1) return;
  // With false the tree's pages are freed along with the root, since root_ is set to -1
  // afterwards. EmptyTree passes true and goes on to reuse the root.
  WithTreeRoot(page_manager_, key_ref_, session_id, root_,
               [&](TVTRBTreePage& root) { root.FreePages(session_id, false); });
  root_ = -1;
}

void TVTRBTreePageIndex::EmptyTree(int32_t session_id) {
  ForgetRoom();
  if (root_ == -1) return;
  // The root keeps its page number, so root_ stays as it is. Only the root's contents are reset to
  // an empty leaf.
  WithTreeRoot(page_manager_, key_ref_, session_id, root_, [&](TVTRBTreePage& root) {
    root.FreePages(session_id, true);
    root.InitRootLeaf();
    root.SetDirty();
  });
}

bool TVTRBTreePageIndex::First(int32_t session_id, TVTRKeyPath& path) {
  CheckTree(root_, 20115, "Index error: invalid page number");
  // The path is cleared so the descent builds it level by level from the root.
  path.Clear();
  return WithTreeRoot(
      page_manager_, key_ref_, session_id, root_,
      [&](TVTRBTreePage& root) { return root.First(session_id, path); }, TVTRPageTake::kToRead);
}

bool TVTRBTreePageIndex::Last(int32_t session_id, TVTRKeyPath& path) {
  CheckTree(root_, 20116, "Index error: invalid page number");
  path.Clear();
  return WithTreeRoot(
      page_manager_, key_ref_, session_id, root_,
      [&](TVTRBTreePage& root) { return root.Last(session_id, path); }, TVTRPageTake::kToRead);
}

bool TVTRBTreePageIndex::Next(int32_t session_id, TVTRKeyPath& path) {
  return MovePath(page_manager_, key_ref_, session_id, path, true, {20099, 20100});
}

bool TVTRBTreePageIndex::Prior(int32_t session_id, TVTRKeyPath& path) {
  return MovePath(page_manager_, key_ref_, session_id, path, false, {20101, 20102});
}

bool TVTRBTreePageIndex::Find(int32_t session_id, int32_t page_no, TVTRKeyPath& path) {
  CheckTree(root_, 20117, "Index error: invalid page number");
  path.Clear();
  // The page number is encoded the same way as the stored keys (StoreI32), so FindKey can compare
  // it byte for byte with them. The result is false when the page has no entry.
  uint8_t key[4];
  StoreI32(key, page_no);
  return WithTreeRoot(page_manager_, key_ref_, session_id, root_, [&](TVTRBTreePage& root) {
    return root.FindKey(session_id, true, path, scEqual, key);
  });
}

int32_t TVTRBTreePageIndex::GetKey(int32_t session_id, const TVTRKeyPath& path) {
  CheckPath(path, 20103);
  TVTRBTreePage leaf(page_manager_, key_ref_);
  // Only the deepest level is used: the leaf's page number and the entry's position on it.
  leaf.GetPage(session_id, path.Deepest().PageNo);
  return LoadI32(leaf.EntryKey(path.Deepest().Position));
}

void TVTRBTreePageIndex::AppendKeysAlongLeaf(int32_t session_id, TVTRKeyPath& path, size_t most,
                                             std::vector<int32_t>& keys) {
  CheckPath(path, 20103);
  TVTRKeyPathLevel& at = path.Deepest();
  // last = min(Count - 1, Position + most - 1), computed in 64 bits so a huge `most` cannot
  // overflow. Example: Count 10, Position 7, most 5 gives min(9, 11) = 9, so positions 7, 8 and 9
  // are appended.
  const int32_t last =
      static_cast<int32_t>(std::min<int64_t>(at.Count - 1, at.Position + static_cast<int64_t>(most) - 1));
  // When most is 0, last is Position - 1, so nothing is appended and the path is left alone.
  if (last < at.Position) return;
  TVTRBTreePage leaf(page_manager_, key_ref_);
  leaf.GetPage(session_id, at.PageNo);
  for (int32_t position = at.Position; position <= last; ++position)
    keys.push_back(LoadI32(leaf.EntryKey(position)));
  // The path is left on the last key taken, so a following Next continues after it.
  at.Position = last;
}

uint16_t TVTRBTreePageIndex::GetValue(int32_t session_id, const TVTRKeyPath& path) {
  CheckPath(path, 20107);
  TVTRBTreePage leaf(page_manager_, key_ref_);
  leaf.GetPage(session_id, path.Deepest().PageNo);
  return LoadU16(leaf.EntryValue(path.Deepest().Position));
}

void TVTRBTreePageIndex::SetValue(int32_t session_id, const TVTRKeyPath& path, uint16_t value) {
  CheckPath(path, 20108);
  // This amount change does not go through AddAmountAt's bookkeeping, so the remembered answers no
  // longer hold.
  ForgetRoom();
  TVTRBTreePage leaf(page_manager_, key_ref_);
  leaf.GetPage(session_id, path.Deepest().PageNo);
  StoreU16(leaf.EntryValue(path.Deepest().Position), value);
  leaf.SetDirty();
}

bool TVTRBTreePageIndex::FindPageWithRoom(int32_t session_id, int32_t amount, int32_t& page_no,
                                          TVTRKeyPathLevel* place) {
  CheckTree(root_, 20116, "Index error: invalid page number");
  // This is read before found_ or ends_full_ are touched, because both branches below depend on
  // it.
  const bool ends_full = EndsFullStand(session_id, amount);
  // The shortcut applies only when the same session, view and amount found this page and
  // AddAmountAt has since counted it at its place.
  if (FoundStands(session_id, amount) && found_->CountedStored) {
    // Only that entry's amount changed since the looks that found it, and the
    // entries they passed before it had no room for `amount` then.
    if (HasRoom(*found_->CountedStored, amount)) {
      page_no = found_->PageNo;
      if (place != nullptr) *place = found_->Place;
      // The answer must be counted again through AddAmountAt before this shortcut can be used once
      // more. Example (record map, Capacity 10): a counted 9 passes, since 9 <= 9, but a counted
      // 10 does not.
      found_->CountedStored.reset();
      return true;
    }
    // The found page has filled, and it was the only exception to "ends full". Clearing the
    // exception brings back a plain "no room" for later calls, and no look is needed.
    if (ends_full && ends_full_->ExceptPage == found_->PageNo) {
      ends_full_->ExceptPage = -1;
      found_.reset();
      return false;
    }
  } else if (ends_full && ends_full_->ExceptPage == -1) {
    found_.reset();
    return false;
  }
  found_.reset();
  TVTRKeyPathLevel found_at{-1, -1, 0};
  // The last leaf is scanned backward first. The first leaf is scanned only when the last leaf had
  // entries but none with room; an empty last leaf (kNoEntries) skips the second pass.
  RoomPass pass = FindRoomAtEnd(session_id, true, amount, page_no, found_at);
  if (pass == RoomPass::kNone) pass = FindRoomAtEnd(session_id, false, amount, page_no, found_at);
  if (pass != RoomPass::kFound) {
    // An empty leaf at an end is left to the looks.
    if (pass == RoomPass::kNone)
      ends_full_ = EndsFull{session_id, page_manager_.ViewChanges(), amount, -1};
    else
      ends_full_.reset();
    return false;
  }
  // A standing ends_full_ survives only when the page found is its own exception, which agrees
  // with the ends otherwise being full.
  if (!ends_full || ends_full_->ExceptPage != page_no) ends_full_.reset();
  // CountedStored starts empty, so this answer is reused only after AddAmountAt has counted it.
  found_ = FoundRoom{session_id, page_manager_.ViewChanges(), amount, page_no, found_at, std::nullopt};
  if (place != nullptr) *place = found_at;
  return true;
}

bool TVTRBTreePageIndex::FoundStands(int32_t session_id, int32_t amount) const {
  // All three must match: the session, the page manager's view counter and the amount searched
  // for.
  return found_ && found_->SessionID == session_id && found_->ViewChanges == page_manager_.ViewChanges() &&
         found_->Amount == amount;
}

bool TVTRBTreePageIndex::EndsFullStand(int32_t session_id, int32_t amount) const {
  return ends_full_ && ends_full_->SessionID == session_id &&
         ends_full_->ViewChanges == page_manager_.ViewChanges() && ends_full_->Amount == amount;
}

namespace {

// The position of the first of the leaf's amounts, from its end or its start,
// that is at most `most`; -1 when none is. A leaf of two or more entries
// leaves its entry at the far end to the other pass.
int32_t FirstWithRoom(const TVTRBTreePage& leaf, bool backward, int64_t most) {
  // Example: n = 5 scanned backward looks at positions 4, 3, 2 and 1, and leaves position 0 to the
  // forward pass. n = 1 looks at its single entry.
  const int32_t n = leaf.Count();
  const int32_t looked_at = n >= 2 ? n - 1 : n;
  if (looked_at == 0) return -1;
  // Every page filled in a bulk insert makes the passes look at whole leaves:
  // the amounts are compared in blocks, without a branch for each (the layout
  // check bounds the entries).
  const ptrdiff_t step = backward ? -ptrdiff_t{leaf.EntrySize()} : ptrdiff_t{leaf.EntrySize()};
  const uint8_t* value = leaf.EntryValue(backward ? n - 1 : 0);
  const auto position = [&](int32_t k) { return backward ? n - 1 - k : k; };
  constexpr int32_t kBlock = 8;
  int32_t k = 0;
  // Each block sets bit j for a hit at scan offset j. countr_zero then picks the earliest hit:
  // hits = 0b00100100 gives offset 2, returned as position(k + 2).
  for (; k + kBlock <= looked_at; k += kBlock, value += kBlock * step) {
    unsigned hits = 0;
    for (int32_t j = 0; j < kBlock; ++j) hits |= unsigned{LoadU16(value + j * step) <= most} << j;
    if (hits != 0) return position(k + std::countr_zero(hits));
  }
  // Entries left after the last whole block are checked one by one. Example: looked_at 11 covers
  // one block of 0–7, then 8, 9 and 10 here.
  for (; k < looked_at; ++k, value += step)
    if (LoadU16(value) <= most) return position(k);
  return -1;
}

}  // namespace

TVTRBTreePageIndex::RoomPass TVTRBTreePageIndex::FindRoomAtEnd(int32_t session_id, bool backward,
                                                               int32_t amount, int32_t& page_no,
                                                               TVTRKeyPathLevel& found_at) {
  // Read only: the leaf changes later through AddAmountAt, if the page found is on it.
  return WithTreeRoot(
      page_manager_, key_ref_, session_id, root_,
      [&](TVTRBTreePage& root) {
        // Down the last or first children, one page held at a time below the root.
        TVTRBTreePage step = root.Sibling();
        TVTRBTreePage* page = &root;
        while (!page->Leaf()) {
          // Backward takes each node's last child and forward takes its first, ending at the
          // rightmost or leftmost leaf.
          step.DescendTo(session_id, page->ChildPage(backward ? page->Count() - 1 : 0));
          page = &step;
        }
        if (page->Count() == 0) return RoomPass::kNoEntries;
        const int32_t position = FirstWithRoom(*page, backward, MostStoredWithRoomFor(amount));
        if (position < 0) return RoomPass::kNone;
        // An entry's key is the data page number it maps.
        page_no = LoadI32(page->EntryKey(position));
        // The level records the leaf's page number and the entry's position on it; AddAmountAt
        // later checks both.
        found_at = {page->PageNo(), position, 0};
        return RoomPass::kFound;
      },
      TVTRPageTake::kToRead);
}

void TVTRBTreePageIndex::AddAmount(int32_t session_id, int32_t amount, int32_t page_no) {
  // The ends' entries keep their amounts, and a split keeps them at the ends:
  // only this page's entry may have room once it is added.
  std::optional<EndsFull> ends_full;
  // The record carries over only when it still stands for its own Amount and has no exception yet.
  // ForgetRoom below wipes it, and it is put back afterwards with this page as the exception.
  if (ends_full_ && ends_full_->ExceptPage == -1 && EndsFullStand(session_id, ends_full_->Amount))
    ends_full = ends_full_;
  ForgetRoom();
  CheckTree(root_, 20118, "Index error: invalid page number");
  TVTRKeyPath path;
  // When the page is absent, a new entry with `amount` is inserted along the path the failed Find
  // left. This step does not check HasRoom.
  if (!Find(session_id, page_no, path)) {
    uint8_t key[4], value[2];
    StoreI32(key, page_no);
    StoreU16(value, static_cast<uint16_t>(amount));
    WithTreeRoot(page_manager_, key_ref_, session_id, root_,
                 [&](TVTRBTreePage& root) { root.Insert(session_id, key, path, value); });
  } else {
    const uint16_t stored = GetValue(session_id, path);
    // The exception is thrown before anything is written, so the entry keeps its old amount.
    if (!HasRoom(stored, amount)) throw EVTRException(20106, "Cannot add data item to page. Page is full");
    SetValue(session_id, path, static_cast<uint16_t>(stored + amount));
  }
  // If the insert or the add threw, ends_full_ stays cleared, because this line is not reached.
  if (!ends_full) return;
  ends_full_ = ends_full;
  ends_full_->ExceptPage = page_no;
}

void TVTRBTreePageIndex::AddAmountAt(int32_t session_id, int32_t amount, int32_t page_no,
                                     const TVTRKeyPathLevel& place) {
  CheckTree(root_, 20118, "Index error: invalid page number");
  // A negative page number, such as the {-1, -1, 0} that FindPageWithRoom starts with, falls
  // through to AddAmount.
  if (place.PageNo >= 0) {
    TVTRBTreePage leaf(page_manager_, key_ref_);
    // The kind of change is declared before GetPage takes the page.
    leaf.WillChangeOnly(TVTRBTreeChange::kLeafValue, place.Position);
    leaf.GetPage(session_id, place.PageNo);
    // The entry is checked to still stand at `place`: the page is a leaf, the position is in range
    // and the key is the same page. If a split or a removal has moved it since, the descent in
    // AddAmount is used instead.
    if (leaf.Leaf() && place.Position >= 0 && place.Position < leaf.Count() &&
        LoadI32(leaf.EntryKey(place.Position)) == page_no) {
      uint8_t* value = leaf.EntryValue(place.Position);
      const uint16_t stored = LoadU16(value);
      if (!HasRoom(stored, amount)) throw EVTRException(20106, "Cannot add data item to page. Page is full");
      StoreU16(value, static_cast<uint16_t>(stored + amount));
      leaf.SetDirty();
      // The place is the one FindPageWithRoom last answered for this session and amount, and it
      // has not been counted yet.
      const bool found_here = FoundStands(session_id, amount) && !found_->CountedStored &&
                              found_->PageNo == page_no && found_->Place.PageNo == place.PageNo &&
                              found_->Place.Position == place.Position;
      if (!found_here) {
        ForgetRoom();
        return;
      }
      // ends_full_ is left as it is, because only this page's amount changed. The stored amount
      // now lets FindPageWithRoom answer without a look.
      found_->CountedStored = static_cast<uint16_t>(stored + amount);
      return;
    }
  }
  AddAmount(session_id, amount, page_no);
}

void TVTRBTreePageIndex::SubtractAmount(int32_t session_id, int32_t amount, int32_t page_no) {
  ForgetRoom();
  CheckTree(root_, 20110, "Invalid page number");
  TVTRKeyPath path;
  if (!Find(session_id, page_no, path)) throw EVTRException(20111, "Invalid page number");
  const uint16_t stored = GetValue(session_id, path);
  // A stored 0 should not occur for an entry, since entries are removed when their amount reaches
  // 0, so it is reported.
  if (stored == 0) throw EVTRException(20112, "Index error: page is empty");
  // Taking as much as is stored, or more, removes the entry instead of storing a negative or zero
  // amount. Example: stored 3 with amount 5 deletes the entry.
  if (amount < stored) {
    SetValue(session_id, path, static_cast<uint16_t>(stored - amount));
    return;
  }
  uint8_t key[4], value[2];
  StoreI32(key, page_no);
  // Delete is given the key and its current value, and a cleared path for its own descent.
  StoreU16(value, stored);
  path.Clear();
  WithTreeRoot(page_manager_, key_ref_, session_id, root_,
               [&](TVTRBTreePage& root) { root.Delete(session_id, key, path, value); });
}

bool TVTRBTreeRecordPageIndex::FirstPage(int32_t session_id, int32_t& page_no) {
  TVTRKeyPath path;
  // First returns false only for a map with no entries.
  if (!First(session_id, path)) return false;
  page_no = GetKey(session_id, path);
  return true;
}

bool TVTRBTreeRecordPageIndex::LastPage(int32_t session_id, int32_t& page_no) {
  TVTRKeyPath path;
  if (!Last(session_id, path)) return false;
  page_no = GetKey(session_id, path);
  return true;
}

bool TVTRBTreeRecordPageIndex::NextPage(int32_t session_id, int32_t page_no, int32_t& next_page_no) {
  TVTRKeyPath path;
  if (!Find(session_id, page_no, path)) throw EVTRException(20104, "Invalid page number");
  // The next entry of the found leaf, else the first of a leaf after it along the links.
  TVTRBTreePage leaf(page_manager_, key_ref_);
  leaf.GetPage(session_id, path.Deepest().PageNo);
  // Position + 1 may equal Count. The loop below then follows the NextPage links, and it also
  // skips any empty leaves on the way.
  int32_t position = path.Deepest().Position + 1;
  LinkCycleGuard walk(leaf.PageNo());
  while (position >= leaf.Count()) {
    if (leaf.NextPage() == -1) return false;
    leaf.StepToLeaf(session_id, leaf.NextPage(), walk);
    position = 0;
  }
  next_page_no = LoadI32(leaf.EntryKey(position));
  // Out of order only in a damaged map, where it would lead a walk in storage order round in circles.
  if (next_page_no <= page_no) throw EVTRException(20104, "Invalid page number");
  return true;
}

bool TVTRBTreeRecordPageIndex::PriorPage(int32_t session_id, int32_t page_no, int32_t& prior_page_no) {
  TVTRKeyPath path;
  if (!Find(session_id, page_no, path)) throw EVTRException(20105, "Invalid page number");
  // Prior steps the path found for page_no back one entry. It returns false when page_no is the
  // first entry.
  if (!Prior(session_id, path)) return false;
  prior_page_no = GetKey(session_id, path);
  // Keys are kept in ascending order, so a prior page that is not lower means the map is damaged.
  if (prior_page_no >= page_no) throw EVTRException(20105, "Invalid page number");
  return true;
}

void TVTRBTreeRecordPageIndex::LocateRecordNo(int32_t session_id, int32_t& page_no, int32_t& ordinal,
                                              int64_t number) {
  // Example: a number of -3 locates record 0.
  number = std::max<int64_t>(number, 0);
  TVTRKeyPath path;
  // An empty map, like a number past the total, ends in the exception below.
  if (First(session_id, path)) {
    // Leaf by leaf along the links: one page read per leaf.
    TVTRBTreePage leaf(page_manager_, key_ref_);
    leaf.GetPage(session_id, path.Deepest().PageNo);
    LinkCycleGuard walk(leaf.PageNo());
    for (int64_t sum = 0;; leaf.StepToLeaf(session_id, leaf.NextPage(), walk)) {
      for (int32_t i = 0; i < leaf.Count(); ++i) {
        const uint16_t amount = LoadU16(leaf.EntryValue(i));
        // Example: amounts 3, 5, 2 with number 6. Entry 0 gives 3 > 6 false, so sum becomes 3;
        // entry 1 gives 8 > 6, so its page is chosen with ordinal 6 - 3 = 3.
        if (sum + amount > number) {
          page_no = LoadI32(leaf.EntryKey(i));
          ordinal = static_cast<int32_t>(number - sum);
          return;
        }
        sum += amount;
      }
      // Reaching the end of the links means number is at least the total of all amounts.
      if (leaf.NextPage() == -1) break;
    }
  }
  throw EVTRException(20113, "Cannot set RecNo greater than RecordCount");
}

void TVTRBTreeRecordPageIndex::GetRecordNo(int32_t session_id, int32_t page_no, int64_t& number,
                                           int32_t ordinal) {
  TVTRKeyPath path;
  if (!Find(session_id, page_no, path)) throw EVTRException(20114, "Invalid page number");
  TVTRBTreePage leaf(page_manager_, key_ref_);
  leaf.GetPage(session_id, path.Deepest().PageNo);
  int64_t sum = 0;
  // The amounts of the entries before this one on its leaf are summed first, then every earlier
  // leaf along the PrevPage links. Example: amounts 4, 2 before the position plus an earlier leaf
  // of 7 give 13, and ordinal 1 gives number 14.
  for (int32_t i = 0; i < path.Deepest().Position; ++i) sum += LoadU16(leaf.EntryValue(i));
  LinkCycleGuard walk(leaf.PageNo());
  while (leaf.PrevPage() != -1) {
    leaf.StepToLeaf(session_id, leaf.PrevPage(), walk);
    for (int32_t i = 0; i < leaf.Count(); ++i) sum += LoadU16(leaf.EntryValue(i));
  }
  // The ordinal is added as given, without a check against the page's own amount.
  number = sum + ordinal;
}
