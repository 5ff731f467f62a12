// Fields of a dataset: making and binding them, the calculated area, and the
// passage of values between fields and the descendant.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/FieldClasses.h"
#include "platform/db/FieldNames.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variant.h"

namespace {

// A TDateTime as a day number (0001-01-01 is day 1) and milliseconds of the day,
// rounded to the millisecond; a time that rounds up to midnight moves to the next day.
void SplitDateTime(TDateTime value, int32_t& day, int32_t& msec) {
  // trunc drops the fraction toward zero, so a negative value keeps its whole days, and fabs makes
  // its fraction positive: -1.25 gives whole -1 and a quarter day of milliseconds.
  const double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * kMSecsPerDay);
  day = static_cast<int32_t>(whole) + kDateDelta;
  // A fraction within half a millisecond of a whole day rounds to kMSecsPerDay, which is no valid
  // time of day. It becomes 0 milliseconds of the following day.
  if (ms == kMSecsPerDay) {
    ms = 0;
    ++day;
  }
  msec = static_cast<int32_t>(ms);
}

// Undoes the day numbering by taking kDateDelta back off the day and turning milliseconds into a
// fraction of a day for ComposeDateTime.
TDateTime JoinDateTime(int32_t day, int32_t msec) {
  return ComposeDateTime(day - kDateDelta, static_cast<double>(msec) / kMSecsPerDay);
}

}  // namespace

TField* TDataSet::FieldByName(std::string_view name) const {
  return fields_.FieldByName(name);
}

// Names keep the order SplitFieldNameList gives them. An unknown name raises in FieldByName rather
// than leaving a gap in the list.
std::vector<TField*> TDataSet::GetFieldList(std::string_view field_names) const {
  std::vector<TField*> list;
  for (const std::string& name : SplitFieldNameList(field_names)) list.push_back(FieldByName(name));
  return list;
}

// Reserves room for one more field per definition before each definition adds its field. The
// dataset is passed as both owner and dataset of every new field.
void TDataSet::CreateFields() {
  fields_.Reserve(fields_.Count() + field_defs_.Count());
  for (int i = 0; i < field_defs_.Count(); ++i) field_defs_[i]->CreateField(this, this);
}

void TDataSet::DestroyFields() {
  fields_.Clear();
}

// With binding false every field returns to unbound, with field number and offset 0. With binding
// true, data fields take their definition's number and calculated or lookup fields are laid out in
// the calculated area. calc_fields_size_ restarts at 0 either way.
void TDataSet::BindFields(bool binding) {
  calc_fields_size_ = 0;
  // Default fields were made from the definitions, one each in their order.
  const bool by_place = binding && default_fields_;
  for (int index = 0; index < fields_.Count(); ++index) {
    TField* field = fields_[index];
    if (!binding) {
      field->field_no_ = 0;
      field->offset_ = 0;
      continue;
    }
    // Each slot is one null-flag byte followed by DataSize bytes. Fields of DataSize 4 and 8 get
    // offsets 0 and 5, and calc_fields_size_ ends at 14.
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
      field->field_no_ = -1;
      field->offset_ = calc_fields_size_;
      calc_fields_size_ += field->DataSize() + 1;
      continue;
    }
    // by_place takes the definition at the field's own index, which relies on default fields
    // matching the definitions one to one. Otherwise the name is looked up, and Find raises when
    // it is missing.
    const TFieldDef* def = by_place ? field_defs_[index] : field_defs_.Find(field->FieldName());
    if (def->DataType() != field->DataType()) {
      DatabaseError(Format(SFieldTypeMismatch, field->DisplayName(), FieldTypeName(field->DataType()),
                           FieldTypeName(def->DataType())),
                    this);
    }
    // Sizes are compared only for types that IsSizedFieldType accepts.
    if (IsSizedFieldType(def->DataType()) && def->Size() != field->Size()) {
      DatabaseError(Format(SFieldSizeMismatch, field->DisplayName(), field->Size(), def->Size()), this);
    }
    field->field_no_ = def->FieldNo();
  }
}

// Flag byte 0 means null and returns false without touching buffer. A null buffer only asks
// whether a value is present.
bool TDataSet::GetCalcFieldData(const TField* field, const uint8_t* calc_area, void* buffer) const {
  const uint8_t* slot = calc_area + field->Offset();
  if (slot[0] == 0) return false;
  if (buffer != nullptr) std::memcpy(buffer, slot + 1, field->DataSize());
  return true;
}

// A null buffer clears the flag and leaves the old bytes in place; GetCalcFieldData ignores them
// while the flag is 0.
void TDataSet::SetCalcFieldData(const TField* field, uint8_t* calc_area, const void* buffer) const {
  uint8_t* slot = calc_area + field->Offset();
  slot[0] = buffer != nullptr ? 1 : 0;
  if (buffer != nullptr) std::memcpy(slot + 1, buffer, field->DataSize());
}

// Skipped when no field uses the calculated area. During OnCalcFields the state is dsCalcFields
// and calc_buffer_ points at this record, so StateRecordBuffer hands it to the fields. Both are
// restored afterwards, also when the handler throws.
void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  if (calc_fields_size_ == 0) return;
  const TRecordBuffer saved_buffer = calc_buffer_;
  const TDataSetState saved_state = SetTempState(dsCalcFields);
  calc_buffer_ = buffer;
  try {
    // Clearing first makes fields the handler does not set read as null instead of keeping bytes
    // from an earlier calculation.
    ClearCalcFields(buffer);
    Fire(OnCalcFields, this);
  } catch (...) {
    calc_buffer_ = saved_buffer;
    RestoreState(saved_state);
    throw;
  }
  calc_buffer_ = saved_buffer;
  RestoreState(saved_state);
}

