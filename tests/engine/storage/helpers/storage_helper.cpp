// Usage: storage_helper FILE COMMAND [ARGUMENTS]
//   hold-header             prints "locked" once it holds the header lock and
//                           keeps it until standard input closes
//   stop-commit PAGE VALUE WRITE ACTION
//                           changes the page and commits with a flush; at
//                           write WRITE of the commit to the file or its
//                           journal the process is killed (ACTION "kill"),
//                           killed after part of that write ("cut"), or it
//                           prints "paused" and waits for a line ("pause");
//                           a commit that runs to its end prints "committed"
//                           and waits until standard input closes
//   stop-open WRITE         opens the file, the process killed at write WRITE
//                           of the open to the file or its journal (those of
//                           the rollback of a commit cut short); an open that
//                           runs to its end prints "opened" and waits until
//                           standard input closes
//   commits PAGE            answers each line "VALUE" by changing the page to
//                           VALUE and committing with a flush, printing
//                           "committed", and each line "VALUE WRITE" likewise
//                           but killed before write WRITE of that commit to the
//                           file or its journal, until standard input closes
//   change PAGE VALUE       changes the page, prints "changed", waits for a line
//                           on standard input, commits and prints "committed",
//                           then waits until standard input closes
//   connect COUNT           connects COUNT sessions, prints "slots" and their
//                           session IDs, then answers each line "reopen" by
//                           opening and closing a second descriptor of the file
//                           and printing "reopened", until standard input closes
//   create-table NAME       lists a new table under the tables lock, commits and
//                           prints "created"
//   allocate                answers each line "add COUNT VALUE" by adding COUNT
//                           pages holding VALUE and printing "pages" and their
//                           numbers, "commit" by committing and printing
//                           "committed", "rollback" by rolling back and printing
//                           "rolled back", until standard input closes
//   lock-table START        answers each line "TYPE" by asking once, as slot 1,
//                           for a table lock of that type on the lock area at
//                           page START: "granted" (and gives it back at once)
//                           or "refused", until standard input closes
//   write-pairs START FIRST SECOND
//                           commits, again and again until killed, the next
//                           value into pages FIRST and SECOND, each commit under
//                           the table write lock of slot 1 on the lock area at
//                           page START, which it waits for; prints "writing"
//                           after the first
// The database is opened multi-user. Engine errors print "error CODE".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/VTRDiskEngine.h"
#include "engine/storage/VTRPage.h"
#include "engine/storage/locks/TableLockManager.h"
#include "platform/os/OSFile.h"
#include "platform/os/RetryPolicy.h"
#include "tests/engine/storage/common/StoppingFileSeam.h"
#include "tests/engine/storage/system/Catalogue.h"

namespace {

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void WaitForLine() {
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
  }
}

// The line read, without its end; false at the end of the input.
bool ReadLine(std::string& line) {
  line.clear();
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) == 1) {
    if (byte == '\n') return true;
    line.push_back(byte);
  }
  return !line.empty();
}

void WaitForEnd() {
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
}

void ChangePage(TVTRDiskPageManager& manager, int32_t page_no, uint8_t value) {
  HeldPage page(manager.GetPage(0, page_no, kAnyPageType));
  page->Data()[0] = value;
  page->SetDirty(true);
}

void AnswerAllocations(TVTRDiskPageManager& manager) {
  std::string line;
  while (ReadLine(line)) {
    if (line == "commit") {
      manager.Commit(0, false);
      Say("committed");
    } else if (line == "rollback") {
      manager.Rollback(0);
      Say("rolled back");
    } else if (int count = 0, value = 0; std::sscanf(line.c_str(), "add %d %d", &count, &value) == 2) {
      std::string pages = "pages";
      for (int i = 0; i < count; ++i) {
        HeldPage page(manager.AddPage(0, ptTableRecord));
        page->Data()[0] = static_cast<uint8_t>(value);
        pages += " " + std::to_string(page->PageNo());
      }
      Say(pages.c_str());
    }
  }
}

void AnswerCommits(TVTRDiskPageManager& manager, int32_t page_no) {
  StoppingFileSeam seam(manager.DatabaseFile().FileName());
  ScopedFileSeam installed(seam);
  std::string line;
  while (ReadLine(line)) {
    int value = 0;
    int write = 0;
    const int read = std::sscanf(line.c_str(), "%d %d", &value, &write);
    if (read < 1) continue;
    if (read == 2) seam.Arm(write, StoppingFileSeam::kKill);
    ChangePage(manager, page_no, static_cast<uint8_t>(value));
    manager.Commit(0, true);
    seam.Disarm();
    Say("committed");
  }
}

