// A register window built on RegisterWindow over a small table of a real
// database file, driven as a user drives it, with another user's connection
// changing the table meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/RegisterSearchPanel.h"
#include "app/core/RegisterWindow.h"
#include "app/core/SqlRegisterRows.h"
#include "tests/app/core/support/RegisterDatabase.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/support/ArrayDataSet.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The guard message given to the window below; the tests compare the dialog transcript with this
// same constant, so the window has to show the text exactly as it was given.
constexpr const char* kNoName = "ไม่มีชื่อ";

// Builds the statements SqlRegisterRows runs on h_person. Each statement is a list of lines.
// Update and remove pair their lines with "pper_no", the parameter that holds the key. params
// pairs each parameter name with a column name; for example, pper_tel goes with per_tel, which
// Edit3 shows.
RegisterSql PersonSql() {
  RegisterSql sql;
  sql.table = "h_person";
  sql.key_column = "per_no";
  sql.insert = {" insert into h_person (per_no, per_name, per_tel) ", " values (:pper_no, :pper_name, :pper_tel) "};
  sql.update = {{" update h_person set per_name=:pper_name, per_tel=:pper_tel ", " where per_no =:pper_no "}, "pper_no"};
  sql.remove = {{" delete from h_person ", " where per_no =:pper_no "}, "pper_no"};
  sql.params = {{"pper_no", "per_no"}, {"pper_name", "per_name"}, {"pper_tel", "per_tel"}};
  return sql;
}

// A register of people: number (typed by the user), name, telephone.
class TPersonRegister : public RegisterWindow {
 public:
  // `list` and `rows` stand in for the stored table where a test needs
  // datasets of its own.
  explicit TPersonRegister(TComponent* owner, TDataSet* list = nullptr, std::unique_ptr<RegisterRows> rows = {})
      : RegisterWindow(owner, "d_per"), Edit1(Box(8)), Edit2(Box(36)), Edit3(Box(64)) {
    // The default list is a read-only table kept in per_no order. With the rows 00001 and 00003
    // stored by SetUp, the window opens showing 00003, the last of them.
    auto* table = new TVTRTable(this);
    table->SetDatabaseName("d_per");
    table->SetTableName("h_person");
    table->SetIndexFieldNames("per_no");
    table->SetReadOnly(true);
    RegisterDefinition definition;
    definition.caption = "ทะเบียนบุคคล";
    definition.top = 5;
    definition.left = 5;
    // A test that passes its own dataset and rows replaces both the table and the SQL rows. If it
    // passes neither, the window works on the stored table.
    definition.list = list != nullptr ? list : table;
    definition.rows = rows ? std::move(rows) : std::make_unique<SqlRegisterRows>(this, "d_per", PersonSql());
    // Each stored column is bound to the box that shows it. Edit1 holds the number the user types,
    // which is the key, so it stays read-only during an edit of an existing row.
    definition.columns = {{"per_no", Edit1}, {"per_name", Edit2}, {"per_tel", Edit3}};
    definition.key_column = "per_no";
    definition.key_box = Edit1;
    definition.name_box = Edit2;
    // Enter moves through these boxes in this order and wraps around: from Edit3 it goes back to
    // Edit1, as the add test checks.
    definition.enter_order = {Edit1, Edit2, Edit3};
    // A save with Edit2 empty is refused with kNoName, focus moves to Edit2 and nothing is written
    // (see the guard test).
    definition.guard_box = Edit2;
    definition.guard_message = kNoName;
    definition.guard_focus = Edit2;
    Define(std::move(definition));
    // Sets up the search panel over per_no and per_name. Its radio group chooses which of the two
    // a typed text is matched against.
    AddSearch("per_no", "per_name", "ไม่พบรายการนี้...");
    // BitBtn1 opens the search panel. Here it is placed to the right of the three boxes, which are
    // 200 wide starting at left 8.
    BitBtn1->SetBounds(300, 8, 24, 24);
  }

