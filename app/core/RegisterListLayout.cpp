#include "app/core/RegisterListLayout.h"

ReportLayout RegisterListLayout(const RegisterList& list) {
  ReportLayout layout;
  layout.shape = ReportShape::List;
  layout.alias = list.alias;
  layout.caption = list.caption;
  layout.title = list.title;
  layout.top = 15;
  layout.left = 70;
  layout.sort_caption = "  จัดเรียงลำดับโดย  ";
  layout.sort_items = {"รหัส", "ชื่อ"};
  layout.statement = {" Select * from " + list.table + " "};
  layout.order_lines = {" order by " + list.number_field + " ", " order by " + list.name_field + " "};
  layout.print_buttons = {{"รายงาน", "1"}};
  return layout;
}
