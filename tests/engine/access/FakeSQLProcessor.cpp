/*
 * Records each query run through the engine's SQL processor factory once Register has installed
 * it. Execute and ExecSQL both log the text, the parameters and the live, in-memory and silent
 * flags to one process-wide history. Both take rows affected and read-only from a shared script.
 * For text beginning with SELECT, Execute also builds a temporary one-row table whose columns
 * mirror the parameters and returns a local cursor over it. The previous result table is dropped
 * on the next run and in the destructor.
 */
#include "tests/engine/access/FakeSQLProcessor.h"

#include <algorithm>

#include "engine/access/Database.h"
#include "engine/access/LocalCursor.h"
#include "engine/access/LocalSession.h"
#include "engine/foundation/DataTypes.h"
#include "platform/db/Field.h"
#include "platform/rtl/TextCase.h"

namespace {

// A function-local static: one script and one history are shared by every processor until Register
// resets them.
FakeSQLProcessor::Script& CurrentScript() {
  static FakeSQLProcessor::Script script;
  return script;
}

std::vector<FakeSQLProcessor::Run>& History() {
  static std::vector<FakeSQLProcessor::Run> runs;
  return runs;
}

bool IsSelect(std::string_view text) {
  // Leading blanks are skipped and the next six characters compared without case, so "  select 1"
  // counts; empty or all-blank text does not.
  const size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && SameText(text.substr(start, 6), "SELECT");
}

// The column a parameter's value fits: its own type, text wide enough for
// it, an untyped one as text.
void AddColumn(TFieldDefs& defs, const TVTRSQLParam& param) {
  const TFieldType type = AdvancedTypeToFieldType(BaseTypeToAdvancedType(param.DataType()));
  if (type == ftUnknown || type == ftString) {
    // A null or empty text parameter still gets width 1, and a 12-character one gets width 12.
    defs.Add(param.Name(), ftString, std::max(param.IsNull() ? 1 : param.GetStringLength(), 1));
    return;
  }
  defs.Add(param.Name(), type);
}

}  // namespace

void FakeSQLProcessor::Register() {
  History().clear();
  CurrentScript() = {};
  RegisterSQLProcessorFactory([](TVTRQuery& owner) { return std::make_unique<FakeSQLProcessor>(owner); });
}

void FakeSQLProcessor::Unregister() {
  RegisterSQLProcessorFactory(nullptr);
}

FakeSQLProcessor::Script& FakeSQLProcessor::NextScript() {
  return CurrentScript();
}

const std::vector<FakeSQLProcessor::Run>& FakeSQLProcessor::Runs() {
  return History();
}

FakeSQLProcessor::~FakeSQLProcessor() {
  try {
    DropResult();
  } catch (...) {
    // A result table left behind lives only as long as the TEMP database.
  }
}

void FakeSQLProcessor::Record(bool exec_sql) {
  DropResult();
  Run& run = History().emplace_back();
  run.text = text_;
  // Read as a processor reads them, leaving their stamps.
  const TVTRSQLParams& params = params_;
  for (int32_t i = 0; i < params.Count(); ++i) run.params.push_back(params.Items(i));
  run.request_live = request_live_;
  run.in_memory = in_memory_;
  run.exec_sql = exec_sql;
  run.silent = owner_.Database() != nullptr && owner_.Database()->SilentMode;
  // The script is read at each run, so a change made through NextScript affects only later runs.
  row_count_ = CurrentScript().rows_affected;
  read_only_ = CurrentScript().read_only;
}

std::unique_ptr<TVTRCursor> FakeSQLProcessor::Execute() {
  Record(false);
  return IsSelect(text_) ? MakeResult() : nullptr;
}

void FakeSQLProcessor::ExecSQL() {
  Record(true);
}

std::unique_ptr<TVTRCursor> FakeSQLProcessor::MakeResult() {
  static int result_number = 0;
  result_ = std::make_unique<TVTRTable>(nullptr);
  result_->SetSessionName(owner_.SessionName());
  result_->SetTemporary(true);
  // The counter gives each result table its own name for the life of the process.
  result_->SetTableName("FAKE_RESULT_" + std::to_string(++result_number));
  TFieldDefs& defs = result_->FieldDefs();
  const TVTRSQLParams& params = params_;
  for (int32_t i = 0; i < params.Count(); ++i) AddColumn(defs, params.Items(i));
  // Without parameters the result has one integer column N holding 1, so a SELECT still returns a
  // row.
  if (params.Count() == 0) defs.Add("N", ftInteger);
  result_->CreateTable();
  result_->Open();
  result_->Append();
  for (int32_t i = 0; i < params.Count(); ++i) {
    TVTRVariant value = params.Items(i);
    // A null parameter leaves its field empty.
    if (!value.IsNull()) result_->SetFieldVariant(value, i, false);
  }
  if (params.Count() == 0) result_->FieldByName("N")->SetAsInteger(1);
  result_->Post();

  auto cursor = std::make_unique<TVTRLocalCursor>();
  // The cursor opens the same temporary table by name through the result's engine session, and it
  // is what the query reads.
  cursor->Session = result_->Database()->EngineSession();
  cursor->TableName = result_->TableName();
  cursor->Temporary = true;
  cursor->OpenTable(nullptr, nullptr, nullptr);
  cursor->InitFieldDefs();
  return cursor;
}

void FakeSQLProcessor::DropResult() {
  if (!result_) return;
  result_->Close();
  result_->DeleteTable();
  result_.reset();
}
