#pragma once
// Prints every printout of a report window as a user does and reads each as a
// reader would: texts that run into each other, or that show only a part of
// themselves.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/core/MdiFrame.h"
#include "app/core/TableRows.h"
#include "app/core/ReportWindow.h"
#include "platform/report/PreviewService.h"
#include "platform/ui/Menus.h"
#include "tests/app/core/support/HeadlessPreviewScope.h"
#include "tests/app/core/support/PrintedOverlaps.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

// A long text for every name, address and title column of the file a test
// prints from: stored, it is cut to the column's size. Printed, it is the one
// text that may be cut at its column's edge.
inline constexpr std::string_view kLongText =
    "นางสาวประภาพรรณ วงศ์สวัสดิ์ศรีสุขเจริญดี และคณะผู้มีจิตศรัทธาจากจังหวัดนครศรีธรรมราชและจังหวัดใกล้เคียงทั้งหมด";

// The first `characters` characters of the long text, for a column that
// refuses a longer one.
inline std::string LongText(size_t characters) {
  size_t end = 0;
  for (; end < kLongText.size() && characters > 0; --characters) {
    do ++end;
    while (end < kLongText.size() && (static_cast<unsigned char>(kLongText[end]) & 0xC0) == 0x80);
  }
  return std::string(kLongText.substr(0, end));
}

// A person of the staff register with the long text for the texts and the
// widest salary whose sum fits its mask.
inline TableRow LongStaffRow() {
  const std::string text(kLongText);
  return {"h_person",
          {{"per_no", "ST99999999999"},
           {"per_name", text},
           {"per_nick_name", text},
           {"per_posi", text},
           {"per_salary", "9999999.99"}}};
}

// A member of a member register (`table`) with the long text for the name
// and the address.
inline TableRow LongMember(const char* table) {
  const std::string text(kLongText);
  return {table,
          {{"mem_no", "9999999999"},
           {"mem_name", text},
           {"mem_add1", text},
           {"mem_add2", text},
           {"mem_add4", text},
           {"mem_zip", "10500"},
           {"mem_tel", "02-123-4567, 081-234-5678"},
           {"mem_fax", "02-123-4568"},
           {"mem_email", "member@example.co.th"},
           {"mem_use", "1"}}};
}

// The statement that gives the organisation's record in `table` the long text
// for its name and address and a full contact line.
inline std::string LongOfficeStatement(const std::string& table) {
  const std::string line = LongText(80);
  return "update " + table + " set of_name = '" + line + "', of_add1 = '" + line + "', of_add2 = '" + line +
         "', of_add4 = '" + line +
         "', of_zip = '50000', of_tel = '02-123-4567, 081-234-5678', of_fax = '02-123-4568', "
         "of_email = 'office@example.co.th', of_taxid = '0994000123456'";
}

// The long text as a column stored it, or a text made with it.
inline bool IsLongText(const std::string& text) {
  const std::string_view first_word = kLongText.substr(0, kLongText.find(' '));
  return !text.empty() && (kLongText.starts_with(text) || text.find(first_word) != std::string::npos);
}

// What is wrong with the printout just previewed: texts that run into each
// other or off the paper, texts cut but for the long one in a column of rows
// (never in the headings), and no long text printed at all.
inline std::vector<std::string> PrintoutFaults(const TQRPrintedReport& printout) {
  std::vector<std::string> found = OverlappingTexts(printout);
  for (std::string& off : TextsOffThePaper(printout)) found.push_back(std::move(off));
  const auto may_be_cut = [](const TQRPrintedPage& page, const TQRPrintedItem& item) {
    return IsLongText(item.text) && !OnAHeading(page, item);
  };
  for (std::string& cut : CutTexts(printout, may_be_cut)) found.push_back(std::move(cut));
  const std::vector<TQRPrintedItem>& items = printout.pages.at(0).items;
  if (std::none_of(items.begin(), items.end(), [](const TQRPrintedItem& item) { return IsLongText(item.text); }))
    found.push_back("none of the long texts is printed");
  return found;
}

// Sets the window's dates to `day`, runs it when it has a run button (lists
// everything when it has a button for that) and presses each print button
// that shows; returns the faults of each printout,
// as "window caption / button caption: fault".
inline std::vector<std::string> FaultsOfEveryPrintout(ReportWindow& window, const THeadlessPreview& preview,
                                                      TDateTime day) {
  for (TDateTimePicker* picker : {window.Picker1, window.Picker2}) {
    if (picker != nullptr) picker->SetDate(day);
  }
  if (window.RunButton != nullptr) {
    user::Click(*window.RunButton);
  } else if (window.ShowAllButton != nullptr) {
    user::Click(*window.ShowAllButton);
  }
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
