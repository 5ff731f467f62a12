#pragma once
// Tdonate: the donation window. A donation is a header row of g_donate_2
// (number, date, donor with a copy of the donor's name and address, staff
// member, dedication, totals) with line rows in donate (a purpose of m_donate
// with quantity, unit, price and amount), joined by the donation number.
//
// The window lists the donations of its series (sys_sys.PREFIX5 + "1"),
// numbers a new donation when it is saved (DocumentNumber.h) and saves every
// header and every line change in a transaction of its own connection, so
// another copy of the program sees a change only once it is committed and
// never half of it. A save that fails (a lock of another user, a number
// another copy took meanwhile) rolls back, says so and keeps what the user
// entered, so that the user saves again.
//
// The reads run through window queries (the program's SQL queries; tests
// serve rows); the writes run on q_add_edit, a query component of the
// window's connection. Every value of the window (header and line state,
// current number, donor and staff, series prefix, the donation to return to)
// belongs to the instance.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Currency.h"
#include "app/core/DocumentWindow.h"
#include "app/core/WindowQuery.h"
#include "app/donation/PickTarget.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioGroup.h"

class TDataSource;

inline constexpr std::string_view kDonateAlias = "d_edit_fill_restaurang";
inline constexpr std::string_view kDonateCaption = " การบริจาค...  ";
inline constexpr std::string_view kNewDonationNumber = "TEMP000000";
inline constexpr std::string_view kHeaderLockMessage =
    "ยังไม่สามารถบันทึกได้ตอนนี้ USER อื่น กำลัง  LOCK  ข้อมูลอยู่ รอสักครู่.  แล้วลองใหม่อีกครั้ง ... ";
// A save committed, but another user's lock keeps the window from reading the
// saved donation back yet.
inline constexpr std::string_view kSavedButLockedMessage =
    "บันทึกแล้ว แต่ยังแสดงข้อมูลล่าสุดไม่ได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ";
inline constexpr std::string_view kHasLinesMessage = "มีข้อมูลในรายการย่อย... ต้องลบออกก่อน ";
inline constexpr std::string_view kDeleteQuestion = "ต้องการลบข้อมูลนี้ ?";
inline constexpr std::string_view kNoSuchPurposeMessage = "ไม่พบข้อมูลนี้...";
inline constexpr std::string_view kReceiptTitle = "ใบรับบริจาค";
inline const DocumentTables kDonationTables{"g_donate_2", "donate", "bill_no", "bill_date"};
inline constexpr std::string_view kCertificateTitle = "ใบอนุโมทนาบัตร";

// The printed documents by kind ("0" receipt, "1" certificate) and sys_sys.VIEW7.
struct DonationLayoutKey {
  std::string kind;
  std::string view;
  auto operator<=>(const DonationLayoutKey&) const = default;
};
// Makes the document's report window and shows its preview.
using DonationLayout = std::function<void()>;
using DonationLayouts = std::vector<std::pair<DonationLayoutKey, DonationLayout>>;

class Tdonate : public DocumentWindow, public PickTarget {
 public:
  // `make_query` makes the window's read queries; `layouts` the printed
  // documents that the print buttons choose from.
  Tdonate(TComponent* owner, const WindowQueryFactory& make_query, DonationLayouts layouts);
  explicit Tdonate(TComponent* owner);
  ~Tdonate() override;

  // ---- What the window holds.
  const std::string& CurrentNumber() const { return current_number_; }
  // The staff number the next header save stores: the picked one, or that of
  // the donation shown.
  const std::string& StaffNo() const { return staff_no_; }
  const std::string& SeriesPrefix() const { return series_prefix_; }
  Currency Total() const { return total_; }
  // The donor number of the donation being entered; the donor register writes it.
  std::string DonationCustNo;

  // ---- Data (the rest is the document window's).
  WindowQuery& Query_Person;
  WindowQuery& farmsys;
  TDataSource& DataSource3;  // Query_Find_Acc
  TDataSource& DataSource5;  // Query_Person

  // ---- Pages: the header and its lines, the staff picker, the number search.
  TTabSheet& TabSheet1;
  TTabSheet& TabSheet3;
  TTabSheet& find_member;

  // ---- Header.
  TEdit& Edit16;  // bill_no
  TEdit& Edit19;  // bill_date
  TEdit& Edit2;   // cust_name
  TEdit& Edit3;   // cust_add1
  TEdit& Edit21;  // cust_add2
  TEdit& Edit22;  // cust_add4
  TEdit& Edit23;  // cust_zip
  TEdit& Edit13;  // country
  TEdit& Edit24;  // cust_tel
  TEdit& Edit25;  // cust_fax
  TEdit& Edit12;  // cust_birth
  TEdit& Edit18;  // staff
  TEdit& Edit4;   // app_for
  TButton& Button14;
  TButton& Button15;

  // ---- Header buttons.
  TButton& Button2;
  TButton& Button11;
  TButton& Button16;
  TButton& Button17;
  TButton& Button18;
  TButton& Button19;
  TButton& Button13;
  TButton& Button12;
  TButton& Button3;
  TDBNavigator& DBNavigator1;

