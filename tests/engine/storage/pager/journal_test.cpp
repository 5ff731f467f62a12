// The commit's journal where it cannot be written, and on an enciphered file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/pager/JournalFormat.h"
#include "platform/os/FileSystem.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/common/MapsCheck.h"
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

// A journal that describes nothing of the file beside it is neither applied
// nor deleted: it is set aside under a name of its own, the first free one,
// and the file it lay beside still needs repair.
TEST_F(Journal, AJournalThatDescribesNothingOfTheFileIsSetAsideNeverDeleted) {
  const KeepAtWrite first = CutCommit(name_, page_no_, 2);
  const KeepAtWrite second = CutCommit(name_, page_no_, 3);
  ASSERT_EQ(first.database_bytes.at(42), 1) << "the bytes were not kept mid-commit";
  std::vector<uint8_t> torn = first.journal_bytes;
  torn[20] ^= 0xFF;  // the page size: the header's checksum fails
  struct Case {
    const char* what;
    const std::vector<uint8_t>& journal;
  };
  const Case cases[] = {{"the journal of the next commit", second.journal_bytes}, {"a torn header", torn}};
  std::vector<std::vector<uint8_t>> set_aside;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(name_, first.database_bytes);
    WriteFileBytes(journal_, c.journal);
    set_aside.push_back(c.journal);
    OpenResult result{};
    auto manager = OpenDatabaseFile(name_, false, &result);
    EXPECT_TRUE(result.needs_repair);
    EXPECT_EQ(FileBytes(name_), first.database_bytes) << "the file changed";
    EXPECT_FALSE(FileExists(journal_));
    for (size_t n = 1; n <= set_aside.size(); ++n)
      EXPECT_EQ(FileBytes(journal_ + "." + std::to_string(n)), set_aside[n - 1]) << n;
  }
  // Its own journal, put back beside it, still rolls the cut commit back.
  WriteFileBytes(name_, first.database_bytes);
  WriteFileBytes(journal_, first.journal_bytes);
  OpenResult result{};
  auto manager = OpenDatabaseFile(name_, false, &result);
  EXPECT_FALSE(result.needs_repair);
  EXPECT_EQ(PageContent(*manager, 0, page_no_), 1);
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
