/*
 * Shows the link's window of record buffers in a table view beside a record scroll bar, and turns
 * clicks, keys and scroll-bar actions into moves of the dataset. Link events go into a chain that
 * always runs in the same order: LayoutColumns binds, and for default columns rebuilds, the
 * columns; it calls ColumnsChanged, which works out looks and widths; that calls ReadRows, which
 * reads each buffered record's texts and refreshes the scroll bar. Column setters enter the same
 * chain through TColumn::Changed. Resizing changes the link's buffer count through UpdateRowCount.
 * Every view callback runs its work inside Guarded.
 */
#include "platform/ui/DBGrid.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/Application.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/DBGridView.h"
#include "platform/ui/internal/Guard.h"
#include "platform/ui/internal/QtSupport.h"

namespace {

// The constructor sets the DBGridView as the focus widget, so this cast holds only for a control
// built by TDBGrid's constructor.
DBGridView& ViewOf(const TControl& control) {
  return *static_cast<DBGridView*>(control.Native().FocusWidget());
}

// taLeftJustify and any value not listed map to left.
Qt::Alignment ToQtAlignment(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// Only these three string types get a width from the field's Size; every other field falls back to
// the 12-character default in DefaultWidth.
bool IsText(const TField& field) {
  const TFieldType type = field.DataType();
  return type == ftString || type == ftFixedChar || type == ftWideString;
}

// The advance of the widest of `characters`, in fractions of a pixel: a run
// of them is as wide as their sum, not the sum of their rounded advances.
qreal Widest(const QFontMetricsF& metrics, std::string_view characters) {
  qreal widest = 0;
  for (const char c : characters) widest = std::max(widest, metrics.horizontalAdvance(QChar(c)));
  return widest;
}

// Room for a whole number of `length` characters, `letters` of them capital
// letters and the rest digits.
int NumberWidth(const QFont& font, int length, int letters) {
  // Example: length 11 with 4 letters gives ceil(4 × widest capital + 7 × widest digit). Clamping
  // letters to length keeps the digit count from going negative, so 15 letters in a length of 11
  // counts 11 capitals.
  const QFontMetricsF metrics(font);
  letters = std::min(letters, length);
  return static_cast<int>(std::ceil(letters * Widest(metrics, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") +
                                    (length - letters) * Widest(metrics, "0123456789")));
}

// Wide enough for the title and for the usual text of the field: the whole
// number of a column of numbers (`number_letters` not negative).
int DefaultWidth(const TColumn& column, int number_letters, const QFont& font) {
  // Trace: a text field of Size 60 that is not a column of numbers clamps to 40 average
  // characters, Size 2 rises to 4, and a non-text or unbound field gets 12. The wider of that and
  // the title, plus 8, is the result.
  const QFontMetrics metrics(font);
  const TField* field = column.Field();
  int text = 12 * metrics.averageCharWidth();
  if (field != nullptr && IsText(*field)) {
    text = number_letters >= 0 ? NumberWidth(font, field->Size(), number_letters)
                               : std::clamp(field->Size(), 4, 40) * metrics.averageCharWidth();
  }
  const int title = metrics.horizontalAdvance(ToQString(column.Title()));
  // The cell's margins and the grid line beside it.
  return std::max(text, title) + 8;
}

// True when the dataset numbers its records, so the scroll bar can stand for them.
bool Numbered(TDataSet& dataset) {
  // Both must hold; otherwise the scroll bar uses three positions (top, somewhere, bottom) instead
  // of one per record.
  return dataset.RecordCount() > 0 && dataset.RecNo() > 0;
}

// Puts the link's active record back when the rows have been read.
class ActiveRecordKeeper {
 public:
  // The record is captured at construction, and the destructor restores it even if reading a row
  // unwinds with an exception.
  explicit ActiveRecordKeeper(TDataLink& link) : link_(link), record_(link.ActiveRecord()) {}
  ActiveRecordKeeper(const ActiveRecordKeeper&) = delete;
  ActiveRecordKeeper& operator=(const ActiveRecordKeeper&) = delete;
  ~ActiveRecordKeeper() { link_.SetActiveRecord(record_); }

 private:
  TDataLink& link_;
  int record_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TColumn

void TColumn::SetFieldName(const std::string& name) {
  field_name_ = name;
  // Passing true sends the change through LayoutColumns, so field_ is looked up again under the
  // new name; the other setters only refresh looks.
  Changed(true);
}

std::string TColumn::Title() const {
  // Once a title has been set, even an empty one, it wins; otherwise the bound field's display
  // label is used, or the field name while the column is unbound.
  if (has_title_) return title_;
  return field_ != nullptr ? field_->DisplayLabel() : field_name_;
}

void TColumn::SetTitle(const std::string& title) {
  title_ = title;
  has_title_ = true;
  Changed(false);
}

void TColumn::SetVisible(bool visible) {
  visible_ = visible;
  Changed(false);
}

void TColumn::SetWidth(int width) {
  // A negative width becomes 0, which still counts as set (width_ >= 0), so the default width
  // stops applying; only an untouched column keeps -1.
  width_ = std::max(width, 0);
  Changed(false);
}

void TColumn::SetNumbers(int prefix_letters) {
  // A negative prefix becomes 0, a column of digits only; this setter never returns the column to
  // -1.
  number_letters_ = std::max(prefix_letters, 0);
  Changed(false);
}

void TColumn::SetColor(TColor color) {
  color_ = color;
  Changed(false);
}

void TColumn::SetFontColor(TColor color) {
  font_color_ = color;
  Changed(false);
}

TAlignment TColumn::Alignment() const {
  if (has_alignment_) return alignment_;
  // Decided by whether the bound field is a TNumericField; an unbound column is left-aligned.
  return dynamic_cast<const TNumericField*>(field_) != nullptr ? taRightJustify : taLeftJustify;
}

void TColumn::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  has_alignment_ = true;
  Changed(false);
}

void TColumn::Changed(bool rebind) {
  // Any edit, even to a column made from the fields, clears default_, so LayoutColumns stops
  // rebuilding the list and the columns stay as they are.
  grid_.columns_.default_ = false;
  rebind ? grid_.LayoutColumns() : grid_.ColumnsChanged();
}

// ---------------------------------------------------------------------------
// TDBGridColumns

TColumn* TDBGridColumns::Add() {
  // The first Add drops the columns made from the fields, so the program's list starts empty.
  if (default_) {
    items_.clear();
    default_ = false;
  }
  items_.push_back(std::unique_ptr<TColumn>(new TColumn(grid_)));
  TColumn* column = items_.back().get();
  // ColumnsChanged rather than LayoutColumns: the new column has no field name yet, so there is
  // nothing to bind.
  grid_.ColumnsChanged();
  return column;
}

void TDBGridColumns::Clear() {
  // With default_ back on, LayoutColumns rebuilds one column per visible field if the link is
  // active, or leaves none if it is not.
  items_.clear();
  default_ = true;
  grid_.LayoutColumns();
}

// ---------------------------------------------------------------------------
// TDBGrid

class TDBGrid::Link final : public TDataLink {
 public:
  // Opening, closing or a layout change rebinds the columns; a dataset or record change only
  // re-reads the rows, and RecordChanged re-reads all of them whatever the field.
  explicit Link(TDBGrid& grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override { grid_.LayoutColumns(); }
  void LayoutChanged() override { grid_.LayoutColumns(); }
  void DataSetChanged() override { grid_.ReadRows(); }
  void RecordChanged(TField* field) override { grid_.ReadRows(); }

 private:
  TDBGrid& grid_;
};

TDBGrid::TDBGrid(TComponent* owner) : TWinControl(owner), link_(std::make_unique<Link>(*this)) {
  // The frame lays out the view and the record bar side by side with no margins. The frame is the
  // native widget and the view is the focus widget, which ViewOf depends on.
  auto* frame = new QFrame;
  frame->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* view = new DBGridView;
  auto* bar = new QScrollBar(Qt::Vertical);
  bar->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(view);
  layout->addWidget(bar);
  view->SetRecordBar(bar);
  Native().Attach(frame);
  Native().SetFocusWidget(view);
  Native().SetClickOnMouse(false);

  // The view reports a row as a buffer index; ChooseCell turns it into a dataset move.
  view->on_row_pressed = [this](int row, int column) { Guarded(this, [&] { ChooseCell(row, column); }); };
  view->on_cell_click = [this](int column) {
    Guarded(this, [&] {
      // The index is checked against Count so the event is raised only for a column that exists.
      if (OnCellClick && column < columns_.Count()) OnCellClick(columns_[column]);
    });
  };
  view->on_double_click = [this] {
    Guarded(this, [this] {
      if (OnDblClick) OnDblClick(this);
    });
  };
  view->on_move = [this](DBGridView::Move move) {
    Guarded(this, [&] {
      switch (move) {
        case DBGridView::Move::kUp:
          MoveBy(-1);
          break;
        case DBGridView::Move::kDown:
          MoveBy(1);
          break;
        case DBGridView::Move::kPageUp:
          // Page moves step by the link's buffer count, the rows that fit.
          MoveBy(-VisibleRowCount());
          break;
        case DBGridView::Move::kPageDown:
          MoveBy(VisibleRowCount());
          break;
        case DBGridView::Move::kFirst:
          if (link_->Active()) link_->DataSet()->First();
          break;
        case DBGridView::Move::kLast:
          if (link_->Active()) link_->DataSet()->Last();
          break;
      }
    });
  };
  view->on_resized = [this] { Guarded(this, [this] { UpdateRowCount(); }); };
  view->on_font_changed = [this] {
    Guarded(this, [this] {
      ColumnsChanged();
      UpdateRowCount();
    });
  };
  // The slider position passed along already reflects the action, so Scrolled can use it for a
  // drag.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, &Native(), [this, bar](int action) {
    Guarded(this, [&] { Scrolled(action, bar->sliderPosition()); });
  });

  SetColor(clWindow);
  // SetBounds runs UpdateRowCount, which sizes the link's buffer and reads the rows;
  // UpdateScrollBar then disables the bar while there is no dataset.
  SetBounds(0, 0, 320, 120);
  UpdateScrollBar();
}

TDBGrid::~TDBGrid() = default;

TDataSource* TDBGrid::DataSource() const {
  return link_->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
}

void TDBGrid::SetRowSelect(bool row_select) {
  row_select_ = row_select;
  ViewOf(*this).setSelectionBehavior(row_select ? QAbstractItemView::SelectRows
                                                : QAbstractItemView::SelectItems);
  // The rows are read again so the current cell or row is shown again under the new selection
  // behaviour.
  ReadRows();
}

bool TDBGrid::ReadOnly() const {
  return link_->ReadOnly();
}

void TDBGrid::SetReadOnly(bool read_only) {
  link_->SetReadOnly(read_only);
}

int TDBGrid::VisibleRowCount() const {
  // This is the buffer count UpdateRowCount set from the view's height, not the number of rows
  // actually filled.
  return link_->BufferCount();
}

void TDBGrid::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  UpdateRowCount();
}

void TDBGrid::ApplyColor(TColor color) {
  DBGridView& view = ViewOf(*this);
  QPalette palette = view.palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  view.setPalette(palette);
}

void TDBGrid::LayoutColumns() {
  // A closed link leaves dataset null: default columns are cleared, and the program's own columns
  // come unbound, so their cells stay empty.
  TDataSet* dataset = link_->Active() ? link_->DataSet() : nullptr;
  auto& items = columns_.items_;
  if (columns_.default_) {
    items.clear();
    if (dataset != nullptr) {
      for (TField* field : dataset->Fields()) {
        if (!field->Visible()) continue;
        items.push_back(std::unique_ptr<TColumn>(new TColumn(*this)));
        // The name is set directly instead of through SetFieldName, so Changed does not run and
        // default_ stays true.
        items.back()->field_name_ = field->FieldName();
      }
    }
  }
  for (const auto& column : items) {
    // A name the dataset does not have leaves field_ null.
    column->field_ = dataset != nullptr ? dataset->FindField(column->field_name_) : nullptr;
  }
  ColumnsChanged();
}

void TDBGrid::ColumnsChanged() {
  DBGridView& view = ViewOf(*this);
  std::vector<DBGridColumnLook> looks;
  for (const auto& column : columns_.items_) {
    // The default width is worked out again on every pass from the view's current font, which is
    // why a font change comes through here.
    column->default_width_ = DefaultWidth(*column, column->number_letters_, view.font());
    DBGridColumnLook look;
    look.title = ToQString(column->Title());
    look.alignment = ToQtAlignment(column->Alignment());
    // Only colours that differ from the window defaults are set, so other cells keep the view's
    // palette.
    if (column->color_ != clWindow) look.background = ToQColor(column->color_);
    if (column->font_color_ != clWindowText) look.foreground = ToQColor(column->font_color_);
    looks.push_back(std::move(look));
  }
  view.Model().SetColumns(std::move(looks));
  // Hidden state and width are applied by index, matching items_ order, after SetColumns has set
  // how many columns the model has.
  for (int i = 0; i < columns_.Count(); ++i) {
    view.setColumnHidden(i, !columns_[i]->Visible());
    view.setColumnWidth(i, columns_[i]->Width());
  }
  ReadRows();
}

void TDBGrid::ReadRows() {
  std::vector<QStringList> rows;
  int active = -1;
  // A field that cannot show its value leaves its cell empty; the first failure
  // is shown once the rows are read and the active record is back.
  std::exception_ptr failure;
  if (link_->Active()) {
    // Captured before the loop moves the active record, so ShowCurrent marks the record that was
    // active.
    active = link_->ActiveRecord();
    const ActiveRecordKeeper keeper(*link_);
    for (int record = 0; record < link_->RecordCount(); ++record) {
      // Each buffer index from 0 to the link's RecordCount becomes active in turn so that
      // FieldDisplayText reads that record's values.
      link_->SetActiveRecord(record);
      QStringList texts;
      for (const auto& column : columns_.items_) {
        QString text;
        if (column->field_ != nullptr) {
          try {
            text = ToQString(FieldDisplayText(*column->field_));
          } catch (...) {
            // Only the first failure is kept; later ones just leave their cells empty.
            if (!failure) failure = std::current_exception();
          }
        }
        texts.append(text);
      }
      rows.push_back(std::move(texts));
    }
  }
  DBGridView& view = ViewOf(*this);
  // The model is replaced even when the link is inactive, which empties the grid.
  view.Model().SetRows(std::move(rows));
  view.ShowCurrent(active, current_column_);
  UpdateScrollBar();
  // The failure is raised only after the view and scroll bar are up to date; rethrowing inside try
  // makes it the current exception for HandleException.
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      Application().HandleException(this);
    }
  }
}

