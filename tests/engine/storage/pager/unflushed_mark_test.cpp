// The unflushed mark beside a database file, from the opens' side: which
// opens ask for a repair after commits that synced nothing, as the machine
// ran on (a kill), started again (a power loss or a shutdown) or runs beside
// another that shares the folder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/UnflushedMark.h"
#include "platform/os/BootIdentity.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/support/ScratchFolder.h"

namespace {

struct MarkCase {
  const char* name;
  bool second_writer_closes;  // between two unflushed commits of the first
  enum End { kKilled, kClosed, kLeftOpen } end;
  bool restarted;  // the next open runs under another boot
  bool read_only;
  bool repair;      // asked by the next open
  bool mark_stays;  // after it
};

class UnflushedMark : public ::testing::TestWithParam<MarkCase> {
 protected:
  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
  std::string mark_ = UnflushedMarkFileName(name_);
};

TEST_P(UnflushedMark, AnOpenAsksForARepairOnlyWhereThePowerMayHaveTornUnflushedCommits) {
  const MarkCase& c = GetParam();
  CreateDatabaseFile(name_);
  const ScopedBootIdentity first("the first boot");
  std::unique_ptr<TVTRDiskPageManager> writer;
  {
    writer = OpenDatabaseFile(name_, true);
    auto second = OpenDatabaseFile(name_, true);
    AddCommittedPage(*writer, 0, 1);
    // The mark stands for the first writer's commits after the second left.
    if (c.second_writer_closes) {
      second.reset();
      AddCommittedPage(*writer, 0, 2);
    }
    second.reset();
    if (c.end == MarkCase::kKilled) {
      ASSERT_TRUE(FileExists(mark_));
      const auto database = FileBytes(name_);
      const auto mark = FileBytes(mark_);
      writer.reset();
      WriteFileBytes(name_, database);
      WriteFileBytes(mark_, mark);
    } else if (c.end == MarkCase::kClosed) {
      writer.reset();
    }
  }
  std::optional<ScopedBootIdentity> restarted;
  if (c.restarted) restarted.emplace("the next boot");
  OpenResult opened{};
  auto next = OpenDatabaseFile(name_, true, &opened, c.read_only);
  EXPECT_EQ(opened.needs_repair, c.repair);
  EXPECT_EQ(FileExists(mark_), c.mark_stays);
  next.reset();
  // A repair asked by a writer stays asked once the mark is gone.
  OpenResult again{};
  OpenDatabaseFile(name_, true, &again, true);
  EXPECT_EQ(again.needs_repair, c.repair);
  EXPECT_EQ(FileBytes(name_).at(kDatabaseStateOffset), c.repair && !c.read_only ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Opens, UnflushedMark,
    ::testing::Values(
        MarkCase{"KilledThenRestarted", false, MarkCase::kKilled, true, false, true, false},
        MarkCase{"KilledThenRestartedReadOnly", false, MarkCase::kKilled, true, true, true, true},
        MarkCase{"KilledInTheSameBoot", false, MarkCase::kKilled, false, false, false, false},
        MarkCase{"ClosedThenRestarted", false, MarkCase::kClosed, true, false, false, false},
        MarkCase{"KilledAfterTheOtherWriterClosed", true, MarkCase::kKilled, true, false, true, false},
        MarkCase{"BesideAWriterOfAnotherMachine", false, MarkCase::kLeftOpen, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
