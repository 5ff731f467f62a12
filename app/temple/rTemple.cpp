/*
 * Prints a usage voucher for the bill number in myVar.PrintBillNo with QuickReport. The
 * constructor builds the header, detail and footer bands once. Each print then opens the voucher
 * header by that number, its lines by the header's work_no, the temple row, and the member named
 * on the header. The lines drive the detail band, one row per line, and a row grows when the line
 * carries a meter range. The totals are worked out into grand_total_ and myVar.ReportTotals before
 * any band prints, and the footer reads them. After the preview the queries and the database close
 * and the form is released.
 */
#include "app/temple/rTemple.h"

#include <cmath>

#include "app/core/BahtText.h"
#include "app/core/ColumnSum.h"
#include "app/core/DocumentAddress.h"
#include "app/core/DocumentItems.h"
#include "app/core/DocumentPage.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/WindowParts.h"
#include "app/core/myVar.h"
#include "engine/access/Database.h"
#include "platform/db/DB.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/FormsApplication.h"

namespace {

constexpr const char* kGrandTotalMask = "##,###,##0.00";
constexpr const char* kLineAmountMask = "###,###,##0.00";
// The two lefts of the temple lines, with and without the logo, are handed to PlaceLogo together
// with the name, address and contact labels.
constexpr int kTempleLeftWithLogo = 123;
constexpr int kTempleLeftWithoutLogo = 39;
constexpr int kLogoSize = 80;
constexpr int kVoucherAmountWidth = 100;
// A line with a meter range grows to hold the range label at top 24 under the item; every other
// line keeps the single height.
constexpr int kMeteredLineHeight = 48;
constexpr int kSingleLineHeight = 23;
// The temple's lines beside the logo: its address takes the contact line's
// row too when it needs two, and the contact line the taxpayer's, which then
// goes right of the title, where it may take two lines.
constexpr int kTempleRowHeight = 20;
constexpr int kTempleAddressTop = 28;
constexpr int kTempleAddressRows = 2;
constexpr int kTaxpayerTop = 68;
constexpr int kTaxpayerBesideTitleLeft = 560;
constexpr int kTaxpayerBesideTitleTop = 88;
constexpr int kTaxpayerBesideTitleHeight = 34;
// The member's address keeps to its row, in two lines of smaller type when it
// needs them.
constexpr int kMemberRowHeight = 22;

// Letter paper is 215.9 by 279.4 mm. The half-letter voucher uses a custom size of the same width
// and half the length, 139.7 mm.
const VoucherPaper kLetterVoucher{"rWork_hotel_0", TQRPaperSize::Letter, 215.9, 279.4, 269, 113, true};
const VoucherPaper kHalfLetterVoucher{"rWork_H_1", TQRPaperSize::Custom, 215.9, 139.7, 245, 103, false};

// Bound to myVar.PrintBillNo. When no row matches, Column returns empty strings, and the lines
// query then matches on an empty number.
const std::vector<std::string> kHeaderStatement{"select * from g_temple_2 where work_no = :mmwork_no "};
const std::vector<std::string> kLinesStatement{" select * from  h_temple ", " where work_no =:q_work_no ",
                                               " order by work_no "};
// Column reads the row the query opens on, so the temple's details come from the first row of
// tresksys.
const std::vector<std::string> kTempleStatement{"select * from tresksys"};

// The member's contact line: "Tel. " and the phone when the phone is not
// blank, then " Fax. " and " Email " with the values as stored, each when not
// blank.
std::string MemberContactLine(const std::string& tel, const std::string& fax, const std::string& email) {
  std::string line;
  if (!Trim(tel).empty()) line = "Tel. " + tel;
  // With a blank phone the line starts with a space: a blank phone and a fax of 123 give " Fax.
  // 123".
  if (!Trim(fax).empty()) line += " Fax. " + fax;
  if (!Trim(email).empty()) line += " Email " + email;
  return line;
}

// The amount as printed in the price and amount columns: without its sign.
std::string UnsignedAmount(TDataSet& lines, const char* column) {
  // fabs drops the sign, so a stored -150.5 prints as 150.50. The footer's grand total still comes
  // from the signed sum of total.
  return FormatFloat(kLineAmountMask, std::fabs(lines.FieldByName(column)->AsFloat()));
}

// Binds a data-aware text at a fixed place to one field of the given rows. The band is passed as
// its owner.
TQRDBText* DataText(TQRBand* band, TDataSet& rows, const char* name, const char* field, int left, int top) {
  auto* text = new TQRDBText(band);
  text->SetName(name);
  text->SetDataSet(&rows);
  text->SetDataField(field);
  text->SetLeft(left);
  text->SetTop(top);
  return text;
}

}  // namespace

