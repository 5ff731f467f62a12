#pragma once
// Window tests on a fresh temple database file: the program's main window to
// open register windows under, another user's connection that stores,
// changes and reads rows of the file's tables meanwhile, and the member
// registers' Alt key that both layouts of the keyboard share.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/Ref_Member.h"
#include "engine/access/Database.h"
#include "engine/access/Table.h"
#include "platform/db/DB.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormsApplication.h"
#include "tests/app/core/support/MdiFrame.h"
#include "tests/app/core/support/OtherUser.h"
#include "tests/app/core/support/TempleDatabaseTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

class TempleWindowTest : public TempleDatabaseTest {
 protected:
  void SetUp() override {
    TempleDatabaseTest::SetUp();
    MdiFrame::Open();
  }
  void TearDown() override {
    Application().DestroyComponents();
    user::ProcessEvents();
    other_user_.Disconnect();
    TempleDatabaseTest::TearDown();
  }

  // A table component of another user's connection to the file.
  TVTRTable& OtherUser(const std::string& table_name) { return other_user_.Table(database_file_.string(), table_name); }

  // Runs one SQL text on another user's connection (OtherUserConnection::Run).
  int RunAsOtherUser(const std::string& statement) {
    return other_user_.Run(database_file_.string(), statement);
  }

  // The named columns of the stored rows, as text, in storage order.
  // Every column where none are named.
  std::vector<std::vector<std::string>> Stored(const std::string& table_name,
                                               const std::vector<std::string>& columns = {}) {
    return StoredRows(OtherUser(table_name), columns);
  }

  void Store(const std::vector<TableRow>& rows) { AppendRows(database_file_, rows); }

  // The texts of the dialogs shown so far.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const DialogRecord& record : Dialogs().Transcript()) texts.push_back(record.text);
    return texts;
  }

  // Alt with the key of R in a member register (`table` its rows) that shows
  // its one row: under the US layout it refreshes the list ("&Refresh"), which
  // then shows the name another user gave the row meanwhile; under the Thai
  // layout the key types พ and adds a row ("เ&พิ่ม").
  void ExpectAltROfEachLayoutPressesItsOwnButton(TRef_Member& w, const std::string& table) {
    TVTRTable& rows = OtherUser(table);
    rows.Open();
    rows.Edit();
    rows.FieldByName("mem_name")->SetAsString("นายเปลี่ยนชื่อ");
    rows.Post();
    rows.Close();
    ASSERT_NE(seen::Text(*w.Edit3), "นายเปลี่ยนชื่อ");
    user::PressAltWithKeyOf('r', "r");
    EXPECT_EQ(seen::Text(*w.Edit3), "นายเปลี่ยนชื่อ");
    EXPECT_EQ(w.EditState, "normal");
    user::PressAltWithKeyOf('r', "พ");
    EXPECT_EQ(w.EditState, "add");
  }

  // The temple's address as the envelopes print it as the sender, with blanks
  // around the name and a blank second address line.
  void StoreTempleAddress() {
    TVTRTable& office = OtherUser("tresksys");
    office.Open();
    office.Edit();
    for (const auto& [column, value] : {std::pair{"of_name", " วัดป่า "}, std::pair{"of_add1", "1 ถนนวัด"},
                                        std::pair{"of_add2", " "}, std::pair{"of_add4", "เชียงใหม่"},
                                        std::pair{"of_zip", "50000"}})
      office.FieldByName(column)->SetAsString(value);
    office.Post();
    office.Close();
  }

 private:
  OtherUserConnection other_user_{"d_other_user"};
};
