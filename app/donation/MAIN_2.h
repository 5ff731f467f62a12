#pragma once
// TMAIN_2: the main window of the donation and sales program, from start to
// end. It starts logged out, reads the business type and skin of the settings
// at creation, and opens every window of the program from its menu; the login
// window sets its menus by the user's level.
#include "app/core/ProgramFrame.h"

inline constexpr ProgramLook kDonationLook{
    "Quill Orvane2.02 <DONATE>",
    " Quill Orvane 2.02  โปรแกรมบริหารวัดและศาสนสถาน  (บริจาค-จำหน่าย)  Quillmark. 089-5550123",
    "HB_Belcrest.html", "CordiaUPC", 19};

// The windows the menu opens, by item name.
WindowFactories DonationWindowFactories();

class TMAIN_2 : public TProgramFrame {
 public:
  explicit TMAIN_2(TComponent* owner, WindowFactories factories = DonationWindowFactories());

  void FormCreate(TObject* sender);
  void mm_donateClick(TObject* sender);
  void mm_fillClick(TObject* sender);
  void mm_saleClick(TObject* sender);
  void mm_exitClick(TObject* sender);
  void N26Click(TObject* sender);
  void mm_ref_donateClick(TObject* sender);
  void N10Click(TObject* sender);
  void mm_customerClick(TObject* sender);
  void mm_supplyClick(TObject* sender);
  void N1Click(TObject* sender);
  void N110Click(TObject* sender);
  void N15Click(TObject* sender);
  void N59Click(TObject* sender);
  void N24Click(TObject* sender);
  void N29Click(TObject* sender);
  void m_rep_buyClick(TObject* sender);
  void m_rep_saleClick(TObject* sender);
  // The hidden tool bar's booking report.
  void SpeedButton6Click(TObject* sender);

  TMenuItem* mm_donate;
  TMenuItem* mm_fill;
  TMenuItem* mm_sale;
  TMenuItem* N20;
  TMenuItem* mm_exit;
  TMenuItem* N14;
  TMenuItem* N26;
  TMenuItem* mm_ref_donate;
  TMenuItem* N10;
  TMenuItem* mm_customer;
  TMenuItem* mm_supply;
  TMenuItem* N1;
  TMenuItem* N110;
  TMenuItem* N15;
  TMenuItem* N59;
  TMenuItem* N25;
  TMenuItem* N24;
  TMenuItem* N29;
  TMenuItem* m_rep_buy;
  TMenuItem* m_rep_sale;

 private:
  void BuildMenu();
};

TMAIN_2* StartDonationProgram();
