// The unflushed mark beside a database file, from the opens' side: which
// opens ask for a repair after commits that synced nothing, as the machine
// ran on (a kill), started again (a power loss or a shutdown) or runs beside
// another that shares the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// After a power loss, programs of the next boot that open the file together.
class PowerCutMark : public ::testing::Test {
 protected:
  // An unflushed commit under the boot before, the file and the mark left as
  // the power loss left them; the tests run under the boot after.
  PowerCutMark() {
    CreateDatabaseFile(name_);
    const ScopedBootIdentity before("the boot before the power loss");
    auto writer = OpenDatabaseFile(name_, true);
    AddCommittedPage(*writer, 0, 1);
    const auto database = FileBytes(name_);
    const auto mark = FileBytes(mark_);
    writer.reset();
    WriteFileBytes(name_, database);
    WriteFileBytes(mark_, mark);
  }

  // Asked by an open after every program closed.
  bool RepairAskedLater() {
    OpenResult later{};
    OpenDatabaseFile(name_, true, &later);
    return later.needs_repair;
  }

  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
  std::string mark_ = UnflushedMarkFileName(name_);
  ScopedBootIdentity after_{"the boot after the power loss"};
};

// The second program has opened the file (its file object stands for it) but
// not yet reached its recovery while the first opens: a writer of this boot
// is never taken for one of the boot before, and the repair asked stays asked
// through the next unflushed commit and the closes.
TEST_F(PowerCutMark, TwoProgramsOpeningTogetherBothAskForTheRepair) {
  TVTRDatabaseFile second_program;
  second_program.OpenFile(name_, famReadWrite, fsmDenyNone);
  OpenResult first_opened{};
  auto first = OpenDatabaseFile(name_, true, &first_opened);
  EXPECT_TRUE(first_opened.needs_repair);
  second_program.CloseFile();
  OpenResult second_opened{};
  auto second = OpenDatabaseFile(name_, true, &second_opened);
  EXPECT_TRUE(second_opened.needs_repair);
  AddCommittedPage(*second, 0, 2);
  first.reset();
  second.reset();
  EXPECT_TRUE(RepairAskedLater());
}

// The same with two processes released at once, again and again.
TEST_F(PowerCutMark, TwoProcessesOpeningAtOnceBothAskForTheRepair) {
  const auto database = FileBytes(name_);
  const auto mark = FileBytes(mark_);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    WriteFileBytes(name_, database);
    WriteFileBytes(mark_, mark);
    int release[2];
    int answers[2];
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(answers), 0);
    pid_t programs[2];
    for (pid_t& pid : programs) {
      pid = ::fork();
      if (pid != 0) continue;
      ::close(release[1]);
      char byte = 0;
      (void)::read(release[0], &byte, 1);  // returns once the test closes its end
      char asked = 'e';
      try {
        OpenResult opened{};
        auto manager = OpenDatabaseFile(name_, true, &opened);
        asked = opened.needs_repair ? 'r' : 'n';
        AddCommittedPage(*manager, 0, 2);
      } catch (...) {
      }
      (void)::write(answers[1], &asked, 1);
      ::_exit(0);
    }
    ::close(release[0]);
    ::close(answers[1]);
    ::close(release[1]);
    for (int program = 0; program < 2; ++program) {
      char asked = 0;
      EXPECT_EQ(::read(answers[0], &asked, 1), 1);
      EXPECT_EQ(asked, 'r') << "a program did not ask for the repair";
    }
    ::close(answers[0]);
    for (const pid_t pid : programs) ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(RepairAskedLater());
    if (HasFailure()) return;
  }
}

// Two machines share the folder, each with its own cache, its own boot and
// its own mark: one's commits never write over the other's mark, nor does one's
// flush clear it, since it made nothing of the other's cache durable. A power
// loss of one is asked about by its next open, while the other works on.
TEST(UnflushedMarkOfTwoMachines, APowerLossOfOneIsAskedAboutWhateverTheOtherCommitted) {
  ScratchFolder folder;
  const std::string name = folder.File("dat_temple.vtr");
  const std::string mark = UnflushedMarkFileName(name);
  CreateDatabaseFile(name);
  std::unique_ptr<TVTRDiskPageManager> one;
  std::unique_ptr<TVTRDiskPageManager> other;
  {
    const ScopedBootIdentity machine("machine one");
    one = OpenDatabaseFile(name, true);
  }
  {
    const ScopedBootIdentity machine("machine two");
    other = OpenDatabaseFile(name, true);
  }
  AddCommittedPage(*one, 0, 1);
  const int32_t page_no = AddCommittedPage(*other, 0, 2);
  ChangePage(*other, 0, page_no, 3);
  other->Commit(0, true);
  // Machine one loses its power: its process is gone, its mark as it stood.
  const auto marked = FileBytes(mark);
  one.reset();
  WriteFileBytes(mark, marked);
  OpenResult opened{};
  {
    const ScopedBootIdentity machine("machine one, started again");
    OpenDatabaseFile(name, true, &opened);
  }
  EXPECT_TRUE(opened.needs_repair);
}

}  // namespace
