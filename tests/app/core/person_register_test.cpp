// The monks and staff register over a fresh temple database, driven as a user drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/RegisterSearchPanel.h"
#include "app/core/Ref_Person.h"
#include "app/core/ThaiDateText.h"
#include "tests/app/core/support/TempleWindowTest.h"
#include "tests/platform/ui/support/Seen.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

class PersonRegister : public TempleWindowTest {
 protected:
  TRef_Person& Open() {
    auto* window = FormsApplication().CreateForm<TRef_Person>();
    user::ProcessEvents();
    return *window;
  }

  // Number, name, birth date as stored, salary and picture name, in that order; the checks by
  // index below ([3] is salary, [4] is picture) depend on it.
  Rows StoredPersons() { return Stored("h_person", {"per_no", "per_name", "per_birth", "per_salary", "per_pict"}); }

  // The folder of pictures with a decodable placeholder and the named files.
  void PictureFolder(const std::vector<std::string>& pictures) {
    // Pictures live in person_pict under the scratch folder. A photo that cannot be written fails
    // the test and ends the helper there.
    const fs::path folder = folder_.Path() / "person_pict";
    fs::create_directories(folder);
    for (const std::string& name : pictures) ASSERT_TRUE(user::SavePhoto((folder / name).string()));
  }
};

TEST_F(PersonRegister, TheSearchOpensOnTheNameAndTabStopsOnThatChoice) {
  TRef_Person& w = Open();
  user::Click(*w.BitBtn1);
  // The search panel opens with focus on its edit box and the second choice selected.
  ASSERT_TRUE(seen::HasFocus(*w.Panel3->Edit1));
  ASSERT_EQ(w.Panel3->RadioGroup1->ItemIndex(), 1);
  // Starting from the edit box, Tab or Shift+Tab is pressed up to eight times until focus lands on
  // a choice. Whichever way round, the choice reached must be the name one.
  for (const bool backward : {true, false}) {
    SCOPED_TRACE(backward ? "Shift+Tab" : "Tab");
    w.Panel3->Edit1->SetFocus();
    std::string choice;
    for (int press = 0; press < 8 && choice.empty(); ++press) {
      backward ? user::PressShiftTab() : user::PressTab();
      choice = seen::FocusedChoice(*w.Panel3->RadioGroup1);
    }
    EXPECT_EQ(choice, "ชื่อ") << "Tab never reached the search choice, or reached the other one";
  }
}

TEST_F(PersonRegister, ANewPersonIsStoredWithTheGregorianBirthDateAndTheListStandsOnIt) {
  AddSampleRows();
  TRef_Person& w = Open();
  user::Click(*w.SpeedButton1);
  // A new record puts focus on the number, shows a salary of 0 and leaves the birth date empty.
  EXPECT_TRUE(seen::HasFocus(*w.Edit2));
  EXPECT_EQ(seen::Text(*w.Edit15), "0");
  EXPECT_EQ(seen::Text(*w.Edit19), "");
  user::Type("P001");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*w.Edit3));
  user::Type("พระสมชาย");
  // The date is given in the Thai era and stored in the Gregorian one: 2513 minus 543 is 1970. The
  // box keeps showing the Thai year.
  w.Edit19->SetText("05/03/2513");
  w.Edit15->SetText("12500");
  user::Click(*w.SpeedButton8);
  EXPECT_TRUE(Dialogs().Transcript().empty());
  // Only the last stored row is compared, because the sample rows were stored before it.
  EXPECT_EQ(StoredPersons().back(), (std::vector<std::string>{"P001", "พระสมชาย", "05/03/1970", "12500", ""}));
  EXPECT_EQ(seen::Text(*w.Edit2), "P001");
  EXPECT_EQ(seen::Text(*w.Edit19), "05/03/2513");
  EXPECT_EQ(w.EditState, "normal");
}

