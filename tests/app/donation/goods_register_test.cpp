// The goods register over a fresh temple database, driven as a user drives it,
// and the stock-on-hand rule it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/RegisterSearchPanel.h"
#include "app/donation/Ref_Attn.h"
#include "app/donation/Ref_Part_Pict.h"
#include "app/donation/StockOnHand.h"
#include "tests/app/donation/support/DonationRegisterTest.h"

namespace {

namespace fs = std::filesystem;

// Drives the goods register window over a fresh temple database by clicks and keys, and checks the
// stock-on-hand rule that StockOnHand computes and the window shows. Item and Line build product
// rows and instock or outstock rows that Store writes before the window opens. The GoodsRegister
// fixture opens the window, fills its picture folder, and reads the product table back through
// Stored. In the clicks, SpeedButton1 starts an add, SpeedButton3 an edit and SpeedButton8 the
// save. Messages are answered by queued Dialogs() answers and read back with Shown().
TableRow Item(const std::string& number, const std::string& name, const std::string& cut_stock) {
  return {"product", {{"pro_no", number}, {"pro_name", name}, {"pro_type", "0"}, {"cut_stock", cut_stock}}};
}

// Every line made here belongs to bill B1. The quantity and stk_post are given as text, as the
// table stores them.
TableRow Line(const char* table, const std::string& number, const char* qty, const char* stk_post) {
  return {table, {{"bill_no", "B1"}, {"accessory_no", number}, {"qty", qty}, {"stk_post", stk_post}}};
}

class GoodsRegister : public DonationRegisterTest {
 protected:
  TRef_Part_Pict& Open() {
    auto* window = FormsApplication().CreateForm<TRef_Part_Pict>();
    user::ProcessEvents();
    return *window;
  }

  // Saves a real photo under each name in the picture folder of the data folder, so the window has
  // files to list and show.
  void PictureFolder(const std::vector<std::string>& pictures) {
    const fs::path folder = folder_.Path() / "picture";
    fs::create_directories(folder);
    for (const std::string& name : pictures) ASSERT_TRUE(user::SavePhoto((folder / name).string()));
  }

  Rows StoredItems() { return Stored("product", {"pro_no", "pro_name"}); }

  // The box is cleared directly before it is clicked, so the typed number replaces the old number
  // rather than being added to it.
  void Renumber(TRef_Part_Pict& w, const std::string& number) {
    user::Click(*w.SpeedButton3);
    w.Edit1->Clear();
    user::Click(*w.Edit1);
    user::Type(number);
    user::Click(*w.SpeedButton8);
  }
};

// For P1 the purchases posted with stk_post 2 give 5 + 3 = 8, and the line of 4 with stk_post 5 is
// left out. The sale posted with stk_post 1 takes 2 away, and the sale with stk_post 0 does not
// count, so 8 − 2 = 6. An opening of 10 gives 16, and an unknown item gives 0. P0 has cut_stock 0,
// so its label shows 0 even though a posted purchase of 9 exists.
TEST_F(GoodsRegister, StockOnHandCountsPostedPurchasesLessPostedSales) {
  Store({Item("P1", "พระผง", "1"), Item("P0", "เทียน", "0"), Line("instock", "P1", "5", "2"),
         Line("instock", "P1", "3", "2"), Line("instock", "P1", "4", "5"), Line("outstock", "P1", "2", "1"),
         Line("outstock", "P1", "7", "0"), Line("instock", "P0", "9", "2")});
  TRef_Part_Pict& w = Open();
  EXPECT_EQ(StockOnHand("d_partpict", "P1", 0), 6);
  EXPECT_EQ(StockOnHand("d_partpict", "P1", 10), 16);
  EXPECT_EQ(StockOnHand("d_partpict", "P9", 0), 0);
  EXPECT_EQ(seen::Caption(w), "ทะเบียนวัตถุมงคล  - สินค้า อื่น ๆ ");
  // The first record is P0, and the one after it is P1.
  user::ClickButton(*w.DBNavigator1, nbFirst);
  EXPECT_EQ(seen::Text(*w.Edit2), "เทียน");
  EXPECT_EQ(seen::Text(*w.Label19), "0") << "stock not counted";
  user::ClickButton(*w.DBNavigator1, nbNext);
  EXPECT_EQ(seen::Text(*w.Label19), "6");
}

TEST_F(GoodsRegister, ANewItemWithoutAChosenPictureStoresThePlaceholder) {
  // A second picture is present, so the stored temp.jpg shows that the placeholder was chosen and
  // not just any file.
  PictureFolder({"temp.jpg", "PHOTO.JPG"});
  TRef_Part_Pict& w = Open();
  user::Click(*w.SpeedButton1);
  EXPECT_EQ(seen::Text(*w.Edit3), "วัตถุมงคล");
  EXPECT_FALSE(w.Image1->Picture().Empty());
  user::Type("P1");
  user::PressEnter();
  user::Type("พระผง");
  user::Click(*w.SpeedButton8);
  // These are the stored defaults of a new item: type 0, the placeholder picture, no tax,
  // warn_term "-", an opening of 0, and cut_stock 1.
  EXPECT_EQ(Stored("product", {"pro_no", "pro_name", "pro_type", "pro_pict", "tax_status", "tax_rate", "warn_term",
                               "pro_total", "cut_stock"}),
            (Rows{{"P1", "พระผง", "0", "temp.jpg", "0", "0", "-", "0", "1"}}));
}

TEST_F(GoodsRegister, APictureInCapitalsIsListedAndChosenAndACancelKeepsTheName) {
  PictureFolder({"temp.jpg", "a.jpg", "PHOTO.JPG"});
  Store({{"product", {{"pro_no", "P1"}, {"pro_type", "0"}, {"pro_pict", "a.jpg"}}}});
  TRef_Part_Pict& w = Open();
  // SpeedButton7 opens the picture page and hides Panel1. Button4 leaves the page and keeps the
  // picture the item had, and Button2 takes the file that was clicked.
  user::Click(*w.SpeedButton3);
  user::Click(*w.SpeedButton7);
  EXPECT_FALSE(seen::Visible(*w.Panel1));
  user::ClickFile(*w.FileListBox1, "PHOTO.JPG");
  user::Click(*w.Button4);
  EXPECT_TRUE(seen::Visible(*w.Panel1));
  EXPECT_EQ(seen::Text(*w.Label20), "a.jpg");
  user::Click(*w.SpeedButton7);
  user::ClickFile(*w.FileListBox1, "PHOTO.JPG");
  user::Click(*w.Button2);
  // The upper-case name is listed, taken and stored as it is, without being lowered.
  EXPECT_EQ(seen::Text(*w.Label20), "PHOTO.JPG");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Stored("product", {"pro_pict"}), (Rows{{"PHOTO.JPG"}}));
}

