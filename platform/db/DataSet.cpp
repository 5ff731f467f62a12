/*
 * Runs the dataset's open and close lifecycle, its state changes, the counting that silences
 * controls, and the delivery of data events to attached data sources. SetActive brackets
 * OpenCursor or CloseCursor with the Before and After events, and DoInternalOpen decides whether
 * the record window is filled at open. DataEvent is the single path for notifications: it updates
 * modified_ and the field-definition status, then passes the event on to the sources unless
 * controls are disabled. SetTempState shares disable_count_ with DisableControls, so events raised
 * in a temporary state never reach the links.
 */
#include "platform/db/DataSet.h"

#include <algorithm>

#include "platform/db/DBConsts.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/rtl/Application.h"

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), fields_(this), field_defs_(this) {}

TDataSet::~TDataSet() {
  Destroying();
  // Descendants have closed the dataset; only what needs no override is left.
  while (!data_sources_.empty()) ShowingErrors([this] { RemoveDataSource(data_sources_.back()); });
  fields_.Clear();
}

void TDataSet::Fire(const TDataSetNotifyEvent& event, TDataSet* dataset) {
  if (event) event(dataset);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(SDataSetClosed, this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(SDataSetOpen, this);
}

void TDataSet::SetActive(bool active) {
  // While properties are streamed in, the wanted value is only remembered; Loaded opens the
  // dataset once everything is set.
  if (ComponentState().Contains(csReading)) {
    streamed_active_ = active;
    return;
  }
  if (active == Active()) return;
  if (active) {
    Fire(BeforeOpen, this);
    try {
      OpenCursor(false);
    } catch (...) {
      CloseCursor();
      throw;
    }
    SetState(dsBrowse);
    Fire(AfterOpen, this);
    // With ReadsFirstRecordOnOpen off and no sources, the window opens empty, so no AfterScroll
    // fires.
    if (!IsEmpty()) Fire(AfterScroll, this);
  } else {
    // During destruction the close runs without BeforeClose or AfterClose handlers.
    const bool destroying = ComponentState().Contains(csDestroying);
    if (!destroying) Fire(BeforeClose, this);
    // Links hear the inactive state before CloseCursor frees the buffers they read.
    SetState(dsInactive);
    CloseCursor();
    if (!destroying) Fire(AfterClose, this);
  }
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (!streamed_active_) return;
  try {
    SetActive(true);
  } catch (...) {
    // At design time an open failure is shown instead of propagated, so the component still
    // finishes loading.
    if (!ComponentState().Contains(csDesigning)) throw;
    InternalHandleException();
  }
}

void TDataSet::OpenCursor(bool info_query) {
  if (info_query) {
    InternalInitFieldDefs();
  } else {
    DoInternalOpen();
  }
}

void TDataSet::SetReadsFirstRecordOnOpen(bool value) {
  CheckInactive();
  reads_first_record_on_open_ = value;
}

void TDataSet::DoInternalOpen() {
  // True only when no fields existed before InternalOpen, which means the fields are made at open.
  default_fields_ = fields_.Count() == 0;
  InternalOpen();
  InternalFirst();
  if (reads_first_record_on_open_ || !data_sources_.empty()) {
    UpdateBufferCount();
  } else {
    // This branch runs only with no data sources, so MaxLinkBufferCount is 1 here; ClearBuffers
    // leaves no records, so IsEmpty is true and Bof and Eof both hold.
    ResizeWindow(MaxLinkBufferCount());
    ClearBuffers();
  }
  bof_ = true;
}

void TDataSet::CloseCursor() {
  FreeFieldBuffers();
  FreeBuffers();
  InternalClose();
  default_fields_ = false;
}

void TDataSet::InitFieldDefs() {
  // An open cursor is read directly; otherwise one is opened only for information and is closed on
  // both success and failure.
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
    return;
  }
  try {
    OpenCursor(true);
  } catch (...) {
    CloseCursor();
    throw;
  }
  CloseCursor();
}

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  // Every real state change clears modified_.
  modified_ = false;
  DataEvent(deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState state) {
  const TDataSetState saved = state_;
  state_ = state;
  // Raising the disable count keeps DataEvent silent in the temporary state; each call must be
  // paired with RestoreState.
  ++disable_count_;
  return saved;
}