TEST_F(PersonRegister, ABirthDateThatIsNoDateStopsTheSaveBeforeAnythingIsStored) {
  TRef_Person& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("P002");
  // 31 February exists in no year, so the save stops with one box. Nothing is stored, the window
  // stays in add state and focus goes back to the date box.
  w.Edit19->SetText("31/02/2513");
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, kWrongDateMessage);
  EXPECT_TRUE(StoredPersons().empty());
  EXPECT_EQ(w.EditState, "add");
  EXPECT_TRUE(seen::HasFocus(*w.Edit19));
}

TEST_F(PersonRegister, ABirthDateLeftBlankStoresNoDateAndShowsAnEmptyBoxThatTypedDigitsFill) {
  TRef_Person& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("P004");
  user::PressEnter();
  user::Type("สามเณรน้อย");
  user::Click(*w.SpeedButton8);
  EXPECT_TRUE(Dialogs().Transcript().empty());
  // A blank date is stored empty, and the salary keeps the 0 a new record starts with.
  EXPECT_EQ(StoredPersons(), (Rows{{"P004", "สามเณรน้อย", "", "0", ""}}));
  EXPECT_EQ(seen::Text(*w.Edit19), "");

  // The date given later, by keyboard: Enter from the name to the birth date.
  user::Click(*w.SpeedButton3);
  for (int i = 0; i < 3; ++i) user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(*w.Edit19));
  user::Type("05/03/2513");
  user::Click(*w.SpeedButton8);
  EXPECT_TRUE(Dialogs().Transcript().empty());
  // Digits typed into the date box convert just as set text does: 05/03/2513 is stored as
  // 05/03/1970.
  EXPECT_EQ(StoredPersons(), (Rows{{"P004", "สามเณรน้อย", "05/03/1970", "0", ""}}));
  EXPECT_EQ(seen::Text(*w.Edit19), "05/03/2513");
}

TEST_F(PersonRegister, ASalaryThatIsNoNumberIsToldByItsBoxAndABlankOneIsStoredEmpty) {
  TRef_Person& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("P003");
  user::PressEnter();
  user::Type("พระสมชาย");
  // The click and SelectAll replace the 0 the salary box starts with.
  user::Click(*w.Edit15);
  w.Edit15->SelectAll();
  user::Type("หนึ่งหมื่น");
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Dialogs().Transcript().back().text, "กรุณาใส่ตัวเลขในช่อง เงินเดือน");
  EXPECT_EQ(w.EditState, "add");
  EXPECT_TRUE(StoredPersons().empty());
  w.Edit15->SelectAll();
  user::Type(" ");
  // No answer is queued here because a blank salary raises no box. It is stored empty, not as 0.
  user::Click(*w.SpeedButton8);
  ASSERT_EQ(StoredPersons().size(), 1u);
  EXPECT_EQ(StoredPersons()[0][3], "");
}

TEST_F(PersonRegister, ANumberThatBeginsAStoredOneIsRefusedAtEnter) {
  Store({{"h_person", {{"per_no", "123"}, {"per_name", "นายหนึ่ง"}}}});
  TRef_Person& w = Open();
  user::Click(*w.SpeedButton1);
  // 12 is the start of the stored 123, and Enter in the number box refuses it before any save,
  // putting focus back on that box.
  user::Type("12");
  Dialogs().Answer(mrOk);
  user::PressEnter();
  ASSERT_EQ(Dialogs().Transcript().size(), 1u);
  EXPECT_EQ(Dialogs().Transcript()[0].text, "รหัสข้อมูลซ้ำ ...");
  EXPECT_TRUE(seen::HasFocus(*w.Edit2));
}

TEST_F(PersonRegister, AnEditKeepsTheNumberAndChangesOnlyTheEditedRow) {
  AddSampleRows();
  TRef_Person& w = Open();
  const Rows before = StoredPersons();
  user::Click(*w.SpeedButton3);
  EXPECT_TRUE(w.Edit2->ReadOnly());
  EXPECT_TRUE(seen::HasFocus(*w.Edit3));
  w.Edit3->SetText("นางมาลี ศรีสุข");
  user::Click(*w.SpeedButton8);
  Rows expected = before;
  // The window opens on the second sample row, so only that row's name changes in the expected
  // rows.
  expected[1][1] = "นางมาลี ศรีสุข";
  EXPECT_EQ(StoredPersons(), expected);
  EXPECT_TRUE(Dialogs().Transcript().empty());
}

