/*
 * Shared register window for the donor and supplier tables. The constructor widens the quit
 * button, hides the credit-term and group boxes and gives the list its statement. Subclasses lay
 * out boxes with PartyBox and NumberBox and build their definition with PartyDefinition, which
 * also records the table for numbering. A save in add mode numbers the row in EntryAccepted
 * through NextNumber, and InsertRow writes that number into the box before inserting. On close,
 * the shown party is written into the window that opened the register, if any.
 */
#include "app/donation/PartyRegister.h"

#include <utility>

#include "app/donation/HighestRunningNumber.h"
#include "engine/access/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kQuitCaption = "เลิก";
constexpr const char* kPickQuitCaption = "กลับใช้ข้อมูลนี้";
constexpr const char* kCashTerm = "สด";
// Placeholder shown in the number box while adding; the real number is filled in only at save.
constexpr const char* kNewNumber = "Tempxxxx";
// The quit button grows by this many pixels and the navigator shifts by the same amount, so the
// two don't overlap.
constexpr int kQuitWidening = 24;

}  // namespace

PartyRegister::PartyRegister(TComponent* owner, const std::string& alias, PickTarget* opener,
                             const std::string& list_statement, std::string new_group)
    : RegisterWindow(owner, alias, fsNormal),
      ComboBox1(new TComboBox(Customer)),
      Edit10(new TEdit(Customer)),
      alias_(alias),
      new_group_(std::move(new_group)),
      opener_(opener),
      list_(*this, alias),
      query_temp_(*this, alias) {
  // The quit button shows "กลับใช้ข้อมูลนี้" while picking: it takes the room
  // of two thirds of a button more, and the navigator moves along.
  SpeedButton2->SetWidth(SpeedButton2->Width() + kQuitWidening);
  DBNavigator1->SetLeft(DBNavigator1->Left() + kQuitWidening);
  ComboBox1->SetItems({kCashTerm});
  // These boxes are never edited by the user, but LoadRow and BoxValues still read and write their
  // columns.
  for (TWinControl* hidden : std::initializer_list<TWinControl*>{ComboBox1, Edit10}) {
    hidden->Hide();
    hidden->SetEnabled(false);
  }
  list_.Query().SQL().Add(list_statement);
  // A live result reads the stored rows through the index instead of copying
  // every party; the list stays read-only.
  list_.Query().SetRequestLive(true);
  OnClose = Bind(this, &PartyRegister::FormClose);
}

void PartyRegister::FormClose(TObject* sender, TCloseAction& action) {
  // The pick is written before the base close, while Table1 still stands on the shown party.
  if (opener_ != nullptr) WritePickedParty(*opener_, PickCaller(), *Table1);
  RegisterWindow::FormClose(sender, action);
}

TEdit* PartyRegister::PartyBox(const char* caption, int row, int max_length) {
  // Example: row 2 puts the box at top 8 + 2 × 28 = 64, starting at left 120.
  return EntryBox(caption, 8, 8 + row * kRowHeight, kBoxLeft, 300, max_length);
}

TEdit* PartyRegister::NumberBox(const char* caption, int max_length) {
  TEdit* box = PartyBox(caption, 0, max_length);
  box->SetWidth(120);
  // The label starts at left 250, just past the number box, which has been narrowed to end at 240.
  auto* auto_label = new TLabel(Customer);
  auto_label->SetBounds(kBoxLeft + 130, 11, 60, 16);
  auto_label->SetCaption("( Auto )");
  return box;
}

RegisterDefinition PartyRegister::PartyDefinition(const std::string& caption, RegisterSql sql,
                                                  TEdit* number_box, const std::string& no_number_message) {
  // The table name is kept for NumberAfterHighest, so PartyDefinition must run before any new row
  // is numbered.
  table_ = sql.table;
  RegisterDefinition definition;
  definition.caption = caption;
  definition.list = &list_.Rows();
  definition.rows = std::make_unique<SqlRegisterRows>(this, alias_, std::move(sql));
  definition.key_column = kPartyNumberColumn;
  definition.guard_box = number_box;
  definition.guard_message = no_number_message;
  definition.guard_focus = number_box;
  return definition;
}

bool PartyRegister::ActivateParty(TObject* sender, bool picking) {
  // Read before the base activation, so the quit caption is set only during the set-up pass.
  const bool setting_up = SetupPending == 1;
  RegisterWindow::FormActivate(sender);
  if (setting_up) SpeedButton2->SetCaption(picking ? kPickQuitCaption : kQuitCaption);
  return setting_up;
}

std::string PartyRegister::NumberAfterHighest(const RunningNumberShape& shape, const std::string& used_up) {
  const std::string highest = HighestRunningNumber(query_temp_, table_, kPartyNumberColumn, shape);
  return RunningNumberAfter(shape, highest, used_up);
}

void PartyRegister::AddDefaults() {
  // The placeholder is not empty, so the number guard passes while adding; a new party is paying
  // cash and gets the register's group.
  Definition().guard_box->SetText(kNewNumber);
  ComboBox1->SetText(kCashTerm);
  Edit10->SetText(new_group_);
}

void PartyRegister::LoadRow() {
  RegisterWindow::LoadRow();
  const bool empty = Table1->IsEmpty();
  // An empty table clears both hidden boxes rather than reading fields of a row that doesn't
  // exist.
  ComboBox1->SetText(empty ? std::string() : Table1->FieldByName("cust_cre")->AsString());
  Edit10->SetText(empty ? std::string() : Table1->FieldByName("cust_group")->AsString());
}

RowValues PartyRegister::BoxValues() const {
  RowValues values = RegisterWindow::BoxValues();
  values.push_back({"cust_cre", ComboBox1->Text()});
  values.push_back({"cust_group", Edit10->Text()});
  return values;
}

bool PartyRegister::EntryAccepted() {
  // Only adding needs a number; an edited row keeps its own.
  if (EditState != kStateAdd) return true;
  try {
    new_number_ = NextNumber();
  } catch (const ERunningNumberRefused& refusal) {
    ShowMessage(refusal.Message());
    return false;
  }
  return true;
}

std::string PartyRegister::InsertRow() {
  TEdit* number_box = Definition().guard_box;
  // The number goes into the box before BoxValues reads it, so the inserted row carries it, and it
  // is returned as the new key.
  number_box->SetText(new_number_);
  Definition().rows->Insert(BoxValues());
  return new_number_;
}

void PartyRegister::SetBoxesReadOnly(bool read_only) {
  RegisterWindow::SetBoxesReadOnly(read_only);
  // After the base sets every box, the number box is forced back to read-only, even when editing.
  Definition().guard_box->SetReadOnly(true);
}
