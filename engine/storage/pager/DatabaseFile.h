#pragma once
// TVTRDatabaseFile: the one file object through which every byte of a
// database is read, written and locked, with the engine's error messages.
//
// Locks are exclusive, never wait, and conflict inside the process too (see
// OSFile). Only a file system or a descriptor (one opened read-only) that
// cannot lock makes a failed lock or unlock count as success
// (LockingUnsupported); a lock held by anyone, this object included, always
// makes LockByte fail, as far as the file system lets it be seen.
//
// A descriptor opened read-only cannot take an exclusive lock: it takes a
// shared one, which keeps writers off the byte as long as it is held.
//
// Windows share modes are kept with marker locks far beyond any data: every
// opener holds a shared lock on the open marker, an exclusive opener an
// exclusive one, so an exclusive open fails while the file is open elsewhere
// and the other way round. Below them lie the boot markers, which the writers
// of a boot of a system hold as the boot register says (BootRegister.h), so
// that others can tell whether any writer of that boot (of that machine,
// while it runs) has the file open.
//
// The object takes no lock of its own: its owner serialises every call.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/os/OSFile.h"

enum TVTRFileAccessMode : uint8_t {
  famRead = 0,
  famReadWrite = 1,
};

// Boot markers lie far beyond any data, below the share markers.
inline constexpr int32_t kBootMarkerCount = 1 << 20;

enum TVTRFileShareMode : uint8_t {
  fsmExclusive = 0,  // shares nothing
  fsmDenyNone = 1,   // others may read and write
  fsmDenyWrite = 2,  // others may only read
};

class TVTRDatabaseFile {
 public:
  TVTRDatabaseFile() = default;
  TVTRDatabaseFile(const TVTRDatabaseFile&) = delete;
  TVTRDatabaseFile& operator=(const TVTRDatabaseFile&) = delete;
  // Closes an open file without reporting errors; CloseFile reports them.
  ~TVTRDatabaseFile() = default;

  // Replaces any file of that name (refused while it is open anywhere);
  // opened read-write and shared with nobody.
  void CreateFile(const std::string& name);
  // access_mode and share_mode take the stored numbers; others raise 30366 / 30367.
  void OpenFile(const std::string& name, int access_mode, int share_mode);
  // Opens a file beside a database (its journal) read-write, creating it with
  // exactly `permissions` when there is none; true when it was created. No
  // share markers: the database file's own keep the share modes.
  bool OpenOrCreateFile(const std::string& name, uint32_t permissions, int32_t native_error);
  void CloseFile();

  // Whether any database file object, of this process or another, has the
  // file of that name open. Takes no lock; false for a file that cannot be read.
  static bool IsOpenAnywhere(const std::string& name);
  // Forces the names in the folder of the file of that name to the disk, so
  // that a file created or renamed there stays so after a power loss; a
  // failure raises native_error.
  static void SyncFolderOf(const std::string& name, int32_t native_error);

  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& FileName() const { return file_name_; }
  TVTRFileAccessMode AccessMode() const { return access_mode_; }
  bool IsWritable() const { return access_mode_ == famReadWrite; }
  // Whether another file object, of this process or another, has the file
  // open with write access: kLocked if so, kUnavailable where the file
  // system cannot tell.
  RegionState OtherWriters() const;
  // The boot of the system this object was opened under (CurrentBootIdentity).
  const std::string& BootIdentity() const { return boot_identity_; }
  // Takes boot marker `marker` (0 to kBootMarkerCount - 1) shared until the
  // file closes: false where it is not granted or cannot be locked.
  bool HoldBootMarker(int32_t marker);
  // Whether another file object holds a boot marker of the `count` from
  // `marker` on: kUnavailable where the file system cannot tell.
  RegionState BootMarkerHolders(int32_t marker, int32_t count = 1) const;
  bool LockingUnsupported() const { return locking_unsupported_; }
  // Whether the open took every share marker it asked for: where it could
  // not, nothing shows who else has the file open, and an exclusive open
  // holds nobody off.
  bool ShareMarkersHeld() const { return share_markers_held_; }
  FileIdentity Identity() const { return file_.Identity(); }
  // The file's permission bits; raises native_error when they cannot be had.
  uint32_t Permissions(int32_t native_error);
  // Whether the name it was opened with still names this open file (not
  // deleted, renamed away or replaced); one that cannot be examined counts as
  // not named.
  bool IsNamedByItsFileName();

