/*
 * Implements an internal file whose bytes are read, written and locked directly through the disk
 * page manager; its pages are chained by next-page links, and the first page carries an internal
 * file header. OpenFile walks the links once into page_list_ and fixes size_, the number of
 * addressable bytes. PlaceOf turns a content position into a page index, a page number and an
 * in-page offset; the byte locks use that place as it is, and Transfer uses it to split reads and
 * writes into per-page pieces. Reads and DirectWriteBuffer follow the on-disk links again at every
 * page, while DirectWriteListed relies on page_list_ and stored_size_ as read at the open.
 */
#include "engine/storage/system/DirectFile.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/pager/PageHeader.h"

namespace {

// The page list grows by doubling steps up to this many entries at a time.
constexpr int32_t kPageListMaxStep = 256;

}  // namespace

TVTRInternalDBDirectAccessFile::TVTRInternalDBDirectAccessFile(TVTRDiskPageManager& manager,
                                                               uint16_t page_type)
    : manager_(manager), page_type_(page_type), page_list_(0, kPageListMaxStep, 4) {}

void TVTRInternalDBDirectAccessFile::CheckOpen(const char* operation) const {
  if (!IsOpen())
    throw EVTRException::CreateFmt(20156, "Cannot perform this operation (%s) on closed internal file",
                                   operation);
}

int32_t TVTRInternalDBDirectAccessFile::DataSize() const {
  return InternalFileDataSize(manager_.PageDataSize());
}

void TVTRInternalDBDirectAccessFile::CreateFile(int32_t size) {
  if (IsOpen())
    throw EVTRException::CreateFmt(20157, "Cannot create Internal file. File already exists. StartPageNo=%d",
                                   start_page_);
  VTR_ASSERT(size >= 0);
  const int32_t pages = InternalFilePageCount(size, DataSize());
  page_list_.SetSize(0);
  HeldPage previous;
  for (int32_t i = 0; i < pages; ++i) {
    HeldPage page(manager_.AddPage(kSystemSessionID, page_type_));
    // These bytes are read and written past the page cache, so the pages must stay plain on disk
    // for other processes.
    page->SetMayEncipher(false);
    if (i == 0) {
      // Only the first page carries the file header; every later page only continues the chain.
      SetHeaderOfPage(*page, InternalFileHeader{size, 0, 0});
    } else {
      // Each later page is linked from the one before it, which is marked dirty because its link
      // changed after it was added.
      previous->SetNextPage(page->PageNo());
      previous->SetDirty(true);
    }
    page_list_.Append(page->PageNo());
    // previous keeps holding the last page so that its link can be set on the next turn.
    previous = std::move(page);
  }
  start_page_ = page_list_[0];
  size_ = size;
  stored_size_ = size;
}

void TVTRInternalDBDirectAccessFile::DeleteFile(int32_t start_page) {
  // -1 means this object's own file; when that is -1 too, CheckOpen raises 20156.
  const int32_t first_page = start_page == -1 ? start_page_ : start_page;
  if (first_page == -1) CheckOpen("DeleteFile");
  const int32_t pages = InternalFilePageCount(ReadStoredSize(first_page), DataSize());
  int32_t page_no = first_page;
  std::unordered_set<int32_t> deleted;
  // The walk stops at the page count the stored size gives, at a -1 link, or at a page already
  // deleted, so a damaged chain can neither loop nor delete a page twice.
  for (int32_t i = 0; i < pages && page_no != -1 && deleted.insert(page_no).second; ++i) {
    // The link is read first, because the page is gone after DeletePage.
    const int32_t next = ReadLinkHeader(page_no).NextPage;
    manager_.DeletePage(kSystemSessionID, page_no);
    page_no = next;
  }
  // The object is closed even when the pages deleted belonged to another start page.
  CloseFile();
}

void TVTRInternalDBDirectAccessFile::CloseFile() {
  start_page_ = -1;
  size_ = 0;
  stored_size_ = 0;
  page_list_.SetSize(0);
}

int32_t TVTRInternalDBDirectAccessFile::ReadStoredSize(int32_t start_page) {
  std::array<uint8_t, kInternalFileHeaderSize> image{};
  // The file header sits right after the page header of the start page and is read straight from
  // the file.
  manager_.ReadPageBytes(image.data(), start_page, kInternalFileHeaderSize, kPageHeaderSize);
  return DecodeInternalFileHeader(image).StoredSize;
}

