// The commit's journal where it cannot be written, and on an enciphered file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/common/MapsCheck.h"
#include "tests/engine/storage/common/LocklessFileSeam.h"
#include "tests/engine/storage/common/RecordingFileSeam.h"

namespace {

class Journal : public ::testing::Test {
 protected:
  Journal() {
    CreateDatabaseFile(name_);
    auto manager = OpenDatabaseFile(name_);
    page_no_ = AddCommittedPage(*manager, 0, 1);
  }

  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
  std::string journal_ = JournalFileName(name_);
  int32_t page_no_ = -1;
};

// A journal that cannot be written fails the commit before the database file
// changes, with an error that names the journal; the session keeps its
// change, and the commit goes through once the journal can be written.
TEST_F(Journal, ACommitWhoseJournalCannotBeWrittenFailsBeforeAnyChange) {
  struct Case {
    const char* what;
    int32_t code;
  };
  for (const Case& c : {Case{"a full disk", 30493}, Case{"a journal that cannot be made", 30495}}) {
    SCOPED_TRACE(c.what);
    auto manager = OpenDatabaseFile(name_);
    const uint8_t before = PageContent(*manager, 0, page_no_);
    ChangePage(*manager, 0, page_no_, before + 1);
    const std::vector<uint8_t> file_before = FileBytes(name_);
    RecordingFileSeam disk(journal_);
    disk.disk_full = c.code == 30493;
    // A folder in the journal's place: as a folder without write rights would, it refuses the file.
    if (c.code == 30495) std::filesystem::create_directory(journal_);
    std::string message;
    {
      ScopedFileSeam installed(disk);
      try {
        manager->Commit(0, true);
        ADD_FAILURE() << "the commit went through";
      } catch (const EVTRException& e) {
        EXPECT_EQ(e.NativeError(), c.code) << e.Message();
        message = e.Message();
      }
    }
    EXPECT_NE(message.find("'" + journal_ + "'"), std::string::npos) << message;
    EXPECT_EQ(FileBytes(name_), file_before) << "the database file changed";

    std::filesystem::remove(journal_);
    manager->Commit(0, true);
    manager.reset();
    OpenResult result{};
    manager = OpenDatabaseFile(name_, false, &result);
    EXPECT_FALSE(result.needs_repair);
    EXPECT_EQ(PageContent(*manager, 0, page_no_), before + 1);
  }
  ExpectHeaderAgreesWithMaps(name_);
}

// Refuses, as a failing disk would, the write that clears the journal's header.
class FailingClear : public TVTRFileSeam {
 public:
  explicit FailingClear(std::string journal) : journal_(std::move(journal)) {}
  int BeforeWrite(const std::string& file, int64_t position, const uint8_t* data, int64_t count) override {
    const bool clear = file == journal_ && position == 0 && count == kJournalHeaderSize &&
                       std::all_of(data, data + count, [](uint8_t byte) { return byte == 0; });
    return clear ? EIO : 0;
  }

