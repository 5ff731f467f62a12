/*
 * Evaluates the arithmetic operators and numeric functions into the node's result_. GetValue folds
 * + * / left to right over the operands, negates through a widened type, and hands the other
 * functions and POWER to EvaluateFunction. Each step runs inside ComputeInRange or Checked, so a
 * result that its type cannot hold raises the out-of-range error. GetDataType and GetDataSize
 * describe the result for the column it fills.
 */
#include "engine/sql/nodes/ExprNodeArithmetic.h"

#include <cmath>
#include <limits>

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/nodes/OutOfRange.h"
#include "platform/os/Random.h"

namespace {

// The type a negated integer is computed in: one width up and signed for
// the unsigned types and those narrower than 32 bits, whose negation their
// own type may not hold (a subtracted BYTE is its difference, not a byte).
TVTRBaseDataType NegatedType(TVTRBaseDataType type) {
  // For example, a SHORTINT of -128 negates to 128, which only a SMALLINT holds, and a BYTE of 200
  // becomes -200.
  switch (type) {
    case bdtShortInt:
    case bdtByte:
      return bdtSmallInt;
    case bdtSmallInt:
    case bdtWord:
      return bdtInteger;
    case bdtCardinal:
      return bdtLargeInt;
    default:
      return type;
  }
}

// A function of finite arguments must give a finite number.
double Checked(double result, bool finite_arguments) {
  // Infinite or NaN arguments may give an infinite or NaN result without error. From finite
  // arguments, results such as exp(1000), log(0) or sqrt(-1) raise.
  if (finite_arguments && !std::isfinite(result)) RaiseOutOfRange(bdtDouble);
  return result;
}

void StoreDouble(TVTRVariant& result, double value) {
  result.Clear(bdtDouble);
  result.SetAsDouble(value);
}

void StoreInteger(TVTRVariant& result, int32_t value) {
  result.Clear(bdtInteger);
  result.SetAsInteger(value);
}

// A whole number as an INTEGER; outside its range the conversion fails as
// the value's own conversions do, where a cast would cut the bits.
void StoreWholeNumber(TVTRVariant& result, double value) {
  // The range test is written in negated form so that NaN, which fails both comparisons, is
  // rejected too; for example, CEIL(3e9) raises 30051.
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
    throw EVTRException::CreateFmt(30051, "Cannot cast from '%s' to '%s'", GetBaseTypeName(bdtDouble),
                                   GetBaseTypeName(bdtInteger));
  StoreInteger(result, static_cast<int32_t>(value));
}

}  // namespace

TVTRVariant& TVTRExprNodeArithmetic::GetValue() {
  switch (Operator()) {
    case eoAdd:
    case eoMultiply:
    case eoDivide:
      // Starts from a copy of the first operand and folds in each further operand in order, so a /
      // b / c is computed as (a / b) / c.
      result_.Assign(Operand(0).GetValue(), true);
      for (int32_t i = 1; i < OperandCount(); ++i) {
        const TVTRVariant& next = Operand(i).GetValue();
        ComputeInRange(result_, [&] {
          if (Operator() == eoAdd)
            result_.Add(next);
          else if (Operator() == eoMultiply)
            result_.Multiply(next);
          else
            result_.Divide(next);
        });
      }
      break;
    case eoNegate:
      result_.Assign(Operand(0).GetValue(), true);
      // The cast comes before Negate so that the negated value fits its type (see NegatedType).
      result_.CastTo(NegatedType(result_.DataType()));
      ComputeInRange(result_, [this] { result_.Negate(); });
      break;
    default:
      EvaluateFunction();
  }
  return result_;
}

void TVTRExprNodeArithmetic::EvaluateFunction() {
  const TVTRVariant& operand = Operand(0).GetValue();
  switch (Operator()) {
    case eoAbs:
      result_.Assign(operand, true);
      // The sign is tested as a double, but the negation happens in the value's own type.
      if (result_.GetAsDouble() < 0) ComputeInRange(result_, [this] { result_.Negate(); });
      return;
    case eoSqr:
      result_.Assign(operand, true);
      ComputeInRange(result_, [&] { result_.Multiply(operand); });
      return;
    case eoCeil:
      StoreWholeNumber(result_, std::ceil(operand.GetAsDouble()));
      return;
    case eoFloor:
      StoreWholeNumber(result_, std::floor(operand.GetAsDouble()));
      return;
    case eoRound:
      // Halves go to the even neighbour: the default rounding mode.
      StoreWholeNumber(result_, std::nearbyint(operand.GetAsDouble()));
      return;
    case eoSign: {
      const double x = operand.GetAsDouble();
      // Gives -1, 0 or 1; a NaN fails both tests and gives 0.
      StoreInteger(result_, (x > 0) - (x < 0));
      return;
    }
    case eoRand: {
      // The source gives 0 for an empty range (n <= 0).
      StoreInteger(result_, DefaultRandom().Below(operand.GetAsInteger()));
      return;
    }
    case eoPower: {
      const double base = operand.GetAsDouble();
      const double exponent = Operand(1).GetValue().GetAsDouble();
      // Checked looks at whether both base and exponent are finite; for example, POWER(10, 400)
      // overflows to infinity and raises.
      StoreDouble(result_, Checked(std::pow(base, exponent), std::isfinite(base) && std::isfinite(exponent)));
      return;
    }
    default:
      break;
  }
  // Each remaining function maps one double to one double, checked against the finiteness of its
  // argument.
  const double x = operand.GetAsDouble();
  double value;
  switch (Operator()) {
    case eoAcos:
      value = std::acos(x);
      break;
    case eoAsin:
      value = std::asin(x);
      break;
    case eoAtan:
      value = std::atan(x);
      break;
    case eoCos:
      value = std::cos(x);
      break;
    case eoExp:
      value = std::exp(x);
      break;
    case eoLog:
      value = std::log(x);
      break;
    case eoSin:
      value = std::sin(x);
      break;
    case eoSqrt:
      value = std::sqrt(x);
      break;
    default:
      throw EVTRException::CreateFmt(30121, "Unknown operator: '%s'", GetOperatorName(Operator()));
  }
  StoreDouble(result_, Checked(value, std::isfinite(x)));
}

TVTRAdvancedDataType TVTRExprNodeArithmetic::GetDataType() {
  switch (Operator()) {
    case eoAbs:
    case eoSqr:
      return Operand(0).GetDataType();
    case eoNegate: {
      const TVTRAdvancedDataType type = Operand(0).GetDataType();
      const TVTRBaseDataType base = AdvancedTypeToBaseType(type);
      const TVTRBaseDataType negated = NegatedType(base);
      // Keeps the operand's own advanced type when negation does not widen its base type.
      return negated == base ? type : BaseTypeToAdvancedType(negated);
    }
    case eoCeil:
    case eoFloor:
    case eoRand:
    case eoRound:
    case eoSign:
      return adtInteger;
    case eoAcos:
    case eoAsin:
    case eoAtan:
    case eoCos:
    case eoExp:
    case eoLog:
    case eoPower:
    case eoSin:
    case eoSqrt:
      return adtFloat;
    default:
      return TVTRExprNode::GetDataType();
  }
}

int32_t TVTRExprNodeArithmetic::GetDataSize() {
  // Only a text addition has a size: for example, operands of sizes 10 and 5 give 15.
  if (Operator() != eoAdd || !IsStringAdvancedType(GetDataType())) return 0;
  int32_t size = 0;
  for (int32_t i = 0; i < OperandCount(); ++i) size += Operand(i).GetDataSize();
  return size;
}
