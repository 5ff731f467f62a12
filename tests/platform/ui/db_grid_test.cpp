// The data grid: what its cells show, and how it and its dataset move together.
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/DBGridView.h"
#include "platform/ui/internal/QtSupport.h"
#include "tests/platform/ui/support/Grab.h"
#include "tests/platform/ui/support/Seen.h"
#include "tests/platform/ui/support/UiTest.h"
#include "tests/support/ArrayDataSet.h"

namespace {

// Donor(n) is the NAME of record n. Records are appended in ID order, so grid row r of a grid
// scrolled to the top holds Donor(r + 1), and the tests compare the grid and the dataset against
// it.
std::string Donor(int number) {
  return "ผู้บริจาค " + std::to_string(number);
}

// The static_cast takes the grid's focus widget to be its DBGridView. Every cell, row and
// scroll-bar read in these tests goes through this view and its model.
DBGridView& ViewOf(const TDBGrid& grid) {
  return *static_cast<DBGridView*>(grid.Native().FocusWidget());
}

// A grid with row select over thirty donations stored in code page 874: ID,
// NAME (Donor(n)), AMOUNT (1234.5 × n, none on row 5) shown as money, and
// LABEL calculated as "n: NAME".
class DBGridTest : public UiTest {
 protected:
  // Order matters here. The codec, the fields, the calculated flag and OnCalcFields are all set
  // before Open, so LABEL is computed for each posted record. The dataset is filled and rewound
  // before the source is attached. The form is shown and its events processed before data_changes_
  // is zeroed, so each test counts only the changes it causes.
  void SetUp() override {
    UiTest::SetUp();
    // The codec is set before any string is stored, so the Thai names pass through code page 874
    // both ways.
    dataset_.SetCodec(&CodePage874Codec());
    id_ = AddField(new TIntegerField(&dataset_), "ID");
    name_ = AddField(new TStringField(&dataset_), "NAME", 30);
    amount_ = AddField(new TFloatField(&dataset_), "AMOUNT");
    label_ = AddField(new TStringField(&dataset_), "LABEL", 40);
    // LABEL holds nothing of its own. Its value comes from OnCalcFields each time a record's
    // fields are calculated.
    label_->SetCalculated(true);
    // With this format, 1234.5 shows as "1,234.50" and 1234.5 × 2 = 2469 shows as "2,469.00".
    amount_->SetDisplayFormat("###,###,##0.00");
    dataset_.OnCalcFields = [this](TDataSet*) {
      label_->SetAsString(std::to_string(id_->AsInteger()) + ": " + name_->AsString());
    };
    dataset_.Open();
    for (int i = 1; i <= 30; ++i) {
      dataset_.Append();
      id_->SetAsInteger(i);
      name_->SetAsString(Donor(i));
      // Record 5 gets no AMOUNT, so its money cell, Cell(4, 1), shows empty text rather than
      // "0.00".
      if (i != 5) amount_->SetAsFloat(1234.5 * i);
      dataset_.Post();
    }
    // Rewinding puts the grid on record 1 in row 0 when it first appears, which the tests'
    // row-to-record arithmetic assumes.
    dataset_.First();
    source_.SetDataSet(&dataset_);
    // Each notification the source passes on is counted. The tests use this to check that a move
    // raises exactly one data change, or none.
    source_.OnDataChange = [this](TObject*, TField*) { ++data_changes_; };

    form_ = FormsApplication().CreateForm<TForm>();
    form_->SetBounds(0, 0, 640, 480);
    grid_ = new TDBGrid(form_);
    grid_->SetBounds(8, 8, 560, 220);
    grid_->SetRowSelect(true);
    grid_->SetDataSource(&source_);
    // Columns are added in this order: column 0 is NAME, 1 is AMOUNT and 2 is LABEL. ID gets no
    // column. The titles differ from the field names so the headers can be told apart.
    for (auto [field, title] : {std::pair{"NAME", "ชื่อผู้บริจาค"}, {"AMOUNT", "จำนวนเงิน"}, {"LABEL", "รายการ"}}) {
      TColumn* column = grid_->Columns().Add();
      column->SetFieldName(field);
      column->SetTitle(title);
    }
    form_->Show();
    // Lets the show and its layout finish. The data changes raised meanwhile are discarded on the
    // next line.
    user::ProcessEvents();
    data_changes_ = 0;
  }

  // Sets the name and then the size, the latter only when positive so the integer and float fields
  // keep their defaults. Only then does it attach the field to the dataset. It returns the same
  // pointer with its own type so callers keep the typed setters.
  template <typename F>
  F* AddField(F* field, const std::string& name, int size = 0) {
    field->SetFieldName(name);
    if (size > 0) field->SetSize(size);
    field->SetDataSet(&dataset_);
    return field;
  }

