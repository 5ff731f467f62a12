// The donation purpose and name title registers over a fresh temple database,
// driven as a user drives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/RegisterSearchPanel.h"
#include "app/donation/Ref_Attn.h"
#include "app/donation/Ref_Donate.h"
#include "tests/app/donation/support/DonationRegisterTest.h"

namespace {

// Only number, name and cut_stock "N" are set, so the two purposes seeded in SetUp differ only in
// number and name.
TableRow Purpose(const std::string& number, const std::string& name) {
  return {"m_donate", {{"accessory_no", number}, {"accessory_name", name}, {"cut_stock", "N"}}};
}

class PurposeRegister : public DonationRegisterTest {
 protected:
  // Every StoredPurposes comparison below starts from these two rows, 00101 then 00102, in this
  // stored order.
  void SetUp() override {
    DonationRegisterTest::SetUp();
    Store({Purpose("00101", "บำรุงวัด"), Purpose("00102", "ค่าน้ำค่าไฟ")});
  }

  // Processing events lets the window finish showing and loading its first record before a test
  // acts on it.
  TRef_Donate& Open() {
    auto* window = FormsApplication().CreateForm<TRef_Donate>();
    user::ProcessEvents();
    return *window;
  }

  Rows StoredPurposes() { return Stored("m_donate", {"accessory_no", "accessory_name"}); }

  // Edits the purpose shown: the number replaced by `number`, then save.
  void Renumber(TRef_Donate& w, const std::string& number) {
    user::Click(*w.SpeedButton3);
    // Clearing first makes the typed text the whole number rather than an addition to the one
    // shown.
    w.Edit2->Clear();
    user::Click(*w.Edit2);
    user::Type(number);
    user::Click(*w.SpeedButton8);
  }
};

TEST_F(PurposeRegister, ANewPurposeWithAStoredNumberIsRefusedAndNothingIsWritten) {
  TRef_Donate& w = Open();
  EXPECT_EQ(seen::Caption(w), " ทะเบียนวัตถุประสงค์การบริจาค");
  user::Click(*w.SpeedButton1);
  EXPECT_TRUE(seen::HasFocus(*w.Edit2));
  user::Type("00101");
  user::Click(*w.Edit3);
  user::Type("ซ้ำ");
  // The answer is queued before the click because the message appears during the save.
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Shown(), std::vector<std::string>{"รหัสข้อมูลซ้ำ ..."});
  // A refused save writes nothing and leaves the add open with the focus on the number, ready for
  // another try.
  EXPECT_EQ(StoredPurposes(), (Rows{{"00101", "บำรุงวัด"}, {"00102", "ค่าน้ำค่าไฟ"}}));
  EXPECT_EQ(w.EditState, "add");
  EXPECT_TRUE(seen::HasFocus(*w.Edit2));
}

TEST_F(PurposeRegister, AnEditMayRenameAPurposeButNotToTheNumberOfAnother) {
  TRef_Donate& w = Open();
  user::ClickButton(*w.DBNavigator1, nbFirst);
  EXPECT_EQ(seen::Text(*w.Edit3), "บำรุงวัด");
  Dialogs().Answer(mrOk);
  // 00102 belongs to the other purpose, so this save is refused and the window stays in edit.
  Renumber(w, "00102");
  EXPECT_EQ(Shown(), std::vector<std::string>{"รหัสข้อมูลซ้ำ ..."});
  EXPECT_EQ(w.EditState, "edit");
  EXPECT_EQ(StoredPurposes(), (Rows{{"00101", "บำรุงวัด"}, {"00102", "ค่าน้ำค่าไฟ"}}));
  // Clicked before the second Renumber, which starts again from SpeedButton3 on the same record.
  user::Click(*w.SpeedButton6);

  Renumber(w, "00109");
  EXPECT_EQ(w.EditState, "normal");
  // A free number is saved over the shown row: 00101 becomes 00109 in its place and 00102 is
  // untouched.
  EXPECT_EQ(StoredPurposes(), (Rows{{"00109", "บำรุงวัด"}, {"00102", "ค่าน้ำค่าไฟ"}}));
}