 private:
  std::string journal_;
};

// A commit whose journal could not be cleared leaves its before-images
// behind. A later commit whose own journal never reaches the file fails
// without putting them back: the commit that returned stays.
TEST_F(Journal, AFailedCommitPutsBackOnlyWhatItsOwnJournalHolds) {
  auto manager = OpenDatabaseFile(name_);
  ChangePage(*manager, 0, page_no_, 2);
  {
    FailingClear seam(journal_);
    ScopedFileSeam installed(seam);
    manager->Commit(0, true);
  }
  ASSERT_TRUE(DecodeJournalHeader(FileBytes(journal_)).has_value()) << "the journal was cleared";
  ChangePage(*manager, 0, page_no_, 3);
  {
    RecordingFileSeam disk(journal_);
    disk.write_error = EIO;
    ScopedFileSeam installed(disk);
    EXPECT_EQ(NativeErrorOf([&] { manager->Commit(0, true); }), 30493);
  }
  manager.reset();
  OpenResult result{};
  manager = OpenDatabaseFile(name_, false, &result);
  EXPECT_FALSE(result.needs_repair);
  EXPECT_EQ(PageContent(*manager, 0, page_no_), 2) << "the returned commit was put back";
}

// Fills the data area of every page with its own byte and commits.
void FillAndCommit(TVTRDiskPageManager& manager, const std::vector<int32_t>& pages, uint8_t base) {
  for (const int32_t page_no : pages) {
    HeldPage page(manager.GetPage(0, page_no, kAnyPageType));
    std::fill_n(page->Data(), page->DataSize(), static_cast<uint8_t>(base + page_no));
    page->SetDirty(true);
  }
  manager.Commit(0);
}

// The journal's buffer is kept between commits and not cleared: a commit that
// journals less than the one before still writes, byte for byte, its own
// header, the file header and each page as the file held them before it.
TEST_F(Journal, ACommitAfterALargerOneJournalsExactlyItsOwnBeforeImages) {
  auto manager = OpenDatabaseFile(name_);
  std::vector<int32_t> pages = {page_no_};
  for (uint8_t n = 0; n < 5; ++n) pages.push_back(AddCommittedPage(*manager, 0, n));
  FillAndCommit(*manager, pages, 0x10);
  FillAndCommit(*manager, pages, 0x40);

  const std::vector<int32_t> changed = {pages[2]};
  const std::vector<uint8_t> before = FileBytes(name_);
  RecordingFileSeam journal_writes(journal_);
  {
    ScopedFileSeam installed(journal_writes);
    FillAndCommit(*manager, changed, 0x70);
  }
  ASSERT_FALSE(journal_writes.events.empty());
  const std::vector<uint8_t>& written = journal_writes.events.front().bytes;
  ASSERT_EQ(journal_writes.events.front().position, 0);
  const std::optional<JournalHeader> header =
      DecodeJournalHeader(std::span<const uint8_t, kJournalHeaderSize>(written.data(), kJournalHeaderSize));
  ASSERT_TRUE(header.has_value()) << "the header is not whole";
  EXPECT_EQ(header->FileSize, static_cast<int64_t>(before.size()));

  struct Expected {
    int32_t page_no;
    int64_t offset;
    int32_t length;
  };
  std::vector<Expected> expected = {{kJournalFileHeaderEntry, manager->HeaderOffset(), kFileHeaderSize}};
  for (const int32_t page_no : changed) expected.push_back({page_no, manager->GetPageOffset(page_no), 4096});
  size_t position = kJournalHeaderSize;
  for (const Expected& entry : expected) {
    SCOPED_TRACE(entry.page_no);
    const uint8_t* at = written.data() + position;
    ASSERT_LE(position + kJournalEntryHeadSize + entry.length + kJournalEntryTrailerSize, written.size());
    const JournalEntryHead head =
        DecodeJournalEntryHead(std::span<const uint8_t, kJournalEntryHeadSize>(at, kJournalEntryHeadSize));
    EXPECT_EQ(head.PageNo, entry.page_no);
    ASSERT_EQ(head.Length, entry.length);
    EXPECT_TRUE(IsJournalEntryIntact(header->Salt, at, entry.length));
    const uint8_t* image = at + kJournalEntryHeadSize;
    const auto from = before.begin() + entry.offset;
    EXPECT_TRUE(std::equal(from, from + entry.length, image)) << "the image is not the page as it stood";
    position += kJournalEntryHeadSize + entry.length + kJournalEntryTrailerSize;
  }
  EXPECT_EQ(position, written.size()) << "more was written than the entries";
}

// Keeps the bytes of the database file and its journal as they stand just
// before write `at` to either: what a kill there would leave.
class KeepAtWrite : public TVTRFileSeam {
 public:
  KeepAtWrite(std::string database, int at) : database_(std::move(database)), at_(at) {}

  int BeforeWrite(const std::string& file, int64_t position, const uint8_t* data, int64_t count) override {
    if ((file == database_ || file == JournalFileName(database_)) && ++writes_ == at_) {
      database_bytes = FileBytes(database_);
      journal_bytes = FileBytes(JournalFileName(database_));
    }
    return 0;
  }

  std::vector<uint8_t> database_bytes;
  std::vector<uint8_t> journal_bytes;

