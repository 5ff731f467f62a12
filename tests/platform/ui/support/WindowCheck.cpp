/*
 * Walks the controls of a shown form through their Qt widgets, the way a person looks them over,
 * and adds a finding for each thing out of place to the list that WindowCheck keeps. Look makes a
 * short-lived Inspection that refers to that list and carries the view's name. Window checks where
 * the window sits. Children then goes down the tree depth first: Control checks each visible
 * child, including its caption, its radio items, its grid and its own children. Only after that
 * are the siblings compared with each other and with their parent's caption. Letters looks at
 * every button of the window at once. Counts and Report read everything gathered over all the
 * looks so far.
 */
#include "tests/platform/ui/support/WindowCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <sstream>

#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormsApplication.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/internal/ControlImpl.h"
#include "platform/ui/internal/FormImpl.h"
#include "platform/ui/internal/QtSupport.h"
#include "tests/platform/ui/support/Seen.h"

namespace window_check {

// The words that a report uses for each kind; "?" comes back only for a value outside the enum.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kTextCut:
      return "text cut";
    case Kind::kOutside:
      return "outside";
    case Kind::kOverlap:
      return "overlap";
    case Kind::kSeeThrough:
      return "see-through";
    case Kind::kEmptyGroup:
      return "empty group";
    case Kind::kColumnNames:
      return "column names";
    case Kind::kCellCut:
      return "cell cut";
    case Kind::kSharedLetter:
      return "shared letter";
  }
  return "?";
}

namespace {

// Where and how a widget draws its caption.
struct TextPlace {
  // The rectangle that the text is laid into, in the widget's own coordinates, and the Qt
  // alignment, wrap and mnemonic flags that QFontMetrics::boundingRect takes with it.
  QRect area;
  int flags = 0;
  QFont font;
  QString text;
};

// The caption without its accelerator marks, as the glyphs show it.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A '&' is dropped and the character after it is kept, so "เ&ลิก" becomes "เลิก" and "A&&B"
    // becomes "A&B"; a '&' at the very end stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown.append(text[i]);
  }
  return shown;
}

// Fills a style option as the button's own paint would, so that subElementRect gives the box the
// style really draws the text in. Flat and default features are set because some styles leave a
// different margin for them. A push button with an icon has its text moved right by the icon's
// width plus 4 px; for a 16 px icon the left edge moves 20 px.
TextPlace ButtonTextPlace(const QAbstractButton& button, QStyle::SubElement contents, int flags) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.rect = button.rect();
  if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (push->autoDefault() || push->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
  }
  QRect area = button.style()->subElementRect(contents, &option, &button);
  if (!button.icon().isNull() && qobject_cast<const QPushButton*>(&button) != nullptr)
    area.adjust(button.iconSize().width() + 4, 0, 0, 0);
  return {area, flags, button.font(), button.text()};
}

// The caption a label, button, radio or check box shows, and where.
std::optional<TextPlace> TextPlaceOf(const QWidget& widget) {
  // Push and tool buttons centre their caption. Radio and check boxes set it left of the box and
  // centre it vertically. TextShowMnemonic makes the '&' mark no glyph when the text is measured.
  constexpr int kButtonFlags = Qt::AlignCenter | Qt::TextShowMnemonic;
  constexpr int kIndicatorFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
  // The margin is taken off every side of the contents rectangle, and word wrap is added to the
  // label's own alignment when the label wraps.
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    const int margin = label->margin();
    const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
    return TextPlace{label->contentsRect().adjusted(margin, margin, -margin, -margin),
                     static_cast<int>(label->alignment()) | wrap, label->font(), label->text()};
  }
  if (const auto* push = qobject_cast<const QPushButton*>(&widget))
    return ButtonTextPlace(*push, QStyle::SE_PushButtonContents, kButtonFlags);
  if (const auto* radio = qobject_cast<const QRadioButton*>(&widget))
    return ButtonTextPlace(*radio, QStyle::SE_RadioButtonContents, kIndicatorFlags);
  if (const auto* check = qobject_cast<const QCheckBox*>(&widget))
    return ButtonTextPlace(*check, QStyle::SE_CheckBoxContents, kIndicatorFlags);
  // A tool button's text sits inside its frame. When an icon shows beside the text, the text moves
  // past the icon plus 4 px and is set to the left.
  if (const auto* tool = qobject_cast<const QToolButton*>(&widget)) {
    const int frame = tool->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
    QRect area = tool->rect().adjusted(frame, frame, -frame, -frame);
    int flags = kButtonFlags;
    if (!tool->icon().isNull() && tool->toolButtonStyle() != Qt::ToolButtonTextOnly) {
      area.adjust(tool->iconSize().width() + 4, 0, 0, 0);
      flags = kIndicatorFlags;
    }
    return TextPlace{area, flags, tool->font(), tool->text()};
  }
  // Any other widget, such as an edit, a grid or a group box, has no caption checked here.
  return std::nullopt;
}

