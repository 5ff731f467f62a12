#include "engine/sql/dml/ReadTables.h"

#include <algorithm>
#include <utility>

#include "engine/access/Table.h"
#include "engine/sql/dml/StatementTables.h"
#include "engine/storage/base/Cursor.h"

namespace {

// Whether the cursor shows the table's own fields, in their order and under
// their names: a projection a statement set stays on its component.
bool ShowsItsTablesFields(const TVTRCursor& cursor) {
  if (cursor.FieldDefs.GetCount() != cursor.TableFieldDefs.GetCount()) return false;
  for (int32_t i = 0; i < cursor.FieldDefs.GetCount(); ++i) {
    const TVTRFieldDef& field = cursor.FieldDefs.GetFieldDef(i);
    if (field.FieldNo != i || field.Name != cursor.TableFieldDefs.GetFieldDef(i).Name) return false;
  }
  return true;
}

}  // namespace

TVTRReadTables::TVTRReadTables() = default;
TVTRReadTables::~TVTRReadTables() = default;

TVTRReadTables::TKept::iterator TVTRReadTables::Find(std::string_view session_name, std::string_view database_name,
                                                     std::string_view table_name) {
  return std::ranges::find_if(kept_, [&](const std::unique_ptr<TVTRTable>& table) {
    return table->SessionName() == session_name && table->DatabaseName() == database_name &&
           table->TableName() == table_name;
  });
}

void TVTRReadTables::Clear() {
  kept_.clear();
}

std::unique_ptr<TVTRTable> TVTRReadTables::Take(std::string_view session_name, std::string_view database_name,
                                                std::string_view table_name) {
  const auto kept = Find(session_name, database_name, table_name);
  if (kept == kept_.end()) return nullptr;
  std::unique_ptr<TVTRTable> table = std::move(*kept);
  kept_.erase(kept);
  if (!RetakenAfterRelease(*table)) return nullptr;
  return table;
}

void TVTRReadTables::Give(std::unique_ptr<TVTRTable> table) noexcept {
  try {
    // An order or a projection set on the table would meet the next statement.
    if (!KeepableBetweenRuns(*table) || !table->Handle()->IndexName.empty() || !ShowsItsTablesFields(*table->Handle()))
      return;
    if (Find(table->SessionName(), table->DatabaseName(), table->TableName()) != kept_.end()) return;
    ReleaseBetweenRuns(*table);
    kept_.push_back(std::move(table));
  } catch (...) {
    // A component that cannot let go of its table is freed, which closes it.
  }
}
