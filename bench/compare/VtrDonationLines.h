#pragma once
// The donation-line steps on our engine: the window's own statement texts
// through a query component on a database component, as the program runs
// them, with the parameters set by name before every run.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/compare/VtrEngine.h"
#include "engine/access/HeadlessUi.h"
#include "engine/access/Query.h"
#include "engine/access/VTRMain.h"
#include "engine/sql/SQLEngineStartup.h"
#include "engine/storage/table/SearchTrace.h"
#include "engine/storage/table/TableData.h"
#include "tests/engine/sql/dml/DonationLineStatements.h"

class VtrEngine::DonationLines {
 public:
  explicit DonationLines(const std::string& file) {
    InitializeSQLEngine();
    database_.SetDatabaseName("d_lines");
    database_.SetDatabaseFileName(file);
    database_.MultiUser = true;
    database_.CreateDatabase();
    database_.SetKeepConnection(true);
    database_.Open();
    query_.SetDatabaseName("d_lines");
    query_.SQL().SetText(kCreateDonateLines);
    query_.ExecSQL();
  }

  template <typename Lines>
  void Prepare(const Lines& lines) {
    query_.Close();
    query_.SQL().Clear();
    for (const char* line : lines) query_.SQL().Add(line);
    query_.Prepare();
  }

  // Opens the table as the window's list of lines does.
  void Show(TVTRTable& lines) {
    lines.SetDatabaseName("d_lines");
    lines.SetTableName("donate");
    lines.Open();
  }

  void Bind(const DonationLine& line) { BindTo(query_, line); }

  static void BindTo(TVTRQuery& query, const DonationLine& line) {
    query.ParamByName("pbill_no")->SetAsString(line.bill_no);
    query.ParamByName("pbill_date")->SetAsDateTime(line.bill_date);
    query.ParamByName("pcust_no")->SetAsString(line.cust_no);
    query.ParamByName("paccessory_no")->SetAsString(line.accessory_no);
    query.ParamByName("paccessory_name")->SetAsString(line.accessory_name);
    query.ParamByName("paccessory_type")->SetAsString("D");
    query.ParamByName("paccessory_sn")->SetAsString("");
    query.ParamByName("pproj_no")->SetAsString("J1");
    query.ParamByName("pproj_type")->SetAsString("A");
    query.ParamByName("pqty")->SetAsFloat(line.qty);
    query.ParamByName("punit_name")->SetAsString(line.unit_name);
    query.ParamByName("pprice")->SetAsFloat(line.price);
    query.ParamByName("pdisc_rate")->SetAsFloat(0);
    query.ParamByName("ptax_status")->SetAsString("");
    query.ParamByName("ptax_rate")->SetAsFloat(0);
    query.ParamByName("pwarn_term")->SetAsString("");
    query.ParamByName("pwarn_date")->SetAsString("");
    query.ParamByName("ptotal")->SetAsFloat(line.total);
    query.ParamByName("pp_bill")->SetAsString("");
    query.ParamByName("pfg_clear")->SetAsString("0");
    query.ParamByName("pfg_end")->SetAsString("");
    query.ParamByName("pstk_post")->SetAsInteger(1);
    query.ParamByName("psale_no")->SetAsString(line.sale_no);
  }

  void Insert(int64_t count) {
    // The window shows the donation's lines meanwhile, so the table stays open.
    TVTRTable shown_lines(&owner_);
    Show(shown_lines);
    Prepare(kAddDonationLine);
    database_.StartTransaction();
    for (int64_t n = 1; n <= count; ++n) {
      Bind(MakeLine(static_cast<int32_t>(n)));
      query_.ExecSQL();
    }
    database_.Commit(true);
  }

  // The window's donations beside the lines (VtrDonationSaves.cpp).
  void StoreDonations(int64_t count);
  Checksum SaveDonations(int64_t stored, int64_t count);

  Checksum Update(const std::vector<int32_t>& bill_ids, int32_t offset) {
    // The window shows the donation's lines meanwhile, so the table stays open.
    TVTRTable shown_lines(&owner_);
    Show(shown_lines);
    Prepare(kEditDonationLine);
    Checksum changed;
    for (const int32_t bill_id : bill_ids) {
      const DonationLine line = MakeLine(bill_id + offset);
      Bind(line);
      query_.ParamByName("pbill_id")->SetAsInteger(bill_id);
      query_.ExecSQL();
      if (query_.RowsAffected() != 1) throw std::runtime_error("bill_id " + std::to_string(bill_id) + " not updated");
      changed.Add(line.total, static_cast<int64_t>(line.accessory_name.size()));
    }
    if (!bill_ids.empty()) PrintSearchOfTheWhere(shown_lines, bill_ids.front());
    return changed;
  }

 private:
  // The search a SELECT with the UPDATE's WHERE takes; the trace keeps the
  // last search of the table only, and an UPDATE's run ends with others.
  void PrintSearchOfTheWhere(TVTRTable& shown_lines, int32_t bill_id) {
    TVTRSearchTrace trace;
    TVTRTableData& table_data = *static_cast<TVTRLocalCursor*>(shown_lines.Handle())->TableData;
    table_data.SearchTrace = &trace;
    TVTRQuery select(&owner_);
    select.SetDatabaseName("d_lines");
    select.SQL().SetText("select * from donate where bill_id = :pbill_id");
    select.ParamByName("pbill_id")->SetAsInteger(bill_id);
    select.Open();
    table_data.SearchTrace = nullptr;
    std::printf("ours: a SELECT with the UPDATE's WHERE searches %s (index %d), reading %lld record(s)\n",
                trace.IndexID >= 0 ? "an index range" : "no index range", trace.IndexID,
                static_cast<long long>(trace.RecordsRead));
  }

  TVTRHeadlessUi ui_;
  TVTREngineRuntime runtime_{ui_};
  TComponent owner_{nullptr};
  TVTRDatabase database_{&owner_};
  TVTRQuery query_{&owner_};
};
