// Random statements over random tables, run by our engine and by SQLite made
// to follow our rules (Dialects.h): the two must give the same rows, and
// ours the order an ORDER BY asks for; an UPDATE, DELETE or INSERT ... SELECT
// must change as many rows and leave the same table.
//
// The run is set by the environment:
//   VTR_DIFFERENTIAL_SEED   the first round's seed (default 1); round r uses seed + r
//   VTR_DIFFERENTIAL_COUNT  how many statements (default 500), 50 a round on fresh tables
//   VTR_DIFFERENTIAL_SHOW   how many disagreements to print in full (default 20)
// A disagreement names its round's seed and its place in the round, which
// replay it alone: VTR_DIFFERENTIAL_SEED=<round seed> VTR_DIFFERENTIAL_COUNT=<place>.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>

#include "platform/rtl/DateTime.h"
#include "tests/engine/sql/StatementFixture.h"
#include "tests/engine/sql/differential/Dialects.h"
#include "tests/engine/sql/differential/Generator.h"
#include "tests/engine/sql/differential/ReferenceDatabase.h"
#include "tests/engine/sql/differential/ResultRows.h"

namespace differential {
namespace {

constexpr size_t kStatementsPerRound = 50;
// Past this many rows a table is made again from its round's rows, so that
// INSERT ... SELECT does not let the tables grow without end.
constexpr size_t kMostRows = 40;
// So is a table holding a text of more characters than this, half a text
// column's width: ours refuses to write a text longer than its column (20056)
// where SQLite stores it, and a concatenation of two stored texts must fit.
constexpr size_t kLongestText = 15;
// And one holding a number beyond this: our integer arithmetic keeps its
// operands' type and fails past it (30051) where SQLite computes in 64 bits,
// and statements multiply up to four values.
constexpr double kLargestNumber = 100;

size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool OutgrowsBounds(const std::vector<Row>& rows) {
  if (rows.size() > kMostRows) return true;
  for (const Row& row : rows)
    for (const Cell& cell : row)
      if ((cell.type == Cell::Type::Number && std::abs(cell.number) > kLargestNumber) ||
          (cell.type == Cell::Type::Text && Characters(cell.text) > kLongestText))
        return true;
  return false;
}

struct Settings {
  uint64_t seed = 1;
  size_t count = 500;
  size_t show = 20;
};

Settings SettingsFromEnvironment() {
  Settings settings;
  if (const char* seed = std::getenv("VTR_DIFFERENTIAL_SEED")) settings.seed = std::strtoull(seed, nullptr, 10);
  if (const char* count = std::getenv("VTR_DIFFERENTIAL_COUNT")) settings.count = std::strtoull(count, nullptr, 10);
  if (const char* show = std::getenv("VTR_DIFFERENTIAL_SHOW")) settings.show = std::strtoull(show, nullptr, 10);
  return settings;
}

std::string Lines(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += "    " + row + "\n";
  return text.empty() ? "    (no row)\n" : text;
}

// How many statements of a shape ran, and how many of them disagreed.
struct Figures {
  size_t ran = 0;
  size_t disagreed = 0;
};

class Differential : public StatementTest {
 protected:
  // The engine's rows of a query, values as the reference gives them.
  std::vector<Row> OurRows(const std::string& sql) {
    query_->Close();
    query_->SQL().SetText(sql);
    query_->Open();
    std::vector<Row> rows;
    for (query_->First(); !query_->Eof(); query_->Next()) {
      Row row;
      for (int i = 0; i < query_->Fields().Count(); ++i) row.push_back(CellOf(*query_->Fields()[i]));
      rows.push_back(std::move(row));
    }
    query_->Close();
    return rows;
  }

  static Cell CellOf(const TField& field) {
    Cell cell;
    if (field.IsNull()) return cell;
    switch (field.DataType()) {
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftLargeint:
      case ftAutoInc:
        cell.type = Cell::Type::Number;
        cell.number = static_cast<double>(field.AsLargeInt());
        break;
      case ftFloat:
      case ftCurrency:
      case ftBoolean:
        cell.type = Cell::Type::Number;
        cell.number = field.DataType() == ftBoolean ? field.AsBoolean() : field.AsFloat();
        break;
      case ftDate:
      case ftDateTime: {
        int year, month, day;
        DecodeDate(field.AsDateTime(), year, month, day);
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        cell.type = Cell::Type::Text;
        cell.text = text;
        break;
      }
      default:
        cell.type = Cell::Type::Text;
        cell.text = field.AsString();
    }
    return cell;
  }

  // The round's tables on both sides, made again where they are.
  void MakeTables(const std::vector<TableData>& tables, ReferenceDatabase& reference) {
    for (const TableData& table : tables) {
      if (Table(table.name)->Exists()) Run("DROP TABLE " + table.name);
      reference.Execute("DROP TABLE IF EXISTS " + table.name);
      for (const std::string& sql : TableStatements(table, Dialect::Ours)) Run(sql);
      for (const std::string& sql : TableStatements(table, Dialect::Sqlite)) reference.Execute(sql);
    }
  }

