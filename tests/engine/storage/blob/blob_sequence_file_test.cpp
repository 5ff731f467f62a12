// BLOB values on page sequences of a database file. Their data pages are read
// in runs of consecutive pages past the cache where the cache does not hold
// them: the values must read back whole whatever the cache and the session
// hold, a damaged page of a run must be refused, an enciphered file must
// decipher each page of a run, and a reader must see what another process
// committed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/pager/ByteOrder.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/engine/storage/blob/BlobTestSupport.h"
#include "tests/engine/storage/common/ReadCounter.h"

namespace {

constexpr int32_t kDataSize = 4096 - 40;
constexpr int32_t kFirstPageData = kDataSize - kSequenceDataAt;
constexpr int64_t kPagesOffset = 380;

std::unique_ptr<TVTRDiskPageManager> OpenEnciphered(const std::string& name) {
  auto manager = std::make_unique<TVTRDiskPageManager>();
  bool multi_user = false;
  bool needs_repair = false;
  bool read_only = false;
  manager->OpenDatabase(name, TVTRPassword{"secret", 1}, multi_user, false, needs_repair, read_only);
  return manager;
}

class SequenceFile : public ::testing::Test {
 protected:
  SequenceFile() { CreateDatabaseFile(name_); }

  // Stores the values in one session and commits; answers their first pages.
  std::vector<int32_t> StoreCommitted(TVTRPageManager& manager, const std::vector<Bytes>& values) {
    std::vector<int32_t> first_pages;
    for (const Bytes& value : values)
      first_pages.push_back(TVTRBlobPageSequence(manager, 0).Store(StoredValue(value)));
    manager.Commit(0);
    return first_pages;
  }
  static Bytes Read(TVTRPageManager& manager, int32_t first_page) {
    CachedBlobValue value;
    TVTRBlobPageSequence(manager, 0).Read(first_page, value);
    return BytesOf(value);
  }
  // The data pages of a sequence, as its list names them.
  static std::vector<int32_t> DataPages(TVTRPageManager& manager, int32_t first_page) {
    HeldPage first(manager.GetPage(0, first_page, ptTableBlob));
    const BlobPageListLocator locator = DecodeBlobPageListLocator(std::span<const uint8_t, kBlobPageListLocatorSize>(
        first->Data() + kBlobValueHeaderSize, kBlobPageListLocatorSize));
    HeldPage list(manager.GetPage(0, locator.PageNo, ptTableBlob));
    std::vector<int32_t> pages;
    for (int32_t i = 0; i < locator.EntryCount && locator.Offset + 4 * (i + 1) <= kDataSize; ++i)
      pages.push_back(LoadI32(list->Data() + locator.Offset + 4 * i));
    return pages;
  }
  void PatchFile(int64_t position, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> file = FileBytes(name_);
    std::copy(bytes.begin(), bytes.end(), file.begin() + position);
    WriteFileBytes(name_, file);
  }

