/*
 * Builds and runs the settings window on the single table component `Table4`, which is bound
 * through `DataSource4` to every data-aware control. Across the top panel sits a row of flat speed
 * buttons. Below it, the builders place labels and boxes on the page `System`. Activation opens
 * the table once, using the `SetupPending` flag. "แก้ไข" puts the row into edit, and `ShowButtons`
 * swaps which buttons can be used. A save checks the prefix boxes that `PrefixBox` recorded, then
 * the number boxes, copies the skin to `myVar` and posts.
 */
#include "app/core/SettingsRowWindow.h"

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr const char* kAlias = "d_h_sys";
constexpr const char* kTable = "sys_sys";
constexpr int kPrefixLength = 4;
constexpr int kButtonWidth = 80;
constexpr int kRowHeight = 25;
constexpr const char* kSampleNumber = "-00001";
constexpr const char* kTopOffsetCaption = "ระยะพิมพ์กั้นบน ( 0 - 50 )";
constexpr const char* kLeftOffsetCaption = "ระยะพิมพ์กั้นซ้าย ( 0 - 30 )";

// A box bound to a number column: the field refuses a text that is no number
// in English, so the box names itself in Thai instead.
class TNumberSettingBox : public TDBEdit {
 public:
  using TDBEdit::TDBEdit;
  // The Thai text passed to `OptionalNumberInBox` when the bound field refuses what was typed.
  std::string caption;

 protected:
  // If leaving the box fails in any way, `OptionalNumberInBox` gets this box and its caption, and
  // the same exception is then rethrown, so the exit still fails for the caller.
  void DoExit() override {
    try {
      TDBEdit::DoExit();
    } catch (...) {
      OptionalNumberInBox(*this, caption);
      throw;
    }
  }
};

}  // namespace

SettingsRowWindow::SettingsRowWindow(TComponent* owner, bool auto_edit)
    : TForm(owner),
      Database1(MakeWindowDatabase(*this, "Database1", kAlias)),
      Table4(new TVTRTable(this)),
      DataSource4(new TDataSource(this)),
      Panel1(&MakeControl<TPanel>(*this, "Panel1", 0, 0, 0, 36)),
      PageControl1(&MakeControl<TPageControl>(*this, "PageControl1", 0, 0, 0, 0)) {
  SetFormStyle(fsMDIChild);
  SetCaption(" ข้อมูลอ้างอิง ระบบการทำงาน");
  SetClientWidth(720);
  SetClientHeight(480);
  Panel1->SetAlign(alTop);
  PageControl1->SetAlign(alClient);
  System = &MakeControl<TTabSheet>(*this, "System", 0, 0, 0, 0, PageControl1);
  System->SetPageControl(PageControl1);
  System->SetCaption("ระบบ");
  // Tab hidden: the page control shows this one page with no tab strip.
  System->SetTabVisible(false);

  Table4->SetName("Table4");
  Table4->SetDatabaseName(kAlias);
  Table4->SetTableName(kTable);
  Table4->SetIndexName("of_name");
  BindRegisterErrorHandlers(*Table4);
  DataSource4->SetDataSet(Table4);
  // With `auto_edit` false, the row goes into edit only through "แก้ไข" (`SpeedButton3Click`).
  DataSource4->SetAutoEdit(auto_edit);

  // Calling order fixes left-to-right order, because `BarButton` positions each button from the
  // panel's control count.
  SpeedButton1 = BarButton("เ&พิ่ม", nullptr);
  SpeedButton3 = BarButton("แ&ก้ไข", Bind(this, &SettingsRowWindow::SpeedButton3Click));
  SpeedButton4 = BarButton("&ลบ", nullptr);
  SpeedButton11 = BarButton("Refresh", Bind(this, &SettingsRowWindow::SpeedButton11Click));
  SpeedButton6 = BarButton("&ยกเลิก", Bind(this, &SettingsRowWindow::SpeedButton6Click));
  SpeedButton8 = BarButton("&บันทึก", Bind(this, &SettingsRowWindow::SpeedButton8Click));
  SpeedButton2 = BarButton("เลิก", Bind(this, &SettingsRowWindow::SpeedButton2Click));
  // These are hidden only after their positions are set, so their slots stay as gaps in the row.
  SpeedButton1->SetVisible(false);
  SpeedButton4->SetVisible(false);
  DBNavigator1 = &MakeControl<TDBNavigator>(*this, "DBNavigator1", 600, 4, 100, 28, Panel1);
  DBNavigator1->SetDataSource(DataSource4);
  DBNavigator1->SetVisible(false);

  OnCreate = Bind(this, &SettingsRowWindow::FormCreate);
  OnActivate = Bind(this, &SettingsRowWindow::FormActivate);
  OnClose = Bind(this, &SettingsRowWindow::FormClose);
}