  // Reads count bytes at position; false on an I/O error. A read at or past
  // the end succeeds and leaves the rest of the buffer as it was.
  bool ReadBuffer(void* buffer, int64_t count, int64_t position);
  // Fills the parts one after another from position, in one system call
  // where it can (the parts are used up); false on an I/O error or when the
  // file ends before the last part is filled.
  bool ReadScattered(std::span<iovec> parts, int64_t position);
  // ReadBuffer, with the bytes past the end of the file read as zeros.
  bool ReadBufferZeroFilled(void* buffer, int64_t count, int64_t position);
  // ReadBuffer, once more on failure, then raises with native_error.
  void ReadBufferChecked(void* buffer, int32_t native_error, int64_t position, int64_t count);
  void WriteBuffer(const void* buffer, int32_t native_error, int64_t position, int64_t count);
  // WriteBuffer of the parts one after another from position, in one system
  // call where it can (the parts are used up); with a test seam installed,
  // each part is a write of its own. A failure may leave the parts before
  // the failing one written.
  void WriteGathered(std::span<iovec> parts, int32_t native_error, int64_t position);
  // Truncates, or extends with reserved space (a full disk fails here). A
  // failure raises 30370 and leaves the size as it was; its message says
  // whether the file could not be cut or could not grow.
  void SetSize(int64_t size);
  int64_t GetSize();
  // Forces written data to the disk.
  void FlushFileBuffers();
  // Starts the disk writing the bytes written to the range, without waiting
  // for them; a later flush waits for what is left and reports any failure.
  void StartWriteBack(int64_t position, int64_t count);

  bool LockByte(int64_t offset, int64_t length = 1);
  bool UnlockByte(int64_t offset, int64_t length = 1);
  // Whether anyone, this object included, holds a byte of the range. Takes no lock.
  bool IsByteLocked(int64_t offset) { return IsRegionLocked(offset, 1); }
  bool IsRegionLocked(int64_t offset, int64_t length);

  // The offset of the file header inside a larger file: 0 when the file
  // starts with it, else the first offset holding the signature followed by
  // the header size 76. False when there is none.
  bool FindSignature(int64_t& base);

 private:
  void CheckOpen(const char* operation) const;
  void CheckClosed(const char* operation) const;
  // A read past the test seam; raises EOSError. Answers the bytes read,
  // fewer than count at the end of the file.
  size_t ReadAt(void* buffer, int64_t count, int64_t position);
  // ReadAt; nothing for a bad count or position or an I/O error.
  std::optional<size_t> TryReadAt(void* buffer, int64_t count, int64_t position);
  bool TakeShareMarkers(TVTRFileAccessMode access, TVTRFileShareMode share);
  // One marker, past the test seam; an unavailable one counts as taken.
  bool TakeMarker(int64_t offset, LockKind kind);
  // A lock call past the test seam: granted or refused, or nothing where the
  // file system (or the seam, standing for one) keeps no byte locks.
  std::optional<bool> TryLockPastSeam(int64_t offset, int64_t length, LockKind kind);
  int64_t SizeForMessage() const;
  [[noreturn]] void RaiseWriteFailure(int32_t native_error, int64_t position, int64_t count, int error) const;

  std::string file_name_;
  TVTRFileAccessMode access_mode_ = famReadWrite;
  TVTRFileShareMode share_mode_ = fsmExclusive;
  OSFile file_;
  bool locking_unsupported_ = false;
  bool share_markers_held_ = false;
  std::string boot_identity_;
};

// Deletes the file `name` beside a database (its journal, its unflushed mark,
// its boot register) where it is there; a failure raises native_error.
void DeleteFileBesideDatabase(const std::string& name, int32_t native_error);
