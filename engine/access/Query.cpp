// TVTRQuery: its text and parameters, preparing and unpreparing, and the
// link to a master data source.
#include "engine/access/Query.h"

#include <utility>

#include "engine/access/Database.h"
#include "engine/access/ErrorMessage.h"
#include "engine/foundation/VTRExcept.h"
#include "platform/db/DBConsts.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/rtl/CodePage874.h"

namespace {

constexpr const char* kLineBreak = "\r\n";

// A colon between two double quotes is text, never a parameter's marker.
constexpr std::string_view kQuotedColon = "\":\"";
constexpr std::string_view kColonMarker = "\"<cut colon>\"";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// ---- TVTRQuerySQL

std::string TVTRQuerySQL::Text() const {
  std::string text;
  for (int i = 0; i < lines_.Count(); ++i) {
    if (i > 0) text += kLineBreak;
    text += lines_[i];
  }
  return text;
}

void TVTRQuerySQL::Add(std::string line) {
  lines_.Add(std::move(line));
  Changed();
}

void TVTRQuerySQL::Clear() {
  lines_.Clear();
  Changed();
}

void TVTRQuerySQL::SetText(std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  Assign(lines);
}

void TVTRQuerySQL::Assign(const TStringList& lines) {
  if (lines.Text() == lines_.Text()) return;
  query_.Disconnect();
  lines_.Clear();
  lines_.AddStrings(lines);
  Changed();
}

void TVTRQuerySQL::Changed() {
  query_.SQLChanged();
}

// ---- TVTRQueryDataLink

TDataSet* TVTRQueryDataLink::DetailDataSet() const {
  return &query_;
}

void TVTRQueryDataLink::ActiveChanged() {
  if (Active() && query_.Active()) query_.RefreshParams();
}

void TVTRQueryDataLink::RecordChanged(TField* field) {
  if (field == nullptr && query_.Active()) query_.RefreshParams();
}

void TVTRQueryDataLink::CheckBrowseMode() {
  if (query_.Active()) query_.CheckBrowseMode();
}

// ---- TVTRQuery

TVTRQuery::TVTRQuery(TComponent* owner) : TVTRDataSet(owner) {}

TVTRQuery::~TVTRQuery() {
  Destroying();
  ShowingEngineErrors(this, [this] {
    Disconnect();
    spare_processor_.reset();
  });
}

void TVTRQuery::SQLChanged() {
  const std::string text = sql_.Text();
  if (ComponentState().Contains(csReading)) {
    params_.ParseSQL(text, false);
    text_ = text;
    return;
  }
  Disconnect();
  data_block_.reset();
  if (param_check_ || ComponentState().Contains(csDesigning)) {
    const std::vector<std::string>& names = MarkerNames(text);
    if (params_.Count() == 0) {
      // Nothing to carry over: the markers' parameters are made in place.
      params_.AddMissing(names);
    } else if (names.empty()) {
      // Nothing to keep: no name remains.
      params_.Clear();
    } else {
      TParams parsed;
      parsed.AddMissing(names);
      parsed.AssignValues(params_);
      params_.Assign(&parsed);
    }
  }
  text_ = text;
  DataEvent(dePropertyChange, 0);
}

void TVTRQuery::Loaded() {
  if (processor_ && processor_text_ != text_) Disconnect();
  TVTRDataSet::Loaded();
}

// A program that sets the same text anew clears it first: the names of the
// last text that can hold a marker are kept for it, whatever came between.
const std::vector<std::string>& TVTRQuery::MarkerNames(const std::string& text) {
  static const std::vector<std::string> kNone;
  if (text.find(':') == std::string::npos) return kNone;
  if (text != marked_text_) {
    marker_names_ = TParams().ParseSQL(ReplaceAll(text, kQuotedColon, kColonMarker), false);
    marked_text_ = text;
  }
  return marker_names_;
}

void TVTRQuery::Disconnect() {
  Close();
  UnPrepare();
}

void TVTRQuery::SetDBFlag(TVTRDBFlag flag, bool value) {
  if (!value && DBFlag(flag) && !OtherDBFlagSet(flag)) SetPrepared(false);
  TVTRDataSet::SetDBFlag(flag, value);
}

void TVTRQuery::Prepare() {
  SetDBFlag(dbfPrepared, true);
  try {
    SetPrepared(true);
  } catch (...) {
    ClearDBFlagQuietly(dbfPrepared);
    throw;
  }
}

void TVTRQuery::UnPrepare() {
  SetPrepared(false);
  SetDBFlag(dbfPrepared, false);
}

void TVTRQuery::SetPrepared(bool value) {
  if (Handle() != nullptr) {
    if (value) throw EVTRException(30141, "Cannot perform this operation on an open dataset");
    Close();
  }
  if (value == prepared_) return;
  if (value) {
    last_rows_affected_ = -1;
    no_result_cursor_ = true;
    if (text_.size() < 2) throw EVTRException(30142, "No SQL statement available");
    CreateProcessor(text_);
  } else {
    if (no_result_cursor_ && processor_) last_rows_affected_ = static_cast<int32_t>(processor_->GetRowCount());
    KeepSpareProcessor();
  }
  prepared_ = value;
}

// A program that sets the same text anew before each run (clearing and
// adding its lines) gets the processor back with the table components its
// statements keep, instead of opening them anew. The spare holds no run:
// its commands and results go now, as with the processor itself. Its kept
// components stay attached to the database component, which is why only a
// component that stays connected without datasets keeps one.
void TVTRQuery::KeepSpareProcessor() {
  spare_processor_.reset();
  if (!processor_) return;
  const TVTRDatabase* database = Database();
  if (database == nullptr || !database->KeepConnection()) {
    processor_.reset();
    return;
  }
  processor_->FreeLastRun();
  spare_processor_ = std::move(processor_);
  spare_text_ = std::move(processor_text_);
}

// The spare taken back holds this very text already, converted when it was
// given it.
void TVTRQuery::CreateProcessor(const std::string& text) {
  if (spare_processor_ && spare_text_ == text) {
    processor_ = std::move(spare_processor_);
    processor_text_ = std::move(spare_text_);
  } else {
    const std::string engine_text = Utf8ToCp874(text);
    std::unique_ptr<TVTRSQLProcessor> processor = CreateSQLProcessor(*this);
    processor->SetSQLText(engine_text);
    spare_processor_.reset();
    processor_ = std::move(processor);
    processor_text_ = text;
  }
  processor_->SetRequestLive(request_live_);
  processor_->SetInMemory(InMemory());
}

void TVTRQuery::ExecSQL() {
  CheckInactive();
  WithDBFlag(dbfExecuting, [this] { ExecuteQuery(false); });
}

int32_t TVTRQuery::RowsAffected() const {
  if (prepared_ && processor_) return static_cast<int32_t>(processor_->GetRowCount());
  return last_rows_affected_;
}

void TVTRQuery::SetDataSource(TDataSource* source) {
  if (IsLinkedTo(source)) DatabaseError(SCircularDataLink, this);
  data_link_.SetDataSource(source);
}

void TVTRQuery::GetDetailLinkFields(std::vector<TField*>& master_fields,
                                    std::vector<TField*>& detail_fields) const {
  master_fields.clear();
  detail_fields.clear();
  const TDataSet* master = data_link_.DataSet();
  if (master == nullptr) return;
  for (int i = 0; i < params_.Count(); ++i) {
    TField* master_field = master->FindField(params_[i]->Name());
    if (master_field == nullptr) continue;
    master_fields.push_back(master_field);
    if (TField* own = FindField(params_[i]->Name())) detail_fields.push_back(own);
  }
}

void TVTRQuery::RefreshParams() {
  const TDataSet* master = data_link_.DataSet();
  if (master == nullptr || !master->Active() || master->State() == dsSetKey) return;
  DisableControls();
  try {
    Close();
    Open();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TVTRQuery::InternalRefresh() {
  if (Active() && ReadOnly()) {
    Close();
    Open();
    return;
  }
  TVTRDataSet::InternalRefresh();
}
