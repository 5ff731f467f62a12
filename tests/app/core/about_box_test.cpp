// The about box: the licence text in Thai, a missing licence file, the links,
// the texts as they show on the dark panel and the one way to close it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/core/AboutMe.h"
#include "app/core/InstallEngineUi.h"
#include "app/core/WorkingFolder.h"
#include "platform/rtl/CodePage874.h"
#include "tests/app/core/support/RegisterDatabase.h"
#include "tests/platform/ui/support/Seen.h"

namespace {

// Each test starts with the engine UI installed and the MDI frame open, in a scratch folder that
// serves as the working folder.
class AboutBox : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    installed_ = InstallEngineUi();
    MdiFrame::Open();
  }
  void TearDown() override {
    Application().DestroyComponents();
    user::ProcessEvents();
    // The forms are destroyed and their pending events are run before the engine UI they used is
    // released.
    installed_.reset();
    UiTest::TearDown();
  }

  TAboutMe& Open() {
    auto* box = FormsApplication().CreateForm<TAboutMe>();
    user::ProcessEvents();
    return *box;
  }

  bool StillOpen() {
    user::ProcessEvents();
    // Events are run first, so that a close started by a click has taken effect before the newest
    // about box is looked up.
    return FormsApplication().Newest<TAboutMe>() != nullptr;
  }

  ScratchFolder folder_;
  // This depends on folder_ being declared above it, because members are initialised in the order
  // they are declared.
  ScopedWorkingFolder working_folder_{folder_.Path()};
  std::unique_ptr<TInstalledEngineUi> installed_;
};

TEST_F(AboutBox, ShowsTheThaiLicenceTextOfTheFileInCodePage874) {
  // The file has CRLF endings; the memo is expected to show a single LF between the lines and no
  // trailing line break.
  std::ofstream(WorkingPath(kLicenceFileName), std::ios::binary)
      << Utf8ToCp874("สัญญาอนุญาตให้ใช้โปรแกรม\r\nวัดตัวอย่าง\r\n");
  TAboutMe& box = Open();
  EXPECT_EQ(seen::Caption(box), " Quillmark");
  EXPECT_EQ(seen::Text(*box.Memo1), "สัญญาอนุญาตให้ใช้โปรแกรม\nวัดตัวอย่าง");
  EXPECT_TRUE(Dialogs().Transcript().empty());
}

TEST_F(AboutBox, WithoutTheLicenceFileItShowsItselfWithAnEmptyText) {
  TAboutMe& box = Open();
  EXPECT_TRUE(Dialogs().Transcript().empty());
  EXPECT_EQ(seen::Text(*box.Memo1), "");
  EXPECT_TRUE(StillOpen());
  EXPECT_TRUE(seen::OnScreen(box));
}

// How the text of a label on the panel shows: lighter and darker pixels than
// the panel's own colour, counted in the label's place.
struct TextInk {
  int lighter = 0;
  int darker = 0;
};

TextInk InkOf(const TAboutMe& box, const TControl& label) {
  const seen::Pixels pixels = seen::PixelsOf(label, box);
  // The label's top-left pixel is taken as the panel colour. Ink counts as lighter when it is more
  // than 60 above that and as darker when it is more than 30 below it.
  const int panel = pixels.At(0, 0).Lightness();
  TextInk ink;
  for (const seen::Colour& pixel : pixels.colours) {
    const int lightness = pixel.Lightness();
    if (lightness > panel + 60) ++ink.lighter;
    if (lightness < panel - 30) ++ink.darker;
  }
  return ink;
}

TEST_F(AboutBox, EveryTextOnThePanelShowsWhiteAndTheLinkYellowUnderTheMouse) {
  TAboutMe& box = Open();
  for (const TLabel* label : {box.Label1, box.Label2, box.Label6, box.Label8}) {
    SCOPED_TRACE(seen::Text(*label));
    const TextInk ink = InkOf(box, *label);
    EXPECT_GT(ink.lighter, 0) << "the text shows lighter than the panel";
    EXPECT_EQ(ink.darker, 0) << "no dark text on the dark panel";
  }
  user::MoveMouseOver(*box.Label6);
  // The panel behind the link is navy, so only the link's text can be yellow.
  int yellow = 0;
  for (const seen::Colour& pixel : seen::PixelsOf(*box.Label6, box).colours)
    if (pixel.red > 180 && pixel.green > 180 && pixel.blue < 90) ++yellow;
  EXPECT_GT(yellow, 0) << "the link turns yellow under the mouse";
  user::MoveMouseOver(*box.Panel1);
  // Once the mouse leaves, the link must not fall back to dark text on the panel.
  EXPECT_EQ(InkOf(box, *box.Label6).darker, 0);
}

TEST_F(AboutBox, ThePictureThatClosesItShowsTheLogoOrItsOwnMarkUnderAHand) {
  for (const bool logo : {false, true}) {
    SCOPED_TRACE(logo ? "with the logo file" : "without a logo file");
    // The first pass runs with no logo file. The second pass writes one before opening. Each pass
    // closes its box with the click at its end, so the next Open makes a new one.
    if (logo) ASSERT_TRUE(user::SavePhoto(WorkingPath(kLogoFileName)));
    TAboutMe& box = Open();
    const seen::Colour panel = seen::PixelsOf(*box.Panel1, box).At(6, 6);
    const seen::Pixels picture = seen::PixelsOf(*box.Image2, box);
    int shown = 0;
    for (const seen::Colour& pixel : picture.colours) shown += pixel.Near(panel) ? 0 : 1;
    // More than half of the picture's pixels must differ from the panel colour, which is sampled
    // at (6, 6) of Panel1.
    EXPECT_GT(shown, picture.width * picture.height / 2) << "the picture shows on the panel";
    const seen::Colour dark_green{0, 128, 0};
    // The centre pixel is near dark green only in the pass that saved the logo file.
    EXPECT_EQ(picture.At(picture.width / 2, picture.height / 2).Near(dark_green), logo)
        << "the logo file is the green photo";
    EXPECT_TRUE(seen::ShowsHandCursor(*box.Image2));
    user::Click(*box.Image2);
    EXPECT_FALSE(StillOpen());
  }
}

TEST_F(AboutBox, OnlyAClickOnThePictureClosesIt) {
  std::ofstream(WorkingPath(kLicenceFileName)) << "licence";
  TAboutMe& box = Open();
  user::Click(*box.Memo1);
  user::Click(*box.Label1);
  // A click on the memo, a click on a label and Escape must each leave the box open.
  user::PressEscape();
  EXPECT_TRUE(StillOpen());
  user::Click(*box.Image2);
  EXPECT_FALSE(StillOpen());
}

TEST_F(AboutBox, TheLinksOpenOurPagesWithTheSystem) {
  std::ofstream(WorkingPath(kLicenceFileName)) << "licence";
  TAboutMe& box = Open();
  user::Click(*box.Label6);
  user::Click(*box.Label8);
  // The links are recorded in the order they were clicked, and opening them shows no message.
  EXPECT_EQ(Dialogs().Opened(), (std::vector<std::string>{kAboutWebPage, kAboutSupportPage}));
  EXPECT_TRUE(Dialogs().Transcript().empty());
  // After this, opening fails and the one message box shown is answered with OK; its text names
  // the page that could not be opened.
  Dialogs().FailOpening();
  Dialogs().Answer(mrOk);
  user::Click(*box.Label6);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, std::string("ไม่พบโปรแกรมสำหรับเปิด ") + kAboutWebPage);
}

}  // namespace
