/*
 * Keeps an ordered list of owned parameters, each with process-unique stamps. Every access that
 * hands out a mutable reference first takes a fresh stamp from NewProcessStamp, so a reader
 * comparing stamps later sees any change made through that reference. Name look-ups are a linear,
 * case-insensitive scan.
 */
#include "engine/foundation/lexer/SQLParams.h"

#include "platform/rtl/Stamp.h"
#include "platform/rtl/TextCase.h"

TVTRSQLParams::TVTRSQLParams() : names_stamp_(NewProcessStamp()) {}

TVTRSQLParam& TVTRSQLParams::Items(int32_t index) {
  Item& entry = items_.at(index);
  // A mutable access to the whole parameter may also rename it, so the item's stamp, its name
  // stamp and the list's names stamp all move together.
  entry.stamp = entry.name_stamp = names_stamp_ = NewProcessStamp();
  return *entry.item;
}

TVTRVariant& TVTRSQLParams::Value(int32_t index) {
  Item& entry = items_.at(index);
  entry.stamp = NewProcessStamp();
  return *entry.item;
}

void TVTRSQLParams::Clear() {
  items_.clear();
  names_stamp_ = NewProcessStamp();
}

TVTRSQLParam& TVTRSQLParams::AddParam() {
  const uint64_t stamp = names_stamp_ = NewProcessStamp();
  return *items_.emplace_back(Item{.item = std::make_unique<TVTRSQLParam>(), .stamp = stamp, .name_stamp = stamp})
              .item;
}

const TVTRSQLParam* TVTRSQLParams::FindParam(std::string_view name) const {
  const int32_t index = IndexOfParam(name);
  return index < 0 ? nullptr : items_[index].item.get();
}

int32_t TVTRSQLParams::IndexOfParam(std::string_view name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameText(items_[i].item->Name(), name)) return i;
  return -1;
}
