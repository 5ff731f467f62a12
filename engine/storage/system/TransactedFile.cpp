/*
 * Implements an internal file kept in pages fetched through a session of the page manager, so that
 * its changes follow that session. The first page holds the internal file header after its page
 * header, followed by the start of the content; further pages, linked by next-page numbers, hold
 * content from their data start. Resize lengthens or cuts the chain to fit a stored size before
 * WriteFile fills it, and VisitContent walks the chain for every read and write, stopping at a -1
 * link or at a page it has already seen. Compressed content is packed whole before it is written
 * and unpacked whole after it is read.
 */
#include "engine/storage/system/TransactedFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRCompression.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/LinkCycleGuard.h"

namespace {

EVTRException ShortFile(int64_t wanted, int64_t found) {
  return EVTRException::CreateFmt(30388, "Cannot Read %d bytes from internal file. FileSize=%d. ReadSize=%d",
                                  wanted, found, wanted);
}

EVTRException NotDecompressed() {
  return EVTRException(20189, "Table file decompression error. Probably table is corrupted");
}

}  // namespace

TVTRInternalDBTransactedAccessFile::TVTRInternalDBTransactedAccessFile(TVTRPageManager& manager,
                                                                       uint16_t page_type)
    : manager_(manager), page_type_(page_type) {}

void TVTRInternalDBTransactedAccessFile::CheckOpen(const char* operation) const {
  if (!IsOpen())
    throw EVTRException::CreateFmt(30389, "Cannot perform this operation (%s) on closed internal file",
                                   operation);
}

int32_t TVTRInternalDBTransactedAccessFile::DataSize() const {
  return InternalFileDataSize(manager_.PageDataSize());
}

// Pages other than this file's start page, pages of another type and pages too small for the file
// header count as fully used.
int32_t TVTRInternalDBTransactedAccessFile::FirstPageLayout::UsedBytes(const TVTRPage& page) const {
  if (page.PageNo() != file_.start_page_ || page.PageType() != file_.page_type_ ||
      page.DataSize() <= kInternalFileHeaderSize)
    return page.PageSize();
  // A negative stored size counts as 0. For example, with the data area starting, say, 32 bytes
  // into the buffer, a 16-byte header and 100 stored bytes, 148 bytes count as used, never more
  // than the page size.
  const int64_t stored = std::max(HeaderOfPage(page).StoredSize, 0);
  return static_cast<int32_t>(
      std::min<int64_t>(page.Data() - page.Buffer() + kInternalFileHeaderSize + stored, page.PageSize()));
}

HeldPage TVTRInternalDBTransactedAccessFile::GetFilePage(int32_t session_id, int32_t page_no) {
  // Every page is fetched for change with the file's page type and the first-page layout, which
  // tells the manager which bytes of the start page are in use.
  return HeldPage(manager_.GetPageToChange(session_id, page_no, page_type_, first_page_layout_));
}

void TVTRInternalDBTransactedAccessFile::CreateFile(int32_t session_id) {
  if (IsOpen())
    throw EVTRException::CreateFmt(30383, "Cannot create Internal file. File already exists. StartPageNo=%d",
                                   start_page_);
  HeldPage first(manager_.AddPage(session_id, page_type_));
  // The new header records no stored and no uncompressed bytes, so the file's only page is its
  // start page.
  SetHeaderOfPage(*first, InternalFileHeader{});
  start_page_ = first->PageNo();
}

void TVTRInternalDBTransactedAccessFile::OpenFile(int32_t start_page) {
  // Nothing is read here; a bad start page shows up at the first operation that fetches it.
  if (start_page != -1) start_page_ = start_page;
}

void TVTRInternalDBTransactedAccessFile::DeleteFile(int32_t session_id, int32_t start_page) {
  const int32_t first_page = start_page == -1 ? start_page_ : start_page;
  if (first_page == -1) CheckOpen("DeleteFile");
  int32_t pages;
  {
    HeldPage first = GetFilePage(session_id, first_page);
    // The number of pages to delete comes from the stored size in the header.
    pages = InternalFilePageCount(HeaderOfPage(*first).StoredSize, DataSize());
  }
  DeleteChain(session_id, first_page, pages);
  start_page_ = -1;
}

void TVTRInternalDBTransactedAccessFile::DeleteChain(int32_t session_id, int32_t page_no, int32_t max_pages) {
  // Bounded by the page count the header gives, so a damaged link cannot loop.
  for (int32_t i = 0; i < max_pages && page_no != -1; ++i) {
    int32_t next;
    {
      HeldPage page = GetFilePage(session_id, page_no);
      next = page->NextPage();
    }
    manager_.DeletePage(session_id, page_no);
    page_no = next;
  }
}

