#pragma once
// Test support: a file seam (engine/storage/pager/FileSeam.h) that keeps
// every write, size change and flush of a database file, its journal and its
// unflushed mark in order, and the files rebuilt from it as a kill (every
// event before it) or a power loss leaves them: each file keeps every event up
// to its last flush before the loss, and a disk that reorders writes any
// choice of the later ones.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/pager/FileSeam.h"
#include "engine/storage/pager/JournalFormat.h"
#include "engine/storage/pager/UnflushedMark.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/storage/StorageFixtures.h"

// The files beside one another that a seam keeps the events of.
enum class DiskFile { kDatabase, kJournal, kUnflushedMark };

struct DiskEvent {
  enum Kind { kWrite, kSetSize, kFlush };
  DiskFile file = DiskFile::kDatabase;
  Kind kind = kWrite;
  int64_t position = 0;  // a write's position, a size change's size
  std::vector<uint8_t> bytes;
};

class DiskCacheSeam : public TVTRFileSeam {
 public:
  explicit DiskCacheSeam(const std::string& database)
      : database_(database), journal_(JournalFileName(database)), mark_(UnflushedMarkFileName(database)) {}

  int BeforeWrite(const std::string& file, int64_t position, const uint8_t* data, int64_t count) override {
    Record(file, {DiskFile::kDatabase, DiskEvent::kWrite, position, std::vector<uint8_t>(data, data + count)});
    return 0;
  }
  int BeforeSetSize(const std::string& file, int64_t size) override {
    Record(file, {DiskFile::kDatabase, DiskEvent::kSetSize, size, {}});
    return 0;
  }
  int BeforeFlush(const std::string& file) override {
    Record(file, {DiskFile::kDatabase, DiskEvent::kFlush, 0, {}});
    return 0;
  }

  std::vector<DiskEvent> events;

 private:
  void Record(const std::string& file, DiskEvent event) {
    if (file == journal_) {
      event.file = DiskFile::kJournal;
    } else if (file == mark_) {
      event.file = DiskFile::kUnflushedMark;
    } else if (file != database_) {
      return;
    }
    events.push_back(std::move(event));
  }

  std::string database_;
  std::string journal_;
  std::string mark_;
};

// The name of a file beside the database `database`.
inline std::string DiskFileName(const std::string& database, DiskFile file) {
  switch (file) {
    case DiskFile::kDatabase:
      return database;
    case DiskFile::kJournal:
      return JournalFileName(database);
    case DiskFile::kUnflushedMark:
      return UnflushedMarkFileName(database);
  }
  return database;
}

// The bytes of a write that a kill cuts short: up to the next boundary of a
// 4 KiB memory page, or half the write when it stays inside one.
inline size_t CutWriteLength(const DiskEvent& write) {
  constexpr int64_t kMemoryPage = 4096;
  const auto to_boundary = static_cast<size_t>(kMemoryPage - write.position % kMemoryPage);
  return to_boundary < write.bytes.size() ? to_boundary : write.bytes.size() / 2;
}

// Applies a size change, or the first `length` bytes of a write, to the bytes of its file.
inline void Apply(const DiskEvent& event, size_t length, std::vector<uint8_t>& bytes) {
  if (event.kind == DiskEvent::kSetSize) {
    bytes.resize(static_cast<size_t>(event.position));
    return;
  }
  const size_t end_of_write = static_cast<size_t>(event.position) + length;
  if (bytes.size() < end_of_write) bytes.resize(end_of_write);
  std::copy(event.bytes.begin(), event.bytes.begin() + static_cast<ptrdiff_t>(length), bytes.begin() + event.position);
}

// One file as the disk holds it after `count` events: `start` and every
// event of that file among them; with `cut_next`, also the part of event
// `count` that a kill cutting it short lets through, when it writes to that
// file. nullopt for a file beside the database that none of them wrote.
inline std::optional<std::vector<uint8_t>> Replayed(std::vector<uint8_t> start, const std::vector<DiskEvent>& events,
                                                    size_t count, DiskFile file, bool cut_next = false) {
  const size_t last = cut_next && count < events.size() ? count + 1 : count;
  const bool touched = std::any_of(events.begin(), events.begin() + static_cast<ptrdiff_t>(last),
                                   [file](const DiskEvent& event) { return event.file == file; });
  if (file != DiskFile::kDatabase && !touched) return std::nullopt;
  for (size_t i = 0; i < last; ++i) {
    const DiskEvent& event = events[i];
    if (event.file != file || event.kind == DiskEvent::kFlush) continue;
    Apply(event, i < count ? event.bytes.size() : CutWriteLength(event), start);
  }
  return start;
}

