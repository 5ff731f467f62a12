/*
 * Parameters that hold a typed value with a binding flag and a stamp, and the list that owns them
 * and finds them by name. Typed setters compare the new type and value bit for bit with those
 * held, and renew the value stamp only on a change. SetValue, Clear, AssignField and Assign from a
 * parameter or field always renew it, and the value setters mark the parameter bound. The list
 * renews its names stamp, and forgets whether names repeat, whenever a parameter is added, deleted
 * or renamed. While no name repeats, its lookups resume after the last match.
 */
#include "platform/db/Params.h"

#include <bit>
#include <cstring>

#include "platform/db/DBConsts.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stamp.h"
#include "platform/rtl/TextCase.h"

namespace {

// Gives the data type for a parameter that has none. For example, a long word maps to ftLargeint,
// a byte array to ftBlob, and any unlisted kind to ftUnknown.
TFieldType TypeOfVariant(const Variant& value) {
  switch (value.VarType()) {
    case Variant::varSmallint:
    case Variant::varShortInt:
    case Variant::varByte:
      return ftSmallint;
    case Variant::varWord:
      return ftWord;
    case Variant::varInteger:
      return ftInteger;
    case Variant::varLongWord:
    case Variant::varInt64:
      return ftLargeint;
    case Variant::varSingle:
    case Variant::varDouble:
      return ftFloat;
    case Variant::varCurrency:
      return ftCurrency;
    case Variant::varDate:
      return ftDateTime;
    case Variant::varBoolean:
      return ftBoolean;
    case Variant::varOleStr:
      return ftWideString;
    case Variant::varString:
      return ftString;
    case Variant::varArray | Variant::varByte:
      return ftBlob;
    default:
      return ftUnknown;
  }
}

// Whether two values are the same in every bit: a number that compares
// equal yet is another value (0 and -0) counts as changed, as do arrays.
bool SameBits(const Variant& a, const Variant& b) {
  if (a.VarType() != b.VarType()) return false;
  switch (a.VarType()) {
    case Variant::varEmpty:
    case Variant::varNull:
    case Variant::varString:
    case Variant::varOleStr:
    case Variant::varBoolean:
      return a == b;
    case Variant::varSingle:
    case Variant::varDouble:
    case Variant::varCurrency:
    case Variant::varDate:
      // The bits of the double are compared, so two NaNs with identical bits count as the same
      // value.
      return std::bit_cast<uint64_t>(a.AsDouble()) == std::bit_cast<uint64_t>(b.AsDouble());
    case Variant::varSmallint:
    case Variant::varInteger:
    case Variant::varShortInt:
    case Variant::varByte:
    case Variant::varWord:
    case Variant::varLongWord:
    case Variant::varInt64:
      return a.AsInt64() == b.AsInt64();
    default:
      return false;
  }
}

}  // namespace

void TParam::Set(TFieldType type, Variant value) {
  // The value is moved in and the stamp renewed only when the type or the bits differ. The
  // parameter becomes bound either way.
  if (type != data_type_ || !SameBits(value, value_)) {
    data_type_ = type;
    value_ = std::move(value);
    ValueChanged();
  }
  bound_ = true;
}

template <typename Number>
void TParam::SetNumber(TFieldType type, uint16_t var_type, Number value) {
  // held is null when the value holds another kind, such as an int64 where a double is being set,
  // and that counts as a change. memcmp also tells 0.0 apart from -0.0.
  const Number* held = value_.VarType() == var_type ? value_.NumberValue<Number>() : nullptr;
  if (type != data_type_ || held == nullptr || std::memcmp(held, &value, sizeof value) != 0) {
    data_type_ = type;
    value_.SetNumber(var_type, value);
    ValueChanged();
  }
  bound_ = true;
}

// The template is defined only in this file, so each Number that the header's setters pass is
// instantiated here. Integers are widened to int64_t before the call.
template void TParam::SetNumber(TFieldType, uint16_t, int64_t);
template void TParam::SetNumber(TFieldType, uint16_t, double);

void TParam::SetText(TFieldType type, std::string_view text) {
  // held is null when the value is not a string. Otherwise, equal bytes leave both the value and
  // the stamp as they are.
  const std::string* held = value_.StringValue();
  if (type != data_type_ || held == nullptr || !SameBytes(*held, text)) {
    data_type_ = type;
    value_.SetString(text);
    ValueChanged();
  }
  bound_ = true;
}

uint64_t TParam::NewValueStamp() { return NewProcessStamp(); }

void TParam::SetName(std::string name) {
  name_ = std::move(name);
  if (owner_ != nullptr) owner_->NamesChanged();
}

