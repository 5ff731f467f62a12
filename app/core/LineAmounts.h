#pragma once
// The amounts of a document line (a donation, goods or usage line) as the
// user types them: quantity, unit price and discount percent, and the line's
// total.
#include "app/core/NumberBox.h"

struct LineAmounts {
  double qty = 0;
  double price = 0;
  double disc_rate = 0;
  double total = 0;
};

// qty × price less disc_rate percent of it, unrounded, as the lines store it.
double LineTotal(double qty, double price, double disc_rate);

// The amounts in the three boxes; a box whose blank is allowed counts 0 when
// blank. A text that is no number raises the message naming its box.
LineAmounts ReadLineAmounts(const NumberBox& qty, const NumberBox& price, const NumberBox& disc_rate);
