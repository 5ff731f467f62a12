/*
 * Reads and lays out a goods sale for printing. ReadSale lets the base read the sale, then opens
 * the customer named by the sale's cust_no, so Customer reads from that query after this call.
 * PriceColumns adds the price, discount and amount fields to a line band, and SaleDate gives a
 * date column as Buddhist-era text.
 */
#include "app/donation/SaleDocument.h"

#include "app/core/DocumentItems.h"
#include "app/core/ThaiDateText.h"
#include "platform/db/DB.h"

namespace {

const std::vector<std::string> kCustomerStatement{"select * from customer where cust_No = :mcust_no "};

}  // namespace

TPrnSaleDocument::TPrnSaleDocument(TComponent* owner, const WindowQueryFactory& make_query,
                                   const DocumentSource& source)
    : TDonationDocument(owner, make_query, source),
      customer_query_(make_query(*this, std::string(source.alias))),
      Query3(*customer_query_) {}

void TPrnSaleDocument::ReadSale() {
  ReadDonation();
  Query3.Open({kCustomerStatement, {{"mcust_no", Variant(Column(Query1, "cust_no"))}}});
}

const TQRDBText& TPrnSaleDocument::PriceColumns(TQRBand* band) {
  const TQRDBText* price = LineField(band, "QRDBText4", "PRICE", kLinePriceMask, 440, 100);
  TQRDBText* discount = LineField(band, "QRDBText6", "DISC_RATE", "", 560, 0);
  KeepBefore(discount, *LineField(band, "QRDBText7", "TOTAL", kLineAmountMask, 600, 110));
  return *price;
}

std::string TPrnSaleDocument::SaleDate(const char* column) {
  TDataSet& header = Query1.Rows();
  // A closed or empty header, or a null date, gives empty text.
  if (!header.Active() || header.IsEmpty()) return {};
  TField* date = header.FieldByName(column);
  return date->IsNull() ? std::string() : DateToThaiText(date->AsDateTime());
}
