/*
 * Writes and checks boot records: a signature, an identity length and text, and a trailing 4-byte
 * checksum over every earlier byte. SealBootRecord fills a record, and IdentityOfBootRecord
 * returns the identity only when both signature and checksum match. ReadBootRecords reads up to
 * kMostBootRecords whole records from the start of the file.
 */
#include "engine/storage/pager/BootRecord.h"

#include <algorithm>

#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/JournalFormat.h"

namespace {

constexpr int32_t kSignatureSize = 16;
constexpr int32_t kIdentityOffset = 20;
constexpr int32_t kLongestIdentity = kBootRecordFieldsOffset - kIdentityOffset;

int32_t ChecksumOffset(std::span<const uint8_t> record) {
  return static_cast<int32_t>(record.size()) - 4;
}

}  // namespace

void SealBootRecord(std::string_view signature, std::string_view identity, std::span<uint8_t> record) {
  // The identity is cut to the room between kIdentityOffset and kBootRecordFieldsOffset.
  identity = identity.substr(0, kLongestIdentity);
  std::copy_n(signature.begin(), kSignatureSize, record.begin());
  StoreI32(record.data() + kSignatureSize, static_cast<int32_t>(identity.size()));
  // The identity area is zeroed before the copy, so a short identity leaves no stale bytes under
  // the checksum.
  std::fill(record.begin() + kIdentityOffset, record.begin() + kBootRecordFieldsOffset, uint8_t{0});
  std::copy(identity.begin(), identity.end(), record.begin() + kIdentityOffset);
  const int32_t checksum_at = ChecksumOffset(record);
  StoreU32(record.data() + checksum_at, JournalChecksum(0, record.data(), checksum_at));
}

std::optional<std::string> IdentityOfBootRecord(std::string_view signature, std::span<const uint8_t> record) {
  const int32_t checksum_at = ChecksumOffset(record);
  if (!std::equal(signature.begin(), signature.begin() + kSignatureSize, record.begin()) ||
      LoadU32(record.data() + checksum_at) != JournalChecksum(0, record.data(), checksum_at))
    return std::nullopt;
  const int32_t length = LoadI32(record.data() + kSignatureSize);
  // A length outside the identity area is rejected even when the checksum matches, so the copy
  // below stays within the record.
  if (length < 0 || length > kLongestIdentity) return std::nullopt;
  return std::string(record.begin() + kIdentityOffset, record.begin() + kIdentityOffset + length);
}

std::vector<uint8_t> ReadBootRecords(TVTRDatabaseFile& file, int32_t record_size, int32_t native_error) {
  // A partial trailing record is ignored: a file two and a half records long yields 2.
  const int64_t count = std::min<int64_t>(file.GetSize() / record_size, kMostBootRecords);
  std::vector<uint8_t> bytes(static_cast<size_t>(count * record_size));
  if (bytes.empty()) return bytes;
  if (!file.ReadBufferZeroFilled(bytes.data(), static_cast<int64_t>(bytes.size()), 0))
    file.ReadBufferChecked(bytes.data(), native_error, 0, static_cast<int64_t>(bytes.size()));
  return bytes;
}
