/*
 * Builds the buy-sale report window on the shared goods-lines report. The first activation reads
 * the report kind from myVar and sets the caption and title to match. AddConditions then writes
 * the whole statement between the two date parameters: purchase bills joined with suppliers and
 * stock-in lines, or sale bills joined with customers and stock-out lines.
 */
#include "app/donation/rbuy_sale.h"

#include "app/core/myVar.h"

namespace {

ReportLayout BuySaleLayout() {
  ReportLayout layout;
  layout.alias = "d_profit1";
  layout.caption = "  รายงานการซื้อ - ขาย";
  return layout;
}

}  // namespace

Trbuy_sale::Trbuy_sale(TComponent* owner, const WindowQueryFactory& make_query)
    : GoodsLinesReport(owner, BuySaleLayout(), make_query, "cust_name", "") {
  // No order to choose, and only "&ประมวลผล" runs.
  RadioGroup1->SetVisible(false);
  Picker1->OnCloseUp = nullptr;
  Picker2->OnCloseUp = nullptr;
  OnActivate = Bind(this, &Trbuy_sale::FormActivate);
}

void Trbuy_sale::FormActivate(TObject* sender) {
  // first is read before the base FormActivate runs, so the placement, kind and captions below are
  // set only on the activation where setup was still pending.
  const bool first = SetupPending();
  GoodsLinesReport::FormActivate(sender);
  if (!first) return;
  SetBounds(Layout().left, Layout().top, Width(), Height());
  kind_ = myVar.BuySaleReportKind;
  // Any kind other than kPurchaseKind is treated as sales, so the caption falls back to the income
  // wording.
  const std::string caption = kind_ == kPurchaseKind ? "รายจ่าย" : "รายรับ";
  SetCaption(caption);
  SetTitle(caption);
}

// The layout has no fixed lines: the whole statement depends on the kind,
// known from the first activation on.
void Trbuy_sale::AddConditions(std::vector<std::string>& lines, std::vector<QueryParameter>&) {
  // Both branches replace lines outright instead of appending, and neither adds a parameter for
  // :mBegin or :mEnd.
  if (kind_ == kPurchaseKind) {
    lines = {" select g_buy_2.bill_no, g_buy_2.bill_date, g_buy_2.cust_no, supply.cust_name, instock.*  from  g_buy_2 , "
             "supply, instock ",
             " where g_buy_2.bill_no = instock.bill_no and g_buy_2.cust_no = supply.cust_no ",
             " and (g_buy_2.bill_date between :mBegin and :mEnd) order by instock.bill_no "};
  } else {
    lines = {" select g_sale_2.bill_no, g_sale_2.bill_date, g_sale_2.cust_no, customer.cust_name, outstock.*  from  "
             "g_sale_2 , customer, outstock ",
             " where g_sale_2.bill_no = outstock.bill_no and g_sale_2.cust_no = customer.cust_no ",
             " and (g_sale_2.bill_date between :mBegin and :mEnd) order by outstock.bill_no "};
  }
}
