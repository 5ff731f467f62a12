/*
 * Keeps a database in one disk file: it creates or opens the file, places the fixed areas (file
 * header, crypto header, lock block, next-object-ID word) ahead of the page area, and reads and
 * writes pages at offsets derived from that layout. For an encrypted file, a cipher is checked
 * against a stored check block. Page data areas other than free-space map pages are deciphered
 * after reading and enciphered into scratch memory before writing. Runs of pages go through one
 * scattered read or one gathered write. Byte locks on the file (header, tables, next object ID,
 * page bytes) coordinate processes, and the header lock counts nested holds. CreateDatabase or
 * OpenDatabase must succeed before page calls, and CloseDatabase releases everything, also when
 * either of them fails.
 */
#include "engine/storage/pager/DiskPageManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRCompression.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/FreeSpaceManager.h"
#include "engine/storage/pager/PageHeader.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Random.h"

namespace {

// Geometry in force from construction until CreateDatabase or OpenDatabase sets the file's own.
constexpr int32_t kDefaultPageSize = 4096;
// Pages written with one call, at most: 256 KiB of 4 KiB pages.
constexpr size_t kMaxWriteRun = 64;

// Holds the manager by pointer, so the manager must outlive any scope that carries this functor.
struct NextObjectIDUnlock {
  TVTRDiskPageManager* manager;
  bool operator()() const { return manager->UnlockNextObjectID(); }
};

// The NextObjectID lock byte for a scope, tried as every byte lock is.
class NextObjectIDLockScope : public ByteLockScope<NextObjectIDUnlock> {
 public:
  // The constructor does not throw when the lock is not got: GetNextObjectID tests Held() and
  // throws, while CreateDatabase skips zeroing the word.
  explicit NextObjectIDLockScope(TVTRDiskPageManager& manager)
      : ByteLockScope(kByteLockRetry, [&manager] { return manager.LockNextObjectID(); },
                      NextObjectIDUnlock{&manager}) {}
};
// The page size is stored in the int16_t header field PageSize, so it may not exceed that type's
// range.
constexpr int32_t kLargestPageSize = INT16_MAX;
// Bounded by the uint16_t header field PagesPerExtent that receives it.
constexpr uint16_t kLargestPagesPerExtent = UINT16_MAX;

// Write access as this process has it, without touching the file.
bool IsFileReadOnly(const std::string& name) {
  // AT_EACCESS checks the effective IDs; any nonzero result, a missing file included, counts as
  // read-only, so the caller tests FileExists first.
  return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0;
}

// Each call site passes its own native error code, so the same message can carry different codes.
EVTRException NotOpened(int32_t native_error) {
  return EVTRException(native_error, "Error - database file is not opened.");
}

EVTRException InvalidFormat() {
  return EVTRException(20237, "Invalid database format");
}

// A page must be larger than its header so a data area remains; a page size equal to
// kPageHeaderSize is rejected. Used for both caller arguments and values read from a file.
void CheckGeometry(int32_t page_size, int32_t pages_per_extent) {
  if (page_size <= kPageHeaderSize || page_size > kLargestPageSize || pages_per_extent < 1 ||
      pages_per_extent > kLargestPagesPerExtent) {
    throw InvalidFormat();
  }
}

}  // namespace

// No file is open yet; only the default geometry and a new-database header are set up.
TVTRDiskPageManager::TVTRDiskPageManager()
    : TVTRPageManager(kDefaultPageSize, kPageHeaderSize), header_(DatabaseFileHeader::NewDatabase()) {}

TVTRDiskPageManager::~TVTRDiskPageManager() {
  // A destructor must not throw, so any failure while closing is dropped here.
  try {
    CloseDatabase();
  } catch (...) {
    // The file object closes itself; errors are reported by CloseDatabase only.
  }
}

// free_space_ exists only from a successful create or open until close, so page operations that go
// through this accessor throw when no database is open.
TVTRDatabaseFreeSpaceManager& TVTRDiskPageManager::FreeSpaceManager() {
  if (free_space_ == nullptr) throw NotOpened(10459);
  return *free_space_;
}

// Offsets of a file whose header starts at 0; OpenDatabase recomputes all but the header offset
// from the header it finds.
void TVTRDiskPageManager::ResetLayout() {
  header_offset_ = 0;
  crypto_offset_ = kCryptoHeaderOffset;
  lock_block_offset_ = kLockBlockOffset;
  next_object_id_offset_ = kNextObjectIDOffset;
  pages_offset_ = kPagesOffset;
}

