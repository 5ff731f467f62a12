/*
 * Builds the database tools window in code and runs the repair and compaction that `maintenance_`
 * supplies. Both buttons go through RunOnClosedDatabase, which takes the connection down before
 * the operation and opens Db and Query1 again afterwards, on success or failure. TellFileInUse
 * turns the engine's file-in-use refusal into a message and re-enables the buttons. Other errors
 * pass on to the caller once the reopen has been tried.
 */
#include "app/core/DatabaseToolsWindow.h"

#include <exception>

#include "app/core/SqlWindowQuery.h"
#include "app/core/WindowParts.h"
#include "engine/access/Database.h"
#include "engine/access/ErrorMessage.h"
#include "engine/foundation/VTRExcept.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Label.h"

namespace {

const std::string kToolsAlias = "d_h_tools";
// The engine's refusal to replace a file another connection holds open.
constexpr int32_t kFileInUse = 20239;

// Places a 100 by 28 button at the left edge; the constructor steps the three buttons down by 40,
// starting from 56.
TButton& MakeButton(TForm& form, const std::string& name, std::string_view caption, int top) {
  auto& button = MakeControl<TButton>(form, name, 16, top, 100, 28);
  button.SetCaption(std::string(caption));
  return button;
}

}  // namespace

DatabaseMaintenance EngineMaintenance() {
  // A repair that fails names the failure in the log; a compaction that fails raises.
  return {[](TVTRDatabase& database, std::string& log) { database.RepairDatabase(log); },
          [](TVTRDatabase& database) { database.CompactDatabase(); }};
}

Tdata_hotel_tools::Tdata_hotel_tools(TComponent* owner, const WindowQueryFactory& make_query,
                                     DatabaseMaintenance maintenance)
    : TForm(owner),
      query_(make_query(*this, kToolsAlias)),
      maintenance_(std::move(maintenance)),
      Db(MakeWindowDatabase(*this, "Db", kToolsAlias)),
      Query1(*query_),
      DataSource1(*new TDataSource(this)),
      DBEdit1(MakeControl<TDBEdit>(*this, "DBEdit1", 110, 16, 340, 24)),
      Button2(MakeButton(*this, "Button2", "Repair", 56)),
      Button3(MakeButton(*this, "Button3", "Compact", 96)),
      Button1(MakeButton(*this, "Button1", "เลิก", 136)) {
  SetFormStyle(fsMDIChild);
  SetPosition(poMainFormCenter);
  SetCaption(std::string(kToolsCaption));
  SetClientWidth(470);
  SetClientHeight(176);
  MakeLabel(*this, "Label1", "สถานประกอบการ", 16, 20, 340);
  MakeLabel(*this, "Label2", "สำหรับแก้ไขฐานข้อมูลที่มีปัญหา Index ไม่สามารถค้นหาข้อมูลได้", 124, 62, 340);
  MakeLabel(*this, "Label3", "สำหรับแก้ไขฐานข้อมูลที่มีขนาดโตผิดปกติ", 124, 102, 340);
  DataSource1.SetDataSet(&Query1.Rows());
  DBEdit1.SetDataSource(&DataSource1);
  DBEdit1.SetDataField("of_name");
  DBEdit1.SetReadOnly(true);
  Button2.OnClick = Bind(this, &Tdata_hotel_tools::Button2Click);
  Button3.OnClick = Bind(this, &Tdata_hotel_tools::Button3Click);
  Button1.OnClick = [this](TObject*) { Close(); };
  Button1.SetDiscards(true);
  SetActiveControl(&Button3);
  OnClose = Bind(this, &Tdata_hotel_tools::FormClose);
}

Tdata_hotel_tools::Tdata_hotel_tools(TComponent* owner) : Tdata_hotel_tools(owner, SqlQueries()) {}

Tdata_hotel_tools::~Tdata_hotel_tools() = default;

void Tdata_hotel_tools::Button2Click(TObject*) {
  RunOnClosedDatabase([this] {
    std::string log;
    try {
      maintenance_.repair(Db, log);
    } catch (const std::exception& error) {
      // A file-in-use refusal only returns from the operation, and RunOnClosedDatabase still
      // reopens afterwards.
      if (TellFileInUse(error)) return;
      throw;
    }
    // An empty log means everything was copied whole; otherwise the log is shown as an error.
    if (log.empty()) {
      ShowMessage(std::string(kToolsDoneMessage));
    } else {
      MessageDlg(log, mtError, {mbOK});
      ShowMessage(log);
    }
    EnableOperations(true);
  });
}

void Tdata_hotel_tools::Button3Click(TObject*) {
  RunOnClosedDatabase([this] {
    try {
      maintenance_.compact(Db);
    } catch (const std::exception& error) {
      if (TellFileInUse(error)) return;
      // Any other error is shown here and then raised again to the caller.
      ShowMessage(ExceptionMessageUtf8(error));
      throw;
    }
    ShowMessage(std::string(kToolsDoneMessage));
    EnableOperations(true);
  });
}

void Tdata_hotel_tools::RunOnClosedDatabase(const std::function<void()>& operation) {
  try {
    // Db is connected first, so a connection failure aborts before the buttons are disabled or the
    // operation runs.
    Db.Open();
    EnableOperations(false);
    Db.Close();
    operation();
  } catch (...) {
    // The operation's error is the one the user must see; a failing reopen
    // after it adds nothing.
    try {
      Reopen();
    } catch (...) {
    }
    throw;
  }
  // The success path reopens here, and so does a handled file-in-use refusal.
  Reopen();
}

void Tdata_hotel_tools::EnableOperations(bool enabled) {
  Button2.SetEnabled(enabled);
  Button3.SetEnabled(enabled);
}

bool Tdata_hotel_tools::TellFileInUse(const std::exception& error) {
  const auto* engine = dynamic_cast<const EVTRException*>(&error);
  // An error that is not the engine's, or is another engine error, returns false and leaves the
  // buttons as they are.
  if (engine == nullptr || engine->NativeError() != kFileInUse) return false;
  ShowMessage(std::string(kToolsFileInUseMessage));
  EnableOperations(true);
  return true;
}

void Tdata_hotel_tools::Reopen() {
  Db.Open();
  // Query1 reads the office name that DBEdit1 shows, with no parameters.
  Query1.Open({{std::string(kOfficeNameStatement)}, {}});
}

void Tdata_hotel_tools::FormClose(TObject*, TCloseAction& action) {
  Db.Close();
  action = caFree;
}
