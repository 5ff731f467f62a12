#pragma once
// PartyRegister: what the donor and supplier registers share on top of the
// register window. Both are modal windows over a list query of a table keyed
// by cust_no; the program numbers their new rows (the number box, first on
// the entry page, is read-only and shows "Tempxxxx" while adding), and when a
// window opened one to pick a party, closing it (quit button or close box)
// writes the party shown into that window.
//
// Both keep a party's credit term and group in hidden boxes: a new party
// pays cash ("สด") and gets the register's group.
//
// A new row's number is computed at every save, so a save that the engine
// refused because another user stored the same number meanwhile shows the
// engine's message, stays in "add", and numbers again at the next save.
#include <string>

#include "app/core/RegisterWindow.h"
#include "app/core/SqlRegisterRows.h"
#include "app/core/SqlWindowQuery.h"
#include "app/donation/PickTarget.h"
#include "app/donation/RunningNumber.h"
#include "platform/ui/ComboBox.h"

// The number column of both registers' tables, their key.
inline constexpr const char* kPartyNumberColumn = "cust_no";

class PartyRegister : public RegisterWindow {
 public:
  TComboBox* ComboBox1;  // cust_cre, hidden
  TEdit* Edit10;         // cust_group, hidden

  void FormClose(TObject* sender, TCloseAction& action);

 protected:
  // The entry page's grid: a row every kRowHeight pixels, the boxes from kBoxLeft.
  static constexpr int kRowHeight = 28;
  static constexpr int kBoxLeft = 120;

  // `opener` is the window to write into (null: opened by the menu);
  // `list_statement` the list's text; `new_group` the group of new parties.
  // The definition's guard box is the number box.
  PartyRegister(TComponent* owner, const std::string& alias, PickTarget* opener, const std::string& list_statement,
                std::string new_group);

  // The number of the next new row; raises ERunningNumberRefused.
  virtual std::string NextNumber() = 0;
  // The write-back the opener asked for, as WritePickedParty takes it.
  virtual std::string PickCaller() const = 0;

  // The number box, on the entry page's first row, marked "( Auto )".
  TEdit* NumberBox(const char* caption, int max_length);
  // A labelled box on `row` of the entry page; `max_length` 0 sets no limit
  // but its column's.
  TEdit* PartyBox(const char* caption, int row, int max_length = 0);
  // A definition with what both registers give alike: the list, the rows
  // written through `sql`, the number column as the key, and the number box (`number_box`)
  // as the guard that `no_number_message` answers when empty.
  RegisterDefinition PartyDefinition(const std::string& caption, RegisterSql sql, TEdit* number_box,
                                     const std::string& no_number_message);
  // The base's activation; at the set-up also the quit caption, which says
  // whether closing hands the party back. True when it set up.
  bool ActivateParty(TObject* sender, bool picking);
  // The number after the highest of `shape` in the register's table; raises
  // ERunningNumberRefused with `used_up` past the last.
  std::string NumberAfterHighest(const RunningNumberShape& shape, const std::string& used_up);

  void AddDefaults() override;
  void LoadRow() override;
  RowValues BoxValues() const override;
  bool EntryAccepted() override;
  std::string InsertRow() override;
  // The number box stays read-only.
  void SetBoxesReadOnly(bool read_only) override;

  SqlWindowQuery& List() { return list_; }
  SqlWindowQuery& QueryTemp() { return query_temp_; }

 private:
  std::string alias_;
  std::string table_;
  std::string new_group_;
  PickTarget* opener_;
  SqlWindowQuery list_;
  SqlWindowQuery query_temp_;
  std::string new_number_;
};
