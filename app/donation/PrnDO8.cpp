/*
 * Builds TPrnDO8, the Letter-size sale document: a delivery note or a receipt, with a sys_sys
 * query for the margins. The constructor makes three bands in order. The 300-high page header
 * holds the organisation, the title, and the customer and sale fields. The detail band prints once
 * per Query2 row. The page footer holds the totals, the amount in words, the payment choices and
 * the signatures. PrnDOBeforePrint reads the sale, sets the margins and places the logo, then
 * fills the captions and stacks the address lines by the rows their text takes. QRBand2BeforePrint
 * grows each line's band when the line has a serial number.
 */
#include "app/core/BahtText.h"
#include "app/core/DocumentItems.h"
#include "app/core/DocumentPage.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/myVar.h"
#include "app/donation/PrnDO.h"
#include "app/donation/ReportParts.h"
#include "platform/db/DB.h"
#include "platform/rtl/TextCase.h"

namespace {

constexpr int kLogoSize = 60;
constexpr int kOrganisationLeftWithLogo = 84;
constexpr int kOrganisationLeftWithoutLogo = 10;
// The detail band with the serial number under the item, and without.
constexpr int kLineWithSerialHeight = 69;
constexpr int kLineHeight = 25;
// The customer's address: its two lines on the rows from kAddressTop on, each
// taking a second row when it does not fit one.
constexpr int kAddressTop = 144;
// With two rows of 22, the customer's address block runs from 144 to 188. QRLabel18 starts at 166
// or at 188.
constexpr int kRowHeight = 22;
constexpr int kAddressRows = 2;
// The organisation's address takes the contact line's row too when it needs
// two; the contact line then takes the taxpayer's, which never prints.
constexpr int kOrganisationAddressTop = 26;
// QRLabel22 sits at 26 + 20 = 46, or at 26 + 40 = 66 when the address takes two rows, which is the
// taxpayer label's top.
constexpr int kOrganisationRowHeight = 20;
// The sale and Farmsys are both made with this alias.
constexpr std::string_view kLongSaleAlias = "rFill_0";
constexpr DocumentSource kLongSaleSource{kLongSaleAlias, "g_sale_2", "outstock"};
// Reads every column of sys_sys, but only PRN_TOP and PRN_LEFT of the first row are used.
const std::vector<std::string> kSettingsStatement{"select * from sys_sys"};

// The pieces that are not blank, each trimmed and after its lead-in.
std::string LeadInParts(std::initializer_list<std::pair<const char*, std::string>> parts) {
  std::string line;
  // For example, {" Tel. ", "A"} followed by {" Fax. ", " "} gives " Tel. A". When every value is
  // blank, the result is empty.
  for (const auto& [lead_in, value] : parts) {
    const std::string trimmed = Trim(value);
    if (!trimmed.empty()) line += lead_in + trimmed;
  }
  return line;
}

}  // namespace

TPrnDO8::TPrnDO8(TComponent* owner) : TPrnDO8(owner, SqlQueries()) {}

// Farmsys is a reference to the query that settings_query_ owns. This needs settings_query_ to be
// declared first.
TPrnDO8::TPrnDO8(TComponent* owner, const WindowQueryFactory& make_query)
    : TPrnSaleDocument(owner, make_query, kLongSaleSource),
      settings_query_(make_query(*this, std::string(kLongSaleAlias))),
      Farmsys(*settings_query_) {
  QuickRep1->Page().SetPaperSize(TQRPaperSize::Letter);
  // The totals and signatures are in the page footer, so that footer must print on the last page.
  QuickRep1->SetOptions({FirstPageHeader, LastPageFooter});
  QuickRep1->SetDataSet(&Query2.Rows());
  QuickRep1->BeforePrint = Bind(this, &TPrnDO8::PrnDOBeforePrint);
  BuildPageHeader();
  BuildDetail();
  BuildPageFooter();
}

