#pragma once
// One descent for a unique key's check and its insert: the check finds where
// an absent key would go and the insert goes straight there, as long as the
// place still holds when it comes.
//
// A place holds when its route still leads from the root through the
// recorded nodes to the leaf, and the key still falls strictly between the
// leaf's entries beside the position (or the position is the first of the
// tree's first leaf or the last of its last leaf). Then the entry keeps every
// page's order and every separator above it valid, whatever changed in
// between; anything else sends the insert down the tree again.
//
// Keys that come in ascending order (an autoincrement's) go past the tree's
// last entry one after another, so a check that follows one that found the
// tree's end looks there first, along the same route and under the same test,
// before it searches from the root.
#include <cstdint>

#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/KeyPath.h"

struct TVTRKeyPlace {
  // The nodes from the root down, working level below the last one, as an
  // insert's descent leaves them for a split.
  TVTRKeyPath Nodes;
  int32_t LeafPage = -1;
  int32_t Position = 0;  // where the key would go on the leaf
  bool AtTreeEnd = false;  // the position follows the last entry of the tree's last leaf
};

enum class TVTRKeyProbe : uint8_t {
  kAbsent,
  kPresent,
  // A node holds a separator equal to the key, so more than one subtree may
  // hold it: FindKey must search them.
  kUndecided,
};

// Looks for the key alone (no RecordID) from the tree's root page, recording
// in `place` where it would go when it is absent.
TVTRKeyProbe ProbeKey(TVTRBTreePage& root, int32_t session_id, uint8_t* key, TVTRKeyPlace& place);

// Whether the key goes past the last entry of the tree, found without a search
// through the route of a place that ProbeKey left at the tree's end: true, with
// the place's position moved to there, when the route still leads to the
// tree's last leaf and the key follows that leaf's last entry. False, with the
// place as it was, otherwise: the key may then still be absent.
bool ProbeTreeEnd(TVTRBTreePage& root, int32_t session_id, uint8_t* key, TVTRKeyPlace& place);

// Inserts the entry (key, record_id) at a place ProbeKey gave for the key and
// splits as the insert does. False, with nothing changed, when the place no
// longer holds. The nodes above the leaf are taken to read (a split takes the
// parent it changes anew), so a root that is no leaf may be taken so too.
bool InsertAtPlace(TVTRBTreePage& root, int32_t session_id, uint8_t* key, const uint8_t* record_id,
                   const TVTRKeyPlace& place);

// InsertAtPlace without following the route: for a place whose tree nothing
// changed since ProbeKey or ProbeTreeEnd gave it, so that the route still
// leads to its leaf. The leaf is taken to change straight away; false, with
// nothing changed, when the key no longer goes at the place's position.
bool InsertAtProbedLeaf(TVTRPageManager& pages, TVTRBTreeKeyRef& key_ref, int32_t session_id, uint8_t* key,
                        const uint8_t* record_id, const TVTRKeyPlace& place);
