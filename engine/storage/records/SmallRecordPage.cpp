/*
 * Keeps one record page's occupancy bitmap and fixed-size slots. Every lookup reads the bitmap at
 * the start of the data area, and each slot sits at a fixed offset after it. The static "In"
 * helpers work on a bare data area, so a caller can read page bytes held outside a page object;
 * the member methods hand them this page's data. Writers change the bitmap bit and slot bytes,
 * then mark the page dirty; readers leave the page unchanged. The page must already be in use when
 * the view is built.
 */
#include "engine/storage/records/SmallRecordPage.h"

#include <bit>
#include <cstring>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"

TVTRSmallRecordPage::TVTRSmallRecordPage(TVTRPage& page, int32_t records_per_page, int32_t record_size)
    : page_(page),
      data_(page.Data()),
      record_size_(record_size),
      records_per_page_(records_per_page),
      bitmap_size_((records_per_page + 7) / 8) {
  VTR_ASSERT(page.UseCount() > 0);
  // The size is summed in 64 bits so that N × R cannot overflow; for example, N = 100 and R = 40
  // need 13 + 4000 bytes of data area.
  if (records_per_page < 0 || record_size < 0 ||
      bitmap_size_ + int64_t{records_per_page} * record_size > page.DataSize())
    throw EVTRException(20140, "Invalid number of records on page");
}

int64_t TVTRSmallRecordPage::UsedDataEnd(const uint8_t* data, int32_t records_per_page, int32_t record_size) {
  const int32_t bitmap_size = (records_per_page + 7) / 8;
  int32_t slots = 0;  // up to the highest used one
  // Scans the bitmap bytes from the highest down and stops at the first with a used bit. If byte 1
  // is 0x05, countl_zero is 5, so slots = 8 + 8 - 5 = 11: slot 10 is the highest used, and the end
  // falls after 11 slots.
  for (int32_t i = bitmap_size - 1; i >= 0 && slots == 0; --i) {
    const uint8_t bits = UsedBits(data, records_per_page, i);
    if (bits != 0) slots = i * 8 + 8 - std::countl_zero(bits);
  }
  return bitmap_size + int64_t{slots} * record_size;
}

bool TVTRSmallRecordPage::IsUsedIn(const uint8_t* data, int32_t records_per_page, int32_t slot) {
  // Slots outside 0..N-1 count as free, which is how UpdateRecord, DeleteRecord and ReadRecord
  // answer false for a slot that is not on the page.
  return slot >= 0 && slot < records_per_page && (data[slot / 8] >> (slot % 8) & 1) != 0;
}

bool TVTRSmallRecordPage::IsUsed(int32_t slot) const {
  return IsUsedIn(data_, records_per_page_, slot);
}

void TVTRSmallRecordPage::SetUsed(int32_t slot, bool used) {
  VTR_ASSERT(slot >= 0 && slot < records_per_page_);
  const auto bit = static_cast<uint8_t>(1u << (slot % 8));
  if (used)
    data_[slot / 8] |= bit;
  else
    data_[slot / 8] &= static_cast<uint8_t>(~bit);
}

int32_t TVTRSmallRecordPage::FreeSlotIn(const uint8_t* data, int32_t records_per_page) {
  for (int32_t i = 0; i < (records_per_page + 7) / 8; ++i) {
    const uint8_t bits = data[i];
    // Reads the raw byte, so a clear bit past slot N - 1 can give a slot of N or more, which is
    // turned into -1. For example, with N = 10 and byte 1 = 0x03, found is 10, so the answer is
    // -1.
    if (bits == 0xFF) continue;
    const int32_t found = i * 8 + std::countr_one(bits);
    return found < records_per_page ? found : -1;
  }
  return -1;
}

bool TVTRSmallRecordPage::FindFreeSlot(int32_t& slot) const {
  slot = FreeSlotIn(data_, records_per_page_);
  return slot >= 0;
}

int32_t TVTRSmallRecordPage::GetRecordCount() const {
  int32_t count = 0;
  // Uses the masked bytes, so stray bits past slot N - 1 are never counted.
  for (int32_t i = 0; i < bitmap_size_; ++i) count += std::popcount(UsedBits(i));
  return count;
}

int32_t TVTRSmallRecordPage::UsedAtOrAbove(int32_t slot) const {
  return UsedAtOrAboveIn(data_, records_per_page_, slot);
}

int32_t TVTRSmallRecordPage::UsedAtOrAboveIn(const uint8_t* data, int32_t records_per_page, int32_t slot) {
  int32_t found = -1;
  VisitUsedIn(data, records_per_page, slot, [&](int32_t used) {
    found = used;
    return true;
  });
  return found;
}

