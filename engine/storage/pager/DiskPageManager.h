#pragma once
// TVTRDiskPageManager: the page cache over a database file. It creates and
// opens the file with its header, crypto header and password check, reads and
// writes pages at their offsets (data areas enciphered with a CRC in an
// encrypted file), keeps cached pages current with the file in multi-user
// mode, holds the byte locks of the file with bounded retries, numbers
// objects, grows and shrinks the file for the free-space maps, and commits
// all or nothing with the state byte, the change counter and a journal:
//
//   header lock; re-read header (a commit cut short is rolled back first)
//   journal: the header's and every overwritten page's before-image
//   state 1; write header
//   write the session's pages, then free its deleted pages
//   change counter + 1; state 2 (kept at 1 when it was found at 1); write header
//   invalidate the journal; unlock
//
// A flushed commit syncs the journal, the header with state 1, the pages and
// the final header, each before what follows, so state 2 never stands over
// pages that did not reach the disk and no page reaches it before its
// before-image. A commit that fails puts the file back from its journal
// before it reports the error; one cut short by a kill or a power loss is put
// back by the next process that takes the header lock with write access,
// which a table lock or a guarded read over a file left at state 1 does before
// anything is read (ReadCounterOfWholeFile; the journal, what it covers and
// how it is tied to the file: DiskCommit.cpp, JournalFormat.h); a process
// that cannot put it back reads nothing until a writer has. Allocations
// outside a commit are not journaled; see FreeSpaceManager.h. Allocations
// held in memory (single-user or exclusive) are written under the header
// lock before the commit's journal starts; those that no commit or other map
// operation followed are dropped at close, leaving their pages free. The
// unused pages of a multi-user run are given back inside the next commit,
// after its deleted pages, and at a rollback and at close.
//
// Callers serialise all calls (the database object's critical section).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/pager/BootRegister.h"
#include "engine/storage/pager/ByteLockScope.h"
#include "engine/storage/pager/DatabaseFile.h"
#include "engine/storage/pager/DatabaseHeader.h"
#include "engine/storage/pager/Journal.h"
#include "engine/storage/pager/PageCipher.h"
#include "engine/storage/pager/PageManager.h"
#include "engine/storage/pager/Password.h"
#include "engine/storage/pager/UnflushedMark.h"
#include "platform/os/RetryPolicy.h"

class TVTRDatabaseFreeSpaceManager;
class TVTRDiskPageManager;

// Every byte lock the engine must have: 4500 tries 20 ms apart.
inline constexpr RetryPolicy kByteLockRetry{4500, 20};

struct HeaderUnlock {
  TVTRDiskPageManager* manager;
  bool operator()() const;
};

// Holds the (nested) header lock for a scope. Raises "Database is locked"
// with native_error when it cannot be had within the tries given.
class HeaderLockScope {
 public:
  HeaderLockScope(TVTRDiskPageManager& manager, int32_t native_error, RetryPolicy retry = kByteLockRetry);

 private:
  ByteLockScope<HeaderUnlock> lock_;
};

class TVTRDiskPageManager : public TVTRPageManager {
 public:
  TVTRDiskPageManager();
  // Closes an open file without reporting errors.
  ~TVTRDiskPageManager() override;

