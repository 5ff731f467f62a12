// The donation window on a large file, offscreen, through the real window:
// opening it, numbering and saving a new donation of five lines (each save in
// its transaction), and finding a donation by its number.
//
//   donation_window_bench [--donations=N] [--folder=DIR]
//
// The file holds N donations (default 100,000) of three lines each and N / 10
// donors. Messages the window shows are printed, never waited on. Each step
// prints its time and, when its commits flushed, their wait apart.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/CreateTempleDatabase.h"
#include "app/core/InstallEngineUi.h"
#include "app/core/WindowParts.h"
#include "app/core/WorkingFolder.h"
#include "app/core/ZeroPadding.h"
#include "app/donation/cdonate.h"
#include "bench/StepClock.h"
#include "engine/access/Database.h"
#include "engine/access/Table.h"
#include "engine/foundation/HeapPolicy.h"
#include "engine/sql/SQLEngineStartup.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormsApplication.h"

namespace {

// Each stored donation gets this many lines of 100 each, which is why Fill sets every header's
// total to "300" and main prints donations * 3 as the line count.
constexpr int kLinesPerDonation = 3;
constexpr int kLinesOfNewDonation = 5;
// The number of a stored donation is this prefix, "1" and the zero-padded index; main builds the
// searched number the same way, so it names a donation Fill stored.
constexpr const char* kPrefix = "DONA";

// Prints every message and answers every question with its first button.
class PrintedDialogs : public TDialogService {
 public:
  void ShowMessage(const std::string& text) override { std::printf("  message: %s\n", text.c_str()); }
  // Answers mrYes whatever buttons were offered, so any confirmation the window asks for during a
  // step goes ahead without waiting.
  TModalResult MessageDlg(const std::string&, const std::string& text, TMsgDlgType, TMsgDlgButtons) override {
    std::printf("  question: %s\n", text.c_str());
    return mrYes;
  }
  // Leaves the value as the window preset it and reports it accepted.
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return true; }
  bool OpenWithSystem(const std::string&) override { return true; }
};

// Fill's database and each of its tables meet under this alias.
constexpr const char* kFillAlias = "d_bench_fill";
constexpr int kRowsPerCommit = 5000;

// Writes one purpose, donations / 10 donors, and `donations` headers of three lines each, in
// batches of kRowsPerCommit. The tables are created with owner as their owner rather than deleted
// here.
void Fill(int donations) {
  TComponent owner(nullptr);
  TVTRDatabase& database = MakeWindowDatabase(owner, "Database1", kFillAlias);
  const auto table = [&owner](const char* name) {
    auto* table = new TVTRTable(&owner);
    table->SetDatabaseName(kFillAlias);
    table->SetTableName(name);
    table->Open();
    return table;
  };
  TVTRTable& donors = *table("customer");
  TVTRTable& purposes = *table("m_donate");
  TVTRTable& headers = *table("g_donate_2");
  TVTRTable& lines = *table("donate");
  const auto set = [](TVTRTable& table, const char* column, const std::string& value) {
    table.FieldByName(column)->SetAsString(value);
  };
  int rows = 0;
  database.StartTransaction();
  // Commits every few thousand rows, so that no transaction grows without bound.
  const auto posted = [&] {
    // Every Post after the purpose's counts, across three tables. With 100,000 donations that is
    // 10,000 donors, 100,000 headers and 300,000 lines, 410,000 rows, so 82 batch commits run
    // before the final one.
    if (++rows % kRowsPerCommit != 0) return;
    database.Commit(true);
    database.StartTransaction();
  };
  // The single purpose "001" that every stored line and every line of the new donation refers to
  // by accessory_no.
  purposes.Append();
  set(purposes, "accessory_no", "001");
  set(purposes, "accessory_name", "บำรุงวัด");
  set(purposes, "accessory_type", "1");
  set(purposes, "cut_stock", "0");
  purposes.Post();
  // Integer division: fewer than ten donations store no donors.
  for (int i = 1; i <= donations / 10; ++i) {
    donors.Append();
    set(donors, "cust_no", "DONR" + PadLeftZeros(std::to_string(i), 6));
    set(donors, "cust_name", "ผู้บริจาค " + std::to_string(i));
    donors.Post();
    posted();
  }
  for (int i = 1; i <= donations; ++i) {
    const std::string number = std::string(kPrefix) + "1" + PadLeftZeros(std::to_string(i), 6);
    headers.Append();
    set(headers, "bill_no", number);
    set(headers, "bill_date", "05/03/2024");
    set(headers, "cust_name", "ผู้บริจาค " + std::to_string(i % 1000));
    set(headers, "total", "300");
    headers.Post();
    posted();
    for (int line = 1; line <= kLinesPerDonation; ++line) {
      lines.Append();
      set(lines, "bill_no", number);
      set(lines, "bill_date", "05/03/2024");
      set(lines, "accessory_no", "001");
      set(lines, "accessory_name", "บำรุงวัด");
      set(lines, "qty", "1");
      set(lines, "price", "100");
      set(lines, "total", "100");
      lines.Post();
      posted();
    }
  }
  // Commits whatever the last batch left open, which is nothing when the row count is a multiple
  // of kRowsPerCommit.
  database.Commit(true);
  database.Close();
}