int32_t TVTRSmallRecordPage::UsedAtOrBelow(int32_t slot) const {
  if (slot >= records_per_page_) slot = records_per_page_ - 1;
  for (int32_t i = slot / 8; i >= 0 && slot >= 0; --i) {
    uint8_t bits = UsedBits(i);
    // In the starting byte, only bits 0..slot mod 8 are kept; for slot 13 the mask 0xFF >> 2 keeps
    // slots 8 to 13. A negative slot fails the loop test and gives -1 without reading.
    if (i == slot / 8) bits &= static_cast<uint8_t>(0xFF >> (7 - slot % 8));
    if (bits != 0) return i * 8 + 7 - std::countl_zero(bits);
  }
  return -1;
}

void TVTRSmallRecordPage::WriteSlot(int32_t slot, const uint8_t* stored) {
  VTR_ASSERT(slot >= 0 && slot < records_per_page_);
  std::memcpy(data_ + bitmap_size_ + int64_t{slot} * record_size_, stored, record_size_);
}

TVTRRecordID TVTRSmallRecordPage::AddRecord(const uint8_t* stored) {
  int32_t slot;
  // The bitmap bit and the slot bytes change together on the same page before it is marked dirty.
  if (!FindFreeSlot(slot)) throw EVTRException(20141, "Cannot add record to page. Page is full");
  SetUsed(slot, true);
  WriteSlot(slot, stored);
  page_.SetDirty(true);
  return IDOf(slot);
}

bool TVTRSmallRecordPage::UpdateRecord(const uint8_t* stored, const TVTRRecordID& id) {
  if (!IsUsed(id.SlotNo)) return false;
  WriteSlot(id.SlotNo, stored);
  page_.SetDirty(true);
  return true;
}

bool TVTRSmallRecordPage::DeleteRecord(const TVTRRecordID& id) {
  if (!IsUsed(id.SlotNo)) return false;
  SetUsed(id.SlotNo, false);
  page_.SetDirty(true);
  return true;
}

bool TVTRSmallRecordPage::ReadRecord(const TVTRRecordID& id, uint8_t* destination) const {
  return ReadRecordFrom(data_, records_per_page_, record_size_, id.SlotNo, destination);
}

bool TVTRSmallRecordPage::ReadRecordFrom(const uint8_t* data, int32_t records_per_page, int32_t record_size,
                                         int32_t slot, uint8_t* destination) {
  if (!IsUsedIn(data, records_per_page, slot)) return false;
  std::memcpy(destination, data + SlotStart(records_per_page, record_size, slot),
              static_cast<size_t>(record_size));
  return true;
}

TVTRRecordID TVTRSmallRecordPage::First() const {
  const int32_t slot = UsedAtOrAbove(0);
  if (slot < 0) throw EVTRException(20143, "Record not found");
  return IDOf(slot);
}

TVTRRecordID TVTRSmallRecordPage::Last() const {
  const int32_t slot = UsedAtOrBelow(records_per_page_ - 1);
  if (slot < 0) throw EVTRException(20144, "Record not found");
  return IDOf(slot);
}

bool TVTRSmallRecordPage::Next(TVTRRecordID& id) const {
  // The slot is widened before adding 1, so slot 65535 does not wrap around to 0.
  const int32_t slot = UsedAtOrAbove(int32_t{id.SlotNo} + 1);
  if (slot < 0) return false;
  id = IDOf(slot);
  return true;
}

bool TVTRSmallRecordPage::Prior(TVTRRecordID& id) const {
  // Widening makes slot 0 minus 1 equal -1, which UsedAtOrBelow answers with -1, instead of
  // wrapping to 65535.
  const int32_t slot = UsedAtOrBelow(int32_t{id.SlotNo} - 1);
  if (slot < 0) return false;
  id = IDOf(slot);
  return true;
}

TVTRRecordID TVTRSmallRecordPage::GetRecordIDByIndex(int32_t k) const {
  if (k >= 0) {
    for (int32_t i = 0; i < bitmap_size_; ++i) {
      uint8_t bits = UsedBits(i);
      const int32_t count = std::popcount(bits);
      if (k >= count) {
        k -= count;
        continue;
      }
      // Clears the lowest set bit k times. For example, with bits 0x16 and k = 1, 0x14 remains and
      // its lowest set bit, bit 2, is the answer.
      for (; k > 0; --k) bits &= static_cast<uint8_t>(bits - 1);
      return IDOf(i * 8 + std::countr_zero(bits));
    }
  }
  throw EVTRException(20146, "Record not found");
}

int32_t TVTRSmallRecordPage::CountBefore(const TVTRRecordID& id) const {
  // An ID past the page is clamped to N, so it counts every used slot. For slot 11, all of byte 0
  // is counted, then byte 1 masked with 0x07, which covers slots 8 to 10.
  const int32_t slot = id.SlotNo < records_per_page_ ? id.SlotNo : records_per_page_;
  int32_t count = 0;
  for (int32_t i = 0; i < slot / 8; ++i) count += std::popcount(UsedBits(i));
  if (slot % 8 != 0)
    count += std::popcount(static_cast<uint8_t>(UsedBits(slot / 8) & ((1u << (slot % 8)) - 1)));
  return count;
}
