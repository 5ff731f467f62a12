/*
 * Keeps the goods register in product, with pictures. The list shows products of one type, chosen
 * by RadioGroup3 as "0" or "1", and Define maps eight columns to boxes. ShowProduct fills the
 * rest: the type name looked up in type, the reorder quantity, the memo, the stock on hand and the
 * picture. A hidden second page picks a .jpg from the working picture folder. picture_name_
 * carries the chosen name between the pages, and BoxValues saves it. ShowPicture falls back to the
 * placeholder picture, and to an empty image when that fails too.
 */
#include "app/donation/Ref_Part_Pict.h"

#include <memory>

#include "app/core/ColumnLength.h"
#include "app/core/GoodsTypes.h"
#include "app/core/RegisterSearchPanel.h"
#include "app/core/SqlRegisterRows.h"
#include "app/core/WorkingFolder.h"
#include "app/donation/StockOnHand.h"
#include "engine/access/Query.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/Picture.h"

namespace {

constexpr const char* kAlias = "d_partpict";
constexpr const char* kNumberColumn = "pro_no";
constexpr const char* kPictureFolder = "picture";
constexpr const char* kPictureMask = "*.jpg";
// The stored cut_stock values: "1" means stock is counted, "0" means it is not.
constexpr const char* kStockCounted = "1";
constexpr const char* kStockNotCounted = "0";
constexpr const auto& kTypeNames = kGoodsTypeNames;
constexpr int kRowHeight = 28;
constexpr const char* kPurchasePriceCaption = "ราคาซื้อ";
constexpr const char* kSalePriceCaption = "ราคาขาย";
constexpr const char* kReorderCaption = "จำนวนต่ำสุดที่ต้องสั่งซื้อ";

// An edit may renumber an item: the update finds the row by the number it
// had when the edit began.
RegisterSql GoodsSql() {
  RegisterSql sql;
  sql.table = "product";
  sql.key_column = kNumberColumn;
  sql.insert = {" insert into product ",
                " (pro_no,pro_name,pro_type,pro_pict, ",
                " pro_unit,pro_group, ",
                " attrib,pro_bprice,pro_sprice, ",
                " tax_status,tax_rate,cut_stock,pro_rorder,warn_term,pro_total,pro_memo ) ",
                " values ",
                " (:ppro_no,:ppro_name,:ppro_type,:ppro_pict, ",
                " :ppro_unit,:ppro_group, ",
                " :pattrib,:ppro_bprice,:ppro_sprice, ",
                " :ptax_status,:ptax_rate,:pcut_stock,:ppro_rorder,:pwarn_term,:ppro_total,:ppro_memo ) "};
  sql.update = {{" update product ",
                 " set ",
                 " pro_no=:ppro_no,pro_name=:ppro_name, ",
                 " pro_type=:ppro_type,pro_pict=:ppro_pict, ",
                 " pro_unit=:ppro_unit,pro_group=:ppro_group, ",
                 " attrib=:pattrib,pro_bprice=:ppro_bprice, ",
                 " pro_sprice=:ppro_sprice, ",
                 " tax_status=:ptax_status,tax_rate=:ptax_rate,cut_stock=:pcut_stock, ",
                 " pro_rorder=:ppro_rorder,warn_term=:pwarn_term,pro_total=:ppro_total,pro_memo=:ppro_memo ",
                 " where pro_no =:qpro_no "},
                "qpro_no"};
  sql.remove = {{" delete from product ", " where pro_no =:ppro_no "}, "ppro_no"};
  // Prices, tax rate, reorder quantity and total are bound as numbers; the other parameters are
  // bound as text.
  sql.params = {{"ppro_no", kNumberColumn},
                {"ppro_name", "pro_name"},
                {"ppro_type", "pro_type"},
                {"ppro_pict", "pro_pict"},
                {"ppro_unit", "pro_unit"},
                {"ppro_group", "pro_group"},
                {"pattrib", "attrib"},
                {"ppro_bprice", "pro_bprice", ParamKind::kNumber},
                {"ppro_sprice", "pro_sprice", ParamKind::kNumber},
                {"ptax_status", "tax_status"},
                {"ptax_rate", "tax_rate", ParamKind::kNumber},
                {"pcut_stock", "cut_stock"},
                {"ppro_rorder", "pro_rorder", ParamKind::kNumber},
                {"pwarn_term", "warn_term"},
                {"ppro_total", "pro_total", ParamKind::kNumber},
                {"ppro_memo", "pro_memo"}};
  return sql;
}
constexpr int kBoxLeft = 150;
// The stock, the picture's name and the picture, right of the boxes.
constexpr int kRightColumn = 490;

std::string PicturePath(const std::string& name) {
  // For example, "a.jpg" resolves to WorkingPath("picture/a.jpg").
  return WorkingPath(std::string(kPictureFolder) + "/" + name);
}

}  // namespace

