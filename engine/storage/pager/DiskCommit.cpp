// The commit of a disk page manager with its journal, and the rollback of a
// commit cut short.
//
// What the journal holds: the file header's before-image, and the
// before-image of every page of the file that the commit overwrites in
// place: the session's changed pages, the pages it gives back (their freed
// mark), the free-space map pages that giving them back, or giving back the
// unused pages of a multi-user run, rewrites, and the map pages that a cut of
// the file's end would lose. Most are known before the
// commit begins and reach the journal in one write; a page found later
// reaches it before it is overwritten. Pages the session allocated need no
// before-image: they were free before, the maps keep them allocated whatever
// becomes of the commit, and nothing the rollback brings back refers to
// them. Pages past the file's old end need none either: the rollback cuts
// the file back to its old size.
//
// The journal is ours alone; the database file's bytes are those the
// specified commit writes, but for the commit mark: the header that sets
// state 1 carries the journal's salt in bytes the format leaves zero, and the
// header that ends the commit clears it again. A journal applies to the file
// that shows its commit cut short by what the file holds: state 1, its salt
// as the mark, the change counter it began with (the commit raises it only
// with its last write), its header offset and page size. So a copy of the
// folder taken after a kill rolls back as the original does, and a journal
// left beside a file that was since replaced or committed to is never
// applied. A journal whose commit ended, was rolled back or never began
// writing the file goes; one that describes nothing of the file is set
// aside, never deleted.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/DiskPageManager.h"
#include "engine/storage/pager/FreeSpaceManager.h"
#include "engine/storage/pager/PageHeader.h"
#include "platform/os/Random.h"

namespace {

// Native codes of failures of the commit's journal work on the database file.
constexpr int32_t kExamineError = 30492;
constexpr int32_t kBeforeImageReadError = 30497;
constexpr int32_t kRollbackReadError = 30499;
constexpr int32_t kCutCommitStands = 30501;
constexpr int32_t kExclusivityUnknown = 30502;

// The folder that holds the file of that name.
std::string FolderOf(const std::string& file_name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(file_name, error);
  return (error ? std::filesystem::path(file_name) : path).parent_path().string();
}

uint32_t NewSalt() {
  uint32_t salt = 0;
  while (salt == 0) salt = DefaultRandom().NextUInt32();
  return salt;
}

// A version for a page the rollback writes back: none that a cached copy of
// the page before, during or after the cut commit may carry, nor the next
// one its own writer would give it.
int32_t RollbackVersion(int32_t before, int32_t cut) {
  const int32_t taken[] = {before, NextPageVersion(before), NextPageVersion(NextPageVersion(before)), cut,
                           NextPageVersion(cut)};
  for (;;) {
    const int32_t version = DefaultRandom().Below(kInitialVersionLimit);
    if (std::find(std::begin(taken), std::end(taken), version) == std::end(taken)) return version;
  }
}

}  // namespace

void TVTRDiskPageManager::Commit(int32_t session_id, bool flush) {
  if (!HasSessionChanges(session_id)) return;
  // A mark says under which boot unflushed commits stand in a system's cache:
  // a process that cannot tell its boot leaves none to say it, and flushes.
  if (file_.BootIdentity().empty()) flush = true;
  HeaderLockScope lock(*this, 20213);
  // Held allocations reach the file as allocations outside the commit do:
  // the maps keep the session's new pages allocated whatever becomes of it.
  FreeSpaceManager().WriteHeldAllocations();
  ReadHeader();
  // The journal of a commit cut short that this process may not roll back
  // is the only copy of what that commit overwrote: a journal of this commit
  // would take its place.
  if (header_.DatabaseState == dsCommitting && !MayRollBack() && JournalPutsBackCutCommit()) {
    throw EVTRException::CreateFmt(
        kCutCommitStands, "Cannot commit changes. A commit cut short waits in journal '%s' to be rolled back first",
        journal_->FileName());
  }
  // A file left mid-commit without a journal stays marked for repair.
  const uint8_t found_state = header_.DatabaseState;  // 2, or 1 after a crash
  const int32_t counter_before = header_.ChangeCounter;
  std::vector<int32_t> deleted = PendingChanges(session_id)->DeletedPages;
  // Nothing orders the writes of a commit that syncs nothing: the mark that
  // says so reaches the disk before the first of them.
  if (!flush) StandUnflushedMark(counter_before);
  try {
    header_.CommitMark = StartJournal(session_id, flush);
    header_.DatabaseState = dsCommitting;
    WriteHeader();
    if (flush) file_.FlushFileBuffers();
    TVTRPageManager::Commit(session_id);
    // Inside the commit, as the deleted pages: a kill leaves the header and
    // the maps agreeing, with the run's pages given back or still reserved.
    FreeSpaceManager().GiveBackReserve();
    if (flush) file_.FlushFileBuffers();
    header_.ChangeCounter = static_cast<int32_t>(static_cast<uint32_t>(header_.ChangeCounter) + 1);
    header_.DatabaseState = found_state;
    header_.CommitMark = 0;
    WriteHeader();
    if (flush) file_.FlushFileBuffers();
  } catch (...) {
    UndoFailedCommit(session_id, std::move(deleted));
    throw;
  }
  NoteOwnCommit(counter_before, header_.ChangeCounter);
  FinishJournal();
  if (flush) {
    ClearUnflushedMark(counter_before);
  } else {
    known_mark_ = KnownMark{header_.ChangeCounter, true};
  }
}