InternalFileHeader TVTRInternalDBTransactedAccessFile::GetSize(int32_t session_id) {
  CheckOpen("GetSize");
  HeldPage first = GetFilePage(session_id, start_page_);
  return HeaderOfPage(*first);
}

int32_t TVTRInternalDBTransactedAccessFile::GetUncompressedSize(int32_t session_id) {
  return GetSize(session_id).UncompressedSize;
}

void TVTRInternalDBTransactedAccessFile::SetSize(int32_t session_id, int32_t stored_size, uint8_t algorithm,
                                                 int32_t uncompressed_size) {
  CheckOpen("SetSize");
  HeldPage first = GetFilePage(session_id, start_page_);
  Resize(session_id, *first, stored_size, algorithm, uncompressed_size);
}

void TVTRInternalDBTransactedAccessFile::Resize(int32_t session_id, TVTRPage& first, int32_t stored_size,
                                                uint8_t algorithm, int32_t uncompressed_size) {
  const int32_t data_size = DataSize();
  // have and want are the page counts for the old stored size and the new one.
  const int32_t have = InternalFilePageCount(HeaderOfPage(first).StoredSize, data_size);
  const int32_t want = InternalFilePageCount(stored_size, data_size);
  // Only the pages the old size covers are trusted to be linked.
  TVTRPage* last = &first;
  HeldPage walker;
  int32_t index = 0;
  // The walk goes to page want-1 of the chain, stopping sooner where the old size or a -1 link
  // ends it.
  while (index < want - 1 && index < have - 1 && last->NextPage() != -1) {
    walker = GetFilePage(session_id, last->NextPage());
    last = walker.get();
    ++index;
  }
  // Reaching page want-1 means the file shrinks or keeps its length: whatever hangs after that
  // page is cut off, and up to have - want pages are deleted. For example, with have 3 and want 1,
  // the first page stays and 2 pages are deleted.
  if (index == want - 1) {
    const int32_t cut = last->NextPage();
    if (cut != -1) {
      last->SetNextPage(-1);
      last->SetDirty(true);
      DeleteChain(session_id, cut, have - want);
    }
  } else {
    // Otherwise, pages are appended from wherever the walk stopped; for example, with have 1 and
    // want 3, 2 pages are added after the first.
    for (; index < want - 1; ++index) {
      HeldPage added(manager_.AddPage(session_id, page_type_));
      last->SetNextPage(added->PageNo());
      last->SetDirty(true);
      // walker takes the new page, so the previous one is released and last always points at a
      // held page.
      walker = std::move(added);
      last = walker.get();
    }
  }
  // The header is written last, once the chain matches the new size.
  SetHeaderOfPage(first, InternalFileHeader{stored_size, uncompressed_size, algorithm});
}

template <typename Visit>
int64_t TVTRInternalDBTransactedAccessFile::VisitContent(int32_t session_id, HeldPage first, int64_t count,
                                                         bool changes, Visit&& visit) {
  const int32_t data_size = DataSize();
  HeldPage page = std::move(first);
  // The guard remembers the pages visited from the start page on; a link back to any of them ends
  // the walk.
  LinkCycleGuard walk(start_page_);
  // On the first page the content starts after the file header; on every later page it starts at
  // data offset 0.
  int32_t offset = kInternalFileHeaderSize;
  int64_t done = 0;
  while (done < count) {
    // length fits both the rest of the page's data area and the rest of the request.
    const int32_t length = static_cast<int32_t>(std::min<int64_t>(data_size - offset, count - done));
    visit(page->Data() + offset, done, length);
    // Writers mark each visited page dirty so that the session keeps the change.
    if (changes) page->SetDirty(true);
    done += length;
    const int32_t next = page->NextPage();
    if (done == count || next == -1 || walk.Returns(next)) break;
    // Assigning the next page releases the one before it, so one page at a time is held.
    page = GetFilePage(session_id, next);
    offset = 0;
  }
  return done;
}

