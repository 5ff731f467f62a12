// The database tools window: each operation runs with the window's own
// connection closed, tells how it went, and opens the connection and the
// office name again in every case; an operation that fails is shown and
// leaves the buttons as the user must then find them, save the engine's
// refusal of a file another connection holds open, which tells the user to
// close the others and leaves both buttons live.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/DatabaseToolsWindow.h"
#include "app/core/WindowParts.h"
#include "engine/access/Database.h"
#include "platform/ui/Edit.h"
#include "platform/ui/internal/QtDialogService.h"
#include "tests/app/core/support/MdiFrame.h"
#include "tests/app/core/support/ServedQuery.h"
#include "tests/app/core/support/TempleDatabaseTest.h"
#include "tests/platform/ui/support/Seen.h"

namespace {


// Each test starts from the temple database fixture with the MDI frame opened, so the tools window
// is created as a child of that frame.
class DatabaseToolsTest : public TempleDatabaseTest {
 protected:
  void SetUp() override {
    TempleDatabaseTest::SetUp();
    MdiFrame::Open();
  }

  // Builds the window with the given operations and a query factory that serves a single
  // office-name row. The factory keeps the query it hands out in query_, so a test can read back
  // the statements that query ran. Events are processed before returning, so the window is shown
  // and focused as a user would find it.
  Tdata_hotel_tools& Open(DatabaseMaintenance maintenance) {
    auto factory = [this](TComponent& owner, const std::string&) {
      auto query = std::make_unique<ServedQuery>(owner, std::vector<ArrayFieldDef>{{"of_name", ftString, 100}}, "");
      query->served = {{"วัดทดสอบ"}};
      query_ = query.get();
      return query;
    };
    window_ = FormsApplication().CreateForm<Tdata_hotel_tools>(factory, std::move(maintenance));
    user::ProcessEvents();
    return *window_;
  }

  // Operations that note whether the database was connected when they ran
  // and do what `fail` and `repair_log` say.
  DatabaseMaintenance Scripted() {
    return {[this](TVTRDatabase& database, std::string& log) {
              connected_during.push_back(database.Connected());
              // The connected flag is recorded before the throw, so a failing run still leaves its
              // entry in connected_during.
              if (!fail.empty()) throw std::runtime_error(fail);
              // The log is written only when the run does not throw. An empty repair_log leaves
              // the log empty, which the repair test shows as the plain done box.
              log = repair_log;
            },
            [this](TVTRDatabase& database) {
              connected_during.push_back(database.Connected());
              if (!fail.empty()) throw std::runtime_error(fail);
            }};
  }

