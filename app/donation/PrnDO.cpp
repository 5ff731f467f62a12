/*
 * Builds TPrnDO4s, the half-letter sale document on TShortDocument, reading g_sale_2 and outstock.
 * The constructor adds fields to the shared letterhead: the taxpayer number, title, date,
 * customer, payment term and due date, plus a discount heading. It then adds the numbered line,
 * the total and two signatures. PrnDOBeforePrint fills these from the sale, the customer and the
 * organisation. QRBand2BeforePrint shows each line through ShowItem.
 */
#include "app/donation/PrnDO.h"

#include <tuple>

#include "app/core/DocumentAddress.h"
#include "app/core/DocumentItems.h"
#include "app/core/DocumentNumber.h"
#include "app/core/DocumentPage.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/myVar.h"
#include "app/donation/ReportParts.h"
#include "platform/db/DB.h"
#include "platform/rtl/TextCase.h"

namespace {

// The organisation's left edge with and without the logo. BuildLetterhead takes the first, and
// ShowOrganisation gets both.
constexpr int kShortOrganisationLeftWithLogo = 65;
constexpr int kShortOrganisationLeftWithoutLogo = 11;
// Reads through the donation document alias, where TPrnDO8 uses its own alias.
constexpr DocumentSource kShortSaleSource{kDonationDocumentAlias, "g_sale_2", "outstock"};

}  // namespace

TPrnDO4s::TPrnDO4s(TComponent* owner) : TPrnDO4s(owner, SqlQueries()) {}

TPrnDO4s::TPrnDO4s(TComponent* owner, const WindowQueryFactory& make_query)
    : TShortDocument(owner, make_query, kShortSaleSource, TQRPaperSize::Custom, kHalfLetterWidth,
                     kHalfLetterLength) {
  QuickRep1->BeforePrint = Bind(this, &TPrnDO4s::PrnDOBeforePrint);

  BuildLetterhead(220, kShortOrganisationLeftWithLogo, 22, 41);
  QRShape10 = MakeRule(PageHeaderBand1, "QRShape10", 0, 58, 720);
  // The taxpayer number on the title's line, left of the title.
  QRLabel30 = MakeLabel(PageHeaderBand1, "QRLabel30", "", 8, 64);
  QRLabel1 = MakeDocumentTitle(PageHeaderBand1, "QRLabel1", 64, taRightJustify);
  // The values stand clear of their longest caption, "กำหนดชำระเงิน".
  constexpr int value_left = 590;
  // The date value and the customer's name come back as a pair. Both share value_left with the
  // credit rate and the due date.
  std::tie(BillDate, QRLabel22) = BuildNumberAndParty(92, value_left, "BillDate", "QRLabel22", "ชื่อลูกค้า");
  QRLabel15 = MakeLabel(PageHeaderBand1, "QRLabel15", "กำหนดชำระเงิน", 480, 132);
  // The credit rate is bound to Query1's credit_rate. Its width runs from 590 to kDocumentWidth.
  CreditRate = &PrintedField(*PageHeaderBand1, Query1.Rows(), "CreditRate", "credit_rate", value_left, "",
                             kDocumentWidth - value_left);
  CreditRate->SetTop(132);
  KeepWithin(CreditRate);
  QRLabel16 = MakeLabel(PageHeaderBand1, "QRLabel16", "วันครบกำหนด", 480, 152);
  DueDate = MakeLabel(PageHeaderBand1, "DueDate", "", value_left, 152);
  KeepWithin(DueDate);
  QRShape1 = MakeRule(PageHeaderBand1, "QRShape1", 0, 176, 720);
  BuildLineHeadings(184, 460, 630);
  QRLabel11 = MakeLabel(PageHeaderBand1, "QRLabel11", "ลด %", 560, 184);
  QRShape3 = MakeRule(PageHeaderBand1, "QRShape3", 0, 206, 720);

  BuildNumberedLine();
  QRBand2->BeforePrint = Bind(this, &TPrnDO4s::QRBand2BeforePrint);
  // The line's QRLabel17 is kept before the price columns.
  KeepBefore(QRLabel17, PriceColumns(QRBand2));

  BuildTotal(100);
  QRShape9 = MakeRule(PageFooterBand1, "QRShape9", 0, 30, 720);
  QRShape6 = MakeRule(PageFooterBand1, "QRShape6", 0, 32, 720);
  BuildSignatures(66, {100, 150, "ผู้รับเงิน"}, {480, 530, "ผู้รับของ"});
}

void TPrnDO4s::PrnDOBeforePrint(TQuickRep*, bool&) {
  ReadSale();
  // The number comes from myVar.PrintBillNo, not from the sale's bill_no column.
  QRLabel57->SetCaption(SplitDocumentNumber(myVar.PrintBillNo));
  QRLabel1->SetCaption(myVar.PrintDocTitle);
  ApplyPaperMode(myVar.PrintPreview,
                 {QRShape10, QRShape1, QRShape3, QRShape8, QRShape9, QRShape6, QRShape15, QRShape5, QRLabel2,
                  QRLabel3, QRLabel4, QRLabel5, QRLabel15, QRLabel16, QRLabel6, QRLabel7, QRLabel8, QRLabel9,
                  QRLabel10, QRLabel11, QRLabel12, QRLabel19},
                 {QRLabel1, QRLabel20, QRLabel21, QRLabel18, QRLabel30, QRLabel24, QRLabel25});
  // The value is trimmed only for the test. A blank taxpayer number leaves the label empty;
  // otherwise the untrimmed value follows the caption.
  const std::string tax_id = Trim(Office("OF_TAXID"));
  QRLabel30->SetCaption(tax_id.empty() ? std::string() : "เลขประจำตัวผู้เสียภาษี  " + Office("OF_TAXID"));
  QRLabel22->SetCaption(Customer("CUST_NAME"));
  QRLabel13->SetCaption(JoinAddressParts(
      {Customer("CUST_ADD1"), Customer("CUST_ADD2"), Customer("CUST_ADD4"), Customer("CUST_ZIP")}));
  // Query3 is closed once the customer captions are set.
  Query3.Rows().Close();
  BillDate->SetCaption(SaleDate("bill_date"));
  DueDate->SetCaption(SaleDate("due_date"));
  ShowOrganisation(kShortOrganisationLeftWithLogo, kShortOrganisationLeftWithoutLogo);
  QRLabel53->SetCaption(AmountFigures());
}

// Each line is shown by the shared ShowItem.
void TPrnDO4s::QRBand2BeforePrint(TQRBand*, bool&) {
  ShowItem();
}