uint32_t TVTRDiskPageManager::StartJournal(int32_t session_id, bool flush) {
  commit_flush_ = flush;
  const uint32_t salt = NewSalt();
  // A file this process cannot write fails at its first write, as before.
  if (!file_.IsWritable()) return salt;
  const JournalHeader header{
      salt, PageSize(), header_offset_, header_.ChangeCounter, header_.PageCount, file_.GetSize()};
  journal_->Start(header, [this] { return file_.Permissions(kExamineError); });
  std::copy(header_image_.begin(), header_image_.end(), journal_->Add(kJournalFileHeaderEntry, kFileHeaderSize));
  const SessionPageSet& changes = *PendingChanges(session_id);
  for (const PageRun& run : changes.AddedPages.Runs())
    for (int32_t i = 0; i < run.Count; ++i) journal_->CoverWithoutImage(run.First + i);
  changes.DirtyPages.ForEach([&](const TVTRPage& page) {
    if (!changes.Added(page.PageNo())) AddBeforeImage(page.PageNo());
  });
  for (const int32_t page_no : changes.DeletedPages) {
    AddBeforeImage(page_no);
    for (const int32_t map_page : FreeSpaceManager().MapPagesOf(page_no)) AddBeforeImage(map_page);
  }
  for (const int32_t page_no : FreeSpaceManager().ReservedPages())
    for (const int32_t map_page : FreeSpaceManager().MapPagesOf(page_no)) AddBeforeImage(map_page);
  journal_->Write(flush);
  return salt;
}

void TVTRDiskPageManager::AddBeforeImage(int32_t page_no) {
  if (journal_->Covers(page_no)) return;
  const int64_t offset = GetPageOffset(page_no);
  const int64_t old_size = journal_->Header().FileSize;
  if (offset >= old_size) {
    journal_->CoverWithoutImage(page_no);
    return;
  }
  const auto length = static_cast<int32_t>(std::min<int64_t>(PageSize(), old_size - offset));
  // The journal's room is not cleared: what a read leaves alone past the
  // file's end goes in as zeros, as it always did.
  uint8_t* image = journal_->Add(page_no, length);
  if (file_.ReadBufferZeroFilled(image, length, offset)) return;
  std::fill_n(image, length, uint8_t{0});
  file_.ReadBufferChecked(image, kBeforeImageReadError, offset, length);
}

void TVTRDiskPageManager::CoverBeforeWrite(int32_t page_no) {
  if (journal_ == nullptr || !journal_->Active() || journal_->Covers(page_no)) return;
  AddBeforeImage(page_no);
  journal_->Write(commit_flush_);
}

void TVTRDiskPageManager::CoverCutPages(int32_t page_count) {
  if (journal_ == nullptr || !journal_->Active()) return;
  const int64_t pages = PagesInFile();
  for (int64_t page_no = page_count; page_no < pages; ++page_no) {
    if (FreeSpaceManager().IsMapPage(static_cast<int32_t>(page_no))) AddBeforeImage(static_cast<int32_t>(page_no));
  }
  journal_->Write(commit_flush_);
}

