// The goods window on a database file, through the SQL engine: sale and
// purchase documents numbered in their own series, lines checked against the
// stock on hand before and inside their transaction (of both items where an
// edit moves a line to another item), a line's item taken by its typed
// number, a goods name never cut to what a line holds, what a refused or
// failed save leaves behind, the window staying the active one after its
// party register closes, no line outliving its document, whatever another
// copy deletes meanwhile, no delete taking a line another copy stored, and a
// save over a document another copy deleted saying so.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/myVar.h"
#include "app/donation/cdonate.h"
#include "app/donation/edit_fill.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "engine/storage/base/TableLockType.h"
#include "platform/db/DB.h"
#include "platform/os/RetryPolicy.h"
#include "platform/rtl/Format.h"
#include "tests/app/core/support/HelperOutput.h"
#include "tests/app/core/support/MdiFrame.h"
#include "tests/app/core/support/OtherUser.h"
#include "tests/app/core/support/TempleDatabaseTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

// Runs the goods window in sale mode ("1") and purchase mode ("3") on the temple database file
// through the SQL engine. The window reads myVar.WorkMode as it is created. GoodsRows adds the
// party, the staff, four items, one document of each series and their stock lines, and SetUp sets
// the series prefixes to AB01 and PU01 to match kSale and kPurchase. The test reads and changes
// the file over its own multi-user connection in reader_, which is separate from the window's.
// Other users are played by OtherUserConnection tables, a helper process, or the window's hooks
// AfterStockCheck, BeforeCommit and AfterCommit, which run inside its save.
constexpr const char* kSale = "AB011000041";
constexpr const char* kPurchase = "PU011000007";
constexpr const char* kCustomer = "C0001";
constexpr const char* kStaff = "ST1";

// Item A01: opening 0, purchases 5, sales 3, so 2 on hand. Item B01 is not
// counted. Item C01: opening 0, one purchase line of 10 and sales of 5.
std::vector<TableRow> GoodsRows() {
  // D01 opens with 1 on hand and no lines. The sale lines of OTHER000001 have no header, so they
  // count for stock without belonging to any document shown.
  return {
      {"h_person", {{"per_no", kStaff}, {"per_name", "พระมหาสมปอง"}}},
      {"customer", {{"cust_no", kCustomer}, {"cust_name", "นายสมชาย ใจดี"}}},
      {"product", {{"pro_no", "A01"}, {"pro_name", "พระผง"}, {"pro_type", "0"}, {"pro_unit", "องค์"},
                   {"cut_stock", "1"}, {"pro_total", "0"}, {"pro_sprice", "100"}, {"pro_bprice", "60"}}},
      {"product", {{"pro_no", "B01"}, {"pro_name", "ค่าบริการ"}, {"pro_type", "0"}, {"pro_unit", "ครั้ง"},
                   {"cut_stock", "0"}, {"pro_total", "0"}, {"pro_sprice", "50"}}},
      {"product", {{"pro_no", "D01"}, {"pro_name", "ตะกรุด"}, {"pro_type", "0"}, {"pro_unit", "ดอก"},
                   {"cut_stock", "1"}, {"pro_total", "1"}, {"pro_sprice", "100"}}},
      {"product", {{"pro_no", "C01"}, {"pro_name", "เหรียญ"}, {"pro_type", "0"}, {"pro_unit", "เหรียญ"},
                   {"cut_stock", "1"}, {"pro_total", "0"}, {"pro_sprice", "30"}, {"pro_bprice", "20"}}},
      {"g_sale_2", {{"bill_no", kSale}, {"bill_date", "01/03/2024"}, {"due_date", "01/03/2024"},
                    {"cust_no", kCustomer}, {"credit_rate", "สด"}, {"sale_no", kStaff}}},
      {"g_buy_2", {{"bill_no", kPurchase}, {"bill_date", "01/03/2024"}, {"due_date", "01/03/2024"},
                   {"credit_rate", "สด"}}},
      {"instock", {{"bill_no", kPurchase}, {"accessory_no", "A01"}, {"qty", "5"}, {"stk_post", "2"}}},
      {"outstock", {{"bill_no", "OTHER000001"}, {"accessory_no", "A01"}, {"qty", "3"}, {"stk_post", "1"}}},
      {"instock", {{"bill_no", kPurchase}, {"accessory_no", "C01"}, {"qty", "10"}, {"price", "20"},
                   {"total", "200"}, {"stk_post", "2"}}},
      {"outstock", {{"bill_no", "OTHER000001"}, {"accessory_no", "C01"}, {"qty", "5"}, {"stk_post", "1"}}},
  };
}

class GoodsWindowTest : public TempleDatabaseTest {
 protected:
  void SetUp() override {
    TempleDatabaseTest::SetUp();
    AppendRows(database_file_, GoodsRows());
    // The prefixes are set over the test's own connection before any window opens, so each new
    // number continues the series of the documents stored.
    Change("update sys_sys set prefix6 = 'PU01', prefix7 = 'AB01'");
    MdiFrame::Open();
  }
  void TearDown() override {
    // The windows' queries close before the engine that holds their results ends.
    reader_.reset();
    Application().DestroyComponents();
    user::ProcessEvents();
    TempleDatabaseTest::TearDown();
  }

  // WorkMode is set before CreateForm, because the window reads it as it is made.
  Tedit_fill& Open(const char* mode) {
    myVar.WorkMode = mode;
    Tedit_fill& w = *FormsApplication().CreateForm<Tedit_fill>();
    w.Show();
    user::ProcessEvents();
    return w;
  }

  // The texts of `column` over the rows of a statement, read on a connection
  // of the test's own.
  std::vector<std::string> Stored(const std::string& statement, const char* column) {
    // The connection is made once, on first use. It is owned by reader_, so TearDown can end it
    // before the engine stops.
    if (!reader_) {
      reader_ = std::make_unique<TComponent>(nullptr);
      auto* database = new TVTRDatabase(reader_.get());
      database->SetDatabaseName("goods_reader");
      database->SetDatabaseFileName(database_file_.string());
      database->MultiUser = true;
    }
    TVTRQuery query(reader_.get());
    query.SetDatabaseName("goods_reader");
    query.SQL().Add(statement);
    query.Open();
    std::vector<std::string> texts;
    for (; !query.Eof(); query.Next()) texts.push_back(query.FieldByName(column)->AsString());
    query.Close();
    return texts;
  }