TRef_Part_Pict::TRef_Part_Pict(TComponent* owner)
    : RegisterWindow(owner, kAlias),
      RadioGroup3(new TRadioGroup(Customer)),
      Edit1(LabelledBox("รหัส", 0, 13)),
      Edit2(LabelledBox("ชื่อ", 1)),
      Edit3(LabelledBox("ประเภท", 2)),
      Edit4(LabelledBox("หน่วยนับ", 3)),
      Edit5(LabelledBox("กลุ่มสินค้า", 4)),
      Edit9(LabelledBox("SN:", 5)),
      Edit10(LabelledBox(kPurchasePriceCaption, 6)),
      Edit11(LabelledBox(kSalePriceCaption, 7)),
      Edit13(LabelledBox("ตัด Stock 0=ไม่ 1= ตัด", 8, 1)),
      Edit14(LabelledBox(kReorderCaption, 9)),
      Memo1(new TMemo(Customer)),
      Label19(new TLabel(Customer)),
      Label20(new TLabel(Customer)),
      Image1(new TImage(Customer)),
      SpeedButton7(new TSpeedButton(Panel1)),
      SpeedButton5(new TSpeedButton(Panel1)),
      table6_(*this, kAlias),
      query_temp_(*this, kAlias) {
  SetClientWidth(904);
  SetClientHeight(480);
  // Under the picture, its caption and both items whole.
  RadioGroup3->SetBounds(kRightColumn, 326, 260, 56);
  RadioGroup3->SetCaption("  ประภท  ");
  RadioGroup3->SetColumns(2);
  // Index 0 lists type "0" and index 1 lists type "1", as ListedType maps them.
  RadioGroup3->SetItems({kTypeNames[0], kTypeNames[1]});
  RadioGroup3->SetItemIndex(0);
  RadioGroup3->OnClick = Bind(this, &TRef_Part_Pict::RadioGroup3Click);
  auto* number_hint = new TLabel(Customer);
  number_hint->SetBounds(kBoxLeft + 206, 11, 90, 16);
  number_hint->SetCaption("( ไม่เกิน 13 หลัก )");
  Edit1->SetWidth(200);
  Edit3->SetColor(clYellow);
  // The type box shows the looked-up name, not a column, so it is never typed into.
  Edit3->SetReadOnly(true);
  Memo1->SetBounds(kBoxLeft, 8 + 10 * kRowHeight, 300, 60);
  auto* stock_label = new TLabel(Customer);
  stock_label->SetBounds(kRightColumn, 8, 80, 16);
  stock_label->SetCaption("จำนวนที่มี");
  Label19->SetBounds(kRightColumn + 90, 8, 100, 16);
  auto* picture_label = new TLabel(Customer);
  picture_label->SetBounds(kRightColumn, 32, 80, 16);
  picture_label->SetCaption("รหัสรูป");
  Label20->SetBounds(kRightColumn + 90, 32, 180, 16);
  Image1->SetBounds(kRightColumn, 56, 260, 260);
  Image1->SetStretch(true);
  // 8 + 7*64 + 360 = 816. The "?" button at 868, 32 wide, ends at 900, inside the 904-wide client.
  SpeedButton7->SetBounds(8 + 7 * 64 + 360, 4, 48, 28);
  SpeedButton7->SetCaption("รูป");
  SpeedButton7->SetFlat(true);
  SpeedButton7->OnClick = Bind(this, &TRef_Part_Pict::SpeedButton7Click);
  SpeedButton5->SetBounds(8 + 7 * 64 + 412, 4, 32, 28);
  SpeedButton5->SetCaption("?");
  SpeedButton5->SetFlat(true);
  SpeedButton5->OnClick = Bind(this, &TRef_Part_Pict::SpeedButton5Click);

  // The set-up opens the list on sacred objects.
  const QueryStatement sacred_objects = ProductsOf("0");
  for (const std::string& line : sacred_objects.lines) table6_.Query().SQL().Add(line);
  table6_.Query().ParamByName("ppro_type")->SetValue(sacred_objects.parameters.front().value);

  RegisterDefinition definition;
  definition.caption = kGoodsRegisterCaption;
  definition.top = 2;
  definition.left = 2;
  definition.list = &table6_.Rows();
  definition.rows = std::make_unique<SqlRegisterRows>(this, kAlias, GoodsSql());
  definition.columns = {{kNumberColumn, Edit1}, {"pro_name", Edit2}, {"pro_unit", Edit4},    {"pro_group", Edit5},
                        {"attrib", Edit9},      {"pro_bprice", Edit10}, {"pro_sprice", Edit11}, {"cut_stock", Edit13}};
  definition.key_column = kNumberColumn;
  definition.key_box = Edit1;
  definition.key_editable = true;
  definition.name_box = Edit2;
  // Enter skips Edit3, which is read-only.
  definition.enter_order = {Edit1, Edit2, Edit4, Edit5, Edit9, Edit10, Edit11, Edit13, Edit14, Memo1};
  definition.guard_box = Edit1;
  definition.guard_message = kGoodsIncomplete;
  definition.guard_focus = Edit1;
  // A blank price is stored empty, a blank reorder quantity as none to reorder.
  definition.number_boxes = {{Edit10, kPurchasePriceCaption, true},
                             {Edit11, kSalePriceCaption, true},
                             {Edit14, kReorderCaption, true}};
  Define(std::move(definition));
  AddOwnButtons({SpeedButton7}, {RadioGroup3, SpeedButton5});
  SearchPanelVariant search;
  search.fixed_prompt = "พิมพ์รายการที่ค้นหา";
  search.return_caption = "ตกลง";
  search.starts_by_number = true;
  search.grid_columns = {{kNumberColumn, "รหัส"}, {"pro_name", "ชื่อ"}};
  // The search has no not-found message.
  AddSearch(kNumberColumn, "pro_name", "", std::move(search));
  // The search opens from the button bar, not from the entry page.
  BitBtn1->Hide();
  BuildPicturePage();
}