// Arguments are checked before the file is created, so bad geometry or an unknown algorithm throws
// without touching the disk. Once the file exists, any failure closes everything and rethrows.
// Areas are written in file order, and the free space manager comes last.
void TVTRDiskPageManager::CreateDatabase(const std::string& file_name, const TVTRPassword& password,
                                         int32_t page_size, int32_t pages_per_extent) {
  if (file_.IsOpen()) throw EVTRException::CreateFmt(10461, "Error - database file %s is in use.", file_name);
  CheckGeometry(page_size, pages_per_extent);
  // An unknown algorithm would leave the pages plain under an encrypted header.
  if (!password.Password.empty() && !IsEncryptionAlgorithm(password.Algorithm))
    throw EVTRException::CreateFmt(20237, "Unknown encryption algorithm: %d", password.Algorithm);
  // Must come before any write, since every page offset depends on PageSize.
  SetPageGeometry(page_size, kPageHeaderSize);
  password_ = password;
  // A cipher left from an earlier open must not survive; MakePasswordCheck makes a new one only
  // when a password is given.
  cipher_.reset();
  ResetLayout();
  file_.CreateFile(file_name);
  try {
    // A journal or a mark left beside an older file of this name describes nothing here.
    journal_ = std::make_unique<TVTRJournal>(JournalFileName(file_name), true);
    journal_->Remove();
    unflushed_mark_ = std::make_unique<TVTRUnflushedMark>(UnflushedMarkFileName(file_name), true);
    unflushed_mark_->Remove();
    known_mark_ = KnownMark{0, false};
    // Alone with the new file, which nobody else can open yet.
    boot_register_ = std::make_unique<TVTRBootRegister>(BootRegisterFileName(file_name), file_);
    boot_register_->Remove();
    ClaimBootMarker();
    header_ = DatabaseFileHeader::NewDatabase();
    header_.PageSize = static_cast<int16_t>(page_size);
    header_.PagesPerExtent = static_cast<uint16_t>(pages_per_extent);
    header_.Encrypted = !password.Password.empty();
    crypto_header_ = DatabaseCryptoHeader{};
    // Fills crypto_header_ with the check block and algorithm, so it has to run before
    // WriteCryptoHeader stores it.
    if (header_.Encrypted) MakePasswordCheck();
    WriteHeader();
    WriteCryptoHeader();
    WriteLockBlock();
    // With the word zeroed, the first GetNextObjectID reads 0 and hands out 1. If the lock is not
    // got, the word is left as it is and creation goes on.
    if (const NextObjectIDLockScope lock(*this); lock.Held()) {
      std::array<uint8_t, kNextObjectIDSize> zero{};
      file_.WriteBuffer(zero.data(), 30406, next_object_id_offset_, kNextObjectIDSize);
    }
    // Built last, after the layout is on disk; its presence is what marks the database as open.
    free_space_ = std::make_unique<TVTRDatabaseFreeSpaceManager>(*this);
  } catch (...) {
    CloseDatabase();
    throw;
  }
}

// multi_user and read_only are read and may be changed: a file without write access forces
// read_only on and multi_user off, and exclusive forces multi_user off. needs_repair is output
// only. Each area is validated before the offset of the next is derived from it.
void TVTRDiskPageManager::OpenDatabase(const std::string& file_name, const TVTRPassword& password,
                                       bool& multi_user, bool exclusive, bool& needs_repair,
                                       bool& read_only) {
  if (file_.IsOpen()) throw EVTRException::CreateFmt(10462, "Error - database file %s is in use.", file_name);
  password_ = password;
  // Checked only when the caller has not asked for read-only and the file exists; a missing file
  // is left for OpenFile to report.
  if (!read_only && FileExists(file_name) && IsFileReadOnly(file_name)) {
    read_only = true;
    multi_user = false;  // nobody can be writing a file that cannot be written
  }
  exclusive_ = exclusive;
  if (exclusive) multi_user = false;
  // Fixed before any read, since ReadPageVersion and StoredCounterAndState answer nothing while
  // multi-user is off.
  SetMultiUser(multi_user);
  ResetLayout();
  if (read_only) {
    file_.OpenFile(file_name, famRead, fsmDenyNone);
  } else {
    // An exclusive writer shuts out other opens. Every other open shares the file and relies on
    // byte locks.
    file_.OpenFile(file_name, famReadWrite, exclusive ? fsmExclusive : fsmDenyNone);
  }
  try {
    {
      // Until the header is found, the header lock is byte 360 of the file.
      HeaderLockScope lock(*this, 20230);
      int64_t base = 0;
      // When no signature is found, the header is read from offset 0 and must still pass the
      // signature check that follows.
      header_offset_ = file_.FindSignature(base) ? base : 0;
      LoadHeader();
    }
    if (!header_.HasSignature()) {
      throw EVTRException::CreateFmt(10470, "Invalid file format. Found signature: '%s', expected: '%s'",
                                     header_.SignatureText(), kDatabaseSignature);
    }
    // Sizes recorded in the file must equal the compiled constants; otherwise the offsets derived
    // from them would not match the layout this code writes.
    if (header_.HeaderSize != kFileHeaderSize) throw InvalidFormat();
    CheckGeometry(header_.PageSize, header_.PagesPerExtent);
    SetPageGeometry(header_.PageSize, kPageHeaderSize);
    // With the header at base B, the crypto header is at B + HeaderSize, the lock block follows
    // kCryptoHeaderSize later, then the next-object-ID word, then page 0.
    crypto_offset_ = header_offset_ + header_.HeaderSize;
    lock_block_offset_ = crypto_offset_ + kCryptoHeaderSize;
    ReadCryptoHeader();
    // A wrong password throws here, before the lock block or any page is read.
    if (header_.Encrypted) CheckPassword();
    // The stored crypto block size must equal the fixed size used to place the lock block.
    if (crypto_offset_ + crypto_header_.BlockSize != lock_block_offset_) throw InvalidFormat();
    ReadLockBlock();
    if (lock_block_size_ != kLockBlockSize) throw InvalidFormat();
    next_object_id_offset_ = lock_block_offset_ + lock_block_size_;
    pages_offset_ = next_object_id_offset_ + kNextObjectIDSize;
    free_space_ = std::make_unique<TVTRDatabaseFreeSpaceManager>(*this);
    // Side files are opened for writing only when the database file itself is writable.
    journal_ = std::make_unique<TVTRJournal>(JournalFileName(file_name), file_.IsWritable());
    unflushed_mark_ = std::make_unique<TVTRUnflushedMark>(UnflushedMarkFileName(file_name), file_.IsWritable());
    boot_register_ = std::make_unique<TVTRBootRegister>(BootRegisterFileName(file_name), file_);
    // Only readers compute this; a writer handles an earlier interruption itself in RecoverAtOpen.
    bool power_lost = false;
    if (file_.IsWritable()) {
      RecoverAtOpen();
    } else {
      // Only a writer marks the file; a reader is told what the mark says.
      const std::vector<std::string> marked = unflushed_mark_->Read();
      // A mark that names a boot other than the running one counts as lost power.
      power_lost = std::any_of(marked.begin(), marked.end(),
                               [this](const std::string& boot) { return !IsOfRunningBoot(boot); });
      unflushed_mark_->Close();
    }
    // Repair is flagged for lost power, for a header not in the consistent state, or for a version
    // older than kOldFormatVersion.
    needs_repair =
        power_lost || header_.DatabaseState != dsConsistent || header_.Version < kOldFormatVersion;
  } catch (...) {
    CloseDatabase();
    throw;
  }
}

