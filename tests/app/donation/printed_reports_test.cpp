// Every report of the donation program's menu, printed on a file whose names,
// purposes and amounts are as long as their columns allow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/core/support/ReportPrintouts.h"
#include "tests/app/donation/support/DonationProgramTest.h"

namespace {

const TDateTime kDay = EncodeDate(2024, 3, 10);

const std::string kLong(kLongText);

// A document line of `table` with the long text as its item's name and the
// widest amounts that fit their masks.
TableRow LongLine(const char* table, const char* bill, const char* party, const char* extra_column = nullptr,
                  const char* extra_value = nullptr) {
  TableRow row{table,
               {{"bill_no", bill},
                {"bill_date", "10/03/2024"},
                {"cust_no", party},
                {"accessory_no", "8850123456789"},
                {"accessory_name", kLong},
                {"qty", "1234.5"},
                {"unit_name", kLong},
                {"price", "9345794.38"},
                {"tax_rate", "7"},
                {"total", "93457943.92"}}};
  if (extra_column != nullptr) row.Values.push_back({extra_column, extra_value});
  return row;
}

class PrintedReports : public DonationProgramTest {
 protected:
  void SetUp() override {
    DonationProgramTest::SetUp();
    const std::vector<TableRow> rows{
        {"customer",
         {{"cust_no", "DONR999999"},
          {"cust_name", kLong},
          {"cust_add4", kLong},
          {"country", kLong},
          {"cust_tel", "02-123-4567, 081-234-5678"},
          {"cust_fax", "02-123-4567, 081-234-5678"},
          {"cust_birth", "31/12/2500"}}},
        {"supply", {{"cust_no", "99999999"}, {"cust_name", kLong}}},
        {"product",
         {{"pro_no", "8850123456789"},
          {"pro_name", kLong},
          {"pro_unit", kLong},
          {"pro_bprice", "99999999.99"},
          {"pro_sprice", "99999999.99"},
          {"cut_stock", "1"}}},
        LongStaffRow(),
        {"g_donate_2", {{"bill_no", "DONA1999999"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR999999"}}},
        LongLine("donate", "DONA1999999", "DONR999999"),
        {"g_buy_2", {{"bill_no", "PURC8999999"}, {"bill_date", "10/03/2024"}, {"cust_no", "99999999"}}},
        LongLine("instock", "PURC8999999", "99999999", "fg_gift", "0"),
        {"g_sale_2", {{"bill_no", "SALE9999999"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR999999"}}},
        LongLine("outstock", "SALE9999999", "DONR999999", "fg_gift", "0"),
    };
    AppendRows(database_file_, rows);
  }

  const THeadlessPreview& Preview() const { return preview_.Preview(); }

 private:
  // Made before the windows and gone after them.
  HeadlessPreviewScope preview_;
};

TEST_F(PrintedReports, NoTwoTextsOfAnyPrintoutRunIntoEachOther) {
  TMAIN_2& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  int reports = 0;
  EXPECT_EQ(FaultsOfEveryReportUnder(frame, *frame.m_report, Preview(), kDay, reports), std::vector<std::string>{});
  EXPECT_GT(reports, 0) << "no item opened a report";
}

}  // namespace
