// New pages at consecutive page numbers go to the file in runs, one write per
// run, both when they are written early and in the commit. The stored bytes
// must be those of the pages written one by one, and a kill at any page of a
// run, or half-way through one, must lose no committed value and leave no
// page in use twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/FileSystem.h"
#include "platform/os/Random.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/blob/BlobTestSupport.h"
#include "tests/engine/storage/common/DiskHistory.h"
#include "tests/engine/storage/common/MapsCheck.h"

namespace {

constexpr int32_t kPageSize = 4096;
constexpr int32_t kDataSize = kPageSize - 40;

// The BLOB values a commit leaves, by first page.
using StoredValues = std::map<int32_t, Bytes>;

// The road before runs: every new page with a write of its own.
class PageByPageManager : public TVTRDiskPageManager {
 public:
  void WriteNewPages(std::span<TVTRPage* const> pages) override { TVTRPageManager::WriteNewPages(pages); }
};

template <typename Manager = TVTRDiskPageManager>
std::unique_ptr<Manager> Open(const std::string& name, const TVTRPassword& password) {
  auto manager = std::make_unique<Manager>();
  bool multi_user = false;
  bool needs_repair = false;
  bool read_only = false;
  manager->OpenDatabase(name, password, multi_user, false, needs_repair, read_only);
  return manager;
}

int32_t Store(TVTRPageManager& manager, const Bytes& bytes) {
  return TVTRBlobPageSequence(manager, 0).Store(StoredValue(bytes));
}

// Whether the session reads every value back whole.
bool Holds(TVTRPageManager& manager, const StoredValues& values) {
  try {
    return std::all_of(values.begin(), values.end(), [&](const auto& value) {
      CachedBlobValue read;
      TVTRBlobPageSequence(manager, 0).Read(value.first, read);
      return BytesOf(read) == value.second;
    });
  } catch (const EVTRException&) {
    return false;
  }
}

// Sees the runs besides recording every event: where each began among the
// events and how many pages it held.
class RunSeam : public DiskCacheSeam {
 public:
  explicit RunSeam(const std::string& database) : DiskCacheSeam(database), database_(database) {}
  void BeforeGatheredWrite(const std::string& file, int64_t position, int64_t count) override {
    if (file == database_) runs.push_back({events.size(), count / kPageSize});
  }

  struct Run {
    size_t at = 0;
    int64_t pages = 0;
  };
  std::vector<Run> runs;

 private:
  std::string database_;
};

// Whether a run of at least `pages` pages began among events [from, to).
bool RunBetween(const RunSeam& seam, size_t from, size_t to, int64_t pages) {
  return std::any_of(seam.runs.begin(), seam.runs.end(),
                     [&](const RunSeam::Run& run) { return run.at >= from && run.at < to && run.pages >= pages; });
}

// Two transactions of values spanning many pages, with early writes past a
// bound of 16 pages: the first commits without a flush, the second deletes a
// value, stores two and commits with a flush.
void WriteValues(TVTRDiskPageManager& manager) {
  manager.SetEarlyWriteBound(16);
  const int32_t replaced = Store(manager, Noise(40 * kDataSize, 1));
  Store(manager, Noise(3 * kDataSize, 2));
  Store(manager, Noise(70 * kDataSize + 17, 3));
  manager.Commit(0, false);
  TVTRBlobPageSequence(manager, 0).Delete(replaced);
  Store(manager, Noise(25 * kDataSize, 4));
  Store(manager, Noise(kDataSize / 2, 5));
  manager.Commit(0, true);
}

// Whether the seam saw each run as its pages: one page-sized write after
// another at consecutive positions, so that a kill can stop at any of them.
bool RunsCameAsTheirPages(const RunSeam& seam) {
  return std::all_of(seam.runs.begin(), seam.runs.end(), [&](const RunSeam::Run& run) {
    for (int64_t i = 0; i < run.pages; ++i) {
      const size_t at = run.at + static_cast<size_t>(i);
      if (at >= seam.events.size()) return false;
      const DiskEvent& event = seam.events[at];
      if (event.kind != DiskEvent::kWrite || event.bytes.size() != kPageSize ||
          event.position != seam.events[run.at].position + i * kPageSize)
        return false;
    }
    return true;
  });
}

class PageRunWrites : public ::testing::Test {
 protected:
  // The bytes of a new file after WriteValues through a Manager, with the
  // seam installed when there is one. The same seed gives every file the
  // same password check, page versions and journal salts.
  template <typename Manager>
  std::vector<uint8_t> WrittenFile(const std::string& file, const TVTRPassword& password, TVTRFileSeam* seam) {
    const std::string name = folder_.File(file);
    DefaultRandom().Seed(26);
    TVTRDiskPageManager().CreateDatabase(name, password, kPageSize, 8);
    {
      auto manager = Open<Manager>(name, password);
      std::optional<ScopedFileSeam> installed;
      if (seam != nullptr) installed.emplace(*seam);
      WriteValues(*manager);
    }
    return FileBytes(name);
  }