  // Reads the display text the model hands the view. Model rows are rows of the visible window,
  // not record numbers.
  QString Cell(int row, int column) const {
    const QAbstractItemModel* model = ViewOf(*grid_).model();
    return model->data(model->index(row, column)).toString();
  }
  int Rows() const { return ViewOf(*grid_).model()->rowCount(); }
  int CurrentRow() const { return ViewOf(*grid_).currentIndex().row(); }
  // The name on the grid's current row, which must be fully in sight.
  std::string CurrentName() const {
    const QTableView& view = ViewOf(*grid_);
    const QRect place = view.visualRect(view.model()->index(CurrentRow(), 0));
    EXPECT_TRUE(view.viewport()->rect().contains(place)) << "the current row is out of sight";
    return FromQString(Cell(CurrentRow(), 0));
  }

  // Only the three stored fields are defined here. LABEL is calculated, so it has no storage in
  // the array.
  TArrayDataSet dataset_{nullptr, {{"ID", ftInteger}, {"NAME", ftString, 30}, {"AMOUNT", ftFloat}}};
  TDataSource source_{nullptr};
  TIntegerField* id_ = nullptr;
  TStringField* name_ = nullptr;
  TFloatField* amount_ = nullptr;
  TStringField* label_ = nullptr;
  TForm* form_ = nullptr;
  TDBGrid* grid_ = nullptr;
  int data_changes_ = 0;
};

TEST_F(DBGridTest, CellsShowTheFieldsDisplayTextUnderTheTitles) {
  const QAbstractItemModel& model = *ViewOf(*grid_).model();
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("ชื่อผู้บริจาค"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("จำนวนเงิน"));
  EXPECT_EQ(Cell(0, 0), QString::fromUtf8("ผู้บริจาค 1"));
  // Row 1 is record 2: 1234.5 × 2 = 2469, formatted as "2,469.00".
  EXPECT_EQ(Cell(0, 1), "1,234.50");
  EXPECT_EQ(Cell(1, 1), "2,469.00");
  EXPECT_EQ(Cell(0, 2), QString::fromUtf8("1: ผู้บริจาค 1"));
  EXPECT_EQ(Cell(4, 1), "");  // no amount
  // The mask drops the vertical alignment bits, so only left or right is compared. Money aligns
  // right, text aligns left.
  EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
}

TEST_F(DBGridTest, ColumnsTakeTheirColoursWidthAndVisibility) {
  TColumn* total = grid_->Columns()[1];
  total->SetColor(RGBColor(128, 128, 128));
  total->SetFontColor(clWhite);
  total->SetWidth(150);
  // The LABEL column is hidden while it still exists, so it keeps its model column 2.
  grid_->Columns()[2]->SetVisible(false);
  const QTableView& view = ViewOf(*grid_);
  const QModelIndex cell = view.model()->index(0, 1);
  EXPECT_EQ(view.model()->data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 128, 128));
  EXPECT_EQ(view.model()->data(cell, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
  EXPECT_EQ(view.columnWidth(1), 150);
  EXPECT_TRUE(view.isColumnHidden(2));
  // Colours and width change only how the cell looks; its text is still the formatted amount.
  EXPECT_EQ(Cell(0, 1), "1,234.50");
}

// No columns are added here, so the grid builds default columns from the visible fields. ID is
// hidden, which leaves NAME, AMOUNT and LABEL. A header shows DisplayLabel when one is set,
// otherwise the field name. Default columns follow the dataset: closing drops them to zero and
// reopening rebuilds all three. The custom columns checked later stay when the dataset closes.
TEST_F(DBGridTest, WithoutColumnsEveryVisibleFieldIsShownUnderItsLabel) {
  auto* grid = new TDBGrid(form_);
  id_->SetVisible(false);
  name_->SetDisplayLabel("ชื่อ");
  grid->SetDataSource(&source_);
  const QAbstractItemModel& model = *ViewOf(*grid).model();
  ASSERT_EQ(grid->Columns().Count(), 3);
  EXPECT_TRUE(grid->Columns().Default());
  EXPECT_EQ(grid->Columns()[0]->Field(), name_);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("ชื่อ"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "AMOUNT");
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), "1,234.50");
  dataset_.Close();
  EXPECT_EQ(model.columnCount(), 0);
  dataset_.Open();
  EXPECT_EQ(model.columnCount(), 3);
}

