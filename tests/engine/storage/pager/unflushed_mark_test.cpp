// The unflushed mark beside a database file, from the opens' side: which
// opens ask for a repair after commits that synced nothing, as the machine
// ran on (a kill), started again (a power loss or a shutdown) or runs beside
// another that shares the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/storage/pager/BootRecord.h"
#include "engine/storage/pager/BootRegister.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/UnflushedMark.h"
#include "platform/os/BootIdentity.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A writer of the file on the machine whose boot is `boot`, multi-user;
// `opened` takes what the open says.
std::unique_ptr<TVTRDiskPageManager> OpenUnder(const std::string& boot, const std::string& name,
                                               OpenResult* opened = nullptr) {
  const ScopedBootIdentity machine(boot);
  return OpenDatabaseFile(name, true, opened);
}

// A database file in a folder of its own, and its unflushed mark.
class MarkedFile {
 protected:
  // The writer's process ends, the database file and the mark as they stand
  // (as a kill or a power loss leaves them: its close writes nothing).
  void EndWithTheFilesAsTheyStand(std::unique_ptr<TVTRDiskPageManager>& writer) {
    const auto database = FileBytes(name_);
    const auto mark = FileBytes(mark_);
    writer.reset();
    WriteFileBytes(name_, database);
    WriteFileBytes(mark_, mark);
  }

  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
  std::string mark_ = UnflushedMarkFileName(name_);
};

struct MarkCase {
  const char* name;
  bool second_writer_closes;  // between two unflushed commits of the first
  enum End { kKilled, kClosed, kLeftOpen } end;
  bool restarted;  // the next open runs under another boot
  bool read_only;
  bool repair;      // asked by the next open
  bool mark_stays;  // after it
};

class UnflushedMark : public ::testing::TestWithParam<MarkCase>, protected MarkedFile {};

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
      EndWithTheFilesAsTheyStand(writer);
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
class PowerCutMark : public ::testing::Test, protected MarkedFile {
 protected:
  // An unflushed commit under the boot before, the file and the mark left as
  // the power loss left them; the tests run under the boot after.
  PowerCutMark() {
    CreateDatabaseFile(name_);
    const ScopedBootIdentity before("the boot before the power loss");
    auto writer = OpenDatabaseFile(name_, true);
    AddCommittedPage(*writer, 0, 1);
    EndWithTheFilesAsTheyStand(writer);
  }

  // Asked by an open after every program closed.
  bool RepairAskedLater() {
    OpenResult later{};
    OpenDatabaseFile(name_, true, &later);
    return later.needs_repair;
  }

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
  auto one = OpenUnder("machine one", name);
  auto other = OpenUnder("machine two", name);
  AddCommittedPage(*one, 0, 1);
  const int32_t page_no = AddCommittedPage(*other, 0, 2);
  ChangePage(*other, 0, page_no, 3);
  other->Commit(0, true);
  // Machine one loses its power: its process is gone, its mark as it stood.
  const auto marked = FileBytes(mark);
  one.reset();
  WriteFileBytes(mark, marked);
  OpenResult opened{};
  OpenUnder("machine one, started again", name, &opened);
  EXPECT_TRUE(opened.needs_repair);
}

// A record of the boot register (BootRegister.h).
std::vector<uint8_t> ClaimRecord(const std::string& boot, int32_t marker) {
  std::vector<uint8_t> record(kBootClaimSize);
  StoreI32(record.data() + kBootRecordFieldsOffset, marker);
  SealBootRecord("VANTORBOOTMARKER", boot, record);
  return record;
}

// The register is never synced, and a power loss of the disk that holds it
// may keep any part of its writes in any order, so that two records name one
// marker: the first claims it. Here a machine's power went after its
// unflushed commit, and the register names it at a marker, but after the
// record of the machine whose writer holds that marker.
TEST_F(PowerCutMark, AMarkerIsOfTheBootItsFirstRecordNames) {
  const int32_t marker = FirstBootMarkerOf("the running machine");
  std::vector<uint8_t> register_bytes = ClaimRecord("the running machine", marker);
  const std::vector<uint8_t> stopped = ClaimRecord("the boot before the power loss", marker);
  register_bytes.insert(register_bytes.end(), stopped.begin(), stopped.end());
  WriteFileBytes(BootRegisterFileName(name_), register_bytes);
  TVTRDatabaseFile running_writer;
  running_writer.OpenFile(name_, famReadWrite, fsmDenyNone);
  ASSERT_TRUE(running_writer.HoldBootMarker(marker));
  OpenResult opened{};
  OpenDatabaseFile(name_, true, &opened);
  EXPECT_TRUE(opened.needs_repair);
}

// Two boot identities whose writers try one boot marker first.
std::pair<std::string, std::string> BootsOfOneFirstMarker() {
  std::unordered_map<int32_t, std::string> seen;
  for (int n = 0;; ++n) {
    std::string boot = "machine " + std::to_string(n);
    const auto [first, fresh] = seen.emplace(FirstBootMarkerOf(boot), boot);
    if (!fresh) return {first->second, boot};
  }
}

