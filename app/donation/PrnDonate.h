#pragma once
// The donation receipt: the organisation, the title, number and date, the
// donor, one line per donated purpose with quantity, unit, price and amount,
// the total, and the signature captions. TPrnDonate4s prints it on half-letter
// paper, TPrnDonate8 on A4; they differ only in what ReceiptPaper holds.
#include <string>

#include "app/donation/ShortDocument.h"

// What the two receipt layouts do not share.
struct ReceiptPaper {
  TQRPaperSize size;
  double width;
  double length;
  const char* date_label;         // the date's item
  const char* tick_items[6];      // cash and cheque boxes, captions, rules
  int organisation_left_with_logo;
  int organisation_left_without_logo;
  TAlignment title_alignment;
};

class TPrnDonate : public TShortDocument<TDonationDocument> {
 public:
  TQRLabel* DateLabel;  // QRLabel16, on A4 QRLabel11
  TQRLabel* QRLabel14;  // donor

  TQRDBText* QRDBText5;  // QTY
  TQRDBText* QRDBText1;  // UNIT_NAME
  TQRDBText* QRDBText4;  // PRICE
  TQRDBText* QRDBText7;  // TOTAL

  void PrnDOBeforePrint(TQuickRep* sender, bool& print_report);
  void QRBand2BeforePrint(TQRBand* sender, bool& print_band);

 protected:
  TPrnDonate(TComponent* owner, const WindowQueryFactory& make_query, const ReceiptPaper& paper);

 private:
  void BuildPageHeader();
  void BuildDetail();
  void BuildPageFooter();

  const ReceiptPaper& paper_;
};

class TPrnDonate4s : public TPrnDonate {
 public:
  explicit TPrnDonate4s(TComponent* owner);
  TPrnDonate4s(TComponent* owner, const WindowQueryFactory& make_query);
};

class TPrnDonate8 : public TPrnDonate {
 public:
  explicit TPrnDonate8(TComponent* owner);
  TPrnDonate8(TComponent* owner, const WindowQueryFactory& make_query);
};
