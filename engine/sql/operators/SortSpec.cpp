/*
 * Converts a sort order between three separated texts and three parallel lists, and tests it
 * against index definitions. IndexHasOrder checks one index column by column, including a reversed
 * direction. StoredIndexGivesOrder asks the cursor's index definitions with a session ID that
 * matches no temporary index.
 */
#include "engine/sql/operators/SortSpec.h"

#include "engine/sql/expression/FieldList.h"
#include "engine/storage/base/Cursor.h"
#include "platform/rtl/TextCase.h"

namespace {

// No session has this ID: an index search with it passes over every
// temporary index.
constexpr int32_t kNoSession = -1;

void AppendName(std::string& text, const std::string& name) {
  // Puts a separator only between names.
  if (!text.empty()) text += ';';
  text += name;
}

}  // namespace

void SortSpecToLists(std::string_view fields, std::string_view desc_fields, std::string_view no_case_fields,
                     TStringList& sort_fields, TStringList& sort_orders, TStringList& sort_cases) {
  TStringList descending, no_case;
  SplitFieldList(sort_fields, fields);
  SplitFieldList(descending, desc_fields);
  SplitFieldList(no_case, no_case_fields);
  sort_orders.Clear();
  sort_cases.Clear();
  for (int i = 0; i < sort_fields.Count(); ++i) {
    // Names in the descending or case-insensitive texts that are not sort fields are ignored.
    sort_orders.Add(descending.IndexOf(sort_fields[i]) >= 0 ? "DESC" : "ASC");
    sort_cases.Add(no_case.IndexOf(sort_fields[i]) >= 0 ? "NO_CASE" : "CASE");
  }
}

TVTRSortSpec ListsToSortSpec(const TStringList& sort_fields, const TStringList& sort_orders,
                             const TStringList& sort_cases) {
  TVTRSortSpec spec;
  for (int i = 0; i < sort_fields.Count(); ++i) {
    AppendName(spec.Fields, sort_fields[i]);
    // Only the exact text "DESC" marks a descending field, and only "NO_CASE" a case-insensitive
    // one.
    if (sort_orders[i] == "DESC") AppendName(spec.DescFields, sort_fields[i]);
    if (sort_cases[i] == "NO_CASE") AppendName(spec.NoCaseFields, sort_fields[i]);
  }
  return spec;
}

bool IndexHasOrder(const TVTRIndexDef& index, const TStringList& sort_fields, const TStringList& sort_orders,
                   const TStringList& sort_cases, bool reversed) {
  // An index with more or fewer columns than the sort fields never matches.
  if (index.GetColumnCount() != sort_fields.Count()) return false;
  for (int i = 0; i < sort_fields.Count(); ++i) {
    const TVTRIndexColumn& column = index.GetColumn(i);
    // With `reversed`, an ASC field needs a descending column and a DESC field an ascending one.
    if (!SameText(column.FieldName, sort_fields[i]) || column.Descending != ((sort_orders[i] == "DESC") != reversed) ||
        column.CaseInsensitive != (sort_cases[i] == "NO_CASE"))
      return false;
  }
  return true;
}

bool StoredIndexGivesOrder(const TVTRCursor& cursor, const TStringList& sort_fields, const TStringList& sort_orders,
                           const TStringList& sort_cases) {
  // FindIndex returns -1 when no index serves the order.
  return cursor.IndexDefs.FindIndex(&sort_fields, &sort_orders, cursor.TableFieldDefs, kNoSession, &sort_cases) !=
         -1;
}
