/*
 * Base window for entering a document: a header, the grid of its lines and a panel for entering
 * one line. The constructor makes the database, the reading queries (kept in queries_), the write
 * query q_add_edit, the data sources and every control, placed from the layout. Header entry
 * (BeginHeaderEntry/EndHeaderEntry) and line entry (BeginLineEntry/CloseLinePanel) switch the
 * header buttons given by SetParts against the line buttons. OpenLines and ShowLinesTotal read the
 * stored lines and their total into the grid and Label26. FormClose closes every query and then
 * the database.
 */
#include "app/core/DocumentWindow.h"

#include <exception>

#include "app/core/ColumnSum.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/WindowParts.h"
#include "engine/access/Database.h"
#include "engine/access/Query.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

namespace {

constexpr int kEditHeight = 22;
constexpr std::string_view kTotalMask = "##,###,##0.00";
constexpr std::string_view kLineMoneyMask = "###,###,##0.00";

// Made directly as a TVTRQuery rather than through the window's factory; FormClose closes it on
// its own, apart from the owned queries.
TVTRQuery& MakeWriteQuery(TComponent& owner, const std::string& alias) {
  auto* query = new TVTRQuery(&owner);
  query->SetName("q_add_edit");
  query->SetDatabaseName(alias);
  return *query;
}

}  // namespace

// CaptionedBox reads caption_width_, so it must already be set when Edit9 and Edit10 are made.
DocumentWindow::DocumentWindow(TComponent* owner, const WindowQueryFactory& make_query,
                               const std::string& alias, const DocumentLayout& layout)
    : TForm(owner),
      caption_width_(layout.caption_width),
      Database1(MakeWindowDatabase(*this, "Database1", alias)),
      q_f_master(Own(make_query(*this, alias))),
      q_run_bill(Own(make_query(*this, alias))),
      query_temp(Own(make_query(*this, alias))),
      q_find2(Own(make_query(*this, alias))),
      Query_Find_Acc(Own(make_query(*this, alias))),
      q_add_edit(MakeWriteQuery(*this, alias)),
      DataSource9(MakeDataSource(*this, "DataSource9", q_f_master.Rows())),
      DataSource2(MakeDataSource(*this, "DataSource2", q_find2.Rows())),
      PageControl1(MakeControl<TPageControl>(*this, "PageControl1", layout.pages.left, layout.pages.top,
                                             layout.pages.width, layout.pages.height)),
      lines_page_(MakeControl<TTabSheet>(*this, layout.lines_page, 0, 0, 780, layout.lines_page_height)),
      DBGrid2(MakeControl<TDBGrid>(*this, "DBGrid2", layout.grid.left, layout.grid.top, layout.grid.width,
                                   layout.grid.height, &lines_page_)),
      Label25(MakeLabel(*this, "Label25", "รวมทั้งสิ้น", 520, layout.bar_top + 4, 80, &lines_page_)),
      Label26(MakeAmountLabel(*this, "Label26", 610, layout.bar_top + 4, 150, &lines_page_)),
      Panel2(MakeControl<TPanel>(*this, "Panel2", layout.grid.left, layout.bar_top, layout.bar_width, 36,
                                 &lines_page_)),
      Button5(MakeButton(*this, "Button5", "เ&พิ่ม", 4, 4, 70, &Panel2)),
      Button6(MakeButton(*this, "Button6", "แ&ก้ไข", 78, 4, 70, &Panel2)),
      Button7(MakeButton(*this, "Button7", "ล&บ", 152, 4, 70, &Panel2)),
      Panel1(MakeControl<TPanel>(*this, "Panel1", layout.panel.left, layout.panel.top, layout.panel.width,
                                 layout.panel.height, &lines_page_)),
      RadioGroup2(MakeControl<TRadioGroup>(*this, "RadioGroup2", layout.search_by.left, layout.search_by.top,
                                           layout.search_by.width, layout.search_by.height, &Panel1)),
      Edit7(MakeControl<TEdit>(*this, "Edit7", layout.search_left, 14, 200, kEditHeight, &Panel1)),
      DBGrid3(MakeControl<TDBGrid>(*this, "DBGrid3", 4, 48, 300, layout.catalogue_height, &Panel1)),
      Edit9(CaptionedBox("Edit9", "รหัส", 310, 48, 150, &Panel1)),
      Edit10(CaptionedBox("Edit10", "ชื่อ", 310, 74, layout.name_width, &Panel1)),
      MaskEdit12(MakeControl<TMaskEdit>(*this, "MaskEdit12", 315 + layout.caption_width, layout.qty_top, 90,
                                        kEditHeight, &Panel1)),
      MaskEdit13(MakeControl<TMaskEdit>(*this, "MaskEdit13", 315 + layout.caption_width, 152, 90, kEditHeight,
                                        &Panel1)),
      MaskEdit14(MakeControl<TMaskEdit>(*this, "MaskEdit14", 540, 152, 50, kEditHeight, &Panel1)),
      MaskEdit15(MakeControl<TMaskEdit>(*this, "MaskEdit15", 315 + layout.caption_width, 178, 90, kEditHeight,
                                        &Panel1)),
      Button9(MakeButton(*this, "Button9", "บัน&ทึก", layout.save_left, layout.buttons_top, layout.button_width,
                         &Panel1)),
      Button8(MakeButton(*this, "Button8", "&ยกเลิก", layout.cancel_left, layout.buttons_top,
                         layout.button_width, &Panel1)) {
  Button8.SetDiscards(true);
  // The lines page joins PageControl1 with its tab hidden.
  lines_page_.SetPageControl(&PageControl1);
  lines_page_.SetTabVisible(false);
  // DBGrid2 shows q_find2's rows through DataSource2, which header adds and OpenLines switch off
  // and on.
  DBGrid2.SetDataSource(&DataSource2);
  DBGrid2.SetReadOnly(true);
  RadioGroup2.SetCaption(layout.search_caption);
  RadioGroup2.SetItems({"รหัส", "ชื่อ"});
  RadioGroup2.SetColumns(2);
  // Searches start by the first item.
  RadioGroup2.SetItemIndex(0);
  DBGrid3.SetReadOnly(true);
  // MaskEdit14's Enter fills the line amount; Enter in MaskEdit15 moves to the save button.
  MaskEdit14.OnKeyPress = Bind(this, &DocumentWindow::MaskEdit14KeyPress);
  EnterMovesTo(MaskEdit15, Button9);
  Button8.OnClick = Bind(this, &DocumentWindow::Button8Click);
  OnClose = Bind(this, &DocumentWindow::FormClose);
}

