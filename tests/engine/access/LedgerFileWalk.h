#pragma once
// A walk of a ledger table (LedgerTable.h) through the bytes of its closed
// file, apart from the engine's own reading: it follows the layouts of
// doc/file-format.md from the places the table was given when it was made
// (its roots, counters file and owner never move), and reports what it finds
// wrong with the file's name and `where` in test failures.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/access/VTRLocalEngine.h"

// What never changes once a ledger table is made, read once through the engine.
struct LedgerPlaces {
  int32_t table_id = -1;
  int32_t counters_start = -1;   // first page of its counters file
  int32_t record_map_root = -1;  // root of its record-page map
  int32_t records_per_page = 0;
  int32_t record_size = 0;                                   // bytes of a stored record
  std::vector<std::pair<std::string, int32_t>> index_roots;  // by index name
};

LedgerPlaces PlacesOf(TVTRLocalSession& session, const std::string& table);

// Checks that the file is at a commit boundary (state 2) and that the table
// is whole: every page the record-page map lists is a record page of the
// table holding as many records as the map says, the counters file counts
// exactly the records stored, and each index names every stored record
// exactly once and nothing else (the unique one by its ID, in rising order).
// Answers the amount of each stored ID.
std::map<int32_t, int32_t> WalkLedgerFile(const std::string& file, const LedgerPlaces& places,
                                          const std::string& where);