  void Change(const std::string& statement) {
    // The select is there only to make sure reader_'s connection exists before the change runs on
    // it.
    Stored("select of_name from sys_sys", "of_name");
    TVTRQuery change(reader_.get());
    change.SetDatabaseName("goods_reader");
    change.SQL().Add(statement);
    change.ExecSQL();
  }

  // Starts a line add, picks the item by its number and saves `qty`.
  void SaveNewLine(Tedit_fill& w, const std::string& item, const std::string& qty) {
    // Button5 starts a line. The typed number with Enter picks the item, the quantity is set
    // directly, and Button9 saves the line.
    user::Click(w.Button5);
    user::Type(item);
    user::PressEnter();
    w.MaskEdit12.SetText(qty);
    user::Click(w.Button9);
  }

  // A document without lines of the window's mode, numbered after the
  // highest of its series, stored by another user, and the window open on it.
  Tedit_fill& OpenOnANewerDocument(const char* mode, const std::string& header, const std::string& number) {
    // The header is appended with a number above the series, so nbLast lands on it and the next
    // number is kind.number's successor in the series.
    AppendRows(database_file_, std::vector<TableRow>{{header, {{"bill_no", number}, {"bill_date", "02/03/2024"},
                                                               {"due_date", "02/03/2024"}, {"credit_rate", "สด"}}}});
    Tedit_fill& w = Open(mode);
    user::ClickButton(w.DBNavigator1, nbLast);
    EXPECT_EQ(seen::Text(w.Edit16), number);
    return w;
  }

  // An item's stock on hand as stored: its opening quantity, plus its posted
  // purchases, less its posted sales.
  double OnHand(const std::string& item) {
    const std::string of_item = " where accessory_no = '" + item + "'";
    // at(0) needs the item to exist in product. The quantities are stored as text and parsed with
    // stod.
    double stock = std::stod(Stored("select pro_total from product where pro_no = '" + item + "'", "pro_total").at(0));
    for (const std::string& qty : Stored("select qty from instock" + of_item + " and stk_post = 2", "qty"))
      stock += std::stod(qty);
    for (const std::string& qty : Stored("select qty from outstock" + of_item + " and stk_post = 1", "qty"))
      stock -= std::stod(qty);
    return stock;
  }

  // Edits the line in row `line` of the document: its item becomes the one
  // clicked in row `item` of the goods grid, its quantity `qty`; saved.
  void MoveLine(Tedit_fill& w, int line, int item, const std::string& qty) {
    // Clicking column 1 selects the line and Button6 opens it for editing. The goods grid,
    // DBGrid3, then supplies the new item.
    user::ClickCell(w.DBGrid2, line, 1);
    user::Click(w.Button6);
    user::ClickCell(w.DBGrid3, item, 0);
    w.MaskEdit12.SetText(qty);
    user::Click(w.Button9);
  }

  std::string LastMessage() {
    const auto& shown = Dialogs().Transcript();
    // Returns an empty text when no message has been shown, so tests can compare without checking
    // the size first.
    return shown.empty() ? std::string() : shown.back().text;
  }

  std::unique_ptr<TComponent> reader_;
};

TEST_F(GoodsWindowTest, SalesAndPurchasesAreNumberedInTheirOwnSeries) {
  Tedit_fill& sale = Open("1");
  EXPECT_EQ(seen::Text(sale.Edit16), kSale);
  EXPECT_EQ(seen::Text(sale.Edit2), "นายสมชาย ใจดี");
  // The handler is registered before the click, so the party picker that opens modally is closed
  // at once.
  seen::OnModalForm([](TForm& picker) { user::CloseWindow(picker); });
  user::Click(sale.Button16);
  EXPECT_EQ(seen::Text(sale.Edit1), kCustomer) << "the picker wrote the party back";
  EXPECT_FALSE(sale.Button16.Enabled());
  user::Click(sale.Button12);
  EXPECT_EQ(sale.HeaderState(), DocumentState::kNormal);
  // Saving the new header numbers it one after kSale, the highest of the AB01 series.
  EXPECT_EQ(seen::Text(sale.Edit16), "AB011000042");
  EXPECT_EQ(Stored("select bill_no from g_sale_2 order by bill_no", "bill_no"),
            (std::vector<std::string>{kSale, "AB011000042"}));
  user::ClickCloseBox(sale);
  user::ProcessEvents();

  Tedit_fill& purchase = Open("3");
  // These two buttons are hidden in purchase mode.
  EXPECT_FALSE(seen::Visible(purchase.Button18));
  EXPECT_FALSE(seen::Visible(purchase.Button19));
  seen::OnModalForm([](TForm& picker) { user::CloseWindow(picker); });
  user::Click(purchase.Button16);
  user::Click(purchase.Button12);
  EXPECT_EQ(seen::Text(purchase.Edit16), "PU011000008");
}

TEST_F(GoodsWindowTest, ANewDocumentShowsNoTotalAndItsSaveLeavesTheNextEnterToStartItsFirstLine) {
  Tedit_fill& w = Open("3");
  // Label26 starts at 200.00, the total of kPurchase's C01 line. The A01 line stores no total.
  ASSERT_EQ(seen::Text(w.Label26), "200.00");
  w.Button16.SetFocus();
  seen::OnModalForm([](TForm& picker) { user::CloseWindow(picker); });
  user::PressEnter();
  ASSERT_EQ(w.HeaderState(), DocumentState::kAdd);
  EXPECT_EQ(seen::Text(w.Label26), "") << "no total of the document shown before";
  user::ActivateWindow(w);  // back from the supplier register
  w.Button12.SetFocus();
  user::PressEnter();
  ASSERT_EQ(w.HeaderState(), DocumentState::kNormal);
  EXPECT_EQ(seen::Text(w.Edit16), "PU011000008");
  EXPECT_TRUE(seen::HasFocus(w.Button5));
  user::PressEnter();
  EXPECT_TRUE(seen::Visible(w.Panel1)) << "the Enter after the save starts a line";
  EXPECT_TRUE(seen::HasFocus(w.Edit7));
}

