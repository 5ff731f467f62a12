#pragma once
// Pieces that the donation program's windows share: the grid's columns
// with their captions, the items they put on the bands of their report forms,
// and the net total that their label under the grid shows.
#include <string>
#include <vector>

#include "platform/report/QuickRpt.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Label.h"

class ReportWindow;
class TDataSet;

// The mask of the amounts on the printed lines.
inline constexpr const char* kPrintedMoneyMask = "##,###,##0.00";

struct GridColumn {
  std::string field;
  std::string title;
};

// The grid shows these columns, in order, and no others.
void ShowColumns(TDBGrid& grid, const std::vector<GridColumn>& columns);

// The report's paper: Letter, with the same margin on every side.
void SetLetterPaper(TQuickRep& report, double margin_millimetres);

// A band added to the report (the template makes the page header, column
// header, detail and summary bands).
TQRBand& AddBand(TQuickRep& report, TQRBandType type);
// A group over `expression` whose header prints nothing; returns its footer.
TQRBand& AddGroupFooter(TQuickRep& report, const std::string& expression);

// Widths of printed items in pixels, each enough for the longest value of its
// kind and for its caption.
inline constexpr int kItemWidth = 90;
inline constexpr int kBillNoWidth = 100;  // "DONA1000001"
inline constexpr int kDateWidth = 80;     // "10/03/2567"
inline constexpr int kAmountWidth = 98;  // "99,999,999.99", "เป็นเงินทั้งสิ้น"
inline constexpr int kQuantityWidth = 48;  // "1234.5", "จำนวน"
inline constexpr int kUnitWidth = 60;      // a unit's name, "หน่วยนับ"

// Items placed on a band at `left` pixels, one line high and `width` wide; a
// longer text is cut at the item's edge.
TQRLabel& PrintedCaption(TQRBand& band, const std::string& name, const std::string& caption, int left,
                         int width = kItemWidth);
TQRDBText& PrintedField(TQRBand& band, TDataSet& rows, const std::string& name, const std::string& field,
                        int left, const std::string& mask = {}, int width = kItemWidth);
// The running number of the printed row.
TQRSysData& PrintedLineNumber(TQRBand& band, const std::string& name, int left, int width = kItemWidth / 2);
// The sum of `field` since the item last printed.
TQRExpr& PrintedSum(TQRBand& band, const std::string& name, const std::string& field, int left,
                    int width = kAmountWidth);

// A column of printed lines: its caption, the field, the mask of an amount
// (empty: as the field shows itself) and its width (0: an equal share of the
// width that the other columns leave on the band).
struct PrintedColumn {
  std::string caption;
  std::string field;
  std::string mask;
  int width = 0;
};

// Where a printed column lies on its bands, in pixels.
struct PrintedColumnPlace {
  int left = 0;
  int width = 0;
  int Right() const { return left + width; }
};

// Places the columns side by side across the width of `detail`, a small gap
// apart: each caption on `header` as "Caption_" + field, each field on `detail`
// as "Line_" + field (an amount and its caption aligned right). Returns where
// each lies.
std::vector<PrintedColumnPlace> PrintColumns(TQRBand& header, TQRBand& detail, TDataSet& rows,
                                             const std::vector<PrintedColumn>& columns);

// The caption "รวม" (or `caption`) beside the window's first total label,
// which it names "Label8" and returns.
TLabel& NetTotalLabel(ReportWindow& window, const std::string& caption);

// Derives the running totals from the total (element 0) and the VAT (3): after
// discount (2, the total: these reports give no discount), total and VAT (4)
// and the net (5), which it returns.
double DeriveNetTotal();