// Matches only "name=value" with the full name given, "--" included; "--donations" alone or
// "--donationsX=5" leaves the fallback, and the first match wins.
std::string Option(int argc, char** argv, std::string_view name, std::string fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
      return std::string(arg.substr(name.size() + 1));
  }
  return fallback;
}

// The main window that the donation window is a child of.
class MdiFrame : public TForm {
 public:
  // An MDI form, so the donation window can open as its child.
  explicit MdiFrame(TComponent* owner) : TForm(owner) { SetFormStyle(fsMDIForm); }
};

}  // namespace

int main(int argc, char** argv) {
  KeepFreedHeapMemory();
  // std::stoi throws on a value that is not a number, and nothing here catches it.
  const int donations = std::stoi(Option(argc, argv, "--donations", "100000"));
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path base = Option(argc, argv, "--folder", tmp != nullptr ? tmp : "/tmp");
  const std::filesystem::path folder = base / "donation_window_bench";
  // Emptied first, so each run starts from a new file.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Set, overwriting any value, before TFormsApplication is constructed, since Qt reads the
  // platform when the application starts.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  InitializeSQLEngine();
  TFormsApplication application(argc, argv);
  auto engine_ui = InstallEngineUi();
  SetDialogService(std::make_unique<PrintedDialogs>());
  SetWorkingFolder(folder);
  // Created after the working folder is set; Fill then writes into it before any window opens.
  const std::filesystem::path file = CreateTempleDatabase(folder);
  std::printf("donations %d (lines %d), donors %d, file %s\n", donations, donations * kLinesPerDonation,
              donations / 10, file.c_str());
  PrintStep("fill", TimeStep([&] { Fill(donations); }));

  // The frame is shown before the donation window is created, so the window has its MDI parent.
  FormsApplication().CreateForm<MdiFrame>()->Show();
  Tdonate* window = nullptr;
  PrintStep("open the window", TimeStep([&] {
              window = FormsApplication().CreateForm<Tdonate>();
              window->Show();
              // Processing the queued events inside the timed step counts the window's first
              // drawing and loading in its time.
              FormsApplication().ProcessMessages();
            }));

  PrintStep("number and save a donation of " + std::to_string(kLinesOfNewDonation) + " lines", TimeStep([&] {
              // The clicks follow the window's own order: Button16 and Button12 once, then for
              // each line Button5, the line's fields and Button9.
              window->Button16.Click();
              window->Button12.Click();
              for (int line = 0; line < kLinesOfNewDonation; ++line) {
                window->Button5.Click();
                window->Edit9.SetText("001");
                window->Edit10.SetText("บำรุงวัด");
                window->MaskEdit12.SetText("1");
                window->MaskEdit13.SetText("100");
                window->MaskEdit14.SetText("0");
                window->Button9.Click();
              }
            }));
  // Read after the timed step, so reading the number and total adds nothing to its time.
  std::printf("  saved as %s, total %s\n", window->CurrentNumber().c_str(), window->Label26.Caption().c_str());

  // The donation halfway through the file; with fewer than two donations the index is 0, which
  // Fill never stored.
  const std::string wanted = std::string(kPrefix) + "1" + PadLeftZeros(std::to_string(donations / 2), 6);
  PrintStep("find " + wanted + " by its number", TimeStep([&] {
              window->Button2.Click();
              window->Edit6.SetText(wanted);
              // OnKeyPress takes the key by reference, so it needs a variable.
              char32_t enter = U'\r';
              window->Edit6.OnKeyPress(&window->Edit6, enter);
              window->Button1.Click();
            }));
  std::printf("  shown: %s\n", window->Edit16.Text().c_str());

  // The components go before the engine UI, and the folder is removed last, after everything that
  // had the file open is gone.
  Application().DestroyComponents();
  engine_ui.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