// Stores a random block's CRC, then enciphers the block in place; CheckPassword deciphers a copy
// and compares CRCs. The algorithm comes from the caller's password.
void TVTRDiskPageManager::MakePasswordCheck() {
  crypto_header_.Algorithm = password_.Algorithm;
  for (uint8_t& byte : crypto_header_.CheckBlock) byte = static_cast<uint8_t>(DefaultRandom().Below(255));
  crypto_header_.CheckCRC = CalcCRC32(0, crypto_header_.CheckBlock.data(), kCheckBlockSize);
  cipher_ = std::make_unique<TVTRPageCipher>(password_.Password);
  if (!cipher_->EncipherPageData(crypto_header_.Algorithm, crypto_header_.CheckBlock.data(), kCheckBlockSize))
    throw EVTRException::CreateFmt(20237, "Unknown encryption algorithm: %d", crypto_header_.Algorithm);
}

void TVTRDiskPageManager::CheckPassword() {
  // The file's algorithm replaces whatever the caller passed.
  password_.Algorithm = crypto_header_.Algorithm;
  cipher_ = std::make_unique<TVTRPageCipher>(password_.Password);
  // Deciphered as a copy, so the stored check block stays enciphered for WriteCryptoHeader.
  std::array<uint8_t, kCheckBlockSize> check = crypto_header_.CheckBlock;
  if (!cipher_->DecipherPageData(crypto_header_.Algorithm, check.data(), kCheckBlockSize) ||
      CalcCRC32(0, check.data(), kCheckBlockSize) != crypto_header_.CheckCRC) {
    throw EVTRException(30445, "Cannot open database because incorrect password");
  }
}

// Free-space map pages are never enciphered. Before the free space manager exists, as while
// OpenDatabase reads its headers, no page counts as enciphered.
bool TVTRDiskPageManager::IsEncipheredPage(int32_t page_no) const {
  return cipher_ != nullptr && free_space_ != nullptr && !free_space_->IsMapPage(page_no);
}

// The algorithm and the CRC come from the page header that StoredImage filled in. A CRC over the
// deciphered data catches a wrong key or a damaged page.
void TVTRDiskPageManager::DecipherReadPage(int32_t page_no, const uint8_t* header, uint8_t* data) {
  if (!IsEncipheredPage(page_no)) return;
  const bool deciphered =
      cipher_->DecipherPageData(PageCipherAlgorithmOf(header), data, static_cast<size_t>(PageDataSize()));
  if (!deciphered || CalcCRC32(0, data, PageDataSize()) != PageCRCOf(header))
    throw EVTRException::CreateFmt(30446, "Decrypt page error. Check CRC failed. PageNo: %d", page_no);
}

