#pragma once
// PageTable: the pages of one page list by page number. One array of slots,
// open-addressed (linear probing from a multiplicative hash of the number,
// at most half full): a look-up reads the slot that holds the number and the
// few after it, without a division or a node to follow, and adding or
// deleting a page allocates nothing until the table has to grow. A deletion
// moves the entries after the freed slot back into it where their probe
// sequence allows, so no slot is ever marked deleted. A table that empties
// gives up slots past kKeptSlots, so that a walk of a list that once held a
// large transaction's pages costs what its pages now take.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/storage/pager/Page.h"

class PageTable {
 public:
  int32_t Count() const { return static_cast<int32_t>(count_); }
  bool Empty() const { return count_ == 0; }
  // Room for `count` pages without growing.
  void Reserve(size_t count);

  TVTRPage* Find(int32_t page_no) const {
    if (count_ == 0) return nullptr;
    for (size_t slot = Home(page_no);; slot = (slot + 1) & mask_) {
      const Slot& entry = slots_[slot];
      if (entry.page == nullptr) return nullptr;
      if (entry.page_no == page_no) return entry.page.get();
    }
  }
  // Takes the page; false, leaving it with the caller, when its number is held already.
  bool Insert(std::unique_ptr<TVTRPage>& page);
  // Hands the page back; null when the number is not held.
  std::unique_ptr<TVTRPage> Extract(int32_t page_no);
  // Frees every page; the slots stay for the pages to come, up to kKeptSlots.
  void Clear();
  // The slots a walk visits (a test hook).
  size_t SlotCount() const { return slots_.size(); }
  static constexpr size_t kKeptSlots = 256;

  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const Slot& entry : slots_) {
      if (entry.page != nullptr) visit(*entry.page);
    }
  }

 private:
  struct Slot {
    int32_t page_no = 0;
    std::unique_ptr<TVTRPage> page;  // null: the slot is free
  };

  size_t Home(int32_t page_no) const {
    return static_cast<size_t>((uint64_t{static_cast<uint32_t>(page_no)} * 0x9E3779B97F4A7C15ULL) >> shift_);
  }
  // The slot that holds the number, or the free slot where its probe ends.
  size_t SlotOf(int32_t page_no) const;
  void Rehash(size_t slot_count);
  // An empty table of more than kKeptSlots slots lets them go.
  void ShrinkWhenEmpty();

  std::vector<Slot> slots_;  // a power of two of them, or none
  size_t mask_ = 0;
  unsigned shift_ = 64;
  size_t count_ = 0;
};
