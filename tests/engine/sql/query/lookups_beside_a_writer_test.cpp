// A look-up by key, its statement prepared anew each time, beside another
// process that writes the same table: each look-up shows what the other
// process committed before it, and checks the file's change counter once
// under the statement's read lock (its table's open reads no record), and
// once before its table's definitions are read from the file (the database
// component keeps no connection, so each look-up opens the file anew).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/storage/pager/FileSeam.h"
#include "platform/db/Params.h"
#include "tests/engine/sql/query/SelectFixture.h"
#include "tests/engine/storage/CounterReads.h"
#include "tests/engine/storage/HelperProcess.h"

namespace {

class LookUpsBesideAWriter : public SelectTest {
 protected:
  LookUpsBesideAWriter() {
    EXPECT_EQ(other_.Answer(), "ready");
    auto donate = Table("Donate");
    donate->Open();
    Add(*donate, {{1, "A", 10}, {2, "B", 20}});
  }

  std::vector<std::string> LookUp(int32_t id) {
    query_->Close();
    query_->SQL().SetText("SELECT * FROM Donate WHERE ID = :id");
    query_->ParamByName("id")->SetAsInteger(id);
    query_->Open();
    std::vector<std::string> rows = RowsOf(*query_);
    query_->Close();
    return rows;
  }

  HelperProcess other_{VTR_TABLE_HELPER, {file_}};
};

TEST_F(LookUpsBesideAWriter, EachLookUpShowsTheOtherProcessesCommitsAndChecksTheCounterOnceForItsReads) {
  struct Case {
    std::string other_writes;
    int32_t id;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"", 1, {"1|A|10"}},
      {"update 1 15", 1, {"1|A|15"}},
      {"insert 3 C 30", 3, {"3|C|30"}},
      {"update 3 35", 3, {"3|C|35"}},
      {"", 4, {}},
      {"insert 4 D 40", 4, {"4|D|40"}},
  };
  CounterReads reads(file_);
  const ScopedFileSeam installed(reads);
  for (const Case& c : cases) {
    if (!c.other_writes.empty()) {
      other_.Send(c.other_writes);
      ASSERT_EQ(other_.Answer(), "0") << c.other_writes;
    }
    reads.Take();
    EXPECT_EQ(LookUp(c.id), c.rows) << "after \"" << c.other_writes << "\"";
    EXPECT_EQ(reads.Take(), 2) << "look-up of " << c.id << " after \"" << c.other_writes << "\"";
  }
}

}  // namespace
