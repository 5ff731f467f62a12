/*
 * Keeps the supplier register (table supply) on the shared party-register engine. SupplierSql
 * names each parameter of the insert, update and delete and the column it carries. The constructor
 * ties those columns to the boxes and sets the Enter order and the number-or-name search.
 * Activation tells the engine whether the window was opened for a pick, PickCaller decides whether
 * that pick is written back, and NextNumber hands out numbers through NextSupplierNo.
 */
#include "app/donation/Ref_Supply.h"

#include <utility>

#include "app/core/RegisterSearchPanel.h"
#include "app/core/myVar.h"

namespace {

constexpr const char* kAlias = "d_supply";
constexpr const char* kNewSupplierGroup = "1";
constexpr const char* kMenuCaller = "1";
constexpr const char* kGoodsCaller = "2";
constexpr RunningNumberShape kSupplierNumber{"", 8};

RegisterSql SupplierSql() {
  RegisterSql sql;
  sql.table = "supply";
  sql.key_column = kPartyNumberColumn;
  sql.insert = {" insert into supply ",
                " (cust_no,cust_name, ",
                " cust_add1,cust_add2,cust_add4, ",
                " cust_zip,cust_tel,cust_fax, ",
                " cust_Cre,cust_Group ) ",
                " values ",
                " (:pcust_no,:pcust_name, ",
                " :pcust_add1,:pcust_add2,:pcust_add4, ",
                " :pcust_zip,:pcust_tel,:pcust_fax, ",
                " :pcust_cre,:pcust_group )"};
  // The where clause has its own parameter, named in the second element, so the stored row is
  // found by its old number while cust_no is set anew from pcust_no.
  sql.update = {{" update supply ",
                 " set ",
                 " cust_no=:pcust_no,cust_name=:pcust_name, ",
                 " cust_add1=:pcust_add1,cust_add2=:pcust_add2,cust_add4=:pcust_add4, ",
                 " cust_zip=:pcust_zip,cust_tel=:pcust_tel,cust_fax=:pcust_fax, ",
                 " cust_cre=:pcust_cre,cust_group=:pcust_group ",
                 " where cust_no =:qcust_no "},
                "qcust_no"};
  sql.remove = {{" delete from supply ", " where cust_no =:psup_no "}, "psup_no"};
  sql.params = {{"pcust_no", kPartyNumberColumn}, {"pcust_name", "cust_name"}, {"pcust_add1", "cust_add1"},
                {"pcust_add2", "cust_add2"},      {"pcust_add4", "cust_add4"}, {"pcust_zip", "cust_zip"},
                {"pcust_tel", "cust_tel"},        {"pcust_fax", "cust_fax"},   {"pcust_cre", "cust_cre"},
                {"pcust_group", "cust_group"}};
  return sql;
}

}  // namespace

// The boxes are made in member order: the number box first, then the name at row 1 down to fax at
// row 7, with the second address line left without a caption.
TRef_Supply::TRef_Supply(TComponent* owner, PickTarget* opener)
    : PartyRegister(owner, kAlias, opener, "select * from supply order by cust_no", kNewSupplierGroup),
      Edit2(NumberBox("รหัสผู้ขาย", 8)),
      Edit3(PartyBox("ชื่อผู้ขาย", 1, 50)),
      Edit4(PartyBox("ที่อยู่", 2)),
      Edit5(PartyBox("", 3)),
      Edit6(PartyBox("จังหวัด", 4)),
      Edit7(PartyBox("รหัสไปรษณีย์", 5, 5)),
      Edit8(PartyBox("โทร.", 6)),
      Edit9(PartyBox("Fax", 7)) {
  SetPosition(poScreenCenter);
  SetClientWidth(610);
  SetClientHeight(360);
  // The number is given by the program, so Tab skips its box.
  Edit2->SetTabStop(false);

  RegisterDefinition definition =
      PartyDefinition(kSupplierRegisterCaption, SupplierSql(), Edit2, kNoSupplierNumber);
  definition.columns = {{kPartyNumberColumn, Edit2}, {"cust_name", Edit3}, {"cust_add1", Edit4},
                        {"cust_add2", Edit5},        {"cust_add4", Edit6}, {"cust_zip", Edit7},
                        {"cust_tel", Edit8},         {"cust_fax", Edit9}};
  definition.name_box = Edit3;
  // Enter walks from the name down to fax and ends on the number.
  definition.enter_order = {Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit2};
  Define(std::move(definition));
  Edit2->OnKeyPress = Bind(this, &TRef_Supply::Edit2KeyPress);
  SpeedButton3->OnClick = Bind(this, &TRef_Supply::SpeedButton3Click);
  SearchPanelVariant search;
  search.number_item = "รหัสผู้ขาย";
  search.name_item = "ชื่อผู้ขาย";
  search.grid_columns = {{kPartyNumberColumn, search.number_item}, {"cust_name", search.name_item}};
  AddSearch(kPartyNumberColumn, "cust_name", "", std::move(search));
  BitBtn1->SetBounds(kBoxLeft + 310, 8, 24, 24);
  Panel3->SearchByName();
  OnActivate = Bind(this, &TRef_Supply::FormActivate);
}

void TRef_Supply::FormActivate(TObject* sender) {
  // Any caller other than the main menu ("1") has opened the window for a pick.
  ActivateParty(sender, myVar.SupplyPickCaller != kMenuCaller);
}

std::string TRef_Supply::PickCaller() const {
  // Only the goods window's pick writes back, as the donor register's goods caller does.
  return myVar.SupplyPickCaller == kGoodsCaller ? kGoodsCaller : std::string();
}

void TRef_Supply::SpeedButton3Click(TObject* sender) {
  // The shown row's key is published through myVar before the base handler runs.
  myVar.CurrentPartyNo = CurrentRowKey;
  RegisterWindow::SpeedButton3Click(sender);
}

void TRef_Supply::Edit2KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  // The Enter is swallowed; when the typed number is not among the rows, focus moves on to the
  // name, otherwise it stays in the number box.
  if (!Definition().rows->HasKey(Edit2->Text(), true)) Edit3->SetFocus();
}

std::string TRef_Supply::NextSupplierNo() {
  return NumberAfterHighest(kSupplierNumber, kSupplierNumbersUsedUp);
}
