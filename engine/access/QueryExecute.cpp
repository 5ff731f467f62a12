// Running the text of TVTRQuery: the parameters become the processor's
// engine values (text in code page 874) and the result cursor the query's.
#include <cstdint>
#include <utility>

#include "engine/access/Database.h"
#include "engine/access/EngineText.h"
#include "engine/access/Query.h"
#include "engine/foundation/DataTypes.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/lexer/SQLParams.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/rtl/CodePage874.h"

namespace {

// A typed parameter's value in the engine's form, of the engine's type
// `type` for the parameter's: a time keeps its time of day, a BLOB its bytes
// as they are, text and memo text go to code page 874. A value already of that type is
// only overwritten, so that a number goes into the buffer it has.
void SetEngineValue(TVTRVariant& engine, const TParam& param, TVTRBaseDataType type) {
  if (param.IsNull() || engine.DataType() != type) engine.Clear(type);
  if (param.IsNull()) return;
  switch (param.DataType()) {
    case ftTime:
      engine.SetAsTime(param.AsDateTime());
      break;
    case ftBlob: {
      const std::string bytes = param.Value().AsString();
      engine.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), bdtBlob, TVTRBufferMode::Copy);
      break;
    }
    case ftMemo: {
      const std::string text = Utf8ToCp874(param.Value().AsString());
      engine.SetBuffer(text.data(), static_cast<int32_t>(text.size()), bdtMemo, TVTRBufferMode::Copy);
      break;
    }
    default:
      // Text goes to code page 874 straight into the engine's value; the
      // other kinds as EngineTextValue gives them, which copies any but an
      // array unchanged.
      if (const std::string* text = param.Value().StringValue()) {
        // ASCII text is the same in code page 874: it goes in without a converted copy.
        if (IsAsciiText(*text))
          engine.SetAsString(*text);
        else
          engine.SetAsString(Utf8ToCp874(*text));
      } else if (param.Value().IsArray()) {
        engine.SetAsVariant(EngineTextValue(param.Value()));
      } else {
        engine.SetAsVariant(param.Value());
      }
  }
}

// The engine's type for a parameter's type; none for a parameter without one.
TVTRBaseDataType EngineTypeOf(TFieldType type) {
  return type == ftUnknown ? bdtUnknown : AdvancedTypeToBaseType(FieldTypeToAdvancedType(type));
}

}  // namespace

void TVTRQuery::CreateHandle() {
  TVTRDatabase& database = *Database();
  const bool silent = std::exchange(database.SilentMode, true);
  try {
    SetHandle(ExecuteQuery(true));
  } catch (...) {
    database.SilentMode = silent;
    throw;
  }
  database.SilentMode = silent;
}

std::unique_ptr<TVTRCursor> TVTRQuery::ExecuteQuery(bool open_result) {
  if (sql_.Count() == 0) throw EVTRException(20034, "No SQL statement available");
  SetPrepared(true);
  TakeMasterValues();
  HandParamsToProcessor();
  std::unique_ptr<TVTRCursor> result;
  if (open_result) {
    result = processor_->Execute();
    if (result) result->ProjectionSet = true;
    SetReadOnly(processor_->GetReadOnly() || Database()->ReadOnly);
  } else {
    processor_->ExecSQL();
  }
  no_result_cursor_ = result == nullptr;
  return result;
}

void TVTRQuery::TakeMasterValues() {
  const TDataSet* master = data_link_.DataSet();
  if (master == nullptr) return;
  for (int i = 0; i < params_.Count(); ++i) {
    TParam& param = *params_[i];
    if (param.Bound()) continue;
    param.AssignField(master->FieldByName(param.Name()));
    param.SetBound(false);
  }
}

// The processor's list keeps its entries from run to run: a query run again
// with the same parameters converts into it only the values whose type or
// value changed since they were handed over. A text the code page cannot
// hold fails the run before the processor runs; the value it stood in is
// converted again at the next run, whatever its value then.
void TVTRQuery::HandParamsToProcessor() {
  if (params_.Count() == 0) return;
  const size_t count = static_cast<size_t>(params_.Count());
  // Names are converted again only after the list or a name changed.
  if (params_.NamesStamp() != engine_names_stamp_) {
    engine_names_.resize(count);
    engine_values_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const TParam& param = *params_[static_cast<int>(i)];
      EngineName& engine_name = engine_names_[i];
      if (param.Name() == engine_name.utf8_name) continue;
      engine_name.name = Utf8ToCp874(param.Name());
      engine_name.utf8_name = param.Name();
      engine_values_[i].handed_stamp = 0;
      handed_names_stamp_ = 0;
    }
    engine_names_stamp_ = params_.NamesStamp();
  }
  TVTRSQLParams& engine_params = processor_->GetParams();
  // Read only: writing access would renew the stamps of values not handed over.
  const TVTRSQLParams& engine_list = engine_params;
  // A list whose names stayed since the last hand-over holds the names handed
  // then, and so does a parameter untouched since.
  bool same_names = engine_list.Count() == params_.Count();
  if (engine_list.NamesStamp() != handed_names_stamp_) {
    for (size_t i = 0; same_names && i < count; ++i) {
      const auto index = static_cast<int32_t>(i);
      same_names = engine_list.Stamp(index) == engine_values_[i].handed_stamp ||
                   engine_list.Items(index).Name() == engine_names_[i].name;
    }
  }
  if (!same_names) {
    engine_params.Clear();
    for (size_t i = 0; i < count; ++i) {
      engine_params.AddParam().SetName(engine_names_[i].name);
      engine_values_[i].handed = false;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const TParam& param = *params_[static_cast<int>(i)];
    EngineValue& value = engine_values_[i];
    const auto index = static_cast<int32_t>(i);
    if (!value.handed || param.ValueStamp() != value.utf8_stamp) {
      value.handed = false;
      if (param.DataType() != value.utf8_type) {
        value.engine_type = EngineTypeOf(param.DataType());
        value.utf8_type = param.DataType();
      }
      TVTRVariant& engine = engine_params.Value(index);
      if (param.DataType() == ftUnknown)
        engine.Clear(bdtUnknown);
      else
        SetEngineValue(engine, param, value.engine_type);
      value.utf8_stamp = param.ValueStamp();
      value.handed = true;
    }
    value.handed_stamp = engine_list.Stamp(index);
  }
  handed_names_stamp_ = engine_list.NamesStamp();
}
