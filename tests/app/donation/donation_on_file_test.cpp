// The donation window and its printouts on a database file, through the SQL
// engine: the stored donation of the series with its lines and total and its
// receipt; a donation entered as a user does, for a donor picked from the
// register, stored with lines of their own; a line stored under the donation
// it was opened on, whatever header control a slip of the keys or the mouse
// reaches meanwhile; a save that fails stores nothing of itself; two copies of the program saving new
// donations of one series at once store every number once, each with its own lines; no line outlives its
// donation, whatever another copy deletes meanwhile, and no delete takes a line another copy stored; a save
// over a donation another copy deleted says so and stores nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/RegisterErrorHandlers.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ZeroPadding.h"
#include "app/core/myVar.h"
#include "app/donation/DonationLayouts.h"
#include "app/donation/Ref_Cust.h"
#include "app/donation/cdonate.h"
#include "engine/access/Database.h"
#include "engine/storage/base/TableLockType.h"
#include "platform/os/RetryPolicy.h"
#include "platform/report/PreviewService.h"
#include "tests/app/core/support/HelperOutput.h"
#include "tests/app/core/support/TempleWindowTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A window query of the program that hands `after_open` (where set) each
// statement it has opened.
class ObservedQuery : public WindowQuery {
 public:
  ObservedQuery(std::unique_ptr<WindowQuery> query,
                const std::function<void(const QueryStatement&)>& after_open)
      : query_(std::move(query)), after_open_(after_open) {}

  TDataSet& Rows() override { return query_->Rows(); }
  void Open(const QueryStatement& statement) override {
    query_->Open(statement);
    if (after_open_) after_open_(statement);
  }
  void SetLiveRows(bool live) override { query_->SetLiveRows(live); }

 private:
  std::unique_ptr<WindowQuery> query_;
  const std::function<void(const QueryStatement&)>& after_open_;
};

WindowQueryFactory ObservedQueries(const std::function<void(const QueryStatement&)>& after_open) {
  return [&after_open](TComponent& owner, const std::string& alias) {
    return std::make_unique<ObservedQuery>(SqlQueries()(owner, alias), after_open);
  };
}

class DonationOnFileTest : public TempleWindowTest {
 protected:
  void SetUp() override {
    TempleWindowTest::SetUp();
    AddSampleRows();
    Store({{"m_donate", {{"accessory_no", "003"}, {"accessory_name", "สร้างศาลา"}, {"accessory_type", "1"},
                         {"accessory_unit", "บาท"}, {"cut_stock", "0"}, {"price_1", "1000"}}},
           {"m_donate", {{"accessory_no", "004"}, {"accessory_name", "ค่าดอกไม้"}, {"accessory_type", "2"},
                         {"accessory_unit", "ชุด"}, {"cut_stock", "1"}, {"price_1", "20"}}}});
    auto preview = std::make_unique<THeadlessPreview>();
    preview_ = preview.get();
    previous_ = SetPreviewService(std::move(preview));
  }
  void TearDown() override {
    SetPreviewService(std::move(previous_));
    TempleWindowTest::TearDown();
  }

  Tdonate& Open() {
    Tdonate& w = *FormsApplication().CreateForm<Tdonate>();
    w.Show();
    user::ProcessEvents();
    return w;
  }

  // Types `text` over the box's text, as a user who selects it first.
  static void Retype(TEdit& box, const std::string& text) {
    box.SetFocus();
    box.SelectAll();
    user::Type(text);
  }

  // A new line of the purpose in row `row` of the catalogue, at `price`.
  static void AddLine(Tdonate& w, int row, const std::string& price) {
    user::Click(w.Button5);
    user::ClickCell(w.DBGrid3, row, 0);
    Retype(w.MaskEdit13, price);
    user::Click(w.Button9);
  }

