/*
 * Binds a line edit to a dataset field through link_, whose callbacks drive the box:
 * on_data_change refills the text via DataChange, on_update_data writes it back via UpdateData,
 * and on_editing_change toggles typing via ApplyEditing. focused_ is set in DoEnter and cleared in
 * DoExit, and picks the editing text over the display text. Typing calls link_.Edit, each change
 * marks the link modified, and leaving the box pushes the text to the record with UpdateRecord.
 */
#include "platform/ui/DBEdit.h"

#include <QLineEdit>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

QLineEdit* LineEditOf(const TControl& control) {
  return static_cast<QLineEdit*>(control.Native().Widget());
}

bool IsTextField(const TField* field) {
  const TFieldType type = field->DataType();
  return type == ftString || type == ftFixedChar || type == ftWideString;
}

}  // namespace

TDBEdit::TDBEdit(TComponent* owner) : TEdit(owner) {
  link_.on_data_change = [this] { DataChange(); };
  link_.on_update_data = [this] { UpdateData(); };
  link_.on_editing_change = [this] { ApplyEditing(); };
  ApplyEditing();
}

void TDBEdit::SetDataSource(TDataSource* source) {
  link_.SetDataSource(source);
}

void TDBEdit::SetReadOnly(bool read_only) {
  TEdit::SetReadOnly(read_only);
  link_.SetReadOnly(read_only);
  ApplyEditing();
}

void TDBEdit::SetMaxLength(int length) {
  TEdit::SetMaxLength(length);
  ApplyMaxLength();
}

void TDBEdit::ApplyEditing() {
  QLineEdit* edit = LineEditOf(*this);
  // The box stays read-only whenever the link is not editing, even when ReadOnly is false.
  const bool read_only = ReadOnly() || !link_.Editing();
  edit->setReadOnly(read_only);
  if (read_only && !edit->hasFocus()) edit->home(false);
}

void TDBEdit::ApplyMaxLength() {
  int limit = MaxLength();
  const TField* field = Field();
  // For example, MaxLength 0 with a size-30 text field gives 30, MaxLength 50 also gives 30, and
  // MaxLength 20 stays 20.
  if (field != nullptr && IsTextField(field) && field->Size() > 0 && (limit == 0 || field->Size() < limit))
    limit = field->Size();
  LimitTyping(limit);
}

void TDBEdit::DataChange() {
  ApplyMaxLength();
  const TField* field = Field();
  if (field == nullptr) {
    SetText({});
  } else {
    SetText(focused_ && link_.CanModify() ? FieldEditText(*field) : FieldDisplayText(*field));
  }
}

void TDBEdit::UpdateData() {
  SetFieldEditText(*Field(), Text());
}

char32_t TDBEdit::KeyPress(char32_t key) {
  key = TEdit::KeyPress(key);
  if (key == 27) {
    link_.Reset();
    SelectAll();
    return 0;
  }
  // Backspace or a printable character starts editing; other control keys do not.
  if (key == 8 || key >= 32) link_.Edit();
  return key;
}

void TDBEdit::Change() {
  link_.Modified();
  TEdit::Change();
}

void TDBEdit::DoEnter() {
  focused_ = true;
  link_.Reset();
  TEdit::DoEnter();
}

void TDBEdit::DoExit() {
  if (link_.Editing()) {
    try {
      link_.UpdateRecord();
    } catch (...) {
      // The focus has gone; the refused text stays in the box to be corrected.
      focused_ = false;
      SelectAll();
      // Rethrown so that a failed UpdateRecord reaches the caller; link_.Reset is skipped, so the
      // typed text stays.
      throw;
    }
  }
  focused_ = false;
  link_.Reset();
  TEdit::DoExit();
}
