/*
 * Keeps pages in an open-addressed table whose slot count is a power of two. Home picks a page's
 * first slot from its number, and SlotOf probes forward from there to the page's own slot or to
 * the free slot that ends the probe. Insert and Reserve rehash so the table stays at most half
 * full. Extract closes the gap it leaves by moving later entries back. mask_ and shift_ follow the
 * slot count, and Rehash and ShrinkWhenEmpty set them together with it.
 */
#include "engine/storage/pager/PageTable.h"

#include <bit>
#include <utility>

namespace {

constexpr size_t kLeastSlots = 16;

// Slots for `count` pages with the table at most half full.
size_t SlotsFor(size_t count) {
  // A count of 20 gives bit_ceil(40) = 64 slots, and any count up to 8 gives 16.
  return std::bit_ceil(std::max(kLeastSlots, count * 2));
}

}  // namespace

void PageTable::Reserve(size_t count) {
  if (SlotsFor(count) > slots_.size()) Rehash(SlotsFor(count));
}

size_t PageTable::SlotOf(int32_t page_no) const {
  size_t slot = Home(page_no);
  while (slots_[slot].page != nullptr && slots_[slot].page_no != page_no) slot = (slot + 1) & mask_;
  return slot;
}

bool PageTable::Insert(std::unique_ptr<TVTRPage>& page) {
  // The table grows before the look-up, so the slot found belongs to the final array. The ninth
  // page in 16 slots rehashes to 32.
  if ((count_ + 1) * 2 > slots_.size()) Rehash(SlotsFor(count_ + 1));
  const int32_t page_no = page->PageNo();
  Slot& entry = slots_[SlotOf(page_no)];
  if (entry.page != nullptr) return false;
  entry.page_no = page_no;
  entry.page = std::move(page);
  ++count_;
  return true;
}

std::unique_ptr<TVTRPage> PageTable::Extract(int32_t page_no) {
  // An empty table may have no slots at all, and SlotOf would then index an empty vector.
  if (count_ == 0) return nullptr;
  size_t hole = SlotOf(page_no);
  std::unique_ptr<TVTRPage> page = std::move(slots_[hole].page);
  if (page == nullptr) return nullptr;
  --count_;
  // An entry further on may move into the hole when the hole lies on its
  // probe sequence, that is no nearer its home slot than the entry itself.
  for (size_t slot = (hole + 1) & mask_; slots_[slot].page != nullptr; slot = (slot + 1) & mask_) {
    const size_t home = Home(slots_[slot].page_no);
    // With 8 slots and a hole at 2, an entry at 4 whose home is 1 is 3 from home and 2 from the
    // hole, so it moves. An entry at 4 whose home is 3 stays.
    if (((slot - home) & mask_) >= ((slot - hole) & mask_)) {
      slots_[hole] = std::move(slots_[slot]);
      hole = slot;
    }
  }
  ShrinkWhenEmpty();
  return page;
}

void PageTable::Clear() {
  for (Slot& entry : slots_) entry.page.reset();
  count_ = 0;
  ShrinkWhenEmpty();
}

void PageTable::ShrinkWhenEmpty() {
  if (count_ != 0 || slots_.size() <= kKeptSlots) return;
  std::vector<Slot>().swap(slots_);
  mask_ = 0;
  shift_ = 64;
}

void PageTable::Rehash(size_t slot_count) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slot_count));
  mask_ = slot_count - 1;
  // shift_ keeps the top log2(slot_count) bits of the product, so 64 slots gives a shift of 58.
  shift_ = 64U - static_cast<unsigned>(std::countr_zero(slot_count));
  for (Slot& entry : old) {
    if (entry.page != nullptr) slots_[SlotOf(entry.page_no)] = std::move(entry);
  }
}