// All four queries come from the factory against the paper's alias, and Query1, Query2, Query3 and
// q_cust refer to those owned queries. The bands are built only after the page and the dataset are
// set, and their heights come from paper_.
TrTemple::TrTemple(TComponent* owner, const WindowQueryFactory& make_query, const VoucherPaper& paper,
                   std::string_view member_table)
    : TForm(owner),
      header_query_(make_query(*this, paper.alias)),
      lines_query_(make_query(*this, paper.alias)),
      office_query_(make_query(*this, paper.alias)),
      member_query_(make_query(*this, paper.alias)),
      Database1(MakeWindowDatabase(*this, "Database1", paper.alias)),
      Query1(*header_query_),
      Query2(*lines_query_),
      Query3(*office_query_),
      q_cust(*member_query_),
      QuickRep1(new TQuickRep(this)),
      paper_(paper),
      member_table_(member_table) {
  SetCaption(kUsageVoucherCaption);
  QuickRep1->SetName("QuickRep1");
  // The voucher prints even when the lines query returns no rows, so a header without lines still
  // gives a page.
  QuickRep1->SetPrintIfEmpty(true);
  TQRPage& page = QuickRep1->Page();
  page.SetPaperSize(paper.size);
  page.SetWidth(paper.width);
  page.SetLength(paper.length);
  // The page header prints on the first page only, and the footer with the totals on the last page
  // only.
  QuickRep1->SetOptions({FirstPageHeader, LastPageFooter});
  // The lines drive the detail band: one detail row per line.
  QuickRep1->SetDataSet(&Query2.Rows());
  QuickRep1->BeforePrint = Bind(this, &TrTemple::QrTemple_0BeforePrint);
  QuickRep1->AfterPreview = Bind(this, &TrTemple::QuickRepAfterPreview);
  BuildPageHeader();
  BuildDetail();
  BuildPageFooter();
}

TrTemple::~TrTemple() = default;

void TrTemple::Preview() {
  QuickRep1->Preview();
}

