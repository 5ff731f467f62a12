/*
 * Builds a report window from a ReportLayout whose shape decides which controls exist. The window
 * is a hidden-tab page control: a result page (top panel, and for shapes other than List, a grid
 * with a totals bar) and a report page. A QuickRep with page header, column header, detail and
 * summary bands prints Query1's rows. FormCreate sizes the window and sets the panel's tab order.
 * FormActivate runs the set-up once, at the first activation. Run assembles the layout's statement
 * with the sort choice, name filter and period, then opens Query1. It then refreshes the totals
 * shown and in myVar.ReportTotals, and enables output when rows came back. The print buttons
 * preview the report, and BeforePrint picks the bands by report kind.
 */
#include "app/core/ReportWindow.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "app/core/ColumnSum.h"
#include "app/core/CsvExport.h"
#include "app/core/MonthEnds.h"
#include "app/core/ProgramVariables.h"
#include "app/core/ReportStatement.h"
#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"
#include "app/core/WorkingFolder.h"
#include "engine/access/Database.h"
#include "platform/db/DB.h"
#include "platform/db/NumericFields.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kPanelHeight = 96;
constexpr int kTotalsHeight = 32;
// The rows a report shows at first, and the narrowest window that shows them.
constexpr int kGridHeight = 320;
constexpr int kMinimumWidth = 640;
// The frame of the page control around the pages.
constexpr int kPagesFrame = 4;
constexpr int kButtonWidth = 96;
constexpr int kControlHeight = 25;
constexpr int kGap = 8;

TTabSheet& MakePage(TForm& form, TPageControl& pages, const std::string& name) {
  auto& page = MakeControl<TTabSheet>(form, name, 0, 0, 0, 0, &pages);
  page.SetPageControl(&pages);
  page.SetTabVisible(false);
  return page;
}

TQRBand& MakeBand(TQuickRep& report, TQRBandType type) {
  return *new TQRBand(&report, type);
}

}  // namespace

