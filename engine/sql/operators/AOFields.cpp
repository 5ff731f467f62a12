// Column names, the select list and the resolution of field names.
#include <algorithm>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/containers/UniqueName.h"
#include "engine/sql/operators/AO.h"
#include "platform/rtl/TextCase.h"

namespace {

// Compares ignoring case, and only with the first `before` columns, so MakeNameUnique checks a
// column just against the names that precede it while NewExpressionName passes the full count.
bool NamedBefore(const std::vector<TVTRFieldLink>& columns, size_t before, const std::string& name) {
  for (size_t i = 0; i < before; ++i)
    if (SameText(columns[i].Name, name)) return true;
  return false;
}

// Matches the node's table name or its alias, ignoring case.
bool QualifierNames(std::string_view qualifier, const TVTRAO& node) {
  return SameText(qualifier, node.TableName) || SameText(qualifier, node.Alias);
}

}  // namespace

// The generated name differs, ignoring case, from every current column name.
std::string TVTRAO::NewExpressionName() const {
  return MakeUniqueName("Expr", [this](const std::string& name) { return NamedBefore(Columns, Columns.size(), name); });
}

// Names are made unique only after every column is named, so an earlier column keeps its name and
// a later duplicate takes a suffix.
void TVTRAO::MakeFieldNames() {
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    Columns[i].Name = GetColumnFieldName(i, false);
    if (Columns[i].Name.empty()) Columns[i].Name = NewExpressionName();
  }
  MakeNamesUnique();
}

void TVTRAO::MakeNamesUnique() {
  for (size_t i = 1; i < Columns.size(); ++i) MakeNameUnique(i);
}

void TVTRAO::MakeNameUnique(size_t column_no) {
  std::string& name = Columns[column_no].Name;
  // The counter is appended, not substituted: a clashing "ID" becomes "ID_1", then, if that is
  // taken too, "ID_12".
  for (int counter = 1; NamedBefore(Columns, column_no, name); ++counter)
    name += counter == 1 ? "_1" : std::to_string(counter);
}

// Returns how many columns of this node match; each is counted and appended to `columns` at most
// once, and is unhidden when `unhide` is set and `keep_hidden` is not.
int32_t TVTRAO::FindFields(std::string_view name, std::string_view qualifier, bool keep_hidden,
                           std::vector<int32_t>* columns, bool unhide) {
  if (IsBaseTable && !qualifier.empty() && !QualifierNames(qualifier, *this)) return 0;
  std::vector<bool> matched(Columns.size());
  int32_t match_count = 0;
  const auto count = [&](int32_t column_no) {
    if (matched[column_no]) return;
    matched[column_no] = true;
    ++match_count;
    if (columns) columns->push_back(column_no);
    if (unhide && !keep_hidden) Columns[column_no].Hidden = false;
  };
  // Counts this node's columns that link to any child column the child's own recursive search
  // finds for the same name and qualifier.
  const auto count_links = [&](TVTRAO* child, std::string_view child_name) {
    if (!child) return;
    std::vector<int32_t> found;
    child->FindFields(child_name, qualifier, keep_hidden, &found, unhide);
    std::vector<bool> child_found(child->Columns.size());
    for (const int32_t child_column : found) child_found[child_column] = true;
    for (int32_t i = 0; i < ColumnCount(); ++i) {
      const TVTRFieldLink& column = Columns[i];
      // The size_t cast turns a negative SourceFieldNo into a huge value, which fails this bound
      // check.
      if (LinksTo(column, child) && static_cast<size_t>(column.SourceFieldNo) < child_found.size() &&
          child_found[column.SourceFieldNo])
        count(i);
    }
  };
  // A plain name also matches one own column by name or display name; the break keeps only the
  // first such column.
  if (name != "*") {
    count_links(Left.get(), name);
    count_links(Right.get(), name);
    for (int32_t i = 0; i < ColumnCount(); ++i) {
      const TVTRFieldLink& column = Columns[i];
      if (!SameText(column.Name, name) && !SameText(column.DisplayName, name)) continue;
      if (!qualifier.empty() && !QualifierNames(qualifier, *this)) continue;
      count(i);
      break;
    }
  } else if (IsBaseTable) {
    for (int32_t i = 0; i < ColumnCount(); ++i) count(i);
  } else {
    // While grouping, expanding "*" unhides nothing; own expression columns are counted between
    // the two children's columns only when the qualifier names TableName.
    const bool show = !IsGrouping;
    const bool saved_unhide = unhide;
    unhide = unhide && show;
    count_links(Left.get(), "*");
    if (SameText(qualifier, TableName))
      for (int32_t i = 0; i < ColumnCount(); ++i)
        if (Columns[i].OwnsExpression()) count(i);
    count_links(Right.get(), "*");
    unhide = saved_unhide;
  }
  return match_count;
}

