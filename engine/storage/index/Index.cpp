/*
 * Holds the index error for records that cannot be read, and default create and open methods that
 * only copy the given definition into Def.
 */
#include "engine/storage/index/Index.h"

#include "engine/foundation/VTRExcept.h"

void RaiseUnretrievableRecord(std::string_view table_name, std::string_view index_name) {
  throw EVTRException::CreateFmt(10026, "Cannot retreive record of table '%s' in the order of index '%s'",
                                 table_name, index_name);
}

void TVTRIndex::CreateIndex(TVTRCursor*, TVTRIndexDef& def) {
  // Skips Assign when the caller passed the index's own Def.
  if (&def != &Def) Def.Assign(def);
}

void TVTRIndex::OpenIndex(const TVTRIndexDef& def) {
  if (&def != &Def) Def.Assign(def);
}
