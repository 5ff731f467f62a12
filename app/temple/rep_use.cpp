/*
 * Builds the usage report over the h_temple lines dated between two days, for every line or, in
 * Trep_use_land, for the site lines only. The report mode kept in myVar (UseLandReportMode or
 * UseAllReportMode) picks the caption and title. The constructor also stores that mode in the
 * window's Tag, where AddConditions reads it to filter by the fifth character of work_no.
 * BuildReportItems prints the columns of kColumns and a summary row with the sum of the totals
 * between two horizontal rules.
 */
#include "app/temple/rep_use.h"

#include <string>

#include "app/core/Currency.h"
#include "app/core/ReportItems.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/myVar.h"
#include "platform/report/GraphicItems.h"
#include "platform/report/TextItems.h"

namespace {

// The window caption and the printed title of one mode.
struct UsageReportTexts {
  const char* caption;
  const char* title;
};

// By mode 1, 2 and any other, for all lines and for the sites only.
constexpr UsageReportTexts kAllLinesTexts[] = {
    {"รายงานการใช้ศาลา - อาคาร และอื่น ๆ", "รายงานการใช้ศาลา - อาคาร และอื่น ๆ"},
    {"รายงานการใช้ที่ดิน (ที่ธรณีสงฆ์) และอื่น ๆ", "รายงานการใช้ที่ดิน (ที่ธรณีสงฆ์) และอื่น ๆ"},
    {" รายงานการใช้งานศาลา - อาคาร และอื่น ๆ", "รายงานทะเบียนที่ดิน (ที่ธรณีสงฆ์) และอื่น ๆ"}};
// Row i of each table belongs to the mode that TextIndex maps to i.
constexpr UsageReportTexts kSiteLinesTexts[] = {
    {"รายงานการใช้ศาลา - อาคาร", "รายงานการใช้ศาลา - อาคาร"},
    {"รายงานการใช้ที่ดิน (ที่ธรณีสงฆ์)", "รายงานการใช้ที่ดิน (ที่ธรณีสงฆ์)"},
    {" รายงานการใช้งานที่ดิน (ที่ธรณีสงฆ์)", "รายงานทะเบียนที่ดิน (ที่ธรณีสงฆ์)"}};

// Mode 1 gives 0 and mode 2 gives 1. Any other value, such as 0, 3 or a negative one, gives 2.
int TextIndex(int mode) {
  return mode == 1 || mode == 2 ? mode - 1 : 2;
}

ReportLayout UsageLayout(int mode, bool sites_only) {
  // For example, mode 2 of the sites-only report takes kSiteLinesTexts[1].
  const UsageReportTexts& texts = (sites_only ? kSiteLinesTexts : kAllLinesTexts)[TextIndex(mode)];
  ReportLayout layout;
  layout.shape = ReportShape::BrowseAndPrint;
  layout.browse_period = true;
  // The browsed period starts in the current month. Its two ends bind mBegin and mEnd in the
  // statement.
  layout.period_start = ReportPeriodStart::CurrentMonth;
  layout.alias = "d_rep_use_land";
  layout.caption = texts.caption;
  layout.title = texts.title;
  layout.top = 1;
  layout.left = 1;
  // The statement already has a where clause for the period. That is why the name filter and every
  // condition in AddConditions begin with "and".
  layout.statement = {" select * from h_temple ", " where ((work_date >=:mBegin) and (work_date <=:mEnd)) "};
  layout.order_lines = {" order by work_no "};
  layout.name_field = "accessory_name";
  layout.name_condition = " and accessory_name like:mspr_name ";
  layout.name_parameter = "mspr_name";
  layout.print_buttons = {{"พิมพ์", "1"}};
  layout.run_at_setup = true;
  // The member number is kept in the grid but hidden.
  layout.grid_columns = {{"work_no", "เลขที่"},          {"work_date", "วันที่"},     {"check_in", "เริ่มต้น"},
                         {"check_out", "สิ้นสุด"},        {"mem_no", "ผู้ใช้", false}, {"accessory_no", "รหัส"},
                         {"accessory_name", "รายการ"}, {"qty", "จำนวน"},         {"unit", "หน่วยนับ"},
                         {"price", "ราคา/หน่วย"},       {"total", "รวมเงิน"}};
  return layout;
}

// The order here is relied on: BuildReportItems takes the price from places[5] and the total from
// places[6].
const std::vector<PrintedColumn> kColumns{{"วันที่", "work_date", "", kDateWidth},
                                          TextColumn("รหัส", "accessory_no", kCodeWidth),
                                          TextColumn("รายการ", "accessory_name"),
                                          {"จำนวน", "qty", "", kQuantityWidth},
                                          TextColumn("หน่วยนับ", "unit", kUnitWidth),
                                          {"ราคา/หน่วย", "price", std::string(kMoneyMask), kAmountWidth},
                                          {"รวมเงิน", "total", std::string(kMoneyMask), kAmountWidth}};

}  // namespace

