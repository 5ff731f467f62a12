#pragma once
// TVTRStatementTables: the tables a prepared query's data-changing
// statements write, kept between the query's runs so that a run does not
// build its table component (cursor, field and index definitions, fields)
// anew. Between runs a kept table holds nothing of the table in the engine:
// its cursor has let go of the table object, of its open lock and of its
// place among the table's cursors (TVTRLocalCursor::ReleaseTable), so DROP,
// RENAME, ALTER, exclusive opens and database tools of this process or
// another see no cursor, and a merely prepared query never blocks them.
// Inside a transaction that has changed the table the cursor stays on it
// instead (TVTRLocalCursor::ParkTable): the transaction's own lock keeps
// others off the table until its end, and whatever of this process wants
// the table alone, and the end itself, make the cursor let go first.
// A run takes the table back; when it changed shape meanwhile, it is
// opened anew, and when it is gone, the run fails as an open would.
//
// Only disk tables without BLOB fields on the query's own alias are kept;
// the others open and close with each statement. The kept tables go with this object (the query
// freed, its text changed to another, its database closed) or with their owner; a query that
// sets the same text anew keeps its processor, and them (TVTRQuery::KeepSpareProcessor).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Component.h"

class TVTRTable;
struct TVTRQueryContext;

// A table component a statement keeps from one run to the next (a kept
// target, an UPDATE's or DELETE's row selection). Only an open disk table
// without BLOB fields, opened for shared use, can be kept: between runs its
// component holds nothing once its cursor let go of the table.
bool KeepableBetweenRuns(const TVTRTable& table);
// Cancels a pending edit and lets go of the table (TVTRLocalCursor::ReleaseTable).
void ReleaseBetweenRuns(TVTRTable& table);
// Takes a kept table back, with the errors of an open: false when it
// changed shape meanwhile (or is closed), and must be opened anew.
bool RetakenAfterRelease(TVTRTable& table);

class TVTRStatementTables final : public TComponent {
 public:
  TVTRStatementTables() : TComponent(nullptr) {}
  ~TVTRStatementTables() override;

  // An open table component of the query's owner and session on the table
  // (engine text) of `alias`, taken back when kept; nil for one in use.
  // `same_shape` tells whether it is the kept component taken back with the
  // object ID, fields, indexes and constraints it had when it was given.
  TVTRTable* Take(const TVTRQueryContext& query, const std::string& alias, std::string_view table_name,
                  bool& same_shape);
  // Ends a statement's use of a taken table: kept when it can be (parked
  // or let go of), else closed and freed. A failure to let go frees it too, and raises.
  void Give(TVTRTable& table);
  // Closes and frees every kept table.
  void Clear();

 protected:
  // A kept table freed by its owner is forgotten.
  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct Kept {
    std::string session;
    std::string alias;
    std::string table_name;  // engine text
    const TComponent* owner = nullptr;
    TVTRTable* table = nullptr;  // owned here; its owner may free it first
    bool in_use = false;
  };

  Kept* Find(const TVTRQueryContext& query, const std::string& alias, std::string_view table_name);
  // Forgets the kept table and frees it; errors go to the application object.
  void Drop(TVTRTable* table);

  std::vector<Kept> kept_;
};

// A statement's target table: a kept one of the query's tables when the
// query keeps them (Tables), else one of its own. Finish ends the use with
// its errors; without Finish (a failing statement) the table is given back
// or closed quietly.
class TVTRTargetTable {
 public:
  TVTRTargetTable(const TVTRQueryContext& query, const std::string& alias, std::string_view table_name,
                  bool in_memory);
  ~TVTRTargetTable();
  TVTRTargetTable(const TVTRTargetTable&) = delete;
  TVTRTargetTable& operator=(const TVTRTargetTable&) = delete;

  TVTRTable& operator*() const { return *table_; }
  TVTRTable* operator->() const { return table_; }
  // The statement's kept component, taken back unchanged in shape: its
  // fields are those the statement's last run on it found.
  bool SameShapeAsLastRun() const { return same_shape_; }
  void Finish();

 private:
  TVTRStatementTables* tables_ = nullptr;  // the table's keeper, when kept
  std::unique_ptr<TVTRTable> own_;
  TVTRTable* table_ = nullptr;
  bool same_shape_ = false;
};