TEdit* TRef_Part_Pict::LabelledBox(const char* caption, int row, int max_length) {
  // Rows are 28 apart: row 0 is at y 8 and row 9 at 260, so the memo at row 10 sits at 288.
  return EntryBox(caption, 8, 8 + row * kRowHeight, kBoxLeft, 300, max_length);
}

void TRef_Part_Pict::BuildPicturePage() {
  // The tab is hidden, so only the picture button brings this page forward.
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetPageControl(RefSheet);
  TabSheet2->SetTabVisible(false);
  FileListBox1 = new TFileListBox(TabSheet2);
  FileListBox1->SetBounds(8, 8, 220, 300);
  FileListBox1->SetMask(kPictureMask);
  FileListBox1->OnClick = Bind(this, &TRef_Part_Pict::FileListBox1Click);
  Image2 = new TImage(TabSheet2);
  Image2->SetBounds(240, 8, 260, 260);
  Image2->SetStretch(true);
  Button2 = new TButton(TabSheet2);
  Button2->SetBounds(240, 280, 120, 28);
  Button2->SetCaption("กลับ/ใช้รูปนี้");
  Button2->OnClick = Bind(this, &TRef_Part_Pict::Button2Click);
  Button4 = new TButton(TabSheet2);
  Button4->SetBounds(370, 280, 120, 28);
  Button4->SetCaption("กลับ/ยกเลิก");
  Button4->OnClick = Bind(this, &TRef_Part_Pict::Button4Click);
}

std::string TRef_Part_Pict::ListedType() const {
  // Any index but 1, including -1 for no selection, lists type "0".
  return RadioGroup3->ItemIndex() == 1 ? "1" : "0";
}

QueryStatement TRef_Part_Pict::ProductsOf(const std::string& type) {
  return {{" select * from product ", " where pro_type =:ppro_type ", " order by pro_no "},
          {{"ppro_type", Variant(type)}}};
}

void TRef_Part_Pict::LoadProducts(const std::string& type) {
  table6_.Open(ProductsOf(type));
}

std::string TRef_Part_Pict::TypeNameOf(const std::string& code) {
  // When no type matches the code, the name comes back empty.
  query_temp_.Open({{"select type_no, type_name from type where type_no =:q_t_no order by type_no "},
                    {{"q_t_no", Variant(code)}}});
  TDataSet& types = query_temp_.Rows();
  std::string name = types.IsEmpty() ? std::string() : types.FieldByName("type_name")->AsString();
  types.Close();
  return name;
}

void TRef_Part_Pict::ShowProduct() {
  RegisterWindow::LoadRow();
  const bool empty = Table1->IsEmpty();
  const auto text = [this](const char* column) { return Table1->FieldByName(column)->AsString(); };
  Edit3->SetText(empty ? std::string() : TypeNameOf(text("pro_type")));
  Edit14->SetText(empty ? std::string() : text("pro_rorder"));
  Memo1->SetText(empty ? std::string() : text("pro_memo"));
  const std::string cut_stock = empty ? std::string() : text("cut_stock");
  // For example, cut_stock "1" shows StockOnHand for the item from its pro_total, "0" shows "0",
  // and anything else, including an empty table, shows nothing.
  if (cut_stock == kStockCounted) {
    Label19->SetCaption(FloatToStr(
        StockOnHand(kAlias, text(kNumberColumn), Table1->FieldByName("pro_total")->AsFloat())));
  } else {
    Label19->SetCaption(cut_stock == kStockNotCounted ? "0" : "");
  }
  // The stored picture name is kept in picture_name_, and it is written back on save unless a
  // different file is picked.
  picture_name_ = empty ? std::string() : text("pro_pict");
  ShowPicture(picture_name_);
}