TEST_F(PurposeRegister, EachAltLetterActsOnItsOwnButtonAndNoneTypesIntoABox) {
  TRef_Donate& w = Open();
  const std::string name = seen::Text(*w.Edit3);
  // Each press names the Latin key and the Thai character on that key; this one starts an edit and
  // focuses the name box.
  user::PressAltWithKeyOf('d', "ก");
  ASSERT_EQ(w.EditState, "edit");
  ASSERT_TRUE(seen::HasFocus(*w.Edit3));
  // The add and quit buttons are off while editing: their letters type nothing.
  user::PressAltWithKeyOf('r', "พ");
  user::PressAltWithKeyOf(']', "ล");
  EXPECT_EQ(seen::Text(*w.Edit3), name);
  // With nothing changed, this letter ends the edit and both stored rows stay as they were.
  user::PressAltWithKeyOf('m', "ท");
  EXPECT_EQ(w.EditState, "normal");
  EXPECT_EQ(StoredPurposes(), (Rows{{"00101", "บำรุงวัด"}, {"00102", "ค่าน้ำค่าไฟ"}}));
  // ล is the quit button's letter alone: it closes the window and asks nothing.
  user::PressAltWithKeyOf(']', "ล");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(FormsApplication().Newest<TRef_Donate>(), nullptr);
  EXPECT_EQ(StoredPurposes(), (Rows{{"00101", "บำรุงวัด"}, {"00102", "ค่าน้ำค่าไฟ"}}));
}

TEST_F(PurposeRegister, EverySaveWritesThePurposeConstants) {
  // A purpose with every constant column filled, a ticked cut_stock and a VAT that is not a
  // number.
  Store({{"m_donate",
          {{"accessory_no", "00200"},
           {"accessory_name", "กฐิน"},
           {"accessory_type", "1"},
           {"qty", "5"},
           {"b_price", "7"},
           {"price_1", "100"},
           {"price_2", "10"},
           {"price_5", "50"},
           {"cut_stock", "Y"},
           {"fg_vat", "x"}}}});
  TRef_Donate& w = Open();
  EXPECT_EQ(seen::Text(*w.Edit3), "กฐิน");
  EXPECT_EQ(seen::Text(*w.Edit6), "100");
  EXPECT_EQ(seen::Text(*w.Edit11), "0") << "a stored VAT that is no number";
  EXPECT_TRUE(w.CheckBox1->Checked());
  user::Click(*w.SpeedButton3);
  user::Click(*w.CheckBox1);
  user::Click(*w.SpeedButton8);
  // The edited row is the last one stored. The save keeps the number and price_1 but writes type
  // 2, quantity and buying price 0 and blank prices 2 to 5. It also writes cut_stock "N" from the
  // unticked box.
  EXPECT_EQ(Stored("m_donate", {"accessory_no", "accessory_type", "qty", "b_price", "price_1", "price_2", "price_3",
                                "price_4", "price_5", "cut_stock"})
                .back(),
            (std::vector<std::string>{"00200", "2", "0", "0", "100", "", "", "", "", "N"}));
}

TEST_F(PurposeRegister, APriceThatIsNoNumberOrBlankIsToldByItsBox) {
  TRef_Donate& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("00201");
  user::PressEnter();
  user::Type("ค่าดอกไม้");
  // A word and a lone space are refused alike, each time with the add kept open.
  for (const char* price : {"abc", " "}) {
    user::Click(*w.Edit6);
    // Selecting all makes the typed price replace the previous one.
    w.Edit6->SelectAll();
    user::Type(price);
    Dialogs().Answer(mrOk);
    user::Click(*w.SpeedButton8);
    EXPECT_EQ(Shown().back(), "กรุณาใส่ตัวเลขในช่อง ราคา") << price;
    EXPECT_EQ(w.EditState, "add");
  }
  EXPECT_EQ(StoredPurposes(), (Rows{{"00101", "บำรุงวัด"}, {"00102", "ค่าน้ำค่าไฟ"}}));
}