TSpeedButton* SettingsRowWindow::BarButton(const char* caption, TNotifyEvent on_click) {
  auto* button = new TSpeedButton(Panel1);
  // When the panel holds n controls, counting this button, its left is 4 + (n-1)*80: the first at
  // 4, the second at 84, the third at 164.
  button->SetBounds(4 + static_cast<int>(Panel1->ControlCount() - 1) * kButtonWidth, 4, kButtonWidth, 28);
  button->SetCaption(caption);
  button->SetFlat(true);
  if (on_click) button->OnClick = std::move(on_click);
  return button;
}

TDBRadioGroup* SettingsRowWindow::SettingGroup(const char* name, const char* caption, const char* column,
                                        const std::vector<std::string>& items, int left, int top, int width,
                                        int height) {
  auto& group = MakeControl<TDBRadioGroup>(*this, name, left, top, width, height, System);
  group.SetCaption(caption);
  group.SetItems(items);
  std::vector<std::string> values;
  // Item i stores the text of i: items {"a","b","c"} store "0", "1", "2".
  for (size_t i = 0; i < items.size(); ++i) values.push_back(std::to_string(i));
  group.SetValues(values);
  group.SetDataSource(DataSource4);
  group.SetDataField(column);
  return &group;
}

TDBEdit* SettingsRowWindow::SettingBox(const char* name, const char* caption, const char* column, int max_length, int left,
                                int top, int label_width) {
  return SettingBoxOf<TDBEdit>(name, caption, column, max_length, left, top, label_width);
}

template <typename Box>
Box* SettingsRowWindow::SettingBoxOf(const char* name, const char* caption, const char* column, int max_length,
                                     int left, int top, int label_width) {
  // The label is named after the box and sits 4 pixels lower to line up with its text. The 60-wide
  // box starts `label_width` to the right.
  MakeLabel(*this, std::string(name) + "Label", caption, left, top + 4, label_width, System);
  auto& box = MakeControl<Box>(*this, name, left + label_width, top, 60, kRowHeight - 2, System);
  box.SetDataSource(DataSource4);
  box.SetDataField(column);
  box.SetMaxLength(max_length);
  return &box;
}

TDBEdit* SettingsRowWindow::PrefixBox(TWinControl& group, const char* name, const char* caption, const char* column,
                               int top) {
  MakeLabel(*this, std::string(name) + "Label", caption, 8, top + 4, 200, &group);
  auto& box = MakeControl<TDBEdit>(*this, name, 216, top, 60, kRowHeight - 2, &group);
  box.SetDataSource(DataSource4);
  box.SetDataField(column);
  box.SetMaxLength(kPrefixLength);
  // Shows `kSampleNumber` after the prefix; it is read-only and outside the Tab order.
  auto& sample = MakeControl<TEdit>(*this, std::string(name) + "Sample", 280, top, 80, kRowHeight - 2, &group);
  sample.SetText(kSampleNumber);
  sample.SetReadOnly(true);
  sample.SetTabStop(false);
  // Recorded so `PrefixesComplete` checks this box at each save.
  prefix_boxes_.push_back(&box);
  return &box;
}

