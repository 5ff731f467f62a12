// The operator tree of one SELECT.
#include "engine/access/Database.h"
#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/sql/operators/AOGroupBy.h"
#include "engine/sql/operators/AOJoin.h"
#include "engine/sql/operators/AOTable.h"
#include "engine/sql/operators/AOTableExpr.h"
#include "engine/sql/operators/AOTopRowCount.h"
#include "engine/sql/operators/SortSpec.h"
#include "engine/sql/query/SQLSelect.h"
#include "engine/sql/query/SQLUnion.h"
#include "engine/storage/base/Cursor.h"
#include "platform/rtl/TextCase.h"

namespace {

// A missing condition and a condition with no conjuncts left both count as nothing left to test,
// so the checks below raise or wrap only while some conjunct is still untested after a PushDown.
bool HasConjuncts(const std::unique_ptr<TVTRSQLExpression>& condition) {
  return condition && !condition->IsEmpty();
}

[[noreturn]] void RaiseHavingNotApplicable() {
  throw EVTRException(20244, "Having condition is not applicable");
}

[[noreturn]] void RaiseNotApplicable() {
  throw EVTRException(30144, "Search condition is not applicable");
}

// What the ON conditions of a join item's sides left untested: the
// conjuncts that name tables outside the side, which only the item can
// test. Nil when there are none.
std::unique_ptr<TVTRSQLExpression> TakeSidesLeftovers(TVTRTableReference& join) {
  std::unique_ptr<TVTRSQLExpression> leftovers;
  // The first side that has leftovers gives up its whole condition, and that side's OnCondition
  // becomes nil. A later side's conjuncts are added to it, so the right side's conjuncts end up in
  // the left side's expression.
  for (TVTRTableReference* side : {join.Left.get(), join.Right.get()}) {
    if (!HasConjuncts(side->OnCondition)) continue;
    if (leftovers)
      leftovers->AddConjuncts(*side->OnCondition);
    else
      leftovers = std::move(side->OnCondition);
  }
  return leftovers;
}

}  // namespace

