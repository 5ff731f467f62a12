#pragma once
// Numbers that leave the type meant to hold them. Such a result is the
// conversion error 30051 "Cannot cast from '%s' to '%s'", as an overflowing
// conversion is: from the type that holds the exact result (LARGEINT for a
// narrower integer, EXTENDED for the rest) to the result's type.
#include "engine/foundation/DataTypes.h"
#include "engine/foundation/VTRVariant.h"
#include "platform/rtl/ArithmeticError.h"

[[noreturn]] void RaiseOutOfRange(TVTRBaseDataType type);

// Runs `compute`, the value's own arithmetic on `result`; a failure of the
// platform's integer or floating arithmetic in it (a result outside its
// type, or none) raises RaiseOutOfRange with `result`'s type then.
template <typename Compute>
void ComputeInRange(const TVTRVariant& result, Compute compute) {
  try {
    compute();
  } catch (const EIntError&) {
    RaiseOutOfRange(result.DataType());
  } catch (const EMathError&) {
    RaiseOutOfRange(result.DataType());
  }
}