void TVTRDiskPageManager::FinishJournal() {
  if (!journal_->Active()) return;
  try {
    // Not synced: the raised change counter already keeps this journal from
    // ever applying to the file again.
    journal_->Invalidate(false);
  } catch (const EVTRException&) {
    // The commit is whole; the journal stays behind, describing nothing.
  }
}

void TVTRDiskPageManager::UndoFailedCommit(int32_t session_id, std::vector<int32_t> deleted) noexcept {
  if (!journal_->Active()) return;
  journal_->Abandon();
  try {
    // This commit's own journal, whatever the file header now says. One
    // whose header never reached the file leaves what it found there: the
    // images of a commit that returned, whose clear failed.
    if (JournalContents contents; journal_->Read(contents) == TVTRJournal::Reading::kRead &&
                                  contents.Header == journal_->Header() && !contents.Entries.empty())
      RollBack(contents);
    journal_->Remove();
    LoadHeader();
    RestoreDeletedPages(session_id, std::move(deleted));
  } catch (...) {
    // The journal stays for the next holder of the header lock; the error
    // that failed the commit is the one reported.
  }
}

bool TVTRDiskPageManager::MayRollBack() const {
  // Where the file system cannot lock, a committer at work cannot be told
  // from a dead one: its journal is left alone and the file needs repair.
  // An exclusive open, as the repair makes, holds the file for itself, and
  // what it finds was left by processes that ended, only where its share
  // markers keep everyone else out.
  return header_lock_depth_ > 0 && free_space_ != nullptr && journal_ != nullptr && !journal_->Active() &&
         file_.IsWritable() && (!file_.LockingUnsupported() || (exclusive_ && file_.ShareMarkersHeld()));
}

bool TVTRDiskPageManager::SettleJournal() {
  JournalContents contents;
  const TVTRJournal::Reading reading = journal_->Read(contents);
  // A file that holds no journal has nothing to keep.
  const JournalFit fit = reading == TVTRJournal::Reading::kRead   ? FitOf(contents)
                         : reading == TVTRJournal::Reading::kNone ? JournalFit::kSpent
                                                                  : JournalFit::kForeign;
  if (fit == JournalFit::kCutCommit) RollBack(contents);
  if (fit == JournalFit::kForeign) {
    journal_->SetAside();
  } else {
    journal_->Remove();
  }
  return fit == JournalFit::kCutCommit;
}

bool TVTRDiskPageManager::JournalPutsBackCutCommit() {
  JournalContents contents;
  const bool puts_back =
      journal_->Read(contents) == TVTRJournal::Reading::kRead && FitOf(contents) == JournalFit::kCutCommit;
  journal_->Close();
  return puts_back;
}

TVTRDiskPageManager::JournalFit TVTRDiskPageManager::FitOf(const JournalContents& journal) const {
  const JournalHeader& header = journal.Header;
  if (header.PageSize != PageSize() || header.HeaderOffset != header_offset_) return JournalFit::kForeign;
  // A commit of the earlier engine marked nothing but the state: its cut
  // commit is a file at state 1, unmarked, at the counter its journal began with.
  const bool marked_by_it =
      header.EarlierLayout ? header_.CommitMark == 0 && header_.DatabaseState == dsCommitting &&
                                 header.ChangeCounter == header_.ChangeCounter
                           : header.Salt == header_.CommitMark;
  if (!marked_by_it) {
    // Its commit never marked the file, or ended and cleared the mark,
    // raising the counter by one, or was rolled back, which raised it by
    // two; the rollback's process may have died before removing it.
    const auto raised =
        static_cast<uint32_t>(header_.ChangeCounter) - static_cast<uint32_t>(header.ChangeCounter);
    return raised <= 2 ? JournalFit::kSpent : JournalFit::kForeign;
  }
  // The file header's before-image comes first; every image lies inside the old file.
  const bool whole =
      header_.DatabaseState == dsCommitting && header.ChangeCounter == header_.ChangeCounter &&
      header.FileSize >= pages_offset_ && !journal.Entries.empty() &&
      std::all_of(journal.Entries.begin(), journal.Entries.end(), [&](const JournalEntryPlace& entry) {
        const int64_t offset =
            entry.PageNo == kJournalFileHeaderEntry ? header_offset_ : GetPageOffset(entry.PageNo);
        return offset + entry.Length <= header.FileSize;
      });
  return whole ? JournalFit::kCutCommit : JournalFit::kForeign;
}