// Stores the query context and builds the FROM tree, then lays nodes over it in order: an optional
// projection, grouping, TOP and the select list, ordering, and a final projection. WHERE is pushed
// down at several of these stages so that each layer takes the conjuncts it can test. HAVING is
// pushed to the group node and again after the select list. Whatever is still untested at the end
// raises, unless allow_unapplied is set.
TVTRAOPtr TVTRSQLSelect::BuildAO(const TVTRQueryContext& query, bool request_live, TVTRAO* outer_ao,
                                 TVTRCursor* outer_cursor, bool allow_unapplied) {
  Query = query;
  const bool grouping = Groups();
  // HAVING filters groups: without grouping it would be silently ignored.
  if (HasConjuncts(Having) && !grouping) RaiseHavingNotApplicable();

  TVTRAOPtr tree = BuildFrom(query, outer_ao, outer_cursor, allow_unapplied);
  // With SELECT * the span is empty, so each ApplySelectList below gets no items.
  const std::span<TVTRSelectListItem> items = SelectAll ? std::span<TVTRSelectListItem>() : std::span(Items);
  // When grouping, the tree is wrapped only if a GROUP BY entry names a computed item. Without
  // grouping, a lone stored table is wrapped when the list computes non-aggregate expressions.
  // Example: SELECT a+1 AS k ... GROUP BY k wraps the tree and applies the list, so k exists
  // before TVTRAOGroupBy reads it.
  if (grouping ? GroupsByComputedItem() : tree->IsBaseTable && ComputesExpressions()) {
    tree = std::make_unique<TVTRAOTableExpr>(std::move(tree));
    // The projection computes the key the grouping groups by.
    if (grouping) tree->ApplySelectList(items, false);
  }
  if (Where) {
    // The first push goes to the FROM tree itself, so that joins and tables take the conjuncts
    // they can test.
    Where->PushDown(tree.get(), outer_ao, outer_cursor);
    // A lone stored table cannot test a subquery: a projection over it does.
    if (HasConjuncts(Where) && tree->IsBaseTable) {
      tree = std::make_unique<TVTRAOTableExpr>(std::move(tree));
      Where->PushDown(tree.get(), outer_ao, outer_cursor);
    }
  }
  // A filtered lone table whose ORDER BY no stored index delivers gets a projection above it,
  // where the rows that pass the filter are sorted.
  if (!grouping && SortsAfterFilter(*tree, request_live)) tree = std::make_unique<TVTRAOTableExpr>(std::move(tree));
  if (grouping) {
    tree = std::make_unique<TVTRAOGroupBy>(std::move(tree), items, &GroupBy);
    // The group node takes the HAVING conjuncts it can test over groups. The rest wait for the
    // select list, which names aggregates and aliases.
    if (Having) Having->PushDown(tree.get(), outer_ao, outer_cursor);
  }
  // A node that already carries a projection gets a fresh TVTRAOTableExpr over it, and that new
  // node takes the select list applied below.
  if (tree->HasProjection) tree = std::make_unique<TVTRAOTableExpr>(std::move(tree));
  // TOP takes the rows of the finished result: the node it wraps applies the
  // select list, so that aggregates and computed columns are there to keep.
  if (TopCount >= 0) {
    tree = std::make_unique<TVTRAOSQLTopRowCount>(std::move(tree));
    tree->SetTopRowCount(TopFirstRow, TopCount);
  }
  tree->ApplySelectList(items, Distinct);
  if (grouping && Having) {
    // Now that output columns and aggregates exist, the remaining HAVING conjuncts can be tested.
    // Any still left raise 20244 unless allow_unapplied is set.
    Having->PushDown(tree.get(), outer_ao, outer_cursor);
    if (HasConjuncts(Having) && !allow_unapplied) RaiseHavingNotApplicable();
  }
  ApplyOrderBy(*tree);
  if (Where) {
    // This is the last chance for WHERE conjuncts. Any left after this push raise 30144 unless
    // allow_unapplied is set.
    Where->PushDown(tree.get(), outer_ao, outer_cursor);
    if (HasConjuncts(Where) && !allow_unapplied) RaiseNotApplicable();
  }
  if (!request_live && tree->IsBaseTable) {
    // The table node already gives distinct rows through its ordered index.
    Distinct = false;
    // The new projection applies the items again without DISTINCT, so the result is not the stored
    // table node itself.
    tree = std::make_unique<TVTRAOTableExpr>(std::move(tree));
    tree->ApplySelectList(items, false);
  }
  return tree;
}

// Joins the comma-separated FROM items left-deep. For example, FROM a, b, c gives Join(Join(a, b),
// c). Each join is inner when WHERE yields equality field pairs between the tree so far and the
// new item, and cross otherwise.
TVTRAOPtr TVTRSQLSelect::BuildFrom(const TVTRQueryContext& query, TVTRAO* outer_ao, TVTRCursor* outer_cursor,
                                   bool allow_unapplied) {
  // BuildReference only ever sets this flag, so it is cleared here before the items are built.
  SubqueryConditionsLeft = false;
  TVTRAOPtr tree = BuildItem(*TableRefs.front(), query, outer_ao, outer_cursor, allow_unapplied);
  for (size_t i = 1; i < TableRefs.size(); ++i) {
    TVTRAOPtr node = BuildItem(*TableRefs[i], query, outer_ao, outer_cursor, allow_unapplied);
    TVTRFields first, second;
    // ExtractJoinFields fills first and second with the paired fields and answers how many pairs
    // it found. Without a WHERE the count is 0 and the join is cross.
    const int32_t pairs = Where ? Where->ExtractJoinFields(tree.get(), node.get(), first, second) : 0;
    tree = std::make_unique<TVTRAOJoin>(std::move(tree), nullptr, &first, &second, false,
                                        pairs > 0 ? jtInner : jtCross, std::move(node));
  }
  return tree;
}

TVTRAOPtr TVTRSQLSelect::BuildItem(TVTRTableReference& item, const TVTRQueryContext& query, TVTRAO* outer_ao,
                                   TVTRCursor* outer_cursor, bool allow_unapplied) {
  TVTRAOPtr node = BuildReference(item, query, outer_ao, outer_cursor, allow_unapplied);
  // A condition of the item's joins that none of them could test would be lost.
  if (HasConjuncts(item.OnCondition) && !allow_unapplied) RaiseNotApplicable();
  return node;
}

