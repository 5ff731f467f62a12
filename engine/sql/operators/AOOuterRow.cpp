/*
 * Resolves each name a correlated subquery reads from outside against the outer node once, and
 * caches it with its match count. A name matched exactly once also becomes a column of this node
 * that reads the outer node's column. FindFields answers from the cache first, and resolves new
 * names only until EndResolving is called.
 */
#include "engine/sql/operators/AOOuterRow.h"

#include "engine/access/Table.h"
#include "platform/rtl/TextCase.h"

TVTRAOOuterRow::TVTRAOOuterRow(TVTRAO& outer) : TVTRAO(nullptr, "", ""), outer_(outer) {}

int32_t TVTRAOOuterRow::FindFields(std::string_view name, std::string_view qualifier, bool,
                                   std::vector<int32_t>* columns, bool) {
  if (name == "*") return 0;
  const TResolvedName* resolved = Find(name, qualifier);
  if (resolved == nullptr) {
    // After EndResolving, a name not met before reports zero matches and adds no column.
    if (!resolving_) return 0;
    resolved = &Resolve(name, qualifier);
  }
  if (resolved->column >= 0 && columns) columns->push_back(resolved->column);
  return resolved->matches;
}

const TVTRAOOuterRow::TResolvedName* TVTRAOOuterRow::Find(std::string_view name,
                                                          std::string_view qualifier) const {
  for (const TResolvedName& resolved : names_)
    if (SameText(resolved.name, name) && SameText(resolved.qualifier, qualifier)) return &resolved;
  return nullptr;
}

const TVTRAOOuterRow::TResolvedName& TVTRAOOuterRow::Resolve(std::string_view name,
                                                             std::string_view qualifier) {
  TResolvedName& resolved = names_.emplace_back();
  resolved.qualifier = qualifier;
  resolved.name = name;
  std::vector<int32_t> found;
  resolved.matches = outer_.FindFields(name, qualifier, true, &found, false);
  // A name matching zero or several times is cached too, with column left at -1, so asking again
  // returns the same count without another outer lookup.
  if (resolved.matches != 1) return resolved;
  // Shown, so that the outer node's inputs keep the column in their results.
  outer_.FindFields(name, qualifier, false, nullptr, true);
  const TVTRFieldLink& source = outer_.Column(found.front());
  TVTRFieldLink& column = Columns.emplace_back();
  column.Name = source.Name;
  column.CopyShape(source);
  column.SourceNode = &outer_;
  column.SourceFieldNo = found.front();
  resolved.column = ColumnCount() - 1;
  return resolved;
}