TEST_F(GoodsWindowTest, TabGoesThroughTheLinePanelAsItReads) {
  Tedit_fill& w = Open("1");
  user::Click(w.Button5);
  user::Click(w.Edit10);
  for (const TWinControl* next : std::initializer_list<const TWinControl*>{&w.MaskEdit11, &w.MaskEdit12}) {
    user::PressTab();
    EXPECT_TRUE(seen::HasFocus(*next)) << next->Name();
  }
  user::Click(w.MaskEdit15);
  for (const TWinControl* next : std::initializer_list<const TWinControl*>{&w.CheckBox1, &w.Button9}) {
    user::PressTab();
    EXPECT_TRUE(seen::HasFocus(*next)) << next->Name();
  }
}

TEST_F(GoodsWindowTest, EnterGoesDownTheAmountsShowsTheLinesAmountAndSavesIt) {
  Tedit_fill& w = Open("1");
  w.Button5.SetFocus();
  user::PressEnter();
  user::Type("A01");
  user::PressEnter();
  ASSERT_TRUE(seen::Visible(w.MaskEdit11)) << "a counted item shows its stock";
  user::Click(w.MaskEdit11);
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(w.MaskEdit12));

  user::Click(w.Button8);
  w.Button5.SetFocus();
  user::PressEnter();
  user::Type("B01");
  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(w.MaskEdit12));
  // The comments trace the arithmetic. The amount is 12 × 500 = 6000, and 1 % off gives 5940.
  user::Type("2");  // after the 1 the pick gave: 12
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(w.MaskEdit13));
  user::Type("0");  // after the price of 50: 500
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(w.MaskEdit14));
  user::Type("1");  // after the discount of 0: 1 %
  user::PressEnter();
  EXPECT_EQ(seen::Text(w.MaskEdit15), "5940");
  EXPECT_TRUE(seen::HasFocus(w.Button9));
  user::Click(w.MaskEdit15);
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(w.Button9));
  user::PressEnter();
  EXPECT_FALSE(seen::Visible(w.Panel1));
  const std::string line = "select * from outstock where bill_no = 'AB011000041'";
  for (const auto& [column, stored] : {std::pair{"qty", "12"}, std::pair{"price", "500"},
                                       std::pair{"disc_rate", "1"}, std::pair{"total", "5940"}})
    EXPECT_EQ(Stored(line, column), std::vector<std::string>{stored}) << column;
}

TEST_F(GoodsWindowTest, ASaleLineByItsTypedNumberStoresTheItemsName) {
  Tedit_fill& w = Open("1");
  const std::string names = "select accessory_name from outstock where bill_no = 'AB011000041' order by bill_id";
  w.Button5.SetFocus();
  user::PressEnter();
  // Two Tabs from the item box reach the number box Edit9, where a number can be typed without a
  // pick.
  user::PressTab();
  user::PressTab();
  ASSERT_TRUE(seen::HasFocus(w.Edit9));
  // An unknown number is told, and the box keeps the focus to be mended.
  user::Type("Z99");
  Dialogs().Answer(mrOk);
  user::PressEnter();
  EXPECT_EQ(LastMessage(), "ไม่พบข้อมูลนี้...");
  ASSERT_TRUE(seen::HasFocus(w.Edit9));
  w.Edit9.SelectAll();
  user::Type("B01");
  user::PressEnter();
  EXPECT_EQ(seen::Text(w.Edit10), "ค่าบริการ");
  // Picking B01 fills quantity 1, its sale price of 50, no discount and an amount of 50.
  for (const auto& [box, shown] : {std::pair{&w.MaskEdit12, "1"}, std::pair{&w.MaskEdit13, "50"},
                                   std::pair{&w.MaskEdit14, "0"}, std::pair{&w.MaskEdit15, "50"}})
    EXPECT_EQ(seen::Text(*box), shown) << box->Name();
  ASSERT_TRUE(seen::HasFocus(w.MaskEdit12));
  user::PressEnter();
  user::PressEnter();
  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(w.Button9));
  user::PressEnter();
  std::vector<std::string> stored_names{"ค่าบริการ"};
  EXPECT_EQ(Stored(names, "accessory_name"), stored_names);

  // The number typed without Enter and the amounts typed by hand: a name
  // left blank is the item's own, a typed one is kept.
  for (const auto& [typed, stored] : {std::pair{"", "พระผง"}, std::pair{"พระผงรุ่นพิเศษ", "พระผงรุ่นพิเศษ"}}) {
    SCOPED_TRACE(stored);
    user::Click(w.Button5);
    user::Click(w.Edit9);
    user::Type("A01");
    user::Click(w.Edit10);
    user::Type(typed);
    for (const auto& [box, amount] : {std::pair{&w.MaskEdit12, "1"}, std::pair{&w.MaskEdit13, "100"},
                                      std::pair{&w.MaskEdit14, "0"}}) {
      user::Click(*box);
      user::Type(amount);
    }
    user::Click(w.Button9);
    stored_names.push_back(stored);
    EXPECT_EQ(Stored(names, "accessory_name"), stored_names);
  }
}

TEST_F(GoodsWindowTest, ThePurchaseWindowStaysTheActiveOneAfterItsRegisterPickWithTheDonationWindowOpen) {
  FormsApplication().CreateForm<Tdonate>()->Show();
  user::ProcessEvents();
  Tedit_fill& w = Open("3");
  // With the donation window opened first, the purchase window must stay the active child after
  // each modal register closes.
  ASSERT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &w);
  // The register opens with a new document, and again by its button; the
  // second time by Enter, which the purchase window has taken back.
  const auto pick = [] { seen::OnModalForm([](TForm& picker) { user::CloseWindow(picker); }); };
  pick();
  user::Click(w.Button16);
  EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &w);
  pick();
  user::Click(w.Button14);
  EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &w);
  ASSERT_TRUE(seen::HasFocus(w.Button14));
  pick();
  user::PressEnter();
  EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &w);
  EXPECT_TRUE(seen::HasFocus(w.Button14));
}

