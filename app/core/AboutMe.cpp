/*
 * Builds the about box in code and handles its events. The constructor lays a dark panel over the
 * whole client area and places the picture, the title and version labels, the read-only memo and
 * the two link labels on it, then binds every handler. The first activation loads the logo, or the
 * built-in mark, into the picture and the licence file into the memo; licence_read_ stops later
 * activations from doing either again. With no border icons, the form closes only through a click
 * on the picture, and closing frees it. Moving over the web link turns it yellow, and moving over
 * the panel turns it white again.
 */
#include "app/core/AboutMe.h"

#include <filesystem>

#include "app/core/OpenPage.h"
#include "app/core/WorkingFolder.h"
#include "platform/ui/Picture.h"

namespace {

constexpr TColor kPanelColor = RGBColor(0, 0, 128);
constexpr const char* kCaption = " Quillmark";
constexpr const char* kTitle = "Quillmark";
constexpr const char* kVersion = "Version 20.0";
constexpr const char* kWebLinkText = "เว็บไซต์ Quillmark";
constexpr const char* kSupportLinkText = "ติดต่อฝ่ายบริการ";

// The picture that closes the box when the program has no logo file: a gold
// "Q" on a disc, as XPM text.
constexpr const char* kBuiltInMark = R"(/* XPM */
static const char* mark[] = {
"48 48 3 1",
". c None",
"g c #C8961E",
"w c #FFFFFF",
"................................................",
"................................................",
".................gggggggggggggg.................",
"...............gggggggggggggggggg...............",
".............gggggggggggggggggggggg.............",
"...........gggggggggggggggggggggggggg...........",
"..........gggggggggggggggggggggggggggg..........",
".........gggggggggggggggggggggggggggggg.........",
"........gggggggggggggggggggggggggggggggg........",
".......gggggggggggggggggggggggggggggggggg.......",
"......gggggggggggggwwwwwwwwwwggggggggggggg......",
".....ggggggggggggwwwwwwwwwwwwwwgggggggggggg.....",
".....ggggggggggwwwwwwwwwwwwwwwwwwgggggggggg.....",
"....ggggggggggwwwwwwwwwwwwwwwwwwwwgggggggggg....",
"....gggggggggwwwwwwwwwwwwwwwwwwwwwwggggggggg....",
"...gggggggggwwwwwwwwggggggggwwwwwwwwggggggggg...",
"...gggggggggwwwwwwggggggggggggwwwwwwggggggggg...",
"..gggggggggwwwwwwggggggggggggggwwwwwwggggggggg..",
"..gggggggggwwwwwggggggggggggggggwwwwwggggggggg..",
"..ggggggggwwwwwwggggggggggggggggwwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwggggggggggggggggggwwwwwgggggggg..",
"..ggggggggwwwwwwgggggggggggggggwwwwwwwgggggggg..",
"..gggggggggwwwwwggggggggggggggwwwwwwwggggggggg..",
"..gggggggggwwwwwwggggggggggggwwwwwwwwggggggggg..",
"...gggggggggwwwwwwggggggggggwwwwwwwwggggggggg...",
"...gggggggggwwwwwwwwggggggggwwwwwwwwggggggggg...",
"....gggggggggwwwwwwwwwwwwwwwwwwwwwwwwggggggg....",
"....ggggggggggwwwwwwwwwwwwwwwwwwwwwwwwgggggg....",
".....ggggggggggwwwwwwwwwwwwwwwwwwwwwwwwgggg.....",
".....ggggggggggggwwwwwwwwwwwwwwggwwwwwwwggg.....",
"......gggggggggggggwwwwwwwwwwgggggwwwwwggg......",
".......ggggggggggggggggggggggggggggwwwggg.......",
"........ggggggggggggggggggggggggggggwggg........",
".........gggggggggggggggggggggggggggggg.........",
"..........gggggggggggggggggggggggggggg..........",
"...........gggggggggggggggggggggggggg...........",
".............gggggggggggggggggggggg.............",
"...............gggggggggggggggggg...............",
".................gggggggggggggg.................",
"................................................",
"................................................"};)";

// Creates a label owned by `panel`, placed at left and top with a width and height of 0, and
// captioned `caption`; the caller keeps the returned pointer.
TLabel* MakeLabel(TPanel* panel, int left, int top, const char* caption) {
  auto* label = new TLabel(panel);
  label->SetBounds(left, top, 0, 0);
  label->SetCaption(caption);
  return label;
}

}  // namespace