void TRef_Part_Pict::ShowPicture(const std::string& name) {
  Label20->SetCaption(name);
  // An empty name loads the placeholder directly. If a named picture fails, the caption becomes
  // kGoodsPictureMissing and the placeholder is tried. If the placeholder fails too, the image is
  // cleared. Only EInvalidGraphic is caught.
  try {
    Image1->LoadFromFile(PicturePath(name.empty() ? kGoodsPlaceholderPicture : name));
    return;
  } catch (const EInvalidGraphic&) {
    if (!name.empty()) Label20->SetCaption(kGoodsPictureMissing);
  }
  try {
    Image1->LoadFromFile(PicturePath(kGoodsPlaceholderPicture));
  } catch (const EInvalidGraphic&) {
    Image1->Clear();
  }
}

void TRef_Part_Pict::AddDefaults() {
  Memo1->Clear();
  Edit10->SetText("0");
  Edit11->SetText("0");
  Edit13->SetText(kStockCounted);
  // The type box shows the name for the listed type, because the new item is saved with
  // ListedType.
  Edit3->SetText(kTypeNames[RadioGroup3->ItemIndex() == 1 ? 1 : 0]);
  Label19->SetCaption({});
  // A new item is saved with the placeholder's name unless another picture is picked.
  picture_name_ = kGoodsPlaceholderPicture;
  ShowPicture(picture_name_);
}

void TRef_Part_Pict::SetBoxesReadOnly(bool read_only) {
  RegisterWindow::SetBoxesReadOnly(read_only);
  // The memo is not a mapped box, so the base call does not cover it.
  Memo1->SetReadOnly(read_only);
}

RowValues TRef_Part_Pict::BoxValues() const {
  RowValues values = RegisterWindow::BoxValues();
  // pro_type comes from the radio group, not from Edit3. A blank or all-space reorder quantity is
  // saved as "0". The tax, warning and total columns always get these fixed values.
  values.insert(values.end(), {{"pro_type", ListedType()},
                               {"pro_pict", picture_name_},
                               {"pro_rorder", Trim(Edit14->Text()).empty() ? "0" : Edit14->Text()},
                               {"pro_memo", Memo1->Text()},
                               {"tax_status", "0"},
                               {"tax_rate", "0"},
                               {"warn_term", "-"},
                               {"pro_total", "0"}});
  return values;
}

void TRef_Part_Pict::RadioGroup3Click(TObject*) {
  LoadProducts(ListedType());
}

void TRef_Part_Pict::SpeedButton5Click(TObject* sender) {
  BitBtn1Click(sender);
}

void TRef_Part_Pict::SpeedButton7Click(TObject*) {
  Panel1->Hide();
  RefSheet->SetActivePage(TabSheet2);
  // The folder is set again each time the page opens, so the list shows the folder's current
  // files.
  FileListBox1->SetDirectory(WorkingPath(kPictureFolder));
  Image2->Clear();
  // The name is saved so that Button4 can restore it.
  name_before_page_ = picture_name_;
  Label20->SetCaption({});
}

void TRef_Part_Pict::FileListBox1Click(TObject*) {
  // A click that leaves nothing selected changes nothing.
  if (FileListBox1->ItemIndex() < 0) return;
  try {
    Image2->LoadFromFile(FileListBox1->FileName());
  } catch (const EInvalidGraphic&) {
    Image2->Clear();
  }
}

void TRef_Part_Pict::Button2Click(TObject*) {
  // -1 means no file was picked: the page still closes and the item keeps its picture.
  const int chosen = FileListBox1->ItemIndex();
  // A name the column cannot hold is refused here, while another file can be
  // picked, rather than by the save; the item keeps the picture it had.
  if (chosen >= 0 &&
      !TextFitsColumn(FileListBox1->Items()[chosen], "product", "pro_pict", kGoodsPictureNameTooLong)) {
    FileListBox1->SetFocus();
    return;
  }
  ReturnFromPicturePage();
  // The name is taken after the page is left, and only when a file was picked.
  if (chosen >= 0) picture_name_ = FileListBox1->Items()[chosen];
  ShowPicture(picture_name_);
}

void TRef_Part_Pict::Button4Click(TObject*) {
  ReturnFromPicturePage();
  // Cancelling restores the name saved when the page opened.
  picture_name_ = name_before_page_;
  ShowPicture(picture_name_);
}

void TRef_Part_Pict::ReturnFromPicturePage() {
  RefSheet->SetActivePage(Customer);
  Panel1->Show();
}