 private:
  std::string database_;
  int at_;
  int writes_ = 0;
};

// Commits the page with a new value, keeping what a kill after its page write
// would have left: the file at state 1 and its journal.
KeepAtWrite CutCommit(const std::string& name, int32_t page_no, uint8_t value) {
  auto manager = OpenDatabaseFile(name);
  ChangePage(*manager, 0, page_no, value);
  // Writes: the journal, the header with state 1, the page, the header with state 2.
  KeepAtWrite seam(name, 4);
  ScopedFileSeam installed(seam);
  manager->Commit(0, true);
  return seam;
}

// What a kill left, as the earlier engine would have left it: the file
// header without the commit mark, and the journal in the earlier layout (a
// 68-byte header that named the database file by device and inode, then the
// same entries).
struct KilledFiles {
  std::vector<uint8_t> database;
  std::vector<uint8_t> journal;
};

KilledFiles InEarlierLayout(const KeepAtWrite& cut) {
  const std::optional<JournalHeader> header = DecodeJournalHeader(cut.journal_bytes);
  EXPECT_TRUE(header.has_value());
  std::vector<uint8_t> journal(kEarlierJournalHeaderSize);
  uint8_t* p = journal.data();
  std::copy(kEarlierJournalSignature.begin(), kEarlierJournalSignature.end(), p);
  StoreU32(p + 16, header->Salt);
  StoreI32(p + 20, header->PageSize);
  StoreU64(p + 24, static_cast<uint64_t>(header->HeaderOffset));
  StoreU64(p + 32, 0x803);  // a device and an inode that nothing here has
  StoreU64(p + 40, 7340033);
  StoreI32(p + 48, header->ChangeCounter);
  StoreI32(p + 52, header->PageCount);
  StoreU64(p + 56, static_cast<uint64_t>(header->FileSize));
  StoreU32(p + 64, JournalChecksum(0, p, 64));
  journal.insert(journal.end(), cut.journal_bytes.begin() + kJournalHeaderSize, cut.journal_bytes.end());
  std::vector<uint8_t> database = cut.database_bytes;
  StoreU32(database.data() + kCommitMarkOffset, 0);
  return {database, journal};
}

// A journal rolls back the commit cut short that the file beside it shows,
// whichever layout it has, and goes once applied or once its commit is
// spent; one that describes nothing of the file is neither applied nor
// deleted: it is set aside under a name of its own, the first free one, and
// the file it lay beside still needs repair.
TEST_F(Journal, AJournalRollsBackOnlyTheCommitItDescribesAndIsSetAsideWhenItDescribesNothing) {
  const std::vector<uint8_t> whole = FileBytes(name_);
  const KeepAtWrite first = CutCommit(name_, page_no_, 2);
  const KeepAtWrite second = CutCommit(name_, page_no_, 3);
  ASSERT_EQ(first.database_bytes.at(42), 1) << "the bytes were not kept mid-commit";
  std::vector<uint8_t> torn = first.journal_bytes;
  torn[20] ^= 0xFF;  // the page size: the header's checksum fails
  const KilledFiles earlier = InEarlierLayout(first);
  const KilledFiles earlier_next = InEarlierLayout(second);
  enum Outcome { kRolledBack, kRemoved, kSetAside };
  struct Case {
    const char* what;
    const std::vector<uint8_t>& database;
    const std::vector<uint8_t>& journal;
    Outcome outcome;
  };
  const Case cases[] = {
      {"the journal of the next commit", first.database_bytes, second.journal_bytes, kSetAside},
      {"a torn header", first.database_bytes, torn, kSetAside},
      {"the earlier layout's journal of the next commit", earlier.database, earlier_next.journal, kSetAside},
      {"the earlier layout's journal of the cut commit", earlier.database, earlier.journal, kRolledBack},
      {"the earlier layout's journal of a commit that never began", whole, earlier.journal, kRemoved},
      {"its own journal", first.database_bytes, first.journal_bytes, kRolledBack},
  };
  std::vector<std::vector<uint8_t>> set_aside;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(name_, c.database);
    WriteFileBytes(journal_, c.journal);
    if (c.outcome == kSetAside) set_aside.push_back(c.journal);
    OpenResult result{};
    auto manager = OpenDatabaseFile(name_, false, &result);
    EXPECT_EQ(result.needs_repair, c.outcome == kSetAside);
    if (c.outcome == kRolledBack) {
      EXPECT_EQ(PageContent(*manager, 0, page_no_), 1);
    } else {
      EXPECT_EQ(FileBytes(name_), c.database) << "the file changed";
    }
    EXPECT_FALSE(FileExists(journal_));
    for (size_t n = 1; n <= set_aside.size(); ++n)
      EXPECT_EQ(FileBytes(journal_ + "." + std::to_string(n)), set_aside[n - 1]) << n;
    EXPECT_FALSE(FileExists(journal_ + "." + std::to_string(set_aside.size() + 1)));
  }
}