void TPrnDO8::BuildPageHeader() {
  PageHeaderBand1 = MakeBand("PageHeaderBand1", rbPageHeader, 300);
  QRImage1 = MakeDocumentLogo(PageHeaderBand1, 8, kLogoSize);
  QRLabel20 = MakeLabel(PageHeaderBand1, "QRLabel20", "", kOrganisationLeftWithLogo, 4);
  QRLabel21 = MakeLabel(PageHeaderBand1, "QRLabel21", "", kOrganisationLeftWithLogo, kOrganisationAddressTop);
  QRLabel22 = MakeLabel(PageHeaderBand1, "QRLabel22", "", kOrganisationLeftWithLogo,
                        kOrganisationAddressTop + kOrganisationRowHeight);
  QRLabel30 = MakeLabel(PageHeaderBand1, "QRLabel30", "", kOrganisationLeftWithLogo, 66);
  QRLabel1 = MakeLabel(PageHeaderBand1, "QRLabel1", "", 560, 4);
  QRLabel27 = MakeLabel(PageHeaderBand1, "QRLabel27", "", 560, 26);
  // The organisation's name and address are kept left of the title and the English title on the
  // same rows.
  KeepBefore(QRLabel20, *QRLabel1);
  KeepBefore(QRLabel21, *QRLabel27);
  for (TQRLabel* line : {QRLabel22, QRLabel30, QRLabel1, QRLabel27}) KeepWithin(line);
  // The organisation's address may take two rows of 20, that is from 26 down to 66.
  WrapWithin(QRLabel21, kAddressRows * kOrganisationRowHeight);
  QRShape10 = MakeRule(PageHeaderBand1, "QRShape10", 0, 90, 720);
  QRLabel6 = MakeLabel(PageHeaderBand1, "QRLabel6", "รหัสลูกค้า", 8, 100);
  QRLabel43 = MakeLabel(PageHeaderBand1, "QRLabel43", "", 100, 100);
  QRLabel4 = MakeLabel(PageHeaderBand1, "QRLabel4", "ชื่อลูกค้า", 8, 122);
  QRLabel42 = MakeLabel(PageHeaderBand1, "QRLabel42", "", 100, 122);
  QRLabel5 = MakeLabel(PageHeaderBand1, "QRLabel5", "ที่อยู่", 8, 144);
  QRLabel13 = MakeLabel(PageHeaderBand1, "QRLabel13", "", 100, kAddressTop);
  QRLabel18 = MakeLabel(PageHeaderBand1, "QRLabel18", "", 100, kAddressTop + kRowHeight);
  QRLabel2 = MakeLabel(PageHeaderBand1, "QRLabel2", "เลขที่ใบกำกับ", 480, 100);
  QRLabel57 = MakeLabel(PageHeaderBand1, "QRLabel57", "", 590, 100);
  QRLabel3 = MakeLabel(PageHeaderBand1, "QRLabel3", "วันที่", 480, 122);
  BillDate = MakeLabel(PageHeaderBand1, "BillDate", "", 590, 122);
  QRLabel15 = MakeLabel(PageHeaderBand1, "QRLabel15", "กำหนดชำระเงิน", 480, 144);
  // The credit rate and the staff number are fields bound to Query1, at 590 on their caption's
  // row.
  TQRDBText& credit_rate = PrintedField(*PageHeaderBand1, Query1.Rows(), "CreditRate", "credit_rate", 590);
  credit_rate.SetTop(144);
  QRLabel16 = MakeLabel(PageHeaderBand1, "QRLabel16", "วันครบกำหนด", 480, 166);
  DueDate = MakeLabel(PageHeaderBand1, "DueDate", "", 590, 166);
  QRLabel17 = MakeLabel(PageHeaderBand1, "QRLabel17", "พนักงาน", 480, 188);
  TQRDBText& staff = PrintedField(*PageHeaderBand1, Query1.Rows(), "SaleNo", "sale_no", 590);
  staff.SetTop(188);
  QRLabel14 = MakeLabel(PageHeaderBand1, "QRLabel14", "", 480, 210);
  // Each customer value on the left is kept before the sale caption to its right on the same row.
  KeepBefore(QRLabel43, *QRLabel2);
  KeepBefore(QRLabel42, *QRLabel3);
  KeepBefore(QRLabel13, *QRLabel15);
  KeepBefore(QRLabel18, *QRLabel16);
  // Each address line may wrap within two rows (44); the customer's name wraps within one.
  for (TQRLabel* address : {QRLabel13, QRLabel18}) WrapWithin(address, kAddressRows * kRowHeight);
  WrapWithin(QRLabel42, kRowHeight);
  // The list is typed as TQRCustomLabel* because it mixes labels with the two bound fields.
  for (TQRCustomLabel* value :
       std::initializer_list<TQRCustomLabel*>{QRLabel57, BillDate, DueDate, QRLabel14, &credit_rate, &staff})
    KeepWithin(value);
  QRShape3 = MakeRule(PageHeaderBand1, "QRShape3", 0, 240, 720);
  // The column headings sit at 250, between the rules at 240 and 272.
  MakeDocumentHeadings(PageHeaderBand1, 250,
                       {{QRLabel7, "QRLabel7", "รหัสสินค้า", 8}, {QRLabel8, "QRLabel8", "จำนวน", 160},
                        {QRLabel37, "QRLabel37", "หน่วย", 214}, {QRLabel9, "QRLabel9", "รายการ", 272},
                        {QRLabel10, "QRLabel10", "ราคา/หน่วย", 460}, {QRLabel11, "QRLabel11", "ลด%", 560},
                        {QRLabel12, "QRLabel12", "จำนวนเงิน", 630}});
  QRShape4 = MakeRule(PageHeaderBand1, "QRShape4", 0, 272, 720);
  QRShape7 = MakeRule(PageHeaderBand1, "QRShape7", 0, 296, 720);
}