void TDBGrid::UpdateRowCount() {
  const int rows = ViewOf(*this).FittingRows(Height());
  // Returning early when the count is unchanged avoids re-reading the rows on every resize.
  if (rows == link_->BufferCount()) return;
  link_->SetBufferCount(rows);
  ReadRows();
}

void TDBGrid::UpdateScrollBar() {
  QScrollBar& bar = ViewOf(*this).RecordBar();
  TDataSet* dataset = link_->Active() ? link_->DataSet() : nullptr;
  if (dataset == nullptr || dataset->IsEmpty()) {
    // A closed or empty dataset gets a disabled bar with the single position 0.
    bar.setRange(0, 0);
    bar.setEnabled(false);
    return;
  }
  bar.setEnabled(true);
  if (Numbered(*dataset)) {
    // Example: 250 records gives the range 0 to 249, record 1 shows at 0 and the last at 249; a
    // page is the buffer count.
    bar.setRange(0, dataset->RecordCount() - 1);
    bar.setPageStep(VisibleRowCount());
    bar.setValue(dataset->RecNo() - 1);
  } else {
    // A dataset that does not number its records: top, somewhere, bottom.
    bar.setRange(0, 2);
    bar.setPageStep(1);
    // Bof maps to 0, Eof to 2, anything else to 1.
    bar.setValue(dataset->Bof() ? 0 : dataset->Eof() ? 2 : 1);
  }
}

