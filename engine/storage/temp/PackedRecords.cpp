#include "engine/storage/temp/PackedRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/LargeBlocks.h"

namespace {

constexpr int32_t kWordBytes = 8;

int32_t WordCount(int32_t size) { return (size + kWordBytes - 1) / kWordBytes; }
int32_t MapBytes(int32_t size) { return (WordCount(size) + 7) / 8; }

// The last word of a record whose size is not a multiple of 8, padded with zeros.
uint64_t ShortLastWord(const uint8_t* record, int32_t size) {
  uint64_t word = 0;
  std::memcpy(&word, record + size / kWordBytes * kWordBytes, static_cast<size_t>(size % kWordBytes));
  return word;
}

// Copies 8 bytes from `from` into word `word_no`, no more than the record holds.
void StoreWord(const uint8_t* from, uint8_t* record, int32_t word_no, int32_t size) {
  const int32_t offset = word_no * kWordBytes;
  if (size - offset >= kWordBytes)
    std::memcpy(record + offset, from, kWordBytes);
  else
    std::memcpy(record + offset, from, static_cast<size_t>(size - offset));
}

// Stores `word` at `out` and moves past it only when it is not zero: no
// branch. Returns the word's bit of the map.
uint32_t PutWord(uint64_t word, uint8_t*& out) {
  std::memcpy(out, &word, kWordBytes);
  const uint32_t kept = word != 0 ? 1 : 0;
  out += kept * kWordBytes;
  return kept;
}

}  // namespace

TVTRPackedRecords::TVTRPackedRecords(int32_t record_size, int32_t starts_per_chunk)
    : record_size_(record_size), starts_(sizeof(uint64_t), starts_per_chunk) {
  VTR_ASSERT(record_size > 0);
}

int32_t TVTRPackedRecords::MaxPackedSize(int32_t size) {
  return MapBytes(size) + WordCount(size) * kWordBytes;
}

int32_t TVTRPackedRecords::Pack(const uint8_t* record, int32_t size, uint8_t* packed) {
  const int32_t words = WordCount(size);
  const int32_t whole_words = size / kWordBytes;
  uint8_t* map = packed;
  uint8_t* out = packed + MapBytes(size);
  // A map byte's eight whole words are taken in one loop the compiler lays
  // out flat; the words of the last map byte one by one.
  int32_t word_no = 0;
  for (; word_no + 8 <= whole_words; word_no += 8) {
    uint32_t bits = 0;
    for (int32_t k = 0; k < 8; ++k) {
      uint64_t word;
      std::memcpy(&word, record + (word_no + k) * kWordBytes, kWordBytes);
      bits |= PutWord(word, out) << k;
    }
    map[word_no / 8] = static_cast<uint8_t>(bits);
  }
  if (word_no == words) return static_cast<int32_t>(out - packed);
  uint32_t bits = 0;
  for (int32_t k = 0; word_no + k < words; ++k) {
    uint64_t word;
    if (word_no + k < whole_words)
      std::memcpy(&word, record + (word_no + k) * kWordBytes, kWordBytes);
    else
      word = ShortLastWord(record, size);
    bits |= PutWord(word, out) << k;
  }
  map[word_no / 8] = static_cast<uint8_t>(bits);
  return static_cast<int32_t>(out - packed);
}

void TVTRPackedRecords::Unpack(const uint8_t* packed, uint8_t* record, int32_t size) {
  const int32_t words = WordCount(size);
  const int32_t whole_words = size / kWordBytes;
  const uint8_t* map = packed;
  const uint8_t* in = packed + MapBytes(size);
  std::memset(record, 0, static_cast<size_t>(size));
  // Map bytes whose eight words are all whole take their words without a
  // check of the record's end, all eight at once when none was left out;
  // the last map byte's words one by one.
  int32_t first = 0;
  for (; first + 8 <= whole_words; first += 8) {
    uint8_t* out = record + first * kWordBytes;
    uint32_t bits = map[first / 8];
    if (bits == 0xFF) {
      std::memcpy(out, in, 8 * kWordBytes);
      in += 8 * kWordBytes;
      continue;
    }
    for (; bits != 0; bits &= bits - 1) {
      std::memcpy(out + std::countr_zero(bits) * kWordBytes, in, kWordBytes);
      in += kWordBytes;
    }
  }
  if (first == words) return;
  for (uint32_t bits = map[first / 8]; bits != 0; bits &= bits - 1) {
    StoreWord(in, record, first + std::countr_zero(bits), size);
    in += kWordBytes;
  }
}

