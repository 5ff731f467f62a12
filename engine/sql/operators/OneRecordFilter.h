#pragma once
// Whether a stored table's filter can let more than one record through.
class TVTRCursor;
class TVTRExprNode;

// True when a conjunct of the filter compares a field of the cursor's table
// for equality with a fixed value, and a stored unique index of that one
// field is searched by the value exactly as the comparison compares: the
// index holds one record per key, so at most one record passes. The filter
// must be bound to the cursor and its value operands ready to be read.
bool FilterPassesOneRecordAtMost(TVTRExprNode& filter, const TVTRCursor& cursor);
