/*
 * Wraps one OSFile, turning its OS errors into engine exceptions that carry the caller's native
 * code or a fixed one. Opening or creating records the name, modes and current boot identity, then
 * takes share markers: byte-range locks at offsets near INT64_MAX, where no data lies, with the
 * boot markers just below them. Reads, writes, size changes, flushes and locks first pass through
 * the current file seam when one is set, and a nonzero error from it fails the call without
 * touching the file. FindSignature scans the file in overlapping windows for the database
 * signature.
 */
#include "engine/storage/pager/DatabaseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/FileSeam.h"
#include "platform/os/BootIdentity.h"
#include "platform/os/FileSystem.h"
#include "platform/os/OSError.h"

namespace {

// Marker bytes, far beyond any data of a database file.
constexpr int64_t kOpenMarker = INT64_MAX - 16;       // shared by every opener, exclusive by a sole one
constexpr int64_t kWriterMarker = INT64_MAX - 15;     // shared by every opener with write access
constexpr int64_t kDenyWriteMarker = INT64_MAX - 14;  // shared by openers that let others only read
// Below them, the boot markers.
constexpr int64_t kFirstBootMarker = kOpenMarker - kBootMarkerCount;

// Bytes read per step of the signature scan; one vector of this size is reused for every window.
constexpr int64_t kSignatureWindow = 10000;
// The signature and the header size behind it, which must lie whole in one window.
constexpr int64_t kSignatureRecord = kSignatureSize + 2;
// Each window starts kSignatureRecord bytes before the end of the last one. A record cut off by
// one window's end therefore begins at or after the next window's start and lies whole in it.
constexpr int64_t kSignatureStep = kSignatureWindow - kSignatureRecord;

// A match needs the signature bytes followed by an i16 equal to kFileHeaderSize; p must have
// kSignatureRecord readable bytes.
bool IsSignatureRecord(const uint8_t* p) {
  return std::memcmp(p, kDatabaseSignature.data(), kSignatureSize) == 0 &&
         LoadI16(p + kSignatureSize) == kFileHeaderSize;
}

}  // namespace

// A fresh read-only descriptor that locks nothing itself probes kOpenMarker. Every opener holds
// that byte shared or exclusive, so a lock there means some opener still has the file.
bool TVTRDatabaseFile::IsOpenAnywhere(const std::string& name) {
  try {
    const OSFile probe = OSFile::Open(name, OSFileAccess::kReadOnly);
    return probe.ProbeLock(kOpenMarker, 1) == RegionState::kLocked;
  } catch (const EOSError&) {
    return false;  // unreadable: the caller's own file operation decides
  }
}

