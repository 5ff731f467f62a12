/*
 * Builds the donation certificate in two paper layouts. A CertificateLayout sets the paper, font
 * size, number prefix, whether the number has its own caption, the blessing lines and whether a
 * second signature rule is drawn. The constructor lays the whole certificate out in one tall
 * page-header band, with rows at multiples of kLineHeight, and hooks PrnDOBeforePrint. Before
 * printing, that hook reads the donation and fills the number, date, organisation, donor, purpose
 * and amount from Query1, Query2 and QueryOf. TPrnCertificate1 and TPrnCertificate2 only pick the
 * half-letter or the A4 layout.
 */
#include "app/donation/PrnCertificate.h"

#include "app/core/DocumentAddress.h"
#include "app/core/DocumentItems.h"
#include "app/core/DocumentNumber.h"
#include "app/core/DocumentPage.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ThaiDateText.h"
#include "app/core/myVar.h"
#include "platform/db/DB.h"

namespace {

// Half-letter layout: a custom size from kHalfLetterWidth and kHalfLetterLength, font 12 and an
// empty prefix. The "เลขที่" caption is drawn as its own label, the blessing takes two lines and
// there is one signature rule.
const CertificateLayout kHalfLetterCertificate{
    TQRPaperSize::Custom,
    kHalfLetterWidth,
    kHalfLetterLength,
    12,
    "",
    true,
    {{"QRLabel5",
      "ขออำนาจคุณพระศรีรัตนตรัย และบุญกุศลที่บำเพ็ญนี้ จงดลบันดาลให้ท่านและครอบครัว  เจริญด้วยอายุ"},
     {"QRLabel6", "วรรณะ สุขะ พละ และปฏิภาณ  และประสพสิ่งอันพึงปราถนา ทุกทิพาราตรีกาล เทอญ ฯ"}},
    false};
// A4 layout: 210 by 297 with font 16. Because number_caption is false, the prefix is joined to the
// number itself. The blessing may use the name QRLabel2 only because this layout makes no number
// caption, which would carry that name too.
const CertificateLayout kA4Certificate{TQRPaperSize::A4,
                                       210,
                                       297,
                                       16,
                                       "เลขที่  ",
                                       false,
                                       {{"QRLabel5", "ขออำนาจคุณพระศรีรัตนตรัย และบุญกุศลที่บำเพ็ญนี้"},
                                        {"QRLabel2", "จงดลบันดาลให้ท่านและครอบครัว "},
                                        {"QRLabel6", "เจริญด้วยอายุ วรรณะ สุขะ พละ และปฏิภาณ"},
                                        {"QRLabel9", "และประสพสิ่งอันพึงปราถนา ทุกทิพาราตรีกาล เทอญ ฯ"}},
                                       true};

// Every row top in the header is a multiple of this pitch. For example, the organisation line sits
// at 4 * 28 = 112 and the amount in words at 9 * 28 = 252.
constexpr int kLineHeight = 28;
constexpr int kLogoSize = 60;

}  // namespace

TPrnCertificate::TPrnCertificate(TComponent* owner, const WindowQueryFactory& make_query,
                                 const CertificateLayout& layout)
    : TDonationDocument(owner, make_query), layout_(layout) {
  // Only a custom size takes an explicit width and length. The paper size is set first.
  TQRPage& page = QuickRep1->Page();
  page.SetPaperSize(layout.size);
  if (layout.size == TQRPaperSize::Custom) {
    page.SetWidth(layout.width);
    page.SetLength(layout.length);
  }
  QuickRep1->Font().SetSize(layout.font_size);
  // The whole certificate lives in the page-header band, so that band must print on the first
  // page.
  QuickRep1->SetOptions({FirstPageHeader});
  // The report runs over Query2's rows, which also give ACCESSORY_NAME for the purpose line.
  QuickRep1->SetDataSet(&Query2.Rows());
  QuickRep1->BeforePrint = Bind(this, &TPrnCertificate::PrnDOBeforePrint);

  TitleBand1 = MakeBand("TitleBand1", rbTitle, 0);
  // The band is 16 * 28 = 448 high. It holds rows 0 to 9, the blessing lines from row 10, and then
  // the signature rules and captions.
  PageHeaderBand1 = MakeBand("PageHeaderBand1", rbPageHeader, 16 * kLineHeight);
  QRImage1 = MakeDocumentLogo(PageHeaderBand1, 8, kLogoSize);
  QRLabel1 = MakeDocumentTitle(PageHeaderBand1, "QRLabel1", 8, taCenter);
  // NumberCaption stays null for a layout without a caption, and PrnDOBeforePrint tests for that.
  NumberCaption = layout.number_caption ? MakeLabel(PageHeaderBand1, "QRLabel2", "เลขที่", 500, 8) : nullptr;
  // Without its caption the number carries its own prefix and starts further left.
  const int number_left = layout.number_caption ? 560 : 470;
  QRLabel57 = MakeLabel(PageHeaderBand1, "QRLabel57", "", number_left, 8);
  QRLabel3 = MakeLabel(PageHeaderBand1, "QRLabel3", "", number_left, 8 + kLineHeight);
  // The rule at 2 * 28 + 10 = 66 falls under the number row (8) and the date row (36).
  QRShape10 = MakeRule(PageHeaderBand1, "QRShape10", 0, 2 * kLineHeight + 10, 720);
  QRLabel15 = MakeLabel(PageHeaderBand1, "QRLabel15", "ขออนุโมทนา", 100, 3 * kLineHeight);
  QRLabel20 = MakeLabel(PageHeaderBand1, "QRLabel20", "", 100, 4 * kLineHeight);
  QRLabel21 = MakeLabel(PageHeaderBand1, "QRLabel21", "", 100, 5 * kLineHeight);
  QRLabel16 = MakeLabel(PageHeaderBand1, "QRLabel16", "", 100, 6 * kLineHeight);
  QRLabel18 = MakeLabel(PageHeaderBand1, "QRLabel18", "", 100, 7 * kLineHeight);
  QRLabel4 = MakeLabel(PageHeaderBand1, "QRLabel4", "", 100, 8 * kLineHeight);
  // The amount in words takes the whole line: millions in words need it.
  QRLabel10 = MakeLabel(PageHeaderBand1, "QRLabel10", "", 20, 9 * kLineHeight);
  for (TQRLabel* value : {QRLabel57, QRLabel3, QRLabel20, QRLabel21, QRLabel16, QRLabel18, QRLabel4, QRLabel10})
    KeepWithin(value);
  // The texts that may need two lines of smaller type on their line.
  for (TQRLabel* value : {QRLabel21, QRLabel16, QRLabel10}) WrapWithin(value, kLineHeight);
  // Blessing lines start at row 10, just under the amount in words. After the loop, top is one row
  // past the last line: 12 rows (336) for two lines and 14 rows (392) for four.
  int top = 10 * kLineHeight;
  for (const auto& [name, text] : layout.blessing) {
    KeepWithin(MakeLabel(PageHeaderBand1, name, text, 60, top));
    top += kLineHeight;
  }
  // The signature rules and their captions follow the blessing's length. The rules sit one row
  // below top and the captions two rows below: 364 and 392 on half-letter, 420 and 448 on A4.
  QRShape1 = MakeRule(PageHeaderBand1, "QRShape1", 80, top + kLineHeight, 200);
  if (layout.second_signature_rule) MakeRule(PageHeaderBand1, "QRShape2", 440, top + kLineHeight, 200);
  QRLabel7 = MakeLabel(PageHeaderBand1, "QRLabel7", "ผู้รับเงิน", 140, top + 2 * kLineHeight);
  QRLabel8 = MakeLabel(PageHeaderBand1, "QRLabel8", "เจ้าอาวาส", 500, top + 2 * kLineHeight);
}