TVTRAOPtr TVTRSQLSelect::BuildReference(TVTRTableReference& reference, const TVTRQueryContext& query,
                                        TVTRAO* outer_ao, TVTRCursor* outer_cursor, bool allow_unapplied) {
  switch (reference.Kind) {
    case trkTable: {
      // The database may be absent; in that case temp files stay allowed.
      const TVTRDatabase* database = query.FindDatabase();
      return std::make_unique<TVTRAOTable>(reference.TableName, reference.Password,
                                           reference.InMemory || query.InMemory,
                                           database != nullptr && database->DisableTempFiles, query.SessionName,
                                           reference.ExternalFile, query.DatabaseName, reference.Alias,
                                           query.ReadTables);
    }
    case trkSubquery: {
      TVTRAOPtr node = reference.Subquery->BuildAO(query, true, outer_ao, outer_cursor, allow_unapplied);
      // The flag is set once any subquery of this SELECT keeps untested conditions, and it stays
      // set for the remaining items.
      SubqueryConditionsLeft = SubqueryConditionsLeft || !reference.Subquery->ConditionsApplied();
      // The subquery's node takes the reference's alias, so outer columns can name it.
      node->Alias = reference.Alias;
      return node;
    }
    case trkJoin:
      return BuildJoin(reference, query, outer_ao, outer_cursor, allow_unapplied);
  }
  // A kind outside the three cases raises 10302.
  throw EVTRException(10302, "Invalid table reference");
}

TVTRAOPtr TVTRSQLSelect::BuildJoin(TVTRTableReference& reference, const TVTRQueryContext& query,
                                   TVTRAO* outer_ao, TVTRCursor* outer_cursor, bool allow_unapplied) {
  // Both sides are built first, recursively, so each nested join has already left its untested
  // conjuncts in its side's OnCondition before they are collected below.
  TVTRAOPtr left = BuildReference(*reference.Left, query, outer_ao, outer_cursor, allow_unapplied);
  TVTRAOPtr right = BuildReference(*reference.Right, query, outer_ao, outer_cursor, allow_unapplied);
  std::unique_ptr<TVTRSQLExpression> leftovers = TakeSidesLeftovers(reference);
  // An item with neither ON nor USING adopts the sides' leftovers as its own condition. An item
  // with either one raises 30144 for leftovers, unless allow_unapplied is set.
  if (!reference.OnCondition && reference.UsingList.empty())
    reference.OnCondition = std::move(leftovers);
  else if (leftovers && !allow_unapplied)
    RaiseNotApplicable();
  TVTRJoinType type = reference.JoinType;
  const bool outer = type == jtLeft || type == jtRight || type == jtFull;
  TVTRFields first, second;
  // Natural and cross joins take no field pairs here.
  if (!reference.Natural && type != jtCross) {
    if (!reference.UsingList.empty()) {
      TVTRSelectListItem pair;
      // Each USING name pairs the left table's field with the right table's field of the same
      // name. For example, USING (id, code) gives first = L.id, L.code and second = R.id, R.code.
      for (const std::string& name : reference.UsingList) {
        pair.FieldName = name;
        pair.TableName = reference.Left->TableName;
        first.Add(pair);
        pair.TableName = reference.Right->TableName;
        second.Add(pair);
      }
    } else if (reference.OnCondition) {
      reference.OnCondition->ExtractJoinFields(left.get(), right.get(), first, second);
    }
    // Only an inner join also takes equalities from WHERE. For an outer join, WHERE filters after
    // the unmatched rows have been padded with nulls.
    if (type == jtInner && Where) Where->ExtractJoinFields(left.get(), right.get(), first, second);
    // An inner join without an equality pairs every row and filters.
    if (type == jtInner && first.Count() == 0) type = jtCross;
  }
  std::unique_ptr<TVTRSQLExpression> on_condition;
  // Only an outer join hands its ON condition to the join node, because there ON decides which
  // rows are padded with nulls rather than filtering them out.
  if (outer && HasConjuncts(reference.OnCondition)) on_condition = std::move(reference.OnCondition);
  auto join = std::make_unique<TVTRAOJoin>(std::move(left), std::move(on_condition), &first, &second,
                                           reference.Natural, type, std::move(right));
  // What no node of an inner or cross join can test stays in the item, for
  // the join item around it without a condition of its own.
  if (!outer && HasConjuncts(reference.OnCondition))
    reference.OnCondition->PushDown(join.get(), nullptr, nullptr);
  return join;
}