// Where the style draws the radio button's circle in the button.
QRect IndicatorOf(const QRadioButton& item) {
  QStyleOptionButton option;
  option.initFrom(&item);
  option.text = item.text();
  option.rect = item.rect();
  return item.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &item);
}

// The rectangle the laid-out caption takes in its widget.
QRect LaidOut(const TextPlace& place) {
  // The rectangle may be larger than the area when the text does not fit, which is what CutOf
  // measures.
  return QFontMetrics(place.font).boundingRect(place.area, place.flags, place.text);
}

// What of the caption its widget cuts off (width and the glyphs' ink, marks
// above and below the line included); empty when it shows whole.
std::string CutOf(const QWidget& widget, const TextPlace& place) {
  // An empty caption cannot be cut.
  if (place.text.isEmpty()) return {};
  const QFontMetrics metrics(place.font);
  const QRect laid = LaidOut(place);
  std::ostringstream cut;
  // For example, a caption laid 140 px wide into a 52 px area gives "needs 140 px wide, has 52; ".
  if (laid.width() > place.area.width())
    cut << "needs " << laid.width() << " px wide, has " << place.area.width() << "; ";
  // Top and bottom start at the far ends so that the first line with ink sets them. They stay at
  // INT_MAX when no glyph has ink (only spaces), and then no height finding is made.
  int top = INT_MAX;
  int bottom = INT_MIN;
  const QString shown = WithoutMnemonics(place.text);
  // Wrapped text gives one ink box for the whole text. Its top is placed from the first line's
  // baseline and its bottom from the last line's baseline, which lies one descent above the laid
  // rectangle's bottom.
  if ((place.flags & Qt::TextWordWrap) != 0) {
    const QRect ink = metrics.tightBoundingRect(shown);
    top = laid.top() + metrics.ascent() + ink.top();
    bottom = laid.bottom() - metrics.descent() + ink.bottom();
  } else {
    // Each line's baseline is one line spacing below the one before, and the ink box is measured
    // from the baseline, negative above it. For example, laid top 0, ascent 12 and a tone mark
    // whose ink starts at -15 give a top of -3, which is reported as cut.
    int baseline = laid.top() + metrics.ascent();
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
      const QRect ink = metrics.tightBoundingRect(line);
      if (!ink.isEmpty()) {
        top = std::min(top, baseline + ink.top());
        bottom = std::max(bottom, baseline + ink.bottom());
      }
      baseline += metrics.lineSpacing();
    }
  }
  // The ink is compared with the whole widget's height, not with the text area, so marks may reach
  // into the margins but not past the widget's edges.
  if (top != INT_MAX && (top < 0 || bottom >= widget.height()))
    cut << "glyphs from y " << top << " to " << bottom << " in " << widget.height() << " px high; ";
  return cut.str();
}