Trep_use_all::Trep_use_all(TComponent* owner) : Trep_use_all(owner, SqlQueries()) {}

Trep_use_all::Trep_use_all(TComponent* owner, const WindowQueryFactory& make_query)
    : Trep_use_all(owner, make_query, false) {}

// The sites-only flag decides which mode variable is read. The same value goes to the layout and
// to Tag, so texts and filter agree for this window.
Trep_use_all::Trep_use_all(TComponent* owner, const WindowQueryFactory& make_query, bool sites_only)
    : ReportWindow(owner, UsageLayout(sites_only ? myVar.UseLandReportMode : myVar.UseAllReportMode, sites_only),
                   make_query),
      sites_only_(sites_only) {
  // The mode is stored here because AddConditions has no other record of the mode chosen when the
  // window was built.
  SetTag(sites_only ? myVar.UseLandReportMode : myVar.UseAllReportMode);
  BuildReportItems();
}

void Trep_use_all::AddConditions(std::vector<std::string>& lines, std::vector<QueryParameter>&) {
  // Only modes 1 and 2 filter the lines. For example, Tag 2 keeps the work numbers whose fifth
  // character is "2", and mode 0 lists every line in the period.
  if (Tag() == 1 || Tag() == 2) {
    lines.push_back(" and substring(work_no from 5 for 1) = \"" + std::to_string(Tag()) + "\" ");
  }
  // The sites-only report keeps the lines of accessory type "0".
  if (sites_only_) lines.push_back(" and accessory_type = \"0\" ");
}

void Trep_use_all::BuildReportItems() {
  const std::vector<PrintedColumnPlace> places =
      PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(), kColumns, "QRDBText_");
  const PrintedColumnPlace& price = places[5];
  const PrintedColumnPlace& total = places[6];
  // "รวม" goes under the price column, and the sum of Query1.total goes under the total column,
  // both 6 pixels down the summary band.
  PrintedCaption(SummaryBand, "QRLabel14", "รวม", price.left, price.width).SetTop(6);
  PrintedSum(SummaryBand, "QRExpr1", "Query1.total", std::string(kMoneyMask), total.left, total.width).SetTop(6);
  // Two horizontal rules at tops 2 and 28 enclose the total line. Each spans from the price
  // column's left to the total column's right: with price at 500 and the total at 580 and 80 wide,
  // it is 160 wide.
  for (int top : {2, 28}) {
    auto& rule = *new TQRShape(&SummaryBand);
    rule.SetShape(qrsHorLine);
    rule.SetBounds(price.left, top, total.left + total.width - price.left, 3);
  }
}

// The same report restricted to site lines and driven by UseLandReportMode.
Trep_use_land::Trep_use_land(TComponent* owner) : Trep_use_land(owner, SqlQueries()) {}

Trep_use_land::Trep_use_land(TComponent* owner, const WindowQueryFactory& make_query)
    : Trep_use_all(owner, make_query, true) {}