  // The stored lines of a donation: bill_id, qty and total.
  std::vector<std::vector<std::string>> LinesOf(const std::string& number) {
    std::vector<std::vector<std::string>> lines;
    for (const auto& row : Stored("donate", {"bill_no", "bill_id", "qty", "total", "stk_post"})) {
      if (row[0] == number) lines.push_back({row[1], row[2], row[3], row[4]});
    }
    return lines;
  }

  // A donation of the second donor numbered after the sample one, without
  // lines, stored by another user, and a window open on it.
  Tdonate& OpenOnASecondDonation() {
    Store({{"g_donate_2", {{"bill_no", "DONA1000002"}, {"bill_date", "06/03/2024"}, {"cust_no", "DONR000002"},
                           {"cust_name", "O'Neil Smith"}}}});
    Tdonate& w = Open();
    user::ClickButton(w.DBNavigator1, nbLast);
    EXPECT_EQ(seen::Text(w.Edit16), "DONA1000002");
    return w;
  }

  // Another copy's line save under the donation, as far as its commit: the
  // donation held as the window's line save holds it and a line of 1,500.00
  // written, in a transaction of another user's connection left open for the
  // test to end. A hold that another user keeps raises.
  void BeginALineOfAnotherCopy(const std::string& number) {
    RunAsOtherUser("START TRANSACTION");
    ASSERT_EQ(RunAsOtherUser("update g_donate_2 set bill_date = bill_date where bill_no = '" + number + "'"),
              1);
    RunAsOtherUser("insert into donate (bill_no, accessory_no, accessory_name, qty, price, total) values ('" +
                   number + "', '003', 'สร้างศาลา', 1, 1500, 1500)");
  }

  // A new donation numbered and saved by keys, the focus left on the line "เพิ่ม".
  static void SaveANewDonationByKeys(Tdonate& w) {
    w.Button16.SetFocus();
    user::PressEnter();
    w.Button12.SetFocus();
    user::PressEnter();
    ASSERT_EQ(seen::Text(w.Edit16), "DONA1000002");
  }

  THeadlessPreview* preview_ = nullptr;
  std::unique_ptr<TQRPreviewService> previous_;
};

TEST_F(DonationOnFileTest, TheStoredDonationShowsWithItsLinesAndPrintsItsReceipt) {
  Tdonate& w = Open();
  EXPECT_EQ(seen::Text(w.Edit16), kSampleDonationNo);
  EXPECT_EQ(seen::Text(w.Edit2), kSampleDonorName);
  EXPECT_EQ(seen::Text(w.Edit19), "05/03/2567");
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 2);
  EXPECT_EQ(seen::Text(w.Label26), "1,500.00");

  user::Click(w.Button18);
  const TQRPrintedPage& page = preview_->Last().pages.at(0);
  EXPECT_EQ(page.Find("QRLabel57")->text, "DONA-1-000001");
  EXPECT_EQ(page.Find("QRLabel53")->text, "1,500.00");
  EXPECT_EQ(page.FindAll("QRDBText7").size(), 2u);
}

