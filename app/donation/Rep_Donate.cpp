#include "app/donation/Rep_Donate.h"

namespace {

ReportLayout DonationLayout() {
  ReportLayout layout;
  layout.shape = ReportShape::Period;
  layout.alias = "d_profit";
  layout.caption = "รายงานการบริจาค";
  layout.title = "รายงานการบริจาค";
  layout.top = 5;
  layout.left = 3;
  layout.sort_caption = "  จัดเรียงโดย  ";
  layout.sort_items = {"วันที่", "ใบสำคัญ", "ชื่อบริจาค"};
  layout.statement = {" select donate.* , customer.cust_name, customer.cust_birth  ", " from donate, customer ",
                      " where donate.cust_no = customer.cust_no ",
                      " and (donate.bill_date between :mBegin and :mEnd) "};
  layout.order_lines = {" order by bill_date ", " order by bill_no ", " order by accessory_name "};
  layout.money_fields = {"TOTAL"};
  layout.print_buttons = {{"รายงาน 1", "1"}, {"รายงาน 2", "2"}};
  layout.csv_name = "รายการบริจาค";
  return layout;
}

// The group footer of layout "2", the purpose taking the width that the
// others leave.
const std::vector<PrintedPair> kFooterPairs{{"เลขใบสำคัญ", 72, "bill_no", kBillNoWidth},
                                            {"วันที่", 30, "bill_date", kDateWidth},
                                            {"รายการ", 48, "ACCESSORY_NAME", 0},
                                            {"รวม ", 34, "", kAmountWidth}};

}  // namespace

TRep_Donate::TRep_Donate(TComponent* owner, const WindowQueryFactory& make_query)
    : DonationLinesReport(owner, DonationLayout(), make_query,
                          {{"BILL_NO", "เลขใบสำคัญ"},
                           {"BILL_DATE", "วันที่"},
                           {"cust_name", "ชื่อผู้บริจาค"},
                           {"ACCESSORY_NAME", "รายการ"},
                           {"QTY", "จำนวน"},
                           {"UNIT_NAME", "หน่วยนับ"},
                           {"PRICE", "ราคา/หน่วย"},
                           {"TOTAL", "เป็นเงิน"}},
                          {{"เลขใบสำคัญ", "bill_no", "", kBillNoWidth},
                           {"วันที่", "bill_date", "", kDateWidth},
                           {"ชื่อผู้บริจาค", "cust_name", ""},
                           {"รายการ", "accessory_name", ""},
                           {"จำนวน", "qty", "", kQuantityWidth},
                           {"หน่วยนับ", "UNIT_NAME", "", kUnitWidth},
                           {"ราคาต่อหน่วย", "PRICE", kPrintedMoneyMask, kAmountWidth},
                           {"เป็นเงินทั้งสิ้น", "TOTAL", kPrintedMoneyMask, kAmountWidth}}),
      GroupFooterBand(AddGroupFooter(QuickRep1, "Query1.accessory_no")) {
  PrintPairs(GroupFooterBand, Query1.Rows(), "Group", kFooterPairs, "total", kPrintedMoneyMask);
}

void TRep_Donate::PrintLayout(TQuickRep* report, bool& print_report) {
  DonationLinesReport::PrintLayout(report, print_report);
  GroupFooterBand.SetEnabled(ReportKind() == "2");
}