ReportWindow::ReportWindow(TComponent* owner, ReportLayout layout, const WindowQueryFactory& make_query)
    : TForm(owner),
      layout_(std::move(layout)),
      query_(make_query(*this, layout_.alias)),
      Database1(MakeWindowDatabase(*this, "Database1", layout_.alias)),
      Query1(*query_),
      DataSource1(*new TDataSource(this)),
      PageControl1(MakeControl<TPageControl>(*this, "PageControl1", 0, 0, 0, 0)),
      ResultPage(MakePage(*this, PageControl1, "TabSheet1")),
      ReportPage(MakePage(*this, PageControl1, "TabSheet2")),
      Panel1(MakeControl<TPanel>(*this, "Panel1", 0, 0, 0, kPanelHeight, &ResultPage)),
      QuitButton(MakeControl<TButton>(*this, "QuitButton", 0, 0, kButtonWidth, kControlHeight, &Panel1)),
      QuickRep1(*new TQuickRep(this)),
      PageHeaderBand(MakeBand(QuickRep1, rbPageHeader)),
      ColumnHeaderBand(MakeBand(QuickRep1, rbColumnHeader)),
      DetailBand(MakeBand(QuickRep1, rbDetail)),
      SummaryBand(MakeBand(QuickRep1, rbSummary)),
      TitleLabel(*new TQRLabel(&PageHeaderBand)) {
  // The window always opens as an MDI child, whatever its owner.
  SetFormStyle(fsMDIChild);
  PageControl1.SetAlign(alClient);
  Panel1.SetAlign(alTop);
  // With AutoEdit off, the read-only grid cannot put the rows into edit mode.
  DataSource1.SetAutoEdit(false);
  // Report expressions name the rows "Query1", as in "SUM(Query1.total)".
  Query1.Rows().SetName("Query1");
  DataSource1.SetDataSet(&Query1.Rows());

  // Each Build* call places its controls from `left` and advances it, so the panel fills left to
  // right in this order. Pickers appear only with a period. The sort group appears for all shapes
  // except BrowseAndPrint, and the name box only for it. The grid appears for all shapes except
  // List.
  int left = kGap;
  if (HasPeriod()) BuildPeriodControls(left);
  if (layout_.shape != ReportShape::BrowseAndPrint) BuildSortGroup(left);
  if (layout_.shape == ReportShape::BrowseAndPrint) BuildNameBox(left);
  BuildButtons(left);
  if (layout_.shape != ReportShape::List) BuildGridAndTotals();
  BuildReportBands();

  // The handlers are bound only after every control exists.
  OnCreate = Bind(this, &ReportWindow::FormCreate);
  OnActivate = Bind(this, &ReportWindow::FormActivate);
  OnClose = Bind(this, &ReportWindow::FormClose);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::BuildPeriodControls(int& left) {
  // Makes two columns, each 120 wide: a label, with its picker 20 px below it. Closing either
  // picker's calendar runs the report.
  for (auto [picker, name, caption] : {std::tuple{&Picker1, "Picker1", kPeriodBeginCaption},
                                       std::tuple{&Picker2, "Picker2", kPeriodEndCaption}}) {
    MakeLabel(*this, std::string(name) + "Label", caption, left, kGap, 120, &Panel1);
    *picker = &MakeControl<TDateTimePicker>(*this, name, left, kGap + 20, 120, kControlHeight, &Panel1);
    (*picker)->OnCloseUp = Bind(this, &ReportWindow::PickerCloseUp);
    EnterMovesOn(**picker);
    left += 120 + kGap;
  }
}

void ReportWindow::BuildSortGroup(int& left) {
  // The group fills the panel's height less 4 px, starting 2 px from the top.
  RadioGroup1 = &MakeControl<TRadioGroup>(*this, "RadioGroup1", left, 2, 160, kPanelHeight - 4, &Panel1);
  RadioGroup1->SetCaption(layout_.sort_caption);
  RadioGroup1->SetItems(layout_.sort_items);
  left += 160 + kGap;
  // FormCreate binds the click handler once it has chosen the first item, as
  // a choice made by code runs the handler too.
}

void ReportWindow::BuildNameBox(int& left) {
  MakeLabel(*this, "Label1", kNameBoxCaption, left, kGap, 200, &Panel1);
  Edit1 = &MakeControl<TEdit>(*this, "Edit1", left, kGap + 20, 200, kControlHeight, &Panel1);
  Edit1->OnKeyPress = Bind(this, &ReportWindow::Edit1KeyPress);
  MakeLabel(*this, "Label2", kNameBoxHint, left, kGap + 50, 200, &Panel1);
  left += 200 + kGap;
  ShowAllButton =
      &MakeControl<TButton>(*this, "ShowAllButton", left, kGap + 20, kButtonWidth, kControlHeight, &Panel1);
  ShowAllButton->SetCaption(std::string(kShowAllCaption));
  ShowAllButton->OnClick = Bind(this, &ReportWindow::ShowAllButtonClick);
  left += kButtonWidth + kGap;
}

void ReportWindow::BuildButtons(int& left) {
  // Each button goes at the current `left`, on the pickers' row, and moves `left` past itself and
  // a gap.
  auto add = [this, &left](const std::string& name, std::string_view caption) -> TButton& {
    auto& button = MakeControl<TButton>(*this, name, left, kGap + 20, kButtonWidth, kControlHeight, &Panel1);
    button.SetCaption(std::string(caption));
    left += kButtonWidth + kGap;
    return button;
  };
  // Only Period and Search shapes get a run button. Other shapes run through the sort choice, the
  // name box or printing.
  if (layout_.shape == ReportShape::Period || layout_.shape == ReportShape::Search) {
    RunButton = &add("RunButton", kRunCaption);
    RunButton->OnClick = Bind(this, &ReportWindow::RunButtonClick);
  }
  for (const ReportPrintButton& print : layout_.print_buttons) {
    // Gives the buttons sequential names, PrintButton1, PrintButton2 and so on; the size is read
    // before this button is pushed.
    TButton& button = add("PrintButton" + std::to_string(PrintButtons.size() + 1), print.caption);
    // Each button keeps its own kind, which PrintButtonClick stores for BeforePrint.
    button.OnClick = [this, kind = print.kind](TObject*) { PrintButtonClick(kind); };
    PrintButtons.push_back(&button);
  }
  // Only Period shapes that have a CSV name get an export button.
  if (layout_.shape == ReportShape::Period && !layout_.csv_name.empty()) {
    ExportButton = &add("ExportButton", kExportCaption);
    ExportButton->OnClick = Bind(this, &ReportWindow::ExportButtonClick);
  }
  QuitButton.SetCaption(std::string(kQuitCaption));
  // QuitButton exists from the constructor; it is placed last, after every other button.
  QuitButton.SetDiscards(true);
  QuitButton.SetBounds(left, kGap + 20, kButtonWidth, kControlHeight);
  QuitButton.OnClick = [this](TObject*) { Close(); };
}

void ReportWindow::BuildGridAndTotals() {
  // Adds one amount label per money field, each showing a zero Currency until a run finds rows.
  auto& totals = MakeControl<TPanel>(*this, "Panel2", 0, 0, 0, kTotalsHeight, &ResultPage);
  totals.SetAlign(alBottom);
  int left = kGap;
  for (size_t i = 0; i < layout_.money_fields.size(); ++i) {
    auto& label = MakeAmountLabel(*this, "TotalLabel" + std::to_string(i + 1), left, kGap, 120, &totals);
    label.SetCaption(Currency().Format());
    TotalLabels.push_back(&label);
    left += 120 + kGap;
  }
  DBGrid1 = &MakeControl<TDBGrid>(*this, "DBGrid1", 0, 0, 0, 0, &ResultPage);
  DBGrid1->SetAlign(alClient);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetDataSource(&DataSource1);
  if (!layout_.grid_columns.empty()) ShowColumns(*DBGrid1, layout_.grid_columns);
  // Only BrowseAndPrint copies a clicked row's name into the name box.
  if (layout_.shape == ReportShape::BrowseAndPrint) {
    DBGrid1->OnCellClick = Bind(this, &ReportWindow::DBGrid1CellClick);
  }
}

void ReportWindow::BuildReportBands() {
  QuickRep1.SetDataSet(&Query1.Rows());
  // PrintIfEmpty lets the preview still show the headers and a zero summary when the query found
  // no rows.
  QuickRep1.SetPrintIfEmpty(true);
  QuickRep1.SetOptions({FirstPageHeader});
  QuickRep1.BeforePrint = Bind(this, &ReportWindow::QuickRep1BeforePrint);
  QuickRep1.AfterPreview = Bind(this, &ReportWindow::QuickRep1AfterPreview);
  TitleLabel.SetAlignToBand(true);
  TitleLabel.SetAlignment(taCenter);
  auto& date = *new TQRSysData(&PageHeaderBand);
  date.SetData(qrsDate);
  auto& page_caption = *new TQRLabel(&PageHeaderBand);
  page_caption.SetCaption("หน้า");
  auto& page_number = *new TQRSysData(&PageHeaderBand);
  page_number.SetData(qrsPageNumber);
  const int right = PageHeaderBand.Width();
  date.SetLeft(0);
  date.SetTop(24);
  page_caption.SetLeft(right - 80);
  page_caption.SetTop(24);
  page_number.SetLeft(right - 40);
  page_number.SetTop(24);
}

void ReportWindow::FitToControls() {
  // The width is at least 640, widened to the rightmost visible panel control plus a gap. Example:
  // a button at left 600 that is 96 wide makes it 704.
  int right = kMinimumWidth;
  for (int i = 0; i < Panel1.ControlCount(); ++i) {
    const TControl* control = Panel1.Controls(i);
    if (control->Visible()) right = std::max(right, control->Left() + control->Width() + kGap);
  }
  SetClientWidth(right);
  // Height is panel plus frame. For shapes other than List it also adds the grid's 320 and each
  // visible bottom-aligned panel. With one totals bar: 96 + 4 + 320 + 32 = 452.
  int height = kPanelHeight + kPagesFrame;
  if (layout_.shape != ReportShape::List) {
    height += kGridHeight;
    for (int i = 0; i < ResultPage.ControlCount(); ++i) {
      const TControl* control = ResultPage.Controls(i);
      if (control->Align() == alBottom && control->Visible()) height += control->Height();
    }
  }
  SetClientHeight(height);
}

void ReportWindow::TabAlongThePanel() {
  std::vector<TWinControl*> controls;
  for (int i = 0; i < Panel1.ControlCount(); ++i)
    if (auto* control = dynamic_cast<TWinControl*>(Panel1.Controls(i))) controls.push_back(control);
  // The stable sort orders by left, then top. Tab therefore runs column by column across the
  // panel, and from top to bottom within a column.
  std::ranges::stable_sort(
      controls, {}, [](const TWinControl* control) { return std::pair(control->Left(), control->Top()); });
  for (size_t i = 0; i < controls.size(); ++i) controls[i]->SetTabOrder(static_cast<int>(i));
}

void ReportWindow::MakeRoomOnPanel(int left, int width) {
  for (int i = 0; i < Panel1.ControlCount(); ++i) {
    TControl* control = Panel1.Controls(i);
    // Every control at or right of `left` shifts by `width`, opening a gap of that size on the
    // panel.
    if (control->Left() >= left) control->SetLeft(control->Left() + width);
  }
}

void ReportWindow::FormCreate(TObject*) {
  FitToControls();
  TabAlongThePanel();
  // Keeps the size FitToControls computed and moves the window to the layout's position.
  SetBounds(layout_.left, layout_.top, Width(), Height());
  // Set here so that FormActivate runs the set-up on the first activation only.
  setup_pending_ = true;
  PageControl1.SetActivePage(&ResultPage);
  if (RadioGroup1 != nullptr) {
    // Item 0 is chosen before the click handler is bound, so this choice does not start a run.
    RadioGroup1->SetItemIndex(0);
    RadioGroup1->OnClick = Bind(this, &ReportWindow::RadioGroup1Click);
  }
  // With a Today start, both pickers begin at today; a CurrentMonth start is set at activation
  // instead.
  if (HasPeriod() && layout_.period_start == ReportPeriodStart::Today) {
    Picker1->SetDate(Date());
    Picker2->SetDate(Date());
  }
}

void ReportWindow::FormActivate(TObject*) {
  if (!setup_pending_) return;
  setup_pending_ = false;
  if (HasPeriod() && layout_.period_start == ReportPeriodStart::CurrentMonth) SetSetupPeriod();
  // Print and export stay disabled until a run returns rows.
  EnableOutput(false);
  SetCaption(layout_.caption);
  SetTitle(layout_.title);
  if (HasPeriod()) {
    // The period texts are filled before any run, so a printout names the period even without one.
    period_begin_text_ = DateToThaiText(Picker1->Date());
    period_end_text_ = DateToThaiText(Picker2->Date());
  }
  PageControl1.SetActivePage(&ResultPage);
  if (layout_.run_at_setup) Run();
}

void ReportWindow::SetTitle(const std::string& title) {
  TitleLabel.SetCaption(title);
  QuickRep1.SetReportTitle(title);
}

void ReportWindow::SetSetupPeriod() {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(Date(), year, month, day);
  // The month text helpers take the Buddhist-era year, which is the Gregorian year plus 543 (2024
  // becomes 2567).
  Picker1->SetDate(ThaiTextToDate(FirstDayOfMonthText(month, year + 543)));
  Picker2->SetDate(ThaiTextToDate(LastDayOfMonthText(month, year + 543)));
}

void ReportWindow::FormClose(TObject*, TCloseAction& action) {
  Database1.Close();
  // caFree frees the window once it closes, after its own connection has been closed.
  action = caFree;
}

void ReportWindow::Run(bool name_filter) {
  // The copy leaves the layout's statement unchanged. The name condition is added only for a
  // filtered run.
  std::vector<std::string> lines = layout_.statement;
  if (name_filter) lines.push_back(layout_.name_condition);
  std::vector<QueryParameter> own_parameters;
  // Any parameters AddConditions leaves in own_parameters are appended after the statement's own.
  AddConditions(lines, own_parameters);
  QueryStatement statement =
      ReportStatement(lines, layout_.order_lines, RadioGroup1 != nullptr ? RadioGroup1->ItemIndex() : -1);
  for (QueryParameter& parameter : own_parameters) statement.parameters.push_back(std::move(parameter));
  // The name filter's parameter is the pattern made from the name box's text.
  if (name_filter) statement.parameters.push_back({layout_.name_parameter, Variant(NameFilterPattern(Edit1->Text()))});
  if (HasPeriod()) {
    AddPeriod(statement, Picker1->Date(), Picker2->Date());
    // The printout names the period of the rows it shows.
    period_begin_text_ = DateToThaiText(Picker1->Date());
    period_end_text_ = DateToThaiText(Picker2->Date());
  }
  // Until the new rows are in, nothing of an earlier run may be shown as
  // current, printed or exported: a failing statement leaves the rows closed.
  myVar.ReportTotals.fill(0);
  std::vector<Currency> totals(layout_.money_fields.size());
  ShowTotals(totals);
  EnableOutput(false);
  Query1.Open(statement);
  TDataSet& rows = Query1.Rows();
  for (const std::string& name : layout_.money_fields) {
    // Only numeric fields get the money display format; any other field is left as it is.
    if (auto* money = dynamic_cast<TNumericField*>(rows.FieldByName(name))) money->SetDisplayFormat(std::string(kMoneyMask));
  }
  // An empty result leaves output disabled and the zero totals in place.
  if (!rows.IsEmpty()) {
    EnableOutput(true);
    for (size_t i = 0; i < totals.size(); ++i) {
      totals[i] = SumColumn(rows, layout_.money_fields[i]);
      myVar.ReportTotals.at(i) = totals[i].ToDouble();
    }
    // Goes back to the first row, since the rows have been summed and the grid and report start
    // from the top.
    rows.First();
    ShowTotals(totals);
  }
  // RunDone is called after every run that opened, with rows or without.
  RunDone();
}

void ReportWindow::ShowTotals(const std::vector<Currency>& totals) {
  // Without a grid (the List shape) there are no total labels, so nothing is shown.
  for (size_t i = 0; i < TotalLabels.size(); ++i) TotalLabels[i]->SetCaption(totals[i].Format());
}

void ReportWindow::EnableOutput(bool has_rows) {
  // Only Period shapes toggle their buttons; other shapes keep print buttons enabled at all times.
  if (layout_.shape != ReportShape::Period) return;
  for (TButton* button : PrintButtons) button->SetEnabled(has_rows);
  if (ExportButton != nullptr) ExportButton->SetEnabled(has_rows);
}

void ReportWindow::RunButtonClick(TObject*) {
  Run();
}

void ReportWindow::PickerCloseUp(TObject*) {
  Run();
}

void ReportWindow::RadioGroup1Click(TObject*) {
  // A list report runs when it prints.
  if (layout_.shape != ReportShape::List) Run();
}

void ReportWindow::Edit1KeyPress(TObject*, char32_t& key) {
  // Only Enter counts. The key is cleared so the box does not handle it too, and the run is
  // filtered by name.
  if (key != U'\r') return;
  key = 0;
  Run(true);
}

void ReportWindow::ShowAllButtonClick(TObject*) {
  // Clearing the box first means a later Enter-free run shows every row.
  Edit1->Clear();
  Run();
}

void ReportWindow::DBGrid1CellClick(TColumn*) {
  TDataSet& rows = Query1.Rows();
  // Clicks on a closed or empty result are ignored.
  if (!rows.Active() || rows.IsEmpty()) return;
  Edit1->SetText(rows.FieldByName(layout_.name_field)->AsString());
  Edit1->SetFocus();
}

void ReportWindow::PrintButtonClick(const std::string& kind) {
  report_kind_ = kind;
  // A List report has no run button, so each print runs the query first with the current sort
  // choice.
  if (layout_.shape == ReportShape::List) Run();
  QuickRep1.Preview();
}

void ReportWindow::ExportButtonClick(TObject*) {
  TDataSet& rows = Query1.Rows();
  // Starts the export from the first row, wherever the grid stands.
  rows.First();
  const std::string file_name = std::string(kCsvFolder) + "\\" + layout_.csv_name + ".csv";
  if (ExportQueryToCsv(file_name, rows)) {
    // The message is shown only when ExportQueryToCsv reports success.
    ShowMessage(std::string(kExportDonePrefix) + file_name + std::string(kExportDoneSuffix));
  }
}

void ReportWindow::QuickRep1BeforePrint(TQuickRep*, bool&) {
  // Every band prints on white, whatever colour it shows on screen.
  for (TQRBand* band : QuickRep1.Bands()) band->SetColor(clWhite);
  // Kind "2" disables the detail and column-header bands, leaving only the page header and
  // summary; every other kind prints all of them.
  const bool detail = report_kind_ != "2";
  DetailBand.SetEnabled(detail);
  ColumnHeaderBand.SetEnabled(detail);
}

void ReportWindow::QuickRep1AfterPreview(TObject*) {
  // Returns to the result page after the preview closes.
  PageControl1.SetActivePage(&ResultPage);
}
