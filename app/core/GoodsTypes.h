#pragma once
// The goods types, the rows of table `type` by their codes: "0" sacred
// objects, "1" goods and services. The goods register lists the goods of one
// type at a time and shows a row's type by its name from the table.
inline constexpr const char* kGoodsTypeNames[] = {"วัตถุมงคล", "สินค้า-บริการ"};