TEST_F(DonationOnFileTest, ADonationEnteredAsAUserDoesIsStoredWithLinesOfTheirOwn) {
  Tdonate& w = Open();
  user::Click(w.Button16);
  std::string picker;
  seen::OnModalForm([&](TForm& modal) {
    picker = seen::Caption(modal);
    user::CloseWindow(modal);
  });
  user::Click(w.Button14);
  user::ActivateWindow(w);
  EXPECT_EQ(picker, " ทะเบียนผู้บริจาค - ผู้ใช้บริการ");
  EXPECT_EQ(w.DonationCustNo, "DONR000002") << "the donor the register showed";
  EXPECT_EQ(seen::Text(w.Edit2), "O'Neil Smith");
  EXPECT_EQ(seen::Text(w.Edit13), "ไอร์แลนด์");
  user::Click(w.Button12);
  EXPECT_EQ(seen::Text(w.Edit16), "DONA1000002");
  EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);

  AddLine(w, 2, "1000");
  AddLine(w, 3, "250.50");
  EXPECT_EQ(seen::Text(w.Label26), "1,250.50");
  std::vector<std::vector<std::string>> lines = LinesOf("DONA1000002");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0][0], lines[1][0]) << "each line has its own id";
  EXPECT_EQ(lines[0][3], "5") << "a purpose that keeps no stock";
  EXPECT_EQ(lines[1][3], "1");

  user::ClickCell(w.DBGrid2, 1, 2);
  user::Click(w.Button6);
  Retype(w.MaskEdit12, "2");
  user::Click(w.Button9);
  EXPECT_EQ(LinesOf("DONA1000002"), (std::vector<std::vector<std::string>>{
                                        {lines[0][0], "1", "1000", "5"}, {lines[1][0], "2", "501", "1"}}));
  EXPECT_EQ(seen::Text(w.Label26), "1,501.00");

  user::ClickCell(w.DBGrid2, 0, 2);
  Dialogs().Answer(mrYes);
  user::Click(w.Button7);
  EXPECT_EQ(LinesOf("DONA1000002"), (std::vector<std::vector<std::string>>{{lines[1][0], "2", "501", "1"}}));
  EXPECT_EQ(seen::Text(w.Label26), "501.00");
  EXPECT_EQ(LinesOf(kSampleDonationNo).size(), 2u) << "the other donation's lines stay";
}

TEST_F(DonationOnFileTest, LinesEnteredByKeyboardAloneAreStoredWithTheirOwnPurposesNameAndUnit) {
  Tdonate& w = Open();
  ASSERT_NO_FATAL_FAILURE(SaveANewDonationByKeys(w));
  ASSERT_TRUE(seen::HasFocus(w.Button5));
  // From the price, Enter goes by the amount to "บันทึก", which saves the
  // line and leaves the focus on "เพิ่ม".
  const auto save_from_the_price = [&w] {
    ASSERT_TRUE(seen::HasFocus(w.MaskEdit13));
    user::PressEnter();
    user::PressEnter();
    ASSERT_TRUE(seen::HasFocus(w.Button9));
    user::PressEnter();
    ASSERT_TRUE(seen::HasFocus(w.Button5));
  };

  // Found by the search box, which gives zeros for the amounts.
  user::PressEnter();
  user::Type("003");
  user::PressEnter();
  EXPECT_EQ(seen::Text(w.Edit8), "บาท");
  ASSERT_TRUE(seen::HasFocus(w.MaskEdit12));
  user::Type("2");
  user::PressEnter();
  user::PressEnter();
  user::Type("500");
  save_from_the_price();

  // Its code typed in "รหัส", which gives the quantity 1 and price_1.
  user::PressEnter();
  user::PressTab();
  user::PressTab();
  ASSERT_TRUE(seen::HasFocus(w.Edit9));
  user::Type("004");
  user::PressEnter();
  EXPECT_EQ(seen::Text(w.Edit10), "ค่าดอกไม้");
  user::PressEnter();
  user::PressEnter();
  save_from_the_price();

  // Found by the search box after a line of another unit.
  user::PressEnter();
  user::Type("003");
  user::PressEnter();
  user::Type("3");
  user::PressEnter();
  user::PressEnter();
  user::Type("100");
  save_from_the_price();

  std::vector<std::vector<std::string>> lines;
  for (const auto& row :
       Stored("donate", {"bill_no", "accessory_no", "accessory_name", "unit_name", "qty", "total"}))
    if (row[0] == "DONA1000002") lines.emplace_back(row.begin() + 1, row.end());
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"003", "สร้างศาลา", "บาท", "2", "1000"},
                                                          {"004", "ค่าดอกไม้", "ชุด", "1", "20"},
                                                          {"003", "สร้างศาลา", "บาท", "3", "300"}}));
}