// The members are initialised in their declaration order, which puts Panel1 first: every other
// control takes it as its parent, so it must exist before them.
TAboutMe::TAboutMe(TComponent* owner)
    : TForm(owner),
      Panel1(new TPanel(this)),
      Image2(new TImage(Panel1)),
      Label1(MakeLabel(Panel1, 120, 16, kTitle)),
      Label2(MakeLabel(Panel1, 120, 44, kVersion)),
      Memo1(new TMemo(Panel1)),
      Label6(MakeLabel(Panel1, 16, 300, kWebLinkText)),
      Label8(MakeLabel(Panel1, 200, 300, kSupportLinkText)) {
  SetFormStyle(fsMDIChild);
  SetBorderStyle(bsSingle);
  // An empty set leaves the form without border icons, so it has no close box.
  SetBorderIcons({});
  SetPosition(poScreenCenter);
  SetCaption(kCaption);
  SetClientWidth(440);
  SetClientHeight(330);
  Panel1->SetAlign(alClient);
  Panel1->SetColor(kPanelColor);
  Panel1->OnMouseMove = Bind(this, &TAboutMe::Panel1MouseMove);
  Image2->SetBounds(16, 16, 88, 88);
  Image2->SetStretch(true);
  // The one way to close the box shows itself as something to click.
  Image2->SetCursor(crHandPoint);
  Image2->OnClick = Bind(this, &TAboutMe::Image2Click);
  Memo1->SetBounds(16, 112, 408, 176);
  Memo1->SetReadOnly(true);
  // The texts on the dark panel show white; the link turns yellow under the mouse.
  for (TLabel* label : {Label1, Label2, Label8}) SetTextColor(*label, clWhite);
  Label6->OnClick = Bind(this, &TAboutMe::Label6Click);
  Label8->OnClick = Bind(this, &TAboutMe::Label8Click);
  Label6->OnMouseMove = Bind(this, &TAboutMe::Label6MouseMove);
  SetTextColor(*Label6, clWhite);
  OnActivate = Bind(this, &TAboutMe::FormActivate);
  OnClose = Bind(this, &TAboutMe::FormClose);
}

void TAboutMe::FormActivate(TObject*) {
  // The flag is set before anything is loaded, so an activation after a failed load does not try
  // again.
  if (licence_read_) return;
  licence_read_ = true;
  ShowLogo();
  // Without the licence file the box shows an empty text.
  const std::string licence = WorkingPath(kLicenceFileName);
  if (std::filesystem::exists(licence)) Memo1->Lines().LoadFromFile(licence);
}

void TAboutMe::ShowLogo() {
  TPicture picture;
  // Only EInvalidGraphic switches to the built-in mark; any other exception from the load passes
  // on to FormActivate's caller.
  try {
    picture.LoadFromFile(WorkingPath(kLogoFileName));
  } catch (const EInvalidGraphic&) {
    // A box without its picture could not be closed.
    picture.LoadFromData(kBuiltInMark, "the built-in mark");
  }
  Image2->SetPicture(picture);
}

// With caFree, closing frees the form, so each showing of the box needs a new TAboutMe.
void TAboutMe::FormClose(TObject*, TCloseAction& action) { action = caFree; }

void TAboutMe::Image2Click(TObject*) { Close(); }

void TAboutMe::Label6Click(TObject*) { OpenPage(kAboutWebPage); }

void TAboutMe::Label8Click(TObject*) { OpenPage(kAboutSupportPage); }

void TAboutMe::SetTextColor(TLabel& label, TColor color) {
  // The font is taken by value, so the new colour shows only once SetFont hands it back to the
  // label.
  TFont font = label.Font();
  font.SetColor(color);
  label.SetFont(font);
}

void TAboutMe::Label6MouseMove(TObject*, TShiftState, int, int) {
  // This fires while the mouse moves over Label6; the yellow stays until the mouse moves over the
  // panel, whose handler sets it back to white.
  SetTextColor(*Label6, clYellow);
}

void TAboutMe::Panel1MouseMove(TObject*, TShiftState, int, int) {
  SetTextColor(*Label6, clWhite);
}