void TVTRDiskPageManager::CloseDatabase() {
  // The reserve is given back and the unflushed mark settled while the objects they need still
  // exist; the file is closed last.
  TakeDeferredCopies();
  if (free_space_ != nullptr) free_space_->GiveBackReserve();
  SettleUnflushedMarkAtClose();
  free_space_.reset();
  journal_.reset();
  unflushed_mark_.reset();
  boot_register_.reset();
  known_mark_.reset();
  cipher_.reset();
  // A hold count left from a dropped file must not suppress the byte lock on the next one.
  header_lock_depth_ = 0;
  if (file_.IsOpen()) file_.CloseFile();
}

// A header left in the committing state is settled from the journal when this process may roll
// back; the header is reloaded only if SettleJournal reports true.
void TVTRDiskPageManager::ReadHeader() {
  if (!file_.IsOpen()) throw NotOpened(10459);
  LoadHeader();
  if (header_.DatabaseState == dsCommitting && MayRollBack() && SettleJournal()) LoadHeader();
}

void TVTRDiskPageManager::LoadHeader() {
  // Zeroed, so that a file too short for a header fails the signature check.
  header_image_.fill(0);
  file_.ReadBufferChecked(header_image_.data(), 10464, header_offset_, kFileHeaderSize);
  header_ = DecodeFileHeader(header_image_);
}

// Encodes all of header_, so in-memory changes such as PageCount from GrowFile reach disk only
// through this call.
void TVTRDiskPageManager::WriteHeader() {
  if (!file_.IsOpen()) throw NotOpened(10460);
  std::array<uint8_t, kFileHeaderSize> image;
  EncodeFileHeader(header_, image);
  file_.WriteBuffer(image.data(), 10462, header_offset_, kFileHeaderSize);
}

void TVTRDiskPageManager::ReadCryptoHeader() {
  if (!file_.IsOpen()) throw NotOpened(30436);
  std::array<uint8_t, kCryptoHeaderSize> image{};
  file_.ReadBufferChecked(image.data(), 30439, crypto_offset_, kCryptoHeaderSize);
  crypto_header_ = DecodeCryptoHeader(image);
}

void TVTRDiskPageManager::WriteCryptoHeader() {
  if (!file_.IsOpen()) throw NotOpened(30437);
  std::array<uint8_t, kCryptoHeaderSize> image;
  EncodeCryptoHeader(crypto_header_, image);
  file_.WriteBuffer(image.data(), 30438, crypto_offset_, kCryptoHeaderSize);
}

// Only the size field is read; OpenDatabase needs nothing more from the lock block.
void TVTRDiskPageManager::ReadLockBlock() {
  if (!file_.IsOpen()) throw NotOpened(30441);
  std::array<uint8_t, kLockBlockSizeFieldSize> image{};
  file_.ReadBufferChecked(image.data(), 30442, lock_block_offset_, kLockBlockSizeFieldSize);
  lock_block_size_ = DecodeLockBlockSize(image);
}

void TVTRDiskPageManager::WriteLockBlock() {
  if (!file_.IsOpen()) throw NotOpened(30443);
  std::array<uint8_t, kLockBlockSize> image;
  EncodeLockBlock(image);
  file_.WriteBuffer(image.data(), 30444, lock_block_offset_, kLockBlockSize);
}

// For example, page 3 with 4096-byte pages lies at pages_offset_ + 12288. The product is taken in
// 64 bits so large page numbers do not overflow.
int64_t TVTRDiskPageManager::GetPageOffset(int32_t page_no) const {
  if (page_no < 0) throw EVTRException::CreateFmt(10471, "Invalid PageNo = %d", page_no);
  return pages_offset_ + int64_t{page_no} * PageSize();
}

// Rounds down, so a trailing partial page is not counted, and a file shorter than pages_offset_
// gives 0.
int64_t TVTRDiskPageManager::PagesInFile() {
  return std::max<int64_t>(0, (file_.GetSize() - pages_offset_) / PageSize());
}

void TVTRDiskPageManager::CheckPageBytes(int32_t count, int32_t offset, int32_t native_error) const {
  // The end is summed in 64 bits; with 4096-byte pages, offset 4000 and count 100 end at 4100 and
  // throw.
  if (offset < 0 || count < 0 || int64_t{offset} + count > PageSize()) {
    throw EVTRException::CreateFmt(native_error, "Error - invalid page offset = %d, page size = %d",
                                   int64_t{offset} + count, PageSize());
  }
}

void TVTRDiskPageManager::ReadPageBytes(void* buffer, int32_t page_no, int32_t count, int32_t offset) {
  CheckPageBytes(count, offset, 10476);
  file_.ReadBufferChecked(buffer, 10474, GetPageOffset(page_no) + offset, count);
}

void TVTRDiskPageManager::WritePageBytes(const void* buffer, int32_t page_no, int32_t count, int32_t offset) {
  CheckPageBytes(count, offset, 10477);
  // Like every write path here, it calls CoverBeforeWrite on the page before its bytes change.
  CoverBeforeWrite(page_no);
  file_.WriteBuffer(buffer, 10475, GetPageOffset(page_no) + offset, count);
}