  ScratchFolder folder_;
  std::string name_ = folder_.File("dat_temple.vtr");
};

TEST_F(SequenceFile, ValuesOfEverySizeReadBackWholeFromTheSessionTheFileAndTheCache) {
  // Around the first page's end, the list's place on the last page, a run's
  // limit of 64 pages and beyond.
  const std::vector<int64_t> sizes = {kFirstPageData - 1, kFirstPageData, kFirstPageData + 1,
                                      kFirstPageData + kDataSize - 4, kFirstPageData + kDataSize - 3,
                                      kFirstPageData + 2 * kDataSize, kFirstPageData + 63 * kDataSize,
                                      kFirstPageData + 64 * kDataSize + 1, 300 * int64_t{kDataSize}};
  std::vector<Bytes> values;
  for (const int64_t size : sizes) values.push_back(Noise(static_cast<size_t>(size), static_cast<uint32_t>(size)));

  std::vector<int32_t> first_pages;
  {
    auto writer = OpenDatabaseFile(name_);
    writer->SetEarlyWriteBound(32);
    for (const Bytes& value : values)
      first_pages.push_back(TVTRBlobPageSequence(*writer, 0).Store(StoredValue(value)));
    // Before the commit: pages in the session's list and pages written early.
    for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(Read(*writer, first_pages[i]), values[i]) << sizes[i];
    writer->Commit(0);
  }

  auto reader = OpenDatabaseFile(name_);
  ReadCounter counter(name_);
  {
    const ScopedFileSeam installed(counter);
    for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(Read(*reader, first_pages[i]), values[i]) << sizes[i];
    EXPECT_EQ(Read(*reader, first_pages.back()), values.back());
  }
  EXPECT_LT(counter.Take(), 60) << "pages read one by one";
  EXPECT_LT(reader->SharedPageList().Count(), 2 * static_cast<int32_t>(values.size()) + 2)
      << "data pages read once were kept in the cache";

  // Some data pages cached, one changed by the session: each copied from where it is.
  const std::vector<int32_t> data_pages = DataPages(*reader, first_pages.back());
  ASSERT_GT(data_pages.size(), 299u);
  for (const size_t i : {5u, 6u, 100u, 299u}) PageContent(*reader, 0, data_pages[i]);
  ChangePage(*reader, 0, data_pages[7], 0xA5);
  Bytes expected = values.back();
  expected[static_cast<size_t>(kFirstPageData) + 6 * kDataSize] = 0xA5;
  EXPECT_EQ(Read(*reader, first_pages.back()), expected);
  reader->Rollback(0);
  EXPECT_EQ(Read(*reader, first_pages.back()), values.back());
}

TEST_F(SequenceFile, ADamagedPageInARunIsRefused) {
  const Bytes value = Noise(20 * kDataSize, 7);
  int32_t first_page = 0;
  std::vector<int32_t> data_pages;
  int64_t list_entries = 0;  // where the list's entries start in the file
  {
    auto writer = OpenDatabaseFile(name_);
    first_page = StoreCommitted(*writer, {value}).front();
    data_pages = DataPages(*writer, first_page);
    HeldPage first(writer->GetPage(0, first_page, ptTableBlob));
    const BlobPageListLocator locator = DecodeBlobPageListLocator(std::span<const uint8_t, kBlobPageListLocatorSize>(
        first->Data() + kBlobValueHeaderSize, kBlobPageListLocatorSize));
    list_entries = writer->GetPageOffset(locator.PageNo) + 40 + locator.Offset;
  }
  const std::vector<uint8_t> intact = FileBytes(name_);
  std::vector<uint8_t> past_the_end(4);
  StoreI32(past_the_end.data(), data_pages[10] + 100000);
  std::vector<uint8_t> map_page(4);
  StoreI32(map_page.data(), 0);
  const struct {
    const char* damage;
    int64_t position;
    std::vector<uint8_t> bytes;
    int32_t error;
  } cases[] = {
      {"a data page of another type", kPagesOffset + int64_t{data_pages[10]} * 4096 + 8, {ptTableRecord, 0}, 20153},
      {"a data page past the end of the file", list_entries + 4 * 10, past_the_end, 10474},
      {"a free-space map page as a data page", list_entries + 4 * 10, map_page, 30434},
  };
  for (const auto& c : cases) {
    WriteFileBytes(name_, intact);
    PatchFile(c.position, c.bytes);
    auto reader = OpenDatabaseFile(name_);
    EXPECT_EQ(NativeErrorOf([&] { Read(*reader, first_page); }), c.error) << c.damage;
  }
}

TEST_F(SequenceFile, AnEncipheredFileDeciphersEachPageOfARunAndRefusesOneThatFailsItsCRC) {
  ScratchFolder folder;
  name_ = folder.File("secret.vtr");
  {
    TVTRDiskPageManager creator;
    creator.CreateDatabase(name_, TVTRPassword{"secret", 1}, 4096, 8);
  }
  const Bytes value = Noise(30 * kDataSize + 17, 11);
  int32_t first_page = 0;
  int32_t middle_page = 0;
  {
    auto writer = OpenEnciphered(name_);
    first_page = StoreCommitted(*writer, {value}).front();
    middle_page = DataPages(*writer, first_page)[15];
  }
  EXPECT_EQ(Read(*OpenEnciphered(name_), first_page), value);

  const int64_t data_byte = kPagesOffset + int64_t{middle_page} * 4096 + 40 + 100;
  PatchFile(data_byte, {static_cast<uint8_t>(FileBytes(name_)[static_cast<size_t>(data_byte)] ^ 0x01)});
  EXPECT_EQ(NativeErrorOf([&] { Read(*OpenEnciphered(name_), first_page); }), 30446);
}

TEST_F(SequenceFile, AReaderSeesWhatAnotherProcessCommittedToTheValue) {
  const Bytes value = Noise(40 * kDataSize, 13);
  int32_t first_page = 0;
  std::vector<int32_t> data_pages;
  {
    auto writer = OpenDatabaseFile(name_);
    first_page = StoreCommitted(*writer, {value}).front();
    data_pages = DataPages(*writer, first_page);
  }
  auto reader = OpenDatabaseFile(name_, true);
  const auto read_checked = [&] {
    CheckedReadScope checked(*reader);
    return Read(*reader, first_page);
  };
  ASSERT_EQ(read_checked(), value);

  // A page read past the cache and the last one, which the read keeps cached.
  Bytes expected = value;
  for (const size_t i : {size_t{20}, data_pages.size() - 1}) {
    HelperProcess writer({name_, "change", std::to_string(data_pages[i]), "90"});
    ASSERT_EQ(writer.Answer(), "changed");
    EXPECT_EQ(read_checked(), expected) << "an uncommitted change showed";
    writer.Send("commit");
    ASSERT_EQ(writer.Answer(), "committed");
    expected[static_cast<size_t>(kFirstPageData) + (i - 1) * kDataSize] = 90;
    EXPECT_EQ(read_checked(), expected) << "data page " << i;
  }
}

}  // namespace