void TVTRDiskPageManager::RollBack(const JournalContents& journal) {
  const JournalHeader& header = journal.Header;
  if (file_.GetSize() != header.FileSize) file_.SetSize(header.FileSize);
  const size_t room = static_cast<size_t>(std::max(header.PageSize, kFileHeaderSize));
  std::vector<uint8_t> before(room);
  std::vector<uint8_t> now(room);
  // The file header last: until it is back, the file still says state 1.
  const JournalEntryPlace* file_header = nullptr;
  for (const JournalEntryPlace& entry : journal.Entries) {
    if (entry.PageNo == kJournalFileHeaderEntry) {
      file_header = &entry;
      continue;
    }
    const int64_t offset = GetPageOffset(entry.PageNo);
    journal_->ReadImage(entry, before.data());
    file_.ReadBufferChecked(now.data(), kRollbackReadError, offset, entry.Length);
    // A page that differs only in its version field is written back too: the
    // freed mark that giving the page back put there is such a change.
    if (std::equal(before.begin(), before.begin() + entry.Length, now.begin())) continue;
    const int32_t version = entry.Length >= kPageHeaderSize ? PageVersionOf(before.data()) : kFreedPageVersion;
    // A cached copy of what the cut commit wrote must never match again.
    if (version != kFreedPageVersion) SetPageVersionOf(before.data(), RollbackVersion(version, PageVersionOf(now.data())));
    file_.WriteBuffer(before.data(), 10469, offset, entry.Length);
  }
  // Flushed before the header goes back, as a commit flushes its pages
  // before its last header: a disk that reorders the writes since a flush
  // could otherwise keep the header and lose a page, and the file would read
  // as whole with a page of the cut commit in it.
  file_.FlushFileBuffers();
  if (file_header != nullptr) {
    journal_->ReadImage(*file_header, before.data());
    // The counter goes two past the cut commit's start, past the value its
    // own last header write may have shown (a sync after it can fail): a
    // reader that served pages the cut commit wrote checks them again.
    uint8_t* counter = before.data() + kChangeCounterOffset;
    StoreI32(counter, static_cast<int32_t>(static_cast<uint32_t>(LoadI32(counter)) + 2));
    file_.WriteBuffer(before.data(), 10462, header_offset_, kFileHeaderSize);
  }
  // This process's cached pages may hold what the cut commit wrote.
  ForgetCheckedPages();
  file_.FlushFileBuffers();
}

void TVTRDiskPageManager::RecoverAtOpen() {
  HeaderLockScope lock(*this, 20230);
  ReadHeader();
  // An exclusive open that cannot know it is alone could be rolling back a
  // commit another process is still writing: it refuses rather than guess.
  // A copy of the folder on a disk that locks rolls it back at its open (the
  // journal is tied to the file by what the file holds).
  if (exclusive_ && header_.DatabaseState == dsCommitting && !MayRollBack() && JournalPutsBackCutCommit()) {
    throw EVTRException::CreateFmt(
        kExclusivityUnknown,
        "Cannot open the database exclusively to roll back the commit cut short in journal '%s': the file system "
        "cannot lock, so it cannot show that no other program is still writing that commit. Close the programs "
        "that use the database on every computer, copy its folder '%s' with the journal to a local disk and open "
        "the database there",
        journal_->FileName(), FolderOf(file_.FileName()));
  }
  ClaimBootMarker();
  SettleMarkAtOpen();
  if (header_.DatabaseState != dsConsistent || !MayRollBack()) return;
  // At state 2 no commit stands cut short: a journal of this file is spent.
  SettleJournal();
  // An allocation cut short between its map and header writes left a page
  // marked used above LastUsedPage; the header learns of it now. Maps that
  // cannot be read fail the first operation that needs them, not the open.
  try {
    FreeSpaceManager().CorrectLastUsedPage();
  } catch (const EVTRException&) {
  }
}

void TVTRDiskPageManager::ClaimBootMarker() {
  boot_register_->Claim([this] { return file_.Permissions(kExamineError); });
}

