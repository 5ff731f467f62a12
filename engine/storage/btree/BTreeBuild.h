#pragma once
// Building a whole tree at once from its leaf entries in the tree's order,
// level by level from the leaves up, instead of inserting them one by one.
#include <cstdint>
#include <span>

#include "engine/storage/btree/BTreePage.h"

// Fills the tree whose root is the held, empty root leaf `root` with `count`
// leaf entries (key then value, KeyLength + ValueSize bytes each), given in
// ascending order of key, then value. Every level but the root's is spread
// evenly over as few pages as hold it, linked on its level; the root keeps
// its page number and holds the top level.
void BuildTreeFromSortedEntries(TVTRBTreePage& root, int32_t session_id, std::span<const uint8_t> entries,
                                int32_t count);