DocumentWindow::~DocumentWindow() = default;

TEdit& DocumentWindow::CaptionedBox(const std::string& name, std::string_view caption, int left, int top,
                                    int width, TWinControl* parent) {
  // With caption_width_ 60 and left 310, the caption sits at 310, three pixels below `top`, and
  // the box at 375.
  MakeLabel(*this, "Label" + name, caption, left, top + 3, caption_width_, parent);
  auto& box = MakeControl<TEdit>(*this, name, left + caption_width_ + 5, top, width, kEditHeight, parent);
  box.SetReadOnly(true);
  return box;
}

WindowQuery& DocumentWindow::Own(std::unique_ptr<WindowQuery> query) {
  // The query stays in queries_ for the window's life, and the returned reference stays valid
  // until then; FormClose closes it through CloseAll.
  return queries_.Own(std::move(query));
}

void DocumentWindow::SetParts(HeaderParts parts) {
  // Raised above the controls placed after construction.
  Panel1.BringToFront();
  buttons_ = std::move(parts.buttons);
  entry_home_ = parts.entry_home;
}

TWinControl* DocumentWindow::FocusHome() {
  // Null while browsing, so there is no entry control to return focus to.
  return EnteringHeader() ? entry_home_ : nullptr;
}

void DocumentWindow::ShowHeaderButtons(bool entering) {
  for (TControl* control : buttons_.browsing) control->SetEnabled(!entering);
  for (TControl* control : buttons_.entering) control->SetEnabled(entering);
}

void DocumentWindow::DisableHeaderButtons() {
  // Switching to "entering" turns the browsing buttons off; then the entering ones go off too, so
  // no header button works during a line's entry.
  ShowHeaderButtons(true);
  for (TControl* control : buttons_.entering) control->SetEnabled(false);
}

