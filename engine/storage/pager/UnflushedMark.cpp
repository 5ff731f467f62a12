#include "engine/storage/pager/UnflushedMark.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/BootRecord.h"
#include "platform/os/FileSystem.h"

namespace {

// Native codes of the mark's own failures.
constexpr int32_t kMarkWriteError = 30510;
constexpr int32_t kMarkReadError = 30511;
constexpr int32_t kMarkCreateError = 30512;
constexpr int32_t kMarkDeleteError = 30513;
constexpr int32_t kMarkFolderError = 30514;

constexpr std::string_view kMarkSignature = "VANTORUNFLUSHED1";

using MarkImage = std::array<uint8_t, kUnflushedMarkSize>;

MarkImage EncodeMark(std::string_view identity) {
  MarkImage image{};
  SealBootRecord(kMarkSignature, identity, image);
  return image;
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
  const std::vector<uint8_t> bytes = ReadBootRecords(file_, kUnflushedMarkSize, kMarkReadError);
  std::vector<std::optional<std::string>> records;
  for (size_t at = 0; at < bytes.size(); at += kUnflushedMarkSize)
    records.push_back(IdentityOfBootRecord(kMarkSignature, std::span(bytes).subspan(at, kUnflushedMarkSize)));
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
  DeleteFileBesideDatabase(file_name_, kMarkDeleteError);
}

void TVTRUnflushedMark::Close() {
  if (file_.IsOpen()) file_.CloseFile();
}
