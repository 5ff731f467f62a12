// The steps that every printed document shares: the margins from the print
// offsets, the organisation's address and contact lines, the paper mode and
// the logo that prints only when it is asked for and can be read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/core/DocumentAddress.h"
#include "app/core/DocumentPage.h"
#include "platform/report/QuickRpt.h"
#include "tests/app/core/support/ScopedWorkingFolder.h"
#include "tests/platform/ui/support/UiTest.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The bottom margin is 22 minus the top, floored at 0: a top of 10 gives 12, and 22 or 30 gives 0.
// The left margin is passed through unchanged.
TEST(DocumentPage, MarginsComeFromTheOffsetsAndTheBottomNeverGoesNegative) {
  struct Case {
    double top, left, bottom;
  };
  for (const Case& c : {Case{10, 5, 12}, Case{0, 0, 22}, Case{22, 3, 0}, Case{30, 5, 0}}) {
    TQRPage page;
    SetUpDocumentPage(page, c.top, c.left);
    EXPECT_EQ(page.TopMargin(), c.top);
    EXPECT_EQ(page.LeftMargin(), c.left);
    EXPECT_EQ(page.BottomMargin(), c.bottom) << "top " << c.top;
  }
}

TEST(DocumentAddress, OrganisationLinesKeepTheirBlanksAndTheContactLineOnlyWhatIsThere) {
  // The organisation line trims the first part yet keeps a blank for the empty part and a trailing
  // blank, which leaves two spaces before "เชียงใหม่".
  EXPECT_EQ(OrganisationAddressLine({" 1 ถนนวัด ", "", "เชียงใหม่", "50000"}), "1 ถนนวัด  เชียงใหม่ 50000 ");
  struct Case {
    const char *tel, *fax, *email, *line;
  };
  // Each contact part is trimmed, and a blank part is left out together with its label. A line
  // without Tel. begins with a blank, and all parts blank give an empty line.
  for (const Case& c : {Case{" 053-111 ", "053-222", "a@b.th", "Tel. 053-111 Fax. 053-222 Email : a@b.th"},
                        Case{"  ", "053-222", "", " Fax. 053-222"}, Case{"", "", "a@b.th", " Email : a@b.th"},
                        Case{"", " ", "", ""}}) {
    EXPECT_EQ(ContactLine(c.tel, c.fax, c.email), c.line);
  }
  EXPECT_EQ(JoinAddressParts({"1 ถนนวัด", "", " ", "50000"}), "1 ถนนวัด 50000")
      << "a donor without address lines 2 and 4";
}

class DocumentItemsTest : public UiTest {
 protected:
  TComponent host_{nullptr};
  // Members are initialised in declaration order, so each parent exists before the item created on
  // it.
  TQuickRep* report_ = new TQuickRep(&host_);
  TQRBand* band_ = new TQRBand(report_, rbPageHeader);
  TQRShape* frame_ = new TQRShape(band_);
  TQRLabel* heading_ = new TQRLabel(band_);
  TQRLabel* title_ = new TQRLabel(band_);
  TQRImage* logo_ = new TQRImage(band_);
};

TEST_F(DocumentItemsTest, ThePaperModeLeavesOutTheFormsOwnItemsOnAPrePrintedForm) {
  struct Case {
    const char* mode;
    bool form_items;
  };
  // Mode 0 keeps the frame and the heading, and every other value, blank included, drops them. The
  // title is disabled again before each case, so only modes 0 and 1 are seen enabling it.
  for (const Case& c : {Case{"1", false}, Case{"0", true}, Case{"1", false}, Case{"7", false}, Case{"", false}}) {
    title_->SetEnabled(false);
    ApplyPaperMode(c.mode, {frame_, heading_}, {title_});
    EXPECT_EQ(frame_->Enabled(), c.form_items) << "mode " << c.mode;
    EXPECT_EQ(heading_->Enabled(), c.form_items) << "mode " << c.mode;
    EXPECT_EQ(title_->Enabled(), c.mode == std::string("0") || c.mode == std::string("1")) << "mode " << c.mode;
  }
}

TEST_F(DocumentItemsTest, TheLogoIsLoadedOnlyWhenPrintedAndAMissingOneMovesTheLinesBeside) {
  ScratchFolder folder;
  ScopedWorkingFolder working(folder.Path());
  struct Case {
    const char* print_logo;
    const char* file;  // null: no logo file
    bool printed;
  };
  // The heading is sized to its text, the title keeps its right edge.
  title_->SetAutoSize(false);
  // The title spans 65 to 565, so its right edge can be checked after it moves.
  title_->SetBounds(65, 0, 500, 17);
  // Only print_logo 1 with a readable picture prints. An unreadable file or no file behaves like
  // print_logo 0.
  for (const Case& c : {Case{"1", nullptr, false}, Case{"1", "not a picture", false}, Case{"0", nullptr, false},
                        Case{"1", "", true}, Case{"0", "", false}}) {
    // Each case starts without mylogo.jpg. Text in the case is written into the file, and an empty
    // text saves a real photo instead.
    std::filesystem::remove(folder.File("mylogo.jpg"));
    if (c.file != nullptr && *c.file) std::ofstream(folder.File("mylogo.jpg")) << c.file;
    if (c.file != nullptr && !*c.file) ASSERT_TRUE(user::SavePhoto(folder.File("mylogo.jpg")));
    logo_->Clear();
    // Lines beside a printed logo start at 65 and at 11 without one. The title's width grows by
    // the difference, 500 to 554, so its right edge stays at 565.
    EXPECT_EQ(PlaceLogo(*logo_, c.print_logo, {title_, heading_}, 65, 11), c.printed) << c.print_logo;
    EXPECT_EQ(logo_->Enabled(), c.printed);
    EXPECT_EQ(title_->Left(), c.printed ? 65 : 11);
    EXPECT_EQ(title_->Left() + title_->Width(), 565);
    EXPECT_EQ(heading_->Left(), c.printed ? 65 : 11);
    EXPECT_EQ(heading_->Width(), 65) << "sized to its text";
    EXPECT_EQ(logo_->Picture().Empty(), !c.printed) << "the picture is read only when it prints";
  }
}

}  // namespace
