/*
 * Looks up a condition's names while the conditions go down the tree. A name is answered by the
 * subquery's node first; it is masked when the query's tree, or a part around it, holds the name;
 * otherwise it goes to the outer input.
 */
#include "engine/sql/operators/AOQueryPart.h"

#include "engine/access/Table.h"

namespace {

bool Finds(TVTRAO* ao, std::string_view name, std::string_view qualifier) {
  return ao && ao->FindFields(name, qualifier, true, nullptr, false) > 0;
}

}  // namespace

TVTRAOQueryPart::TVTRAOQueryPart(TVTRAO& query, TVTRAO* outer)
    : TVTRAO(nullptr, "", ""),
      query_(&query),
      outer_(outer),
      enclosing_(dynamic_cast<const TVTRAOQueryPart*>(outer)) {}

TVTRAOQueryPart::TVTRAOQueryPart(TVTRAO& node, const TVTRAOQueryPart& part)
    : TVTRAO(nullptr, "", ""), node_(&node), enclosing_(&part) {}

int32_t TVTRAOQueryPart::FindFields(std::string_view name, std::string_view qualifier, bool keep_hidden,
                                    std::vector<int32_t>* columns, bool unhide) {
  if (columns || unhide) return 0;
  if (node_) {
    const int32_t found = node_->FindFields(name, qualifier, keep_hidden, nullptr, false);
    if (found > 0) return found;
  }
  // Only this query's tree masks a name here; the parts around mask it only through Hides and
  // Holds.
  if (Finds(query_, name, qualifier)) return 0;
  return outer_ ? outer_->FindFields(name, qualifier, keep_hidden, nullptr, false) : 0;
}

bool TVTRAOQueryPart::Hides(TVTRAO* outer, std::string_view name, std::string_view qualifier) {
  const auto* part = dynamic_cast<const TVTRAOQueryPart*>(outer);
  return part && part->Holds(name, qualifier);
}

bool TVTRAOQueryPart::Holds(std::string_view name, std::string_view qualifier) const {
  return Finds(node_, name, qualifier) || Finds(query_, name, qualifier) ||
         (enclosing_ && enclosing_->Holds(name, qualifier));
}