TEST_F(DonationOnFileTest, ALineGoesToTheDonationItWasOpenedOnWhateverHeaderControlASlipReaches) {
  Tdonate& w = Open();
  // A new donation saved by keys: the sample one, shown before, is the one
  // a header cancel would go back to.
  ASSERT_NO_FATAL_FAILURE(SaveANewDonationByKeys(w));
  const std::vector<std::vector<std::string>> headers = Stored("g_donate_2");
  const std::vector<std::vector<std::string>> sample_lines = LinesOf(kSampleDonationNo);

  // A line of 2 × 500 on it, by keys.
  ASSERT_TRUE(seen::HasFocus(w.Button5));
  user::PressEnter();
  user::Type("003");
  user::PressEnter();
  user::Type("2");
  user::PressEnter();
  user::PressEnter();
  user::Type("500");

  const std::vector<const TWinControl*> header{&w.Button2,  &w.Button11, &w.Button16, &w.Button17,
                                               &w.Button18, &w.Button19, &w.Button13, &w.Button12,
                                               &w.Button3,  &w.Button14, &w.Button15, &w.DBNavigator1};
  for (const TWinControl* control : header) EXPECT_FALSE(control->Enabled()) << control->Name();
  // Tab from the search choice, then Enter; then on by Tab, past the places
  // of the header's buttons, the pickers and the header's boxes.
  w.RadioGroup2.SetFocus();
  user::PressTab();
  user::PressEnter();
  for (int tab = 1; tab <= 30; ++tab) {
    user::PressTab();
    for (const TWinControl* control : header)
      EXPECT_FALSE(seen::HasFocus(*control)) << control->Name() << " after " << tab << " Tabs";
  }
  // Clicks on what the header offers (the donor register's and the close
  // button are known off above).
  for (const TControl* control : std::initializer_list<const TControl*>{
           &w.Button13, &w.Button12, &w.Button16, &w.Button11, &w.Button17, &w.Button2, &w.Button15, &w.Button18,
           &w.Button19})
    user::Click(*control);
  for (TNavigateBtn button : {nbFirst, nbPrior, nbNext, nbLast}) user::ClickButton(w.DBNavigator1, button);
  // The header's save and cancel, however reached, have no header to work on.
  w.Button12Click(nullptr);
  w.Button13Click(nullptr);
  EXPECT_EQ(seen::Text(w.Edit16), "DONA1000002");
  EXPECT_TRUE(seen::Visible(w.Panel1)) << "the line is still open";

  Retype(w.MaskEdit12, "2");
  Retype(w.MaskEdit13, "500");
  user::PressEnter();
  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(w.Button9));
  user::PressEnter();
  EXPECT_TRUE(seen::HasFocus(w.Button5));
  EXPECT_EQ(seen::Text(w.Label26), "1,000.00");
  const std::vector<std::vector<std::string>> lines = LinesOf("DONA1000002");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][1], "2");
  EXPECT_EQ(lines[0][2], "1000");
  EXPECT_EQ(LinesOf(kSampleDonationNo), sample_lines) << "the donation shown before has its own lines alone";
  EXPECT_EQ(Stored("g_donate_2"), headers) << "no donation changed";
}

TEST_F(DonationOnFileTest, ALineSaveThatFailsStoresNothingAndSaysSo) {
  Tdonate& w = Open();
  struct Case {
    const char* how;
    std::function<void()> fail;
  };
  TVTRTable& other = OtherUser("donate");
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  for (const Case& c :
       {Case{"a failure before the commit", [&] { w.BeforeCommit = [] { throw std::runtime_error("commit"); }; }},
        Case{"another user's uncommitted change of the lines", [&] {
               w.BeforeCommit = nullptr;
               other.Open();
               other.Database()->StartTransaction();
               other.Edit();
               other.FieldByName("qty")->SetAsString("3");
               other.Post();
             }}}) {
    SCOPED_TRACE(c.how);
    c.fail();
    Dialogs().Answer(mrOk);
    AddLine(w, 2, "1000");
    EXPECT_EQ(Dialogs().Transcript().back().text,
              "ยังไม่สามารถบันทึกได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ลองใหม่...");
    EXPECT_FALSE(w.Database1.InTransaction());
    EXPECT_EQ(seen::Text(w.Label26), "1,500.00");
    EXPECT_EQ(seen::RowCount(w.DBGrid2), 2);
  }
  other.Database()->Rollback();
  other.Close();
  EXPECT_EQ(LinesOf(kSampleDonationNo).size(), 2u);
}

