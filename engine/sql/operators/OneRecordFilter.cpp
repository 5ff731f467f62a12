#include "engine/sql/operators/OneRecordFilter.h"

#include "engine/sql/nodes/ExprNodeBoolean.h"
#include "engine/sql/nodes/ExprNodeComparison.h"
#include "engine/storage/base/Cursor.h"

namespace {

// An equality whose index condition on such an index stands in for it
// exactly: a fixed value of the field's type family, compared by the
// index's case rule and no longer than the field (a NULL only where the
// comparison passes no record for it).
bool NamesOneRecordAtMost(TVTRExprNode& conjunct, const TVTRCursor& cursor) {
  auto* comparison = dynamic_cast<TVTRExprNodeComparison*>(&conjunct);
  if (comparison == nullptr || comparison->Operator() != eoEqual) return false;
  for (int32_t i = 0; i < cursor.IndexDefs.GetCount(); ++i) {
    const TVTRIndexDef& index = cursor.IndexDefs.GetIndexDef(i);
    // Temporary indexes are left out, so no session owns the ones asked about.
    if (!index.Temporary && index.IsUniqueByOneColumn() && comparison->CanUseIndex(0, scEqual, -1, index))
      return true;
  }
  return false;
}

}  // namespace

bool FilterPassesOneRecordAtMost(TVTRExprNode& filter, const TVTRCursor& cursor) {
  TVTRExprNodeBoolean* conjunction = AsAnd(filter);
  if (conjunction == nullptr) return NamesOneRecordAtMost(filter, cursor);
  for (int32_t i = 0; i < conjunction->OperandCount(); ++i)
    if (NamesOneRecordAtMost(conjunction->Operand(i), cursor)) return true;
  return false;
}