void TDBGrid::ChooseCell(int row, int column) {
  current_column_ = column;
  // Example: active buffer row 2 and a press on row 5 gives MoveBy(3).
  if (link_->Active()) MoveBy(row - link_->ActiveRecord());
  // Shown again here because a press on the active row moves nothing and so raises no event that
  // would re-read the rows.
  ViewOf(*this).ShowCurrent(link_->Active() ? link_->ActiveRecord() : -1, current_column_);
}

void TDBGrid::MoveBy(int distance) {
  // A zero distance is skipped, so no move or data event follows.
  if (link_->Active() && distance != 0) link_->DataSet()->MoveBy(distance);
}

void TDBGrid::Scrolled(int action, int position) {
  if (!link_->Active()) return;
  TDataSet* dataset = link_->DataSet();
  QScrollBar& bar = ViewOf(*this).RecordBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      MoveBy(1);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      MoveBy(-1);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      MoveBy(VisibleRowCount());
      break;
    case QAbstractSlider::SliderPageStepSub:
      MoveBy(-VisibleRowCount());
      break;
    case QAbstractSlider::SliderToMinimum:
      dataset->First();
      break;
    case QAbstractSlider::SliderToMaximum:
      dataset->Last();
      break;
    case QAbstractSlider::SliderMove:
      if (Numbered(*dataset)) {
        // The bar is 0-based and RecNo 1-based: position 9 goes to record 10, and nothing happens
        // if the dataset is already there.
        if (position + 1 != dataset->RecNo()) dataset->SetRecNo(position + 1);
      } else if (position == bar.minimum()) {
        dataset->First();
      } else if (position == bar.maximum()) {
        dataset->Last();
      }
      break;
    default:
      break;
  }
  // The bar shows where the dataset stands, wherever the action meant to go.
  UpdateScrollBar();
}