// ReadDonation runs first, and every caption below is read from Query1, Query2 and QueryOf after
// it.
void TPrnCertificate::PrnDOBeforePrint(TQuickRep*, bool&) {
  ReadDonation();
  // With a caption, the prefix is empty and the number stands at 560. Without one, the A4 prefix
  // and the number start at 470.
  QRLabel57->SetCaption(layout_.number_prefix + SplitDocumentNumber(Column(Query1, "bill_no")));
  QRLabel1->SetCaption(myVar.PrintDocTitle);
  TDataSet& header = Query1.Rows();
  // An empty header gives just "วันที่ ", without reading bill_date from a missing row.
  QRLabel3->SetCaption("วันที่ " + (header.IsEmpty() ? std::string()
                                                    : DateToThaiText(header.FieldByName("bill_date")->AsDateTime())));
  // The two calls differ only in whether NumberCaption joins the first list, so a null label is
  // never passed.
  if (NumberCaption != nullptr) {
    ApplyPaperMode(myVar.PrintPreview, {QRShape10, QRShape1, NumberCaption}, {QRLabel1, QRLabel20, QRLabel21, QRLabel18});
  } else {
    ApplyPaperMode(myVar.PrintPreview, {QRShape10, QRShape1}, {QRLabel1, QRLabel20, QRLabel21, QRLabel18});
  }
  // office reads one column of QueryOf, the organisation record.
  const auto office = [this](const char* column) { return Column(QueryOf, column); };
  QRLabel20->SetCaption("ให้กับ  " + office("OF_NAME"));
  QRLabel21->SetCaption(
      OrganisationAddressLine({office("OF_ADD1"), office("OF_ADD2"), office("OF_ADD4"), office("OF_ZIP")}));
  QRLabel16->SetCaption("แด่ " + Column(Query1, "cust_name"));
  QRLabel18->SetCaption("ผู้บริจาคทรัพย์ในการ " + Column(Query2, "ACCESSORY_NAME"));
  // The organisation's lines keep their place whether the logo prints or not.
  PlaceLogo(*QRImage1, myVar.PrintLogo, {}, 0, 0);
  // The amount in figures and in words both come from the base document.
  QRLabel4->SetCaption("เป็นจำนวนเงิน " + AmountFigures());
  QRLabel10->SetCaption(AmountWords());
}

// Each certificate has a constructor that uses SqlQueries() and one that takes a query factory.
// Only the layout passed on differs.
TPrnCertificate1::TPrnCertificate1(TComponent* owner) : TPrnCertificate1(owner, SqlQueries()) {}
TPrnCertificate1::TPrnCertificate1(TComponent* owner, const WindowQueryFactory& make_query)
    : TPrnCertificate(owner, make_query, kHalfLetterCertificate) {}

TPrnCertificate2::TPrnCertificate2(TComponent* owner) : TPrnCertificate2(owner, SqlQueries()) {}
TPrnCertificate2::TPrnCertificate2(TComponent* owner, const WindowQueryFactory& make_query)
    : TPrnCertificate(owner, make_query, kA4Certificate) {}
