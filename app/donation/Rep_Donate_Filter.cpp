/*
 * Lists a period's donations, sortable four ways, narrowed by purpose. RadioGroup2 chooses whether
 * the text in Edit1 matches a purpose number, part of a purpose name, or nothing at all, and
 * AddConditions turns that choice into a clause and its parameter on each run. The text can be
 * typed and run with Enter, or picked on a hidden page listing m_donate's purposes, whose back
 * button copies the picked row into Edit1 and runs. Changing the period, the sort or the match
 * mode does not rerun the list.
 */
#include "app/donation/Rep_Donate_Filter.h"

#include "app/core/WindowParts.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace {

constexpr int kByNumber = 0;
constexpr int kByPartOfName = 1;
constexpr int kAllPurposes = 2;
constexpr const char* kPurposeParameter = "mPurpose";

DonationLinesLayout DonationByPurposeLayout() {
  return {.shape = ReportShape::Period,
          .caption = "รายงานการบริจาค แยกตามวัตถุประสงค์",
          .top = 3,
          .sort_items = {"วันที่", "ใบสำคัญ", "ชื่อบริจาค", "ประเภท"},
          .statement = {" select * from donate  ", " where (bill_date between :mBegin and :mEnd) "},
          .order_lines = {" order by bill_date ", " order by bill_no ", " order by accessory_name ",
                          " order by accessory_type , accessory_no "},
          .print_buttons = {{"รายงาน", "1"}},
          .csv_name = "รายการบริจาคตามวัตถุประสงค์"};
}

QueryStatement PurposeList() {
  return {{" select accessory_no, accessory_name from m_donate ", " order by accessory_name "}, {}};
}

}  // namespace

TRep_Donate_Filter::TRep_Donate_Filter(TComponent* owner, const WindowQueryFactory& make_query)
    : DonationLinesReport(owner, DonationByPurposeLayout(), make_query,
                          GridWithLineAmounts({{"BILL_NO", "เลขใบสำคัญ"},
                                               {"BILL_DATE", "วันที่"},
                                               {"ACCESSORY_NO", "รหัส"},
                                               {"ACCESSORY_NAME", "วัตถุประสงค์"}}),
                          PrintWithLineAmounts({TextColumn("เลขใบสำคัญ", "bill_no", kBillNoWidth),
                                                {"วันที่", "bill_date", "", kDateWidth}})),
      Q_Project(*(purposes_ = make_query(*this, Layout().alias))),
      DataSource2(new TDataSource(this)) {
  ExportButton->SetCaption("EXPORT CSV");
  // The period and the order wait for the run.
  Picker1->OnCloseUp = nullptr;
  Picker2->OnCloseUp = nullptr;

  const int left = RadioGroup1->Left() + RadioGroup1->Width() + 8;
  MakeRoomOnPanel(left, 330);
  RadioGroup2 = &MakeControl<TRadioGroup>(*this, "RadioGroup2", left, 2, 150, 92, &Panel1);
  RadioGroup2->SetCaption("  ค้นหาจากวัตถุประสงค์จาก    ");
  RadioGroup2->SetItems({"รหัส", "ส่วนของชื่อ", "ดูทั้งหมด"});
  // The window starts on all purposes, so the first run is not narrowed.
  RadioGroup2->SetItemIndex(kAllPurposes);
  RadioGroup2->OnClick = Bind(this, &TRep_Donate_Filter::FilterClick);
  MakeLabel(*this, "Label1", "ข้อมูลที่ต้องการค้นหา", left + 158, 8, 160, &Panel1);
  Edit1 = &MakeControl<TEdit>(*this, "Edit1", left + 158, 28, 160, 25, &Panel1);
  Edit1->OnKeyPress = Bind(this, &TRep_Donate_Filter::Edit1KeyPress);
  Button1 = &MakeControl<TButton>(*this, "Button1", left + 158, 60, 80, 25, &Panel1);
  Button1->SetCaption("ค้นหา");
  Button1->OnClick = Bind(this, &TRep_Donate_Filter::Button1Click);

  // Its tab is hidden: the page is reached through Button1 and left through Button2.
  find = &MakeControl<TTabSheet>(*this, "find", 0, 0, 0, 0, &PageControl1);
  find->SetPageControl(&PageControl1);
  find->SetTabVisible(false);
  Button2 = &MakeControl<TButton>(*this, "Button2", 8, 8, 80, 25, find);
  Button2->SetCaption("กลับ");
  Button2->OnClick = Bind(this, &TRep_Donate_Filter::Button2Click);
  DataSource2->SetDataSet(&Q_Project.Rows());
  DBGrid2 = &MakeControl<TDBGrid>(*this, "DBGrid2", 0, 40, 600, 400, find);
  DBGrid2->SetReadOnly(true);
  DBGrid2->SetDataSource(DataSource2);
  ShowColumns(*DBGrid2, {{"accessory_no", "รหัสวัตถุประสงค์"}, {"accessory_name", "ชื่อวัตถุประสงค์"}});

  OnActivate = Bind(this, &TRep_Donate_Filter::FormActivate);
}

