// Every report of the temple program's menu, printed on a file whose names and
// amounts are as long as their columns allow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/temple/rep_registers.h"
#include "tests/app/core/support/ReportPrintouts.h"
#include "tests/app/temple/support/TempleProgramTest.h"

namespace {

const TDateTime kDay = EncodeDate(2024, 3, 10);
const std::string kLong(kLongText);

// An item of a catalogue of the temple with the long text as its name.
TableRow LongItem(const char* table, const char* type) {
  return {table,
          {{"accessory_no", "8850123456789"},
           {"accessory_name", kLong},
           {"accessory_type", type},
           {"zone", "99"},
           {"qty", "1234.5"},
           {"unit", kLong},
           {"price_1", "99999999.99"},
           {"live", "2"}}};
}

// A line of a usage voucher (its fifth character: "1" halls, "2" land) for an
// item of the type ("0" the place, "1" a utility, "2" an article), with the
// long text and amounts whose sums over the four lines still fit their masks.
TableRow LongUsageLine(const char* number, const char* type) {
  return {"h_temple",
          {{"work_no", number},
           {"work_date", "10/03/2024"},
           {"mem_no", "9999999999"},
           {"accessory_no", "8850123456789"},
           {"accessory_name", kLong},
           {"accessory_type", type},
           {"qty", "1234.5"},
           {"unit", kLong},
           {"price", "24999999.99"},
           {"total", "24999999.99"},
           {"fg_clear", "0"}}};
}

TableRow LongMember(const char* table) {
  return {table,
          {{"mem_no", "9999999999"},
           {"mem_name", kLong},
           {"mem_add1", kLong},
           {"mem_add2", kLong},
           {"mem_add4", kLong},
           {"mem_tel", "02-123-4567, 081-234-5678"},
           {"mem_use", "1"}}};
}

class PrintedReports : public TempleProgramTest {
 protected:
  void SetUp() override {
    TempleProgramTest::SetUp();
    const std::vector<TableRow> rows{
        LongItem("g_room", "0"),
        LongItem("g_land", "0"),
        LongItem("g_accessory", "02"),
        LongMember("g_member"),
        LongMember("g_member_land"),
        LongUsageLine("HALL1999997", "0"),
        LongUsageLine("HALL1999998", "1"),
        LongUsageLine("HALL1999999", "2"),
        LongUsageLine("LAND2999999", "0"),
        LongStaffRow(),
    };
    AppendRows(database_file_, rows);
  }

  const THeadlessPreview& Preview() const { return preview_.Preview(); }

 private:
  // Made before the windows and gone after them.
  HeadlessPreviewScope preview_;
};

TEST_F(PrintedReports, NoTwoTextsOfAnyPrintoutRunIntoEachOther) {
  TMAIN_HOTEL& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  int reports = 0;
  EXPECT_EQ(FaultsOfEveryReportUnder(frame, *frame.m_report, Preview(), kDay, reports), std::vector<std::string>{});
  EXPECT_GT(reports, 0) << "no item opened a report";
}

TEST_F(PrintedReports, TheMemberListsAddressLinesStayOnThePaper) {
  TMAIN_HOTEL& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  for (TMenuItem* item : {frame.N24, frame.N15}) {
    ASSERT_TRUE(user::ChooseMenu(*item));
    user::ProcessEvents();
    auto& list = dynamic_cast<TRep_H_Member&>(*frame.ActiveMDIChild());
    user::ClickItem(*list.RadioGroup2, 1);
    EXPECT_EQ(FaultsOfEveryPrintout(list, Preview(), kDay), std::vector<std::string>{});
    const TQRPrintedPage& page = Preview().Last().pages.at(0);
    const TQRPrintedItem* address = page.Find("QRLabel8");
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(IsLongText(address->text));
    EXPECT_LE(PrintedArea(*address).Right(), page.BandsOf(rbDetail).at(0)->bounds.Right() + 0.01);
    list.Close();
    user::ProcessEvents();
  }
}

}  // namespace
