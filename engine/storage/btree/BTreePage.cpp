/*
 * Encodes and decodes the 18-byte B-tree page header, and binds a page object to a page held from
 * the page manager, checking that the header fits the tree's keys before any controller reads
 * entries. GetPage rejects descents that are too deep and negative page numbers, takes the page
 * with the object's take mode and its layout object, then validates the header. NewPage adds a
 * fresh index page with a cleared header. The layout object answers how many bytes a page uses and
 * which byte ranges a leaf value change or a fitting insert will touch. The entry-copy helpers
 * move runs of entries between page objects of one tree.
 */
#include "engine/storage/btree/BTreePage.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/PageHeader.h"
#include "engine/storage/btree/KeyPath.h"

namespace {

[[noreturn]] void RaiseDamaged(int32_t page_no, int32_t entry_no) {
  throw EVTRException::CreateFmt(20028, "Index integrity violated. PageNo=%d EntryNo=%d", page_no, entry_no);
}

// Where the entries end in the data area, as the header lays them out for the tree's keys.
int64_t EntriesEnd(const TVTRBTreePageHeader& header, const TVTRBTreeKeyRef& key_ref) {
  const int32_t value_size = header.Leaf ? key_ref.ValueSize : kNodeValueSize;
  const int64_t entry_size =
      header.KeyLength + value_size + (header.RecordIDFlag == 1 ? kEntryRecordIDSize : 0);
  // The product is taken in 64 bits so a damaged count cannot overflow it. Example: key length 8,
  // leaf value size 6, no RecordID, extra 0 and count 10 give 18 + 10 x 14 = 158.
  return int64_t{kBTreePageHeaderSize} + header.ExtraSize + header.Count * entry_size;
}

}  // namespace

void RaiseBrokenLink(int32_t native_error, int32_t page_no, int32_t entry_no) {
  throw EVTRException::CreateFmt(
      native_error, "Index integrity violated. Invlaid leaf link. PageNo=%d EntryNo=%d", page_no, entry_no);
}

void RaiseCircularLinks(int32_t page_no, int32_t entry_no) {
  throw EVTRException::CreateFmt(20032, "Index integrity violated. Circular links. PageNo=%d EntryNo=%d",
                                 page_no, entry_no);
}

// Multi-byte fields go through the ByteOrder store helpers and flags become 0 or 1. Only the 18
// header bytes are written, so the entries stay in place.
void EncodeBTreePageHeader(const TVTRBTreePageHeader& header, uint8_t* data) {
  using namespace btree_field;
  data[kRoot] = header.Root ? 1 : 0;
  data[kLeaf] = header.Leaf ? 1 : 0;
  StoreI32(data + kPrev, header.PrevPage);
  StoreI32(data + kNext, header.NextPage);
  data[kTreeMark] = header.TreeMark;
  data[kRecordIDFlag] = header.RecordIDFlag;
  StoreU16(data + kKeyLength, header.KeyLength);
  StoreU16(data + kCount, header.Count);
  StoreI16(data + kExtra, header.ExtraSize);
}

TVTRBTreePageHeader DecodeBTreePageHeader(const uint8_t* data) {
  using namespace btree_field;
  TVTRBTreePageHeader header;
  header.Root = data[kRoot] != 0;
  header.Leaf = data[kLeaf] != 0;
  header.PrevPage = LoadI32(data + kPrev);
  header.NextPage = LoadI32(data + kNext);
  header.TreeMark = data[kTreeMark];
  header.RecordIDFlag = data[kRecordIDFlag];
  header.KeyLength = LoadU16(data + kKeyLength);
  header.Count = LoadU16(data + kCount);
  header.ExtraSize = LoadI16(data + kExtra);
  return header;
}

TVTRBTreePage::TVTRBTreePage(TVTRPageManager& manager, TVTRBTreeKeyRef& key_ref, int32_t depth,
                             TVTRPageVisits* visits, TVTRPageTake take)
    : manager_(manager),
      key_ref_(key_ref),
      depth_(depth),
      visits_(visits),
      take_(take),
      layout_(key_ref),
      leaf_(*this),
      node_(*this) {}

