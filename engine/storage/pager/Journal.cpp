/*
 * Writes and reads the rollback journal of one database file through one file handle. Start resets
 * an in-memory buffer that keeps room for the header. Each Add appends an entry head and hands
 * back room for the image. Write fills in the header at its first call, seals every pending entry
 * with the salt, and appends the buffer at write_position_. Invalidate and Remove zero the header,
 * so that Read answers kNone. Read walks the entries from the header's end and stops at the first
 * one that fails a check.
 */
#include "engine/storage/pager/Journal.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/PageHeader.h"
#include "platform/os/FileSystem.h"
#include "platform/os/OSError.h"

namespace {

// Native codes of the journal's own failures.
constexpr int32_t kJournalWriteError = 30493;
constexpr int32_t kJournalReadError = 30494;
constexpr int32_t kJournalCreateError = 30495;
constexpr int32_t kJournalDeleteError = 30496;
constexpr int32_t kJournalFolderError = 30498;
constexpr int32_t kJournalSetAsideError = 30500;

// Range checks that Read needs before it trusts a decoded header. The page size must exceed a page
// header and fit an int16, and the offset, count and size must not be negative.
bool IsPlausible(const JournalHeader& header) {
  return header.PageSize > kPageHeaderSize && header.PageSize <= INT16_MAX && header.HeaderOffset >= 0 &&
         header.PageCount >= 0 && header.FileSize >= 0;
}

// Whether an entry's head fits the journal; the first entry is the file header's.
bool IsPlausible(const JournalEntryHead& head, const JournalHeader& header, bool first) {
  // The first entry must hold the file header: page number kJournalFileHeaderEntry and exactly
  // kFileHeaderSize bytes.
  if (first) return head.PageNo == kJournalFileHeaderEntry && head.Length == kFileHeaderSize;
  // A later entry needs an image of 1 to PageSize bytes, so a garbled length cannot make Read take
  // more than a page.
  return head.PageNo >= 0 && head.Length > 0 && head.Length <= header.PageSize;
}

}  // namespace

void TVTRJournal::OpenFile(const std::function<uint32_t()>& permissions) {
  // The journal is the file its name names: one another process deleted or
  // set aside since this one opened it is nobody's to write any more.
  if (file_.IsOpen() && file_.IsNamedByItsFileName()) return;
  // Close also clears header_written_, so the reopened file gets its header again at the next
  // Write.
  Close();
  // The new name must last as long as the journal it holds.
  if (file_.OpenOrCreateFile(file_name_, permissions(), kJournalCreateError))
    TVTRDatabaseFile::SyncFolderOf(file_name_, kJournalFolderError);
}

void TVTRJournal::Start(const JournalHeader& header, const std::function<uint32_t()>& permissions) {
  // Cleared before OpenFile, which may throw, so a failed Start leaves no journal Active.
  active_ = false;
  OpenFile(permissions);
  header_ = header;
  covered_.Clear();
  pending_.Clear();
  // Keeps the header's bytes at the front of pending_ so that entry offsets follow them. For
  // example, the first Add's entry starts at 52.
  pending_.Append(kJournalHeaderSize);
  pending_entries_.clear();
  // Each journal is written from byte 0 over whatever an earlier one left. Read lists entries only
  // up to the first that fails IsJournalEntryIntact with this header's salt.
  write_position_ = 0;
  header_written_ = false;
  active_ = true;
}

bool TVTRJournal::Covers(int32_t page_no) const {
  return covered_.Contains(page_no);
}

void TVTRJournal::CoverWithoutImage(int32_t page_no) {
  covered_.Insert(page_no);
}

uint8_t* TVTRJournal::Add(int32_t page_no, int32_t length) {
  CoverWithoutImage(page_no);
  // Records an offset for Write to seal. For example, if pending_ holds 52 bytes, 52 is recorded,
  // and an Add of 4096 bytes makes pending_ 52 + 8 + 4096 + 4 = 4160 bytes.
  pending_entries_.push_back(static_cast<int64_t>(pending_.Size()));
  uint8_t* entry =
      pending_.Append(kJournalEntryHeadSize + static_cast<size_t>(length) + kJournalEntryTrailerSize);
  EncodeJournalEntryHead(JournalEntryHead{page_no, length},
                         std::span<uint8_t, kJournalEntryHeadSize>(entry, kJournalEntryHeadSize));
  return entry + kJournalEntryHeadSize;
}

void TVTRJournal::Write(bool sync) {
  // Before the first Write, even a journal with no entries writes its header.
  if (header_written_ && pending_.Empty()) return;
  if (!header_written_)
    EncodeJournalHeader(header_, std::span<uint8_t, kJournalHeaderSize>(pending_.Data(), kJournalHeaderSize));
  // Sealed here rather than at Add, because the caller fills the image only after Add returns.
  for (const int64_t start : pending_entries_) SealJournalEntry(header_.Salt, pending_.Data() + start);
  file_.WriteBuffer(pending_.Data(), kJournalWriteError, write_position_, static_cast<int64_t>(pending_.Size()));
  header_written_ = true;
  // Advances by the whole buffer, header included at the first Write, so the next batch follows on
  // the file.
  write_position_ += static_cast<int64_t>(pending_.Size());
  pending_.Clear();
  pending_entries_.clear();
  if (sync) file_.FlushFileBuffers();
}