  // The boxes are public so the tests can click, type into and read them directly.
  TEdit* Edit1;
  TEdit* Edit2;
  TEdit* Edit3;

 private:
  // Each box is owned by Customer and placed at left 8, 200 by 22. The tops 8, 36 and 64 stack the
  // three boxes 28 pixels apart.
  TEdit* Box(int top) {
    auto* box = new TEdit(Customer);
    box->SetBounds(8, top, 200, 22);
    return box;
  }
};

// Rows kept in a dataset in memory, which is also the window's list.
class ArrayRows : public RegisterRows {
 public:
  // Only a reference is kept, so the dataset must outlive these rows. InMemoryListTest keeps it in
  // people_ for the whole test.
  explicit ArrayRows(TArrayDataSet& people) : people_(people) {}

  const std::string& Table() const override { return table_; }

  // Scans from the first row and stops on the first match, leaving the dataset on that row. Update
  // and Delete rely on this to change the matched row. With prefix set, "0000" matches "00001". If
  // nothing matches, the scan ends at Eof and false is returned.
  bool HasKey(const std::string& key, bool prefix) override {
    for (people_.First(); !people_.Eof(); people_.Next()) {
      const std::string stored = people_.FieldByName("per_no")->AsString();
      if (prefix ? stored.starts_with(key) : stored == key) return true;
    }
    return false;
  }
  // Appends, fills and posts a new row, which ends up at the dataset's end.
  void Insert(const RowValues& values) override {
    people_.Append();
    Assign(values);
    people_.Post();
  }
  // Returns the number of rows written: 0 when the key is no longer there, 1 otherwise.
  // before_update runs before the key is looked up, so a test can change the rows between the
  // user's edit and the write.
  int Update(const std::string& key, const RowValues& values) override {
    if (before_update) before_update();
    if (!HasKey(key, false)) return 0;
    people_.Edit();
    Assign(values);
    people_.Post();
    return 1;
  }
  // Like Update, this returns 0 for a key that is gone. Otherwise it deletes the row that HasKey
  // left the dataset standing on.
  int Delete(const std::string& key) override {
    if (!HasKey(key, false)) return 0;
    people_.Delete();
    return 1;
  }

  // Runs as the update starts: what other users did meanwhile.
  std::function<void()> before_update;

 private:
  // Sets each given column by name, as text, on the current row. The caller has already put the
  // row into Append or Edit.
  void Assign(const RowValues& values) {
    for (const ColumnValue& value : values) people_.FieldByName(value.column)->SetAsString(value.text);
  }

  TArrayDataSet& people_;
  // Kept as a member so Table() can return a reference that stays valid for as long as the rows
  // exist.
  const std::string table_ = "h_person";
};

class RegisterWindowTest : public RegisterDatabaseTest {
 protected:
  // Stores two rows, 00001 and 00003, with column widths 5, 40 and 20. The gap at 00002 and the
  // rows after 00003 are left free for the tests to fill.
  void SetUp() override {
    RegisterDatabaseTest::SetUp();
    CreateTable("h_person", {{"per_no", 5}, {"per_name", 40}, {"per_tel", 20}});
    Store("h_person", {{"00001", "สมชาย", "111"}, {"00003", "สมศรี", "333"}});
  }

  // Events are processed after the form is created so that showing and activating it finish before
  // the test looks at the window.
  TPersonRegister& Open() {
    window_ = FormsApplication().CreateForm<TPersonRegister>();
    user::ProcessEvents();
    return *window_;
  }

  // The row the window's list stands on, by number.
  std::string ListRow() const { return window_->Table1->FieldByName("per_no")->AsString(); }

  // Returns the text of every dialog shown so far, in the order shown.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const DialogRecord& record : const_cast<RegisterWindowTest*>(this)->Dialogs().Transcript())
      texts.push_back(record.text);
    return texts;
  }

  // Set by Open or OpenOverMemory. The window is created through FormsApplication and only pointed
  // to here.
  TPersonRegister* window_ = nullptr;
};

