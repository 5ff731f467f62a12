#pragma once
// The base of the printed documents of a goods sale (delivery notes and
// receipts): the sale read from g_sale_2 and outstock, with its customer.
#include <memory>
#include <string>

#include "app/donation/DonationDocument.h"

class TPrnSaleDocument : public TDonationDocument {
  // First, as Query3 is made from it.
  std::unique_ptr<WindowQuery> customer_query_;

 public:
  WindowQuery& Query3;  // the customer

 protected:
  TPrnSaleDocument(TComponent* owner, const WindowQueryFactory& make_query, const DocumentSource& source);

  // The sale, its lines, its customer, the organisation and the page margins.
  void ReadSale();
  std::string Customer(const char* column) { return Column(Query3, column); }
  std::string Office(const char* column) { return Column(QueryOf, column); }
  // bill_date or due_date of the sale as Buddhist-era text; empty without a sale.
  std::string SaleDate(const char* column);
  // The last columns of a line in both layouts: the price, the discount and
  // the amount. Returns the price, before which the item's texts end.
  const TQRDBText& PriceColumns(TQRBand* band);
};
