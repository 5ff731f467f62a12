/*
 * Lists the donations of a period with each donor's name from customer, sorted by date, voucher
 * number or purpose, and prints them in layout 1 or 2. Layout 2 adds a footer at each change of
 * accessory_no that shows voucher number, date and purpose with a total. PrintLayout turns that
 * footer on only for that kind.
 */
#include "app/donation/Rep_Donate.h"

namespace {

DonationLinesLayout DonationLayout() {
  // Each sort item picks the order line at the same index, so the third item sorts by
  // accessory_name. The where clause joins on cust_no, so a donation with no matching customer row
  // is left out.
  return {.shape = ReportShape::Period,
          .caption = "รายงานการบริจาค",
          .top = 5,
          .sort_items = {"วันที่", "ใบสำคัญ", "ชื่อบริจาค"},
          .statement = {" select donate.* , customer.cust_name, customer.cust_birth  ",
                        " from donate, customer ", " where donate.cust_no = customer.cust_no ",
                        " and (donate.bill_date between :mBegin and :mEnd) "},
          .order_lines = {" order by bill_date ", " order by bill_no ", " order by accessory_name "},
          .print_buttons = {{"รายงาน 1", "1"}, {"รายงาน 2", "2"}},
          .csv_name = "รายการบริจาค"};
}

// The group footer of layout "2", the purpose taking the width that the
// others leave and wrapping when it is too long for it.
const std::vector<PrintedPair> kFooterPairs{{"เลขใบสำคัญ", 72, "bill_no", kBillNoWidth, true},
                                            {"วันที่", 30, "bill_date", kDateWidth},
                                            {"รายการ", 48, "ACCESSORY_NAME", 0, true},
                                            {"รวม ", 34, "", kAmountWidth}};

}  // namespace

TRep_Donate::TRep_Donate(TComponent* owner, const WindowQueryFactory& make_query)
    : DonationLinesReport(owner, DonationLayout(), make_query,
                          GridWithLineAmounts({{"BILL_NO", "เลขใบสำคัญ"},
                                               {"BILL_DATE", "วันที่"},
                                               {"cust_name", "ชื่อผู้บริจาค"},
                                               {"ACCESSORY_NAME", "รายการ"}}),
                          PrintWithLineAmounts({TextColumn("เลขใบสำคัญ", "bill_no", kBillNoWidth),
                                                {"วันที่", "bill_date", "", kDateWidth},
                                                TextColumn("ชื่อผู้บริจาค", "cust_name")})),
      GroupFooterBand(AddGroupFooter(QuickRep1, "Query1.accessory_no")) {
  PrintPairs(GroupFooterBand, Query1.Rows(), "Group", kFooterPairs, "total", kPrintedMoneyMask);
}

void TRep_Donate::PrintLayout(TQuickRep* report, bool& print_report) {
  DonationLinesReport::PrintLayout(report, print_report);
  // This is set on every print, so going back to layout 1 hides the footer again.
  GroupFooterBand.SetEnabled(ReportKind() == "2");
}
