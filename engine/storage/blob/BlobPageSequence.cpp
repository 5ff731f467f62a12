/*
 * Stores a BLOB value on pages of its own, and reads or deletes it by following a list of its data
 * pages. Store writes the header and the first bytes on a first page, fills further data pages,
 * and writes the page-number list right behind the data, spilling onto linked list pages. The
 * AddedPages guard deletes every added page when a step throws before Keep. ReadFirstPage decodes
 * the header and the list locator. ReadPageList walks the list, checking its count, offset and
 * links. StoredPieces turns each data page into the byte range it holds, for Read and DeferRead.
 */
#include "engine/storage/blob/BlobPageSequence.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/LinkCycleGuard.h"
#include "engine/storage/pager/PageHeader.h"

namespace {

// One entry is an i32 page number.
constexpr int32_t kListEntrySize = 4;

[[noreturn]] void RaiseUnreadable() {
  throw EVTRException(20162, "Cannot read BLOB field value");
}

// Deletes the pages a failed store added, unless the store completed.
class AddedPages {
 public:
  AddedPages(TVTRPageManager& pages, int32_t session_id) : pages_(pages), session_id_(session_id) {}
  // Unless Keep was called, every added page is deleted; a failing delete is swallowed, so the
  // remaining pages are still tried and the destructor does not throw.
  ~AddedPages() {
    if (kept_) return;
    for (const int32_t page_no : added_) {
      try {
        pages_.DeletePage(session_id_, page_no);
      } catch (...) {
        // The session's rollback gives the page back.
      }
    }
  }
  AddedPages(const AddedPages&) = delete;
  AddedPages& operator=(const AddedPages&) = delete;

  HeldPage Add() {
    // The number is recorded as soon as the page exists, so the page is deleted even when the
    // caller's next step throws.
    HeldPage page(pages_.AddPage(session_id_, ptTableBlob));
    added_.push_back(page->PageNo());
    return page;
  }
  const std::vector<int32_t>& Numbers() const { return added_; }
  void Keep() { kept_ = true; }

 private:
  TVTRPageManager& pages_;
  int32_t session_id_;
  std::vector<int32_t> added_;
  bool kept_ = false;
};

// Writes the list of the data pages from `offset` of `page` on, adding list
// pages as needed; answers its locator.
BlobPageListLocator WritePageList(AddedPages& added, HeldPage page, int32_t offset,
                                  const std::vector<int32_t>& data_pages) {
  const int32_t data_size = page->DataSize();
  // With fewer than 4 bytes left behind the data, the list starts at offset 0 of a new page, e.g.
  // with D 4096 and offset 4094.
  if (data_size - offset < kListEntrySize) {
    page = added.Add();
    offset = 0;
  }
  // The locator names where the first entry goes and how many entries follow.
  const BlobPageListLocator locator{page->PageNo(), static_cast<uint16_t>(offset),
                                    static_cast<int32_t>(data_pages.size())};
  for (const int32_t page_no : data_pages) {
    // A full page gets a new list page linked through its next-page field, and is marked dirty
    // before its hold is replaced.
    if (data_size - offset < kListEntrySize) {
      HeldPage next = added.Add();
      page->SetNextPage(next->PageNo());
      page->SetDirty(true);
      page = std::move(next);
      offset = 0;
    }
    StoreI32(page->Data() + offset, page_no);
    offset += kListEntrySize;
  }
  // The page holding the last entry is marked dirty here; earlier pages were marked as they were
  // left.
  page->SetDirty(true);
  return locator;
}

}  // namespace

int64_t TVTRBlobPageSequence::DataPageCount(int64_t stored_size, int32_t data_size) {
  // These are the bytes beyond what the first page holds, 0 when the first page holds all of them,
  // so at least one page is answered. Example: D 4096, 32 leading bytes and 10000 stored bytes
  // give 4064 on the first page and 5936 beyond, so 1 + 1 + 1 = 3 pages.
  const int64_t beyond_first = std::max<int64_t>(stored_size - (data_size - kSequenceDataAt), 0);
  // Rounded up without a sum that a damaged size could overflow.
  return 1 + beyond_first / data_size + (beyond_first % data_size != 0 ? 1 : 0);
}

