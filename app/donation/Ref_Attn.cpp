/*
 * Keeps the list of name titles in cust_prefix: the grid shows every row read by query1_, the
 * single box edits prefix_name, and the register's add, edit and delete run through
 * SqlRegisterRows with the statements of TitleSql. The key prefix_id is never typed, since the
 * table numbers new titles itself. The bar's save button is hidden and replaced by Button8, which
 * calls the same save handler.
 */
#include "app/donation/Ref_Attn.h"

#include <memory>

#include "app/core/SqlRegisterRows.h"
#include "engine/access/Query.h"

namespace {

constexpr const char* kAlias = "d_accessory_ref";
constexpr const char* kKeyColumn = "prefix_id";

// The table numbers new titles itself (prefix_id counts up).
RegisterSql TitleSql() {
  RegisterSql sql;
  sql.table = "cust_prefix";
  sql.key_column = kKeyColumn;
  sql.key_kind = ParamKind::kInteger;
  // The insert names only prefix_name, so the table gives each new row its prefix_id.
  sql.insert = {" insert into cust_prefix ", " (prefix_name ) ", " values ", " (:pprefix_name )"};
  sql.update = {{" update cust_prefix ", " set ", " prefix_name=:pprefix_name ", " where prefix_id =:pprefix_id "},
                "pprefix_id"};
  sql.remove = {{" delete from cust_prefix ", " where prefix_id =:pprefix_id "}, "pprefix_id"};
  // Only the name is mapped from a box; prefix_id does not appear among these parameters.
  sql.params = {{"pprefix_name", "prefix_name"}};
  return sql;
}

}  // namespace

TRef_Attn::TRef_Attn(TComponent* owner)
    : RegisterWindow(owner, kAlias),
      Edit3(EntryBox("ชื่อคำนำหน้า", 8, 12, 110, 200)),
      DBGrid4(new TDBGrid(Customer)),
      Button8(new TButton(Panel1)),
      query1_(*this, kAlias) {
  SetClientWidth(590);
  SetClientHeight(360);
  query1_.Query().SQL().Add("select  *  from  cust_prefix");

  RegisterDefinition definition;
  definition.caption = kTitleRegisterCaption;
  definition.top = 5;
  definition.left = 25;
  definition.list = &query1_.Rows();
  definition.rows = std::make_unique<SqlRegisterRows>(this, kAlias, TitleSql());
  definition.columns = {{"prefix_name", Edit3}};
  definition.key_column = kKeyColumn;
  definition.name_box = Edit3;
  definition.enter_order = {Edit3};
  // Edit3 is both the box the guard checks, with kTitleMissing as its message, and the box the
  // guard focuses.
  definition.guard_box = Edit3;
  definition.guard_message = kTitleMissing;
  definition.guard_focus = Edit3;
  Define(std::move(definition));
  // Setting key to 0 swallows Enter, so the box takes no character; while browsing nothing more
  // happens, and while adding or editing focus moves to the save button.
  Edit3->OnKeyPress = [this](TObject*, char32_t& key) {
    if (key != U'\r') return;
    key = 0;
    if (EditState != kStateNormal) Button8->SetFocus();
  };

  DBGrid4->SetBounds(8, 44, 320, 240);
  DBGrid4->SetDataSource(DataSource1);
  DBGrid4->SetReadOnly(true);
  TColumn* name_column = DBGrid4->Columns().Add();
  name_column->SetFieldName("PREFIX_NAME");
  name_column->SetTitle("ชื่อ");

  // The save is a push button in place of the bar's save button.
  SpeedButton8->Hide();
  // Button8 takes the hidden button's left and width, sits 2 pixels lower and is 24 high.
  Button8->SetBounds(SpeedButton8->Left(), SpeedButton8->Top() + 2, SpeedButton8->Width(), 24);
  Button8->SetCaption("บัน&ทึก");
  Button8->OnClick = Bind(this, &TRef_Attn::Button8Click);
  AddOwnButtons({Button8}, {});
}

void TRef_Attn::Button8Click(TObject* sender) {
  // Both saves go through the bar's handler, so they share one save path.
  SpeedButton8Click(sender);
}
