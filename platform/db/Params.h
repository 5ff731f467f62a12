#pragma once
// Named parameters of an SQL text: values that a query hands to the statement.
// A parameter that was never given a value has no data type and acts as NULL.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/FieldType.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Variant.h"

class TField;
class TParams;

enum TParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TPersistent {
 public:
  explicit TParam(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  TFieldType DataType() const { return data_type_; }
  void SetDataType(TFieldType type) {
    if (type != data_type_) ValueChanged();
    data_type_ = type;
  }
  TParamType ParamType() const { return param_type_; }
  void SetParamType(TParamType type) { param_type_ = type; }
  // Set by every assignment of a value; a query fills unbound parameters from
  // its master.
  bool Bound() const { return bound_; }
  void SetBound(bool bound) { bound_ = bound; }
  bool IsNull() const { return value_.IsEmptyOrNull(); }

  const Variant& Value() const { return value_; }
  // A number no other parameter had or will have, renewed whenever the type or
  // the value may have changed: while it stands, the parameter holds the same
  // type and the same value bit for bit. A setter given the type and value the
  // parameter holds leaves it, so a program setting every value before every
  // run renews only the stamps of the values it changed.
  uint64_t ValueStamp() const { return value_stamp_; }
  // Takes the data type from the value when the parameter has none yet.
  void SetValue(const Variant& value);
  // The setters give the parameter their data type and make it bound.
  void SetAsString(const std::string& value) { SetText(ftString, value); }
  void SetAsWideString(const std::u16string& value) { Set(ftWideString, Variant(value)); }
  void SetAsSmallInt(int16_t value) { SetNumber(ftSmallint, Variant::varSmallint, int64_t{value}); }
  void SetAsWord(uint16_t value) { SetNumber(ftWord, Variant::varWord, int64_t{value}); }
  void SetAsInteger(int32_t value) { SetNumber(ftInteger, Variant::varInteger, int64_t{value}); }
  void SetAsLargeInt(int64_t value) { SetNumber(ftLargeint, Variant::varInt64, value); }
  void SetAsFloat(double value) { SetNumber(ftFloat, Variant::varDouble, value); }
  void SetAsCurrency(double value) { SetNumber(ftCurrency, Variant::varCurrency, value); }
  void SetAsBCD(double value) { SetNumber(ftBCD, Variant::varCurrency, value); }
  void SetAsBoolean(bool value) { Set(ftBoolean, Variant(value)); }
  void SetAsDate(TDateTime value) { SetNumber(ftDate, Variant::varDate, value); }
  void SetAsTime(TDateTime value) { SetNumber(ftTime, Variant::varDate, value); }
  void SetAsDateTime(TDateTime value) { SetNumber(ftDateTime, Variant::varDate, value); }
  // BLOB content as a byte string.
  void SetAsBlob(const std::string& bytes) { SetText(ftBlob, bytes); }
  void SetAsMemo(const std::string& text) { SetText(ftMemo, text); }

  // Null reads as "", 0, false.
  std::string AsString() const;
  int32_t AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
  int64_t AsLargeInt() const { return IsNull() ? 0 : value_.AsInt64(); }
  double AsFloat() const { return IsNull() ? 0 : value_.AsDouble(); }
  bool AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }
  TDateTime AsDateTime() const { return IsNull() ? 0 : value_.AsDateTime(); }

  // The value becomes null; type and binding stay.
  void Clear() {
    value_ = Variant::Null();
    ValueChanged();
  }
  // Type and value of a field (null when the field is null); bound.
  void AssignField(const TField* field);
  // From a parameter: name, types, value, binding. From a field: AssignField.
  void Assign(const TPersistent* source) override;

 private:
  friend class TParams;

  void Set(TFieldType type, Variant value);
  // Set for a number held as `Number` in a value of type `var_type`, compared
  // bit for bit with the number held, without a Variant of its own.
  template <typename Number>
  void SetNumber(TFieldType type, uint16_t var_type, Number value);
  // Set for a text: written into the string the value holds.
  void SetText(TFieldType type, std::string_view text);
  static uint64_t NewValueStamp();
  void ValueChanged() { value_stamp_ = NewValueStamp(); }

  // The list that holds the parameter, told of every change of its name.
  TParams* owner_ = nullptr;
  std::string name_;
  TFieldType data_type_ = ftUnknown;
  TParamType param_type_ = ptUnknown;
  bool bound_ = false;
  Variant value_ = Variant::Null();
  uint64_t value_stamp_ = NewValueStamp();
};

class TParams : public TPersistent {
 public:
  TParams() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  TParam* operator[](int index) const { return items_.at(index).get(); }
  TParam* CreateParam(TFieldType type, const std::string& name, TParamType param_type = ptUnknown);
  void Delete(int index);
  void Clear();
  // The first parameter of that name, ignoring case; null when none.
  TParam* FindParam(std::string_view name) const {
    if (TParam* next = NextIfNamed(name)) return next;
    return SearchParam(name);
  }
  // Raises "Parameter '%s' not found".
  TParam* ParamByName(std::string_view name) const {
    TParam* param = FindParam(name);
    if (param == nullptr) RaiseNotFound(name);
    return param;
  }
  // Copies the value (with type and binding) of each parameter of `source` into
  // the parameter of the same name here, if any.
  void AssignValues(const TParams& source);
  // Copies every parameter of `source`.
  void Assign(const TPersistent* source) override;

  // The names of the ":name" markers in `sql`, one per distinct name (ignoring
  // case) in the order of first use, found exactly where the engine's SQL lexer
  // binds them: never inside quoted strings, bracketed or back-quoted names, or
  // comments. With `create`, a parameter is added for every name not yet here.
  std::vector<std::string> ParseSQL(std::string_view sql, bool create);
  // Adds an input parameter of unknown type for every name not yet here.
  void AddMissing(const std::vector<std::string>& names);

  // A number no other list of the process had or will have, renewed at every
  // change of the list or of a name: while it stands, the list holds the
  // same names in the same order.
  uint64_t NamesStamp() const { return names_stamp_; }

 private:
  friend class TParam;

  // Whether two parameters have the same name ignoring case; known until
  // the list or one of its names changes.
  enum class NameRepeats : uint8_t { kUnknown, kNone, kSome };
  static uint64_t NewNamesStamp();
  bool NamesRepeat() const;
  void NamesChanged();
  // The parameter after the one found last, when it has that very name and
  // no name repeats: it is then the one match. Inline, so that a program
  // setting the parameters in the order of its text finds each without a call.
  TParam* NextIfNamed(std::string_view name) const {
    if (search_from_ >= items_.size() || name_repeats_ != NameRepeats::kNone) return nullptr;
    TParam* next = items_[search_from_].get();
    if (!SameBytes(next->Name(), name)) return nullptr;
    ++search_from_;
    return next;
  }
  TParam* SearchParam(std::string_view name) const;
  [[noreturn]] static void RaiseNotFound(std::string_view name);

  std::vector<std::unique_ptr<TParam>> items_;
  uint64_t names_stamp_ = NewNamesStamp();
  mutable NameRepeats name_repeats_ = NameRepeats::kUnknown;
  // Names are mostly asked for in the order of the list: while no name
  // repeats, a search starts after the parameter found last.
  mutable size_t search_from_ = 0;
};
