#pragma once
// The parameter list that a query fills and the lexer reads: an owned,
// ordered list of named values.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/foundation/VTRVariant.h"

class TVTRSQLParams {
 public:
  TVTRSQLParams();
  TVTRSQLParams(const TVTRSQLParams&) = delete;
  TVTRSQLParams& operator=(const TVTRSQLParams&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Requires 0 <= index < Count(). The parameter may be changed through the
  // reference until the list is next read: the access renews its stamp.
  TVTRSQLParam& Items(int32_t index);
  const TVTRSQLParam& Items(int32_t index) const { return *items_.at(index).item; }
  // The value alone, which may be changed through the reference until the
  // list is next read: the access renews the parameter's stamp, not its name's.
  TVTRVariant& Value(int32_t index);
  // A number no other parameter of the process had or will have, renewed at
  // every access that may change the parameter (Items, Value, AddParam): while
  // it stays, so do the parameter's name and value.
  uint64_t Stamp(int32_t index) const { return items_.at(index).stamp; }
  // Such a number renewed only at the accesses that may change the name
  // (Items, AddParam): while it stays, so does the name.
  uint64_t NameStamp(int32_t index) const { return items_.at(index).name_stamp; }
  // Such a number for the whole list, renewed with every name stamp and by
  // Clear: while it stays, the list holds the same names in the same order.
  uint64_t NamesStamp() const { return names_stamp_; }
  // Appends an untyped NULL parameter; the caller sets its name and value.
  TVTRSQLParam& AddParam();
  void Clear();
  // The first parameter of that name, compared without regard to letter case; null if none.
  const TVTRSQLParam* FindParam(std::string_view name) const;
  // The index of FindParam's parameter; -1 if none.
  int32_t IndexOfParam(std::string_view name) const;

 private:
  struct Item {
    std::unique_ptr<TVTRSQLParam> item;
    uint64_t stamp;
    uint64_t name_stamp;
  };
  std::vector<Item> items_;
  uint64_t names_stamp_;
};