int32_t TVTRDiskPageManager::ReadPageVersion(int32_t page_no) {
  // Single-user mode and a closed file always answer the freed mark, which RefreshPage treats as
  // nothing to reread.
  if (!MultiUser() || page_no < 0 || !file_.IsOpen()) return kFreedPageVersion;
  // Preset to the freed mark, so that a read past the end answers it too.
  std::array<uint8_t, kPageVersionSize> image;
  StoreI32(image.data(), kFreedPageVersion);
  if (!file_.ReadBuffer(image.data(), kPageVersionSize, GetPageOffset(page_no) + kPageVersionOffset))
    return kFreedPageVersion;
  return LoadI32(image.data());
}

// Counter and state are read together, so both come from the same read. must_read turns a failed
// read into an exception instead of an empty result. The state byte sits at kDatabaseStateOffset -
// kChangeCounterOffset within the image.
std::optional<TVTRDiskPageManager::CounterAndState> TVTRDiskPageManager::StoredCounterAndState(
    bool must_read) {
  if (!MultiUser() || !file_.IsOpen()) return std::nullopt;
  std::array<uint8_t, kCounterAndStateSize> image{};
  const int64_t position = header_offset_ + kChangeCounterOffset;
  if (must_read) {
    file_.ReadBufferChecked(image.data(), 10464, position, kCounterAndStateSize);
  } else if (!file_.ReadBuffer(image.data(), kCounterAndStateSize, position)) {
    return std::nullopt;
  }
  return CounterAndState{LoadI32(image.data()), image[kDatabaseStateOffset - kChangeCounterOffset]};
}

std::optional<int32_t> TVTRDiskPageManager::ReadCommittedCounter() {
  const std::optional<CounterAndState> stored = StoredCounterAndState(false);
  // A file that is mid-commit, or whose bytes cannot be read, gives no counter.
  if (!stored || stored->State != dsConsistent) return std::nullopt;
  return stored->Counter;
}

// Returns false when the header lock cannot be got, or when a cut commit cannot be handled here;
// counter is set only once a consistent state has been seen.
bool TVTRDiskPageManager::ReadCounterOfWholeFile(std::optional<int32_t>& counter) {
  counter.reset();
  // A state that cannot be read may hide a commit cut short.
  const std::optional<CounterAndState> stored = StoredCounterAndState(true);
  if (stored && stored->State == dsConsistent) counter = stored->Counter;
  // Inside this process's own commit or map operation the file is this
  // process's to finish.
  if (!stored || stored->State == dsConsistent || header_lock_depth_ > 0) return true;
  // A commit is being written, or its process died: a live committer holds
  // the header lock to its end, and the next holder rolls a cut one back.
  const ByteLockScope<HeaderUnlock> lock(
      kByteLockRetry, [this] { return LockHeader(); }, HeaderUnlock{this});
  if (!lock.Held()) return false;
  ReadHeader();
  if (header_.DatabaseState == dsConsistent) {
    counter = header_.ChangeCounter;
    return true;
  }
  // Still at state 1. Where no journal puts the commit back, the file is
  // marked for repair and read as it stands, as every writer reads it. A
  // process that cannot roll back waits, as for a live committer, while a
  // journal that does stands for a writer to apply.
  return MayRollBack() || !JournalPutsBackCutCommit();
}

// Writes only the version field, leaving the rest of the page on disk untouched.
void TVTRDiskPageManager::WritePageVersion(int32_t page_no, int32_t version) {
  CoverBeforeWrite(page_no);
  std::array<uint8_t, kPageVersionSize> image;
  StoreI32(image.data(), version);
  file_.WriteBuffer(image.data(), 20198, GetPageOffset(page_no) + kPageVersionOffset, kPageVersionSize);
}

bool TVTRDiskPageManager::ReadPage(TVTRPage& page) {
  if (!page.HasBuffer()) page.AllocBuffer();
  // A short read leaves zeros, marks the page freed and returns false without deciphering.
  if (!file_.ReadBufferZeroFilled(page.Buffer(), PageSize(), GetPageOffset(page.PageNo()))) {
    page.SetVersion(kFreedPageVersion);
    return false;
  }
  DecipherReadPage(page.PageNo(), page.Buffer(), page.Data());
  return true;
}

bool TVTRDiskPageManager::ReadStoredPrefix(int32_t page_no, int32_t bytes, uint8_t* out) {
  FreeSpaceManager().CheckNotMapPage(page_no);
  // An enciphered page's stored prefix is cipher text, so nothing is read and false is returned.
  if (IsEncipheredPage(page_no)) return false;
  // As ReadPage: past the end of the file the page reads as zeros.
  return file_.ReadBufferZeroFilled(out, bytes, GetPageOffset(page_no));
}