// The purchase and sale windows show the keyboard's place on one of their
// controls as they open, back from the party register that a new document
// opens, and after a delete, refused (a purchase with lines) or done (a sale
// without); they stay in front of the donation window opened before them, so
// the next keys go to their document.
TEST_F(GoodsWindowTest, TheWindowInFrontShowsItsFocusAsItOpensAfterItsPartyPickAndAfterADelete) {
  FormsApplication().CreateForm<Tdonate>()->Show();
  user::ProcessEvents();
  for (const char* mode : {"3", "1"}) {
    const bool sale = std::string_view(mode) == "1";
    SCOPED_TRACE(sale ? "sale" : "purchase");
    Tedit_fill& w = Open(mode);
    const auto expect_focus_shown = [&w](const char* when) {
      EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &w) << when;
      EXPECT_TRUE(seen::ShowsFocusOnAControl(w)) << when;
    };
    expect_focus_shown("opened");
    w.Button16.SetFocus();
    seen::OnModalForm([](TForm& picker) { user::CloseWindow(picker); });
    user::PressEnter();
    expect_focus_shown("back from the party register");
    EXPECT_TRUE(seen::HasFocus(w.Edit1)) << "on the party picked";
    // Button13 (ยกเลิก) drops the new document, so the delete below acts on kPurchase or kSale.
    user::Click(w.Button13);

    w.Button17.SetFocus();
    Dialogs().Answer(mrYes);
    // The purchase has lines, so its refusal needs a second OK. The sale's delete succeeds, and
    // its last message is the confirmation.
    if (!sale) Dialogs().Answer(mrOk);
    user::PressEnter();
    EXPECT_EQ(LastMessage(), sale ? "ต้องการลบข้อมูลนี้ ?" : "ต้องลบข้อมูลในรายการให้หมดก่อน... ");
    expect_focus_shown("deleted");
    EXPECT_TRUE(seen::HasFocus(w.Button17)) << "the delete button keeps the focus";
    user::PressTab();
    EXPECT_EQ(FormsApplication().MainForm()->ActiveMDIChild(), &w) << "the Tab goes on in this window";
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
  // Only the sale document was deleted, so its header table is now empty.
  EXPECT_TRUE(Stored("select bill_no from g_sale_2", "bill_no").empty());
}

