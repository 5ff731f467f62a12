// The staff number of a donation's lines, on a database file, driven by keys
// and Enter: whatever way the staff member was picked and the donation saved,
// a line stores the staff number the donation holds, never the name the staff
// box shows right after a pick.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/donation/cdonate.h"
#include "engine/storage/base/TableLockType.h"
#include "platform/os/RetryPolicy.h"
#include "tests/app/core/support/TempleWindowTest.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/User.h"

namespace {

constexpr const char* kOtherStaffNo = "ST00000002";

// The names of the sample staff: one that donate.sale_no (String(13)) holds,
// and one longer.
std::string StaffName(const std::string& staff_no) {
  return staff_no == kSampleStaffNo ? "พระมหาสมปอง" : "นางสาวมาลี ศรีสุข";
}

// How the donation is reached before its line is entered.
enum class Header { kAdded, kEdited, kShown };

struct StaffPath {
  const char* name;
  Header header;
  // The staff member picked.
  const char* picked;
  // The staff picker beside the header is clicked while the line is
  // entered, instead of while the header is; it is off then.
  bool pick_in_line;
  // Another user's lock keeps the saved header from being read back.
  bool locked;
  // Once the line is stored the header is edited and saved again, without a
  // pick, and a second line entered.
  bool edited_after_line;
  // The staff number the donation holds once saved, which its lines store.
  const char* staff_no;
};

void PrintTo(const StaffPath& path, std::ostream* out) {
  *out << path.name;
}

class DonationStaff : public TempleWindowTest, public testing::WithParamInterface<StaffPath> {
 protected:
  void SetUp() override {
    TempleWindowTest::SetUp();
    AddSampleRows();
    Store({{"m_donate",
            {{"accessory_no", "003"},
             {"accessory_name", "สร้างศาลา"},
             {"accessory_type", "1"},
             {"accessory_unit", "บาท"},
             {"cut_stock", "0"},
             {"price_1", "1000"}}}});
  }

  Tdonate& Open() {
    Tdonate& w = *FormsApplication().CreateForm<Tdonate>();
    w.Show();
    user::ProcessEvents();
    return w;
  }

  static void Press(TButton& button) {
    button.SetFocus();
    user::PressEnter();
  }

  // "ค้น" beside the staff box, the staff number typed and Enter, then Enter
  // on "กลับ".
  static void PickStaff(Tdonate& w, const std::string& staff_no) {
    Press(w.Button15);
    ASSERT_TRUE(seen::HasFocus(w.Edit11));
    user::Type(staff_no);
    user::PressEnter();
    ASSERT_TRUE(seen::HasFocus(w.Button22));
    user::PressEnter();
  }

  // A purpose found by its code, two at 500, saved from the price by Enter.
  static void EnterLine(Tdonate& w) {
    user::Type("003");
    user::PressEnter();
    ASSERT_TRUE(seen::HasFocus(w.MaskEdit12));
    user::Type("2");
    user::PressEnter();
    user::PressEnter();
    user::Type("500");
    user::PressEnter();
    user::PressEnter();
    ASSERT_TRUE(seen::HasFocus(w.Button9));
    user::PressEnter();
  }

  // The staff numbers stored with the donation and with its lines.
  std::vector<std::string> StaffOf(const std::string& number) {
    std::vector<std::string> staff;
    for (const auto& row : Stored("g_donate_2", {"bill_no", "sale_no"}))
      if (row[0] == number) staff.push_back(row[1]);
    for (const auto& row : Stored("donate", {"bill_no", "sale_no"}))
      if (row[0] == number) staff.push_back(row[1]);
    return staff;
  }
};

TEST_P(DonationStaff, ALineStoresTheStaffNumberOfItsDonation) {
  const StaffPath& path = GetParam();
  Tdonate& w = Open();
  ScopedRetryCaps quick({.max_tries = 3, .max_delay_ms = 1});
  TVTRTable& headers = OtherUser("g_donate_2");
  headers.Open();
  if (path.locked) {
    // Another user locks the headers the moment the save has committed.
    w.AfterCommit = [&headers] { ASSERT_TRUE(headers.Handle()->LockTable(tltWrite, 1, 0)); };
  }

  if (path.header != Header::kShown) {
    Press(path.header == Header::kAdded ? w.Button16 : w.Button11);
    PickStaff(w, path.picked);
    EXPECT_EQ(seen::Text(w.Edit18), StaffName(path.picked)) << "the name shows right after the pick";
    if (path.locked) Dialogs().Answer(mrOk);
    Press(w.Button12);
    EXPECT_EQ(w.HeaderState(), DocumentState::kNormal);
    EXPECT_EQ(seen::Text(w.Edit18), path.staff_no) << "the saved donation shows its staff number";
    if (path.locked) headers.Handle()->UnlockTable(tltWrite, false);
    w.AfterCommit = nullptr;
    ASSERT_TRUE(seen::HasFocus(w.Button5));
  } else {
    w.Button5.SetFocus();
  }
  const std::string number = seen::Text(w.Edit16);
  // The sample donation has two lines of the sample staff member.
  std::vector<std::string> expected{path.staff_no};
  if (number == kSampleDonationNo) expected.insert(expected.end(), 2, kSampleStaffNo);

  user::PressEnter();
  ASSERT_TRUE(seen::HasFocus(w.Edit7));
  if (path.pick_in_line) {
    user::Click(w.Button15);
    EXPECT_TRUE(seen::HasFocus(w.Edit7)) << "no staff page opened";
  }
  EnterLine(w);
  EXPECT_TRUE(seen::HasFocus(w.Button5));
  EXPECT_EQ(seen::Text(w.Edit18), path.staff_no) << "the header shows the staff number its donation holds";
  expected.push_back(path.staff_no);
  if (path.edited_after_line) {
    Press(w.Button11);
    Press(w.Button12);
    EXPECT_EQ(seen::Text(w.Edit18), path.staff_no);
    user::PressEnter();
    EnterLine(w);
    expected.push_back(path.staff_no);
  }
  EXPECT_EQ(StaffOf(number), expected);
  EXPECT_EQ(Shown(), path.locked ? std::vector<std::string>{std::string(kSavedButLockedMessage)}
                                 : std::vector<std::string>{});
  headers.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DonationStaff,
    testing::Values(
        StaffPath{"Added", Header::kAdded, kOtherStaffNo, false, false, false, kOtherStaffNo},
        StaffPath{"AddedLocked", Header::kAdded, kOtherStaffNo, false, true, false, kOtherStaffNo},
        StaffPath{"AddedLockedShortName", Header::kAdded, kSampleStaffNo, false, true, false, kSampleStaffNo},
        StaffPath{"Edited", Header::kEdited, kOtherStaffNo, false, false, false, kOtherStaffNo},
        StaffPath{"EditedLocked", Header::kEdited, kOtherStaffNo, false, true, false, kOtherStaffNo},
        StaffPath{"EditedAgainAfterALine", Header::kEdited, kOtherStaffNo, false, false, true, kOtherStaffNo},
        StaffPath{"PickTriedInLine", Header::kShown, kOtherStaffNo, true, false, false, kSampleStaffNo}),
    [](const testing::TestParamInfo<StaffPath>& info) { return std::string(info.param.name); });

}  // namespace
