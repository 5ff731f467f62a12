/*
 * Lays out the settings window over the single settings row of SettingsRowWindow. Each radio group
 * and box is bound by name to a settings column: print mode, logo, the goods and receipt layouts,
 * the skin, the offsets, the cash-drawer port, and four document prefixes grouped in a box at the
 * bottom. The window is made taller to fit the receipt group and the prefix group.
 */
#include "app/donation/Ref_H_Sys.h"

#include <string>
#include <vector>

#include "app/core/WindowParts.h"
#include "platform/ui/GroupBox.h"

namespace {

const std::vector<std::string> kDocumentLayouts{"แบบที่ 1 ( กระดาษสั้น 8.5 * 5.5 นิ้ว)",
                                                "แบบที่ 2 ( กระดาษยาว 8.8 * 11 นิ้ว)", "แบบที่ 3 ( ลูกค้าสั่งทำ)"};
// The embedded "\r" breaks these items onto two lines, which is why this group is 134 high, not
// 90.
const std::vector<std::string> kReceiptLayouts{"แบบที่ 1 ( กระดาษสั้น 8.5 * 5.5 นิ้ว)",
                                               "แบบที่ 2 \r( กระดาษยาว 8.5 * 11 นิ้ว)", "แบบที่ 3 ( ลูกค้าสั่งทำ)\r"};

}  // namespace

TRef_H_Sys::TRef_H_Sys(TComponent* owner) : SettingsRowWindow(owner, true) {
  // Room for the receipt layouts of two lines and the four prefixes below them.
  SetClientHeight(500);
  DBRadioGroup1 = SettingGroup("DBRadioGroup1", "การพิมพ์ใบสำคัญ", "PRN_PREVIEW", {"บนกระดาษเปล่า", "บนแบบฟอร์ม"},
                               8, 8, 220, 70);
  DBRadioGroup5 = SettingGroup("DBRadioGroup5", "การพิมพ์โลโก้", "PRN_LOGO", {"ไม่พิมพ์", "พิมพ์"}, 8, 86, 220, 70);
  DBRadioGroup4 =
      SettingGroup("DBRadioGroup4", "  รูปแบบใบสำคัญจำหน่าย  ", "VIEW6", kDocumentLayouts, 240, 8, 300, 90);
  DBRadioGroup6 = SettingGroup("DBRadioGroup6", "  รูปแบบใบบริจาค / ใบอนุโมทนา  ", "VIEW7", kReceiptLayouts, 240,
                               106, 300, 134);
  DBRadioGroup8 = SettingGroup("DBRadioGroup8", "  การเลือก Interface  (Skin) ", "SKIN", {"ปกติ", "โทนสีเหลือง"},
                               240, 248, 300, 50);
  DBRadioGroup8->SetColumns(2);

  // The offset boxes sit between the groups and the port box.
  AddOffsetBoxes(5);
  DBEdit4 = SettingBox("DBEdit4", "PORT ลิ้นชักเก็บเงิน (1 หรือ 2)", "COM_PORT", 1, 8, 230, 160);

  // The prefix group spans from y 306 to 450, within the 500-high window.
  auto& prefixes = MakeControl<TGroupBox>(*this, "GroupBox1", 8, 306, 532, 144, System);
  prefixes.SetCaption("  หมวดนำหน้าใบสำคัญ  ");
  // The prefix boxes are placed 30 pixels apart, at y 20, 50, 80 and 110.
  DBEdit9 = PrefixBox(prefixes, "DBEdit9", "การบริจาค", "PREFIX5", 20);
  DBEdit10 = PrefixBox(prefixes, "DBEdit10", "นำเข้าวัตถุมงคล - สินค้า", "PREFIX6", 50);
  DBEdit1 = PrefixBox(prefixes, "DBEdit1", "จำหน่ายวัตถุมงคล - สินค้า", "PREFIX7", 80);
  // PREFIX_DONATE has the same name as the prefix_donate column that the donor register reads its
  // four-character number prefix from.
  DBEdit5 = PrefixBox(prefixes, "DBEdit5", "ทะเบียนผู้บริจาค", "PREFIX_DONATE", 110);
}
