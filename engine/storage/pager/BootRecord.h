#pragma once
// The record of a boot of a system that the files beside a database keep of
// it (the unflushed mark, the boot register; doc/file-format.md):
//
//   0    16  the file's signature
//   16    4  i32 n, the length of the boot's identity, 0 to 64
//   20   64  the identity's n bytes, zeros after them
//   84    k  the file's own fields (none in the unflushed mark)
//   84+k  4  u32 checksum of the bytes before it, seed 0 (JournalChecksum)
//
// Anything else in a record's place (zeros, a torn write, a length out of
// range) is no record. A file holds its records one after another; a
// part-record at its end and records past the 1024th are not read.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/pager/DatabaseFile.h"

inline constexpr int32_t kBootRecordFieldsOffset = 84;
inline constexpr int64_t kMostBootRecords = 1024;

// Writes the signature, the identity (cut to 64 bytes) and the checksum of a
// record whose own fields the caller has written.
void SealBootRecord(std::string_view signature, std::string_view identity, std::span<uint8_t> record);
// The identity of a whole record under that signature; nothing for no record.
std::optional<std::string> IdentityOfBootRecord(std::string_view signature, std::span<const uint8_t> record);

// The bytes of the whole records of `record_size` the open file holds;
// a failed read raises native_error.
std::vector<uint8_t> ReadBootRecords(TVTRDatabaseFile& file, int32_t record_size, int32_t native_error);