// What the widget covers of its parent: a label its caption's text (it paints
// no background), any other widget its whole place.
QRect Footprint(const QWidget& widget) {
  // The label's rectangle is returned in the parent's coordinates, like geometry(). A label with
  // no text has an empty footprint, which meets nothing and is never found outside its parent.
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    const std::optional<TextPlace> place = TextPlaceOf(widget);
    if (label->text().isEmpty()) return {};
    return (LaidOut(*place) & label->rect()).translated(label->pos());
  }
  return widget.geometry();
}

// Where a group draws its caption on its top edge; empty without one.
QRect GroupCaption(const QGroupBox& group) {
  // The option mirrors the group, so subControlRect gives the title's box in the group's own
  // coordinates, the same coordinates as its items' geometry.
  if (group.title().isEmpty()) return {};
  QStyleOptionGroupBox option;
  option.initFrom(&group);
  option.text = group.title();
  option.lineWidth = 1;
  option.textAlignment = group.alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
}

// The caption a panel shows in its middle, or a group on its top edge, in
// the coordinates of the controls it holds; empty without one.
QRect CaptionOf(const TControl& control) {
  // Controls that are neither a group nor a panel with a caption get an empty rectangle, and
  // Children then skips the caption check for them.
  if (const auto* group = qobject_cast<const QGroupBox*>(control.Native().Widget())) return GroupCaption(*group);
  const auto* panel = dynamic_cast<const TPanel*>(&control);
  if (panel == nullptr || panel->Caption().empty()) return {};
  const QWidget& widget = *control.Native().Widget();
  return QFontMetrics(widget.font()).boundingRect(widget.rect(), Qt::AlignCenter, ToQString(panel->Caption()));
}

// A widget that neither fills its background nor declares an opaque paint lets whatever lies
// beneath it show.
bool Opaque(const QWidget& widget) {
  return widget.autoFillBackground() || widget.testAttribute(Qt::WA_OpaquePaintEvent);
}

std::string Text(const QString& text) {
  return FromQString(WithoutMnemonics(text));
}

// Written as "x,y wxh", for example "8,40 130x25".
std::string Shape(const QRect& rect) {
  std::ostringstream shape;
  shape << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
  return shape.str();
}

// The control as a person finds it: its name, or its kind and caption.
std::string NameOf(const TControl& control) {
  // For example, an unnamed QPushButton with "&ลบ" becomes PushButton "ลบ", and an unnamed edit
  // with no caption becomes just its class name without the Q.
  if (!control.Name().empty()) return control.Name();
  const QWidget* widget = control.Native().Widget();
  const std::optional<TextPlace> place = TextPlaceOf(*widget);
  std::string kind = widget->metaObject()->className();
  if (kind.starts_with("Q")) kind.erase(0, 1);
  if (place && !place->text.isEmpty()) return kind + " \"" + Text(place->text) + "\"";
  return kind;
}

