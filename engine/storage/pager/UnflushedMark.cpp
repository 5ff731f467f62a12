#include "engine/storage/pager/UnflushedMark.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/BootIdentity.h"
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

TVTRUnflushedMark::Found TVTRUnflushedMark::Read() {
  CloseUnlessNamed();
  if (!file_.IsOpen()) {
    // Only holders of the header lock create or delete the file.
    if (!FileExists(file_name_)) return Found::kNone;
    if (writable_) {
      file_.OpenOrCreateFile(file_name_, 0600, kMarkCreateError);
    } else {
      try {
        file_.OpenFile(file_name_, famRead, fsmDenyNone);
      } catch (const EVTRException&) {
        // A reader holds no header lock: the last writer's close may have
        // deleted the mark since, after flushing what it stood for.
        if (!FileExists(file_name_)) return Found::kNone;
        throw;
      }
    }
  }
  MarkImage image{};
  if (!file_.ReadBufferZeroFilled(image.data(), kUnflushedMarkSize, 0))
    file_.ReadBufferChecked(image.data(), kMarkReadError, 0, kUnflushedMarkSize);
  const std::optional<std::string> identity = DecodeMark(image);
  if (!identity) return Found::kNone;
  return *identity == CurrentBootIdentity() ? Found::kThisBoot : Found::kOtherBoot;
}

void TVTRUnflushedMark::Set(const std::function<uint32_t()>& permissions) {
  CloseUnlessNamed();
  if (!file_.IsOpen() && file_.OpenOrCreateFile(file_name_, permissions(), kMarkCreateError)) {
    // The mark must outlast a power loss by its name too.
    TVTRDatabaseFile::SyncFolderOf(file_name_, kMarkFolderError);
  }
  const MarkImage image = EncodeMark(CurrentBootIdentity());
  file_.WriteBuffer(image.data(), kMarkWriteError, 0, kUnflushedMarkSize);
  file_.FlushFileBuffers();
}

void TVTRUnflushedMark::Clear() {
  if (!file_.IsOpen()) return;
  const MarkImage cleared{};
  file_.WriteBuffer(cleared.data(), kMarkWriteError, 0, kUnflushedMarkSize);
  file_.FlushFileBuffers();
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
