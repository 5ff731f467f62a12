/*
 * Lays a report out into pages of placed bands and items, measured in millimetres, without drawing
 * anything. Run resets the output and the report's counters. It then prints the bands once or
 * walks the dataset row by row, printing group headers and footers as group values change.
 * StartPage puts headers down from the top margin, and FinishPage stacks page footers up from the
 * bottom margin. PrintBody breaks to a new page when a band would cross the room the footers
 * reserve. During Place, items call back into PlaceItem and PlaceText, which read band_rect_.
 */
#include "platform/report/internal/LayoutPass.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TextItems.h"
#include "platform/report/internal/TextMetrics.h"
#include "platform/rtl/Format.h"

namespace {

// Slack for comparing positions that went through floating-point sums.
constexpr double kTolerance = 1e-6;

// Items and bands keep their sizes in pixels; everything written to the output is in millimetres.
double Mm(double pixels) {
  return pixels * kMillimetresPerPixel;
}

std::string FormatMm(double value) {
  return Format("%.1f", value);
}

}  // namespace

TQRLayoutPass::TQRLayoutPass(TQuickRep& report, TQRPrintedReport& output) : report_(report), output_(output) {
  const TQRPage& page = report.Page();
  // A printable width or length of zero or less, within kTolerance, is rejected with the paper
  // size and all four margins to one decimal.
  if (page.PrintableWidth() <= kTolerance || page.PrintableLength() <= kTolerance) {
    throw EQuickReportError(
        Format("%s: the margins leave no room to print on paper of %s x %s mm (top %s, bottom %s, left %s, "
               "right %s mm)",
               report.Name().empty() ? std::string("The report") : report.Name(), FormatMm(page.Width()),
               FormatMm(page.Length()), FormatMm(page.TopMargin()), FormatMm(page.BottomMargin()),
               FormatMm(page.LeftMargin()), FormatMm(page.RightMargin())));
  }
}

int TQRLayoutPass::PageNumber() const {
  return report_.page_number_;
}
int TQRLayoutPass::RecordNumber() const {
  return report_.record_number_;
}

void TQRLayoutPass::Run() {
  // Each Run rebuilds the pages from an empty output and zeroed counters; items get Reset before
  // any band prints.
  output_ = TQRPrintedReport{};
  output_.title = report_.ReportTitle();
  output_.paper_width = report_.Page().Width();
  output_.paper_length = report_.Page().Length();
  report_.page_number_ = 0;
  report_.record_number_ = 0;
  start_time_ = Now();
  CollectBands();
  for (TQRPrintable* item : items_) item->Reset();

  TDataSet* dataset = report_.DataSet();
  if (dataset == nullptr) {
    // Without a dataset the detail bands print exactly once, as record 1, then the summary.
    PrintOnce(true);
    return;
  }
  if (!dataset->Active()) dataset->Open();
  dataset->First();
  // An empty dataset gives no pages at all unless PrintIfEmpty is set; then one page without
  // detail.
  if (!dataset->IsEmpty()) {
    WalkRows(*dataset);
  } else if (report_.PrintIfEmpty()) {
    PrintOnce(false);
  }
}

void TQRLayoutPass::CollectBands() {
  bands_ = report_.Bands();
  for (TQRBand* band : bands_) {
    for (TQRPrintable* item : band->Items()) items_.push_back(item);
    if (auto* group = dynamic_cast<TQRGroup*>(band)) {
      groups_.push_back({group, ParseFieldExpression(group->Expression(), group->Name()), {}});
    }
  }
}

std::vector<TQRBand*> TQRLayoutPass::BandsOf(TQRBandType type) const {
  std::vector<TQRBand*> found;
  for (TQRBand* band : bands_) {
    if (band->BandType() == type) found.push_back(band);
  }
  return found;
}

void TQRLayoutPass::PrintOnce(bool with_detail) {
  StartPage();
  if (with_detail) {
    report_.record_number_ = 1;
    PrintDetail();
  }
  for (TQRBand* band : BandsOf(rbSummary)) PrintBody(*band);
  FinishPage(true);
}

void TQRLayoutPass::WalkRows(TDataSet& dataset) {
  StartPage();
  size_t changed = 0;
  for (;;) {
    // Headers print from the changed group inward and store their new values. Example: with groups
    // Region then City, a new city in the same region gives changed = 1 and only the City header
    // repeats; a new region gives 0 and both repeat.
    for (size_t i = changed; i < groups_.size(); ++i) {
      groups_[i].value = GroupValue(groups_[i]);
      PrintBody(*groups_[i].band);
    }
    ++report_.record_number_;
    PrintDetail();
    dataset.Next();
    if (dataset.Eof()) break;
    changed = FirstChangedGroup();
    if (changed < groups_.size()) {
      // Footers read the last row of their group.
      dataset.Prior();
      // Footers close from the innermost group out to the changed one; Next then returns to the
      // new row for the headers.
      PrintGroupFooters(changed);
      dataset.Next();
    }
  }
  PrintGroupFooters(0);
  for (TQRBand* band : BandsOf(rbSummary)) PrintBody(*band);
  FinishPage(true);
}

