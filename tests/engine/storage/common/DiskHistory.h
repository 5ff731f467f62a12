#pragma once
// Test support: a file seam (engine/storage/pager/FileSeam.h) that keeps
// every write, size change and flush of a database file and its journal in
// order, and the files rebuilt from it as a kill (every event before it) or
// a power loss (every event up to the last flush before it) leaves them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/pager/FileSeam.h"
#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/storage/StorageFixtures.h"

struct DiskEvent {
  enum Kind { kWrite, kSetSize, kFlush };
  bool journal = false;  // else the database file
  Kind kind = kWrite;
  int64_t position = 0;  // a write's position, a size change's size
  std::vector<uint8_t> bytes;
};

class DiskCacheSeam : public TVTRFileSeam {
 public:
  explicit DiskCacheSeam(const std::string& database)
      : database_(database), journal_(JournalFileName(database)) {}

  int BeforeWrite(const std::string& file, int64_t position, const uint8_t* data, int64_t count) override {
    Record(file, {false, DiskEvent::kWrite, position, std::vector<uint8_t>(data, data + count)});
    return 0;
  }
  int BeforeSetSize(const std::string& file, int64_t size) override {
    Record(file, {false, DiskEvent::kSetSize, size, {}});
    return 0;
  }
  int BeforeFlush(const std::string& file) override {
    Record(file, {false, DiskEvent::kFlush, 0, {}});
    return 0;
  }

  std::vector<DiskEvent> events;

 private:
  void Record(const std::string& file, DiskEvent event) {
    if (file != database_ && file != journal_) return;
    event.journal = file == journal_;
    events.push_back(std::move(event));
  }

  std::string database_;
  std::string journal_;
};

// The bytes of a write that a kill cuts short: up to the next boundary of a
// 4 KiB memory page, or half the write when it stays inside one.
inline size_t CutWriteLength(const DiskEvent& write) {
  constexpr int64_t kMemoryPage = 4096;
  const auto to_boundary = static_cast<size_t>(kMemoryPage - write.position % kMemoryPage);
  return to_boundary < write.bytes.size() ? to_boundary : write.bytes.size() / 2;
}

// One file as the disk holds it after `count` events: `start` and every
// event of that file among them; with `cut_next`, also the part of event
// `count` that a kill cutting it short lets through, when it writes to that
// file. nullopt for a journal none of them wrote.
inline std::optional<std::vector<uint8_t>> Replayed(std::vector<uint8_t> start, const std::vector<DiskEvent>& events,
                                                    size_t count, bool journal, bool cut_next = false) {
  const size_t last = cut_next && count < events.size() ? count + 1 : count;
  const bool touched = std::any_of(events.begin(), events.begin() + static_cast<ptrdiff_t>(last),
                                   [journal](const DiskEvent& event) { return event.journal == journal; });
  if (journal && !touched) return std::nullopt;
  for (size_t i = 0; i < last; ++i) {
    const DiskEvent& event = events[i];
    if (event.journal != journal) continue;
    if (event.kind == DiskEvent::kSetSize) start.resize(static_cast<size_t>(event.position));
    if (event.kind != DiskEvent::kWrite) continue;
    const size_t length = i < count ? event.bytes.size() : CutWriteLength(event);
    const size_t end_of_write = static_cast<size_t>(event.position) + length;
    if (start.size() < end_of_write) start.resize(end_of_write);
    std::copy(event.bytes.begin(), event.bytes.begin() + static_cast<ptrdiff_t>(length), start.begin() + event.position);
  }
  return start;
}

// One file as the disk holds it after the power went before event `end`:
// `start` and every event of that file up to its last flush before `end`.
// nullopt for a journal that never reached the disk.
inline std::optional<std::vector<uint8_t>> OnDisk(std::vector<uint8_t> start, const std::vector<DiskEvent>& events,
                                                  size_t end, bool journal) {
  size_t forced = 0;
  for (size_t i = 0; i < end; ++i)
    if (events[i].journal == journal && events[i].kind == DiskEvent::kFlush) forced = i + 1;
  if (journal && forced == 0) return std::nullopt;
  return Replayed(std::move(start), events, forced, journal);
}

// Leaves `database` and its journal as a kill before event `end` leaves
// them; with `cut`, a kill that cuts event `end` short.
inline void LeaveKilledFiles(const std::string& database, const std::vector<uint8_t>& start,
                             const std::vector<DiskEvent>& events, size_t end, bool cut = false) {
  WriteFileBytes(database, *Replayed(start, events, end, false, cut));
  const std::string journal_name = JournalFileName(database);
  DeleteFileIfPresent(journal_name);
  if (const auto journal = Replayed({}, events, end, true, cut)) WriteFileBytes(journal_name, *journal);
}

// Which of the commit states `states[from]` and `states[from + 1]` (when
// there is one) `holds` finds in the file, the first first; nullopt for neither.
template <typename State, typename Holds>
std::optional<size_t> HeldCommitState(const std::vector<State>& states, size_t from, Holds holds) {
  for (size_t c = from; c <= std::min(from + 1, states.size() - 1); ++c)
    if (holds(states[c])) return c;
  return std::nullopt;
}
