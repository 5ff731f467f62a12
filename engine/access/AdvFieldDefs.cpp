/*
 * Keeps an owned list of field definitions, searched by name ignoring case. Clear moves the items
 * to a spare list, and AddFieldDef reuses them before allocating, resetting each reused item by
 * destroying and reconstructing it in place.
 */
#include "engine/access/AdvFieldDefs.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/VTRExcept.h"
#include "platform/rtl/TextCase.h"

void TVTRAdvFieldDefs::Assign(const TVTRAdvFieldDefs& source) {
  std::vector<std::unique_ptr<TVTRAdvFieldDef>> copies;
  for (const auto& item : source.items_) copies.push_back(std::make_unique<TVTRAdvFieldDef>(*item));
  // The copies are built before items_ is replaced, so a copy that raises leaves the list as it
  // was; the old items are freed, not kept as spares.
  items_ = std::move(copies);
}

TVTRAdvFieldDef& TVTRAdvFieldDefs::AddFieldDef() {
  if (spare_items_.empty()) return *items_.emplace_back(std::make_unique<TVTRAdvFieldDef>());
  TVTRAdvFieldDef& item = *items_.emplace_back(std::move(spare_items_.back()));
  spare_items_.pop_back();
  // A new item in place: its construction raises nothing.
  std::destroy_at(&item);
  return *std::construct_at(&item);
}

void TVTRAdvFieldDefs::Clear() {
  for (std::unique_ptr<TVTRAdvFieldDef>& item : items_) spare_items_.push_back(std::move(item));
  items_.clear();
}

void TVTRAdvFieldDefs::Delete(std::string_view name) {
  const auto found = std::ranges::find_if(items_, [name](const auto& item) { return SameText(item->Name, name); });
  if (found == items_.end()) throw EVTRException::CreateFmt(30349, "Field '%s' not found", name);
  // Erasing frees the item; only Clear keeps items for reuse.
  items_.erase(found);
}

TVTRAdvFieldDef* TVTRAdvFieldDefs::Find(std::string_view name) const {
  const auto found = std::ranges::find_if(items_, [name](const auto& item) { return SameText(item->Name, name); });
  return found == items_.end() ? nullptr : found->get();
}
