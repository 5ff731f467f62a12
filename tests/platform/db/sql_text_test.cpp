// What a provider reads from a query's SQL text: the table it selects from
// and the order its ORDER BY asks for.
#include <gtest/gtest.h>

#include "platform/db/DBCommon.h"
#include "tests/platform/db/TestSupport.h"

namespace {

TEST(SqlText, TheTableIsTheNameAfterTheStatementsOwnFrom) {
  const std::pair<const char*, const char*> cases[] = {
      {"select * from Donate where ID = :id", "Donate"},
      {"SELECT a FROM \"Donate Lines\" d", "Donate Lines"},
      {"select x from [g_sale_2], customer", "g_sale_2"},
      {"delete from `t` where a = 1", "t"},
      {"select * from archive.donate", "archive.donate"},
      {"select (select max(a) from u) as m from t", "t"},
      {"select 'from x' as f from t", "t"},
      {"-- from c\nselect a /* from d */ from ลูกค้า", "ลูกค้า"},
      {"select * from (select a from t) s", ""},
      {"insert into t values (1)", ""},
      {"update t set a = 1", ""},
      {"select a from", ""},
  };
  for (const auto& [sql, table] : cases) EXPECT_EQ(GetTableNameFromSQL(sql), table) << sql;
}

TEST(SqlText, TheOrderIsAnIndexOverTheFieldsTheOrderByNames) {
  TArrayDataSet dataset(nullptr, {{"ID", ftInteger}, {"NAME", ftString, 10}, {"AMOUNT", ftFloat}});
  dataset.Open();
  struct Case {
    const char* sql;
    const char* fields;  // nullptr: no index
    const char* desc_fields;
  };
  const Case cases[] = {
      {"select * from t order by NAME", "NAME", ""},
      {"select * from t order by t.NAME desc, 1", "NAME;ID", "NAME"},
      {"select * from t\nORDER BY 3 DESC, [NAME] asc;", "AMOUNT;NAME", "AMOUNT"},
      {"select * from t where b = 'order by x' order by ID", "ID", ""},
      {"select * from t", nullptr, ""},
      {"select * from t order by UPPER(NAME)", nullptr, ""},
      {"select * from t order by 4", nullptr, ""},
      {"select * from t order by NAME,", nullptr, ""},
      {"select a from (select a from u order by a) s", nullptr, ""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<TIndexDef> index = GetIndexForOrderBy(c.sql, dataset);
    if (c.fields == nullptr) {
      EXPECT_EQ(index, nullptr) << c.sql;
      continue;
    }
    ASSERT_NE(index, nullptr) << c.sql;
    EXPECT_EQ(index->Fields(), c.fields) << c.sql;
    EXPECT_EQ(index->DescFields(), c.desc_fields) << c.sql;
  }
}

}  // namespace