// The controls from the form down to the control, by name.
std::string PathOf(const TControl& control) {
  // The loop stops at the control that has no parent, the form, so the form's name never starts
  // the path, for example Panel1/PushButton "เลิก".
  std::string path = NameOf(control);
  for (const TControl* parent = control.Parent(); parent != nullptr && parent->Parent() != nullptr;
       parent = parent->Parent()) {
    path = NameOf(*parent) + "/" + path;
  }
  return path;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// One pass over one form. It appends to the findings vector it refers to, so that vector must
// outlive it. Allowed controls are kept by name only; their reasons are not used.
class Inspection {
 public:
  Inspection(std::vector<Finding>& findings, std::string view, const std::vector<Allowed>& overlays,
             const std::vector<Allowed>& untitled_grids)
      : findings_(findings), view_(std::move(view)) {
    for (const Allowed& overlay : overlays) overlays_.push_back(overlay.control);
    for (const Allowed& grid : untitled_grids) untitled_grids_.push_back(grid.control);
  }

  // An MDI child is compared with its area's viewport. Any other window is compared, by frame
  // geometry, with the main form's frame. The main form itself, or any window when there is no
  // main form, gets no place check. The controls are checked before the letters.
  void Window(const TForm& form) {
    const QWidget* frame = form.FormNative().Frame();
    if (const QMdiSubWindow* sub = form.FormNative().SubWindow(); sub != nullptr && sub->mdiArea() != nullptr) {
      const QRect area = sub->mdiArea()->viewport()->rect();
      if (!area.contains(sub->geometry()))
        Add(Kind::kOutside, "window", "at " + Shape(sub->geometry()) + " in the main window's " + Shape(area));
    } else if (const TForm* main = FormsApplication().MainForm(); main != nullptr && main != &form) {
      const QRect area = main->FormNative().Frame()->frameGeometry();
      if (!area.contains(frame->frameGeometry()))
        Add(Kind::kOutside, "window", "at " + Shape(frame->frameGeometry()) + " beyond the main window " + Shape(area));
    }
    Children(form);
    Letters(form);
  }

 private:
  // The visible, enabled buttons of the window, each letter marked by one.
  void Letters(const TForm& form) {
    // Recursive findChildren reaches buttons inside panels and groups, radio buttons included. The
    // first button to mark a letter keeps it, and each later one gets a finding that names it.
    // Hidden and disabled buttons and captions without a mark are skipped.
    std::map<QChar, const QAbstractButton*> marked;
    for (const QAbstractButton* button : form.FormNative().Window()->findChildren<QAbstractButton*>()) {
      const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
      if (!button->isVisible() || !button->isEnabled() || mnemonic.isEmpty()) continue;
      // The first key of the mnemonic, read as a character and upper-cased, so that 'a' and 'A'
      // land on one entry.
      const QChar letter = QChar(static_cast<char16_t>(mnemonic[0].key())).toUpper();
      if (const auto [first, added] = marked.emplace(letter, button); !added)
        Add(Kind::kSharedLetter, "\"" + Text(button->text()) + "\"",
            "marks " + FromQString(QString(letter)) + " as \"" + Text(first->second->text()) + "\" does");
    }
  }

  // Every finding carries the view name given to Look.
  void Add(Kind kind, const std::string& control, const std::string& detail) {
    findings_.push_back({kind, view_, control, detail});
  }

  // Only controls whose placed widget is visible take part. Each is checked, with everything under
  // it, before the siblings are compared for overlaps. After that, any shown child whose footprint
  // meets the parent's caption is reported.
  void Children(const TWinControl& parent) {
    std::vector<const TControl*> shown;
    for (int i = 0; i < parent.ControlCount(); ++i) {
      const TControl* control = parent.Controls(i);
      if (control->Native().Placed()->isVisible()) shown.push_back(control);
    }
    for (const TControl* control : shown) Control(*control);
    Overlaps(shown);
    if (const QRect caption = CaptionOf(parent); !caption.isEmpty()) {
      for (const TControl* control : shown) {
        if (Footprint(*control->Native().Placed()).intersects(caption))
          Add(Kind::kOverlap, PathOf(*control), "over the caption of " + NameOf(parent));
      }
    }
  }

  // The outside check is skipped for an empty footprint or a widget without a parent. Any control
  // whose widget is a QGroupBox goes through RadioGroup; one without radio buttons gets only its
  // caption checked. Windowed controls are then walked in turn.
  void Control(const TControl& control) {
    const QWidget& placed = *control.Native().Placed();
    const QRect footprint = Footprint(placed);
    const QWidget* parent = placed.parentWidget();
    if (parent != nullptr && !footprint.isEmpty() && !parent->rect().contains(footprint))
      Add(Kind::kOutside, PathOf(control), "at " + Shape(footprint) + " in its parent's " + Shape(parent->rect()));
    const QWidget& widget = *control.Native().Widget();
    if (std::optional<TextPlace> place = TextPlaceOf(widget)) {
      if (std::string cut = CutOf(widget, *place); !cut.empty()) Add(Kind::kTextCut, PathOf(control), cut);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) RadioGroup(control, *group);
    if (const auto* grid = dynamic_cast<const TDBGrid*>(&control)) {
      GridTitles(*grid);
      GridCells(*grid);
    }
    if (const auto* windowed = dynamic_cast<const TWinControl*>(&control)) Children(*windowed);
  }

  // The caption must lie inside the group. Each direct radio button that is hidden, empty or not
  // wholly inside, or whose circle is cut, gives kEmptyGroup and is not checked further. Only
  // items that pass every check join `items`, so later items are compared for overlap only with
  // those.
  void RadioGroup(const TControl& control, const QGroupBox& group) {
    const QRect title = GroupCaption(group);
    if (!title.isEmpty() && !group.rect().contains(title))
      Add(Kind::kTextCut, PathOf(control), "its caption takes " + Shape(title) + " of " + Shape(group.rect()));
    std::vector<const QRadioButton*> items;
    for (const QRadioButton* item : group.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      const std::string name = PathOf(control) + " item \"" + Text(item->text()) + "\"";
      if (!item->isVisible() || item->geometry().isEmpty() || !group.rect().contains(item->geometry())) {
        Add(Kind::kEmptyGroup, name, "not shown: at " + Shape(item->geometry()) + " in " + Shape(group.rect()));
        continue;
      }
      if (const QRect circle = IndicatorOf(*item); !item->rect().contains(circle)) {
        Add(Kind::kEmptyGroup, name, "its circle is cut: " + Shape(circle) + " in " + Shape(item->rect()));
        continue;
      }
      if (std::string cut = CutOf(*item, *TextPlaceOf(*item)); !cut.empty()) Add(Kind::kTextCut, name, cut);
      if (item->geometry().intersects(title)) Add(Kind::kOverlap, name, "under the group's caption");
      for (const QRadioButton* other : items) {
        if (other->geometry().intersects(item->geometry()))
          Add(Kind::kOverlap, name, "over item \"" + Text(other->text()) + "\"");
      }
      items.push_back(item);
    }
  }

  void GridTitles(const TDBGrid& grid) {
    // Grids listed as untitled are skipped. A visible column whose title equals its field name,
    // ignoring case, is named. All such columns form one finding per grid, for example "titled
    // bill_no, total".
    if (Listed(untitled_grids_, grid.Name())) return;
    std::string names;
    const TDBGridColumns& columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      const TColumn& column = *columns[i];
      if (column.Visible() && !column.FieldName().empty() &&
          QString::compare(ToQString(column.Title()), ToQString(column.FieldName()), Qt::CaseInsensitive) == 0)
        names += (names.empty() ? "" : ", ") + column.FieldName();
    }
    if (!names.empty()) Add(Kind::kColumnNames, PathOf(grid), "titled " + names);
  }

  // One finding for each column with a cell it cuts.
  void GridCells(const TDBGrid& grid) {
    // Hidden columns are skipped. The first row found not shown whole gives the column's one
    // finding, and the break stops its rows there, so a column with many long cells still counts
    // once.
    for (int column = 0; column < grid.Columns().Count(); ++column) {
      if (!grid.Columns()[column]->Visible()) continue;
      for (int row = 0; row < seen::RowCount(grid); ++row) {
        if (seen::CellShownWhole(grid, row, column)) continue;
        Add(Kind::kCellCut, PathOf(grid),
            "column \"" + grid.Columns()[column]->Title() + "\" cuts \"" + seen::Cell(grid, row, column) +
                "\"");
        break;
      }
    }
  }

  // A bevel draws only its edges: a control wholly within them is framed, not covered.
  static bool Framed(const TControl& frame, const TControl& control) {
    // Only a bevel frames. The inner box is its geometry shrunk by 2 px on each side; a bevel at
    // 0,0 100x50 frames whatever lies within 2,2 96x46.
    if (dynamic_cast<const TBevel*>(&frame) == nullptr) return false;
    const QRect inside = frame.Native().Placed()->geometry().adjusted(2, 2, -2, -2);
    return inside.contains(Footprint(*control.Native().Placed()));
  }

  // Stable sorting by the index in the parent's children list puts lower controls first, and equal
  // indexes keep their order. Each control is compared only with those before it, so each pair is
  // checked once. `covers` is set even when the overlay list silences the overlap, so an allowed
  // panel that does not fill its background is still found see-through.
  void Overlaps(const std::vector<const TControl*>& shown) {
    // Qt stacks the children of a widget in the order of its list of children.
    auto stacking = [](const TControl* control) {
      const QWidget* placed = control->Native().Placed();
      // A control with no parent widget stacks at 0.
      return placed->parentWidget() != nullptr ? placed->parentWidget()->children().indexOf(placed) : 0;
    };
    std::vector<const TControl*> ordered = shown;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const TControl* a, const TControl* b) { return stacking(a) < stacking(b); });
    for (size_t upper = 0; upper < ordered.size(); ++upper) {
      const TControl& top = *ordered[upper];
      const QRect top_area = Footprint(*top.Native().Placed());
      bool covers = false;
      for (size_t lower = 0; lower < upper; ++lower) {
        const TControl& under = *ordered[lower];
        if (!top_area.intersects(Footprint(*under.Native().Placed()))) continue;
        if (Framed(top, under) || Framed(under, top)) continue;
        covers = true;
        // A name on either side of the pair in the overlay list silences the finding.
        if (!Listed(overlays_, top.Name()) && !Listed(overlays_, under.Name()))
          Add(Kind::kOverlap, PathOf(top), "over " + NameOf(under));
      }
      const bool container = dynamic_cast<const TPanel*>(&top) != nullptr ||
                             dynamic_cast<const TRadioGroup*>(&top) != nullptr ||
                             dynamic_cast<const TPageControl*>(&top) != nullptr;
      if (covers && container && !Opaque(*top.Native().Widget()))
        Add(Kind::kSeeThrough, PathOf(top), "the controls under it show through");
    }
  }

  // The WindowCheck's list, held by reference so that findings gather across looks.
  std::vector<Finding>& findings_;
  std::string view_;
  std::vector<std::string> overlays_;
  std::vector<std::string> untitled_grids_;
};

