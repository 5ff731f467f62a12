#pragma once
// TVTRAOTableExpr: the projection node. It passes its child's rows through
// unchanged; its own select list can add computed columns over them, which
// it then materialises.
#include "engine/sql/operators/AO.h"

class TVTRAOTableExpr : public TVTRAO {
 public:
  // One hidden column per selected column of the child (or per column when
  // the child has no select list), named as the child shows it.
  explicit TVTRAOTableExpr(TVTRAOPtr child);

  void First() override;
  // A stored table whose filter passes one record at most has nothing after
  // that record: the projection ends there without searching for another.
  void Next() override;
  bool Eof() override { return past_only_record_ || Left->EofResult(); }
  int64_t GetRecordCount() override { return Left->GetResultRecordCount(); }

 private:
  bool past_only_record_ = false;
};