// Answers true only for a filtered lone stored table that must be sorted for ORDER BY, which holds
// when no stored index gives that order. It builds ";"-separated lists of the order fields and of
// the descending ones. For example, ORDER BY b DESC, a gives "b;a" and "b".
bool TVTRSQLSelect::SortsAfterFilter(const TVTRAO& table, bool request_live) const {
  if (request_live || !table.IsBaseTable || !table.Filter || OrderBy.empty() || Distinct || TopCount >= 0)
    return false;
  std::string fields, desc_fields;
  for (const TVTRSortSpecification& item : OrderBy) {
    const std::string field = SortedTableField(table, item);
    // An order item that maps to no table column makes the answer false.
    if (field.empty()) return false;
    if (!fields.empty()) fields += ';';
    fields += field;
    if (!item.Descending) continue;
    if (!desc_fields.empty()) desc_fields += ';';
    desc_fields += field;
  }
  TStringList sort_fields, sort_orders, sort_cases;
  SortSpecToLists(fields, desc_fields, "", sort_fields, sort_orders, sort_cases);
  // The lists are checked against the stored indexes of the table's handle.
  return !StoredIndexGivesOrder(*table.Result().Handle(), sort_fields, sort_orders, sort_cases);
}

// Maps one ORDER BY item to a table column name, or to an empty string when it names no plain
// column. With SELECT *, a position counts table columns, so ORDER BY 2 gives Column(1). Otherwise
// a position counts select items, and a position out of range gives an empty string.
std::string TVTRSQLSelect::SortedTableField(const TVTRAO& table, const TVTRSortSpecification& item) const {
  std::string name = item.FieldName;
  const int32_t position = item.Position();
  if (position >= 0) {
    if (SelectAll) return position >= 1 && position <= table.ColumnCount() ? table.Column(position - 1).Name : "";
    if (position < 1 || position > static_cast<int32_t>(Items.size())) return {};
    name = Items[position - 1].FieldName;
  }
  // An alias is replaced by its item's field name. An alias of an expression or of * gives an
  // empty string. The loop does not stop, so a later matching alias maps the name again.
  for (const TVTRSelectListItem& selected : Items) {
    if (!SameText(selected.Alias, name)) continue;
    if (selected.IsExpression || selected.AllFields) return {};
    name = selected.FieldName;
  }
  for (int32_t i = 0; i < table.ColumnCount(); ++i)
    if (SameText(table.Column(i).Name, name)) return table.Column(i).Name;
  return {};
}

// True with a GROUP BY, or with an aggregated expression in the list, such as SELECT COUNT(*).
// With SELECT * and no GROUP BY it answers false.
bool TVTRSQLSelect::Groups() const {
  if (GroupBy.Count() > 0) return true;
  if (SelectAll) return false;
  for (const TVTRSelectListItem& item : Items)
    if (item.IsExpression && item.Expression && static_cast<TVTRSQLExpression*>(item.Expression)->IsAggregated())
      return true;
  return false;
}

// True when the alias of a non-aggregate expression item appears in GROUP BY, as k does in SELECT
// a+1 AS k ... GROUP BY k.
bool TVTRSQLSelect::GroupsByComputedItem() const {
  for (const TVTRSelectListItem& item : Items) {
    if (!item.IsExpression || !item.Expression || static_cast<TVTRSQLExpression*>(item.Expression)->IsAggregated())
      continue;
    for (const TVTRSelectListItem& entry : GroupBy.Items())
      if (SameText(item.Alias, entry.FieldName)) return true;
  }
  return false;
}

// True when any list item computes a non-aggregate expression.
bool TVTRSQLSelect::ComputesExpressions() const {
  for (const TVTRSelectListItem& item : Items)
    if (item.IsExpression && item.Expression && !static_cast<TVTRSQLExpression*>(item.Expression)->IsAggregated())
      return true;
  return false;
}
