// The window check of the test support: each fault that a person sees in a
// window is found, and a window without one passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/internal/ControlImpl.h"
#include "tests/platform/ui/support/UiTest.h"
#include "tests/platform/ui/support/WindowCheck.h"
#include "tests/support/ArrayDataSet.h"
#include "tests/support/ScratchFolder.h"

namespace {

using window_check::Kind;

// Hands the parent to the control's constructor and places it. The empty default name leaves the
// control unnamed, so the check calls it by its kind and caption.
template <typename T>
T& Place(TWinControl& parent, int left, int top, int width, int height, const std::string& name = {}) {
  auto* control = new T(&parent);
  control->SetName(name);
  control->SetBounds(left, top, width, height);
  return *control;
}

// Every button here is 25 px high.
TButton& Button(TWinControl& parent, const std::string& caption, int left, int top, int width) {
  auto& button = Place<TButton>(parent, left, top, width, 25);
  button.SetCaption(caption);
  return button;
}

// A case builds its controls on a fresh form. `found` names the one kind every finding must have.
// The overlay and untitled-grid lists go to Look as they are.
struct CheckCase {
  const char* name;
  std::function<void(TForm& form)> build;
  std::optional<Kind> found;  // none: the window passes
  std::vector<window_check::Allowed> overlays = {};
  std::vector<window_check::Allowed> untitled_grids = {};
};

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name;
}

class WindowCheckTest : public UiTest, public testing::WithParamInterface<CheckCase> {
 protected:
  ScratchFolder pictures_;
};

// The form is shown and its events run before the look, so that the widgets have the sizes and
// places they get on screen. The picture's name follows from the case name, which has no spaces or
// slashes for FileName to change.
TEST_P(WindowCheckTest, FindsWhatAPersonSeesAndOnlyThat) {
  const CheckCase& c = GetParam();
  auto* form = FormsApplication().CreateForm<TForm>();
  form->SetBounds(0, 0, 400, 300);
  c.build(*form);
  form->Show();
  user::ProcessEvents();
  window_check::WindowCheck check(pictures_.Path());
  check.Look(*form, c.name, c.overlays, c.untitled_grids);
  // At least one finding is needed, and all of them must be of the expected kind, so a case that
  // also trips another kind fails with the full report.
  if (c.found) {
    ASSERT_FALSE(check.Findings().empty()) << "nothing found";
    for (const window_check::Finding& finding : check.Findings())
      EXPECT_EQ(finding.kind, *c.found) << check.Report();
  } else {
    EXPECT_TRUE(check.Findings().empty()) << check.Report();
  }
  EXPECT_TRUE(std::filesystem::exists(pictures_.Path() / (std::string(c.name) + ".png")));
}

// Two fields, an 11-character bill_no and a float total; the set is opened empty.
TArrayDataSet& Donations(TComponent& owner) {
  auto* rows = new TArrayDataSet(&owner, {{"bill_no", ftString, 11}, {"total", ftFloat}});
  rows->Open();
  return *rows;
}