TEST_F(RegisterWindowTest, OpensOnTheLastRowWithTheNormalButtons) {
  TPersonRegister& w = Open();
  EXPECT_EQ(seen::Caption(w), "ทะเบียนบุคคล");
  // 00003 is the last stored row, so the window opens showing it.
  EXPECT_EQ(seen::Text(*w.Edit1), "00003");
  EXPECT_EQ(seen::Text(*w.Edit2), "สมศรี");
  // Add, edit, delete and close are available in the normal state. Save (SpeedButton8) only
  // becomes available while adding or editing.
  for (TSpeedButton* button : {w.SpeedButton1, w.SpeedButton3, w.SpeedButton4, w.SpeedButton2}) {
    EXPECT_TRUE(button->Enabled()) << seen::Text(*button);
  }
  EXPECT_FALSE(w.SpeedButton8->Enabled());
  EXPECT_EQ(seen::Text(*w.SpeedButton1), "เ&พิ่ม");
  EXPECT_TRUE(w.Edit2->ReadOnly());
}

// The Enter check passes 00004 because no stored number begins with it.
TEST_F(RegisterWindowTest, AddTypedThroughTheEnterOrderIsStoredAndTheListStandsOnIt) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton1);
  EXPECT_TRUE(seen::HasFocus(*w.Edit1));
  EXPECT_EQ(seen::Text(*w.Edit2), "");
  user::Type("00004");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*w.Edit2));
  user::Type("สมหญิง");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*w.Edit3));
  user::Type("444");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*w.Edit1)) << "Enter in the last box leads back to the first";
  user::Click(*w.SpeedButton8);

  // The new row is expected after the two seeded rows.
  EXPECT_EQ(Stored("h_person"),
            (Rows{{"00001", "สมชาย", "111"}, {"00003", "สมศรี", "333"}, {"00004", "สมหญิง", "444"}}));
  EXPECT_EQ(ListRow(), "00004");
  EXPECT_EQ(w.EditState, "normal");
  EXPECT_TRUE(w.SpeedButton1->Enabled());
  EXPECT_TRUE(w.Edit2->ReadOnly());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(RegisterWindowTest, ANumberThatExistsIsRefusedAtSaveKeepingTheTypedInput) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("00001");  // no Enter: the save must check
  user::Click(*w.Edit2);
  user::Type("ซ้ำ");
  // The answer is queued before the click because the save shows its dialog during the click.
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);

  EXPECT_EQ(Messages(), std::vector<std::string>{kDuplicateNumber});
  EXPECT_EQ(Stored("h_person"), (Rows{{"00001", "สมชาย", "111"}, {"00003", "สมศรี", "333"}}));
  EXPECT_EQ(w.EditState, "add");
  EXPECT_TRUE(w.SpeedButton8->Enabled());
  EXPECT_EQ(seen::Text(*w.Edit2), "ซ้ำ");
  // After the refusal, focus goes back to the key box so the user can change the number.
  EXPECT_TRUE(seen::HasFocus(*w.Edit1));
}

// Store runs after the Enter check has passed 00007, the way another user's insert would. The save
// has to check the number again.
TEST_F(RegisterWindowTest, ANumberStoredByAnotherUserAfterTheEnterCheckIsRefusedAtSave) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("00007");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*w.Edit2)) << "a free number passes the Enter check";
  user::Type("สมปอง");
  Store("h_person", {{"00007", "ผู้อื่น", ""}});
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Messages(), std::vector<std::string>{kDuplicateNumber});
  // The other user's row stays as that user stored it.
  EXPECT_EQ(Stored("h_person").back(), (std::vector<std::string>{"00007", "ผู้อื่น", ""}));
  EXPECT_EQ(w.EditState, "add");
}