TRep_Donate_Filter::~TRep_Donate_Filter() = default;

void TRep_Donate_Filter::FormActivate(TObject* sender) {
  // This is read before the base handler runs; the binding and the purpose list below are set up
  // only when setup was pending.
  const bool first = SetupPending();
  ReportWindow::FormActivate(sender);
  if (!first) return;
  // The sort choice waits for the run as well; the template binds it here.
  RadioGroup1->OnClick = Bind(this, &TRep_Donate_Filter::FilterClick);
  Q_Project.Open(PurposeList());
}

// For a typed 12, number mode adds " and accessory_no = :mPurpose " bound to 12, and part-of-name
// mode adds a like clause bound to %12%. All-purposes mode adds nothing and ignores the text. An
// empty box in part-of-name mode binds %%, which matches every non-null name.
void TRep_Donate_Filter::AddConditions(std::vector<std::string>& lines,
                                       std::vector<QueryParameter>& parameters) {
  const std::string typed = Edit1->Text();
  switch (RadioGroup2->ItemIndex()) {
    case kByNumber:
      lines.push_back(std::string(" and accessory_no = :") + kPurposeParameter + " ");
      parameters.push_back({kPurposeParameter, Variant(typed)});
      break;
    case kByPartOfName:
      lines.push_back(std::string(" and accessory_name like :") + kPurposeParameter + " ");
      parameters.push_back({kPurposeParameter, Variant("%" + typed + "%")});
      break;
    default:
      break;
  }
}

void TRep_Donate_Filter::FilterClick(TObject*) {
  // This is also bound to the sort choice, so either click puts the cursor in Edit1; only choosing
  // all purposes empties it.
  if (RadioGroup2->ItemIndex() == kAllPurposes) Edit1->Clear();
  Edit1->SetFocus();
}

void TRep_Donate_Filter::Edit1KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  Run();
}

void TRep_Donate_Filter::Button1Click(TObject*) {
  PageControl1.SetActivePage(find);
}

// Back copies the current purpose's number or name into Edit1, as the mode asks, and then runs. In
// all-purposes mode, or when the list is closed or empty, Edit1 keeps its text.
void TRep_Donate_Filter::Button2Click(TObject*) {
  PageControl1.SetActivePage(&ResultPage);
  TDataSet& purposes = Q_Project.Rows();
  if (purposes.Active() && !purposes.IsEmpty()) {
    if (RadioGroup2->ItemIndex() == kByNumber)
      Edit1->SetText(purposes.FieldByName("accessory_no")->AsString());
    if (RadioGroup2->ItemIndex() == kByPartOfName)
      Edit1->SetText(purposes.FieldByName("accessory_name")->AsString());
  }
  Run();
}