void TQRLayoutPass::PrintDetail() {
  // PrintBody passes the row to the items just before the first detail band is placed; if no
  // detail band prints, PassRecord runs afterwards, so each row is passed once.
  record_pending_ = true;
  for (TQRBand* band : BandsOf(rbDetail)) PrintBody(*band);
  if (record_pending_) PassRecord();
}

void TQRLayoutPass::PassRecord() {
  record_pending_ = false;
  for (TQRPrintable* item : items_) item->RecordPassed();
}

std::string TQRLayoutPass::GroupValue(const Group& group) const {
  const TField* field = ResolveField(report_, group.expression, group.band->Name());
  return field != nullptr ? field->AsString() : std::string();
}

size_t TQRLayoutPass::FirstChangedGroup() const {
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (GroupValue(groups_[i]) != groups_[i].value) return i;
  }
  return groups_.size();
}

void TQRLayoutPass::PrintGroupFooters(size_t from) {
  // Counts down from the innermost group; `i-- > from` stops after `from` without wrapping the
  // unsigned index.
  for (size_t i = groups_.size(); i-- > from;) {
    if (TQRBand* footer = groups_[i].band->FooterBand()) PrintBody(*footer);
  }
}

void TQRLayoutPass::StartPage() {
  const TQRPage& page = report_.Page();
  output_.pages.push_back({});
  output_.pages.back().number = ++report_.page_number_;
  y_ = page.TopMargin();
  double footer_height = 0;
  for (TQRBand* band : BandsOf(rbPageFooter)) {
    if (band->Enabled()) footer_height += Mm(band->Height());
  }
  // Footer room uses design heights; the heights actually printed are settled later in FinishPage.
  body_bottom_ = page.Length() - page.BottomMargin() - footer_height;
  // The page header is on page 1 only with FirstPageHeader; the title is on page 1 alone, column
  // headers on every page.
  if (report_.page_number_ > 1 || report_.Options().Contains(FirstPageHeader)) {
    for (TQRBand* band : BandsOf(rbPageHeader)) PrintHeader(*band);
  }
  if (report_.page_number_ == 1) {
    for (TQRBand* band : BandsOf(rbTitle)) PrintHeader(*band);
  }
  for (TQRBand* band : BandsOf(rbColumnHeader)) PrintHeader(*band);
  body_top_ = y_;
}

void TQRLayoutPass::FinishPage(bool last) {
  // With LastPageFooter, earlier pages end without footers and their handlers are not called.
  if (report_.Options().Contains(LastPageFooter) && !last) return;
  // Footers stack up from the bottom margin, with the heights their handlers leave.
  std::vector<TQRBand*> printing;
  for (TQRBand* band : BandsOf(rbPageFooter)) {
    if (WantsToPrint(*band)) {
      printing.push_back(band);
    } else {
      AfterPrint(*band, false);
    }
  }
  std::vector<double> heights;
  double top = report_.Page().Length() - report_.Page().BottomMargin();
  // Example: paper 297 mm, bottom margin 10, footers of 8 and 5 mm give a top of 274, so they fill
  // 274–282 and 282–287.
  for (TQRBand* band : printing) top -= heights.emplace_back(PrintedHeight(*band));
  for (size_t i = 0; i < printing.size(); ++i) {
    Place(*printing[i], top, heights[i]);
    top += heights[i];
    AfterPrint(*printing[i], true);
  }
}

bool TQRLayoutPass::WantsToPrint(TQRBand& band) {
  if (!band.Enabled()) return false;
  bool print = true;
  if (band.BeforePrint) band.BeforePrint(&band, print);
  return print;
}

void TQRLayoutPass::AfterPrint(TQRBand& band, bool printed) {
  if (band.Enabled() && band.AfterPrint) band.AfterPrint(&band, printed);
}

double TQRLayoutPass::PrintedHeight(TQRBand& band) const {
  double growth = 0;
  for (const TQRPrintable* item : band.Items()) {
    // Growth is the most any enabled item outgrows its own height, never negative. Example: a 40
    // px band whose 17 px item prints 50 px tall measures 73 px.
    if (item->Enabled()) growth = std::max(growth, item->PrintedHeight(*this) - item->Height());
  }
  return Mm(band.Height() + growth);
}

