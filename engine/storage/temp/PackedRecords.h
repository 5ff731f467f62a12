#pragma once
// TVTRPackedRecords: the records a temporary table keeps in memory, each
// stored without its words of zero bytes. A result's record is mostly the
// unused ends of fixed-width texts, which the record buffer holds as zeros, so
// a packed record takes a fraction of the record size and a large result
// touches that much less fresh memory.
//
// A packed record is a map of the record's 8-byte words, one bit each (word n
// in bit n % 8 of byte n / 8; the last word may be shorter and counts as
// padded with zeros), then every word whose bit is set, 8 bytes each, in
// order. A word left out is all zeros.
//
// Records go one after another into blocks of the engine memory manager that
// never move (the first small, each next one taking twice as much memory as
// the largest before up to kMaxBlockBytes, header and trailer included, so
// that the large ones fill whole pages of the manager's large blocks), so a
// small table takes little memory and a large one few blocks; a record never
// straddles two blocks. A block of kMaxBlockBytes that no chunk of the large
// blocks has room for takes the longest free run of a chunk mapped instead,
// while that run holds a large block: memory touched already, where a fresh
// chunk is touched for the first time.
// Where each record starts is kept in a slot store of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/VTRMemory.h"
#include "engine/storage/memory/RecordSlots.h"

class TVTRPackedRecords {
 public:
  static constexpr int32_t kFirstBlockBytes = 4096;
  static constexpr int32_t kMaxBlockBytes = 1024 * 1024;

  // Records of `record_size` bytes (at least 1); `starts_per_chunk` record
  // starts are added to the start store at a time.
  TVTRPackedRecords(int32_t record_size, int32_t starts_per_chunk);

  int64_t Count() const { return count_; }
  // Stores a record as number Count().
  void Append(const uint8_t* record);
  // Writes record `number` (below Count()) whole into `buffer`. The record
  // read last is kept unpacked: readers often read one record twice in a row.
  void Read(int64_t number, uint8_t* buffer) const;
  // Keeps the records below `count`; later appends take the place of the rest.
  void Truncate(int64_t count);
  // Frees every record and block.
  void Clear();
  // Frees every record, and every block but the first block of records and
  // the first chunk of record starts, which are set aside: they count no
  // bytes in use in the memory manager until the next appends take them
  // back, which raises 30004 where making them anew would.
  void ClearKeepingFirstBlocks();

  // Bytes of memory the blocks take.
  int64_t BlockBytes() const;

  // The packed form of `record` in `packed`, which has room for
  // MaxPackedSize(size) bytes; returns the bytes written.
  static int32_t Pack(const uint8_t* record, int32_t size, uint8_t* packed);
  // `size` bytes of the record packed at `packed`.
  static void Unpack(const uint8_t* packed, uint8_t* record, int32_t size);
  static int32_t MaxPackedSize(int32_t size);

 private:
  struct BlockEntry {
    VTRMemoryBlock bytes;
    int32_t size;
  };
  // A record's place: its block in the high 32 bits, its offset in the low.
  static uint64_t Place(size_t block, int32_t offset) { return uint64_t{block} << 32 | uint32_t(offset); }

  // The size of the block after the last, or of the first.
  int32_t NextBlockSize() const;
  // Makes sure `bytes` fit after fill_ in the last block.
  void MakeRoom(int32_t bytes);
  // No record stored or read, no block filled.
  void ForgetRecords();

  int32_t record_size_;
  int64_t count_ = 0;
  TVTRRecordSlots starts_;  // one Place per record
  std::vector<BlockEntry> blocks_;
  VTRSetAsideBlock first_block_aside_;  // of first_block_aside_size_ bytes
  int32_t first_block_aside_size_ = 0;
  size_t block_ = 0;   // the block being filled, when blocks_ is not empty
  int32_t fill_ = 0;   // bytes used in it
  mutable std::vector<uint8_t> last_read_;  // record last_read_number_, unpacked
  mutable int64_t last_read_number_ = -1;   // -1: none, or dropped since
};