TVTRInternalDBDirectAccessFile::LinkHeader TVTRInternalDBDirectAccessFile::ReadLinkHeader(int32_t page_no) {
  std::array<uint8_t, kPageHeaderSize> image{};
  // Byte 0, the file's own lock byte that another process may hold, is not read; the rest lands at
  // image+1 so that header offsets stay where PageTypeOf and NextPageOf expect them.
  manager_.ReadPageBytes(image.data() + 1, page_no, kPageHeaderSize - 1, 1);
  const uint16_t type = PageTypeOf(image.data());
  // A link into a page of another type raises 20155 rather than having foreign bytes read as
  // content.
  if (type != page_type_)
    throw EVTRException::CreateFmt(20155, "Invalid PageType found: %d but wanted: %d", type, page_type_);
  return LinkHeader{type, NextPageOf(image.data())};
}

void TVTRInternalDBDirectAccessFile::OpenFile(int32_t start_page) {
  // start_page_ is set only at the end, so an exception during the walk leaves the object closed.
  CloseFile();
  if (start_page == -1) return;
  const int32_t data_size = DataSize();
  const int32_t stored_size = ReadStoredSize(start_page);
  const int32_t pages = InternalFilePageCount(stored_size, data_size);
  int32_t page_no = start_page;
  // Links that come back to a page end the file there, as a link to no page does.
  std::unordered_set<int32_t> listed;
  // No more pages are listed than the stored size needs.
  for (int32_t i = 0; i < pages && page_no != -1 && listed.insert(page_no).second; ++i) {
    const LinkHeader header = ReadLinkHeader(page_no);
    page_list_.Append(page_no);
    page_no = header.NextPage;
  }
  // Positions never go past what the linked pages hold; a file of one page
  // offers the whole page.
  const int32_t room = page_list_.Count() * data_size - kInternalFileHeaderSize;
  // For example, with 2 listed pages of D data bytes each and a header of H bytes, room is 2D - H,
  // and a larger stored size is cut down to it; with 1 page, size_ is D - H whatever the stored
  // size is.
  size_ = page_list_.Count() == 1 ? room : std::min(stored_size, room);
  stored_size_ = stored_size;
  start_page_ = start_page;
}

int32_t TVTRInternalDBDirectAccessFile::GetSize() {
  CheckOpen("GetSize");
  return ReadStoredSize(start_page_);
}

TVTRInternalDBDirectAccessFile::BytePlace TVTRInternalDBDirectAccessFile::PlaceOf(int64_t position) const {
  // Positions from 0 to size_ inclusive are mapped. Any other position gets page index -1 and
  // raises 20159, as does a position whose page lies past the list.
  const ContentPlace place =
      position >= 0 && position <= size_ ? PlaceOfContent(position, DataSize()) : ContentPlace{-1, 0};
  if (place.PageIndex < 0 || place.PageIndex >= page_list_.Count()) {
    throw EVTRException::CreateFmt(20159, "Seek position bigger then file size. FileSize=%d. Position=%d",
                                   size_, position);
  }
  const auto index = static_cast<int32_t>(place.PageIndex);
  // PageOffset counts from the start of the page, page header included, as the lock and read calls
  // of the manager take it.
  return BytePlace{index, page_list_[index], kPageHeaderSize + place.DataOffset};
}

int32_t TVTRInternalDBDirectAccessFile::ListedAfter(int32_t index) const {
  return index + 1 < page_list_.Count() ? page_list_[index + 1] : -1;
}

template <typename Move>
int32_t TVTRInternalDBDirectAccessFile::Transfer(int32_t count, int32_t position, bool read_links, Move&& move) {
  VTR_ASSERT(count >= 0);
  // A zero count returns before PlaceOf, so its position is never checked.
  if (count == 0) return 0;
  const BytePlace place = PlaceOf(position);
  int32_t index = place.PageIndex;
  int32_t page_no = place.PageNo;
  int32_t offset = place.PageOffset;
  int32_t done = 0;
  while (true) {
    // The next page is found before the piece is moved; with read_links, the header is read again
    // from disk, so pages relinked since the open are followed.
    const int32_t next = read_links ? ReadLinkHeader(page_no).NextPage : ListedAfter(index);
    // A piece runs to the end of the current page or to the end of the request, whichever comes
    // first.
    const int32_t length = std::min(manager_.PageSize() - offset, count - done);
    move(page_no, offset, done, length);
    done += length;
    // A -1 link ends the transfer early, and the caller then sees done < count.
    if (done == count || next == -1) return done;
    page_no = next;
    ++index;
    // Every page after the first is entered just past its page header.
    offset = kPageHeaderSize;
  }
}