void TrTemple::BuildPageHeader() {
  DetailBand1 = MakeDocumentBand(*QuickRep1, "DetailBand1", rbPageHeader, paper_.header_height);
  DetailBand1->BeforePrint = Bind(this, &TrTemple::DetailBand1BeforePrint);
  TDataSet& header = Query1.Rows();
  QRImage1 = MakeDocumentLogo(DetailBand1, 16, kLogoSize);
  QRLabel11 = MakeDocumentLabel(DetailBand1, "QRLabel11", "", kTempleLeftWithLogo, 4);
  QRLabel12 = MakeDocumentLabel(DetailBand1, "QRLabel12", "", kTempleLeftWithLogo, kTempleAddressTop);
  QRLabel18 = MakeDocumentLabel(DetailBand1, "QRLabel18", "", kTempleLeftWithLogo,
                                kTempleAddressTop + kTempleRowHeight);
  QRLabel33 = MakeDocumentLabel(DetailBand1, "QRLabel33", "", kTempleLeftWithLogo, kTaxpayerTop);
  QRLabel35 = MakeDocumentTitle(DetailBand1, "QRLabel35", 92, taCenter);
  QRLabel9 = MakeDocumentLabel(DetailBand1, "QRLabel9", "เลขที่", 560, 4);
  QRDBText1 = DataText(DetailBand1, header, "QRDBText1", "work_no", 610, 4);
  QRLabel8 = MakeDocumentLabel(DetailBand1, "QRLabel8", "วันที่", 560, 24);
  QRDBText4 = DataText(DetailBand1, header, "QRDBText4", "work_date", 610, 24);
  QRLabel37 = MakeDocumentLabel(DetailBand1, "QRLabel37", "รหัสพนักงาน", 560, 44);
  QRDBText14 = DataText(DetailBand1, header, "QRDBText14", "staff_no", 640, 44);
  // The staff number never prints: the contact line may take its room.
  KeepBefore(QRLabel11, *QRLabel9);
  KeepBefore(QRLabel12, *QRLabel8);
  for (TQRCustomLabel* value : std::initializer_list<TQRCustomLabel*>{QRLabel18, QRLabel33, QRDBText1, QRDBText4})
    KeepWithin(value);
  // The temple address may wrap over two 20-high rows, 40 in all. ShowTemple then moves the
  // contact and taxpayer lines below it.
  WrapWithin(QRLabel12, kTempleAddressRows * kTempleRowHeight);
  QRShape1 = MakeDocumentRule(DetailBand1, "QRShape1", 0, 124, 720);
  QRLabel13 = MakeDocumentLabel(DetailBand1, "QRLabel13", "ชื่อลูกค้า", 8, 132);
  QRLabel30 = MakeDocumentLabel(DetailBand1, "QRLabel30", "", 90, 132);
  QRLabel29 = MakeDocumentLabel(DetailBand1, "QRLabel29", "รหัสลูกค้า", 480, 132);
  QRLabel38 = MakeDocumentLabel(DetailBand1, "QRLabel38", "", 560, 132);
  QRLabel4 = MakeDocumentLabel(DetailBand1, "QRLabel4", "ที่อยู่", 8, 154);
  QRLabel15 = MakeDocumentLabel(DetailBand1, "QRLabel15", "", 90, 154);
  QRLabel28 = MakeDocumentLabel(DetailBand1, "QRLabel28", "", 90, 176);
  KeepBefore(QRLabel30, *QRLabel29);
  for (TQRLabel* value : {QRLabel38, QRLabel15, QRLabel28}) KeepWithin(value);
  // The column titles sit 26 above the bottom of the header band: a 269-high band puts them at
  // 243.
  const int titles_top = paper_.header_height - 26;
  // The member's address on its row, the contact line in the rows down to the column titles.
  WrapWithin(QRLabel15, kMemberRowHeight);
  // The member's contact line at 176 may wrap down to the titles. In a 269-high band that leaves
  // 243 - 176 = 67 of height.
  WrapWithin(QRLabel28, titles_top - QRLabel28->Top());
  const std::vector<TQRLabel*> titles = MakeDocumentHeadings(
      DetailBand1, titles_top,
      {{QRLabel1, "QRLabel1", "ที่", 8}, {QRLabel5, "QRLabel5", "รายการ", 50}, {QRLabel6, "QRLabel6", "จำนวน", 330},
       {QRLabel2, "QRLabel2", "หน่วยนับ", 400}, {QRLabel7, "QRLabel7", "ราคา/หน่วย", 470},
       {QRLabel32, "QRLabel32", "ส่วนลด%", 570}, {QRLabel14, "QRLabel14", "รวม", 660}});
  // Every heading built above is bold and underlined. The font is copied, changed and set back,
  // because SetFont takes the whole font.
  for (TQRLabel* title : titles) {
    TFont font = title->Font();
    font.SetStyle({fsBold, fsUnderline});
    title->SetFont(font);
  }
}

void TrTemple::BuildDetail() {
  DetailBand2 = MakeDocumentBand(*QuickRep1, "DetailBand2", rbDetail, kSingleLineHeight);
  DetailBand2->BeforePrint = Bind(this, &TrTemple::DetailBand2BeforePrint);
  TDataSet& lines = Query2.Rows();
  // Prints the running line number, counting detail rows.
  QRSysData1 = new TQRSysData(DetailBand2);
  QRSysData1->SetName("QRSysData1");
  QRSysData1->SetData(qrsDetailNo);
  QRSysData1->SetBounds(8, 2, 30, 17);
  QRDBText2 = DataText(DetailBand2, lines, "QRDBText2", "accessory_name", 50, 2);
  QRDBText3 = DataText(DetailBand2, lines, "QRDBText3", "qty", 330, 2);
  QRDBText9 = DataText(DetailBand2, lines, "QRDBText9", "unit", 400, 2);
  // Price and total are captions set in DetailBand2BeforePrint rather than bound fields, so their
  // sign can be dropped.
  QRDBText5 = MakeDocumentAmount(DetailBand2, "QRDBText5", 460, 2, kVoucherAmountWidth);
  QRDBText12 = DataText(DetailBand2, lines, "QRDBText12", "disc_rate", 580, 2);
  QRDBText6 = MakeDocumentAmount(DetailBand2, "QRDBText6", 615, 2, kVoucherAmountWidth);
  // Holds the meter range, and stays empty on lines without one.
  QRLabel10 = MakeDocumentLabel(DetailBand2, "QRLabel10", "", 50, 24);
  KeepBefore(QRDBText2, *QRDBText3);
  KeepBefore(QRDBText3, *QRDBText9);
  KeepBefore(QRDBText9, *QRDBText5);
  KeepBefore(QRDBText12, *QRDBText6);
  KeepWithin(QRLabel10);
}

