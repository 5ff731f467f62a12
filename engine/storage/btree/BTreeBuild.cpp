/*
 * Builds a B-tree bottom up from sorted leaf entries. BuildTreeFromSortedEntries calls BuildLevel
 * while the current level does not fit in the root page. Each call writes one level over new pages
 * and returns the level above as first-key, page-number pairs. The level that fits is copied into
 * the root, which keeps its page number.
 */
#include "engine/storage/btree/BTreeBuild.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/Invariant.h"
#include "engine/storage/pager/ByteOrder.h"

namespace {

// Entries of `entry_size` bytes a page of the tree holds.
int32_t EntriesPerPage(const TVTRBTreePage& root, int32_t entry_size) {
  return (root.DataSize() - kBTreePageHeaderSize) / entry_size;
}

TVTRBTreePageHeader LevelHeader(const TVTRBTreePage& root, bool leaf, int32_t count) {
  TVTRBTreePageHeader header;
  header.Leaf = leaf;
  header.TreeMark = 1;
  header.KeyLength = static_cast<uint16_t>(root.KeyRef().KeyLength);
  header.Count = static_cast<uint16_t>(count);
  return header;
}

// Writes one level below the root over new pages and returns the entries of
// the level above it: each page's first key and its page number.
std::vector<uint8_t> BuildLevel(TVTRBTreePage& root, int32_t session_id, std::span<const uint8_t> entries,
                                int32_t count, bool leaf, int32_t& parent_count) {
  const int32_t key_length = root.KeyRef().KeyLength;
  const int32_t entry_size = key_length + (leaf ? root.KeyRef().ValueSize : kNodeValueSize);
  const int32_t per_page = EntriesPerPage(root, entry_size);
  // Pages are as few as hold the level, and the first count % pages of them take one entry more:
  // count 10 at 4 per page gives 3 pages holding 4, 3 and 3.
  const int32_t pages = (count + per_page - 1) / per_page;
  const int32_t node_entry_size = key_length + kNodeValueSize;
  std::vector<uint8_t> parents(static_cast<size_t>(pages) * static_cast<size_t>(node_entry_size));
  std::unique_ptr<TVTRBTreePage> previous;
  int32_t first = 0;
  for (int32_t p = 0; p < pages; ++p) {
    const int32_t n = count / pages + (p < count % pages ? 1 : 0);
    auto page = std::make_unique<TVTRBTreePage>(root.Manager(), root.KeyRef(), 1);
    page->NewPage(session_id);
    page->SetDirty();
    EncodeBTreePageHeader(LevelHeader(root, leaf, n), page->Data());
    const uint8_t* source = entries.data() + static_cast<size_t>(first) * static_cast<size_t>(entry_size);
    std::memcpy(page->Entry(0), source, static_cast<size_t>(n) * static_cast<size_t>(entry_size));
    uint8_t* parent = parents.data() + static_cast<size_t>(p) * static_cast<size_t>(node_entry_size);
    std::memcpy(parent, source, static_cast<size_t>(key_length));
    StoreI32(parent + key_length, page->PageNo());
    // The previous page is held until the next one exists so the two can be linked both ways.
    if (previous) {
      page->SetPrevPage(previous->PageNo());
      previous->SetNextPage(page->PageNo());
    }
    previous = std::move(page);
    first += n;
  }
  VTR_ASSERT(first == count);
  parent_count = pages;
  return parents;
}

}  // namespace

void BuildTreeFromSortedEntries(TVTRBTreePage& root, int32_t session_id, std::span<const uint8_t> entries,
                                int32_t count) {
  VTR_ASSERT(root.Root() && root.Leaf() && root.Count() == 0);
  const int32_t key_length = root.KeyRef().KeyLength;
  std::span<const uint8_t> level = entries;
  std::vector<uint8_t> upper;
  bool leaf = true;
  for (;;) {
    const int32_t entry_size = key_length + (leaf ? root.KeyRef().ValueSize : kNodeValueSize);
    // Example: with 100 leaf and 200 node entries per page, 1000 entries give 10 leaf pages, whose
    // 10 parent entries then fit the root.
    if (count <= EntriesPerPage(root, entry_size)) break;
    // count goes in by value and comes back as the number of pages written, which is the count of
    // the level above. level still views the old buffer during the call; upper replaces that
    // buffer only after BuildLevel has returned.
    upper = BuildLevel(root, session_id, level, count, leaf, count);
    level = upper;
    leaf = false;
  }
  // With no entries the root stays an empty leaf.
  if (count == 0) return;
  root.SetDirty();
  root.SetLeaf(leaf);
  std::memcpy(root.Entry(0), level.data(),
              static_cast<size_t>(count) * static_cast<size_t>(root.EntrySize()));
  root.SetCount(count);
}