  ScratchFolder folder_;
};

TEST_F(PageRunWrites, StoredBytesAreThoseOfPagesWrittenOneByOne) {
  struct Case {
    const char* name;
    TVTRPassword password;
  };
  const Case cases[] = {{"plain", TVTRPassword{}}, {"enciphered", TVTRPassword{"secret", 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const std::vector<uint8_t> page_by_page = WrittenFile<PageByPageManager>(name + "-pages.vtr", c.password, nullptr);
    const std::vector<uint8_t> in_runs = WrittenFile<TVTRDiskPageManager>(name + "-runs.vtr", c.password, nullptr);
    RunSeam seam(folder_.File(name + "-seen.vtr"));
    const std::vector<uint8_t> seen = WrittenFile<TVTRDiskPageManager>(name + "-seen.vtr", c.password, &seam);
    EXPECT_TRUE(page_by_page == in_runs) << "the runs stored other bytes";
    EXPECT_TRUE(page_by_page == seen) << "the runs split for the seam stored other bytes";
    EXPECT_TRUE(RunBetween(seam, 0, seam.events.size(), 8)) << "no run of new pages was written";
  }
}

TEST_F(PageRunWrites, AKillAtAnyPageOfARunOrHalfWayThroughOneLosesNoCommittedValue) {
  const std::string name = folder_.File("dat_temple.vtr");
  CreateDatabaseFile(name);
  std::vector<StoredValues> states(1);
  {
    auto manager = OpenDatabaseFile(name);
    const Bytes first = Noise(5 * kDataSize, 9);
    states[0][Store(*manager, first)] = first;
    manager->Commit(0);
  }
  const std::vector<uint8_t> start = FileBytes(name);
  RunSeam seam(name);
  std::vector<size_t> commit_started;
  std::vector<size_t> returned_at;
  {
    auto manager = OpenDatabaseFile(name);
    // BLOB pages go early a batch (half the bound) at a time: a batch of 16
    // leaves the commits runs of their own.
    manager->SetEarlyWriteBound(32);
    ScopedFileSeam installed(seam);
    StoredValues values = states.back();
    for (const uint32_t seed : {1u, 2u}) {
      const Bytes bytes = Noise(14 * kDataSize + seed, seed);
      values[Store(*manager, bytes)] = bytes;
    }
    commit_started.push_back(seam.events.size());
    manager->Commit(0, false);
    states.push_back(values);
    returned_at.push_back(seam.events.size());

    Store(*manager, Noise(20 * kDataSize, 3));
    manager->Rollback(0);
    TVTRBlobPageSequence(*manager, 0).Delete(values.begin()->first);
    values.erase(values.begin());
    const Bytes bytes = Noise(28 * kDataSize, 4);
    values[Store(*manager, bytes)] = bytes;
    commit_started.push_back(seam.events.size());
    manager->Commit(0, true);
    states.push_back(values);
    returned_at.push_back(seam.events.size());
  }
  ASSERT_TRUE(RunBetween(seam, 0, commit_started[0], 8)) << "no early write in runs";
  ASSERT_TRUE(RunBetween(seam, commit_started[0], returned_at[0], 8)) << "no commit write in runs";
  ASSERT_TRUE(RunBetween(seam, commit_started[1], returned_at[1], 8)) << "no flushed commit write in runs";
  ASSERT_TRUE(RunsCameAsTheirPages(seam));

  for (size_t end = 0; end <= seam.events.size(); ++end) {
    for (const bool cut : {false, true}) {
      const std::string where = (cut ? "write cut short at event " : "killed before event ") + std::to_string(end);
      const size_t returned = static_cast<size_t>(
          std::count_if(returned_at.begin(), returned_at.end(), [end](size_t at) { return at <= end; }));
      LeaveKilledFiles(name, start, seam.events, end, cut);
      {
        OpenResult result{};
        auto manager = OpenDatabaseFile(name, false, &result);
        ASSERT_FALSE(result.needs_repair) << where;
        const std::optional<size_t> found =
            HeldCommitState(states, returned, [&](const auto& state) { return Holds(*manager, state); });
        ASSERT_TRUE(found) << where << ": the values are of no commit from " << returned << " on";
        // A page handed out again while a value still lies on it spoils that value.
        const Bytes next = Noise(30 * kDataSize, 8);
        StoredValues after = states[*found];
        after[Store(*manager, next)] = next;
        ASSERT_TRUE(Holds(*manager, after)) << where << ": a new value took a page of a committed one";
        manager->Rollback(0);
      }
      ExpectHeaderAgreesWithMaps(name);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
