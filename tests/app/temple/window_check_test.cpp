// Every window of the temple program's menu, as its item opens it, shows its
// controls whole, inside the window and apart from each other, and Tab goes
// round it.
#include <gtest/gtest.h>

#include <string>

#include "app/core/Ref_Person.h"
#include "app/temple/add_edit.h"
#include "tests/app/core/support/WindowCheckTest.h"
#include "tests/app/temple/support/TempleProgramTest.h"

namespace {

class TempleWindowCheck : public WindowCheckTest {
 protected:
  TMAIN_HOTEL& Start() {
    program_ = "orvane";
    TMAIN_HOTEL* frame = StartTempleProgram();
    frame->Show();
    FitMainWindow(*frame);
    return *frame;
  }
};

// The site search, the picked site's voucher with its lines, the line page
// (also for a metered item), the voucher search, and the member register that
// a new voucher picks its member from, and the new voucher walked by Tab.
void LookAtVoucherViews(TForm& form, const LookAtView& look) {
  auto& window = static_cast<Tadd_edit&>(form);
  user::Click(*window.Button12);
  look(window, "site page");
  user::Click(*window.Button17);
  look(window, "site picked");
  user::Click(*window.Button5);
  look(window, "line page");
  user::ClickItem(*window.RadioGroup5, 1);
  look(window, "line page metered");
  user::Click(*window.Button8);
  user::Click(*window.Button20);
  look(window, "voucher search page");
  user::Click(*window.Button21);
  user::Click(*window.Button16);
  user::Click(*window.Button14);
  user::ProcessEvents();
  TForm* members = FormsApplication().MainForm()->ActiveMDIChild();
  ASSERT_NE(members, &form);
  look(*members, "member register");
  members->Close();
  user::ProcessEvents();
  EXPECT_TRUE(seen::ShowsFocusOnAControl(window)) << "back from the member register, no focus shows";
  WalkByTab(window, "new voucher");
  user::Click(*window.Button11);
}

TEST_F(TempleWindowCheck, EveryWindowShowsItsControlsWholeInsideAndApart) {
  TMAIN_HOTEL& frame = Start();
  LookAtLogin<Tpasswd>(*frame.Login1);

  LookAtEveryWindow(frame, TempleWindowFactories(),
                    {
                        {"mm_use_room", {LookAtVoucherViews}},
                        {"mm_use_land", {LookAtVoucherViews}},
                        {"mm_person", {[](TForm& window, const LookAtView& look) {
                           auto& staff = static_cast<TRef_Person&>(window);
                           LookAtPicturePage(window, *staff.SpeedButton5, *staff.Button16, look);
                         }}},
                        {"mm_customer", {{}, {}, {kUntitledSearchList}}},
                        {"N26", {{}, {}, {kUntitledSearchList}}},
                        {"mm_system", {{}, {}, {}, 1}},
                    });
  Summarise();
  EXPECT_TRUE(check_.Findings().empty()) << "the findings are listed above";
}

}  // namespace
