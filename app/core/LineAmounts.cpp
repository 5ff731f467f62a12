/*
 * Reads a line's quantity, price and discount boxes as numbers and works out the line's total from
 * them; a box whose blank is allowed reads as 0.
 */
#include "app/core/LineAmounts.h"

namespace {

double AmountIn(const NumberBox& number) {
  if (number.blank_allowed) return OptionalNumberInBox(*number.box, number.caption).value_or(0);
  return NumberInBox(*number.box, number.caption);
}

}  // namespace

double LineTotal(double qty, double price, double disc_rate) {
  // For example, qty 3, price 100 and discount 10 give an amount of 300, so the total is 300 - 30
  // = 270.
  const double amount = price * qty;
  return amount - amount * disc_rate / 100;
}

LineAmounts ReadLineAmounts(const NumberBox& qty, const NumberBox& price, const NumberBox& disc_rate) {
  LineAmounts amounts{AmountIn(qty), AmountIn(price), AmountIn(disc_rate)};
  amounts.total = LineTotal(amounts.qty, amounts.price, amounts.disc_rate);
  return amounts;
}