void TrTemple::BuildPageFooter() {
  PageFooterBand1 = MakeDocumentBand(*QuickRep1, "PageFooterBand1", rbPageFooter, paper_.footer_height);
  PageFooterBand1->BeforePrint = Bind(this, &TrTemple::PageFooterBand1BeforePrint);
  QRShape2 = MakeDocumentRule(PageFooterBand1, "QRShape2", 0, 2, 720);
  QRLabel27 = MakeDocumentLabel(PageFooterBand1, "QRLabel27", "รวม", 8, 8);
  QRLabel21 = MakeDocumentLabel(PageFooterBand1, "QRLabel21", "รวมทั้งสิ้น", 540, 8);
  // This is the per-paper setting. Each print narrows it further by myVar.PrintPreview.
  QRLabel21->SetEnabled(paper_.grand_total_caption);
  QRLabel22 = MakeDocumentAmount(PageFooterBand1, "QRLabel22", 615, 8, kVoucherAmountWidth);
  QRShape8 = MakeDocumentRule(PageFooterBand1, "QRShape8", 0, 30, 720);
  KeepBefore(QRLabel27, *QRLabel21);
  QRShape4 = MakeDocumentRule(PageFooterBand1, "QRShape4", 60, 70, 160);
  QRLabel23 = MakeDocumentLabel(PageFooterBand1, "QRLabel23", "ผู้รับเงิน", 110, 76);
  QRShape5 = MakeDocumentRule(PageFooterBand1, "QRShape5", 470, 70, 180);
  QRLabel3 = MakeDocumentLabel(PageFooterBand1, "QRLabel3", "ได้รับสินค้า / บริการแล้ว", 490, 76);
}

// Runs before each print or preview pass and rebuilds everything the bands read. The header row is
// opened first, because the lines, the member and the totals all depend on its work_no and mem_no.
void TrTemple::QrTemple_0BeforePrint(TQuickRep*, bool&) {
  Query1.Open({kHeaderStatement, {{"mmwork_no", Variant(myVar.PrintBillNo)}}});
  NameDocument(*QuickRep1);
  // Slots 1 and 2 stay zero. Slots 0 and 3 get the sum, 4 the tax, and 5 and 6 the grand total,
  // for readers of myVar outside this form.
  myVar.ReportTotals.fill(0);
  Query2.Open({kLinesStatement, {{"q_work_no", Variant(Column(Query1, "work_no"))}}});
  const Currency sum = SumColumn(Query2.Rows(), "total");
  // Summing the column walks the lines, so the cursor is rewound and the report starts at the
  // first line.
  Query2.Rows().First();
  // Tax applies only at a positive rate. A sum of 1000.00 at rate 7 gives 70.00 and a grand total
  // of 1070.00; a zero or negative rate gives no tax.
  const Currency vat = myVar.VatRate > 0 ? Currency::FromDouble(sum.ToDouble() * myVar.VatRate / 100) : Currency();
  grand_total_ = sum + vat;
  myVar.ReportTotals[0] = myVar.ReportTotals[3] = sum.ToDouble();
  myVar.ReportTotals[4] = vat.ToDouble();
  myVar.ReportTotals[5] = myVar.ReportTotals[6] = grand_total_.ToDouble();
  SetUpDocumentPage(QuickRep1->Page(), myVar.PrintTop, myVar.PrintLeft);
  ShowTemple();
  ShowMember();
  QRLabel35->SetCaption(myVar.PrintDocTitle);
  ApplyPaperMode(myVar.PrintPreview,
                 {QRLabel29, QRLabel9, QRLabel8, QRLabel13, QRLabel2, QRLabel1, QRLabel5, QRLabel6, QRLabel7,
                  QRLabel32, QRLabel14, QRLabel23, QRLabel3, QRLabel4, QRShape1, QRShape2, QRShape8, QRShape4,
                  QRShape5},
                 {QRLabel35});
  // The grand total caption prints only on papers that allow it, and only when PrintPreview is
  // "0".
  QRLabel21->SetEnabled(paper_.grand_total_caption && myVar.PrintPreview == "0");
}

