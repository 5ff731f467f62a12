// Usage: sql_helper FILE
// A second process on a database file, running SQL as another program
// would: a multi-user database component "d_main" and a query component on
// it. It prints "ready", then runs each line of standard input as one SQL
// text and answers "ok", "error CODE" for an engine error or "error
// MESSAGE" for another. Waits are capped short.
#include <string>

#include "engine/access/HeadlessUi.h"
#include "engine/access/Query.h"
#include "engine/access/VTRMain.h"
#include "engine/sql/SQLEngineStartup.h"
#include "platform/os/RetryPolicy.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/access/helpers/LineServer.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  SetRetryCaps({50, 2});
  InitializeSQLEngine();
  TVTRHeadlessUi ui;
  TVTREngineRuntime runtime(ui);
  TComponent owner(nullptr);
  TVTRDatabase database(&owner);
  TVTRQuery query(&owner);
  return ServeLines([&] {
    database.SetDatabaseName("d_main");
    database.SetDatabaseFileName(argv[1]);
    database.MultiUser = true;
    database.Open();
    query.SetDatabaseName("d_main");
    return [&](const std::string& line) -> std::string {
      try {
        query.SQL().SetText(line);
        query.ExecSQL();
        return "ok";
      } catch (const EVTRException&) {
        throw;
      } catch (const Exception& e) {
        return "error " + e.Message();
      }
    };
  });
}
