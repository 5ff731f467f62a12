/*
 * Builds the list report of one register: every row of list.table, sorted by number_field or by
 * name_field as the two sort_items choose in that order, with one print button.
 */
#include "app/core/RegisterListLayout.h"

ReportLayout RegisterListLayout(const RegisterList& list) {
  return {.shape = ReportShape::List,
          .alias = list.alias,
          .caption = list.caption,
          .title = list.title,
          .top = 15,
          .left = 70,
          .sort_caption = "  จัดเรียงลำดับโดย  ",
          .sort_items = {"รหัส", "ชื่อ"},
          .statement = {" Select * from " + list.table + " "},
          .order_lines = {" order by " + list.number_field + " ", " order by " + list.name_field + " "},
          .print_buttons = {{"รายงาน", "1"}}};
}