// "0000" begins both 00001 and 00003, so the Enter check, which matches a stored number by its
// start, refuses it.
TEST_F(RegisterWindowTest, TheEnterCheckRefusesANumberThatBeginsAStoredOne) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("0000");
  Dialogs().Answer(mrOk);
  user::PressEnter();
  EXPECT_EQ(Messages(), std::vector<std::string>{kDuplicateNumber});
  EXPECT_TRUE(seen::HasFocus(*w.Edit1));
}

// Edit2 is left empty, so the guard fires before anything is written.
TEST_F(RegisterWindowTest, SavingWithoutTheGuardFieldShowsTheWindowsMessageAndWritesNothing) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("00009");
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Messages(), std::vector<std::string>{kNoName});
  EXPECT_TRUE(seen::HasFocus(*w.Edit2));
  EXPECT_EQ(Stored("h_person").size(), 2u);
  EXPECT_EQ(w.EditState, "add");
}

// nbFirst moves the list to 00001. Answering No keeps everything. Answering Yes deletes 00001, and
// the list moves on to 00003, the row that follows it.
TEST_F(RegisterWindowTest, DeleteAnsweredNoChangesNothingAndYesDeletesTheShownRow) {
  TPersonRegister& w = Open();
  user::ClickButton(*w.DBNavigator1, nbFirst);
  EXPECT_EQ(seen::Text(*w.Edit1), "00001");
  Dialogs().Answer(mrNo);
  user::Click(*w.SpeedButton4);
  EXPECT_EQ(Stored("h_person").size(), 2u);
  EXPECT_EQ(ListRow(), "00001");

  Dialogs().Answer(mrYes);
  user::Click(*w.SpeedButton4);
  EXPECT_EQ(Stored("h_person"), (Rows{{"00003", "สมศรี", "333"}}));
  EXPECT_EQ(ListRow(), "00003");
  EXPECT_EQ(seen::Text(*w.Edit2), "สมศรี");
  // Two dialogs are expected, one confirmation for each click, because the Yes delete shows
  // nothing else.
  ASSERT_EQ(Dialogs().Transcript().size(), 2u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, kConfirmDelete);
  EXPECT_EQ(Dialogs().Transcript()[0].type, mtConfirmation);
}

// The other user deletes 00003, the row the window is showing. The window still asks for
// confirmation, then reports that the row was not found and reads the list again, where 00001 is
// the only row left.
TEST_F(RegisterWindowTest, ADeleteOfARowAnotherUserDeletedIsReported) {
  TPersonRegister& w = Open();
  TVTRTable& other = OtherUser("h_person");
  other.Open();
  other.Last();
  other.Delete();
  other.Close();
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton4);
  EXPECT_EQ(Messages(), (std::vector<std::string>{kConfirmDelete, kRowNotFound}));
  EXPECT_EQ(ListRow(), "00001");
  EXPECT_EQ(seen::Text(*w.Edit1), "00001");
}

// The edit is on 00003. The other user then stores 00000 before it and 00002 between the seeded
// rows, so the edited row's place in the list changes; after the save the list has to stand on
// 00003 again.
TEST_F(RegisterWindowTest, AnEditSavedAfterOthersInsertedRowsReturnsToTheEditedRow) {
  TPersonRegister& w = Open();
  user::ClickButton(*w.DBNavigator1, nbFirst);
  user::ClickButton(*w.DBNavigator1, nbNext);
  EXPECT_EQ(seen::Text(*w.Edit1), "00003");
  user::Click(*w.SpeedButton3);
  EXPECT_TRUE(seen::HasFocus(*w.Edit2));
  EXPECT_TRUE(w.Edit1->ReadOnly()) << "the key of an edited row stays";
  user::Type("ใหม่");
  Store("h_person", {{"00000", "ก่อน", ""}, {"00002", "กลาง", ""}});
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(ListRow(), "00003");
  const Rows stored = Stored("h_person");
  // Typing appends to the name already in Edit2, so the stored name becomes the old name followed
  // by the typed text.
  EXPECT_NE(std::find(stored.begin(), stored.end(), std::vector<std::string>{"00003", "สมศรีใหม่", "333"}),
            stored.end());
  EXPECT_TRUE(Messages().empty());
}