// The grid is named DBGrid1, the name the last case lists as untitled.
TDBGrid& GridOver(TForm& form, TDataSet& rows) {
  auto* source = new TDataSource(&form);
  source->SetDataSet(&rows);
  auto& grid = Place<TDBGrid>(form, 8, 8, 300, 150, "DBGrid1");
  grid.SetDataSource(source);
  return grid;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowCheckTest,
    testing::Values(
        CheckCase{"apart",
                  [](TForm& form) {
                    // Everything lies apart: the label ends at 88 before the edit at 100, and the
                    // group ends at 124 before the grid moved to 130, whose 100 px height ends at
                    // 230 inside the 300 px form. The grid's titles differ from its field names.
                    auto& label = Place<TLabel>(form, 8, 11, 80, 16);
                    label.SetCaption("ชื่อผู้บริจาค");
                    Place<TEdit>(form, 100, 8, 150, 22);
                    Button(form, "พิมพ์ใบอนุโมทนาบัตร", 8, 40, 130);
                    auto& group = Place<TRadioGroup>(form, 8, 80, 200, 44);
                    group.SetCaption("ค้นหาโดย");
                    group.SetColumns(2);
                    group.SetItems({"รหัส", "ชื่อ"});
                    auto& titled = GridOver(form, Donations(form));
                    titled.SetTop(130);
                    titled.SetHeight(100);
                    for (auto [field, title] : {std::pair{"bill_no", "เลขที่"}, {"total", "รวม"}}) {
                      TColumn* column = titled.Columns().Add();
                      column->SetFieldName(field);
                      column->SetTitle(title);
                    }
                  },
                  std::nullopt},
        CheckCase{"caption-too-wide", [](TForm& form) { Button(form, "พิมพ์ใบอนุโมทนาบัตร", 8, 8, 60); },
                  Kind::kTextCut},
        CheckCase{"marks-above-the-box",
                  [](TForm& form) {
                    // Auto size is turned off before the height is set, so the label stays 9 px
                    // high and the marks above and below the Thai letters fall outside it.
                    auto& label = Place<TLabel>(form, 8, 8, 100, 16);
                    label.SetAutoSize(false);
                    label.SetHeight(9);
                    label.SetCaption("ที่นี่");
                  },
                  Kind::kTextCut},
        CheckCase{"beyond-its-panel",
                  [](TForm& form) {
                    // The button runs from 180 to 255, past the panel's 200 px width.
                    auto& panel = Place<TPanel>(form, 0, 0, 200, 40);
                    Button(panel, "เลิก", 180, 8, 75);
                  },
                  Kind::kOutside},
        CheckCase{"on-another",
                  [](TForm& form) {
                    // The buttons span 8 to 83 and 60 to 135, so they share 23 px.
                    Button(form, "เพิ่ม", 8, 8, 75);
                    Button(form, "ลบ", 60, 8, 75);
                  },
                  Kind::kOverlap},
        CheckCase{"panel-letting-through",
                  [](TForm& form) {
                    // The button comes first, so the panel stacks above it. The panel is listed as
                    // an overlay, so no overlap is reported, but without a filled background it is
                    // still found see-through.
                    Button(form, "เพิ่ม", 8, 8, 75);
                    auto& panel = Place<TPanel>(form, 0, 0, 200, 60, "Panel1");
                    panel.Native().Widget()->setAutoFillBackground(false);
                  },
                  Kind::kSeeThrough, {{"Panel1", "shown over the buttons while a line is entered"}}},
        CheckCase{"panel-shown-over-on-purpose",
                  [](TForm& form) {
                    // The same panel with its widget left as it is, listed as an overlay, gives no
                    // finding.
                    Button(form, "เพิ่ม", 8, 8, 75);
                    Place<TPanel>(form, 0, 0, 200, 60, "Panel1");
                  },
                  std::nullopt, {{"Panel1", "shown over the buttons while a line is entered"}}},
        CheckCase{"on-a-panel-caption",
                  [](TForm& form) {
                    // The caption is centred in the 300x100 panel, where the edit at 100,40 sits.
                    auto& panel = Place<TPanel>(form, 0, 0, 300, 100);
                    panel.SetCaption("หมวดนำหน้าใบสำคัญ");
                    Place<TEdit>(panel, 100, 40, 100, 22);
                  },
                  Kind::kOverlap},
        CheckCase{"group-without-room",
                  [](TForm& form) {
                    // At 14 px high, the group has no room to show its items wholly inside it.
                    auto& group = Place<TRadioGroup>(form, 8, 8, 200, 14);
                    group.SetItems({"รหัส", "ชื่อ"});
                  },
                  Kind::kEmptyGroup},
        CheckCase{"group-cutting-its-circles",
                  [](TForm& form) {
                    // At 26 px high with a caption and two columns, the items' circles do not fit.
                    auto& group = Place<TRadioGroup>(form, 8, 8, 220, 26);
                    group.SetCaption("  ประภท  ");
                    group.SetColumns(2);
                    group.SetItems({"วัตถุมงคล", "สินค้า-บริการ"});
                  },
                  Kind::kEmptyGroup},
        CheckCase{"database-column-names", [](TForm& form) { GridOver(form, Donations(form)); },
                  Kind::kColumnNames},
        CheckCase{"a-number-its-column-cuts",
                  [](TForm& form) {
                    // One row whose 11-character number fills the field is shown in a 50 px
                    // column.
                    TArrayDataSet& rows = Donations(form);
                    rows.Append();
                    rows.FieldByName("bill_no")->SetAsString("DONA1000001");
                    rows.Post();
                    TColumn* column = GridOver(form, rows).Columns().Add();
                    column->SetFieldName("bill_no");
                    column->SetTitle("เลขที่");
                    column->SetWidth(50);
                  },
                  Kind::kCellCut},
        CheckCase{"two-buttons-marking-one-letter",
                  [](TForm& form) {
                    // Both buttons mark ล.
                    Button(form, "&ลบ", 8, 8, 75);
                    Button(form, "เ&ลิก", 90, 8, 75);
                  },
                  Kind::kSharedLetter},
        CheckCase{"a-shared-letter-whose-other-button-is-off",
                  [](TForm& form) {
                    // The second ล is on a disabled button, which Letters skips, and the third
                    // button marks ท.
                    Button(form, "&ลบ", 8, 8, 75);
                    Button(form, "เ&ลิก", 90, 8, 75).SetEnabled(false);
                    Button(form, "บัน&ทึก", 172, 8, 75);
                  },
                  std::nullopt},
        CheckCase{"a-list-without-titles-of-its-own", [](TForm& form) { GridOver(form, Donations(form)); },
                  std::nullopt, {}, {{"DBGrid1", "the list shows the table as it is"}}}),
    [](const testing::TestParamInfo<CheckCase>& info) {
      // Parameter names in gtest may hold only letters, digits and underscores, so each '-'
      // becomes '_'.
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