int32_t TVTRBlobPageSequence::Store(const CachedBlobValue& value) {
  const int32_t data_size = pages_.PageDataSize();
  const int64_t stored_size = value.DataSize;
  AddedPages added(pages_, session_id_);
  // The first page is added first, so it leads Numbers() and the list, as ReadPageList requires.
  HeldPage first = added.Add();
  const int32_t first_page = first->PageNo();
  const BlobValueHeader header{0, value.BlockCount, stored_size, value.UncompressedSize};
  EncodeBlobValueHeader(header,
                        std::span<uint8_t, kBlobValueHeaderSize>(first->Data(), kBlobValueHeaderSize));

  // For an empty value done is 0 and nothing is copied.
  int64_t done = std::min<int64_t>(stored_size, data_size - kSequenceDataAt);
  if (done > 0) std::memcpy(first->Data() + kSequenceDataAt, value.Bytes(), done);
  // used ends up as the end of the data on the last data page, where the list begins.
  int32_t used = kSequenceDataAt + static_cast<int32_t>(done);
  HeldPage last;
  while (done < stored_size) {
    last = added.Add();
    // Each further page takes up to D bytes; only the last one is partly filled.
    const auto count = static_cast<int32_t>(std::min<int64_t>(stored_size - done, data_size));
    std::memcpy(last->Data(), value.Bytes() + done, count);
    done += count;
    used = count;
  }

  // Copied before WritePageList adds list pages, so it holds the data pages alone, in order.
  const std::vector<int32_t> data_pages = added.Numbers();
  // Without further data pages the list goes behind the data on the first page; first stays held
  // for writing the locator, so a second hold is taken.
  if (last.get() == nullptr) {
    // The list follows on the first page itself: a second hold of it for WritePageList.
    last = HeldPage(pages_.GetPage(session_id_, first_page, ptTableBlob));
  }
  const BlobPageListLocator locator = WritePageList(added, std::move(last), used, data_pages);
  // The locator goes right behind the value header on the first page, where ReadFirstPage decodes
  // it.
  EncodeBlobPageListLocator(locator, std::span<uint8_t, kBlobPageListLocatorSize>(
                                         first->Data() + kBlobValueHeaderSize, kBlobPageListLocatorSize));
  // Only after every write are the added pages kept; any throw above deletes them all, list pages
  // included.
  added.Keep();
  return first_page;
}

TVTRBlobPageSequence::FirstPage TVTRBlobPageSequence::ReadFirstPage(int32_t first_page) {
  // The page is held only while the header and the locator are decoded into the answer.
  HeldPage page(pages_.GetPage(session_id_, first_page, ptTableBlob));
  const uint8_t* data = page->Data();
  return FirstPage{
      DecodeBlobValueHeader(std::span<const uint8_t, kBlobValueHeaderSize>(data, kBlobValueHeaderSize)),
      DecodeBlobPageListLocator(std::span<const uint8_t, kBlobPageListLocatorSize>(
          data + kBlobValueHeaderSize, kBlobPageListLocatorSize))};
}

void TVTRBlobPageSequence::ReadPageList(int32_t first_page, const FirstPage& first,
                                        std::vector<int32_t>& data_pages, std::vector<int32_t>& list_pages) {
  const int32_t data_size = pages_.PageDataSize();
  const int32_t count = first.Locator.EntryCount;
  // The entry count must equal what the stored size implies, and the offset must lie within the
  // data area, or 20162 is raised.
  if (first.Header.StoredSize < 0 || count != DataPageCount(first.Header.StoredSize, data_size) ||
      first.Locator.Offset > data_size) {
    RaiseUnreadable();
  }
  // The lists grow with the pages read: a damaged count claims nothing the
  // list pages do not hold, and their links may not come back to a page.
  data_pages.clear();
  list_pages.clear();
  int32_t page_no = first.Locator.PageNo;
  int32_t offset = first.Locator.Offset;
  LinkCycleGuard walk(page_no);
  while (static_cast<int32_t>(data_pages.size()) < count) {
    // A next-page of -1 before all entries are read, or a later page the walk already visited,
    // raises 20162.
    if (page_no == -1 || (!list_pages.empty() && walk.Returns(page_no))) RaiseUnreadable();
    HeldPage page(pages_.GetPage(session_id_, page_no, ptTableBlob));
    list_pages.push_back(page_no);
    // Entries are read while a whole one fits on the page and the count is not yet reached.
    for (; offset + kListEntrySize <= data_size && static_cast<int32_t>(data_pages.size()) < count;
         offset += kListEntrySize) {
      data_pages.push_back(LoadI32(page->Data() + offset));
    }
    page_no = page->NextPage();
    // Every list page after the first starts at offset 0.
    offset = 0;
  }
  // count is at least 1, since DataPageCount answers at least 1, so front() exists; the list must
  // begin with the first page itself.
  if (data_pages.front() != first_page) RaiseUnreadable();
}

