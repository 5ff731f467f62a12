#pragma once
// TVTRQuery: the dataset that runs SQL text. The statement is held as lines
// (UTF-8; the lines joined by "\r\n" reach the SQL engine in code page 874),
// its colon-prefixed names as Params; a processor of the SQL engine
// (CreateSQLProcessor) runs it and the last statement's result cursor
// becomes the query's cursor, which the query owns.
//
// Usage flags: Prepare holds dbfPrepared, ExecSQL dbfExecuting for its run
// and an open query dbfOpen; the processor lives while the query is prepared
// and is freed, keeping its row count, when the last flag goes.
//
// The parts: Query.cpp (text, parameters, preparing, the master link),
// QueryExecute.cpp (running the text and handing over the parameters) and
// QueryProvider.cpp (the provider operations).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/access/DataSet.h"
#include "engine/foundation/VTRVariant.h"
#include "engine/storage/base/SQLProcessor.h"
#include "platform/db/DataLink.h"
#include "platform/db/Params.h"
#include "platform/rtl/StringList.h"

class TVTRQuery;

// The query's link to a master data source: a master that opens or moves
// reopens an open query with the master's values.
class TVTRQueryDataLink : public TDetailDataLink {
 public:
  explicit TVTRQueryDataLink(TVTRQuery& query) : query_(query) {}
  TDataSet* DetailDataSet() const override;

 protected:
  void ActiveChanged() override;
  void RecordChanged(TField* field) override;
  void CheckBrowseMode() override;

 private:
  TVTRQuery& query_;
};

// The statement's lines. Every change goes to the query at once: an open
// query closes and is unprepared, and Params are parsed anew.
class TVTRQuerySQL {
 public:
  explicit TVTRQuerySQL(TVTRQuery& query) : query_(query) {}

  int Count() const { return lines_.Count(); }
  const std::string& operator[](int index) const { return lines_[index]; }
  const TStringList& Lines() const { return lines_; }
  // The lines joined by "\r\n".
  std::string Text() const;

  void Add(std::string line);
  void Clear();
  // Replaces the lines with those of `text` (split at line breaks); the same
  // text again changes nothing.
  void SetText(std::string_view text);
  void Assign(const TStringList& lines);

 private:
  void Changed();

  TVTRQuery& query_;
  TStringList lines_;
};

class TVTRQuery : public TVTRDataSet {
 public:
  explicit TVTRQuery(TComponent* owner);
  // Closes and unprepares; failures go to the application object.
  ~TVTRQuery() override;

  TVTRQuerySQL& SQL() { return sql_; }
  const TVTRQuerySQL& SQL() const { return sql_; }
  // The same text again leaves an open query open.
  void SetSQL(const TStringList& lines) { sql_.Assign(lines); }
  // The text as handed to the processor, markers kept.
  const std::string& Text() const { return text_; }

  TParams& Params() { return params_; }
  // Copies the values of the parameters of equal names.
  void SetParams(const TParams& params) { params_.AssignValues(params); }
  // "Parameter '%s' not found" for an unknown name.
  TParam* ParamByName(std::string_view name) const { return params_.ParamByName(name); }
  // Parse ":name" markers into Params when the text changes.
  bool ParamCheck() const { return param_check_; }
  void SetParamCheck(bool value) { param_check_ = value; }
  bool RequestLive() const { return request_live_; }
  void SetRequestLive(bool value) { request_live_ = value; }

  // The master whose current record gives unbound parameters their values;
  // a source that leads back to the query raises "Circular datalinks are
  // not allowed".
  TDataSource* DataSource() const { return data_link_.DataSource(); }
  void SetDataSource(TDataSource* source);
  TDataSource* GetDataSource() const override { return data_link_.DataSource(); }
  // For every parameter named like a master field: that field, and the
  // query's own field of the name when it has one.
  void GetDetailLinkFields(std::vector<TField*>& master_fields, std::vector<TField*>& detail_fields) const;

  // Attaches the database and creates the processor for the text: 30141 on
  // an open query, 30142 "No SQL statement available" for a text shorter
  // than two characters.
  void Prepare();
  void UnPrepare();
  bool Prepared() const { return prepared_; }
  // Runs a statement without result on a closed query; an empty SQL raises
  // 20034 "No SQL statement available".
  void ExecSQL();
  // The last execution's row count (low 32 bits); kept after UnPrepare;
  // -1 until known.
  int32_t RowsAffected() const;

