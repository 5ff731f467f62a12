/*
 * Reads a closed ledger file into memory and checks its table by the raw bytes, without the
 * engine's own reading. PlacesOf asks the engine once for the table's fixed places. WalkLedgerFile
 * loads the file as a FileImage and walks the record-page map with TreeWalk to gather each live
 * record by page and slot. It then compares that set with the counters page and walks every index
 * tree against it. Failures go to gtest tagged with `where`, and the result maps each stored ID to
 * its amount.
 */
#include "tests/engine/access/LedgerFileWalk.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/storage/disk/DiskTableData.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/records/DiskRecordManager.h"
#include "tests/engine/access/LedgerTable.h"

namespace {

// The file's own layout.
constexpr int64_t kPagesOffset = 380;
constexpr int32_t kPageHeaderSize = 40;
constexpr int32_t kMaxTreeDepth = 32;
constexpr int32_t kLastLiveVersion = 0x7FFFFFFD;
constexpr uint16_t kRecordPageType = 10;
constexpr uint16_t kIndexPageType = 12;
// A stored ledger record: one byte of null flags, then ID, DONOR, AMOUNT, NOTE.
constexpr int32_t kStoredID = 1;
// Each string field takes its characters plus one byte, so AMOUNT follows the flag byte, the
// 4-byte ID and DONOR's kLedgerDonorChars + 1 bytes.
constexpr int32_t kStoredAmount = kStoredID + 4 + kLedgerDonorChars + 1;
constexpr int32_t kStoredRecordSize = kStoredAmount + 4 + kLedgerNoteChars + 1;
// The unique index's key: a null flag and the ID.
constexpr int32_t kIDKeyLength = 5;
// A record ID is a 4-byte page number followed by a 2-byte slot, read that way in CheckIndex.
constexpr int32_t kRecordIDSize = 6;

// The defaulted <=> orders places by page, then slot, which lets them key the std::map and
// std::set below.
struct RecordPlace {
  int32_t page = 0;
  uint16_t slot = 0;
  friend auto operator<=>(const RecordPlace&, const RecordPlace&) = default;
};

struct StoredRecord {
  int32_t id = 0;
  int32_t amount = 0;
};

class FileImage {
 public:
  explicit FileImage(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The other accessors read header bytes unchecked, so HasHeader must pass before any of them is
  // called.
  bool HasHeader() const { return bytes_.size() >= kPagesOffset; }
  int32_t PageSize() const { return LoadI16(&bytes_[26]); }
  uint8_t State() const { return bytes_[42]; }
  int32_t DataSize() const { return PageSize() - kPageHeaderSize; }
  // The page's bytes, or nullptr for a page past the end of the file.
  const uint8_t* Page(int32_t page_no) const {
    // With 4096-byte pages, page 3 starts at 380 + 3 * 4096 = 12668 and must end within the file,
    // or the answer is nullptr.
    const int64_t offset = kPagesOffset + int64_t{page_no} * PageSize();
    if (page_no < 0 || offset + PageSize() > static_cast<int64_t>(bytes_.size())) return nullptr;
    return &bytes_[static_cast<size_t>(offset)];
  }

 private:
  std::vector<uint8_t> bytes_;
};

uint16_t PageType(const uint8_t* page) {
  return LoadU16(page + 8);
}

// The leaf entries of a B-tree in key order, each `leaf_value` bytes of value
// behind its key; false, with a failure reported, when the tree is broken.
class TreeWalk {
 public:
  TreeWalk(const FileImage& image, int32_t leaf_value, std::string what)
      : image_(image), leaf_value_(leaf_value), what_(std::move(what)) {}

  // One TreeWalk serves one tree: entries_, key_length_ and leaf_depth_ keep what earlier walks
  // set.
  bool Walk(int32_t root) { return Visit(root, 0); }
  int32_t KeyLength() const { return key_length_; }
  const std::vector<const uint8_t*>& Entries() const { return entries_; }