// The events of either file since that file's last flush before event
// `end`: a power loss there may keep any of them on a disk that reorders
// writes, and keeps none on one that keeps their order.
inline std::vector<size_t> UnforcedEvents(const std::vector<DiskEvent>& events, size_t end) {
  std::vector<size_t> unforced;
  for (size_t i = 0; i < end; ++i) {
    if (events[i].kind != DiskEvent::kFlush) {
      unforced.push_back(i);
      continue;
    }
    std::erase_if(unforced, [&](size_t j) { return events[j].file == events[i].file; });
  }
  return unforced;
}

// A power loss before event `end`, where the disk kept of the unforced
// events those in `kept` (in their order; none where it keeps the order of
// writes).
struct PowerCut {
  size_t end = 0;
  std::vector<size_t> kept;
};

// The power losses a disk that reorders writes is tried with, from event
// `from` to event `to` (the last event): just before each flush and after
// the last event, since a loss between two flushes leaves what a choice of
// the next one leaves; each with every choice of the unforced events, where
// they are five at most, and else with none, all, each one alone and all but
// each one.
inline std::vector<PowerCut> ReorderedPowerCuts(const std::vector<DiskEvent>& events, size_t from = 0,
                                                std::optional<size_t> to = std::nullopt) {
  constexpr size_t kEveryChoiceUpTo = 5;
  const size_t last = std::min(to.value_or(events.size()), events.size());
  std::vector<PowerCut> cuts;
  for (size_t end = from; end <= last; ++end) {
    if (end < last && events[end].kind != DiskEvent::kFlush) continue;
    const std::vector<size_t> unforced = UnforcedEvents(events, end);
    const size_t n = unforced.size();
    const auto choose = [&](auto keeps) {
      PowerCut cut{end, {}};
      for (size_t i = 0; i < n; ++i)
        if (keeps(i)) cut.kept.push_back(unforced[i]);
      cuts.push_back(std::move(cut));
    };
    if (n <= kEveryChoiceUpTo) {
      for (size_t mask = 0; mask < (size_t{1} << n); ++mask)
        choose([mask](size_t i) { return (mask >> i & 1) != 0; });
      continue;
    }
    choose([](size_t) { return false; });
    choose([](size_t) { return true; });
    for (size_t alone = 0; alone < n; ++alone) choose([alone](size_t i) { return i == alone; });
    for (size_t dropped = 0; dropped < n; ++dropped) choose([dropped](size_t i) { return i != dropped; });
  }
  return cuts;
}

// The power losses a disk that keeps the order of writes is tried with:
// before each event and after the last.
inline std::vector<PowerCut> InOrderPowerCuts(const std::vector<DiskEvent>& events) {
  std::vector<PowerCut> cuts;
  for (size_t end = 0; end <= events.size(); ++end) cuts.push_back({end, {}});
  return cuts;
}

// One file as the disk holds it after the power loss `cut`: `start`
// (nullopt: there was no such file) and every event of that file up to its
// last flush before the loss, and of its later events those the disk kept,
// in their order. nullopt for a file no kept event made.
inline std::optional<std::vector<uint8_t>> OnDisk(std::optional<std::vector<uint8_t>> start,
                                                  const std::vector<DiskEvent>& events, const PowerCut& cut,
                                                  DiskFile file) {
  const std::vector<size_t> unforced = UnforcedEvents(events, cut.end);
  const std::vector<size_t>& kept = cut.kept;
  for (size_t i = 0; i < cut.end; ++i) {
    const DiskEvent& event = events[i];
    if (event.file != file || event.kind == DiskEvent::kFlush) continue;
    if (std::binary_search(unforced.begin(), unforced.end(), i) &&
        !std::binary_search(kept.begin(), kept.end(), i))
      continue;
    Apply(event, event.bytes.size(), start ? *start : start.emplace());
  }
  return start;
}

// Leaves `database`, its journal and its unflushed mark as a kill before
// event `end` leaves them; with `cut`, a kill that cuts event `end` short.
inline void LeaveKilledFiles(const std::string& database, const std::vector<uint8_t>& start,
                             const std::vector<DiskEvent>& events, size_t end, bool cut = false) {
  WriteFileBytes(database, *Replayed(start, events, end, DiskFile::kDatabase, cut));
  for (const DiskFile file : {DiskFile::kJournal, DiskFile::kUnflushedMark}) {
    const std::string name = DiskFileName(database, file);
    DeleteFileIfPresent(name);
    if (const auto bytes = Replayed({}, events, end, file, cut)) WriteFileBytes(name, *bytes);
  }
}

// Which of the commit states `states[from]` and `states[from + 1]` (when
// there is one) `holds` finds in the file, the first first; nullopt for neither.
template <typename State, typename Holds>
std::optional<size_t> HeldCommitState(const std::vector<State>& states, size_t from, Holds holds) {
  for (size_t c = from; c <= std::min(from + 1, states.size() - 1); ++c)
    if (holds(states[c])) return c;
  return std::nullopt;
}