void DocumentWindow::EnableLineButtons(bool enabled) {
  for (TButton* button : {&Button5, &Button6, &Button7}) button->SetEnabled(enabled);
}

void DocumentWindow::ShowEntryButtons(bool entering) {
  ShowHeaderButtons(entering);
  EnableLineButtons(!entering);
}

void DocumentWindow::BeginLineEntry(LineEntryState state) {
  SetLineState(state);
  DisableHeaderButtons();
  EnableLineButtons(false);
  Panel1.Show();
}

void DocumentWindow::BeginHeaderEntry(DocumentState state, const std::string& shown) {
  StartHeader(state, shown);
  ShowEntryButtons(true);
  // Only an add blanks the lines and the total; an edit keeps showing the document's lines.
  if (state != DocumentState::kAdd) return;
  DataSource2.SetEnabled(false);
  Label26.SetCaption({});
}

void DocumentWindow::EndHeaderEntry() {
  EndHeader();
  ShowEntryButtons(false);
  DataSource2.SetEnabled(true);
}

void DocumentWindow::Execute(const QueryStatement& statement) {
  ExecuteStatement(q_add_edit, statement);
}

bool DocumentWindow::HasLines() const {
  TDataSet& lines = q_find2.Rows();
  return lines.Active() && !lines.IsEmpty();
}

void DocumentWindow::OpenLines(const QueryStatement& statement, const std::vector<const char*>& money) {
  // While DataSource2 is off, as during a header add, nothing is opened.
  if (!DataSource2.Enabled()) return;
  // The grid takes the amounts' format once it shows the new rows.
  DataSource2.SetEnabled(false);
  try {
    q_find2.Open(statement);
  } catch (const std::exception&) {
    // Turned back on before the error passes on, so the grid is not left without its source.
    DataSource2.SetEnabled(true);
    throw;
  }
  // A column that is missing or not numeric fails the cast and keeps its format.
  for (const char* column : money)
    if (auto* field = dynamic_cast<TNumericField*>(q_find2.Rows().FindField(column)))
      field->SetDisplayFormat(std::string(kLineMoneyMask));
  DataSource2.SetEnabled(true);
  const bool lines = HasLines();
  // Edit and delete are shown only when a line exists to act on.
  Button6.SetVisible(lines);
  Button7.SetVisible(lines);
}

Currency DocumentWindow::ShowLinesTotal(const std::string& line_table, const std::string& number) {
  // `line_table` must have the columns bill_no and total; rows are chosen by bill_no, whatever the
  // document's key column is.
  query_temp.Open(
      {{" Select bill_no, total, tax_rate from " + line_table + " ", " where bill_no =:p_post_inv_no "},
       {{"p_post_inv_no", Variant(number)}}});
  TDataSet& rows = query_temp.Rows();
  const bool none = rows.IsEmpty();
  const Currency total = none ? Currency() : SumColumn(rows, "total");
  rows.Close();
  // No lines leave the label blank and return zero; totals of 1000 and 234.5 show as "1,234.50".
  Label26.SetCaption(none ? std::string() : total.Format(kTotalMask));
  return total;
}

LineAmounts DocumentWindow::ReadTypedAmounts() {
  return ReadNumbersOf({&MaskEdit12, &MaskEdit13, &MaskEdit14}, [this] { return TypedAmounts(); });
}

void DocumentWindow::ShowLineAmount() {
  MaskEdit15.SetText(FloatToStr(TypedAmounts().total));
}

void DocumentWindow::CloseLinePanel() {
  Panel1.Hide();
  ShowEntryButtons(false);
}

void DocumentWindow::Button8Click(TObject*) {
  SetLineState(LineEntryState::kCancel);
  CloseLinePanel();
  (HasLines() ? Button6 : Button5).SetFocus();
}

void DocumentWindow::MaskEdit14KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  // Zeroing the key stops the edit from receiving the Enter.
  key = 0;
  MaskEdit15.SetText(FloatToStr(ReadTypedAmounts().total));
  Button9.SetFocus();
}

void DocumentWindow::FormClose(TObject*, TCloseAction& action) {
  // Every query is closed before the database, which goes last.
  queries_.CloseAll();
  q_add_edit.Close();
  Database1.Close();
  // caFree makes the window free itself once it is closed.
  action = caFree;
}
