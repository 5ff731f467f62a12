/*
 * Runs a donation search report: the donor rows joined with their customers, narrowed by one
 * criterion the user picks in RadioGroup2. The constructor puts a date picker, a text box and the
 * criterion group at the left of Panel1, pushing the template's controls right. At each run,
 * AddConditions appends the chosen criterion's SQL condition and binds :mFind from Picker1 or
 * Edit1. Closing the picker's drop-down runs the search at once, and Enter in Edit1 moves the
 * focus to RunButton.
 */
#include "app/donation/Find_Donate.h"

#include <array>

#include "app/core/ThaiDateText.h"
#include "app/core/WindowParts.h"

namespace {

// The values are indices into kCriteria and kConditions, so all three must keep the same order as
// the radio items.
enum Criterion : uint8_t { kDonationDate, kBirthDate, kWholeName, kPartOfName, kPartOfProvince, kPartOfCountry };

constexpr const char* kCriterionParameter = "mFind";

const std::vector<std::string> kCriteria{"\rว.ด.ป.บริจาค",   "ว.ด.ป.เกิด",          "ชื่อผู้บริจาค",
                                         "ส่วนหนึ่งของชื่อ", "ส่วนหนึ่งของจังหวัด", "ส่วนหนึ่งของประเทศ"};

// The condition of each criterion, by its index.
const std::array<const char*, 6> kConditions{
    " and donate.bill_date = :mFind ",       " and customer.cust_birth = :mFind ",
    " and customer.cust_name = :mFind ",     " and customer.cust_name like :mFind ",
    " and customer.cust_add4 like :mFind ",  " and customer.country like :mFind "};

// The three order lines match sort_items by position, and the statement links each donation to its
// customer through cust_no.
DonationLinesLayout FindLayout() {
  return {.shape = ReportShape::Search,
          .caption = "รายงานการบริจาค",
          .top = 5,
          .sort_items = {"วันที่", "ใบสำคัญ", "ชื่อผู้บริจาค"},
          .statement = {" select donate.* , customer.cust_name, cust_add4, country, customer.cust_birth ",
                        " from donate, customer ", " where donate.cust_no = customer.cust_no "},
          .order_lines = {" order by bill_date ", " order by bill_no ", " order by cust_name "},
          .print_buttons = {{"รายงาน", "1"}}};
}

}  // namespace

TFind_Donate::TFind_Donate(TComponent* owner, const WindowQueryFactory& make_query)
    : DonationLinesReport(owner, FindLayout(), make_query,
                          GridWithLineAmounts({{"BILL_DATE", "วันที่บริจาค"},
                                               {"cust_birth", "ว.ด.ป.เกิด"},
                                               {"cust_name", "ชื่อผู้บริจาต"},
                                               {"ACCESSORY_NAME", "รายการ"}},
                                              {{"cust_add4", "จังหวัด"}, {"country", "ประเทศ"}}),
                          PrintWithLineAmounts({TextColumn("ว.ด.ป.เกิด", "cust_birth", kDateWidth),
                                                {"วันที่", "bill_date", "", kDateWidth}},
                                               {TextColumn("ชื่อผู้บริจาค", "cust_name")})) {
  // The criteria go first on the panel; the template's controls move right.
  MakeRoomOnPanel(0, 682);
  Label1 = &MakeLabel(*this, "Label1", "ว.ด.ป.", 8, 8, 120, &Panel1);
  Picker1 = &MakeControl<TDateTimePicker>(*this, "Picker1", 8, 28, 120, 25, &Panel1);
  // Picking a date from the drop-down runs the search straight away, with no click on the run
  // button.
  Picker1->OnCloseUp = [this](TObject*) { Run(); };
  EnterMovesOn(*Picker1);
  Label2 = &MakeLabel(*this, "Label2", "ชื่อผู้บริจาค", 136, 8, 160, &Panel1);
  Edit1 = &MakeControl<TEdit>(*this, "Edit1", 136, 28, 160, 25, &Panel1);
  // Enter in the text box moves the focus to the run button instead of running, so the user
  // confirms with one more key.
  Edit1->OnKeyPress = Bind(this, &TFind_Donate::Edit1KeyPress);
  RadioGroup2 = &MakeControl<TRadioGroup>(*this, "RadioGroup2", 304, 2, 370, 92, &Panel1);
  RadioGroup2->SetCaption("  ค้นหาโดย  ");
  RadioGroup2->SetColumns(3);
  RadioGroup2->SetItems(kCriteria);
  // Donation date is the default, so a first run filters by the picker's date, which FormCreate
  // sets to today.
  RadioGroup2->SetItemIndex(kDonationDate);
  RadioGroup2->OnClick = Bind(this, &TFind_Donate::RadioGroup2Click);
  OnCreate = Bind(this, &TFind_Donate::FormCreate);
}

void TFind_Donate::FormCreate(TObject* sender) {
  // The base creation runs first, and only then does the picker get today's date.
  ReportWindow::FormCreate(sender);
  Picker1->SetDate(Date());
  // A new order applies at the next run.
  RadioGroup1->OnClick = nullptr;
}

// No selection (index -1) adds nothing, so the run lists every donation. Example: criterion
// kPartOfProvince with "Chiang" typed adds the cust_add4 like condition and binds :mFind to
// "%Chiang%".
void TFind_Donate::AddConditions(std::vector<std::string>& lines, std::vector<QueryParameter>& parameters) {
  const int criterion = RadioGroup2->ItemIndex();
  if (criterion < 0) return;
  lines.push_back(kConditions.at(criterion));
  switch (criterion) {
    case kDonationDate:
      parameters.push_back({kCriterionParameter, Variant::Date(Picker1->Date())});
      break;
    case kBirthDate:
      // The birth date is compared as the text DateToThaiText makes of the picker's date, not as a
      // date value.
      parameters.push_back({kCriterionParameter, Variant(DateToThaiText(Picker1->Date()))});
      break;
    case kWholeName:
      parameters.push_back({kCriterionParameter, Variant(Edit1->Text())});
      break;
    default:
      // The remaining three "part of" criteria wrap the text in % for a contains match. An empty
      // box gives "%%", which matches every non-null value.
      parameters.push_back({kCriterionParameter, Variant("%" + Edit1->Text() + "%")});
      break;
  }
}

void TFind_Donate::RadioGroup2Click(TObject*) {
  const int criterion = RadioGroup2->ItemIndex();
  // The text box is cleared on every switch of criterion. Date criteria only move the focus and
  // leave Label2's caption as it was.
  Edit1->Clear();
  if (criterion == kDonationDate || criterion == kBirthDate) {
    Picker1->SetFocus();
    return;
  }
  // The partial criteria label the box with their own item text.
  Label2->SetCaption(criterion == kWholeName ? "ชื่อผู้บริจาค" : kCriteria.at(criterion));
  Edit1->SetFocus();
}

void TFind_Donate::Edit1KeyPress(TObject*, char32_t& key) {
  if (key != U'\r') return;
  // Zeroing the key consumes the Enter so the edit box never receives it.
  key = 0;
  RunButton->SetFocus();
}
