#pragma once
// The half-page layout that the short donation receipt and the short sale
// document share: the organisation's three lines beside the logo, the title,
// the number and date beside the party's name and address, the line headings,
// numbered lines (number, quantity, unit, the item with its serial number, then
// the document's price columns), the total and two signatures. `Document`
// reads what is printed: a donation (TDonationDocument) or a sale with its
// customer (TPrnSaleDocument). Where the two place an item differently, the
// building steps take its place.
#include <utility>

#include "app/donation/DonationDocument.h"

template <class Document>
class TShortDocument : public Document {
 public:
  TQRBand* PageHeaderBand1;
  TQRBand* QRBand2;  // detail: one per line
  TQRBand* PageFooterBand1;

  TQRImage* QRImage1;
  TQRLabel* QRLabel20;  // organisation name
  TQRLabel* QRLabel21;  // organisation address
  TQRLabel* QRLabel18;  // contact line
  TQRShape* QRShape10;
  TQRLabel* QRLabel1;  // title
  TQRLabel* QRLabel2;
  TQRLabel* QRLabel57;  // number
  TQRLabel* QRLabel3;
  TQRLabel* QRLabel4;
  TQRLabel* QRLabel5;
  TQRLabel* QRLabel13;  // the party's address
  TQRShape* QRShape1;
  TQRLabel* QRLabel7;
  TQRLabel* QRLabel8;
  TQRLabel* QRLabel6;
  TQRLabel* QRLabel9;
  TQRLabel* QRLabel10;
  TQRLabel* QRLabel12;
  TQRShape* QRShape9;

  TQRSysData* QRSysData1;
  TQRLabel* QRLabel17;  // item and serial

  TQRShape* QRShape8;
  TQRLabel* QRLabel19;
  TQRLabel* QRLabel53;  // total
  TQRShape* QRShape6;
  TQRShape* QRShape15;
  TQRShape* QRShape5;
  TQRLabel* QRLabel24;
  TQRLabel* QRLabel25;

 protected:
  // A report of the paper's size (width and length in millimetres for custom
  // paper), one detail band per line, the page header on the first page and
  // the page footer on the last.
  TShortDocument(TComponent* owner, const WindowQueryFactory& make_query, const DocumentSource& source,
                 TQRPaperSize paper, double width, double length);

  // The page header band, the logo and the organisation's lines at
  // `organisation_left`, the second and third at `address_top` and
  // `contact_top`; the address wraps in the room between them.
  void BuildLetterhead(int height, int organisation_left, int address_top, int contact_top);
  // "เลขที่" and "วันที่" with their values at `value_left` on the rows at
  // `top` and 20 below, beside `party_caption` and the party's name and
  // address. The address goes on to the row below when it does not fit its
  // own, so the layouts keep that row free left of the captions. Returns the
  // date and the name.
  std::pair<TQRLabel*, TQRLabel*> BuildNumberAndParty(int top, int value_left, const char* date_name,
                                                      const char* party_name, const char* party_caption);
  // The line headings; the quantity, unit and item at the same places in both.
  void BuildLineHeadings(int top, int price_left, int amount_left);
  // The detail band with a line's number, quantity, unit and item (QRLabel17,
  // which wraps, the band growing with it); the caller adds the price columns
  // next and keeps the item before them.
  struct NumberedLine {
    TQRDBText* quantity;
    TQRDBText* unit;
  };
  NumberedLine BuildNumberedLine();
  // The page footer band: a rule, "รวมทั้งสิ้น" and the total.
  void BuildTotal(int height);
  struct Signature {
    int rule_left;
    int caption_left;
    const char* caption;
  };
  // The two signature rules at `rule_top`, their captions 8 below.
  void BuildSignatures(int rule_top, const Signature& first, const Signature& second);

  // The organisation's lines and the logo (the lines beside it at
  // `left_with_logo`, else at `left_without_logo`); the item and its serial
  // number on the current line.
  void ShowOrganisation(int left_with_logo, int left_without_logo);
  void ShowItem();
};

// Made in ShortDocument.cpp, as is the sale's (PrnDO.h).
extern template class TShortDocument<TDonationDocument>;
