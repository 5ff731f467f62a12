#pragma once
// TVTRUnflushedMark: the file "<database file name>-unflushed" beside a
// database, which says that commits not flushed to the disk (a change made
// outside a transaction commits without a flush) may stand in the system's
// file cache, and under which boot of the system. A power loss may keep any
// part of such a commit, in any order; a kill never loses what reached the
// cache. So an open that finds the mark of another boot knows that the file
// may hold a commit in part and asks for its repair; one that finds this
// boot's mark knows a process died and the cache kept every write.
//
// Layout (doc/file-format.md, Unflushed mark), kUnflushedMarkSize bytes:
//
//   0  16  "VANTORUNFLUSHED1"
//   16  4  i32 n, the length of the boot's identity, 0 to 64
//   20 64  the identity's n bytes, zero after them
//   84  4  u32 checksum of bytes 0 to 83, seed 0 (JournalChecksum)
//
// Anything else (no file, zeros, a torn write) is no mark: a mark is synced
// before the first write of the commits it stands for, and cleared only once
// a flush of the database made them durable, so a write of either that did
// not reach the disk whole stands for no commit the disk may hold in part.
//
// Only holders of the database's header lock change the file. Errors
// are engine errors naming the file.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/storage/pager/DatabaseFile.h"

inline constexpr int32_t kUnflushedMarkSize = 88;

std::string UnflushedMarkFileName(const std::string& database_file_name);

class TVTRUnflushedMark {
 public:
  // `writable`: whether this process writes the database, and so the mark.
  TVTRUnflushedMark(std::string file_name, bool writable)
      : file_name_(std::move(file_name)), writable_(writable) {}
  TVTRUnflushedMark(const TVTRUnflushedMark&) = delete;
  TVTRUnflushedMark& operator=(const TVTRUnflushedMark&) = delete;

  enum class Found {
    kNone,       // no mark stands
    kThisBoot,   // it was set under the running boot
    kOtherBoot,  // it was set before the system last started
  };
  Found Read();
  // Sets the mark of the running boot and syncs it; a file it creates has
  // the permissions `permissions` answers and its name synced into its folder.
  void Set(const std::function<uint32_t()>& permissions);
  // Clears the mark and syncs that: a clear the disk lost would ask for a
  // needless repair after a power loss.
  void Clear();
  // Closes and deletes the file; where the deletion is lost, a mark cleared
  // before still stands for nothing.
  void Remove();
  void Close();

 private:
  void CloseUnlessNamed();

  std::string file_name_;
  bool writable_;
  TVTRDatabaseFile file_;
};