void TrTemple::ShowTemple() {
  Query3.Open({kTempleStatement, {}});
  const auto temple = [this](const char* column) { return Column(Query3, column); };
  PlaceLogo(*QRImage1, myVar.PrintLogo, {QRLabel11, QRLabel12, QRLabel18}, kTempleLeftWithLogo,
            kTempleLeftWithoutLogo);
  QRLabel11->SetCaption(Trim(temple("OF_NAME")));
  const std::string address =
      JoinAddressParts({temple("OF_ADD1"), temple("OF_ADD2"), temple("OF_ADD4"), temple("OF_ZIP")});
  // A non-empty address gets a leading space; an empty address stays empty, so no lone space
  // prints.
  QRLabel12->SetCaption(address.empty() ? address : " " + address);
  QRLabel18->SetCaption(ContactLine(temple("OF_TEL"), temple("OF_FAX"), temple("OF_EMAIL")));
  const std::string tax_id = temple("OF_TAXID");
  // No taxpayer line prints when the tax id is blank or only spaces.
  QRLabel33->SetCaption(Trim(tax_id).empty() ? std::string() : "เลขประจำตัวผู้เสียภาษี  " + tax_id);
  // The contact line follows the address rows. One row puts it at 28 + 20 = 48, and the taxpayer
  // line stays at 68 with one 20-high row. Two rows put the contact line at 68, so the taxpayer
  // line moves beside the title, to 560, 88, with 34 of height to wrap in.
  const int address_rows = RowsTaken(*QRLabel12, kTempleAddressRows);
  const bool two_rows = address_rows > 1;
  QRLabel18->SetTop(kTempleAddressTop + address_rows * kTempleRowHeight);
  QRLabel33->SetLeft(two_rows ? kTaxpayerBesideTitleLeft : kTempleLeftWithLogo);
  QRLabel33->SetTop(two_rows ? kTaxpayerBesideTitleTop : kTaxpayerTop);
  KeepWithin(QRLabel33);
  WrapWithin(QRLabel33, two_rows ? kTaxpayerBesideTitleHeight : kTempleRowHeight);
}

void TrTemple::ShowMember() {
  // The member named on the header: the lines keep the member they were
  // entered with, which a later change of the header does not update.
  q_cust.Open({{"select * from " + member_table_ + " where mem_no =:mem_no"},
               {{"mem_no", Variant(Column(Query1, "mem_no"))}}});
  const auto member = [this](const char* column) { return Column(q_cust, column); };
  QRLabel38->SetCaption(member("mem_no"));
  QRLabel30->SetCaption(member("mem_name"));
  QRLabel15->SetCaption(
      JoinAddressParts({member("mem_add1"), member("mem_add2"), member("mem_add4"), member("mem_zip")}));
  QRLabel28->SetCaption(MemberContactLine(member("mem_tel"), member("mem_fax"), member("mem_email")));
  // The captions already hold the values, so the member query closes at once. It is not among the
  // queries QuickRepAfterPreview closes.
  q_cust.Rows().Close();
}

// Runs every time the header band prints, so the staff label and value stay hidden whatever the
// header row holds.
void TrTemple::DetailBand1BeforePrint(TQRBand*, bool&) {
  QRLabel37->SetEnabled(false);
  QRDBText14->SetEnabled(false);
}

