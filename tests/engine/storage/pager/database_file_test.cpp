/*
 * Tests a database file wrapper against a scratch file: the open and create rules with their
 * native error numbers, reads at and past the end, size changes that a seam makes fail, the search
 * for a signature record at any offset, and byte locks held by file objects of this process and of
 * a helper process. A file seam installed for a scope lets a test make the disk refuse size
 * changes, or make one lock call act as on a file system that cannot lock. Each test gets its own
 * scratch folder from the fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/DatabaseFile.h"
#include "tests/engine/storage/common/ReadCounter.h"
#include "engine/storage/pager/FileSeam.h"
#include "platform/os/OSError.h"
#include "platform/os/OSFile.h"
#include "tests/engine/storage/HelperProcess.h"
#include "tests/engine/storage/StorageFixtures.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A file holding `junk` bytes of filler, then a signature record (the
// signature and a header size) at `offset`, then some more bytes.
void WriteFileWithRecord(const std::string& name, int64_t offset, int16_t header_size, int64_t tail = 100) {
  // The record is 16 signature bytes plus a two-byte header size, hence offset + 18; for offset
  // 9982 and the default tail the file is 9982 + 18 + 100 = 10100 bytes.
  std::vector<uint8_t> bytes(static_cast<size_t>(offset + 18 + tail), 'V');
  // The filler byte is also the signature's first byte, so the bytes before the record hold many
  // false starts for the search to pass over.
  std::memcpy(&bytes[static_cast<size_t>(offset)], "VANTORDATABASE00", 16);
  StoreI16(&bytes[static_cast<size_t>(offset + 16)], header_size);
  OSFile::Create(name).WriteAt(bytes.data(), bytes.size(), 0);
}

class DatabaseFile : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  std::string name_ = folder_.File("db.vtr");
};

// A closed object reports 30376 for reads, locks and a second close alike; the read's message
// names the operation it refused.
TEST_F(DatabaseFile, OperationsOnAClosedFileNameTheOperation) {
  TVTRDatabaseFile file;
  char byte;
  try {
    file.ReadBuffer(&byte, 1, 0);
    FAIL();
  } catch (const EVTRException& e) {
    EXPECT_EQ(e.Message(),
              "Cannot perform this operation (ReadBuffer) on a closed file - Native error: 30376");
  }
  EXPECT_EQ(NativeErrorOf([&] { file.LockByte(360); }), 30376);
  EXPECT_EQ(NativeErrorOf([&] { file.CloseFile(); }), 30376);
  // The object is now open on the created file, so opening again through it gives 30377 and not
  // the closed-file error.
  file.CreateFile(name_);
  EXPECT_EQ(NativeErrorOf([&] { file.OpenFile(name_, famRead, fsmDenyNone); }), 30377);
}

// Each refusal must leave the object closed, which the last check confirms after the missing-file
// case.
TEST_F(DatabaseFile, OpeningRefusesBadModesAndMissingFiles) {
  TVTRDatabaseFile file;
  EXPECT_EQ(NativeErrorOf([&] { file.CreateFile(""); }), 30374);
  // 2 and 3 are values the access and share mode checks refuse.
  EXPECT_EQ(NativeErrorOf([&] { file.OpenFile(name_, 2, fsmDenyNone); }), 30366);
  EXPECT_EQ(NativeErrorOf([&] { file.OpenFile(name_, famRead, 3); }), 30367);
  try {
    file.OpenFile(name_, famRead, fsmDenyNone);
    FAIL();
  } catch (const EVTRException& e) {
    // The OS error number and its system text are carried inside the message, ahead of the native
    // error.
    EXPECT_EQ(e.Message(),
              "Cannot open file:'" + name_ +
                  "' Error code: 2. ErrorMessage: No such file or directory - Native error: 30364");
  }
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(DatabaseFile, CreateReplacesAReadOnlyFile) {
  OSFile::Create(name_).WriteAt("old content", 11, 0);
  ASSERT_EQ(::chmod(name_.c_str(), 0444), 0);
  TVTRDatabaseFile file;
  // The file is replaced at size 0 even though its mode forbids writing.
  file.CreateFile(name_);
  EXPECT_EQ(file.GetSize(), 0);
  file.WriteBuffer("new", 10469, 0, 3);
  EXPECT_EQ(file.GetSize(), 3);
}

TEST_F(DatabaseFile, ReadingPastTheEndSucceedsAndLeavesTheRestOfTheBuffer) {
  TVTRDatabaseFile file;
  file.CreateFile(name_);
  file.WriteBuffer("abcd", 10469, 0, 4);
  char buffer[8];
  std::memset(buffer, '-', sizeof buffer);
  // Only the two bytes that exist are copied; the other six keep the '-' fill and the call still
  // answers true.
  EXPECT_TRUE(file.ReadBuffer(buffer, 8, 2));
  EXPECT_EQ(std::string(buffer, 8), "cd------");
  // A start wholly past the end also answers true.
  EXPECT_TRUE(file.ReadBuffer(buffer, 8, 100));
  std::memset(buffer, '-', sizeof buffer);
  // The zero-filled variant clears the part past the end instead of leaving it.
  EXPECT_TRUE(file.ReadBufferZeroFilled(buffer, 8, 2));
  EXPECT_EQ(std::string(buffer, 8), std::string("cd\0\0\0\0\0\0", 8));
  EXPECT_FALSE(file.ReadBufferZeroFilled(buffer, 8, -1));
  // The checked read and the write throw with the number their caller passed as the native error,
  // here 10464 and 10462 for a negative offset.
  file.ReadBufferChecked(buffer, 10464, 0, 2);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  EXPECT_EQ(NativeErrorOf([&] { file.ReadBufferChecked(buffer, 10464, -1, 2); }), 10464);
  EXPECT_EQ(NativeErrorOf([&] { file.WriteBuffer(buffer, 10462, -1, 2); }), 10462);
}

TEST_F(DatabaseFile, SetSizeGrowsWithZerosAndTruncates) {
  TVTRDatabaseFile file;
  file.CreateFile(name_);
  file.SetSize(8192);
  EXPECT_EQ(file.GetSize(), 8192);
  uint8_t byte = 1;
  // Growing pads with zeros, so the last byte of the 8192 reads 0.
  file.ReadBufferChecked(&byte, 10474, 8191, 1);
  EXPECT_EQ(byte, 0);
  file.SetSize(380);
  EXPECT_EQ(file.GetSize(), 380);
  file.FlushFileBuffers();
  file.CloseFile();
  EXPECT_FALSE(file.IsOpen());
}

// The disk refuses every size change; the error says which way the size failed to go.
class RefusedSize : public TVTRFileSeam {
 public:
  explicit RefusedSize(int error) : error_(error) {}
  // The returned error stands in for the OS result of every size change this seam sees, whatever
  // the file or size.
  int BeforeSetSize(const std::string&, int64_t) override { return error_; }

 private:
  int error_;
};

TEST_F(DatabaseFile, AFailedSizeChangeSaysWhetherTheFileCouldNotGrowOrBeCut) {
  struct Case {
    int64_t size;
    int error;
    const char* said;
  };
  // The file starts at 4096 bytes, so 8192 is a growth and 1024 a cut; the wording follows the
  // direction, and the size must stay 4096 after the refusal.
  for (const Case c : {Case{8192, ENOSPC, "Cannot Grow File"}, Case{1024, EIO, "Cannot Truncate File"}}) {
    TVTRDatabaseFile file;
    file.CreateFile(name_);
    file.SetSize(4096);
    RefusedSize disk(c.error);
    const ScopedFileSeam installed(disk);
    const std::string message = EngineErrorMessageOf([&] { file.SetSize(c.size); });
    EXPECT_EQ(message.find(std::string(c.said) + " '" + name_ + "' to " + std::to_string(c.size) + " bytes"),
              0u)
        << message;
    EXPECT_NE(message.find(SysErrorMessage(c.error)), std::string::npos) << message;
    // A second try fails the same way, with native error 30370.
    EXPECT_EQ(NativeErrorOf([&] { file.SetSize(c.size); }), 30370);
    EXPECT_EQ(file.GetSize(), 4096);
  }
}

TEST_F(DatabaseFile, FindSignatureFindsTheHeaderAtAnyOffset) {
  // 9982 and 9983 put the record across the end of the first 10,000-byte window.
  for (const int64_t offset : {int64_t{0}, int64_t{5000}, int64_t{9982}, int64_t{9983}, int64_t{9984},
                               int64_t{19980}, int64_t{25000}}) {
    WriteFileWithRecord(name_, offset, 76);
    TVTRDatabaseFile file;
    file.OpenFile(name_, famRead, fsmDenyNone);
    int64_t base = -1;
    EXPECT_TRUE(file.FindSignature(base)) << offset;
    EXPECT_EQ(base, offset);
  }
}

// The record at 100 carries header size 75 and must be passed over; only the one at 11000, with
// 76, counts.
TEST_F(DatabaseFile, FindSignatureSkipsARecordWithAnotherHeaderSize) {
  std::vector<uint8_t> bytes(12000, 0);
  std::memcpy(&bytes[100], "VANTORDATABASE00", 16);
  StoreI16(&bytes[116], 75);
  std::memcpy(&bytes[11000], "VANTORDATABASE00", 16);
  StoreI16(&bytes[11016], 76);
  OSFile::Create(name_).WriteAt(bytes.data(), bytes.size(), 0);
  TVTRDatabaseFile file;
  file.OpenFile(name_, famRead, fsmDenyNone);
  int64_t base = -1;
  EXPECT_TRUE(file.FindSignature(base));
  EXPECT_EQ(base, 11000);
}

TEST_F(DatabaseFile, FindSignatureAnswersFalseWithoutARecord) {
  // The signature at the very end has no room for its header size behind it.
  std::vector<uint8_t> bytes(10016, 'x');
  std::memcpy(&bytes[10000], "VANTORDATABASE00", 16);
  OSFile::Create(name_).WriteAt(bytes.data(), bytes.size(), 0);
  TVTRDatabaseFile file;
  file.OpenFile(name_, famRead, fsmDenyNone);
  int64_t base = 7;
  // A signature with no header size after it is no record.
  EXPECT_FALSE(file.FindSignature(base));
  // Creating again leaves an empty file, which holds no record either.
  OSFile::Create(name_);
  TVTRDatabaseFile empty;
  empty.OpenFile(name_, famRead, fsmDenyNone);
  EXPECT_FALSE(empty.FindSignature(base));
}

TEST_F(DatabaseFile, ALockedByteCannotBeLockedAgainInThisProcess) {
  TVTRDatabaseFile first;
  first.CreateFile(name_);
  first.CloseFile();
  first.OpenFile(name_, famReadWrite, fsmDenyNone);
  TVTRDatabaseFile second;
  second.OpenFile(name_, famReadWrite, fsmDenyNone);

  EXPECT_FALSE(first.IsByteLocked(360));
  EXPECT_TRUE(first.LockByte(360));
  // A held byte is refused even to the object that holds it.
  EXPECT_FALSE(first.LockByte(360)) << "the same object locked a held byte";
  EXPECT_FALSE(second.LockByte(360)) << "another file object locked a held byte";
  EXPECT_TRUE(second.IsByteLocked(360));
  // The region 355 to 364 covers byte 360; the one from 361 does not.
  EXPECT_TRUE(first.IsRegionLocked(355, 10));
  EXPECT_FALSE(first.IsRegionLocked(361, 10));
  // Only the holding object can release a byte.
  EXPECT_FALSE(second.UnlockByte(360)) << "released a lock it does not hold";
  EXPECT_TRUE(first.UnlockByte(360));
  EXPECT_FALSE(first.UnlockByte(360));
  EXPECT_TRUE(second.LockByte(360));
  EXPECT_FALSE(first.LockingUnsupported());
  // A probe takes nothing: the holder still holds the byte afterwards.
  EXPECT_TRUE(second.IsByteLocked(360));
  EXPECT_FALSE(first.LockByte(360));
}

// The first lock call on one byte of the file fails as on a file system
// that cannot lock.
class NoLockingForByte : public TVTRFileSeam {
 public:
  NoLockingForByte(std::string file, int64_t offset) : file_(std::move(file)), offset_(offset) {}
  // Answers true just once, on the first lock call for the given file and offset; every later call
  // locks normally.
  bool LockingUnavailable(const std::string& file, int64_t offset, int64_t) override {
    if (file != file_ || offset != offset_ || used_) return false;
    used_ = true;
    return true;
  }

 private:
  std::string file_;
  int64_t offset_;
  bool used_ = false;
};

// Once a file system has said it cannot lock, a failed lock counts as taken;
// a byte that someone holds is still refused, whoever holds it.
TEST_F(DatabaseFile, AFileSystemWithoutLocksNeverGrantsAByteSomeoneHolds) {
  CreateDatabaseFile(name_);
  HelperProcess other({name_, "hold-header"});
  ASSERT_EQ(other.Answer(), "locked");
  TVTRDatabaseFile neighbour;
  neighbour.OpenFile(name_, famReadWrite, fsmDenyNone);
  // Byte 376 is held by another file object of this same process.
  ASSERT_TRUE(neighbour.LockByte(376));
  TVTRDatabaseFile file;
  file.OpenFile(name_, famReadWrite, fsmDenyNone);
  NoLockingForByte seam(name_, 359);
  {
    ScopedFileSeam installed(seam);
    // The seam turns this one lock into a grant and marks the object as on a file system without
    // locks.
    EXPECT_TRUE(file.LockByte(359)) << "a file system that cannot lock grants every lock";
  }
  ASSERT_TRUE(file.LockingUnsupported());
  // Even then every byte that someone holds is still checked and refused: the helper's header
  // byte, the neighbour's 376 and this object's own 377.
  EXPECT_FALSE(file.LockByte(360)) << "granted the header byte another process holds";
  EXPECT_FALSE(file.LockByte(376)) << "granted a byte another file object of this process holds";
  EXPECT_TRUE(file.LockByte(377));
  EXPECT_FALSE(file.LockByte(377)) << "granted a byte the file object holds itself";
  // Byte 359 was never really locked, yet giving it back succeeds.
  EXPECT_TRUE(file.UnlockByte(359)) << "a lock that was never taken is given back";
}

TEST_F(DatabaseFile, ExclusiveOpenIsRefusedWhileTheFileIsOpenElsewhere) {
  TVTRDatabaseFile creator;
  creator.CreateFile(name_);
  TVTRDatabaseFile other;
  // A file still open by its creator cannot be opened by any other object.
  EXPECT_EQ(NativeErrorOf([&] { other.OpenFile(name_, famRead, fsmDenyNone); }), 30364)
      << "a file being created is shared with nobody";
  creator.CloseFile();

  TVTRDatabaseFile shared;
  shared.OpenFile(name_, famReadWrite, fsmDenyNone);
  EXPECT_NO_THROW(other.OpenFile(name_, famRead, fsmDenyNone));
  other.CloseFile();
  // With a shared writer open, an exclusive open, a replacing create and a deny-write open are all
  // refused.
  EXPECT_EQ(NativeErrorOf([&] { other.OpenFile(name_, famReadWrite, fsmExclusive); }), 30364);
  EXPECT_EQ(NativeErrorOf([&] { other.CreateFile(name_); }), 30361) << "replaced a file in use";
  EXPECT_EQ(NativeErrorOf([&] { other.OpenFile(name_, famRead, fsmDenyWrite); }), 30364)
      << "denied writing to a file open for writing";
  shared.CloseFile();
  // Once the last other handle is closed the exclusive open succeeds, and then shuts out even a
  // shared read.
  other.OpenFile(name_, famReadWrite, fsmExclusive);
  EXPECT_EQ(NativeErrorOf([&] { shared.OpenFile(name_, famRead, fsmDenyNone); }), 30364);
}

}  // namespace
