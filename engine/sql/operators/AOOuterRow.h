#pragma once
// TVTRAOOuterRow: the columns of the outer row a correlated subquery reads.
//
// A correlated subquery runs while its outer node walks its input rows, and
// by then the node's inputs have written their results: a materialised input
// no longer knows which table its columns came from, and keeps only the
// columns something read when it was written. So the names the subquery
// takes from outside are resolved once, when the subquery is bound to the
// outer node and before the node's inputs run: each is looked up in the
// outer node and the column found is shown there, so that the inputs keep
// it. Every run of the subquery then finds the names here, each reading the
// outer node's column, that is the input row the node stands on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sql/operators/AO.h"

class TVTRAOOuterRow final : public TVTRAO {
 public:
  // The outer node must outlive this one.
  explicit TVTRAOOuterRow(TVTRAO& outer);

  // While resolving, a name asked for the first time is looked up in the
  // outer node; found exactly once, it becomes a column of this node and
  // the outer column is shown. Afterwards only the names met while
  // resolving are found. "*" finds nothing.
  int32_t FindFields(std::string_view name, std::string_view qualifier, bool keep_hidden,
                     std::vector<int32_t>* columns, bool unhide) override;
  // No name is looked up in the outer node from here on.
  void EndResolving() { resolving_ = false; }

 private:
  struct TResolvedName {
    std::string qualifier, name;
    int32_t matches = 0;  // in the outer node
    int32_t column = -1;  // of this node, when it matched once
  };

  const TResolvedName* Find(std::string_view name, std::string_view qualifier) const;
  const TResolvedName& Resolve(std::string_view name, std::string_view qualifier);

  TVTRAO& outer_;
  std::vector<TResolvedName> names_;
  bool resolving_ = true;
};
