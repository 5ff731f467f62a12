/*
 * Wraps a POSIX descriptor with positioned reads and writes that retry on EINTR and loop over
 * short transfers, growth that reserves disk space before writing, and byte-range locks that never
 * wait. Each OSFile records its device, inode and size at opening and takes its own key in the
 * process-wide ByteLockTable. Every lock call and every close runs under that table's mutex, so
 * the table and the kernel's open-file-description locks change together. Moves hand over the
 * descriptor and the key and leave the source closed.
 */
#include "platform/os/OSFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/os/ByteLockTable.h"
#include "platform/os/OSError.h"
#include "platform/rtl/Format.h"

namespace {

// Retries while a signal interrupts the open; mode 0666 matters only when O_CREAT creates the
// file, and the umask then narrows it.
int OpenDescriptor(const std::string& path, int flags) {
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Moves past `done` bytes of the parts from parts[first] on: first goes past
// the parts done with, and a part done in part continues where it stopped.
void UseUpParts(std::span<iovec> parts, size_t& first, size_t done) {
  while (first < parts.size() && done >= parts[first].iov_len) done -= parts[first++].iov_len;
  // Example: parts of 4, 8 and 8 bytes with first 0 and done 10 drop the 4-byte part (done 6,
  // first 1), then the second part starts 6 bytes in with 2 left.
  if (done > 0) {
    parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + done;
    parts[first].iov_len -= done;
  }
}

// Reserves [from, to) of the file; 0 or the error. A reservation that fails
// part-way (a full disk, or the byte-by-byte emulation of a file system
// without fallocate) is cut off again, so the file keeps its size.
int Reserve(int descriptor, int64_t from, int64_t to) {
  int error;
  do {
    // posix_fallocate returns its error instead of setting errno, so the loop tests the result
    // itself.
    error = ::posix_fallocate(descriptor, from, to - from);
  } while (error == EINTR);
  if (error != 0) {
    // Cutting back to from drops whatever part of the range was allocated; a failure of this cut
    // is not reported, so the fallocate error is the one returned.
    while (::ftruncate(descriptor, from) != 0 && errno == EINTR) {
    }
  }
  return error;
}

bool ValidRange(int64_t offset, int64_t length) {
  // Written as offset <= INT64_MAX - length so the check itself cannot overflow; a zero or
  // negative length is refused.
  return offset >= 0 && length > 0 && offset <= INT64_MAX - length;
}

struct flock LockRequest(short type, int64_t offset, int64_t length) {
  struct flock request {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = offset;
  request.l_len = length;
  return request;  // l_pid stays 0, as open-file-description locks require
}

// Returns errno rather than the result, so callers can tell a held range (EAGAIN, EACCES) from a
// descriptor or file system that cannot lock.
int SetLock(int descriptor, struct flock request) {
  int result;
  do {
    result = ::fcntl(descriptor, F_OFD_SETLK, &request);
  } while (result < 0 && errno == EINTR);
  return result < 0 ? errno : 0;
}

}  // namespace

OSFile::OSFile(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {
  struct stat info {};
  // A constructor that throws leaves no object whose destructor would close the descriptor, so it
  // is closed here; errno is saved first because close may change it.
  if (::fstat(descriptor_, &info) != 0) {
    const int error = errno;
    ::close(descriptor_);
    descriptor_ = -1;
    throw EOSError("Cannot examine file", path_, error);
  }
  device_ = info.st_dev;
  inode_ = info.st_ino;
  // The size at opening is the first lower bound for ReserveUpTo; a fresh key per object lets the
  // table tell apart two OSFiles of the same file.
  known_min_size_ = info.st_size;
  lock_owner_ = ByteLockTable::Instance().NewOwner();
}

OSFile OSFile::Create(const std::string& path) {
  const int descriptor = OpenDescriptor(path, O_RDWR | O_CREAT | O_TRUNC);
  if (descriptor < 0) throw EOSError("Cannot create file", path, errno);
  return OSFile(descriptor, path);
}

OSFile OSFile::Open(const std::string& path, OSFileAccess access) {
  const int descriptor = OpenDescriptor(path, access == OSFileAccess::kReadWrite ? O_RDWR : O_RDONLY);
  if (descriptor < 0) throw EOSError("Cannot open file", path, errno);
  return OSFile(descriptor, path);
}

OSFile OSFile::OpenOrCreate(const std::string& path, uint32_t permissions, bool& created) {
  for (;;) {
    // O_EXCL tells creation from existence, so permissions are set only on a file this call
    // created; fchmod sets them exactly, past the umask.
    int descriptor = OpenDescriptor(path, O_RDWR | O_CREAT | O_EXCL);
    if (descriptor >= 0) {
      // Built before fchmod so that a throwing fchmod still closes the descriptor.
      OSFile file(descriptor, path);
      if (::fchmod(descriptor, static_cast<mode_t>(permissions)) != 0)
        throw EOSError("Cannot set the permissions of file", path, errno);
      created = true;
      return file;
    }
    if (errno != EEXIST) throw EOSError("Cannot create file", path, errno);
    descriptor = OpenDescriptor(path, O_RDWR);
    if (descriptor >= 0) {
      created = false;
      return OSFile(descriptor, path);
    }
    // Deleted between the two calls: try to create it again.
    if (errno != ENOENT) throw EOSError("Cannot open file", path, errno);
  }
}

OSFile OSFile::Adopt(int descriptor, const std::string& path) {
  return OSFile(descriptor, path);
}

// The source keeps device, inode and size but gets descriptor -1 and key 0, so its destructor
// neither closes nor removes anything.
OSFile::OSFile(OSFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      device_(other.device_),
      inode_(other.inode_),
      lock_owner_(std::exchange(other.lock_owner_, 0)),
      known_min_size_(other.known_min_size_) {}

OSFile& OSFile::operator=(OSFile&& other) noexcept {
  if (this != &other) {
    // Releases this object's own descriptor and locks before taking over the other's.
    CloseDescriptor();
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
    lock_owner_ = std::exchange(other.lock_owner_, 0);
    known_min_size_ = other.known_min_size_;
  }
  return *this;
}

OSFile::~OSFile() {
  CloseDescriptor();
}

void OSFile::CloseDescriptor() noexcept {
  if (descriptor_ < 0) return;
  ByteLockTable& table = ByteLockTable::Instance();
  // The mutex spans close and RemoveOwner so no other thread's TryLock or Probe sees table entries
  // whose kernel locks are already gone.
  std::lock_guard guard(table.Mutex());
  // Closing the only descriptor of the open file description releases its
  // kernel locks; the table entries go in the same step.
  ::close(descriptor_);
  descriptor_ = -1;
  table.RemoveOwner(lock_owner_);
}

void OSFile::Close() {
  if (descriptor_ < 0) return;
  ByteLockTable& table = ByteLockTable::Instance();
  std::lock_guard guard(table.Mutex());
  const int result = ::close(descriptor_);
  const int error = errno;
  descriptor_ = -1;
  table.RemoveOwner(lock_owner_);
  // A failed close (EIO on a network file system) may mean lost writes; EINTR
  // still closed the descriptor on Linux.
  if (result != 0 && error != EINTR) throw EOSError("Cannot close file", path_, error);
}

size_t OSFile::ReadAt(void* buffer, size_t count, int64_t offset) {
  size_t done = 0;
  while (done < count) {
    // Each pread is capped at SSIZE_MAX and goes to offset + done, so a short read resumes where
    // it stopped; 0 means end of file and ends the loop early.
    const ssize_t n = ::pread(descriptor_, static_cast<char*>(buffer) + done,
                              std::min<size_t>(count - done, SSIZE_MAX), offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EOSError(Format("Cannot read %d bytes at %d from file", count, offset), path_, errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t OSFile::ReadScatteredAt(std::span<iovec> parts, int64_t offset) {
  size_t done = 0;
  size_t first = 0;
  while (first < parts.size()) {
    // At most IOV_MAX parts go into one preadv; UseUpParts then moves past what arrived, so the
    // next call starts at the first unfilled byte.
    const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
    const ssize_t n = ::preadv(descriptor_, parts.data() + first, count, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EOSError(Format("Cannot read %d parts at %d from file", parts.size(), offset), path_, errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
    UseUpParts(parts, first, static_cast<size_t>(n));
  }
  return done;
}

void OSFile::ReserveUpTo(int64_t end) {
  // Inside the known size no fstat is needed; only past it is the real size fetched.
  if (end <= known_min_size_) return;
  // Another process may have grown the file since this object last looked.
  known_min_size_ = Size();
  if (end <= known_min_size_) return;
  // Only the remainder is reserved: known 100, actual 120 and end 150 reserve [120, 150) and
  // record 150.
  const int error = Reserve(descriptor_, known_min_size_, end);
  if (error != 0)
    throw EOSError(Format("Cannot reserve %d bytes at %d in file", end - known_min_size_, known_min_size_), path_,
                   error);
  known_min_size_ = end;
}

void OSFile::WriteAt(const void* buffer, size_t count, int64_t offset) {
  // Returns before ReserveUpTo, so an empty write never examines or grows the file.
  if (count == 0) return;
  ReserveUpTo(offset + static_cast<int64_t>(count));
  size_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pwrite(descriptor_, static_cast<const char*>(buffer) + done,
                 std::min<size_t>(count - done, SSIZE_MAX), offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EOSError(Format("Cannot write %d bytes at %d to file", count, offset), path_, errno);
    }
    done += static_cast<size_t>(n);
  }
}

void OSFile::WriteGatheredAt(std::span<iovec> parts, int64_t offset) {
  size_t count = 0;
  for (const iovec& part : parts) count += part.iov_len;
  if (count == 0) return;
  ReserveUpTo(offset + static_cast<int64_t>(count));
  size_t done = 0;
  size_t first = 0;
  while (done < count) {
    const int n_parts = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
    const ssize_t n = ::pwritev(descriptor_, parts.data() + first, n_parts, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EOSError(Format("Cannot write %d parts at %d to file", parts.size(), offset), path_, errno);
    }
    done += static_cast<size_t>(n);
    UseUpParts(parts, first, static_cast<size_t>(n));
  }
}

int64_t OSFile::Size() const {
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) throw EOSError("Cannot get the size of file", path_, errno);
  return info.st_size;
}

uint32_t OSFile::Permissions() const {
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) throw EOSError("Cannot examine file", path_, errno);
  // Masks away the file type and the set-id and sticky bits, leaving the nine permission bits.
  return info.st_mode & 0777;
}

bool OSFile::IsNamedByItsPath() const {
  struct stat named {};
  if (::stat(path_.c_str(), &named) != 0) {
    if (errno == ENOENT) return false;
    throw EOSError("Cannot examine file", path_, errno);
  }
  // Compares the stat of the name with the device and inode recorded at opening; a missing name
  // answers false instead of throwing.
  return named.st_dev == device_ && named.st_ino == inode_;
}

void OSFile::SetSize(int64_t size) {
  if (size < 0) throw EOSError(Format("Cannot set size %d of file", size), path_, EINVAL);
  const int64_t current = Size();
  int error = 0;
  // Shrinking truncates; growing goes through Reserve so a full disk fails without changing the
  // size; an equal size only refreshes known_min_size_.
  if (size < current) {
    while (::ftruncate(descriptor_, size) != 0) {
      if (errno != EINTR) {
        error = errno;
        break;
      }
    }
  } else if (size > current) {
    error = Reserve(descriptor_, current, size);
  }
  if (error != 0) throw EOSError(Format("Cannot set size %d of file", size), path_, error);
  // The file is now exactly size long, so the lower bound may also drop after a truncation.
  known_min_size_ = size;
}

void OSFile::Flush() {
  while (::fdatasync(descriptor_) != 0) {
    if (errno != EINTR) throw EOSError("Cannot flush file", path_, errno);
  }
}

void OSFile::StartWriteBack(int64_t offset, int64_t length) noexcept {
  if (ValidRange(offset, length)) ::sync_file_range(descriptor_, offset, length, SYNC_FILE_RANGE_WRITE);
}

LockStatus OSFile::TryLock(int64_t offset, int64_t length, LockKind kind) {
  if (!ValidRange(offset, length))
    throw EOSError(Format("Cannot lock %d bytes at %d of file", length, offset), path_, EINVAL);
  ByteLockTable& table = ByteLockTable::Instance();
  const FileIdentity file{device_, inode_};
  std::lock_guard guard(table.Mutex());
  // The table is asked first because the kernel merges a second lock from the same open file
  // description instead of refusing it; the table answers for the ranges this process holds.
  if (table.Conflicts(file, lock_owner_, offset, offset + length, kind)) return LockStatus::kConflict;
  const int error =
      SetLock(descriptor_, LockRequest(kind == LockKind::kExclusive ? F_WRLCK : F_RDLCK, offset, length));
  // Any other error means this descriptor or file system cannot lock, such as an exclusive lock on
  // a read-only descriptor.
  if (error == EAGAIN || error == EACCES) return LockStatus::kConflict;
  if (error != 0) return LockStatus::kUnavailable;
  // Entered only after the kernel granted the range, still under the mutex, so the table and
  // kernel never disagree for other threads.
  table.Add({file, lock_owner_, offset, offset + length, kind});
  return LockStatus::kGranted;
}

bool OSFile::Unlock(int64_t offset, int64_t length) {
  if (!ValidRange(offset, length)) return false;
  ByteLockTable& table = ByteLockTable::Instance();
  std::lock_guard guard(table.Mutex());
  // A range the table does not list for this object is refused without touching the kernel.
  const std::optional<ByteLockTable::Range> held = table.Remove(lock_owner_, offset, offset + length);
  if (!held) return false;
  if (SetLock(descriptor_, LockRequest(F_UNLCK, offset, length)) != 0) {
    // The kernel still holds the range, so the table must keep saying so.
    table.Add(*held);
    return false;
  }
  return true;
}

RegionState OSFile::ProbeLock(int64_t offset, int64_t length) const {
  return Probe(offset, length, true);
}

RegionState OSFile::ProbeLockByOthers(int64_t offset, int64_t length) const {
  return Probe(offset, length, false);
}

RegionState OSFile::Probe(int64_t offset, int64_t length, bool include_own) const {
  if (!ValidRange(offset, length))
    throw EOSError(Format("Cannot probe %d bytes at %d of file", length, offset), path_, EINVAL);
  ByteLockTable& table = ByteLockTable::Instance();
  std::lock_guard guard(table.Mutex());
  // Without include_own, this object's key is passed so its ranges are left out; with it, 0 is
  // passed and they count as well.
  if (table.Overlaps({device_, inode_}, include_own ? 0 : lock_owner_, offset, offset + length))
    return RegionState::kLocked;
  // F_OFD_GETLK reports the locks of every other open file description,
  // including those of other processes; it never takes a lock.
  struct flock request = LockRequest(F_WRLCK, offset, length);
  if (::fcntl(descriptor_, F_OFD_GETLK, &request) != 0) return RegionState::kUnavailable;
  // The kernel rewrites l_type to F_UNLCK when no other description holds a conflicting lock;
  // asking about a write lock makes shared and exclusive locks both count.
  return request.l_type == F_UNLCK ? RegionState::kFree : RegionState::kLocked;
}