void TDataSet::RestoreState(TDataSetState state) {
  state_ = state;
  --disable_count_;
}

void TDataSet::DisableControls() {
  // The state is saved only at the outermost disable, so EnableControls can tell whether it
  // changed meanwhile.
  if (disable_count_ == 0) disable_state_ = state_;
  ++disable_count_;
}

void TDataSet::EnableControls() {
  // An unmatched enable at 0 is ignored; after two disables, the first enable only lowers the
  // count to 1 and returns.
  if (disable_count_ == 0 || --disable_count_ > 0) return;
  if (disable_state_ != state_) DataEvent(deUpdateState, 0);
  if (disable_state_ != dsInactive && state_ != dsInactive) DataEvent(deDataSetChange, 0);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  switch (event) {
    case deFieldChange: {
      // For deFieldChange, info carries the TField pointer itself.
      auto* field = reinterpret_cast<TField*>(info);
      if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) modified_ = true;
      UpdateCalcFields();
      if (field->OnChange) field->OnChange(field);
      break;
    }
    case dePropertyChange:
      field_defs_.SetUpdated(false);
      break;
    default:
      break;
  }
  // modified_ and the calculated fields are still updated while controls are disabled; only the
  // notification is skipped.
  if (!ControlsDisabled()) NotifyDataSources(event, info);
}

void TDataSet::NotifyDataSources(TDataEvent event, intptr_t info) {
  // A notified source may detach itself; walk by index and re-check the bounds.
  for (size_t i = 0; i < data_sources_.size(); ++i) data_sources_[i]->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource* source) {
  data_sources_.push_back(source);
  source->dataset_ = this;
  // The new source's links may need a larger window than the current one.
  UpdateBufferCount();
  source->DataEvent(deUpdateState, 0);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  source->dataset_ = nullptr;
  data_sources_.erase(std::remove(data_sources_.begin(), data_sources_.end(), source), data_sources_.end());
  source->DataEvent(deUpdateState, 0);
  if (!ComponentState().Contains(csDestroying)) UpdateBufferCount();
}

int TDataSet::MaxLinkBufferCount() const {
  // The count starts at 1, so the window always holds at least one record; links asking for 5 and
  // 3 give 5.
  int count = 1;
  for (const TDataSource* source : data_sources_) {
    for (const TDataLink* link : source->links_) count = std::max(count, link->buffer_count_);
  }
  return count;
}

bool TDataSet::IsLinkedTo(const TDataSource* source) const {
  std::vector<const TDataSet*> visited;
  while (source != nullptr) {
    const TDataSet* dataset = source->DataSet();
    if (dataset == nullptr) break;
    if (dataset == this) return true;
    // A chain that loops without reaching this dataset is not a link to it.
    if (std::find(visited.begin(), visited.end(), dataset) != visited.end()) break;
    visited.push_back(dataset);
    source = dataset->GetDataSource();
  }
  return false;
}

void TDataSet::InternalHandleException() {
  Application().HandleException(this);
}

void TDataSet::DoOnNewRecord() {
  Fire(OnNewRecord, this);
}

std::unique_ptr<EUpdateError> TDataSet::PSGetUpdateException(const std::exception& error,
                                                             const EUpdateError* previous) {
  return std::make_unique<EUpdateError>(error.what());
}

std::string TDataSet::PSGetKeyFields() {
  // Fields ID and Code flagged pfInKey give "ID;Code"; with no flagged field the result is empty.
  std::string keys;
  for (const TField* field : fields_) {
    if (!field->ProviderFlags().Contains(pfInKey)) continue;
    if (!keys.empty()) keys += ';';
    keys += field->FieldName();
  }
  return keys;
}
