// A SELECT reads its tables under read locks: it waits while another process
// writes a table, and gives up after its attempts holding no lock, as it does
// where another process holds the table directory at its first open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/access/Database.h"
#include "engine/storage/VTRDiskEngine.h"
#include "platform/os/RetryPolicy.h"
#include "tests/engine/sql/query/SelectFixture.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/common/TestSession.h"

namespace {

class TableLocks : public SelectTest {
 protected:
  TableLocks() {
    EXPECT_EQ(other_.Answer(), "ready");
    auto donate = Table("Donate");
    donate->Open();
    Add(*donate, {{1, "A", 10}});
    other_.Send("lock");
    EXPECT_EQ(other_.Answer(), "ok");
  }

  // Holds the write lock of Donate from the start.
  HelperProcess other_{VTR_TABLE_HELPER, {file_}};
};

TEST_F(TableLocks, ASelectWaitsForAWriterAndReadsWhenItIsDone) {
  ScopedRetryCaps caps({.max_tries = 5000, .max_delay_ms = 2});
  std::atomic<bool> done = false;
  std::vector<std::string> rows;
  std::thread reader([&] {
    rows = RowsFor("SELECT Donor FROM Donate");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done) << "the query went on while the table was locked";
  other_.Send("unlock");
  EXPECT_EQ(other_.Answer(), "ok");
  reader.join();
  EXPECT_EQ(rows, std::vector<std::string>{"A"});
}

// A writer's lock held from before the query stops the statement's read
// lock: that is the statement's lock failure, not a table that cannot be
// opened.
TEST_F(TableLocks, PastItsAttemptsASelectFailsAndHoldsNoLock) {
  ScopedRetryCaps caps({.max_tries = 3, .max_delay_ms = 1});
  EXPECT_EQ(OpenError("SELECT d.Donor, e.Amount FROM Donate d, Donate e WHERE d.ID = e.ID"),
            "Table is locked - Native error: 20225");
  other_.Send("unlock");
  EXPECT_EQ(other_.Answer(), "ok");
  other_.Send("lock");
  EXPECT_EQ(other_.Answer(), "ok") << "a read lock of the query was left behind";
}

// Another database object on the file stands for another process (their
// byte locks hold against each other) creating or dropping a table: the
// table directory it holds keeps this process's first open of a table
// waiting, and past the attempts the reader may try again.
TEST_F(SelectTest, PastItsAttemptsASelectKeptFromItsFirstOpenByTheTableDirectoryFailsAsLocked) {
  TVTRDiskDatabaseData other(file_);
  TestSession session;
  session.SessionID = kInvalidSessionID;
  session.MultiUser = true;
  other.ConnectSession(session);
  other.LockTableDirectory();
  {
    ScopedRetryCaps caps({.max_tries = 3, .max_delay_ms = 1});
    EXPECT_EQ(OpenError("SELECT Donor FROM Donate"), "Table is locked - Native error: 20225");
  }
  other.UnlockTableDirectory();
  EXPECT_EQ(OpenError("SELECT Donor FROM Donate"), "");
  other.DisconnectSession(session);
}

}  // namespace
