// The donation program's menu opens the registers of donors, name titles,
// donation purposes, goods and suppliers.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/donation/support/DonationProgramTest.h"

namespace {

using RegisterMenu = DonationProgramTest;

// Each item must show a child window with its caption. That child is closed through its close box
// before the next item, so each check sees one new child.
TEST_F(RegisterMenu, TheTitlePurposeAndGoodsRegistersOpenAsChildren) {
  TMAIN_2& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  for (const auto& [item, caption] : {std::pair{frame.N26, "ตารางคำนำหน้าชื่อ"},
                                      std::pair{frame.mm_ref_donate, " ทะเบียนวัตถุประสงค์การบริจาค"},
                                      std::pair{frame.N10, "ทะเบียนวัตถุมงคล  - สินค้า อื่น ๆ "}}) {
    SCOPED_TRACE(item->Name());
    ASSERT_TRUE(Reachable(*item));
    TForm* child = nullptr;
    ASSERT_NO_FATAL_FAILURE(ExpectChildShown(frame, caption, &child));
    user::ClickCloseBox(*child);
    user::ProcessEvents();
  }
}

TEST_F(RegisterMenu, TheDonorAndSupplierRegistersOpenModallyToKeepTheRegister) {
  TMAIN_2& frame = Start();
  LogIn(OpenLogin(frame), "admin", "8052");
  for (const auto& [item, caption] : {std::pair{frame.mm_customer, " ทะเบียนผู้บริจาค - ผู้ใช้บริการ"},
                                      std::pair{frame.mm_supply, " ทะเบียนผู้ขาย"}}) {
    SCOPED_TRACE(item->Name());
    std::string shown;
    // The handler is set before the click because the modal window runs inside the item's Click;
    // it records the caption and closes the window.
    seen::OnModalForm([&](TForm& modal) {
      shown = seen::Caption(modal);
      user::CloseWindow(modal);
    });
    ASSERT_TRUE(item->Enabled());
    item->Click();
    user::ProcessEvents();
    EXPECT_EQ(shown, caption);
    // No modal window is left open once the item's click has returned.
    EXPECT_EQ(seen::ModalForm(), nullptr);
  }
}

}  // namespace