 private:
  bool Visit(int32_t page_no, int32_t depth) {
    const uint8_t* page = image_.Page(page_no);
    // The depth limit ends a walk whose child pointers loop, which would otherwise recurse without
    // end.
    if (page == nullptr || PageType(page) != kIndexPageType || depth > kMaxTreeDepth) {
      ADD_FAILURE() << what_ << ": page " << page_no << " at depth " << depth << " is no B-tree page";
      return false;
    }
    const uint8_t* data = page + kPageHeaderSize;
    const bool leaf = data[1] != 0;
    const int32_t key_length = LoadU16(data + 12);
    const int32_t count = LoadU16(data + 14);
    const int32_t extra = LoadI16(data + 16);
    // An entry is the key, then the leaf value or a 4-byte child page, then a record ID when byte
    // 11 is set. For example, key 5 + value 6 + ID 6 = 17 bytes.
    const int32_t entry = key_length + (leaf ? leaf_value_ : 4) + (data[11] != 0 ? kRecordIDSize : 0);
    // The first page visited fixes the key length that every other page of the tree must match.
    if (key_length_ < 0) key_length_ = key_length;
    // The 18-byte node header and `extra` bytes precede the entries, and all of them must fit the
    // page's data. An inner node with no entries is refused.
    if (key_length != key_length_ || extra < 0 || 18 + extra + count * entry > image_.DataSize() ||
        (!leaf && count == 0)) {
      ADD_FAILURE() << what_ << ": B-tree page " << page_no << " is damaged";
      return false;
    }
    // The first leaf reached sets the depth that all later leaves must share.
    if (leaf && leaf_depth_ < 0) leaf_depth_ = depth;
    if (leaf && depth != leaf_depth_) {
      ADD_FAILURE() << what_ << ": leaf " << page_no << " at depth " << depth << ", others at "
                    << leaf_depth_;
      return false;
    }
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* at = data + 18 + extra + i * entry;
      if (leaf) {
        entries_.push_back(at);
      } else if (!Visit(LoadI32(at + key_length), depth + 1)) {
        return false;
      }
    }
    return true;
  }

  const FileImage& image_;
  int32_t leaf_value_;
  std::string what_;
  int32_t key_length_ = -1;
  int32_t leaf_depth_ = -1;
  std::vector<const uint8_t*> entries_;
};

// The records on the pages the record-page map lists, each page checked
// against its entry.
std::map<RecordPlace, StoredRecord> ListedRecords(const FileImage& image, const LedgerPlaces& places,
                                                  const std::string& where) {
  std::map<RecordPlace, StoredRecord> records;
  // A map leaf's key is the 4-byte page number, and its 2-byte value is how many records that page
  // holds.
  TreeWalk map(image, 2, where + ", the record-page map");
  if (!map.Walk(places.record_map_root)) return records;
  // One bit per slot, rounded up to whole bytes: 13 records per page need 2 bytes.
  const int32_t bitmap = (places.records_per_page + 7) / 8;
  int32_t previous = -1;
  for (const uint8_t* entry : map.Entries()) {
    const int32_t page_no = LoadI32(entry);
    const int32_t amount = LoadU16(entry + 4);
    EXPECT_LT(previous, page_no) << where << ": the record-page map is out of order";
    previous = page_no;
    const uint8_t* page = image.Page(page_no);
    if (page == nullptr || PageType(page) != kRecordPageType || LoadI32(page + 22) != places.table_id ||
        LoadI32(page + 4) > kLastLiveVersion) {
      ADD_FAILURE() << where << ": the map lists page " << page_no
                    << ", which is no record page of the table";
      // A rejected page adds no records, so the counter and index checks will report the missing
      // records as well.
      continue;
    }
    const uint8_t* data = page + kPageHeaderSize;
    int32_t used = 0;
    for (int32_t slot = 0; slot < places.records_per_page; ++slot) {
      // Slot 10 is bit 2 of bitmap byte 1.
      if ((data[slot / 8] >> (slot % 8) & 1) == 0) continue;
      ++used;
      // Records follow the bitmap at the table's own record_size stride. WalkLedgerFile checks
      // that this stride matches kStoredRecordSize.
      const uint8_t* record = data + bitmap + slot * places.record_size;
      records[{page_no, static_cast<uint16_t>(slot)}] = {LoadI32(record + kStoredID),
                                                         LoadI32(record + kStoredAmount)};
    }
    EXPECT_EQ(used, amount) << where << ": record page " << page_no << " holds " << used
                            << " records, its map entry says " << amount;
  }
  return records;
}

// The record count of the table's counters file (one page), or -1.
int32_t CountedRecords(const FileImage& image, const LedgerPlaces& places) {
  const uint8_t* page = image.Page(places.counters_start);
  if (page == nullptr) return -1;
  // The content begins 10 bytes into the data area with a field count, 8 bytes per field, then 8
  // bytes whose second half is the record count. With 3 fields it sits at content + 32.
  const uint8_t* content = page + kPageHeaderSize + 10;
  const int32_t fields = LoadI32(content);
  if (fields < 0 || 10 + 4 + 8 * fields + 8 > image.DataSize()) return -1;
  return LoadI32(content + 4 + 8 * fields + 4);
}

// Each stored record must be named exactly once by the index, and nothing else.
void CheckIndex(const FileImage& image, const std::string& name, int32_t root,
                const std::map<RecordPlace, StoredRecord>& records, const std::string& where) {
  const std::string what = where + ", index " + name;
  TreeWalk tree(image, kRecordIDSize, what);
  if (!tree.Walk(root)) return;
  // Only ByID has its keys matched to record IDs and ordered. Every index is checked for naming
  // each stored record once.
  const bool by_id = name == "ByID";
  std::set<RecordPlace> named;
  int32_t unstored = 0;
  int32_t previous_id = INT32_MIN;
  for (const uint8_t* entry : tree.Entries()) {
    const uint8_t* id_bytes = entry + tree.KeyLength();
    const RecordPlace place{LoadI32(id_bytes), LoadU16(id_bytes + 4)};
    EXPECT_TRUE(named.insert(place).second)
        << what << ": names record " << place.page << ":" << place.slot << " twice";
    const auto record = records.find(place);
    // Keys naming no stored record are counted and reported once after the loop, not one failure
    // each.
    if (record == records.end()) {
      ++unstored;
      continue;
    }
    if (!by_id) continue;
    EXPECT_EQ(tree.KeyLength(), kIDKeyLength) << what;
    // The key's first byte is its null flag, so the ID starts at byte 1.
    const int32_t key_id = LoadI32(entry + 1);
    EXPECT_EQ(key_id, record->second.id) << what << ": a key names a record of another ID";
    // Strictly rising IDs also catch a duplicate in the unique index.
    EXPECT_LT(previous_id, key_id) << what << ": keys out of order";
    previous_id = key_id;
  }
  EXPECT_EQ(unstored, 0) << what << ": keys that name no stored record";
  int32_t unnamed = 0;
  // This is the reverse check: every stored record must have been named by some key.
  for (const auto& [place, record] : records) unnamed += named.count(place) == 0 ? 1 : 0;
  EXPECT_EQ(unnamed, 0) << what << ": stored records without a key";
}

}  // namespace

