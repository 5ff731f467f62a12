#pragma once
// DocumentWindow: the base of the windows that enter documents whose lines
// are picked from a catalogue (the donation and the goods window), over the
// entry they share (DocumentEntry). The window browses the headers of its
// series.
//
// - Two header button sets: the browsing set is usable only while no header
//   is entered, the entering set only while one is; the line buttons (add,
//   edit, delete) are off while a header is entered. While a line is entered
//   neither set is usable. A window whose header has more to switch overrides
//   ShowHeaderButtons.
// - While a new header is entered the line list's source is off, so the
//   lines of the header shown before do not show.
// - Enter in the discount box shows the line's amount and moves to the line's
//   save button, as Enter in the amount box does.
// - A new header shows no total until its lines are entered.
// - Closing frees the window after closing its queries and its connection.
//
// The base makes what every document window has under the same names: the
// header list and the numbering query, the pages (PageControl1), the line
// list (DBGrid2) with its buttons and total on the first page, and the line
// panel (Panel1) over it with the catalogue to pick from; the window places
// them by its DocumentLayout.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Currency.h"
#include "app/core/DocumentEntry.h"
#include "app/core/LineAmounts.h"
#include "app/core/WindowQueries.h"
#include "app/core/WindowQuery.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioGroup.h"

class TDataSource;
class TVTRDatabase;
class TVTRQuery;

// Where a window places its pages, the line list and the line panel.
struct DocumentLayout {
  struct Box {
    int left;
    int top;
    int width;
    int height;
  };
  Box pages;  // PageControl1
  // The first page, which holds the line list (and the header where the
  // window puts it there).
  std::string lines_page;
  int lines_page_height;
  Box grid;  // DBGrid2
  // Panel2, the bar of the line buttons under the list, with the total.
  int bar_top;
  int bar_width;
  Box panel;  // Panel1, over the list
  std::string search_caption;
  Box search_by;         // RadioGroup2
  int search_left;       // Edit7
  int catalogue_height;  // DBGrid3
  // The captions left of the code and name boxes; the amounts stand right of
  // them.
  int caption_width;
  int name_width;  // Edit10
  int qty_top;     // MaskEdit12
  // Button9, and Button8 beside it.
  int save_left;
  int buttons_top;
  int button_width;
  int cancel_left;
};

// The header buttons of a window: usable while browsing, and while entering.
struct HeaderButtonSets {
  std::vector<TControl*> browsing;
  std::vector<TControl*> entering;
};

// The parts of its header that a window hands its base.
struct HeaderParts {
  HeaderButtonSets buttons;
  // Where the cursor stands while a header is entered: the first box the
  // clerk needs.
  TWinControl* entry_home;
};

class DocumentWindow : public TForm, public DocumentEntry {
 public:
  ~DocumentWindow() override;

 private:
  // First, as the members below are made from them.
  int caption_width_;
  // The window's queries, which close with it.
  WindowQueries queries_;

 public:
  // ---- Data. The window's own connection carries its transactions.
  TVTRDatabase& Database1;
  WindowQuery& q_f_master;  // the headers of the series
  WindowQuery& q_run_bill;  // the numbering
  WindowQuery& query_temp;
  WindowQuery& q_find2;         // the lines of the header shown
  WindowQuery& Query_Find_Acc;  // the catalogue the line's item is picked from
  // The window's writes (insert, update, delete), on Database1.
  TVTRQuery& q_add_edit;
  TDataSource& DataSource9;  // q_f_master
  TDataSource& DataSource2;  // q_find2

  TPageControl& PageControl1;

 private:
  TTabSheet& lines_page_;

 public:
  // ---- Lines.
  TDBGrid& DBGrid2;
  TLabel& Label25;
  TLabel& Label26;  // the total
  TPanel& Panel2;
  TButton& Button5;  // add
  TButton& Button6;  // edit
  TButton& Button7;  // delete

