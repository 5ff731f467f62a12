// The merge of a join's two ordered inputs, one output row per call of Next.
//
// For each left row the run of right rows with an equal key is walked (from
// its bookmark again for every further left row of that key); each pair that
// the ON condition accepts is a row. Right rows below the left key, and those
// of a run that matched no left row, are given alone when the right side is
// preserved; a left row that matched nothing when the left side is.
#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/sql/operators/AOJoin.h"

void TVTRAOJoin::First() {
  Left->FirstResult();
  LeftIsNull = RightIsNull = false;
  advance_left_ = advance_right_ = false;
  in_run_ = false;
  run_matched_.clear();
  // With a look-up, Right is never walked from its start; each left row seeks its own run.
  if (lookup_) {
    AtEnd = false;
    Next();
    return;
  }
  Right->FirstResult();
  if (IsCross) {
    // The first pair is both inputs' first rows; each later Next steps Right first.
    AtEnd = Left->EofResult() || Right->EofResult();  // else on the first pair
    return;
  }
  AtEnd = false;
  step_ = TStep::kLeftRow;
  Next();
}

void TVTRAOJoin::Next() {
  if (AtEnd) return;
  AtEnd = !(IsCross ? NextCross() : lookup_ ? NextLookedUp() : NextMerged());
  // At the end neither side is reported as missing.
  if (AtEnd) LeftIsNull = RightIsNull = false;
}

// Right is the inner loop: when it ends, Left steps and Right restarts. The result is false only
// when Left ends, so 2 left by 3 right rows give 6 pairs.
bool TVTRAOJoin::NextCross() {
  Right->NextResult();
  if (!Right->EofResult()) return true;
  Left->NextResult();
  if (Left->EofResult()) return false;
  Right->FirstResult();
  return true;
}

// The first unequal pair decides the whole key, as in a dictionary order.
uint8_t TVTRAOJoin::CompareKeys(size_t from) {
  for (size_t i = from; i < LeftKeys.size(); ++i) {
    const uint8_t code = ComparePair(i);
    if (code != crEqual) return code;
  }
  return crEqual;
}

uint8_t TVTRAOJoin::ComparePair(size_t pair) {
  GetColumnValue(left_value_, LeftKeys[pair], true);
  GetColumnValue(right_value_, RightKeys[pair], true);
  try {
    return left_value_.Compare(right_value_, {.raw_result = true});
  } catch (const EVTRException& error) {
    // The failure is raised again, naming both key columns.
    throw EVTRException::CreateFmt(10328, "Cannot compare values for fields: %s, %s. Error: %s",
                                   Columns[LeftKeys[pair]].Name, Columns[RightKeys[pair]].Name, error.Message());
  }
}

bool TVTRAOJoin::ReadLeftKeys() {
  // Walked from the last key to the first, so on success left_value_ holds the first key, which
  // NextLookedUp hands to Seek.
  for (size_t i = LeftKeys.size(); i-- > 0;) {
    GetColumnValue(left_value_, LeftKeys[i], true);
    if (left_value_.IsNull()) return false;
  }
  return true;
}

bool TVTRAOJoin::RightHasNullKey() {
  for (const int32_t key : RightKeys) {
    GetColumnValue(right_value_, key, true);
    if (right_value_.IsNull()) return true;
  }
  return false;
}

bool TVTRAOJoin::ConditionHolds() {
  // Only an outer join consults the ON condition here; an inner join gives every pair with equal
  // keys.
  return !IsOuter || !OnCondition || !OnCondition->Root() || OnCondition->GetBooleanValue();
}

// Returns true, so a step can give a row by returning this call.
bool TVTRAOJoin::Emit(bool left_missing, bool right_missing) {
  LeftIsNull = left_missing;
  RightIsNull = right_missing;
  return true;
}

bool TVTRAOJoin::NextMerged() {
  LeftIsNull = RightIsNull = false;
  // The row given last stays current until the caller has read it, so steps are taken on the next
  // call.
  if (advance_right_) Right->NextResult();
  if (advance_left_) Left->NextResult();
  advance_right_ = advance_left_ = false;
  for (;;) {
    switch (step_) {
      case TStep::kLeftRow:
        if (Left->EofResult()) {
          step_ = TStep::kFlushRun;
          continue;
        }
        left_matched_ = false;
        // A left row with a NULL key matches nothing; kLeftDone may still give it alone.
        if (!ReadLeftKeys()) {
          step_ = TStep::kLeftDone;
          continue;
        }
        // A run is open: a further left row of the same key walks it again from its first row.
        if (in_run_) {
          Right->Result().GotoBookmark(group_start_);
          if (CompareKeys() == crEqual) {
            run_index_ = 0;
            step_ = TStep::kInRun;
            continue;
          }
          // A greater key: the run is over for good.
          step_ = TStep::kFlushRun;
          continue;
        }
        step_ = TStep::kSeekRight;
        continue;
      case TStep::kSeekRight: {
        if (Right->EofResult()) {
          step_ = TStep::kLeftDone;
          continue;
        }
        const uint8_t code = CompareKeys();
        // The right key is below the left one, or is NULL: that right row can match no later left
        // row.
        if (code == crGreater || code == crSecondNull || code == crBothNull) {
          advance_right_ = true;
          if (PreservesRight()) return Emit(true, false);
          Right->NextResult();
          advance_right_ = false;
          continue;
        }
        if (code == crEqual) {
          group_start_ = Right->Result().GetBookmark();
          in_run_ = true;
          run_matched_.clear();
          run_index_ = 0;
          step_ = TStep::kInRun;
          continue;
        }
        // The right key is above the left one: this left row has no match.
        step_ = TStep::kLeftDone;
        continue;
      }
      case TStep::kInRun: {
        if (Right->EofResult() || CompareKeys() != crEqual) {
          step_ = TStep::kLeftDone;
          continue;
        }
        // The first left row of a run adds one flag per right row; later left rows only set flags.
        if (run_index_ == run_matched_.size()) run_matched_.push_back(false);
        const size_t index = run_index_++;
        advance_right_ = true;
        if (ConditionHolds()) {
          run_matched_[index] = true;
          left_matched_ = true;
          return Emit(false, false);
        }
        Right->NextResult();
        advance_right_ = false;
        continue;
      }
      case TStep::kLeftDone:
        step_ = TStep::kLeftRow;
        if (!left_matched_ && PreservesLeft()) {
          advance_left_ = true;
          return Emit(false, true);
        }
        Left->NextResult();
        continue;
      case TStep::kFlushRun:
        // Once the run is over, preserved right rows are walked again from the run's start to give
        // the unmatched ones; otherwise Right just skips past the run's length.
        if (in_run_) {
          in_run_ = false;
          if (PreservesRight()) {
            Right->Result().GotoBookmark(group_start_);
            run_index_ = 0;
          } else {
            for (size_t i = 0; i < run_matched_.size() && !Right->EofResult(); ++i) Right->NextResult();
          }
        }
        while (PreservesRight() && run_index_ < run_matched_.size()) {
          const bool matched = run_matched_[run_index_++];
          if (!matched) {
            advance_right_ = true;
            return Emit(true, false);
          }
          Right->NextResult();
        }
        run_matched_.clear();
        run_index_ = 0;
        // With Left at its end, only unpaired right rows remain.
        step_ = Left->EofResult() ? TStep::kRightRest : TStep::kSeekRight;
        continue;
      case TStep::kRightRest:
        if (Right->EofResult() || !PreservesRight()) {
          step_ = TStep::kDone;
          continue;
        }
        advance_right_ = true;
        return Emit(true, false);
      case TStep::kDone:
        return false;
    }
  }
}