TEST_F(DonationOnFileTest, ASaveThatCommittedIsNeverRepeatedWhileAnotherUsersLockHoldsBackItsReadBack) {
  Tdonate& w = Open();
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  TVTRTable& headers = OtherUser("g_donate_2");
  TVTRTable& lines = OtherUser("donate");
  headers.Open();
  lines.Open();
  // Another user locks the table the moment the save has committed.
  const auto lock_after_commit = [&w](TVTRTable& table) {
    w.AfterCommit = [&table] { ASSERT_TRUE(table.Handle()->LockTable(tltWrite, 1, 0)); };
  };
  const auto unlock = [](TVTRTable& table) { table.Handle()->UnlockTable(tltWrite, false); };

  lock_after_commit(headers);
  user::Click(w.Button16);
  Dialogs().Answer(mrOk);
  user::Click(w.Button12);
  EXPECT_EQ(Dialogs().Transcript().back().text, std::string(kSavedButLockedMessage));
  EXPECT_EQ(w.HeaderState(), DocumentState::kNormal) << "a committed save is not left to be saved again";
  EXPECT_EQ(seen::Text(w.Edit16), "DONA1000002");
  unlock(headers);

  lock_after_commit(lines);
  Dialogs().Answer(mrOk);
  AddLine(w, 2, "1000");
  EXPECT_EQ(Dialogs().Transcript().back().text, std::string(kSavedButLockedMessage));
  EXPECT_EQ(LinesOf("DONA1000002").size(), 1u) << "the line is stored under the saved donation";
  unlock(lines);

  w.AfterCommit = nullptr;
  const size_t shown = Dialogs().Transcript().size();
  AddLine(w, 3, "250.50");
  EXPECT_EQ(Dialogs().Transcript().size(), shown) << "nothing to say once the lock is gone";
  EXPECT_EQ(seen::Text(w.Edit16), "DONA1000002");
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 2);
  EXPECT_EQ(seen::Text(w.Label26), "1,250.50");
  EXPECT_EQ(LinesOf("DONA1000002").size(), 2u);
  EXPECT_EQ(Stored("g_donate_2", {"bill_no"}).size(), 2u) << "the sample donation and the one saved once";
}