LedgerPlaces PlacesOf(TVTRLocalSession& session, const std::string& table) {
  LedgerCursor cursor(session, table);
  // The reference dynamic_cast throws std::bad_cast if the table's data is not disk data.
  auto& data = dynamic_cast<TVTRDiskTableData&>(*cursor.Cursor().TableData);
  const auto& records = data.DiskRecords();
  LedgerPlaces places;
  places.table_id = data.TableID;
  places.counters_start = data.MostUpdatedFile->StartPage();
  places.record_map_root = records.RecordPageIndex.Root();
  places.records_per_page = records.RecordsPerPage;
  places.record_size = records.DiskRecordSize;
  const TVTRIndexDefs& indexes = data.IndexManager->IndexDefs;
  // Index names travel with their roots so that failures and the ByID check can tell the indexes
  // apart.
  for (int32_t i = 0; i < indexes.GetCount(); ++i)
    places.index_roots.emplace_back(indexes.GetIndexDef(i).Name, indexes.GetIndexDef(i).RootPage);
  return places;
}

std::map<int32_t, int32_t> WalkLedgerFile(const std::string& file, const LedgerPlaces& places,
                                          const std::string& where) {
  std::map<int32_t, int32_t> amounts;
  const FileImage image(file);
  // Without a header at state 2 the pages cannot be trusted to agree, so nothing else is checked.
  if (!image.HasHeader() || image.State() != 2) {
    ADD_FAILURE() << where << ": the file is not at a commit boundary";
    return amounts;
  }
  // A layout mismatch is reported, but the walk still goes on.
  EXPECT_EQ(places.record_size, kStoredRecordSize) << "the walk reads another record layout";
  const std::map<RecordPlace, StoredRecord> records = ListedRecords(image, places, where);
  // A counters page that cannot be read answers -1, which fails against any record count.
  EXPECT_EQ(CountedRecords(image, places), static_cast<int32_t>(records.size()))
      << where << ": the record count";
  for (const auto& [name, root] : places.index_roots) CheckIndex(image, name, root, records, where);
  // On a duplicate ID, the record at the lower page and slot keeps its amount in the result.
  for (const auto& [place, record] : records)
    EXPECT_TRUE(amounts.emplace(record.id, record.amount).second)
        << where << ": ID " << record.id << " stored twice";
  return amounts;
}
