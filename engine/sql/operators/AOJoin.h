#pragma once
// TVTRAOJoin: joins two nodes. Apart from a cross join it needs at least one
// pair of key columns; both inputs are ordered by index on their keys and
// merged in one pass, a run of equal right keys being replayed from a
// bookmark for each left row of that key. NULL keys never pair.
//
// Keys of different type families (a number and a text) are compared in
// their common type; the input whose key has the other type is read through
// a projection that adds the key converted to the common type, and both
// inputs are ordered on the keys in that type, so the merge meets every
// pair that "=" accepts.
//
// An outer join's ON condition beyond the key pairs restricts the pairs: a
// pair matches when its keys are equal and the condition holds; a row of a
// preserved side that matches nothing appears once, the other side NULL.
//
// An inner or left join whose inner input is a stored table with an index
// on its first key (JoinLookUp.h), and whose outer input is a stored table
// of at most an eighth of its rows, runs as an index nested loop instead:
// the outer input is walked once, in the join's ORDER BY when a stored
// index of an outer stored table gives it (the join then sorts nothing),
// and each outer row's inner rows are searched through the index, so no
// input is sorted or copied.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sql/operators/AO.h"
#include "engine/sql/operators/JoinLookUp.h"
#include "platform/db/DBTypes.h"

class TVTRAOTableExpr;

enum TVTRJoinType : uint8_t { jtCross = 0, jtInner = 1, jtLeft = 2, jtRight = 3, jtFull = 4 };

class TVTRAOJoin : public TVTRAO {
 public:
  // The entries at one position of the two field lists name one key pair,
  // in either order of inputs. Lists of different length raise 10330 (or
  // 10332), a field found not exactly once 10331 (left) or 10332 (right),
  // no pair 10333, a pair within one input 10334.
  TVTRAOJoin(TVTRAOPtr left, std::unique_ptr<TVTRSQLExpression> on_condition, const TVTRFields* right_fields,
             const TVTRFields* left_fields, bool natural, TVTRJoinType join_type, TVTRAOPtr right);

  void First() override;
  void Next() override;
  bool Eof() override { return AtEnd; }
  // The product of the inputs for a cross join; 0 for others until materialised.
  int64_t GetRecordCount() override;
  void Execute(bool is_root, TVTRAO* outer_ao, TVTRCursor* outer_cursor) override;
  bool IsOuterJoin() const override { return IsOuter; }

  bool IsCross = false;
  bool IsOuter = false;
  bool IsInner = false;
  TVTRJoinType JoinType;
  std::vector<int32_t> LeftKeys, RightKeys;
  std::unique_ptr<TVTRSQLExpression> OnCondition;
  bool AtEnd = false;

 protected:
  // An inner or full join puts the input with fewer records on the left,
  // unless one of them is a filtered table.
  void PrepareInputs() override;
  void ReleaseInputs() override { lookup_.reset(); }

 private:
  // Where the merge stands between two output rows.
  enum class TStep : uint8_t {
    kLeftRow,      // a new left row stands (or the left input ended)
    kSeekRight,    // right rows below the left key are passed (or given alone)
    kInRun,        // the right rows of the left key are paired with the left row
    kLeftDone,     // the left row has met its run
    kFlushRun,     // the run's right rows that matched nothing are given alone
    kRightRest,    // the left input ended: the right rows left are given alone
    kDone,
  };

  // A filtered stored table is read through a projection that sorts only
  // the rows its filter leaves: walking the table in the key order would
  // read every record in the order of an index its filter cannot use.
  void SortAfterFilter(TVTRAOPtr& input);
  // A distinct join makes each input that is no stored table distinct over
  // the input's columns it shows, once its conditions are bound and have
  // shown every column they read: rows equal in all of those give the same
  // rows here. Not while a subquery of the join may read any column of the
  // row it is given.
  void MakeInputsDistinct();
  void AddColumnsOf(TVTRAO& child);
  void FindKeys(const TVTRFields& left_fields, const TVTRFields& right_fields);
  void PairNaturally();
  void OrderKeyPairs();
  // The key column of the pair converted to the common type where the two
  // types differ in family.
  void ConvertKeyTypes(size_t pair);
  // Puts a projection between the join and its input, adding a column that
  // converts the child's column to `type`; returns the join's new column.
  int32_t AddConvertedKey(TVTRAOPtr& input, int32_t key, TVTRAdvancedDataType type);
  // The join's columns that read the child read it through the projection
  // put over it, which passes on every column they read.
  void ReadThrough(TVTRAOTableExpr& projection, const TVTRAO* child);
  // ---- The index nested loop (JoinNestedLoop.cpp).
  // Whether searching the inner input once per outer row pays, and whether
  // the outer input may then walk an index for the join's order.
  enum class TSearchRoad : uint8_t { kNone, kOuterInAnyOrder, kOuterInStorageOrder };
  static TSearchRoad SearchRoad(TVTRAO& outer, TVTRAO& inner);
  // Takes the road when an input can be searched by its first key and the
  // other is small enough beside it: the right one, or for an inner join
  // the left one (the inputs then change places); the outer input walks the
  // join's order when it can give it.
  void ChooseLookUp();
  // Whether the input is a stored table with a stored index giving the
  // join's order (the walked input then takes the order and the join
  // drops its own).
  bool GivesOrder(const TVTRAO& input) const;
  // The join's sort fields as the input's column names; false when one is
  // no column of the input.
  bool OrderFieldsOf(const TVTRAO& input, TStringList& fields) const;
  bool NextLookedUp();

  // The raw comparison code of the current rows' keys (0 equal, 1 left
  // less, 2 left greater, 3 left NULL, 4 right NULL, 5 both NULL); that of
  // the first unequal pair from `from` on, or of one pair.
  uint8_t CompareKeys(size_t from = 0);
  uint8_t ComparePair(size_t pair);
  // Reads the left keys, the first one last: false at a NULL one; true
  // with left_value_ holding the first key's value.
  bool ReadLeftKeys();
  // Seeks the outer row's one key by its stored bytes where they are what
  // the inner key field holds for the value (CopiesAsBytes) and the look-up
  // kept what they find, setting in_run_; false where it cannot decide so.
  bool SeekLeftKeyBytes();
  bool RightHasNullKey();
  bool ConditionHolds();
  // Sets the missing sides for the row about to be given.
  bool Emit(bool left_missing, bool right_missing);
  bool NextCross();
  bool NextMerged();
  bool PreservesLeft() const { return JoinType == jtLeft || JoinType == jtFull; }
  bool PreservesRight() const { return JoinType == jtRight || JoinType == jtFull; }

  TStep step_ = TStep::kDone;
  bool advance_right_ = false;  // the row given paired the right row: step past it first
  bool advance_left_ = false;
  bool left_matched_ = false;
  bool in_run_ = false;
  TBookmark group_start_;
  std::vector<bool> run_matched_;  // per right row of the run, whether any left row matched it
  size_t run_index_ = 0;
  TVTRVariant left_value_, right_value_;
  std::unique_ptr<TVTRJoinLookUp> lookup_;  // the inner (right) input of the nested loop
  // The outer key's stored field last met, whether its bytes serve
  // SeekLeftKeyBytes, and where its record keeps them.
  const TVTRCursor* left_key_cursor_ = nullptr;
  int32_t left_key_field_ = -1;
  bool left_key_bytes_serve_ = false;
  int32_t left_key_offset_ = 0;
};
