/*
 * Builds the printed register lists of the halls and buildings, the land plots and the articles
 * and services, and the two member lists. Each register list is described by one RegisterListTexts
 * constant, which RegisterListLayout turns into a browse-and-print layout over its table.
 * TRegisterListReport's constructor uses the same constant to print the number, the name and then
 * the constant's more_columns. The member lists take their layout from MemberListLayout and add a
 * second radio group, whose choice DetailBand1BeforePrint reads on every detail row to show or
 * hide the address line. The subclasses differ only in the constant or the land flag they pass on.
 */
#include "app/temple/rep_registers.h"

#include <string>

#include "app/core/DocumentAddress.h"
#include "app/core/SqlWindowQuery.h"
#include "app/core/WindowParts.h"
#include "platform/db/DB.h"
#include "platform/rtl/TextCase.h"

namespace {

// DetailBand1BeforePrint picks one of these two heights for each row. The taller one leaves room
// for the address labels placed at kAddressTop; the shorter one holds the name alone.
constexpr int kAddressBandHeight = 60;
constexpr int kNameBandHeight = 26;
constexpr int kZoneWidth = 40;            // "โซน" and a zone of 2 characters
constexpr int kStockWidth = 70;           // "จำนวนที่มี"
constexpr int kAddressCaptionWidth = 60;  // "ที่อยู่"
constexpr int kAddressTop = 24;           // under the name

// The site registers' grid: the number, the name under `name_title`, the
// unit, the zone and the first price, the other prices kept hidden.
std::vector<GridColumn> SiteColumns(const char* name_title) {
  // The hall and land lists share this grid, so their grids differ only in the name column's
  // title. The entries whose third member is false are the hidden prices.
  return {
      {"accessory_no", "รหัส"}, {"accessory_name", name_title}, {"unit", "หน่วยเรียก"},   {"zone", "โซน"},
      {"price_1", "ราคา"},     {"price_2", "", false},         {"price_3", "", false}, {"price_4", "", false},
      {"price_5", "", false}};
}

// The fields follow RegisterListTexts: caption, alias, table, title, name title, the price and
// zone columns printed after the name, and opens_listed set so the list runs as soon as the window
// is set up.
const RegisterListTexts kRoomList{
    " รายงานทะเบียนศาลา อาคาร ที่ดิน",
    "d_rep_room",
    "g_room",
    " รายงานทะเบียนศาลา อาคาร ที่ดิน",
    "ชื่อศาลา อาคาร ที่ดิน",
    {{"ราคา", "price_1", "", kAmountWidth}, TextColumn("โซน", "zone", kZoneWidth)},
    true,
    SiteColumns("ชื่อศาลา อาคาร ที่ดิน")};
// Like the hall list except for the texts and the table, g_land.
const RegisterListTexts kLandList{
    " รายงานทะเบียนที่ดิน (ที่ธรณีสงฆ์)",
    "d_rep_land",
    "g_land",
    " รายงานทะเบียนที่ดิน (ที่ธรณีสงฆ์)",
    " ชื่อที่ดิน (ที่ธรณีสงฆ์)",
    {{"ราคา", "price_1", "", kAmountWidth}, TextColumn("โซน", "zone", kZoneWidth)},
    true,
    SiteColumns("ชื่อที่ดิน (ที่ธรณีสงฆ์)")};
// Shares the alias "d_rep_room" with the hall list. It prints the stock count and the counting
// unit instead of price and zone. With opens_listed false, it shows nothing until the user asks
// for rows.
const RegisterListTexts kArticleList{
    " รายงานทะเบียนสินค้า - บริการ",
    "d_rep_room",
    "g_accessory",
    "รายงานทะเบียนสินค้า - บริการ",
    "ชื่อสินค้า - บริการ",
    {{"จำนวนที่มี", "qty", "", kStockWidth}, TextColumn("หน่วยนับ", "unit", kUnitWidth)},
    false,
    {{"accessory_no", "รหัส"}, {"accessory_name", "ชื่อ"}, {"qty", "จำนวนที่มี"}, {"unit", "หน่วยนับ"}}};

// Fills the settings every register list shares. Only the texts, the table, the grid and whether
// it runs at setup come from the constant.
ReportLayout RegisterListLayout(const RegisterListTexts& texts) {
  ReportLayout layout;
  layout.shape = ReportShape::BrowseAndPrint;
  layout.alias = texts.alias;
  layout.caption = texts.caption;
  layout.title = texts.title;
  layout.top = 1;
  layout.left = 1;
  layout.statement = {std::string("select * from ") + texts.table + " "};
  layout.name_field = "accessory_name";
  // The statement has no where clause of its own, so the name filter begins with "where". Its
  // placeholder matches name_parameter.
  layout.name_condition = " where accessory_name like:mspr_name ";
  layout.name_parameter = "mspr_name";
  layout.print_buttons = {{"พิมพ์", "1"}};
  layout.run_at_setup = texts.opens_listed;
  layout.grid_columns = texts.grid_columns;
  return layout;
}

// With land set, the list reads g_member_land and uses the land texts; otherwise it reads
// g_member.
ReportLayout MemberListLayout(bool land) {
  ReportLayout layout;
  layout.shape = ReportShape::List;
  layout.alias = "d_rep_h_member";
  layout.caption = land ? " รายงานทะเบียนผู้ใช้งานที่ดิน" : " รายงานทะเบียนผู้ใช้งานศาลา อาคาร";
  layout.title = land ? " รายงานทะเบียนผู้ใช้งานที่ดิน" : "ทะเบียนผู้ใช้งานศาลา อาคาร";
  layout.sort_caption = " เรียงลำดับโดย";
  layout.sort_items = {"รหัส", "ชื่อ"};
  const std::string table = land ? "g_member_land" : "g_member";
  layout.statement = {"select * from " + table};
  // The order lines pair by position with sort_items: "รหัส" orders by mem_no and "ชื่อ" by
  // mem_name.
  layout.order_lines = {" order by mem_no ", " order by mem_name "};
  layout.print_buttons = {{"รายงาน", "1"}};
  return layout;
}

}  // namespace