void TVTRDiskPageManager::StandUnflushedMark(int32_t counter) {
  // A file this process cannot write fails at the commit's first write.
  if (!file_.IsWritable()) return;
  const bool known = known_mark_ && known_mark_->Counter == counter && known_mark_->Stands;
  if (!known) unflushed_mark_->Set(file_.BootIdentity(), [this] { return file_.Permissions(kExamineError); });
  known_mark_ = KnownMark{counter, true};
}

void TVTRDiskPageManager::ClearUnflushedMark(int32_t counter_before) noexcept {
  // The flushes of this commit made every commit before it that this
  // system's cache held durable; another machine's cache is its own.
  try {
    const bool known_clear = known_mark_ && known_mark_->Counter == counter_before && !known_mark_->Stands;
    if (!known_clear) unflushed_mark_->Clear(file_.BootIdentity());
    known_mark_ = KnownMark{header_.ChangeCounter, false};
  } catch (const EVTRException&) {
    // A mark left standing costs at most a needless repair request.
    known_mark_.reset();
  }
}

void TVTRDiskPageManager::SettleMarkAtOpen() {
  const std::string& boot = file_.BootIdentity();
  bool own_stands = false;
  std::vector<std::string> lost;
  for (const std::string& marked : unflushed_mark_->Read()) {
    if (!boot.empty() && marked == boot) {
      own_stands = true;
    } else if (!IsOfRunningBoot(marked)) {
      lost.push_back(marked);
    }
  }
  if (!lost.empty()) {
    // The power went while commits that no flush had made durable may have
    // been on their way, and the disk may hold any part of them: the file
    // needs repair, as one left mid-commit without a journal does, and says
    // so to every later open until it is repaired.
    if (header_.DatabaseState == dsConsistent) {
      header_.DatabaseState = dsCommitting;
      header_.CommitMark = 0;
      WriteHeader();
      file_.FlushFileBuffers();
    }
    ClearMarksOf(lost);
  }
  if (own_stands && boot_register_->WritersUnder(boot) == RegionState::kFree) {
    // A process died after commits the system's cache still holds: they are
    // made durable now, or the mark stays and asks at most a needless repair.
    try {
      RetireUnflushedMark();
      own_stands = false;
    } catch (const EVTRException&) {
    }
  }
  known_mark_ = KnownMark{header_.ChangeCounter, own_stands};
}

bool TVTRDiskPageManager::IsOfRunningBoot(const std::string& marked) {
  // This boot's mark is a kill's, or stands for a writer of this boot. No
  // writer outlives the boot it opened the file in: one that writes under
  // another boot and has the file open runs on another machine that shares
  // the folder, and the mark of its boot stands for commits that its own
  // cache still holds. Only writers of a boot hold a marker claimed for it,
  // and a boot without an identity has none.
  if (!file_.BootIdentity().empty() && marked == file_.BootIdentity()) return true;
  return boot_register_->WritersUnder(marked) == RegionState::kLocked;
}

void TVTRDiskPageManager::ClearMarksOf(const std::vector<std::string>& boots) {
  for (const std::string& boot : boots) unflushed_mark_->Clear(boot);
  if (unflushed_mark_->Read().empty()) unflushed_mark_->Remove();
}

void TVTRDiskPageManager::RetireUnflushedMark() {
  file_.FlushFileBuffers();
  ClearMarksOf({file_.BootIdentity()});
}

void TVTRDiskPageManager::SettleUnflushedMarkAtClose() noexcept {
  if (unflushed_mark_ == nullptr || boot_register_ == nullptr || !file_.IsOpen() || !file_.IsWritable())
    return;
  try {
    HeaderLockScope lock(*this, 20213);
    // Another writer of this boot may have commits this boot's mark stands
    // for too: the last one settles it. Other boots' marks are theirs.
    if (boot_register_->WritersUnder(file_.BootIdentity()) != RegionState::kFree) {
      unflushed_mark_->Close();
      return;
    }
    const std::vector<std::string> marked = unflushed_mark_->Read();
    if (std::find(marked.begin(), marked.end(), file_.BootIdentity()) != marked.end()) {
      RetireUnflushedMark();
    } else if (marked.empty()) {
      unflushed_mark_->Remove();
    } else {
      unflushed_mark_->Close();
    }
    boot_register_->RemoveUnlessHeld();
  } catch (...) {
    // The mark stays: at most a needless repair request after a restart.
  }
}
