/*
 * Builds the program's main MDI frame: a main menu with its Serv item, a hidden tool bar of ten
 * speed buttons, and helpers that derived frames use to add items. State tables enable items found
 * by their component names. After every state change, window items without a factory and hidden
 * items are forced off again. The login level picks the menu states and which speed buttons are
 * usable. Closing the frame shows the backup reminder and ends the application.
 */
#include "app/core/MdiFrame.h"

#include <algorithm>
#include <cassert>

#include "app/core/OpenPage.h"
#include "app/core/WorkingFolder.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kToolBarHeight = 32;
constexpr int kSpeedButtonWidth = 32;

// Only buttons 1 to 6 and 10 get a hint; every other number gets an empty one.
const char* SpeedButtonHint(int number) {
  switch (number) {
    case 1:
      return "จองห้องพัก";
    case 2:
      return "เข้าพัก";
    case 3:
      return "อาคารว่าง";
    case 4:
      return "อาคารใช้งาน";
    case 5:
      return "ลูกค้า";
    case 6:
      return "อาคารจอง";
    case 10:
      return "สัญญา";
    default:
      return "";
  }
}

// True when the items between the line and the next line (or the end of the
// menu) in `step` direction are all hidden: the line would separate nothing.
bool GroupHidden(const TMenuItem& parent, int line, int step) {
  // Walks from the separator in the `step` direction and stops at the next separator or the menu's
  // end. For example, a line at index 3 with step -1 checks 2, 1 and 0. An empty group, such as
  // two adjacent lines or a line at the edge, counts as hidden.
  for (int i = line + step; i >= 0 && i < parent.Count() && !parent.Items(i)->IsLine(); i += step)
    if (parent.Items(i)->Visible()) return false;
  return true;
}

}  // namespace

TMdiFrame::TMdiFrame(TComponent* owner, FrameDefinition definition)
    : TForm(owner),
      MainMenu1(new TMainMenu(this)),
      Serv(nullptr),
      Panel1(new TPanel(this)),
      definition_(std::move(definition)) {
  SetFormStyle(fsMDIForm);
  SetMenu(MainMenu1);
  Serv = Item(nullptr, "Serv", "", Bind(this, &TMdiFrame::ServClick));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(kToolBarHeight);
  for (int number = 1; number <= kSpeedButtons; ++number) {
    auto* button = new TSpeedButton(Panel1);
    button->SetBounds((number - 1) * kSpeedButtonWidth, 0, kSpeedButtonWidth, kToolBarHeight);
    button->SetHint(SpeedButtonHint(number));
    speed_buttons_[number - 1] = button;
  }
  Panel1->Hide();
  OnClose = Bind(this, &TMdiFrame::FormClose);
}

TMenuItem* TMdiFrame::Item(TMenuItem* parent, const char* name, const char* caption, TNotifyEvent on_click) {
  auto* item = new TMenuItem(this);
  // Separators are created with an empty name, so they stay unnamed and no state table can find
  // them.
  if (*name != '\0') item->SetName(name);
  item->SetCaption(caption);
  item->OnClick = std::move(on_click);
  (parent != nullptr ? parent : MainMenu1->Items())->Add(item);
  return item;
}

TMenuItem* TMdiFrame::Line(TMenuItem* parent) {
  return Item(parent, "", "-");
}

TMenuItem* TMdiFrame::WindowItem(TMenuItem* parent, const char* name, const char* caption,
                                 TNotifyEvent on_click) {
  TMenuItem* item = Item(parent, name, caption, std::move(on_click));
  window_items_.push_back(item);
  if (!definition_.factories.contains(name)) item->SetEnabled(false);
  return item;
}

void TMdiFrame::HideItems(const std::vector<TMenuItem*>& items) {
  for (TMenuItem* item : items) {
    item->SetVisible(false);
    item->SetEnabled(false);
    hidden_items_.push_back(item);
  }
  // A second pass runs after every item is hidden, so GroupHidden sees the whole set as hidden at
  // once.
  for (TMenuItem* item : items) {
    const TMenuItem& parent = *item->Parent();
    for (int i = 0; i < parent.Count(); ++i) {
      TMenuItem* line = parent.Items(i);
      if (line->IsLine() && (GroupHidden(parent, i, -1) || GroupHidden(parent, i, +1)))
        line->SetVisible(false);
    }
  }
}

TMenuItem* TMdiFrame::FindItem(std::string_view name) const {
  auto* item = dynamic_cast<TMenuItem*>(FindComponent(name));
  // FindComponent gives null for a name the frame does not hold.
  assert(item != nullptr && "a state table names an item of this frame");
  return item;
}

void TMdiFrame::ApplyMenuStates(const MenuStates& states) {
  assert(states.items.size() == states.states.size());
  for (size_t i = 0; i < states.items.size(); ++i) {
    const char state = states.states[i];
    // '1' enables an item and '-' leaves it as it is; any other character disables it. For
    // example, "1-0" enables the first item, leaves the second and disables the third.
    if (state != '-') FindItem(states.items[i])->SetEnabled(state == '1');
  }
  // These are reapplied after the table, so no state table can enable them.
  for (TMenuItem* item : window_items_)
    if (!definition_.factories.contains(item->Name())) item->SetEnabled(false);
  for (TMenuItem* item : hidden_items_) item->SetEnabled(false);
}

void TMdiFrame::EnableSpeedButtons(int count, const std::vector<int>& enabled) {
  for (int number = 1; number <= count; ++number)
    SpeedButton(number)->SetEnabled(std::ranges::find(enabled, number) != enabled.end());
}

void TMdiFrame::ShowLoggedOut() {
  Panel1->Hide();
  ApplyMenuStates(definition_.logged_out);
  EnableSpeedButtons(kSpeedButtons, {});
}

void TMdiFrame::ShowLevel(int level, const LevelMenuTable& table) {
  Panel1->Hide();
  ApplyMenuStates(table.ForLevel(level));
  // A login sets buttons 1 to 9 only, and never enables 7 to 9.
  if (level >= 1 && level <= 4) {
    EnableSpeedButtons(9, {1, 2, 3, 4, 5, 6});
  } else if (level == 5) {
    EnableSpeedButtons(9, {1, 2, 6});
  } else {
    EnableSpeedButtons(9, {});
  }
}

void TMdiFrame::OpenWindow(const TMenuItem& item) {
  OpenWindow(item.Name());
}

void TMdiFrame::OpenWindow(std::string_view name) {
  const auto factory = definition_.factories.find(name);
  if (factory == definition_.factories.end()) return;
  TForm* window = factory->second.create(*this);
  // A modal window is shown with ShowModal, which returns when it closes. This happens only if the
  // window was not already released while it was being made.
  if (factory->second.modal && !window->Released()) window->ShowModal();
}

void TMdiFrame::ServClick(TObject*) {
  ShowMessage(kServiceMessage);
}

void TMdiFrame::OpenHelpFile() {
  OpenPage(WorkingPath(definition_.help_file));
}

void TMdiFrame::OpenWebSite() {
  OpenPage(kMakerWebSite);
}

void TMdiFrame::FormClose(TObject*, TCloseAction&) {
  ShowMessage(kBackupReminder);
  // The application ends whatever `action` holds.
  FormsApplication().Terminate();
}
