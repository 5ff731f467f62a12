// How long a text typed for a column may be, over every copy the windows of
// both programs make of a stored or typed value into another column: no copy
// cuts what a box took.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "app/core/ColumnLength.h"

namespace {

// A value of the column `from` copied into the column `into`, each named
// "table.column".
struct Copy {
  std::string_view from;
  std::string_view into;
};

// The table and the column of a name "table.column".
std::pair<std::string_view, std::string_view> TableAndColumn(std::string_view name) {
  const size_t dot = name.find('.');
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// What the donation, goods and voucher windows and the registers copy.
constexpr Copy kCopies[] = {
    // A donor picked into a donation, and its number into the lines.
    {"customer.cust_no", "g_donate_2.cust_no"},
    {"customer.cust_no", "donate.cust_no"},
    {"customer.cust_name", "g_donate_2.cust_name"},
    {"customer.cust_add1", "g_donate_2.cust_add1"},
    {"customer.cust_add2", "g_donate_2.cust_add2"},
    {"customer.cust_add4", "g_donate_2.cust_add4"},
    {"customer.cust_zip", "g_donate_2.cust_zip"},
    {"customer.cust_tel", "g_donate_2.cust_tel"},
    {"customer.cust_fax", "g_donate_2.cust_fax"},
    {"customer.country", "g_donate_2.country"},
    {"customer.cust_birth", "g_donate_2.cust_birth"},
    {"g_donate_2.cust_no", "donate.cust_no"},
    // The staff member of a donation, a sale or a purchase, and of its lines.
    {"h_person.per_no", "g_donate_2.sale_no"},
    {"g_donate_2.sale_no", "donate.sale_no"},
    {"h_person.per_no", "g_sale_2.sale_no"},
    {"h_person.per_no", "g_buy_2.sale_no"},
    {"h_person.per_no", "outstock.sale_no"},
    {"h_person.per_no", "instock.sale_no"},
    {"g_sale_2.sale_no", "outstock.sale_no"},
    {"g_buy_2.sale_no", "instock.sale_no"},
    // A purpose into a donation line.
    {"m_donate.accessory_no", "donate.accessory_no"},
    {"m_donate.accessory_name", "donate.accessory_name"},
    {"m_donate.accessory_unit", "donate.unit_name"},
    {"m_donate.accessory_type", "donate.accessory_type"},
    // A customer or supplier into a sale or purchase, a goods item into its lines.
    {"customer.cust_no", "g_sale_2.cust_no"},
    {"customer.cust_no", "outstock.cust_no"},
    {"g_sale_2.cust_no", "outstock.cust_no"},
    {"supply.cust_no", "g_buy_2.cust_no"},
    {"supply.cust_no", "instock.cust_no"},
    {"g_buy_2.cust_no", "instock.cust_no"},
    {"product.pro_no", "outstock.accessory_no"},
    {"product.pro_no", "instock.accessory_no"},
    {"product.pro_name", "outstock.accessory_name"},
    {"product.pro_name", "instock.accessory_name"},
    {"product.pro_unit", "outstock.unit_name"},
    {"product.pro_unit", "instock.unit_name"},
    {"product.pro_type", "outstock.accessory_type"},
    {"product.pro_type", "instock.accessory_type"},
    // A title into a donor's name.
    {"cust_prefix.prefix_name", "customer.cust_name"},
    // A nationality and an agent into a member.
    {"h_nation.nation_no", "g_member.mem_nation"},
    {"h_broker.broker_no", "g_member.mem_broker"},
    // A hall or land, its renter or member, and the items used into a
    // usage voucher and its lines.
    {"g_room.accessory_no", "g_temple_2.work_room"},
    {"g_room.accessory_no", "h_temple.work_room"},
    {"g_land.accessory_no", "g_temple_2.work_room"},
    {"g_land.accessory_no", "h_temple.work_room"},
    {"g_member.mem_no", "g_temple_2.mem_no"},
    {"g_member.mem_no", "h_temple.mem_no"},
    {"g_member_land.mem_no", "g_temple_2.mem_no"},
    {"g_member_land.mem_no", "h_temple.mem_no"},
    {"g_rent.rent_no", "g_temple_2.mem_no"},
    {"g_rent.rent_no", "h_temple.mem_no"},
    {"password.per_no", "h_temple.staff_no"},
    {"g_room.accessory_no", "h_temple.accessory_no"},
    {"g_land.accessory_no", "h_temple.accessory_no"},
    {"g_accessory.accessory_no", "h_temple.accessory_no"},
    {"g_public.accessory_no", "h_temple.accessory_no"},
    {"g_room.accessory_name", "h_temple.accessory_name"},
    {"g_land.accessory_name", "h_temple.accessory_name"},
    {"g_accessory.accessory_name", "h_temple.accessory_name"},
    {"g_public.accessory_name", "h_temple.accessory_name"},
    {"g_room.unit", "h_temple.unit"},
    {"g_land.unit", "h_temple.unit"},
    {"g_accessory.unit", "h_temple.unit"},
    {"g_public.unit", "h_temple.unit"},
    {"g_room.accessory_type", "h_temple.accessory_type"},
    {"g_land.accessory_type", "h_temple.accessory_type"},
    {"g_accessory.accessory_type", "h_temple.accessory_type"},
    {"g_public.accessory_type", "h_temple.accessory_type"},
};

TEST(ColumnCopies, NoCopyOfAColumnsValueCutsWhatItsBoxTakes) {
  for (const Copy& copy : kCopies) {
    SCOPED_TRACE(std::string(copy.from) + " into " + std::string(copy.into));
    const auto [table, column] = TableAndColumn(copy.from);
    const auto [into_table, into_column] = TableAndColumn(copy.into);
    const int typed = TypedLength(table, column);
    EXPECT_GT(typed, 0);
    EXPECT_LE(typed, ColumnLength(into_table, into_column));
  }
}

TEST(ColumnCopies, IsTheColumnsOwnLengthWhereNoCopyIsShorter) {
  EXPECT_EQ(TypedLength("m_donate", "accessory_name"), 40) << "a donation line holds 80";
  EXPECT_EQ(TypedLength("customer", "cust_name"), 100);
  EXPECT_EQ(TypedLength("product", "pro_name"), 45) << "a sale or purchase line holds 45 of its 50";
  EXPECT_EQ(TypedLength("product", "pro_bprice"), 0) << "not a text";
}

}  // namespace
