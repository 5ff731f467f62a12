/*
 * Creates the TEMP database's tables and lets a dropped result table's emptied structure wait in
 * kept_ for reuse. DropResultTable moves the table out of TableDataList into kept_, and
 * TakeKeptTable moves it back through AddTableData; both hold the database guard.
 */
#include "engine/storage/temp/TemporaryDatabaseData.h"

#include <algorithm>

#include "engine/storage/temp/TemporaryTableData.h"

TVTRTemporaryDatabaseData::TVTRTemporaryDatabaseData() : TVTRProcessDatabaseData(kName) {}

TVTRTemporaryDatabaseData::~TVTRTemporaryDatabaseData() = default;

TVTRTableData* TVTRTemporaryDatabaseData::CreateTableData(TVTRCursor& cursor) {
  auto table = std::make_unique<TVTRTemporaryTableData>(*this);
  table->TableName = cursor.TableName;
  return AddTableData(std::move(table));
}

void TVTRTemporaryDatabaseData::DropResultTable(TVTRTableData& table) {
  TVTRDatabaseDataGuard guard(*this);
  if (!table.Cursors.empty()) return;
  // Every table of this database is a temporary one.
  auto& temporary = static_cast<TVTRTemporaryTableData&>(table);
  const auto held =
      std::ranges::find_if(TableDataList, [&](const auto& item) { return item.get() == &table; });
  if (held == TableDataList.end()) return;
  // Ownership leaves the list before the erase. When the structure is not keepable, the table is
  // destroyed as dropped goes out of scope.
  std::unique_ptr<TVTRTableData> dropped = std::move(*held);
  TableDataList.erase(held);
  if (!temporary.StructureKeepable()) return;
  temporary.EmptyForKeeping();
  // This replaces and destroys whatever structure was kept before.
  kept_.reset(static_cast<TVTRTemporaryTableData*>(dropped.release()));
}

TVTRTableData* TVTRTemporaryDatabaseData::TakeKeptTable(TVTRCursor& cursor, TVTRFieldDefs& field_defs,
                                                        const TVTRIndexDefs& index_defs,
                                                        const TVTRConstraintDefs& constraint_defs) {
  TVTRDatabaseDataGuard guard(*this);
  // A mismatch leaves kept_ in place for a later caller.
  if (!kept_ || !kept_->MadeFrom(cursor, field_defs, index_defs, constraint_defs)) return nullptr;
  kept_->TakeUpAgain(cursor, field_defs);
  // Moving out empties kept_, so each kept structure serves only one table.
  return AddTableData(std::move(kept_));
}

const TVTRTableData* TVTRTemporaryDatabaseData::KeptTable() const {
  return kept_.get();
}