// Example: pages 10 and 12, the second wanted only in part. The parts are header 10, data 10 into
// its Out, page 11 into scratch, header 12, and data 12 into run_partial_. All are read in one
// call from page 10's offset. The whole data area is always read because deciphering needs all of
// it.
bool TVTRDiskPageManager::ReadPageRun(std::span<const PageDataPiece> run, uint16_t expected_type) {
  if (IsLaidAsStored(run)) return ReadPageRunInPlace(run, expected_type);
  // Each page's header goes to run_headers_, its data area straight to the
  // piece's bytes when the piece is the whole area, else to run_partial_.
  const int32_t header_size = PageHeaderSize();
  const int32_t data_size = PageDataSize();
  const auto whole = [data_size](const PageDataPiece& piece) { return piece.From == 0 && piece.Count == data_size; };
  run_headers_.resize(run.size() * static_cast<size_t>(header_size));
  run_partial_.resize(static_cast<size_t>(std::ranges::count_if(run, std::not_fn(whole))) *
                      static_cast<size_t>(data_size));
  run_parts_.clear();
  run_between_.resize(static_cast<size_t>(PageSize()));
  uint8_t* partial = run_partial_.data();
  // Every page between two run pages overwrites the same scratch page; those bytes are discarded.
  for (size_t i = 0; i < run.size(); ++i) {
    FreeSpaceManager().CheckNotMapPage(run[i].PageNo);
    if (i > 0) {
      // The pages between two of the run go, each in turn, to one page of scratch.
      VTR_ASSERT(IsInRunReach(run.front().PageNo, run[i - 1].PageNo, run[i].PageNo));
      for (int32_t page_no = run[i - 1].PageNo + 1; page_no < run[i].PageNo; ++page_no)
        run_parts_.push_back({run_between_.data(), run_between_.size()});
    }
    run_parts_.push_back({run_headers_.data() + i * header_size, static_cast<size_t>(header_size)});
    uint8_t* data = whole(run[i]) ? run[i].Out : std::exchange(partial, partial + data_size);
    run_parts_.push_back({data, static_cast<size_t>(data_size)});
  }
  // A read that falls short throws instead of returning false.
  if (!file_.ReadScattered(run_parts_, GetPageOffset(run.front().PageNo)))
    throw EVTRException::CreateFmt(10474, "Cannot read page. PageNo: %d", run.front().PageNo);
  // Walks run_partial_ in the same order as the first loop, so each partial piece finds the buffer
  // it was read into.
  partial = run_partial_.data();
  for (size_t i = 0; i < run.size(); ++i) {
    const uint8_t* header = run_headers_.data() + i * header_size;
    CheckPageType(PageTypeOf(header), expected_type);
    if (run[i].Header != nullptr) std::memcpy(run[i].Header, header, static_cast<size_t>(header_size));
    uint8_t* data = whole(run[i]) ? run[i].Out : std::exchange(partial, partial + data_size);
    DecipherReadPage(run[i].PageNo, header, data);
    // Only the requested slice, From for Count bytes, is copied to a partial piece's Out.
    if (!whole(run[i])) std::memcpy(run[i].Out, data + run[i].From, static_cast<size_t>(run[i].Count));
  }
  return true;
}

// True when every piece is a whole page whose Out follows its Header, and Headers are spaced as
// the pages are in the file. Pages 5 and 7 need page 7's Header exactly 2 page sizes after page
// 5's, so page 6 lands in the caller's memory between them.
bool TVTRDiskPageManager::IsLaidAsStored(std::span<const PageDataPiece> run) const {
  const auto page_size = static_cast<ptrdiff_t>(PageSize());
  return std::ranges::all_of(run, [&](const PageDataPiece& piece) {
    return piece.From == 0 && piece.Count == PageDataSize() && piece.Header != nullptr &&
           piece.Out == piece.Header + PageHeaderSize() &&
           piece.Header - run.front().Header == (piece.PageNo - run.front().PageNo) * page_size;
  });
}

// Reads every page from first to last, gaps included, straight into the caller's memory, then
// checks and deciphers each piece in place.
bool TVTRDiskPageManager::ReadPageRunInPlace(std::span<const PageDataPiece> run, uint16_t expected_type) {
  for (const PageDataPiece& piece : run) FreeSpaceManager().CheckNotMapPage(piece.PageNo);
  const int32_t pages = run.back().PageNo - run.front().PageNo + 1;
  const size_t bytes = static_cast<size_t>(pages) * static_cast<size_t>(PageSize());
  run_parts_.assign(1, {run.front().Header, bytes});
  if (!file_.ReadScattered(run_parts_, GetPageOffset(run.front().PageNo)))
    throw EVTRException::CreateFmt(10474, "Cannot read page. PageNo: %d", run.front().PageNo);
  for (const PageDataPiece& piece : run) {
    CheckPageType(PageTypeOf(piece.Header), expected_type);
    DecipherReadPage(piece.PageNo, piece.Header, piece.Out);
  }
  return true;
}