// The window edits 00003, the last row. Meanwhile 00003 is deleted and 00004 is stored. The save
// reports the deletion, ends the edit and reads the list again. The list then ends at 00004, which
// the window shows.
TEST_F(RegisterWindowTest, AnEditOfARowAnotherUserDeletedIsReportedEndsAndShowsTheRowsStoredNow) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton3);
  user::Type("ใหม่");
  TVTRTable& other = OtherUser("h_person");
  other.Open();
  other.Last();
  other.Delete();
  other.Close();
  Store("h_person", {{"00004", "สมหญิง", "444"}});
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kRecordDeletedMessage)});
  EXPECT_EQ(w.EditState, "normal");
  EXPECT_FALSE(w.SpeedButton8->Enabled());
  EXPECT_TRUE(w.SpeedButton3->Enabled());
  EXPECT_TRUE(w.Edit2->ReadOnly());
  EXPECT_EQ(ListRow(), "00004") << "the list was read anew";
  EXPECT_EQ(seen::Text(*w.Edit1), "00004");
  EXPECT_EQ(seen::Text(*w.Edit2), "สมหญิง");
  EXPECT_EQ(Stored("h_person"), (Rows{{"00001", "สมชาย", "111"}, {"00004", "สมหญิง", "444"}}));
}

// Cancel drops the typed number and shows 00003 again, the row the list stood on before the add.
TEST_F(RegisterWindowTest, CancelDuringAddShowsTheCurrentRowAgain) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("00005");
  user::Click(*w.SpeedButton6);
  EXPECT_EQ(seen::Text(*w.Edit1), "00003");
  EXPECT_EQ(seen::Text(*w.Edit2), "สมศรี");
  EXPECT_EQ(w.EditState, "normal");
  EXPECT_TRUE(w.Edit1->ReadOnly());
  EXPECT_EQ(Stored("h_person").size(), 2u);
}

// Deactivating and activating the window again must not reset the boxes or the add state; the save
// afterwards writes what was typed before the switch.
TEST_F(RegisterWindowTest, SwitchingToAnotherWindowAndBackDuringAddKeepsTheTypedName) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("00005");
  user::PressEnter();
  user::Type("สมหมาย");
  auto* other = FormsApplication().CreateForm<OtherWindow>();
  user::ProcessEvents();
  SwitchTo(*other);
  SwitchTo(w);
  EXPECT_EQ(seen::Text(*w.Edit2), "สมหมาย");
  EXPECT_EQ(w.EditState, "add");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Stored("h_person").back(), (std::vector<std::string>{"00005", "สมหมาย", ""}));
}

// SpeedButton2 closes the window. Processing events lets the close free it, so no window of this
// type remains.
TEST_F(RegisterWindowTest, ClosingTheWindowFreesItAndItsConnection) {
  TPersonRegister& w = Open();
  user::Click(*w.SpeedButton2);
  user::ProcessEvents();
  EXPECT_EQ(FormsApplication().Newest<TPersonRegister>(), nullptr);
}

// A window whose list is a dataset in memory, as a read-only result whose
// bookmarks are positions in the rows of its last run.
class InMemoryListTest : public RegisterWindowTest {
 protected:
  // Builds three rows, 00001, 00003 and 00004, with no telephone, then closes the dataset so the
  // window opens it itself. people_ owns the dataset, which has no owner. The window owns the
  // ArrayRows; rows_ only points to it so the test can set before_update.
  TPersonRegister& OpenOverMemory() {
    auto* people = new TArrayDataSet(nullptr, {{"per_no", ftString, 5}, {"per_name", ftString, 40},
                                              {"per_tel", ftString, 20}});
    people_.reset(people);
    people->Open();
    for (const auto& [no, name] : {std::pair{"00001", "สมชาย"}, {"00003", "สมศรี"}, {"00004", "มานี"}}) {
      people->Append();
      people->FieldByName("per_no")->SetAsString(no);
      people->FieldByName("per_name")->SetAsString(name);
      people->Post();
    }
    people->Close();
    auto rows = std::make_unique<ArrayRows>(*people);
    rows_ = rows.get();
    window_ = FormsApplication().CreateForm<TPersonRegister>(people, std::move(rows));
    user::ProcessEvents();
    return *window_;
  }

