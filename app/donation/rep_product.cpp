/*
 * Lists the product register, ordered by code or by name, with a calculated on-hand quantity for
 * each row, and prints it in one of two layouts. A run sets ProductFilterMode, and AddConditions
 * then adds a name filter and empties the stock cache. RunDone adds the m_qty field, and
 * Query1CalcFields fills it from StockOnHand, caching each product code's result for the run.
 * Before printing, PrintLayout shows either the price columns for layout "1" or a line-number
 * column in their place.
 */
#include "app/donation/rep_product.h"

#include "app/core/ReportStatement.h"
#include "app/donation/CalculatedFields.h"
#include "app/donation/ReportParts.h"
#include "app/donation/StockOnHand.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/TextCase.h"

// Static, so it is shared by every window of this class; Button1Click sets it to 1 before each
// run.
int Trep_product::ProductFilterMode = 0;

namespace {

// Passed to SetLetterPaper as the page margin.
constexpr double kMarginMillimetres = 9.906;
// A name that no item has: with "not like" it lists every item with a name.
constexpr const char* kNoName = "-*98*752acr445x";

ReportLayout ProductLayout() {
  ReportLayout layout;
  layout.shape = ReportShape::Search;
  layout.alias = "d_rep_product";
  layout.caption = " รายงานทะเบียนสินค้า";
  layout.top = 2;
  layout.left = 2;
  layout.sort_caption = "  จัดเรียงโดย  ";
  layout.sort_items = {"รหัส", "ชื่อ"};
  layout.statement = {" select * from product "};
  layout.order_lines = {" order by pro_no ", " order by pro_name "};
  layout.print_buttons = {{"รายงาน 1", "1"}, {"รายงาน 2", "2"}};
  return layout;
}

}  // namespace

Trep_product::Trep_product(TComponent* owner, const WindowQueryFactory& make_query)
    : ReportWindow(owner, ProductLayout(), make_query) {
  RunButton->SetCaption("ประมวลผล");
  RunButton->OnClick = Bind(this, &Trep_product::Button1Click);
  QuitButton.SetCaption("เลิก");
  ShowColumns(*DBGrid1, {{"PRO_NO", "รหัส"},
                         {"PRO_NAME", "ชื่อ"},
                         {"m_qty", "จำนวน"},
                         {"PRO_UNIT", "หน่วยนับ"},
                         {"PRO_BPRICE", "ราคาซื้อ"},
                         {"PRO_SPRICE", "ราคาขาย"},
                         {"CUT_STOCK", "#"}});

  SetLetterPaper(QuickRep1, kMarginMillimetres);
  // The stock column takes the width of its sum and lines up with it.
  const std::vector<PrintedColumnPlace> places =
      PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(),
                   {TextColumn("รหัส", "PRO_NO", kCodeWidth),
                    {"จำนวนคงเหลือ", "m_qty", "", kAmountWidth},
                    TextColumn("หน่วย", "PRO_UNIT", kUnitWidth),
                    TextColumn("ชื่อ", "PRO_NAME"),
                    {"ราคาซื้อ", "PRO_BPRICE", kPrintedMoneyMask, kAmountWidth},
                    {"ราคาขาย", "PRO_SPRICE", kPrintedMoneyMask, kAmountWidth}});
  // places[1] is the m_qty column; right-justifying its caption and value aligns the figures with
  // StockSum, which is placed at the same left and width.
  places[1].caption->SetAlignment(taRightJustify);
  places[1].value->SetAlignment(taRightJustify);
  // Indexes 4 and 5 are the buy and sell price columns; their captions and values are collected so
  // that PrintLayout can switch them together.
  for (size_t price = 4; price < places.size(); ++price) {
    price_items_.push_back(places[price].caption);
    price_items_.push_back(places[price].value);
  }
  // Layout "2" numbers its lines where layout "1" prints the prices.
  const PrintedColumnPlace& number = places[4];
  // The number column takes the buy-price column's place (places[4]). The two overlap, so only one
  // of them may be enabled at a time, as PrintLayout ensures.
  number_items_.push_back(&PrintedCaption(ColumnHeaderBand, "Caption_number", "ที่", number.left, number.width));
  number_items_.push_back(&PrintedLineNumber(DetailBand, "Line_number", number.left, number.width));
  PrintedCaption(SummaryBand, "SumCaption", "รวม", places[0].left, places[0].width);
  PrintedSum(SummaryBand, "StockSum", "m_qty", kPrintedMoneyMask, places[1].left, places[1].width);
  QuickRep1.BeforePrint = Bind(this, &Trep_product::PrintLayout);
}

void Trep_product::Button1Click(TObject*) {
  ProductFilterMode = 1;
  Run();
}

void Trep_product::AddConditions(std::vector<std::string>& lines, std::vector<QueryParameter>& parameters) {
  // The cache is emptied on each run so that quantities computed for an earlier run are not
  // reused.
  stock_.clear();
  if (ProductFilterMode == 1) {
    lines.push_back(" where pro_name not like:mspr_name ");
    parameters.push_back({"mspr_name", Variant(kNoName)});
  } else {
    // The form's name box is hidden and empty, so this too lists every item.
    lines.push_back(" where pro_name like:mspr_name ");
    parameters.push_back({"mspr_name", Variant(NameFilterPattern({}))});
  }
}

void Trep_product::RunDone() {
  // The field pointers and the calc handler are all set inside this callback; Query1CalcFields
  // dereferences all four.
  AddCalculatedFieldsAtFirstRun(*this, [this](TDataSet& rows) {
    pro_no_ = rows.FieldByName("PRO_NO");
    pro_total_ = rows.FieldByName("PRO_TOTAL");
    cut_stock_ = rows.FieldByName("CUT_STOCK");
    m_qty_ = &AddCalculatedField(rows, *this, "m_qty");
    rows.OnCalcFields = Bind(this, &Trep_product::Query1CalcFields);
  });
}

void Trep_product::Query1CalcFields(TDataSet*) {
  const std::string counted = cut_stock_->AsString();
  // CUT_STOCK "0" gives a zero quantity and "1" gives the stock on hand; any other value writes
  // nothing to m_qty for the row.
  if (counted == "0") {
    m_qty_->SetAsFloat(0);
  } else if (counted == "1") {
    const std::string number = pro_no_->AsString();
    // Each product code is computed once per run. For example, two rows with the same code call
    // StockOnHand once, and the second row reads the cached value.
    auto known = stock_.find(number);
    if (known == stock_.end()) {
      known = stock_.emplace(number, StockOnHand(Layout().alias, number, pro_total_->AsFloat())).first;
    }
    m_qty_->SetAsFloat(known->second);
  }
}

void Trep_product::PrintLayout(TQuickRep* report, bool& print_report) {
  // The shared before-print step runs first, and this window's own band and column switches follow
  // it.
  QuickRep1BeforePrint(report, print_report);
  // Both layouts print lines.
  DetailBand.SetEnabled(true);
  ColumnHeaderBand.SetEnabled(true);
  // Kind "1" is the amulet register, which prints prices; any other kind, such as "2", prints line
  // numbers instead.
  const bool amulets = ReportKind() == "1";
  SetTitle(amulets ? "รายงานทะเบียนวัตถุมงคล" : "รายงานทะเบียนสินค้า");
  for (TQRPrintable* item : price_items_) item->SetEnabled(amulets);
  for (TQRPrintable* item : number_items_) item->SetEnabled(!amulets);
}