void TPrnDO8::BuildDetail() {
  QRBand2 = MakeBand("QRBand2", rbDetail, kLineHeight);
  QRBand2->BeforePrint = Bind(this, &TPrnDO8::QRBand2BeforePrint);
  // The item's number takes up to 13 digits.
  TQRDBText* number = LineField(QRBand2, "QRDBText1", "ACCESSORY_NO", "", 8, 0);
  // The quantity spans 128 to 206 and ends before the unit at 214.
  const TQRDBText* quantity = LineField(QRBand2, "QRDBText5", "QTY", kLineQuantityMask, 128, 78);
  TQRDBText* unit = LineField(QRBand2, "QRDBText2", "UNIT_NAME", "", 214, 0);
  TQRDBText* name = LineField(QRBand2, "QRDBText3", "ACCESSORY_NAME", "", 272, 0);
  // The serial number sits at 24, just below a plain 25-high line. It shows only when the band is
  // grown.
  QRLabel40 = MakeLabel(QRBand2, "QRLabel40", "", 272, 24);
  const TQRDBText& price = PriceColumns(QRBand2);
  KeepBefore(number, *quantity);
  KeepBefore(unit, *name);
  KeepBefore(name, price);
  KeepBefore(QRLabel40, price);
  // The name wraps above the serial number, the serial number in the rest of the band.
  WrapWithin(name, QRLabel40->Top() - name->Top());
  // With tops of 0 and 24, the name wraps within 24 and the serial number within 69 - 24 = 45.
  WrapWithin(QRLabel40, kLineWithSerialHeight - QRLabel40->Top());
}