// Spaces and slashes become '-', so the view names one file in the picture folder: "Donations /
// edit" becomes "Donations---edit.png".
std::string FileName(const std::string& view) {
  std::string name = view;
  std::replace_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '/'; }, '-');
  return name + ".png";
}

}  // namespace

// Makes the folder and any missing parents; std::filesystem throws when it cannot.
WindowCheck::WindowCheck(std::filesystem::path picture_folder) : picture_folder_(std::move(picture_folder)) {
  std::filesystem::create_directories(picture_folder_);
}

void WindowCheck::Look(const TForm& form, const std::string& view, const std::vector<Allowed>& overlays,
                       const std::vector<Allowed>& untitled_grids) {
  // Each look adds to the same findings, after any from earlier looks.
  Inspection(findings_, view, overlays, untitled_grids).Window(form);
  // The window's frame is grabbed after the inspection and saved as PNG under the name FileName
  // derives from the view.
  form.FormNative().Frame()->grab().save(ToQString((picture_folder_ / FileName(view)).string()), "PNG");
}

std::map<Kind, int> WindowCheck::Counts() const {
  std::map<Kind, int> counts;
  // Every kind starts at 0 so that a report lists the kinds with no finding, in the enum's order
  // that the map keeps.
  for (Kind kind : {Kind::kTextCut, Kind::kOutside, Kind::kOverlap, Kind::kSeeThrough, Kind::kEmptyGroup,
                    Kind::kColumnNames, Kind::kCellCut, Kind::kSharedLetter})
    counts[kind] = 0;
  for (const Finding& finding : findings_) ++counts[finding.kind];
  return counts;
}

std::string WindowCheck::Report() const {
  std::ostringstream report;
  // The counts come first, then each finding as "[kind] view: control: detail".
  for (const auto& [kind, count] : Counts()) report << KindName(kind) << ": " << count << "\n";
  for (const Finding& finding : findings_)
    report << "[" << KindName(finding.kind) << "] " << finding.view << ": " << finding.control << ": "
           << finding.detail << "\n";
  return report.str();
}

}  // namespace window_check