// The printed columns always start with the number and the name under the constant's name_title.
// Any more_columns follow in their given order.
TRegisterListReport::TRegisterListReport(TComponent* owner, const WindowQueryFactory& make_query,
                                         const RegisterListTexts& texts)
    : ReportWindow(owner, RegisterListLayout(texts), make_query) {
  std::vector<PrintedColumn> columns{TextColumn("รหัส", "accessory_no", kCodeWidth),
                                     TextColumn(texts.name_title, "accessory_name")};
  columns.insert(columns.end(), texts.more_columns.begin(), texts.more_columns.end());
  PrintColumns(ColumnHeaderBand, DetailBand, Query1.Rows(), columns, "QRDBText_");
}

Trep_room::Trep_room(TComponent* owner) : Trep_room(owner, SqlQueries()) {}
Trep_room::Trep_room(TComponent* owner, const WindowQueryFactory& make_query)
    : TRegisterListReport(owner, make_query, kRoomList) {}

Trep_land::Trep_land(TComponent* owner) : Trep_land(owner, SqlQueries()) {}
Trep_land::Trep_land(TComponent* owner, const WindowQueryFactory& make_query)
    : TRegisterListReport(owner, make_query, kLandList) {}

Trep_h_accessory::Trep_h_accessory(TComponent* owner) : Trep_h_accessory(owner, SqlQueries()) {}
Trep_h_accessory::Trep_h_accessory(TComponent* owner, const WindowQueryFactory& make_query)
    : TRegisterListReport(owner, make_query, kArticleList) {}

// When the last line is the name filter, the user searched by name, and nothing is added, because
// a second "where" could not follow it. Otherwise the bare select gets its only where clause,
// which hides item type "01".
void Trep_h_accessory::AddConditions(std::vector<std::string>& lines, std::vector<QueryParameter>&) {
  if (lines.back() != Layout().name_condition) lines.push_back(" where accessory_type <> \"01\" ");
}

TRep_H_Member::TRep_H_Member(TComponent* owner) : TRep_H_Member(owner, SqlQueries()) {}
TRep_H_Member::TRep_H_Member(TComponent* owner, const WindowQueryFactory& make_query)
    : TRep_H_Member(owner, make_query, false) {}