TEST_F(PurposeRegister, SwitchingToAnotherWindowAndBackKeepsAnAddAndItsTexts) {
  TRef_Donate& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("00300");
  user::PressEnter();
  user::Type("สร้างศาลา");
  // A second register window takes the activation and gives it back, as when a user switches
  // windows.
  TRef_Attn& other = *FormsApplication().CreateForm<TRef_Attn>();
  user::ProcessEvents();
  user::ActivateWindow(other);
  user::ActivateWindow(w);
  EXPECT_EQ(w.EditState, "add");
  EXPECT_EQ(seen::Text(*w.Edit3), "สร้างศาลา");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(StoredPurposes().back(), (std::vector<std::string>{"00300", "สร้างศาลา"}));
}

TEST_F(PurposeRegister, TheSearchOpensOnTheNumberEachTimeAndAMissLeadsOnToTheZone) {
  TRef_Donate& w = Open();
  TRegisterSearchPanel& search = *w.Panel3;
  // BitBtn1 opens the search panel; item 1 searches by name, and Enter moves on to the find
  // button.
  user::Click(*w.BitBtn1);
  user::ClickItem(*search.RadioGroup1, 1);
  user::Type("ค่าน้ำ");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*search.Button1));
  user::Click(*search.Button1);
  EXPECT_EQ(seen::Text(*w.Edit3), "ค่าน้ำค่าไฟ");

  user::Click(*w.BitBtn1);
  EXPECT_EQ(search.RadioGroup1->ItemIndex(), 0) << "opened on the number again";
  user::Type("001");
  user::PressEnter();
  // "001" begins both numbers, and 00101, the first, is shown.
  EXPECT_EQ(seen::Text(*w.Edit3), "บำรุงวัด");
  user::Click(*search.Edit1);
  // Typing 9 makes 0019, which matches nothing: the message appears, the focus goes to Edit5 and
  // the shown record stays.
  user::Type("9");
  Dialogs().Answer(mrOk);
  user::PressEnter();
  EXPECT_EQ(Shown(), std::vector<std::string>{"ไม่พบรายการที่ค้นหา..."});
  EXPECT_TRUE(seen::HasFocus(*w.Edit5));
  EXPECT_EQ(seen::Text(*w.Edit3), "บำรุงวัด");
}

class TitleRegister : public DonationRegisterTest {};

TEST_F(TitleRegister, TitlesAreEditedAndDeletedByTheirOwnKey) {
  // Two titles with the same name; the expectations below show them stored as prefix_id 1 and 2.
  Store({{"cust_prefix", {{"prefix_name", "นาย"}}}, {"cust_prefix", {{"prefix_name", "นาย"}}}});
  TRef_Attn& w = *FormsApplication().CreateForm<TRef_Attn>();
  user::ProcessEvents();
  EXPECT_EQ(seen::Caption(w), "ตารางคำนำหน้าชื่อ");
  user::ClickButton(*w.DBNavigator1, nbFirst);
  user::Click(*w.SpeedButton3);
  w.Edit3->Clear();
  user::Type("นางสาว");
  user::PressEnter();
  user::Click(*w.Button8);
  // Only row 1 changed, so the edit found its row by id and not by the shared name.
  EXPECT_EQ(Stored("cust_prefix", {"prefix_id", "prefix_name"}), (Rows{{"1", "นางสาว"}, {"2", "นาย"}}));
  user::ClickButton(*w.DBNavigator1, nbLast);
  Dialogs().Answer(mrYes);
  user::Click(*w.SpeedButton4);
  // Deleting the record brought up by nbLast removes only row 2.
  EXPECT_EQ(Stored("cust_prefix", {"prefix_id", "prefix_name"}), (Rows{{"1", "นางสาว"}}));

  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton1);
  user::Click(*w.Button8);
  EXPECT_EQ(Shown().back(), "ข้อมูลไม่ครบ ....");
}

}  // namespace
