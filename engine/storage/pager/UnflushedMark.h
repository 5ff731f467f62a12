#pragma once
// TVTRUnflushedMark: the file "<database file name>-unflushed" beside a
// database, which says that commits not flushed to the disk (a change made
// outside a transaction commits without a flush) may stand in the file cache
// of a running system, and of which boot of which system: one record per
// boot. A power loss may keep any part of such a commit, in any order; a kill
// never loses what reached the cache. So an open that finds the record of a
// boot that no writer runs under any more knows that the file may hold a
// commit in part and asks for its repair; one that finds this boot's record
// with no other writer of this boot knows a process died and the cache kept
// every write. Machines that share the folder keep a record each: a flush
// makes only its own machine's cache durable.
//
// Layout (doc/file-format.md, Unflushed mark): records of
// kUnflushedMarkSize bytes one after another, each a boot record
// (BootRecord.h) under the signature "VANTORUNFLUSHED1", with no fields of
// its own.
//
// Anything else in a record (zeros, a torn write) is no record: a record is
// synced before the first write of the commits it stands for, and cleared
// only once a flush of the database made them durable, so a write of either
// that did not reach the disk whole stands for no commit the disk may hold in
// part. A file of one record is the layout of the first engine that kept it.
//
// Only holders of the database's header lock change the file. Errors
// are engine errors naming the file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

  // The boots whose records stand, each once; none without the file.
  std::vector<std::string> Read();
  // Sets the record of `boot` unless it stands, and syncs it; a file it
  // creates has the permissions `permissions` answers and its name synced
  // into its folder.
  void Set(const std::string& boot, const std::function<uint32_t()>& permissions);
  // Clears the record of `boot` where it stands and syncs that: a clear the
  // disk lost would ask for a needless repair after a power loss.
  void Clear(const std::string& boot);
  // Closes and deletes the file; where the deletion is lost, records cleared
  // before still stand for nothing.
  void Remove();
  void Close();

 private:
  void CloseUnlessNamed();
  // The boot of each record in the file, in order; empty for no record.
  std::vector<std::optional<std::string>> ReadRecords();

  std::string file_name_;
  bool writable_;
  TVTRDatabaseFile file_;
};
