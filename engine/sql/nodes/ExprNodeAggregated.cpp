/*
 * Keeps the running state of one aggregate over a group. ResetAggregate clears the count, the
 * total and the DISTINCT set. Accumulate reads operand 0 for the current row and folds it in.
 * GetValue turns that state into result_ without changing it. SUM and AVG add through AddToTotal,
 * which keeps integer sums in 64 bits, and DISTINCT filters each value through FirstOccurrence and
 * the seen_ set.
 */
#include "engine/sql/nodes/ExprNodeAggregated.h"

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/nodes/OutOfRange.h"
#include "engine/sql/operators/AO.h"

namespace {

bool IsIntegerBaseType(TVTRBaseDataType type) {
  return type >= bdtShortInt && type <= bdtCardinal;
}

void RequireNumber(const TVTRVariant& value, int32_t code, const char* name) {
  if (!value.IsNumeric())
    throw EVTRException::CreateFmt(code, "Not numeric argument in numeric operator '%s'", name);
}

}  // namespace

// Orders the DISTINCT set by the value's own Compare under default flags, so two values that
// compare equal are stored only once.
bool TVTRExprNodeAggregated::DistinctOrder::operator()(const TVTRVariant& a, const TVTRVariant& b) const {
  return a.Compare(b, {}) == crLess;
}

TVTRExprNodeAggregated::TVTRExprNodeAggregated(TVTRExprOperator op, bool distinct, TVTRExprNodePtr argument)
    : TVTRExprNode(op), distinct_(distinct) {
  if (argument) AppendOperand(std::move(argument));
}

TVTRVariant& TVTRExprNodeAggregated::GetValue() {
  switch (Operator()) {
    case eoCount:
    case eoCountAll:
      result_.Clear(bdtInteger);
      result_.SetAsInteger(count_);
      break;
    case eoAvg:
      // With no values seen, total_ is NULL and stays NULL. Otherwise the sum is divided by the
      // count: for example, 1 and 2 give 3 / 2.0 = 1.5 as a DOUBLE.
      result_.Assign(total_, true);
      if (count_ > 0) {
        TVTRVariant count;
        count.SetAsDouble(count_);
        result_.Divide(count);
        result_.CastTo(bdtDouble);
      }
      break;
    default:
      result_.Assign(total_, false);
  }
  return result_;
}

void TVTRExprNodeAggregated::ResetAggregate() {
  count_ = 0;
  total_.Clear(bdtUnknown);
  seen_.clear();
}

void TVTRExprNodeAggregated::Accumulate() {
  if (Operator() == eoCountAll) {
    ++count_;
    return;
  }
  const TVTRVariant& value = Operand(0).GetValue();
  switch (Operator()) {
    case eoSum:
      if (value.IsNull()) return;
      RequireNumber(value, 30132, "SUM");
      if (FirstOccurrence(value)) AddToTotal(total_, value);
      return;
    case eoAvg:
      if (value.IsNull()) return;
      RequireNumber(value, 30133, "AVG");
      if (!FirstOccurrence(value)) return;
      AddToTotal(total_, value);
      ++count_;
      return;
    case eoMin:
    case eoMax: {
      // The first row of a group sets the extreme even when it is NULL. A later non-NULL value
      // then replaces that NULL through this same branch.
      if (total_.IsNull()) {
        total_.Assign(value, true);
        return;
      }
      if (value.IsNull()) return;
      // Text extremes are compared case-insensitively.
      const TVTRCompareResult order = value.Compare(total_, {.raw_result = true, .case_insensitive = true});
      if (order == (Operator() == eoMin ? crLess : crGreater)) total_.Assign(value, true);
      return;
    }
    case eoCount:
      if (!value.IsNull() && FirstOccurrence(value)) ++count_;
      return;
    default:
      throw EVTRException::CreateFmt(30134, "Unknown operator: '%s'", GetOperatorName(Operator()));
  }
}

TVTRAdvancedDataType TVTRExprNodeAggregated::GetDataType() {
  switch (Operator()) {
    case eoSum: {
      const TVTRAdvancedDataType type = Operand(0).GetDataType();
      const bool fractional =
          type == adtSingle || type == adtFloat || type == adtExtended || type == adtCurrency;
      return fractional ? type : adtLargeInt;
    }
    case eoAvg:
      return adtFloat;
    case eoMin:
    case eoMax:
      return Operand(0).GetDataType();
    default:
      return adtInteger;
  }
}

int32_t TVTRExprNodeAggregated::GetDataSize() {
  return Operator() == eoMin || Operator() == eoMax ? Operand(0).GetDataSize() : 0;
}

bool TVTRExprNodeAggregated::CanEvaluateOn(TVTRAO* ao, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  return ao && ao->IsGrouping && TVTRExprNode::CanEvaluateOn(ao, outer_ao, outer_cursor);
}

bool TVTRExprNodeAggregated::FirstOccurrence(const TVTRVariant& value) {
  return !distinct_ || seen_.insert(value).second;
}

void TVTRExprNodeAggregated::AddToTotal(TVTRVariant& total, const TVTRVariant& value) {
  // The 64-bit path applies only while the total is NULL or already LARGEINT. Once a fractional
  // value has joined the total, later integers also go through the value's own Add.
  const bool integers =
      IsIntegerBaseType(value.DataType()) && (total.IsNull() || total.DataType() == bdtLargeInt);
  if (!integers) {
    ComputeInRange(total, [&] { total.Add(value); });
    return;
  }
  int64_t sum = value.GetAsLargeInt();
  // __builtin_add_overflow reports a wrap instead of storing it: for example, a total of INT64_MAX
  // plus 1 raises the out-of-range error.
  if (!total.IsNull() && __builtin_add_overflow(total.GetAsLargeInt(), sum, &sum))
    RaiseOutOfRange(bdtLargeInt);
  total.Clear(bdtLargeInt);
  total.SetAsLargeInt(sum);
}
