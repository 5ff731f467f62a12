// Every report of the donation program, and the staff list of both programs,
// printed from a file whose texts are as long as their columns hold and whose
// amounts are the widest the reports print, read back from its PDF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/Rep_Person.h"
#include "app/core/myVar.h"
#include "app/donation/Find_Donate.h"
#include "app/donation/Rep_Cust.h"
#include "app/donation/Rep_Donate.h"
#include "app/donation/Rep_Donate_Filter.h"
#include "app/donation/rbuy_sale.h"
#include "app/donation/rep_product.h"
#include "app/donation/rep_room_booking.h"
#include "app/donation/rsale_gift.h"
#include "tests/app/core/support/LongestTexts.h"
#include "tests/app/core/support/ReportPrintouts.h"
#include "tests/app/donation/support/DonationProgramTest.h"

namespace {

using Texts = std::vector<std::string>;

// The day handed to every report run below.
const TDateTime kDay = EncodeDate(2024, 3, 10);

// A line of a goods document of `table` (instock, outstock) with the longest
// texts, for the party `party` and the souvenir state `gift`.
TableRow LongestGoodsLine(const char* table, const std::string& party, const char* gift) {
  // A row of the longest texts, with the party, the widest quantity, fixed rates and the souvenir
  // state set to the given values.
  return LongestRow(table, {{"cust_no", party},
                            {"qty", kWidestQuantity},
                            {"disc_rate", "99.99"},
                            {"tax_rate", "7"},
                            {"fg_gift", gift}});
}

class PrintedReports : public DonationProgramTest {
 protected:
  void SetUp() override {
    DonationProgramTest::SetUp();
    // The donor joins the donation lines and the sales by the same number, as
    // the columns are as long; the supplier's is shorter.
    const std::string supplier = LongestText("supply", "cust_no");
    const std::string booked_room = LongestText("h_booking_detail", "room_no");
    const std::vector<TableRow> rows{
        LongestRow("customer",
                   {{"cust_zip", "10270"},
                    {"cust_tel", std::string(kLongestPhones)},
                    {"cust_fax", std::string(kLongestPhones)},
                    {"cust_email", LatinText(static_cast<size_t>(ColumnLength("customer", "cust_email")))}}),
        LongestRow("supply",
                   {{"cust_tel", std::string(kLongestPhones)}, {"cust_fax", std::string(kLongestPhones)}}),
        LongestRow("product", {{"cut_stock", "1"}, {"pro_total", kWidestQuantity}}),
        LongestRow("h_person"),
        LongestRow("donate", {{"qty", kWidestQuantity}, {"disc_rate", "99.99"}, {"tax_rate", "7"}}),
        LongestRow("g_buy_2", {{"cust_no", supplier}}),
        LongestGoodsLine("instock", supplier, "0"),
        LongestRow("g_sale_2"),
        LongestGoodsLine("outstock", LongestText("g_sale_2", "cust_no"), "0"),
        LongestGoodsLine("outstock", LongestText("g_sale_2", "cust_no"), "1"),
        // A booking of a room of the register by a member of the register.
        LongestMember("g_member"),
        LongestRow("g_room", {{"accessory_no", booked_room}}),
        LongestRow("h_booking_detail", {{"room_no", booked_room}}),
    };
    AppendRows(database_file_, rows);
  }

  THeadlessPreview& Preview() { return preview_.Preview(); }

