#pragma once
// TVTRSmallRecordPage: a view of one TableRecord page (page type 10, the
// table's object ID in the header's owner field) for one operation. Every
// record page of a table has N equal slots of R bytes, N and R fixed by the
// table (DiskRecordManager.h).
//
// Data area (D = page size - 40 bytes):
//   offset     size            content
//   0          B = ceil(N / 8) occupancy bitmap: slot s is used when bit s mod 8
//                              (bit 0 the lowest) of byte s div 8 is set
//   B + s × R  R               slot s: a stored record; meaningless while free
//   B + N × R  rest            never written
// Bitmap bits past slot N - 1 carry nothing and are never read.
#include <bit>
#include <cstdint>

#include "engine/storage/base/RecordID.h"
#include "engine/storage/pager/Page.h"

class TVTRSmallRecordPage {
 public:
  // Raises 20140 when the bitmap and the slots do not fit the data area.
  TVTRSmallRecordPage(TVTRPage& page, int32_t records_per_page, int32_t record_size);

  // The lowest free slot; false when every slot is used.
  bool FindFreeSlot(int32_t& slot) const;
  // Used slots.
  int32_t GetRecordCount() const;
  bool IsUsed(int32_t slot) const;

  // Stores R bytes in the lowest free slot (20141 when there is none) and
  // answers where.
  TVTRRecordID AddRecord(const uint8_t* stored);
  // Each is false when the slot is free (or not on the page) and then
  // changes nothing.
  bool UpdateRecord(const uint8_t* stored, const TVTRRecordID& id);
  bool DeleteRecord(const TVTRRecordID& id);
  bool ReadRecord(const TVTRRecordID& id, uint8_t* destination) const;

  // The lowest / highest used slot: 20143 / 20144 on a page without records.
  TVTRRecordID First() const;
  TVTRRecordID Last() const;
  // Moves to the next higher / lower used slot; false when there is none.
  bool Next(TVTRRecordID& id) const;
  bool Prior(TVTRRecordID& id) const;
  // The k-th used slot counting from 0; 20146 past the last.
  TVTRRecordID GetRecordIDByIndex(int32_t k) const;
  // Used slots below the record's slot.
  int32_t CountBefore(const TVTRRecordID& id) const;

  // Where the bytes of a record page's data area that mean something end:
  // after the bitmap and the highest used slot.
  static int64_t UsedDataEnd(const uint8_t* data, int32_t records_per_page, int32_t record_size);
  // Where a slot's bytes end in the data area: after the bitmap and every
  // slot up to this one.
  static int64_t SlotEnd(int32_t records_per_page, int32_t record_size, int32_t slot) {
    return (records_per_page + 7) / 8 + (int64_t{slot} + 1) * record_size;
  }
  // The slot AddRecord fills on a data area: its lowest free slot, or -1.
  static int32_t FreeSlotIn(const uint8_t* data, int32_t records_per_page);
  // The lowest used slot at or above `slot` of a data area, or -1.
  static int32_t UsedAtOrAboveIn(const uint8_t* data, int32_t records_per_page, int32_t slot);
  // Calls visit(slot) for each used slot at or above `slot` of a data area,
  // lowest first, until it answers true; answers whether it did. Each
  // bitmap byte is read once and its clear bits are stepped over together.
  template <typename Visit>
  static bool VisitUsedIn(const uint8_t* data, int32_t records_per_page, int32_t slot, Visit&& visit) {
    if (slot < 0) slot = 0;
    const int32_t bitmap_size = (records_per_page + 7) / 8;
    for (int32_t i = slot / 8; i < bitmap_size; ++i) {
      uint32_t bits = UsedBits(data, records_per_page, i);
      if (i == slot / 8) bits &= 0xFFu << (slot % 8);
      for (; bits != 0; bits &= bits - 1)
        if (visit(i * 8 + std::countr_zero(bits))) return true;
    }
    return false;
  }
  // Where a slot's stored bytes begin in the data area.
  static int64_t SlotStart(int32_t records_per_page, int32_t record_size, int32_t slot) {
    return SlotEnd(records_per_page, record_size, slot) - record_size;
  }
  // ReadRecord on a data area that holds its first SlotEnd(slot) bytes at least.
  static bool ReadRecordFrom(const uint8_t* data, int32_t records_per_page, int32_t record_size, int32_t slot,
                             uint8_t* destination);

 private:
  // The bitmap byte with the bits past slot N - 1 cleared.
  static uint8_t UsedBits(const uint8_t* data, int32_t records_per_page, int32_t byte_index) {
    const int32_t bits_in_byte = records_per_page - byte_index * 8;
    const uint8_t mask = bits_in_byte >= 8 ? 0xFF : static_cast<uint8_t>((1u << bits_in_byte) - 1);
    return data[byte_index] & mask;
  }
  uint8_t UsedBits(int32_t byte_index) const { return UsedBits(data_, records_per_page_, byte_index); }
  void SetUsed(int32_t slot, bool used);
  // The used slot at or above / at or below `slot`, or -1.
  int32_t UsedAtOrAbove(int32_t slot) const;
  int32_t UsedAtOrBelow(int32_t slot) const;
  TVTRRecordID IDOf(int32_t slot) const { return {page_.PageNo(), static_cast<uint16_t>(slot)}; }
  static bool IsUsedIn(const uint8_t* data, int32_t records_per_page, int32_t slot);
  // The one writer of a slot's bytes; ReadRecordFrom is the one reader.
  void WriteSlot(int32_t slot, const uint8_t* stored);

  TVTRPage& page_;
  uint8_t* data_;
  int32_t record_size_;
  int32_t records_per_page_;
  int32_t bitmap_size_;
};
