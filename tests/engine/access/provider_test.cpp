// The provider operations of the dataset, table and query components that a
// provider relies on: statements through the query component, key fields
// and parameters as a range, a query's text as its command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "tests/engine/access/FakeSQLProcessor.h"
#include "tests/engine/access/SearchFixture.h"

namespace {

using Ids = std::vector<int32_t>;

class Provider : public SearchTest {
 protected:
  // The fake processor is registered only for the lifetime of each test, so runs recorded in one
  // test never appear in the next.
  Provider() { FakeSQLProcessor::Register(); }
  ~Provider() override { FakeSQLProcessor::Unregister(); }
};

TEST_F(Provider, AStatementRunsThroughAQueryOnTheDatasetsAlias) {
  auto table = Table("Donate");
  TParams params;
  params.CreateParam(ftInteger, "id")->SetAsInteger(2);
  FakeSQLProcessor::NextScript().rows_affected = 3;
  // The returned count is the rows_affected scripted into the fake, 3.
  EXPECT_EQ(table->PSExecuteStatement("delete from Donate where ID = :id", &params), 3);
  ASSERT_EQ(FakeSQLProcessor::Runs().size(), 1u);
  const FakeSQLProcessor::Run& run = FakeSQLProcessor::Runs().back();
  EXPECT_EQ(run.text, "delete from Donate where ID = :id");
  ASSERT_EQ(run.params.size(), 1u);
  EXPECT_EQ(run.params[0].GetAsInteger(), 2);
  EXPECT_EQ(table->Database(), nullptr) << "the provider's flag went with the statement";

  // With a transaction begun through the provider, the dataset keeps its database and the provider
  // flag until PSEndTransaction detaches it.
  table->PSStartTransaction();
  table->PSExecuteStatement("delete from Donate", nullptr);
  EXPECT_TRUE(table->DBFlag(dbfProvider)) << "a flag set before stays set";
  EXPECT_TRUE(table->Database()->InTransaction());
  table->PSEndTransaction(false);
  EXPECT_EQ(table->Database(), nullptr);
}

TEST_F(Provider, KeyFieldsComeFromTheFlagsElseAUniqueIndexElseEveryField) {
  CreateLines({{1, 1}});
  auto lines = Table("Line");
  lines->Open();
  // Line's key comes from its unique ByMaster index. Once ID carries pfInKey, the flags take
  // precedence and ID alone becomes the key.
  EXPECT_EQ(lines->PSGetKeyFields(), "MASTER_ID;LINE");
  const std::unique_ptr<TIndexDef> order = lines->PSGetDefaultOrder();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Name(), "ByMaster") << "without an active index, the unique one";
  lines->FieldByName("ID")->SetProviderFlags({pfInUpdate, pfInWhere, pfInKey});
  EXPECT_EQ(lines->PSGetKeyFields(), "ID");

  auto plain = Table("Plain");
  plain->FieldDefs().Add("A", ftInteger);
  plain->FieldDefs().Add("B", ftString, 5);
  plain->IndexDefs().Add("ByA", "A");
  plain->CreateTable();
  plain->Open();
  // Plain has only the non-unique ByA index, so every field, A and B, makes up the key.
  EXPECT_EQ(plain->PSGetKeyFields(), "A;B");
}

TEST_F(Provider, ParametersBecomeARangeOnTheActiveIndex) {
  CreateLines({{1, 1}, {1, 2}, {2, 1}, {3, 1}, {3, 2}});
  auto lines = Table("Line", "ByMaster");
  TParams by_position;
  // An unnamed parameter matches the first field of ByMaster, so master 3 gives its two lines, 31
  // and 32.
  by_position.CreateParam(ftInteger, "")->SetAsInteger(3);
  lines->PSSetParams(&by_position);
  ASSERT_TRUE(lines->Active());
  EXPECT_EQ(Shown(*lines), (Ids{31, 32}));

  TParams by_name;
  by_name.CreateParam(ftInteger, "MASTER_ID")->SetAsInteger(1);
  by_name.CreateParam(ftInteger, "LINE")->SetAsInteger(2);
  lines->PSSetParams(&by_name);
  EXPECT_EQ(Shown(*lines), (Ids{12}));

  TParams none;
  // An empty parameter list clears the range and shows all five rows again.
  lines->PSSetParams(&none);
  EXPECT_EQ(Shown(*lines), (Ids{11, 12, 21, 31, 32}));
}

TEST_F(Provider, AQueryIsItsSQLTextAsACommand) {
  TVTRQuery query(&form_);
  query.SetDatabaseName("d_main");
  query.SQL().SetText("SELECT :id, :donor FROM Donate ORDER BY 2 DESC, id");
  // The table name is taken from the FROM clause of the text.
  EXPECT_EQ(query.PSGetTableName(), "Donate");
  EXPECT_EQ(query.PSGetParams(), &query.Params());

  query.ParamByName("id")->SetAsInteger(7);
  query.PSExecute();
  ASSERT_EQ(FakeSQLProcessor::Runs().size(), 1u);
  EXPECT_TRUE(FakeSQLProcessor::Runs().back().exec_sql);
  EXPECT_EQ(FakeSQLProcessor::Runs().back().params[0].GetAsInteger(), 7);

  query.Open();
  std::unique_ptr<TIndexDef> order = query.PSGetDefaultOrder();
  ASSERT_NE(order, nullptr);
  // Position 2 of the select list is donor, so donor sorts descending, followed by id.
  EXPECT_EQ(order->Fields(), "donor;id") << "a position names the result's field";
  EXPECT_EQ(order->DescFields(), "donor");

  TParams values;
  values.CreateParam(ftInteger, "id")->SetAsInteger(9);
  // Setting parameters closes the query and replaces its whole list, so the donor parameter is
  // gone.
  query.PSSetParams(&values);
  EXPECT_FALSE(query.Active());
  ASSERT_EQ(query.Params().Count(), 1) << "the parameters are copied whole";
  EXPECT_EQ(query.ParamByName("id")->AsInteger(), 9);

  query.Open();
  TParams none;
  // An empty list closes the query but keeps the values already held.
  query.PSSetParams(&none);
  EXPECT_FALSE(query.Active());
  EXPECT_EQ(query.ParamByName("id")->AsInteger(), 9);

  // An empty command text leaves the SQL unchanged, while a new text changes the table name and,
  // having no ORDER BY, removes the default order.
  query.PSSetCommandText("");
  EXPECT_EQ(query.SQL().Text(), "SELECT :id, :donor FROM Donate ORDER BY 2 DESC, id");
  query.PSSetCommandText("SELECT :n FROM Line");
  EXPECT_EQ(query.SQL().Text(), "SELECT :n FROM Line");
  EXPECT_EQ(query.PSGetTableName(), "Line");
  EXPECT_EQ(query.PSGetDefaultOrder(), nullptr) << "no ORDER BY";
}

}  // namespace
