#pragma once
// TMAIN_HOTEL: the main window of the temple program, from start to end. It
// starts logged out, reads the business type and skin of the settings at
// creation, and opens every window of the program from its menu, after
// setting the program-wide variables the window reads when it opens; the
// login window sets its menus by the user's level.
#include "app/core/ProgramFrame.h"

inline constexpr ProgramLook kTempleLook{
    "Quill Orvane 2.02 (Temple)",
    " Quill Orvane 2.02  โปรแกรมบริหารวัดและศาสนสถาน  ( ศาลา อาคาร ที่ดิน )    Quillmark.  Tel. 089-5550123",
    "HB_Orvane.html", "MS Sans Serif", 13};

// The windows the menu opens, by item name.
WindowFactories TempleWindowFactories();

class TMAIN_HOTEL : public TProgramFrame {
 public:
  explicit TMAIN_HOTEL(TComponent* owner, WindowFactories factories = TempleWindowFactories());

  void FormCreate(TObject* sender);
  void mm_use_roomClick(TObject* sender);
  void mm_use_landClick(TObject* sender);
  void EXITClick(TObject* sender);
  void mm_customerClick(TObject* sender);
  void N26Click(TObject* sender);
  void mm_roomClick(TObject* sender);
  void mm_publicClick(TObject* sender);
  void mm_accessoryClick(TObject* sender);
  void N35Click(TObject* sender);
  void N12Click(TObject* sender);
  void N37Click(TObject* sender);
  void N39Click(TObject* sender);
  void N11Click(TObject* sender);
  void N38Click(TObject* sender);
  void N40Click(TObject* sender);
  void N46Click(TObject* sender);
  void N24Click(TObject* sender);
  void N15Click(TObject* sender);
  void N20Click(TObject* sender);
  void N21Click(TObject* sender);
  void N23Click(TObject* sender);
  void m_rep_buyClick(TObject* sender);
  // The hidden tool bar's halls and buildings in use.
  void SpeedButton4Click(TObject* sender);

  TMenuItem* mm_book_stock;
  TMenuItem* mm_cont;
  TMenuItem* mm_cancel;
  TMenuItem* mm_work_stock;
  TMenuItem* N25;
  TMenuItem* mm_use_room;
  TMenuItem* mm_use_land;
  TMenuItem* EXIT;
  TMenuItem* N4;
  TMenuItem* mm_customer;
  TMenuItem* N26;
  TMenuItem* mm_room;
  TMenuItem* mm_public;
  TMenuItem* mm_accessory;
  TMenuItem* N35;
  TMenuItem* N12;
  TMenuItem* N37;
  TMenuItem* N39;
  TMenuItem* N27;
  TMenuItem* N11;
  TMenuItem* N38;
  TMenuItem* N40;
  TMenuItem* N46;
  TMenuItem* N7;
  TMenuItem* N24;
  TMenuItem* N15;
  TMenuItem* mm_cust_label;
  TMenuItem* N50;
  TMenuItem* N56;
  TMenuItem* m_rep_buy;
  TMenuItem* m_rep_sale;
  TMenuItem* N20;
  TMenuItem* N21;
  TMenuItem* N23;

 private:
  void BuildMainMenu();
  void BuildReferenceMenu();
  void BuildReportMenu();
  void OpenSaleReport(const char* type, const TMenuItem& item);
};

TMAIN_HOTEL* StartTempleProgram();
