#pragma once
// TVTRAOQueryPart: the outer input of a condition tested on one node of a
// query, while the query's conditions go down its tree.
//
// A condition goes to the lowest node that holds its names, and a name that
// node lacks may be a correlated one: the outer input's, or the outer
// cursor's (the row an UPDATE's SET is computed for). But a name that another
// node of the same query holds is that node's, whatever the outer row holds:
// the condition waits for the node above both. So the names a node lacks
// are looked up here: the query's own hide the outer input's and the outer
// cursor's. A subquery's condition tested on the node sees the node's names
// first, then the same hiding, and no further outer input.
//
// Only lookups: nothing binds to this node (a lookup that would bind or
// show a column finds nothing). It lives while the conditions go down.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/sql/operators/AO.h"

class TVTRAOQueryPart final : public TVTRAO {
 public:
  // The outer input of the conditions of the query whose tree is `query`,
  // `outer` around it (may be nil). Both must outlive this one.
  TVTRAOQueryPart(TVTRAO& query, TVTRAO* outer);
  // The outer input of a subquery tested on `node`, a node of the query
  // whose outer input is `part`. Both must outlive this one.
  TVTRAOQueryPart(TVTRAO& node, const TVTRAOQueryPart& part);

  // The subquery's node's names; else none of the query's; else the outer
  // input's.
  int32_t FindFields(std::string_view name, std::string_view qualifier, bool keep_hidden,
                     std::vector<int32_t>* columns, bool unhide) override;
  // Whether `outer`, the outer input a condition is tested with, holds the
  // name in a query around the condition, so that no outer cursor does.
  static bool Hides(TVTRAO* outer, std::string_view name, std::string_view qualifier);

 private:
  // The name is the subquery's node's, the query's or a query's around.
  bool Holds(std::string_view name, std::string_view qualifier) const;

  TVTRAO* node_ = nullptr;                      // the subquery's node: its names are found
  TVTRAO* query_ = nullptr;                     // the query's tree: its names are hidden
  TVTRAO* outer_ = nullptr;                     // the outer input: its names are found
  const TVTRAOQueryPart* enclosing_ = nullptr;  // the part around: its names are hidden
};
