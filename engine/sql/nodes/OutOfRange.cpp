#include "engine/sql/nodes/OutOfRange.h"

#include "engine/foundation/VTRExcept.h"

namespace {

// Integers of 32 bits or fewer: dates and times count in days and milliseconds.
bool IsNarrowInteger(TVTRBaseDataType type) {
  return (type >= bdtShortInt && type <= bdtCardinal && type != bdtLargeInt) || type == bdtDate ||
         type == bdtTime;
}

}  // namespace

void RaiseOutOfRange(TVTRBaseDataType type) {
  throw EVTRException::CreateFmt(30051, "Cannot cast from '%s' to '%s'",
                                 GetBaseTypeName(IsNarrowInteger(type) ? bdtLargeInt : bdtExtended),
                                 GetBaseTypeName(type));
}
