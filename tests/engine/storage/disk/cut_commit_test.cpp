// A commit that a process which died cut short stands half written in the
// file until someone rolls it back. The first lock taken after it that keeps
// committers out of what it guards rolls it back before anything is read
// under it, so no process reads through it or builds a change on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/records/DiskRecordManager.h"
#include "platform/rtl/StringList.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/disk/DiskTableTestSupport.h"

namespace {

constexpr int64_t kPagesOffset = 380;
constexpr int32_t kPageSize = 4096;
constexpr int32_t kPageHeaderSize = 40;
constexpr size_t kStateOffset = 42;
// The record page's bitmap byte with two records, and as the cut commit leaves it.
constexpr uint8_t kTwoRecords = 0x03;
constexpr uint8_t kCutBitmap = 0x1F;

struct LockRoad {
  const char* what;
  std::function<void(TableProcess&, ProcessTableCursor&)> take;
};

std::vector<std::string> NamesRead(ProcessTableCursor& cursor) {
  std::vector<std::string> names;
  cursor.Bof = true;
  cursor.Eof = false;
  while (cursor.Fetch(fmNext) == grOK) names.push_back(cursor.Name());
  return names;
}

TEST(CutCommitUnderALock, TheFirstLockThatKeepsCommittersOutRollsItBackBeforeAnyRead) {
  const LockRoad roads[] = {
      {"a read",
       [](TableProcess&, ProcessTableCursor& cursor) {
         EXPECT_EQ(NamesRead(cursor), (std::vector<std::string>{"Somchai", "Malee"}));
       }},
      {"the write lock",
       [](TableProcess&, ProcessTableCursor& cursor) {
         ASSERT_TRUE(cursor.Table().LockTable(cursor.SessionID(), tltWrite, 1, 1));
         ASSERT_TRUE(cursor.Table().UnlockTable(cursor.SessionID(), tltWrite));
       }},
      {"the exclusive lock",
       [](TableProcess&, ProcessTableCursor& cursor) {
         ASSERT_TRUE(cursor.Table().LockTable(cursor.SessionID(), tltExclusive, 1, 1));
         ASSERT_TRUE(cursor.Table().UnlockTable(cursor.SessionID(), tltExclusive));
       }},
      {"another cursor's open",
       [](TableProcess& process, ProcessTableCursor&) {
         ProcessTableCursor other(process);
         other.Open();
       }},
      {"the table directory lock",
       [](TableProcess& process, ProcessTableCursor&) {
         process.database.LockTableDirectory();
         process.database.UnlockTableDirectory();
       }},
      {"the table names",
       [](TableProcess& process, ProcessTableCursor&) {
         TStringList names;
         process.database.GetTableNames(names);
         EXPECT_EQ(names.Count(), 1);
       }},
  };
  for (const LockRoad& road : roads) {
    SCOPED_TRACE(road.what);
    ScratchFolder folder;
    const std::string file = folder.File("temple.vtr");
    CreateCatalogueFile(file);
    TableProcess process(file, true);
    ProcessTableCursor cursor(process);
    cursor.Create();
    cursor.Open();
    ASSERT_TRUE(cursor.Insert("Somchai"));
    ASSERT_TRUE(cursor.Insert("Malee"));
    const int32_t page_no = cursor.Table().DiskRecords().GetLastPageNo(cursor.SessionID());
    const size_t bitmap = static_cast<size_t>(kPagesOffset + int64_t{page_no} * kPageSize + kPageHeaderSize);
    ASSERT_EQ(FileBytes(file)[bitmap], kTwoRecords);

    // Killed after its page write, before the header's state 2.
    HelperProcess victim(
        {file, "stop-commit", std::to_string(page_no), std::to_string(kCutBitmap), "4", "kill"});
    victim.Wait();
    ASSERT_EQ(FileBytes(file)[kStateOffset], 1);
    ASSERT_EQ(FileBytes(file)[bitmap], kCutBitmap);

    road.take(process, cursor);
    const std::vector<uint8_t> after = FileBytes(file);
    EXPECT_EQ(after[kStateOffset], 2) << "the cut commit still stands";
    EXPECT_EQ(after[bitmap], kTwoRecords);
    EXPECT_EQ(NamesRead(cursor), (std::vector<std::string>{"Somchai", "Malee"}));
  }
}

}  // namespace
