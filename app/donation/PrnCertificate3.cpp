/*
 * Prints a certificate on a half-letter form whose blanks are already printed, so it mostly makes
 * value labels at fixed points, plus one small caption at the foot. PrnDOBeforePrint reads the
 * donation and fills the blanks. The number is split into a series head and a running number,
 * followed by the donor's name, address and purpose, the amount in figures and words, and the
 * staff member's number and name. The date is split into day, month name and year. The staff name
 * comes from query_temp, which StaffName opens and closes for each lookup.
 */
#include "app/donation/PrnCertificate3.h"

#include "app/core/DocumentAddress.h"
#include "app/core/DocumentItems.h"
#include "app/core/DocumentNumber.h"
#include "app/core/DocumentPage.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/ThaiDateText.h"
#include "app/core/myVar.h"
#include "platform/db/DB.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/ThaiDate.h"

namespace {

// Looks up one person's name. StaffName binds :qper_no to the staff number.
const std::vector<std::string> kStaffStatement{" select per_name from h_person ", " where per_no = :qper_no "};
constexpr int kMonths = 12;
// This matches the steps between the blanks QRLabel20, QRLabel21, QRLabel4 and QRLabel2, which sit
// at 150, 180, 210 and 240.
constexpr int kBlankHeight = 30;

// The Thai name of a two-digit month text; empty for any other text.
std::string MonthName(const std::string& digits) {
  int32_t month = 0;
  // For example, "03" goes to ThaiMonthName(3). "3" fails the length test, and "00" and "13" fail
  // the range test.
  if (digits.size() != 2 || !TryStrToInt(digits, month) || month < 1 || month > kMonths) return {};
  return ThaiMonthName(month);
}

}  // namespace

TPrnCertificate3::TPrnCertificate3(TComponent* owner) : TPrnCertificate3(owner, SqlQueries()) {}

// query_temp is a reference to the query that staff_query_ owns. This needs staff_query_ to be
// declared before query_temp, because members initialise in declaration order.
TPrnCertificate3::TPrnCertificate3(TComponent* owner, const WindowQueryFactory& make_query)
    : TDonationDocument(owner, make_query),
      staff_query_(make_query(*this, std::string(kDonationDocumentAlias))),
      query_temp(*staff_query_) {
  TQRPage& page = QuickRep1->Page();
  page.SetPaperSize(TQRPaperSize::Custom);
  page.SetWidth(kHalfLetterWidth);
  page.SetLength(kHalfLetterLength);
  QuickRep1->SetOptions({FirstPageHeader});
  QuickRep1->SetDataSet(&Query2.Rows());
  QuickRep1->BeforePrint = Bind(this, &TPrnCertificate3::PrnDOBeforePrint);
  TitleBand1 = MakeBand("TitleBand1", rbTitle, 0);
  PageHeaderBand1 = MakeBand("PageHeaderBand1", rbPageHeader, 440);
  QRLabel9 = MakeLabel(PageHeaderBand1, "QRLabel9", "", 560, 20);
  QRLabel57 = MakeLabel(PageHeaderBand1, "QRLabel57", "", 630, 20);
  QRLabel20 = MakeLabel(PageHeaderBand1, "QRLabel20", "", 160, 150);
  QRLabel21 = MakeLabel(PageHeaderBand1, "QRLabel21", "", 160, 180);
  QRLabel4 = MakeLabel(PageHeaderBand1, "QRLabel4", "", 160, 210);
  QRLabel2 = MakeLabel(PageHeaderBand1, "QRLabel2", "", 160, 240);
  QRLabel1 = MakeLabel(PageHeaderBand1, "QRLabel1", "", 280, 240);
  QRLabel8 = MakeLabel(PageHeaderBand1, "QRLabel8", "", 220, 280);
  QRLabel3 = MakeLabel(PageHeaderBand1, "QRLabel3", "", 300, 280);
  QRLabel5 = MakeLabel(PageHeaderBand1, "QRLabel5", "", 460, 280);
  QRLabel7 = MakeLabel(PageHeaderBand1, "QRLabel7", "", 420, 360);
  // The amount in figures (at 160) and in words (at 280) share the row at 240. The figures are
  // kept before the words.
  KeepBefore(QRLabel2, *QRLabel1);
  for (TQRLabel* value : {QRLabel57, QRLabel20, QRLabel21, QRLabel4, QRLabel1, QRLabel7}) KeepWithin(value);
  // The blanks of the paper are kBlankHeight apart: a long text takes more
  // lines of smaller type in its blank.
  for (TQRLabel* value : {QRLabel20, QRLabel21, QRLabel4, QRLabel1}) WrapWithin(value, kBlankHeight);
  // The caption at 410 sits under every blank in the 440-high band, in 7-point type.
  QRLabel6 = MakeLabel(PageHeaderBand1, "QRLabel6", std::string(kCertificate3Caption), 20, 410);
  QRLabel6->Font().SetSize(7);
}

TPrnCertificate3::~TPrnCertificate3() = default;

// Returns empty when Query1 is closed or has no row. In that case PrnDOBeforePrint leaves the day,
// month and year blank.
std::string TPrnCertificate3::mbill_date() const {
  TDataSet& header = Query1.Rows();
  if (!header.Active() || header.IsEmpty()) return {};
  return DateToThaiText(header.FieldByName("bill_date")->AsDateTime());
}

void TPrnCertificate3::PrnDOBeforePrint(TQuickRep*, bool&) {
  ReadDonation();
  const std::string number = Column(Query1, "bill_no");
  // The series head and the running number go into separate blanks, at 560 and 630.
  QRLabel9->SetCaption(SeriesHeadOf(number));
  QRLabel57->SetCaption(RunningNumberOf(number));
  // Only the amount in figures is in the first list; the donor's name, address and amount in words
  // are in the second.
  ApplyPaperMode(myVar.PrintPreview, {QRLabel2}, {QRLabel1, QRLabel20, QRLabel21});
  const auto donor = [this](const char* column) { return Column(Query1, column); };
  QRLabel20->SetCaption(donor("cust_name"));
  QRLabel21->SetCaption(
      JoinAddressParts({donor("cust_add1"), donor("cust_add2"), donor("cust_add4"), donor("cust_zip")}));
  QRLabel4->SetCaption(donor("app_for"));
  QRLabel2->SetCaption(AmountFigures());
  QRLabel1->SetCaption(AmountWords());
  const std::string staff_no = donor("sale_no");
  // The staff number and name are joined by three spaces.
  QRLabel7->SetCaption(staff_no + "   " + StaffName(staff_no));
  const std::string date = mbill_date();
  // The date text is cut by position: the day from characters 0–1, the month digits from 3–4 and
  // the year from 6–9. Each piece is blank when the text is too short. For example, "05/03/2567"
  // gives "05", MonthName("03") and "2567".
  QRLabel8->SetCaption(date.substr(0, std::min<size_t>(2, date.size())));
  QRLabel3->SetCaption(date.size() >= 5 ? MonthName(date.substr(3, 2)) : std::string());
  QRLabel5->SetCaption(date.size() >= 10 ? date.substr(6, 4) : std::string());
}

std::string TPrnCertificate3::StaffName(const std::string& staff_no) {
  // Each call opens query_temp for one staff number and closes it before returning, so the next
  // call starts from a closed query.
  query_temp.Open({kStaffStatement, {{"qper_no", Variant(staff_no)}}});
  std::string name = Column(query_temp, "per_name");
  query_temp.Rows().Close();
  return name;
}
