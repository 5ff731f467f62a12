// A component opened again shows the field definitions of what it opened,
// whatever it showed before and whatever a program changed in them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/sql/query/SelectFixture.h"

namespace {

class ShownFieldDefs : public SelectTest {
 protected:
  ShownFieldDefs() {
    MakeTable("t", "a INTEGER NOT NULL, b VARCHAR(10), c VARCHAR(12), d FLOAT", {{"1", "x", "y", "2.5"}});
    MakeTable("u", "a INTEGER, b VARCHAR(10), c VARCHAR(12), d FLOAT", {{"2", "z", "w", "0.5"}});
  }

  // Every definition as "name type size required number".
  static std::vector<std::string> Shown(TDataSet& data_set) {
    std::vector<std::string> defs;
    for (int i = 0; i < data_set.FieldDefs().Count(); ++i) {
      const TFieldDef& def = *data_set.FieldDefs()[i];
      defs.push_back(def.Name() + " " + std::to_string(def.DataType()) + " " + std::to_string(def.Size()) +
                     " " + (def.Required() ? "required" : "optional") + " " + std::to_string(def.FieldNo()));
    }
    return defs;
  }

  std::vector<std::string> ShownByANewQuery(const std::string& sql) {
    TVTRQuery query(&form_);
    query.SetDatabaseName("d_main");
    query.SQL().SetText(sql);
    query.Open();
    return Shown(query);
  }
};

// Each text follows the one before it on the same query and differs from it
// in one thing its result's definitions show.
TEST_F(ShownFieldDefs, AQueryRunAgainShowsTheDefinitionsOfItsOwnResult) {
  const char* const texts[] = {
      "SELECT a, b FROM t",
      "SELECT A, b FROM t",            // the name's case
      "SELECT A, c AS b FROM t",       // the size
      "SELECT d AS A, c AS b FROM t",  // the type
      "SELECT d AS A FROM t",          // the count
  };
  for (const char* sql : texts) {
    SCOPED_TRACE(sql);
    OpenRows(sql);
    EXPECT_EQ(Shown(*query_), ShownByANewQuery(sql));
  }
}

// What a program changed in the definitions of the closed query.
TEST_F(ShownFieldDefs, AQueryRunAgainShowsNoneOfWhatAProgramChangedInItsDefinitions) {
  const std::vector<std::string> shown = ShownByANewQuery("SELECT b FROM t");
  const std::function<void(TFieldDef&)> changes[] = {
      [](TFieldDef& def) { def.SetSize(3); },
      [](TFieldDef& def) { def.SetFieldNo(9); },
      [](TFieldDef& def) { def.SetRequired(true); },
  };
  OpenRows("SELECT b FROM t");
  for (const auto& change : changes) {
    query_->Close();
    change(*query_->FieldDefs()[0]);
    query_->Open();
    EXPECT_EQ(Shown(*query_), shown);
  }
}

TEST_F(ShownFieldDefs, ATableOpenedOnAnotherTableShowsWhichFieldsItRequires) {
  auto table = Table("t");
  table->Open();
  EXPECT_EQ(Shown(*table), (std::vector<std::string>{"a 3 0 required 1", "b 1 10 optional 2",
                                                     "c 1 12 optional 3", "d 6 0 optional 4"}));
  table->Close();
  table->SetTableName("u");
  table->Open();
  EXPECT_EQ(Shown(*table), (std::vector<std::string>{"a 3 0 optional 1", "b 1 10 optional 2",
                                                     "c 1 12 optional 3", "d 6 0 optional 4"}));
  table->Close();
  table->SetTableName("t");
  table->Open();
  EXPECT_EQ(Shown(*table)[0], "a 3 0 required 1");
}

}  // namespace