// Recalculates the active record only in an edit state and only when auto_calc_fields_ is set.
void TDataSet::UpdateCalcFields() {
  if (IsEditState(state_) && auto_calc_fields_) GetCalcFields(ActiveBuffer());
}

void TDataSet::SetFieldModified(TField* field) {
  field->modified_ = true;
}

// Only resets every field's modified flag.
void TDataSet::FreeFieldBuffers() {
  for (TField* field : fields_) field->modified_ = false;
}

// Gives the buffer fields read and write in each state. Browse and the editing states use the
// active record, and browse gives none when the dataset is empty. Calculation uses the record
// being calculated, and every other state gives none.
TRecordBuffer TDataSet::StateRecordBuffer() const {
  switch (state_) {
    case dsBrowse:
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsNewValue:
      return ActiveBuffer();
    case dsCalcFields:
    case dsInternalCalc:
      return calc_buffer_;
    default:
      return nullptr;
  }
}

// Reads the native value into scratch space and converts it into value form in buffer. Values of
// up to 32 bytes use the aligned stack array; a larger DataSize allocates exactly that many bytes.
// A null value returns false and leaves buffer untouched.
bool TDataSet::GetConvertedFieldData(TField* field, void* buffer) {
  // A date or time is a few bytes: it passes through the stack, not the heap.
  alignas(std::max_align_t) uint8_t local[32]{};
  std::vector<uint8_t> long_value;
  uint8_t* temp = local;
  if (static_cast<size_t>(field->DataSize()) > sizeof local) {
    long_value.resize(static_cast<size_t>(field->DataSize()));
    temp = long_value.data();
  }
  if (!GetFieldData(field, temp)) return false;
  DataConvert(field, temp, buffer, false);
  return true;
}

// Native values and null go straight to SetFieldData. A value-form value is first converted into a
// DataSize buffer of native form.
void TDataSet::SetFieldDataAs(TField* field, const void* buffer, bool native) {
  if (native || buffer == nullptr) return SetFieldData(field, buffer);
  std::vector<uint8_t> temp(field->DataSize());
  DataConvert(field, buffer, temp.data(), true);
  SetFieldData(field, temp.data());
}

// to_native picks the direction. Dates are stored as an int32 day number, times as int32
// milliseconds of the day, and date-times as a double count of milliseconds. Wide strings are
// stored as up to Size char16_t plus a terminator, and other types are copied as DataSize bytes.
void TDataSet::DataConvert(TField* field, const void* source, void* dest, bool to_native) {
  switch (field->DataType()) {
    case ftDate: {
      if (to_native) {
        int32_t day = 0, msec = 0;
        SplitDateTime(*static_cast<const TDateTime*>(source), day, msec);
        std::memcpy(dest, &day, sizeof day);
      } else {
        int32_t day = 0;
        std::memcpy(&day, source, sizeof day);
        *static_cast<TDateTime*>(dest) = JoinDateTime(day, 0);
      }
      break;
    }
    case ftTime: {
      if (to_native) {
        int32_t day = 0, msec = 0;
        SplitDateTime(*static_cast<const TDateTime*>(source), day, msec);
        std::memcpy(dest, &msec, sizeof msec);
      } else {
        int32_t msec = 0;
        // Milliseconds over kMSecsPerDay give a day fraction with no whole day.
        std::memcpy(&msec, source, sizeof msec);
        *static_cast<TDateTime*>(dest) = static_cast<double>(msec) / kMSecsPerDay;
      }
      break;
    }
    case ftDateTime: {
      if (to_native) {
        int32_t day = 0, msec = 0;
        SplitDateTime(*static_cast<const TDateTime*>(source), day, msec);
        // Day 2 at 1000 ms is stored as 2 * kMSecsPerDay + 1000.
        const double milliseconds = static_cast<double>(day) * kMSecsPerDay + msec;
        std::memcpy(dest, &milliseconds, sizeof milliseconds);
      } else {
        double milliseconds = 0;
        std::memcpy(&milliseconds, source, sizeof milliseconds);
        // floor splits the total back into whole days and the remainder: 2 * kMSecsPerDay + 1000
        // gives day 2 and 1000 milliseconds.
        const double day = std::floor(milliseconds / kMSecsPerDay);
        *static_cast<TDateTime*>(dest) =
            JoinDateTime(static_cast<int32_t>(day), static_cast<int32_t>(milliseconds - day * kMSecsPerDay));
      }
      break;
    }
    case ftWideString: {
      if (to_native) {
        const auto& text = *static_cast<const std::u16string*>(source);
        // Text longer than Size characters is cut at Size, and the terminator is written after it,
        // so dest needs room for Size + 1 char16_t.
        size_t length = std::min(text.size(), static_cast<size_t>(field->Size()));
        // Never keep half of a surrogate pair.
        if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 && text[length - 1] < 0xDC00)
          --length;
        auto* chars = static_cast<char16_t*>(dest);
        std::copy_n(text.begin(), length, chars);
        chars[length] = u'\0';
      } else {
        const auto* chars = static_cast<const char16_t*>(source);
        size_t length = 0;
        while (length < static_cast<size_t>(field->Size()) && chars[length] != u'\0') ++length;
        static_cast<std::u16string*>(dest)->assign(chars, length);
      }
      break;
    }
    default:
      std::memcpy(dest, source, field->DataSize());
      break;
  }
}