std::vector<PageDataPiece> TVTRBlobPageSequence::StoredPieces(int32_t first_page, const FirstPage& first) {
  const int32_t data_size = pages_.PageDataSize();
  std::vector<int32_t> data_pages;
  std::vector<int32_t> list_pages;
  ReadPageList(first_page, first, data_pages, list_pages);
  const int64_t stored_size = first.Header.StoredSize;
  std::vector<PageDataPiece> pieces;
  pieces.reserve(data_pages.size());
  int64_t done = 0;
  for (size_t i = 0; i < data_pages.size(); ++i) {
    // Example: D 4096 and 10000 bytes give the pieces (p0, 32, 4064), (p1, 0, 4096) and (p2, 0,
    // 1840).
    const int32_t from = i == 0 ? kSequenceDataAt : 0;
    const auto count = static_cast<int32_t>(std::min<int64_t>(stored_size - done, data_size - from));
    pieces.push_back({data_pages[i], from, count, nullptr});
    done += count;
  }
  return pieces;
}

void TVTRBlobPageSequence::Read(int32_t first_page, CachedBlobValue& value) {
  const FirstPage first = ReadFirstPage(first_page);
  std::vector<PageDataPiece> pieces = StoredPieces(first_page, first);
  // The value's block is allocated at the stored size and filled from the pieces in order.
  ReadPiecesEndToEnd(pages_, session_id_, ptTableBlob, pieces, value.Allocate(first.Header.StoredSize));
  value.BlockCount = first.Header.BlockCount;
  value.UncompressedSize = first.Header.UncompressedSize;
  // The value matches what is stored, so it is not marked modified.
  value.Modified = false;
}

std::unique_ptr<TVTRDeferredPageRead> TVTRBlobPageSequence::DeferRead(int32_t first_page,
                                                                      CachedBlobValue& value) {
  const FirstPage first = ReadFirstPage(first_page);
  // The list is read and checked now; only the data bytes are left to the answered read.
  auto read = std::make_unique<TVTRDeferredPageRead>(pages_, session_id_, ptTableBlob,
                                                     StoredPieces(first_page, first));
  value.BlockCount = first.Header.BlockCount;
  value.UncompressedSize = first.Header.UncompressedSize;
  value.Modified = false;
  return read;
}

void TVTRBlobPageSequence::Delete(int32_t first_page) {
  std::vector<int32_t> data_pages;
  std::vector<int32_t> list_pages;
  ReadPageList(first_page, ReadFirstPage(first_page), data_pages, list_pages);
  // Data pages are deleted first.
  for (const int32_t page_no : data_pages) pages_.DeletePage(session_id_, page_no);
  for (const int32_t page_no : list_pages) {
    // The first list page can be the last data page, when the list fit behind its data; that page
    // was already deleted above.
    if (page_no != data_pages.back()) pages_.DeletePage(session_id_, page_no);
  }
}

bool TVTRBlobPageSequence::IsSequence(int32_t first_page) {
  try {
    const FirstPage first = ReadFirstPage(first_page);
    const int64_t data_size = pages_.PageDataSize();
    const int64_t entries = first.Locator.EntryCount;
    // int64 keeps the products from overflowing. Example: with D 4096 and 3 entries, the test
    // holds for 4096 < L < 12288.
    return (entries - 2) * data_size < first.Header.StoredSize &&
           first.Header.StoredSize < entries * data_size;
  } catch (const Exception&) {
    // Any Exception while the first page is read answers false.
    return false;
  }
}
