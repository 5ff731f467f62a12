/*
 * Builds the donation receipt on TShortDocument, reading kDonationSource, in two papers described
 * by a ReceiptPaper. The paper sets the size, the date label's name, the names of the six cash and
 * cheque parts, the organisation's left edge with and without the logo, and the title alignment.
 * The constructor builds the header, the detail and the footer in that order on the shared
 * letterhead. PrnDOBeforePrint fills the number, title, date, donor and total, and
 * QRBand2BeforePrint shows each line. TPrnDonate4s and TPrnDonate8 only pick the paper.
 */
#include "app/donation/PrnDonate.h"

#include <tuple>

#include "app/core/DocumentAddress.h"
#include "app/core/DocumentItems.h"
#include "app/core/DocumentNumber.h"
#include "app/core/DocumentPage.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ThaiDateText.h"
#include "app/core/myVar.h"
#include "platform/db/DB.h"

namespace {

// The half-letter paper names its date label QRLabel16 and uses QRLabel11 among the tick parts; A4
// does the reverse. Neither paper uses one name for both the date and a tick caption. Here the
// organisation sits at 65 with the logo and 11 without, and the title is right-aligned.
const ReceiptPaper kHalfLetterReceipt{TQRPaperSize::Custom,
                                      kHalfLetterWidth,
                                      kHalfLetterLength,
                                      "QRLabel16",
                                      {"QRShape2", "QRShape3", "QRLabel11", "QRLabel15", "QRShape4", "QRShape7"},
                                      65,
                                      11,
                                      taRightJustify};
// On A4 the organisation sits at 114 with the logo and 12 without, and the title is centred.
const ReceiptPaper kA4Receipt{TQRPaperSize::A4,
                              210,
                              297,
                              "QRLabel11",
                              {"QRShape11", "QRShape12", "QRLabel16", "QRLabel22", "QRShape13", "QRShape14"},
                              114,
                              12,
                              taCenter};

}  // namespace

TPrnDonate::TPrnDonate(TComponent* owner, const WindowQueryFactory& make_query, const ReceiptPaper& paper)
    : TShortDocument(owner, make_query, kDonationSource, paper.size, paper.width, paper.length), paper_(paper) {
  QuickRep1->BeforePrint = Bind(this, &TPrnDonate::PrnDOBeforePrint);
  BuildPageHeader();
  BuildDetail();
  BuildPageFooter();
}

void TPrnDonate::BuildPageHeader() {
  // The letterhead is 220 high and starts the organisation at the paper's left edge for the logo.
  BuildLetterhead(220, paper_.organisation_left_with_logo, 24, 43);
  QRLabel1 = MakeDocumentTitle(PageHeaderBand1, "QRLabel1", 66, paper_.title_alignment);
  // The date label takes its name from the paper. The donor's name comes back with it as a pair,
  // with values at 540.
  std::tie(DateLabel, QRLabel14) = BuildNumberAndParty(96, 540, paper_.date_label, "QRLabel14", "ชื่อผู้บริจาค");
  QRShape1 = MakeRule(PageHeaderBand1, "QRShape1", 0, 160, 720);
  BuildLineHeadings(170, 500, 620);
  QRShape9 = MakeRule(PageHeaderBand1, "QRShape9", 0, 192, 720);
  // Though made last, this rule sits at 60, above the title at 66.
  QRShape10 = MakeRule(PageHeaderBand1, "QRShape10", 0, 60, 720);
}

void TPrnDonate::BuildDetail() {
  // The quantity and unit fields come from the shared numbered line. The price and total fields
  // are added here.
  const NumberedLine line = BuildNumberedLine();
  QRBand2->BeforePrint = Bind(this, &TPrnDonate::QRBand2BeforePrint);
  QRDBText5 = line.quantity;
  QRDBText1 = line.unit;
  // The price spans 480 to 580 and the total spans 600 to 710, in line with the footer's amount.
  QRDBText4 = LineField(QRBand2, "QRDBText4", "PRICE", kLinePriceMask, 480, 100);
  KeepBefore(QRLabel17, *QRDBText4);
  QRDBText7 = LineField(QRBand2, "QRDBText7", "TOTAL", kLineAmountMask, 600, 110);
}