 private:
  // Made before the windows and gone after them.
  HeadlessPreviewScope preview_;
};

TEST_F(PrintedReports, NoTextOfAnyPrintoutOfTheMenuIsCutOrRunsIntoAnother) {
  TMAIN_2& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  int reports = 0;
  // FaultsOfEveryReportUnder counts the reports it opens in reports; the EXPECT_GT keeps an empty
  // menu from passing with no faults.
  EXPECT_EQ(FaultsOfEveryReportUnder(frame, *frame.m_report, Preview(), kDay, reports), Texts{});
  EXPECT_GT(reports, 0) << "no item opened a report";
}

TEST_F(PrintedReports, EveryTextOfEveryReportPrintsWholeWithinThePage) {
  Start();
  const Texts donation =
      LongestTexts({{"donate", "bill_no"}, {"donate", "accessory_name"}, {"donate", "unit_name"}});
  Texts with_donor = donation;
  with_donor.push_back(LongestText("customer", "cust_name"));
  Texts found = with_donor;
  found.push_back(LongestText("customer", "cust_birth"));
  const auto goods = [](const char* table, const char* party_table) {
    return LongestTexts({{table, "bill_no"}, {table, "accessory_name"}, {party_table, "cust_name"}});
  };
  const auto documents = [](const char* table, const char* party_table) {
    return LongestTexts({{table, "bill_no"}, {party_table, "cust_name"}});
  };
  // These set BuySaleReportKind through Opened, choosing whether the same window reports purchases
  // or sales.
  const auto purchases = [] { myVar.BuySaleReportKind = "0"; };
  const auto sales = [] { myVar.BuySaleReportKind = "1"; };
  // The second item of RadioGroup1 turns the souvenir report to the received ones.
  const auto received = [](ReportWindow& window) { user::ClickItem(*window.RadioGroup1, 1); };
  const Texts products =
      LongestTexts({{"product", "pro_no"}, {"product", "pro_name"}, {"product", "pro_unit"}});
  // The 0 or 1 in each printout picks one of the two printouts of the same window, as the paired
  // names show, and the last value lists the longest texts that must print whole.
  const std::vector<ReportPrintout> printouts{
      {"donations", Opened<TRep_Donate>(), {}, 0, with_donor},
      {"donations by purpose",
       Opened<TRep_Donate>(),
       {},
       1,
       LongestTexts({{"donate", "bill_no"}, {"donate", "accessory_name"}})},
      {"donations of a purpose", Opened<TRep_Donate_Filter>(), {}, 0, donation},
      {"donations found", Opened<TFind_Donate>(), {}, 0, found},
      {"purchases", Opened<Trbuy_sale>(purchases), {}, 0, goods("instock", "supply")},
      {"purchase documents", Opened<Trbuy_sale>(purchases), {}, 1, documents("g_buy_2", "supply")},
      {"sales", Opened<Trbuy_sale>(sales), {}, 0, goods("outstock", "customer")},
      {"sale documents", Opened<Trbuy_sale>(sales), {}, 1, documents("g_sale_2", "customer")},
      {"souvenirs not received", Opened<Trsale_gift>(), {}, 0, goods("outstock", "customer")},
      {"documents of souvenirs not received",
       Opened<Trsale_gift>(),
       {},
       1,
       documents("g_sale_2", "customer")},
      {"souvenirs received", Opened<Trsale_gift>(), received, 0, goods("outstock", "customer")},
      {"sacred objects", Opened<Trep_product>(), {}, 0, products},
      {"goods", Opened<Trep_product>(), {}, 1, products},
      {"donors",
       Opened<TRep_Cust>(),
       {},
       0,
       LongestTexts({{"customer", "cust_no"}, {"customer", "cust_name"}})},
      {"bookings", Opened<Trep_room_booking>(),
       [](ReportWindow& window) {
         // The reference dynamic_cast throws std::bad_cast when the window is not a
         // Trep_room_booking, instead of reading a wrong RadioGroup3.
         user::ClickItem(*dynamic_cast<Trep_room_booking&>(window).RadioGroup3, 0);
       },
       0,
       LongestTexts(
           {{"h_booking_detail", "room_no"}, {"g_room", "accessory_name"}, {"g_member", "mem_name"}})},
      {"staff",
       Opened<TRep_Person>(),
       {},
       0,
       LongestTexts({{"h_person", "per_no"},
                     {"h_person", "per_name"},
                     {"h_person", "per_nick_name"},
                     {"h_person", "per_posi"}})},
  };
  // These PDF files go into a folder named reports, beside the documents folder of the document
  // tests.
  const std::filesystem::path pdfs = std::filesystem::path(VTR_WINDOW_PICTURES).parent_path() / "reports";
  EXPECT_EQ(FaultsOfPrintouts(printouts, Preview(), kDay, pdfs), Texts{});
}

}  // namespace
