#pragma once
// TVTRSQLSelect: one SELECT (the set operations around it are the query
// expression's, SQLUnion.h) and the operator tree it builds: table nodes for
// the FROM items, joins for JOIN clauses and comma lists, a projection where
// expressions are computed, the select list with DISTINCT, ORDER BY, and the
// conditions pushed down to the lowest nodes that can test them.
//
// The parts: SQLSelect.cpp (the grammar of SELECT), TableReference.cpp (FROM
// items and joins), SelectBuild.cpp (BuildAO).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sql/query/CursorCommand.h"
#include "engine/sql/query/TableReference.h"

class TVTRSQLSelect : public TVTRSQLCursorCommand {
 public:
  explicit TVTRSQLSelect(TVTRLexer& lexer);
  // Frees the select-list expressions no node has taken over.
  ~TVTRSQLSelect() override;

  // SELECT [ALL | DISTINCT] [TOP n [, first]] list [INTO ...] FROM refs
  // [WHERE c] [GROUP BY fields] [HAVING c] [ORDER BY items], from the
  // current SELECT on; the lexer is left on the token after it.
  void Parse() override;
  bool ConditionsApplied() const override;
  // The tree in its ordered steps: FROM items and joins, projection, WHERE
  // pushed down, [a projection that sorts what a filtered table leaves],
  // [grouping], [TOP], the select list, HAVING, ORDER BY, the
  // conditions left over (30144), and a projection over a lone table unless
  // a live result is asked for. HAVING without grouping raises 20244
  // instead of being ignored.
  TVTRAOPtr BuildAO(const TVTRQueryContext& query, bool request_live, TVTRAO* outer_ao,
                    TVTRCursor* outer_cursor, bool allow_unapplied) override;

  bool Distinct = false;
  int32_t TopCount = -1;
  int32_t TopFirstRow = -1;
  bool SelectAll = false;
  // An expression item owns its expression until the select list is applied.
  std::vector<TVTRSelectListItem> Items;
  std::vector<std::unique_ptr<TVTRTableReference>> TableRefs;
  std::unique_ptr<TVTRSQLExpression> Where;
  TVTRFields GroupBy;
  std::unique_ptr<TVTRSQLExpression> Having;
  bool SubqueryConditionsLeft = false;

 private:
  void ParseSelectList();
  void ParseSelectItem();
  void ParseInto();
  void ParseFrom();
  // A condition from the current token on, select-list aliases resolved
  // unless the list is "*".
  std::unique_ptr<TVTRSQLExpression> ParseCondition();

  // ---- FROM items (TableReference.cpp).
  std::unique_ptr<TVTRTableReference> ParseTableReference();
  std::unique_ptr<TVTRTableReference> ParseTableItem();
  std::unique_ptr<TVTRTableReference> ParseParenthesizedReference();
  // Whether the current token starts a join; reads its words into `join`.
  bool ParseJoinWords(TVTRTableReference& join);
  void ParseJoinCondition(TVTRTableReference& join);

  // ---- Building (SelectBuild.cpp).
  TVTRAOPtr BuildFrom(const TVTRQueryContext& query, TVTRAO* outer_ao, TVTRCursor* outer_cursor,
                      bool allow_unapplied);
  // A FROM item; 30144 when a condition of its joins found no node.
  TVTRAOPtr BuildItem(TVTRTableReference& item, const TVTRQueryContext& query, TVTRAO* outer_ao,
                      TVTRCursor* outer_cursor, bool allow_unapplied);
  TVTRAOPtr BuildReference(TVTRTableReference& reference, const TVTRQueryContext& query, TVTRAO* outer_ao,
                           TVTRCursor* outer_cursor, bool allow_unapplied);
  // A join item without ON or USING takes what its sides' ON conditions
  // left untested as its own ON condition; an item with one leaves them
  // untested (30144). What no node of an inner or cross join can test
  // stays in the item's ON condition.
  TVTRAOPtr BuildJoin(TVTRTableReference& reference, const TVTRQueryContext& query, TVTRAO* outer_ao,
                      TVTRCursor* outer_cursor, bool allow_unapplied);
  // Whether a lone filtered table is better sorted after its filter, in a
  // projection over the few rows it leaves: when the result is not live
  // and no stored index of the table gives the ORDER BY, which would
  // otherwise need a temporary index over the whole table.
  bool SortsAfterFilter(const TVTRAO& table, bool request_live) const;
  // The table field an ORDER BY item sorts on (through a select-list alias
  // or position); empty when it sorts on anything else.
  std::string SortedTableField(const TVTRAO& table, const TVTRSortSpecification& item) const;
  // Whether the statement groups: GROUP BY, or an aggregate in the list.
  bool Groups() const;
  // Whether an expression item is neither a plain field nor an aggregate.
  bool ComputesExpressions() const;
  // Whether GROUP BY names the alias of such an item.
  bool GroupsByComputedItem() const;
};