// RadioGroup2 is created on Panel1 at a fixed place, then moved beside RadioGroup1 below.
TRep_H_Member::TRep_H_Member(TComponent* owner, const WindowQueryFactory& make_query, bool land)
    : ReportWindow(owner, MemberListLayout(land), make_query),
      RadioGroup2(&MakeControl<TRadioGroup>(*this, "RadioGroup2", 180, 2, 160, 88, &Panel1)) {
  // The layout choice goes beside the sort group; the buttons move right.
  const int left = RadioGroup1->Left() + RadioGroup1->Width() + 8;
  // Space is made before RadioGroup2 is moved. For example, with RadioGroup1 at left 10 and 160
  // wide, the new group goes to 178, and the room made is its width plus an 8-pixel gap.
  MakeRoomOnPanel(left, RadioGroup2->Width() + 8);
  RadioGroup2->SetLeft(left);
  RadioGroup2->SetCaption(" การแสดงผล");
  RadioGroup2->SetItems({"เฉพาะชื่อ", "ชื่อ และที่อยู่"});
  // The list starts in the "เฉพาะชื่อ" layout.
  RadioGroup2->SetItemIndex(0);
  // places[1] is where the name column was printed. The address caption and text are aligned to
  // it.
  const std::vector<PrintedColumnPlace> places = PrintColumns(
      ColumnHeaderBand, DetailBand, Query1.Rows(),
      {TextColumn("รหัส", "mem_no", kBillNoWidth), TextColumn(land ? "ชื่อผู้ใช้งาน" : "ชื่อฆราวาส", "mem_name")},
      "QRDBText_");
  // The address line under the name, as wide as the band leaves it, wrapping
  // onto more lines when it needs them.
  const int address_left = places[1].left + kAddressCaptionWidth;
  // The text label runs from its left edge to the band's usable width. For example, with the name
  // at 100 and a usable width of 700, the caption spans 100..160 and the address spans 160..700.
  QRLabel7 = &PrintedCaption(DetailBand, "QRLabel7", "", places[1].left, kAddressCaptionWidth);
  QRLabel8 =
      &PrintedCaption(DetailBand, "QRLabel8", "", address_left, UsableWidth(DetailBand) - address_left);
  // At top 24 both labels sit under the name. That only fits in the taller band, so they are
  // disabled whenever the short band is used.
  for (TQRLabel* label : {QRLabel7, QRLabel8}) label->SetTop(kAddressTop);
  QRLabel8->SetWordWrap(true);
  DetailBand.BeforePrint = Bind(this, &TRep_H_Member::DetailBand1BeforePrint);
}

// Runs before each detail row is printed, so switching RadioGroup2 changes the layout of every row
// in the next print.
void TRep_H_Member::DetailBand1BeforePrint(TQRBand*, bool&) {
  const bool with_address = RadioGroup2->ItemIndex() == 1;
  DetailBand.SetHeight(with_address ? kAddressBandHeight : kNameBandHeight);
  QRLabel7->SetEnabled(with_address);
  QRLabel8->SetEnabled(with_address);
  // The captions are cleared so a row printed without addresses keeps no text from an earlier row.
  if (!with_address) {
    QRLabel7->SetCaption("");
    QRLabel8->SetCaption("");
    return;
  }
  TDataSet& rows = Query1.Rows();
  const auto text = [&rows](const char* column) { return rows.FieldByName(column)->AsString(); };
  // The address is joined from mem_add1, mem_add2, mem_add4 and mem_zip.
  std::string line = JoinAddressParts({text("mem_add1"), text("mem_add2"), text("mem_add4"), text("mem_zip")});
  const std::string tel = Trim(text("mem_tel"));
  // The phone number is added only when it is not blank after trimming. For example, " 0812 "
  // gives " Tel. 0812", and a field of spaces adds nothing.
  if (!tel.empty()) line += " Tel. " + tel;
  QRLabel7->SetCaption("ที่อยู่");
  QRLabel8->SetCaption(line);
}

// The same report as the hall users' list, with the land table and texts.
TRep_H_Member_Land::TRep_H_Member_Land(TComponent* owner) : TRep_H_Member_Land(owner, SqlQueries()) {}
TRep_H_Member_Land::TRep_H_Member_Land(TComponent* owner, const WindowQueryFactory& make_query)
    : TRep_H_Member(owner, make_query, true) {}