// The header's buttons pressed by Enter leave the keyboard shown where the
// clerk goes on: on the party's box after แก้ไข and after the party's pick,
// where Enter goes on along the header as Tab does, and on a control of the
// document shown after ยกเลิก, never on its quit button.
TEST_F(GoodsWindowTest, TheHeaderButtonsPressedByEnterLeaveTheFocusShownWhereTheClerkGoesOn) {
  for (const char* mode : {"3", "1"}) {
    SCOPED_TRACE(std::string_view(mode) == "1" ? "sale" : "purchase");
    Tedit_fill& w = Open(mode);
    const auto press = [&w](TButton& button, const char* name) {
      button.SetFocus();
      user::PressEnter();
      EXPECT_TRUE(seen::ShowsFocusOnAControl(w)) << name;
      // Button3 is the quit button. Focus left there would let a reflex Enter close the window.
      EXPECT_FALSE(seen::HasFocus(w.Button3)) << name << ": a reflex Enter would close the window";
    };
    press(w.Button11, "แก้ไข");
    EXPECT_TRUE(seen::HasFocus(w.Edit1));
    press(w.Button13, "ยกเลิก");
    seen::OnModalForm([](TForm& picker) { user::CloseWindow(picker); });
    press(w.Button16, "เพิ่ม");
    ASSERT_TRUE(seen::HasFocus(w.Edit1)) << "on the party picked";
    user::PressEnter();
    EXPECT_FALSE(seen::HasFocus(w.Edit1)) << "Enter moves on";
    EXPECT_TRUE(seen::ShowsFocusOnAControl(w));
    user::PressShiftTab();
    EXPECT_TRUE(seen::HasFocus(w.Edit1)) << "to the next Tab stop";
    press(w.Button13, "ยกเลิก after เพิ่ม");
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

TEST_F(GoodsWindowTest, TheFirstDocumentOfAPrefixTakesTheDefaultFirstNumber) {
  // CD02 has no document yet, so the window opens without a number.
  Change("update sys_sys set prefix7 = 'CD02'");
  Tedit_fill& w = Open("1");
  EXPECT_EQ(seen::Text(w.Edit16), "") << "no document of this prefix yet";
  seen::OnModalForm([](TForm& picker) { user::CloseWindow(picker); });
  user::Click(w.Button16);
  // The first number of the new series is asked for. The expected result is CD021000001.
  Dialogs().AnswerInput("000001");
  user::Click(w.Button12);
  EXPECT_EQ(seen::Text(w.Edit16), "CD021000001");
}

TEST_F(GoodsWindowTest, TheCreditTermSetsTheDueDate) {
  struct Case {
    const char* date;
    int term;
    const char* due;
  };
  Tedit_fill& w = Open("1");
  user::Click(w.Button11);
  // The first case's due date is 30 days after its bill date. The second is 45 days later and
  // crosses the 29 days of February 2024.
  for (const Case& c : {Case{"01/03/2567", 4, "31/03/2567"}, Case{"15/01/2567", 10, "29/02/2567"}}) {
    w.Edit19.SetText(c.date);
    user::ChooseComboItem(w.ComboBox2, c.term);
    EXPECT_EQ(seen::Text(w.Edit4), c.due) << c.date;
  }
}

TEST_F(GoodsWindowTest, ASaleLargerThanTheStockIsRefusedAndTheRestIsStored) {
  Tedit_fill& w = Open("1");
  // The OK is queued before the save that shows the refusal.
  Dialogs().Answer(mrOk);
  SaveNewLine(w, "A01", "3");
  // A01 has 2 on hand (5 bought, 3 sold), so 3 is refused. The message ends with what is on hand.
  EXPECT_EQ(LastMessage(), "จำนวนไม่พอ... 2");
  EXPECT_TRUE(seen::Visible(w.Panel1)) << "the editor stays open";
  EXPECT_FALSE(w.Button12.Enabled()) << "no header save during line entry";
  EXPECT_TRUE(Stored("select qty from outstock where bill_no = 'AB011000041'", "qty").empty());

  w.MaskEdit12.SetText("2");
  // CheckBox1 stores fg_gift 1. Two units at the sale price of 100 give the 200.00 total.
  w.CheckBox1.SetChecked(true);
  user::Click(w.Button9);
  EXPECT_FALSE(seen::Visible(w.Panel1));
  const std::string line = "select * from outstock where bill_no = 'AB011000041'";
  EXPECT_EQ(Stored(line, "stk_post"), std::vector<std::string>{"1"});
  EXPECT_EQ(Stored(line, "cust_no"), std::vector<std::string>{kCustomer}) << "the header's party";
  EXPECT_EQ(Stored(line, "sale_no"), std::vector<std::string>{kStaff}) << "the header's staff";
  EXPECT_EQ(Stored(line, "fg_gift"), std::vector<std::string>{"1"});
  EXPECT_EQ(seen::Text(w.Label26), "200.00");
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 1);
}

TEST_F(GoodsWindowTest, AGoodsNameLongerThanTheLinesHoldIsRefusedUntilShortenedAndNeverCut) {
  // Each repetition is five characters, so 10 repetitions make 50, and 12 make 60.
  const auto repeated = [](int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += "พระผง";  // five characters
    return text;
  };
  // Stored before the goods register's box took no more than the lines hold.
  AppendRows(database_file_,
             std::vector<TableRow>{{"product", {{"pro_no", "E01"}, {"pro_name", repeated(10)}, {"pro_type", "0"},
                                                {"pro_unit", "องค์"}, {"cut_stock", "0"}, {"pro_total", "0"}}}});
  for (const auto& [mode, lines] : {std::pair{"1", "outstock"}, std::pair{"3", "instock"}}) {
    SCOPED_TRACE(lines);
    const std::string stored = std::string("select accessory_name from ") + lines + " where accessory_no = 'E01'";
    Tedit_fill& w = Open(mode);
    Dialogs().Answer(mrOk);
    SaveNewLine(w, "E01", "1");
    // The refusal names 45 as the most characters that a line holds.
    EXPECT_EQ(LastMessage(), Format(kGoodsNameTooLong, 45));
    EXPECT_TRUE(seen::Visible(w.Panel1)) << "the line stays in entry";
    EXPECT_TRUE(seen::HasFocus(w.Edit10));
    EXPECT_TRUE(Stored(stored, "accessory_name").empty());

    w.Edit10.Clear();
    // Sixty characters are typed but the box keeps 45, and the save stores all 45 of them.
    user::Type(repeated(12));
    user::Click(w.Button9);
    EXPECT_FALSE(seen::Visible(w.Panel1));
    EXPECT_EQ(Stored(stored, "accessory_name"), std::vector<std::string>{repeated(9)});
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

TEST_F(GoodsWindowTest, ASaleOfStockAnotherUserSoldMeanwhileIsRolledBack) {
  Tedit_fill& w = Open("1");
  // The hook inserts another user's sale of one A01 between the window's stock check and its save.
  // The check repeated in the transaction then sees 1 left.
  w.AfterStockCheck = [this] {
    Change("insert into outstock (bill_no, accessory_no, qty, stk_post) values ('OTHER000002', 'A01', 1, 1)");
  };
  Dialogs().Answer(mrOk);
  SaveNewLine(w, "A01", "2");
  EXPECT_EQ(LastMessage(), "จำนวนไม่พอ... 1");
  EXPECT_FALSE(w.Database1.InTransaction());
  EXPECT_TRUE(Stored("select qty from outstock where bill_no = 'AB011000041'", "qty").empty());
  // Three earlier sales plus the inserted one make 4 sold, so 1 of the 5 bought is left.
  EXPECT_EQ(Stored("select sum(qty) as sold from outstock where accessory_no = 'A01' and stk_post = 1", "sold"),
            std::vector<std::string>{"4"})
      << "one unit left on hand, never below zero";
}

TEST_F(GoodsWindowTest, TwoCopiesSellingTheLastUnitAtOnceStoreOneSale) {
  ScratchFolder meeting;
  // Both helper processes try to sell the single D01, each with the same arguments, and meet in
  // the scratch folder.
  const std::string command = std::string(VTR_GOODS_SALE_HELPER) + " '" + folder_.Path().string() + "' D01 1 '" +
                              meeting.Path().string() + "' 2";
  FILE* first = popen(command.c_str(), "r");
  FILE* second = popen(command.c_str(), "r");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::vector<std::vector<std::string>> outputs{OutputOf(first), OutputOf(second)};
  EXPECT_EQ(pclose(first), 0);
  EXPECT_EQ(pclose(second), 0);
  // The outputs are sorted so the copy that printed one empty line comes first. The other copy
  // prints its first refusal, stock or lock, and then the refusal of its retry.
  std::sort(outputs.begin(), outputs.end());
  ASSERT_EQ(outputs.at(0), std::vector<std::string>{""}) << "one copy stored its sale";
  ASSERT_EQ(outputs.at(1).size(), 2u);
  EXPECT_TRUE(outputs[1][0] == "จำนวนไม่พอ... 0" ||
              outputs[1][0] == "ยังไม่สามารถบันทึกได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ลองใหม่...")
      << outputs[1][0];
  EXPECT_EQ(outputs[1][1], "จำนวนไม่พอ... 0") << "the retry is refused by the stock";
  EXPECT_EQ(Stored("select qty from outstock where accessory_no = 'D01'", "qty"), std::vector<std::string>{"1"});
}

TEST_F(GoodsWindowTest, LoweringAPurchaseIsRefusedBelowWhatWasSold) {
  Tedit_fill& w = Open("3");
  EXPECT_EQ(seen::Text(w.Edit16), kPurchase);
  // C01's line records 10 bought, and 5 of them were sold. Lowering it to 4 would leave −1, so it
  // is refused with 5. Lowering it to 5 is accepted.
  user::ClickCell(w.DBGrid2, 1, 1);  // the line of C01
  user::Click(w.Button6);
  EXPECT_EQ(seen::Text(w.MaskEdit12), "10");
  w.MaskEdit12.SetText("4");
  Dialogs().Answer(mrOk);
  user::Click(w.Button9);
  EXPECT_EQ(LastMessage(), "จำนวนไม่พอ... 5");
  w.MaskEdit12.SetText("5");
  user::Click(w.Button9);
  EXPECT_EQ(Stored("select qty from instock where accessory_no = 'C01'", "qty"), std::vector<std::string>{"5"});
}

// The goods grid lists A01, B01, C01, D01; the purchase's lines are 5 × A01
// and 10 × C01, of which 5 were sold.
TEST_F(GoodsWindowTest, APurchaseLineMovedToAnotherItemLeavesTheFirstItemsStockNoLowerThanZero) {
  Tedit_fill& w = Open("3");
  Dialogs().Answer(mrOk);
  // Moving the C01 line to A01 would leave C01 with 0 − 5 = −5. The refusal names C01 and its 5 on
  // hand, and nothing changes.
  MoveLine(w, 1, 0, "10");
  EXPECT_EQ(LastMessage(), "จำนวนไม่พอ... รหัส : C01 จำนวนที่มี 5");
  EXPECT_TRUE(seen::Visible(w.Panel1)) << "the editor stays open";
  EXPECT_EQ(Stored("select accessory_no from instock where bill_no = 'PU011000007' order by bill_id", "accessory_no"),
            (std::vector<std::string>{"A01", "C01"}));
  EXPECT_EQ(OnHand("C01"), 5);
  EXPECT_EQ(OnHand("A01"), 2);
  // Button8 leaves the line editor without saving.
  user::Click(w.Button8);

  // With 5 more of C01 bought, the line moves, and counts in D01's stock
  // with its new quantity alone.
  Change("insert into instock (bill_no, accessory_no, qty, stk_post) values ('OTHER000002', 'C01', 5, 2)");
  MoveLine(w, 1, 3, "1");
  EXPECT_FALSE(seen::Visible(w.Panel1));
  EXPECT_EQ(Stored("select accessory_no from instock where bill_no = 'PU011000007' order by bill_id", "accessory_no"),
            (std::vector<std::string>{"A01", "D01"}));
  // C01 had 5 + 10 + 5 bought and 5 sold. Taking away the moved line of 10 gives 5 − 5 = 0. D01
  // gets 1 + 1 = 2.
  EXPECT_EQ(OnHand("C01"), 0);
  EXPECT_EQ(OnHand("D01"), 2);
}

TEST_F(GoodsWindowTest, ASaleLineMovedToAnotherItemTakesNoMoreThanItsStockAndGivesTheFirstItsQuantityBack) {
  Tedit_fill& w = Open("1");
  SaveNewLine(w, "A01", "2");
  // Selling 2 A01 takes its stock from 2 to 0, which the move below gives back.
  ASSERT_EQ(OnHand("A01"), 0);
  Dialogs().Answer(mrOk);
  MoveLine(w, 0, 3, "2");
  // D01 holds 1, so moving the line with 2 is refused. With 1 it moves: D01 falls to 0 and A01
  // returns to 2.
  EXPECT_EQ(LastMessage(), "จำนวนไม่พอ... 1") << "D01 has 1 on hand";
  EXPECT_EQ(OnHand("D01"), 1);
  w.MaskEdit12.SetText("1");
  user::Click(w.Button9);
  EXPECT_EQ(OnHand("D01"), 0);
  EXPECT_EQ(OnHand("A01"), 2);
}

TEST_F(GoodsWindowTest, AnUncountedItemIsStoredUncheckedAndATypedUnknownNumberIsRefused) {
  Tedit_fill& w = Open("1");
  // B01 counts no stock, so 1000 is stored without a check, with stk_post 5.
  SaveNewLine(w, "B01", "1000");
  EXPECT_EQ(Stored("select stk_post from outstock where accessory_no = 'B01'", "stk_post"),
            std::vector<std::string>{"5"});

  user::Click(w.Button5);
  // The number is set without a pick, so the unknown item is found only when Button9 saves.
  w.Edit9.SetText("ZZ9");
  w.MaskEdit12.SetText("1");
  w.MaskEdit13.SetText("1");
  w.MaskEdit14.SetText("0");
  Dialogs().Answer(mrOk);
  user::Click(w.Button9);
  EXPECT_EQ(LastMessage(), "ไม่พบข้อมูลนี้...");
  EXPECT_TRUE(Stored("select qty from outstock where accessory_no = 'ZZ9'", "qty").empty());
}

// The box named takes the focus with its text selected, so the next key
// types over it, whether the save or Enter in the discount box found it.
TEST_F(GoodsWindowTest, AnUnknownNumberIsToldBeforeTheAmountsAndAnAmountThatIsNoNumberNamesItsBox) {
  Tedit_fill& w = Open("1");
  struct Case {
    const char* item;
    TEdit* box;
    const char* typed;
    const char* message;
    bool discount_enter;
  };
  // Each case gives the item, the box to spoil (none for an unknown number), the text typed, the
  // message expected, and whether Enter in the discount box raises the message instead of the
  // save.
  for (const Case& c : {Case{"NOPE", nullptr, "", "ไม่พบข้อมูลนี้...", false},
                        Case{"B01", &w.MaskEdit13, "abc", "กรุณาใส่ตัวเลขในช่อง ราคาหน่วยละ", false},
                        Case{"B01", &w.MaskEdit12, " ", "กรุณาใส่ตัวเลขในช่อง จำนวน", false},
                        Case{"B01", &w.MaskEdit14, "1O", "กรุณาใส่ตัวเลขในช่อง ส่วนลด %", false},
                        Case{"B01", &w.MaskEdit12, "x", "กรุณาใส่ตัวเลขในช่อง จำนวน", true}}) {
    SCOPED_TRACE(c.message);
    user::Click(w.Button5);
    if (c.box == nullptr) {
      // Typed into the number box without a pick; the amounts stay empty.
      user::Click(w.Edit9);
      user::Type(c.item);
    } else {
      user::Type(c.item);
      user::PressEnter();
      user::Click(*c.box);
      c.box->SelectAll();
      user::Type(c.typed);
    }
    Dialogs().Answer(mrOk);
    if (c.discount_enter) {
      user::Click(w.MaskEdit14);
      user::PressEnter();
    } else {
      user::Click(w.Button9);
    }
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_TRUE(seen::Visible(w.Panel1)) << "the line stays open to be mended";
    if (c.box != nullptr) {
      EXPECT_TRUE(seen::HasFocus(*c.box));
      // The box's text was selected when the message showed, so one key replaces it with "3".
      user::Type("3");
      EXPECT_EQ(seen::Text(*c.box), "3") << "the text was selected";
    }
    user::Click(w.Button8);
  }
  EXPECT_TRUE(Stored("select qty from outstock where bill_no = 'AB011000041'", "qty").empty());
}

TEST_F(GoodsWindowTest, ACommitFailureLeavesNeitherTheLineNorAChangedTotal) {
  Tedit_fill& w = Open("1");
  // The hook throws just before the commit. The window must show the lock message and roll back.
  w.BeforeCommit = [] { throw std::runtime_error("table locked by another user"); };
  Dialogs().Answer(mrOk);
  SaveNewLine(w, "A01", "1");
  EXPECT_EQ(LastMessage(), "ยังไม่สามารถบันทึกได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ลองใหม่...");
  EXPECT_FALSE(w.Database1.InTransaction());
  EXPECT_TRUE(Stored("select qty from outstock where bill_no = 'AB011000041'", "qty").empty());
  // This sale had no lines, so the total stays blank.
  EXPECT_EQ(seen::Text(w.Label26), "");
}

TEST_F(GoodsWindowTest, LinesThatAnotherUsersLockKeptFromShowingShowAgainOnceItIsGone) {
  Tedit_fill& w = Open("1");
  OtherUserConnection other("goods_other_user");
  TVTRTable& lines = other.Table(database_file_.string(), "outstock");
  lines.Open();
  // Retries are capped at 3 tries of 1 ms, so the read-back that the lock blocks fails quickly.
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  w.AfterCommit = [&lines] { ASSERT_TRUE(lines.Handle()->LockTable(tltWrite, 1, 0)); };
  // The saved line is not read back while the lock holds: the window shows
  // the error.
  Dialogs().Answer(mrOk);
  SaveNewLine(w, "B01", "1");
  // After the lock is released, Button8 closes the editor that the failed read-back left open.
  lines.Handle()->UnlockTable(tltWrite, false);
  w.AfterCommit = nullptr;
  user::Click(w.Button8);
  SaveNewLine(w, "B01", "2");
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 2);
  // Both lines show, 50 + 2 × 50 = 150.00, so the line hidden by the lock was stored.
  EXPECT_EQ(seen::Text(w.Label26), "150.00");
  lines.Close();
}

TEST_F(GoodsWindowTest, DeletingTheLastLineHidesTheLineEditAndDelete) {
  Tedit_fill& w = Open("1");
  SaveNewLine(w, "B01", "1");
  ASSERT_TRUE(seen::Visible(w.Button6));
  Dialogs().Answer(mrYes);
  user::Click(w.Button7);
  EXPECT_FALSE(seen::Visible(w.Button6));
  EXPECT_FALSE(seen::Visible(w.Button7));
  EXPECT_EQ(seen::Text(w.Label26), "");
  EXPECT_TRUE(Stored("select qty from outstock where bill_no = 'AB011000041'", "qty").empty());
}

TEST_F(GoodsWindowTest, ADocumentWithLinesIsNotDeleted) {
  Tedit_fill& w = Open("3");
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);
  user::Click(w.Button17);
  EXPECT_EQ(LastMessage(), "ต้องลบข้อมูลในรายการให้หมดก่อน... ");
  EXPECT_EQ(Stored("select bill_no from g_buy_2", "bill_no"), std::vector<std::string>{kPurchase});
}

// Describes one kind of document for the tests that follow: its mode, its header table and its
// line table, the next number that OpenOnANewerDocument stores, and the number the window falls
// back to. kSouvenirs differs from kSales only by fg_gift 1 on the lines.
struct GoodsDocumentKind {
  const char* mode;
  const char* header;
  const char* lines;
  const char* number;  // the next of the series
  const char* first;   // the first of the series
  const char* gift = "0";  // fg_gift of the lines
};
const GoodsDocumentKind kSales{"1", "g_sale_2", "outstock", "AB011000042", kSale};
const GoodsDocumentKind kPurchases{"3", "g_buy_2", "instock", "PU011000008", kPurchase};
// Souvenirs are sale lines marked as gifts.
const GoodsDocumentKind kSouvenirs{"1", "g_sale_2", "outstock", "AB011000042", kSale, "1"};

TEST_F(GoodsWindowTest, ALineIsNeverStoredUnderADocumentAnotherCopyDeletedMeanwhile) {
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  for (const GoodsDocumentKind& kind : {kSales, kPurchases}) {
    for (const bool committed : {true, false}) {
      // With committed set, the header is gone before the save. Without it, the other copy's
      // delete is still open in its transaction when the save comes.
      SCOPED_TRACE(std::string(kind.header) + (committed ? ", deleted before the save" : ", delete not committed"));
      Dialogs().Clear();
      Tedit_fill& w = OpenOnANewerDocument(kind.mode, kind.header, kind.number);
      OtherUserConnection other("goods_other_user");
      TVTRTable& headers = other.Table(database_file_.string(), kind.header);
      ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(headers, "bill_no", kind.number, committed));
      Dialogs().Answer(mrOk);
      SaveNewLine(w, "B01", "1");
      // A committed delete is told as a deleted record. A pending one is told as a lock, and in
      // both cases the transaction ends and the editor closes.
      EXPECT_EQ(LastMessage(), committed ? kRecordDeletedMessage : kLineLockMessage);
      EXPECT_FALSE(w.Database1.InTransaction());
      EXPECT_FALSE(seen::Visible(w.Panel1));
      // The other copy's transaction is committed only after the check, so no line is stored even
      // then.
      if (!committed) headers.Database()->Commit(true);
      headers.Close();
      EXPECT_TRUE(Stored(std::string("select qty from ") + kind.lines + " where bill_no = '" + kind.number + "'", "qty")
                      .empty());
      user::ClickCloseBox(w);
      user::ProcessEvents();
    }
  }
}

