// The insert that follows a unique key's check goes to the place the check
// found, when that place still holds. Between check and insert, other
// records come and go behind the check's back (splits, merges, a neighbour
// taking or leaving the place), and every insert must still land in order:
// the trees stay whole and walk in the order of a std::set oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/KeyRef.h"
#include "platform/rtl/Collation.h"
#include "tests/engine/storage/index/IndexTestSupport.h"

namespace {

using Value = TestIndexTable::Value;

struct Row {
  std::optional<std::string> name;  // B: descending, case-insensitive, 5-byte prefix
  std::string code;                 // C: a key of 201 bytes, for a deep tree
  TVTRRecordID id;
};

// B's order: nulls last (descending), texts by the folded collation of their
// 5-byte prefixes, then of the whole texts, reversed.
struct NameLess {
  bool operator()(const Row& x, const Row& y) const {
    if (!x.name || !y.name) return x.name.has_value() && !y.name;
    const std::string_view a = *x.name, b = *y.name;
    const int prefixes = CollateText(a.substr(0, 5), b.substr(0, 5), true);
    return (prefixes != 0 ? prefixes : CollateText(a, b, true)) > 0;
  }
};

struct CodeLess {
  bool operator()(const Row& x, const Row& y) const { return CollateText(x.code, y.code, false) < 0; }
};

// Texts that share their first five bytes, so that the prefix keys tie and
// the stored records settle the order.
const std::vector<std::string> kStems = {"abcde", "ABCDE", "\xA1\xA2\xA3\xA4\xA5", "\xE0\xA1"};
const std::string kTails = "aBz\xA1\xE8";

class CheckedInsert : public ::testing::Test {
 protected:
  CheckedInsert() : table_({{"B", adtString, 20}, {"C", adtString, 200}}), random_(2602) {
    name_index_ = table_.AddIndex("ByName", {{"B", true, true, 5}}, true);
    code_index_ = table_.AddIndex("ByCode", {{"C"}}, true);
  }