TEST_F(GoodsRegister, APictureWhoseNameIsLongerThanTheColumnIsRefusedAtThePickAndTheItemKeepsItsPicture) {
  // pro_pict holds 16 characters; a Thai name counts one a character.
  const std::vector<std::string> too_long{"IMG_20261215_123456.jpg", "IMG_1215_1234.jpg"};
  const std::vector<std::string> fitting{"IMG_1215_123.jpg", "พระผงสมเด็จ.jpg"};
  PictureFolder({"temp.jpg", too_long[0], too_long[1], fitting[0], fitting[1]});
  TRef_Part_Pict& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("P1");
  user::PressEnter();
  user::Type("พระผง");
  std::vector<std::string> told;
  // Each refusal is answered by the queued OK and adds one message. The picture page stays open
  // until Button4 closes it, and the label still shows the placeholder.
  for (const std::string& name : too_long) {
    SCOPED_TRACE(name);
    user::Click(*w.SpeedButton7);
    user::ClickFile(*w.FileListBox1, name);
    Dialogs().Answer(mrOk);
    user::Click(*w.Button2);
    told.push_back("ชื่อไฟล์รูปยาวเกินไป ชื่อไฟล์ต้องไม่เกิน 16 ตัวอักษร (รวม .jpg) กรุณาเปลี่ยนชื่อไฟล์ให้สั้นลง แล้วเลือกรูปใหม่");
    EXPECT_EQ(Shown(), told);
    EXPECT_TRUE(seen::Visible(*w.FileListBox1)) << "the picture page stays open for another file";
    EXPECT_FALSE(seen::Visible(*w.Panel1));
    user::Click(*w.Button4);
    EXPECT_EQ(seen::Text(*w.Label20), "temp.jpg");
  }
  // After both refusals the save stores the placeholder, and the window returns to the normal
  // state.
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Stored("product", {"pro_no", "pro_name", "pro_pict"}), (Rows{{"P1", "พระผง", "temp.jpg"}}));
  EXPECT_EQ(w.EditState, "normal");

  // Each fitting name is taken in an edit and stored without any new message.
  for (const std::string& name : fitting) {
    SCOPED_TRACE(name);
    user::Click(*w.SpeedButton3);
    user::Click(*w.SpeedButton7);
    user::ClickFile(*w.FileListBox1, name);
    user::Click(*w.Button2);
    EXPECT_EQ(seen::Text(*w.Label20), name);
    user::Click(*w.SpeedButton8);
    EXPECT_EQ(Stored("product", {"pro_pict"}), (Rows{{name}}));
  }
  EXPECT_EQ(Shown(), told) << "a name the column holds is taken without a word";
}