TEST_F(GoodsWindowTest, ADeleteIsRefusedWhereAnotherCopyStoredALineMeanwhileAndShowsTheLine) {
  for (const GoodsDocumentKind& kind : {kSales, kPurchases, kSouvenirs}) {
    SCOPED_TRACE(std::string(kind.lines) + ", fg_gift " + kind.gift);
    Dialogs().Clear();
    Tedit_fill& w = OpenOnANewerDocument(kind.mode, kind.header, kind.number);
    // The line is written straight into the file after the window opened, so the window's grid
    // does not yet list it.
    AppendRows(database_file_, std::vector<TableRow>{{kind.lines,
                                                      {{"bill_no", kind.number},
                                                       {"accessory_no", "B01"},
                                                       {"qty", "1"},
                                                       {"price", "50"},
                                                       {"total", "50"},
                                                       {"stk_post", "5"},
                                                       {"fg_gift", kind.gift}}}});
    ASSERT_EQ(seen::RowCount(w.DBGrid2), 0) << "the window lists no line";
    Dialogs().Answer(mrYes);
    Dialogs().Answer(mrOk);
    user::Click(w.Button17);
    // The delete is refused, and the refresh now lists the line with its total of 50.00.
    EXPECT_EQ(LastMessage(), kGoodsHasLinesMessage);
    const std::string of_number = " where bill_no = '" + std::string(kind.number) + "'";
    const std::string header = std::string("select bill_no from ") + kind.header + of_number;
    const std::string lines = std::string("select fg_gift from ") + kind.lines + of_number;
    EXPECT_EQ(Stored(header, "bill_no"), std::vector<std::string>{kind.number});
    EXPECT_EQ(Stored(lines, "fg_gift"), std::vector<std::string>{kind.gift});
    EXPECT_EQ(seen::Text(w.Edit16), kind.number);
    EXPECT_EQ(seen::RowCount(w.DBGrid2), 1) << "the line stored now";
    EXPECT_EQ(seen::Text(w.Label26), "50.00");

    // Its line deleted in the window, the document goes, and it alone.
    Dialogs().Answer(mrYes);
    // Once its line is deleted in the window, the document deletes, and the window falls back to
    // the series' first number.
    user::Click(w.Button7);
    Dialogs().Answer(mrYes);
    user::Click(w.Button17);
    EXPECT_TRUE(Stored(header, "bill_no").empty());
    EXPECT_TRUE(Stored(lines, "fg_gift").empty());
    EXPECT_EQ(seen::Text(w.Edit16), kind.first);
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
  // Deleting the newer documents left kPurchase's two lines in place.
  EXPECT_EQ(Stored("select qty from instock where bill_no = 'PU011000007'", "qty").size(), 2u)
      << "the other document's lines stay";
}

TEST_F(GoodsWindowTest, ALineEditedWhileAnotherCopyDeletedItSaysSoAndIsNotStoredAgain) {
  for (const GoodsDocumentKind& kind : {kSales, kPurchases}) {
    SCOPED_TRACE(kind.lines);
    Dialogs().Clear();
    Tedit_fill& w = Open(kind.mode);
    SaveNewLine(w, "B01", "1");
    const int listed = seen::RowCount(w.DBGrid2);
    user::ClickCell(w.DBGrid2, listed - 1, 1);
    user::Click(w.Button6);
    w.MaskEdit12.SetText("2");
    OtherUserConnection other("goods_other_user");
    TVTRTable& lines = other.Table(database_file_.string(), kind.lines);
    // The other copy deletes the edited B01 line and commits while the window's editor is still
    // open on it.
    ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(lines, "accessory_no", "B01", true));
    lines.Close();
    Dialogs().Answer(mrOk);
    user::Click(w.Button9);
    // Only one message is shown, the deleted record, and the edit is not stored as a new line.
    ASSERT_EQ(Dialogs().Transcript().size(), 1u);
    EXPECT_EQ(LastMessage(), kRecordDeletedMessage);
    EXPECT_FALSE(w.Database1.InTransaction());
    EXPECT_TRUE(
        Stored(std::string("select qty from ") + kind.lines + " where accessory_no = 'B01'", "qty").empty())
        << "never stored again";
    EXPECT_FALSE(seen::Visible(w.Panel1));
    EXPECT_EQ(seen::RowCount(w.DBGrid2), listed - 1) << "the lines stored now";
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

// An edit's save and a delete, each over a document that another copy
// deleted while the window showed it.
TEST_F(GoodsWindowTest, ASaveOrADeleteOverADocumentAnotherCopyDeletedSaysSoAndStoresNothing) {
  for (const bool save : {true, false}) {
    for (const GoodsDocumentKind& kind : {kSales, kPurchases}) {
      SCOPED_TRACE(std::string(kind.header) + (save ? ", an edit's save" : ", a delete"));
      Dialogs().Clear();
      Tedit_fill& w = OpenOnANewerDocument(kind.mode, kind.header, kind.number);
      // The save case first opens the header for editing and changes its credit term, so there is
      // something to save.
      if (save) {
        user::Click(w.Button11);
        user::ChooseComboItem(w.ComboBox2, 4);
      }
      OtherUserConnection other("goods_other_user");
      TVTRTable& headers = other.Table(database_file_.string(), kind.header);
      ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(headers, "bill_no", kind.number, true));
      headers.Close();
      if (save) {
        Dialogs().Answer(mrOk);
        user::Click(w.Button12);
      } else {
        Dialogs().Answer(mrYes);
        Dialogs().Answer(mrOk);
        user::Click(w.Button17);
      }
      // A delete shows its confirmation before the deleted-record message, so it shows two
      // messages against the save's one.
      ASSERT_EQ(Dialogs().Transcript().size(), save ? 1u : 2u);
      EXPECT_EQ(LastMessage(), kRecordDeletedMessage);
      EXPECT_FALSE(w.Database1.InTransaction());
      EXPECT_TRUE(
          Stored(std::string("select bill_no from ") + kind.header + " where bill_no = '" + kind.number + "'",
                 "bill_no")
              .empty())
          << "never stored again";
      EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
      // The window returns to the normal state on the series' first document, the newest one still
      // stored.
      EXPECT_EQ(seen::Text(w.Edit16), kind.first) << "the documents stored now";
      user::ClickCloseBox(w);
      user::ProcessEvents();
    }
  }
}

}  // namespace