void TPrnDO8::BuildPageFooter() {
  // The footer is 220 high. It holds the sums, the amount in words, the payment block from 80 to
  // 142, and the signatures at 190 and 196.
  PageFooterBand1 = MakeBand("PageFooterBand1", rbPageFooter, 220);
  QRShape6 = MakeRule(PageFooterBand1, "QRShape6", 0, 2, 720);
  QRLabel28 = MakeLabel(PageFooterBand1, "QRLabel28", "รวมเงิน ", 480, 8);
  QRLabel56 = MakeDocumentAmount(PageFooterBand1, "QRLabel56", 600, 8, 110);
  QRLabel19 = MakeLabel(PageFooterBand1, "QRLabel19", "รวมเงินทั้งสิ้น", 480, 30);
  QRLabel53 = MakeDocumentAmount(PageFooterBand1, "QRLabel53", 600, 30, 110);
  // The amount in words shares the row at 30 with the grand total and is kept before its caption.
  QRLabel23 = MakeLabel(PageFooterBand1, "QRLabel23", "", 8, 30);
  KeepBefore(QRLabel23, *QRLabel19);
  QRLabel48 = MakeLabel(PageFooterBand1, "QRLabel48", "", 8, 56);
  QRLabel32 = MakeLabel(PageFooterBand1, "QRLabel32", "ชำระเงินโดย", 8, 80);
  QRLabel33 = MakeLabel(PageFooterBand1, "QRLabel33", "(  ) เงินสด", 100, 80);
  // The payment lines below are enabled only for a receipt, in PrnDOBeforePrint.
  QRLabel39 = MakeLabel(PageFooterBand1, "QRLabel39", "(  ) บัตรเครดิต ........................", 100, 100);
  QRLabel34 = MakeLabel(PageFooterBand1, "QRLabel34", "(  ) เช็คธนาคาร ........................", 100, 120);
  QRLabel35 = MakeLabel(PageFooterBand1, "QRLabel35",
                        "( ในกรณีชำระด้วยเช็ค โปรดสั่งจ่ายและขีดคร่อมในนาม บริษัทฯ เท่านั้น )", 8, 142);
  QRShape15 = MakeRule(PageFooterBand1, "QRShape15", 100, 190, 150);
  QRShape5 = MakeRule(PageFooterBand1, "QRShape5", 480, 190, 150);
  QRLabel25 = MakeLabel(PageFooterBand1, "QRLabel25", "ผู้รับของ", 150, 196);
  QRLabel24 = MakeLabel(PageFooterBand1, "QRLabel24", "", 530, 196);
}

