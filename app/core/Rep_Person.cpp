/*
 * A staff report window. It hands ReportWindow a list layout over h_person, keyed by per_no with
 * per_name as the name column, and the query factory it was given. Once the base has built its
 * bands and Query1, it lays out six printed columns and puts a salary total under the salary
 * column.
 */
#include "app/core/Rep_Person.h"

#include <string>

#include "app/core/Currency.h"
#include "app/core/RegisterListLayout.h"
#include "app/core/ReportItems.h"
#include "app/core/SqlWindowQuery.h"

TRep_Person::TRep_Person(TComponent* owner, const WindowQueryFactory& make_query)
    : ReportWindow(owner,
                   RegisterListLayout(
                       {"d_per", " รายงานพนักงาน", "รายงานเจ้าหน้าที่", "h_person", "per_no", "per_name"}),
                   make_query) {
  // Runs after the base constructor, which has already made ColumnHeaderBand, DetailBand,
  // SummaryBand and Query1, the things PrintColumns places items on.
  BuildReportItems();
}

// Uses SqlQueries() as the query factory for the one-argument form.
TRep_Person::TRep_Person(TComponent* owner) : TRep_Person(owner, SqlQueries()) {}

void TRep_Person::BuildReportItems() {
  const std::vector<PrintedColumnPlace> places = PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(),
                                                              {{"ที่", "", "", kLineNumberWidth},
                                                               TextColumn("รหัส", "per_no", kCodeWidth),
                                                               TextColumn("ชื่อ", "per_name"),
                                                               {"เงินเดือน", "per_salary", "", kAmountWidth},
                                                               TextColumn("ฉายา", "per_nick_name"),
                                                               TextColumn("ตำแหน่ง", "per_posi")});
  // Renames the items from PrintColumns' "Line_" names: the line number becomes QRSysData1, and
  // each field item becomes QRDBText plus its column index, 1 to 5.
  places[0].value->SetName("QRSysData1");
  for (size_t field = 1; field < places.size(); ++field) places[field].value->SetName("QRDBText" + std::to_string(field));
  // places[3] is the fourth column listed, the per_salary amount. The sum takes the same left and
  // width so it prints directly under that column.
  const PrintedColumnPlace& salary = places[3];
  PrintedSum(SummaryBand, "QRExpr1", "Query1.per_salary", std::string(kMoneyMask), salary.left, salary.width);
}
