// The donation program on an installation just made by the installation tool,
// as the run command makes it, used by keyboard as a clerk's first day goes:
// the donation report exports to CSV on the first try, the registers show
// their placeholder pictures and the goods types, and the donor register
// offers the common name prefixes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/core/Ref_Person.h"
#include "app/core/TableRows.h"
#include "app/core/myVar.h"
#include "app/donation/Ref_Cust.h"
#include "app/donation/Ref_Part_Pict.h"
#include "app/donation/Rep_Donate.h"
#include "engine/sql/SQLEngineStartup.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/FormsApplication.h"
#include "tests/app/core/support/EngineUiTest.h"
#include "tests/app/core/support/InstallationTool.h"
#include "tests/app/core/support/MdiFrame.h"
#include "tests/app/core/support/ScopedWorkingFolder.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Runs the donation program on a data folder that the installation tool has just made, and uses it
// by keyboard and clicks as a clerk would. SetUp starts the SQL engine, resets the program
// variables, runs the tool into folder_ and fails with the tool's output if it does not exit with
// 0. Only after that does it set the working folder and open the frame. TearDown undoes these
// steps in reverse: it destroys the windows, lets their pending events run, then drops the working
// folder. Each test then appends its own rows to the tool's database file, where one needs them.
class FreshInstallation : public EngineUiTest {
 protected:
  // The engine starts before the tool runs, and working_ is emplaced only after the tool has made
  // folder_, so the folder exists when it is entered.
  void SetUp() override {
    EngineUiTest::SetUp();
    InitializeSQLEngine();
    ResetProgramVariables();
    std::string output;
    ASSERT_EQ(RunInstallationTool(folder_, output), 0) << output;
    working_.emplace(folder_);
    MdiFrame::Open();
  }
  // The components are destroyed and their events processed before working_ is reset, so no window
  // still works in the folder as it is left.
  void TearDown() override {
    Application().DestroyComponents();
    user::ProcessEvents();
    working_.reset();
    EngineUiTest::TearDown();
  }

  // Events are processed after creation, so the window's opening work has finished before the test
  // reads or clicks it.
  template <typename Window>
  Window& Open() {
    auto* window = FormsApplication().CreateForm<Window>();
    user::ProcessEvents();
    return *window;
  }

  ScratchFolder scratch_;
  // The data folder, which the tool makes.
  std::filesystem::path folder_ = scratch_.Path() / "belcrest20";
  std::optional<ScopedWorkingFolder> working_;
};

// Presses Tab until the control has the focus, as a clerk moves to it.
void TabTo(const TWinControl& control) {
  // The loop stops after 20 presses, so a control that Tab never reaches fails the assertion
  // instead of looping forever.
  for (int presses = 0; presses < 20 && !seen::HasFocus(control); ++presses) user::PressTab();
  ASSERT_TRUE(seen::HasFocus(control)) << "Tab never reaches " << control.Name();
}