void AnswerTableLocks(TVTRDiskPageManager& manager, int32_t start_page) {
  constexpr int32_t kSlot = 1;
  TVTRTableLocksFile area(manager);
  area.OpenFile(start_page);
  TVTRDatabaseTableLockManager locks(manager, area.SlotCount());
  std::string line;
  while (ReadLine(line)) {
    const auto type = static_cast<TVTRTableLockType>(std::atoi(line.c_str()));
    if (!locks.LockTable(area, kSlot, type, 1, 0)) {
      Say("refused");
      continue;
    }
    locks.UnlockTable(area, kSlot, type, true, false);
    Say("granted");
  }
}

void WritePairs(TVTRDiskPageManager& manager, int32_t start_page, int32_t first, int32_t second) {
  constexpr int32_t kSlot = 1;
  TVTRTableLocksFile area(manager);
  area.OpenFile(start_page);
  TVTRDatabaseTableLockManager locks(manager, area.SlotCount());
  for (uint8_t value = 1;; ++value) {
    while (!locks.LockTable(area, kSlot, tltWrite, 1, 0)) ::usleep(100);
    ChangePage(manager, first, value);
    ChangePage(manager, second, value);
    manager.Commit(0, false);
    locks.UnlockTable(area, kSlot, tltWrite, true, false);
    if (value == 1) Say("writing");
    // A moment between commits, in which a reader's lock can come.
    ::usleep(200);
  }
}

}  // namespace

void ConnectSessions(TVTRDiskPageManager& manager, int count) {
  Catalogue catalogue(manager);
  std::string slots = "slots";
  for (int i = 0; i < count; ++i) slots += " " + std::to_string(catalogue.sessions.Connect());
  Say(slots.c_str());
  std::string line;
  while (ReadLine(line)) {
    if (line != "reopen") continue;
    OSFile::Open(manager.DatabaseFile().FileName(), OSFileAccess::kReadWrite).Close();
    Say("reopened");
  }
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  // Waits stay short whatever goes wrong.
  SetRetryCaps({200, 5});
  const std::string command = argv[2];
  const int32_t page_no = argc > 3 ? std::atoi(argv[3]) : 0;
  const uint8_t value = argc > 4 ? static_cast<uint8_t>(std::atoi(argv[4])) : 0;
  StoppingFileSeam open_seam(argv[1]);
  std::optional<ScopedFileSeam> open_seam_installed;
  if (command == "stop-open" && argc > 3) {
    open_seam_installed.emplace(open_seam);
    open_seam.Arm(std::atoi(argv[3]), StoppingFileSeam::kKill);
  }
  try {
    TVTRDiskPageManager manager;
    bool multi_user = true;
    bool needs_repair = false;
    bool read_only = false;
    manager.OpenDatabase(argv[1], TVTRPassword{}, multi_user, false, needs_repair, read_only);
    if (command == "hold-header") {
      if (!manager.LockHeader()) return 3;
      Say("locked");
      WaitForEnd();
    } else if (command == "stop-commit" && argc > 6) {
      const std::string action = argv[6];
      StoppingFileSeam seam(argv[1]);
      ScopedFileSeam installed(seam);
      seam.Arm(std::atoi(argv[5]), action == "kill"  ? StoppingFileSeam::kKill
                                   : action == "cut" ? StoppingFileSeam::kCut
                                                     : StoppingFileSeam::kPause);
      ChangePage(manager, page_no, value);
      manager.Commit(0, true);
      seam.Disarm();
      Say("committed");
      WaitForEnd();
    } else if (command == "stop-open" && open_seam_installed) {
      Say("opened");
      WaitForEnd();
    } else if (command == "commits") {
      AnswerCommits(manager, page_no);
    } else if (command == "change") {
      ChangePage(manager, page_no, value);
      Say("changed");
      WaitForLine();
      manager.Commit(0, true);
      Say("committed");
      WaitForEnd();
    } else if (command == "connect" && argc > 3) {
      ConnectSessions(manager, std::atoi(argv[3]));
    } else if (command == "allocate") {
      AnswerAllocations(manager);
    } else if (command == "lock-table") {
      AnswerTableLocks(manager, page_no);
    } else if (command == "write-pairs" && argc > 5) {
      WritePairs(manager, page_no, std::atoi(argv[4]), std::atoi(argv[5]));
    } else if (command == "create-table" && argc > 3) {
      Catalogue catalogue(manager);
      AddTableEntry(manager, catalogue.tables, argv[3]);
      Say("created");
    } else {
      return 2;
    }
  } catch (const EVTRException& e) {
    std::printf("error %d\n", e.NativeError());
    return 1;
  }
  return 0;
}