  // Runs one statement on both sides; the description of their disagreement,
  // empty when they agree. `too_big` tells whether a table it wrote outgrew its bounds.
  std::string Compare(const Statement& statement, ReferenceDatabase& reference, bool& too_big) {
    const std::string ours = Render(statement, Dialect::Ours);
    const std::string theirs = Render(statement, Dialect::Sqlite);
    std::string what;
    try {
      if (statement.kind == Statement::Kind::Select) {
        std::vector<Row> reference_rows;
        try {
          reference_rows = reference.Rows(theirs);
        } catch (const std::exception& error) {
          return "SQLite refused its text (a fault of the test): " + std::string(error.what()) + "\n  " + theirs;
        }
        const std::vector<Row> our_rows = OurRows(ours);
        const std::vector<std::string> a = SortedRows(our_rows), b = SortedRows(reference_rows);
        if (a != b) what = "rows differ:\n  ours:\n" + Lines(a) + "  SQLite:\n" + Lines(b);
        const Query& query = *statement.query;
        const std::vector<OrderKey>& keys = query.op == Query::Op::Leaf ? query.select->order_by : query.order_by;
        std::vector<Kind> kinds;
        for (const Item& item : query.FirstSelect().items) kinds.push_back(item.expr->kind);
        if (const long at = OrderBreak(our_rows, keys, kinds); at >= 0)
          what += "our rows break the ORDER BY at row " + std::to_string(at + 1) + ":\n" +
                  Lines(SortedRows({our_rows[static_cast<size_t>(at) - 1]})) +
                  Lines(SortedRows({our_rows[static_cast<size_t>(at)]}));
      } else {
        // Text after the WHERE's condition: ours refuses the statement and
        // changes nothing, so SQLite runs nothing.
        const bool refused = !statement.trailing_word.empty() || statement.trailing_condition;
        int reference_changes = 0;
        try {
          if (!refused) reference.Execute(theirs);
          reference_changes = reference.Changes();
        } catch (const std::exception& error) {
          return "SQLite refused its text (a fault of the test): " + std::string(error.what()) + "\n  " + theirs;
        }
        std::string our_error;
        int our_changes = -1;
        try {
          query_->Close();
          query_->SQL().SetText(ours);
          query_->ExecSQL();
          our_changes = query_->RowsAffected();
        } catch (const std::exception& error) {
          our_error = error.what();
        }
        const std::string read = "SELECT * FROM " + statement.target.table;
        const std::vector<Row> our_table = OurRows(read), reference_table = reference.Rows(read);
        too_big = OutgrowsBounds(our_table) || OutgrowsBounds(reference_table);
        if (refused && our_error.find("Native error: 20260") == std::string::npos)
          what = "ours did not refuse the text after its condition: " + (our_error.empty() ? "it ran" : our_error) + "\n";
        else if (!refused && !our_error.empty())
          what = "ours failed: " + our_error + "\n";
        if (!refused && our_error.empty() && our_changes != reference_changes)
          what += "rows changed: ours " + std::to_string(our_changes) + ", SQLite " +
                  std::to_string(reference_changes) + "\n";
        const std::vector<std::string> a = SortedRows(our_table), b = SortedRows(reference_table);
        if (a != b) what += "the table differs after it:\n  ours:\n" + Lines(a) + "  SQLite:\n" + Lines(b);
      }
    } catch (const std::exception& error) {
      what = "ours failed: " + std::string(error.what()) + "\n";
    }
    if (what.empty()) return what;
    return "  ours:   " + ours + "\n  SQLite: " + theirs + "\n" + what;
  }
};

TEST_F(Differential, OurAnswersAgreeWithSqliteFollowingOurRules) {
  const Settings settings = SettingsFromEnvironment();
  const auto start = std::chrono::steady_clock::now();
  std::map<std::string, Figures> figures;
  std::vector<std::string> disagreements;
  size_t ran = 0;
  for (uint64_t round = 0; ran < settings.count; ++round) {
    const uint64_t seed = settings.seed + round;
    Generator generator(seed);
    const std::vector<TableData> tables = generator.MakeTables();
    ReferenceDatabase reference;
    MakeTables(tables, reference);
    for (size_t place = 1; place <= kStatementsPerRound && ran < settings.count; ++place, ++ran) {
      const Statement statement = generator.Next();
      bool too_big = false;
      const std::string what = Compare(statement, reference, too_big);
      std::string shapes;
      for (const std::string& shape : statement.shapes) {
        ++figures[shape].ran;
        if (!what.empty()) ++figures[shape].disagreed;
        shapes += " " + shape;
      }
      if (!what.empty())
        disagreements.push_back("seed " + std::to_string(seed) + ", statement " + std::to_string(place) +
                                " (shapes:" + shapes + ")\n" + what);
      // A table that outgrew its bounds, or that may now differ, is made again.
      if (too_big || (!what.empty() && statement.kind != Statement::Kind::Select))
        MakeTables(tables, reference);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << ran << " statements from seed " << settings.seed << " in " << seconds << " s; "
            << disagreements.size() << " disagreed. Per shape, statements run / disagreeing:\n";
  for (const auto& [shape, figure] : figures)
    std::cout << "  " << shape << ": " << figure.ran << " / " << figure.disagreed << "\n";
  for (size_t i = 0; i < disagreements.size() && i < settings.show; ++i) ADD_FAILURE() << disagreements[i];
  EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " statements disagreed";
}

}  // namespace
}  // namespace differential