void TVTRInternalDBDirectAccessFile::DirectReadBuffer(void* buffer, int32_t count, int32_t position) {
  CheckOpen("DirectReadBuffer");
  auto* bytes = static_cast<uint8_t*>(buffer);
  Transfer(count, position, true,
           [this, bytes](int32_t page_no, int32_t offset, int32_t done, int32_t length) {
             manager_.ReadPageBytes(bytes + done, page_no, length, offset);
           });
}

void TVTRInternalDBDirectAccessFile::DirectWriteBuffer(const void* buffer, int32_t count, int32_t position) {
  CheckOpen("DirectWriteBuffer");
  // The stored size is read afresh from disk, so the bound reflects what other processes may have
  // written since the open.
  WriteWithin(GetSize(), buffer, count, position, true);
}

void TVTRInternalDBDirectAccessFile::DirectWriteListed(const void* buffer, int32_t count, int32_t position) {
  CheckOpen("DirectWriteListed");
  // stored_size_ and the page list from the open are used without reading them again, which relies
  // on the owner's locks keeping the file from being deleted.
  WriteWithin(stored_size_, buffer, count, position, false);
}

void TVTRInternalDBDirectAccessFile::WriteWithin(int32_t stored_size, const void* buffer, int32_t count,
                                                 int32_t position, bool read_links) {
  const auto past_end = [&] {
    return EVTRException::CreateFmt(20158,
                                    "Cannot write after end of file. FileSize=%d. Position=%d, Count=%d",
                                    stored_size, position, count);
  };
  // The sum is widened to 64 bits, so that, for example, position 2000000000 plus count 1000000000
  // cannot wrap to a negative value and pass the check.
  if (position < 0 || int64_t{position} + count > stored_size) throw past_end();
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  const int32_t written = Transfer(count, position, read_links,
                                  [this, bytes](int32_t page_no, int32_t offset, int32_t done, int32_t length) {
                                    manager_.WritePageBytes(bytes + done, page_no, length, offset);
                                  });
  // Pieces already written stay written when the links end early.
  if (written < count) throw past_end();
}

bool TVTRInternalDBDirectAccessFile::LockFile() {
  CheckOpen("LockFile");
  // Offset 0 of the start page, the first byte of its page magic, serves as the file-wide lock.
  return manager_.LockPageByte(start_page_, 0);
}

bool TVTRInternalDBDirectAccessFile::UnlockFile() {
  CheckOpen("UnlockFile");
  return manager_.UnlockPageByte(start_page_, 0);
}

bool TVTRInternalDBDirectAccessFile::LockByte(int32_t position) {
  CheckOpen("LockByte");
  const BytePlace place = PlaceOf(position);
  // Each content position maps to one page byte; the session slots use this as one lock per user.
  return manager_.LockPageByte(place.PageNo, place.PageOffset);
}

bool TVTRInternalDBDirectAccessFile::UnlockByte(int32_t position) {
  CheckOpen("UnlockByte");
  const BytePlace place = PlaceOf(position);
  return manager_.UnlockPageByte(place.PageNo, place.PageOffset);
}

bool TVTRInternalDBDirectAccessFile::IsByteLocked(int32_t position) {
  CheckOpen("IsByteLocked");
  const BytePlace place = PlaceOf(position);
  return manager_.IsPageByteLocked(place.PageNo, place.PageOffset);
}

bool TVTRInternalDBDirectAccessFile::IsRegionLocked(int32_t position, int32_t count) {
  CheckOpen("IsRegionLocked");
  // An empty or negative region is reported as not locked.
  if (count <= 0) return false;
  const BytePlace first = PlaceOf(position);
  // The last byte is computed in 64 bits and must itself lie within size_, or PlaceOf raises
  // 20159.
  const BytePlace last = PlaceOf(int64_t{position} + count - 1);
  if (first.PageIndex == last.PageIndex)
    return manager_.IsPageRegionLocked(first.PageNo, first.PageOffset, count);
  const int32_t page_size = manager_.PageSize();
  // Across pages, each page is probed over its own share, from the first offset (or just past the
  // page header) up to the last offset plus one (or the page end); the first locked share ends the
  // loop.
  for (int32_t index = first.PageIndex; index <= last.PageIndex; ++index) {
    const int32_t from = index == first.PageIndex ? first.PageOffset : kPageHeaderSize;
    const int32_t to = index == last.PageIndex ? last.PageOffset + 1 : page_size;
    if (manager_.IsPageRegionLocked(page_list_[index], from, to - from)) return true;
  }
  return false;
}