void TQRLayoutPass::PrintBody(TQRBand& band) {
  const bool print = WantsToPrint(band);
  if (print) {
    const double height = PrintedHeight(band);
    // A band taller than an empty page goes on it anyway rather than forever to the next.
    if (y_ + height > body_bottom_ + kTolerance && y_ > body_top_ + kTolerance) {
      FinishPage(false);
      StartPage();
    }
    // The row is passed only after any page break, so the previous page's footers do not see it.
    if (band.BandType() == rbDetail && record_pending_) PassRecord();
    Place(band, y_, height);
    y_ += height;
  }
  AfterPrint(band, print);
}

// Headers never break the page; StartPage places them in order from the top margin.
void TQRLayoutPass::PrintHeader(TQRBand& band) {
  const bool print = WantsToPrint(band);
  if (print) {
    const double height = PrintedHeight(band);
    Place(band, y_, height);
    y_ += height;
  }
  AfterPrint(band, print);
}

void TQRLayoutPass::Place(TQRBand& band, double top, double height) {
  const TQRPage& page = report_.Page();
  // band_rect_ stays set while the items print, so PlaceItem and PlaceText position them within
  // this band.
  band_rect_ = {page.LeftMargin(), top, page.PrintableWidth(), height};
  output_.pages.back().bands.push_back({band.Name(), band.BandType(), band_rect_, band.Color()});
  const std::vector<TQRPrintable*> items = band.Items();
  for (TQRPrintable* item : items) {
    if (item->Enabled()) item->Print(*this);
  }
  // Printed hooks run only after every enabled item of the band has placed itself.
  for (TQRPrintable* item : items) {
    if (item->Enabled()) item->Printed();
  }
}

TQRPrintedItem& TQRLayoutPass::PlaceItem(const TQRPrintable& item, TQRItemKind kind) {
  // The returned reference points into the page's item vector and holds only until the next item
  // is added.
  TQRPrintedItem& placed = output_.pages.back().items.emplace_back();
  placed.name = item.Name();
  placed.kind = item.ClassName();
  placed.item_kind = kind;
  placed.bounds = {band_rect_.left + Mm(item.Left()), band_rect_.top + Mm(item.Top()), Mm(item.Width()),
                   Mm(item.Height())};
  return placed;
}

void TQRLayoutPass::PlaceText(const TQRCustomLabel& item, const std::string& text) {
  const TFont font = item.PrintedFont(text);
  const std::vector<std::string> lines = item.Lines(font, text);
  std::vector<double> widths;
  for (const std::string& line : lines) widths.push_back(TextWidth(font, line));

  double left = item.Left();
  double width = item.Width();
  // Offset for alignment: all the spare room when right-justified, half when centred, none
  // otherwise; negative when the text is wider.
  auto shift = [&](double room) {
    if (item.Alignment() == taRightJustify) return room;
    if (item.Alignment() == taCenter) return room / 2;
    return 0.0;
  };
  // The box fits the widest line and keeps its aligned edge. Example: width 100, text 60,
  // right-justified gives left + 40 and width 60.
  if (item.AutoSize() && !item.WordWrap()) {
    const double text_width = widths.empty() ? 0.0 : *std::max_element(widths.begin(), widths.end());
    left += shift(width - text_width);
    width = text_width;
  }
  // Aligns within the whole band, whose millimetre width is turned back into pixels.
  if (item.AlignToBand()) left = shift(band_rect_.width / kMillimetresPerPixel - width);
  const TQRLineMetrics metrics = LineMetrics(font);
  const double height = item.HeightOf(font, lines.size());

  TQRPrintedItem& placed = PlaceItem(item, TQRItemKind::Text);
  placed.bounds = {band_rect_.left + Mm(left), band_rect_.top + Mm(item.Top()), Mm(width), Mm(height)};
  placed.text = text;
  placed.font = font;
  for (size_t i = 0; i < lines.size(); ++i) {
    const double baseline = placed.bounds.top + Mm(metrics.ascent + i * metrics.height);
    const double start = shift(width - widths[i]);
    if (widths[i] <= width + kTolerance) {
      placed.lines.push_back({lines[i], placed.bounds.left + Mm(start), baseline, Mm(widths[i])});
      continue;
    }
    // Cut at the item's edges, so that it never prints over its neighbours.
    TQRVisibleText shown = VisiblePart(font, lines[i], start, width);
    placed.lines.push_back(
        {std::move(shown.text), placed.bounds.left + Mm(shown.left), baseline, Mm(shown.width)});
  }
}