void TPrnDonate::BuildPageFooter() {
  BuildTotal(110);
  QRShape6 = MakeRule(PageFooterBand1, "QRShape6", 0, 30, 720);
  // The tick boxes for cash or cheque always print.
  const char* const* tick = paper_.tick_items;
  // The 14-square boxes sit at 40 and 62, with their captions at 28 on the same rows. The rules
  // run from 140 to 260 at 52 and 74, just under each caption's row.
  auto* cash_box = new TQRShape(PageFooterBand1);
  cash_box->SetName(tick[0]);
  cash_box->SetBounds(8, 40, 14, 14);
  auto* cheque_box = new TQRShape(PageFooterBand1);
  cheque_box->SetName(tick[1]);
  cheque_box->SetBounds(8, 62, 14, 14);
  MakeLabel(PageFooterBand1, tick[2], "บริจาคเป็นเงินสด", 28, 40);
  MakeLabel(PageFooterBand1, tick[3], "บริจาคเป็นเช็ค", 28, 62);
  MakeRule(PageFooterBand1, tick[4], 140, 52, 120);
  MakeRule(PageFooterBand1, tick[5], 140, 74, 120);
  // The donor's and the receiver's signatures sit at 70, beside the tick boxes.
  BuildSignatures(70, {320, 370, "ผู้บริจาค"}, {540, 585, "ผู้รับบริจาค"});
}

void TPrnDonate::PrnDOBeforePrint(TQuickRep*, bool&) {
  ReadDonation();
  const std::string number = Column(Query1, "bill_no");
  QRLabel57->SetCaption(SplitDocumentNumber(number));
  QRLabel1->SetCaption(myVar.PrintDocTitle);
  TDataSet& header = Query1.Rows();
  // An empty header leaves the date blank instead of reading bill_date.
  DateLabel->SetCaption(header.IsEmpty() ? std::string()
                                         : DateToThaiText(header.FieldByName("bill_date")->AsDateTime()));
  // The first list holds rules and fixed captions; the second holds the filled-in texts.
  // myVar.PrintPreview chooses the mode.
  ApplyPaperMode(myVar.PrintPreview,
                 {QRShape10, QRShape1, QRShape8, QRShape9, QRShape6, QRShape15, QRShape5, QRLabel2, QRLabel3,
                  QRLabel4, QRLabel5, QRLabel6, QRLabel7, QRLabel8, QRLabel9, QRLabel10, QRLabel12, QRLabel19},
                 {QRLabel1, QRLabel20, QRLabel21, QRLabel18, QRLabel24, QRLabel25});
  const auto donor = [this](const char* column) { return Column(Query1, column); };
  QRLabel14->SetCaption(donor("cust_name"));
  QRLabel13->SetCaption(
      JoinAddressParts({donor("cust_add1"), donor("cust_add2"), donor("cust_add4"), donor("cust_zip")}));
  // Both of the paper's left edges are passed, the same ones the letterhead was built with.
  ShowOrganisation(paper_.organisation_left_with_logo, paper_.organisation_left_without_logo);
  QRLabel53->SetCaption(AmountFigures());
}

void TPrnDonate::QRBand2BeforePrint(TQRBand*, bool&) {
  ShowItem();
}

// Each receipt has a constructor that uses SqlQueries() and one that takes a factory. Only the
// paper differs.
TPrnDonate4s::TPrnDonate4s(TComponent* owner) : TPrnDonate4s(owner, SqlQueries()) {}
TPrnDonate4s::TPrnDonate4s(TComponent* owner, const WindowQueryFactory& make_query)
    : TPrnDonate(owner, make_query, kHalfLetterReceipt) {}

TPrnDonate8::TPrnDonate8(TComponent* owner) : TPrnDonate8(owner, SqlQueries()) {}
TPrnDonate8::TPrnDonate8(TComponent* owner, const WindowQueryFactory& make_query)
    : TPrnDonate(owner, make_query, kA4Receipt) {}