  std::unique_ptr<TArrayDataSet> people_;
  ArrayRows* rows_ = nullptr;
};

// The window opens on 00004, and nbPrior moves it to 00003. Before the write, 00000 is inserted at
// the front and the positions are renumbered. 00003 is now the third row instead of the second, so
// returning to the old second position would find 00001. The window has to find the row by its
// key.
TEST_F(InMemoryListTest, AnEditSavedAfterTheListWasRunAgainReturnsToTheEditedRowByItsKey) {
  TPersonRegister& w = OpenOverMemory();
  user::ClickButton(*w.DBNavigator1, nbPrior);
  EXPECT_EQ(seen::Text(*w.Edit1), "00003");
  user::Click(*w.SpeedButton3);
  user::Type("ใหม่");
  rows_->before_update = [this] {
    people_->First();
    people_->Insert();
    people_->FieldByName("per_no")->SetAsString("00000");
    people_->Post();
    people_->Renumber();
  };
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(ListRow(), "00003");
  EXPECT_EQ(seen::Text(*w.Edit2), "สมศรีใหม่");
}

// The search panel works on the same in-memory list.
TEST_F(InMemoryListTest, TheSearchPanelFindsByTheStartOfTheNumberOrTheName) {
  TPersonRegister& w = OpenOverMemory();
  TRegisterSearchPanel& search = *w.Panel3;
  EXPECT_FALSE(seen::Visible(search));
  user::Click(*w.BitBtn1);
  EXPECT_TRUE(seen::Visible(search));
  EXPECT_TRUE(seen::HasFocus(*search.Edit1));
  // The label text follows the radio group: one text for search by number, another for search by
  // name.
  EXPECT_EQ(seen::Text(*search.Label45), "รหัสที่ต้องการค้นหา");
  user::Type("00001");
  user::PressEnter();
  EXPECT_EQ(ListRow(), "00001");
  EXPECT_TRUE(seen::HasFocus(*search.Button1));

  user::ClickItem(*search.RadioGroup1, 1);
  EXPECT_EQ(seen::Text(*search.Label45), "ชื่อที่ต้องการค้นหา");
  EXPECT_TRUE(seen::HasFocus(*search.Edit1));
  // The box is cleared before each search because typing appends to what it holds.
  search.Edit1->Clear();
  user::Type("สมศ");
  user::PressEnter();
  EXPECT_EQ(ListRow(), "00003");

  user::Click(*search.Edit1);
  search.Edit1->Clear();
  user::Type("ไม่มี");
  Dialogs().Answer(mrOk);
  user::PressEnter();
  EXPECT_EQ(ListRow(), "00003") << "a search that finds nothing leaves the row";
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, kRowNotFound);

  // Row 2 of the grid is 00004. Clicking it copies that row's name into the search box and also
  // moves the list to it.
  user::ClickCell(*search.DBGrid1, 2, 0);
  EXPECT_EQ(seen::Text(*search.Edit1), "มานี") << "a click on a row copies its name";

  // Closing the panel leaves the window on the row the grid click chose, in its normal state.
  user::Click(*search.Button1);
  EXPECT_FALSE(seen::Visible(search));
  EXPECT_EQ(seen::Text(*w.Edit1), "00004");
  EXPECT_TRUE(w.SpeedButton1->Enabled());
}

}  // namespace
