// Every window of the donation program's menu, as its item opens it, shows
// its controls whole, inside the window and apart from each other, and Tab
// goes round it.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "app/core/Ref_Person.h"
#include "app/donation/DonorSearchPage.h"
#include "app/donation/Ref_Cust.h"
#include "app/donation/Ref_Part_Pict.h"
#include "app/donation/cdonate.h"
#include "app/donation/edit_fill.h"
#include "tests/app/core/support/WindowCheckTest.h"
#include "tests/app/donation/support/DonationProgramTest.h"

namespace {

class DonationWindowCheck : public WindowCheckTest {
 protected:
  TMAIN_2& Start() {
    program_ = "belcrest";
    TMAIN_2* frame = StartDonationProgram();
    frame->Show();
    FitMainWindow(*frame);
    return *frame;
  }
};

// The donor register's search page, which its "?" shows.
void LookAtDonorSearch(TRef_Cust& donors, const LookAtView& look, const std::string& view) {
  user::Click(*donors.BitBtn1);
  look(donors, view);
  user::Click(*donors.TabSheet2->Button1);
}

// The pick window that the button opens, looked at with its search page.
void LookAtPicker(TButton& button, const LookAtView& look, const std::string& view) {
  seen::OnModalForm([&](TForm& picker) {
    look(picker, view);
    if (auto* donors = dynamic_cast<TRef_Cust*>(&picker)) LookAtDonorSearch(*donors, look, view + " search");
    user::CloseWindow(picker);
  });
  user::Click(button);
  EXPECT_TRUE(seen::ShowsFocusOnAControl(*button.ParentForm())) << view << ": back from the pick, no focus shows";
}

// The line panel is shown over the header while a line is entered, the
// search and staff pages in place of the header, and the party register to
// pick the donor or party of a new document, which is walked by Tab as well.
template <typename Window>
void LookAtEntryViews(Window& window, const LookAtView& look) {
  user::Click(window.Button5);
  look(window, "line panel");
  user::Click(window.Button8);
  user::Click(window.Button2);
  look(window, "search page");
  user::Click(window.Button1);
  if constexpr (std::is_same_v<Window, Tdonate>) {
    user::Click(window.Button16);
    WalkByTab(window, "new donation");
    LookAtPicker(window.Button14, look, "pick");
    user::Click(window.Button15);
    look(window, "staff page");
    user::Click(window.Button22);
  } else {
    // A new goods document starts by picking its party.
    LookAtPicker(window.Button16, look, "pick");
    WalkByTab(window, "new document");
  }
  user::Click(window.Button13);
}

const window_check::Allowed kLinePanel{
    "Panel1", "the line entry panel is shown over the document's header while a line is entered"};
const window_check::Allowed kPurposeSearch{"Panel3",
                                           "the purpose search is shown over the entry page while searching"};

TEST_F(DonationWindowCheck, EveryWindowShowsItsControlsWholeInsideAndApart) {
  TMAIN_2& frame = Start();
  LookAtLogin<Tpassword_donate>(*frame.Login1);

  LookAtEveryWindow(frame, DonationWindowFactories(),
                    {
                        {"mm_donate",
                         {[](TForm& window, const LookAtView& look) {
                            LookAtEntryViews(static_cast<Tdonate&>(window), look);
                          },
                          {kLinePanel}}},
                        {"mm_fill",
                         {[](TForm& window, const LookAtView& look) {
                            LookAtEntryViews(static_cast<Tedit_fill&>(window), look);
                          },
                          {kLinePanel}}},
                        {"mm_sale",
                         {[](TForm& window, const LookAtView& look) {
                            LookAtEntryViews(static_cast<Tedit_fill&>(window), look);
                          },
                          {kLinePanel}}},
                        {"N10",
                         {[](TForm& window, const LookAtView& look) {
                            auto& goods = static_cast<TRef_Part_Pict&>(window);
                            LookAtPicturePage(window, *goods.SpeedButton7, *goods.Button4, look);
                          },
                          {},
                          {kUntitledSearchList}}},
                        {"mm_customer", {[](TForm& window, const LookAtView& look) {
                           LookAtDonorSearch(static_cast<TRef_Cust&>(window), look, "search");
                         }}},
                        {"mm_supply", {{}, {}, {kUntitledSearchList}}},
                        {"mm_person", {[](TForm& window, const LookAtView& look) {
                           auto& staff = static_cast<TRef_Person&>(window);
                           LookAtPicturePage(window, *staff.SpeedButton5, *staff.Button16, look);
                         }}},
                        {"mm_ref_donate", {{}, {kPurposeSearch}}},
                        {"mm_system", {{}, {}, {}, 1}},
                    });
  Summarise();
  EXPECT_TRUE(check_.Findings().empty()) << "the findings are listed above";
}

}  // namespace
