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
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

namespace {

constexpr std::string_view kTotalMask = "##,###,##0.00";
constexpr std::string_view kLineMoneyMask = "###,###,##0.00";

TVTRQuery& MakeWriteQuery(TComponent& owner, const std::string& alias) {
  auto* query = new TVTRQuery(&owner);
  query->SetName("q_add_edit");
  query->SetDatabaseName(alias);
  return *query;
}

}  // namespace

DocumentWindow::DocumentWindow(TComponent* owner, const std::string& alias)
    : TForm(owner),
      Database1(MakeWindowDatabase(*this, "Database1", alias)),
      q_add_edit(MakeWriteQuery(*this, alias)) {}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::SetControls(DocumentControls controls) {
  controls_ = std::move(controls);
  controls_.discount->OnKeyPress = Bind(this, &DocumentWindow::MaskEdit14KeyPress);
  OnClose = Bind(this, &DocumentWindow::FormClose);
}

void DocumentWindow::ShowHeaderButtons(bool entering) {
  for (TControl* control : controls_.browsing) control->SetEnabled(!entering);
  for (TControl* control : controls_.entering) control->SetEnabled(entering);
}

void DocumentWindow::DisableHeaderButtons() {
  ShowHeaderButtons(true);
  for (TControl* control : controls_.entering) control->SetEnabled(false);
}

void DocumentWindow::EnableLineButtons(bool enabled) {
  for (TButton* button : {controls_.add_line, controls_.edit_line, controls_.delete_line}) button->SetEnabled(enabled);
}

void DocumentWindow::ShowEntryButtons(bool entering) {
  ShowHeaderButtons(entering);
  EnableLineButtons(!entering);
}

void DocumentWindow::BeginHeaderEntry(DocumentState state, const std::string& shown) {
  header_state_ = state;
  bookmark_ = shown;
  ShowEntryButtons(true);
  if (state == DocumentState::kAdd) controls_.lines_source->SetEnabled(false);
}

void DocumentWindow::EndHeaderEntry() {
  header_state_ = DocumentState::kNormal;
  ShowEntryButtons(false);
  controls_.lines_source->SetEnabled(true);
}

std::optional<std::string> DocumentWindow::NumberToSave(WindowQuery& numbers, const NumberingStatement& statement,
                                                        std::string_view prefix, char kind_digit,
                                                        const std::string& shown) const {
  if (header_state_ != DocumentState::kAdd) return shown;
  return NextDocumentNumber(numbers, statement, prefix, kind_digit);
}

bool DocumentWindow::InTransaction(std::string_view lock_message, const std::function<void()>& write) {
  // The window's connection closes with its last dataset.
  Database1.Open();
  Database1.StartTransaction();
  try {
    write();
    if (BeforeCommit) BeforeCommit();
    Database1.Commit(true);
  } catch (const std::exception&) {
    Database1.Rollback();
    ShowMessage(std::string(lock_message));
    return false;
  } catch (...) {
    Database1.Rollback();
    throw;
  }
  if (AfterCommit) AfterCommit();
  return true;
}

void DocumentWindow::Execute(const QueryStatement& statement) {
  ExecuteStatement(q_add_edit, statement);
}

bool DocumentWindow::HasLines() const {
  TDataSet& lines = controls_.lines->Rows();
  return lines.Active() && !lines.IsEmpty();
}

void DocumentWindow::OpenLines(const QueryStatement& statement, const std::vector<const char*>& money) {
  TDataSource& source = *controls_.lines_source;
  if (!source.Enabled()) return;
  // The grid takes the amounts' format once it shows the new rows.
  source.SetEnabled(false);
  try {
    controls_.lines->Open(statement);
  } catch (const std::exception&) {
    source.SetEnabled(true);
    throw;
  }
  for (const char* column : money)
    if (auto* field = dynamic_cast<TNumericField*>(controls_.lines->Rows().FindField(column)))
      field->SetDisplayFormat(std::string(kLineMoneyMask));
  source.SetEnabled(true);
  const bool lines = HasLines();
  controls_.edit_line->SetVisible(lines);
  controls_.delete_line->SetVisible(lines);
}

Currency DocumentWindow::ShowLinesTotal(const std::string& line_table, const std::string& number) {
  controls_.sums->Open({{" Select bill_no, total, tax_rate from " + line_table + " ", " where bill_no =:p_post_inv_no "},
                        {{"p_post_inv_no", Variant(number)}}});
  TDataSet& rows = controls_.sums->Rows();
  const bool none = rows.IsEmpty();
  const Currency total = none ? Currency() : SumColumn(rows, "total");
  rows.Close();
  controls_.total->SetCaption(none ? std::string() : total.Format(kTotalMask));
  return total;
}

void DocumentWindow::ShowLineAmount() {
  controls_.amount->SetText(FloatToStr(TypedAmounts().total));
}

void DocumentWindow::MaskEdit14KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  ShowLineAmount();
  controls_.save_line->SetFocus();
}

void DocumentWindow::FormClose(TObject*, TCloseAction& action) {
  for (WindowQuery* query : controls_.queries) query->Rows().Close();
  q_add_edit.Close();
  Database1.Close();
  action = caFree;
}