TEST_F(DonationOnFileTest, TwoCopiesSavingDonationsOfOneSeriesAtOnceStoreEachNumberOnceWithItsOwnLines) {
  TVTRTable& settings = OtherUser("sys_sys");
  settings.Open();
  settings.Edit();
  settings.FieldByName("prefix5")->SetAsString("DN67");
  settings.Post();
  settings.Close();
  Tdonate& w = Open();
  EXPECT_EQ(seen::Text(w.Edit16), "") << "the series has no donation yet";

  constexpr int kEach = 20;
  ScratchFolder meeting;
  const std::vector<std::string> tags{"COPY1", "COPY2"};
  std::vector<FILE*> copies;
  for (const std::string& tag : tags) {
    const std::string command = std::string(VTR_DONATION_SAVE_HELPER) + " '" + folder_.Path().string() + "' " + tag +
                                " " + std::to_string(kEach) + " 2 '" + meeting.Path().string() + "' 2";
    copies.push_back(popen(command.c_str(), "r"));
    ASSERT_NE(copies.back(), nullptr);
  }
  std::map<std::string, std::string> copy_of_printed;  // number: the tag of the copy that says it saved it
  for (size_t i = 0; i < copies.size(); ++i) {
    const std::vector<std::string> printed = OutputOf(copies[i]);
    EXPECT_EQ(pclose(copies[i]), 0) << tags[i];
    EXPECT_EQ(printed.size(), static_cast<size_t>(kEach)) << tags[i] << " saved each donation once";
    for (const std::string& line : printed) {
      EXPECT_TRUE(copy_of_printed.emplace(line.substr(std::string("saved ").size()), tags[i]).second) << line;
    }
  }

  std::map<std::string, std::string> donor_of;  // stored number: its donor, the tag of the copy
  for (const auto& row : Stored("g_donate_2", {"bill_no", "cust_no"})) {
    if (row[0].starts_with("DN67")) EXPECT_TRUE(donor_of.emplace(row[0], row[1]).second) << row[0];
  }
  std::vector<std::string> numbers;
  for (const auto& [number, donor] : donor_of) numbers.push_back(number);
  std::vector<std::string> expected;
  for (int i = 1; i <= 2 * kEach; ++i) expected.push_back("DN671" + PadLeftZeros(std::to_string(i), 6));
  EXPECT_EQ(numbers, expected) << "exactly DN671000001 to DN671000040";
  EXPECT_EQ(copy_of_printed, donor_of) << "each copy stored the donations it says it saved";

  std::map<std::string, std::vector<std::string>> line_totals;
  for (const auto& row : Stored("donate", {"bill_no", "cust_no", "total"})) {
    if (!row[0].starts_with("DN67")) continue;
    EXPECT_EQ(row[1], donor_of[row[0]]) << row[0] << ": a line under another copy's donation";
    line_totals[row[0]].push_back(row[2]);
  }
  EXPECT_EQ(line_totals.size(), donor_of.size());
  for (const auto& [number, totals] : line_totals) {
    EXPECT_EQ(totals, (std::vector<std::string>{"1", "2"})) << number;
  }

  // The window open meanwhile finds a donation the copies committed.
  user::Click(w.Button2);
  user::Type("DN671000040");
  user::PressEnter();
  user::Click(w.Button1);
  EXPECT_EQ(seen::Text(w.Edit16), "DN671000040");
  EXPECT_EQ(seen::Text(w.Edit2), donor_of["DN671000040"]);
}

// Another copy deletes the donation shown, the highest of the series, whose
// number then goes to the next new donation.
TEST_F(DonationOnFileTest, ALineIsNeverStoredUnderADonationAnotherCopyDeletedMeanwhile) {
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  struct Case {
    const char* how;
    bool committed;
    std::string_view message;
  };
  for (const Case& c : {Case{"deleted before the save", true, kRecordDeletedMessage},
                        Case{"its delete not committed yet at the save", false, kLineLockMessage}}) {
    SCOPED_TRACE(c.how);
    Dialogs().Clear();
    Tdonate& w = OpenOnASecondDonation();
    TVTRTable& headers = OtherUser("g_donate_2");
    ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(headers, "bill_no", "DONA1000002", c.committed));
    Dialogs().Answer(mrOk);
    AddLine(w, 2, "1000");
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(c.message)});
    EXPECT_FALSE(w.Database1.InTransaction());
    EXPECT_FALSE(seen::Visible(w.Panel1));
    // Gone, the donation gives way to those stored now; still there, it stays.
    EXPECT_EQ(seen::Text(w.Edit16), c.committed ? std::string(kSampleDonationNo) : "DONA1000002");
    if (!c.committed) headers.Database()->Commit(true);
    headers.Close();
    EXPECT_TRUE(LinesOf("DONA1000002").empty());
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }

  Tdonate& w = Open();
  ASSERT_NO_FATAL_FAILURE(SaveANewDonationByKeys(w));
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 0) << "the new donation takes no line of the deleted one";
  EXPECT_EQ(seen::Text(w.Label26), "");
  EXPECT_EQ(LinesOf(kSampleDonationNo).size(), 2u);
}