// The version is bumped first, so the stored image carries the new version. A plain page is stored
// from its own buffer. An enciphered one gets the algorithm and the CRC of its plain data in its
// header, then is copied to scratch and enciphered there, leaving the page in memory plain;
// scratch must hold PageSize bytes.
const uint8_t* TVTRDiskPageManager::StoredImage(TVTRPage& page, uint8_t* scratch) {
  CoverBeforeWrite(page.PageNo());
  page.SetVersion(NextPageVersion(page.Version()));
  if (!page.MayEncipher() || !IsEncipheredPage(page.PageNo())) return page.Buffer();
  SetPageCipherOf(page.Buffer(), password_.Algorithm, CalcCRC32(0, page.Data(), page.DataSize()));
  std::memcpy(scratch, page.Buffer(), static_cast<size_t>(PageSize()));
  if (!cipher_->EncipherPageData(password_.Algorithm, scratch + PageHeaderSize(),
                                 static_cast<size_t>(page.DataSize()))) {
    throw EVTRException::CreateFmt(10469, "Cannot encipher page. PageNo: %d", page.PageNo());
  }
  return scratch;
}

void TVTRDiskPageManager::WritePage(TVTRPage& page) {
  scratch_.resize(static_cast<size_t>(PageSize()));
  file_.WriteBuffer(StoredImage(page, scratch_.data()), 10469, GetPageOffset(page.PageNo()), PageSize());
}

// Splits the pages into runs of consecutive numbers, each at most kMaxWriteRun long; pages 4, 5, 6
// and 9 become runs [4, 5, 6] and [9].
void TVTRDiskPageManager::WriteNewPages(std::span<TVTRPage* const> pages) {
  size_t start = 0;
  while (start < pages.size()) {
    size_t end = start + 1;
    while (end < pages.size() && end - start < kMaxWriteRun && pages[end]->PageNo() == pages[end - 1]->PageNo() + 1)
      ++end;
    WritePageRun(pages.subspan(start, end - start));
    start = end;
  }
}

// Covers the bytes from the start of the front page to the end of the back page, taking the pages
// as ascending.
void TVTRDiskPageManager::StartWriteBack(std::span<TVTRPage* const> pages) {
  if (pages.empty()) return;
  const int64_t start = GetPageOffset(pages.front()->PageNo());
  file_.StartWriteBack(start, GetPageOffset(pages.back()->PageNo()) + PageSize() - start);
}

void TVTRDiskPageManager::WritePageRun(std::span<TVTRPage* const> run) {
  const auto page_size = static_cast<size_t>(PageSize());
  // Only a file with a cipher needs the images apart from the pages.
  const bool enciphers = cipher_ != nullptr;
  // Each page gets its own slot, so every enciphered image stays alive until the gathered write.
  // Without a cipher, no page counts as enciphered and StoredImage never touches the null scratch.
  if (enciphers) scratch_.resize(run.size() * page_size);
  run_parts_.clear();
  for (size_t i = 0; i < run.size(); ++i) {
    const uint8_t* image = StoredImage(*run[i], enciphers ? scratch_.data() + i * page_size : nullptr);
    run_parts_.push_back({const_cast<uint8_t*>(image), page_size});
  }
  file_.WriteGathered(run_parts_, 10469, GetPageOffset(run.front()->PageNo()));
}

// Rereads only when the stored version differs from the page's and is not the freed mark, and then
// returns true. Otherwise it adopts the stored version and returns false.
bool TVTRDiskPageManager::RefreshPage(TVTRPage& page) {
  if (!MultiUser()) return false;
  const int32_t version = ReadPageVersion(page.PageNo());
  if (version == kFreedPageVersion || version == page.Version()) {
    page.SetVersion(version);
    return false;
  }
  BeforeStoredRead();
  if (!ReadPage(page)) throw EVTRException::CreateFmt(10474, "Cannot read page. PageNo: %d", page.PageNo());
  return true;
}

// One try at the header lock. Allocations this process holds are written first, so the header that
// is reread counts them.
int32_t TVTRDiskPageManager::GetPageCount() {
  HeaderLockScope lock(*this, 20236, kOneTry);
  FreeSpaceManager().WriteHeldAllocations();
  ReadHeader();
  return header_.PageCount;
}

void TVTRDiskPageManager::AllocatePage(TVTRPage& page) {
  const int32_t page_no = FreeSpaceManager().AllocatePage();
  page.SetPageNo(page_no);
  page.AllocBuffer();
}

void TVTRDiskPageManager::FreePage(int32_t page_no) {
  FreeSpaceManager().FreePage(page_no);
}

void TVTRDiskPageManager::Rollback(int32_t session_id) {
  TVTRPageManager::Rollback(session_id);
  // After the base rollback, pages reserved for this process return to the free space manager.
  if (free_space_ != nullptr) free_space_->GiveBackReserve();
}

void TVTRDiskPageManager::DeletePage(int32_t session_id, int32_t page_no) {
  // Free-space map pages cannot be deleted or taken as ordinary pages.
  FreeSpaceManager().CheckNotMapPage(page_no);
  TVTRPageManager::DeletePage(session_id, page_no);
}

TVTRPage* TVTRDiskPageManager::TakePage(int32_t session_id, int32_t page_no, uint16_t expected_type,
                                        TVTRPageTake take, const TVTRPageLayout* layout) {
  FreeSpaceManager().CheckNotMapPage(page_no);
  return TVTRPageManager::TakePage(session_id, page_no, expected_type, take, layout);
}

