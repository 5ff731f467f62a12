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

// The group footer of layout "2": a caption before each value, the purpose
// taking the width that the others leave.
struct FooterValue {
  const char* caption;
  int caption_width;
  const char* field;  // null: the sum of the group
  int width;          // 0: the rest of the band
};
constexpr FooterValue kFooterValues[] = {{"เลขใบสำคัญ", 72, "bill_no", kBillNoWidth},
                                         {"วันที่", 30, "bill_date", kDateWidth},
                                         {"รายการ", 48, "ACCESSORY_NAME", 0},
                                         {"รวม ", 34, nullptr, kAmountWidth}};
constexpr int kCaptionGap = 4;
constexpr int kValueGap = 12;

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
  TDataSet& rows = Query1.Rows();
  int rest = GroupFooterBand.Width() + kValueGap;
  for (const FooterValue& value : kFooterValues)
    rest -= value.caption_width + kCaptionGap + value.width + kValueGap;
  int left = 0;
  for (const FooterValue& value : kFooterValues) {
    const std::string field = value.field != nullptr ? value.field : "";
    const int width = value.width != 0 ? value.width : rest;
    PrintedCaption(GroupFooterBand, field.empty() ? "GroupSumCaption" : "GroupCaption_" + field,
                   value.caption, left, value.caption_width);
    left += value.caption_width + kCaptionGap;
    if (field.empty()) {
      PrintedSum(GroupFooterBand, "GroupSum", "total", left, width);
    } else {
      PrintedField(GroupFooterBand, rows, "Group_" + field, field, left, "", width);
    }
    left += width + kValueGap;
  }
}

void TRep_Donate::PrintLayout(TQuickRep* report, bool& print_report) {
  DonationLinesReport::PrintLayout(report, print_report);
  GroupFooterBand.SetEnabled(ReportKind() == "2");
}