  // Takes the header lock once (20236 when it is held elsewhere) and answers
  // the page count of the file.
  int32_t GetPageCount() override;
  void AllocatePage(TVTRPage& page) override;
  void FreePage(int32_t page_no) override;
  bool ReadPage(TVTRPage& page) override;
  void WritePage(TVTRPage& page) override;
  // Each run of up to 64 consecutive pages with one positioned write.
  void WriteNewPages(std::span<TVTRPage* const> pages) override;
  // One range from the first page to the last.
  void StartWriteBack(std::span<TVTRPage* const> pages) override;
  // Both refuse a free-space map page with 30434.
  void DeletePage(int32_t session_id, int32_t page_no) override;
  TVTRPage* TakePage(int32_t session_id, int32_t page_no, uint16_t expected_type, TVTRPageTake take,
                     const TVTRPageLayout* layout) override;
  void Commit(int32_t session_id) override { Commit(session_id, false); }
  // Also gives back the pages of a run that no session was handed.
  void Rollback(int32_t session_id) override;
  // Raises 20213 when the header lock cannot be had, 30501 while the journal
  // of a commit cut short stands that this process may not roll back (it
  // cannot lock, or cannot write), and the journal's errors when it cannot be
  // written; nothing is written then. A process that cannot tell its boot
  // (CurrentBootIdentity) flushes every commit. Any later failure
  // puts the file back as it was before it is reported, and the session
  // keeps its changes for a retry or a rollback.
  void Commit(int32_t session_id, bool flush);
  bool RefreshPage(TVTRPage& page) override;
  bool MayWriteEarly() const override { return true; }
  bool MayDeferReads() const override { return !MultiUser(); }

  void CreateDatabase(const std::string& file_name, const TVTRPassword& password, int32_t page_size,
                      int32_t pages_per_extent);
  // multi_user and read_only go in as asked and come out as opened;
  // needs_repair says the file was left mid-commit without a journal that
  // puts it back, or is of an old format. With write access, a commit cut
  // short is rolled back first and the free-space maps are brought into
  // line with the header; an exclusive open that cannot keep others out (no
  // locks) raises 30502 instead of rolling one back.
  void OpenDatabase(const std::string& file_name, const TVTRPassword& password, bool& multi_user,
                    bool exclusive, bool& needs_repair, bool& read_only);
  void CloseDatabase();
  bool IsOpen() const { return file_.IsOpen(); }

  const DatabaseFileHeader& GetDatabaseHeader() const { return header_; }
  // The header copy that the free-space maps change before WriteHeader.
  DatabaseFileHeader& HeaderCopy() { return header_; }
  const TVTRPassword& GetPassword() const { return password_; }
  bool Exclusive() const { return exclusive_; }
  bool Encrypted() const { return header_.Encrypted; }
  int64_t HeaderOffset() const { return header_offset_; }
  TVTRDatabaseFile& DatabaseFile() { return file_; }
  TVTRDatabaseFreeSpaceManager& FreeSpaceManager();

  // Under the header lock (and with write access, outside a commit): a file
  // left at state 1 is rolled back from its journal first.
  void ReadHeader();
  void WriteHeader();
  void ReadCryptoHeader();
  void WriteCryptoHeader();
  // Reads only the size field: the other bytes are lock bytes.
  void ReadLockBlock();
  void WriteLockBlock();

  int64_t GetPageOffset(int32_t page_no) const;
  // Whole pages the file holds, whatever its header claims.
  int64_t PagesInFile();
  // A byte range of one page straight from or to the file, past the cache.
  void ReadPageBytes(void* buffer, int32_t page_no, int32_t count, int32_t offset);
  void WritePageBytes(const void* buffer, int32_t page_no, int32_t count, int32_t offset);
  // The version of the page on disk; kFreedPageVersion when it cannot be read
  // or outside multi-user mode.
  int32_t ReadPageVersion(int32_t page_no);
  void WritePageVersion(int32_t page_no, int32_t version);

  // Nested: only the outermost pair locks and unlocks the byte.
  bool LockHeader();
  bool UnlockHeader();
  bool LockTables();
  bool UnlockTables();
  bool LockNextObjectID();
  bool UnlockNextObjectID();
  bool LockPageByte(int32_t page_no, int32_t offset);
  bool UnlockPageByte(int32_t page_no, int32_t offset);
  bool IsPageByteLocked(int32_t page_no, int32_t offset);
  bool IsPageRegionLocked(int32_t page_no, int32_t offset, int32_t length);

  // The next database-wide object number (a read-only file only guesses one).
  int32_t GetNextObjectID();

  // Adds n pages to the file and to PageCount in the header copy; the caller writes the header.
  void GrowFile(int32_t n);
  // Cuts n pages off the file and writes the header.
  void ShrinkFile(int32_t n);
  // Cuts the free pages after the last used page off the file.
  void TruncateFreeTail();