TEST_F(DBGridTest, AClickMakesItsRowCurrentWithOneDataChangeAndReportsItsColumn) {
  std::vector<TColumn*> clicked;
  grid_->OnCellClick = [&](TColumn* column) { clicked.push_back(column); };
  // Row 2 is record 3, because the grid is at the top with record 1 in row 0.
  user::ClickCell(*grid_, 2, 1);
  EXPECT_EQ(dataset_.RecNo(), 3);
  EXPECT_EQ(data_changes_, 1);
  EXPECT_EQ(CurrentRow(), 2);
  EXPECT_EQ(name_->AsString(), Donor(3));
  user::ClickCell(*grid_, 2, 0);  // the current row again: no move
  EXPECT_EQ(data_changes_, 1);
  // OnCellClick fires on both clicks, even the one that moved nothing, and reports the clicked
  // column each time.
  EXPECT_EQ(clicked, (std::vector<TColumn*>{grid_->Columns()[1], grid_->Columns()[0]}));
}

// Each case starts from record 1. Next gives 2 and MoveBy(25) gives 26. The bookmark taken at
// record 12 survives a jump to Last, and Refresh after MoveBy(6) keeps record 7. CurrentName also
// requires the row to be in sight after each move.
TEST_F(DBGridTest, EveryMoveOfTheDatasetMovesTheCurrentRow) {
  struct Case {
    const char* move;
    std::function<void(TArrayDataSet&)> run;
    int record;
  };
  const std::vector<Case> cases = {
      {"Next", [](TArrayDataSet& d) { d.Next(); }, 2},
      {"MoveBy", [](TArrayDataSet& d) { d.MoveBy(25); }, 26},
      {"Last", [](TArrayDataSet& d) { d.Last(); }, 30},
      {"Locate", [](TArrayDataSet& d) { EXPECT_TRUE(d.Locate("NAME", Donor(20), {})); }, 20},
      {"GotoBookmark",
       [](TArrayDataSet& d) {
         d.SetRecNo(12);
         const TBookmark bookmark = d.GetBookmark();
         d.Last();
         d.GotoBookmark(bookmark);
       },
       12},
      {"Refresh",
       [](TArrayDataSet& d) {
         d.MoveBy(6);
         d.Refresh();
       },
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    dataset_.First();
    c.run(dataset_);
    EXPECT_EQ(dataset_.RecNo(), c.record);
    EXPECT_EQ(CurrentName(), Donor(c.record));
  }
}

// Row 3 is record 4. Going to the bookmark of the record already current still yields exactly one
// data change, and the grid stays on the same row.
TEST_F(DBGridTest, GoingBackToTheCurrentRowsBookmarkGivesOneDataChange) {
  user::ClickCell(*grid_, 3, 0);
  data_changes_ = 0;
  dataset_.GotoBookmark(dataset_.GetBookmark());
  EXPECT_EQ(data_changes_, 1);
  EXPECT_EQ(CurrentName(), Donor(4));
}

// MoveBy(5) from record 1 gives record 6. A disabled source empties the model. Re-enabling refills
// it to a full window with record 6 still current. Closing the dataset empties the rows but keeps
// the explicit columns, and reopening starts again at record 1.
TEST_F(DBGridTest, ADisabledSourceOrAClosedDatasetLeavesTheGridWithoutRows) {
  dataset_.MoveBy(5);
  source_.SetEnabled(false);
  EXPECT_EQ(Rows(), 0);
  source_.SetEnabled(true);
  EXPECT_EQ(Rows(), grid_->VisibleRowCount());
  EXPECT_EQ(CurrentName(), Donor(6));
  dataset_.Close();
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(ViewOf(*grid_).model()->columnCount(), 3);  // the grid's own columns stay
  dataset_.Open();
  EXPECT_EQ(CurrentName(), Donor(1));
}

TEST_F(DBGridTest, KeysMoveTheDatasetAndEnterReachesOnKeyPress) {
  std::vector<char32_t> keys;
  grid_->OnKeyPress = [&](TObject*, char32_t& key) { keys.push_back(key); };
  grid_->SetFocus();
  // Up on record 1 has nowhere to go, so no data change is raised.
  user::Press(user::Key::kUp);
  EXPECT_EQ(data_changes_, 0);
  user::Press(user::Key::kDown);
  user::Press(user::Key::kDown);
  EXPECT_EQ(dataset_.RecNo(), 3);
  EXPECT_EQ(data_changes_, 2);
  user::Press(user::Key::kPageDown);
  // PageDown moves by one window of rows. With 8 visible rows, for example, record 3 becomes
  // record 11.
  EXPECT_EQ(dataset_.RecNo(), 3 + grid_->VisibleRowCount());
  EXPECT_EQ(CurrentName(), Donor(3 + grid_->VisibleRowCount()));
  user::Press(user::Key::kEnd);
  EXPECT_EQ(CurrentName(), Donor(30));
  user::Press(user::Key::kPageUp);
  EXPECT_EQ(dataset_.RecNo(), 30 - grid_->VisibleRowCount());
  user::Press(user::Key::kHome);
  EXPECT_EQ(CurrentName(), Donor(1));
  // Only Enter reaches OnKeyPress, as 13. The navigation keys before it left no entry in keys.
  user::PressEnter();
  EXPECT_EQ(keys, (std::vector<char32_t>{13}));
}

TEST_F(DBGridTest, ADoubleClickReachesOnDblClickAndADisabledGridTakesNoClicks) {
  int double_clicks = 0;
  grid_->OnDblClick = [&](TObject*) { ++double_clicks; };
  // Row 1 is record 2. The double click both moves there and fires OnDblClick once.
  user::DoubleClickCell(*grid_, 1, 0);
  EXPECT_EQ(double_clicks, 1);
  EXPECT_EQ(dataset_.RecNo(), 2);
  grid_->SetEnabled(false);
  // The grid is disabled, so this click neither moves the dataset nor changes the current row.
  user::ClickCell(*grid_, 3, 0);
  EXPECT_EQ(dataset_.RecNo(), 2);
}

TEST_F(DBGridTest, ShowingRowsNeitherMovesTheDatasetNorRaisesDataEvents) {
  dataset_.MoveBy(14);
  data_changes_ = 0;
  int scrolls = 0;
  // Both scroll events share one counter, so any move of the dataset, before or after, would make
  // it non-zero.
  dataset_.BeforeScroll = dataset_.AfterScroll = [&](TDataSet*) { ++scrolls; };
  const int rows = grid_->VisibleRowCount();
  // Growing the grid, retitling a column and painting every cell all refill rows. None of them may
  // move the record (MoveBy(14) from 1 leaves 15) or raise data or scroll events.
  grid_->SetHeight(400);
  grid_->Columns()[0]->SetTitle("ชื่อ");
  ViewOf(*grid_).grab();  // paints every cell
  EXPECT_GT(grid_->VisibleRowCount(), rows);
  EXPECT_EQ(Rows(), grid_->VisibleRowCount());
  EXPECT_EQ(data_changes_, 0);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(dataset_.RecNo(), 15);
  EXPECT_EQ(CurrentName(), Donor(15));
}

TEST_F(DBGridTest, AGridEnlargedOnTheLastRowShowsTheRowsBeforeIt) {
  // The small height leaves few rows, so Last puts record 30 in view with little above it.
  grid_->SetHeight(60);
  dataset_.Last();
  grid_->SetHeight(300);
  user::ProcessEvents();
  const int rows = grid_->VisibleRowCount();
  ASSERT_GT(rows, 2);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(CurrentRow(), rows - 1);
  EXPECT_EQ(CurrentName(), Donor(30));
  // The enlarged window is filled backwards from the last record. With 8 rows, the top row holds
  // Donor(23), and rows 23 to 30 are the 8 shown.
  EXPECT_EQ(FromQString(Cell(0, 0)), Donor(31 - rows));
}

TEST_F(DBGridTest, RowsAreAsHighAsTheirFontsLinesAndShowThaiMarksWhole) {
  struct Case {
    const char* font;
    int height;
  };
  // Each case sets a font by name and height, then checks that the row height lies between the
  // view's line spacing and three pixels more.
  for (const Case& c : {Case{"MS Sans Serif", 11}, Case{"CordiaUPC", 19}, Case{"AngsanaUPC", 24}}) {
    TFont font;
    font.SetName(c.font);
    font.SetHeight(c.height);
    grid_->SetFont(font);
    user::ProcessEvents();
    DBGridView& view = ViewOf(*grid_);
    const int line = QFontMetrics(view.font()).lineSpacing();
    const int row = view.rowHeight(0);
    EXPECT_GE(row, line) << c.font;
    EXPECT_LE(row, line + 3) << c.font;
    // "ผู้บริจาค" has a vowel below and a tone mark above its first consonant.
    const QImage cells = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(view.model()->index(1, 0));
    // Row 1 must carry ink, yet none on its first or last pixel line. Marks clipped by the cell
    // edge would reach those lines.
    EXPECT_GT(InkedPixels(cells, cell), 0) << c.font;
    EXPECT_EQ(InkedPixels(cells, QRect(cell.left(), cell.top(), cell.width(), 1)), 0) << c.font;
    EXPECT_EQ(InkedPixels(cells, QRect(cell.left(), cell.bottom(), cell.width(), 1)), 0) << c.font;
  }
}

// Each number is exactly as long as its field: 10, 11, 13 or 20 characters. Rows of W and MW use
// the widest capitals. Each of the three fonts is tried with each of the four sizes, in a fresh
// dataset, source and grid.
TEST_F(DBGridTest, AColumnOfNumbersShowsEveryWholeNumberAsLongAsItsField) {
  struct Case {
    int size;
    std::vector<std::string> numbers;  // up to four capital letters, then digits
  };
  const Case cases[] = {{10, {"0000000001", "WWWW000000"}},
                        {11, {"DONA1000001", "HALL1999999", "MWMW8888888"}},
                        {13, {"ST00000000003", "0000000000013"}},
                        {20, {"DONR0000000000000003", "WWWW4444444444444444"}}};
  for (const char* font_name : {"MS Sans Serif", "CordiaUPC", "Tahoma"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(font_name) + ", " + std::to_string(c.size) + " characters");
      // The dataset and source are owned by form_. The grid is deleted at the end of each round,
      // so only one extra grid sits on the form at a time.
      auto* numbers = new TArrayDataSet(form_, {{"bill_no", ftString, c.size}});
      numbers->Open();
      for (const std::string& number : c.numbers) {
        numbers->Append();
        numbers->FieldByName("bill_no")->SetAsString(number);
        numbers->Post();
      }
      auto* source = new TDataSource(form_);
      source->SetDataSet(numbers);
      auto* grid = new TDBGrid(form_);
      grid->SetBounds(8, 240, 600, 120);
      TFont font;
      font.SetName(font_name);
      font.SetHeight(16);
      grid->SetFont(font);
      grid->SetDataSource(source);
      TColumn* column = grid->Columns().Add();
      column->SetFieldName("bill_no");
      column->SetTitle("เลขที่");
      column->SetNumbers(4);
      user::ProcessEvents();
      // RowCount and CellShownWhole come from the seen helpers. The failure message prints the
      // cell text as seen.
      ASSERT_EQ(seen::RowCount(*grid), static_cast<int>(c.numbers.size()));
      for (int row = 0; row < seen::RowCount(*grid); ++row)
        EXPECT_TRUE(seen::CellShownWhole(*grid, row, 0)) << seen::Cell(*grid, row, 0);
      delete grid;
    }
  }
}

