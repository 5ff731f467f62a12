/*
 * Gives SQLite our engine's text ordering and small helpers for its prepared statements. The THAI
 * collation compares two UTF-8 texts through CollateText: pure ASCII texts are compared as they
 * are, and others are first converted to code page 874. The helpers read a column as std::string
 * and bind parameters by name. BindLine fills every parameter of the donation window's line
 * statements with the same values the engine's side sets.
 */
#include "bench/compare/SqliteStatements.h"

#include <stdexcept>
#include <string_view>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Collation.h"

namespace {

// SQLite passes lengths in bytes and texts without a terminating NUL, so the views are built from
// the given sizes. Both texts must be ASCII for the comparison to skip the conversion.
int CollateThai(void*, int size_a, const void* a, int size_b, const void* b) {
  const std::string_view text_a(static_cast<const char*>(a), static_cast<size_t>(size_a));
  const std::string_view text_b(static_cast<const char*>(b), static_cast<size_t>(size_b));
  if (IsAsciiText(text_a) && IsAsciiText(text_b)) return CollateText(text_a, text_b, false);
  return CollateText(Utf8ToCp874(text_a), Utf8ToCp874(text_b), false);
}

}  // namespace

// Registered per connection with no user data and no destructor. It must be done before any
// statement on that connection uses COLLATE THAI.
void RegisterThaiCollation(sqlite3* db) {
  if (sqlite3_create_collation_v2(db, "THAI", SQLITE_UTF8, nullptr, CollateThai, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("collation: ") + sqlite3_errmsg(db));
}

std::string Text(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  // A NULL column gives an empty string. The copy ends at the first NUL byte of the text.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// sqlite3_bind_parameter_index returns 0 for a name the statement lacks, and SQLite rejects index
// 0, so such a name binds nothing. SQLITE_STATIC means `value` must stay alive until the step is
// done.
void BindText(sqlite3_stmt* statement, const char* name, const std::string& value) {
  sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, name), value.c_str(),
                    static_cast<int>(value.size()), SQLITE_STATIC);
}

void BindDouble(sqlite3_stmt* statement, const char* name, double value) {
  sqlite3_bind_double(statement, sqlite3_bind_parameter_index(statement, name), value);
}

void BindLine(sqlite3_stmt* statement, const DonationLine& line) {
  // Static so the bound texts outlive the step that SQLITE_STATIC requires.
  static const std::string empty, zero = "0", type = "D", project = "J1", project_type = "A";
  BindText(statement, ":pbill_no", line.bill_no);
  BindDouble(statement, ":pbill_date", line.bill_date);
  BindText(statement, ":pcust_no", line.cust_no);
  BindText(statement, ":paccessory_no", line.accessory_no);
  BindText(statement, ":paccessory_name", line.accessory_name);
  BindText(statement, ":paccessory_type", type);
  BindText(statement, ":paccessory_sn", empty);
  BindText(statement, ":pproj_no", project);
  BindText(statement, ":pproj_type", project_type);
  BindDouble(statement, ":pqty", line.qty);
  BindText(statement, ":punit_name", line.unit_name);
  BindDouble(statement, ":pprice", line.price);
  BindDouble(statement, ":pdisc_rate", 0);
  BindText(statement, ":ptax_status", empty);
  BindDouble(statement, ":ptax_rate", 0);
  BindText(statement, ":pwarn_term", empty);
  BindText(statement, ":pwarn_date", empty);
  BindDouble(statement, ":ptotal", line.total);
  BindText(statement, ":pp_bill", empty);
  BindText(statement, ":pfg_clear", zero);
  BindText(statement, ":pfg_end", empty);
  // Bound as a double where the engine's side sets the integer 1.
  BindDouble(statement, ":pstk_post", 1);
  BindText(statement, ":psale_no", line.sale_no);
}