TEST_F(DonationOnFileTest, ADeleteIsRefusedWhereAnotherCopyStoredALineMeanwhileAndShowsTheLine) {
  Tdonate& w = OpenOnASecondDonation();
  ASSERT_NO_FATAL_FAILURE(BeginALineOfAnotherCopy("DONA1000002"));
  RunAsOtherUser("COMMIT");
  ASSERT_EQ(seen::RowCount(w.DBGrid2), 0) << "the window lists no line";
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);
  user::Click(w.Button17);
  EXPECT_EQ(Shown(), (std::vector<std::string>{std::string(kDeleteQuestion), std::string(kHasLinesMessage)}));
  EXPECT_EQ(Stored("g_donate_2", {"bill_no"}),
            (std::vector<std::vector<std::string>>{{kSampleDonationNo}, {"DONA1000002"}}));
  ASSERT_EQ(LinesOf("DONA1000002").size(), 1u);
  EXPECT_EQ(seen::Text(w.Edit16), "DONA1000002");
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 1) << "the line stored now";
  EXPECT_EQ(seen::Text(w.Label26), "1,500.00");

  // Its line deleted in the window, the donation goes, and it alone.
  Dialogs().Clear();
  Dialogs().Answer(mrYes);
  user::Click(w.Button7);
  Dialogs().Answer(mrYes);
  user::Click(w.Button17);
  EXPECT_EQ(Shown(), (std::vector<std::string>{std::string(kDeleteQuestion), std::string(kDeleteQuestion)}));
  EXPECT_EQ(Stored("g_donate_2", {"bill_no"}), (std::vector<std::vector<std::string>>{{kSampleDonationNo}}));
  EXPECT_TRUE(LinesOf("DONA1000002").empty());
  EXPECT_EQ(LinesOf(kSampleDonationNo).size(), 2u);
  EXPECT_EQ(seen::Text(w.Edit16), kSampleDonationNo);
}

