// Two or three worker processes (helpers/ledger_worker.cpp) write the same
// table, each its own IDs, committing on their own, with and without a flush,
// and in transactions. One of them is killed before each write of one of its
// commits, and half-way through each, while the others work beside it; the
// others then go on over the file the kill left. A walk of the file's bytes
// (LedgerFileWalk.h) must then find the table whole and exactly what the
// returned commits made, the cut commit all there or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/access/LedgerFileWalk.h"
#include "tests/engine/access/LedgerTable.h"
#include "tests/engine/access/WorkerLog.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The victim inserts IDs from 0 and is killed in its last insert's commit;
// every other writer changes IDs of its own, from kIDsApart times its number.
constexpr int32_t kVictimInserts = 3;
constexpr int32_t kIDsApart = 1000;
constexpr int32_t kKeysEach = 12;
constexpr int32_t kChangesPerBatch = 5;
constexpr int32_t kMaxWrites = 60;

struct Scenario {
  int32_t writers;
  bool flushed;  // the victim's commits: transactions with a flush, or automatic
};
const Scenario kScenarios[] = {{2, false}, {2, true}, {3, false}, {3, true}};

class KillBesideWritersOfOneTable : public ::testing::Test {
 protected:
  KillBesideWritersOfOneTable() {
    CreateLedgerDatabase(base_);
    auto session = LedgerSession(base_);
    session->SetConnected(true);
    places_ = PlacesOf(*session, kLedgerTables[0]);
  }

  // Kills the victim before (kill "crash-write") or half-way through
  // ("crash-cut") each write of its last commit, until that commit writes
  // less; answers the kills that cut the commit.
  int32_t KillAtEveryWrite(const Scenario& scenario, const std::string& how) {
    int32_t cut = 0;
    for (int32_t write = 1; write <= kMaxWrites; ++write) {
      if (!Round(scenario, how + "=" + std::to_string(kVictimInserts) + ":" + std::to_string(write)))
        return cut;
      ++cut;
    }
    ADD_FAILURE() << how << ": the commit never ran whole";
    return cut;
  }

 private:
  std::vector<std::string> Arguments(int32_t changes, std::vector<std::string> options) {
    std::vector<std::string> arguments{work_, std::to_string(++seed_), std::to_string(changes),
                                       std::to_string(kKeysEach), "table=0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
  }

  // One round on a copy of the empty file; true when the kill cut the victim's commit.
  bool Round(const Scenario& scenario, const std::string& kill) {
    const std::string where =
        std::to_string(scenario.writers) + " writers" + (scenario.flushed ? ", flushed" : "") + ", " + kill;
    std::filesystem::copy_file(base_, work_, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> victim_options{"patient", "insert=0:" + std::to_string(kVictimInserts), kill};
    if (scenario.flushed) victim_options.push_back("insert-flushed");
    HelperProcess victim(VTR_LEDGER_WORKER, Arguments(0, victim_options));
    std::vector<std::unique_ptr<HelperProcess>> others;
    for (int32_t i = 1; i < scenario.writers; ++i)
      others.push_back(std::make_unique<HelperProcess>(
          VTR_LEDGER_WORKER,
          Arguments(kChangesPerBatch, {"ids=" + std::to_string(i * kIDsApart), "batches=2"})));
    EXPECT_EQ(victim.Answer(), "ready") << where;
    for (auto& other : others) EXPECT_EQ(other->Answer(), "ready") << where;
    victim.Send("go");
    for (auto& other : others) other->Send("go");

    const LedgerState empty(kLedgerTables.size());
    const WorkerLog cut = ReadLog(victim, empty);
    victim.Kill();  // one whose commit ran whole dies idle
    LedgerState committed = cut.committed;
    for (auto& other : others) {
      WorkerLog log = ReadLog(*other, committed);
      // The second batch goes on over what the kill left.
      other->Send("go");
      log = ReadLog(*other, log.committed);
      EXPECT_FALSE(log.in_flight) << where << ": a writer stopped mid-commit";
      committed = log.committed;
      other->Wait();
    }

    const std::map<int32_t, int32_t> found = WalkLedgerFile(work_, places_, where);
    const bool all_or_nothing =
        found == committed[0] || (cut.in_flight && found == Applied(committed, *cut.in_flight)[0]);
    EXPECT_TRUE(all_or_nothing) << where << ": the table holds other records than the returned commits made";
    return cut.in_flight.has_value();
  }

  ScratchFolder folder_;
  const std::string base_ = folder_.File("empty.vtr");
  const std::string work_ = folder_.File("dat_temple.vtr");
  LedgerPlaces places_;
  int32_t seed_ = 0;
};

TEST_F(KillBesideWritersOfOneTable, AKillAtAnyWriteOfACommitLeavesTheOthersAWholeTable) {
  for (const Scenario& scenario : kScenarios) {
    for (const std::string how : {"crash-write", "crash-cut"}) {
      SCOPED_TRACE(std::to_string(scenario.writers) + " writers, " + how);
      // Enough writes cut for the kills to fall among the commit's pages.
      EXPECT_GT(KillAtEveryWrite(scenario, how), 4);
    }
  }
}

}  // namespace