 protected:
  // Reads the run's pages with one positioned read past the cache.
  bool ReadPageRun(std::span<const PageDataPiece> run, uint16_t expected_type) override;
  // Whether the run's pieces are whole pages laid as the file lays them, each
  // header followed by its data area, the pages between the run's included.
  bool IsLaidAsStored(std::span<const PageDataPiece> run) const;
  // ReadPageRun of such a run: one read of the stretch into place.
  bool ReadPageRunInPlace(std::span<const PageDataPiece> run, uint16_t expected_type);
  // Reads nothing of an enciphered page, whose check needs its whole data area.
  bool ReadStoredPrefix(int32_t page_no, int32_t bytes, uint8_t* out) override;
  // Reads the counter and the state byte without the header lock: a commit
  // raises the counter with the same write that sets state 2 again.
  std::optional<int32_t> ReadCommittedCounter() override;
  // At state 1 waits for the header lock, which a committer holds to its
  // end, and under it rolls back a commit whose process died (ReadHeader).
  // False, as when the lock is held past the wait, while a journal that puts
  // the commit back waits for a writer because this process cannot apply it
  // (it cannot write the file, or cannot lock). Raises 10464 when the
  // counter and state cannot be read.
  bool ReadCounterOfWholeFile(std::optional<int32_t>& counter) override;

 private:
  struct CounterAndState {
    int32_t Counter = 0;
    uint8_t State = 0;
  };
  // What a journal is to the file as header_ shows it.
  enum class JournalFit {
    kCutCommit,  // it puts back the commit cut short that the file shows
    kSpent,      // its commit ended, or never began to write the file
    kForeign,    // it describes nothing of this file: another file's, or damaged
  };
  // Both as the file holds them now, read without the header lock; nothing
  // outside multi-user mode or when they cannot be read, which raises 10464
  // when `must_read`.
  std::optional<CounterAndState> StoredCounterAndState(bool must_read);
  void CheckPageBytes(int32_t count, int32_t offset, int32_t native_error) const;
  void MakePasswordCheck();
  void CheckPassword();
  // Whether the page's data area is enciphered on disk.
  bool IsEncipheredPage(int32_t page_no) const;
  // Raises the page's version and answers the bytes to store: the page
  // itself, or its image enciphered into `scratch` (a page long), the cached
  // page staying plain. The page's before-image reaches the journal first.
  const uint8_t* StoredImage(TVTRPage& page, uint8_t* scratch);
  void WritePageRun(std::span<TVTRPage* const> run);
  // Deciphers a page's data area read from the file and checks its CRC
  // (30446); nothing for a page stored plain.
  void DecipherReadPage(int32_t page_no, const uint8_t* header, uint8_t* data);
  void CheckStoredLayout() const;
  void ResetLayout();
  int64_t HeaderLockByte() const { return lock_block_offset_ + kHeaderLockByteInBlock; }
  // The header bytes as stored, kept for the journal.
  void LoadHeader();

  // The commit's journal and the rollback (DiskCommit.cpp).
  // Answers the commit mark: the journal's salt.
  uint32_t StartJournal(int32_t session_id, bool flush);
  // The page's before-image into the journal, unless it is there or the page
  // lay past the end of the file.
  void AddBeforeImage(int32_t page_no);
  // Inside a commit: the page's before-image reaches the journal (synced for
  // a flushed commit) before the page is overwritten.
  void CoverBeforeWrite(int32_t page_no);
  // Inside a commit: the map pages that cutting the file to page_count pages
  // would lose go to the journal first. Free pages come back zero-filled.
  void CoverCutPages(int32_t page_count);
  void FinishJournal();
  void UndoFailedCommit(int32_t session_id, std::vector<int32_t> deleted) noexcept;
  bool MayRollBack() const;
  // With write access, under the header lock: rolls back the commit cut
  // short that the journal describes, removes a journal that holds none or
  // whose commit is spent, and sets any other aside. True when it rolled back.
  bool SettleJournal();
  // Whether a journal stands that would roll back the commit the file shows
  // cut short; the journal is only read.
  bool JournalPutsBackCutCommit();
  JournalFit FitOf(const JournalContents& journal) const;
  void RollBack(const JournalContents& journal);
  // At open with write access: the journal is settled, and a file that a
  // power loss may have left with a commit in part is marked for repair.
  void RecoverAtOpen();

