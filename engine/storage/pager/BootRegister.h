#pragma once
// TVTRBootRegister: the file "<database file name>-boots" beside a database,
// which names the boot of a system whose writers hold each boot marker of the
// database file (DatabaseFile.h), so that anyone can tell whether a writer of
// a given boot has the file open, though many boots share the folder (one per
// machine) and the markers are picked by a hash of the boot's identity.
//
// A marker's claim is the first record that names it. The writers of one boot
// hold one marker: the one whose claim names their boot, or else the first
// marker from FirstBootMarkerOf(boot) on that no other file object holds,
// whose claim is then written to name their boot before it is taken. Claims
// are made by one process at a time (under the header lock, or by the only
// opener) and never by one that cannot lock. So every holder of a marker is of
// the boot its claim names, and while anyone holds it, its claim stays: a boot
// runs a writer only where a claim names it at a marker another holds, read
// again after the marker was seen held. Two boots whose hashes agree hold two
// markers; the marker of a boot that stopped, taken by another, is claimed
// for that one. The register is never synced: what a power loss takes of
// its writes stood in the cache of the machine that lost its power, whose
// markers went with it, so whatever part the disk kept claims nothing held
// then, and the next claim of a marker writes over its first record (two
// records of one marker, as a disk that reorders writes may keep, are read
// by the first).
//
// Layout (doc/file-format.md, Boot register): records of kBootClaimSize
// bytes one after another, each a boot record (BootRecord.h) under the
// signature "VANTORBOOTMARKER" whose own field, at 84, is the i32 marker,
// 0 to kBootMarkerCount - 1.
//
// The file is opened for each use and closed after it, so that what another
// machine wrote under the header lock is read. Errors are engine errors
// naming the file; none leaves a marker held by a boot the register does not
// name there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/pager/DatabaseFile.h"

inline constexpr int32_t kBootClaimSize = 92;

std::string BootRegisterFileName(const std::string& database_file_name);
// The marker the writers of a boot try first: the 64-bit FNV-1a hash of its
// identity modulo kBootMarkerCount.
int32_t FirstBootMarkerOf(const std::string& boot);

class TVTRBootRegister {
 public:
  // `database`: the open database file whose markers the register names,
  // which outlives this object.
  TVTRBootRegister(std::string file_name, TVTRDatabaseFile& database)
      : file_name_(std::move(file_name)), database_(database) {}
  TVTRBootRegister(const TVTRBootRegister&) = delete;
  TVTRBootRegister& operator=(const TVTRBootRegister&) = delete;

  // By a writer of the database alone in claiming: the database file holds
  // the marker of the writers of its boot from now on. It holds none where
  // its boot has no identity, it cannot lock, or the register cannot be read
  // or written (errors are dropped): others then count its boot as stopped,
  // and it cannot tell whether other writers of its boot have the file open.
  // A file created with the permissions `permissions` answers.
  void Claim(const std::function<uint32_t()>& permissions);
  // Whether another file object that writes under `boot` has the database
  // open: kLocked only where a claim names the boot at a marker another
  // holds; kUnavailable where that cannot be told (for this object's own
  // boot: where its database file holds no marker); kFree for a boot without
  // an identity. Needs no header lock.
  RegionState WritersUnder(const std::string& boot);
  // Under the header lock: the file goes where no other file object holds a
  // boot marker.
  void RemoveUnlessHeld();
  void Remove();

 private:
  struct BootClaim {
    std::string Boot;
    int32_t Marker = 0;
    bool operator==(const BootClaim&) const = default;
  };
  // The records in order; nothing for a place that holds none.
  using Records = std::vector<std::optional<BootClaim>>;

  static Records RecordsOf(TVTRDatabaseFile& file);
  // The records of the file as it is now; nothing where it cannot be read.
  std::optional<Records> Read();
  // Whether the record at `place` is the first that names its marker.
  static bool IsClaimAt(const Records& records, size_t place);
  // The first marker from `marker` on that no other file object holds.
  std::optional<int32_t> FreeMarkerFrom(int32_t marker) const;
  // Where a claim of the marker is written: over its first record, else
  // over the first no record holds or whose marker nobody else holds, else
  // at the end.
  std::optional<size_t> PlaceForClaimOf(const Records& records, int32_t marker) const;
  void Hold(int32_t marker);

  std::string file_name_;
  TVTRDatabaseFile& database_;
  std::optional<int32_t> held_;  // the marker the database file holds
};