  int Draw(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  Row RandomRow() {
    Row row;
    if (Draw(20) > 0) {
      row.name = kStems[static_cast<size_t>(Draw(static_cast<int>(kStems.size())))];
      for (int n = Draw(6); n > 0; --n) row.name->push_back(kTails[static_cast<size_t>(Draw(5))]);
    }
    row.code = std::to_string(Draw(20000));
    return row;
  }
  std::vector<Value> Values(const Row& row) {
    return {row.name ? Value(*row.name) : std::nullopt, Value(row.code)};
  }
  bool Free(const Row& row) const { return !names_.contains(row) && !codes_.contains(row); }

  // A record stored without a check, as between another check and its insert.
  void InsertUnchecked() {
    Row row = RandomRow();
    if (!Free(row)) return;
    Add(row);
  }
  void Add(Row row) {
    row.id = table_.Insert(Values(row));
    names_.insert(row);
    codes_.insert(row);
    rows_.push_back(row);
  }
  void DeleteOne() {
    if (rows_.empty()) return;
    DeleteAt(static_cast<size_t>(Draw(static_cast<int>(rows_.size()))));
  }
  void DeleteAt(size_t i) {
    table_.Delete(rows_[i].id);
    names_.erase(rows_[i]);
    codes_.erase(rows_[i]);
    rows_[i] = rows_.back();
    rows_.pop_back();
  }

  // The check of both unique indexes, as the constraints run it before an insert.
  bool Checked(const Row& row) {
    const std::vector<uint8_t> record = table_.Record(Values(row));
    bool free = true;
    for (const int32_t index : {name_index_, code_index_})
      free &= !table_.Manager().IsDuplicateKey(0, index, {}, true, nullptr, record.data());
    return free;
  }

  // The insert that follows a check: it goes in when the check found the key
  // free and nothing took it since. Whether it went in.
  bool InsertAfterCheck(bool checked_free, const Row& row) {
    if (!checked_free || !Free(row)) return false;
    Add(row);
    return true;
  }

  void ExpectBothInOrder() {
    ExpectOrder(name_index_, names_);
    ExpectOrder(code_index_, codes_);
  }

  template <typename Oracle>
  void ExpectOrder(int32_t index_id, const Oracle& oracle) {
    TVTRBTreeRecordIndex& index = table_.Index(index_id);
    ASSERT_NO_THROW(index.CheckIntegrity(0));
    std::vector<TVTRRecordID> walked, expected;
    for (const Row& row : oracle) expected.push_back(row.id);
    TVTRKeyPath path;
    for (bool more = index.First(0, path); more; more = index.Next(0, path)) {
      TVTRRecordID id;
      index.GetValueAtPath(0, path, id);
      walked.push_back(id);
    }
    ASSERT_EQ(walked, expected);
  }

  TestIndexTable table_;
  int32_t name_index_, code_index_;
  std::mt19937 random_;
  std::set<Row, NameLess> names_;
  std::set<Row, CodeLess> codes_;
  std::vector<Row> rows_;
};

TEST_F(CheckedInsert, InsertsAfterTheirChecksLandInOrderWhateverHappensInBetween) {
  int refused = 0;
  for (int op = 1; op <= 2500; ++op) {
    const Row row = RandomRow();
    const bool free = Checked(row);
    ASSERT_EQ(free, Free(row)) << "operation " << op;
    switch (Draw(6)) {
      case 0:
        InsertUnchecked();
        break;
      case 1:
        DeleteOne();
        break;
      case 2:
        for (int n = 0; n < 20; ++n) InsertUnchecked();
        break;
      case 3:
        for (int n = 0; n < 10; ++n) DeleteOne();
        break;
      default:
        break;  // nothing in between: the common case
    }
    if (!InsertAfterCheck(free, row)) ++refused;
    if (op % 250 == 0) {
      ExpectBothInOrder();
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(rows_.size(), 300u);
  EXPECT_GT(refused, 100) << "keys taken at their check or before their insert";
}

// Keys in ascending order, as an autoincrement gives them, go past the tree's
// end one after another, and a check that follows one that found the end
// looks there first. In between, the end moves: a larger key comes in, the
// checked key itself is taken, the last leaf splits or the tail is deleted
// down to a merge; checks of the last key and of keys inside the tree come
// in among them.
TEST_F(CheckedInsert, ChecksOfAscendingKeysFindTheTreeEndWhateverHappensInBetween) {
  int next = 100000, names_made = 0, refused = 0;
  const auto code_of = [](int n) { return std::to_string(n); };  // six digits: text order is number order
  // Every row has a name of its own, so that only the code index can refuse it.
  const auto row_of = [&](const std::string& code) {
    Row row;
    row.name = "n" + std::to_string(++names_made);
    row.code = code;
    return row;
  };
  const auto delete_last = [&] {
    if (rows_.empty()) return;
    const std::string& last = codes_.rbegin()->code;
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.code == last; });
    DeleteAt(static_cast<size_t>(it - rows_.begin()));
  };
  for (int op = 1; op <= 3000; ++op) {
    Row row = row_of(code_of(next));
    const int kind = Draw(20);
    if (kind == 0 && !codes_.empty()) row = row_of(codes_.rbegin()->code);  // the last key again
    if (kind == 1) row = row_of(code_of(100000 + Draw(next - 100000 + 1)));  // a key inside the tree
    const bool free = Checked(row);
    ASSERT_EQ(free, Free(row)) << "operation " << op << ", key " << row.code;
    switch (Draw(16)) {
      case 0:
        Add(row_of(code_of(++next)));  // a larger key takes the end first
        break;
      case 1:
        if (Free(row)) Add(row);  // the checked key itself is taken
        break;
      case 2:
        for (int n = Draw(20); n > 0; --n) delete_last();
        break;
      case 3:
        DeleteOne();
        break;
      default:
        break;
    }
    if (!InsertAfterCheck(free, row)) ++refused;
    if (!codes_.empty()) next = std::max(next, std::stoi(codes_.rbegin()->code));
    ++next;
    if (op % 300 == 0) {
      ExpectBothInOrder();
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(rows_.size(), 300u);
  EXPECT_GT(refused, 100);
}

// A check whose place lies on a leaf made after the mark, then a rollback to
// the mark: the leaf is given back, and the insert must find the key's place
// in the tree as it stands again.
TEST_F(CheckedInsert, AnInsertAfterARollbackToTheMarkGoesWhereTheTreeAsRestoredSays) {
  for (int i = 0; i < 300; ++i) InsertUnchecked();
  const auto names = names_;
  const auto codes = codes_;
  const auto rows = rows_;
  MemoryPageManager& pages = table_.Pages();
  const int32_t live_at_mark = pages.LivePages();
  pages.MarkSession(0);
  int next = 100000;  // six digits after five nines: past every code drawn, in number order
  const auto row_at_end = [&next] {
    Row row;
    row.name = "z" + std::to_string(next);
    row.code = "99999" + std::to_string(next++);
    return row;
  };
  while (pages.LivePages() == live_at_mark) Add(row_at_end());
  const Row checked = row_at_end();
  ASSERT_TRUE(Checked(checked));
  pages.RollbackToMark(0);
  names_ = names;
  codes_ = codes;
  rows_ = rows;
  ASSERT_NO_THROW(InsertAfterCheck(true, checked));
  ExpectBothInOrder();
}

// The bytes of a record index's page that mean something: the page's
// header, the tree's header and its entries.
int64_t UsedTreeBytes(const std::vector<uint8_t>& page) {
  const TVTRBTreePageHeader header = DecodeBTreePageHeader(page.data() + kPageHeaderSize);
  const int32_t value_size = header.Leaf ? kRecordIDValueSize : kNodeValueSize;
  const int32_t entry_size = header.KeyLength + value_size + (header.RecordIDFlag == 1 ? kEntryRecordIDSize : 0);
  return std::min<int64_t>(kPageHeaderSize + kBTreePageHeaderSize + header.ExtraSize + int64_t{header.Count} * entry_size,
                           static_cast<int64_t>(page.size()));
}

// Keys checked and inserted under a statement's mark (at a leaf's end, in
// its middle, and past its room, splitting it) are taken back: every page
// that stood at the mark holds again, to the last byte, all it used then.
TEST_F(CheckedInsert, InsertsUnderAMarkAreTakenBackToTheLastUsedByteOfEveryPage) {
  MemoryPageManager& pages = table_.Pages();
  const auto pages_now = [&pages](int32_t count) {
    std::vector<std::vector<uint8_t>> images;
    for (int32_t page_no = 0; page_no < count; ++page_no) {
      HeldPage page(pages.GetPage(0, page_no, kAnyPageType));
      images.emplace_back(page->Buffer(), page->Buffer() + page->PageSize());
    }
    return images;
  };
  const auto insert_checked = [this](int rows) {
    for (int i = 0; i < rows; ++i) {
      const Row row = RandomRow();
      InsertAfterCheck(Checked(row), row);
    }
  };
  insert_checked(300);
  const int32_t count = pages.LivePages();
  const std::vector<std::vector<uint8_t>> at_mark = pages_now(count);
  pages.MarkSession(0);
  insert_checked(150);
  ASSERT_GT(pages.LivePages(), count) << "no leaf split";
  pages.RollbackToMark(0);
  const std::vector<std::vector<uint8_t>> restored = pages_now(count);
  for (int32_t page_no = 0; page_no < count; ++page_no) {
    const std::vector<uint8_t>& before = at_mark[static_cast<size_t>(page_no)];
    const auto used = static_cast<size_t>(UsedTreeBytes(before));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + used, restored[static_cast<size_t>(page_no)].begin()))
        << "page " << page_no;
  }
}

}  // namespace