int32_t TVTRPackedRecords::NextBlockSize() const {
  if (blocks_.empty()) return kFirstBlockBytes;
  // Twice the memory of the largest block, whose size may be a record's own.
  const int32_t largest = std::ranges::max_element(blocks_, {}, &BlockEntry::size)->size;
  auto memory = static_cast<size_t>(
      std::min<int64_t>(kMaxBlockBytes, int64_t{std::bit_ceil(static_cast<uint32_t>(largest))} * 2));
  // Blocks of the largest size no chunk has room for would map a fresh one,
  // touched for the first time; the longest run of free pages of a chunk
  // mapped serves instead while it holds a large block.
  if (memory == kMaxBlockBytes) {
    const size_t free_run = EngineLargeBlocks().LongestFreeRun();
    if (free_run < memory && TVTRLargeBlocks::Takes(free_run)) memory = free_run;
  }
  return TVTRMemoryManager::LargestSizeWithin(static_cast<int32_t>(memory));
}

void TVTRPackedRecords::MakeRoom(int32_t bytes) {
  if (!blocks_.empty() && blocks_[block_].size - fill_ >= bytes) return;
  // Blocks kept after a truncation are taken again; each holds the largest packed record.
  if (blocks_.empty() && first_block_aside_) {
    // Its size is the one a first block would take: the records' size has not changed.
    VTR_ASSERT(first_block_aside_size_ >= bytes);
    blocks_.reserve(1);
    blocks_.push_back({TakeBlockBack(first_block_aside_), first_block_aside_size_});
  } else if (blocks_.empty() || block_ + 1 == blocks_.size()) {
    const int32_t size = std::max(bytes, NextBlockSize());
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back({VTRMemoryBlock(static_cast<uint8_t*>(EngineMemoryManager().GetMem(size))), size});
  }
  block_ = blocks_.size() == 1 ? 0 : block_ + 1;
  fill_ = 0;
}

void TVTRPackedRecords::Append(const uint8_t* record) {
  const int32_t most = MaxPackedSize(record_size_);
  MakeRoom(most);
  uint8_t* at = blocks_[block_].bytes.get() + fill_;
  if (count_ >= starts_.Capacity()) starts_.Grow();
  const uint64_t place = Place(block_, fill_);
  std::memcpy(starts_.At(count_), &place, sizeof place);
  fill_ += Pack(record, record_size_, at);
  ++count_;
}

void TVTRPackedRecords::Read(int64_t number, uint8_t* buffer) const {
  VTR_ASSERT(number >= 0 && number < count_);
  const auto size = static_cast<size_t>(record_size_);
  if (number != last_read_number_) {
    uint64_t place;
    std::memcpy(&place, starts_.At(number), sizeof place);
    last_read_.resize(size);
    last_read_number_ = -1;  // stays so if the unpacking fails
    Unpack(blocks_[place >> 32].bytes.get() + static_cast<uint32_t>(place), last_read_.data(), record_size_);
    last_read_number_ = number;
  }
  std::memcpy(buffer, last_read_.data(), size);
}

void TVTRPackedRecords::Truncate(int64_t count) {
  if (count < 0 || count >= count_) return;
  uint64_t place;
  std::memcpy(&place, starts_.At(count), sizeof place);
  if (last_read_number_ >= count) last_read_number_ = -1;
  block_ = static_cast<size_t>(place >> 32);
  fill_ = static_cast<int32_t>(static_cast<uint32_t>(place));
  count_ = count;
}

void TVTRPackedRecords::Clear() {
  starts_.Clear();
  blocks_.clear();
  first_block_aside_.reset();
  last_read_ = {};
  ForgetRecords();
}

void TVTRPackedRecords::ClearKeepingFirstBlocks() {
  starts_.ClearKeepingFirstChunk();
  if (!blocks_.empty()) {
    first_block_aside_size_ = blocks_.front().size;
    first_block_aside_ = SetBlockAside(std::move(blocks_.front().bytes));
    blocks_.clear();
  }
  last_read_ = {};
  ForgetRecords();
}

void TVTRPackedRecords::ForgetRecords() {
  last_read_number_ = -1;
  block_ = 0;
  fill_ = 0;
  count_ = 0;
}

int64_t TVTRPackedRecords::BlockBytes() const {
  int64_t bytes = 0;
  for (const BlockEntry& block : blocks_) bytes += block.size;
  return bytes;
}
