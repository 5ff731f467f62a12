// A commit that a process which died cut short stands half written in the
// file until someone rolls it back. The first lock taken after it that keeps
// committers out of a table rolls it back before anything is read under it,
// and so does the first read of the table list or of a table's definitions
// that meets a page the cut commit wrote: no process reads through it or
// builds a change on it.
#include <errno.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/pager/FileSeam.h"
#include "engine/storage/records/DiskRecordManager.h"
#include "engine/storage/system/SystemDirectory.h"
#include "platform/os/OSError.h"
#include "platform/rtl/StringList.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/disk/DiskTableTestSupport.h"

namespace {

constexpr int64_t kPagesOffset = 380;
constexpr int32_t kPageSize = 4096;
constexpr int32_t kPageHeaderSize = 40;
constexpr size_t kStateOffset = 42;
constexpr int64_t kCounterOffset = 38;
constexpr int64_t kCounterAndStateBytes = 5;
// What the cut commit writes into the first byte of the page's data.
constexpr uint8_t kCutByte = 0x1F;

size_t FirstDataByte(int32_t page_no) {
  return static_cast<size_t>(kPagesOffset + int64_t{page_no} * kPageSize + kPageHeaderSize);
}

std::vector<std::string> NamesRead(ProcessTableCursor& cursor) {
  std::vector<std::string> names;
  cursor.Bof = true;
  cursor.Eof = false;
  while (cursor.Fetch(fmNext) == grOK) names.push_back(cursor.Name());
  return names;
}

const std::vector<std::string> kStored = {"Somchai", "Malee"};

// The name of a new catalogue file in the folder.
std::string NewCatalogue(const ScratchFolder& folder) {
  const std::string file = folder.File("temple.vtr");
  CreateCatalogueFile(file);
  return file;
}

// Creates GIFTS and DONATION, stores kStored in DONATION and leaves `donation` open on it.
void CreateTables(TableProcess& process, ProcessTableCursor& donation) {
  ProcessTableCursor(process, "GIFTS").Create();
  donation.Create();
  donation.Open();
  for (const std::string& name : kStored) ASSERT_TRUE(donation.Insert(name));
}

struct Road {
  const char* what;
  // The page the cut commit changes: the record page of DONATION, the table
  // list, or the first page of GIFTS' definitions.
  std::function<int32_t(TableProcess&, ProcessTableCursor& donation)> cut_page;
  std::function<void(TableProcess&, ProcessTableCursor& donation)> take;
};

int32_t RecordPage(TableProcess&, ProcessTableCursor& donation) {
  return donation.Table().DiskRecords().GetLastPageNo(donation.SessionID());
}

int32_t TableList(TableProcess& process, ProcessTableCursor&) {
  return process.database.SystemDirectory->FindEntry(sdkTableList);
}

int32_t DefinitionsOfGifts(TableProcess& process, ProcessTableCursor&) {
  return process.database.FindTableEntry("GIFTS").MetadataStart;
}

TEST(CutCommitUnderALock, TheFirstLockOrGuardedReadThatMeetsItRollsItBackBeforeAnyRead) {
  const Road roads[] = {
      {"a read", RecordPage,
       [](TableProcess&, ProcessTableCursor& donation) { EXPECT_EQ(NamesRead(donation), kStored); }},
      {"the write lock", RecordPage,
       [](TableProcess&, ProcessTableCursor& donation) {
         ASSERT_TRUE(donation.Table().LockTable(donation.SessionID(), tltWrite, 1, 1));
         ASSERT_TRUE(donation.Table().UnlockTable(donation.SessionID(), tltWrite));
       }},
      {"the exclusive lock", RecordPage,
       [](TableProcess&, ProcessTableCursor& donation) {
         ASSERT_TRUE(donation.Table().LockTable(donation.SessionID(), tltExclusive, 1, 1));
         ASSERT_TRUE(donation.Table().UnlockTable(donation.SessionID(), tltExclusive));
       }},
      {"the table names", TableList,
       [](TableProcess& process, ProcessTableCursor&) {
         TStringList names;
         process.database.GetTableNames(names);
         EXPECT_EQ(names.Count(), 2);
       }},
      {"the first open of a table", DefinitionsOfGifts,
       [](TableProcess& process, ProcessTableCursor&) {
         ProcessTableCursor gifts(process, "GIFTS");
         gifts.Open();
         EXPECT_EQ(gifts.Table().FieldManager->FieldDefs.GetCount(), 3);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    ScratchFolder folder;
    const std::string file = NewCatalogue(folder);
    TableProcess process(file, true);
    ProcessTableCursor donation(process);
    CreateTables(process, donation);
    const size_t cut_byte = FirstDataByte(road.cut_page(process, donation));
    const uint8_t before = FileBytes(file)[cut_byte];

    // Killed after its page write, before the header's state 2.
    HelperProcess victim({file, "stop-commit", std::to_string(road.cut_page(process, donation)),
                          std::to_string(kCutByte), "4", "kill"});
    victim.Wait();
    ASSERT_EQ(FileBytes(file)[kStateOffset], 1);
    ASSERT_EQ(FileBytes(file)[cut_byte], kCutByte);

    road.take(process, donation);
    const std::vector<uint8_t> after = FileBytes(file);
    EXPECT_EQ(after[kStateOffset], 2) << "the cut commit still stands";
    EXPECT_EQ(after[cut_byte], before);
    EXPECT_EQ(NamesRead(donation), kStored);
  }
}

// Fails every read of the change counter and state, raising as the system
// call of a failing disk would.
class UnreadableCounterAndState : public TVTRFileSeam {
 public:
  void BeforeRead(const std::string& file, int64_t position, int64_t count) override {
    if (position == kCounterOffset && count == kCounterAndStateBytes)
      throw EOSError("Cannot read file", file, EIO);
  }
};

// A counter and state that cannot be read may hide a commit cut short: what
// a lock or a guarded read would check is refused with the header's read error.
TEST(CutCommitUnderALock, ACounterAndStateThatCannotBeReadRefuseTheReadsTheyGuard) {
  ScratchFolder folder;
  const std::string file = NewCatalogue(folder);
  {
    TableProcess creator(file, true);
    ProcessTableCursor donation(creator);
    CreateTables(creator, donation);
  }
  // GIFTS' definitions are not cached: its first open reads them from the file.
  TableProcess process(file, true);
  ProcessTableCursor donation(process);
  donation.Open();
  UnreadableCounterAndState disk;
  const ScopedFileSeam installed(disk);
  EXPECT_EQ(NativeErrorOf([&] { NamesRead(donation); }), 10464) << "a read under the read lock";
  EXPECT_EQ(NativeErrorOf([&] { ProcessTableCursor(process, "GIFTS").Open(); }), 10464)
      << "the first open of a table";
}

}  // namespace