// Without byte locks a live committer cannot be told from a dead one. No
// commit journals over the cut one (which would lose the before-images), and
// an exclusive open, as the repair makes, cannot keep anyone out either (its
// share markers are locks too): it refuses to roll the commit back, naming
// the journal, and says how to: where locks work, as on a copy of the folder
// on a local disk, an exclusive open rolls it back.
TEST_F(Journal, WithoutByteLocksNoCommitJournalsOverACutCommitNorDoesAnExclusiveOpenRollItBack) {
  const KeepAtWrite cut = CutCommit(name_, page_no_, 2);
  WriteFileBytes(name_, cut.database_bytes);
  WriteFileBytes(journal_, cut.journal_bytes);
  const auto open_exclusive = [](TVTRDiskPageManager& manager, const std::string& name) {
    bool multi_user = false;
    bool needs_repair = true;
    bool read_only = false;
    manager.OpenDatabase(name, TVTRPassword{}, multi_user, true, needs_repair, read_only);
    return needs_repair;
  };
  {
    LocklessFileSeam no_locks;
    ScopedFileSeam installed(no_locks);
    {
      OpenResult result{};
      auto manager = OpenDatabaseFile(name_, true, &result);
      EXPECT_TRUE(result.needs_repair);
      ChangePage(*manager, 0, page_no_, 3);
      try {
        manager->Commit(0, true);
        ADD_FAILURE() << "the commit went through";
      } catch (const EVTRException& e) {
        EXPECT_EQ(e.NativeError(), 30501) << e.Message();
        EXPECT_NE(e.Message().find("'" + journal_ + "'"), std::string::npos) << e.Message();
      }
    }
    TVTRDiskPageManager exclusive;
    try {
      open_exclusive(exclusive, name_);
      ADD_FAILURE() << "the exclusive open rolled back what another process may be writing";
    } catch (const EVTRException& e) {
      EXPECT_EQ(
          e.Message(),
          "Cannot open the database exclusively to roll back the commit cut short in journal '" + journal_ +
              "': the file system cannot lock, so it cannot show that no other program is still writing that "
              "commit. Close the programs that use the database on every computer, copy its folder '" +
              folder_.Path().string() +
              "' with the journal to a local disk and open the database there - Native error: 30502");
    }
    EXPECT_EQ(FileBytes(journal_), cut.journal_bytes) << "the journal changed";
    EXPECT_EQ(FileBytes(name_), cut.database_bytes) << "the file changed";
  }
  // The folder copied where locks work.
  ScratchFolder local;
  const std::string copy = local.File("dat_temple.vtr");
  WriteFileBytes(copy, FileBytes(name_));
  WriteFileBytes(JournalFileName(copy), FileBytes(journal_));
  TVTRDiskPageManager manager;
  EXPECT_FALSE(open_exclusive(manager, copy));
  EXPECT_EQ(PageContent(manager, 0, page_no_), 1);
  EXPECT_FALSE(FileExists(JournalFileName(copy)));
}

std::unique_ptr<TVTRDiskPageManager> OpenEnciphered(const std::string& name, OpenResult& result) {
  auto manager = std::make_unique<TVTRDiskPageManager>();
  result = {false, false, false};
  manager->OpenDatabase(name, TVTRPassword{"secret", 0}, result.multi_user, false, result.needs_repair,
                        result.read_only);
  return manager;
}

// The journal keeps an enciphered page as stored: the rollback puts back
// bytes that decipher and pass their check.
TEST(EncipheredJournal, ACutCommitOfAnEncipheredFileRollsBackToPagesThatDecipher) {
  ScratchFolder folder;
  const std::string name = folder.File("dat_temple.vtr");
  {
    TVTRDiskPageManager creator;
    creator.CreateDatabase(name, TVTRPassword{"secret", 0}, 4096, 8);
  }
  OpenResult result{};
  auto manager = OpenEnciphered(name, result);
  const int32_t page_no = AddCommittedPage(*manager, 0, 1);
  ChangePage(*manager, 0, page_no, 2);
  // Writes: the journal, the header with state 1, the page, the header with state 2.
  KeepAtWrite seam(name, 4);
  {
    ScopedFileSeam installed(seam);
    manager->Commit(0, true);
  }
  manager.reset();
  ASSERT_EQ(seam.database_bytes.at(42), 1) << "the bytes were not kept mid-commit";
  // The same files (the journal applies to no other) put back as the kill left them.
  WriteFileBytes(name, seam.database_bytes);
  WriteFileBytes(JournalFileName(name), seam.journal_bytes);
  manager = OpenEnciphered(name, result);
  EXPECT_FALSE(result.needs_repair);
  EXPECT_EQ(PageContent(*manager, 0, page_no), 1);
  EXPECT_EQ(FileBytes(name)[42], 2);
}

}  // namespace