TEST_F(GoodsRegister, AnItemWithoutAPictureOrCountShowsThePlaceholderAndNoStock) {
  PictureFolder({"temp.jpg", "a.jpg"});
  // P1 counts its stock and has no lines, so it shows 0. P2 has cut_stock "x" and P3 has an empty
  // cut_stock, and both show a blank stock. P2's picture file is missing, and P3 names no picture.
  Store({{"product", {{"pro_no", "P1"}, {"pro_type", "0"}, {"cut_stock", "1"}, {"pro_pict", "a.jpg"}}},
         {"product", {{"pro_no", "P2"}, {"pro_type", "0"}, {"cut_stock", "x"}, {"pro_pict", "gone.jpg"}}},
         {"product", {{"pro_no", "P3"}, {"pro_type", "0"}, {"cut_stock", ""}}}});
  TRef_Part_Pict& w = Open();
  user::ClickButton(*w.DBNavigator1, nbFirst);
  EXPECT_EQ(seen::Text(*w.Label19), "0");
  user::ClickButton(*w.DBNavigator1, nbNext);
  EXPECT_EQ(seen::Text(*w.Label19), "");
  // A missing file shows the not-found text while the image still shows the placeholder.
  EXPECT_EQ(seen::Text(*w.Label20), "ไม่พบรูป ...");
  EXPECT_FALSE(w.Image1->Picture().Empty());
  // With the placeholder removed as well, P3's image is simply empty, and no message is raised.
  fs::remove(folder_.Path() / "picture" / "temp.jpg");
  user::ClickButton(*w.DBNavigator1, nbNext);
  EXPECT_EQ(seen::Text(*w.Label19), "");
  EXPECT_TRUE(w.Image1->Picture().Empty()) << "no placeholder: an empty picture, not an error";
  EXPECT_TRUE(Dialogs().Transcript().empty());
}

TEST_F(GoodsRegister, ANumberAnotherItemHoldsIsRefusedInAddAndEdit) {
  Store({Item("P1", "พระผง", "0"), Item("P2", "เหรียญ", "0")});
  TRef_Part_Pict& w = Open();
  // The add typed over an existing number is refused on save. The first record is then renumbered
  // to that same number, which is refused a second time.
  user::Click(*w.SpeedButton1);
  user::Type("P2");
  user::Click(*w.Edit2);
  user::Type("ซ้ำ");
  Dialogs().Answer(mrOk);
  user::Click(*w.SpeedButton8);
  user::Click(*w.SpeedButton6);
  user::ClickButton(*w.DBNavigator1, nbFirst);
  Dialogs().Answer(mrOk);
  Renumber(w, "P2");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"รหัสข้อมูลซ้ำ ...", "รหัสข้อมูลซ้ำ ..."}));
  EXPECT_EQ(StoredItems(), (Rows{{"P1", "พระผง"}, {"P2", "เหรียญ"}}));
  // After leaving the refused edit, a free number is accepted and replaces P1 on the same row.
  user::Click(*w.SpeedButton6);
  Renumber(w, "P3");
  EXPECT_EQ(StoredItems(), (Rows{{"P3", "พระผง"}, {"P2", "เหรียญ"}}));
}

TEST_F(GoodsRegister, APriceOrQuantityThatIsNoNumberIsToldByItsBoxAndABlankOneIsNone) {
  TRef_Part_Pict& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("P1");
  user::PressEnter();
  user::Type("พระผง");
  struct Case {
    TEdit* box;
    const char* message;
  };
  // For each box, "abc" is refused with a message naming that box, the add stays open and nothing
  // is stored. A blank is then typed, so the next case starts from a box without an error.
  for (const Case& c : {Case{w.Edit10, "กรุณาใส่ตัวเลขในช่อง ราคาซื้อ"}, Case{w.Edit11, "กรุณาใส่ตัวเลขในช่อง ราคาขาย"},
                        Case{w.Edit14, "กรุณาใส่ตัวเลขในช่อง จำนวนต่ำสุดที่ต้องสั่งซื้อ"}}) {
    user::Click(*c.box);
    c.box->SelectAll();
    user::Type("abc");
    Dialogs().Answer(mrOk);
    user::Click(*w.SpeedButton8);
    EXPECT_EQ(Shown().back(), c.message);
    EXPECT_EQ(w.EditState, "add");
    EXPECT_TRUE(StoredItems().empty());
    c.box->SelectAll();
    user::Type(" ");
  }
  user::Click(*w.SpeedButton8);
  // Blank boxes store no price and an order quantity of 0.
  EXPECT_EQ(Stored("product", {"pro_no", "pro_bprice", "pro_sprice", "pro_rorder"}), (Rows{{"P1", "", "", "0"}}));
}