// Only the outermost hold locks the file byte. The byte is remembered so the matching unlock frees
// the same one even if the header moves while held, as in OpenDatabase.
bool TVTRDiskPageManager::LockHeader() {
  if (header_lock_depth_ == 0) {
    const int64_t byte = HeaderLockByte();
    if (!file_.LockByte(byte)) return false;
    header_lock_byte_ = byte;
  }
  ++header_lock_depth_;
  return true;
}

// Unlocking with no hold returns false, and only the last release frees the byte.
bool TVTRDiskPageManager::UnlockHeader() {
  VTR_ASSERT(header_lock_depth_ >= 0);
  if (header_lock_depth_ == 0) return false;
  if (--header_lock_depth_ > 0) return true;
  return file_.UnlockByte(header_lock_byte_);
}

bool TVTRDiskPageManager::LockTables() {
  return file_.LockByte(TablesLockByte());
}

bool TVTRDiskPageManager::UnlockTables() {
  return file_.UnlockByte(TablesLockByte());
}

// The lock byte is the first byte of the next-object-ID word.
bool TVTRDiskPageManager::LockNextObjectID() {
  return file_.LockByte(next_object_id_offset_);
}

bool TVTRDiskPageManager::UnlockNextObjectID() {
  return file_.UnlockByte(next_object_id_offset_);
}

bool TVTRDiskPageManager::LockPageByte(int32_t page_no, int32_t offset) {
  return file_.LockByte(GetPageOffset(page_no) + offset);
}

bool TVTRDiskPageManager::UnlockPageByte(int32_t page_no, int32_t offset) {
  return file_.UnlockByte(GetPageOffset(page_no) + offset);
}

bool TVTRDiskPageManager::IsPageByteLocked(int32_t page_no, int32_t offset) {
  return file_.IsByteLocked(GetPageOffset(page_no) + offset);
}

bool TVTRDiskPageManager::IsPageRegionLocked(int32_t page_no, int32_t offset, int32_t length) {
  return file_.IsRegionLocked(GetPageOffset(page_no) + offset, length);
}

// A stored 41 gives 42, which is written back. The increment is done in uint32, so the largest
// value wraps before the cast.
int32_t TVTRDiskPageManager::GetNextObjectID() {
  if (!file_.IsOpen()) throw NotOpened(30399);
  const NextObjectIDLockScope lock(*this);
  if (!lock.Held()) throw EVTRException(30401, "Cannot get NextObjectID. File area is Locked.");
  std::array<uint8_t, kNextObjectIDSize> image{};
  file_.ReadBufferChecked(image.data(), 30400, next_object_id_offset_, kNextObjectIDSize);
  const auto next = static_cast<int32_t>(LoadU32(image.data()) + 1);
  if (!file_.IsWritable()) {
    // Nobody records a number taken from a read-only file: a random step
    // keeps it unlikely to meet one that a writer hands out.
    return static_cast<int32_t>(static_cast<uint32_t>(next) + DefaultRandom().Below(10000));
  }
  StoreI32(image.data(), next);
  file_.WriteBuffer(image.data(), 30404, next_object_id_offset_, kNextObjectIDSize);
  return next;
}

// Sets the file's length to the end of the new last page; PageCount 10 plus 2 makes the file end
// where page 12 would start. Only the in-memory header changes here.
void TVTRDiskPageManager::GrowFile(int32_t n) {
  if (n <= 0) return;
  const int32_t page_count = header_.PageCount + n;
  file_.SetSize(GetPageOffset(page_count));
  header_.PageCount = page_count;
}

void TVTRDiskPageManager::ShrinkFile(int32_t n) {
  if (n <= 0) return;
  header_.PageCount -= n;
  // Pages from the new count on are covered before the header is written and the file is cut.
  CoverCutPages(header_.PageCount);
  // The header first: a process that dies between the two leaves a file
  // longer than its header says, which the next growth or open takes back.
  WriteHeader();
  file_.SetSize(GetPageOffset(header_.PageCount));
}

// The pages after LastUsedPage are cut; with PageCount 20 and LastUsedPage 14, five pages go. A
// count of zero or less changes nothing.
void TVTRDiskPageManager::TruncateFreeTail() {
  // Under the header lock with a fresh header: another process may have
  // allocated pages since this one last looked.
  HeaderLockScope lock(*this, 20213);
  FreeSpaceManager().CorrectLastUsedPage();
  ReadHeader();
  ShrinkFile(header_.PageCount - 1 - header_.LastUsedPage);
}

// Frees the header lock through the manager, which drops one level of the hold count.
bool HeaderUnlock::operator()() const {
  return manager->UnlockHeader();
}

// Throws with the caller's code when the lock is not got, so code inside the scope always holds
// it; the retry policy comes from the caller, and GetPageCount passes kOneTry.
HeaderLockScope::HeaderLockScope(TVTRDiskPageManager& manager, int32_t native_error, RetryPolicy retry)
    : lock_(retry, [&manager] { return manager.LockHeader(); }, HeaderUnlock{&manager}) {
  if (!lock_.Held()) throw EVTRException(native_error, "Database is locked");
}