TVTRBTreePage::~TVTRBTreePage() = default;

void TVTRBTreePage::Attach(TVTRPage* page) {
  held_ = HeldPage(page);
  SetPage(page);
}

void TVTRBTreePage::NewPage(int32_t session_id) {
  Attach(manager_.AddPage(session_id, ptTableIndex));
  // A new page is always taken to change, whatever take_ says, so SetDirty's check passes.
  // CheckLayout is not run: the cleared header has key length 0, which it would reject until the
  // caller fills the header in.
  held_take_ = TVTRPageTake::kToChange;
  ClearHeader();
}

void TVTRBTreePage::GetPage(int32_t session_id, int32_t page_no) {
  // A descent as deep as a key path can record only comes from links that run in a circle, and it
  // is raised as 20032 before the page is taken.
  if (depth_ >= kMaxKeyPathLevels) RaiseCircularLinks(page_no, 0);
  if (page_no < 0) RaiseDamaged(page_no, 0);
  Attach(manager_.TakePage(session_id, page_no, ptTableIndex, take_, &layout_));
  held_take_ = take_;
  // The layout handed to TakePage carries whatever WillChangeOnly set. Resetting it afterwards
  // means a later take without a new WillChangeOnly reports that any byte may change.
  if (take_ == TVTRPageTake::kToChange) layout_.SetChange(TVTRBTreeChange::kAny, -1);
  CheckLayout();
}

void TVTRBTreePage::StepToLeaf(int32_t session_id, int32_t page_no, LinkCycleGuard& walk) {
  if (walk.Returns(page_no)) RaiseCircularLinks(page_no, 0);
  GetPage(session_id, page_no);
  if (!Leaf()) RaiseDamaged(page_no, 0);
}

void TVTRBTreePage::ReleasePage() {
  SetPage(nullptr);
  held_.Release();
}

// Offsets count from the start of the page buffer, where the manager's own page header comes
// first. Example: page header 32, extra 0, key length 8, value size 6, no RecordID. Entries start
// at 50 and are 14 bytes each, so kLeafValue at position 2 gives {86, 6}. kLeafInsert at position
// 2 into 5 entries gives the count at {46, 2} and the entries at {78, 56}.
int32_t TVTRBTreePageLayout::ChangedRanges(const TVTRPage& page,
                                           std::span<TVTRByteRange, kMostChangedRanges> ranges) const {
  const uint8_t* data = page.Data();
  const auto header_size = static_cast<int32_t>(data - page.Buffer());
  // -1 means the holder may change any byte; it is also the answer for pages this layout cannot
  // read.
  if (change_ == TVTRBTreeChange::kAny || header_size <= 0 || page.PageType() != ptTableIndex) return -1;
  const TVTRBTreePageHeader header = DecodeBTreePageHeader(data);
  if (!header.Leaf || header.KeyLength <= 0) return -1;
  const int32_t entry_size =
      header.KeyLength + key_ref_.ValueSize + (header.RecordIDFlag == 1 ? kEntryRecordIDSize : 0);
  const int64_t entries = int64_t{header_size} + kBTreePageHeaderSize + header.ExtraSize;
  const auto entry = [&](int32_t i) { return static_cast<int32_t>(entries + int64_t{i} * entry_size); };
  if (change_ == TVTRBTreeChange::kLeafValue) {
    if (position_ < 0 || position_ >= header.Count) return -1;
    ranges[0] = {entry(position_) + header.KeyLength, key_ref_.ValueSize};
    return 1;
  }
  // An insert that overfills the page splits it, which may change any byte.
  if (position_ < 0 || position_ > header.Count ||
      entries + int64_t{header.Count + 1} * entry_size > page.PageSize())
    return -1;
  ranges[0] = {header_size + btree_field::kCount, 2};
  ranges[1] = {entry(position_), (header.Count + 1 - position_) * entry_size};
  return 2;
}

