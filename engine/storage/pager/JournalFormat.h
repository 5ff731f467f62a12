#pragma once
// The bytes of a database's journal, the file "<database file name>-journal"
// beside it: the before-images of what a commit overwrites in place, so that
// a commit cut short can be put back (TVTRJournal, TVTRDiskPageManager). The
// layout, field by field, is in doc/file-format.md (Journal): a 52-byte
// header (signature, salt, the database's page size, header offset, change
// counter, page count and file size at the commit's start, checksum), then
// entries (page number, -1 for the file header; length; the bytes; a
// checksum seeded with the salt) up to the first that is not intact. The
// salt is also the commit mark that the commit writes into the file header
// with state 1.
//
// Journals of the earlier layout ("VANTORJOURNAL001", written before the
// commit mark) are read too: a 68-byte header that also held the device and
// inode of the database file, which are skipped, and entries as now. Their
// commits left no mark in the file.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::string_view kJournalSignature = "VANTORJOURNAL002";
inline constexpr int32_t kJournalHeaderSize = 52;
inline constexpr std::string_view kEarlierJournalSignature = "VANTORJOURNAL001";
inline constexpr int32_t kEarlierJournalHeaderSize = 68;
inline constexpr int32_t kJournalEntryHeadSize = 8;
inline constexpr int32_t kJournalEntryTrailerSize = 4;
// The page number of the entry that holds the file header.
inline constexpr int32_t kJournalFileHeaderEntry = -1;

struct JournalHeader {
  uint32_t Salt = 0;  // the commit mark as well (the earlier layout's commits wrote none)
  int32_t PageSize = 0;
  int64_t HeaderOffset = 0;
  int32_t ChangeCounter = 0;
  int32_t PageCount = 0;
  int64_t FileSize = 0;
  bool EarlierLayout = false;  // read from a journal of the earlier layout

  // Where the entries begin.
  int32_t Size() const { return EarlierLayout ? kEarlierJournalHeaderSize : kJournalHeaderSize; }

  friend bool operator==(const JournalHeader&, const JournalHeader&) = default;
};

struct JournalEntryHead {
  int32_t PageNo = 0;
  int32_t Length = 0;
};

std::string JournalFileName(const std::string& database_file_name);

// Writes the header in the current layout.
void EncodeJournalHeader(const JournalHeader& header, std::span<uint8_t, kJournalHeaderSize> out);
// The header of either layout from the first bytes of a journal (as many as
// the file holds, up to kEarlierJournalHeaderSize), or nullopt when the bytes
// are none: cleared, torn, cut short, of another file kind, or with a salt of 0.
std::optional<JournalHeader> DecodeJournalHeader(std::span<const uint8_t> in);

void EncodeJournalEntryHead(const JournalEntryHead& head, std::span<uint8_t, kJournalEntryHeadSize> out);
JournalEntryHead DecodeJournalEntryHead(std::span<const uint8_t, kJournalEntryHeadSize> in);
// An entry whose head and image are in place (kJournalEntryHeadSize + its
// length + kJournalEntryTrailerSize bytes): writes its checksum.
void SealJournalEntry(uint32_t salt, uint8_t* entry);
// Whether the entry (head, `length` image bytes, checksum) is whole and of the journal of this salt.
bool IsJournalEntryIntact(uint32_t salt, const uint8_t* entry, int32_t length);

// A 32-bit checksum over 64-bit little-endian words in four lanes: each
// word is multiplied into its lane, the lanes are mixed together with the
// length and the tail bytes, and the result is folded to 32 bits.
uint32_t JournalChecksum(uint32_t seed, const uint8_t* bytes, int64_t size);
