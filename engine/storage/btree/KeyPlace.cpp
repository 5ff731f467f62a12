#include "engine/storage/btree/KeyPlace.h"

TVTRKeyProbe ProbeKey(TVTRBTreePage& root, int32_t session_id, uint8_t* key, TVTRKeyPlace& place) {
  place.Nodes.Clear();
  place.AtTreeEnd = false;
  TVTRBTreePage step = root.Sibling();
  TVTRBTreePage* page = &root;
  TVTRSearchStatus status;
  while (!page->Leaf()) {
    // Separators are compared as they stand, as a node's search does.
    const int32_t position = page->Controller().FindPosition(false, session_id, key, nullptr, 1, status, emAny);
    if (status == ssFound) return TVTRKeyProbe::kUndecided;
    const int32_t child_entry = position - 1;
    place.Nodes.Push(page->PageNo(), child_entry, page->Count());
    step.DescendTo(session_id, page->ChildPage(child_entry));
    page = &step;
  }
  const int32_t position = page->Controller().FindPosition(true, session_id, key, nullptr, 0, status, emAny);
  if (status == ssFound) return TVTRKeyProbe::kPresent;
  place.LeafPage = page->PageNo();
  place.Position = position;
  place.AtTreeEnd = position == page->Count() && page->NextPage() == -1;
  return TVTRKeyProbe::kAbsent;
}

namespace {

// Whether the key still goes at the position of the leaf.
bool Brackets(TVTRBTreePage& leaf, int32_t session_id, uint8_t* key, int32_t position) {
  if (!leaf.Leaf() || position < 0 || position > leaf.Count()) return false;
  TVTRBTreePageController& controller = leaf.Controller();
  const bool after_prior = position > 0 ? controller.CompareEntryKey(true, session_id, position - 1, key) > 0
                                        : leaf.PrevPage() == -1;
  return after_prior && (position < leaf.Count() ? controller.CompareEntryKey(true, session_id, position, key) < 0
                                                 : leaf.NextPage() == -1);
}

// The leaf the place's route leads to from the root, each node taken to read
// and the leaf as `leaf_take` says (to change: for an insert at the place's
// position), or nullptr when a node of the route no
// longer leads to the route's next page. `step` holds the pages below the root.
TVTRBTreePage* FollowRoute(TVTRBTreePage& root, TVTRBTreePage& step, int32_t session_id,
                           const TVTRKeyPlace& place, TVTRPageTake leaf_take) {
  const TVTRKeyPath& nodes = place.Nodes;
  TVTRBTreePage* page = &root;
  for (int32_t level = 0; level < nodes.Depth(); ++level) {
    const TVTRKeyPathLevel& node = nodes.At(level);
    const int32_t next_page = level + 1 < nodes.Depth() ? nodes.At(level + 1).PageNo : place.LeafPage;
    if (page->PageNo() != node.PageNo || page->Leaf() || node.Position < 0 || node.Position >= page->Count() ||
        page->ChildPage(node.Position) != next_page) {
      return nullptr;
    }
    const bool to_leaf = level + 1 == nodes.Depth();
    step.SetTake(to_leaf ? leaf_take : TVTRPageTake::kToRead);
    if (to_leaf && leaf_take == TVTRPageTake::kToChange)
      step.WillChangeOnly(TVTRBTreeChange::kLeafInsert, place.Position);
    step.DescendTo(session_id, next_page);
    page = &step;
  }
  return page->PageNo() == place.LeafPage ? page : nullptr;
}

}  // namespace

bool ProbeTreeEnd(TVTRBTreePage& root, int32_t session_id, uint8_t* key, TVTRKeyPlace& place) {
  TVTRBTreePage step = root.Sibling();
  TVTRBTreePage* leaf = FollowRoute(root, step, session_id, place, TVTRPageTake::kToRead);
  if (leaf == nullptr || !Brackets(*leaf, session_id, key, leaf->Count())) return false;
  place.Position = leaf->Count();
  return true;
}

namespace {

// Inserts the entry at the place's position of the leaf held, and splits the
// leaf as the insert does.
void InsertIntoLeaf(TVTRBTreePage& page, int32_t session_id, uint8_t* key, const uint8_t* record_id,
                    const TVTRKeyPlace& place) {
  TVTRBTreePageController& leaf = page.Controller();
  leaf.InsertEntryAt(key, record_id, place.Position);
  if (leaf.IsOverfull()) {
    TVTRKeyPath path;
    path.Assign(place.Nodes);
    leaf.SplitPage(session_id, path);
  }
}

}  // namespace

bool InsertAtPlace(TVTRBTreePage& root, int32_t session_id, uint8_t* key, const uint8_t* record_id,
                   const TVTRKeyPlace& place) {
  TVTRBTreePage step = root.Sibling();
  TVTRBTreePage* page = FollowRoute(root, step, session_id, place, TVTRPageTake::kToChange);
  if (page == nullptr || !Brackets(*page, session_id, key, place.Position)) return false;
  InsertIntoLeaf(*page, session_id, key, record_id, place);
  return true;
}

bool InsertAtProbedLeaf(TVTRPageManager& pages, TVTRBTreeKeyRef& key_ref, int32_t session_id, uint8_t* key,
                        const uint8_t* record_id, const TVTRKeyPlace& place) {
  TVTRBTreePage leaf(pages, key_ref, place.Nodes.Depth());
  leaf.WillChangeOnly(TVTRBTreeChange::kLeafInsert, place.Position);
  leaf.GetPage(session_id, place.LeafPage);
  if (!Brackets(leaf, session_id, key, place.Position)) return false;
  InsertIntoLeaf(leaf, session_id, key, record_id, place);
  return true;
}
