#include "engine/foundation/lexer/SQLParams.h"

#include "platform/rtl/TextCase.h"

TVTRSQLParam& TVTRSQLParams::AddParam() {
  return *items_.emplace_back(std::make_unique<TVTRSQLParam>());
}

const TVTRSQLParam* TVTRSQLParams::FindParam(std::string_view name) const {
  const int32_t index = IndexOfParam(name);
  return index < 0 ? nullptr : items_[index].get();
}

int32_t TVTRSQLParams::IndexOfParam(std::string_view name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameText(items_[i]->Name(), name)) return i;
  return -1;
}