void TVTRJournal::Invalidate(bool sync) {
  active_ = false;
  // Nothing reached the file, so there is nothing to clear.
  if (!header_written_) return;
  const std::array<uint8_t, kJournalHeaderSize> cleared{};
  // Only the header is zeroed; the entries stay on disk, but Read no longer reaches them.
  file_.WriteBuffer(cleared.data(), kJournalWriteError, 0, kJournalHeaderSize);
  header_written_ = false;
  if (sync) file_.FlushFileBuffers();
}

TVTRJournal::Reading TVTRJournal::Read(JournalContents& contents) {
  // Drops the handle used for writing, so the read sees whatever file the name names now.
  Close();
  // Only holders of the header lock create the file, so it cannot appear meanwhile.
  if (!FileExists(file_name_)) return Reading::kNone;
  if (writable_) {
    file_.OpenOrCreateFile(file_name_, 0600, kJournalCreateError);
  } else {
    file_.OpenFile(file_name_, famRead, fsmDenyNone);
  }
  // Room for a header of either layout; a cleared one is zero over the shorter.
  const int64_t size = file_.GetSize();
  std::array<uint8_t, kEarlierJournalHeaderSize> header_image{};
  // Reads only as many header bytes as the file has. A 20-byte file gives 20 bytes, which
  // DecodeJournalHeader refuses as short.
  const int64_t header_bytes = std::min<int64_t>(size, kEarlierJournalHeaderSize);
  file_.ReadBufferChecked(header_image.data(), kJournalReadError, 0, header_bytes);
  // Only the first kJournalHeaderSize bytes are tested because Invalidate and Remove zero just
  // those, even in a 68-byte header of the earlier layout. A file shorter than that reads as zero
  // past its end, since header_image starts zeroed.
  if (std::all_of(header_image.begin(), header_image.begin() + kJournalHeaderSize,
                  [](uint8_t byte) { return byte == 0; }))
    return Reading::kNone;
  const std::optional<JournalHeader> header =
      DecodeJournalHeader(std::span<const uint8_t>(header_image.data(), static_cast<size_t>(header_bytes)));
  if (!header || !IsPlausible(*header)) return Reading::kDamaged;
  contents = JournalContents{*header, {}};
  std::vector<uint8_t> entry;
  // Entries start at 52 or 68, depending on the layout, and each needs at least a whole head left
  // in the file.
  for (int64_t position = header->Size(); size - position >= kJournalEntryHeadSize;) {
    entry.resize(kJournalEntryHeadSize);
    file_.ReadBufferChecked(entry.data(), kJournalReadError, position, kJournalEntryHeadSize);
    const JournalEntryHead head = DecodeJournalEntryHead(
        std::span<const uint8_t, kJournalEntryHeadSize>(entry.data(), kJournalEntryHeadSize));
    if (!IsPlausible(head, *header, contents.Entries.empty())) break;
    const int64_t entry_size = int64_t{kJournalEntryHeadSize} + head.Length + kJournalEntryTrailerSize;
    // An entry cut off by the end of the file ends the list.
    if (size - position < entry_size) break;
    entry.resize(static_cast<size_t>(entry_size));
    file_.ReadBufferChecked(entry.data(), kJournalReadError, position, entry_size);
    if (!IsJournalEntryIntact(header->Salt, entry.data(), head.Length)) break;
    // The position skips the 8-byte head, so ReadImage reads just the image.
    contents.Entries.push_back({head.PageNo, head.Length, position + kJournalEntryHeadSize});
    position += entry_size;
  }
  return Reading::kRead;
}

void TVTRJournal::ReadImage(const JournalEntryPlace& entry, uint8_t* image) {
  // Uses the handle that Read opened, so no Close may come between the two.
  file_.ReadBufferChecked(image, kJournalReadError, entry.ImagePosition, entry.Length);
}

void TVTRJournal::Remove() {
  active_ = false;
  // The header is zeroed first, so if the deletion fails, the file left behind reads as kNone.
  if (file_.IsOpen()) {
    const std::array<uint8_t, kJournalHeaderSize> cleared{};
    file_.WriteBuffer(cleared.data(), kJournalWriteError, 0, kJournalHeaderSize);
  }
  Close();
  DeleteFileBesideDatabase(file_name_, kJournalDeleteError);
}

void TVTRJournal::SetAside() {
  active_ = false;
  Close();
  std::string aside;
  // The empty name forces at least one pass. For example, with "x-journal.1" present, "x-journal"
  // becomes "x-journal.2".
  for (int n = 1; aside.empty() || FileExists(aside); ++n) aside = file_name_ + "." + std::to_string(n);
  try {
    RenameFile(file_name_, aside);
  } catch (const EOSError& e) {
    throw EVTRException::CreateFmt(kJournalSetAsideError,
                                   "Cannot rename file: '%s' to '%s'. ErrorCode:%d. ErrorMessage: %s",
                                   file_name_, aside, e.ErrorCode(), SysErrorMessage(e.ErrorCode()));
  }
  TVTRDatabaseFile::SyncFolderOf(file_name_, kJournalFolderError);
}

void TVTRJournal::Close() {
  header_written_ = false;
  if (file_.IsOpen()) file_.CloseFile();
}