// Only the OS error is translated; the native code comes from the caller, so each side file
// reports under its own code.
void TVTRDatabaseFile::SyncFolderOf(const std::string& name, int32_t native_error) {
  try {
    ::SyncFolderOf(name);
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(native_error,
                                   "Cannot flush the folder of file: '%s'. ErrorCode:%d. ErrorMessage: %s", name,
                                   e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
}

// kLocked when another opener holds kWriterMarker. A failed probe yields kUnavailable rather than
// an exception, so callers can treat it as "cannot tell".
RegionState TVTRDatabaseFile::OtherWriters() const {
  try {
    return file_.ProbeLockByOthers(kWriterMarker, 1);
  } catch (const EOSError&) {
    return RegionState::kUnavailable;
  }
}

// Takes the byte at kFirstBootMarker + marker in shared mode, so several writers of one boot can
// hold the same marker; marker 3, for example, is kOpenMarker - kBootMarkerCount + 3. No locking
// facility sets locking_unsupported_ and returns false, the flag that TVTRBootRegister::Claim
// checks before claiming.
bool TVTRDatabaseFile::HoldBootMarker(int32_t marker) {
  CheckOpen("HoldBootMarker");
  const std::optional<bool> taken = TryLockPastSeam(kFirstBootMarker + marker, 1, LockKind::kShared);
  if (!taken) locking_unsupported_ = true;
  return taken.value_or(false);
}

// Probes `count` consecutive markers from `marker`; RemoveUnlessHeld passes 0 and kBootMarkerCount
// to test them all in one probe.
RegionState TVTRDatabaseFile::BootMarkerHolders(int32_t marker, int32_t count) const {
  try {
    return file_.ProbeLockByOthers(kFirstBootMarker + marker, count);
  } catch (const EOSError&) {
    return RegionState::kUnavailable;
  }
}

void TVTRDatabaseFile::CheckOpen(const char* operation) const {
  if (!file_.IsOpen())
    throw EVTRException::CreateFmt(30376, "Cannot perform this operation (%s) on a closed file", operation);
}

void TVTRDatabaseFile::CheckClosed(const char* operation) const {
  if (file_.IsOpen())
    throw EVTRException::CreateFmt(30377, "Cannot perform this operation (%s) on a opened file", operation);
}

// Gives -1 instead of throwing, so a failed size query cannot replace the error being reported.
int64_t TVTRDatabaseFile::SizeForMessage() const {
  try {
    return file_.Size();
  } catch (const EOSError&) {
    return -1;
  }
}

void TVTRDatabaseFile::CreateFile(const std::string& name) {
  CheckClosed("CreateFile");
  if (name.empty()) throw EVTRException(30374, "Cannot create file with blank FileName");
  const auto fail = [&name](int error) {
    return EVTRException::CreateFmt(30361, "Cannot create file: '%s' Error code: %d. ErrorMessage: %s", name,
                                    error, SysErrorMessage(error));
  };
  // A new inode rather than a truncated one, so that nobody who had the old
  // file open ends up sharing the new one; read-only old files go too.
  if (IsOpenAnywhere(name)) throw fail(EBUSY);
  // A missing file (ENOENT) is fine; any other unlink failure aborts before a new file is made.
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) throw fail(errno);
  try {
    file_ = OSFile::Create(name);
  } catch (const EOSError& e) {
    throw fail(e.ErrorCode());
  }
  file_name_ = name;
  access_mode_ = famReadWrite;
  share_mode_ = fsmExclusive;
  locking_unsupported_ = false;
  // The boot identity is read afresh on each open, so it names the boot that runs the current
  // opener.
  boot_identity_ = CurrentBootIdentity();
  // On a share conflict file_ is reset to an empty OSFile before EBUSY is raised; the name and
  // modes set above are left as they are.
  if (!TakeShareMarkers(access_mode_, share_mode_)) {
    file_ = OSFile();
    throw fail(EBUSY);
  }
}

void TVTRDatabaseFile::OpenFile(const std::string& name, int access_mode, int share_mode) {
  CheckClosed("OpenFile");
  // Both modes are checked before the file system is touched, so a bad mode never opens a
  // descriptor.
  if (access_mode != famRead && access_mode != famReadWrite)
    throw EVTRException::CreateFmt(30366, "Unknown Access mode: '%d'", access_mode);
  // Accepts exactly the values from fsmExclusive to fsmDenyWrite, which treats them as a
  // contiguous range.
  if (share_mode < fsmExclusive || share_mode > fsmDenyWrite)
    throw EVTRException::CreateFmt(30367, "Unknown Share mode: '%d'", share_mode);
  const auto fail = [&name](int error) {
    return EVTRException::CreateFmt(30364, "Cannot open file:'%s' Error code: %d. ErrorMessage: %s", name,
                                    error, SysErrorMessage(error));
  };
  try {
    file_ =
        OSFile::Open(name, access_mode == famReadWrite ? OSFileAccess::kReadWrite : OSFileAccess::kReadOnly);
  } catch (const EOSError& e) {
    throw fail(e.ErrorCode());
  }
  file_name_ = name;
  access_mode_ = static_cast<TVTRFileAccessMode>(access_mode);
  share_mode_ = static_cast<TVTRFileShareMode>(share_mode);
  locking_unsupported_ = false;
  boot_identity_ = CurrentBootIdentity();
  if (!TakeShareMarkers(access_mode_, share_mode_)) {
    file_ = OSFile();
    throw fail(EBUSY);
  }
}

// Unlike the other opens it takes no share markers and sets no boot identity, so any number of
// processes can hold such a side file at once. Returns whether this call created the file.
bool TVTRDatabaseFile::OpenOrCreateFile(const std::string& name, uint32_t permissions, int32_t native_error) {
  CheckClosed("OpenOrCreateFile");
  bool created = false;
  try {
    file_ = OSFile::OpenOrCreate(name, permissions, created);
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(native_error, "Cannot create file: '%s' Error code: %d. ErrorMessage: %s",
                                   name, e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
  file_name_ = name;
  access_mode_ = famReadWrite;
  share_mode_ = fsmDenyNone;
  locking_unsupported_ = false;
  return created;
}

uint32_t TVTRDatabaseFile::Permissions(int32_t native_error) {
  CheckOpen("Permissions");
  try {
    return file_.Permissions();
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(native_error, "Cannot examine file: '%s'. ErrorCode:%d. ErrorMessage: %s",
                                   file_name_, e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
}

// Any OS error reads as "not named by its path".
bool TVTRDatabaseFile::IsNamedByItsFileName() {
  CheckOpen("IsNamedByItsFileName");
  try {
    return file_.IsNamedByItsPath();
  } catch (const EOSError&) {
    return false;
  }
}

// A conflict means false. A file system without locks yields true, but clears share_markers_held_
// so the share modes are known to go unenforced.
bool TVTRDatabaseFile::TakeMarker(int64_t offset, LockKind kind) {
  if (const std::optional<bool> taken = TryLockPastSeam(offset, 1, kind)) return *taken;
  // A file system without locks cannot keep share modes; the open goes ahead.
  locking_unsupported_ = true;
  share_markers_held_ = false;
  return true;
}

// share_markers_held_ starts true and is cleared by TakeMarker only if locking turns out to be
// missing.
bool TVTRDatabaseFile::TakeShareMarkers(TVTRFileAccessMode access, TVTRFileShareMode share) {
  share_markers_held_ = true;
  // An exclusive opener takes kOpenMarker exclusively, which conflicts with every other opener's
  // shared or exclusive hold.
  if (!TakeMarker(kOpenMarker, share == fsmExclusive ? LockKind::kExclusive : LockKind::kShared)) return false;
  // Each side marks itself before it looks for the other, so of two
  // simultaneous openers at least one sees the other.
  if (access == famReadWrite) {
    // Example: writer A takes kWriterMarker and then probes kDenyWriteMarker; deny-write opener B
    // takes kDenyWriteMarker and then probes kWriterMarker. However their steps interleave,
    // whichever probes second finds the other's marker and fails.
    if (!TakeMarker(kWriterMarker, LockKind::kShared)) return false;
    if (file_.ProbeLockByOthers(kDenyWriteMarker, 1) == RegionState::kLocked) return false;
  }
  if (share == fsmDenyWrite) {
    if (!TakeMarker(kDenyWriteMarker, LockKind::kShared)) return false;
    if (file_.ProbeLockByOthers(kWriterMarker, 1) == RegionState::kLocked) return false;
  }
  return true;
}

void TVTRDatabaseFile::CloseFile() {
  CheckOpen("CloseFile");
  try {
    file_.Close();
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(30365, "Cannot close file:'%s' Error code: %d. ErrorMessage: %s",
                                   file_name_, e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
}

bool TVTRDatabaseFile::ReadBuffer(void* buffer, int64_t count, int64_t position) {
  CheckOpen("ReadBuffer");
  // A short read, such as one that reaches end of file, still returns true and leaves the rest of
  // the buffer untouched.
  return TryReadAt(buffer, count, position).has_value();
}

// Example: count 100 with 60 bytes read clears bytes 60 to 99, so the caller sees zeros past end
// of file.
bool TVTRDatabaseFile::ReadBufferZeroFilled(void* buffer, int64_t count, int64_t position) {
  CheckOpen("ReadBufferZeroFilled");
  const std::optional<size_t> done = TryReadAt(buffer, count, position);
  if (!done) return false;
  std::memset(static_cast<uint8_t*>(buffer) + *done, 0, static_cast<size_t>(count) - *done);
  return true;
}

std::optional<size_t> TVTRDatabaseFile::TryReadAt(void* buffer, int64_t count, int64_t position) {
  // Negative values are rejected here before they are cast to size_t for the OS call.
  if (count < 0 || position < 0) return std::nullopt;
  try {
    return ReadAt(buffer, count, position);
  } catch (const EOSError&) {
    return std::nullopt;
  }
}

bool TVTRDatabaseFile::ReadScattered(std::span<iovec> parts, int64_t position) {
  CheckOpen("ReadScattered");
  if (position < 0) return false;
  size_t count = 0;
  for (const iovec& part : parts) count += part.iov_len;
  if (TVTRFileSeam* seam = CurrentFileSeam()) seam->BeforeRead(file_name_, position, static_cast<int64_t>(count));
  try {
    // Succeeds only when every part was filled; a short read returns false.
    return file_.ReadScatteredAt(parts, position) == count;
  } catch (const EOSError&) {
    return false;
  }
}

// Lets EOSError through; each caller decides whether it becomes false, nullopt or an engine
// exception.
size_t TVTRDatabaseFile::ReadAt(void* buffer, int64_t count, int64_t position) {
  if (TVTRFileSeam* seam = CurrentFileSeam()) seam->BeforeRead(file_name_, position, count);
  return file_.ReadAt(buffer, static_cast<size_t>(count), position);
}

void TVTRDatabaseFile::ReadBufferChecked(void* buffer, int32_t native_error, int64_t position,
                                         int64_t count) {
  CheckOpen("ReadBufferChecked");
  int error = EINVAL;
  // Retries a failed read once. A negative count or position breaks out at once and reports
  // EINVAL.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (count < 0 || position < 0) break;
    try {
      ReadAt(buffer, count, position);
      return;
    } catch (const EOSError& e) {
      error = e.ErrorCode();
    }
  }
  throw EVTRException::CreateFmt(native_error,
                                 "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, "
                                 "FileSize = %d, ErrorCode:%d. ErrorMessage: %s",
                                 file_name_, position, count, position, SizeForMessage(), error,
                                 SysErrorMessage(error));
}

void TVTRDatabaseFile::WriteBuffer(const void* buffer, int32_t native_error, int64_t position,
                                   int64_t count) {
  CheckOpen("WriteBuffer");
  int error = EINVAL;
  if (count >= 0 && position >= 0) {
    TVTRFileSeam* seam = CurrentFileSeam();
    // A nonzero error from the seam fails the write before the file is touched and is then
    // reported like an OS error.
    error = seam ? seam->BeforeWrite(file_name_, position, static_cast<const uint8_t*>(buffer), count) : 0;
    if (error == 0) {
      try {
        file_.WriteAt(buffer, static_cast<size_t>(count), position);
        return;
      } catch (const EOSError& e) {
        error = e.ErrorCode();
      }
    }
  }
  RaiseWriteFailure(native_error, position, count, error);
}

void TVTRDatabaseFile::WriteGathered(std::span<iovec> parts, int32_t native_error, int64_t position) {
  CheckOpen("WriteGathered");
  int64_t count = 0;
  for (const iovec& part : parts) count += static_cast<int64_t>(part.iov_len);
  // With a seam, each part goes through WriteBuffer at its own advancing position, so the seam
  // sees and may fail every part. Without one, a single gathered write is made.
  if (TVTRFileSeam* seam = CurrentFileSeam()) {
    seam->BeforeGatheredWrite(file_name_, position, count);
    for (const iovec& part : parts) {
      WriteBuffer(part.iov_base, native_error, position, static_cast<int64_t>(part.iov_len));
      position += static_cast<int64_t>(part.iov_len);
    }
    return;
  }
  int error = EINVAL;
  if (position >= 0) {
    try {
      file_.WriteGatheredAt(parts, position);
      return;
    } catch (const EOSError& e) {
      error = e.ErrorCode();
    }
  }
  RaiseWriteFailure(native_error, position, count, error);
}

void TVTRDatabaseFile::RaiseWriteFailure(int32_t native_error, int64_t position, int64_t count, int error) const {
  throw EVTRException::CreateFmt(native_error,
                                 "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, "
                                 "FileSize = %d, ErrorCode:%d. ErrorMessage: %s",
                                 file_name_, position, count, position, SizeForMessage(), error,
                                 SysErrorMessage(error));
}

void TVTRDatabaseFile::SetSize(int64_t size) {
  CheckOpen("SetSize");
  TVTRFileSeam* seam = CurrentFileSeam();
  int error = seam ? seam->BeforeSetSize(file_name_, size) : 0;
  if (error == 0) {
    try {
      file_.SetSize(size);
      return;
    } catch (const EOSError& e) {
      error = e.ErrorCode();
    }
  }
  // A size change that failed left the size as it was. The one message of
  // a failed size change names a cut; a file that could not grow (a full
  // disk) is told as such, under the same code.
  bool growing = false;
  try {
    growing = size > file_.Size();
  } catch (const EOSError&) {
  }
  throw EVTRException::CreateFmt(
      30370,
      growing ? "Cannot Grow File '%s' to %d bytes. ErrorCode:%d. ErrorMessage: %s"
              : "Cannot Truncate File '%s' to %d bytes. ErrorCode:%d. ErrorMessage: %s",
      file_name_, size, error, SysErrorMessage(error));
}

int64_t TVTRDatabaseFile::GetSize() {
  CheckOpen("GetSize");
  try {
    return file_.Size();
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(30371,
                                   "Cannot Get File Size for file: '%s'. ErrorCode:%d. ErrorMessage: %s",
                                   file_name_, e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
}

void TVTRDatabaseFile::FlushFileBuffers() {
  CheckOpen("FlushFileBuffers");
  TVTRFileSeam* seam = CurrentFileSeam();
  int error = seam ? seam->BeforeFlush(file_name_) : 0;
  if (error == 0) {
    try {
      file_.Flush();
      return;
    } catch (const EOSError& e) {
      error = e.ErrorCode();
    }
  }
  throw EVTRException::CreateFmt(30379, "Cannot flush file buffers for file: '%s'. ErrorCode:%d. ErrorMessage: %s",
                                 file_name_, error, SysErrorMessage(error));
}

void TVTRDatabaseFile::StartWriteBack(int64_t position, int64_t count) {
  CheckOpen("StartWriteBack");
  if (TVTRFileSeam* seam = CurrentFileSeam()) seam->BeforeWriteBack(file_name_, position, count);
  // OS errors here are not translated and propagate as EOSError.
  file_.StartWriteBack(position, count);
}

bool TVTRDatabaseFile::LockByte(int64_t offset, int64_t length) {
  CheckOpen("LockByte");
  // A descriptor opened read-only takes a shared lock: it conflicts with
  // every writer's lock, and keeps writers off the byte while it holds it.
  const LockKind kind = IsWritable() ? LockKind::kExclusive : LockKind::kShared;
  try {
    if (const std::optional<bool> taken = TryLockPastSeam(offset, length, kind)) return *taken;
    locking_unsupported_ = true;
    // Where the file system shows the locks of others, a byte someone holds
    // is never granted.
    return file_.ProbeLockByOthers(offset, length) != RegionState::kLocked;
  } catch (const EOSError&) {
    return false;  // an invalid range, not a missing facility
  }
}

bool TVTRDatabaseFile::UnlockByte(int64_t offset, int64_t length) {
  CheckOpen("UnlockByte");
  // Without locking, the lock that is given back was never taken.
  return file_.Unlock(offset, length) || locking_unsupported_;
}

// nullopt means no locking facility, whether reported by the OS or simulated by the seam for this
// range; true is granted and false is a conflict.
std::optional<bool> TVTRDatabaseFile::TryLockPastSeam(int64_t offset, int64_t length, LockKind kind) {
  TVTRFileSeam* seam = CurrentFileSeam();
  if (seam != nullptr && seam->LockingUnavailable(file_name_, offset, length)) return std::nullopt;
  switch (file_.TryLock(offset, length, kind)) {
    case LockStatus::kGranted:
      return true;
    case LockStatus::kConflict:
      return false;
    case LockStatus::kUnavailable:
      break;
  }
  return std::nullopt;
}

bool TVTRDatabaseFile::IsRegionLocked(int64_t offset, int64_t length) {
  CheckOpen("IsRegionLocked");
  try {
    return file_.ProbeLock(offset, length) == RegionState::kLocked;
  } catch (const EOSError&) {
    // Failing to probe counts as locked, so a caller that waits for a free region does not proceed
    // on an invalid range.
    return true;  // an invalid range can never be locked by the caller either
  }
}

bool TVTRDatabaseFile::FindSignature(int64_t& base) {
  CheckOpen("FindSignature");
  std::vector<uint8_t> window(kSignatureWindow, 0);
  // Fast path: a signature at offset 0 needs only kSignatureRecord bytes read.
  if (ReadBuffer(window.data(), kSignatureRecord, 0) && IsSignatureRecord(window.data())) {
    base = 0;
    return true;
  }
  const int64_t size = GetSize();
  for (int64_t start = 0; start < size; start += kSignatureStep) {
    const int64_t length = std::min(kSignatureWindow, size - start);
    // Too few bytes remain for a whole record, so no later window can hold one either.
    if (length < kSignatureRecord) break;
    // A failed read ends the search as not found, even if later windows might hold the signature.
    if (!ReadBuffer(window.data(), length, start)) return false;
    const uint8_t* const first = window.data();
    const uint8_t* const last = first + (length - kSignatureRecord);  // the last offset whose record fits
    for (const uint8_t* p = first; p <= last; ++p) {
      // memchr jumps to the next byte equal to the signature's first byte; after a mismatch the
      // loop's ++p resumes the search one byte further on.
      p = static_cast<const uint8_t*>(
          std::memchr(p, kDatabaseSignature[0], static_cast<size_t>(last - p + 1)));
      if (p == nullptr) break;
      if (IsSignatureRecord(p)) {
        // The window offset plus the position within the window gives the signature's absolute
        // file offset.
        base = start + (p - first);
        return true;
      }
    }
  }
  return false;
}

// A file that is already gone is not an error; other failures are raised under the caller's native
// code.
void DeleteFileBesideDatabase(const std::string& name, int32_t native_error) {
  try {
    DeleteFileIfPresent(name);
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(native_error, "Cannot delete file: '%s'. ErrorCode:%d. ErrorMessage: %s", name,
                                   e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
}