  // ---- Line entry panel (the rest is the document window's).
  TEdit& Edit8;  // unit

  // ---- Staff picker page.
  TRadioGroup& RadioGroup3;
  TLabel& Label21;
  TEdit& Edit11;
  TDBGrid& DBGrid5;
  TButton& Button22;

  // ---- Number search page.
  TEdit& Edit6;
  TDBGrid& DBGrid1;
  TButton& Button1;

  // The donor register writes the picked donor into these.
  PartyBoxes PickBoxes() override;

  // ---- Handlers of the header (cdonate.cpp).
  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void DataSource9DataChange(TObject* sender, TField* field);
  void Button16Click(TObject* sender);
  void Button11Click(TObject* sender);
  void Button12Click(TObject* sender);
  void Button13Click(TObject* sender);
  void Button17Click(TObject* sender);
  void Button14Click(TObject* sender);
  void Button3Click(TObject* sender);
  // Staff picker and number search (DonateSearchPages.cpp).
  void Button15Click(TObject* sender);
  void RadioGroup3Click(TObject* sender);
  void Edit11KeyPress(TObject* sender, char32_t& key);
  void DBGrid5CellClick(TColumn* column);
  void Button22Click(TObject* sender);
  void Button2Click(TObject* sender);
  void Edit6KeyPress(TObject* sender, char32_t& key);
  void DBGrid1Pick();
  void Button1Click(TObject* sender);
  // Lines (DonateLines.cpp).
  void Button5Click(TObject* sender);
  void Button6Click(TObject* sender);
  void Button7Click(TObject* sender);
  void Button9Click(TObject* sender);
  void RadioGroup2Click(TObject* sender);
  void Edit7KeyPress(TObject* sender, char32_t& key);
  void Edit9KeyPress(TObject* sender, char32_t& key);
  void DBGrid3CellClick(TColumn* column);
  void MaskEdit12Exit(TObject* sender);
  void MaskEdit13Exit(TObject* sender);
  // Printing (DonatePrint.cpp).
  void Button18Click(TObject* sender);
  void Button19Click(TObject* sender);

 private:
  // The purpose of the line being entered, as the catalogue gives it.
  struct Purpose {
    std::string no;
    std::string name;
    std::string sn;
    std::string type;
    std::string unit;
    std::string cut_stock;
  };
  // The values of the line being edited that the panel does not show.
  struct EditedLine {
    int bill_id = 0;
    std::string proj_no;
    std::string proj_type;
    std::string price;
    std::string disc_rate;
  };

  void BuildHeader();
  void BuildButtons();
  void BuildLines();
  void BuildLinePanel();
  void BuildStaffPage();
  void BuildSearchPage();
  void BindEnterOrders();

  // Step S: the series prefix and VatRate from sys_sys.
  void ReadSettings();
  // Step L: the donations of the series.
  void OpenDonationList();
  void OpenStaffList(std::string_view order);
  void OpenPurposes(bool ordered);
  // Step D, or the add-state values in "add".
  void ShowHeader();
  void ClearHeader();
  // The line list and total of the current number.
  void ShowLines();
  void ShowTotal();
  void SetHeaderReadOnly();
  void BackToDonation(const std::string& number);
  // The donations stored now, the last one shown (after a delete, here or by
  // another user).
  void ShowDonationsStored();
  // After a committed save: reads the list once and shows the current
  // donation, or reads its lines once and shows the line saved (the first
  // after a delete). A read that another user's lock refuses is tried again
  // through the retry policy; past it the window says so and keeps showing
  // the saved donation, which the next read shows again.
  enum class SavedLine { kNew, kEdited, kDeleted };
  void ShowSavedDonation();
  void ShowSavedLines(SavedLine line);
  void SaveHeader();

  // Line helpers (DonateLines.cpp).
  bool LocatePurpose(int mode, const std::string& text);
  void KeepPurposeOfCurrentRow(bool with_cut_stock);
  // The purpose of the catalogue's current row for the line: its code, name,
  // unit and price_1, then the stock rule.
  void PickPurposeOfCurrentRow();
  // The unit is typed only while a line is entered.
  void CloseLinePanel() override;
  void ApplyStockRule();
  LineAmounts TypedAmounts() const override;
  // Leaving a box recomputes the amount once every box holds a number, and
  // empties it otherwise: a box the user has not reached yet is told by the
  // save, not on the way to it.
  void RecomputeAmountOnLeaving();
  void LoadLine();
  std::vector<QueryParameter> LineParameters(double qty, double price, double disc_rate, double net);

  void Print(std::string_view kind);

  DonationLayouts layouts_;
  std::string current_number_;
  std::string staff_no_;
  // The staff number the shown donation holds as saved; its lines store it,
  // whatever the staff box shows meanwhile (a picked member's name).
  std::string donation_staff_no_;
  std::string series_prefix_;
  Currency total_;
  Purpose purpose_;
  EditedLine edited_line_;
};
