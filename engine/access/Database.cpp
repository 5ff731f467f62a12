/*
 * A database component that reaches the engine through an engine session, keeps the datasets that
 * use it and makes sure one owner does not use an alias twice within a session. The constructor
 * picks and registers with a session. While the component is being read from a stream, a Connected
 * value is held back until Loaded. Transaction calls check that the database is connected, then
 * pass to engine_session_. Changing the name or the session needs a closed database, except at
 * design time, where the database is closed instead.
 */
#include "engine/access/Database.h"

#include <algorithm>

#include "engine/access/EngineRuntime.h"
#include "engine/access/ErrorMessage.h"
#include "engine/access/LocalSession.h"
#include "engine/access/Session.h"
#include "engine/access/SessionDataSet.h"
#include "engine/access/SessionList.h"
#include "engine/storage/pager/DatabaseHeader.h"
#include "platform/db/DatabaseError.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

namespace {

constexpr const char* kOpenDatabase = "Cannot perform this operation on an open database";

}  // namespace

// The session is chosen in this order: the owner if it is a session, then the owner's auto-naming
// session, then the default session.
TVTRDatabase::TVTRDatabase(TComponent* owner) : TComponent(owner) {
  session_ = dynamic_cast<TVTRSession*>(owner);
  if (session_ == nullptr) session_ = TVTRSession::AutoNamingSessionOf(owner);
  if (session_ == nullptr) session_ = &DefaultSession();
  session_name_ = session_->SessionName();
  session_->AddDatabase(this);
  if (owner != nullptr && owner->ComponentState().Contains(csDesigning)) SetDesignModeFlag();
}

TVTRDatabase::~TVTRDatabase() {
  // Destroying comes first. Close then runs inside ShowingEngineErrors, and the datasets are
  // dropped before the database leaves its session.
  Destroying();
  ShowingEngineErrors(this, [this] { Close(); });
  datasets_.clear();
  if (session_ != nullptr) session_->RemoveDatabase(this);
}

std::string TVTRDatabase::CurrentVersion() {
  // Two decimals and a trailing space, so a version of 1.5 gives "1.50 ".
  return Format("%.2f ", kDatabaseVersion);
}

void TVTRDatabase::SetConnected(bool value) {
  // While streaming, only the value is kept, because the session and name may not have been read
  // yet. Loaded applies it.
  if (ComponentState().Contains(csReading)) {
    streamed_connected_ = value;
    return;
  }
  value ? Open() : Close();
}

void TVTRDatabase::Loaded() {
  TComponent::Loaded();
  // If the stream said not connected, the database is only bound to its named session, without
  // activating it.
  if (streamed_connected_)
    Open();
  else
    BindSession(false);
}

void TVTRDatabase::StartTransaction() {
  CheckActive();
  // Nesting is refused; a second StartTransaction raises instead of reaching the engine.
  if (engine_session_->InTransaction) DatabaseError("Database already in transaction");
  engine_session_->StartTransaction();
}

void TVTRDatabase::Commit(bool flush) {
  CheckActive();
  engine_session_->Commit(flush);
}

void TVTRDatabase::Rollback() {
  CheckActive();
  engine_session_->Rollback();
}

bool TVTRDatabase::InTransaction() const {
  // Connected is tested first, so engine_session_ is not read on a closed database.
  return Connected() && engine_session_->InTransaction;
}

void TVTRDatabase::GetTableNames(TStringList& names) {
  // Names are appended to `names`, which is never cleared. The database is closed afterwards only
  // if this call opened it.
  const bool was_connected = Connected();
  try {
    Open();
    TStringList engine_names;
    engine_session_->GetTableNames(engine_names);
    // Engine names are in code page 874; each is converted to UTF-8. After a failure, the names
    // added so far stay in the list.
    for (int32_t i = 0; i < engine_names.Count(); ++i) names.Add(Cp874ToUtf8(engine_names[i]));
  } catch (...) {
    // Callers take what the list holds.
  }
  if (was_connected) return;
  try {
    Close();
  } catch (...) {
    // As above: the names are the answer.
  }
}

bool TVTRDatabase::TableExists(std::string_view table_name) {
  // Unlike GetTableNames, this leaves the database open.
  Open();
  // An ASCII name is its own code page 874 form.
  if (IsAsciiText(table_name)) return engine_session_->TableExists(table_name);
  return engine_session_->TableExists(Utf8ToCp874(table_name));
}

void TVTRDatabase::AddDataSet(TVTRSessionDataSet* dataset) {
  // A dataset is listed at most once.
  if (std::ranges::find(datasets_, dataset) == datasets_.end()) datasets_.push_back(dataset);
}