  // The "Data" block of a form (dropped whenever the SQL changes) and
  // "ParamData", the parameters as a form streams them.
  const std::optional<std::string>& Data() const { return data_block_; }
  void SetData(std::string block) { data_block_ = std::move(block); }
  TParams& ParamData() { return params_; }

  bool IsQuery() const override { return true; }
  // Closes, then unprepares.
  void Disconnect() override;
  // Clearing the last flag unprepares first.
  void SetDBFlag(TVTRDBFlag flag, bool value) override;

  // The master opened or moved: an open query runs again with its values,
  // unless the master is in set-key state.
  void RefreshParams();

  // Provider support: the command is the SQL text, run by ExecSQL; its
  // parameters are Params.
  void PSExecute() override { ExecSQL(); }
  // The dataset's order, else the one the ORDER BY of the text asks for.
  std::unique_ptr<TIndexDef> PSGetDefaultOrder() override;
  TParams* PSGetParams() override { return &params_; }
  // The table the text selects from.
  std::string PSGetTableName() override;
  // A non-empty text replaces the SQL.
  void PSSetCommandText(const std::string& text) override;
  // Copies the parameters (when there are any) and closes the query.
  void PSSetParams(TParams* params) override;

 protected:
  // The database keeps SilentMode while the text runs.
  void CreateHandle() override;
  // A text read from a form into a prepared query replaced its text without
  // unpreparing it (the reading must not close it): once read, the query lets
  // go of the processor of its old text, as a text set outside a reading does.
  void Loaded() override;
  // A read-only result is run again; a live one re-reads its records.
  void InternalRefresh() override;

 private:
  friend class TVTRQuerySQL;

  void SQLChanged();
  // The names of the parameter markers of the text, as TParams::ParseSQL
  // finds them once the text's quoted colons are cut out.
  const std::vector<std::string>& MarkerNames(const std::string& text);
  void SetPrepared(bool value);
  void CreateProcessor(const std::string& text);
  // Keeps the processor as the spare when it can be kept, else frees it.
  void KeepSpareProcessor();
  // Runs the text: with `open_result` the result cursor (nil for a
  // statement), else nil.
  std::unique_ptr<TVTRCursor> ExecuteQuery(bool open_result);
  void TakeMasterValues();
  void HandParamsToProcessor();

  // The name of the processor's parameter of the same place, in the engine's
  // form, converted from `utf8_name`.
  struct EngineName {
    std::string name;
    std::string utf8_name;
  };
  // What that parameter holds: while `handed`, the value converted from the
  // type `utf8_type` (of the engine's type `engine_type`) when the parameter's
  // value stamp (TParam::ValueStamp) was `utf8_stamp`. Apart from the names,
  // so that a run reads the states of all parameters from a few cache lines.
  struct EngineValue {
    uint64_t utf8_stamp = 0;
    // The stamp of the processor's parameter after the last hand-over (0 once
    // the name changed since): while it stands, that parameter holds this name.
    uint64_t handed_stamp = 0;
    TFieldType utf8_type = ftUnknown;
    TVTRBaseDataType engine_type = bdtUnknown;
    bool handed = false;
  };

  std::unique_ptr<TVTRSQLProcessor> processor_;
  // The text processor_ was given: a text set while the query was read
  // from a form replaces text_ without unpreparing.
  std::string processor_text_;
  // The processor of the text last unprepared, with the table components
  // it keeps, for the text prepared again (see SetPrepared); the query
  // keeps it only on a database component that keeps its connection.
  std::unique_ptr<TVTRSQLProcessor> spare_processor_;
  std::string spare_text_;
  // The last text with a ":" and the names of its markers (MarkerNames).
  std::string marked_text_;
  std::vector<std::string> marker_names_;
  std::vector<EngineName> engine_names_;
  std::vector<EngineValue> engine_values_;
  // The names stamp of params_ when engine_names_ took their names.
  uint64_t engine_names_stamp_ = 0;
  // The processor's list's names stamp after the last hand-over (0 once a
  // name of engine_names_ changed since): while it stands, the list holds
  // the names of engine_names_.
  uint64_t handed_names_stamp_ = 0;
  TVTRQuerySQL sql_{*this};
  bool prepared_ = false;
  TParams params_;
  std::string text_;
  TVTRQueryDataLink data_link_{*this};
  int32_t last_rows_affected_ = -1;
  bool request_live_ = false;
  std::optional<std::string> data_block_;
  bool param_check_ = true;
  bool no_result_cursor_ = false;
};