// Counts the manager's page header, the B-tree header and all entries. A page that has a page
// header but is not an index page counts as full.
int32_t TVTRBTreePageLayout::UsedBytes(const TVTRPage& page) const {
  const uint8_t* data = page.Data();
  const int64_t header_size = data - page.Buffer();
  if (header_size > 0 && page.PageType() != ptTableIndex) return page.PageSize();
  const int64_t used = header_size + EntriesEnd(DecodeBTreePageHeader(data), key_ref_);
  return static_cast<int32_t>(std::clamp<int64_t>(used, 0, page.PageSize()));
}

void TVTRBTreePage::CheckLayout() const {
  const TVTRBTreePageHeader header = DecodeBTreePageHeader(Data());
  const int64_t entries_end = EntriesEnd(header, key_ref_);
  // Each of these is reported as 20028: a key length other than the tree's, a flag other than 0 or
  // 1, a negative extra size, entries past the data area, or a node without children, which could
  // route no key.
  if (header.KeyLength != key_ref_.KeyLength || header.RecordIDFlag > 1 || header.ExtraSize < 0 ||
      entries_end > DataSize() || (!header.Leaf && header.Count == 0)) {
    RaiseDamaged(PageNo(), header.Count);
  }
}

void TVTRBTreePage::ClearHeader() {
  EncodeBTreePageHeader(TVTRBTreePageHeader{}, Data());
}

void TVTRBTreePage::InitRootLeaf() {
  TVTRBTreePageHeader header;
  header.Root = true;
  header.Leaf = true;
  header.TreeMark = 1;
  header.KeyLength = static_cast<uint16_t>(key_ref_.KeyLength);
  EncodeBTreePageHeader(header, Data());
}

// Taking the source's whole header first gives this page the source's leaf flag, key length, extra
// size and RecordID flag, so EntrySize and HeaderSize then match the source's. The root flag and
// links come along too and are left for the caller to set.
void TVTRBTreePage::CopyEntries(const TVTRBTreePage& source, int32_t start, int32_t n) {
  std::memcpy(Data(), source.Data(), static_cast<size_t>(source.HeaderSize()));
  VTR_ASSERT(HeaderSize() + n * EntrySize() <= DataSize());
  std::memcpy(Entry(0), source.Entry(start), static_cast<size_t>(n * EntrySize()));
  SetCount(n);
}

void TVTRBTreePage::AppendEntries(const TVTRBTreePage& source, int32_t start, int32_t n) {
  const int32_t count = Count();
  VTR_ASSERT(HeaderSize() + (count + n) * EntrySize() <= DataSize());
  std::memcpy(Entry(count), source.Entry(start), static_cast<size_t>(n * EntrySize()));
  SetCount(count + n);
}

void TVTRBTreePage::PrependEntries(const TVTRBTreePage& source, int32_t start, int32_t n) {
  const int32_t count = Count();
  VTR_ASSERT(HeaderSize() + (count + n) * EntrySize() <= DataSize());
  // memmove is needed because the page's own entries move up n places within the same bytes before
  // the source's entries fill slots 0 .. n - 1.
  std::memmove(Entry(n), Entry(0), static_cast<size_t>(count * EntrySize()));
  std::memcpy(Entry(0), source.Entry(start), static_cast<size_t>(n * EntrySize()));
  SetCount(count + n);
}

void TVTRBTreePage::InsertChild(int32_t session_id, const uint8_t* key, TVTRKeyPath& path,
                                int32_t child_page_no) {
  if (Leaf()) throw EVTRException(20020, "Internal index error");
  node_.InsertChild(session_id, key, path, child_page_no);
}

void TVTRBTreePage::RemoveChild(int32_t session_id, TVTRKeyPath& path, bool merged_into_prior,
                                int32_t receiver_page_no) {
  if (Leaf()) throw EVTRException(20024, "Internal index error");
  node_.RemoveChild(session_id, path, merged_into_prior, receiver_page_no);
}
