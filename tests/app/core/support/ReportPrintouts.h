#pragma once
// Prints the printouts of report windows as a user does and reads each as a
// reader would: texts that run into each other, or that show only a part of
// themselves, and what its PDF file holds.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/MdiFrame.h"
#include "app/core/ReportWindow.h"
#include "platform/report/PreviewService.h"
#include "platform/ui/FormsApplication.h"
#include "platform/ui/Menus.h"
#include "tests/app/core/support/HeadlessPreviewScope.h"
#include "tests/app/core/support/PrintedOverlaps.h"
#include "tests/app/core/support/PrintedWhole.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

// Sets the window's dates to `day` and runs it when it has a run button
// (lists everything when it has a button for that).
inline void RunOnDay(ReportWindow& window, TDateTime day) {
  for (TDateTimePicker* picker : {window.Picker1, window.Picker2}) {
    if (picker != nullptr) picker->SetDate(day);
  }
  if (window.RunButton != nullptr) {
    user::Click(*window.RunButton);
  } else if (window.ShowAllButton != nullptr) {
    user::Click(*window.ShowAllButton);
  }
}

// RunOnDay, then presses each print button that shows; returns the faults of
// each printout, as "window caption / button caption: fault".
inline std::vector<std::string> FaultsOfEveryPrintout(ReportWindow& window, const THeadlessPreview& preview,
                                                      TDateTime day) {
  RunOnDay(window, day);
  std::vector<std::string> found;
  for (TButton* button : window.PrintButtons) {
    if (!seen::Visible(*button) || !button->Enabled()) continue;
    const size_t before = preview.Previews().size();
    user::Click(*button);
    const std::string printout = seen::Caption(window) + " / " + seen::Text(*button);
    if (preview.Previews().size() == before) {
      found.push_back(printout + ": printed nothing");
      continue;
    }
    for (const std::string& fault : PrintoutFaults(preview.Last())) found.push_back(printout + ": " + fault);
  }
  return found;
}

// FaultsOfEveryPrintout of every report window that an item under `menu` (at
// any depth) opens, chosen as a user chooses it; counts those windows in
// `reports`.
inline std::vector<std::string> FaultsOfEveryReportUnder(TMdiFrame& frame, const TMenuItem& menu,
                                                         const THeadlessPreview& preview, TDateTime day,
                                                         int& reports) {
  std::vector<std::string> found;
  for (int i = 0; i < menu.Count(); ++i) {
    const TMenuItem& item = *menu.Items(i);
    if (!item.Visible() || !item.Enabled()) continue;
    std::vector<std::string> more;
    if (item.Count() > 0) {
      more = FaultsOfEveryReportUnder(frame, item, preview, day, reports);
    } else if (user::ChooseMenu(item)) {
      user::ProcessEvents();
      auto* report = dynamic_cast<ReportWindow*>(frame.ActiveMDIChild());
      if (report == nullptr) continue;
      ++reports;
      more = FaultsOfEveryPrintout(*report, preview, day);
      report->Close();
      user::ProcessEvents();
    }
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

// One printout of a report: the window as its opener makes it, what the user
// chooses in it before the run (may be empty), the print button pressed (by
// its index in PrintButtons) and the stored texts that it prints.
struct ReportPrintout {
  const char* name;
  std::function<ReportWindow*()> open;
  std::function<void(ReportWindow&)> choose;
  size_t button = 0;
  std::vector<std::string> stored;
};

// A report window made as its opener makes it, after `set` has set the
// program-wide variables that it reads.
template <typename Window>
std::function<ReportWindow*()> Opened(std::function<void()> set = {}) {
  return [set] {
    if (set) set();
    return FormsApplication().CreateForm<Window>();
  };
}

// Opens the printout's window, makes its choices, runs it on `day`, presses
// its print button with the preview writing `pdf` and closes the window;
// returns what WholeTextFaults finds across the width of the page.
inline std::vector<std::string> FaultsOfPrintout(const ReportPrintout& printout, THeadlessPreview& preview,
                                                 TDateTime day, const std::string& pdf) {
  ReportWindow& window = *printout.open();
  user::ProcessEvents();
  if (printout.choose) printout.choose(window);
  RunOnDay(window, day);
  preview.SetPdfFile(pdf);
  const size_t before = preview.Previews().size();
  user::Click(*window.PrintButtons.at(printout.button));
  window.Close();
  user::ProcessEvents();
  if (preview.Previews().size() == before) return {"printed nothing"};
  const TQRPrintedReport& printed = preview.Last();
  return WholeTextFaults(printed, pdf, printout.stored, BandSpan(printed.pages.at(0)));
}

// FaultsOfPrintout of each printout, each written to a PDF file named after
// it in `folder`; returns its faults as "printout name: fault".
inline std::vector<std::string> FaultsOfPrintouts(const std::vector<ReportPrintout>& printouts,
                                                  THeadlessPreview& preview, TDateTime day,
                                                  const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> found;
  for (const ReportPrintout& printout : printouts) {
    const std::string pdf = (folder / (std::string(printout.name) + ".pdf")).string();
    for (const std::string& fault : FaultsOfPrintout(printout, preview, day, pdf))
      found.push_back(std::string(printout.name) + ": " + fault);
  }
  return found;
}