TEST_F(PersonRegister, ThePickerListsJpegFilesInAnyCaseAndItsChoiceIsStored) {
  PictureFolder({"temp.jpg", "a.jpg", "B.JPG"});
  // A png file in the same folder must not be listed.
  std::ofstream(folder_.Path() / "person_pict" / "c.png") << "png";
  Store({{"h_person", {{"per_no", "P1"}, {"per_name", "นายหนึ่ง"}, {"per_pict", "a.jpg"}}}});
  TRef_Person& w = Open();
  EXPECT_EQ(seen::Text(*w.Label30), "a.jpg");
  user::Click(*w.SpeedButton3);
  user::Click(*w.SpeedButton5);
  EXPECT_FALSE(seen::Visible(*w.SpeedButton8)) << "the button bar is hidden in the picker";
  // Only .jpg files are listed, in any letter case, and the order ignores case: a, then B, then
  // temp.
  EXPECT_EQ(w.FileListBox1->Items(), (std::vector<std::string>{"a.jpg", "B.JPG", "temp.jpg"}));
  // Clicking a file previews it in Image2 before it is chosen. Button16 cancels the pick, Button17
  // takes it, and only Button17 changes the label.
  user::ClickFile(*w.FileListBox1, "B.JPG");
  EXPECT_FALSE(w.Image2->Picture().Empty());
  user::Click(*w.Button16);
  EXPECT_EQ(seen::Text(*w.Label30), "a.jpg") << "cancel keeps the earlier name";
  user::Click(*w.SpeedButton5);
  user::ClickFile(*w.FileListBox1, "B.JPG");
  user::Click(*w.Button17);
  EXPECT_TRUE(seen::Visible(*w.SpeedButton8));
  EXPECT_EQ(seen::Text(*w.Label30), "B.JPG");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(StoredPersons()[0][4], "B.JPG");
}

TEST_F(PersonRegister, APictureWhoseNameIsLongerThanTheColumnIsRefusedAtThePickAndThePersonKeepsItsPicture) {
  // per_pict holds 17 characters; a Thai name counts one a character.
  const std::string too_long = "IMG_20261215_123456.jpg";
  const std::vector<std::string> fitting{"IMG_1215_1234.jpg", "รูปหลวงพ่อ.jpg"};
  PictureFolder({"temp.jpg", "a.jpg", too_long, fitting[0], fitting[1]});
  Store({{"h_person", {{"per_no", "P1"}, {"per_name", "นายหนึ่ง"}, {"per_pict", "a.jpg"}}}});
  TRef_Person& w = Open();
  user::Click(*w.SpeedButton3);
  user::Click(*w.SpeedButton5);
  user::ClickFile(*w.FileListBox1, too_long);
  Dialogs().Answer(mrOk);
  // Button17 refuses the long pick with one box, leaving the picker open and the button bar
  // hidden.
  user::Click(*w.Button17);
  const std::vector<std::string> told{
      "ชื่อไฟล์รูปยาวเกินไป ชื่อไฟล์ต้องไม่เกิน 17 ตัวอักษร (รวม .jpg) กรุณาเปลี่ยนชื่อไฟล์ให้สั้นลง แล้วเลือกรูปใหม่"};
  EXPECT_EQ(Shown(), told);
  EXPECT_TRUE(seen::Visible(*w.FileListBox1)) << "the picker stays open for another file";
  EXPECT_FALSE(seen::Visible(*w.SpeedButton8));
  // Cancelling keeps a.jpg and its picture, and the save after it stores a.jpg unchanged.
  user::Click(*w.Button16);
  EXPECT_EQ(seen::Text(*w.Label30), "a.jpg");
  EXPECT_FALSE(w.Image1->Picture().Empty());
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(StoredPersons()[0][4], "a.jpg");
  EXPECT_EQ(w.EditState, "normal");

  // Each fitting name is picked, saved and read back; Shown() still holding only the earlier box
  // proves that none of them raised one.
  for (const std::string& name : fitting) {
    SCOPED_TRACE(name);
    user::Click(*w.SpeedButton3);
    user::Click(*w.SpeedButton5);
    user::ClickFile(*w.FileListBox1, name);
    user::Click(*w.Button17);
    EXPECT_EQ(seen::Text(*w.Label30), name);
    user::Click(*w.SpeedButton8);
    EXPECT_EQ(StoredPersons()[0][4], name);
  }
  EXPECT_EQ(Shown(), told) << "a name the column holds is taken without a word";
}