void SettingsRowWindow::AddOffsetBoxes(int max_length) {
  // The offset rows sit 30 pixels apart, at tops 170 and 200, with 160-pixel labels.
  auto* top = SettingBoxOf<TNumberSettingBox>("DBEdit2", kTopOffsetCaption, "PRN_TOP", max_length, 8, 170, 160);
  auto* left = SettingBoxOf<TNumberSettingBox>("DBEdit3", kLeftOffsetCaption, "PRN_LEFT", max_length, 8, 200, 160);
  top->caption = kTopOffsetCaption;
  left->caption = kLeftOffsetCaption;
  DBEdit2 = top;
  DBEdit3 = left;
  // Only the top box gets the Enter handler.
  DBEdit2->OnKeyPress = Bind(this, &SettingsRowWindow::DBEdit2KeyPress);
  // A blank offset is stored empty.
  number_boxes_ = {{DBEdit2, kTopOffsetCaption, true}, {DBEdit3, kLeftOffsetCaption, true}};
}

void SettingsRowWindow::FormCreate(TObject*) {
  // Moves the window to the corner of its parent and keeps its size.
  SetBounds(0, 0, Width(), Height());
  // Makes the next activation run the setup in `FormActivate`.
  SetupPending = 1;
}

void SettingsRowWindow::FormActivate(TObject*) {
  // Setup runs once. Later activations, such as switching between child windows, skip it and leave
  // the table as it stands.
  if (SetupPending == 0) return;
  ShowButtons(false);
  PageControl1->SetActivePage(System);
  Table4->Open();
  SetupPending = 0;
}

void SettingsRowWindow::FormClose(TObject*, TCloseAction& action) {
  // An unposted change holds the row; it is given up, never stored unseen.
  if (Table4->State() == dsEdit || Table4->State() == dsInsert) Table4->Cancel();
  // Shown at every close, whether or not anything was posted.
  ShowMessage(kRestartToApply);
  SetupPending = 0;
  // The table is closed before its database; `caFree` then frees the window.
  Table4->Close();
  Database1.Close();
  action = caFree;
}

void SettingsRowWindow::ShowButtons(bool editing) {
  // While browsing only edit, quit and the navigator work; while editing only cancel and save
  // work.
  SpeedButton3->SetEnabled(!editing);
  SpeedButton2->SetEnabled(!editing);
  SpeedButton6->SetEnabled(editing);
  SpeedButton8->SetEnabled(editing);
  DBNavigator1->SetEnabled(!editing);
}

bool SettingsRowWindow::PrefixesComplete() const {
  for (const TDBEdit* box : prefix_boxes_) {
    // The trimmed text is converted to code page 874 so that each Thai character counts once: a
    // four-letter Thai prefix gives 4 bytes here but 12 in UTF-8. With no prefix boxes, the check
    // passes.
    if (Utf8ToCp874(Trim(box->Text())).size() != kPrefixLength) return false;
  }
  return true;
}

void SettingsRowWindow::SpeedButton3Click(TObject*) {
  Table4->Edit();
  ShowButtons(true);
}

void SettingsRowWindow::SpeedButton8Click(TObject*) {
  // The checks run before `Post`, so a refused prefix returns with the row still in edit.
  if (!PrefixesComplete()) {
    ShowMessage(kShortPrefix);
    return;
  }
  CheckNumberBoxes(number_boxes_);
  // The skin is copied to `myVar` before the post.
  myVar.SkinName = DBRadioGroup8->Value();
  Table4->Post();
  ShowButtons(false);
}

void SettingsRowWindow::SpeedButton6Click(TObject*) {
  Table4->Cancel();
  ShowButtons(false);
}

void SettingsRowWindow::SpeedButton11Click(TObject*) {
  Table4->Refresh();
}

void SettingsRowWindow::SpeedButton2Click(TObject*) {
  Close();
}

void SettingsRowWindow::DBEdit2KeyPress(TObject*, char32_t& key) {
  // Only Enter is handled: it is cleared to 0 so the box does not act on it, and the focus moves
  // to the left offset box.
  if (key != U'\r') return;
  key = 0;
  DBEdit3->SetFocus();
}
