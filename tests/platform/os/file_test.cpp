/*
 * Tests OSFile's positioned, gathered and scattered reads and writes, resizing, and its create,
 * open and open-or-create paths, including how it handles permissions and file identity. Also
 * tests the FileSystem functions that rename, delete, sync folders and write whole files, and the
 * temporary-file helpers. Each test works inside its own ScratchFolder. Failures are expected as
 * EOSError carrying the errno, with a message that names the path. The file-size-limit test forks,
 * so the limit stays in a child process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/FileSystem.h"
#include "platform/os/OSError.h"
#include "platform/os/OSFile.h"
#include "platform/os/TemporaryFile.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Sizes the buffer from Size() and reads it all with one ReadAt at offset 0; the check rejects a
// short read. An empty file yields an empty string.
std::string ReadAll(OSFile& file) {
  std::string text(static_cast<size_t>(file.Size()), '\0');
  EXPECT_EQ(file.ReadAt(text.data(), text.size(), 0), text.size());
  return text;
}

TEST(OSFile, WritesAndReadsAtPositionsAndReadsShortOnlyAtTheEnd) {
  ScratchFolder folder;
  OSFile file = OSFile::Create(folder.File("a.bin"));
  file.WriteAt("hello", 5, 0);
  file.WriteAt("XY", 2, 10);  // leaves a gap that reads back as zeros
  // 10 plus the 2 bytes of "XY" gives 12.
  EXPECT_EQ(file.Size(), 12);
  EXPECT_EQ(ReadAll(file), std::string("hello\0\0\0\0\0XY", 12));

  char buffer[8] = {};
  // From offset 8 only bytes 8 to 11 remain, so a read asking for 8 bytes returns 4: two gap
  // zeros, then "XY".
  EXPECT_EQ(file.ReadAt(buffer, sizeof buffer, 8), 4u);
  EXPECT_EQ(std::string(buffer, 4), std::string("\0\0XY", 4));
  // Reading wholly past the end returns 0 rather than throwing.
  EXPECT_EQ(file.ReadAt(buffer, sizeof buffer, 100), 0u);
}

TEST(OSFile, GatheredWritesAndScatteredReadsKeepThePartsInOrder) {
  ScratchFolder folder;
  // Part lengths: one part, empty parts between others, more parts than one call takes.
  const std::vector<std::vector<size_t>> layouts = {
      {9}, {1, 0, 3, 0, 5}, std::vector<size_t>(IOV_MAX + 5, 2)};
  for (const std::vector<size_t>& layout : layouts) {
    SCOPED_TRACE(layout.size());
    OSFile file = OSFile::Create(folder.File("parts.bin"));
    // Bytes 2 to 6 stay an unwritten gap, so the file should read as "ab", five zeros, then the
    // pieces.
    file.WriteAt("ab", 2, 0);
    std::string expected;
    std::vector<std::string> pieces;
    for (const size_t length : layout) {
      std::string piece;
      // Each byte is the letter of its overall position mod 26, so a dropped or reordered part
      // changes the bytes. For example, {1, 0, 3, 0, 5} gives "a", "", "bcd", "", "efghi".
      for (size_t i = 0; i < length; ++i) piece += static_cast<char>('a' + (expected.size() + i) % 26);
      expected += piece;
      pieces.push_back(std::move(piece));
    }
    std::vector<iovec> parts;
    // The iovecs point into `pieces`, which is complete by now and is not resized afterwards, so
    // the pointers stay valid.
    for (std::string& piece : pieces) parts.push_back({piece.data(), piece.size()});
    file.WriteGatheredAt(parts, 7);
    EXPECT_EQ(ReadAll(file), std::string("ab\0\0\0\0\0", 7) + expected);

    // Read back into parts of other lengths: the same bytes in the same order.
    std::string read(expected.size(), '\0');
    // The read splits the bytes differently from the write: for {9}, into parts of 4 and 5.
    const size_t half = read.size() / 2;
    std::vector<iovec> halves = {{read.data(), half}, {read.data() + half, read.size() - half}};
    EXPECT_EQ(file.ReadScatteredAt(halves, 7), expected.size());
    EXPECT_EQ(read, expected);
  }
}

TEST(OSFile, SetSizeTruncatesAndExtendsWithZeros) {
  ScratchFolder folder;
  OSFile file = OSFile::Create(folder.File("a.bin"));
  file.WriteAt("abcdef", 6, 0);
  // Shrinking drops "def", and growing back fills with zeros rather than restoring the old bytes.
  file.SetSize(3);
  EXPECT_EQ(ReadAll(file), "abc");
  file.SetSize(6);
  EXPECT_EQ(ReadAll(file), std::string("abc\0\0\0", 6));
  file.WriteAt("Z", 1, 6);
  EXPECT_EQ(ReadAll(file), std::string("abc\0\0\0Z", 7));
}

TEST(OSFile, CreateReplacesAnExistingFileAndOpenSeesTheSameBytes) {
  ScratchFolder folder;
  const std::string name = folder.File("a.bin");
  // The second Create truncates, so no tail of "old content" survives after "new".
  OSFile::Create(name).WriteAt("old content", 11, 0);
  OSFile::Create(name).WriteAt("new", 3, 0);
  OSFile reader = OSFile::Open(name, OSFileAccess::kReadOnly);
  EXPECT_EQ(ReadAll(reader), "new");
  // A read-only handle refuses writes with EOSError. Flush and Close on it are still expected to
  // work.
  EXPECT_THROW(reader.WriteAt("x", 1, 0), EOSError);
  reader.Flush();
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
}

TEST(OSFile, FailuresNameTheFileAndKeepTheErrorNumber) {
  ScratchFolder folder;
  const std::string missing = folder.File("missing.vtr");
  try {
    OSFile::Open(missing, OSFileAccess::kReadWrite);
    FAIL() << "opened a missing file";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    // The message is the path in quotes, followed by the system's text for the errno.
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\": No such file or directory");
  }
  try {
    DeleteFile(missing);
    FAIL() << "deleted a missing file";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
  }
  EXPECT_THROW(RenameFile(missing, folder.File("b")), EOSError);
}

TEST(OSFile, GrowthBeyondTheFileSizeLimitFailsBeforeAnyByteIsWritten) {
  ScratchFolder folder;
  const std::string name = folder.File("limited.bin");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // In the child, so the limit does not reach the other tests.
    ::signal(SIGXFSZ, SIG_IGN);
    // The soft and hard limits are both 4096 bytes, so an 8192-byte write exceeds them. Ignoring
    // SIGXFSZ above turns the overrun into an EFBIG error instead of killing the child.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Exit codes: 1 if no exception was thrown, 3 for any other errno, 0 for EFBIG. _exit skips
    // atexit handlers in the child.
    int code = 1;
    try {
      OSFile file = OSFile::Create(name);
      const std::vector<char> bytes(8192, 'x');
      file.WriteAt(bytes.data(), bytes.size(), 0);
    } catch (const EOSError& e) {
      code = e.ErrorCode() == EFBIG ? 0 : 3;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the oversized write was not refused with EFBIG";
  OSFile file = OSFile::Open(name, OSFileAccess::kReadOnly);
  // Size 0 shows the write was refused whole; a partial write would have left up to 4096 bytes.
  EXPECT_EQ(file.Size(), 0) << "part of the refused write reached the file";
}

TEST(OSFile, OpenOrCreateGivesANewFileExactlyItsPermissionsAndOpensAnOldOneAsItIs) {
  ScratchFolder folder;
  const std::string name = folder.File("beside.bin");
  // With a 0077 umask, ordinary creation would strip the group and other bits. The expected 0664
  // shows that OpenOrCreate sets the mode itself. The umask is restored right after.
  const mode_t mask = ::umask(0077);
  bool created = false;
  OSFile made = OSFile::OpenOrCreate(name, 0664, created);
  ::umask(mask);
  EXPECT_TRUE(created);
  EXPECT_EQ(made.Permissions(), 0664u) << "the umask reached the new file";
  made.WriteAt("kept", 4, 0);

  // Changing the mode to 0600 shows the second call opens the existing file without resetting its
  // permissions.
  ASSERT_EQ(::chmod(name.c_str(), 0600), 0);
  OSFile again = OSFile::OpenOrCreate(name, 0664, created);
  EXPECT_FALSE(created);
  EXPECT_EQ(again.Permissions(), 0600u) << "an existing file keeps its permissions";
  EXPECT_EQ(ReadAll(again), "kept");
  // Identity compares the underlying file, so both handles refer to the same file.
  EXPECT_EQ(again.Identity(), made.Identity());
  EXPECT_TRUE(again.IsNamedByItsPath());

  // DeleteFileIfPresent returns true only when it removed something. The open handle keeps working
  // but is no longer reachable by its path.
  EXPECT_TRUE(DeleteFileIfPresent(name));
  EXPECT_FALSE(again.IsNamedByItsPath()) << "the open file lost its name";
  EXPECT_FALSE(DeleteFileIfPresent(name));
  OSFile fresh = OSFile::OpenOrCreate(name, 0640, created);
  EXPECT_TRUE(created);
  // Reusing the name makes a new file with a different identity, and the old handle's path now
  // names that new file.
  EXPECT_FALSE(fresh.Identity() == again.Identity()) << "a new file under the old name";
  EXPECT_TRUE(fresh.IsNamedByItsPath());
  EXPECT_FALSE(again.IsNamedByItsPath()) << "the name names another file";
  RenameFile(name, name + ".1");
  EXPECT_FALSE(fresh.IsNamedByItsPath()) << "the open file was renamed away";
  try {
    OSFile::OpenOrCreate(folder.File("missing/beside.bin"), 0600, created);
    ADD_FAILURE() << "a file in a missing folder was made";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
  }
}

TEST(FileSystem, SyncingAFolderNeedsTheFolder) {
  ScratchFolder folder;
  // SyncFolderOf syncs the folder containing the given path; the file itself, any.vtr, is never
  // created.
  EXPECT_NO_THROW(SyncFolderOf(folder.File("any.vtr")));
  try {
    SyncFolderOf(folder.File("missing/any.vtr"));
    ADD_FAILURE() << "a missing folder was synced";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    EXPECT_NE(e.Message().find("missing"), std::string::npos) << e.Message();
  }
}

TEST(FileSystem, RenameReplacesTheTargetAndDeleteRemovesTheFile) {
  ScratchFolder folder;
  const std::string source = folder.File("new.vtr");
  const std::string target = folder.File("db.vtr");
  OSFile::Create(source).WriteAt("new", 3, 0);
  OSFile::Create(target).WriteAt("old", 3, 0);
  // Renaming over an existing target replaces it with the source's bytes.
  RenameFile(source, target);
  EXPECT_FALSE(FileExists(source));
  OSFile file = OSFile::Open(target, OSFileAccess::kReadOnly);
  EXPECT_EQ(ReadAll(file), "new");
  DeleteFile(target);
  EXPECT_FALSE(FileExists(target));
  // FileExists is false for a folder.
  EXPECT_FALSE(FileExists(folder.Path().string())) << "a folder is not a file";
}

TEST(FileSystem, WholeFileWritesReplaceTheFileAtOnceAndFailuresLeaveNoPartialFile) {
  ScratchFolder folder;
  const std::string target = folder.File("export.csv");
  WriteWholeFile(target, "first");
  WriteWholeFile(target, "second");
  OSFile file = OSFile::Open(target, OSFileAccess::kReadOnly);
  EXPECT_EQ(ReadAll(file), "second");
  // After two writes, only the target is present, with no file left beside it.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{target});
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // Setting the umask is the only way to read it, so it is restored at once. The file should get
  // 0666 minus the umask, as ordinary creation would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "the file takes the usual permissions";

  const std::string missing_folder = folder.File("CSV/export.csv");
  try {
    WriteWholeFile(missing_folder, "x");
    ADD_FAILURE() << "a file in a missing folder was written";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ENOENT);
    EXPECT_NE(error.Message().find(missing_folder), std::string::npos) << error.Message();
  }
  // The rename fails after the bytes were written beside: they go too.
  const std::string folder_in_the_way = folder.File("in-the-way");
  std::filesystem::create_directory(folder_in_the_way);
  // The target is a directory, so the final rename fails. The entry count then shows nothing else
  // was left behind.
  EXPECT_THROW(WriteWholeFile(folder_in_the_way, "x"), EOSError);
  EXPECT_EQ(folder.Files().size(), 2u);
}

// folder_ is declared first, so it is built before and destroyed after the ScopedTemporaryFolder
// that points into it.
class TemporaryFolderTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  ScopedTemporaryFolder temporary_folder_{folder_.Path()};
};

// CreateTemporaryFile creates the file and returns its name. Two calls give different names, both
// empty files starting with "VTR" directly in the temporary folder.
TEST_F(TemporaryFolderTest, NamesAreNewEmptyVtrFilesInTheTemporaryFolder) {
  const std::string first = CreateTemporaryFile();
  const std::string second = CreateTemporaryFile();
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_EQ(std::filesystem::path(name).parent_path(), folder_.Path());
    EXPECT_EQ(std::filesystem::path(name).filename().string().rfind("VTR", 0), 0u) << name;
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
  }
}

// Close deletes the file at once; destruction deletes it when Close was never called.
TEST_F(TemporaryFolderTest, TemporaryFileIsDeletedOnCloseAndOnDestruction) {
  std::string closed_name;
  {
    TemporaryFile file;
    closed_name = file.FileName();
    file.File().WriteAt("data", 4, 0);
    EXPECT_TRUE(FileExists(closed_name));
    file.Close();
    EXPECT_FALSE(FileExists(closed_name));
  }
  std::string destroyed_name;
  {
    TemporaryFile file;
    destroyed_name = file.FileName();
    EXPECT_TRUE(FileExists(destroyed_name));
  }
  EXPECT_FALSE(FileExists(destroyed_name));
}

}  // namespace