  // The writers of this boot hold their boot marker, this one from now on
  // (BootRegister.h); under the header lock, or alone with the file.
  void ClaimBootMarker();
  // The unflushed mark (UnflushedMark.h; DiskCommit.cpp), under the header
  // lock. Before an unflushed commit writes anything: the mark stands, synced.
  void StandUnflushedMark(int32_t counter);
  // After a flushed commit: a standing mark is cleared. Errors are dropped.
  void ClearUnflushedMark(int32_t counter_before) noexcept;
  // At open with write access: the mark of a boot that no longer runs (no
  // writer of it has the file open, and it is not this one) means a power
  // loss, and the file is marked for repair (state 1) before that mark goes;
  // this boot's mark, where no other file object writes the file under this
  // boot, is a dead process's and is retired.
  void SettleMarkAtOpen();
  // Whether a boot's mark stands for commits that a running system's cache
  // holds: this boot's, or one a writer that has the file open runs under
  // (the boot register says).
  bool IsOfRunningBoot(const std::string& marked);
  // Clears the boots' marks, and the file when none is left.
  void ClearMarksOf(const std::vector<std::string>& boots);
  // The commits the mark stands for are made durable by a flush of the
  // file, then the mark is cleared and its file goes.
  void RetireUnflushedMark();
  // At close, where no other file object writes the file under this boot:
  // the mark of this boot is retired, a mark file that holds none goes, and
  // so does the boot register where no other writer holds a marker it
  // claims. Errors are dropped.
  void SettleUnflushedMarkAtClose() noexcept;
  int64_t TablesLockByte() const { return lock_block_offset_ + kTablesLockByteInBlock; }

  std::unique_ptr<TVTRDatabaseFreeSpaceManager> free_space_;
  TVTRDatabaseFile file_;
  DatabaseFileHeader header_;
  DatabaseCryptoHeader crypto_header_;
  TVTRPassword password_;
  std::unique_ptr<TVTRPageCipher> cipher_;  // in an encrypted database only
  std::vector<uint8_t> scratch_;            // the enciphered images of the pages being written
  // Reused by ReadPageRun: the run's page headers, the data areas of pages
  // read in part, the page the pages between the run's are dropped into; and
  // by it and WritePageRun: the parts of the one read or write.
  std::vector<uint8_t> run_headers_;
  std::vector<uint8_t> run_partial_;
  std::vector<uint8_t> run_between_;
  std::vector<iovec> run_parts_;
  int16_t lock_block_size_ = kLockBlockSize;
  int32_t header_lock_depth_ = 0;
  int64_t header_lock_byte_ = 0;  // the byte the outermost LockHeader took
  bool exclusive_ = false;
  int64_t header_offset_ = 0;
  int64_t crypto_offset_ = kCryptoHeaderOffset;
  int64_t lock_block_offset_ = kLockBlockOffset;
  int64_t next_object_id_offset_ = kNextObjectIDOffset;
  int64_t pages_offset_ = kPagesOffset;
  std::array<uint8_t, kFileHeaderSize> header_image_{};
  std::unique_ptr<TVTRJournal> journal_;  // while the file is open
  bool commit_flush_ = false;             // the commit in progress syncs
  std::unique_ptr<TVTRUnflushedMark> unflushed_mark_;  // while the file is open
  std::unique_ptr<TVTRBootRegister> boot_register_;    // while the file is open
  // Whether the unflushed mark stood when this process last read, set or
  // cleared it, and the change counter then. It still holds while the counter
  // does: nobody else clears the mark without a flushed commit, which raises
  // it, while this process may write the file.
  struct KnownMark {
    int32_t Counter = 0;
    bool Stands = false;
  };
  std::optional<KnownMark> known_mark_;
};