// The search opens from the "?" button while browsing, takes a number, and moves the window to the
// item found. The button is disabled during an add.
TEST_F(GoodsRegister, TheSearchOpensFromTheQuestionButtonOfTheBarWhileBrowsing) {
  Store({Item("P1", "พระผง", "1"), Item("P2", "เทียน", "0")});
  TRef_Part_Pict& w = Open();
  EXPECT_FALSE(seen::Visible(*w.BitBtn1));
  EXPECT_EQ(seen::Text(*w.SpeedButton5), "?");
  user::Click(*w.SpeedButton5);
  ASSERT_TRUE(seen::Visible(*w.Panel3));
  EXPECT_TRUE(seen::HasFocus(*w.Panel3->Edit1));
  user::Type("P2");
  user::PressEnter();
  user::Click(*w.Panel3->Button1);
  EXPECT_EQ(seen::Text(*w.Edit2), "เทียน");
  user::Click(*w.SpeedButton1);
  EXPECT_FALSE(w.SpeedButton5->Enabled()) << "no search while an item is entered";
}

TEST_F(GoodsRegister, TheSearchPageAsksForTheItemAndOpensOnTheNumberEachTime) {
  Store({Item("P1", "พระผง", "1"), Item("P2", "เทียน", "0")});
  TRef_Part_Pict& w = Open();
  TRegisterSearchPanel& search = *w.Panel3;
  user::Click(*w.SpeedButton5);
  EXPECT_EQ(seen::Text(*search.Label45), "พิมพ์รายการที่ค้นหา");
  EXPECT_EQ(seen::Text(*search.Button1), "ตกลง");
  EXPECT_EQ(seen::Titles(*search.DBGrid1), (std::vector<std::string>{"รหัส", "ชื่อ"}));
  // Item 1 of the search panel's group searches by name. When the panel is reopened it starts
  // again on item 0, the number.
  user::ClickItem(*search.RadioGroup1, 1);
  EXPECT_EQ(seen::Text(*search.Label45), "พิมพ์รายการที่ค้นหา");
  user::Type("เทียน");
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(*search.Button1));
  user::Click(*search.Button1);
  EXPECT_EQ(seen::Text(*w.Edit2), "เทียน");

  user::Click(*w.SpeedButton5);
  EXPECT_EQ(search.RadioGroup1->ItemIndex(), 0) << "opened on the number again";
  user::Type("P1");
  user::PressEnter();
  user::Click(*search.Button1);
  EXPECT_EQ(seen::Text(*w.Edit2), "พระผง");
}

TEST_F(GoodsRegister, TheTypeButtonsListEachTypeAndANewItemTakesTheListedType) {
  Store({Item("P1", "พระผง", "0"), {"product", {{"pro_no", "S1"}, {"pro_name", "ค่าเช่า"}, {"pro_type", "1"}}}});
  TRef_Part_Pict& w = Open();
  // At opening, the table holds only the items of type 0, which is 1 of the 2 rows stored.
  EXPECT_EQ(w.Table1->RecordCount(), 1);
  user::ClickItem(*w.RadioGroup3, 1);
  EXPECT_EQ(seen::Text(*w.Edit2), "ค่าเช่า");
  user::Click(*w.SpeedButton1);
  // During an add the type buttons are locked, and the new item takes the type that is listed,
  // here 1.
  EXPECT_FALSE(w.RadioGroup3->Enabled());
  EXPECT_EQ(seen::Text(*w.Edit3), "สินค้า-บริการ");
  user::Type("S2");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Stored("product", {"pro_no", "pro_type"}).back(), (std::vector<std::string>{"S2", "1"}));
}

TEST_F(GoodsRegister, SwitchingToAnotherWindowAndBackKeepsAnAddAndItsTexts) {
  TRef_Part_Pict& w = Open();
  user::Click(*w.SpeedButton1);
  user::Type("P7");
  user::PressEnter();
  user::Type("เหรียญ");
  // Activating another window and coming back keeps the add state and the typed texts, and the
  // later save stores them.
  TRef_Attn& other = *FormsApplication().CreateForm<TRef_Attn>();
  user::ProcessEvents();
  user::ActivateWindow(other);
  user::ActivateWindow(w);
  EXPECT_EQ(w.EditState, "add");
  EXPECT_EQ(seen::Text(*w.Edit2), "เหรียญ");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(StoredItems(), (Rows{{"P7", "เหรียญ"}}));
}

}  // namespace
