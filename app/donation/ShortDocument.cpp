/*
 * Builds the half-page printed layout that two document types share, and fills its captions at
 * print time. The constructor sets the paper, prints the page header only on the first page and
 * the footer only on the last, and runs one detail band per row of Query2. BuildLetterhead must
 * run before BuildNumberAndParty and BuildLineHeadings, since it creates the header band they add
 * to. BuildTotal likewise creates the footer band that BuildSignatures uses. ShowOrganisation
 * reads QueryOf and ShowItem reads the current row of Query2.
 */
#include "app/donation/ShortDocument.h"

#include "app/core/DocumentAddress.h"
#include "app/core/DocumentItems.h"
#include "app/core/DocumentPage.h"
#include "app/core/myVar.h"
#include "app/donation/SaleDocument.h"

namespace {

constexpr int kLogoSize = 50;
// Vertical step from the number row to the date row, and the height a party name may wrap within;
// a top of 70 puts the date row at 90.
constexpr int kRowGap = 20;
// The rows of the party's address, which takes the second when it does not fit one.
constexpr int kAddressRows = 2;
// Left edge of the party's name and address values, to the right of their captions at 8.
constexpr int kPartyValueLeft = 100;

}  // namespace

// The base Document is constructed first, so QuickRep1 and Query2 already exist here.
template <class Document>
TShortDocument<Document>::TShortDocument(TComponent* owner, const WindowQueryFactory& make_query,
                                         const DocumentSource& source, TQRPaperSize paper, double width,
                                         double length)
    : Document(owner, make_query, source) {
  TQRPage& page = this->QuickRep1->Page();
  page.SetPaperSize(paper);
  // Width and length apply only to custom paper; any other size comes from the paper setting
  // alone.
  if (paper == TQRPaperSize::Custom) {
    page.SetWidth(width);
    page.SetLength(length);
  }
  this->QuickRep1->SetOptions({FirstPageHeader, LastPageFooter});
  this->QuickRep1->SetDataSet(&this->Query2.Rows());
}

template <class Document>
void TShortDocument<Document>::BuildLetterhead(int height, int organisation_left, int address_top,
                                               int contact_top) {
  // The address gets the room between its top and the contact line's, so address_top 24 with
  // contact_top 44 lets it wrap within 20.
  PageHeaderBand1 = this->MakeBand("PageHeaderBand1", rbPageHeader, height);
  QRImage1 = MakeDocumentLogo(PageHeaderBand1, 8, kLogoSize);
  QRLabel20 = this->MakeLabel(PageHeaderBand1, "QRLabel20", "", organisation_left, 4);
  QRLabel21 = this->MakeLabel(PageHeaderBand1, "QRLabel21", "", organisation_left, address_top);
  QRLabel18 = this->MakeLabel(PageHeaderBand1, "QRLabel18", "", organisation_left, contact_top);
  for (TQRLabel* organisation : {QRLabel20, QRLabel21, QRLabel18}) KeepWithin(organisation);
  // A long address takes two lines of smaller type before the contact line.
  WrapWithin(QRLabel21, contact_top - address_top);
}

// Number and date captions sit at 480 with their values at value_left, and the party's caption and
// values sit at 8 and 100. The name and address are kept left of the number and date captions. The
// date and name labels are returned because their names come from the caller.
template <class Document>
std::pair<TQRLabel*, TQRLabel*> TShortDocument<Document>::BuildNumberAndParty(int top, int value_left,
                                                                              const char* date_name,
                                                                              const char* party_name,
                                                                              const char* party_caption) {
  // The date row and the party's address row share this top.
  const int second = top + kRowGap;
  QRLabel2 = this->MakeLabel(PageHeaderBand1, "QRLabel2", "เลขที่", 480, top);
  QRLabel57 = this->MakeLabel(PageHeaderBand1, "QRLabel57", "", value_left, top);
  QRLabel3 = this->MakeLabel(PageHeaderBand1, "QRLabel3", "วันที่", 480, second);
  TQRLabel* date = this->MakeLabel(PageHeaderBand1, date_name, "", value_left, second);
  QRLabel4 = this->MakeLabel(PageHeaderBand1, "QRLabel4", party_caption, 8, top);
  TQRLabel* party = this->MakeLabel(PageHeaderBand1, party_name, "", kPartyValueLeft, top);
  QRLabel5 = this->MakeLabel(PageHeaderBand1, "QRLabel5", "ที่อยู่", 8, second);
  QRLabel13 = this->MakeLabel(PageHeaderBand1, "QRLabel13", "", kPartyValueLeft, second);
  for (TQRLabel* value : {QRLabel57, date}) KeepWithin(value);
  KeepBefore(party, *QRLabel2);
  KeepBefore(QRLabel13, *QRLabel3);
  WrapWithin(party, kRowGap);
  // Two rows of room, so an address that runs past its row continues into the row below.
  WrapWithin(QRLabel13, kAddressRows * kRowGap);
  return {date, party};
}