void TPrnDO8::PrnDOBeforePrint(TQuickRep*, bool&) {
  ReadSale();
  // Farmsys is opened and closed on every print. The margins are changed only when sys_sys has a
  // row.
  Farmsys.Open({kSettingsStatement, {}});
  TDataSet& settings = Farmsys.Rows();
  if (!settings.IsEmpty())
    SetUpDocumentPage(QuickRep1->Page(), settings.FieldByName("PRN_TOP")->AsFloat(),
                      settings.FieldByName("PRN_LEFT")->AsFloat());
  settings.Close();
  // PlaceLogo gets QRLabel20 with both left edges, 84 with the logo and 10 without.
  PlaceLogo(*QRImage1, myVar.PrintLogo, {QRLabel20}, kOrganisationLeftWithLogo, kOrganisationLeftWithoutLogo);

  QRLabel20->SetCaption(Office("OF_NAME"));
  QRLabel21->SetCaption(LeadInParts(
      {{" ", Office("Of_Add1")}, {" ", Office("Of_Add2")}, {" ", Office("Of_Add4")}, {" ", Office("Of_Zip")}}));
  QRLabel22->SetCaption(
      LeadInParts({{" Tel. ", Office("Of_Tel")}, {" Fax. ", Office("Of_Fax")}, {" Email : ", Office("Of_Email")}}));
  // The contact line moves down by the rows the address takes, at most two. One row puts it at 46
  // and two rows at 66.
  QRLabel22->SetTop(kOrganisationAddressTop + RowsTaken(*QRLabel21, kAddressRows) * kOrganisationRowHeight);
  QRLabel13->SetCaption(Trim(Customer("CUST_ADD1")) + LeadInParts({{" ", Customer("CUST_ADD2")}}));
  QRLabel18->SetCaption(LeadInParts(
      {{" ", Customer("CUST_ADD4")}, {" ", Customer("CUST_ZIP")}, {" Tel. ", Customer("CUST_TEL")}}));
  // The first line takes the rows its text needs, the second follows it.
  QRLabel13->SetHeight(kAddressRows * kRowHeight);
  // The height is first set to the full two rows, so the rows are counted against the whole block,
  // and then cut to the rows the text needs. One row gives a height of 22 with QRLabel18 at 166;
  // two rows give 44 with QRLabel18 at 188.
  const int first_rows = RowsTaken(*QRLabel13, kAddressRows);
  QRLabel13->SetHeight(first_rows * kRowHeight);
  QRLabel18->SetTop(kAddressTop + first_rows * kRowHeight);
  QRLabel43->SetCaption(Customer("CUST_NO"));
  QRLabel42->SetCaption(Customer("CUST_NAME"));
  Query3.Rows().Close();
  QRLabel57->SetCaption(Column(Query1, "bill_no"));
  BillDate->SetCaption(SaleDate("bill_date"));
  DueDate->SetCaption(SaleDate("due_date"));

  // PrintDocKind "1" is a receipt. Any other value prints "DELIVERY ORDER" and hides the payment
  // lines.
  const bool receipt = myVar.PrintDocKind == "1";
  QRLabel1->SetCaption(myVar.PrintDocTitle);
  QRLabel27->SetCaption(receipt ? "RECEIPT" : "DELIVERY ORDER");
  QRLabel14->SetCaption("อ้างถึง");
  QRLabel48->SetCaption("** ได้รับสินค้าตามรายการข้างบนนี้แล้ว");
  QRLabel24->SetCaption("ผู้รับเงิน");
  // The signature parts are enabled on every print, whichever kind is printed.
  for (TQRPrintable* signature : std::initializer_list<TQRPrintable*>{QRLabel48, QRLabel25, QRShape5, QRLabel24,
                                                                       QRShape15})
    signature->SetEnabled(true);
  for (TQRLabel* payment : {QRLabel32, QRLabel33, QRLabel39, QRLabel34, QRLabel35}) payment->SetEnabled(receipt);

  // The first list holds rules, fixed captions and headings; the second holds the filled-in texts.
  // myVar.PrintPreview chooses the mode.
  ApplyPaperMode(myVar.PrintPreview,
                 {QRShape10, QRShape3, QRShape4, QRShape7, QRShape6, QRLabel2, QRLabel3, QRLabel4, QRLabel5,
                  QRLabel6, QRLabel14, QRLabel15, QRLabel16, QRLabel17, QRLabel7, QRLabel8, QRLabel37, QRLabel9,
                  QRLabel10, QRLabel11, QRLabel12, QRLabel28, QRLabel19, QRShape5, QRShape15},
                 {QRLabel1, QRLabel27, QRLabel20, QRLabel21, QRLabel22, QRLabel30, QRLabel18});
  // The program never gives the layout a taxpayer number.
  QRLabel30->SetCaption("");
  QRLabel56->SetCaption(AmountFigures());
  QRLabel53->SetCaption(AmountFigures());
  // The total is formatted with two decimals and no grouping before BahtToText, so 1234.5 becomes
  // "1234.50". The words are then wrapped in angle brackets.
  QRLabel23->SetCaption("<" + BahtToText(Total().Format("#######0.00")) + ">");
}

void TPrnDO8::QRBand2BeforePrint(TQRBand*, bool&) {
  const std::string serial = Column(Query2, "ACCESSORY_SN");
  // The band is 25 high for a line without a serial number and 69 high with one.
  QRBand2->SetHeight(serial.empty() ? kLineHeight : kLineWithSerialHeight);
  QRLabel40->SetCaption(serial);
  // An empty serial number leaves the label disabled, so nothing prints under the item.
  QRLabel40->SetEnabled(!serial.empty());
}