// The stamp is renewed even for an unchanged value. A parameter already typed ftInteger keeps that
// type when given a double.
void TParam::SetValue(const Variant& value) {
  if (data_type_ == ftUnknown) data_type_ = TypeOfVariant(value);
  value_ = value.IsEmpty() ? Variant::Null() : value;
  ValueChanged();
  bound_ = true;
}

std::string TParam::AsString() const {
  if (IsNull()) return {};
  // Booleans read as "True" or "False" here, whatever text conversion Variant itself would give.
  if (value_.VarType() == Variant::varBoolean) return value_.AsBoolean() ? "True" : "False";
  return value_.AsString();
}

void TParam::AssignField(const TField* field) {
  data_type_ = field->DataType();
  value_ = field->Value();
  ValueChanged();
  bound_ = true;
}

void TParam::Assign(const TPersistent* source) {
  // SetName runs first so that the owning list renews its names stamp. The owner itself is not
  // copied.
  if (const auto* param = dynamic_cast<const TParam*>(source)) {
    SetName(param->name_);
    data_type_ = param->data_type_;
    param_type_ = param->param_type_;
    bound_ = param->bound_;
    value_ = param->value_;
    ValueChanged();
  } else if (const auto* field = dynamic_cast<const TField*>(source)) {
    AssignField(field);
  } else {
    TPersistent::Assign(source);
  }
}

uint64_t TParams::NewNamesStamp() { return NewProcessStamp(); }

void TParams::NamesChanged() {
  name_repeats_ = NameRepeats::kUnknown;
  names_stamp_ = NewNamesStamp();
}

TParam* TParams::CreateParam(TFieldType type, const std::string& name, TParamType param_type) {
  items_.push_back(std::make_unique<TParam>(name));
  TParam* param = items_.back().get();
  // owner_ is set before anything else so the list is told of later renames. A type other than
  // ftUnknown renews the new parameter's stamp through SetDataType.
  param->owner_ = this;
  NamesChanged();
  param->SetDataType(type);
  param->SetParamType(param_type);
  return param;
}

void TParams::Delete(int index) {
  items_.erase(items_.begin() + index);
  NamesChanged();
}

void TParams::Clear() {
  items_.clear();
  NamesChanged();
}

bool TParams::NamesRepeat() const {
  if (name_repeats_ == NameRepeats::kUnknown) {
    name_repeats_ = NameRepeats::kNone;
    // Every pair is compared once, at O(n^2) cost, and the outer loop stops after the first repeat
    // is found.
    for (size_t i = 0; i < items_.size() && name_repeats_ == NameRepeats::kNone; ++i)
      for (size_t j = i + 1; j < items_.size(); ++j)
        if (SameText(items_[i]->Name(), items_[j]->Name())) name_repeats_ = NameRepeats::kSome;
  }
  return name_repeats_ == NameRepeats::kSome;
}

TParam* TParams::SearchParam(std::string_view name) const {
  // With no repeated name the one match is the first wherever the search
  // starts; with repeats it must start at the first parameter.
  const size_t count = items_.size();
  // The cached kNone is checked first, so NamesRepeat runs only when the state is unknown. A
  // cursor left past the end by Delete or Clear restarts at 0.
  const bool from_last = search_from_ < count && (name_repeats_ == NameRepeats::kNone || !NamesRepeat());
  const size_t start = from_last ? search_from_ : 0;
  // The index wraps, so each parameter is looked at once: with 3 parameters and a start of 2, the
  // order is 2, 0, 1.
  for (size_t n = 0, i = start; n < count; ++n, i = i + 1 == count ? 0 : i + 1) {
    const std::string& candidate = items_[i]->Name();
    // Names of another length differ in any letter case; a name is mostly
    // asked for as it is written, so the exact comparison goes first.
    if (candidate.size() == name.size() && (candidate == name || SameText(candidate, name))) {
      search_from_ = i + 1;
      return items_[i].get();
    }
  }
  return nullptr;
}

void TParams::RaiseNotFound(std::string_view name) {
  DatabaseError(Format(SParameterNotFound, name));
}

void TParams::AssignValues(const TParams& source) {
  for (const auto& from : source.items_) {
    // Assign copies the name as well, so the target takes the source's letter case.
    if (TParam* to = FindParam(from->Name())) to->Assign(from.get());
  }
}

void TParams::Assign(const TPersistent* source) {
  const auto* params = dynamic_cast<const TParams*>(source);
  if (params == nullptr) return TPersistent::Assign(source);
  // Without this check, assigning a list to itself would clear the parameters before copying them.
  if (params == this) return;
  Clear();
  // Each copy starts untyped and takes its type, kind, binding and value from Assign.
  for (const auto& from : params->items_) CreateParam(ftUnknown, from->Name())->Assign(from.get());
}