// Appends the columns each item selects to SelectedColumns in item order; an empty list selects
// every column. Aggregate expressions outside grouping add no column here.
void TVTRAO::ApplySelectList(std::span<TVTRSelectListItem> items, bool distinct) {
  if (items.empty()) FindFields("*", "", false, &SelectedColumns, true);
  for (TVTRSelectListItem& item : items) {
    auto* expression = static_cast<TVTRSQLExpression*>(item.Expression);
    if (item.IsExpression && expression && (!expression->IsAggregated() || IsGrouping)) {
      AddComputedColumn(item);
      continue;
    }
    if (item.IsExpression) continue;
    const std::string name = item.AllFields ? "*" : item.FieldName;
    const size_t before = SelectedColumns.size();
    const int32_t n = FindFields(name, item.TableName, false, &SelectedColumns, true);
    if (n == 0) throw EVTRException::CreateFmt(10305, "Cannot find field %s", name);
    // Several matches, as through both inputs of a join, keep only the first one found.
    if (n > 1 && name != "*") SelectedColumns.resize(before + 1);
    if (SelectedColumns.size() != before + 1 || name == "*") continue;
    int32_t& selected = SelectedColumns.back();
    // A column selected twice, as in "SELECT a, a AS b", is repeated so that each selection
    // carries its own display name.
    if (std::find(SelectedColumns.begin(), SelectedColumns.end() - 1, selected) != SelectedColumns.end() - 1)
      selected = AddRepeatedColumn(selected);
    Columns[selected].DisplayName = item.Alias.empty() ? item.FieldName : item.Alias;
  }
  std::string distinct_list;
  // Each selected column without a display name shows its name; for DISTINCT, the selected names
  // joined by ';' in select order become the distinct list.
  for (const int32_t column_no : SelectedColumns) {
    TVTRFieldLink& column = Columns[column_no];
    if (column.DisplayName.empty()) column.DisplayName = column.Name;
    if (!distinct) continue;
    if (!distinct_list.empty()) distinct_list += ';';
    distinct_list += column.Name;
  }
  if (distinct) SetDistinct(distinct_list);
  HasProjection = true;
}

// The copy reads the original column of this same node, so both show the same value.
int32_t TVTRAO::AddRepeatedColumn(int32_t column_no) {
  TVTRFieldLink repeated;
  repeated.Name = Columns[column_no].Name;
  repeated.CopyShape(Columns[column_no]);
  repeated.SourceNode = this;
  repeated.SourceFieldNo = column_no;
  Columns.push_back(std::move(repeated));
  // A stored table's column keeps its field's name, by which it is sorted;
  // a node that writes its result gives the column a field of its own.
  if (!IsBaseTable) MakeNameUnique(Columns.size() - 1);
  return ColumnCount() - 1;
}

// Takes over the item's expression, leaving the item without it, and binds it to this node with no
// outer node or cursor.
void TVTRAO::AddComputedColumn(TVTRSelectListItem& item) {
  std::unique_ptr<TVTRSQLExpression> expression(static_cast<TVTRSQLExpression*>(item.Expression));
  item.Expression = nullptr;
  expression->AssignAO(this, nullptr, nullptr);
  TVTRFieldLink column;
  column.Name = item.Alias.empty() ? NewExpressionName() : item.Alias;
  column.DisplayName = column.Name;
  column.DataType = expression->GetDataType();
  column.Size = expression->GetDataSize();
  column.Precision = expression->GetPrecision();
  column.SourceNode = this;
  column.IsAggregated = expression->IsAggregated();
  column.Expression = std::move(expression);
  Columns.push_back(std::move(column));
  HasExpressionColumns = true;
  SelectedColumns.push_back(ColumnCount() - 1);
  // Outside grouping the item is turned into a plain field item naming the new column.
  if (IsGrouping) return;
  item.IsExpression = false;
  item.FieldName = Columns.back().Name;
}
