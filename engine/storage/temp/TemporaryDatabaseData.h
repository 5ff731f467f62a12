#pragma once
// TVTRTemporaryDatabaseData: the process's "TEMP" database, whose tables
// (TVTRTemporaryTableData) hold the SQL engine's results and the tables that
// table components mark temporary.
//
// A result table dropped by the cursor that created it leaves its structure
// (field, index and record managers, emptied) to the database, outside the
// table list, for the next result table created from the same definitions:
// at most one structure is kept, and it goes with the database.
#include <memory>

#include "engine/storage/memory/ProcessDatabaseData.h"

class TVTRTemporaryTableData;

class TVTRTemporaryDatabaseData : public TVTRProcessDatabaseData {
 public:
  static constexpr const char* kName = "TEMP";

  TVTRTemporaryDatabaseData();
  ~TVTRTemporaryDatabaseData() override;

  TVTRTemporaryDatabaseData* AsTemporaryDatabase() override { return this; }
  // A new temporary table named after the cursor's TableName.
  TVTRTableData* CreateTableData(TVTRCursor& cursor) override;
  // Drops a table of this database as the forced DeleteTable does (a table
  // another cursor still has open stays), keeping its structure, emptied and
  // nameless, in place of the one kept before when it can serve again
  // (TVTRTemporaryTableData::StructureKeepable).
  void DropResultTable(TVTRTableData& table);
  // The kept structure, taken up again as the table the cursor's TableName
  // names, when creating a table from these definitions would make that very
  // structure (TVTRTemporaryTableData::MadeFrom); else nil, and the caller
  // creates the table.
  TVTRTableData* TakeKeptTable(TVTRCursor& cursor, TVTRFieldDefs& field_defs, const TVTRIndexDefs& index_defs,
                               const TVTRConstraintDefs& constraint_defs);
  // The structure kept now, or nil.
  const TVTRTableData* KeptTable() const;

 private:
  std::unique_ptr<TVTRTemporaryTableData> kept_;  // guarded by the critical section
};