class DBGridListTest : public UiTest {};

// The records are written and then the dataset is closed. The grid is attached and shown while it
// is closed, so the fetch count below covers only the opening and the scrolling.
TEST_F(DBGridListTest, TenThousandRowsOpenAndScrollReadingOnlyWhatIsShown) {
  TArrayDataSet dataset(nullptr, {{"ID", ftInteger}});
  dataset.Open();
  for (int i = 1; i <= 10000; ++i) {
    dataset.Append();
    dataset.FieldByName("ID")->SetAsInteger(i);
    dataset.Post();
  }
  dataset.Close();
  TDataSource source(nullptr);
  source.SetDataSet(&dataset);
  TForm* form = FormsApplication().CreateForm<TForm>();
  form->SetBounds(0, 0, 400, 300);
  auto* grid = new TDBGrid(form);
  grid->SetBounds(0, 0, 300, 240);
  grid->SetDataSource(&source);
  form->Show();
  user::ProcessEvents();

  dataset.records_fetched = 0;
  dataset.Open();
  const int rows = grid->VisibleRowCount();
  // Opening reads at most one window of rows plus one record, not all 10,000.
  EXPECT_LE(dataset.records_fetched, rows + 1);
  QScrollBar& bar = ViewOf(*grid).RecordBar();
  // The record bar's value is RecNo − 1, so its range 0..9999 covers records 1..10000.
  EXPECT_EQ(bar.maximum(), 9999);
  // A page step moves by one window: record 1 becomes record 1 + rows.
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(dataset.RecNo(), 1 + rows);
  bar.setSliderDown(true);
  // Only the release of the thumb moves the dataset: value 5000 gives record 5001.
  bar.setSliderPosition(5000);  // dragging the thumb to the middle
  bar.setSliderDown(false);
  EXPECT_EQ(dataset.RecNo(), 5001);
  EXPECT_EQ(bar.value(), 5000);
  const QAbstractItemModel& model = *ViewOf(*grid).model();
  EXPECT_EQ(model.data(model.index(ViewOf(*grid).currentIndex().row(), 0)).toString(), "5001");
  // After the jump to the middle, fewer than five windows' worth of records have been read in all,
  // so the records skipped over were not fetched.
  EXPECT_LT(dataset.records_fetched, 5 * (rows + 1));
}

}  // namespace