// Runs for each line before it prints, with the lines' cursor on that line.
void TrTemple::DetailBand2BeforePrint(TQRBand*, bool&) {
  TDataSet& lines = Query2.Rows();
  QRDBText5->SetCaption(UnsignedAmount(lines, "price"));
  QRDBText6->SetCaption(UnsignedAmount(lines, "total"));
  const double first = lines.FieldByName("check_first")->AsFloat();
  const double last = lines.FieldByName("check_last")->AsFloat();
  // A range prints only when the last reading exceeds the first. Readings 100 and 125 print
  // "ตั้งแต่ 100  ถึง  125" in a 48-high band; equal readings, or a lower last reading, print
  // nothing there.
  const bool metered = last - first > 0;
  DetailBand2->SetHeight(metered ? kMeteredLineHeight : kSingleLineHeight);
  QRLabel10->SetCaption(metered ? "ตั้งแต่ " + Trim(FloatToStr(first)) + "  ถึง  " + Trim(FloatToStr(last))
                                : std::string());
}

// For any other document kind, the total and the text label keep their captions from the build.
void TrTemple::PageFooterBand1BeforePrint(TQRBand*, bool&) {
  if (myVar.PrintDocKind != "0") return;
  QRLabel22->SetCaption(grand_total_.Format(kGrandTotalMask));
  // The amount reaches BahtToText without separators, so 1070.00 is passed as "1070.00". The
  // spelled-out text is framed by angle brackets.
  QRLabel27->SetCaption("< " + BahtToText(grand_total_.Format("########0.00")) + " >");
}

// Closes the three print queries and the database, then Release frees the form, so each form
// created here serves a single preview.
void TrTemple::QuickRepAfterPreview(TObject*) {
  for (WindowQuery* query : {&Query1, &Query2, &Query3}) query->Rows().Close();
  Database1.Close();
  Release();
}

// Returns an empty string when the query is closed or has no row, so a missing header, temple or
// member row prints blanks instead of reading an absent field.
std::string TrTemple::Column(WindowQuery& query, std::string_view column) {
  TDataSet& rows = query.Rows();
  return rows.Active() && !rows.IsEmpty() ? rows.FieldByName(column)->AsString() : std::string();
}

// The one-argument constructors use SqlQueries; the two-argument ones take any factory. The four
// subclasses differ only in paper and member table.
TrTemple_0::TrTemple_0(TComponent* owner) : TrTemple_0(owner, SqlQueries()) {}
TrTemple_0::TrTemple_0(TComponent* owner, const WindowQueryFactory& make_query)
    : TrTemple(owner, make_query, kLetterVoucher, "g_member") {}

TrTemple_1::TrTemple_1(TComponent* owner) : TrTemple_1(owner, SqlQueries()) {}
TrTemple_1::TrTemple_1(TComponent* owner, const WindowQueryFactory& make_query)
    : TrTemple(owner, make_query, kHalfLetterVoucher, "g_member") {}

TrTemple_land_0::TrTemple_land_0(TComponent* owner) : TrTemple_land_0(owner, SqlQueries()) {}
TrTemple_land_0::TrTemple_land_0(TComponent* owner, const WindowQueryFactory& make_query)
    : TrTemple(owner, make_query, kLetterVoucher, "g_member_land") {}

TrTemple_land_1::TrTemple_land_1(TComponent* owner) : TrTemple_land_1(owner, SqlQueries()) {}
TrTemple_land_1::TrTemple_land_1(TComponent* owner, const WindowQueryFactory& make_query)
    : TrTemple(owner, make_query, kHalfLetterVoucher, "g_member_land") {}

// View "0" gives the letter voucher and "1" the half-letter one; land picks the forms that read
// g_member_land. Any other view creates no form and shows nothing.
void PreviewUsageVoucher(std::string_view view, bool land) {
  TrTemple* voucher = nullptr;
  if (view == "0") {
    voucher = land ? static_cast<TrTemple*>(FormsApplication().CreateForm<TrTemple_land_0>())
                   : FormsApplication().CreateForm<TrTemple_0>();
  } else if (view == "1") {
    voucher = land ? static_cast<TrTemple*>(FormsApplication().CreateForm<TrTemple_land_1>())
                   : FormsApplication().CreateForm<TrTemple_1>();
  }
  if (voucher != nullptr) voucher->Preview();
}
