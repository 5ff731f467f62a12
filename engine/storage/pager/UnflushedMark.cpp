#include "engine/storage/pager/UnflushedMark.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/FileSystem.h"
#include "platform/os/OSError.h"

namespace {

// Native codes of the mark's own failures.
constexpr int32_t kMarkWriteError = 30510;
constexpr int32_t kMarkReadError = 30511;
constexpr int32_t kMarkCreateError = 30512;
constexpr int32_t kMarkDeleteError = 30513;
constexpr int32_t kMarkFolderError = 30514;

constexpr std::string_view kMarkSignature = "VANTORUNFLUSHED1";
constexpr int32_t kIdentityOffset = 20;
constexpr int32_t kLongestIdentity = 64;
constexpr int32_t kChecksumOffset = kIdentityOffset + kLongestIdentity;
constexpr int64_t kMostRecords = 1024;

using MarkImage = std::array<uint8_t, kUnflushedMarkSize>;

MarkImage EncodeMark(std::string_view identity) {
  MarkImage image{};
  identity = identity.substr(0, kLongestIdentity);
  std::copy(kMarkSignature.begin(), kMarkSignature.end(), image.begin());
  StoreI32(image.data() + kMarkSignature.size(), static_cast<int32_t>(identity.size()));
  std::copy(identity.begin(), identity.end(), image.begin() + kIdentityOffset);
  StoreU32(image.data() + kChecksumOffset, JournalChecksum(0, image.data(), kChecksumOffset));
  return image;
}

// The boot identity a mark holds; nullopt for no mark.
std::optional<std::string> DecodeMark(const MarkImage& image) {
  if (!std::equal(kMarkSignature.begin(), kMarkSignature.end(), image.begin()) ||
      LoadU32(image.data() + kChecksumOffset) != JournalChecksum(0, image.data(), kChecksumOffset))
    return std::nullopt;
  const int32_t length = LoadI32(image.data() + kMarkSignature.size());
  if (length < 0 || length > kLongestIdentity) return std::nullopt;
  return std::string(image.begin() + kIdentityOffset, image.begin() + kIdentityOffset + length);
}

}  // namespace

std::string UnflushedMarkFileName(const std::string& database_file_name) {
  return database_file_name + "-unflushed";
}

void TVTRUnflushedMark::CloseUnlessNamed() {
  // A mark another process deleted (or replaced) says nothing any more.
  if (file_.IsOpen() && !file_.IsNamedByItsFileName()) Close();
}

std::vector<std::optional<std::string>> TVTRUnflushedMark::ReadRecords() {
  CloseUnlessNamed();
  if (!file_.IsOpen()) {
    // Only holders of the header lock create or delete the file.
    if (!FileExists(file_name_)) return {};
    if (writable_) {
      file_.OpenOrCreateFile(file_name_, 0600, kMarkCreateError);
    } else {
      try {
        file_.OpenFile(file_name_, famRead, fsmDenyNone);
      } catch (const EVTRException&) {
        // A reader holds no header lock: the last writer's close may have
        // deleted the mark since, after flushing what it stood for.
        if (!FileExists(file_name_)) return {};
        throw;
      }
    }
  }
  // Records past the last whole one, or past as many as machines could ever
  // share a folder, are no records.
  const int64_t count = std::min<int64_t>(file_.GetSize() / kUnflushedMarkSize, kMostRecords);
  if (count == 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(count * kUnflushedMarkSize));
  if (!file_.ReadBufferZeroFilled(bytes.data(), static_cast<int64_t>(bytes.size()), 0))
    file_.ReadBufferChecked(bytes.data(), kMarkReadError, 0, static_cast<int64_t>(bytes.size()));
  std::vector<std::optional<std::string>> records;
  for (int64_t i = 0; i < count; ++i) {
    MarkImage image{};
    std::copy_n(bytes.begin() + i * kUnflushedMarkSize, kUnflushedMarkSize, image.begin());
    records.push_back(DecodeMark(image));
  }
  return records;
}

std::vector<std::string> TVTRUnflushedMark::Read() {
  std::vector<std::string> boots;
  for (std::optional<std::string>& record : ReadRecords())
    if (record && std::find(boots.begin(), boots.end(), *record) == boots.end()) boots.push_back(std::move(*record));
  return boots;
}

void TVTRUnflushedMark::Set(const std::string& boot, const std::function<uint32_t()>& permissions) {
  const std::vector<std::optional<std::string>> records = ReadRecords();
  if (std::find(records.begin(), records.end(), boot) != records.end()) return;
  if (!file_.IsOpen() && file_.OpenOrCreateFile(file_name_, permissions(), kMarkCreateError)) {
    // The mark must outlast a power loss by its name too.
    TVTRDatabaseFile::SyncFolderOf(file_name_, kMarkFolderError);
  }
  // The first place no record holds: another boot's record is never written over.
  const auto free = std::find(records.begin(), records.end(), std::nullopt);
  const int64_t place = free - records.begin();
  const MarkImage image = EncodeMark(boot);
  file_.WriteBuffer(image.data(), kMarkWriteError, place * kUnflushedMarkSize, kUnflushedMarkSize);
  file_.FlushFileBuffers();
}

void TVTRUnflushedMark::Clear(const std::string& boot) {
  const std::vector<std::optional<std::string>> records = ReadRecords();
  const MarkImage cleared{};
  bool changed = false;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i] != boot) continue;
    file_.WriteBuffer(cleared.data(), kMarkWriteError, static_cast<int64_t>(i) * kUnflushedMarkSize,
                      kUnflushedMarkSize);
    changed = true;
  }
  if (changed) file_.FlushFileBuffers();
}

void TVTRUnflushedMark::Remove() {
  Close();
  try {
    DeleteFileIfPresent(file_name_);
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(kMarkDeleteError,
                                   "Cannot delete file: '%s'. ErrorCode:%d. ErrorMessage: %s", file_name_,
                                   e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
}

void TVTRUnflushedMark::Close() {
  if (file_.IsOpen()) file_.CloseFile();
}
