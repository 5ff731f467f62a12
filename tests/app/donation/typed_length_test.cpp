// Text typed longer than the column that stores it, over a fresh temple
// database: a box takes no more characters than its column holds (one code
// page 874 byte each, vowels and tone marks included), nor than the shorter
// column a document copies it into, and the save stores what the box shows
// instead of failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/donation/Ref_Donate.h"
#include "app/donation/Ref_Part_Pict.h"
#include "app/donation/cdonate.h"
#include "platform/rtl/CodePage874.h"
#include "tests/app/donation/support/DonationRegisterTest.h"

namespace {

// The first `count` characters of `piece` written over and over.
std::string Characters(const char* piece, size_t count) {
  // Code page 874 takes one byte a character.
  const std::string one = Utf8ToCp874(piece);
  std::string text;
  while (text.size() < count) text += one;
  text.resize(count);
  return Cp874ToUtf8(text);
}

class TypedLength : public DonationRegisterTest {
 protected:
  template <typename T>
  T& Open() {
    auto* window = FormsApplication().CreateForm<T>();
    window->Show();
    user::ProcessEvents();
    return *window;
  }
};

TEST_F(TypedLength, AGoodsNameTakesWhatASaleOrPurchaseLineHoldsAndItsGroupWhatItsColumnHolds) {
  TRef_Part_Pict& w = Open<TRef_Part_Pict>();
  user::Click(*w.SpeedButton1);
  user::Type("P1");
  user::PressEnter();
  user::Type(Characters("พระผงสมเด็จ", 60));
  EXPECT_EQ(seen::Text(*w.Edit2), Characters("พระผงสมเด็จ", 45)) << "the lines hold 45 of the 50 stored";
  user::PressEnter();
  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(*w.Edit5));
  user::Type("พระบูชา");
  EXPECT_EQ(seen::Text(*w.Edit5), "พระบู");
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(Stored("product", {"pro_no", "pro_name", "pro_group"}),
            (Rows{{"P1", Characters("พระผงสมเด็จ", 45), "พระบู"}}));
}

TEST_F(TypedLength, APurposeNameTakesTheFortyCharactersItsColumnHolds) {
  TRef_Donate& w = Open<TRef_Donate>();
  user::Click(*w.SpeedButton1);
  user::Type("00101");
  user::PressEnter();
  user::Type(Characters("บำรุงวัด", 96));
  EXPECT_EQ(seen::Text(*w.Edit3), Characters("บำรุงวัด", 40));
  user::Click(*w.SpeedButton8);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(Stored("m_donate", {"accessory_no", "accessory_name"}),
            (Rows{{"00101", Characters("บำรุงวัด", 40)}}));
}

TEST_F(TypedLength, ADonationsDedicationAndItsLinesNameAndUnitTakeWhatTheirColumnsHold) {
  AddSampleRows();
  Store({{"m_donate",
          {{"accessory_no", "005"},
           {"accessory_name", "ผ้าป่า"},
           {"accessory_type", "1"},
           {"accessory_unit", "กอง"},
           {"cut_stock", "Y"},
           {"price_1", "100"}}}});
  Tdonate& w = Open<Tdonate>();
  user::Click(w.Button16);
  user::Click(w.Edit4);
  user::Type(Characters("อุทิศส่วนกุศลให้บิดามารดา ", 120));
  EXPECT_EQ(seen::Text(w.Edit4), Characters("อุทิศส่วนกุศลให้บิดามารดา ", 100));
  user::Click(w.Button12);
  EXPECT_EQ(seen::Text(w.Edit16), "DONA1000002");

  user::Click(w.Button5);
  user::Click(w.Edit9);
  user::Type("005");
  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(w.Edit10)) << "the name of this purpose is typed over";
  user::Type(Characters(" สามัคคี", 90));
  user::PressEnter();
  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(w.Edit8));
  user::Type("ใหญ่พิเศษมาก");
  user::Click(w.Button9);
  EXPECT_EQ(Shown(), std::vector<std::string>{});

  EXPECT_EQ(Stored("g_donate_2", {"bill_no", "app_for"}).back(),
            (std::vector<std::string>{"DONA1000002", Characters("อุทิศส่วนกุศลให้บิดามารดา ", 100)}));
  EXPECT_EQ(Stored("donate", {"bill_no", "accessory_name", "unit_name"}).back(),
            (std::vector<std::string>{"DONA1000002", "ผ้าป่า" + Characters(" สามัคคี", 74),
                                      Characters("กองใหญ่พิเศษมาก", 10)}));
}

}  // namespace