  // ---- Line panel.
  TPanel& Panel1;
  TRadioGroup& RadioGroup2;  // search by code or name
  TEdit& Edit7;              // the search text
  TDBGrid& DBGrid3;
  TEdit& Edit9;           // code
  TEdit& Edit10;          // name
  TMaskEdit& MaskEdit12;  // quantity
  TMaskEdit& MaskEdit13;  // price
  TMaskEdit& MaskEdit14;  // discount percent
  TMaskEdit& MaskEdit15;  // amount
  TButton& Button9;       // save
  TButton& Button8;       // cancel

  void Button8Click(TObject* sender);
  void MaskEdit14KeyPress(TObject* sender, char32_t& key);
  void FormClose(TObject* sender, TCloseAction& action);

 protected:
  // The connection "Database1", the queries by `make_query` and the query
  // "q_add_edit", all on `alias`, and the line list and panel placed by
  // `layout`.
  DocumentWindow(TComponent* owner, const WindowQueryFactory& make_query, const std::string& alias,
                 const DocumentLayout& layout);

  // A read-only box with its caption left of it, as wide as the layout's
  // captions.
  TEdit& CaptionedBox(const std::string& name, std::string_view caption, int left, int top, int width,
                      TWinControl* parent);

  // The first page of PageControl1.
  TTabSheet& LinesPage() const { return lines_page_; }

  // Keeps `query` as long as the window and closes its rows when the window
  // closes.
  WindowQuery& Own(std::unique_ptr<WindowQuery> query);

  // Given once the window made its parts: puts the line panel over what the
  // window placed on the first page and takes the header's parts.
  void SetParts(HeaderParts parts);
  // While a header is entered, its entry home, wherever the keyboard was
  // left (a button that the entry disabled); else the window's first box.
  TWinControl* FocusHome() override;

  virtual void ShowHeaderButtons(bool entering);
  // Neither set usable: the header waits for something else (a line, a
  // search).
  void DisableHeaderButtons();
  void EnableLineButtons(bool enabled);
  // The header sets as ShowHeaderButtons, the line buttons the other way.
  void ShowEntryButtons(bool entering);
  // Starts entering a line in `state` on the header shown and shows the line
  // panel. Until CloseLinePanel no header control (neither set, the pickers,
  // the navigator) and no line button is usable, so the header shown cannot
  // change under the line.
  void BeginLineEntry(LineEntryState state);

  // Starts entering a header (DocumentEntry::StartHeader): entering set,
  // line buttons off.
  void BeginHeaderEntry(DocumentState state, const std::string& shown);
  // Back to browsing, saved or cancelled: browsing set, line buttons and the
  // line list on.
  void EndHeaderEntry();
  // Runs the statement on q_add_edit.
  void Execute(const QueryStatement& statement);

  bool HasLines() const;
  // Opens the line list by `statement` unless its source is off; `money`
  // columns show as amounts. The edit and delete buttons show while there
  // are lines.
  void OpenLines(const QueryStatement& statement, const std::vector<const char*>& money);
  // Sums the total column of `line_table`'s lines under `number`, shows the
  // sum (nothing without lines) and returns it.
  Currency ShowLinesTotal(const std::string& line_table, const std::string& number);

  // The amounts typed in the line's boxes; a text that is no number raises.
  virtual LineAmounts TypedAmounts() const = 0;
  // TypedAmounts for the line's save and the discount's Enter: the box that
  // holds no number takes the focus, its text selected, as its message shows.
  LineAmounts ReadTypedAmounts();
  // Shows the typed line's amount in its box.
  void ShowLineAmount();
  // Hides the line panel and goes back to browsing.
  virtual void CloseLinePanel();

  // Until the first activation has set the window up.
  bool SetupPending() const { return setup_pending_; }
  void SetSetupPending(bool pending) { setup_pending_ = pending; }

 private:
  HeaderButtonSets buttons_;
  TWinControl* entry_home_ = nullptr;
  bool setup_pending_ = true;
};