void TVTRDatabase::RemoveDataSet(TVTRSessionDataSet* dataset) {
  std::erase(datasets_, dataset);
}

void TVTRDatabase::CloseDataSets() {
  // A dataset leaves the list as it disconnects; the list is searched again
  // after each, and one that stays is not disconnected twice.
  std::vector<TVTRSessionDataSet*> done;
  const auto pending = [&](TVTRSessionDataSet* dataset) { return std::ranges::find(done, dataset) == done.end(); };
  const auto disconnect = [&](TVTRSessionDataSet* dataset) {
    done.push_back(dataset);
    dataset->Disconnect();
  };
  // Queries go first, in list order. The search restarts from the front each time, because
  // Disconnect may take the dataset out of datasets_.
  for (;;) {
    const auto query = std::ranges::find_if(
        datasets_, [&](TVTRSessionDataSet* dataset) { return dataset->IsQuery() && pending(dataset); });
    if (query == datasets_.end()) break;
    disconnect(*query);
  }
  for (;;) {
    // The remaining datasets go from the back of the list to the front.
    const auto last = std::ranges::find_if(datasets_.rbegin(), datasets_.rend(), pending);
    if (last == datasets_.rend()) break;
    disconnect(*last);
  }
}

void TVTRDatabase::BindSession(bool activate) {
  TVTRSessionList& list = SessionList();
  // With activate, GetSession always yields a session. Otherwise FindSession may give nullptr, and
  // the current session is kept.
  TVTRSession* target = activate ? &list.GetSession(session_name_) : list.FindSession(session_name_);
  if (target != nullptr && target != session_) {
    if (session_ != nullptr) session_->RemoveDatabase(this);
    session_ = target;
    session_->AddDatabase(this);
    try {
      CheckAliasFree(database_name_);
    } catch (...) {
      // After an alias clash in the new session, the database stays registered there but loses its
      // name, and the error propagates.
      database_name_.clear();
      throw;
    }
  }
  if (activate) session_->SetActive(true);
}

void TVTRDatabase::CheckAliasFree(const std::string& name) {
  if (session_ == nullptr) return;
  // A copy: freeing a stand-in changes the session's list.
  for (TVTRDatabase* database : std::vector<TVTRDatabase*>(session_->Databases())) {
    // An empty name is checked only against temporary databases. Non-temporary ones with an empty
    // name are passed over.
    if (database == this || !SameText(database->DatabaseName(), name) || (name.empty() && !database->Temporary))
      continue;
    // An unused temporary database only stood in for the alias.
    if (database->Temporary && database->RefCount == 0) {
      delete database;
      continue;
    }
    // Windows each own their database of an alias; only one owner's two clash.
    if (database->Owner() != Owner() || (database->HandleShared && HandleShared)) continue;
    DatabaseError(kOpenDatabase);
  }
}

void TVTRDatabase::CheckDatabaseName() const {
  if (database_name_.empty() && !Temporary) DatabaseError("Database name missing");
}

void TVTRDatabase::CheckActive() const {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database");
}

void TVTRDatabase::CheckInactive() {
  if (!Connected()) return;
  // At design time, an open database is closed instead of raising.
  if (!Designing()) DatabaseError(kOpenDatabase);
  Close();
}

void TVTRDatabase::CheckClosed() const {
  if (Connected()) DatabaseError(kOpenDatabase);
}

void TVTRDatabase::SetDatabaseName(const std::string& name) {
  if (name == database_name_) return;
  CheckInactive();
  // The checks come before the assignment, so a failure keeps the old name.
  CheckAliasFree(name);
  database_name_ = name;
}

void TVTRDatabase::SetDatabaseFileName(const std::string& file_name) {
  if (file_name == database_file_name_) return;
  // Unlike SetDatabaseName, this closes even outside design time.
  Close();
  database_file_name_ = file_name;
}

void TVTRDatabase::SetKeepConnection(bool value) {
  keep_connection_ = value;
  if (!value && RefCount == 0) Close();
}

// CheckInactive runs before the equality test, so even an unchanged name raises or closes on an
// open database.
void TVTRDatabase::SetSessionName(const std::string& name) {
  CheckInactive();
  if (name == session_name_) return;
  session_name_ = name;
  BindSession(false);
}

// Called when the session is freed. For a non-default session, the name is cleared and a session
// is looked up under the empty name. The database is closed in every case.
void TVTRDatabase::SessionFreed(bool was_default) {
  session_ = nullptr;
  if (!was_default) {
    session_name_.clear();
    session_ = SessionList().FindSession(session_name_);
    if (session_ != nullptr) session_->AddDatabase(this);
  }
  Close();
}