// The other copy's line save holds the donation as the window's does; each
// case has one of the two take the hold first.
TEST_F(DonationOnFileTest, ALineSaveAndADeleteThatMeetAreOrderedByTheHoldOnTheDonation) {
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  struct Case {
    const char* first;
    bool line_first;
    std::vector<std::string> shown;
    std::vector<std::vector<std::string>> headers;
    size_t lines;
  };
  // The delete reads the lines stored under the donation once it holds it:
  // where it comes first, the other copy's line comes right after that read,
  // and finds the donation held.
  std::function<void(const QueryStatement&)> after_read;
  for (const Case& c : {Case{"the delete", false, {std::string(kDeleteQuestion)}, {{kSampleDonationNo}}, 0},
                        Case{"the line save",
                             true,
                             {std::string(kDeleteQuestion), std::string(kHeaderLockMessage)},
                             {{kSampleDonationNo}, {"DONA1000002"}},
                             1}}) {
    SCOPED_TRACE(c.first);
    Dialogs().Clear();
    Store({{"g_donate_2",
            {{"bill_no", "DONA1000002"}, {"bill_date", "06/03/2024"}, {"cust_no", "DONR000002"}}}});
    after_read = nullptr;
    Tdonate& w = *FormsApplication().CreateForm<Tdonate>(ObservedQueries(after_read), DonationLayoutTable());
    w.Show();
    user::ProcessEvents();
    user::ClickButton(w.DBNavigator1, nbLast);
    ASSERT_EQ(seen::Text(w.Edit16), "DONA1000002");
    bool refused = false;
    if (c.line_first) {
      ASSERT_NO_FATAL_FAILURE(BeginALineOfAnotherCopy("DONA1000002"));
    } else {
      after_read = [&, met = false](const QueryStatement& statement) mutable {
        if (met || statement.lines.empty() || statement.lines[0].find(" from donate ") == std::string::npos)
          return;
        met = true;
        try {
          BeginALineOfAnotherCopy("DONA1000002");
        } catch (const std::exception&) {
          refused = true;
        }
        RunAsOtherUser(refused ? "ROLLBACK" : "COMMIT");
      };
    }
    Dialogs().Answer(mrYes);
    Dialogs().Answer(mrOk);
    user::Click(w.Button17);
    if (c.line_first) RunAsOtherUser("COMMIT");
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(refused, !c.line_first);
    EXPECT_EQ(Stored("g_donate_2", {"bill_no"}), c.headers);
    EXPECT_EQ(LinesOf("DONA1000002").size(), c.lines);
    EXPECT_FALSE(w.Database1.InTransaction());
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

TEST_F(DonationOnFileTest, ALineEditedWhileAnotherCopyDeletedItSaysSoAndIsNotStoredAgain) {
  Tdonate& w = Open();
  AddLine(w, 2, "250");
  user::ClickCell(w.DBGrid2, 2, 2);  // the line of 250.00
  user::Click(w.Button6);
  Retype(w.MaskEdit12, "2");
  TVTRTable& lines = OtherUser("donate");
  ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(lines, "accessory_no", "003", true));
  lines.Close();
  Dialogs().Answer(mrOk);
  user::Click(w.Button9);
  EXPECT_EQ(Shown(), std::vector<std::string>{std::string(kRecordDeletedMessage)});
  EXPECT_FALSE(w.Database1.InTransaction());
  EXPECT_EQ(LinesOf(kSampleDonationNo).size(), 2u) << "never stored again";
  EXPECT_FALSE(seen::Visible(w.Panel1));
  EXPECT_EQ(seen::RowCount(w.DBGrid2), 2) << "the lines stored now";
  EXPECT_EQ(seen::Text(w.Label26), "1,500.00");
}

// An edit's save and a delete, each over a donation that another copy
// deleted while the window showed it.
TEST_F(DonationOnFileTest, ASaveOrADeleteOverADonationAnotherCopyDeletedSaysSoAndStoresNothing) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "an edit's save" : "a delete");
    Dialogs().Clear();
    Tdonate& w = OpenOnASecondDonation();
    if (save) {
      user::Click(w.Button11);
      Retype(w.Edit4, "บิดามารดา");
    }
    TVTRTable& headers = OtherUser("g_donate_2");
    ASSERT_NO_FATAL_FAILURE(DeleteRowInTransaction(headers, "bill_no", "DONA1000002", true));
    headers.Close();
    std::vector<std::string> shown{std::string(kRecordDeletedMessage)};
    if (save) {
      Dialogs().Answer(mrOk);
      w.Button12.SetFocus();
      user::PressEnter();
      // The save button went with the entry: the keyboard shows on a control
      // of the donation shown, there and when the window comes back to the
      // front, never on the quit button, which a reflex Enter would press.
      const auto expect_focus_shown = [&w](const char* when) {
        EXPECT_TRUE(seen::ShowsFocusOnAControl(w)) << when;
        EXPECT_FALSE(seen::HasFocus(w.Button3)) << when;
      };
      expect_focus_shown("after the message");
      FormsApplication().CreateForm<OtherWindow>()->Show();
      user::ProcessEvents();
      while (FormsApplication().MainForm()->ActiveMDIChild() != &w && !HasFailure()) user::PressCtrl(user::Key::kTab);
      expect_focus_shown("back by Ctrl+Tab");
    } else {
      Dialogs().Answer(mrYes);
      Dialogs().Answer(mrOk);
      user::Click(w.Button17);
      shown.insert(shown.begin(), std::string(kDeleteQuestion));
    }
    EXPECT_EQ(Shown(), shown);
    EXPECT_FALSE(w.Database1.InTransaction());
    EXPECT_EQ(Stored("g_donate_2", {"bill_no"}), (std::vector<std::vector<std::string>>{{kSampleDonationNo}}))
        << "never stored again";
    EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
    EXPECT_TRUE(w.Edit4.ReadOnly());
    EXPECT_EQ(seen::Text(w.Edit16), kSampleDonationNo) << "the donations stored now";
    EXPECT_EQ(seen::Text(w.Edit2), kSampleDonorName);
    EXPECT_EQ(seen::RowCount(w.DBGrid2), 2);
    user::ClickCloseBox(w);
    user::ProcessEvents();
  }
}

}  // namespace