std::pair<std::string, std::string> TwoMachines(bool one_first_marker) {
  return one_first_marker ? BootsOfOneFirstMarker()
                          : std::pair<std::string, std::string>{"machine one", "machine two"};
}

// Two machines that share the folder each have a writer open; one commits
// without a flush, and then loses its power or runs on. A third machine's
// open asks for the repair exactly where the power went, also where the two
// boots' writers try one marker first: a boot counts as running only where
// its own writers hold the marker claimed for it.
struct TwoMachinesCase {
  const char* name;
  bool one_first_marker;
  bool first_commits;  // the machine that opened first, else the second
  bool power_lost;     // of the committing machine
};

class MachinesOfOneFolder : public ::testing::TestWithParam<TwoMachinesCase>, protected MarkedFile {};

TEST_P(MachinesOfOneFolder, AnOpenAsksForTheRepairExactlyWhereAMachineLostItsPower) {
  const TwoMachinesCase& c = GetParam();
  const auto [first_boot, second_boot] = TwoMachines(c.one_first_marker);
  CreateDatabaseFile(name_);
  auto first = OpenUnder(first_boot, name_);
  auto second = OpenUnder(second_boot, name_);
  std::unique_ptr<TVTRDiskPageManager>& committer = c.first_commits ? first : second;
  AddCommittedPage(*committer, 0, 1);
  if (c.power_lost) EndWithTheFilesAsTheyStand(committer);
  OpenResult opened{};
  OpenUnder("a third machine", name_, &opened);
  EXPECT_EQ(opened.needs_repair, c.power_lost);
}

INSTANTIATE_TEST_SUITE_P(
    TwoBoots, MachinesOfOneFolder,
    ::testing::Values(TwoMachinesCase{"OneFirstMarkerTheFirstLosesItsPower", true, true, true},
                      TwoMachinesCase{"OneFirstMarkerTheSecondLosesItsPower", true, false, true},
                      TwoMachinesCase{"OneFirstMarkerTheFirstRunsOn", true, true, false},
                      TwoMachinesCase{"OneFirstMarkerTheSecondRunsOn", true, false, false},
                      TwoMachinesCase{"UnrelatedTheFirstLosesItsPower", false, true, true},
                      TwoMachinesCase{"UnrelatedTheSecondLosesItsPower", false, false, true},
                      TwoMachinesCase{"UnrelatedTheFirstRunsOn", false, true, false},
                      TwoMachinesCase{"UnrelatedTheSecondRunsOn", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same with the machines' writers in two processes, whose boots' writers
// try one marker first: the other process commits without a flush, and is
// killed (its machine stopped) or runs on, having opened the file before this
// one's writer or after it.
TEST(MachinesOfOneFolderInTwoProcesses, AnOpenAsksForTheRepairExactlyWhereTheOtherMachineStopped) {
  const auto [this_boot, other_boot] = BootsOfOneFirstMarker();
  for (const bool other_opens_first : {true, false}) {
    for (const bool other_stops : {true, false}) {
      SCOPED_TRACE(std::string(other_opens_first ? "the other opened first" : "this one opened first") +
                   (other_stops ? ", the other stopped" : ", the other runs on"));
      ScratchFolder folder;
      const std::string name = folder.File("dat_temple.vtr");
      CreateDatabaseFile(name);
      int go[2];
      int done[2];
      ASSERT_EQ(::pipe(go), 0);
      ASSERT_EQ(::pipe(done), 0);
      const pid_t other = ::fork();
      if (other == 0) {
        ::close(go[1]);
        ::close(done[0]);
        char byte = 0;
        (void)::read(go[0], &byte, 1);
        char answer = 'e';
        try {
          auto manager = OpenUnder(other_boot, name);
          AddCommittedPage(*manager, 0, 1);
          answer = 'c';
          (void)::write(done[1], &answer, 1);
          (void)::read(go[0], &byte, 1);  // returns once the test closes its end
        } catch (...) {
          (void)::write(done[1], &answer, 1);
        }
        ::_exit(0);
      }
      ::close(go[0]);
      ::close(done[1]);
      const auto let_the_other_commit = [&] {
        const char byte = 'g';
        EXPECT_EQ(::write(go[1], &byte, 1), 1);
        char answer = 0;
        EXPECT_EQ(::read(done[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'c') << "the other process failed";
      };
      if (other_opens_first) let_the_other_commit();
      auto writer = OpenUnder(this_boot, name);
      if (!other_opens_first) let_the_other_commit();
      if (other_stops) {
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
      }
      OpenResult opened{};
      OpenUnder("a third machine", name, &opened);
      EXPECT_EQ(opened.needs_repair, other_stops);
      ::close(go[1]);
      ::close(done[0]);
      if (!other_stops) ::waitpid(other, nullptr, 0);
    }
  }
}

}  // namespace
