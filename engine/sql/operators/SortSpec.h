#pragma once
// A sort order in two forms: three ";"-separated texts (the fields, the
// descending ones, the case-insensitive ones) and three parallel lists (the
// field names; "ASC" or "DESC"; "CASE" or "NO_CASE").
#include <string>
#include <string_view>

#include "platform/rtl/StringList.h"

class TVTRCursor;
class TVTRIndexDef;

struct TVTRSortSpec {
  std::string Fields, DescFields, NoCaseFields;
};

// Names are compared with the two other texts ignoring case.
void SortSpecToLists(std::string_view fields, std::string_view desc_fields, std::string_view no_case_fields,
                     TStringList& sort_fields, TStringList& sort_orders, TStringList& sort_cases);
TVTRSortSpec ListsToSortSpec(const TStringList& sort_fields, const TStringList& sort_orders,
                             const TStringList& sort_cases);

// Whether the index's columns are exactly the sort fields, in order, with
// their directions (each one turned when `reversed`) and case demands.
bool IndexHasOrder(const TVTRIndexDef& index, const TStringList& sort_fields, const TStringList& sort_orders,
                   const TStringList& sort_cases, bool reversed);
// Whether a stored index of the cursor's table gives the order: its leading
// columns serve the sort fields. Temporary indexes do not count, since a
// change to the table rebuilds them whole.
bool StoredIndexGivesOrder(const TVTRCursor& cursor, const TStringList& sort_fields, const TStringList& sort_orders,
                           const TStringList& sort_cases);