  // Reads the whole database file as raw bytes, so the file's content can be compared before and
  // after a refused operation. A file that cannot be opened gives an empty string.
  std::string FileBytes() const {
    std::ifstream file(database_file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Collects the text of every box shown so far, in order, without their types.
  std::vector<std::string> Said() {
    std::vector<std::string> texts;
    for (const DialogRecord& record : Dialogs().Transcript()) texts.push_back(record.text);
    return texts;
  }

  Tdata_hotel_tools* window_ = nullptr;
  ServedQuery* query_ = nullptr;
  // Gets one entry for each scripted run. fail and repair_log are read when the run happens, so a
  // test may set them after Open and before the click.
  std::vector<bool> connected_during;
  std::string repair_log;
  std::string fail;
};

TEST_F(DatabaseToolsTest, CompactRunsClosedThenShowsTheOfficeName) {
  Tdata_hotel_tools& window = Open(Scripted());
  // The caption, the empty name and the focus on Button3 are checked before any click, because the
  // office name is filled only after an operation reopens the connection.
  EXPECT_EQ(seen::Caption(window), " Quill Data Tools");
  EXPECT_EQ(seen::Text(window.DBEdit1), "") << "no name before the first operation";
  EXPECT_TRUE(seen::HasFocus(window.Button3));

  // One OK is queued for the single done box the compact shows.
  Dialogs().Answer(mrOk);
  user::Click(window.Button3);
  // {false} means the compact ran once, while the window's connection was closed.
  EXPECT_EQ(connected_during, std::vector<bool>{false});
  EXPECT_EQ(Said(), std::vector<std::string>{"เสร็จแล้ว ..."});
  EXPECT_TRUE(window.Button2.Enabled());
  EXPECT_TRUE(window.Button3.Enabled());
  EXPECT_TRUE(window.Db.Connected());
  EXPECT_EQ(seen::Text(window.DBEdit1), "วัดทดสอบ");
  // The first statement run by the served query is the office-name lookup on tresksys.
  EXPECT_EQ(query_->runs.at(0).lines, std::vector<std::string>{"Select of_name from tresksys"});
}

// A thrown failure shows its text twice, so two answers are queued. Both buttons end disabled, yet
// the connection and the name still come back.
TEST_F(DatabaseToolsTest, ARefusedCompactIsShownTwiceAndLeavesTheButtonsDisabled) {
  Tdata_hotel_tools& window = Open(Scripted());
  fail = "Cannot replace the database file: it is open by another connection";
  Dialogs().Answer(mrOk);
  Dialogs().Answer(mrOk);
  user::Click(window.Button3);
  EXPECT_EQ(Said(), std::vector<std::string>(2, fail)) << "the window's box, then the application's";
  EXPECT_FALSE(window.Button2.Enabled());
  EXPECT_FALSE(window.Button3.Enabled());
  EXPECT_TRUE(window.Db.Connected()) << "reopened all the same";
  EXPECT_EQ(seen::Text(window.DBEdit1), "วัดทดสอบ");
}

// Button2 runs the repair. A non-empty log is shown first as an error box and then a second time.
TEST_F(DatabaseToolsTest, ARepairLogIsShownAsAnErrorAndThenAsAMessage) {
  Tdata_hotel_tools& window = Open(Scripted());
  repair_log = "Table h_work: 2 records could not be read";
  Dialogs().Answer(mrOk);
  Dialogs().Answer(mrOk);
  user::Click(window.Button2);
  ASSERT_EQ(Dialogs().Transcript().size(), 2u);
  EXPECT_EQ(Dialogs().Transcript()[0].type, mtError);
  EXPECT_EQ(Said(), std::vector<std::string>(2, repair_log));
  // Unlike a thrown failure, a repair log leaves Button2 enabled.
  EXPECT_TRUE(window.Button2.Enabled());
  EXPECT_EQ(connected_during, std::vector<bool>{false});

  // Clearing the transcript and the log turns the second run on the same window into the plain
  // success case.
  Dialogs().Clear();
  repair_log.clear();
  Dialogs().Answer(mrOk);
  user::Click(window.Button2);
  EXPECT_EQ(Said(), std::vector<std::string>{"เสร็จแล้ว ..."});
}

// EngineMaintenance runs the engine on the fixture's own file. With no other connection, the
// compact succeeds and leaves no .tmp file beside the database.
TEST_F(DatabaseToolsTest, TheEngineCompactsTheFileWhenNoOtherConnectionHoldsIt) {
  Tdata_hotel_tools& window = Open(EngineMaintenance());
  Dialogs().Answer(mrOk);
  user::Click(window.Button3);
  EXPECT_EQ(Said(), std::vector<std::string>{"เสร็จแล้ว ..."});
  EXPECT_TRUE(window.Button2.Enabled());
  EXPECT_TRUE(window.Button3.Enabled());
  EXPECT_TRUE(window.Db.Connected());
  EXPECT_EQ(seen::Text(window.DBEdit1), "วัดทดสอบ");
  EXPECT_FALSE(std::filesystem::exists(database_file_.string() + ".tmp"));
}

TEST_F(DatabaseToolsTest, UnderAnotherOpenConnectionTheFileStaysTheUserIsToldToCloseItAndTheButtonsStayLive) {
  // A second connection, owned by a separate component, holds the same file open before the tools
  // window exists.
  TComponent other_window(nullptr);
  TVTRDatabase& other = MakeWindowDatabase(other_window, "Database1", "d_main");
  other.Open();
  // The bytes are taken before either operation, so the later comparison shows that neither the
  // compact nor the repair changed the file.
  const std::string before = FileBytes();

  Tdata_hotel_tools& window = Open(EngineMaintenance());
  // Both buttons are tried in turn. Each gets a fresh transcript and a single queued answer, since
  // the refusal shows one box.
  for (TButton* button : {&window.Button3, &window.Button2}) {
    SCOPED_TRACE(button->Name());
    Dialogs().Clear();
    Dialogs().Answer(mrOk);
    user::Click(*button);
    EXPECT_EQ(Said(), std::vector<std::string>{std::string(kToolsFileInUseMessage)}) << "one box, in Thai";
    EXPECT_TRUE(window.Button2.Enabled());
    EXPECT_TRUE(window.Button3.Enabled());
    EXPECT_TRUE(window.Db.Connected()) << "the window's connection opens again";
    EXPECT_EQ(seen::Text(window.DBEdit1), "วัดทดสอบ");
  }
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(std::filesystem::exists(database_file_.string() + ".tmp"));

  // The other window closed, the same button runs.
  other.Close();
  Dialogs().Clear();
  Dialogs().Answer(mrOk);
  // Once the other connection closes, the same window's compact succeeds without the window being
  // opened again.
  user::Click(window.Button3);
  EXPECT_EQ(Said(), std::vector<std::string>{"เสร็จแล้ว ..."});
}

// Uses the real dialog service to check that the keyboard returns to the tools window after the
// refusal box, not to the edit box in the window behind.
TEST_F(DatabaseToolsTest, AfterTheRefusalShownOnScreenTheToolsWindowStaysInFront) {
  TComponent other_window(nullptr);
  TVTRDatabase& other = MakeWindowDatabase(other_window, "Database1", "d_main");
  other.Open();
  // A window behind, with a box that the main window could hand the keyboard to.
  auto* behind = FormsApplication().CreateForm<OtherWindow>();
  new TEdit(behind);
  user::ProcessEvents();
  Tdata_hotel_tools& window = Open(EngineMaintenance());
  // The tools window must be the active child before any box appears, or the later checks would
  // prove nothing.
  ASSERT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &window);

  // The scripted service is swapped for the Qt one so that a real box appears. The returned
  // scripted service is put back at the end.
  std::unique_ptr<TDialogService> scripted = SetDialogService(std::make_unique<QtDialogService>());
  for (TButton* button : {&window.Button3, &window.Button2}) {
    SCOPED_TRACE(button->Name());
    bool box_shown = false;
    // Armed before the click because the box appears during it. box_shown is then checked to prove
    // a box was really answered.
    user::PressEnterOnTheNextBox(box_shown);
    user::Click(*button);
    EXPECT_TRUE(box_shown);
    EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &window);
    EXPECT_TRUE(button->Enabled());
    // The keyboard stays in the window: Tab goes on to its controls.
    user::PressTab();
    EXPECT_TRUE(seen::ShowsFocusOnAControl(window));
    EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &window);
  }
  SetDialogService(std::move(scripted));
}

}  // namespace