TEST_F(PersonRegister, AMissingPictureShowsThePlaceholderAndANewPersonGetsNoPicture) {
  // Only the placeholder exists: P1 names a missing file and P2 names none. The window opens on
  // P2, so the label is blank.
  PictureFolder({"temp.jpg"});
  Store({{"h_person", {{"per_no", "P1"}, {"per_name", "นายหนึ่ง"}, {"per_pict", "gone.jpg"}}},
         {"h_person", {{"per_no", "P2"}, {"per_name", "นายสอง"}}}});
  TRef_Person& w = Open();
  EXPECT_EQ(seen::Text(*w.Label30), "") << "a row without a picture shows none";
  EXPECT_TRUE(w.Image1->Picture().Empty());
  user::ClickButton(*w.DBNavigator1, nbFirst);
  // For P1 the label shows the not-found text and Image1 shows the placeholder.
  EXPECT_EQ(seen::Text(*w.Label30), "ไม่พบรูป ...");
  EXPECT_FALSE(w.Image1->Picture().Empty()) << "the placeholder";
  user::ClickButton(*w.DBNavigator1, nbLast);
  EXPECT_TRUE(w.Image1->Picture().Empty()) << "the picture of the row shown before is gone";
  user::ClickButton(*w.DBNavigator1, nbFirst);

  // An edit of that row keeps its picture name: the message is not a name.
  user::Click(*w.SpeedButton3);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(StoredPersons()[0][4], "gone.jpg");

  // A new person starts with an empty label, even when coming from the row that shows the message.
  user::Click(*w.SpeedButton1);
  EXPECT_EQ(seen::Text(*w.Label30), "");
  user::Type("P3");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(StoredPersons().back()[4], "") << "a new person saved without the picker has no picture";
}

TEST_F(PersonRegister, TheShownPersonsEducationAndPositionsAreReadOnAPageTheUserDoesNotSee) {
  AddSampleRows();
  Store({{"education", {{"edu_no", "E1"}, {"edu_type", "0"}, {"per_no", kSampleStaffNo}}},
         {"education", {{"edu_no", "E2"}, {"edu_type", "1"}, {"per_no", kSampleStaffNo}}},
         {"education", {{"edu_no", "E3"}, {"edu_type", "0"}, {"per_no", "ST00000002"}}},
         {"position", {{"posi_no", "P1"}, {"per_no", "ST00000002"}}}});
  TRef_Person& w = Open();
  // q_edu and q_posi follow the shown row, and RadioGroup2's index chooses the education type even
  // though the group is hidden.
  EXPECT_FALSE(seen::Visible(*w.RadioGroup2));
  // Reads one column across every row of a dataset, moving its cursor from the first row to the
  // end.
  const auto column = [](TDataSet& rows, const char* name) {
    std::vector<std::string> values;
    for (rows.First(); !rows.Eof(); rows.Next()) values.push_back(rows.FieldByName(name)->AsString());
    return values;
  };
  // The window opens on ST00000002 with index 0, which gives E3 and P1.
  EXPECT_EQ(column(*w.q_edu, "edu_no"), (std::vector<std::string>{"E3"}));
  EXPECT_EQ(column(*w.q_posi, "posi_no"), (std::vector<std::string>{"P1"}));

  // With index 1 and the first row, the sample staff, only E2 has type 1, and that person holds no
  // position.
  w.RadioGroup2->SetItemIndex(1);
  user::ClickButton(*w.DBNavigator1, nbFirst);
  EXPECT_EQ(column(*w.q_edu, "edu_no"), (std::vector<std::string>{"E2"}));
  EXPECT_TRUE(column(*w.q_posi, "posi_no").empty());
}

}  // namespace