// The first four headings have fixed lefts; only the price and amount columns move with the
// document.
template <class Document>
void TShortDocument<Document>::BuildLineHeadings(int top, int price_left, int amount_left) {
  MakeDocumentHeadings(PageHeaderBand1, top,
                       {{QRLabel7, "QRLabel7", "ลำดับ", 8}, {QRLabel8, "QRLabel8", "จำนวน", 60},
                        {QRLabel6, "QRLabel6", "หน่วย", 160}, {QRLabel9, "QRLabel9", "รายการ", 240},
                        {QRLabel10, "QRLabel10", "ราคา/หน่วย", price_left},
                        {QRLabel12, "QRLabel12", "จำนวนเงิน", amount_left}});
}

// Detail band 22 high: the running line number at 8, the quantity at 40 with its mask, the unit at
// 160 and the item at 240. The quantity and unit fields are returned for the caller to lay out the
// price columns.
template <class Document>
typename TShortDocument<Document>::NumberedLine TShortDocument<Document>::BuildNumberedLine() {
  QRBand2 = this->MakeBand("QRBand2", rbDetail, 22);
  QRSysData1 = new TQRSysData(QRBand2);
  QRSysData1->SetName("QRSysData1");
  QRSysData1->SetData(qrsDetailNo);
  QRSysData1->SetBounds(8, 2, 40, 17);
  TQRDBText* quantity = this->LineField(QRBand2, "QRDBText5", "QTY", kLineQuantityMask, 40, 90);
  TQRDBText* unit = this->LineField(QRBand2, "QRDBText1", "UNIT_NAME", "", 160, 0);
  QRLabel17 = this->MakeLabel(QRBand2, "QRLabel17", "", 240, 2);
  // The unit is kept from running into the item label that starts at 240.
  KeepBefore(unit, *QRLabel17);
  // A long item goes on in lines below, its line growing with it.
  QRLabel17->SetWordWrap(true);
  return {quantity, unit};
}

template <class Document>
void TShortDocument<Document>::BuildTotal(int height) {
  PageFooterBand1 = this->MakeBand("PageFooterBand1", rbPageFooter, height);
  // A rule the full document width at the top of the footer, above the total.
  QRShape8 = this->MakeRule(PageFooterBand1, "QRShape8", 0, 2, kDocumentWidth);
  QRLabel19 = this->MakeLabel(PageFooterBand1, "QRLabel19", "รวมทั้งสิ้น", 480, 8);
  QRLabel53 = MakeDocumentAmount(PageFooterBand1, "QRLabel53", 600, 8, 110);
}

// Uses PageFooterBand1, so it must follow BuildTotal. Each rule is 150 wide, and the captions sit
// 8 below it; a rule_top of 60 puts them at 68.
template <class Document>
void TShortDocument<Document>::BuildSignatures(int rule_top, const Signature& first,
                                               const Signature& second) {
  QRShape15 = this->MakeRule(PageFooterBand1, "QRShape15", first.rule_left, rule_top, 150);
  QRShape5 = this->MakeRule(PageFooterBand1, "QRShape5", second.rule_left, rule_top, 150);
  QRLabel24 = this->MakeLabel(PageFooterBand1, "QRLabel24", first.caption, first.caption_left, rule_top + 8);
  QRLabel25 =
      this->MakeLabel(PageFooterBand1, "QRLabel25", second.caption, second.caption_left, rule_top + 8);
}

template <class Document>
void TShortDocument<Document>::ShowOrganisation(int left_with_logo, int left_without_logo) {
  // Reads the named column of QueryOf, the organisation's row.
  const auto office = [this](const char* column) { return this->Column(this->QueryOf, column); };
  QRLabel20->SetCaption(office("OF_NAME"));
  QRLabel21->SetCaption(
      OrganisationAddressLine({office("OF_ADD1"), office("OF_ADD2"), office("OF_ADD4"), office("OF_ZIP")}));
  QRLabel18->SetCaption(ContactLine(office("OF_TEL"), office("OF_FAX"), office("OF_EMAIL")));
  // myVar.PrintLogo decides between the two lefts for the three organisation lines.
  PlaceLogo(*QRImage1, myVar.PrintLogo, {QRLabel20, QRLabel21, QRLabel18}, left_with_logo, left_without_logo);
}

template <class Document>
void TShortDocument<Document>::ShowItem() {
  // Name and serial are joined by one space, so an empty serial leaves a trailing space.
  QRLabel17->SetCaption(this->Column(this->Query2, "ACCESSORY_NAME") + " " +
                        this->Column(this->Query2, "ACCESSORY_SN"));
}

// Explicit instantiations, so both documents use the member definitions in this file.
template class TShortDocument<TDonationDocument>;
template class TShortDocument<TPrnSaleDocument>;