TEST_F(FreshInstallation, TheDonationReportExportsToCsvOnTheFirstTry) {
  // The rows carry today's date, so the report finds the bill without any date being changed.
  const std::string today = DateToStr(Date());
  const std::vector<TableRow> donation{
      {"customer", {{"cust_no", "DONR000001"}, {"cust_name", "นายสมชาย ใจดี"}}},
      {"g_donate_2",
       {{"bill_no", "DONA1000001"},
        {"bill_date", today},
        {"cust_no", "DONR000001"},
        {"cust_name", "นายสมชาย ใจดี"}}},
      {"donate",
       {{"bill_no", "DONA1000001"},
        {"bill_date", today},
        {"cust_no", "DONR000001"},
        {"accessory_no", "001"},
        {"accessory_name", "บำรุงวัด"},
        {"qty", "1"},
        {"unit_name", "บาท"},
        {"price", "1000"},
        {"total", "1000"}}}};
  // The rows go straight into the database file that the tool made in folder_, before the report
  // window opens.
  AppendRows(folder_ / "dat_temple.vtr", donation);

  TRep_Donate& w = Open<TRep_Donate>();
  TabTo(*w.RunButton);
  user::PressEnter();
  ASSERT_EQ(seen::RowCount(*w.DBGrid1), 1);
  TabTo(*w.ExportButton);
  // Two OK answers are queued before Enter, one for each message that the export shows, in the
  // order they appear.
  Dialogs().Answer(mrOk);
  Dialogs().Answer(mrOk);
  user::PressEnter();
  std::vector<std::string> shown;
  for (const DialogRecord& record : Dialogs().Transcript()) shown.push_back(record.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"บันทึกลงแฟ้ม  CSV\\รายการบริจาค.csv สำเร็จ...",
                                             "ดำเนินการสร้างแฟ้ม CSV\\รายการบริจาค.csv เรียบร้อยแล้ว..."}));
  // The file is read as raw bytes. Its text is in code page 874, so the expected values are
  // converted with Utf8ToCp874, and on failure the content is converted back to UTF-8 to be
  // readable.
  std::ifstream file(folder_ / "CSV" / "รายการบริจาค.csv", std::ios::binary);
  const std::string exported{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(exported.find(Utf8ToCp874("'DONA1000001'")), std::string::npos) << Cp874ToUtf8(exported);
  EXPECT_NE(exported.find(Utf8ToCp874("'บำรุงวัด'")), std::string::npos) << Cp874ToUtf8(exported);
}

TEST_F(FreshInstallation, TheRegistersShowTheirPlaceholderPictureAndTheGoodsTypeByName) {
  TRef_Part_Pict& goods = Open<TRef_Part_Pict>();
  user::Click(*goods.SpeedButton1);
  // The message names the placeholder file that the new item's picture is expected to come from.
  EXPECT_FALSE(goods.Image1->Picture().Empty()) << "picture/temp.jpg";
  user::Type("P1");
  user::PressEnter();
  user::Type("พระผง");
  user::Click(*goods.SpeedButton8);
  EXPECT_EQ(seen::Text(*goods.Edit2), "พระผง");
  EXPECT_EQ(seen::Text(*goods.Edit3), "วัตถุมงคล") << "the saved item's type, named by table type";
  EXPECT_EQ(seen::Text(*goods.Label20), "temp.jpg");
  EXPECT_FALSE(goods.Image1->Picture().Empty());

  TRef_Person& staff = Open<TRef_Person>();
  user::Click(*staff.SpeedButton1);
  EXPECT_FALSE(staff.Image1->Picture().Empty()) << "person_pict/temp.jpg";
}

TEST_F(FreshInstallation, TheDonorRegisterOffersTheCommonNamePrefixesForANewDonor) {
  // With PickCaller "0" and a null pick target, the register opens as it does from the menu.
  myVar.PickCaller = "0";
  // Opened from the menu: no window to pick for.
  TRef_Cust& w = *FormsApplication().CreateForm<TRef_Cust>(static_cast<PickTarget*>(nullptr));
  w.Show();
  user::ProcessEvents();
  user::Click(*w.SpeedButton1);
  ASSERT_TRUE(seen::Visible(*w.ComboBox2));
  const std::vector<std::string> prefixes{"คุณ", "นาย", "นาง", "นางสาว", "พระ"};
  // Choosing item i writes prefixes[i] into the name box, replacing the prefix chosen before.
  for (size_t i = 0; i < prefixes.size(); ++i) {
    user::ChooseComboItem(*w.ComboBox2, static_cast<int>(i));
    EXPECT_EQ(seen::Text(*w.Edit3), prefixes[i]);
  }
  // The last prefix chosen is พระ. The name typed after it follows it in the same box, so the
  // saved text is พระสมชาย.
  user::Click(*w.Edit3);
  user::Type("สมชาย");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(seen::Text(*w.Edit3), "พระสมชาย") << "the donor is saved under the title chosen";
}

}  // namespace