void TVTRInternalDBTransactedAccessFile::ReadFile(int32_t session_id, void* buffer, int32_t count) {
  CheckOpen("ReadFile");
  HeldPage first = GetFilePage(session_id, start_page_);
  const InternalFileHeader header = HeaderOfPage(*first);
  // A negative count, or one above the uncompressed size, raises 30387 before any byte is copied.
  if (count < 0 || header.UncompressedSize < count) {
    throw EVTRException::CreateFmt(30387, "Cannot Read internal file. FileSize=%d. ReadSize=%d",
                                   header.UncompressedSize, count);
  }
  auto* out = static_cast<uint8_t*>(buffer);
  // Uncompressed content is copied from the pages straight into the caller's buffer.
  if (header.Algorithm == cmNone) {
    const int64_t found = VisitContent(session_id, std::move(first), count, false,
                                       [out](uint8_t* bytes, int64_t at, int32_t n) {
                                         std::memcpy(out + at, bytes, static_cast<size_t>(n));
                                       });
    if (found < count) throw ShortFile(count, found);
    return;
  }
  // A compressed file must store at least one byte; otherwise 20189 is raised.
  if (header.StoredSize <= 0) throw NotDecompressed();
  const std::vector<uint8_t> plain =
      Decompressed(header, ReadStored(session_id, std::move(first), header.StoredSize));
  // plain holds exactly UncompressedSize bytes, at least count, so count bytes are copied from its
  // start.
  std::memcpy(out, plain.data(), static_cast<size_t>(count));
}

std::vector<uint8_t> TVTRInternalDBTransactedAccessFile::ReadContent(int32_t session_id) {
  CheckOpen("ReadFile");
  HeldPage first = GetFilePage(session_id, start_page_);
  const InternalFileHeader header = HeaderOfPage(*first);
  // A negative size in the header raises 30387 instead of being used to size a read.
  if (header.UncompressedSize < 0) {
    throw EVTRException::CreateFmt(30387, "Cannot Read internal file. FileSize=%d. ReadSize=%d",
                                   header.UncompressedSize, header.UncompressedSize);
  }
  // When uncompressed, the stored bytes are the content, and UncompressedSize is their count.
  if (header.Algorithm == cmNone) return ReadStored(session_id, std::move(first), header.UncompressedSize);
  if (header.StoredSize <= 0) throw NotDecompressed();
  return Decompressed(header, ReadStored(session_id, std::move(first), header.StoredSize));
}

std::vector<uint8_t> TVTRInternalDBTransactedAccessFile::ReadStored(int32_t session_id, HeldPage first,
                                                                    int64_t size) {
  std::vector<uint8_t> stored;
  // The vector grows by the bytes each page gives instead of being sized from the header.
  VisitContent(session_id, std::move(first), size, false, [&stored](uint8_t* bytes, int64_t, int32_t n) {
    stored.insert(stored.end(), bytes, bytes + n);
  });
  if (stored.size() < static_cast<size_t>(size)) throw ShortFile(size, static_cast<int64_t>(stored.size()));
  return stored;
}

std::vector<uint8_t> TVTRInternalDBTransactedAccessFile::Decompressed(const InternalFileHeader& header,
                                                                      const std::vector<uint8_t>& stored) {
  std::vector<uint8_t> plain;
  // Decompression must both succeed and give exactly the size the header records.
  if (!DecompressBuffer(static_cast<TVTRCompressionMethod>(header.Algorithm), stored.data(), stored.size(),
                        static_cast<size_t>(header.UncompressedSize), plain) ||
      plain.size() != static_cast<size_t>(header.UncompressedSize)) {
    throw NotDecompressed();
  }
  return plain;
}

void TVTRInternalDBTransactedAccessFile::WriteFile(int32_t session_id, const void* buffer,
                                                   uint8_t compression_mode, uint8_t algorithm,
                                                   int32_t size) {
  CheckOpen("WriteFile");
  VTR_ASSERT(size >= 0);
  const uint8_t* stored = static_cast<const uint8_t*>(buffer);
  int64_t stored_size = size;
  std::vector<uint8_t> compressed;
  if (algorithm != cmNone) {
    // An empty buffer is not compressed, and a result above INT32_MAX bytes is refused because the
    // header stores sizes as int32_t.
    if (size == 0 ||
        !CompressBuffer(static_cast<TVTRCompressionMethod>(algorithm), compression_mode, buffer,
                        static_cast<size_t>(size), compressed) ||
        compressed.size() > static_cast<size_t>(INT32_MAX)) {
      throw EVTRException(20187, "Table file compression error");
    }
    stored = compressed.data();
    stored_size = static_cast<int64_t>(compressed.size());
  }
  HeldPage first = GetFilePage(session_id, start_page_);
  // The chain is fitted to the stored size and the header is written before any content byte.
  Resize(session_id, *first, static_cast<int32_t>(stored_size), algorithm, size);
  const int64_t written = VisitContent(session_id, std::move(first), stored_size, true,
                                       [stored](uint8_t* bytes, int64_t at, int32_t n) {
                                         std::memcpy(bytes, stored + at, static_cast<size_t>(n));
                                       });
  // Fewer bytes written than stored means that damaged links ended the chain early, while the
  // header already records the new size.
  if (written < stored_size) {
    throw EVTRException::CreateFmt(
        20158, "Cannot write after end of file. FileSize=%d. Position=%d, Count=%d", written, 0, stored_size);
  }
}
