// A worker process (helpers/ledger_worker.cpp) inserts three rows, each its
// own commit, and is killed before one write of the third commit to the file
// or its journal, at every write in turn. A process that opened the file
// read-only before the kill cannot roll the cut commit back: until a writer
// has, its reads are refused as locked, and it never reads a row of the cut
// commit. A copy of the folder taken after the kill (to a backup disk, to
// another machine) rolls back whole, as the original does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/base/ResultCodes.h"
#include "engine/storage/pager/BootRegister.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/pager/JournalFormat.h"
#include "tests/engine/access/LedgerTable.h"
#include "tests/engine/access/WorkerLog.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr int32_t kInserts = 3;
constexpr int32_t kMaxWrites = 40;

// The amount of each ID of the ledger's first table.
using Rows = std::map<int32_t, int32_t>;

// The rows the reader's cursor finds, or nothing when its read is refused as locked.
std::optional<Rows> RowsOrRefusal(LedgerCursor& reader) {
  TVTRLocalCursor& cursor = reader.Cursor();
  cursor.First();
  Rows rows;
  TVTRGetRecordResult result = grOK;
  while ((result = cursor.GetRecord(fmNext)) == grOK) rows[reader.Current().id] = reader.Current().amount;
  if (result != grError) return rows;
  EXPECT_EQ(cursor.LastResult, kResultTableLocked);
  return std::nullopt;
}

// Opens and closes the file as a writer does, which rolls a commit cut short
// back; it needs no repair then.
void OpenToWrite(const std::string& file) {
  TVTRDiskPageManager writer;
  bool multi_user = true;
  bool needs_repair = false;
  bool read_only = false;
  writer.OpenDatabase(file, TVTRPassword{}, multi_user, false, needs_repair, read_only);
  EXPECT_FALSE(needs_repair);
}

// The file holds every returned commit and the cut one whole or not at all.
void ExpectAllOrNothing(const Rows& found, const WorkerLog& log) {
  const Rows& without = log.committed[0];
  const Rows with = Applied(log.committed, *log.in_flight)[0];
  EXPECT_TRUE(found == without || found == with) << "the file holds part of the cut commit";
}

class KilledCommit : public ::testing::Test {
 protected:
  KilledCommit() { CreateLedgerDatabase(empty_); }

  void FreshFile() {
    std::filesystem::copy_file(empty_, work_, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(JournalFileName(work_));
  }

  // Runs the worker on the file until it dies before write `write` of its
  // last commit, or that commit writes less and returns.
  WorkerLog KillWorkerAt(int32_t write) {
    HelperProcess worker(VTR_LEDGER_WORKER,
                         {work_, "1", "0", "1", "patient", "insert=0:" + std::to_string(kInserts),
                          "crash-write=" + std::to_string(kInserts) + ":" + std::to_string(write)});
    EXPECT_EQ(worker.Answer(), "ready");
    worker.Send("go");
    WorkerLog log = ReadLog(worker, LedgerState(kLedgerTables.size()));
    worker.Kill();
    return log;
  }

  ScratchFolder folder_;
  const std::string empty_ = folder_.File("empty.vtr");
  ScratchFolder work_folder_;
  const std::string work_ = work_folder_.File("dat_temple.vtr");
};

TEST_F(KilledCommit, AReadOnlyProcessIsRefusedOrReadsTheWholeFileNeverTheCutCommit) {
  int32_t cut = 0;
  int32_t refused = 0;
  for (int32_t write = 1; write <= kMaxWrites; ++write) {
    SCOPED_TRACE("killed before write " + std::to_string(write));
    FreshFile();
    auto session = LedgerSession(work_);
    session->ReadOnly = true;
    session->SetConnected(true);
    LedgerCursor reader(*session, kLedgerTables[0]);
    ASSERT_EQ(RowsOrRefusal(reader), Rows{});

    const WorkerLog log = KillWorkerAt(write);
    if (!log.in_flight) break;
    ++cut;
    const std::optional<Rows> before_rollback = RowsOrRefusal(reader);
    OpenToWrite(work_);
    const std::optional<Rows> whole = RowsOrRefusal(reader);
    ASSERT_TRUE(whole.has_value()) << "refused after the rollback";
    ExpectAllOrNothing(*whole, log);
    if (!before_rollback) {
      ++refused;
      continue;
    }
    EXPECT_EQ(*before_rollback, *whole) << "the reader read through the cut commit";
  }
  EXPECT_GT(cut, 4) << "too few writes cut the commit";
  EXPECT_GT(refused, 0) << "no kill left a commit for a writer to roll back";
}

TEST_F(KilledCommit, ACopyOfTheFolderRollsBackWholeAsTheOriginalDoes) {
  int32_t cut = 0;
  for (int32_t write = 1; write <= kMaxWrites; ++write) {
    SCOPED_TRACE("killed before write " + std::to_string(write));
    FreshFile();
    const WorkerLog log = KillWorkerAt(write);
    if (!log.in_flight) break;
    ++cut;
    ScratchFolder copy_folder;
    for (const std::string& file : work_folder_.Files())
      std::filesystem::copy_file(file, copy_folder.Path() / std::filesystem::path(file).filename());

    std::vector<Rows> found;
    for (const ScratchFolder* folder : {&work_folder_, &copy_folder}) {
      const std::string file = folder->File("dat_temple.vtr");
      auto session = LedgerSession(file);
      session->SetConnected(true);
      EXPECT_FALSE(session->NeedsRepair) << folder->Path();
      LedgerCursor cursor(*session, kLedgerTables[0]);
      const std::optional<Rows> rows = RowsOrRefusal(cursor);
      ASSERT_TRUE(rows.has_value()) << folder->Path();
      ExpectAllOrNothing(*rows, log);
      found.push_back(*rows);
      // Beside the file only the register of its open writer's boot marker.
      EXPECT_EQ(folder->Files(), (std::vector<std::string>{file, BootRegisterFileName(file)}))
          << "a journal stayed or was set aside";
    }
    EXPECT_EQ(found[1], found[0]) << "the copy differs from the original";
  }
  EXPECT_GT(cut, 4) << "too few writes cut the commit";
}

}  // namespace
