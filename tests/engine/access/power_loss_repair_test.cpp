// Changes made outside a transaction commit without a flush. A power loss on
// a disk that reorders writes may keep any part of such commits; the open
// after the machine started again asks for a repair, and the repair must
// leave a file that is whole: it opens without a repair, its tables and
// indexes agree, its header and maps agree, and every row holds what one of
// the commits gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/BootIdentity.h"
#include "tests/engine/access/ComponentFixture.h"
#include "tests/engine/access/LedgerChecks.h"
#include "tests/engine/storage/common/DiskHistory.h"
#include "tests/engine/storage/common/MapsCheck.h"

namespace {

constexpr int32_t kRows = 60;

class RepairAfterPowerLoss : public ComponentTest {
 protected:
  // The amounts each ID of the ledger held after some commit; an ID may be
  // absent after any of them.
  std::map<int32_t, std::set<int32_t>> amounts_;

  void Given(int32_t id, int32_t amount) { amounts_[id].insert(amount); }
};

TEST_F(RepairAfterPowerLoss, ARepairLeavesAFileThatUnflushedCommitsWereTornInWhole) {
  const std::string file = folder_.File("dat_temple.vtr");
  CreateLedgerDatabase(file);
  {
    auto session = LedgerSession(file);
    session->SetConnected(true);
    LedgerCursor ledger(*session, kLedgerTables[0]);
    session->StartTransaction();
    for (int32_t id = 0; id < kRows; ++id) {
      ASSERT_EQ(ledger.Insert({id, LedgerDonor(id, 100), 100}), 0);
      Given(id, 100);
    }
    session->Commit(true);
  }
  const std::vector<uint8_t> start = FileBytes(file);

  // Each change commits on its own, without a flush: updates that move rows
  // in the DONOR index, inserts past the last page and deletes.
  DiskCacheSeam seam(file);
  size_t before_close = 0;
  {
    auto session = LedgerSession(file);
    session->SetConnected(true);
    LedgerCursor ledger(*session, kLedgerTables[0]);
    ScopedFileSeam installed(seam);
    for (int32_t step = 1; step <= 8; ++step) {
      const int32_t id = step * 7 % kRows;
      ASSERT_TRUE(ledger.Find(id));
      ASSERT_EQ(ledger.Edit(), 0);
      ASSERT_EQ(ledger.Post(100 + step), 0);
      Given(id, 100 + step);
      ASSERT_EQ(ledger.Insert({kRows + step, LedgerDonor(kRows + step, step), step}), 0);
      Given(kRows + step, step);
      ASSERT_TRUE(ledger.Find(step * 5 % kRows + 1));
      ASSERT_EQ(ledger.Delete(), 0);
    }
    before_close = seam.events.size();
  }

  // The power goes before the close, the disk keeping every write since the
  // last flushes but the last write of one page of the database file: the
  // page stands as an earlier commit left it, beside the later commits' other
  // pages and headers.
  const std::vector<DiskEvent>& events = seam.events;
  std::vector<PowerCut> torn;
  for (const PowerCut& cut : ReorderedPowerCuts(events, before_close, before_close)) {
    const std::vector<size_t> unforced = UnforcedEvents(events, cut.end);
    if (cut.kept.size() + 1 != unforced.size()) continue;
    std::vector<size_t> dropped;
    std::set_difference(unforced.begin(), unforced.end(), cut.kept.begin(), cut.kept.end(),
                        std::back_inserter(dropped));
    const DiskEvent& lost = events[dropped.front()];
    const bool last_of_its_page = std::none_of(events.begin() + static_cast<ptrdiff_t>(dropped.front()) + 1,
                                               events.end(), [&](const DiskEvent& later) {
                                                 return later.file == DiskFile::kDatabase &&
                                                        later.kind == DiskEvent::kWrite &&
                                                        later.position == lost.position;
                                               });
    if (lost.file == DiskFile::kDatabase && lost.kind == DiskEvent::kWrite && last_of_its_page)
      torn.push_back(cut);
  }
  ASSERT_GE(torn.size(), 4u) << "too few pages written";

  const ScopedBootIdentity restarted("the boot after the power loss");
  for (const PowerCut& cut : torn) {
    SCOPED_TRACE("power lost before event " + std::to_string(cut.end) + ", a page's last write lost");
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      std::filesystem::remove(entry);
    WriteFileBytes(file, *OnDisk(start, seam.events, cut, DiskFile::kDatabase));
    for (const DiskFile beside : {DiskFile::kJournal, DiskFile::kUnflushedMark})
      if (const auto bytes = OnDisk({}, seam.events, cut, beside))
        WriteFileBytes(DiskFileName(file, beside), *bytes);

    bool asked = false;
    auto database = Database("d_ledger", file);
    database->OnNeedRepair = [&asked](TObject*, bool& do_repair) { asked = do_repair = true; };
    ASSERT_NO_THROW(database->Open());
    database->Close();
    EXPECT_TRUE(asked) << "no repair was asked";

    {
      auto session = LedgerSession(file);
      session->SetConnected(true);
      EXPECT_FALSE(session->NeedsRepair) << "the repaired file still asks for a repair";
      for (const std::string& table : kLedgerTables) {
        for (const auto& [id, row] : CheckedRows(*session, table)) {
          EXPECT_TRUE(amounts_[id].contains(row.amount)) << "ID " << id << " holds " << row.amount;
          EXPECT_EQ(row.donor, LedgerDonor(id, row.amount)) << "ID " << id;
        }
      }
    }
    ExpectHeaderAgreesWithMaps(file);
    if (HasFailure()) return;
  }
}

}  // namespace
