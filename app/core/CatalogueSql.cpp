/*
 * Builds the insert, update and delete statements of a catalogue register and the list that ties
 * each parameter to the window's column. Only the table, the unit column, the zone's value and the
 * live column vary with the layout; the key column and the other columns are fixed.
 */
#include "app/core/CatalogueSql.h"

RegisterSql CatalogueSql(const CatalogueLayout& layout) {
  const std::string& table = layout.table;
  const std::string& unit = layout.unit_column;
  const bool live = layout.live_column;
  RegisterSql sql;
  sql.table = table;
  sql.key_column = "accessory_no";
  // Each fragment begins and ends with a space so the pieces stay separate words when joined. With
  // unit_column "unit", the column list reads ",unit,zone" and the value list ",:punit,:pzone".
  sql.insert = {" insert into " + table + " ",
                " (accessory_no,accessory_name, ",
                " accessory_type," + unit + ",zone, ",
                " qty,b_price,price_1,price_2,price_3, ",
                live ? " price_4,price_5,cut_stock,live, " : " price_4,price_5,cut_stock, ",
                " fg_vat ) ",
                " values ",
                " (:paccessory_no,:paccessory_name, ",
                " :paccessory_type,:p" + unit + ",:pzone, ",
                " :pqty,:pb_price,:pprice_1,:pprice_2,:pprice_3, ",
                live ? " :pprice_4,:pprice_5,:pcut_stock,:plive, " : " :pprice_4,:pprice_5,:pcut_stock, ",
                " :pfg_vat )"};
  // The where clause uses update_key_param rather than paccessory_no, so an edit may change the
  // code itself while the row is still found by the code it had.
  sql.update = {{" update " + table + " ",
                 " set ",
                 " accessory_no=:paccessory_no,accessory_name=:paccessory_name, ",
                 " accessory_type=:paccessory_type," + unit + "=:p" + unit + ",zone=:pzone, ",
                 " qty=:pqty,b_price=:pb_price,price_1=:pprice_1,price_2=:pprice_2,price_3=:pprice_3, ",
                 " price_4=:pprice_4,price_5=:pprice_5, ",
                 live ? " cut_stock=:pcut_stock,live=:plive,fg_vat=:pfg_vat "
                      : " cut_stock=:pcut_stock,fg_vat=:pfg_vat ",
                 " where accessory_no =:" + layout.update_key_param + " "},
                layout.update_key_param};
  sql.remove = {{" delete from " + table + " ", " where accessory_no =:paccessory_no "}, "paccessory_no"};
  // fg_vat is a one-character text column, written as the window gives it.
  sql.params = {{"paccessory_no", "accessory_no"},
                {"paccessory_name", "accessory_name"},
                {"paccessory_type", "accessory_type"},
                {"p" + unit, unit},
                {"pzone", layout.zone_column ? "zone" : ""},
                {"pqty", "qty", ParamKind::kNumber},
                {"pb_price", "b_price", ParamKind::kNumber},
                {"pprice_1", "price_1", ParamKind::kNumber},
                {"pprice_2", {}},
                {"pprice_3", {}},
                {"pprice_4", {}},
                {"pprice_5", {}},
                {"pcut_stock", "cut_stock"}};
  // plive is added before pfg_vat, which keeps the parameter list in the insert's column order.
  if (live) sql.params.push_back({"plive", "live"});
  sql.params.push_back({"pfg_vat", "fg_vat"});
  return sql;
}
